// Character range lists: sets of character codes (32-bit unsigned) held as chains of
// closed ranges. Lists made by the set operations here are sorted by their low ends and
// their ranges neither overlap nor touch, so that every maximal run is one cell. The
// empty set is the empty chain (null).
//
// Cells come from the pooled heap. One static cell holds every character (0 to
// 4294967295); it is shared, never changed and never freed.
#pragma once

#include <cstdint>

struct range_list {
    range_list* next;
    uint32_t low;
    uint32_t high; // low <= high
};

// A new cell [low, high]; a reversed pair is swapped so that the cell stays valid.
range_list* range_new(uint32_t low, uint32_t high);
// A new cell holding one character.
range_list* range_single(uint32_t c);

// The shared cell [0, 4294967295]: every character.
range_list* all_characters_range();

// Whether c lies in one of the ranges of a sorted list.
bool ranges_contain(uint32_t c, const range_list* list);
// Whether the two lists have the same cells in the same order.
bool ranges_equal(const range_list* a, const range_list* b);

// The union, intersection and difference (a without b) of two sorted lists, as a new
// list. With free_inputs set, both input lists are freed afterwards (once, when they are
// the same list).
range_list* ranges_union(range_list* a, range_list* b, bool free_inputs);
range_list* ranges_intersect(range_list* a, range_list* b, bool free_inputs);
range_list* ranges_subtract(range_list* a, range_list* b, bool free_inputs);

// The number of characters in the list (4294967296 for every character, so the result
// is 64-bit).
uint64_t ranges_size(const range_list* list);

// Whether every range lies within one row of 256 characters; *row is then that row's
// number (the bits above the lowest 8, shifted down; 0 for the empty list).
bool ranges_same_row(const range_list* list, uint32_t* row);

// Whether a holds a character that b lacks; *c is then the smallest such character.
// Both lists are sorted.
bool ranges_first_outside(const range_list* a, const range_list* b, uint32_t* c);

// Gives every cell of the list back to the pooled heap, except the static every-character
// cell.
void ranges_free(range_list* list);
