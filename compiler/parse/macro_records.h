// The records of MACRO notation shared by the definition parser (macro_definitions.cpp)
// and the instance parser (macro_instances.cpp): the macro with its astring table, its
// productions as grammars over symbol elements, and the instance record that a type of
// form 21 holds.
//
// Records come zero-filled from the pooled heap; every table in them has a fixed size
// with a bound that is checked before each entry is added.
#pragma once

#include <cstdint>

struct name_atom;
struct type_node;
struct value_node;
struct source_position;
struct module_record;
struct module_assignment;
struct macro_literal_table;
struct macro_production;

// Entries 0-12 of the astring table are fixed (the classes of tokens that the notation's
// placeholders and a few symbols stand for); the macro's own astrings follow.
enum : int32_t {
    ASTRING_BOGUS = 0,
    ASTRING_REFERENCE = 1,
    ASTRING_IDENTIFIER = 2,
    ASTRING_BSTRING = 3,
    ASTRING_CSTRING = 4,
    ASTRING_NUMBER = 5,
    ASTRING_TYPE = 6,
    ASTRING_LBRACKET = 7,
    ASTRING_LESS = 8,
    ASTRING_HYPHEN = 9,
    ASTRING_LBRACE = 10,
    ASTRING_NULL = 11,
    ASTRING_VALUE = 12,
    MACRO_FIXED_ASTRINGS = 13,
};

// The look-ahead sets have one bit per astring table entry in a 64-bit word, so a macro
// has at most 64 astrings; one more is the fatal "C0111S".
constexpr int32_t MACRO_ASTRING_LIMIT = 64;

// A local-name list holds at most 19 names (TYPE or VALUE first) and an empty entry; the
// 20th name is the fatal "C0105S".
constexpr int32_t MACRO_LOCAL_NAME_LIMIT = 19;

// Nested productions and instances that one instance may open; the next is the fatal
// "C0298S".
constexpr int32_t MACRO_LEVEL_LIMIT = 91;

enum symbol_kind : int32_t {
    SYMBOL_ASTRING = 0,
    SYMBOL_PRODUCTION = 1, // a production reference
    SYMBOL_STRING = 2,
    SYMBOL_IDENTIFIER = 3,
    SYMBOL_NUMBER = 4,
    SYMBOL_TYPE = 5,
    SYMBOL_VALUE = 6,
    SYMBOL_END = 7, // end of an alternative
    SYMBOL_EMPTY = 8,
    SYMBOL_EMBEDDED = 9, // embedded definitions "<" ... ">"
};

// Kinds of embedded definitions.
enum : int32_t {
    EMBEDDED_VALUE = 0,       // VALUE Type ::= Value
    EMBEDDED_LOCAL_TYPE = 1,  // Local ::= Type
    EMBEDDED_LOCAL_VALUE = 2, // Local Type ::= Value
};

struct symbol_element {
    symbol_kind kind;
    bool nullable;       // the element and the rest of its alternative can match nothing
    name_atom* name;     // the production's name (kind 1), the astring (kind 0)
    uint64_t lookahead;  // astring entries that can start the element and what may follow it
    symbol_element* next;
    int32_t index;       // kind 0: astring entry; 5: local type (0 none); 6: local value (0 none,
                         // 1 VALUE); 9: local type or value defined
    macro_production* production;
    source_position* text;  // kind 6: the MacroType; kind 9: the text after "<"
    int32_t macro_type;     // kind 6: the MacroType is this local type (0: a type to read)
    const char* type_words; // kind 6: the MacroType's first word, for messages
    int32_t value_field;    // kind 6 assigning VALUE, or kind 9 EMBEDDED_VALUE: the VALUE alternative
    int32_t embedded_kind;  // kind 9
    int32_t line;
};

struct macro_alternative {
    symbol_element* first;
    macro_alternative* next;
};

struct macro_production {
    name_atom* name;
    macro_alternative* first;
    macro_production* next; // the macro's productions, in definition order
    int32_t line;
    bool defined;    // its "::=" has been read
    bool nullable;   // some alternative can match nothing
    uint64_t starts; // the union of its alternatives' sets
};

struct macro_definition {
    name_atom* name;
    macro_production* type_notation;
    macro_production* value_notation;
    macro_production* productions; // every production, the two notations first
    name_atom* local_types[MACRO_LOCAL_NAME_LIMIT + 1];  // TYPE first, ended by none
    name_atom* local_values[MACRO_LOCAL_NAME_LIMIT + 1]; // VALUE first, ended by none
    int32_t astring_count;
    name_atom* astrings[MACRO_ASTRING_LIMIT];
    macro_literal_table* recognizer;
    int32_t value_fields; // alternatives of the VALUE choice
    int32_t line;
    module_record* module;
};

// The instance record of a type of form 21.
struct macro_instance {
    macro_definition* macro;
    type_node* type;               // the VALUE choice of the instance (macro-made CHOICE)
    module_assignment* locals;     // the types that the instance named
    type_node* local_types[MACRO_LOCAL_NAME_LIMIT + 1];   // by local index, 1-based
    value_node* local_values[MACRO_LOCAL_NAME_LIMIT + 1]; // by local index, 1-based
    int32_t line;
    int32_t column;
};

// The fixed sets of what a type and a value may start with.
constexpr uint64_t astring_bit(int32_t entry) {
    return uint64_t(1) << entry;
}
constexpr uint64_t TYPE_START_SET = astring_bit(ASTRING_REFERENCE) | astring_bit(ASTRING_TYPE) |
                                    astring_bit(ASTRING_LBRACKET) | astring_bit(ASTRING_NULL);
constexpr uint64_t VALUE_START_SET =
    astring_bit(ASTRING_REFERENCE) | astring_bit(ASTRING_IDENTIFIER) | astring_bit(ASTRING_BSTRING) |
    astring_bit(ASTRING_CSTRING) | astring_bit(ASTRING_NUMBER) | astring_bit(ASTRING_HYPHEN) |
    astring_bit(ASTRING_LBRACE) | astring_bit(ASTRING_NULL) | astring_bit(ASTRING_VALUE);

// The astring's text for messages ("<bogus>", "Reference" ... for the fixed entries).
const char* astring_text(const macro_definition* macro, int32_t entry);

// Computes the look-ahead sets and nullable flags of every element of the macro's
// productions until nothing changes.
void compute_lookahead_sets(macro_definition* macro);
