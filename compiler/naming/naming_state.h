// The naming state that lives for a whole compilation (cleared by naming_file_reset),
// and the one choice that lives for the whole process.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "compiler/basic/round_table.h"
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
    // The naming records (see naming_model.h), in the order they were made; a record
    // stays where it is until the reset. Found by the address of their type through an
    // open table, so that a lookup reads one place and then the record.
    std::deque<naming_info> records;
    round_table<naming_info*> record_of;
};

extern naming_compilation_state naming_state;
