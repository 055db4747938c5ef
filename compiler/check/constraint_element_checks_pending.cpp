// PENDING: the table, component relation and type-constraint services of the constraint element
// checks (object sets named and checked against their class, AtNotations resolved, PDU wrappers
// for types in constraints, the DURATION-EQUIVALENT rewrite). Until they are built each ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/check/constraint_element_checks.h"

#include "compiler/basic/unavailable_service.h"

void check_with_components_items(named_constraint*, component_record*, const char*, unsigned char*, int, bool,
                                 type_node*, type_node*) {
    service_not_available("check_with_components_items");
}

void check_component_relation(type_node*, constraint_node*, const char*) {
    service_not_available("check_component_relation");
}

bool check_table_class(type_node*, type_node*) {
    service_not_available("check_table_class");
}

type_node* type_for_value(type_node*, const char*) {
    service_not_available("type_for_value");
}

void rewrite_duration_components(constraint_node*) {
    service_not_available("rewrite_duration_components");
}

bool check_table_constraint(type_node*, constraint_node*, const char*, type_node*) {
    service_not_available("check_table_constraint");
}
