// Initialised values: the Java expression of a value of the generation model and, with a
// name, the static field that holds it (DEFAULT values of components, value references).
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

struct gen_value;
struct gen_type;
struct codegen_model;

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

// The model whose named values (the value references of the modules) nested values may be
// given by while the module classes write them: under -splitvalues a constructed nested
// value that is a module value reference of the same class is written as a call of that
// value's init_ method. None (the default) writes every nested value in place.
void java_set_referable_values(const codegen_model* model);

// Writes an information object set: with a non-empty name its static field
// "public static <Class>_OSET <name> = " (with -splitvalues through its init_ method),
// else the bare "new <Class>_OSET (...)" expression; the objects, the extensible flag,
// the module name and the set's name are the constructor's arguments.
void java_write_object_set_value(FILE* file, const gen_type* set, const gen_type* element, const char* name,
                                 int32_t count, gen_value* const* objects);

// Writes the static fields of the information object sets of the model that belong to
// the current module (or to none), after the comment "// Information object sets".
void java_write_module_object_sets(FILE* file, const codegen_model* model);

struct string_chars;

// Writes octets as a Java byte array: "new byte[]", on a new line "{", the octets as
// "(byte)0x%.2x" separated by ", " with lines kept within column 80, and "}"; no octets
// give "{}". `bits` only says that the octets are those of a BIT STRING.
void java_write_value_bytes(FILE* file, const std::vector<uint8_t>& octets, bool bits);

// Writes the characters of a BMPString or UniversalString value, cut to `limit` when it
// is not negative: a quoted string when `as_string` and every character is printable
// ASCII, else "new char[] {" (two-byte) or "new int[] {" with one item per character.
void java_write_char_array(FILE* file, const string_chars* characters, int32_t limit, bool two_byte, bool as_string);

// Writes the fields of a UTCTime or GeneralizedTime value separated by ", ": year, month,
// day, hour, minute, second and the difference from UTC in minutes.
void java_write_time_fields(FILE* file, int year, int month, int day, int hour, int minute, int second, int min_diff);

struct gen_type;
struct codegen_model;

// Writes the constructor arguments of a TIME value from its text by the type's class: the
// text as a string literal (TIME); year, month, day (DATE); hour, minute, second
// (TIME-OF-DAY); the six of both (DATE-TIME); the duration components (DURATION); then ")".
void java_write_time_value_args(FILE* file, const gen_type* type, const char* text);

// The components of a DURATION text ("P..."), the absent ones -2147483648; false for a
// text that is no duration.
struct java_duration {
    int32_t years, months, weeks, days, hours, minutes, seconds, fraction, fraction_digits;
    bool has_fraction;
};
bool java_scan_duration(const char* text, java_duration& out);
