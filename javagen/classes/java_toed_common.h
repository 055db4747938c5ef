// What the writers of the time-optimized class members share: the per-type entry that
// says whether a type gets methods of its own, the components of a class as its fields
// name them, the list element class, and the line count of the method being written
// for the -limitmethodsize splitting.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct gen_type;
struct gen_field;

// The facts about one type that the printer and validator writers ask for: it is a PDU,
// it gets methods of its own (printValue, validate) that its users call instead of
// writing its value's code in place, and how often it is referred to.
struct toed_entry {
    bool pdu = false;
    bool own_method = false;
    int references = 0;
};
// Read from the type index of the coder set-up: a PDU that is referred to, and a type
// that may have methods of its own and is referred to more than once, has its own
// methods; every other type is written in place where it is used.
toed_entry java_toed_entry(const gen_type* type);
// The entry of the class written for the type: the index's entry of the type itself when
// it has one (a PDU whose class extends another generated class has its own), else that
// of its named base type.
toed_entry java_toed_class_entry(const gen_type* type);

// A component of a SET or SEQUENCE, or an alternative of a CHOICE.
struct toed_member {
    const gen_field* field;
    const char* name;       // the name of its field in the class (Java name)
    const char* identifier; // its ASN.1 identifier
    std::string cls;        // the class its field holds
    const gen_type* type;   // its type (the contained type of a deferred component)
    bool optional;          // OPTIONAL or DEFAULT
    bool has_default;       // DEFAULT with a value constant
    const char* default_name; // the value constant of the DEFAULT value
    bool deferred;
};
// The components of a SET or SEQUENCE that are part of its value, in order (USERFIELD
// and left-out components dropped).
std::vector<toed_member> java_toed_components(const gen_type* type);
// The alternatives of a CHOICE, in the order of their "_chosen" numbers.
std::vector<toed_member> java_toed_alternatives(const gen_type* type);

// Whether the kind is one of the SET OF / SEQUENCE OF kinds with an `elements` list.
bool java_toed_list_kind(int kind);
bool java_toed_set_of_kind(int kind);
// The element type of a list and the class its `elements` list holds.
const gen_type* java_toed_element(const gen_type* list);
std::string java_toed_element_class(const gen_type* list);
// The identifier that a SEQUENCE OF or SET OF gives its element ("SEQUENCE OF item
// INTEGER"), or null.
const char* java_toed_element_identifier(const gen_type* list);

// The -limitmethodsize limit, 0 when the option is off.
int java_toed_method_limit();

// The lines written into the current method, for the splitting.
extern int toed_lines;
// java_line_printf that also counts the line.
void toed_line(FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The size estimate of a type: 2 plus the estimates of the components of a SET,
// SEQUENCE or CHOICE, the element's plus 2 for a list, 1 for any other type; deep or
// recursive types stop counting at a nesting bound.
int java_toed_size_estimate(const gen_type* type);
