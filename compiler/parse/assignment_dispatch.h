// Assignment dispatch: the body of a module is a sequence of assignments whose kind no
// keyword marks. The dispatcher decides from the first tokens which parser reads each one
// (type, value set, value, parameterized, MACRO or XML value assignment), collects the
// results in the module's assignment list and recovers from syntax errors assignment by
// assignment.
#pragma once

#include <cstdint>

struct module_record;
struct module_assignment;
struct name_atom;
struct name_binding;

// Reads assignments until END, ENCODING-CONTROL or the end of the file, appending them
// after `*tail` (the module's list). Each assignment is a recovery unit: a syntax error
// inside it resumes with the next assignment.
void parse_assignments(module_assignment** tail, module_record* module);

// Appends a cell {name, definition} at the end of the list whose tail is given (cells
// appended beyond the tail since, by a MACRO instance, stay before it) and advances the
// tail.
void append_assignment(module_assignment*** tail, name_atom* name, name_binding* definition);

// A cell of a small set of numbers.
struct number_set_cell {
    int32_t number;
    number_set_cell* next;
};

// Adds the number to the set unless it is there.
void add_unique(number_set_cell** set, int32_t number);

// Whether the current token is one of the one-word built-in type keywords (BOOLEAN,
// INTEGER, the string and time types ...).
bool starts_builtin_type();

// Whether "::=" is followed by '<' and a type name: an XML value assignment.
bool xml_value_follows();
