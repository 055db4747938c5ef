// Constructors of values, component values and list cells.
#include "compiler/ast/value_node.h"

#include "compiler/basic/heap.h"
#include "compiler/ast/token_place.h"

value_node* new_value(type_node* type, name_atom* name) {
    value_node* v = new_record<value_node>();
    v->type = type;
    v->name = name;
    v->module = current_token_module();
    v->line = current_token_line();
    return v;
}

named_value* new_named_value(value_node* value, int32_t line, component_record* component,
                             named_value* next) {
    named_value* nv = new_record<named_value>();
    nv->next = next;
    nv->value = value;
    nv->line = line;
    nv->component = component;
    return nv;
}

list_cell* new_list_cell(void* item, int32_t line, list_cell* next) {
    list_cell* cell = new_record<list_cell>();
    cell->next = next;
    cell->item = item;
    cell->line = line;
    return cell;
}
