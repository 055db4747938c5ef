// Structural equality of types, used when types are shared and when actual parameters
// of parameterized references are compared.
#pragma once

struct type_node;
struct component_record;

// True when the two types are structurally equal; with `loose`, tags, constraint and
// directive wrappers and encoding prefixes are skipped on both sides.
bool types_equal(type_node* a, type_node* b, bool loose);

// True when two component lists are equal member by member (names, flags, types and
// the records that hang from the components).
bool component_lists_equal(component_record* a, component_record* b, bool loose);

// True when every actual parameter of a parameterized instance is the same type, or an
// instance of the same parameterized type (false when a -compat setting forbids it).
bool instance_of_one_family(type_node* instance);
