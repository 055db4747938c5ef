// The sample programs of -sampleCode: one runnable class per PDU type that has sample
// values, which builds each value with Java statements, prints it, encodes it with the
// project's default coder, prints the octets, decodes them and prints the result.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct gen_value;
struct gen_type;
struct gen_value_array;

// Writes the statements that build the value into the variable `variable` (declared
// here as "<class> <variable> = ..."): constructed values are created empty and filled
// through setters and addElement calls in nested blocks with local variables named
// "<class>_<level>" and "element_<level>"; simple values are the initialised-value
// expressions. `class_name` imposes the variable's class (none: the value's class).
void java_write_value_statements(FILE* file, const gen_value* value, const char* variable, const char* class_name);

// The creation method of one sample value: "public static <class> <method>()" whose body
// builds the value into "<class>_value" and returns it. Returns the method name.
std::string java_write_sample_creator(FILE* file, const gen_value* value, bool first);

// The printValue methods of the type and of every constructed type met inside it, each
// once per class (`written` keeps the classes already written).
void java_write_sample_print_method(FILE* file, const gen_type* type, std::vector<std::string>& written);

// The body of encodeDecodeAndPrint for values of the type's class.
void java_write_sample_encode_decode(FILE* file, const std::string& type_class);

// The body of main: one encodeDecodeAndPrint call per creator, then the summary line.
void java_write_sample_main(FILE* file, const std::vector<std::string>& creators);

// Writes the sample classes of the samples (the model's sample-code list) under the
// package "<project package>.samples.<module class in lower case>" of each type's module.
void java_write_sample_code(const gen_value_array* samples);
