// WITH COMPONENTS and contents constraints: inner constraints applied to the components
// of a SEQUENCE, SET or CHOICE, and the contained type of a BIT STRING or OCTET STRING.
#pragma once

#include <cstdint>

struct type_node;
struct constraint_node;
struct component_record;
struct named_constraint;

// Matches the named constraints of a WITH COMPONENTS element to the components (in order
// when `ordered`) and applies their inner constraints to the components' types.
void check_with_components(type_node* type, uint32_t flags, named_constraint* items,
                           component_record* components, const char* name, bool ordered, type_node* governing,
                           type_node* owner);

// The WITH COMPONENTS check of a SET: marks the mentioned components and, for a full
// specification, reports every component neither mentioned nor OPTIONAL ("A0046E").
void check_set_with_components(constraint_node* element, component_record* components, const char* name,
                               bool full_specification, type_node* governing, int32_t owner_form);

// Checks a contents constraint; 1 when a representation directive was removed, else 0.
int check_contents_constraint(type_node* type, constraint_node* element, const char* name);

struct actual_parameter;
struct dummy_parameter;

// Checks an actual parameter of a parameterized reference against its dummy's governor.
void check_parameter_governor(actual_parameter* actual, dummy_parameter* dummy, const char* type_name,
                              const char* instance_name);

// A private copy of a type node chain down to its structure (references, tags, constraint
// and directive wrappers copied node by node, SEQUENCE, SET and CHOICE with copied
// component lists, SEQUENCE OF and SET OF with copied element types).
type_node* copy_type_tree(type_node* type);
