// The time text scanner of the encoding-details tracer: the fixed-width digit reader that the
// decoders' time paths share, and the reader that turns the text of a UTCTime or
// GeneralizedTime value (X.680 clauses 46 and 47) into the date and time fields of its C form.
#pragma once

#include <cstdint>

#include "runtime/core/control_table.h"

// Reads exactly `count` characters at *cursor, each a decimal digit, and returns their value
// (accumulated as value x 10 + digit, modulo 65536), moving the cursor past them. When any of
// them is not a digit it returns 0xFFFF and leaves the cursor where it was.
uint16_t scan_fixed_digits(const char** cursor, uint32_t count);

// Fills the time record (VyrTimeRecord, value_layout.h) at `value` from the NUL-terminated
// text at *cursor: `type` gives the kind (29 UTCTime, 30 GeneralizedTime) and the record's
// size. Returns true when the text is malformed (the fields read so far stay filled), false
// when every field was filled. The field ranges are the caller's to check.
bool per_trace_time_fields(const char** cursor, void* value, const ct_type_entry* type);
