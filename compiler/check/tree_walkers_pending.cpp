// PENDING: generic type and value tree walkers. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/check/tree_walkers.h"

#include "compiler/core/unavailable_service.h"

walk_visitor walk_visitors = {};

void walk_type(type_node**) {
    service_not_available("walk_type");
}

void walk_value(value_node**) {
    service_not_available("walk_value");
}

void walk_component_list(component_record*) {
    service_not_available("walk_component_list");
}

void walk_constraint_list(constraint_node*) {
    service_not_available("walk_constraint_list");
}

void walk_value_list(list_cell*) {
    service_not_available("walk_value_list");
}

type_node* clear_type_walk_mark(type_node**) {
    service_not_available("clear_type_walk_mark");
}
