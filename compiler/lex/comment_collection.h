// Comment collection: the comments that the lexer skips are kept as records and placed
// next to the constructs they describe, so that the outputs can carry them. This header
// holds the part that the lexer and the input stack use: the collection state (saved
// and restored with every suspended input) and the calls made while comments are read.
#pragma once

#include <cstdint>

// Kinds of comment_begin.
enum : int32_t {
    COMMENT_BLOCK = 0,  // "/*" ... "*/"
    COMMENT_DASHES = 2, // "--" to the end of the line or to the next "--"
};

// The whole collection state, copied as one unit when an input is suspended.
struct comment_collection_state {
    void* words[6];      // pending list, current comment, target list, reference line and
                         // column, after-assignment and after-brace marks
    int32_t last_line;   // line of the previous token
    int32_t last_offset; // end of the previous token in its line
    void* saved_stack;   // states saved at each open "{" or BEGIN
    uint8_t on;          // the collection switch
};

extern comment_collection_state comment_collection;

// Clears the state (no pending comments, no target) and turns the switch on; part of
// lexer_reset and of making a new input current.
void clear_comment_state();

// Sets the collection switch.
void set_comment_switch(bool on);

// Called by the lexer at every token, before the scan, with the previous token's code:
// places the comments gathered so far.
void comment_note_token(int32_t previous_code);

// Sets the reference position that comments are placed against: with `previous_token`,
// the previous token's line and end, otherwise the current token's start.
void note_comment_reference(bool previous_token);

// Gives the pending comments their places from the reference position, the current
// position and the token that follows.
void place_comments(bool from_token_end, int32_t token_code);

// Makes the list the target of the placed comments and moves them there.
void set_comment_target(void** list);

// Called while the lexer skips a comment: a new comment of the kind starts at the
// current position; the characters read on the current line are appended; the comment
// is finished.
void comment_begin(int32_t kind);
void comment_append_line();
void comment_finish();
