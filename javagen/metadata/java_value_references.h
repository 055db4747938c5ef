// The value references of the module classes and the test program that runs each of them
// through each selected coder.
#pragma once

#include <cstdio>

struct codegen_model;
struct gen_value;
struct module_record;

// The module whose class holds a value reference: the module that assigns it, else the
// module of its type's class, else of its type.
const module_record* java_value_module(const gen_value& value);

// Writes the value references of a module as static members of its module class (the
// open file); with "-test" or "-ztest" each written value is recorded for the test program.
// `takes_unowned`: the module also holds the values whose types belong to no module.
void java_write_value_references(FILE* file, module_record* module, const char* module_class, codegen_model* model,
                                 bool takes_unowned);

// Writes Test.java ("-test") or ZTest.java ("-ztest") in the project directory when a value
// was recorded, then forgets the recorded values.
void java_write_test_program();

// Forgets the recorded values (a new run).
void java_test_values_reset();
