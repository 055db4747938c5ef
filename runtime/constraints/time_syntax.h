// The ISO 8601 syntax checks of TIME values against the property settings of their type
// (Basic, Date, Year, Time, Local-or-UTC, Interval-type, SE-point, Recurrence, Midnight): one
// recursive-descent reader per component (year, date, time of day, time difference, duration,
// interval, recurrence) that enforces the settings while it reads, fills the records of the
// components found and leaves the first deviation as a readable message. The value range
// checks of TIME values and the TIME property checks use the same readers.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

#include "runtime/constraints/error_frame.h"
#include "runtime/core/control_table.h"
#include "runtime/core/iso_time.h"
#include "runtime/core/world.h"

// The components of one time point and of one duration: the records that the run-time's
// ISO 8601 readers fill.
using time_fields = VyrTimePoint;
using duration_fields = VyrDuration;

// Kind bits of a settings word and the flags that each kind gives it.
enum : uint32_t {
    TS_ANY = 0x1, TS_DATE = 0x2, TS_TIME = 0x4, TS_DATE_TIME = 0x8, TS_INTERVAL = 0x10, TS_RECURRING = 0x20,
    // date words
    TS_DATE_OTHER_1 = 0x40, TS_DATE_OTHER_2 = 0x80, TS_MONTH = 0x100, TS_DAY = 0x200, TS_WEEK = 0x400,
    TS_CENTURY = 0x800, TS_YEAR_BASIC = 0x1000, TS_YEAR_PROLEPTIC = 0x2000, TS_YEAR_NEGATIVE = 0x4000,
    TS_YEAR_LARGE = 0x8000,
    // time words
    TS_FRACTION = 0x40, TS_HOURS = 0x80, TS_MINUTES = 0x100, TS_SECONDS = 0x200, TS_LOCAL = 0x400,
    TS_UTC = 0x800, TS_LOCAL_DIFFERENCE = 0x1000, TS_MIDNIGHT_START = 0x4000, TS_MIDNIGHT_END = 0x8000,
    // interval and recurring words
    TS_START = 0x40, TS_END = 0x80, TS_DURATION = 0x100, TS_POINT_DATE = 0x200, TS_POINT_TIME = 0x400,
    TS_POINT_DATE_TIME = 0x800, TS_RECURRENCE_DIGITS = 0x1000,
};

// The parse state of one text. `word` and `left` are the current settings word and the number
// of settings words from it to the end of the list (a data word goes with its word); `first`
// and `count` keep the whole list.
struct time_scan {
    VyrGlobal* world;
    const char* text;
    uint32_t position;              // of the next character
    uint32_t length;
    char current;                   // 0 at the end
    const uint32_t* word;
    uint16_t left;
    const uint32_t* first;
    uint16_t count;
};

// The built-in settings list of one word "any form", for texts checked without settings.
extern const uint32_t time_any_form_settings[1];

// Sets up a scan of the NUL-terminated `text` over `count` settings words at `words`.
void time_scan_start(time_scan* scan, VyrGlobal* world, const char* text, const uint32_t* words, uint16_t count);

// The TIME text of a value slot of `type` (not null): the text the slot points to (null when
// the pointer is null), or for inline storage a copy in *bounded cut at the storage size.
const char* time_slot_text(const ct_type_entry* type, const void* value, std::string* bounded);

// The check of a TIME property-settings constraint (entry `constraint` of `table`) on the value
// at `value`: 1 when its text obeys the settings (and for types other than TIME), 0 otherwise
// with the world's violation row 271 and the message as its argument. A null text passes when
// incomplete values are allowed, else row 71 is raised.
uint8_t time_settings_check(const control_table* table, const ct_type_entry* type, uint32_t constraint,
                            const void* value, error_frame* frame);

// The whole-text check by the first settings word: 1 when the text obeys it, 0 after a
// deviation (message left), 2 in predicate mode when there is no setting to compare with.
uint8_t time_value_check(time_scan* scan, time_fields* fields);

// The component readers: 1 read, 0 deviation (message left), 2 (predicate mode) no setting.
uint8_t time_any_form(time_scan* scan, time_fields* fields);
uint8_t time_point(time_scan* scan, time_fields* fields, bool end_point);
uint8_t time_date(time_scan* scan, time_fields* fields);
uint8_t time_year(time_scan* scan, time_fields* fields);
uint8_t time_date_time(time_scan* scan, time_fields* fields, bool end_point);
uint8_t time_of_day(time_scan* scan, time_fields* fields, bool end_point);
uint8_t time_interval(time_scan* scan, time_fields* fields);
uint8_t time_interval_point(time_scan* scan, time_fields* fields, bool end_point);
uint8_t time_recurring(time_scan* scan, time_fields* fields);

// Reads a duration ("P...") into *duration: 1, or 0 after a deviation (message left).
uint8_t time_duration_parse(time_scan* scan, duration_fields* duration);

// Reads the run of decimal digits at the current character into *value; returns the number
// of digits. A digit that would take the value past 4294967295 raises row 10 with the number
// of digits read so far; the rest of the run is then passed over.
uint32_t time_read_digits(time_scan* scan, uint32_t* value);

// Formats a message (cut at 255 characters) into the world's TIME message block, leaves it as
// the world's violation argument with violation row 271, and returns it.
const char* time_message(time_scan* scan, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Leaves "expected <phrase> <component> component but found ..." (the current character, or
// the end of the value) as the row-271 message; returns 0.
uint8_t time_expected(time_scan* scan, const char* phrase, const char* component);

// The order of two time points by century, year, week, month, day, hours, minutes, seconds
// and fraction value (the time difference is not considered): 1 a later, -1 earlier, 0 equal.
int32_t time_point_order(const time_fields* a, const time_fields* b);
