// Type compatibility of values: whether a value written for one type may stand for
// another.
#pragma once

struct type_node;
struct named_number_cell;

// True when the two types are compatible (`structural` compares their structure).
bool types_compatible(type_node* a, type_node* b, bool structural);

// True when two ENUMERATED lists are equal.
bool enumerations_equal(named_number_cell* a, named_number_cell* b);

struct value_node;

// True when a value written with `value_type` may stand for a value of `target` (named
// `target_name` in messages); may convert the value in the slot (the slot may be none).
bool check_value_assignment_types(type_node* target, type_node* value_type, const char* value_name,
                                  const char* target_name, value_node** slot);
