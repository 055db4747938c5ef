// Counts the blocks of the process allocator while a test runs, so that a test can tell that
// what it built and freed leaves no block behind. Install before the test's world is made.
#pragma once

#include <cstdlib>

#include "runtime/core/memory_manager.h"

inline int live_blocks = 0;

inline void* counting_allocate(size_t n) {
    ++live_blocks;
    return std::malloc(n);
}
inline void counting_free(void* p) {
    if (p)
        --live_blocks;
    std::free(p);
}

struct CountingAllocator {
    CountingAllocator() {
        live_blocks = 0;
        vyr_process_allocate = counting_allocate;
        vyr_process_free = counting_free;
    }
    ~CountingAllocator() {
        vyr_process_allocate = nullptr;
        vyr_process_free = nullptr;
    }
    CountingAllocator(const CountingAllocator&) = delete;
    CountingAllocator& operator=(const CountingAllocator&) = delete;
};
