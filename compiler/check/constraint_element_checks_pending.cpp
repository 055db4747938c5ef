// PENDING: constraint element checks. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/check/constraint_element_checks.h"

#include "compiler/basic/unavailable_service.h"

bool check_constraint_list(type_node*, const char*, bool) {
    service_not_available("check_constraint_list");
}

bool check_constraint_element(type_node*, constraint_node*, const char*, type_node*, bool, bool, bool*,
                              bool) {
    service_not_available("check_constraint_element");
}

void check_constraint_element_plain(type_node*, constraint_node*, const char*, type_node*, bool*) {
    service_not_available("check_constraint_element_plain");
}

bool check_size_element(type_node*, constraint_node*, const char*, type_node*) {
    service_not_available("check_size_element");
}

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

char* contained_type_text(type_node*) {
    service_not_available("contained_type_text");
}

void rewrite_duration_components(constraint_node*) {
    service_not_available("rewrite_duration_components");
}

type_node* copy_type_node(type_node*) {
    service_not_available("copy_type_node");
}

type_node* copy_constrained_type(type_node*) {
    service_not_available("copy_constrained_type");
}

component_record* copy_component(component_record*) {
    service_not_available("copy_component");
}
