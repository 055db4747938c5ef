// Equality of values written in value notation: whether two values denote the same
// abstract value, compared by the built-in form of their types with value references
// followed; OBJECT IDENTIFIER arcs; counted arrays of 16-bit numbers.
#pragma once

#include <cstdint>

struct value_node;

// Follows the value references of both values and compares them by the form of their
// types; false when the forms differ.
bool values_equal(value_node* a, value_node* b);

// Compares two values of one built-in form (17 for character strings); the caller
// guarantees that both belong to types of that form.
bool values_equal_by_kind(value_node* a, value_node* b, int32_t form);

// Arc-wise equality of OBJECT IDENTIFIER and RELATIVE-OID values (defined values
// included in place); with `compare_names`, two arcs that both carry identifiers must
// carry the same one.
bool oid_values_equal(value_node* a, value_node* b, bool compare_names);
bool oid_values_equal_named(value_node* a, value_node* b);

// Equality of two counted arrays of 16-bit numbers (a 32-bit count word whose low 24
// bits are the count, then the numbers): the same array or two of equal counts and
// numbers; one missing array is unequal.
bool u16_arrays_equal(const void* a, const void* b);

// TIME values: equal texts, or the same instant in the same form.
bool time_values_equal(value_node* a, value_node* b);
