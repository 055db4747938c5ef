// The naming state that lives for a whole compilation (cleared by naming_file_reset),
// and the one choice that lives for the whole process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compiler/naming/naming_model.h"

struct gen_type;

// The naming records of a compilation, numbered from 0 in the order they were made, in
// blocks of a fixed size that never move.
class naming_record_store {
public:
    uint32_t size() const { return count_; }
    naming_info& operator[](uint32_t index) { return blocks_[index >> BLOCK_BITS][index & (BLOCK_SIZE - 1)]; }
    // A new record at the end.
    naming_info& add() {
        if ((count_ & (BLOCK_SIZE - 1)) == 0) blocks_.push_back(std::make_unique<naming_info[]>(BLOCK_SIZE));
        return (*this)[count_++];
    }
    void clear() {
        blocks_.clear();
        count_ = 0;
    }

private:
    static constexpr uint32_t BLOCK_BITS = 8;
    static constexpr uint32_t BLOCK_SIZE = 1u << BLOCK_BITS;
    std::vector<std::unique_ptr<naming_info[]>> blocks_;
    uint32_t count_ = 0;
};

struct naming_compilation_state {
    // An earlier compilation of the process chose the compound nesting test; kept for the
    // life of the process.
    bool compound_nesting_chosen = false;
    std::vector<std::string> module_prefixes; // issued by unique_module_prefix
    int32_t letter_counter_a = 0;
    int32_t letter_counter_b = 0;
    int32_t naming_mode = 0;
    std::vector<gen_type*> shared_types;
    // A shared type saved a scope chain for the naming of its members (see
    // naming_info::saved_scopes); without one the phase need not look for them.
    bool scope_chains_saved = false;
    // The naming records (see naming_model.h), in the order they were made; a record
    // stays where it is until the reset. A type finds its record through its naming slot
    // (the place here plus 1), which the record's owner confirms: a slot left from an
    // earlier compilation, or copied with the type's bytes, names a record that belongs to
    // another type or none.
    naming_record_store records;
};

extern naming_compilation_state naming_state;
