// Value assignments (valuereference Type "::=" Value) and the binding of value names.
#pragma once

struct name_atom;
struct name_binding;
struct type_node;
struct value_node;
struct module_record;

// Reads Type "::=" Value after the assignment's name and binds the name; `imported` is
// passed on to define_value_name. The binding, or none when the assignment is a
// redefinition that -ignoreRedefinedAssignments drops ("A1270W").
name_binding* parse_value_assignment(name_atom* name, bool imported, module_record* module);

// Binds the valuereference to the value of the type: the binding's node carries the name
// and type and holds the value in its payload 1. A redefinition is "A0153E" (or, under
// -ignoreRedefinedAssignments, a binding of its own that is not entered in the scope,
// whose node has VALUE_FLAG_REDEFINITION_IGNORED); `imported` allows it silently.
name_binding* define_value_name(name_atom* name, value_node* value, type_node* type, bool imported);
