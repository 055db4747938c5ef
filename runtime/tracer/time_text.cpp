// The time text scanner: fixed-width digits, and the fields of a UTCTime or GeneralizedTime
// text, with a fraction of the last given field spread over the fields after it.
#include "runtime/tracer/time_text.h"

#include <cstring>

#include "runtime/core/value_layout.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Fraction digits used, by the number of date and time fields read before the decimal sign
// (3: a fraction of a day, 4: of an hour, 5: of a minute, 6: of a second); 0: no fraction.
uint32_t fraction_digits(uint32_t fields) {
    switch (fields) {
    case 3: return 7;
    case 4: return 6;
    case 5: return 4;
    case 6: return 3;
    default: return 0;
    }
}

// The fraction f of `fields` fields in milliseconds: f holds `limit` digits, or, with `extra`,
// one digit more that decides the rounding of the last unit.
uint64_t fraction_milliseconds(uint32_t fields, uint64_t f, bool extra) {
    if (!extra) {
        switch (fields) {
        case 3: return ((((f * 12 + 2) / 5) * 18) + 2) / 5;   // 1e-7 day = 8.64 ms
        case 4: return (f * 18 + 2) / 5;                      // 1e-6 hour = 3.6 ms
        case 5: return f * 6;                                 // 1e-4 minute = 6 ms
        default: return f;                                    // 1e-3 second = 1 ms
        }
    }
    switch (fields) {
    case 3: {
        uint64_t a = f * 6;
        return (((((a / 5) * 6 + 2 + (a % 5)) / 5) * 3) + 2) / 5;
    }
    case 4: {
        uint64_t x = (f * 9 + 12) / 25;
        return x > 3599999 ? 3599999 : x;
    }
    case 5: return (f * 3 + 2) / 5;
    default: {
        uint64_t x = (f + 5) / 10;
        return x > 999 ? 999 : x;
    }
    }
}

} // namespace

uint16_t scan_fixed_digits(const char** cursor, uint32_t count) {
    const char* p = *cursor;
    uint16_t value = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (!is_digit(p[i]))
            return 0xFFFF;
        value = uint16_t(value * 10 + (p[i] - '0'));
    }
    *cursor = p + count;
    return value;
}

bool per_trace_time_fields(const char** cursor, void* value, const ct_type_entry* type) {
    bool utc_time = type->kind == K_UTC_TIME;
    std::memset(value, 0, type->c_size);
    VyrTimeRecord t{};
    // The fields are written to the value as they are read, so that a malformed text leaves
    // what was read.
    auto store = [&]() { std::memcpy(value, &t, type->c_size < sizeof t ? type->c_size : sizeof t); };
    const char* p = *cursor;

    uint16_t year = scan_fixed_digits(&p, utc_time ? 2 : 4);
    if (year == 0xFFFF)
        return true;
    t.year = int16_t(year);
    int16_t* later[5] = {&t.month, &t.day, &t.hour, &t.minute, &t.second};
    uint32_t fields = 1;
    for (int16_t* field : later) {
        if (!is_digit(*p))
            break;
        uint16_t v = scan_fixed_digits(&p, 2);
        if (v == 0xFFFF) {
            store();
            *cursor = p;
            return true;
        }
        *field = int16_t(v);
        ++fields;
    }
    t.form = time_form_of_fields(int(fields) - 1, !utc_time && (*p == '.' || *p == ','));
    store();
    *cursor = p;
    if (fields < (utc_time ? 5u : 3u))
        return true;

    if (!utc_time && (*p == '.' || *p == ',')) {
        ++p;
        if (!is_digit(*p)) {
            *cursor = p;
            return true;
        }
        uint32_t limit = fraction_digits(fields);
        uint64_t f = 0;
        uint32_t taken = 0;
        while (is_digit(*p) && taken < limit + 1) {
            f = f * 10 + uint64_t(*p - '0');
            ++p;
            ++taken;
        }
        bool extra = taken > limit;
        for (uint32_t i = taken; i < limit; ++i)
            f *= 10;
        uint64_t x = fraction_milliseconds(fields, f, extra);
        t.millisecond = int16_t(x % 1000);
        uint64_t q = x / 1000;
        if (fields < 6) {
            t.second = int16_t(q % 60);
            q /= 60;
        }
        if (fields < 5) {
            t.minute = int16_t(q % 60);
            q /= 60;
        }
        if (fields < 4)
            t.hour = int16_t(q);
        while (is_digit(*p))
            ++p;
        store();
        *cursor = p;
    }

    switch (*p) {
    case '\0':
        return utc_time;
    case 'Z':
    case 'z':
        t.utc = 1;
        store();
        *cursor = p + 1;
        return p[1] != '\0';
    case '+':
    case '-': {
        bool negative = *p == '-';
        ++p;
        uint16_t hours = scan_fixed_digits(&p, 2);
        if (hours > 23)
            return true;
        int32_t offset = hours * 60;
        if (*p != '\0') {
            uint16_t minutes = scan_fixed_digits(&p, 2);
            if (minutes > 59 || *p != '\0')
                return true;
            offset += minutes;
        }
        t.offset = int16_t(negative ? -offset : offset);
        store();
        *cursor = p;
        return false;
    }
    default:
        return true;
    }
}
