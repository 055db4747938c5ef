// Structural equality of types, used when types are shared and when actual parameters
// of parameterized references are compared, with its companions: component lists,
// constraint and directive elements, actual-parameter lists and the shape of the types
// behind parameterized references.
#pragma once

struct type_node;
struct component_record;
struct constraint_node;
struct actual_parameter;

// True when the two types are structurally equal; with `loose`, tags, constraint and
// directive wrappers and encoding prefixes are skipped on both sides. Strict equality
// also asks for the same attribute record. Recursive types compare equal when their
// trees have the same shape all the way round.
bool types_equal(type_node* a, type_node* b, bool loose);

// True when two component lists are equal member by member (names, flags, kinds, types,
// DEFAULT values that are the same or refer to each other).
bool component_lists_equal(component_record* a, component_record* b, bool loose);

// True when two constraint elements are equal: single values, contained subtypes, value
// ranges, SIZE and directive elements; `owner` is the inner type of the constrained type
// that holds `a`, or none. Every other kind is unequal.
bool constraints_equal(constraint_node* a, constraint_node* b, type_node* owner);

// True when two directive elements carry the same words, parameters and names (neither
// excluded).
bool directive_elements_equal(constraint_node* a, constraint_node* b);

// True when two actual-parameter lists have equal lengths and pairwise equal parameters.
bool parameter_lists_equal(actual_parameter* a, actual_parameter* b, bool loose);

// True when two types have the same shape: forms, the merged directive elements of their
// constraint chains and the shapes of their parts.
bool type_shapes_equal(type_node* a, type_node* b);

// The directive elements of the chain of constrained types that starts in the slot, ORed
// into one new element (with the last CONTAINING element met linked after it), or a copy
// of that CONTAINING element, or none; the slot moves to the first type below the chain.
constraint_node* merge_directive_elements(type_node** slot);

// True when every actual parameter of a parameterized instance (seen through constrained
// wrappers) is the same type, or an instance of the same parameterized type, as the
// parameter at its position in the first recorded instance of its assignment; false for
// another form, for an assignment without recorded instances and under -compat
// v5.2noextraparamref (no instances are recorded).
bool instance_of_one_family(type_node* instance);
