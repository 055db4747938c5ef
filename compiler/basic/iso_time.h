// Small readers of UTCTime and GeneralizedTime texts and of digit strings: the digit
// fields of a time, a field-by-field comparison of two times, fraction digits scaled to
// a fixed number of places, the bytes of a UTF-8 prefix and the hexadecimal digits that
// may end a hexadecimal string. They read byte texts whose remaining length is given,
// never past it, and allocate nothing.
#pragma once

#include <cstdint>

// The fields of a time, in this order.
struct time_fields {
    int16_t year;
    int16_t month;
    int16_t day;
    int16_t hour;
    int16_t minute;
    int16_t second;
    int16_t milliseconds;
    int16_t zone_offset; // minutes, negative west of UTC
    int16_t utc;         // 1 when the text ends in Z
};
static_assert(sizeof(time_fields) == 18, "nine 16-bit fields");

// The value of the next n decimal digits (n at most 9), advancing *cursor and lowering
// *remaining by n; -1, with neither moved, when fewer than n characters remain or one of
// them is not a digit (or n is above 9); 0 for n below 1.
int take_digits(const char** cursor, int n, int32_t* remaining);

// Reads the fields of a time text of `remaining` bytes: a year of 2 digits (utc_form) or
// 4 digits, up to five further 2-digit fields (at least month, day and, in the UTC form,
// hour), an optional fraction of the last of hour, minute or second (not in the UTC
// form), and a zone: Z, or +hhmm / -hhmm (required in the UTC form). Returns 0 on
// success, else the number of the failing field (1 year, 2 month ... 7 a misplaced
// fraction) or 8 for a bad zone. Fields not written are 0; characters after a complete
// zone are not read.
int parse_time_fields(const char* text, int32_t remaining, time_fields* fields, bool utc_form);

// 1 when both 0-terminated texts parse and differ in any field from year to zone offset
// (offsets compared as written, not normalised); 0 when they are equal in those fields or
// either does not parse.
int time_texts_differ(const char* a, const char* b, bool utc_form);

// The value of up to n digits (n at most 9) from *cursor, stopping at end or a non-digit,
// multiplied by 10 for each digit short of n; *cursor is advanced past the digits read.
int32_t scaled_fraction_digits(const char** cursor, const char* end, int n);

// The time parser of the control-table values: year (4 digits with four_digit_year, else
// 2), month, day, hour; then a fraction of the hour, or minutes followed by a fraction of
// the minute, or seconds with up to 3 digits of milliseconds after '.' or ','; further
// digits are skipped; then Z, or a sign with hours and optional minutes of offset. The
// parse ends at the first character that does not fit; the fields read so far are kept.
void parse_time_value_text(const char* text, int32_t length, bool four_digit_year, time_fields* fields);

// The bytes of the first n characters of a UTF-8 text of `length` bytes: a byte below
// 128 is a character of one byte, a lead byte with k leading one bits (2 to 6) one of k
// bytes (fewer when the text ends first); a byte with one or more than six leading one
// bits is a character of no bytes, so the count goes no further.
int32_t utf8_prefix_bytes(const char* text, int32_t length, int32_t n);

// The tail of "02468ACE" starting at ((d >> mode) << mode) / 2, where d is the value of
// the uppercase hexadecimal digit; null for any other character or a mode other than 1,
// 2 or 3.
const char* even_hex_digits_from(char digit, int mode);
