// Named numbers, named bits and enumerations: the constants of INTEGER and UNSIGNED
// classes with named numbers (a nested class Value), the constants of named bits, and
// the enumeration classes, which are closed sets of instances of themselves (one per
// enumerator, held in cNamedNumbers) with their lookup methods. Big enumerations are
// built in initialiser methods of at most "-splitbigenums" members each.
#pragma once

#include <cstdio>

struct gen_type;

// The constants of the type's class and, for an enumeration, its members and methods.
// Any kind but INTEGER, UNSIGNED, huge INTEGER, ENUMERATED and the BIT STRING forms is the
// internal error C0129S.
void java_write_named_numbers(FILE* file, const gen_type* type, const char* class_name);

// The int constants of a type's application named numbers: the named numbers of an
// INTEGER or UNSIGNED type that has no class of its own to hold them (a component's,
// alternative's or element's type); nothing for another type.
void java_write_application_named_numbers(FILE* file, const gen_type* type);

// Whether the type has application named numbers.
bool java_has_application_named_numbers(const gen_type* type);

// Writes "<class>.<first enumerator>;" of an enumerated type.
void java_write_first_enumerator(FILE* file, const gen_type* type);
