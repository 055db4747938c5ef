// PENDING: lexer and input stack. Until they exist, the lexer view describes "no input
// open": no current line, the input at its end, line 0 (a location without details),
// local lines equal to global lines, no file and no module names, warnings enabled.
// Tests can describe an input through lexer_view_placeholder.h.
#include "compiler/lex/lexer_view_placeholder.h"
#include "compiler/lex/lexer_view.h"

namespace {

placeholder_input input;
bool warnings_on = true;
bool using_previous_line = false;
placeholder_input saved_line_state;

} // namespace

void placeholder_set_input(const placeholder_input& value) {
    input = value;
    using_previous_line = false;
}

void placeholder_reset_input() {
    placeholder_set_input(placeholder_input{});
    warnings_on = true;
}

int32_t lexer_current_line() {
    return input.current_line;
}
const char* lexer_line_text() {
    return input.has_line ? input.line_text.c_str() : nullptr;
}
int32_t lexer_token_offset() {
    return input.token_offset;
}
bool lexer_at_end_of_input() {
    return input.at_end;
}

int32_t lexer_use_previous_token_line() {
    saved_line_state = input;
    using_previous_line = true;
    input.current_line = input.previous_line;
    input.line_text = input.previous_line_text;
    input.token_offset = input.previous_offset;
    return input.previous_line;
}

void lexer_restore_line_state() {
    if (!using_previous_line) return;
    input = saved_line_state;
    using_previous_line = false;
}

bool lexer_reporting_off() {
    return input.reporting_off;
}
bool lexer_skipping_directive() {
    return input.skipping_directive;
}
bool lexer_token_is_end_of_directives() {
    return input.end_of_directives;
}

bool warnings_enabled() {
    return warnings_on;
}
void set_warnings_enabled(bool on) {
    warnings_on = on;
}

int32_t local_line(int32_t global_line) {
    return global_line;
}
const char* file_name_at_line(int32_t) {
    return input.file_name.c_str();
}
const char* module_name_at_line(int32_t) {
    return input.module_name.c_str();
}
bool is_gdmo_input_file(const char*) {
    return false;
}
