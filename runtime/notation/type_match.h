// Type compatibility and value comparison of the value/type API: whether a value of one type
// may stand for a value of another (the test by which the environment shows a value by the
// name of a value reference whose type matches), and the comparison of two values of a type.
#pragma once

#include <cstdint>

#include "runtime/core/world.h"

// 0 when a value of type `a` (a value reference's type) may stand for a value of type `b`,
// else the reason code of the first difference found.
int32_t vyrIaValueRefMatches(VyrGlobal* world, const void* a, const void* b);
// 0 when the values in slots `a` and `b` of `type` are equal; code 20 (raised) when the handle
// is no type entry, 70 (raised) when they differ or cannot be compared.
int32_t vyrIaCompareValues(VyrGlobal* world, const void* type, const void* a, const void* b);
