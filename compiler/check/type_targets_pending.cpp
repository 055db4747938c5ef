// PENDING: type target resolution and late checks. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/check/type_targets.h"

#include "compiler/basic/unavailable_service.h"

type_node* type_strip_all(type_node*) {
    service_not_available("type_strip_all");
}

type_node* type_strip_wrappers(type_node*) {
    service_not_available("type_strip_wrappers");
}

int32_t component_canonical_position(gen_type*, int32_t) {
    service_not_available("component_canonical_position");
}

int32_t oid_value_encoded_length(value_node*, bool) {
    service_not_available("oid_value_encoded_length");
}

constraint_node* constraint_find(constraint_node*, int32_t) {
    service_not_available("constraint_find");
}

constraint_node* nonnegative_constraint_part(constraint_node*) {
    service_not_available("nonnegative_constraint_part");
}

void apply_inner_constraints(type_node*, constraint_node*, const char*) {
    service_not_available("apply_inner_constraints");
}

void scope_cleanup(module_assignment**) {
    service_not_available("scope_cleanup");
}

void resolve_type_targets(type_node*, const char*) {
    service_not_available("resolve_type_targets");
}

bool value_needs_retyping(type_node*, type_node*, value_node*, bool, int32_t) {
    service_not_available("value_needs_retyping");
}

value_node* copy_value_for_type(value_node*, type_node*) {
    service_not_available("copy_value_for_type");
}

void next_free_enumeration_number(named_number_cell*, named_number_cell*) {
    service_not_available("next_free_enumeration_number");
}

// PENDING: type target resolution (resolve_identifier_value).
bool resolve_identifier_value(type_node*, type_node*, value_node*, bool) {
    service_not_available("resolve_identifier_value");
}

// PENDING: type target resolution (assume_misspelling).
int32_t assume_misspelling(const char* const* const*, const uint32_t*, int32_t, const char**) {
    service_not_available("assume_misspelling");
}

// PENDING: type target resolution (bind_temporary_type_name).
void bind_temporary_type_name(type_node*, bool) {
    service_not_available("bind_temporary_type_name");
}
