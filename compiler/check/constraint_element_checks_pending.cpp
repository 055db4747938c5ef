// PENDING: the table, component relation and type-constraint services of the constraint
// element checks (object sets named and checked, AtNotations resolved against the enclosing
// types that the type check dispatch keeps, PDU wrappers for types in constraints). Until
// they are built each ends the compilation through the fatal exit, naming the service.
#include "compiler/check/constraint_element_checks.h"

#include "compiler/basic/unavailable_service.h"

void check_component_relation(type_node*, constraint_node*, const char*) {
    service_not_available("check_component_relation");
}

type_node* type_for_value(type_node*, const char*) {
    service_not_available("type_for_value");
}

bool check_table_constraint(type_node*, constraint_node*, const char*, type_node*) {
    service_not_available("check_table_constraint");
}
