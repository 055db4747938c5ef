// A step of the current definition path held for the lifetime of a parse: pushed when
// the parser enters an item (a field specification, a field setting) and popped when it
// leaves, also when a syntax error leaves through a recovery point, so that the path
// that directives are aimed at stays balanced.
#pragma once

#include <cstdint>

#include "compiler/directives/definition_paths.h"

struct name_atom;

class path_step_guard {
public:
    path_step_guard(uint32_t kind, uint32_t level, name_atom* name, int32_t number = 0) {
        path_push(current_path, kind, level, name, number);
        active_ = true;
    }
    ~path_step_guard() {
        try {
            pop();
        } catch (...) {
            // Only a fatal exit can come from here, and the compilation is ending.
        }
    }
    path_step_guard(const path_step_guard&) = delete;
    path_step_guard& operator=(const path_step_guard&) = delete;

    // Pops the step now (once).
    void pop() {
        if (!active_) return;
        active_ = false;
        path_pop(current_path);
    }

private:
    bool active_ = false;
};
