// PENDING: constraint notation parser. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/check/constraint_parser.h"

#include "compiler/core/unavailable_service.h"

constraint_node* parse_constraint(type_node*, bool, bool) {
    service_not_available("parse_constraint");
}

constraint_node* parse_value_set(type_node*) {
    service_not_available("parse_value_set");
}

constraint_node* parse_size_constraint() {
    service_not_available("parse_size_constraint");
}

constraint_node* parse_exception_spec() {
    service_not_available("parse_exception_spec");
}

bool type_is_open_type(type_node*) {
    service_not_available("type_is_open_type");
}
