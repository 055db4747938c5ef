// Small services that several codecs share over the control table and value words: the
// binary search of a sorted tag lookup list of the tag table (the BER decoder's component,
// alternative and PDU lookups, and OER's), and the turn of a presence mask built as
// big-endian octets into the native integer that the value layout keeps.
#pragma once

#include <cstdint>

#include "runtime/core/world.h"

// Searches the lookup list at `list` of `tag_table` (a count n, then n pairs (tag word, value)
// sorted by tag word) for `tag`. Returns the value paired with the tag; when the tag is absent,
// or its pair holds 0, the value of a first pair with tag word 0 (the list's default), else 0.
// A list index of 0 or less, or a null table, gives 0.
uint16_t tag_index_lookup(uint16_t tag, int32_t list, const uint16_t* tag_table);

// Turns the big-endian unsigned number of n octets at `address` into a native integer of the
// same width in place, for n of 1, 2 or 4; n of 3 raises row 101 ("Unknown size"); any other n
// leaves the octets as they are.
void be_bytes_to_native(VyrGlobal* world, void* address, uint32_t n);
