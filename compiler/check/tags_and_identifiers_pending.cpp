// PENDING: tags, identifiers, type information and per-type directive checks. Until it is built every service
// of this header ends the compilation through the fatal exit, naming the missing service.
#include "compiler/check/tags_and_identifiers.h"

#include "compiler/basic/unavailable_service.h"

type_info* type_info_for(type_node*, uint32_t) {
    service_not_available("type_info_for");
}

short_array* compute_tag_list(type_node*, const char*) {
    service_not_available("compute_tag_list");
}

void apply_automatic_tags(component_record*, component_record*) {
    service_not_available("apply_automatic_tags");
}

bool check_extension_tags(component_record*) {
    service_not_available("check_extension_tags");
}

void check_duplicate_identifier(component_record*, component_record*) {
    service_not_available("check_duplicate_identifier");
}

void report_type_value_mismatch(type_node*, const char*, const char*, bool) {
    service_not_available("report_type_value_mismatch");
}

void rebind_component_values(value_node*, type_node*) {
    service_not_available("rebind_component_values");
}

int32_t value_size(value_node*) {
    service_not_available("value_size");
}

type_node* component_type_for(named_value*, type_node*) {
    service_not_available("component_type_for");
}

void append_path_text(int32_t, const char*) {
    service_not_available("append_path_text");
}
