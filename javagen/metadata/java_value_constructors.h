// The constructors of value classes by type kind: every class gets its default
// constructor and the constructors from the Java forms that its run-time base class
// accepts (numbers, truth values, octets, strings, storages, encodings, time fields,
// element arrays). SET, SEQUENCE and CHOICE classes get only the default one here; their
// component constructors have writers of their own.
#pragma once

#include <cstdio>

struct gen_type;

// The constructors of the class of a type, written at the class head.
void java_write_class_ctors(FILE* file, const gen_type* type, const char* class_name);

// The constructor of a contents-constrained class from its contained value.
void java_write_contained_ctors(const gen_type* type, FILE* file, const char* class_name);
