// Effective value and size range lists: the range cell that every effective-constraint
// list is made of, adding a value or range to a list by the rules of its type form,
// taking values out of a list (EXCEPT), the size list of a SIZE operand, the bounds of
// INTEGER and REAL lists, the REAL order, and the search for a value of a list that its
// parent list does not hold.
//
// Lists own their cells: a cell is in one list only (a second list gets a copy). The
// bound values of a cell are never changed in place; a bound that moves gets a new value.
#pragma once

#include <cstdint>

struct num_value;
struct real_value;
struct value_node;
struct type_node;
struct constraint_node;

// One cell of a range list: a single value (lower only) or a range.
struct range_cell {
    range_cell* next;
    value_node* lower;
    value_node* upper; // none for a single value
    uint16_t flags;    // RANGE_*
};

// Bits of range_cell::flags.
enum : uint16_t {
    RANGE_IS_RANGE = 0x1,      // the cell has an upper value
    RANGE_LOWER_OPEN = 0x2,    // the lower end is excluded
    RANGE_UPPER_OPEN = 0x4,    // the upper end is excluded
    RANGE_LOWER_MIN = 0x8,     // the lower end was MIN
    RANGE_UPPER_MAX = 0x10,    // the upper end was MAX
    RANGE_MARKER = 0x20,       // the shared cell that stands for an empty or unknown set
    RANGE_LOWER_MARK2 = 0x40,  // a further mark of the lower end (carried by int_ranges_bounds)
    RANGE_UPPER_MARK2 = 0x80,  // a further mark of the upper end
    RANGE_INTEGER = 0x100,     // integer bounds under the built-in INTEGER (TIME recurrence ranges)
    RANGE_ENDS_FIXED = 0x200,  // MIN or MAX ends that keep their values
};

// The shared marker cell (flag RANGE_MARKER): one process-wide cell, never freed, never
// merged; a list whose head it is counts as "no value".
range_cell* range_marker();
// True when the list is the shared marker, or begins with a marker cell.
bool range_is_marker(const range_cell* list);

// A new cell with the fields given (next none).
range_cell* range_cell_make(value_node* lower, value_node* upper, uint16_t flags);
// A new INTEGER single value or range cell over new values of the built-in INTEGER
// (with `high` none: a single value).
range_cell* int_cell(const num_value* low, const num_value* high, uint16_t flags);
// The number of an INTEGER bound value (after value references), or none.
num_value* bound_number(value_node* value);
// The upper value of a cell: its upper value for a range, its lower for a single value.
value_node* cell_upper(const range_cell* cell);
// A copy of the whole list (cells copied, values shared); the marker stays itself.
range_cell* range_list_copy(const range_cell* list);
// Appends `more` at the end of the list in the slot.
void range_list_append(range_cell** slot, range_cell* more);
// The number of cells of a list (a marker counts 0).
int32_t range_list_count(const range_cell* list);

// Adds one cell to the list in `head` by the rules of the type form (merging INTEGER,
// REAL and TIME ranges); `source` is the element the cell came from (for the order
// warning), or none. Fatal A0168S-A0171S for a range on a form that has none.
void apply_value_range(range_cell** head, range_cell* cell, int32_t form, constraint_node* source);

// Removes the values of `cells` from the list in `head` (the EXCEPT operation).
void range_constrain(range_cell** head, range_cell* cells, int32_t form);

// INTEGER lists, both sorted: removes the values of `cells` from the list in `head`,
// splitting and shortening ranges; an emptied list becomes none.
void range_list_subtract(range_cell** head, range_cell* cells);

// C0206W for an INTEGER, REAL or TIME range written upside down, which is turned the
// right way round (ends and exclusive marks swapped). `form` is the governing form.
void check_range_order(range_cell* cell, int32_t form, constraint_node* source);

// C0206W check, then exclusive ends of an INTEGER range made inclusive (lower + 1, upper
// - 1) with new bound values; a range whose ends meet becomes a single value.
void normalize_int_range(range_cell* cell, constraint_node* source);

// The INTEGER size list of a SIZE operand into `out` (cells merged); false with
// "A0030E" (named `name`) for an element that cannot stand in a SIZE constraint, and
// false without a message when a bound does not resolve.
bool size_ranges_of(range_cell** out, constraint_node* element, const char* name);

// The smallest lower and largest upper bound of an INTEGER list (exclusive ends made
// inclusive); returns the marks 8 and 64 of the cell that gave the lowest bound and 16
// and 128 of the cell that gave the highest. Markers are skipped; both bounds none for a
// list without cells.
uint16_t int_ranges_bounds(range_cell* list, num_value** lowest, num_value** highest);

// The bounds of a REAL list by real_compare; returns the exclusive marks (2, 4) of the
// cells that gave them. An absent lower bound is MINUS-INFINITY, an absent upper one
// NOT-A-NUMBER.
uint16_t real_ranges_bounds(range_cell* list, real_value** lowest, real_value** highest);

// -1 when the integer lies below a cell it does not reach (between cells or below the
// first), 0 when a cell holds it, 1 above the last cell or for an empty list.
int range_list_position(const num_value* n, range_cell* list);

// The cell of a REAL value range element: a MIN or MAX end stands for the lowest or
// highest bound of `bounds` (MINUS-INFINITY and NOT-A-NUMBER without one) and takes its
// exclusive mark, and, with `mark_unbounded`, the cell's MIN or MAX mark. The bounds are
// the written values, unresolved; none when an endpoint is missing.
range_cell* real_range_cell(constraint_node* element, range_cell* bounds, bool mark_unbounded);

// -1, 0 or 1 as REAL a is below, equal to or above b (NOT-A-NUMBER above everything).
int real_compare(const real_value* a, const real_value* b);

// True when the REAL value lies in a cell of the REAL list; fatal A0559E when their
// bases differ.
bool real_value_in_ranges(const real_value* v, range_cell* list);

// When forced, or when a cell of the list has a negative lower bound, every MAX upper
// end that holds the target's largest unsigned long (long long) gets its largest signed
// long (long long) instead.
void signed_max_for_negative_ranges(range_cell* list, bool force);

// The largest C integer byte size recorded on the lower and upper values of the list's
// cells (see record_bound_int_size), or 0 when none is recorded; always 0 under -compat
// v5.1parameterizedtypes.
int32_t range_min_int_size(range_cell* list);

// The C integer byte size recorded on an INTEGER bound value, or 0. The value's chain of
// references (named values, a "(ValueFromObject)" and the setting it took) is followed, so
// that a size raised on any link of the chain counts for the bound.
int32_t bound_int_size(const value_node* value);

// Records `size` bytes as the C integer size of the bound value (nothing for none or a
// size <= 0). The record is kept beside the value, not in it, until range_lists_reset.
void record_bound_int_size(const value_node* value, int32_t size);

// Raises a C integer size `*size` for a bound taken from elsewhere (an information object
// field): to the target's long size, or to its long long size when the bound's number
// needs more bytes than a long; nothing under -compat v5.2paramrangeconstraints or when
// the value holds no INTEGER number.
void raise_int_size_for_bound(value_node* bound, int32_t* size);

// Gives the bound values of a new cell the C integer sizes recorded on the written bound
// values they were made from (either may be none). Returns the cell.
range_cell* carry_bound_int_sizes(range_cell* cell, const value_node* written_lower, const value_node* written_upper);

// Forgets the C integer sizes recorded on bound values (the start of a compilation).
void range_lists_reset();

// The first value of `child` that is not a value of `parent`, as a new text "'%s'",
// or none when every value is; an empty text when only a range reaches outside. With
// `report`, "A0207W" names it.
char* illegal_subset_value(range_cell* child, range_cell* parent, int32_t form, bool report);

// True when every value of the INTEGER list `inner` lies in `outer` (an empty or marker
// `inner` lies in every list; an empty `outer` holds nothing).
bool int_ranges_within(range_cell* inner, range_cell* outer);
