// The reserved words of ASN.1 with their syntax marks, and their registration in the
// name table, through which the lexer recognises them.
#pragma once

#include <cstdint>

struct input_file_record;
struct name_atom;

// Syntax marks of a reserved word.
enum : int32_t {
    WORD_EVERY_EDITION = 0, // a word of every ASN.1 edition
    WORD_LATER_ONLY = 1,    // a word that 1990 ASN.1 did not have
    WORD_1990_ONLY = 2,     // a word of 1990 ASN.1 only
};

struct reserved_word {
    const char* text; // the word; filled by lexer_reset from token_names
    int32_t code;     // its token code
    int32_t syntax;   // WORD_*
};

constexpr int RESERVED_WORD_COUNT = 94;

// The 94 words in code order (UTF8String between BMPString and CONSTRAINED), then a row
// whose code is 0.
extern reserved_word reserved_words[RESERVED_WORD_COUNT + 1];

// Fills the text column of reserved_words from token_names (part of lexer_reset).
void fill_reserved_word_texts();

// Binds every word that the syntax options admit as a reserved word (a binding of kind
// BIND_RESERVED_WORD whose extra word points to the row), and keeps the list of input
// files for file_name_at_line. Run once per compilation, after the command line is read
// and after the name table is made.
//   - "-1990" given explicitly: only the 34 words that 1990 parsers must see as
//     keywords (codes 40-66, MINUS-INFINITY, PLUS-INFINITY, WITH, RELATIVE-OID,
//     REALNUMBER, NOT-A-NUMBER, SETTINGS);
//   - otherwise, while using_2008_syntax() is false: all but ABSENT, APPLICATION, BY,
//     COMPONENT, DEFINED, DEFINITIONS, FROM, INCLUDES, MAX, MIN, PRESENT, PRIVATE,
//     SIZE, TAGS, UNIVERSAL, ENCODED, PATTERN;
//   - otherwise all 94.
void register_reserved_words(input_file_record* inputs);

// The row of a name atom that is bound as a reserved word, or none.
const reserved_word* reserved_word_of(const name_atom* atom);

// True when neither a 2008-syntax option ("-2008", "-2002", "-1997", "-1994", "-1993")
// nor "-1990" was given.
bool syntax_mode_is_auto();

// True when "-1990" was given explicitly (and no 2008-syntax option after it).
bool syntax_1990_given();

// True when a 2008-syntax option was given explicitly.
bool syntax_2008_given();
