// Parameterized assignments and references as other phases meet them.
#pragma once

struct constraint_node;
struct name_atom;
struct name_binding;
struct module_record;
struct type_node;
struct value_node;

// A parameterized type reference (form 29) of the name, with the module reference
// written before it or none; the actual parameter list at the current "{" is read or
// recorded for later.
type_node* parse_parameterized_type_reference(name_atom* name, name_atom* module);

// A reference (form 30) to the dummy parameter bound by the binding (kind 9), made at
// the current line; the dummy is marked used and the assignment being read is noted as
// one that uses parameters.
type_node* dummy_type_reference(name_binding* dummy);

// A parameterized type, class or object-set assignment after its name (the current token
// is "{"): the parameter list, the right side, the binding (or none when a redefinition
// is ignored).
name_binding* parse_parameterized_type_assignment(name_atom* name, module_record* module);

// A parameterized value, object or value-set assignment after its name.
name_binding* parse_parameterized_value_assignment(name_atom* name, module_record* module);

// "A0935E" for a value set whose only element is a dummy used as an object set without
// a governor.
void check_dummy_object_set(constraint_node* elements);

// Error recovery that skips to the next assignment: ends the dummy-parameter scope of the
// parameterized assignment being read, when one is open, and clears the dummy context
// (current_dummy_list and current_dummy_mark of input_stack.h).
void end_open_dummy_scope();

// A parameterized value (or object) reference at the current identifier: [module .] name
// followed by its actual parameter list; the value node, or none.
value_node* parse_parameterized_value_reference(name_atom* module, name_atom* name, type_node* type);

// A dummy parameter used as a value: a value of the type named by the dummy whose
// reference record (kind 1) names the dummy parameter; the dummy is marked used.
value_node* dummy_value_reference(name_binding* dummy_binding, type_node* type, name_atom* name);

// For a parameterized reference (form 29) whose values are read before it is
// instantiated: the type that decides what its values look like (the right-hand type of
// its assignment, or a value parameter's governor), or none.
type_node* parameterized_value_governor(type_node* reference);
