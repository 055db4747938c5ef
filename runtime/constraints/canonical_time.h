// The canonical-form checks of time values that the decoders call under the canonical rules:
// ISO 8601 texts of the TIME types under DER, CER, canonical XER and OER (full stops as
// decimal signs, no minutes in whole-hour time differences, no repeated time difference in an
// interval's end point, no leading zero components in a duration), and the content checks of
// UTCTime and GeneralizedTime under canonical XER, which return a restriction code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/iso_time.h"
#include "runtime/core/world.h"

// Restriction codes of the canonical XER time checks: each is the index of its text in the
// XER decoder's list of canonical XER restriction texts.
enum : int32_t {
    CXER_OK = 0,
    CXER_NUMBER_FORM_OID = 15,        // "number form of OBJECT IDENTIFIER should have been used"
    CXER_MUST_END_WITH_Z = 16,        // "time type value must end with Z"
    CXER_SECONDS_MISSING = 17,        // "seconds should have been present"
    CXER_BAD_MIDNIGHT = 18,           // "invalid representation for midnight"
    CXER_COMMA_IN_FRACTION = 19,      // "decimal point should have been used to separate ..."
    CXER_TRAILING_ZERO = 20,          // "seconds fraction should not contain trailing zeroes"
    CXER_ILLEGAL_CHARACTER = 22,      // "illegal character in XML value"
    CXER_FRACTION_EMPTY = 23,         // "seconds fraction should be of definite length"
};

// Checks that the NUL-terminated ISO 8601 text of a TIME value has its canonical form. Every
// finding is raised through the world's error function (row 277 with the text of the rule
// broken, row 72 for a text that is no time value); when that function returns (findings
// being collected) the check goes on. Returns 0.
int32_t check_time_canonical(VyrGlobal* world, const char* text);

// Raises row 277 once for each zero component of the duration that stands before a present
// component of lower order (weeks and seconds excepted). Returns 0.
int32_t duration_canonical_check(VyrGlobal* world, const VyrDuration* duration);

// Raises row 277 when the end point repeats the start point's time difference (same sign,
// same total of minutes). Both points are assumed to carry a difference. Returns 0.
int32_t time_difference_repeat_check(VyrGlobal* world, const VyrTimePoint* start, const VyrTimePoint* end);

// The canonical XER checks of the `length` characters of a GeneralizedTime (YYYYMMDDhhmmss,
// optional ".fraction", "Z") and of a UTCTime (YYMMDDhhmmss "Z") content: a restriction code
// (CXER_*), 0 when the text is canonical. They raise nothing.
int32_t cxer_generalized_time_check(const char* text, size_t length);
int32_t cxer_utc_time_check(const char* text, size_t length);
