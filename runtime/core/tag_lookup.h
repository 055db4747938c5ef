// The lookup of a tag in a sorted lookup list of the control table's tag table: the (tag word,
// value) pairs that map the tags of a SET's components, a CHOICE's alternatives or the PDUs of
// a table to their numbers. Shared by the BER and OER decoders.
#pragma once

#include <cstdint>

// Binary search of the list at `list_index` of `tag_table` ({u16 count n, n pairs (tag word,
// value)} sorted by tag word) for `tag`: the value paired with it. When the tag is absent or
// its value is 0 and the list's first pair has tag word 0, that pair's value (the list's
// default); otherwise 0. A list index of 0 or less, or no tag table, gives 0.
uint16_t tag_index_lookup(uint16_t tag, int32_t list_index, const uint16_t* tag_table);
