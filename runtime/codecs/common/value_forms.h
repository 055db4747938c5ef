// Forms of values that several codec families read or write the same way: the octet count
// of a base-128 subidentifier (OBJECT IDENTIFIER and RELATIVE-OID arcs, X.690 8.19) and the
// fields of a UTCTime or GeneralizedTime text (X.680 clauses 46 and 47, with the canonical
// restrictions of X.690 11.7 and 11.8).
#pragma once

#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world.h"

// The universal tag numbers that a character-string type's kind datum holds and that change how
// its characters are checked, converted or named by every codec family.
constexpr uint32_t DATUM_UTF8 = 12;
constexpr uint32_t DATUM_UTC_TIME = 23;
constexpr uint32_t DATUM_GENERALIZED_TIME = 24;
constexpr uint32_t DATUM_OID_IRI = 35;
constexpr uint32_t DATUM_RELATIVE_OID_IRI = 36;

// The room of a time record's text (time_record_to_text): its characters and a NUL.
constexpr uint32_t TIME_TEXT_SIZE = 32;

// Writes `number` as exactly n decimal digits at `text` and returns the position after them;
// a negative number or one with more than n digits raises row 72 ("Out-of-range value in time
// type").
char* put_digits_checked(VyrGlobal* world, char* text, int64_t number, int n);
// Raises rows 73-78 (the time field that is out of range: month 1-12, day 1-31, hour 0-23,
// minute and second 0-59, millisecond 0-999) for the first field of the record outside its
// range; the millisecond of a UTCTime (`utc_time`) must be 0.
void time_record_check(VyrGlobal* world, const VyrTimeRecord& record, bool utc_time);
// Which elements of a time record time_record_to_text writes.
enum time_text_mode : uint8_t {
    TIME_TEXT_ALL = 0,            // every element through the seconds (the canonical rules)
    TIME_TEXT_AS_HELD = 1,        // the elements the record's form keeps: a time as it was written
    TIME_TEXT_NO_ZERO_SECONDS = 2, // zero seconds left out (a compatibility setting)
};

// Writes the X.680 text of a UTCTime (`utc_time`) or GeneralizedTime time record into `text`
// (TIME_TEXT_SIZE octets), NUL-terminated, and returns its length: the year in 4 digits (2 for
// UTCTime), month, day, hour, minute and second in 2 digits each, for GeneralizedTime the
// milliseconds as "." and up to 3 digits without trailing zeros, then "Z" for UTC, a sign and
// hhmm for an offset, nothing for a local GeneralizedTime and "Z" for a UTCTime without offset.
// Seconds (and, for GeneralizedTime, minutes) that are zero without a fraction are left out
// where `mode` says so: under TIME_TEXT_AS_HELD those that the record's form marks absent, under
// TIME_TEXT_NO_ZERO_SECONDS the seconds. A field that does not fit its digits raises row 72.
uint32_t time_record_to_text(VyrGlobal* world, const VyrTimeRecord& record, bool utc_time, time_text_mode mode,
                             char* text);

// The number of octets of `value` as a base-128 subidentifier (1 to 10).
uint32_t base128_size(uint64_t value);

// Fills the time record of a UTCTime (kind 29) or GeneralizedTime (kind 30) from its text.
// Returns 0 (well formed), 1 (not a time of this kind), or with `canonical` (DER and CER) 2
// (seconds missing), 3 (comma as decimal sign), 5 (fraction ends in a zero digit), 6 (no
// letter Z at the end; `lower_case_z` also accepts "z"). *error_position receives the number
// of characters consumed. The record's form notes the elements the text left out.
int32_t time_text_fields(const char* text, VyrTimeRecord* record, const ct_type_entry* type,
                         int32_t* error_position, bool canonical, bool lower_case_z);
