// PENDING: value-notation parser. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/parse/value_parser.h"

#include "compiler/core/unavailable_service.h"

value_node* parse_value(type_node*) {
    service_not_available("parse_value");
}

value_node* parse_defined_value(type_node*) {
    service_not_available("parse_defined_value");
}

bool starts_defined_value() {
    service_not_available("starts_defined_value");
}

bool can_start_value() {
    service_not_available("can_start_value");
}

bool push_contents_constraints(type_node*, name_atom*) {
    service_not_available("push_contents_constraints");
}

void pop_contents_constraint() {
    service_not_available("pop_contents_constraint");
}
