// The pieces of next_token that live in their own files (numbers, strings, comments and
// directive comments), and the helpers they share. Internal to the lexer.
#pragma once

#include <cstdint>

#include "compiler/lex/lexer.h"

// The buffer in which a name, number or directive item is collected: at most
// ITEM_BUFFER_SIZE characters are kept; the first character beyond them gives the
// warning C0177W once (while reporting is on) and the rest are dropped.
struct item_buffer {
    char text[ITEM_BUFFER_SIZE + 1];
    int32_t length;
    bool truncated;

    void clear() {
        length = 0;
        truncated = false;
        text[0] = '\0';
    }
    void add(int c);
    void add_text(const char* chars);
};

// With the current character c: when c starts Unicode white space (ASCII white space and
// line feed included), consumes the rest of the sequence and returns the number of its
// extra bytes; otherwise consumes nothing and returns -1.
int unicode_space_extra(int c);

// True when c starts Unicode white space; nothing is consumed.
bool unicode_space_ahead(int c);

// Counts a character skipped before a token (while the counters are kept).
void count_skipped(int c);

// Counts extra bytes of a UTF-8 sequence (while the counters are kept).
void count_utf8_extra(int32_t extra);

// A syntax error found inside a token, reported once the token is complete.
void defer_syntax_error(const char* message);

// The current character is a digit: reads a NUMBER or REALNUMBER.
void read_number(int first);

// The current character is "'": reads a BSTRING or HSTRING.
void read_bit_string();

// The current character is a double quote: reads a CSTRING.
void read_cstring();

// After "--" (c is the character after it, already read): skips the comment to the end
// of the line (the line feed stays current) or past the next "--".
void skip_line_comment(int c);

// After "/*": skips the comment up to the matching "*/" (comments nest) or the end of
// the file.
void skip_block_comment();

// After "--<" (the "<" read): the start of a directive comment. Returns true when the
// current token is now "start of directives" (a local directive), false when a scoped
// directive was read or skipped whole and the scan goes on at the current character.
bool start_directive_comment();

// Inside a directive, after a line feed or "--": true when, past white space and blank
// lines, "--" continues the directive (consumed); false when the directive ends there
// (C0189W; the first character that is not white space is current).
bool directive_continues();

// While a value is skipped for deferred parsing, after "--<": true when the line goes on
// with "VYR.CommentPreservation", the one directive obeyed while skipping.
bool comment_preservation_follows();
