// EXTERNAL substitution: before any generated record is built, every use of the built-in
// EXTERNAL in its associated-type shape (identification, data-value-descriptor,
// data-value) is replaced by the EXTERNAL in the shape X.690 encodes (direct-reference,
// indirect-reference, data-value-descriptor, encoding), values, types and constraints
// alike, so that generated code knows only the encoding shape.
#pragma once

struct module_record;
struct type_node;

// Rewrites the values of every value assignment whose type is the associated definition
// (A0449E for an identification without a counterpart).
void substitute_in_values(module_record* modules, type_node* associated, type_node* encoding);
// Removes the associated definition's own assignment and retargets every other type.
void substitute_in_types(module_record* modules, type_node* associated, type_node* encoding);
// Both, for each variant of the built-in EXTERNAL whose associated definition is in use.
void substitute_external_types(module_record* modules);
