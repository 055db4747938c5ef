// Saved source positions and the stack of suspended inputs.
#include "compiler/lex/input_stack.h"

#include <cstdio>
#include <cstring>

#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/compile_state.h"
#include "compiler/basic/files.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/lex/comment_collection.h"
#include "compiler/lex/outline.h"
#include "compiler/lex/lexer_state.h"
#include "compiler/lex/token_codes.h"
#include "compiler/ast/module_record.h"

reread_scope_hooks_table reread_scope_hooks{};

void* current_dummy_list = nullptr;
void* current_dummy_mark = nullptr;

namespace {

// A binding taken off the scope chain while another module's text is re-read.
struct held_binding {
    name_atom* atom;
    name_binding* binding;
    name_atom* module; // rebind_name clears it; it is put back
    held_binding* next;
};

// One suspended input.
struct input_state {
    token_state token; // code, line, current character, directive flag and values
    int32_t line_length;
    int32_t read_pos;
    bool at_end;
    int32_t token_start;
    int64_t line_offset;
    uint32_t line_serial;
    int32_t previous_length;
    int32_t previous_start;
    int32_t previous_end;
    int32_t previous_line_number;
    uint32_t previous_serial;
    int64_t previous_line_offset;
    lexer_counters counters;
    char line[LINE_BUFFER_SIZE];
    char previous_line[LINE_BUFFER_SIZE];
    const char* file_name;
    input_state* previous; // the stack link
    FILE* stream;
    long stream_offset;
    void* dummy_list;
    void* dummy_mark;
    module_record* module; // the module being parsed when the input was suspended
    name_binding* scope_mark;
    bool switched_module;
    name_binding* mark_after_unbinding; // head of the scope chain once the names were taken off
    held_binding* held;                 // those names, oldest first
    comment_collection_state comments;
    bool reread; // suspended by restore_position
};

input_state* top = nullptr;
int depth = 0;
held_binding* collecting = nullptr;

// True in the phases that re-read text without suspending an input: pass2 and printasn.
bool rereading_phase() {
    return phase_number == 3 || phase_number == 7 || phase_number == 8;
}

// The binding at the head of the scope chain (none at the sentinel).
name_binding* scope_head_binding() {
    return scope_head != nullptr ? scope_head->binding : nullptr;
}

void hold_popped(name_atom* atom, name_binding* popped) {
    held_binding* cell = new_record<held_binding>();
    cell->atom = atom;
    cell->binding = popped;
    cell->module = popped->module;
    cell->next = collecting; // popped newest first, so the list ends up oldest first
    collecting = cell;
}

// The offset of the stream for a seek back; an offset that cannot be had is fatal.
long stream_offset_or_fail(FILE* stream, const char* name) {
    long offset = std::ftell(stream);
    if (offset < 0) {
        std::perror(name != nullptr ? name : "input");
        report_error(ERROR_FATAL, 0, current_token.line, "%s", msg::A0273S);
    }
    return offset;
}

void seek_or_fail(FILE* stream, int64_t offset) {
    if (std::fseek(stream, long(offset), SEEK_SET) != 0)
        report_error(ERROR_FATAL, 0, current_token.line, "%s", msg::A0273S);
}

// Makes the position's dummy-parameter list current and binds its names in a scope of
// their own, whose mark is taken now: the mark saved with the position belongs to the
// parse that saved it, and its bindings may be gone.
void enter_dummy_scope(const source_position* position) {
    current_dummy_list = position->dummy_list;
    current_dummy_mark = nullptr;
    if (current_dummy_list == nullptr) return;
    if (reread_scope_hooks.current_scope_mark == nullptr || reread_scope_hooks.rebind_dummy_parameters == nullptr)
        return;
    current_dummy_mark = reread_scope_hooks.current_scope_mark();
    reread_scope_hooks.rebind_dummy_parameters(static_cast<dummy_parameter*>(current_dummy_list));
}

// Unbinds the dummy-parameter scope of a re-read that ends.
void leave_dummy_scope() {
    if (current_dummy_list != nullptr && reread_scope_hooks.end_dummy_scope != nullptr)
        reread_scope_hooks.end_dummy_scope(static_cast<name_binding*>(current_dummy_mark));
    current_dummy_list = nullptr;
    current_dummy_mark = nullptr;
}

} // namespace

source_position* save_position() {
    const token_state& t = current_token;
    source_position* position = new_record<source_position>();
    bool from_string_start = t.code == TK_CSTRING && t.string_continued;
    position->line = from_string_start ? t.string_start_line : t.line;
    position->column = from_string_start ? t.string_start_column : lex.token_start;
    position->file_offset = from_string_start ? t.string_start_offset : lex.line_offset;
    position->file_name = lex.file_name;
    if (lex.stream != nullptr && position->file_offset < 0) {
        std::perror(lex.file_name != nullptr ? lex.file_name : "input");
        report_error(ERROR_FATAL, 0, t.line, "%s", msg::A0273S);
    }
    position->token_code = t.code;
    position->dummy_list = current_dummy_list;
    position->dummy_mark = current_dummy_mark;
    position->module = module_being_parsed;
    position->comment_switch = comment_collection.on;
    if (reread_scope_hooks.copy_definition_path != nullptr)
        position->definition_path = reread_scope_hooks.copy_definition_path();
    // A name at the position gets its outline item now: the text may be skipped.
    outline_reference_at_position();
    return position;
}

void push_input(module_record* module) {
    input_state* s = new_record<input_state>();
    s->token = current_token;
    s->line_length = lex.line_length;
    s->read_pos = lex.read_pos;
    s->at_end = lex.at_end;
    s->token_start = lex.token_start;
    s->line_offset = lex.line_offset;
    s->line_serial = lex.line_serial;
    s->previous_length = lex.previous_length;
    s->previous_start = lex.previous_start;
    s->previous_end = lex.previous_end;
    s->previous_line_number = lex.previous_line_number;
    s->previous_serial = lex.previous_serial;
    s->previous_line_offset = lex.previous_line_offset;
    s->counters = lex.counters;
    std::memcpy(s->line, lex.line, size_t(lex.line_length) + 1);
    std::memcpy(s->previous_line, lex.previous_line, size_t(lex.previous_length) + 1);
    s->file_name = lex.file_name;
    s->stream = lex.stream;
    s->stream_offset = lex.stream != nullptr ? stream_offset_or_fail(lex.stream, lex.file_name) : 0;
    s->dummy_list = current_dummy_list;
    s->dummy_mark = current_dummy_mark;
    s->module = module_being_parsed;
    s->scope_mark = module_scope_mark;
    s->comments = comment_collection;
    s->previous = top;
    top = s;
    ++depth;
    if (depth > INPUT_DEPTH_LIMIT) report_error(ERROR_FATAL, 0, current_token.line, "%s", msg::C0103S);

    int32_t next_serial = lex.line_serial + 1;
    lex.line[0] = '\0';
    lex.line_length = 0;
    lex.read_pos = 0;
    lex.at_end = false;
    lex.token_start = 0;
    lex.line_serial = next_serial;
    current_token.line = 1;
    current_token.code = TK_NONE;
    current_token.current_char = ' ';
    set_directive_flag(false);
    clear_comment_state();

    if (module != nullptr && module != module_being_parsed) {
        s->switched_module = true;
        // The names of the module being parsed are taken off; without a module being
        // parsed nothing is.
        if (module_being_parsed != nullptr) {
            collecting = nullptr;
            pop_scope(module_scope_mark, hold_popped, nullptr);
            s->held = collecting;
            collecting = nullptr;
        }
        s->mark_after_unbinding = scope_head_binding();
        if (reread_scope_hooks.bind_module_names != nullptr) reread_scope_hooks.bind_module_names(module);
        module_being_parsed = module;
        module_scope_mark = s->mark_after_unbinding;
    }
}

void pop_input() {
    input_state* s = top;
    if (s == nullptr) return;
    if (s->switched_module) {
        pop_scope(s->mark_after_unbinding, nullptr, nullptr);
        for (held_binding* cell = s->held; cell != nullptr; cell = cell->next) {
            rebind_name(cell->atom, cell->binding);
            cell->binding->module = cell->module;
        }
    }
    module_being_parsed = s->module;
    module_scope_mark = s->scope_mark;
    current_token = s->token;
    lex.line_length = s->line_length;
    lex.read_pos = s->read_pos;
    lex.at_end = s->at_end;
    lex.token_start = s->token_start;
    lex.line_offset = s->line_offset;
    lex.line_serial = s->line_serial;
    lex.previous_length = s->previous_length;
    lex.previous_start = s->previous_start;
    lex.previous_end = s->previous_end;
    lex.previous_line_number = s->previous_line_number;
    lex.previous_serial = s->previous_serial;
    lex.previous_line_offset = s->previous_line_offset;
    lex.counters = s->counters;
    std::memcpy(lex.line, s->line, size_t(s->line_length) + 1);
    std::memcpy(lex.previous_line, s->previous_line, size_t(s->previous_length) + 1);
    lex.file_name = s->file_name;
    lex.stream = s->stream;
    current_dummy_list = s->dummy_list;
    current_dummy_mark = s->dummy_mark;
    comment_collection = s->comments;
    set_directive_flag(current_token.in_directive != 0);
    top = s->previous;
    --depth;
    FILE* stream = s->stream;
    long offset = s->stream_offset;
    freemem(s);
    if (stream != nullptr) seek_or_fail(stream, offset);
}

void restore_position(const source_position* position) {
    bool rereading = rereading_phase();
    if (!rereading) {
        push_input(position->module);
        top->reread = true;
    }
    enter_dummy_scope(position);
    const char* name = position->file_name;
    if (rereading || lex.stream == nullptr || lex.file_name == nullptr || name == nullptr ||
        std::strcmp(lex.file_name, name) != 0) {
        FILE* stream = name != nullptr ? open_file(name, "rb") : nullptr;
        if (stream == nullptr) report_error(ERROR_FATAL, 0, 0, msg::C0104S, name != nullptr ? name : "");
        lex.stream = stream;
        lex.file_name = name;
    }
    current_token.line = position->line;
    seek_or_fail(lex.stream, position->file_offset);
    clear_line_buffer();
    set_comment_switch(position->comment_switch != 0);
    if (!read_next_line()) lex.line_offset = position->file_offset;
    int32_t column = position->column < 0 ? 0 : position->column;
    lex.read_pos = column < lex.line_length ? column : lex.line_length;
    current_token.current_char = next_char();
    next_token();
}

void end_input() {
    leave_dummy_scope();
    if (rereading_phase()) {
        if (lex.stream != nullptr) close_file(lex.stream);
        lex.stream = nullptr;
        lex.at_end = true;
        lex.read_pos = lex.line_length;
        current_token.current_char = ' ';
        return;
    }
    if (top != nullptr && lex.stream != nullptr && lex.stream != top->stream) close_file(lex.stream);
    pop_input();
    // The suspended input's dummies are bound again where the re-read unbound them.
    if (current_dummy_list != nullptr && reread_scope_hooks.rebind_dummy_parameters != nullptr)
        reread_scope_hooks.rebind_dummy_parameters(static_cast<dummy_parameter*>(current_dummy_list));
}

int input_depth() {
    return depth;
}

bool input_stack_in_include() {
    return top != nullptr && !top->reread;
}

void input_stack_reset() {
    top = nullptr;
    depth = 0;
    collecting = nullptr;
    current_dummy_list = nullptr;
    current_dummy_mark = nullptr;
}
