// The record that a caller of the compiler library creates and passes to every call:
// the caller's memory functions, the progress callback, the status noted during a
// compilation, the heap that owns the last result, and the result rows that map
// control-table entries back to source lines.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compiler/basic/heap.h"

using compiler_allocate_fn = void* (*)(uint32_t size);
using compiler_reallocate_fn = void* (*)(void* block, uint32_t size);
using compiler_release_fn = void (*)(void* block);
using compiler_progress_fn = int (*)(void* user, int percent, const char* text);

// Bits of compiler_context::flags.
enum : uint32_t {
    CTX_IDE_MODE = 1u << 0,    // set by the caller
    CTX_CANCELLED = 1u << 1,   // the progress callback asked to stop
    CTX_RESULT_HEAP = 1u << 2, // the kept heap holds the result under construction
    CTX_RESULT_ROWS = 1u << 3, // set by the caller: the result rows are filled without a progress callback
};

struct compiler_module_row {
    const char* name;
    const char* oid_text;  // "{...}" or null
    const char* file_name; // or null
};

struct compiler_pdu_row {
    int32_t type_number;
    int32_t module_index;
    int32_t line;
    int32_t pdu_flag;
};

struct compiler_value_row {
    int32_t value_number;
    int32_t module_index;
    int32_t line;
    int32_t reserved;
};

struct compiler_type_row {
    int32_t type_index;
    int32_t module_index;
    int32_t line;
    int32_t kind; // 0 a type entry mapped to a source line, 2 an object reference
};

struct compiler_context {
    void* result;
    compiler_allocate_fn allocate;
    compiler_reallocate_fn reallocate;
    compiler_release_fn release;
    uint32_t option_word;
    uint32_t flags;
    int32_t status;
    heap_state kept_heap;
    const char* command_text;
    compiler_progress_fn progress;
    void* progress_user;
    const char* product_name;
    const char* product_version;
    int32_t module_count;
    int32_t type_row_count;
    compiler_module_row* module_rows;
    compiler_pdu_row* pdu_rows;
    compiler_value_row* value_rows;
    compiler_type_row* type_rows;
};

// The control-table builder stores the table's header in word 0 of the context.
static_assert(offsetof(compiler_context, result) == 0, "the result slot is word 0 of the context");

// The kept heap of a context, or none without a context (for save_heap and swap_in_heap).
inline heap_state* kept_heap_of(compiler_context* context) {
    return context != nullptr ? &context->kept_heap : nullptr;
}
