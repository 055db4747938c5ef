// Reading the ISO 8601 texts of TIME values: dates, times of day, date-times and
// durations. Each reader works on a cursor into the value's text and the count of
// characters left, both advanced as the text is read; it reports every fault of the text
// with its own message at the checker's current line (naming the value text and the value
// reference), and gives the shape of what was read: `time_settings` records whose
// settings word says which components were written and whose number list holds the
// components in order.
//
// Shapes: a date part has kind 0x2 (0x8 added when a time of day follows) with Date bits
// (0x80 year, 0x800 century, 0x100 month, 0x400 week, 0x200 day) and one Year bit (0x1000
// Basic, 0x2000 Proleptic, 0x4000 Negative, 0x8000 large, its number the count of year
// digits); its components are the year (negative for a negative year) or century, then
// month, week or ordinal day, then day. A time part has kind 0x4 with 0x80 hour, 0x100
// minute, 0x200 second, 0x40 fraction (its number the count of fraction digits), 0x400
// local, 0x800 UTC, 0x1000 time difference, 0x4000 midnight written 00:00:00, 0x8000 the
// end of the day (24); its components are hour, minute, second, the fraction's digits as
// a number, then the time difference as hours and minutes (signed). A duration is a head
// record 0x100 (Interval-type D) whose duration form word holds the designations written
// (the date part's in the low half, the time part's in the high half: 0x80 Y or H, 0x100
// M, 0x200 D or S, 0x400 W, 0x40 a fraction on the last), followed by a record for each
// part written (duration form word 1 date part, 2 time part) whose settings are the
// part's designations and whose components are its numbers in order (the fraction's
// digits last, their count as the record's number).
#pragma once

#include <cstdint>

struct num_value;
struct time_settings;

// Designation bits of duration parts.
enum : uint32_t {
    DESIGNATION_YEARS_OR_HOURS = 0x80,
    DESIGNATION_MONTHS_OR_MINUTES = 0x100,
    DESIGNATION_DAYS_OR_SECONDS = 0x200,
    DESIGNATION_WEEKS = 0x400,
    DESIGNATION_FRACTION = 0x40,
};
// Duration form words of the part records of a duration.
enum : uint32_t {
    DURATION_DATE_PART = 1,
    DURATION_TIME_PART = 2,
};

// The shape of one time point: a date, a time of day, or a date "T" time of day; none
// after a reported fault. Sets the year-sign flag when it corrected the form of a year.
time_settings* read_time_point(const char** cursor, int32_t* left, const char* value_text, const char* value_name);

// The shape of a date (the cursor at its first character, a sign or a digit), or none.
time_settings* parse_date(const char** cursor, int32_t* left, const char* value_name, const char* value_text);

// The shape of a time of day (the cursor at the hour), or none.
time_settings* parse_time_of_day(const char** cursor, int32_t* left, const char* value_text,
                                 const char* value_name);

// The year (width 4, maximum 9999) or century (width 2, maximum 99) component whose
// `digits` digits start at the cursor: reports the digit count, range, sign and size
// faults, consumes the digits and gives the number (negative for a negative year) and
// the Year flags in `flags` (which holds 0x4000 for a negative and 0x8000 for a '+'
// sign on entry). False when the year cannot be used.
bool check_year_digits(const char** cursor, int32_t* left, const char* component, uint32_t* flags, int32_t digits,
                       int32_t width, int32_t maximum, num_value** number, const char* value_text,
                       const char* value_name);

// The shape of a duration ("P" and its designations), or none after a reported fault or
// when the text does not start with "P".
time_settings* read_duration(const char** cursor, int32_t* left, const char* value_text, const char* value_name);

// The same reader under the name of the ISO readers.
time_settings* parse_duration_text(const char** cursor, int32_t* left, const char* value_text,
                                   const char* value_name);

// The name of a duration designator: "year", "month" ("minute" in the time part),
// "week", "day", "hour", "second", else "unknown".
const char* designator_name(char letter, bool in_time_part);

// The number formed by the leading decimal digits (counted into `digits` and consumed),
// or none when there is no digit or the number needs more than 8 bytes.
num_value* parse_number_field(const char** cursor, int32_t* left, int32_t* digits);

// Consumes and counts the leading decimal digits.
int32_t count_digits(const char** cursor, int32_t* left);

// The recurrence count after "R": a decimal number of at most 8 digits, cursor advanced;
// none when there is none or it is longer.
num_value* read_recurrence_count(const char** cursor, int32_t* left);

// Whether the last point read raised the year-sign flag (a year written without '+' that
// needs it, or with '+' that must not have it), and clearing it.
bool year_sign_corrected();
void clear_year_sign_flag();

// Clears the readers' run-wide flags; run at the start of every compilation.
void iso_time_values_reset();

struct value_node;

// Checks the text of a value of the TIME type or of DATE, TIME-OF-DAY, DATE-TIME or
// DURATION (`code` 14, 31-34; `type_word` the type's word in messages, `value_name` the
// value reference) and gives the value its time shape.
void check_time_value(value_node* value, uint16_t code, const char* type_word, const char* value_name);
