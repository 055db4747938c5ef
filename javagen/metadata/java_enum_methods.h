// The lookup methods of an enumeration class: indexOfValue(long) as a chain of
// comparisons when the enumerators' values fall into few runs of consecutive numbers,
// else through the run-time's table search; valueOf, valueAt (time-optimized classes),
// indexOf, lookupValue; and the methods of the unknown enumerator of an extensible
// enumeration.
#pragma once

#include <cstdio>

struct gen_type;

// All lookup methods of the class of an ENUMERATED type with `count` enumerators.
void java_write_enum_methods(FILE* file, const gen_type* type, const char* class_name, int count);

// The single methods; `fast` when indexOfValue(long) is the class's own search.
void java_write_enum_value_of(FILE* file, const char* class_name, bool fast, int count);
void java_write_enum_value_at(FILE* file, const gen_type* type, const char* class_name, int count);
void java_write_enum_index_of(FILE* file, const gen_type* type, bool fast, int count);

// The unknown enumerator of an extensible enumeration (nothing for another one).
void java_write_unknown_enumerator_methods(FILE* file, const gen_type* type, const char* class_name);
