// PENDING: generated-model allocators and C integer type names. Until it is built every service of this
// header ends the compilation through the fatal exit, naming the missing service.
#include "compiler/check/generated_model_allocators.h"

#include "compiler/basic/unavailable_service.h"

gen_type* gen_type_new(type_info*) {
    service_not_available("gen_type_new");
}

gen_field* gen_field_array_new(int32_t) {
    service_not_available("gen_field_array_new");
}

codegen_model* codegen_model_new(slot_vector*, slot_list*, int32_t) {
    service_not_available("codegen_model_new");
}

slot_list* slot_list_new(int32_t) {
    service_not_available("slot_list_new");
}

slot_vector* slot_vector_new(int32_t) {
    service_not_available("slot_vector_new");
}

gen_value_array* gen_value_array_new(int32_t) {
    service_not_available("gen_value_array_new");
}

gen_field* gen_field_of(component_record*) {
    service_not_available("gen_field_of");
}

gen_field* control_field_order(gen_type*) {
    service_not_available("control_field_order");
}

value_tree_node* value_tree_find(const void*, value_tree*) {
    service_not_available("value_tree_find");
}

value_tree_node* value_tree_insert(value_tree*) {
    service_not_available("value_tree_insert");
}

bool kind_is_list(int32_t) {
    service_not_available("kind_is_list");
}

bool kind_is_pointer_form(int32_t) {
    service_not_available("kind_is_pointer_form");
}

const char* ctype_signed_name(int32_t, int32_t) {
    service_not_available("ctype_signed_name");
}

const char* ctype_unsigned_name(int32_t, int32_t) {
    service_not_available("ctype_unsigned_name");
}
