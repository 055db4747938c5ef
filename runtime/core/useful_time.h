// The check of UTCTime and GeneralizedTime texts that the codecs of every encoding rule call
// before they accept or write such a value, with the extra demands of the canonical rules
// (DER, CER, canonical XER and canonical OER: seconds present, a "Z", no comma and no trailing
// zero in a fraction).
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/world.h"

// `behaviourFlags` bit that lifts the canonical rules' demand of an upper-case final "Z".
constexpr uint32_t BF_LOWER_CASE_Z = 0x8000;

// Reads exactly `count` decimal digits at *cursor (before `end`) into *value and advances the
// cursor. Returns 1, or -1 (cursor unchanged) when a non-digit or the end comes first. Inline:
// the decoders read every time value two digits at a time.
inline int read_digits(const char** cursor, const char* end, int count, int32_t* value) {
    const char* p = *cursor;
    if (end - p < count)
        return -1;
    int32_t v = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    *value = v;
    *cursor = p + count;
    return 1;
}

// Checks the `length` characters of a UTCTime (utc 1, two-digit years) or GeneralizedTime
// (utc 0) text. A fault raises its diagnostic through the world's error function: row 72 for
// a malformed text, rows 73-77 for a month, day, hour, minute or second out of range (with the
// value), row 8 for what the canonical rules refuse. When the error function returns (a
// decode that goes on after errors) the check goes on. A null text raises row 72.
void parse_utc_gen_time(VyrGlobal* world, const char* text, size_t length, int utc);
