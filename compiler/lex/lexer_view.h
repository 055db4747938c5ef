// What message reporting and printing read from the lexer and the input stack: the
// current line and token, the previous token's line, the lexer's switches that mute
// or drop messages, and the mapping of global lines to files and modules.
//
// The lexer and the input stack own these services and their state; message code
// only reads them (and swaps the line state around a message placed at the previous
// token). Line numbers are global over all input files of a compilation.
#pragma once

#include <cstdint>

// The global line of the current token; 0 when no input is open.
int32_t lexer_current_line();

// The current line as read from the input (its line end included), or null when
// there is no current line.
const char* lexer_line_text();

// Offset of the current token's first character in lexer_line_text(). It may lie
// beyond the end of the line.
int32_t lexer_token_offset();

// True when the input has been read to its end (there is no current line to show).
bool lexer_at_end_of_input();

// Saves the current line state and makes the previous token's line current, with the
// previous token's offsets, so that a message can show it; returns that line.
// lexer_restore_line_state puts the saved state back.
int32_t lexer_use_previous_token_line();
void lexer_restore_line_state();

// True while the lexer mutes messages (its reporting switch is off: tokens are looked
// ahead or a value is skipped for deferred parsing).
bool lexer_reporting_off();

// True while the lexer reads tokens in its directive-skipping mode.
bool lexer_skipping_directive();

// True when the current token is "end of directives".
bool lexer_token_is_end_of_directives();

// The line within its file of a global line (the line itself when there is no file
// list or it lies in the first file).
int32_t local_line(int32_t global_line);

// The name of the input file that holds a global line ("" when there is no file list).
const char* file_name_at_line(int32_t global_line);

// The name of the module that holds a global line ("" when there is none).
const char* module_name_at_line(int32_t global_line);
