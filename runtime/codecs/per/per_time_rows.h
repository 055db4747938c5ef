// The PER TIME coder shared by the fixed rows (per_time.cpp) and the generic row
// (per_time_generic.cpp): the cursor over the value's ISO 8601 text, the bounded text being
// decoded, the remembered time difference of an interval, and the row routines.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

// The longest text a decoded TIME value may have (the working block holds it and a NUL).
constexpr size_t PER_TIME_TEXT_MAX = 256;
// The TIME rows: 0 generic, 1-14 dates, 15-32 times, 33 date-time, 34-53 intervals.
constexpr uint32_t PER_TIME_ROWS = 54;

// Time-difference states while an interval is coded.
enum : uint32_t {
    TIME_DIFF_FIRST = 0x2000,       // the next time difference is the start's: remember it
    TIME_DIFF_KNOWN = 0x4000,       // a time difference is remembered
};

struct per_time_coder {
    VyrGlobal* world;
    const ct_type_entry* type;
    uint32_t digits;                // fraction digits of the time rows
    // encoder: the text and the cursor in it
    const char* text;
    const char* p;
    // decoder: the text written so far, bounded by the working block
    char out[PER_TIME_TEXT_MAX + 1];
    size_t used;
    // the remembered time difference of an interval
    uint32_t diff_state;
    uint32_t diff_hours;
    uint32_t diff_minutes;
    bool diff_negative;
};

// Raises a TIME message (without or with a number argument).
[[noreturn]] void per_time_fail(per_time_coder& c, int32_t message);
[[noreturn]] void per_time_fail_number(per_time_coder& c, int32_t message, int64_t number);

// Encoder: expect the character `ch` at the cursor (message 72 otherwise) and step over it.
void per_time_expect(per_time_coder& c, char ch);
// Decoder: append text (message 72 when the working block would overflow).
void per_time_put(per_time_coder& c, const char* text, size_t n);
void per_time_put_char(per_time_coder& c, char ch);

// Row routines of rows 1-43 (interval rows run their parts), both directions.
void per_time_enc_row(per_time_coder& c, uint32_t row);
void per_time_dec_row(per_time_coder& c, uint32_t row);
// The date rows 1-14 and the time rows 15-32 alone (the generic row picks them).
void per_time_enc_date(per_time_coder& c, uint32_t row);
void per_time_dec_date(per_time_coder& c, uint32_t row);
void per_time_enc_time(per_time_coder& c, uint32_t row);
void per_time_dec_time(per_time_coder& c, uint32_t row);
// Field routines.
void per_enc_recurrence(per_time_coder& c);
void per_dec_recurrence(per_time_coder& c);
void per_enc_duration(per_time_coder& c);
void per_dec_duration(per_time_coder& c);
void per_enc_time_digits(per_time_coder& c, uint64_t digits);
uint32_t per_dec_time_digits(per_time_coder& c);

// The generic row (per_time_generic.cpp).
void per_enc_time_generic(per_time_coder& c);
void per_dec_time_generic(per_time_coder& c);
