// Parameterized assignments and references as other phases meet them.
#pragma once

struct constraint_node;
struct name_atom;
struct name_binding;
struct module_record;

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
