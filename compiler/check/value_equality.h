// Equality of values.
#pragma once

#include <cstdint>

struct value_node;

// Follows the value references of both values and compares them by the form of their
// types; false when the forms differ.
bool values_equal(value_node* a, value_node* b);

// Compares two values of one built-in form (17 for character strings).
bool values_equal_by_kind(value_node* a, value_node* b, int32_t form);
