// Skipping values for deferred parsing.
#include "compiler/lex/deferred_values.h"

#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/recovery.h"
#include "compiler/lex/comment_collection.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"

namespace {

// Reports a syntax error of a skip with reporting as it was before the skip, so that an
// error that ends or recovers the parse is seen.
void report_skip_error(bool reporting_before, const char* format, const char* argument) {
    scoped_recovery_flag reporting(lexer_mode.reporting, reporting_before);
    if (argument != nullptr)
        report_error(ERROR_SYNTAX, 0, current_token.line, format, argument);
    else
        report_error(ERROR_SYNTAX, 0, current_token.line, "%s", format);
}

// The reporting state before the outermost skip under way.
bool reporting_before_skip = true;
int skip_depth = 0;

// Notes the reporting state on entry to the outermost skip; restores nothing (the
// callers' guards do).
class skip_scope {
public:
    skip_scope() {
        if (skip_depth++ == 0) reporting_before_skip = lexer_mode.reporting;
    }
    ~skip_scope() { --skip_depth; }
    skip_scope(const skip_scope&) = delete;
    skip_scope& operator=(const skip_scope&) = delete;
};

bool is_simple_value_token(int32_t code) {
    switch (code) {
    case TK_NUMBER:
    case TK_BSTRING:
    case TK_HSTRING:
    case TK_CSTRING:
    case TK_TRUE:
    case TK_FALSE:
    case TK_MINUS_INFINITY:
    case TK_PLUS_INFINITY:
    case TK_REALNUMBER:
        return true;
    default:
        return false;
    }
}

// Tokens that end a value item; NULL and the identifier count too.
bool is_value_item(int32_t code) {
    return is_simple_value_token(code) || code == TK_NULL || code == TK_VALUEREFERENCE;
}

// Skips a "(" ... ")" or "[" ... "]" group of a type prefix from its opening token; the
// token after the group is current. The group ends early at a token that ends a value.
void skip_group(int32_t open, int32_t close) {
    int level = 0;
    for (;;) {
        int32_t code = current_token.code;
        if (code == TK_EOF || code == TK_END || code == TK_ASSIGNMENT) return;
        if (code == open) ++level;
        if (code == close && --level == 0) {
            next_token();
            return;
        }
        next_token();
    }
}

} // namespace

void skip_braced_value() {
    skip_scope scope;
    if (current_token.code != TK_LBRACE) return;
    int level = 0;
    for (;;) {
        int32_t code = current_token.code;
        if (code == TK_LBRACE) {
            ++level;
        } else if (code == TK_RBRACE) {
            if (--level == 0) return;
        } else if (code == TK_ASSIGNMENT || code == TK_END || code == TK_EOF) {
            report_skip_error(reporting_before_skip, msg::A0270E, nullptr);
            return;
        } else if (code == TK_ENCODING_CONTROL) {
            return;
        }
        next_token();
    }
}

void skip_value(const char* kind) {
    skip_scope scope;
    for (;;) {
        int32_t code = current_token.code;
        switch (code) {
        case TK_RBRACE:
        case TK_COMMA:
        case TK_ASSIGNMENT:
        case TK_END:
        case TK_EOF:
            report_skip_error(reporting_before_skip, msg::A0308E, kind);
            return;
        case TK_CONTAINING:
            next_token();
            continue;
        case TK_LBRACE:
            skip_braced_value();
            if (current_token.code != TK_RBRACE) return;
            next_token();
            break;
        case TK_HYPHEN:
            next_token();
            if (current_token.code == TK_NUMBER || current_token.code == TK_REALNUMBER) next_token();
            break;
        case TK_TYPEREFERENCE:
            next_token();
            if (current_token.code == TK_DOT) {
                next_token();
                if (current_token.code == TK_VALUEREFERENCE) next_token();
            }
            break;
        case TK_LPAREN:
            skip_group(TK_LPAREN, TK_RPAREN);
            continue;
        case TK_LBRACKET:
            skip_group(TK_LBRACKET, TK_RBRACKET);
            continue;
        default:
            next_token();
            if (is_value_item(code)) break;
            continue; // a word of a type prefix
        }
        // After an item: a ":" makes it a prefix of the value that follows.
        if (current_token.code != TK_COLON) return;
        next_token();
    }
}

source_position* defer_value(bool braced, bool simple_value, uint8_t flag) {
    source_position* position = save_position();
    bool reporting_before = lexer_mode.reporting;
    {
        skip_scope scope; // notes the reporting state before the skip
        scoped_recovery_flag reporting(lexer_mode.reporting, false);
        if (braced) {
            if (reporting_before) {
                scoped_recovery_flag on(lexer_mode.reporting, true);
                place_comments(false, current_token.code);
            }
            scoped_recovery_flag skipping(lexer_mode.deferred_skip, true);
            skip_braced_value();
            next_token();
        } else {
            scoped_recovery_flag counting(lexer_mode.column_counting, true);
            int32_t code = current_token.code;
            if (simple_value && is_simple_value_token(code)) {
                next_token();
            } else if (simple_value && code == TK_HYPHEN) {
                next_token();
                if (current_token.code == TK_NUMBER) {
                    next_token();
                } else {
                    scoped_recovery_flag on(lexer_mode.reporting, reporting_before);
                    report_error(ERROR_PLAIN, 0, current_token.line, msg::A0226E, token_name(TK_NUMBER));
                }
            } else {
                const char* kind = code == TK_VALUEREFERENCE ? "CHOICE"
                                   : using_2008_syntax()     ? "open type"
                                                             : "ANY";
                skip_value(kind);
            }
        }
    }
    position->token_code = current_token.code;
    position->simple_value = simple_value ? 1 : 0;
    position->defer_flag = flag;
    return position;
}
