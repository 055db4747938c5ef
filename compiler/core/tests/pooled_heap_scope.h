// Test helper: a scope whose pooled-heap records are released as a whole when it ends,
// as a compilation's records are.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "compiler/core/heap.h"

class pooled_heap_scope {
public:
    pooled_heap_scope() {
#if defined(__SANITIZE_ADDRESS__)
        // PENDING: pooled heap: the stand-in heap never releases anything, so the blocks
        // taken in this scope are kept out of the leak check until the pooled heap,
        // whose free_all_memory releases them, replaces it.
        __lsan_disable();
#endif
    }
    ~pooled_heap_scope() {
        free_all_memory();
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
    pooled_heap_scope(const pooled_heap_scope&) = delete;
    pooled_heap_scope& operator=(const pooled_heap_scope&) = delete;
};
