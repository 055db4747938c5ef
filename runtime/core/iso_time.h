// Values of the ASN.1 TIME type and its subtypes (DATE, TIME-OF-DAY, DATE-TIME, DURATION),
// which carry ISO 8601 texts: which of the nine forms a text has, the component records that
// a text parses into, the texts printed back from them (canonical under the canonical rules),
// whether two texts denote the same value, and the digit readers and writers that the PER
// and OER TIME codecs and the tracer share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/world.h"

// A date, a time of day or both. Cleared before parsing.
struct VyrTimePoint {
    uint16_t flags;                 // TP_* bits
    int32_t century;
    int32_t year;
    uint16_t week;                  // 1-53
    uint16_t month;                 // 1-12
    uint16_t day;                   // of month, of year (1-366) or of week (1-7)
    uint16_t hour;                  // 0-24
    uint16_t minute;                // 0-59
    uint16_t second;                // 0-60
    uint32_t fractionDigits;        // digits written after the decimal sign
    uint32_t fraction;              // their value
    uint8_t differenceFlags;        // TD_MINUTES
    uint16_t differenceHours;       // 0-15
    uint16_t differenceMinutes;     // 0-59
    uint8_t differenceNegative;     // 1 when the sign was "-"
};
static_assert(offsetof(VyrTimePoint, century) == 4 && offsetof(VyrTimePoint, week) == 12 &&
              offsetof(VyrTimePoint, fractionDigits) == 24 && offsetof(VyrTimePoint, differenceFlags) == 32 &&
              offsetof(VyrTimePoint, differenceNegative) == 38);

enum : uint16_t {
    TP_CENTURY = 0x8000, TP_YEAR = 0x4000, TP_WEEK = 0x2000, TP_MONTH = 0x1000, TP_DAY = 0x0800,
    TP_HOUR = 0x0400, TP_MINUTE = 0x0200, TP_SECOND = 0x0100, TP_UTC = 0x0080, TP_FRACTION = 0x0040,
    TP_DIFFERENCE = 0x0020,
};
constexpr uint8_t TD_MINUTES = 0x80;

// A duration: presence flags, then the components.
struct VyrDuration {
    uint32_t flags;                 // DU_* bits
    uint32_t years;
    uint32_t months;
    uint32_t weeks;
    uint32_t days;
    uint32_t hours;
    uint32_t minutes;
    uint32_t seconds;
    uint32_t fractionDigits;
    uint32_t fraction;
};
static_assert(sizeof(VyrDuration) == 40);

enum : uint32_t {
    DU_YEARS = 0x80000000u, DU_MONTHS = 0x40000000u, DU_WEEKS = 0x20000000u, DU_DAYS = 0x10000000u,
    DU_HOURS = 0x08000000u, DU_MINUTES = 0x04000000u, DU_SECONDS = 0x02000000u, DU_FRACTION = 0x01000000u,
};

// Kinds of time texts (vyrGetTimeKind).
enum : int32_t {
    TK_POINT = 0, TK_DURATION = 1, TK_START_END = 2, TK_START_DURATION = 3, TK_DURATION_END = 4,
    TK_REC_DURATION = 5, TK_REC_START_END = 6, TK_REC_START_DURATION = 7, TK_REC_DURATION_END = 8,
    TK_NOT_TIME = 9,
};

// The code of every malformed text, value out of range, missing argument and failed
// allocation; nothing is raised and the world is not changed.
constexpr int32_t TIME_RC_INVALID = 12;
// The code of a caller's output area that is too small for the text and its terminator.
constexpr int32_t TIME_RC_TOO_SMALL = 1;

// The kind of a text (TK_*); TK_NOT_TIME also for a null world or text.
int32_t vyrGetTimeKind(VyrGlobal* world, const char* text);

// Text to records: 0, or 12. A recurrence count of -1 means "R/" without a count.
int32_t vyrStringToTimePoint(VyrGlobal* world, const char* text, VyrTimePoint* point);
int32_t vyrStringToDuration(VyrGlobal* world, const char* text, VyrDuration* duration);
int32_t vyrStringToStartEndInterval(VyrGlobal* world, const char* text, VyrTimePoint* start, VyrTimePoint* end);
int32_t vyrStringToStartDurationInterval(VyrGlobal* world, const char* text, VyrTimePoint* start,
                                         VyrDuration* duration);
int32_t vyrStringToDurationEndInterval(VyrGlobal* world, const char* text, VyrDuration* duration, VyrTimePoint* end);
int32_t vyrStringToRecDuration(VyrGlobal* world, const char* text, VyrDuration* duration, int32_t* count);
int32_t vyrStringToRecStartEndInterval(VyrGlobal* world, const char* text, VyrTimePoint* start, VyrTimePoint* end,
                                       int32_t* count);
int32_t vyrStringToRecStartDurationInterval(VyrGlobal* world, const char* text, VyrTimePoint* start,
                                            VyrDuration* duration, int32_t* count);
int32_t vyrStringToRecDurationEndInterval(VyrGlobal* world, const char* text, VyrDuration* duration,
                                          VyrTimePoint* end, int32_t* count);

// Records to text. `text` points to a text pointer: when it is null, a block of the needed
// size is taken with vyrGetMemory and stored there (the caller frees it with vyrFreeMemory);
// when it is set, the text and its terminator are written into the caller's area of
// `capacity` octets. Returns 0; 12 for an invalid record, a missing argument or no memory;
// 1 when the caller's area is too small (it then holds an empty text).
int32_t vyrTimePointToString(VyrGlobal* world, const VyrTimePoint* point, char** text, size_t capacity);
int32_t vyrDurationToString(VyrGlobal* world, const VyrDuration* duration, char** text, size_t capacity);
int32_t vyrStartEndIntervalToString(VyrGlobal* world, const VyrTimePoint* start, const VyrTimePoint* end,
                                    char** text, size_t capacity);
int32_t vyrStartDurationIntervalToString(VyrGlobal* world, const VyrTimePoint* start, const VyrDuration* duration,
                                         char** text, size_t capacity);
int32_t vyrDurationEndIntervalToString(VyrGlobal* world, const VyrDuration* duration, const VyrTimePoint* end,
                                       char** text, size_t capacity);
int32_t vyrRecDurationToString(VyrGlobal* world, const VyrDuration* duration, int32_t count, char** text,
                               size_t capacity);
int32_t vyrRecStartEndIntervalToString(VyrGlobal* world, const VyrTimePoint* start, const VyrTimePoint* end,
                                       int32_t count, char** text, size_t capacity);
int32_t vyrRecStartDurationIntervalToString(VyrGlobal* world, const VyrTimePoint* start,
                                            const VyrDuration* duration, int32_t count, char** text,
                                            size_t capacity);
int32_t vyrRecDurationEndIntervalToString(VyrGlobal* world, const VyrDuration* duration, const VyrTimePoint* end,
                                          int32_t count, char** text, size_t capacity);

// The room that iso8601_normalize writes into.
constexpr size_t ISO8601_NORMAL_SIZE = 256;
// Rewrites a TIME text in its standard form (the form the canonical encoding rules send when
// the world's rules are canonical) into `out` (ISO8601_NORMAL_SIZE octets), NUL-terminated:
// the text is sorted into its kind, parsed with that kind's parser and printed back with its
// printer. Returns 0, the first non-zero code of the parser or printer, or 12 for a text of no
// kind.
int32_t iso8601_normalize(VyrGlobal* world, const char* text, char* out);

// 0 when the two texts denote the same value, 1 when not (or when either is not a time
// value of the same kind).
int32_t time_values_differ(VyrGlobal* world, const char* a, const char* b);

// Parses a duration ("P...") at `text` into *duration. With `skip_zero`, a component of value
// 0 other than the last does not set its presence flag. Returns the position after the last
// designator, or null.
const char* parse_duration(const char* text, VyrDuration* duration, int skip_zero);

// Digit readers over NUL-terminated texts. parse_fixed_digits reads exactly `count` digits
// (null at the first non-digit); parse_digits reads the digit run into a 32-bit value (null
// when it does not fit; no digit gives 0 and the unchanged position).
const char* parse_fixed_digits(const char* text, int count, uint32_t* value);
const char* parse_digits(const char* text, uint32_t* value);
// Digit writers; they return the position after what they wrote. put_fixed_digits writes
// the value's last `count` digits, zero padded; put_min_digits writes at least `count`
// (at most 20) digits, nothing for the value 0 with count 0. The caller's area holds 20.
char* put_fixed_digits(char* text, int count, uint64_t value);
char* put_min_digits(char* text, int count, uint64_t value);
