// The lexer: turns the current input into tokens (token_state.h), one at a time.
#pragma once

#include <cstdio>

struct input_file_record;

// Token codes that the driver tests.
enum : int {
    TOKEN_START_OF_DIRECTIVES = 27,
    TOKEN_END_OF_DIRECTIVES = 28,
    TOKEN_EOF = 30,
};

// Brings the lexer, the input stack and the message lines kept with them to their start
// state; run by compiler_init before anything is read.
void lexer_reset();

// Makes the reserved words of the syntax in effect known to the lexer; `inputs` is the
// list of input files, kept for mapping lines to files.
void register_reserved_words(input_file_record* inputs);

// Makes an opened input file the current input; `name` becomes the current file name.
void lexer_open_input(FILE* stream, const char* name);

// Reads the next token into current_token.
void next_token();

// Ends the current line: the line buffer is emptied and one line is counted.
void skip_rest_of_line();
