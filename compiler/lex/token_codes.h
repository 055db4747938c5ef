// Token codes: the small integers in which the lexer and every parser speak. The rows
// (code, enumerator, text) are in token_codes.def; the text of a code names the token
// in syntax messages and spells the reserved words.
#pragma once

#include <cstdint>

enum token_code : int32_t {
#define TOKEN(code, id, text) TK_##id = code,
#include "compiler/lex/token_codes.def"
#undef TOKEN
};

constexpr int TOKEN_CODE_COUNT = 140;

// The text of every code, indexed by code 0-139.
extern const char* const token_names[TOKEN_CODE_COUNT];

// The text of a code; "UNDEFINED" for a value outside 0-139.
const char* token_name(int32_t code);
