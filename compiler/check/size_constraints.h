// SIZE constraints: the values that stand in them, and range lists with resolved
// bounds.
#pragma once

struct value_node;
struct range_cell;

// Checks a size value: its type, the value, and that it is a non-negative INTEGER
// ("A0014E", reported again at each recorded use site of the current type).
void check_size_value(value_node* value, const char* name);

// A new chain of range cells whose bounds are the resolved values of the given cells
// (stops at a cell that does not resolve).
range_cell* range_list_resolve(range_cell* list);
