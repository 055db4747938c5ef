// Equality of two values of one type entry in the run-time's value layout, compared by storage
// form (type kind). The encoders use it to leave out components equal to their DEFAULT value,
// the constraint checker to compare with single values and the relation bookkeeping to match
// key values against the unique fields of information objects. Forms it does not compare
// itself go to the general value comparator that rule linking installs.
#pragma once

#include <cstdint>

#include "runtime/core/world.h"

// True when the values at `a` and `b` of type `type` are equal. Both null: equal; one null:
// not equal. With `dereference` set and a pointer-held type, `a` and `b` point at pointer
// slots: `a` is read directly, `b`'s pointer is mapped through the memory manager and released
// again before returning. A kind the comparator does not know raises row 124 (code 2002), a
// form that needs the general comparator while none is linked raises row 60; both leave
// through the world's error function.
bool values_match(const void* a, const void* b, const ct_type_entry* type, VyrGlobal* world, bool dereference);

// The DEFAULT value of a component as the control table's aux table gives it: the word at the
// field's aux index (plus one when the field carries its name). For ordinary types the word
// itself (the value's address); for pointer-held types and for the linked and pointer list
// kinds 15, 18, 27, 47 and 48 the address of the word, so that the result is a slot holding the
// pointer. Null when the world has no control table or the field has no aux words.
const void* field_default_value(const VyrGlobal* world, const ct_field_entry* field);
