// The Javadoc blocks that every generated member shares and the constructors of the
// class writers: the default constructor, the constructors of SET, SEQUENCE and
// information object classes over their components, and the TIME constructors over
// date and time parts.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct gen_type;
struct gen_field;

// "/**", the lines, " */", each begun as a line; a new line is begun after " */".
void javadoc_class(FILE* file, const char* class_name, const std::string& base_class, const char* module_name,
                   const char* suffix);
void javadoc_line(FILE* file, const char* text);
// `what`: 0 a class, 1 a method, 2 a member; the line after " */" only when asked.
void javadoc_internal_use(FILE* file, const char* first_line, int what, bool new_line_after);
void javadoc_enumerator_lookup(FILE* file);
void javadoc_bit_string_significant(FILE* file);
void javadoc_huge_bit_string_significant(FILE* file);
void javadoc_bit_string(FILE* file);
void javadoc_huge_bit_string(FILE* file);
void javadoc_construct_from(FILE* file, const char* class_name, const char* type_word, const char* parameter);
void javadoc_pdu_with_coder(FILE* file);

// "public <class>()" on the current line, then a line "{", a line "}" and a new line.
void java_write_default_constructor(FILE* file, const char* class_name);

// Forms of the component constructors.
enum : int {
    CONSTRUCT_ABSTRACT_DATA = 0, // every component as its class
    CONSTRUCT_PRIMITIVE = 1,     // components with a Java primitive form as that form
    CONSTRUCT_REQUIRED = 2,      // only the required components
};

// The components of a structured type that constructors take (left-out ones dropped).
std::vector<const gen_field*> java_constructor_components(const gen_type* type);

// The component constructors of a c_set, c_seq, c_objclass, c_embedded_pdv or
// c_char_string class, into the current file; `extends_generated` when the class extends
// another generated class (the body calls super).
void java_write_constructors(FILE* file, const gen_type* type, const char* class_name, bool extends_generated);

// The head of a component constructor of a form; returns whether a parameter has a Java
// primitive form.
bool java_write_constructor_head(FILE* file, const gen_type* type, const std::vector<const gen_field*>& components,
                                 const char* class_name, int form);
// Its body.
void java_write_constructor_body(FILE* file, const gen_type* type, const std::vector<const gen_field*>& components,
                                 int form, bool extends_generated);

// The constructors of a TIME class by its string code.
void java_write_time_constructors(FILE* file, const gen_type* type, const char* class_name);

// The Java primitive type (long, boolean, double) of a component whose type has a
// primitive form and no class of its own; null otherwise.
const char* java_primitive_form(const gen_field* component);

// The parameter name of a component: its Java name, or its identifier.
std::string java_parameter_name(const gen_field* component);
