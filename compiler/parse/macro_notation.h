// MACRO notation as other parts of the compiler meet it: MACRO definitions of old
// (1990) specifications, read into grammars, and their instances, read where a type or a
// value stands by following those grammars.
#pragma once

#include <cstdint>

struct name_atom;
struct name_binding;
struct type_node;
struct source_position;
struct macro_definition;

// A type written as an instance of the macro (the definition of a macroreference
// binding) whose name has been read; `position` is the saved place of the instance (the
// token after the name, which is current). The instance's type (form 21).
type_node* macro_instance_type(void* macro, source_position* position);

// A MACRO definition after its name (the current token is the word MACRO): MACRO, "::="
// and the MacroSubstance; the macro's binding, or none.
name_binding* parse_macro_definition(name_atom* name);

// The MacroBody from BEGIN to END; the macro record (its productions, astrings, local
// names and look-ahead sets).
macro_definition* parse_macro_body(name_atom* name);

// Error recovery that skips to the end of the module: forgets the MACRO definition being
// parsed, when one is open. The definition parser binds no name while it reads, so no
// binding has to be popped.
void close_open_macro_scope();

// Whether the body of a MACRO definition is being read (error recovery then skips to its
// END before it looks for the next assignment).
bool macro_definition_open();

// True while a MACRO definition is being read (set by the assignment dispatcher around
// it): a lone typereference then counts as a value reference.
extern bool in_macro_definition;

struct macro_instance;

// The slot of the type that a MACRO instance record (payload 1 of a form-21 node) holds.
type_node** macro_instance_type_slot(macro_instance* instance);

// The 1-based index of the atom in a local-name list (an array of MACRO_LOCAL_NAME_LIMIT
// + 1 entries ended by none); with `add`, the atom is appended when absent. The 20th
// name is the fatal "C0105S: Too many local types or values."; 0 when absent and not
// added.
int32_t local_name_index(name_atom* atom, name_atom** list, bool add);

// A typereference written in upper case, hyphens and digits that is used as a type
// before anything defines it: the use is remembered so that a later MACRO definition of
// the name can read it again as an instance (`placeholder` is the reference node the
// use made; the current token, the one after the name, is where the instance would
// start).
void note_possible_macro_use(name_atom* name, type_node* placeholder);

// The MACRO parser's state at the start of a compilation.
void macro_reset();

// The instance parser's state at the start of a compilation (after macro_reset).
void macro_stack_reset();
