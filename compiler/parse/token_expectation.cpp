// Token expectation: the operations through which the parsers consume the current
// token, the misspelling tolerance of keywords, the syntax error A0120E and the missing
// symbol A0226E, the classifiers of token codes, and the look-ahead classifiers of
// types, field references and module headers.
#include "compiler/parse/token_expectation.h"

#include <cstdlib>
#include <cstring>

#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/nested_read.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"

namespace {

// What was found, for A0120E: the current name's text for a name, else the code's text.
const char* found_text() {
    return current_is_name_token() ? atom_text(current_token.atom) : token_name(current_token.code);
}

bool in_follow_set(int32_t code, const uint16_t* follow) {
    if (follow == nullptr) return false;
    for (; *follow != FOLLOW_SET_END; ++follow)
        if (*follow == code) return true;
    return false;
}

bool in_word_follow_set(const name_atom* atom, word_follow_set words) {
    if (words == nullptr || atom == nullptr) return false;
    for (; *words != nullptr; ++words)
        if (**words == atom) return true;
    return false;
}

void report_missing_symbol(const char* text) {
    report_error(ERROR_PLAIN, 0, current_token.line, msg::A0226E, text);
}

void report_expecting(const char* expected, const char* found, int kind) {
    report_error(kind, 0, current_token.line, msg::A0120E, expected, found);
}

int fold(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? u - 'A' + 'a' : u;
}

bool same_letter(char a, char b) {
    return fold(a) == fold(b);
}

// The keywords that begin a built-in type or name a built-in class (is_type_keyword).
const int32_t type_keyword_codes[] = {
    TK_BOOLEAN,
    TK_INTEGER,
    TK_BIT,
    TK_OCTET,
    TK_NULL,
    TK_SEQUENCE,
    TK_SET,
    TK_CHOICE,
    TK_ANY,
    TK_EXTERNAL,
    TK_OBJECT,
    TK_ENUMERATED,
    TK_REAL,
    TK_INSTANCE,
    TK_CHARACTER,
    TK_EMBEDDED,
    TK_GeneralizedTime,
    TK_GeneralString,
    TK_GraphicString,
    TK_IA5String,
    TK_ISO646String,
    TK_NumericString,
    TK_ObjectDescriptor,
    TK_PrintableString,
    TK_T61String,
    TK_TeletexString,
    TK_UniversalString,
    TK_UTCTime,
    TK_VideotexString,
    TK_VisibleString,
    TK_BMPString,
    TK_UTF8String,
    TK_RELATIVE_OID,
    TK_DATE,
    TK_DATE_TIME,
    TK_DURATION,
    TK_TIME,
    TK_TIME_OF_DAY,
    TK_OID_IRI,
    TK_RELATIVE_OID_IRI,
    TK_TYPE_IDENTIFIER,
    TK_ABSTRACT_SYNTAX,
};

// The words that introduce a module body after its name, spelled loosely.
const char* const module_header_words[] = {"DEFINITIONS", "ENCODING-DEFINITIONS", "LINK-DEFINITIONS"};

bool spells_module_header_word(const name_atom* atom) {
    if (atom == nullptr || atom->text == nullptr) return false;
    for (const char* word : module_header_words)
        if (spelling_match(word, atom->text, false) != SPELLING_NO_MATCH) return true;
    return false;
}

} // namespace

bool is_name_code(int32_t code) {
    return code == TK_TYPEREFERENCE || code == TK_VALUEREFERENCE;
}

bool current_is_name_token() {
    return is_name_code(current_token.code);
}

bool is_field_reference(int32_t code) {
    return code == TK_TYPEFIELDREFERENCE || code == TK_VALUEFIELDREFERENCE;
}

bool is_type_keyword(int32_t code) {
    return code_in(code, type_keyword_codes);
}

bool at_word(int32_t code) {
    if (current_token.code == code) return true;
    return current_token.code == TK_TYPEREFERENCE && current_token.atom != nullptr &&
           std::strcmp(current_token.atom->text, token_name(code)) == 0;
}

void match_at_word(int32_t code) {
    if (at_word(code))
        next_token();
    else
        syntax_error_expecting(code);
}

bool expect_current_code(int32_t code, const char* expected) {
    if (current_token.code == code) return true;
    syntax_error_expecting_text(expected, EXPECTING_SYNTAX);
    return false;
}

const char* current_atom_or_code_text() {
    return current_token.atom != nullptr ? current_token.atom->text : token_name(current_token.code);
}

void match_token(int32_t code) {
    if (current_token.code == code)
        next_token();
    else
        syntax_error_expecting(code);
}

void match_token_or_assume(int32_t code, const uint16_t* follow) {
    if (current_is_token(code) != SPELLING_NO_MATCH)
        next_token();
    else if (in_follow_set(current_token.code, follow))
        report_missing_symbol(token_name(code));
    else
        report_expecting(token_name(code), found_text(), ERROR_SYNTAX);
}

void expect_token_assume(int32_t code) {
    if (current_is_token(code) != SPELLING_NO_MATCH)
        next_token();
    else
        report_missing_symbol(token_name(code));
}

void match_word(const name_atom* word) {
    if (!current_is_name_token()) {
        report_expecting(atom_text(word), token_name(current_token.code), ERROR_SYNTAX);
        return;
    }
    if (current_is_word(word) != SPELLING_NO_MATCH)
        next_token();
    else
        report_expecting(atom_text(word), atom_text(current_token.atom), ERROR_SYNTAX);
}

void expect_word_assume(const name_atom* word, const uint16_t* follow, word_follow_set words) {
    bool name = current_is_name_token();
    if (name && current_is_word(word) != SPELLING_NO_MATCH) {
        next_token();
        return;
    }
    if (name && in_word_follow_set(current_token.atom, words)) {
        report_missing_symbol(atom_text(word));
        return;
    }
    if (name && word != nullptr && word == kw_DEFINITIONS && using_2008_syntax()) {
        peek_tokens();
        if (lookahead[0].code == TK_INSTRUCTIONS) {
            report_missing_symbol(atom_text(word));
            return;
        }
    }
    if (in_follow_set(current_token.code, follow)) {
        report_missing_symbol(atom_text(word));
        return;
    }
    report_expecting(atom_text(word), token_name(current_token.code), ERROR_SYNTAX);
}

void syntax_error_expecting(int32_t code) {
    report_expecting(token_name(code), found_text(), ERROR_SYNTAX);
}

void syntax_error_expecting_text(const char* text, int kind) {
    report_expecting(text != nullptr ? text : "", token_name(current_token.code), kind);
}

int current_is_token(int32_t code) {
    if (current_token.code == code) return SPELLING_EXACT;
    if (!current_is_name_token()) return SPELLING_NO_MATCH;
    return spelling_match(token_name(code), atom_text(current_token.atom), true);
}

int current_is_word(const name_atom* word) {
    if (!current_is_name_token() || word == nullptr) return SPELLING_NO_MATCH;
    if (current_token.atom == word) return SPELLING_EXACT;
    return spelling_match(atom_text(word), atom_text(current_token.atom), true);
}

bool current_is_name(const name_atom* atom) {
    return current_is_name_token() && atom != nullptr && current_token.atom == atom;
}

bool current_is_typeref_fuzzy(const name_atom* atom) {
    if (current_token.code != TK_TYPEREFERENCE || atom == nullptr) return false;
    if (current_token.atom == atom) return true;
    return spelling_match(atom_text(atom), atom_text(current_token.atom), true) != SPELLING_NO_MATCH;
}

bool current_is_typeref(const name_atom* atom) {
    if (current_token.code != TK_TYPEREFERENCE || atom == nullptr) return false;
    if (current_token.atom == atom) return true;
    if (using_2008_syntax()) return false;
    return spelling_match(atom_text(atom), atom_text(current_token.atom), true) != SPELLING_NO_MATCH;
}

int spelling_match(const char* expected, const char* found, bool warn) {
    if (expected == nullptr || found == nullptr) return SPELLING_NO_MATCH;
    if (std::strcmp(expected, found) == 0) return SPELLING_EXACT;
    if (flag_on(flag::znospellchk)) return SPELLING_NO_MATCH;
    if (spelled_too_differently(expected, found)) return SPELLING_NO_MATCH;
    if (warn) report_warning(0, current_token.line, msg::A0238W, found, expected);
    return SPELLING_ACCEPTED;
}

int spelled_too_differently(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return 1;
    size_t length_a = std::strlen(a);
    size_t length_b = std::strlen(b);
    size_t smaller = length_a < length_b ? length_a : length_b;
    size_t difference = length_a > length_b ? length_a - length_b : length_b - length_a;
    if (difference > smaller / 8 + 1) return 1;

    // Letters still to be counted down after the last error before the error count
    // starts again from 0.
    constexpr int letters_after_error = 8;
    int errors = 0;
    int countdown = 0;
    size_t i = 0;
    size_t j = 0;
    while (a[i] != '\0' && b[j] != '\0') {
        if (same_letter(a[i], b[j])) {
            ++i;
            ++j;
            if (countdown > 0)
                --countdown;
            else
                errors = 0;
            continue;
        }
        // a[i] and b[j] are not the terminators, so their successors can be read.
        if (same_letter(a[i + 1], b[j]))
            ++i; // a letter too many in the expected text: one left out
        else if (same_letter(a[i], b[j + 1]))
            ++j; // a letter added
        else if (same_letter(a[i + 1], b[j + 1])) {
            ++i; // a letter replaced
            ++j;
        } else {
            return 1;
        }
        if (++errors >= 3) return 1;
        countdown = letters_after_error;
    }
    if (errors == 2 && (a[i] != '\0' || b[j] != '\0')) return 1;
    return 0;
}

int texts_differ_ignoring_case(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return a == b ? 0 : 1;
    for (;; ++a, ++b) {
        if (!same_letter(*a, *b)) return 1;
        if (*a == '\0') return 0;
    }
}

int skip_braces() {
    if (current_token.code != TK_LBRACE) return 1;
    int depth = 0;
    for (;;) {
        int32_t code = current_token.code;
        if (code == TK_END || code == TK_EOF || code == TK_ENCODING_CONTROL) return depth;
        if (code == TK_LBRACE)
            ++depth;
        else if (code == TK_RBRACE)
            --depth;
        next_token();
        if (depth == 0) return 0;
    }
}

int field_reference_kind(bool positioned) {
    if (!using_2008_syntax() || !current_is_name_token()) return 0;
    peek_tokens();
    if (lookahead[0].code != TK_DOT && lookahead[0].code != TK_LBRACE) return 0;
    bool module_prefix = current_token.code == TK_TYPEREFERENCE && lookahead[0].code == TK_DOT &&
                         is_name_code(lookahead[1].code);

    nested_read nested(!positioned);
    if (module_prefix) {
        next_token();
        next_token();
    }
    // The state: 4 a typereference, 3 an identifier; then 2 (a type or set) or 1 (a value
    // taken from an object) once a field has been read.
    int state = current_token.code == TK_TYPEREFERENCE ? 4 : 3;
    next_token();
    if (current_token.code == TK_LBRACE && skip_braces() != 0) state = 0;
    while (state != 0 && current_token.code == TK_DOT) {
        next_token();
        if (current_token.code == TK_TYPEFIELDREFERENCE)
            state = 2;
        else if (current_token.code == TK_VALUEFIELDREFERENCE)
            state = state == 3 || state == 1 ? 1 : 2;
        else
            state = 0;
        if (state != 0) next_token();
    }
    nested.finish();
    return state == 1 || state == 2 ? state : 0;
}

bool starts_type_notation() {
    int32_t code = current_token.code;
    if (code == TK_LBRACKET) return true;
    if (is_type_keyword(code))
        return !code_in(code, {TK_ANY, TK_GraphicString, TK_TYPE_IDENTIFIER, TK_ABSTRACT_SYNTAX});
    if (!is_name_code(code)) return false;
    switch (field_reference_kind(false)) {
    case 1:
        return false;
    case 2:
        return true;
    default:
        break;
    }
    peek_tokens();
    if (code == TK_TYPEREFERENCE)
        return !(lookahead[0].code == TK_DOT && lookahead[1].code != TK_TYPEREFERENCE);
    return lookahead[0].code == TK_LESS &&
           (is_name_code(lookahead[1].code) || lookahead[1].code == TK_CHOICE);
}

bool at_module_header() {
    if (!current_is_name_token()) return false;
    peek_tokens();
    const lookahead_slot& next = lookahead[0];
    if (next.code == TK_LBRACE || next.code == TK_DEFINITIONS) return true;
    if (next.code == TK_TYPEREFERENCE && spells_module_header_word(next.atom)) return true;
    if (next.code == TK_VALUEREFERENCE) {
        const lookahead_slot& after = lookahead[1];
        if (after.code == TK_DEFINITIONS) return true;
        if (after.code == TK_TYPEREFERENCE && spells_module_header_word(after.atom)) return true;
    }
    return spells_module_header_word(current_token.atom);
}
