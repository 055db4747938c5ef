// Comment collection: comment records made while the lexer skips comments, their
// placement classes from the positions of the surrounding tokens, the state saved at
// each "{" and BEGIN, and the move of placed comments into the parsers' target lists.
#include "compiler/lex/comment_collection.h"

#include <cstring>

#include "compiler/basic/command_line_state.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/char_class.h"
#include "compiler/lex/lexer_scan.h"
#include "compiler/lex/lexer_state.h"
#include "compiler/lex/source_lines.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"

comment_collection_state comment_collection;

struct comment_saved_state {
    comment_collection_state state;
    comment_saved_state* previous;
};

namespace {

comment_collection_state& cs = comment_collection;

// The -zcompat value of release v5.3.0: releases up to it kept no comments.
constexpr int32_t RELEASE_V5_3_0 = 209;

// Whether comments are kept at all: not under "noasn.1comments", nor when -zcompat names
// a release up to v5.3.0.
bool comments_kept() {
    if (compat_flag_on(compat::noasn_1comments)) return false;
    return compat_release == 0 || compat_release > RELEASE_V5_3_0;
}

// Frees a chain of comment records.
void release_chain(comment_record* record) {
    while (record != nullptr) {
        comment_record* next = record->next;
        release_comment(record);
        freemem(record);
        record = next;
    }
}

// Where a comment ends, as a comparable (line, offset) pair.
bool ends_before(const comment_record* c, int32_t line, int32_t offset) {
    return c->end_line < line || (c->end_line == line && c->end_offset <= offset);
}

// True when `c` continues `before`: it starts its line, on the line after `before` ends,
// at the same column.
bool continues(const comment_record* c, const comment_record* before) {
    return before != nullptr && (c->flags & 0x01) && c->start_line == before->end_line + 1 &&
           c->column == before->column;
}

// The class a comment gets from the token, or COMMENT_UNPLACED when it fits no rule.
int32_t class_by_token(const comment_record* c, const comment_record* before, int32_t code, int32_t reference_line,
                       int32_t reference_offset, int32_t current_line, int32_t current_offset) {
    if (code == TK_EOF) return COMMENT_AFTER_LATER_LINES;
    if (code == TK_BEGIN) return COMMENT_BEFORE;
    if (code == TK_LBRACE) {
        if (c->end_line < reference_line) return COMMENT_BEFORE;
        if (c->start_line == current_line) return COMMENT_AFTER_OPEN_BRACE;
        if (c->start_line > current_line && continues(c, before)) return COMMENT_AFTER_ON_LINE;
        return COMMENT_UNPLACED;
    }
    if (code == -TK_RBRACE || code == -TK_END) {
        if (c->start_line == current_line) return COMMENT_AFTER_CLOSE;
        if (continues(c, before) && c->start_line == current_line + 1) return COMMENT_AFTER_LATER_LINES;
        return COMMENT_UNPLACED;
    }
    // "::=" and every other token.
    if (c->end_line < reference_line) return COMMENT_BEFORE;
    if (c->end_line == reference_line &&
        (ends_before(c, reference_line, reference_offset) || ends_before(c, current_line, current_offset)))
        return COMMENT_BEFORE_ON_LINE;
    if (c->start_line == current_line)
        return cs.after_assignment ? COMMENT_AFTER_ON_LINE : COMMENT_BEFORE_ON_LINE;
    return COMMENT_UNPLACED;
}

// Copies the finished text of the current comment into a block of its own length.
void shrink_text(comment_record* c) {
    char* exact = static_cast<char*>(getmem(uint32_t(c->length) + 1));
    std::memcpy(exact, c->text, size_t(c->length));
    exact[c->length] = '\0';
    freemem(c->text);
    c->text = exact;
}

// Appends characters to the current comment, never beyond the limit.
void append_text(const char* chars, int32_t count) {
    comment_record* c = cs.current;
    for (int32_t i = 0; i < count; ++i) {
        if (c->length >= COMMENT_TEXT_LIMIT) {
            cs.cut = 1;
            return;
        }
        c->text[c->length++] = chars[i];
    }
}

// Appends the line buffer from where the comment stopped taking it up to `upto`,
// without the line end.
void append_buffer_up_to(int32_t upto) {
    if (cs.current == nullptr) return;
    int32_t from = int32_t(lex.line_serial) == cs.append_serial ? cs.append_from : 0;
    if (upto > lex.line_length) upto = lex.line_length;
    int32_t end = upto;
    while (end > from && (lex.line[end - 1] == '\n' || lex.line[end - 1] == '\r'))
        --end;
    if (end > from) append_text(lex.line + from, end - from);
    cs.append_serial = int32_t(lex.line_serial);
    cs.append_from = upto > from ? upto : from;
}

// The character `k` places after the current one in the line buffer (-1 beyond it).
int peek_after_current(int32_t k) {
    int32_t at = lex.read_pos + k;
    if (lex.at_end || at < 0 || at >= lex.line_length) return -1;
    return static_cast<unsigned char>(lex.line[at]);
}

} // namespace

void clear_comment_state() {
    comment_collection = comment_collection_state{};
    comment_collection.on = 1;
}

void set_comment_switch(bool on) {
    comment_collection.on = on ? 1 : 0;
}

void release_comment(comment_record* record) {
    if (record == nullptr) return;
    if (record->text != nullptr) freemem(record->text);
    if (record->blanks != nullptr) freemem(record->blanks);
    record->text = nullptr;
    record->blanks = nullptr;
    record->length = 0;
}

void comment_begin(int32_t kind) {
    if (!comments_kept()) return;
    comment_record* c = new_record<comment_record>();
    c->kind = kind;
    c->text = static_cast<char*>(getmem(COMMENT_BUFFER_SIZE));
    c->text[0] = '\0';
    int32_t start = lex.token_start;
    if (start < 0) start = 0;
    if (start > lex.line_length) start = lex.line_length;
    int32_t blanks_from = start;
    while (blanks_from > 0 && (lex.line[blanks_from - 1] == ' ' || lex.line[blanks_from - 1] == '\t'))
        --blanks_from;
    c->blank_count = start - blanks_from;
    c->blanks = static_cast<char*>(getmem(uint32_t(c->blank_count) + 1));
    std::memcpy(c->blanks, lex.line + blanks_from, size_t(c->blank_count));
    c->blanks[c->blank_count] = '\0';
    c->column = column_of(lex.line, start);
    c->blank_width = c->column - column_of(lex.line, blanks_from);
    c->flags = COMMENT_KEPT | (blanks_from == 0 ? COMMENT_STARTS_LINE : 0u);
    c->start_line = current_token.line;
    c->start_offset = start + 1;

    comment_record* before = cs.pending != nullptr ? cs.pending_last : nullptr;
    if (before != nullptr && before->start_line == c->start_line && (before->flags & 0x08))
        c->flags |= before->flags & 0x01;
    // Directly after the previous comment on the same line: it starts with its class.
    if (before != nullptr && before->end_line == c->start_line && before->end_offset == blanks_from)
        c->placement = before->placement;

    if (before != nullptr)
        before->next = c;
    else
        cs.pending = c;
    cs.pending_last = c;
    cs.current = c;
    cs.append_serial = int32_t(lex.line_serial);
    cs.append_from = start;
    cs.cut = 0;
}

void comment_append_line() {
    if (cs.current == nullptr) return;
    append_buffer_up_to(current_char_offset());
}

void comment_take_line_buffer() {
    if (cs.current == nullptr) return;
    append_buffer_up_to(lex.line_length);
}

void comment_finish() {
    comment_record* c = cs.current;
    if (c == nullptr) return;
    cs.current = nullptr;
    if (c->kind == COMMENT_DASHES && c->length >= 2) {
        bool closed_on_line = !cs.cut && c->length > 3 && c->text[c->length - 2] == '-' &&
                              c->text[c->length - 1] == '-' && c->start_line == current_token.line;
        c->text[0] = '/';
        if (closed_on_line) {
            c->text[1] = '*';
            c->text[c->length - 2] = '*';
            c->text[c->length - 1] = '/';
        } else {
            c->text[1] = '/';
        }
    }
    if (cs.cut) {
        std::memcpy(c->text + c->length, " */", 3);
        c->length += 3;
    }
    c->end_line = current_token.line;
    c->end_offset = current_char_offset();
    if (c->end_line == c->start_line && c->end_offset < c->start_offset - 1) c->end_offset = c->start_offset - 1;
    shrink_text(c);
    cs.cut = 0;
}

void note_comment_reference(bool previous_token) {
    if (previous_token) {
        cs.reference_line = lex.previous_line_number;
        cs.reference_offset = lex.previous_end;
    } else {
        cs.reference_line = current_token.line;
        cs.reference_offset = lex.token_start;
    }
    for (comment_record* c = cs.pending; c != nullptr; c = c->next) {
        if (c->placement != COMMENT_UNPLACED) continue;
        if (c->end_line < cs.reference_line)
            c->placement = (c->flags & 0x01) ? COMMENT_BEFORE : COMMENT_BEFORE_ON_LINE;
        else if (c->end_line == cs.reference_line && c->end_offset <= cs.reference_offset)
            c->placement = COMMENT_BEFORE_ON_LINE;
    }
}

void place_comments(bool from_token_end, int32_t token_code) {
    int32_t current_line = from_token_end ? lex.previous_line_number : current_token.line;
    int32_t current_offset = from_token_end ? lex.previous_end : lex.token_start;
    int32_t reference_line = cs.reference_line != 0 ? cs.reference_line : current_line;
    int32_t reference_offset = cs.reference_line != 0 ? cs.reference_offset : current_offset;
    comment_record* before = nullptr;
    for (comment_record* c = cs.pending; c != nullptr; before = c, c = c->next) {
        if (c == cs.current) break; // still being read
        if (c->placement != COMMENT_UNPLACED) {
            if (token_code == TK_ASSIGNMENT && !cs.after_assignment && c->placement != COMMENT_BEFORE &&
                c->placement != COMMENT_BEFORE_ON_LINE)
                c->placement = COMMENT_BEFORE_ON_LINE;
            else if (token_code == TK_LBRACE && cs.after_assignment && c->placement == COMMENT_AFTER_ON_LINE)
                c->placement = COMMENT_AFTER_OPEN_BRACE;
            continue;
        }
        if (before != nullptr && before->placement != COMMENT_UNPLACED && (before->flags & 0x08) &&
            c->start_line == before->end_line) {
            c->placement = before->placement;
            continue;
        }
        if (before != nullptr && before->placement != COMMENT_UNPLACED && continues(c, before) &&
            token_code != TK_LBRACE && token_code != -TK_RBRACE && token_code != -TK_END) {
            c->placement = before->placement;
            continue;
        }
        c->placement = class_by_token(c, before, token_code, reference_line, reference_offset, current_line,
                                      current_offset);
        if (c->placement == COMMENT_UNPLACED) break; // placed at a later token
    }
}

void collect_trailing_comments() {
    token_state& t = current_token;
    if (!(lexer_mode.reporting || lexer_mode.deferred_skip) || t.in_directive || !cs.on || !comments_kept())
        return;
    for (;;) {
        int c = t.current_char;
        if (c != '\n' && c != -1 && char_class(c) == CC_SPACE) {
            count_skipped(c);
            t.current_char = next_char();
            continue;
        }
        if (c == '-' && peek_after_current(0) == '-' && peek_after_current(1) != '<') {
            lex.token_start = current_char_offset();
            count_skipped('-');
            count_skipped(next_char());
            skip_line_comment(next_char());
            continue;
        }
        if (c == '/' && peek_after_current(0) == '*') {
            lex.token_start = current_char_offset();
            count_skipped('/');
            count_skipped(next_char());
            skip_block_comment();
            continue;
        }
        return;
    }
}

void comment_push() {
    comment_saved_state* saved = new_record<comment_saved_state>();
    saved->state = cs;
    saved->previous = cs.saved_stack;
    saved->state.saved_stack = nullptr;
    comment_collection_state inner{};
    inner.on = cs.on;
    inner.after_assignment = 1; // inside the braces the assignment's "::=" is behind
    inner.in_braces = 1;
    inner.last_line = cs.last_line;
    inner.last_offset = cs.last_offset;
    inner.saved_stack = saved;
    cs = inner;
}

void comment_pop() {
    comment_saved_state* saved = cs.saved_stack;
    if (saved == nullptr) return;
    release_chain(cs.pending);
    comment_collection_state outer = saved->state;
    outer.saved_stack = saved->previous;
    outer.on = cs.on;
    outer.last_line = cs.last_line;
    outer.last_offset = cs.last_offset;
    freemem(saved);
    cs = outer;
}

void set_comment_target(comment_record** list) {
    bool at_end = current_token.code == TK_EOF;
    place_comments(true, at_end ? TK_EOF : TK_NONE);
    cs.target = list;
    comment_record** tail = list;
    if (tail != nullptr)
        while (*tail != nullptr)
            tail = &(*tail)->next;
    comment_record* kept = nullptr;
    comment_record** kept_tail = &kept;
    comment_record* kept_last = nullptr;
    for (comment_record* c = cs.pending; c != nullptr;) {
        comment_record* next = c->next;
        c->next = nullptr;
        bool move = c != cs.current && (at_end || c->placement != COMMENT_UNPLACED);
        if (!move) {
            *kept_tail = c;
            kept_tail = &c->next;
            kept_last = c;
        } else if (tail != nullptr) {
            *tail = c;
            tail = &c->next;
        } else {
            release_comment(c);
            freemem(c);
        }
        c = next;
    }
    cs.pending = kept;
    cs.pending_last = kept_last;
    cs.reference_line = 0;
    cs.reference_offset = 0;
    cs.after_assignment = cs.in_braces;
    cs.after_brace = 0;
}

void comment_note_token(int32_t previous_code) {
    if (!comments_kept()) return;
    cs.last_line = lex.previous_line_number;
    cs.last_offset = lex.previous_end;
    switch (previous_code) {
    case TK_LBRACE:
        collect_trailing_comments();
        place_comments(true, TK_LBRACE);
        comment_push();
        break;
    case TK_RBRACE:
        comment_pop();
        collect_trailing_comments();
        cs.after_brace = 1;
        place_comments(true, -TK_RBRACE);
        break;
    case TK_ASSIGNMENT:
        place_comments(true, TK_ASSIGNMENT);
        collect_trailing_comments();
        cs.after_assignment = 1;
        place_comments(true, TK_ASSIGNMENT);
        break;
    case TK_BEGIN:
        collect_trailing_comments();
        place_comments(true, TK_BEGIN);
        comment_push();
        // A module body: each assignment's "::=" sets the mark again.
        cs.after_assignment = 0;
        cs.in_braces = 0;
        break;
    case TK_END:
        comment_pop();
        collect_trailing_comments();
        place_comments(true, -TK_END);
        break;
    default:
        break;
    }
}
