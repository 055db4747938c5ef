// Forms of values that several codec families read or write the same way: the octet count
// of a base-128 subidentifier (OBJECT IDENTIFIER and RELATIVE-OID arcs, X.690 8.19) and the
// fields of a UTCTime or GeneralizedTime text (X.680 clauses 46 and 47, with the canonical
// restrictions of X.690 11.7 and 11.8).
#pragma once

#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/value_layout.h"

// The number of octets of `value` as a base-128 subidentifier (1 to 10).
uint32_t base128_size(uint64_t value);

// Fills the time record of a UTCTime (kind 29) or GeneralizedTime (kind 30) from its text.
// Returns 0 (well formed), 1 (not a time of this kind), or with `canonical` (DER and CER) 2
// (seconds missing), 3 (comma as decimal sign), 5 (fraction ends in a zero digit), 6 (no
// letter Z at the end; `lower_case_z` also accepts "z"). *error_position receives the number
// of characters consumed.
int32_t time_text_fields(const char* text, VyrTimeRecord* record, const ct_type_entry* type,
                         int32_t* error_position, bool canonical, bool lower_case_z);
