// PDU and type numbering: every PDU and every information object set gets a number
// (explicit TypeIndex and ObjectSetIndex numbers are kept, the others take the lowest
// free numbers), and the type vector is re-indexed so that the type with PDU number n
// sits at index n, which makes a PDU number directly the index of its type entry.
#pragma once

#include <cstdint>

struct codegen_model;

// What assign_numbers numbers.
enum : int {
    NUMBER_PDUS = 0,
    NUMBER_OBJECT_SETS = 1,
};

// Numbers the PDUs (which 0) or the object sets (which 1): the numbers already set mark
// their entries of `used` (used_size bytes, from the index pass), then every PDU or
// object set without a number takes the lowest unused number from 1 below used_size.
// Answers the highest number; for PDUs it is also stored as the model's max_pdu_number.
// The used array is freed.
int32_t assign_numbers(codegen_model* model, uint8_t* used, int32_t used_size, int which);

// Re-indexes the type vector (the alternative one when the model has it) so that a type
// with number n > 0 sits at slot n; the other types that take part fill the free slots
// from 0 upward in vector order, and a shared placeholder fills the gaps. The PDU list
// becomes the view of slots 1 .. n_pdu. Every placed record's order index is its slot.
void index_types_by_number(int32_t n_pdu, codegen_model* model);

// Orders the object-set list by number (the set with number k at position k-1) and
// gives every set its position as order index.
void index_object_sets(int32_t max_object_set_number, codegen_model* model);
