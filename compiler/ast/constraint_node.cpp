// Constructors of constraint elements, range endpoints and WITH COMPONENTS entries.
#include "compiler/ast/constraint_node.h"

#include "compiler/basic/heap.h"

constraint_node* new_constraint(constraint_kind kind) {
    constraint_node* c = new_record<constraint_node>();
    c->kind = kind;
    c->later_3 = 65535;
    if (kind == CONSTRAINT_DIRECTIVES) c->directive.numeric_value = -1;
    return c;
}

range_endpoint* new_range_endpoint(uint8_t kind, uint8_t open, value_node* value) {
    range_endpoint* e = new_record<range_endpoint>();
    e->value = value;
    e->kind = kind;
    e->open = open;
    return e;
}

named_constraint* new_named_constraint() {
    return new_record<named_constraint>();
}
