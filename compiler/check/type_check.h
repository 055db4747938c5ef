// The per-type semantic check, dispatched by type form: resolves the type, checks it
// and its parts, and leaves the type's attribute record with its effective constraint.
#pragma once

struct type_node;
struct type_info;

// Checks the type (`name` is the name used in messages, `top_level` set for a whole type
// assignment). Returns the type's attribute record, or none when the check fails.
type_info* check_type(type_node* type, const char* name, bool top_level);

// Checks the type a value is written with (a reference after skipping its aliases) and
// returns the node checked.
type_node* check_value_type(type_node* type);

// Gives a reference node its resolved type and an attribute record derived from the
// referenced one.
void derive_reference_info(type_node* reference, type_info* referenced);

// Checks the user-function link of the attribute record of a type that is not a
// reference.
void check_user_function_link(type_node* type, bool flag);

// Re-derives the directive-dependent attributes of a reference's record (HelperMacro and
// user functions); "C0042E" for a directive of the wrong type.
void refresh_directive_attributes(type_node* type);

// The C layout step of a SEQUENCE or SET when the target's layout mode is 1 or 2.
void prepare_real_layout(type_node* type);
