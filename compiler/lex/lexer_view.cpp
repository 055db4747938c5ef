// The lexer's answers to message reporting and printing (lexer_view.h).
#include "compiler/lex/lexer_view.h"

#include "compiler/lex/lexer_state.h"
#include "compiler/lex/token_codes.h"

int32_t lexer_current_line() {
    return lex.stream != nullptr ? current_token.line : 0;
}

const char* lexer_line_text() {
    return lex.stream != nullptr && !lex.at_end ? lex.line : nullptr;
}

int32_t lexer_token_offset() {
    return lex.token_start;
}

bool lexer_at_end_of_input() {
    return lex.stream == nullptr || lex.at_end;
}

int32_t lexer_use_previous_token_line() {
    return use_previous_token_line();
}

void lexer_restore_line_state() {
    restore_line_state();
}

bool lexer_reporting_off() {
    return !lexer_mode.reporting;
}

bool lexer_skipping_directive() {
    return lexer_mode.recovery_scan;
}

bool lexer_token_is_end_of_directives() {
    return current_token.code == TK_DIRECTIVE_END;
}
