// Name-text validators and the admission of underscores.
#include "compiler/lex/name_text.h"

#include "compiler/basic/option_queries.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/char_class.h"

bool underscore_used = false;

bool underscores_admitted() {
    return flag_on(flag::relaxedMode) || allow_underscores_in_names();
}

namespace {

// The upper-case word test, with or without digits after the first character.
bool upper_word(const char* text, bool digits) {
    if (text == nullptr || char_kind((unsigned char)text[0]) != 1) return false;
    bool underscore_seen = false;
    for (const char* p = text + 1; *p != '\0'; ++p) {
        int kind = char_kind((unsigned char)*p);
        if (kind == 1 || (digits && kind == 3)) continue;
        if (*p == '-' && p[1] != '-') continue;
        if (*p == '_' && underscores_admitted()) {
            underscore_seen = true;
            continue;
        }
        return false;
    }
    if (underscore_seen) underscore_used = true;
    return true;
}

} // namespace

bool is_upper_word(const char* text) {
    return upper_word(text, false);
}

bool is_upper_word_or_digits(const char* text) {
    return upper_word(text, true);
}

bool is_name_text(const char* text) {
    if (text == nullptr || char_kind((unsigned char)text[0]) != 1) return false;
    bool underscore_seen = false;
    for (const char* p = text + 1; *p != '\0'; ++p) {
        if (char_kind((unsigned char)*p) != 0) continue;
        if (*p == '-' && char_kind((unsigned char)p[1]) != 0) continue;
        if (*p == '_' && underscores_admitted()) {
            underscore_seen = true;
            continue;
        }
        return false;
    }
    if (underscore_seen) underscore_used = true;
    return true;
}
