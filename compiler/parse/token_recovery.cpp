// Error recovery by skipping tokens. After a syntax error the error reporter resumes
// the parse at the next token, at the end of the directive comment, at the next
// assignment or at the end of the module; the functions here read the tokens in
// between. The start of the next assignment is recognised by the table of
// skip_to_next_assignment below.
#include "compiler/parse/token_recovery.h"

#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/recovery.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/lexer_view.h"
#include "compiler/lex/nested_read.h"
#include "compiler/lex/outline.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/macro_notation.h"
#include "compiler/parse/parameterized_assignments.h"
#include "compiler/parse/token_expectation.h"

bool recovery_happened = false;

namespace {

// What one of the tokens t0-t3 must be for a row of the table to apply.
enum class tok : uint8_t {
    any,               // anything
    typeref,           // typereference
    macro_word,        // typereference MACRO
    assign,            // "::="
    begin,             // BEGIN
    leftover,          // a token that can end an assignment, before a new one (row 3)
    plain_typeref,     // typereference that is not a built-in string or time type name
    value_name,        // valuereference, or typereference under the later syntax
    builtin_type_word, // a type keyword, '[' or a built-in string type name (row 4)
    valueref,          // valuereference
    bit_or_octet,      // BIT or OCTET
    string_word,       // STRING
    object_word,       // OBJECT
    identifier_word,   // IDENTIFIER
    relative_oid,      // RELATIVE-OID
    value_start,       // '{', valuereference, NUMBER, BSTRING, HSTRING or CSTRING
    type_start,        // can_begin_type
};

// What the skip does when a row applies.
enum class on_match : uint8_t {
    stop,           // stop at t0
    skip_t0,        // read past t0 and stop
    skip_t0_unless, // as skip_t0, except under the later syntax with t0 a typereference
                    // and t3 '{' (a value set assignment starts at t0)
};

struct stop_row {
    tok t[4];
    on_match action;
};

// Rows 2-10 of the search for the next assignment, tried in order on each token (row 1,
// END, ENCODING-CONTROL or the end of the file, and rows 11 and 12 are in the code).
const stop_row stop_rows[] = {
    /*  2 */ {{tok::typeref, tok::macro_word, tok::assign, tok::begin}, on_match::stop},
    /*  3 */ {{tok::leftover, tok::plain_typeref, tok::assign, tok::any}, on_match::skip_t0_unless},
    /*  4 */ {{tok::value_name, tok::builtin_type_word, tok::assign, tok::any}, on_match::stop},
    /*  5 */ {{tok::valueref, tok::assign, tok::any, tok::any}, on_match::stop},
    /*  6 */ {{tok::valueref, tok::bit_or_octet, tok::string_word, tok::assign}, on_match::stop},
    /*  7 */ {{tok::valueref, tok::object_word, tok::identifier_word, tok::assign}, on_match::stop},
    /*  8 */ {{tok::valueref, tok::relative_oid, tok::assign, tok::any}, on_match::stop},
    /*  9 */ {{tok::valueref, tok::typeref, tok::assign, tok::value_start}, on_match::stop},
    /* 10 */ {{tok::valueref, tok::plain_typeref, tok::assign, tok::type_start}, on_match::skip_t0},
};

// One of the tokens t0-t3: its code and name atom.
struct token_view {
    int32_t code;
    const name_atom* atom;
};

bool matches(tok pattern, const token_view& t, bool later_syntax) {
    switch (pattern) {
    case tok::any:
        return true;
    case tok::typeref:
        return t.code == TK_TYPEREFERENCE;
    case tok::macro_word:
        return t.code == TK_TYPEREFERENCE && t.atom != nullptr && t.atom == kw_MACRO;
    case tok::assign:
        return t.code == TK_ASSIGNMENT;
    case tok::begin:
        return t.code == TK_BEGIN;
    case tok::leftover:
        return code_in(t.code,
                       {TK_LBRACE, TK_RBRACE, TK_GREATER, TK_RPAREN, TK_SEMICOLON, TK_TYPEREFERENCE,
                        TK_NUMBER, TK_BSTRING, TK_HSTRING, TK_CSTRING, TK_BOOLEAN, TK_INTEGER, TK_STRING,
                        TK_NULL, TK_ANY, TK_EXTERNAL, TK_IDENTIFIER, TK_ENUMERATED, TK_REAL});
    case tok::plain_typeref:
        return t.code == TK_TYPEREFERENCE && !is_builtin_string_type_name(t.atom);
    case tok::value_name:
        return t.code == TK_VALUEREFERENCE || (later_syntax && t.code == TK_TYPEREFERENCE);
    case tok::builtin_type_word:
        return code_in(t.code, {TK_BOOLEAN, TK_INTEGER, TK_NULL, TK_ENUMERATED, TK_SEQUENCE, TK_SET,
                                TK_CHOICE, TK_ANY, TK_EXTERNAL, TK_LBRACKET, TK_REAL}) ||
               is_builtin_string_type_name(t.atom);
    case tok::valueref:
        return t.code == TK_VALUEREFERENCE;
    case tok::bit_or_octet:
        return t.code == TK_BIT || t.code == TK_OCTET;
    case tok::string_word:
        return t.code == TK_STRING;
    case tok::object_word:
        return t.code == TK_OBJECT;
    case tok::identifier_word:
        return t.code == TK_IDENTIFIER;
    case tok::relative_oid:
        return t.code == TK_RELATIVE_OID;
    case tok::value_start:
        return code_in(t.code, {TK_LBRACE, TK_VALUEREFERENCE, TK_NUMBER, TK_BSTRING, TK_HSTRING, TK_CSTRING});
    case tok::type_start:
        return can_begin_type(t.code);
    }
    return false;
}

bool row_applies(const stop_row& row, const token_view (&t)[4], bool later_syntax) {
    for (int i = 0; i < 4; ++i)
        if (!matches(row.t[i], t[i], later_syntax)) return false;
    return true;
}

bool ends_module_text(int32_t code) {
    return code == TK_END || code == TK_ENCODING_CONTROL || code == TK_EOF;
}

// Row 11 under the later syntax, with t0 a reference and t1 '{': whether the braced list
// after t0 is balanced and followed by "::=" or a token that can begin a type (a
// parameterized assignment starts at t0). Read in a nested input; the lexer is back at
// t0 on return.
bool parameterized_assignment_follows() {
    nested_read nested;
    next_token(); // the '{'
    int depth = 0;
    bool balanced = false;
    while (!ends_module_text(current_token.code)) {
        if (current_token.code == TK_LBRACE)
            ++depth;
        else if (current_token.code == TK_RBRACE)
            --depth;
        next_token();
        if (depth == 0) {
            balanced = true;
            break;
        }
    }
    bool follows = balanced && (current_token.code == TK_ASSIGNMENT || can_begin_type(current_token.code));
    nested.finish();
    return follows;
}

// Under -zdebug, "C0246I: Skipping to line %d." at the line where the skip began.
void note_skip(int32_t from_line) {
    if (flag_on(flag::zdebug)) report_warning(0, from_line, msg::C0246I, local_line(current_token.line));
}

// The switches of the lexer that a construct may have left on when the error came and
// that would make it read the skipped text as something else; the directive-skipping
// mode stays as it is.
void clear_construct_switches() {
    lexer_mode.single_dots = false;
    lexer_mode.plain_brackets = false;
    lexer_mode.no_underscores = false;
    lexer_mode.settings_mode = false;
}

// What every skip to an assignment does once it stopped: marks that a recovery happened,
// ends an open dummy-parameter scope, leaves the lexer's recovery scan, reports the skip
// under -zdebug and leaves through the next-assignment recovery point when it is armed.
void end_skip_to_assignment(int32_t from_line) {
    recovery_happened = true;
    end_open_dummy_scope();
    lexer_mode.recovery_scan = false;
    note_skip(from_line);
    if (recovery_state.next_assignment_armed) leave_through_next_assignment(-1);
}

} // namespace

void skip_token_and_directives() {
    do {
        next_token();
        if (!current_token.in_directive && current_token.code == TK_DIRECTIVE_END) next_token();
    } while (current_token.code == TK_DIRECTIVE_START);
}

void skip_to_module_end() {
    int32_t from_line = current_token.line;
    close_open_macro_scope();
    while (current_token.code != TK_EOF && current_token.code != TK_END)
        next_token();
    if (current_token.code == TK_END) {
        peek_tokens();
        if (lookahead[0].code != TK_EOF) next_token();
    }
    note_skip(from_line);
    if (recovery_state.next_assignment_armed) leave_through_next_assignment(-1);
}

void skip_to_next_assignment() {
    int32_t from_line = current_token.line;
    clear_construct_switches();
    // Inside a MACRO body the productions look like assignments: the next assignment is
    // the one after the body's END.
    if (macro_definition_open()) {
        while (current_token.code != TK_END && current_token.code != TK_EOF)
            next_token();
        if (current_token.code == TK_END) next_token();
        close_open_macro_scope();
    }
    for (;;) {
        if (ends_module_text(current_token.code)) break; // row 1
        peek_tokens();
        token_view t[4] = {{current_token.code, current_token.atom},
                           {lookahead[0].code, lookahead[0].atom},
                           {lookahead[1].code, lookahead[1].atom},
                           {lookahead[2].code, lookahead[2].atom}};
        bool later_syntax = using_2008_syntax();
        const stop_row* found = nullptr;
        for (const stop_row& row : stop_rows)
            if (row_applies(row, t, later_syntax)) {
                found = &row;
                break;
            }
        if (found != nullptr) {
            bool skip = found->action == on_match::skip_t0 ||
                        (found->action == on_match::skip_t0_unless &&
                         !(later_syntax && t[0].code == TK_TYPEREFERENCE && t[3].code == TK_LBRACE));
            if (skip) next_token();
            break;
        }
        if (later_syntax) { // row 11
            bool reference = t[0].code == TK_TYPEREFERENCE || t[0].code == TK_VALUEREFERENCE;
            if (!reference) {
                next_token();
                continue;
            }
            if (t[1].code == TK_LBRACE && parameterized_assignment_follows()) break;
        }
        skip_token_and_directives(); // row 12
    }
    end_skip_to_assignment(from_line);
}

void skip_to_clause_end() {
    int32_t from_line = current_token.line;
    clear_construct_switches();
    while (!ends_module_text(current_token.code)) {
        if (current_token.code == TK_SEMICOLON) {
            next_token();
            break;
        }
        peek_tokens();
        bool name = current_token.code == TK_TYPEREFERENCE || current_token.code == TK_VALUEREFERENCE;
        if (name && lookahead[0].code == TK_ASSIGNMENT) break;
        skip_token_and_directives();
    }
    end_skip_to_assignment(from_line);
}

void skip_rest_of_directive() {
    scoped_recovery_flag scanning(lexer_mode.recovery_scan, true);
    while (current_token.code != TK_DIRECTIVE_END && current_token.code != TK_EOF)
        next_token();
}

void skip_tokens_past_end() {
    while (current_token.code != TK_END && current_token.code != TK_EOF)
        next_token();
    if (current_token.code == TK_END) next_token();
}

bool can_begin_type(int token) {
    return code_in(token, {TK_LBRACE, TK_LBRACKET, TK_TYPEREFERENCE, TK_BOOLEAN, TK_INTEGER, TK_BIT, TK_OCTET,
                           TK_NULL, TK_SEQUENCE, TK_SET, TK_CHOICE, TK_ANY, TK_EXTERNAL, TK_OBJECT,
                           TK_ENUMERATED, TK_REAL, TK_RELATIVE_OID});
}

void token_recovery_reset() {
    recovery_happened = false;
}

void recover_from_syntax_error(outline_item* item, const char* text) {
    error_recovery_state& state = recovery_state;
    if (state.in_construct) {
        if (!state.construct_armed) leave_through_fatal_exit(-1);
        outline_end(item, text);
        leave_through_construct(-1);
    }
    if (state.skip_to_end_requested || state.skip_assignment_on_error) {
        bool to_end = state.skip_to_end_requested;
        state.skip_to_end_requested = false;
        bool armed = state.next_assignment_armed;
        {
            scoped_recovery_flag not_armed(state.next_assignment_armed, false);
            if (to_end)
                skip_to_module_end();
            else if (state.skip_clause_on_error)
                skip_to_clause_end();
            else
                skip_to_next_assignment();
        }
        outline_end(item, text);
        if (armed) leave_through_next_assignment(-1);
        return;
    }
    if (state.skip_token_on_error && !state.skip_token_blocked) {
        skip_token_and_directives();
        outline_end(item, text);
        return;
    }
    if (state.continue_on_error) {
        outline_end(item, text);
        return;
    }
    if (!state.in_directive && !lexer_token_is_end_of_directives()) {
        outline_end(item, text);
        leave_through_fatal_exit(-1);
    }
    skip_rest_of_directive();
    outline_end(item, text);
}
