// Effective value and size range lists: adding a value or range to a list by the rules
// of its type form, the bounds of INTEGER and REAL lists, and the search for a value of
// a list that its parent list does not hold.
#pragma once

#include <cstdint>

struct num_value;
struct real_value;
struct constraint_node;
struct range_cell;

// Adds one cell to the list in `head` by the rules of the type form (merging INTEGER
// and TIME ranges); `source` is the element the cell came from.
void apply_value_range(range_cell** head, range_cell* cell, int32_t form, constraint_node* source);

// The smallest lower and largest upper bound of an INTEGER list (exclusive ends made
// inclusive); returns 8 when the lower side is unbounded, 16 when the upper side is.
uint16_t int_ranges_bounds(range_cell* list, num_value** lowest, num_value** highest);

// The bounds of a REAL list; returns the exclusive marks of the cells that gave them.
uint16_t real_ranges_bounds(range_cell* list, real_value** lowest, real_value** highest);

// The largest C integer byte size recorded on the bound values of the list, or 0.
int32_t range_min_int_size(range_cell* list);

// The first value of `child` that is not a value of `parent`, as a new text, or none
// when every value is; with `report` "A0207W" names it.
char* illegal_subset_value(range_cell* child, range_cell* parent, int32_t form, bool report);
