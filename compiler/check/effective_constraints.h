// The effective constraint of a constrained type: range cells and the operations on
// range lists, the combination of attribute records, the limits of the C integer types
// that the representation flags choose, and the derivation of a constrained type's
// attribute record from its parent's.
#pragma once

#include <cstdint>

struct type_node;
struct type_info;
struct value_node;
struct num_value;
struct named_number_cell;
struct range_cell; // {next, lower bound, upper bound or none, 16-bit flags}

// A new range cell whose bounds are resolved against the type (with flag 0x100 the
// predefined INTEGER governs); none when a given bound does not resolve.
range_cell* range_cell_new(value_node* lower, value_node* upper, uint16_t flags, type_node* type,
                           const char* name);

// Replaces the list in the slot by its intersection with `other` (an empty result is
// the shared empty-set cell, flag 32); returns the list now in the slot.
range_cell* range_list_intersect(range_cell** slot, range_cell* other);

// Adds `other`'s cells to the list in the slot (INTEGER and TIME cells merged by their
// union rule, others appended); returns the list now in the slot.
range_cell* range_list_union(range_cell** slot, range_cell* other);

// Combines all range lists of `source` into `target` by union, or by intersection while
// the checker's intersection flag is set; with `root_only` only the root lists.
void combine_info_constraints(type_info* target, type_info* source, type_node* type, bool with_alphabet,
                              bool root_only);

// `target` takes the parent's representation words; the record's size and value lists
// are intersected with the parent's (TIME types merge their settings); the extensible
// and has-PATTERN bits are united.
void inherit_info_constraints(type_node* type, type_info* info, type_info* parent, type_info* target);

// The target's lowest value of the C integer type that the representation flags choose
// (LONGLONG first, then SHORT, then LONG, else int).
num_value* ctype_min(uint32_t flags);
// The target's highest value of that C integer type, signed or unsigned.
num_value* ctype_max(uint32_t flags, bool is_signed);

// True when a size range of the record has the C type's minimum or maximum as a bound,
// so that the size constraint cannot serve the C representation.
bool bounded_size_ranges(type_info* info, bool root);

// Gives an ENUMERATED item written without a number the next free number and advances
// the counter.
void next_enumeration_number(named_number_cell* item, named_number_cell* items, num_value* counter);

// The effective constraint of a constrained type: a record derived from the inner
// type's, its constraint list checked and intersected with the parent's, the emptiness
// cases reported (A0365E). Returns the record, or none when the constraint yields
// nothing.
type_info* derive_constrained_info(type_node* type, const char* name, uint32_t flags);
