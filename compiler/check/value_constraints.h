// Checking values against the constraints of their types.
#pragma once

struct type_node;
struct value_node;

// True when the value meets every element of the type's constraint list, in list order.
bool value_satisfies_constraints(value_node* value, type_node* type, const char* name);
