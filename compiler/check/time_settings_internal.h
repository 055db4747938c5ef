// What the sources of the TIME settings algebra share among themselves: the
// alternatives of a set in their working form, a set filled from such alternatives, the
// test whether a set meets an alternative, and the alternative of the recurring
// intervals whose recurrence numbers lie in integer ranges.
#pragma once

#include <vector>

#include "compiler/check/time_alternatives.h"

struct time_kind_set;
struct range_cell;

// Every alternative of every list of the set (none: no alternatives).
std::vector<time_alt::alternative> alternatives_of(const time_kind_set* set);

// Replaces the lists of the set in the slot (made when empty) by the alternatives,
// simplified and filed under their kinds; the classes are cleared.
void fill_set(time_kind_set** slot, std::vector<time_alt::alternative> alternatives);

// True when some alternative of the set shares a value with `a` (a none set meets
// everything).
bool set_meets(const time_kind_set* set, const time_alt::alternative& a);

// Recurring intervals whose recurrence number lies in the integer ranges (an unlimited
// recurrence, number 0, when a range reaches MAX).
time_alt::alternative recurring_alternative(range_cell* recurrences);
