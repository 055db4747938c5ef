// The checks of the forms that check_type hands on to their own files: constrained types
// (with the ENCODABLE and DeferDecoding wrappers and the Truncate directive), and the
// forms of information objects and parameterization (Class.&field, object.&Type,
// parameterized references, dummy references, INSTANCE OF). Each returns the node's
// attribute record, or none when the node cannot be checked.
#pragma once

#include <vector>

struct type_node;
struct type_info;

type_info* check_constrained_type(type_node* type, const char* name);
type_info* check_class_field_type(type_node* type, const char* name);
type_info* check_type_from_object(type_node* type, const char* name);
type_info* check_parameterized(type_node* type, const char* name, bool top_level);
type_info* check_dummy_reference(type_node* type, const char* name);
type_info* check_instance_of(type_node* type, const char* name);

// Swaps the stack of constructed types being checked with `saved` (the inner check of an
// ENCODABLE wrapper starts with an empty stack and puts the old one back afterwards).
void reset_constructed_stack_for(std::vector<type_node*>& saved);
