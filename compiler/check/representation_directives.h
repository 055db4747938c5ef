// Representation directives against types: the C-representation defaults of a type
// checked against its constraints, and the user-function settings of a type.
#pragma once

#include <cstdint>

struct type_node;
struct user_function_record;
struct constraint_node;

// Applies, once per type, the representation defaults and checks the representation
// directives against the type's constraints; `is_component` for a component's type.
void apply_representation_defaults(type_node* type, const char* name, bool is_component);

// Adds a user-function setting of the kind (1-9) to the record, sharing the entry of an
// equal (kind, function name).
void user_function_register(user_function_record* record, int32_t kind, const char* type_name,
                            const char* function_name);

// Applies a directive element (constraint kind 21) of a constrained type's list to the
// type's attribute record, checking each directive against the governing type's form;
// true when a directive took effect.
bool apply_directive_element(type_node* type, constraint_node* element, const char* name, type_node* governing);
