// The naming state that lives for a whole compilation (cleared by naming_file_reset),
// and the one choice that lives for the whole process.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/naming/naming_model.h"

struct gen_type;

struct naming_compilation_state {
    // An earlier compilation of the process chose the compound nesting test; kept for the
    // life of the process.
    bool compound_nesting_chosen = false;
    std::vector<std::string> module_prefixes; // issued by unique_module_prefix
    int32_t letter_counter_a = 0;
    int32_t letter_counter_b = 0;
    int32_t naming_mode = 0;
    std::vector<gen_type*> shared_types;
    std::unordered_map<const gen_type*, naming_info> records; // see naming_model.h
};

extern naming_compilation_state naming_state;
