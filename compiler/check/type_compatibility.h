// Type compatibility of values: whether a value written for one type may stand for
// another.
#pragma once

struct type_node;
struct named_number_cell;

// True when the two types are compatible (`structural` compares their structure).
bool types_compatible(type_node* a, type_node* b, bool structural);

// True when two ENUMERATED lists are equal.
bool enumerations_equal(named_number_cell* a, named_number_cell* b);
