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

// Checks each actual parameter of a parameterized reference against its dummy's
// governor (`name` is the name the reference is used under).
void check_instance_governors(type_node* type, const char* name);

// The node that a type met again while it is being checked can stand for: along the
// chain of references, tags, constrained types and encoding prefixes being checked, the
// first node whose record and resolved type exist already (a structure records them
// before it checks its members); none when the cycle passes no such node (a circular
// definition).
type_node* record_in_progress(type_node* type);

// The resolved type of a checked node, or of a node being checked through the node it
// stands for (record_in_progress); none otherwise.
type_node* resolved_type_of(type_node* type);

// Swaps the stack of constructed types being checked with `saved` (the inner check of an
// ENCODABLE wrapper starts with an empty stack and puts the old one back afterwards);
// `wrapper_name` names the type whose check sets the stack aside.
void reset_constructed_stack_for(std::vector<type_node*>& saved, const char* wrapper_name = nullptr);
