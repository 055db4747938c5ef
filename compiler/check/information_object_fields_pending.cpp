// PENDING: information object fields: the field look-ups of the semantic analysis
// replace these placeholders, which end the compilation instead of answering. Until then
// only Class.&field and object.&Field types whose resolved type is already attached can
// be resolved.
#include "compiler/check/information_object_fields.h"

#include "compiler/basic/unavailable_service.h"

component_record* class_field_lookup(const field_name_cell*, component_record*, const char*, bool) {
    service_not_available("information object fields (class_field_lookup)");
}

value_node* object_field_path_lookup(const field_name_cell*, value_node*, bool) {
    service_not_available("information object fields (object_field_path_lookup)");
}

constraint_node* object_set_from_objects(type_node*, const field_name_cell*, const char*) {
    service_not_available("object_set_from_objects");
}

void check_any_defined_by_identifier(type_node*, type_node*, component_record*) {
    service_not_available("check_any_defined_by_identifier");
}

// PENDING: information object fields (lookup_defined_type of the open-type resolution).
type_node* lookup_defined_type(type_node*) {
    service_not_available("lookup_defined_type");
}

// PENDING: information object fields (resolve_open_type_value of the open-type resolution).
type_node* resolve_open_type_value(value_node*, type_node*) {
    service_not_available("resolve_open_type_value");
}
