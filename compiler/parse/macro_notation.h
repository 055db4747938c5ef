// MACRO notation as other parts of the compiler meet it.
#pragma once

struct name_atom;
struct name_binding;
struct type_node;
struct source_position;

// A type written as an instance of the macro (the definition of a macroreference
// binding) whose name has been read; `position` is the saved place of the instance.
type_node* macro_instance_type(void* macro, source_position* position);

// A MACRO definition after its name (the current token is the word MACRO): MACRO, "::="
// and the MacroSubstance; the macro's binding.
name_binding* parse_macro_definition(name_atom* name);

// Error recovery that skips to the end of the module: closes the scope of the MACRO
// definition being parsed, when one is open (its bindings are popped, the local type and
// value references kept aside and entered again).
void close_open_macro_scope();

// True while a MACRO definition is being read (set by the assignment dispatcher around
// it): a lone typereference then counts as a value reference.
extern bool in_macro_definition;

struct macro_instance;

// The slot of the type that a MACRO instance record (payload 1 of a form-21 node) holds.
type_node** macro_instance_type_slot(macro_instance* instance);
