// The checks of information object sets at the end of the codegen phase: object sets of
// an extensible class first, duplicate objects removed from each set, and the values of
// the UNIQUE field compared across each set's objects (A1257W).
#pragma once

#include <vector>

struct codegen_model;
struct type_node;
struct value_node;

// Runs the information object set checks over the model's object sets.
void check_object_sets(codegen_model* model);

// The objects of an object set type, in definition order: its SingleValue elements and
// the objects of the sets it includes, through unions, parentheses and extensions (each
// included set once).
std::vector<value_node*> object_set_members(type_node* set);
