// Ignoring incomplete definitions (-ignoreIncompleteItems): the pass that marks every
// assignment that depends, directly or through other assignments, on something that is
// never defined, and files a Remove directive for it as if the user had written one, so
// that the Remove checks take it out and verify that nothing else still needs it. Runs
// at the start of the applying-directives phase.
#pragma once

#include <cstdint>

struct module_list_cell;
struct type_node;
struct value_node;
struct constraint_node;
struct dummy_parameter;
struct user_constraint_parameter;

// Bit of type_node::flags set on the references inside an incomplete definition.
constexpr uint32_t TYPE_FLAG_INSIDE_INCOMPLETE = 1u << 13;

// Marks the incomplete assignments of the modules (repeating until a pass finds nothing
// new) and files their Remove directives; under -verbose each gives C1215W.
void incomplete_definitions_pass(module_list_cell* modules);

// Whether the definition of an assignment was marked incomplete: the type node that a
// type assignment's binding holds, the value node of a value assignment, or the record of
// a parameterized assignment.
bool definition_is_incomplete(const void* definition);

// Files a Remove directive for the current definition path in the directive tree and in
// the removal tree, and reports C1215W with the kind word ("type", "value", "parameterized
// type", "parameterized value") and the path's module and assignment.
void drop_incomplete_definition(const char* kind_word, int32_t line);

// Whether a type, a value (of the type given, or its own), constraint elements (of the
// constrained type) or a parameter list depend on something undefined.
bool type_is_incomplete(type_node* type);
bool value_is_incomplete(value_node* value, type_node* type);
bool constraint_is_incomplete(constraint_node* elements, type_node* type);
bool parameters_are_incomplete(dummy_parameter* parameters);

// Follows a chain of defined-type references: true when one of them is unresolved or
// names an incomplete assignment. With `mark`, sets TYPE_FLAG_INSIDE_INCOMPLETE on every
// reference of the chain instead of stopping at the first hit.
bool reference_chain_incomplete(type_node* type, bool mark);

// Whether a dummy parameter belongs to the parameterized assignment being examined.
bool is_current_dummy(const dummy_parameter* dummy);

// Sets TYPE_FLAG_INSIDE_INCOMPLETE on all reference chains of a type, its constraints and
// values.
void mark_references_in(type_node* type);

// Forgets the marks; part of directives_reset.
void incomplete_definitions_reset();
