// next_token: the scan of one token from the current character, dispatched on its
// character class. Numbers, strings and comments are read in their own files.
#include <cstring>

#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/recovery.h"
#include "compiler/lex/char_class.h"
#include "compiler/lex/comment_collection.h"
#include "compiler/lex/lexer_scan.h"
#include "compiler/lex/lexer_state.h"
#include "compiler/lex/name_text.h"
#include "compiler/lex/reserved_words.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"

namespace {

const char* pending_syntax_error = nullptr;
int32_t underscore_reported_line = -1; // A1271E is given once per line

item_buffer item;

// Reads a name whose first character (a letter) is current, after `prefix` ("&" for a
// field reference, else ""): letters, digits, hyphens followed by a letter or digit, and
// admitted underscores. The character after the name becomes current.
void read_name(const char* prefix, int first) {
    item.clear();
    item.add_text(prefix);
    item.add(first);
    bool underscores = underscores_admitted() && !lexer_mode.no_underscores;
    int c = next_char();
    for (;;) {
        if (char_kind(c) != 0) {
            item.add(c);
            c = next_char();
        } else if (c == '-') {
            int after = next_char();
            if (char_kind(after) == 0) {
                step_back();
                break;
            }
            item.add('-');
            item.add(after);
            c = next_char();
        } else if (c == '_' && underscores) {
            underscore_used = true;
            item.add(c);
            c = next_char();
        } else if ((c == '_' && lexer_mode.underscore_names) || (c == ':' && lexer_mode.colon_names)) {
            item.add(c);
            c = next_char();
        } else {
            break;
        }
    }
    current_token.current_char = c;
    current_token.atom = intern_name(item.text, size_t(item.length));
}

// Gives the code of an upper-case name: a reserved word's code, with the syntax checks
// of a word of one edition only, else typereference.
void classify_upper_name() {
    const reserved_word* word = reserved_word_of(current_token.atom);
    if (word == nullptr) {
        current_token.code = TK_TYPEREFERENCE;
        return;
    }
    current_token.code = word->code;
    if (word->syntax == WORD_EVERY_EDITION || !lexer_mode.reporting || lexer_mode.macro_words) return;
    if (syntax_2008_given() && word->syntax == WORD_1990_ONLY && word->code != TK_DEFINED)
        report_warning(0, current_token.line, msg::A0433W, word->text);
    check_syntax_version(word->syntax == WORD_1990_ONLY ? SYNTAX_1990 : SYNTAX_LATER, word->text);
}

// "$" inside a directive: "$" digits [":" digits] is the directive parameter item; a
// missing ":" part is written ":1". Anything else is an illegal character.
void read_directive_parameter() {
    int c = next_char();
    if (char_kind(c) != 3) {
        current_token.code = TK_ILLEGAL;
        current_token.current_char = c;
        return;
    }
    item.clear();
    item.add('$');
    while (char_kind(c) == 3) {
        item.add(c);
        c = next_char();
    }
    bool numbered = false;
    if (c == ':') {
        int after = next_char();
        if (char_kind(after) == 3) {
            item.add(':');
            c = after;
            while (char_kind(c) == 3) {
                item.add(c);
                c = next_char();
            }
            numbered = true;
        } else {
            step_back();
        }
    }
    if (!numbered) item.add_text(":1");
    current_token.current_char = c;
    current_token.code = TK_DIRECTIVE_PARAMETER;
    current_token.atom = intern_name(item.text, size_t(item.length));
}

// Records where the previous token was: its offsets, its line and a copy of that line.
void record_previous_token() {
    lex.previous_start = lex.token_start;
    lex.previous_end = current_char_offset();
    copy_line_for_previous_token();
    lex.previous_line_number = current_token.line;
    set_last_token_line(current_token.line);
    lex.counters.skipped_at_previous = lex.counters.skipped;
    lex.counters.carriage_returns_at_previous = lex.counters.carriage_returns;
    lex.counters.utf8_extra_at_previous = lex.counters.utf8_extra;
}

// A character of class 0 that is no white space: an illegal character. A low line right
// after a name gets its own message, once per line.
void illegal_character(int c, int32_t previous_code) {
    if (c == '_' && lexer_mode.reporting && !current_token.in_directive &&
        (previous_code == TK_TYPEREFERENCE || previous_code == TK_VALUEREFERENCE ||
         previous_code == TK_TYPEFIELDREFERENCE || previous_code == TK_VALUEFIELDREFERENCE) &&
        underscore_reported_line != current_token.line) {
        underscore_reported_line = current_token.line;
        report_error(ERROR_PLAIN, 0, current_token.line, "%s", msg::A1271E);
    }
    current_token.code = TK_ILLEGAL;
    current_token.current_char = next_char();
}

// The scan proper: skips white space and comments and reads one token. Returns when
// current_token.code is set.
void scan_token(int32_t previous_code) {
    token_state& t = current_token;
    for (;;) {
        int c = t.current_char;
        lex.token_start = current_char_offset();
        int8_t cls = char_class(c);
        switch (cls) {
        case CC_SPACE:
            count_skipped(c);
            t.current_char = next_char();
            continue;
        case CC_NEWLINE:
            count_skipped(c);
            count_line();
            if (t.in_directive && !directive_continues()) {
                t.code = TK_DIRECTIVE_END;
                set_directive_flag(false);
                return;
            }
            if (!t.in_directive) t.current_char = next_char();
            continue;
        case CC_OTHER: {
            int extra = unicode_space_extra(c);
            if (extra >= 0) {
                count_skipped(c);
                count_utf8_extra(extra);
                t.current_char = next_char();
                continue;
            }
            illegal_character(c, previous_code);
            return;
        }
        case TK_HYPHEN: {
            int after = next_char();
            if (after != '-') {
                t.code = TK_HYPHEN;
                t.current_char = after;
                return;
            }
            count_skipped('-');
            count_skipped('-');
            if (t.in_directive) {
                if (directive_continues()) continue;
                t.code = TK_DIRECTIVE_END;
                set_directive_flag(false);
                return;
            }
            int first = next_char();
            if (first == '<' &&
                (lexer_mode.reporting || (lexer_mode.deferred_skip && comment_preservation_follows()))) {
                if (start_directive_comment()) return;
                continue;
            }
            skip_line_comment(first);
            continue;
        }
        case CC_SLASH: {
            int after = next_char();
            if (after == '*') {
                count_skipped('/');
                count_skipped('*');
                skip_block_comment();
                continue;
            }
            t.code = TK_ILLEGAL;
            t.current_char = after;
            return;
        }
        case TK_GREATER:
            t.code = TK_GREATER;
            t.current_char = next_char();
            if (t.in_directive && t.current_char == '-') {
                if (next_char() == '-') {
                    t.code = TK_DIRECTIVE_END;
                    set_directive_flag(false);
                    t.current_char = next_char();
                } else {
                    step_back();
                }
            }
            return;
        case TK_DOT: {
            int after = next_char();
            if (lexer_mode.single_dots || after != '.') {
                t.code = TK_DOT;
                t.current_char = after;
                return;
            }
            int third = next_char();
            if (third == '.') {
                t.code = TK_ELLIPSIS;
                t.current_char = next_char();
            } else {
                t.code = TK_RANGE;
                t.current_char = third;
            }
            return;
        }
        case TK_LBRACKET:
        case TK_RBRACKET: {
            int after = next_char();
            if (after == c && !lexer_mode.plain_brackets) {
                t.code = cls == TK_LBRACKET ? TK_LEFT_VERSION_BRACKETS : TK_RIGHT_VERSION_BRACKETS;
                t.current_char = next_char();
            } else {
                t.code = cls;
                t.current_char = after;
            }
            return;
        }
        case CC_COLON: {
            t.code = TK_COLON;
            int after = next_char();
            if (after != ':') {
                t.current_char = after;
                return;
            }
            if (next_char() == '=') {
                t.code = TK_ASSIGNMENT;
                t.current_char = next_char();
            } else {
                step_back();
                t.current_char = ':'; // the second colon is read again
            }
            return;
        }
        case CC_EQUALS:
            t.code = lexer_mode.settings_mode ? TK_EQUALS : TK_ILLEGAL;
            t.current_char = next_char();
            return;
        case TK_EXCLAMATION: {
            if (!using_2008_syntax()) {
                t.code = TK_ILLEGAL;
                t.current_char = next_char();
                return;
            }
            if (lexer_mode.reporting) check_syntax_version(SYNTAX_LATER, "!");
            int after = next_char();
            if (after == '!') {
                t.code = TK_DOUBLE_EXCLAMATION;
                t.current_char = next_char();
            } else {
                t.code = TK_EXCLAMATION;
                t.current_char = after;
            }
            return;
        }
        case CC_AMPERSAND: {
            if (!using_2008_syntax()) {
                t.code = TK_ILLEGAL;
                t.current_char = next_char();
                return;
            }
            int after = next_char();
            int kind = char_kind(after);
            if (kind != 1 && kind != 2) {
                t.code = TK_ILLEGAL;
                t.current_char = after;
                return;
            }
            if (lexer_mode.reporting) check_syntax_version(SYNTAX_LATER, "&");
            read_name("&", after);
            t.code = kind == 1 ? TK_TYPEFIELDREFERENCE : TK_VALUEFIELDREFERENCE;
            return;
        }
        case CC_DOLLAR:
            if (t.in_directive) {
                read_directive_parameter();
            } else {
                t.code = TK_ILLEGAL;
                t.current_char = next_char();
            }
            return;
        case CC_UPPER:
            read_name("", c);
            classify_upper_name();
            return;
        case CC_LOWER:
            read_name("", c);
            t.code = TK_VALUEREFERENCE;
            return;
        case CC_DIGIT:
            read_number(c);
            return;
        case CC_QUOTE:
            if (lexer_mode.recovery_scan) {
                t.current_char = next_char();
                continue;
            }
            read_bit_string();
            return;
        case CC_DOUBLE_QUOTE:
            if (lexer_mode.recovery_scan) {
                t.current_char = next_char();
                continue;
            }
            if (lexer_mode.settings_mode) {
                t.code = TK_QUOTE;
                t.current_char = next_char();
                return;
            }
            read_cstring();
            return;
        case CC_EOF:
            t.code = TK_EOF;
            set_directive_flag(false);
            return;
        case CC_HASH:
            // "#" has no use in ASN.1: it is an illegal character like the others.
            t.code = TK_ILLEGAL;
            t.current_char = next_char();
            return;
        default:
            t.code = cls;
            t.current_char = next_char();
            return;
        }
    }
}

} // namespace

void item_buffer::add(int c) {
    if (length < ITEM_BUFFER_SIZE) {
        text[length++] = char(c);
        text[length] = '\0';
        return;
    }
    if (!truncated) {
        truncated = true;
        if (lexer_mode.reporting) report_warning(0, current_token.line, msg::C0177W, text);
    }
}

void item_buffer::add_text(const char* chars) {
    for (; *chars != '\0'; ++chars)
        add(static_cast<unsigned char>(*chars));
}

void count_skipped(int c) {
    if (!lexer_counting()) return;
    ++lex.counters.skipped;
    if (c == '\r') ++lex.counters.carriage_returns;
}

void count_utf8_extra(int32_t extra) {
    if (extra > 0 && lexer_counting()) lex.counters.utf8_extra += extra;
}

void defer_syntax_error(const char* message) {
    if (pending_syntax_error == nullptr) pending_syntax_error = message;
}

void next_token() {
    token_state& t = current_token;
    int32_t previous_code = t.code;
    const name_atom* previous_atom = t.atom;
    bool collecting = lexer_mode.reporting || lexer_mode.deferred_skip;
    if (collecting) record_previous_token();
    lex.counters.skipped = 0;
    if (collecting && !t.in_directive && comment_collection.on) comment_note_token(previous_code);
    t.code = TK_NONE;
    t.atom = nullptr;
    t.number = num_zero;
    t.real_text = nullptr;
    t.bit_string = nullptr;
    t.cstring = nullptr;
    t.string_continued = 0;
    pending_syntax_error = nullptr;
    // The token after a macro's name is the first word of a MACRO instance.
    bool after_macro_name = previous_code == TK_TYPEREFERENCE && previous_atom != nullptr &&
                            previous_atom->binding != nullptr &&
                            previous_atom->binding->kind == BIND_MACROREFERENCE;
    {
        scoped_recovery_flag macro_words(lexer_mode.macro_words, lexer_mode.macro_words || after_macro_name);
        scan_token(previous_code);
    }
    if (pending_syntax_error != nullptr) {
        const char* message = pending_syntax_error;
        pending_syntax_error = nullptr;
        if (lexer_mode.reporting) report_error(ERROR_SYNTAX, 0, t.line, "%s", message);
    }
}
