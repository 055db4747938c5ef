// The value writers and small queries that the descriptor, constraint and initialised-value
// writers share: the Java text of a REAL value, of an ENUMERATED value and of the ENCODED
// BY part of a contents constraint, the inner-type constraints of WITH COMPONENTS, the
// value of an enumeration's unknown enumerator, queries on type kinds, list elements and
// component paths, the names of values and the equality tests of effective constraints.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct gen_type;
struct gen_value;
struct gen_field;
struct num_value;
struct named_item;
struct named_item_table;
struct named_constraint;
struct constraint_node;
struct type_info;

// The forms of a REAL value (the codes of the syntax tree's REAL values).
enum : int {
    JAVA_REAL_NOT_A_NUMBER = 1,
    JAVA_REAL_MINUS_INFINITY = 2,
    JAVA_REAL_MINUS_ZERO = 4,
    JAVA_REAL_PLUS_INFINITY = 8,
    JAVA_REAL_ZERO = 0x10,
    JAVA_REAL_BINARY = 0x20,  // mantissa times 2 to the exponent
    JAVA_REAL_DECIMAL = 0x40, // mantissa times 10 to the exponent, or the decimal text
};

// Writes a REAL value of the class: the special values as the run-time's constants (as
// "new <class> (" with Double's constant for a mixed REAL and for a run-time class while
// the initialised-value writer nests a value), zeros, a binary value as a double with 17
// significant digits (exact), a decimal value as its text or "<m>.E<e>". `quote` is "" for
// Real values and "\"" for DecimalReal values. An unquoted decimal value outside the range
// of a double is written as the infinity of its sign, or as the zero of its sign when it
// is too small, so that the literal always compiles.
void java_write_real_value(int form, const gen_type* type, FILE* file, const char* class_name, const char* quote,
                           const num_value* mantissa, const num_value* exponent, const char* decimal_text);

// Writes the enumerator with the identifier of an ENUMERATED type: "<class>.<name>", for a
// big enumeration "<class>.valueOf(<class>.Value.<name>)", "null" for an identifier that
// names none. Without a class the type's class (a run-time class for an unnamed type).
void java_write_enumerated_value(FILE* file, const gen_type* type, const char* class_name, const char* identifier);


// Writes the entries of WITH COMPONENTS whose component the type has: "new InnerTypeConstraint ("
// with the presence code, the component's index and its constraint.
void java_write_inner_type_constraints(const named_constraint* cells, FILE* file, const gen_type* type, bool full);

// Writes the ENCODED BY rules of a contents-constrained type ("EncodedByBER.rules" ...),
// "null" without them; "," after it when asked.
void java_write_encoded_by(const gen_type* type, FILE* file, bool comma);

// -1, or -2, -3 ...: the first value that no enumerator of the type has.
int64_t unknown_enumerator_value(const gen_type* type);

// The named-number list of a type: its own, else that of the type it refers to (through a
// contents constraint to the contained type); none.
const named_item_table* named_number_list(const gen_type* type);

// The enumerators of an ENUMERATED type as its Java class lists them: the items of the
// model's named-number list, in its order, without the item that the compiler adds to an
// extensible enumeration for values it does not know (the class has an unknown
// enumerator of its own); the number of extension additions among them, and whether the
// enumeration is extensible (written with an extension marker or in a module whose
// extensibility is implied).
struct java_enumeration {
    std::vector<const named_item*> items;
    int32_t additions = 0;
    bool extensible = false;
};
java_enumeration java_enumerators(const gen_type* type);
// The type whose class names the named items of a type: the named type whose class it
// uses when that has named items (its items carry the Java names), else the type itself.
const gen_type* java_named_items_owner(const gen_type* type);

// The nested class that holds a class's named numbers: "Value", or "Value_" in a class
// named Value.
const char* java_value_class_name(const char* class_name);

// Writes a value with a name through the initialised-value writer.
void java_write_value_text(FILE* file, const gen_value* value, const char* text);

// Kind predicates.
bool kind_is_constructed(int32_t kind);       // 11-19, 47-49, 56, 57
bool kind_is_structured_value(int32_t kind);  // 11-19, 47, 48, 56, 57, 76, 77
bool kind_is_set_seq_choice_list(int32_t kind); // 11, 12, 13, 16, 19

// The element type of a SET OF or SEQUENCE OF (the named type it refers to when it is a
// reference to one); none for other kinds. The class of that element.
const gen_type* list_element_type(const gen_type* type);
std::string java_base_class_name(const gen_type* type);

// The class of a value of the type: the class it shares, else that of the nearest named
// type along its references, else its own; a run-time class of an unnamed type is named
// with its package unless the class being written is named by a type reference.
std::string value_class_name(const gen_type* type);

// A name unique among those registered for the class being written: the base name, or
// the base name followed by the smallest number that makes it unique; registered with
// the kind and the extra word.
const char* unique_value_name(int kind, const char* base_name, const void* extra);
// The type whose class is being written (for unique_value_name and value_class_name).
extern const gen_type* java_value_class_type;

// Notes once that a type needs a sample printValue method; the list.
void note_sample_print_type(const gen_type* type);
const std::vector<const gen_type*>& sample_print_types();

// The named number of the type with the value, or none.
const named_item* find_named_number_by_value(const gen_type* type, const num_value* value);

// The index of the component with the name in a SET, SEQUENCE or CHOICE (searched through
// SET OF and SEQUENCE OF elements), -1 when none has it.
int component_path_index(const gen_type* type, const char* name);
// Writes the indexes of the components named by the path from the type down, as "%d,"
// items, outermost first; stops at the target type. Returns the number written.
int java_write_component_path(FILE* file, const gen_type* type, const gen_type* target,
                              const std::vector<const char*>& path);

// Whether generated metadata writes the constraint element: not exceptions and contents
// constraints; a user-defined constraint only with -userconstraints, when it is not left
// out and has parameters; every other element.
bool constraint_is_written(const constraint_node* element);

// The name with every '$' made '.'.
std::string dollar_to_dot(const char* name);

// Equality of effective constraints for sharing their constants: the value (or, with
// `size`, the size) range lists, the permitted alphabets, the time settings.
bool same_range_lists(const type_info* a, const type_info* b, bool size);
bool same_permitted_alphabets(const type_info* a, const type_info* b);
bool same_time_settings(const type_info* a, const type_info* b);

// An ENUMERATED type whose list has extension additions.
bool enum_has_additions(const gen_type* type);
// The walk state of the member lists of an extensible enumeration.
struct java_enum_walk {
    int32_t last_index;
    int32_t root_count;
    int32_t root_position;
    int32_t addition_position;
};
extern java_enum_walk java_enum_walk_state;
// Starts the walk over an extensible enumeration; a type without additions is the
// internal error 0018/176.
void enum_walk_begin(const gen_type* type);

// Clears the registered names and the sample list (the start of a run).
void java_value_writers_reset();
