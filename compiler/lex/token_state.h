// The lexer's current token: one global record that every parser reads. The code is a
// token code (0 while no token has been read), the line is the global line number over
// all input files, and the atom is the interned text of a name, reserved word or
// directive item.
#pragma once

#include <cstdint>

struct name_atom;

// PENDING: lexer: the lexer completes this record (current character, number, real
// text, bit/hex string, cstring pieces, directive flag, saved string position) and keeps
// it current; until it exists the record stays as the reset leaves it, with no token.
struct token_state {
    int32_t code;
    int32_t line;
    name_atom* atom;
};

extern token_state current_token;
