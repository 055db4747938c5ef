// Recursive types: the marking of components through which a type leads back to itself,
// and the check that such recursion passes through an optional component.
#pragma once

#include <cstdint>

struct type_node;

// True when the walk from this node reaches a node on the current path; `context` is 0
// at the top, 9 for a component of a SEQUENCE, SET or CLASS, 13 for a CHOICE
// alternative.
bool check_recursion(type_node* type, int32_t mark, int32_t context);

// Marks the components through which the type leads back to the current path; true
// when it does.
bool mark_recursive_components(type_node* type, int32_t mark, bool in_constraint, bool in_object,
                               bool under_pointer);
