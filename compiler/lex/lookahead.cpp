// peek_tokens: up to three tokens of lookahead, read with reporting off and then undone.
#include <cstdio>
#include <cstring>

#include "compiler/basic/heap.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/recovery.h"
#include "compiler/lex/lexer_state.h"
#include "compiler/lex/token_codes.h"

namespace {

// Everything that reading tokens changes, saved before a lookahead.
struct lexer_snapshot {
    token_state token;
    int32_t line_length;
    int32_t read_pos;
    bool at_end;
    int32_t token_start;
    int64_t line_offset;
    uint32_t line_serial;
    lexer_counters counters;
    long stream_offset;
    char line[LINE_BUFFER_SIZE];
};

lexer_snapshot snapshot;
bool peeking = false;

// Releases the strings of a token read only to be looked at.
void release_token_strings(token_state& t) {
    freemem(t.real_text);
    freemem(t.bit_string);
    for (string_pieces* cell = t.cstring; cell != nullptr;) {
        string_pieces* next = cell->next;
        freemem(cell->piece);
        freemem(cell);
        cell = next;
    }
    t.real_text = nullptr;
    t.bit_string = nullptr;
    t.cstring = nullptr;
}

void take_snapshot() {
    snapshot.token = current_token;
    snapshot.line_length = lex.line_length;
    snapshot.read_pos = lex.read_pos;
    snapshot.at_end = lex.at_end;
    snapshot.token_start = lex.token_start;
    snapshot.line_offset = lex.line_offset;
    snapshot.line_serial = lex.line_serial;
    snapshot.counters = lex.counters;
    std::memcpy(snapshot.line, lex.line, size_t(lex.line_length) + 1);
    snapshot.stream_offset = lex.stream != nullptr ? std::ftell(lex.stream) : 0;
}

void restore_snapshot() {
    current_token = snapshot.token;
    lex.line_length = snapshot.line_length;
    lex.read_pos = snapshot.read_pos;
    lex.at_end = snapshot.at_end;
    lex.token_start = snapshot.token_start;
    lex.line_offset = snapshot.line_offset;
    lex.line_serial = snapshot.line_serial;
    lex.counters = snapshot.counters;
    std::memcpy(lex.line, snapshot.line, size_t(snapshot.line_length) + 1);
    set_directive_flag(current_token.in_directive != 0);
}

} // namespace

void peek_tokens() {
    if (peeking) return; // no lookahead inside a lookahead: the slots are being filled
    take_snapshot();
    {
        scoped_recovery_flag in_peek(peeking, true);
        scoped_recovery_flag reporting(lexer_mode.reporting, false);
        scoped_recovery_flag skipping(lexer_mode.deferred_skip, false);
        scoped_recovery_flag counting(lexer_mode.column_counting, false);
        try {
            for (int i = 0; i < LOOKAHEAD_SLOTS; ++i) {
                if (i > 0 && lookahead[i - 1].code == TK_EOF) {
                    lookahead[i] = lookahead_slot{TK_EOF, nullptr, num_zero};
                    continue;
                }
                next_token();
                lookahead[i] = lookahead_slot{current_token.code, current_token.atom, current_token.number};
                release_token_strings(current_token);
            }
        } catch (...) {
            restore_snapshot();
            throw;
        }
    }
    // The file is put back only when the lookahead read lines from it.
    bool lines_read = lex.line_serial != snapshot.line_serial;
    restore_snapshot();
    if (lines_read && lex.stream != nullptr &&
        (snapshot.stream_offset < 0 || std::fseek(lex.stream, snapshot.stream_offset, SEEK_SET) != 0))
        report_error(ERROR_FATAL, 0, current_token.line, "%s", msg::A0273S);
}
