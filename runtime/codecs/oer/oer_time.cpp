// OER encoding and decoding of the TIME type and its subtypes (kind 78). A value is held as its
// ISO 8601 text; X.696 gives some subtypes binary forms of their own (DATE as year, month and
// day; TIME-OF-DAY as hours, minutes and seconds; DURATION as a presence octet and numbers;
// DATE-TIME as its two parts), every other subtype travels as a length determinant and the
// text in its standard form. The subtype is the TIME row of the type entry (its field-count
// word, rows 0-53 numbered as the PER TIME rows); a row of its own form has one encoder and one
// decoder in the row tables below, every other row uses the generic pair.
//
// Encoders read the text through a cursor and write the fields. Decoders check every field
// before its text is written (hours 0-24, time differences -900 to 900 minutes, fractions
// below 10 to the power of the type's digits) and build the text in a bounded working area,
// which the TIME kind's decoder then copies into the value's place. The generic form is stored
// directly and checked for its canonical form.
#include <cstring>
#include <string>

#include "runtime/codecs/common/byte_window.h"
#include "runtime/codecs/common/number_octets.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/oer/oer_forms.h"
#include "runtime/constraints/canonical_time.h"
#include "runtime/core/iso_time.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/constraint_readers.h"

namespace {

enum : int32_t {
    ROW_TOO_LONG = 10, ROW_TIME = 72, ROW_MONTH = 73, ROW_DAY = 74, ROW_HOUR = 75, ROW_MINUTE = 76,
    ROW_SECOND = 77, ROW_YEAR = 280, ROW_DURATION = 308,
};

// The rows of the TIME subtypes.
constexpr uint32_t TIME_ROWS = 54;
constexpr uint32_t ROW_DATE_TIME = 33;
// The longest text of a row of its own form (the working area holds it and a NUL).
constexpr size_t TEXT_MAX = 96;

// One TIME value being encoded, decoded or skipped.
struct time_coder {
    VyrGlobal* world;
    const ct_type_entry* type;
    uint32_t digits;            // fraction digits of the type
    encode_frame* enc;          // encoding: the frame and the cursor in the value's text
    const char* p;
    uint64_t written;           // octets written for the trace
    decode_frame* dec;          // decoding: the frame and the text written so far
    char out[TEXT_MAX + 1];
    size_t used;
};

using time_row_fn = void (*)(time_coder& c);

[[noreturn]] void fail(time_coder& c, int32_t row) { oer_raise(c.world, row); }
[[noreturn]] void fail_number(time_coder& c, int32_t row, int64_t value) { oer_raise_number(c.world, row, value); }

// Writers that count what the value takes.
void put_byte(time_coder& c, uint8_t octet) { c.written += oer_put_byte(c.enc, octet); }
void put_uint(time_coder& c, uint32_t count, uint64_t value) { c.written += oer_put_uint_octets(c.enc, count, value); }
void put_length(time_coder& c, uint32_t length) { c.written += oer_put_length(c.enc, length); }
void put_octets(time_coder& c, const unsigned char* octets, uint64_t count) {
    c.written += oer_put_octets(c.enc, octets, count);
}

// --- Encoding: the text ---------------------------------------------------------------------

void expect(time_coder& c, char ch) {
    if (*c.p != ch)
        fail(c, ROW_TIME);
    ++c.p;
}

// Exactly `count` digits at the cursor; message 72 when they are not there.
uint32_t take_digits(time_coder& c, int count) {
    uint32_t value = 0;
    const char* next = parse_fixed_digits(c.p, count, &value);
    if (!next)
        fail(c, ROW_TIME);
    c.p = next;
    return value;
}

// An optional sign; true for "-".
bool take_sign(time_coder& c) {
    if (*c.p == '+' || *c.p == '-')
        return *c.p++ == '-';
    return false;
}

// The number of digits at the cursor.
int digit_run(const char* p) {
    int n = 0;
    while (p[n] >= '0' && p[n] <= '9')
        ++n;
    return n;
}

void put_signed(time_coder& c, int64_t value) {
    uint32_t n = signed_octets(value);
    put_length(c, n);
    put_uint(c, n, uint64_t(value));
}

void put_unsigned_number(time_coder& c, uint64_t value) {
    uint32_t n = unsigned_octets(value);
    put_byte(c, uint8_t(n));
    put_uint(c, n, value);
}

// --- Encoders of the fields -------------------------------------------------------------------

void enc_year(time_coder& c) {
    bool negative = take_sign(c);
    int run = digit_run(c.p);
    uint32_t year = 0;
    if (run != 4) {
        parse_digits(c.p, &year);
        fail_number(c, ROW_YEAR, int64_t(year));
    }
    year = take_digits(c, 4);
    put_signed(c, negative ? -int64_t(year) : int64_t(year));
}

void enc_any_year(time_coder& c) {
    bool negative = take_sign(c);
    uint32_t year = 0;
    const char* next = parse_digits(c.p, &year);
    if (!next || digit_run(c.p) < 4)
        fail_number(c, ROW_YEAR, int64_t(year));
    c.p = next;
    put_signed(c, negative ? -int64_t(year) : int64_t(year));
}

void enc_month(time_coder& c) {
    expect(c, '-');
    uint32_t month = take_digits(c, 2);
    if (month < 1 || month > 12)
        fail_number(c, ROW_MONTH, month);
    put_byte(c, uint8_t(month));
}

void enc_day(time_coder& c) {
    expect(c, '-');
    uint32_t day = take_digits(c, 2);
    if (day < 1 || day > 31)
        fail_number(c, ROW_DAY, day);
    put_byte(c, uint8_t(day));
}

void enc_hours(time_coder& c) {
    uint32_t hours = take_digits(c, 2);
    if (hours > 24)
        fail_number(c, ROW_HOUR, hours);
    put_byte(c, uint8_t(hours));
}

void enc_minutes(time_coder& c) {
    expect(c, ':');
    uint32_t minutes = take_digits(c, 2);
    if (minutes > 59)
        fail_number(c, ROW_MINUTE, minutes);
    put_byte(c, uint8_t(minutes));
}

void enc_seconds(time_coder& c) {
    expect(c, ':');
    uint32_t seconds = take_digits(c, 2);
    if (seconds > 60)
        fail_number(c, ROW_SECOND, seconds);
    put_byte(c, uint8_t(seconds));
}

void enc_utc(time_coder& c) { expect(c, 'Z'); }

// The time difference in minutes, -900 to 900, as two octets.
void oer_put_time_difference(time_coder& c) {
    bool negative = take_sign(c);
    uint32_t hours = 0, minutes = 0;
    int run = digit_run(c.p);
    const char* next = parse_digits(c.p, &hours);
    if (run == 0 || run > 2 || !next)
        fail_number(c, ROW_HOUR, int64_t(hours));
    c.p = next;
    if (*c.p == ':') {
        ++c.p;
        run = digit_run(c.p);
        next = parse_digits(c.p, &minutes);
        if (run == 0 || run > 2 || !next || minutes > 59)
            fail_number(c, ROW_MINUTE, int64_t(minutes));
        c.p = next;
    }
    int64_t difference = int64_t(hours) * 60 + minutes;
    if (negative)
        difference = -difference;
    if (difference < -900 || difference > 900)
        fail_number(c, ROW_MINUTE, difference);
    put_uint(c, 2, uint64_t(difference));
}

// The fraction: "." or "," and exactly the type's digits, written as an octet count and the
// digits' value.
void oer_put_time_fraction(time_coder& c) {
    if (*c.p != '.' && *c.p != ',')
        fail(c, ROW_TIME);
    ++c.p;
    uint32_t digits = c.digits == 0 ? 1 : c.digits;
    if (digits > 9 || digit_run(c.p) != int(digits))
        fail(c, ROW_TIME);
    uint32_t value = take_digits(c, int(digits));
    put_unsigned_number(c, value);
}

// --- Decoding: the text -----------------------------------------------------------------------

void put_text(time_coder& c, const char* text, size_t n) {
    if (c.used + n > TEXT_MAX)
        fail(c, ROW_TIME);
    std::memcpy(c.out + c.used, text, n);
    c.used += n;
}

void put_char(time_coder& c, char ch) { put_text(c, &ch, 1); }

void put_number(time_coder& c, int count, uint64_t value, bool fixed) {
    char digits[24];
    char* end = fixed ? put_fixed_digits(digits, count, value) : put_min_digits(digits, count, value);
    put_text(c, digits, size_t(end - digits));
}

// --- Decoders of the fields -------------------------------------------------------------------

int64_t get_year_number(time_coder& c) {
    uint32_t n = oer_get_length(c.dec);
    if (n < 1 || n > 4)
        fail(c, OER_MSG_MISENCODED);
    return oer_get_signed(c.dec, n);
}

void dec_year(time_coder& c) {
    int64_t year = get_year_number(c);
    if (year < 0 || year > 9999)
        fail_number(c, ROW_YEAR, year);
    put_number(c, 4, uint64_t(year), true);
}

void dec_any_year(time_coder& c) {
    int64_t year = get_year_number(c);
    put_char(c, year < 0 ? '-' : '+');
    put_number(c, 4, uint64_t(year < 0 ? -year : year), false);
}

void dec_month(time_coder& c) {
    uint8_t month = oer_get_byte(c.dec);
    if (month < 1 || month > 12)
        fail_number(c, ROW_MONTH, month);
    put_char(c, '-');
    put_number(c, 2, month, true);
}

void dec_day(time_coder& c) {
    uint8_t day = oer_get_byte(c.dec);
    if (day < 1 || day > 31)
        fail_number(c, ROW_DAY, day);
    put_char(c, '-');
    put_number(c, 2, day, true);
}

void dec_hours(time_coder& c) {
    uint8_t hours = oer_get_byte(c.dec);
    if (hours > 24)
        fail_number(c, ROW_HOUR, hours);
    put_number(c, 2, hours, true);
}

void dec_minutes(time_coder& c) {
    uint8_t minutes = oer_get_byte(c.dec);
    if (minutes > 59)
        fail_number(c, ROW_MINUTE, minutes);
    put_char(c, ':');
    put_number(c, 2, minutes, true);
}

void dec_seconds(time_coder& c) {
    uint8_t seconds = oer_get_byte(c.dec);
    if (seconds > 60)
        fail_number(c, ROW_SECOND, seconds);
    put_char(c, ':');
    put_number(c, 2, seconds, true);
}

void dec_utc(time_coder& c) { put_char(c, 'Z'); }

void oer_get_time_difference(time_coder& c) {
    int64_t difference = oer_get_signed(c.dec, 2);
    if (difference < -900 || difference > 900)
        fail_number(c, ROW_MINUTE, difference);
    put_char(c, difference < 0 ? '-' : '+');
    uint64_t minutes = uint64_t(difference < 0 ? -difference : difference);
    put_number(c, 2, minutes / 60, true);
    if (minutes % 60 != 0) {
        put_char(c, ':');
        put_number(c, 2, minutes % 60, true);
    }
}

uint64_t power_of_ten(uint32_t n) {
    uint64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

void oer_get_time_fraction(time_coder& c) {
    uint32_t n = oer_get_byte(c.dec);
    if (n > 4)
        fail(c, OER_MSG_MISENCODED);
    uint64_t value = oer_get_unsigned(c.dec, n);
    uint32_t digits = c.digits == 0 ? 1 : c.digits;
    if (digits > 19 || value >= power_of_ten(digits))
        fail(c, OER_MSG_MISENCODED);
    put_char(c, '.');
    put_number(c, int(digits), value, true);
}

// --- Rows of their own form -------------------------------------------------------------------

void enc_row_year(time_coder& c) { enc_year(c); }
void enc_row_any_year(time_coder& c) { enc_any_year(c); }
void enc_row_year_month(time_coder& c) { enc_year(c); enc_month(c); }
void enc_row_any_year_month(time_coder& c) { enc_any_year(c); enc_month(c); }
void enc_row_date(time_coder& c) { enc_row_year_month(c); enc_day(c); }
void enc_row_any_date(time_coder& c) { enc_row_any_year_month(c); enc_day(c); }
void enc_row_hours(time_coder& c) { enc_hours(c); }
void enc_row_hours_utc(time_coder& c) { enc_hours(c); enc_utc(c); }
void enc_row_hours_diff(time_coder& c) { enc_hours(c); oer_put_time_difference(c); }
void enc_row_minutes(time_coder& c) { enc_hours(c); enc_minutes(c); }
void enc_row_minutes_utc(time_coder& c) { enc_row_minutes(c); enc_utc(c); }
void enc_row_minutes_diff(time_coder& c) { enc_row_minutes(c); oer_put_time_difference(c); }
void enc_row_time_of_day(time_coder& c) { enc_row_minutes(c); enc_seconds(c); }
void enc_row_time_of_day_utc(time_coder& c) { enc_row_time_of_day(c); enc_utc(c); }
void enc_row_time_of_day_diff(time_coder& c) { enc_row_time_of_day(c); oer_put_time_difference(c); }
void enc_row_time_of_day_fraction(time_coder& c) { enc_row_time_of_day(c); oer_put_time_fraction(c); }
void enc_row_time_of_day_utc_fraction(time_coder& c) { enc_row_time_of_day_fraction(c); enc_utc(c); }
void enc_row_time_of_day_diff_fraction(time_coder& c) {
    enc_row_time_of_day_fraction(c);
    oer_put_time_difference(c);
}

void dec_row_year(time_coder& c) { dec_year(c); }
void dec_row_any_year(time_coder& c) { dec_any_year(c); }
void dec_row_year_month(time_coder& c) { dec_year(c); dec_month(c); }
void dec_row_any_year_month(time_coder& c) { dec_any_year(c); dec_month(c); }
void dec_row_date(time_coder& c) { dec_row_year_month(c); dec_day(c); }
void dec_row_any_date(time_coder& c) { dec_row_any_year_month(c); dec_day(c); }
void dec_row_hours(time_coder& c) { dec_hours(c); }
void dec_row_hours_utc(time_coder& c) { dec_hours(c); dec_utc(c); }
void dec_row_hours_diff(time_coder& c) { dec_hours(c); oer_get_time_difference(c); }
void dec_row_minutes(time_coder& c) { dec_hours(c); dec_minutes(c); }
void dec_row_minutes_utc(time_coder& c) { dec_row_minutes(c); dec_utc(c); }
void dec_row_minutes_diff(time_coder& c) { dec_row_minutes(c); oer_get_time_difference(c); }
void dec_row_time_of_day(time_coder& c) { dec_row_minutes(c); dec_seconds(c); }
void dec_row_time_of_day_utc(time_coder& c) { dec_row_time_of_day(c); dec_utc(c); }
void dec_row_time_of_day_diff(time_coder& c) { dec_row_time_of_day(c); oer_get_time_difference(c); }
void dec_row_time_of_day_fraction(time_coder& c) { dec_row_time_of_day(c); oer_get_time_fraction(c); }
void dec_row_time_of_day_utc_fraction(time_coder& c) { dec_row_time_of_day_fraction(c); dec_utc(c); }
void dec_row_time_of_day_diff_fraction(time_coder& c) {
    dec_row_time_of_day_fraction(c);
    oer_get_time_difference(c);
}

// --- DURATION -----------------------------------------------------------------------------------

void enc_row_duration(time_coder& c) {
    VyrDuration d{};
    const char* next = parse_duration(c.p, &d, 0);
    if (!next)
        fail(c, ROW_TIME);
    c.p = next;
    put_byte(c, uint8_t(d.flags >> 24));
    const uint32_t numbers[] = {d.years, d.months, d.weeks, d.days, d.hours, d.minutes, d.seconds};
    for (int i = 0; i < 7; ++i)
        if (d.flags & (DU_YEARS >> i))
            put_unsigned_number(c, numbers[i]);
    if (d.flags & DU_FRACTION) {
        put_unsigned_number(c, d.fractionDigits);
        put_unsigned_number(c, d.fraction);
    }
}

// One octet n and an unsigned number of n octets (at most 8).
uint64_t oer_get_time_number(time_coder& c) {
    uint32_t n = oer_get_byte(c.dec);
    if (n > 8)
        fail(c, OER_MSG_MISENCODED);
    return oer_get_unsigned(c.dec, n);
}

void dec_row_duration(time_coder& c) {
    static const char letters[] = {'Y', 'M', 'W', 'D', 'H', 'M', 'S'};
    uint8_t presence = oer_get_byte(c.dec);
    const uint8_t fraction_bit = 0x01;
    const uint8_t weeks_bit = 0x20;
    // No component, only the fraction, or weeks beside another number is no duration.
    if ((presence & 0xFE) == 0 || ((presence & weeks_bit) && (presence & 0xFE) != weeks_bit))
        fail(c, ROW_DURATION);
    put_char(c, 'P');
    int last = -1;
    for (int i = 0; i < 7; ++i)
        if (presence & (0x80 >> i))
            last = i;
    bool time_part = false;
    for (int i = 0; i <= last; ++i) {
        if (!(presence & (0x80 >> i)))
            continue;
        uint64_t number = oer_get_time_number(c);
        // Only the last component may be 0.
        if (number == 0 && i != last)
            fail(c, ROW_DURATION);
        if (number > UINT32_MAX)
            fail_number(c, ROW_TOO_LONG, int64_t(number));
        if (i >= 4 && !time_part) {
            put_char(c, 'T');
            time_part = true;
        }
        put_number(c, 0, number, false);
        if (number == 0)
            put_char(c, '0');
        if (i == last && (presence & fraction_bit)) {
            uint64_t digits = oer_get_time_number(c);
            if (digits > 20)
                fail_number(c, ROW_TOO_LONG, int64_t(digits));
            uint32_t n = oer_get_byte(c.dec);
            if (n > 4)
                fail(c, OER_MSG_MISENCODED);
            uint64_t value = oer_get_unsigned(c.dec, n);
            uint32_t shown = digits == 0 ? 1 : uint32_t(digits);
            if (shown < 20 && value >= power_of_ten(shown))
                fail(c, OER_MSG_MISENCODED);
            put_char(c, '.');
            put_number(c, int(shown), value, true);
        }
        put_char(c, letters[i]);
    }
}

// --- Generic form -----------------------------------------------------------------------------

void enc_generic(time_coder& c) {
    size_t n = std::strlen(c.p);
    if (n >= ISO8601_NORMAL_SIZE)
        fail(c, ROW_TIME);
    char source[ISO8601_NORMAL_SIZE];
    char normal[ISO8601_NORMAL_SIZE];
    std::memcpy(source, c.p, n + 1);
    if (iso8601_normalize(c.world, source, normal) != 0)
        fail(c, ROW_TIME);
    c.p += n;
    size_t length = strnlen(normal, sizeof normal);
    put_length(c, uint32_t(length));
    put_octets(c, reinterpret_cast<const unsigned char*>(normal), length);
}

// --- Row tables ---------------------------------------------------------------------------------

// A null row is one of the generic form (its text after a length; the TIME kind's decoder
// stores it itself, since it has no bounded size).
constexpr time_row_fn G = nullptr;

const time_row_fn oer_time_enc_table[TIME_ROWS] = {
    /*  0- 2 */ G, G, G,
    /*  3- 8 */ enc_row_year, enc_row_any_year, enc_row_year_month, enc_row_any_year_month, enc_row_date,
    enc_row_any_date,
    /*  9-14 */ G, G, G, G, G, G,
    /* 15-17 */ enc_row_hours, enc_row_hours_utc, enc_row_hours_diff,
    /* 18-20 */ enc_row_minutes, enc_row_minutes_utc, enc_row_minutes_diff,
    /* 21-23 */ enc_row_time_of_day, enc_row_time_of_day_utc, enc_row_time_of_day_diff,
    /* 24-29 */ G, G, G, G, G, G,
    /* 30-32 */ enc_row_time_of_day_fraction, enc_row_time_of_day_utc_fraction, enc_row_time_of_day_diff_fraction,
    /* 33    */ G, // DATE-TIME: its parts (below)
    /* 34-36 */ G, G, G,
    /* 37    */ enc_row_duration,
    /* 38-53 */ G, G, G, G, G, G, G, G, G, G, G, G, G, G, G, G,
};

const time_row_fn oer_time_dec_table[TIME_ROWS] = {
    /*  0- 2 */ G, G, G,
    /*  3- 8 */ dec_row_year, dec_row_any_year, dec_row_year_month, dec_row_any_year_month, dec_row_date,
    dec_row_any_date,
    /*  9-14 */ G, G, G, G, G, G,
    /* 15-17 */ dec_row_hours, dec_row_hours_utc, dec_row_hours_diff,
    /* 18-20 */ dec_row_minutes, dec_row_minutes_utc, dec_row_minutes_diff,
    /* 21-23 */ dec_row_time_of_day, dec_row_time_of_day_utc, dec_row_time_of_day_diff,
    /* 24-29 */ G, G, G, G, G, G,
    /* 30-32 */ dec_row_time_of_day_fraction, dec_row_time_of_day_utc_fraction, dec_row_time_of_day_diff_fraction,
    /* 33    */ G,
    /* 34-36 */ G, G, G,
    /* 37    */ dec_row_duration,
    /* 38-53 */ G, G, G, G, G, G, G, G, G, G, G, G, G, G, G, G,
};

uint32_t row_of(time_coder& c) {
    uint32_t row = c.type->count & 0xFFFF;
    if (row >= TIME_ROWS)
        fail_number(c, OER_MSG_NOT_IMPLEMENTED, int64_t(c.type->kind));
    return row;
}

uint32_t fraction_digits(VyrGlobal* world, const ct_type_entry* type) {
    uint32_t digits = 1;
    if (time_property_settings(world, type, IA_TIME_PART_FRACTION, &digits) == 0)
        return 1;
    return digits;
}

// The two part rows of a DATE-TIME row; both 0 when either part has no form of its own (the
// whole value then travels in the generic form).
bool date_time_parts(const time_coder& c, uint32_t* date, uint32_t* time) {
    *date = c.type->first_index >> 8;
    *time = c.type->first_index & 0xFF;
    return *date < TIME_ROWS && *time < TIME_ROWS && oer_time_enc_table[*date] && oer_time_enc_table[*time];
}

// The row's own form, or null for the generic one.
bool encode_row(time_coder& c, uint32_t row) {
    if (row == ROW_DATE_TIME) {
        uint32_t date = 0, time = 0;
        if (!date_time_parts(c, &date, &time))
            return false;
        oer_time_enc_table[date](c);
        expect(c, 'T');
        oer_time_enc_table[time](c);
        return true;
    }
    if (!oer_time_enc_table[row])
        return false;
    oer_time_enc_table[row](c);
    return true;
}

bool decode_row(time_coder& c, uint32_t row) {
    if (row == ROW_DATE_TIME) {
        uint32_t date = 0, time = 0;
        if (!date_time_parts(c, &date, &time))
            return false;
        oer_time_dec_table[date](c);
        put_char(c, 'T');
        oer_time_dec_table[time](c);
        return true;
    }
    if (!oer_time_dec_table[row])
        return false;
    oer_time_dec_table[row](c);
    return true;
}

time_coder coder_for(VyrGlobal* world, const ct_type_entry* type) {
    time_coder c{};
    c.world = world;
    c.type = type;
    c.digits = fraction_digits(world, type);
    return c;
}

} // namespace

void oer_enc_time_kind(encode_frame* frame) {
    VyrGlobal* world = frame->value.world;
    const ct_type_entry* type = frame->type;
    const char* value = reinterpret_cast<const char*>(frame_value(frame));
    if (!value)
        oer_raise(world, OER_MSG_NULL_POINTER);
    // A text in place ends at its NUL within its slot.
    size_t n = (type->type_flags & TF_POINTER) ? std::strlen(value) : strnlen(value, type->c_size);
    if (!(type->type_flags & TF_POINTER) && n == type->c_size)
        oer_raise(world, ROW_TIME);
    std::string text(value, n);
    time_coder c = coder_for(world, type);
    c.enc = frame;
    c.p = text.c_str();
    uint32_t row = row_of(c);
    if (!encode_row(c, row))
        enc_generic(c);
    // Text left over is not of the row's form.
    if (*c.p != '\0')
        oer_raise(world, ROW_TIME);
    if (oer_tracing(world)) {
        oer_trace_length(world, int64_t(c.written));
        trace_fmt_string(world, reinterpret_cast<const unsigned char*>(text.data()), uint32_t(text.size()));
    }
}

void oer_dec_time_kind(decode_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    time_coder c = coder_for(world, type);
    c.dec = frame;
    uint32_t row = row_of(c);
    uint64_t start = byte_input(world).position();
    const unsigned char* stored = nullptr;
    uint64_t length = 0;
    if (decode_row(c, row)) {
        c.out[c.used] = '\0';
        unsigned char* at = oer_sized_storage(frame, c.used + 1, c.used);
        std::memcpy(at, c.out, c.used + 1);
        stored = at;
        length = c.used;
    } else {
        // The generic form: a length and the text, in its canonical form under every OER rule.
        length = oer_get_length(frame);
        unsigned char* at = oer_read_sized(frame, 0, length, 1, length);
        at[length] = 0;
        if (std::memchr(at, 0, size_t(length)) != nullptr)
            oer_raise(world, ROW_TIME);
        check_time_canonical(world, reinterpret_cast<const char*>(at));
        stored = at;
    }
    if (oer_tracing(world)) {
        oer_trace_length(world, int64_t(byte_input(world).position() - start));
        trace_fmt_string(world, stored, uint32_t(length));
    }
}

void oer_skip_time(decode_frame* frame) {
    VyrGlobal* world = frame->world;
    time_coder c = coder_for(world, frame->type);
    c.dec = frame;
    // A row of its own form is decoded into the working area and dropped.
    if (!decode_row(c, row_of(c)))
        oer_skip_octets(oer_get_length(frame), frame);
}
