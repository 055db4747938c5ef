// PER encoding of the TIME type and its subtypes (kind 78): one encoder and one decoder per
// X.691 encoding form of the time type, chosen by the row number the control table gives the
// type (the low 16 bits of `count`). The value in memory is its ISO 8601 text; the encoders
// read it with a cursor and write the form's fields, the decoders read the fields and build
// the text in a bounded working block, then copy it into the value's own block.
//
// Every decoded field is range-checked before its text is written, so that a damaged encoding
// can never give a text wider than its field (a 7-bit century of 100 or more, a 4-bit month of
// 13, a fraction with more digits than the type has).
#include <cstring>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/per/per_strings.h"
#include "runtime/codecs/per/per_time_rows.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/iso_time.h"
#include "runtime/values/constraint_readers.h"

namespace {

enum : int32_t {
    ROW_TOO_LONG = 10, ROW_RANGE = 22, ROW_NULL_TEXT = 71, ROW_TIME = 72, ROW_MONTH = 73, ROW_DAY = 74,
    ROW_HOUR = 75, ROW_MINUTE = 76, ROW_SECOND = 77, ROW_WEEK = 278, ROW_CENTURY = 279, ROW_YEAR = 280,
    ROW_DURATION = 308,
};

// compat_flags: the lower bound of a duration's fractional value is 1, not 0.
constexpr uint32_t COMPAT_DURATION_FRACTION_FROM_1 = 0x800000;

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

// --- Fields --------------------------------------------------------------------------------

void put_bit(per_time_coder& c, bool bit) {
    unsigned char octet = bit ? 0x80 : 0;
    per_put_bits(c.world, &octet, 1, 0);
}

bool get_bit(per_time_coder& c) { return per_dec_bit(c.world, 0) != 0; }

// A constrained whole number lb..ub (X.691 11.5: a bit field up to a range of 255, an aligned
// octet for 256, two aligned octets up to 64K in the ALIGNED variant).
void put_field(per_time_coder& c, int64_t value, int64_t lb, int64_t ub) {
    per_enc_constrained_whole_number(c.world, value, per_unsigned_octets(uint64_t(value - lb)), lb, ub, 0);
}

int64_t get_field(per_time_coder& c, int64_t lb, int64_t ub) {
    int64_t value = 0;
    per_dec_constrained_whole_number(c.world, &value, uint64_t(ub - lb + 1), lb, 0, 0);
    return value;
}

// A field whose decoded value must lie in lb..max (the bit field can hold more).
int64_t get_checked(per_time_coder& c, int64_t lb, int64_t ub, int64_t max) {
    int64_t value = get_field(c, lb, ub);
    if (value < lb || value > max) per_time_fail(c, ROW_TIME);
    return value;
}

void put_unconstrained(per_time_coder& c, int64_t value) {
    per_enc_counted_octets(c.world, value, per_signed_octets(value), 0);
}

int64_t get_unconstrained(per_time_coder& c) {
    int64_t value = 0;
    per_dec_unconstrained_number(c.world, &value, 0);
    return value;
}

// --- Text ----------------------------------------------------------------------------------

// Exactly `count` digits at the cursor (message `message` with `argument` otherwise, or 72).
uint32_t take_digits(per_time_coder& c, int count) {
    uint32_t value = 0;
    const char* next = parse_fixed_digits(c.p, count, &value);
    if (next == nullptr) per_time_fail(c, ROW_TIME);
    c.p = next;
    return value;
}

// The run of digits at the cursor as a number (72 when it passes `limit`); *count gets the
// number of digits.
uint64_t take_digit_run(per_time_coder& c, int* count, uint64_t limit) {
    uint64_t value = 0;
    int n = 0;
    while (is_digit(*c.p)) {
        value = value * 10 + uint64_t(*c.p - '0');
        if (value > limit) per_time_fail(c, ROW_TIME);
        ++c.p;
        ++n;
    }
    *count = n;
    return value;
}

void put_number(per_time_coder& c, int count, uint64_t value) {
    char digits[24];
    char* end = put_fixed_digits(digits, count, value);
    per_time_put(c, digits, size_t(end - digits));
}

void put_min_number(per_time_coder& c, int count, uint64_t value) {
    char digits[24];
    char* end = put_min_digits(digits, count, value);
    per_time_put(c, digits, size_t(end - digits));
}

// 10^n for n up to 19.
uint64_t power_of_ten(uint32_t n) {
    uint64_t p = 1;
    for (uint32_t i = 0; i < n; ++i) p *= 10;
    return p;
}

// --- Year and century forms ----------------------------------------------------------------

// The year of a date text: an optional sign and exactly 4 digits (any: at least 4).
int64_t take_year(per_time_coder& c, bool any) {
    bool negative = false;
    if (*c.p == '+' || *c.p == '-') negative = *c.p++ == '-';
    int count = 0;
    uint64_t value = take_digit_run(c, &count, 0x80000000ull);
    if (count < 4 || (!any && count != 4)) per_time_fail_number(c, ROW_YEAR, int64_t(value));
    int64_t year = negative ? -int64_t(value) : int64_t(value);
    if (year > INT32_MAX - 1) per_time_fail_number(c, ROW_YEAR, year);
    return year;
}

void enc_year(per_time_coder& c, bool any) {
    int64_t year = take_year(c, any);
    if (any) {
        put_unconstrained(c, year);
        return;
    }
    // YEAR-ENCODING: a CHOICE of immediate, near-future, near-past and remainder years.
    unsigned char choice = 0;
    if (year >= 2005 && year <= 2020) {
        choice = 0x00;
    } else if (year >= 2021 && year <= 2276) {
        choice = 0x40;
    } else if (year >= 1749 && year <= 2004) {
        choice = 0x80;
    } else {
        choice = 0xC0;
    }
    per_put_bits(c.world, &choice, 2, 0);
    switch (choice) {
    case 0x00: put_field(c, year, 2005, 2020); break;
    case 0x40: put_field(c, year, 2021, 2276); break;
    case 0x80: put_field(c, year, 1749, 2004); break;
    default: put_unconstrained(c, year); break;
    }
}

void dec_year(per_time_coder& c, bool any) {
    int64_t year = 0;
    if (any) {
        year = get_unconstrained(c);
        if (year < INT32_MIN || year > INT32_MAX - 1) per_time_fail_number(c, ROW_YEAR, year);
        per_time_put_char(c, year < 0 ? '-' : '+');
        put_min_number(c, 4, uint64_t(year < 0 ? -year : year));
        return;
    }
    switch (per_dec_bits(c.world, 2)) {
    case 0: year = get_field(c, 2005, 2020); break;
    case 1: year = get_field(c, 2021, 2276); break;
    case 2: year = get_field(c, 1749, 2004); break;
    default: year = get_unconstrained(c); break;
    }
    // Four digits and, for the negative years the encoder takes, a "-".
    if (year < -9999 || year > 9999) per_time_fail_number(c, ROW_YEAR, year);
    if (year < 0) per_time_put_char(c, '-');
    put_number(c, 4, uint64_t(year < 0 ? -year : year));
}

void enc_century(per_time_coder& c, bool any) {
    if (!any) {
        uint32_t century = take_digits(c, 2);
        per_time_expect(c, 'C');
        put_field(c, century, 0, 99);
        return;
    }
    bool negative = false;
    if (*c.p == '+' || *c.p == '-') negative = *c.p++ == '-';
    int count = 0;
    uint64_t value = take_digit_run(c, &count, 0x80000000ull);
    int64_t century = negative ? -int64_t(value) : int64_t(value);
    if (count < 2 || *c.p != 'C' || century > INT32_MAX) per_time_fail_number(c, ROW_CENTURY, century);
    ++c.p;
    put_unconstrained(c, century);
}

void dec_century(per_time_coder& c, bool any) {
    if (!any) {
        put_number(c, 2, uint64_t(get_checked(c, 0, 99, 99)));
    } else {
        int64_t century = get_unconstrained(c);
        if (century < INT32_MIN || century > INT32_MAX) per_time_fail_number(c, ROW_CENTURY, century);
        per_time_put_char(c, century < 0 ? '-' : '+');
        put_min_number(c, 2, uint64_t(century < 0 ? -century : century));
    }
    per_time_put_char(c, 'C');
}

// --- Date rows 1-14 ------------------------------------------------------------------------

// A "-" and a number of `count` digits in min..max (message `message` with the value).
uint32_t take_date_field(per_time_coder& c, int count, uint32_t min, uint32_t max, int32_t message) {
    uint32_t value = take_digits(c, count);
    if (value < min || value > max) per_time_fail_number(c, message, value);
    return value;
}

void enc_date_row(per_time_coder& c, uint32_t row) {
    if (row <= 2) {
        enc_century(c, row == 2);
        return;
    }
    bool any = (row % 2) == 0;
    enc_year(c, any);
    switch ((row - 3) / 2) {
    case 0: // year
        break;
    case 1: // year-month
        per_time_expect(c, '-');
        put_field(c, take_date_field(c, 2, 1, 12, ROW_MONTH), 1, 12);
        break;
    case 2: { // date
        per_time_expect(c, '-');
        uint32_t month = take_date_field(c, 2, 1, 12, ROW_MONTH);
        per_time_expect(c, '-');
        uint32_t day = take_date_field(c, 2, 1, 31, ROW_DAY);
        put_field(c, month, 1, 12);
        put_field(c, day, 1, 31);
        break;
    }
    case 3: // year-day
        per_time_expect(c, '-');
        put_field(c, take_date_field(c, 3, 1, 366, ROW_DAY), 1, 366);
        break;
    default: { // year-week, year-week-day
        per_time_expect(c, '-');
        per_time_expect(c, 'W');
        uint32_t week = take_date_field(c, 2, 1, 53, ROW_WEEK);
        put_field(c, week, 1, 53);
        if (row >= 13) {
            per_time_expect(c, '-');
            put_field(c, take_date_field(c, 1, 1, 7, ROW_DAY), 1, 7);
        }
        break;
    }
    }
}

void dec_date_row(per_time_coder& c, uint32_t row) {
    if (row <= 2) {
        dec_century(c, row == 2);
        return;
    }
    dec_year(c, (row % 2) == 0);
    switch ((row - 3) / 2) {
    case 0:
        break;
    case 1:
        per_time_put_char(c, '-');
        put_number(c, 2, uint64_t(get_checked(c, 1, 12, 12)));
        break;
    case 2:
        per_time_put_char(c, '-');
        put_number(c, 2, uint64_t(get_checked(c, 1, 12, 12)));
        per_time_put_char(c, '-');
        put_number(c, 2, uint64_t(get_checked(c, 1, 31, 31)));
        break;
    case 3:
        per_time_put_char(c, '-');
        put_number(c, 3, uint64_t(get_checked(c, 1, 366, 366)));
        break;
    default:
        per_time_put(c, "-W", 2);
        put_number(c, 2, uint64_t(get_checked(c, 1, 53, 53)));
        if (row >= 13) {
            per_time_put_char(c, '-');
            put_number(c, 1, uint64_t(get_checked(c, 1, 7, 7)));
        }
        break;
    }
}

// --- Time rows 15-32 -----------------------------------------------------------------------

// The fraction of `c.digits` digits: "." or "," and exactly that many digits.
void enc_fraction(per_time_coder& c) {
    if (*c.p != '.' && *c.p != ',') per_time_fail(c, ROW_TIME);
    ++c.p;
    uint32_t n = c.digits;
    int count = 0;
    uint64_t value = take_digit_run(c, &count, uint64_t(INT64_MAX));
    if (uint32_t(count) != n) per_time_fail(c, ROW_TIME);
    if (value <= 999) {
        put_bit(c, false);
        put_field(c, int64_t(value), 0, 999);
    } else {
        put_bit(c, true);
        put_unconstrained(c, int64_t(value));
    }
}

void dec_fraction(per_time_coder& c) {
    int64_t value = get_bit(c) ? get_unconstrained(c) : get_field(c, 0, 999);
    uint32_t n = c.digits;
    // Negative, or more digits than the fraction has, cannot be written back.
    if (value < 0 || (n < 19 && uint64_t(value) >= power_of_ten(n)) || (n == 0 && value > 9))
        per_time_fail(c, ROW_TIME);
    per_time_put_char(c, '.');
    put_number(c, n == 0 ? 1 : int(n), uint64_t(value));
}

void enc_time_diff(per_time_coder& c) {
    bool negative = false;
    uint32_t hours = 0;
    uint32_t minutes = 0;
    if (*c.p == '+' || *c.p == '-') {
        negative = *c.p++ == '-';
        hours = take_digits(c, 2);
        if (*c.p == ':') {
            ++c.p;
            minutes = take_digits(c, 2);
        }
    } else if (c.diff_state & TIME_DIFF_KNOWN) {
        negative = c.diff_negative;
        hours = c.diff_hours;
        minutes = c.diff_minutes;
    } else {
        per_time_fail(c, ROW_TIME);
    }
    if (hours > 15) per_time_fail_number(c, ROW_HOUR, negative ? -int64_t(hours) : int64_t(hours));
    if (minutes > 59) per_time_fail_number(c, ROW_MINUTE, minutes);
    put_bit(c, minutes > 0);
    put_bit(c, negative);
    put_field(c, hours, 0, 15);
    if (minutes > 0) put_field(c, minutes, 1, 59);
    if (c.diff_state == TIME_DIFF_FIRST) {
        c.diff_hours = hours;
        c.diff_minutes = minutes;
        c.diff_negative = negative;
        c.diff_state = TIME_DIFF_KNOWN;
    }
}

void dec_time_diff(per_time_coder& c) {
    bool has_minutes = get_bit(c);
    bool negative = get_bit(c);
    uint64_t hours = uint64_t(get_field(c, 0, 15));
    per_time_put_char(c, negative ? '-' : '+');
    put_number(c, 2, hours);
    if (has_minutes) {
        per_time_put_char(c, ':');
        put_number(c, 2, uint64_t(get_checked(c, 1, 59, 59)));
    }
}

// Row 15-32: the number of time parts (1-3), the zone (0 local, 1 UTC, 2 difference) and
// whether a fraction follows the last part.
struct time_form {
    uint32_t parts;
    uint32_t zone;
    bool fraction;
};

time_form form_of(uint32_t row) {
    bool fraction = row >= 24;
    uint32_t f = row - (fraction ? 24 : 15);
    return {f / 3 + 1, f % 3, fraction};
}

void enc_time_row(per_time_coder& c, uint32_t row) {
    time_form form = form_of(row);
    uint32_t hours = take_digits(c, 2);
    if (hours > 24) per_time_fail_number(c, ROW_HOUR, hours);
    put_field(c, hours, 0, 24);
    if (form.parts >= 2) {
        per_time_expect(c, ':');
        uint32_t minutes = take_digits(c, 2);
        if (minutes > 59) per_time_fail_number(c, ROW_MINUTE, minutes);
        put_field(c, minutes, 0, 59);
    }
    if (form.parts >= 3) {
        per_time_expect(c, ':');
        uint32_t seconds = take_digits(c, 2);
        if (seconds > 60) per_time_fail_number(c, ROW_SECOND, seconds);
        put_field(c, seconds, 0, 60);
    }
    if (form.fraction) enc_fraction(c);
    if (form.zone == 1) per_time_expect(c, 'Z');
    if (form.zone == 2) enc_time_diff(c);
}

void dec_time_row(per_time_coder& c, uint32_t row) {
    time_form form = form_of(row);
    put_number(c, 2, uint64_t(get_checked(c, 0, 24, 24)));
    if (form.parts >= 2) {
        per_time_put_char(c, ':');
        put_number(c, 2, uint64_t(get_checked(c, 0, 59, 59)));
    }
    if (form.parts >= 3) {
        per_time_put_char(c, ':');
        put_number(c, 2, uint64_t(get_checked(c, 0, 60, 60)));
    }
    if (form.fraction) dec_fraction(c);
    if (form.zone == 1) per_time_put_char(c, 'Z');
    if (form.zone == 2) dec_time_diff(c);
}

// --- Duration ------------------------------------------------------------------------------

struct duration_component {
    uint32_t mask;      // bit of the 8-bit presence field
    uint32_t VyrDuration::*field;
    int64_t ub;
    char designator;
};

const duration_component COMPONENTS[7] = {
    {0x80, &VyrDuration::years, 31, 'Y'},   {0x40, &VyrDuration::months, 15, 'M'},
    {0x20, &VyrDuration::weeks, 63, 'W'},   {0x10, &VyrDuration::days, 31, 'D'},
    {0x08, &VyrDuration::hours, 31, 'H'},   {0x04, &VyrDuration::minutes, 63, 'M'},
    {0x02, &VyrDuration::seconds, 63, 'S'},
};
constexpr uint32_t MASK_FRACTION = 0x01;
constexpr uint32_t MASK_WEEKS = 0x20;

// An extensible constrained INTEGER (0..ub, ..., ub+1..MAX).
void enc_duration_number(per_time_coder& c, int64_t value, int64_t lb, int64_t ub) {
    if (value < 0) per_time_fail_number(c, ROW_TOO_LONG, value);
    if (value >= lb && value <= ub) {
        put_bit(c, false);
        put_field(c, value, lb, ub);
    } else {
        put_bit(c, true);
        put_unconstrained(c, value);
    }
}

int64_t dec_duration_number(per_time_coder& c, int64_t lb, int64_t ub, int64_t max) {
    if (!get_bit(c)) return get_field(c, lb, ub);
    int64_t value = get_unconstrained(c);
    if (value < 0 || value > max) per_time_fail_number(c, ROW_TOO_LONG, value);
    return value;
}

int64_t fraction_lower_bound(per_time_coder& c) {
    return (per_compat_flags(c.world) & COMPAT_DURATION_FRACTION_FROM_1) ? 1 : 0;
}

} // namespace

[[noreturn]] void per_time_fail(per_time_coder& c, int32_t message) {
    raise_error(c.world, message, nullptr);
    throw VyrError{12};
}

[[noreturn]] void per_time_fail_number(per_time_coder& c, int32_t message, int64_t number) {
    per_raise_number(c.world, message, number);
}

void per_time_expect(per_time_coder& c, char ch) {
    if (*c.p != ch) per_time_fail(c, ROW_TIME);
    ++c.p;
}

void per_time_put(per_time_coder& c, const char* text, size_t n) {
    if (n > PER_TIME_TEXT_MAX - c.used) per_time_fail(c, ROW_TIME);
    std::memcpy(c.out + c.used, text, n);
    c.used += n;
}

void per_time_put_char(per_time_coder& c, char ch) { per_time_put(c, &ch, 1); }

void per_enc_recurrence(per_time_coder& c) {
    per_time_expect(c, 'R');
    if (*c.p == '/') {
        ++c.p;
        put_bit(c, false);
        return;
    }
    if (!is_digit(*c.p) || *c.p == '0') per_time_fail(c, ROW_TIME);
    int count = 0;
    uint64_t number = take_digit_run(c, &count, uint64_t(INT64_MAX));
    per_time_expect(c, '/');
    put_bit(c, true);
    put_unconstrained(c, int64_t(number));
}

void per_dec_recurrence(per_time_coder& c) {
    per_time_put_char(c, 'R');
    if (get_bit(c)) {
        int64_t number = get_unconstrained(c);
        if (number < 0) per_time_fail_number(c, ROW_RANGE, number);
        put_min_number(c, 1, uint64_t(number));
    }
    per_time_put_char(c, '/');
}

void per_enc_duration(per_time_coder& c) {
    VyrDuration d{};
    const char* end = parse_duration(c.p, &d, 1);
    if (end == nullptr) per_time_fail(c, ROW_TIME);
    c.p = end;
    uint32_t mask = (d.flags >> 24) & 0xFF;
    unsigned char presence = uint8_t(mask);
    per_put_bits(c.world, &presence, 8, 0);
    for (const duration_component& k : COMPONENTS)
        if (mask & k.mask) enc_duration_number(c, int64_t(d.*k.field), 0, k.ub);
    if (mask & MASK_FRACTION) {
        enc_duration_number(c, int64_t(d.fractionDigits), 1, 3);
        enc_duration_number(c, int64_t(d.fraction), fraction_lower_bound(c), 999);
    }
}

void per_dec_duration(per_time_coder& c) {
    per_time_put_char(c, 'P');
    uint32_t mask = per_dec_bits(c.world, 8);
    if (mask == 0 || mask == MASK_FRACTION || ((mask & MASK_WEEKS) && (mask & ~(MASK_WEEKS | MASK_FRACTION))))
        per_time_fail(c, ROW_DURATION);
    int64_t values[7] = {};
    int last = -1;
    for (int i = 0; i < 7; ++i) {
        if (!(mask & COMPONENTS[i].mask)) continue;
        values[i] = dec_duration_number(c, 0, COMPONENTS[i].ub, INT32_MAX);
        last = i;
    }
    int64_t digits = 0;
    int64_t fraction = 0;
    if (mask & MASK_FRACTION) {
        digits = dec_duration_number(c, 1, 3, 20);
        int64_t lb = fraction_lower_bound(c);
        fraction = dec_duration_number(c, lb, 999, INT32_MAX);
        uint32_t shown = digits == 0 ? 1 : uint32_t(digits);
        if (shown < 19 && uint64_t(fraction) >= power_of_ten(shown)) per_time_fail_number(c, ROW_TOO_LONG, fraction);
    }
    bool time_started = false;
    for (int i = 0; i < 7; ++i) {
        if (!(mask & COMPONENTS[i].mask)) continue;
        if (values[i] == 0 && i != last) per_time_fail(c, ROW_DURATION);
        if (i >= 4 && !time_started) {
            per_time_put_char(c, 'T');
            time_started = true;
        }
        put_min_number(c, 1, uint64_t(values[i]));
        if (i == last && (mask & MASK_FRACTION)) {
            per_time_put_char(c, '.');
            put_number(c, digits == 0 ? 1 : int(digits), uint64_t(fraction));
        }
        per_time_put_char(c, COMPONENTS[i].designator);
    }
}

void per_enc_time_digits(per_time_coder& c, uint64_t digits) {
    per_enc_semiconstrained_unsigned(c.world, digits, per_unsigned_octets(digits - 1), 1, 0);
}

uint32_t per_dec_time_digits(per_time_coder& c) {
    uint64_t digits = 0;
    per_dec_semiconstrained_number(c.world, &digits, 1, 0);
    if (digits < 1 || digits > 20) per_time_fail(c, ROW_TIME);
    return uint32_t(digits);
}

namespace {

// The date and time rows that a composite row names (high and low octet of `first_index`);
// a row outside its range is a table the codec cannot run.
uint32_t date_row_of(per_time_coder& c) {
    uint32_t row = c.type->first_index >> 8;
    if (row < 1 || row > 14) per_time_fail(c, MSG_NOT_IMPLEMENTED);
    return row;
}

uint32_t time_row_of(per_time_coder& c) {
    uint32_t row = c.type->first_index & 0xFF;
    if (row < 15 || row > 32) per_time_fail(c, MSG_NOT_IMPLEMENTED);
    return row;
}

// The parts of rows 33-43: 'd' date, 't' time, 'x' date-time, 'p' duration.
const char* const ROW_PARTS[11] = {"x", "d/d", "t/t", "x/x", "p", "d/p", "t/p", "x/p", "p/d", "p/t", "p/x"};

void enc_part(per_time_coder& c, char part) {
    switch (part) {
    case 'd': enc_date_row(c, date_row_of(c)); break;
    case 't': enc_time_row(c, time_row_of(c)); break;
    case 'p': per_enc_duration(c); break;
    default:
        enc_date_row(c, date_row_of(c));
        per_time_expect(c, 'T');
        enc_time_row(c, time_row_of(c));
        break;
    }
}

void dec_part(per_time_coder& c, char part) {
    switch (part) {
    case 'd': dec_date_row(c, date_row_of(c)); break;
    case 't': dec_time_row(c, time_row_of(c)); break;
    case 'p': per_dec_duration(c); break;
    default:
        dec_date_row(c, date_row_of(c));
        per_time_put_char(c, 'T');
        dec_time_row(c, time_row_of(c));
        break;
    }
}

// START-END rows with time parts remember the start's time difference for the end.
bool remembers_difference(uint32_t row) { return row == 35 || row == 36; }

} // namespace

void per_time_enc_row(per_time_coder& c, uint32_t row) {
    if (row >= 1 && row <= 14) return enc_date_row(c, row);
    if (row >= 15 && row <= 32) return enc_time_row(c, row);
    if (row >= 44 && row < PER_TIME_ROWS) {
        per_enc_recurrence(c);
        row -= 10;
    }
    if (row < 33 || row > 43) per_time_fail(c, MSG_NOT_IMPLEMENTED);
    if (remembers_difference(row)) c.diff_state = TIME_DIFF_FIRST;
    const char* parts = ROW_PARTS[row - 33];
    for (const char* q = parts; *q; ++q) {
        if (*q == '/')
            per_time_expect(c, '/');
        else
            enc_part(c, *q);
    }
    c.diff_state = 0;
}

void per_time_dec_row(per_time_coder& c, uint32_t row) {
    if (row >= 1 && row <= 14) return dec_date_row(c, row);
    if (row >= 15 && row <= 32) return dec_time_row(c, row);
    if (row >= 44 && row < PER_TIME_ROWS) {
        per_dec_recurrence(c);
        row -= 10;
    }
    if (row < 33 || row > 43) per_time_fail(c, MSG_NOT_IMPLEMENTED);
    for (const char* q = ROW_PARTS[row - 33]; *q; ++q) {
        if (*q == '/')
            per_time_put_char(c, '/');
        else
            dec_part(c, *q);
    }
}

// Exposed for the generic row: the date, time and fraction routines by row.
void per_time_enc_date(per_time_coder& c, uint32_t row) { enc_date_row(c, row); }
void per_time_dec_date(per_time_coder& c, uint32_t row) { dec_date_row(c, row); }
void per_time_enc_time(per_time_coder& c, uint32_t row) { enc_time_row(c, row); }
void per_time_dec_time(per_time_coder& c, uint32_t row) { dec_time_row(c, row); }

// --- Entries of the dispatchers --------------------------------------------------------------

namespace {

uint32_t fraction_digits(VyrGlobal* world, const ct_type_entry* type) {
    uint32_t digits = 1;
    if (time_property_settings(world, type, IA_TIME_PART_FRACTION, &digits) == 0) return 1;
    return digits;
}

// Switches tracing off for the fields of a TIME value and back on afterwards.
struct trace_pause {
    VyrGlobal* world;
    bool was_on;
    explicit trace_pause(VyrGlobal* w) : world(w), was_on((w->internalFlags & IF_TRACING) != 0) {
        world->internalFlags &= ~uint32_t(IF_TRACING);
    }
    ~trace_pause() {
        if (was_on) world->internalFlags |= IF_TRACING;
    }
};

uint64_t encoder_bits(const VyrGlobal* world) {
    const VyrCodecWindow& out = per_output(world);
    return (world->encodingFlags & DETERMINE_ENC_LENGTH) ? 8 * out.counted + out.bitPos : 8ull * out.pos + out.bitPos;
}

uint64_t decoder_bits(const VyrGlobal* world) { return 8 * per_dec_position(world) + per_input(world).bitPos; }

uint32_t row_of(per_time_coder& c) {
    uint32_t row = c.type->count & 0xFFFF;
    if (row >= PER_TIME_ROWS) per_time_fail(c, MSG_NOT_IMPLEMENTED);
    return row;
}

} // namespace

void per_enc_time_type(VyrGlobal* world, const ct_type_entry* type) {
    const char* text = reinterpret_cast<const char*>(per_value_address(world));
    if (text == nullptr) raise_error(world, ROW_NULL_TEXT, nullptr);
    per_time_coder c{};
    c.world = world;
    c.type = type;
    c.digits = fraction_digits(world, type);
    c.text = text;
    c.p = text;
    bool traced = false;
    uint64_t start = encoder_bits(world);
    {
        trace_pause pause(world);
        traced = pause.was_on;
        uint32_t row = row_of(c);
        if (row == 0)
            per_enc_time_generic(c);
        else
            per_time_enc_row(c, row);
        // Text left over would be lost: the value is not of the row's form.
        if (*c.p != '\0') per_time_fail(c, ROW_TIME);
    }
    uint64_t end = encoder_bits(world);
    if (traced) per_trace_value(world, text, end >= start ? uint32_t(end - start) : 0);
}

void per_dec_time_type(VyrGlobal* world, const ct_type_entry* type) {
    per_time_coder c{};
    c.world = world;
    c.type = type;
    c.digits = fraction_digits(world, type);
    bool traced = false;
    uint64_t start = decoder_bits(world);
    {
        trace_pause pause(world);
        traced = pause.was_on;
        uint32_t row = row_of(c);
        if (row == 0)
            per_dec_time_generic(c);
        else
            per_time_dec_row(c, row);
    }
    c.out[c.used] = '\0';
    unsigned char* place = nullptr;
    if (type->type_flags & TF_POINTER) {
        place = per_dec_get_block(world, nullptr, nullptr, uint32_t(c.used + 1), true, false);
    } else {
        // A value kept in place must have room for the text and its NUL.
        if (c.used + 1 > type->c_size) per_time_fail(c, ROW_TIME);
        place = per_value_address(world);
    }
    if (place) std::memcpy(place, c.out, c.used + 1);
    if (traced) per_trace_value(world, c.out, uint32_t(decoder_bits(world) - start));
}
