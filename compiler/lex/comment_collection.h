// Comment collection: the comments that the lexer skips are kept as records and placed
// next to the constructs they describe, so that the outputs can carry them. While the
// lexer skips a "--" or "/* */" comment it hands the text here; the record keeps it with
// the delimiters "//" or "/*" and "*/". From the positions of the comment and of the
// tokens around it the collection decides where the comment belongs (its placement
// class), and the parsers name the list that placed comments move to
// (set_comment_target): a module, an assignment's definition, a component, a class field.
#pragma once

#include <cstdint>

// Kinds of comment_begin.
enum : int32_t {
    COMMENT_BLOCK = 0,  // "/*" ... "*/"
    COMMENT_DASHES = 2, // "--" to the end of the line or to the next "--"
};

// Placement classes: where the comment stands relative to the construct it describes.
enum : int32_t {
    COMMENT_UNPLACED = 0,
    COMMENT_BEFORE = 1,           // on earlier lines
    COMMENT_AFTER_LATER_LINES = 2, // after "}" or END on later lines, or at the end of the file
    COMMENT_BEFORE_ON_LINE = 4,   // on the construct's first line before it (or not starting its line)
    COMMENT_AFTER_ON_LINE = 8,    // after the construct on the same line
    COMMENT_AFTER_OPEN_BRACE = 32, // after an opening "{" on its line
    COMMENT_AFTER_CLOSE = 64,     // after a closing "}" or END on its line
};

// Bits of comment_record::flags.
enum : uint32_t {
    COMMENT_STARTS_LINE = 0x03, // only blanks precede the comment on its line
    COMMENT_KEPT = 0x0C,        // every comment: bit 3 lets a comment on its line follow it
};

// Longest text kept; a longer comment is cut and gets " */" appended.
constexpr int32_t COMMENT_TEXT_LIMIT = 2000;
constexpr int32_t COMMENT_BUFFER_SIZE = 2008;

struct comment_record {
    comment_record* next;
    char* text;          // while read: a COMMENT_BUFFER_SIZE buffer; then a copy of its length
    char* blanks;        // the blanks between the preceding text of the line and the comment
    int32_t length;      // of the text, at most COMMENT_TEXT_LIMIT + 3
    int32_t kind;        // COMMENT_BLOCK or COMMENT_DASHES
    int32_t column;      // one-based column of the start, tab stops every 8
    uint32_t flags;      // COMMENT_KEPT, with COMMENT_STARTS_LINE when only blanks precede it
    int32_t blank_count; // characters of `blanks`
    int32_t start_line;  // global line
    int32_t start_offset; // offset of the start in its line, plus one
    int32_t end_line;
    int32_t end_offset; // offset in the end line just after the comment
    int32_t placement;  // COMMENT_* class, 0 while not placed
    int32_t blank_width; // columns that the blanks take
};

// A state saved at an open "{" or BEGIN.
struct comment_saved_state;

// The whole collection state, copied as one unit when an input is suspended.
struct comment_collection_state {
    comment_record* pending;   // read and not yet moved, in order
    comment_record* pending_last; // the last of them
    comment_record* current;   // the comment being read
    comment_record** target;   // the list that placed comments move to
    int32_t reference_line;    // the position comments are placed against (line 0: none)
    int32_t reference_offset;  // offset in the reference line
    uint8_t after_assignment;  // set after "::="
    uint8_t after_brace;       // set after "}"
    uint8_t in_braces;         // the state was pushed at "{": the "::=" is always behind
    int32_t last_line;         // line of the previous token
    int32_t last_offset;       // end of the previous token in its line
    comment_saved_state* saved_stack; // states saved at each open "{" or BEGIN
    uint8_t on;                // the collection switch
    int32_t append_serial;     // the line buffer that the current comment was read from
    int32_t append_from;       // where its unread part begins in that buffer
    uint8_t cut;               // the current comment was cut at COMMENT_TEXT_LIMIT
};

extern comment_collection_state comment_collection;

// Clears the state (no pending comments, no target) and turns the switch on; part of
// lexer_reset and of making a new input current.
void clear_comment_state();

// Sets the collection switch.
void set_comment_switch(bool on);

// Called by the lexer at every token, before the scan, with the previous token's code:
// remembers where that token ended and, after "{", "}", "::=", BEGIN and END, collects
// the comments on the rest of its line and places the pending comments.
void comment_note_token(int32_t previous_code);

// Sets the reference position that comments are placed against: with `previous_token`,
// the previous token's line and end, otherwise the current token's start. Pending
// comments that end before it are placed (1 or 4).
void note_comment_reference(bool previous_token);

// Gives the pending comments that have no class their places from the reference
// position, the current position (with `from_token_end` the end of the previous token,
// otherwise the current token's start) and the token code that follows (a closing "}" or
// END negated).
void place_comments(bool from_token_end, int32_t token_code);

// Reads the rest of the current line after the token (white space skipped) so that the
// comments on it are collected at once; stops at anything else.
void collect_trailing_comments();

// Saves the collection state when "{" or BEGIN opens and restores it at the matching "}"
// or END; comments left in the inner state are released.
void comment_push();
void comment_pop();

// Makes the list the target and moves the placed pending comments to its end (at the
// end of the file, every pending comment); clears the reference position. With a null
// list the placed comments are released.
void set_comment_target(comment_record** list);

// Releases a record's text.
void release_comment(comment_record* record);

// Called while the lexer skips a comment: a new comment of the kind starts at the token
// start; the characters read on the current line are appended; the comment is finished.
void comment_begin(int32_t kind);
void comment_append_line();
void comment_finish();

// Called by the line reader before the line buffer is refilled: the part of the buffer
// that the current comment has not taken yet is appended.
void comment_take_line_buffer();
