// Applying directives to the items they name: while a type is parsed, the directives
// already filed for the current definition path; for a module, the directives aimed at
// the module alone.
#pragma once

struct type_node;
struct module_record;
struct value_node;

// Applies the unapplied directives aimed at the current definition path to a type
// (also a CLASS); returns the new top of the type.
type_node* apply_path_directives(type_node* type);

// Applies the directives aimed at the module alone (ASN1VER notes the module's syntax).
void apply_module_directives(module_record* module);

// Applies the directives aimed at the current definition path to the value node of a
// value assignment (Nickname, WorkingSet, Remove, NOVALUE, VALUE, NoSampleCode,
// SampleCode), marking them used.
void apply_value_directives(value_node* value);
