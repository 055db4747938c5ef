// A step of the current definition path held for the lifetime of a scope: pushed when
// the parser enters an item (a component, an element, a named number) and popped on
// every way out, a recovery jump included, so that the path stays balanced.
#pragma once

#include <cstdint>

#include "compiler/check/definition_paths.h"

class path_step_guard {
public:
    path_step_guard(uint32_t kind, uint32_t level, name_atom* name, int32_t number) {
        path_push(current_path, kind, level, name, number);
    }
    ~path_step_guard() { path_pop(current_path); }
    path_step_guard(const path_step_guard&) = delete;
    path_step_guard& operator=(const path_step_guard&) = delete;
};
