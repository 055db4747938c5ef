// The lexer's current token: one global record that every parser reads, and the three
// lookahead slots that peek_tokens fills. The code is a token code (token_codes.h; 0
// while a scan is under way), the line is the global line number over all input files,
// and the atom is the interned text of a name, reserved word, field reference or
// directive parameter item.
#pragma once

#include <cstdint>

#include "compiler/basic/num_value.h"

struct name_atom;
struct string_piece;
struct string_pieces;

struct token_state {
    int32_t code;
    int32_t line;
    name_atom* atom;
    int32_t current_char;     // the character after the token, already read; -1 at end of file
    num_value number;         // NUMBER
    char* real_text;          // REALNUMBER: a pooled copy of its characters
    string_piece* bit_string; // BSTRING, HSTRING: {length = characters + 1, characters, 0}
    string_pieces* cstring;   // CSTRING: one piece per line (at most 1024 characters each)
    uint8_t in_directive;     // between "start of directives" and "end of directives"
    // Where a CSTRING that continues over lines began (its opening quote), so that a
    // position saved at the token re-reads it from its first line.
    uint8_t string_continued;
    int32_t string_start_line;
    int32_t string_start_column;
    int64_t string_start_offset; // file offset of the first line's start
};

extern token_state current_token;

// One token looked ahead.
struct lookahead_slot {
    int32_t code;
    name_atom* atom;
    num_value number;
};

constexpr int LOOKAHEAD_SLOTS = 3;
extern lookahead_slot lookahead[LOOKAHEAD_SLOTS];
