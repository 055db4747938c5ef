// The compiler library's entry points, the progress reports and the result rows.
//
// Heaps: between calls the library's active heap is empty and the context's kept heap
// holds the last result (or nothing). A compilation runs on a fresh working heap; the
// control-table phase moves the working heap aside and builds the control table and the
// rows in a result heap of their own, which compiler_compile leaves in the kept heap
// after the working heap has been freed.
#include "compiler/driver/compiler_library.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

#include "compiler/codegen/codegen_phase.h"
#include "compiler/basic/heap.h"
#include "compiler/driver/command_text.h"
#include "compiler/driver/compile_main.h"
#include "compiler/driver/driver.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/message_text.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/recovery.h"
#include "compiler/lex/lexer_view.h"
#include "compiler/outputs/outputs.h"
#include "compiler/parse/module_parser.h"
#include "compiler/ast/module_record.h"
#include "platform/process_lock.h"

namespace {

void* default_allocate(uint32_t size) {
    return std::malloc(size);
}
void* default_reallocate(void* block, uint32_t size) {
    return std::realloc(block, size);
}
void default_release(void* block) {
    std::free(block);
}

// Skips blanks (space, CR, tab, LF).
const char* skip_blanks(const char* text) {
    while (is_command_blank(*text))
        ++text;
    return text;
}

// The heaps of a compilation: on entry the library's active heap is moved into the
// kept heap and a fresh one becomes active; `restore` puts the entry heap back as the
// active heap and leaves in the kept heap the heap that owns the result, or an empty
// heap when no result was taken.
class compile_heaps {
public:
    explicit compile_heaps(compiler_context* context) : context_(context) {
        save_heap(kept_heap_of(context_));
        old_result_ = context_->result;
        context_->result = nullptr;
        entry_ = context_->kept_heap;
    }
    void restore(bool result_taken) {
        heap_state taken = context_->kept_heap; // the result heap when one was taken
        context_->kept_heap = entry_;
        swap_in_heap(kept_heap_of(context_));
        context_->result = old_result_;
        context_->kept_heap = result_taken ? taken : heap_state{};
    }

private:
    compiler_context* context_;
    void* old_result_;
    heap_state entry_;
};

// The status of a compile_main that returned `failed` (its return value).
int compile_status(const compiler_context* context, int failed) {
    if (failed == 0) return COMPILER_STATUS_OK;
    if (context->flags & CTX_CANCELLED) return COMPILER_STATUS_CANCELLED;
    if (context->status != 0) return context->status;
    return COMPILER_STATUS_FAILED;
}

// A module's position in the module list (0 for the first), or -1.
int32_t module_index(const module_record* module) {
    int32_t index = 0;
    for (module_list_cell* cell = module_list; cell != nullptr; cell = cell->next, ++index)
        if (cell->module == module) return index;
    return -1;
}

// The index of the module of a global line: the first module whose end line is 0 or
// not before the line, else the last module.
int32_t module_index_of_line(int32_t line) {
    int32_t index = 0;
    for (module_list_cell* cell = module_list; cell != nullptr; cell = cell->next, ++index)
        if (cell->module->end_line == 0 || cell->module->end_line >= line || cell->next == nullptr)
            return index;
    return 0;
}

// A zeroed array of `count` rows from the active heap; null for no rows.
template <typename T>
T* new_rows(int64_t count) {
    if (count <= 0) return nullptr;
    uint64_t bytes = uint64_t(count) * sizeof(T);
    if (bytes > UINT32_MAX) report_error(ERROR_FATAL, 0, 0, "%s", msg::C0122S);
    return static_cast<T*>(getmem(uint32_t(bytes)));
}

void fill_module_rows(compiler_context* context) {
    int32_t count = 0;
    for (module_list_cell* cell = module_list; cell != nullptr; cell = cell->next)
        ++count;
    context->module_count = count;
    context->module_rows = new_rows<compiler_module_row>(count);
    int32_t i = 0;
    for (module_list_cell* cell = module_list; cell != nullptr; cell = cell->next, ++i) {
        compiler_module_row& row = context->module_rows[i];
        row.name = dupstr(module_name_text(cell->module));
        if (const char* oid = module_oid_text(cell->module)) {
            std::string braced = std::string("{") + oid + "}";
            row.oid_text = dupstr(braced.c_str());
        }
        // A module lies within one file: the file of its end line holds its first line.
        const char* file = file_name_at_line(cell->module->end_line);
        if (file != nullptr && file[0] != '\0') row.file_name = dupstr(file);
    }
}

void fill_pdu_rows(compiler_context* context, const codegen_model* model, int32_t count) {
    context->pdu_rows = new_rows<compiler_pdu_row>(count);
    for (int32_t i = 0; i < count; ++i) {
        const codegen_pdu_entry* pdu = codegen_pdu(model, i);
        compiler_pdu_row& row = context->pdu_rows[i];
        row.type_number = pdu->type_number;
        row.module_index =
            pdu->module != nullptr ? module_index(pdu->module) : module_index_of_line(pdu->definition_line);
        row.line = local_line(pdu->definition_line);
        row.pdu_flag = int32_t((pdu->flags >> 19) & 1u);
    }
}

void fill_value_rows(compiler_context* context, const codegen_model* model) {
    int32_t total = codegen_value_count(model);
    int32_t with_entry = 0;
    for (int32_t i = 0; i < total; ++i)
        with_entry += codegen_value(model, i)->value_number != -1;
    if (with_entry == 0) return;
    context->value_rows = new_rows<compiler_value_row>(with_entry);
    int32_t running = 0;
    for (int32_t i = 0; i < total; ++i) {
        const codegen_value_entry* value = codegen_value(model, i);
        if (value->value_number == -1) continue;
        compiler_value_row& row = context->value_rows[running];
        row.value_number = running++;
        row.module_index =
            value->module != nullptr ? module_index(value->module) : module_index_of_line(value->line);
        row.line = local_line(value->line);
    }
}

// The type rows: the type entries that the builder mapped to a line above 1 (kind 0), then
// one row per object-reference entry of the builder (kind 2), whose line the builder chose.
void fill_type_rows(compiler_context* context) {
    const ctable_type_locations* table = ctable_type_location_table();
    if (table == nullptr) return;
    int32_t count = table->object_count;
    for (int i = 0; i < table->type_count; ++i)
        count += table->type_lines[i] > 1;
    context->type_row_count = count;
    context->type_rows = new_rows<compiler_type_row>(count);
    int32_t at = 0;
    auto add = [&](int32_t index, int32_t line, int32_t kind) {
        compiler_type_row& row = context->type_rows[at++];
        row.type_index = index;
        row.module_index = module_index_of_line(line);
        row.line = local_line(line);
        row.kind = kind;
    };
    for (int i = 0; i < table->type_count; ++i)
        if (table->type_lines[i] > 1) add(i, table->type_lines[i], 0);
    for (int j = 0; j < table->object_count; ++j)
        add(table->type_count + j, table->object_lines[j], 2);
}

} // namespace

compiler_context* compiler_new_context(compiler_allocate_fn allocate, compiler_release_fn release,
                                       compiler_reallocate_fn reallocate) {
    if (allocate == nullptr) allocate = default_allocate;
    if (release == nullptr) release = default_release;
    if (reallocate == nullptr) reallocate = default_reallocate;
    auto* context = static_cast<compiler_context*>(allocate(uint32_t(sizeof(compiler_context))));
    if (context == nullptr) return nullptr;
    std::memset(static_cast<void*>(context), 0, sizeof(compiler_context));
    context->allocate = allocate;
    context->release = release;
    context->reallocate = reallocate;
    return context;
}

void compiler_set_progress(compiler_context* context, void* user, compiler_progress_fn callback) {
    if (context == nullptr) return;
    context->progress = callback;
    context->progress_user = user;
}

int compiler_compile(compiler_context* context, const char* option_text, const char* error_file_name,
                     void** result) {
    if (result != nullptr) *result = nullptr;
    if (context == nullptr || option_text == nullptr || error_file_name == nullptr)
        return COMPILER_STATUS_BAD_ARGUMENTS;
    option_text = skip_blanks(option_text);
    error_file_name = skip_blanks(error_file_name);
    if (*error_file_name == '\0') return COMPILER_STATUS_BAD_ARGUMENTS;

    std::lock_guard<std::recursive_mutex> lock(process_lock());
    compile_heaps heaps(context);

    std::string error_file = error_file_name;
    size_t capacity = command_text_capacity(option_text, error_file.c_str());
    char* text = capacity <= UINT32_MAX ? static_cast<char*>(context->allocate(uint32_t(capacity))) : nullptr;
    if (text == nullptr) {
        // Nothing was compiled: the context, the heaps and the option word stay as they were.
        heaps.restore(false);
        return COMPILER_STATUS_FAILED;
    }
    build_command_text(text, capacity, option_text, error_file.c_str());

    char* words[COMMAND_WORD_SLOTS];
    int word_count = split_command_words(text, words, COMMAND_WORD_SLOTS);
    int status = COMPILER_STATUS_TOO_MANY_WORDS;
    if (word_count > 0) {
        context->command_text = nullptr;
        context->flags &= ~CTX_CANCELLED;
        context->status = 0;
        status = compile_status(context, compile_main(context, word_count, words));
    }
    context->release(text);

    bool result_taken = false;
    if (context->result != nullptr && status == COMPILER_STATUS_OK) {
        if (result != nullptr) *result = context->result;
        result_taken = true;
        swap_in_heap(kept_heap_of(context));
        end_compile(true);
    }
    heaps.restore(result_taken);
    context->option_word = options.groups[0].value;
    current_context = nullptr;
    return status;
}

void compiler_release_result(compiler_context* context, void*) {
    if (context == nullptr) return;
    std::lock_guard<std::recursive_mutex> lock(process_lock());
    swap_in_heap(kept_heap_of(context));
    free_all_memory();
    swap_in_heap(kept_heap_of(context));
    forget_released_compilation();
    context->result = nullptr;
    context->option_word = 0;
    context->module_count = 0;
    context->type_row_count = 0;
    context->module_rows = nullptr;
    context->pdu_rows = nullptr;
    context->value_rows = nullptr;
    context->type_rows = nullptr;
}

void compiler_free_context(compiler_context* context) {
    if (context != nullptr) context->release(context);
}

int compiler_version_banner(char* buffer, size_t size, bool ide_form) {
    static const char plain[] = "Vyr Sornal Library ASN.1 Compiler, Version 1.0.0\n"
                                "Copyright (C) Vyr.  All rights reserved.\n";
    static const char ide[] = "Vyr Sornal Library ASN.1 Compiler, Version 1.0.0 (Vyr Tessal environment)\n"
                              "Copyright (C) Vyr.  All rights reserved.\n";
    const char* banner = ide_form ? ide : plain;
    if (buffer != nullptr && size > 0) std::snprintf(buffer, size, "%s", banner);
    return int(std::strlen(banner));
}

void report_progress(compiler_context* context, const int* percent, const char* format,
                     const char* argument) {
    if (context == nullptr || context->progress == nullptr) return;
    std::string text;
    if (format == nullptr) {
        text = "Exiting...";
    } else {
        message_arg arg(argument);
        std::string message = format_message_args(format, &arg, argument != nullptr ? 1 : 0);
        // The buffer holds the message, "..", and the terminator; a longer message is cut.
        size_t room = PROGRESS_TEXT_CAPACITY - 3;
        if (message.size() > room) message.resize(room);
        message += "..";
        text = message.size() > 8 ? message.substr(8) : std::string();
    }
    int shown = int(uint8_t(percent != nullptr ? *percent : 0));
    if (context->progress(context->progress_user, shown, text.c_str()) != 0) {
        context->flags |= CTX_CANCELLED;
        finish_done = true;
        leave_through_fatal_exit(-1);
    }
}

void fill_compile_result(compiler_context* context, codegen_model* model) {
    if (context == nullptr || model == nullptr) return;
    int32_t pdu_count = codegen_pdu_count(model);
    if (pdu_count <= 0) return;
    fill_module_rows(context);
    fill_pdu_rows(context, model, pdu_count);
    fill_value_rows(context, model);
    fill_type_rows(context);
}

void swap_result_heap() {
    if (current_context != nullptr && (current_context->flags & CTX_RESULT_HEAP) != 0)
        swap_in_heap(kept_heap_of(current_context));
}
