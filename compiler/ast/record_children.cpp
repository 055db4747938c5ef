// The child slots of type nodes, values and constraint elements (record_children.h).
#include "compiler/ast/record_children.h"

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"

namespace {

// Visits a leaf held in a plain item word. The visitor gets the word itself as the slot:
// a walk may keep the slot after the visit (an instance of a parameterized type records
// where it is used, to put the shared instance there later), so it must be the cell's
// own word and not a copy that lives only for the call.
void visit_type_item(const child_leaf_visitor& visitor, void*& item) {
    visitor.on_type(visitor.context, reinterpret_cast<type_node**>(&item));
}
void visit_value_item(const child_leaf_visitor& visitor, void*& item) {
    visitor.on_value(visitor.context, reinterpret_cast<value_node**>(&item));
}

} // namespace

void visit_child_leaves(const record_child& child, const child_leaf_visitor& visitor) {
    void* context = visitor.context;
    switch (child.kind) {
    case CHILD_TYPE:
        visitor.on_type(context, child.slot.type);
        break;
    case CHILD_VALUE:
        visitor.on_value(context, child.slot.value);
        break;
    case CHILD_CONSTRAINTS:
        visitor.on_constraints(context, child.slot.constraints);
        break;
    case CHILD_COMPONENTS:
        for (component_record* c = *child.slot.components; c != nullptr; c = c->next) {
            visitor.on_type(context, &c->type);
            visitor.on_value(context, &c->default_value);
        }
        break;
    case CHILD_NAMED_NUMBERS:
        for (named_number_cell* cell = *child.slot.named_numbers; cell != nullptr; cell = cell->next)
            visitor.on_value(context, &cell->entry);
        break;
    case CHILD_NAMED_VALUES:
        for (named_value* cell = *child.slot.named_values; cell != nullptr; cell = cell->next)
            visitor.on_value(context, &cell->value);
        break;
    case CHILD_VALUE_CELLS:
        for (list_cell* cell = *child.slot.cells; cell != nullptr; cell = cell->next)
            visit_value_item(visitor, cell->item);
        break;
    case CHILD_STRING_ITEMS:
        for (string_list_cell* cell = (*child.slot.string)->first.items; cell != nullptr; cell = cell->next)
            if (cell->kind == STRING_ITEM_VALUE) visit_value_item(visitor, cell->item);
        break;
    case CHILD_TAG:
        if (*child.slot.tag != nullptr) visitor.on_value(context, &(*child.slot.tag)->number);
        break;
    case CHILD_ENDPOINT:
        if (*child.slot.endpoint != nullptr) visitor.on_value(context, &(*child.slot.endpoint)->value);
        break;
    case CHILD_NAMED_CONSTRAINTS:
        for (named_constraint* entry = *child.slot.named_constraints; entry != nullptr; entry = entry->next)
            visitor.on_constraints(context, &entry->constraint);
        break;
    case CHILD_USER_PARAMETERS:
        for (user_constraint_parameter* p = *child.slot.parameters; p != nullptr; p = p->next) {
            visitor.on_type(context, &p->governor);
            if (user_parameter_item_is_type(p))
                visit_type_item(visitor, p->item);
            else
                visit_value_item(visitor, p->item);
        }
        break;
    case CHILD_MACRO_INSTANCE:
    case CHILD_ACTUAL_PARAMETERS:
        break;
    }
}

bool user_parameter_item_is_type(const user_constraint_parameter* parameter) {
    return parameter->governor == nullptr || parameter->flag != 0;
}
