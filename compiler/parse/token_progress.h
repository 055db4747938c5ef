// Where the current token is, so that a parsing loop can tell whether a step read
// anything: after a syntax error whose report returned (the recovery skipped a token, or
// errors were set to go on), a loop that made no progress must step over the token
// itself or stop, never go round again at the same place.
#pragma once

#include <cstdint>

#include "compiler/lex/lexer_view.h"
#include "compiler/lex/token_state.h"

struct token_place {
    int32_t line;
    int32_t offset;
    int32_t code;

    // The place of the current token.
    static token_place current() { return {current_token.line, lexer_token_offset(), current_token.code}; }

    // True when the current token is the one at this place.
    bool is_current() const {
        return current_token.line == line && lexer_token_offset() == offset && current_token.code == code;
    }
};
