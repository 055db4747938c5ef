// Reading ISO 8601 texts of TIME values: dates, times of day, date-times and durations.
// Each reader works on a cursor into the value's text and the count of characters left,
// both advanced as the text is read, reports every fault of the text with its own
// message (naming the value text and the value reference), and gives the shape of what
// was read: a chain of time-settings records that says which components were present.
#pragma once

#include <cstdint>

struct num_value;
struct time_settings;

// The shape of one time point (a date, a time of day, or a date "T" time), or none
// after a reported fault.
time_settings* parse_time_value(const char** cursor, int32_t* left, const char* value_text,
                                const char* value_name);

// The shape of one duration ("P" with its date and time designations), or none after a
// reported fault or when the text does not start with "P".
time_settings* parse_duration_text(const char** cursor, int32_t* left, const char* value_text,
                                   const char* value_name);

// The number formed by the leading decimal digits (counted into `digits` and consumed),
// or none when there is no digit or the number needs more than 8 bytes. Reads the
// recurrence count after "R".
num_value* parse_number_field(const char** cursor, int32_t* left, int32_t* digits);

struct value_node;

// Checks the text of a value of the TIME type or of DATE, TIME-OF-DAY, DATE-TIME or
// DURATION (`code` 14, 31-34; `type_word` the type's word in messages, `value_name` the
// value reference) and gives the value its time shape.
void check_time_value(value_node* value, uint16_t code, const char* type_word, const char* value_name);
