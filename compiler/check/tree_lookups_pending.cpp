// PENDING: defining values, circular definitions and tree lookups. Until it is built every service of this
// header ends the compilation through the fatal exit, naming the missing service.
#include "compiler/check/tree_lookups.h"

#include "compiler/core/unavailable_service.h"

value_node* resolve_defining_value(value_node*) {
    service_not_available("resolve_defining_value");
}

void record_undefined_name(name_atom*, int32_t) {
    service_not_available("record_undefined_name");
}

bool element_is_effective(type_node*, constraint_node*) {
    service_not_available("element_is_effective");
}

type_info* check_object_set_not_empty(type_node*, const char*) {
    service_not_available("check_object_set_not_empty");
}

component_record* component_lookup(component_record*, component_record*, int32_t*) {
    service_not_available("component_lookup");
}

constraint_node* find_directive_element(constraint_node*, type_node*, uint32_t, bool) {
    service_not_available("find_directive_element");
}

bool directive_bit_given(type_info*, constraint_node*, type_node*, uint32_t, bool) {
    service_not_available("directive_bit_given");
}

constraint_node* find_directive_flag(type_node*, uint32_t, int) {
    service_not_available("find_directive_flag");
}

type_node* skip_tags_and_prefixes(type_node*) {
    service_not_available("skip_tags_and_prefixes");
}

bool type_is_not_class_or_value_set(type_node*) {
    service_not_available("type_is_not_class_or_value_set");
}
