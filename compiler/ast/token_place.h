// Where the current token is: its line and the module that holds it. New records are
// stamped with both, and messages about the item being read or walked are placed at the
// line. The lexer owns the current token and installs these accessors at start-up
// (install_layer_hooks); with none installed the line reads as 0, setting it does
// nothing, and there is no module.
#pragma once

#include <cstdint>

struct module_record;

struct token_place_hooks_table {
    int32_t (*line)();
    void (*set_line)(int32_t line);
    module_record* (*module)();
};
extern token_place_hooks_table token_place_hooks;

inline int32_t current_token_line() {
    return token_place_hooks.line != nullptr ? token_place_hooks.line() : 0;
}

inline void set_current_token_line(int32_t line) {
    if (token_place_hooks.set_line != nullptr) token_place_hooks.set_line(line);
}

inline module_record* current_token_module() {
    return token_place_hooks.module != nullptr ? token_place_hooks.module() : nullptr;
}
