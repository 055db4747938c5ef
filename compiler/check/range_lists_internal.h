// What the range-list sources share among themselves: new INTEGER bound values, the
// REAL and TIME unions and the TIME EXCEPT, and REAL texts and containment.
#pragma once

#include <string>

struct num_value;
struct real_value;
struct value_node;
struct range_cell;
struct constraint_node;

// The value that a value stands for: a named-number or enumeration entry (named, of
// the built-in INTEGER, neither assigned nor imported) is its own value; any other named
// value is followed to the value it names (check/tree_lookups.h).
value_node* defining_value(value_node* value);

// n + delta (delta +1 or -1) into `out`; false, with `out` unchanged, when the result
// lies beyond the compiler's integers.
bool num_step(const num_value* n, int delta, num_value* out);

// A new value of the built-in INTEGER holding a copy of the number.
value_node* new_int_value(const num_value* n);

// The REAL union of a cell into a list (bases brought together, empty ranges dropped,
// overlapping and touching ranges merged).
void real_union(range_cell** head, range_cell* cell, constraint_node* source);
// True when every value of the REAL cell lies in the REAL list.
bool real_cell_within(const range_cell* cell, range_cell* list);
// The text of a REAL value for messages.
std::string real_value_text(const real_value* v);

// The TIME union of a cell into a list, and the removal of cells from a TIME list.
void time_union(range_cell** head, range_cell* cell, constraint_node* source);
void time_constrain(range_cell** head, range_cell* cells);
// True when a TIME range's upper end lies before its lower end.
bool time_bounds_reversed(const range_cell* cell);
// True when a TIME value lies in one of the cells (ordinary or recurrence cells).
bool time_value_in_cells(value_node* value, range_cell* cells);
