// A world prepared for the run-time's tests the way vyrinit leaves one for a control table
// (memory manager installed, inner record, process lock, nesting limits), without linking any
// codec. Each test owns one and it is released with the manager's termination.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/process_lock.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world.h"

// Runs `f` as a trapped call would, returning the code that a raise gives (0 when none).
template <class F>
int32_t raised_code(F&& f) {
    try {
        f();
        return 0;
    } catch (const VyrError& e) {
        return e.code;
    }
}

struct TestWorld {
    VyrGlobal w{};

    explicit TestWorld(const control_table* table = nullptr) {
        w.memoryManager = &vyr_memory_manager;
        if (install_memory_manager(&w) != 0)
            std::abort();
        w.innerAllocate = w.allocate;
        w.innerFree = w.free;
        w.criticalSection = &process_lock();
        w.inner = static_cast<VyrInnerGlobal*>(std::calloc(1, sizeof(VyrInnerGlobal)));
        w.inner->nestingLimitStrings = 10;
        w.inner->nestingLimitValues = 64;
        w.controlTable = table;
        w.typeTable = table;
        w.encodingFlags = TRAPPING;
        w.decodingFlags = TRAPPING;
        w.errorHandler = raise_error;
        w.currentMessage = w.message;
    }
    ~TestWorld() {
        world_release_long_message(&w);
        vyr_memory_manager.mm_term(&w);
        std::free(w.inner);
    }
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    VyrGlobal* operator->() { return &w; }
    VyrGlobal* get() { return &w; }
    const VyrMemoryManager& mm() const { return *w.memoryManager; }
    std::string message() const { return w.message; }

    // Runs `f` as a trapped call would, returning the code that a raise gives (0 when none).
    template <class F>
    int32_t call(F&& f) {
        return raised_code(f);
    }
};
