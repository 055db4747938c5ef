// The value-range constraint checks: INTEGER values of native width and of any length, REAL
// values as doubles or decimal texts, and TIME values, which are time points or durations
// compared component by component after they are read with the TIME syntax readers.
#pragma once

#include <cstdint>

#include "runtime/constraints/error_frame.h"
#include "runtime/constraints/time_syntax.h"
#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

// Constraint-entry kinds of value ranges: both ends included, lower end excluded, upper end
// excluded, both ends excluded.
enum : uint8_t { RANGE_BOTH_IN = 3, RANGE_LOWER_OUT = 29, RANGE_UPPER_OUT = 30, RANGE_BOTH_OUT = 31 };

// The check of value-range entry `constraint` of `table` on the value at `value` (the type's
// slot): 1 in range (and for kinds without a range check), 0 otherwise with the world's
// violation row and argument set. A null value gives the frame's result-if-null byte when
// incomplete values are allowed, else row 71 is raised; a huge INTEGER without contents
// raises row 106.
uint8_t value_range_check(const control_table* table, const ct_type_entry* type, uint32_t constraint,
                          const void* value, error_frame* frame);

// TIME ranges over two text pointers at `range` (a null pointer leaves that end open), by the
// constraint kind (RANGE_*): 1 in range, 0 otherwise (rows 271-274 with their arguments).
uint8_t time_point_range_check(VyrGlobal* world, const char* text, const void* range, uint8_t kind);
uint8_t time_point_range_compare(time_scan* scan, const time_fields* upper, const time_fields* lower,
                                 const time_fields* value, uint8_t kind);
uint8_t duration_range_check(VyrGlobal* world, const char* text, const void* range, uint8_t kind);
uint8_t duration_range_compare(const duration_fields* upper, const duration_fields* lower,
                               const duration_fields* value, uint8_t kind);

// The order of two durations: 1 a later, -1 earlier, 0 equal, 2 not comparable (a has one
// component of years to seconds without fraction and b has not that one or has a lower one).
// Components are not converted into each other.
int32_t duration_order(const duration_fields* a, const duration_fields* b);
