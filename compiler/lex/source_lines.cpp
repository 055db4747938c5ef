// Global lines mapped to files, local lines and modules; token offsets and columns.
#include "compiler/lex/source_lines.h"

#include <cstring>

#include "compiler/basic/command_line_state.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/lexer_state.h"
#include "compiler/ast/module_record.h"

namespace {

input_file_record* file_list = nullptr;

// The cell where the last walk of the module list stopped, for the current line.
struct module_walk_memo {
    module_list_cell* list; // the list it belongs to
    module_list_cell* cell;
    int32_t line;
};
module_walk_memo memo;

// The first file whose end line is 0 or not below the line, and its predecessor.
input_file_record* file_at_line(int32_t line, input_file_record** before) {
    input_file_record* previous = nullptr;
    for (input_file_record* f = file_list; f != nullptr; f = f->next) {
        if (line == 0 ? f->next == nullptr : (f->end_line == 0 || f->end_line >= line)) {
            if (before != nullptr) *before = previous;
            return f;
        }
        previous = f;
    }
    if (before != nullptr) *before = nullptr;
    return nullptr;
}

bool same_module_name(const module_record* a, const module_record* b) {
    if (a->name != nullptr && a->name == b->name) return true;
    return std::strcmp(module_name_text(a), module_name_text(b)) == 0;
}

// The module walk; with `remember`, it starts from and updates the remembered cell.
module_record* walk_modules(int32_t line, bool remember) {
    if (input_stack_in_include()) return module_being_parsed;
    if (module_list == nullptr) return module_being_parsed;
    if (line == 0) {
        module_list_cell* cell = module_list;
        while (cell->next != nullptr)
            cell = cell->next;
        return cell->module;
    }
    module_list_cell* start = module_list;
    if (remember && memo.list == module_list && memo.cell != nullptr && line >= memo.line) start = memo.cell;
    module_list_cell* found = nullptr;
    for (module_list_cell* cell = start; cell != nullptr; cell = cell->next)
        if (cell->module != nullptr && (cell->module->end_line == 0 || cell->module->end_line >= line)) {
            found = cell;
            break;
        }
    if (found == nullptr) return module_being_parsed;
    if (remember) memo = {module_list, found, line};
    module_record* module = found->module;
    if (module_being_parsed != nullptr && module != module_being_parsed && module->end_line != 0 &&
        !same_module_name(module, module_being_parsed))
        return module_being_parsed;
    return module;
}

} // namespace

void set_input_file_list(input_file_record* first) {
    file_list = first;
}

input_file_record* input_file_list() {
    return file_list;
}

const char* file_name_at_line(int32_t global_line) {
    // The lines of an INCLUDES file count from 1 in that file: its messages name it.
    if (input_stack_in_include() && current_input_name() != nullptr) return current_input_name();
    input_file_record* file = file_at_line(global_line, nullptr);
    return file != nullptr && file->name != nullptr ? file->name : "";
}

int32_t local_line(int32_t global_line) {
    if (global_line <= 0 || input_stack_in_include()) return global_line;
    input_file_record* before = nullptr;
    input_file_record* file = file_at_line(global_line, &before);
    if (file == nullptr || before == nullptr) return global_line;
    return global_line - before->end_line;
}

module_record* current_module() {
    return walk_modules(current_token.line, true);
}

module_record* module_at_line(int32_t global_line) {
    return walk_modules(global_line, false);
}

const char* module_name_at_line(int32_t global_line) {
    return module_name_text(module_at_line(global_line));
}

int64_t token_file_offset(bool before_skipped) {
    if (lex.stream == nullptr || lex.line_offset < 0) return 0;
    int64_t offset = lex.line_offset + lex.token_start;
    if (before_skipped) offset -= lex.counters.skipped;
    return offset < 0 ? 0 : offset;
}

int32_t column_of(const char* text, int32_t offset) {
    int32_t column = 0;
    if (text != nullptr)
        for (int32_t i = 0; i < offset && text[i] != '\0'; ++i)
            column = text[i] == '\t' ? (column / 8 + 1) * 8 : column + 1;
    return column + 1;
}

const char* source_text(bool from_token) {
    if (from_token) {
        int32_t start = lex.token_start;
        if (start < 0) start = 0;
        if (start > lex.line_length) start = lex.line_length;
        return lex.line + start;
    }
    if (!read_next_line()) return nullptr;
    return lex.line;
}

void source_lines_reset() {
    memo = module_walk_memo{};
}
