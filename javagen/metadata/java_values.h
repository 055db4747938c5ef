// Initialised values: the Java expression of a value of the generation model and, with a
// name, the static field that holds it (DEFAULT values of components, value references).
#pragma once

#include <cstdio>

struct gen_value;
struct gen_type;

// The state of the value writer that the REAL and ENUMERATED writers read.
struct java_value_writer_state {
    bool nested = false;        // the value is an operand of an enclosing expression
    bool in_constraint = false; // the value is written inside a constraint descriptor
    bool in_static = false;     // the value is written in a static definition
    const gen_type* context = nullptr; // the enclosing type whose class names the value
};
extern java_value_writer_state java_value_writer;

// Writes the value: with a non-empty name the static definition "public static final
// <class> <name> = " with the expression one level deeper on the next line and ";"; with
// an empty name the expression and ";"; without a name the bare expression. `class_name`
// imposes the class (none: the class of the value's type).
void java_write_value(FILE* file, const gen_value* value, const char* name, const char* class_name);
