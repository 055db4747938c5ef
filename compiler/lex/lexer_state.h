// The lexer's line state, shared by the files of the lexer and by the input stack (which
// saves and restores it whole). Not for parsers: they use lexer.h.
#pragma once

#include <cstdint>
#include <cstdio>

#include "compiler/lex/lexer.h"
#include "compiler/lex/token_state.h"

// Position counters kept for outline items and file offsets.
struct lexer_counters {
    int32_t skipped;             // characters skipped before the current token
    int32_t carriage_returns;    // carriage returns skipped
    int32_t skipped_at_previous; // copies taken at the previous token
    int32_t carriage_returns_at_previous;
    int32_t utf8_extra; // extra bytes of UTF-8 sequences
    int32_t utf8_extra_at_previous;
};

struct lexer_state {
    FILE* stream;          // the current input, or none
    const char* file_name; // its name
    char* line;            // the line buffer (LINE_BUFFER_SIZE bytes), 0-terminated
    int32_t line_length;   // bytes in the line buffer (a 0 byte of the input counts)
    int32_t read_pos;      // offset of the next character to read
    bool at_end;           // the end of the input was reached: the read position is null
    int32_t token_start;   // offset of the current token's first character
    int64_t line_offset;   // file offset of the line's start; -1 when unknown
    uint32_t line_serial;  // counts the lines read, so that a new line is recognised
    // The previous token's line, kept for messages.
    char* previous_line; // LINE_BUFFER_SIZE bytes, 0-terminated
    int32_t previous_length;
    int32_t previous_start;
    int32_t previous_end;
    int32_t previous_line_number;
    uint32_t previous_serial;     // the line_serial of the copy
    int64_t previous_line_offset; // file offset of the copied line's start; -1 when unknown
    lexer_counters counters;
};

extern lexer_state lex;

// True while the position counters are kept.
inline bool lexer_counting() {
    return lexer_mode.reporting || lexer_mode.deferred_skip || lexer_mode.column_counting;
}

// Offset of the current character in the line buffer (where the next token starts).
int32_t current_char_offset();

// Reads the next line of the current input into the line buffer: true when a line was
// read; false at the end of the input (the buffer is kept as it was).
bool read_next_line();

// Empties the line buffer (no input line is current).
void clear_line_buffer();

// Copies the line buffer into the previous token's line unless that copy already holds
// the current line.
void copy_line_for_previous_token();

// Sets the directive flag of the current token and the matching recovery flag.
void set_directive_flag(bool on);

// Counts one line of the input.
inline void count_line() {
    ++current_token.line;
}
