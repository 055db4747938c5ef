// The table of token texts, built from token_codes.def.
#include "compiler/lex/token_codes.h"

namespace {

// The codes of the rows in table order, to check that row n holds code n.
constexpr int32_t row_codes[] = {
#define TOKEN(code, id, text) code,
#include "compiler/lex/token_codes.def"
#undef TOKEN
};

constexpr bool rows_in_code_order() {
    for (int i = 0; i < TOKEN_CODE_COUNT; ++i)
        if (row_codes[i] != i) return false;
    return true;
}

static_assert(sizeof row_codes / sizeof row_codes[0] == TOKEN_CODE_COUNT, "one row per token code");
static_assert(rows_in_code_order(), "token rows are in code order");

} // namespace

const char* const token_names[TOKEN_CODE_COUNT] = {
#define TOKEN(code, id, text) text,
#include "compiler/lex/token_codes.def"
#undef TOKEN
};

const char* token_name(int32_t code) {
    return code >= 0 && code < TOKEN_CODE_COUNT ? token_names[code] : "UNDEFINED";
}
