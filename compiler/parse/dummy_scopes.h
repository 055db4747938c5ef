// The scope helpers that the parser of parameterized assignments uses beside the public
// scope services of parameterized_assignments.h (end_dummy_scope,
// rebind_dummy_parameters, end_open_dummy_scope, collect_module_bindings).
#pragma once

struct name_binding;

// The binding at the head of the scope chain (none at the sentinel): the mark that a
// scope opened now is closed with.
name_binding* current_scope_mark();

// Whether the binding is on the scope chain (none, the sentinel's mark, always is). A
// scope whose mark is gone has been closed already and must not be popped again.
bool binding_on_scope_chain(const name_binding* mark);

// Whether the binding was made after the mark and is still in scope.
bool binding_made_since(const name_binding* binding, const name_binding* mark);

// Takes the bindings made since the mark off the chain and keeps them aside (the Type
// before "::=" of a parameterized assignment is read without its dummies);
// rebind_set_aside binds them again. Error recovery (end_open_dummy_scope) binds them
// again too, so that a syntax error in the Type loses none of them.
void set_aside_bindings_since(const name_binding* mark);
void rebind_set_aside();

// Forgets the set-aside bindings (part of parameterization_reset).
void dummy_scopes_reset();
