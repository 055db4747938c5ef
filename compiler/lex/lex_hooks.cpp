// Installation of the lexer's answers into the hook tables of the tiers below it.
#include "compiler/lex/lex_hooks.h"

#include "compiler/ast/token_place.h"
#include "compiler/basic/message_hooks.h"
#include "compiler/lex/lexer_view.h"
#include "compiler/lex/outline.h"
#include "compiler/lex/source_lines.h"
#include "compiler/lex/token_state.h"

namespace {

int32_t get_token_line() {
    return current_token.line;
}

void set_token_line(int32_t line) {
    current_token.line = line;
}

outline_item* begin_error_item() {
    return outline_begin(OUTLINE_KIND_ERROR_MESSAGE);
}

} // namespace

void install_lex_hooks() {
    message_hooks.current_line = lexer_current_line;
    message_hooks.line_text = lexer_line_text;
    message_hooks.token_offset = lexer_token_offset;
    message_hooks.at_end_of_input = lexer_at_end_of_input;
    message_hooks.use_previous_token_line = lexer_use_previous_token_line;
    message_hooks.restore_line_state = lexer_restore_line_state;
    message_hooks.reporting_off = lexer_reporting_off;
    message_hooks.skipping_directive = lexer_skipping_directive;
    message_hooks.local_line = local_line;
    message_hooks.file_name_at_line = file_name_at_line;
    message_hooks.module_name_at_line = module_name_at_line;
    message_hooks.outline_begin_error = begin_error_item;
    message_hooks.outline_end = outline_end;

    token_place_hooks.line = get_token_line;
    token_place_hooks.set_line = set_token_line;
    token_place_hooks.module = current_module;
}
