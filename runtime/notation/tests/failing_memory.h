// Test helper of the parser tests: an allocator over the world's own memory functions that
// counts the blocks it hands out and refuses the allocation numbered `fail_at` (from 0), so
// that a test can make every allocation of a call fail in turn and see what is given back.
#pragma once

#include <set>

#include "runtime/core/memory_manager.h"

// The allocator of the test: the world's own functions, with the allocations made through it
// counted and the one numbered `fail_at` (from 0) refused.
struct failing_memory {
    inline static VyrBlockAllocateFn allocate = nullptr;
    inline static VyrBlockFreeFn release = nullptr;
    inline static VyrBlockReallocateFn reallocate = nullptr;
    inline static int fail_at = -1;
    inline static int made = 0;
    inline static std::set<void*> live;

    static void* counted_allocate(VyrGlobal* world, size_t size) {
        if (made++ == fail_at)
            return nullptr;
        void* block = allocate(world, size);
        if (block)
            live.insert(block);
        return block;
    }
    static void counted_free(VyrGlobal* world, void* block) {
        live.erase(block);
        release(world, block);
    }
};

// Runs `parse` (returning an API code) with allocation n = 0, 1, ... failing until it succeeds,
// at most 64 times; after each failure it must have given code 1 and every block back. Returns
// the number of the first allocation that did not need to fail (-1: never succeeded).
template <class Parse>
int run_out_of_memory(VyrGlobal* world, Parse parse) {
    VyrBlockAllocateFn allocate = nullptr;
    VyrBlockFreeFn release = nullptr;
    VyrBlockReallocateFn reallocate = nullptr;
    vyrGetMemoryFunctions(world, &allocate, &release, &reallocate);
    failing_memory::allocate = allocate;
    failing_memory::release = release;
    failing_memory::reallocate = reallocate;
    for (int n = 0; n < 64; ++n) {
        failing_memory::fail_at = n;
        failing_memory::made = 0;
        failing_memory::live.clear();
        vyrSetMemoryFunctions(world, failing_memory::counted_allocate, failing_memory::counted_free, reallocate);
        int32_t rc = parse();
        vyrSetMemoryFunctions(world, allocate, release, reallocate);
        if (rc == 0)
            return n;
        EXPECT_EQ(rc, 1) << "failing allocation " << n;
        EXPECT_TRUE(failing_memory::live.empty()) << "failing allocation " << n;
    }
    ADD_FAILURE() << "never succeeded";
    return -1;
}
