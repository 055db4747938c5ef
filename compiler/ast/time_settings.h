// The record of TIME property settings (`time_settings`): one alternative of the
// values a TIME type admits, or one part (date, time of day, interval head) of such an
// alternative. The property-settings element of a constraint (kind 20) points to a
// chain of them, and time values carry one as their shape. The predefined DATE,
// TIME-OF-DAY, DATE-TIME and DURATION types are built from these records; the
// operations on them belong to the semantic analysis.
#pragma once

#include <cstdint>

struct num_value;
struct list_cell;
struct range_cell;

// Kind bits of the settings word (the Basic setting).
enum : uint32_t {
    TIME_KIND_UNRESTRICTED = 0x1,
    TIME_KIND_DATE = 0x2,
    TIME_KIND_TIME = 0x4,
    TIME_KIND_DATE_TIME = 0x8,
    TIME_KIND_INTERVAL = 0x10,
    TIME_KIND_REC_INTERVAL = 0x20,
};

// Settings words of the useful time types: Basic=Date Date=YMD Year=Basic (DATE, and
// the date part of DATE-TIME with TIME_KIND_DATE_TIME added), Basic=Time Time=HMS
// Local-or-UTC=L (TIME-OF-DAY, and the time part of DATE-TIME), and Basic=Interval
// Interval-type=D (DURATION).
constexpr uint32_t TIME_SETTINGS_DATE = 4994;        // 0x2 | 0x380 | 0x1000
constexpr uint32_t TIME_SETTINGS_TIME_OF_DAY = 1924; // 0x4 | 0x380 | 0x400
constexpr uint32_t TIME_SETTINGS_DURATION = 272;     // 0x10 | 0x100

struct time_settings {
    time_settings* next;        // the next part of the same alternative
    time_settings* second_part; // interval value shapes: the record of the second part
    num_value* number;          // n of an Ln, Fn or Rn setting, or none
    uint32_t given;             // properties with a specific setting here
    uint32_t absent;            // properties whose part the values do not have
    uint32_t settings;          // kind bits and setting bits
    uint32_t duration_form;     // duration value shapes: the components written
    int32_t component_count;    // time value shapes: numeric components written
    list_cell* numbers;         // excluded numbers (ascending), or a value's components
    range_cell* number_ranges;  // the ranges the number may take
    uint8_t basic_given;        // the PropertySettings named Basic
    uint8_t split;              // made by splitting a date-time alternative
};
static_assert(sizeof(time_settings) == 72, "time_settings layout");
