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
struct range_cell; // check/range_lists.h

// A new range cell whose bounds are resolved against the type (with flag 0x100 the
// predefined INTEGER governs); none when a given bound does not resolve.
range_cell* range_cell_new(value_node* lower, value_node* upper, uint16_t flags, type_node* type,
                           const char* name);

// The built-in form of the type (for a value set, that of its governing type), or -1
// when it does not resolve.
int32_t governing_form(type_node* type);

// True when the type is a value set (form 26), seen through references and tags.
bool is_value_set(type_node* type);

// The attribute record that holds the effective constraint of a type: for a constrained
// type its derived record (derived now when it has none yet), for references, tags and
// encoding prefixes that of the type they lead to; none when the type has none.
type_info* parent_record(type_node* type);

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

// The REAL intersection: each pair of cells gives its overlap; nothing left gives the
// shared empty-set cell. Returns the list now in the slot.
range_cell* real_ranges_intersect(range_cell** slot, range_cell* other);

// Checks the record's value and size lists against the parent's (A0207W with `report`)
// and narrows them to the parent's root lists. The parent's record is not changed.
// True when every value of the record was a value of the parent.
bool intersect_with_parent(type_info* info, type_info* parent, type_node* type, bool report);

// The target's lowest value of the C integer type that the representation flags choose
// (LONGLONG first, then SHORT, then LONG, else int).
num_value* ctype_min(uint32_t flags);
// The target's highest value of that C integer type, signed or unsigned.
num_value* ctype_max(uint32_t flags, bool is_signed);

// True when the number equals ctype_max(flags, is_signed).
bool equals_ctype_max(const num_value* number, uint32_t flags, bool is_signed);

// True when a size range of the record has the C type's minimum or maximum as a bound,
// so that the size constraint cannot serve the C representation.
bool bounded_size_ranges(type_info* info, bool root);

// Gives an ENUMERATED item written without a number the next free number and advances
// the counter.
void next_enumeration_number(named_number_cell* item, named_number_cell* items, num_value* counter);

// An INTEGER record without value lists whose C integer size differs from its parent's
// takes the parent's full value list, with MIN and MAX ends moved to the limits of its
// own C integer type.
void normalize_int_ranges(type_info* info, type_info* parent);

// The effective constraint of a constrained type: a record derived from the inner
// type's, its constraint list checked and intersected with the parent's, the emptiness
// cases reported (A0365E), empty lists taken from the parent. Returns the record (also
// stored in the type), or none when the constraint yields nothing or leads back to the
// type itself. `flags`: DERIVE_* of check/constraint_state.h.
type_info* derive_constrained_info(type_node* type, const char* name, uint32_t flags);
