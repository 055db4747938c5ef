// SIZE constraints: the operand of a SIZE element turned into the effective size lists
// of a type's record, the values that stand in them, INCLUDES of INTEGER types inside
// SIZE, and small range-list helpers (resolved copies, adding a chain of cells, the C
// integer type that holds a number).
#pragma once

#include <cstdint>

struct value_node;
struct range_cell;
struct type_node;
struct type_info;
struct constraint_node;
struct num_value;

// Applies one element of a SIZE operand to the type's record (root and full size lists,
// the extensible-size bit and the representation an extensible size asks for). True, or
// false when the element cannot be used (a message was given). `parent_info` gives the
// defaults of MIN and MAX; `in_extension` is set while extension additions are applied;
// `string_rule` lets a character string keep its representation under an extensible
// SIZE.
bool apply_size_constraint(type_node* type, constraint_node* element, const char* name, type_info* parent_info,
                           bool in_extension, bool string_rule);

// Checks a size value: it must be an INTEGER not below 0 ("A0014E", reported again at
// each recorded use site of the current type); "C0011E" for a missing value.
void check_size_value(value_node* value, const char* name);

// True when the constraint holds a SIZE element (unions, intersections, parenthesised
// and extensible roots, EXCEPT followers and contained subtypes searched).
bool constraint_has_size(constraint_node* element);

// A new chain of range cells whose bounds are the resolved values of the given cells
// (stops at a cell that does not resolve).
range_cell* range_list_resolve(range_cell* list);

// Adds each of the cells, detached from its list, with apply_value_range of the form;
// returns the new head.
range_cell* apply_range_list(range_cell** target, range_cell* cells, int32_t form);

// A new cell with the same four fields.
range_cell* range_cell_copy(const range_cell* cell);

// The lowest value of the smallest of the target's integer types (int, long, long long)
// whose lowest value is at or below the number.
num_value* int_type_lower_limit(const num_value* number);

// When a cell's MIN or MAX end lies inside the other cell's bound, it is moved out to the
// limit of the smallest C integer type that holds that bound (ends marked as fixed keep
// their values). The cells' bound values are replaced, never changed in place.
void widen_open_range_ends(range_cell* a, range_cell* b);

// 0x1000 (INT) when the number lies within the target's int limits, 0x2000 (LONG)
// within its long limits, else 0x20000000 (LONGLONG).
uint32_t int_size_directive_for(const num_value* number);
