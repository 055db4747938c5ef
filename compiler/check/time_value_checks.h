// The check of TIME values: the ISO 8601 text of a value of TIME, DATE, TIME-OF-DAY,
// DATE-TIME or DURATION read as a time point, a duration, an interval or a recurring
// interval, its faults reported, its shape recorded in the value node, and the shape of
// the useful types' values checked against the form the type allows.
#pragma once

#include <cstdint>

struct value_node;
struct time_settings;

// String-type codes of the TIME family (form 34).
enum : uint16_t {
    TIME_CODE_TIME = 14,
    TIME_CODE_DATE = 31,
    TIME_CODE_TIME_OF_DAY = 32,
    TIME_CODE_DATE_TIME = 33,
    TIME_CODE_DURATION = 34,
};

// The word that messages use for a type of the family: "time", "date", "time-of-day",
// "date and time-of-day" or "duration".
const char* time_type_word(uint16_t code);


// The shapes of two time points ordered: -1, 0 or 1 (the two written in one form).
int time_shapes_compare(const time_settings* a, const time_settings* b);
