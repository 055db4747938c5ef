// Records that the type nodes of information object classes and of field references
// point to: the field-name path (&a.&b.&T) and the items of a WITH SYNTAX list. The
// class parser builds them; the predefined classes TYPE-IDENTIFIER and ABSTRACT-SYNTAX
// are made of them too, and the field look-ups of the semantic analysis read them.
#pragma once

#include <cstdint>

struct name_atom;

// One name of a field-name path.
struct field_name_cell {
    name_atom* name; // &Upper or &lower, with its ampersand
    field_name_cell* next;
    int32_t line;
    uint8_t is_type_field; // the name is a typefieldreference
};
static_assert(sizeof(field_name_cell) == 24, "field_name_cell layout");

// Kinds of WITH SYNTAX items.
enum : int32_t {
    SYNTAX_LITERAL = 0,        // datum: the word's name atom
    SYNTAX_FIELD_NAME = 1,     // datum: the field's name atom
    SYNTAX_OPTIONAL_GROUP = 2, // datum: the first item of the group
    SYNTAX_COMMA = 3,          // no datum
};

struct syntax_item {
    syntax_item* next;
    int32_t kind;
    union {
        void* word;
        name_atom* name;
        syntax_item* group;
    } datum;
};
static_assert(sizeof(syntax_item) == 24, "syntax_item layout");
