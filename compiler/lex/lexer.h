// The lexer: turns the current input (an ASN.1 source file, or a stretch of it that is
// re-read) into tokens. There is one lexer and one current token (token_state.h) for the
// whole compiler; parsers read the current token, call next_token to advance and
// peek_tokens to look up to three tokens ahead.
//
// The lexer works on one line at a time: the line buffer holds the current line as the
// line reader of the compiler's files gave it (CR LF and CR already turned into LF). It
// also recognises directive comments "--<" ... ">--" and hands the ASN1 and VYR scopes to
// their parsers (compiler/check/directive_parser.h), skips comments (handing them to
// comment collection), and keeps the previous token's line for messages.
#pragma once

#include <cstdint>
#include <cstdio>

struct num_value;

constexpr int LINE_BUFFER_SIZE = 4097;   // the line buffer and the previous token's line
constexpr int ITEM_BUFFER_SIZE = 1024;   // longest name, number or directive item kept
constexpr int CSTRING_PIECE_SIZE = 1024; // longest piece of a cstring

// Switches that other parts of the compiler set around what they read. Save and restore
// them around a change (scoped_recovery_flag of recovery.h serves).
struct lexer_switches {
    bool reporting;       // on by default; off: no lexical message, "--<" is a comment
    bool recovery_scan;   // directive-skipping mode of error recovery: quotes open no string
    bool single_dots;     // "." is never joined into ".." or "..."
    bool plain_brackets;  // "[[" and "]]" are not formed
    bool no_underscores;  // names never take underscores (an unsupported directive is skipped)
    bool settings_mode;   // a double quote is token 135 and "=" token 136 (SETTINGS text)
    bool column_counting; // position counters are kept although reporting is off
    bool deferred_skip;   // a value is skipped for deferred parsing: comments are still
                          // collected and counters kept
    bool underscore_names; // "_" continues a name (function names and nicknames of directives)
    bool colon_names;      // ":" continues a name (function names of directives)
    bool macro_words;     // the words of a MACRO instance are read: a reserved word there is
                          // a word of the macro's notation, not a construct of one edition
};
extern lexer_switches lexer_mode;

// Start of a compilation: the line buffer empty with no input, EOF as the current token,
// a space as the current character, line 1, reporting on, warnings on; the lookahead
// slots, held message lines, printed-message ring, comment collection, input stack and
// module being parsed emptied; the directive flag and switches cleared; the reserved
// words' texts filled; the held numbers made.
void lexer_reset();

// Makes `stream` (opened by open_input_file) the current input, named `name`: the line
// buffer is emptied and the token code set to 0; the global line count goes on. The
// first next_token reads the first line.
void set_current_input(FILE* stream, const char* name);

// Tells the lexer that `stream` was closed: when it is the current input, the lexer keeps
// no handle to it (a later re-read of saved text then opens its file by name instead of
// reading from a closed stream).
void input_stream_closed(FILE* stream);

// The current input and its name (none before the first input).
FILE* current_input_stream();
const char* current_input_name();

// Reads the next token into current_token.
void next_token();

// Reads up to three tokens ahead into `lookahead` with reporting off and puts the lexer
// back where it was. After an end of file the remaining slots hold EOF. A failed seek
// back is the fatal A0273S.
void peek_tokens();

// The next character of the line buffer (0-255); when the buffer is used up the next line
// is read; -1 at the end of the input.
int next_char();

// Steps the read position back by one character (not before the start of the line
// buffer); after the end of the input, the next next_char tries to read again.
void step_back();

// The line of the previous token, and its setter.
int32_t last_token_line();
void set_last_token_line(int32_t line);

// Sets the token start to the read position (less one with `back_one`) and makes the
// current line the previous token's line.
void mark_token_start(bool back_one);

// Empties the line buffer, sets the current character to a space, counts one line and
// turns comment collection back on (the driver's end of an input file).
void skip_rest_of_line();

// A stored copy of the line buffer with its offsets and line number.
struct captured_line {
    char* text; // pooled copy, 0-terminated
    int32_t length;
    int32_t token_start;
    int32_t read_pos;
    int32_t line;
};
// A new pooled copy of the current line state.
captured_line* capture_line();
// Makes a stored line current (its text is copied into the line buffer).
void use_line(const captured_line* stored);
// Exchanges the current line state with the record's.
void swap_line(captured_line* stored);

// Saves the current line state and makes the previous token's line current, with the
// previous token's offsets, for a message placed there; returns that line.
// restore_line_state puts the saved state back (nothing when none is saved).
int32_t use_previous_token_line();
void restore_line_state();

// The constants that parsers need as multi-limb integers, made by lexer_reset.
extern num_value* num_two;
extern num_value* num_three;
extern num_value* num_four;
extern num_value* num_five;
extern num_value* num_six;
extern num_value* num_ten;
extern num_value* num_eleven;
extern num_value* num_twenty_nine;

// The readers of the directive comments of the ASN1 and VYR scopes ("--<ASN1." and
// "--<VYR."), which the lexer hands the comment to once it has read the scope and its
// dot; each reads one directive up to, not including, "end of directives". The directive
// readers lie above the lexer and install themselves at start-up (install_layer_hooks);
// with a slot empty the directive's text is skipped.
struct directive_reader_hooks_table {
    void (*read_standard)();
    void (*read_vendor)();
};
extern directive_reader_hooks_table directive_reader_hooks;
