// TIME range lists: the union of a cell into a list, the removal of a range from a
// list, the pairwise overlaps of two lists and the test of a value against cells. Cells
// compare only with cells whose lower ends are written in the same form (a date with
// dates, a date-time with date-times); the order of two values and the test of their
// forms are given as a table, so that the rules can be driven by any ordering of the
// values.
#pragma once

#include <cstdint>

struct value_node;
struct range_cell;
struct num_value;

// The questions that the TIME list rules ask of time values.
struct time_order {
    // -1, 0 or 1 as a lies before, at or after b (two values written in one form).
    int (*compare)(value_node* a, value_node* b);
    // True when the two values are written in the same form.
    bool (*same_shape)(value_node* a, value_node* b);
    // True when the value is a recurring interval, with its recurrence count (none for
    // an unlimited recurrence).
    bool (*recurrence)(value_node* value, num_value** count);
};

// The order of the compiler's TIME values (the TIME value comparison).
extern const time_order compiler_time_order;

// Adds the cell to the TIME list in `head`: equal and enclosed values dropped, ranges
// that overlap or meet at a point that one of them includes merged; the list stays in
// ascending order within each form. A recurrence cell is an internal error (C1225E) and
// is not added.
void time_union_in(range_cell** head, range_cell* cell, const time_order& order);

// Takes the values of R out of the list in `head` (cells of another form stay): single
// values that R holds go, ranges keep their parts below and above R (a range with R
// strictly inside is split in two, the lower part first).
void time_range_subtract_in(range_cell** head, const range_cell* removed, const time_order& order);

// The pairwise overlaps of two TIME lists (cells of one form only, markers skipped), as
// a new list in the order found; none when nothing overlaps.
range_cell* time_ranges_intersect_in(range_cell* list, range_cell* other, const time_order& order);

// True when the cell's upper end lies before its lower end (recurrence ranges excepted).
bool time_bounds_reversed_in(const range_cell* cell, const time_order& order);

// True when the TIME value lies in one of the cells: ordinary cells of the value's form
// by the order; recurrence cells by the value's recurrence count (an unlimited one
// counting as the target's largest recurrence count).
bool time_value_in_cells_in(value_node* value, range_cell* cells, const time_order& order);

// The same rules with the compiler's order.
void time_range_subtract(range_cell** head, const range_cell* removed);
range_cell* time_ranges_intersect(range_cell* list, range_cell* other);
