// The lexer's input side: the line buffer and its reader, stepping back, the previous
// token's line, line capture and switching, the current input, and the reset of the
// whole lexer.
#include <cstring>
#include <utility>

#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/files.h"
#include "compiler/basic/message_suppression.h"
#include "compiler/basic/recovery.h"
#include "compiler/lex/comment_collection.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer_state.h"
#include "compiler/lex/lexer_view.h"
#include "compiler/lex/outline.h"
#include "compiler/lex/name_text.h"
#include "compiler/basic/printed_messages.h"
#include "compiler/lex/reserved_words.h"
#include "compiler/lex/source_lines.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"
#include "compiler/ast/module_record.h"

namespace {

char line_storage[LINE_BUFFER_SIZE];
char previous_storage[LINE_BUFFER_SIZE];
char incoming[LINE_BUFFER_SIZE]; // a line being read, copied in once it is complete

// The state without input: both buffers empty, no known file offset.
lexer_state initial_state() {
    lexer_state state{};
    state.line = line_storage;
    state.previous_line = previous_storage;
    state.line_offset = -1;
    state.previous_line_offset = -1;
    return state;
}

} // namespace

lexer_state lex = initial_state();
lexer_switches lexer_mode = {true, false, false, false, false, false, false, false, false, false, false};

num_value* num_two;
num_value* num_three;
num_value* num_four;
num_value* num_five;
num_value* num_six;
num_value* num_ten;
num_value* num_eleven;
num_value* num_twenty_nine;

namespace {

int32_t last_line_of_token = 0;

// The line state saved by use_previous_token_line.
struct saved_line_state {
    bool active;
    char* line;
    char* previous_line;
    int32_t length;
    int32_t previous_length;
    int32_t token_start;
    int32_t read_pos;
    int32_t line_number;
    bool at_end;
};
saved_line_state saved_for_message;

// The length of the line that read_line left in `incoming`: up to its line feed, else
// up to its last byte that is not 0 (the buffer was zero-filled before the read).
int32_t incoming_length() {
    const void* newline = std::memchr(incoming, '\n', LINE_BUFFER_SIZE - 1);
    if (newline != nullptr) return int32_t(static_cast<const char*>(newline) - incoming) + 1;
    int32_t length = LINE_BUFFER_SIZE - 2;
    while (length > 0 && incoming[length - 1] == '\0')
        --length;
    return length;
}

} // namespace

int32_t current_char_offset() {
    if (lex.at_end) return lex.line_length;
    return lex.read_pos > 0 ? lex.read_pos - 1 : 0;
}

bool read_next_line() {
    if (lex.stream == nullptr) return false;
    long offset = std::ftell(lex.stream);
    std::memset(incoming, 0, sizeof incoming);
    if (read_line(incoming, LINE_BUFFER_SIZE, lex.stream) == nullptr) return false;
    // A comment that runs on past the buffer (a line longer than the buffer) keeps the
    // part read so far.
    comment_take_line_buffer();
    int32_t length = incoming_length();
    std::memcpy(lex.line, incoming, size_t(length));
    lex.line[length] = '\0';
    lex.line_length = length;
    lex.read_pos = 0;
    lex.line_offset = offset;
    ++lex.line_serial;
    return true;
}

void clear_line_buffer() {
    lex.line[0] = '\0';
    lex.line_length = 0;
    lex.read_pos = 0;
    lex.token_start = 0;
    lex.at_end = false;
    ++lex.line_serial;
}

int next_char() {
    if (lex.at_end) return -1;
    if (lex.read_pos >= lex.line_length) {
        if (!read_next_line()) {
            lex.read_pos = lex.line_length;
            lex.at_end = true;
            return -1;
        }
    }
    return static_cast<unsigned char>(lex.line[lex.read_pos++]);
}

void step_back() {
    if (lex.at_end) {
        lex.at_end = false;
        return;
    }
    if (lex.read_pos > 0) --lex.read_pos;
}

void set_directive_flag(bool on) {
    current_token.in_directive = on ? 1 : 0;
    recovery_state.in_directive = on;
}

void set_current_input(FILE* stream, const char* name) {
    lex.stream = stream;
    lex.file_name = name;
    clear_line_buffer();
    long offset = stream != nullptr ? std::ftell(stream) : -1;
    lex.line_offset = offset;
    current_token.code = TK_NONE;
    current_token.current_char = ' ';
    set_directive_flag(false);
}

void input_stream_closed(FILE* stream) {
    if (stream != nullptr && lex.stream == stream) lex.stream = nullptr;
}

FILE* current_input_stream() {
    return lex.stream;
}

const char* current_input_name() {
    return lex.file_name;
}

int32_t last_token_line() {
    return last_line_of_token;
}

void set_last_token_line(int32_t line) {
    last_line_of_token = line;
}

void copy_line_for_previous_token() {
    if (lex.previous_serial != lex.line_serial) {
        std::memcpy(lex.previous_line, lex.line, size_t(lex.line_length) + 1);
        lex.previous_length = lex.line_length;
        lex.previous_serial = lex.line_serial;
        lex.previous_line_offset = lex.line_offset;
    }
}

void mark_token_start(bool back_one) {
    int32_t start = lex.read_pos - (back_one ? 1 : 0);
    lex.token_start = start > 0 ? start : 0;
    copy_line_for_previous_token();
    lex.previous_start = lex.token_start;
    lex.previous_line_number = current_token.line;
    last_line_of_token = current_token.line;
}

void skip_rest_of_line() {
    clear_line_buffer();
    current_token.current_char = ' ';
    count_line();
    set_comment_switch(true);
}

namespace {

// Fills `stored` with a pooled copy of the current line state.
void capture_into(captured_line& stored) {
    stored.text = static_cast<char*>(getmem(uint32_t(lex.line_length) + 1));
    std::memcpy(stored.text, lex.line, size_t(lex.line_length) + 1);
    stored.length = lex.line_length;
    stored.token_start = lex.token_start;
    stored.read_pos = lex.read_pos;
    stored.line = current_token.line;
}

} // namespace

captured_line* capture_line() {
    captured_line* stored = new_record<captured_line>();
    capture_into(*stored);
    return stored;
}

void use_line(const captured_line* stored) {
    if (stored == nullptr) return;
    int32_t length = stored->length;
    if (length < 0) length = 0;
    if (length > LINE_BUFFER_SIZE - 1) length = LINE_BUFFER_SIZE - 1;
    std::memcpy(lex.line, stored->text, size_t(length));
    lex.line[length] = '\0';
    lex.line_length = length;
    lex.token_start = stored->token_start < 0 ? 0 : stored->token_start;
    lex.read_pos = stored->read_pos < 0 ? 0 : (stored->read_pos > length ? length : stored->read_pos);
    lex.at_end = false;
    current_token.line = stored->line;
    ++lex.line_serial;
}

void swap_line(captured_line* stored) {
    if (stored == nullptr) return;
    captured_line current{};
    capture_into(current);
    use_line(stored);
    freemem(stored->text);
    *stored = current;
}

int32_t use_previous_token_line() {
    saved_for_message = {true,
                         lex.line,
                         lex.previous_line,
                         lex.line_length,
                         lex.previous_length,
                         lex.token_start,
                         lex.read_pos,
                         current_token.line,
                         lex.at_end};
    std::swap(lex.line, lex.previous_line);
    lex.line_length = lex.previous_length;
    lex.token_start = lex.previous_start;
    lex.read_pos = lex.previous_end;
    lex.at_end = false;
    current_token.line = lex.previous_line_number;
    return lex.previous_line_number;
}

void restore_line_state() {
    if (!saved_for_message.active) return;
    lex.line = saved_for_message.line;
    lex.previous_line = saved_for_message.previous_line;
    lex.line_length = saved_for_message.length;
    lex.previous_length = saved_for_message.previous_length;
    lex.token_start = saved_for_message.token_start;
    lex.read_pos = saved_for_message.read_pos;
    current_token.line = saved_for_message.line_number;
    lex.at_end = saved_for_message.at_end;
    saved_for_message.active = false;
}

void lexer_reset() {
    fill_reserved_word_texts();
    lex = initial_state();
    line_storage[0] = '\0';
    previous_storage[0] = '\0';
    saved_for_message = saved_line_state{};
    last_line_of_token = 0;
    current_token = token_state{};
    current_token.code = TK_EOF;
    current_token.current_char = ' ';
    current_token.line = 1;
    lexer_mode = lexer_switches{};
    lexer_mode.reporting = true;
    set_warnings_enabled(true);
    for (lookahead_slot& slot : lookahead)
        slot = lookahead_slot{};
    printed_messages_reset();
    clear_comment_state();
    outline_reset();
    input_stack_reset();
    source_lines_reset();
    module_being_parsed = nullptr;
    syntax_version_reset();
    set_directive_flag(false);
    underscore_used = false;
    set_input_file_list(nullptr);
    num_two = num_from_int64(2);
    num_three = num_from_int64(3);
    num_four = num_from_int64(4);
    num_five = num_from_int64(5);
    num_six = num_from_int64(6);
    num_ten = num_from_int64(10);
    num_eleven = num_from_int64(11);
    num_twenty_nine = num_from_int64(29);
}
