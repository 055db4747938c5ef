// Test helper: a scope whose pooled-heap records are released as a whole when it ends,
// as a compilation's records are.
#pragma once

#include "compiler/basic/heap.h"

class pooled_heap_scope {
public:
    pooled_heap_scope() = default;
    ~pooled_heap_scope() { free_all_memory(); }
    pooled_heap_scope(const pooled_heap_scope&) = delete;
    pooled_heap_scope& operator=(const pooled_heap_scope&) = delete;
};
