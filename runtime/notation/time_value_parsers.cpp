// Value-notation parsers of time values: UTCTime and GeneralizedTime into the time record,
// and the TIME type with its useful types (DATE, TIME-OF-DAY, DATE-TIME, DURATION) as text
// checked against the ISO 8601 forms the type admits.
#include <cstring>

#include "runtime/core/char_classes.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/value_layout.h"
#include "runtime/notation/cstring_notation.h"
#include "runtime/notation/simple_value_parsers.h"
#include "runtime/values/char_string_conversions.h"
#include "runtime/values/type_queries.h"

namespace {

// Reads exactly `n` digits at *p into *out (advancing); false when a non-digit comes first.
bool vn_read_digits(const char** p, int n, int32_t* out) {
    int32_t v = 0;
    for (int i = 0; i < n; ++i) {
        if (!cc_is_digit((*p)[i]))
            return false;
        v = v * 10 + ((*p)[i] - '0');
    }
    *p += n;
    *out = v;
    return true;
}

// Reads up to 7 fraction digits (further digits are skipped); *scale gets 10^digits.
void vn_read_fraction(const char** p, int64_t* fraction, int64_t* scale) {
    int64_t f = 0;
    int64_t s = 1;
    int digits = 0;
    while (cc_is_digit(**p)) {
        if (digits < 7) {
            f = f * 10 + (**p - '0');
            s *= 10;
            ++digits;
        }
        ++*p;
    }
    *fraction = f;
    *scale = s;
}

// True when the TIME value's text passed the quoted form's rules and its end.
struct iso_reader {
    const char* p;
    uint32_t code;      // the type's API type code
};

// Digits at the reader; their count.
int digit_run(iso_reader& r) {
    int n = 0;
    while (cc_is_digit(r.p[n]))
        ++n;
    return n;
}

// A number with an optional decimal fraction; *fraction tells whether one was read.
bool vn_iso_number(iso_reader& r, bool* fraction) {
    int n = digit_run(r);
    if (n == 0)
        return false;
    r.p += n;
    *fraction = false;
    if ((*r.p == '.' || *r.p == ',') && cc_is_digit(r.p[1])) {
        ++r.p;
        r.p += digit_run(r);
        *fraction = true;
    }
    return true;
}

// A duration after its "P": Y M D or W, then T H M S; a fraction only on the last component.
bool vn_iso_duration(iso_reader& r) {
    bool any = false;
    bool fraction = false;
    auto component = [&](const char* designators, int* order) {
        // One component whose designator is among `designators` after position *order.
        const char* save = r.p;
        bool f = false;
        if (!vn_iso_number(r, &f))
            return false;
        const char* d = std::strchr(designators + *order, *r.p);
        if (*r.p == '\0' || !d) {
            r.p = save;
            return false;
        }
        if (fraction)
            return false;   // a fraction must be the last component
        *order = int(d - designators) + 1;
        ++r.p;
        fraction = f;
        any = true;
        return true;
    };
    if (cc_is_digit(*r.p)) {
        const char* save = r.p;
        bool f = false;
        if (vn_iso_number(r, &f) && *r.p == 'W') {
            ++r.p;
            return *r.p == '\0' || *r.p == '/' || *r.p == '"';
        }
        r.p = save;
        int order = 0;
        while (cc_is_digit(*r.p))
            if (!component("YMD", &order))
                return false;
    }
    if (*r.p == 'T') {
        if (fraction)
            return false;
        ++r.p;
        int order = 0;
        bool timed = false;
        while (cc_is_digit(*r.p)) {
            if (!component("HMS", &order))
                return false;
            timed = true;
        }
        if (!timed)
            return false;
    }
    return any;
}

// A time of day: hh[:mm[:ss]][fraction][Z | ±hh[:mm]].
bool vn_iso_clock(iso_reader& r) {
    int32_t v = 0;
    if (!vn_read_digits(&r.p, 2, &v))
        return false;
    for (int part = 0; part < 2 && *r.p == ':'; ++part) {
        ++r.p;
        if (!vn_read_digits(&r.p, 2, &v))
            return false;
    }
    if ((*r.p == '.' || *r.p == ',') && cc_is_digit(r.p[1])) {
        ++r.p;
        r.p += digit_run(r);
    }
    if (*r.p == 'Z') {
        ++r.p;
    } else if (*r.p == '+' || *r.p == '-') {
        ++r.p;
        if (!vn_read_digits(&r.p, 2, &v))
            return false;
        if (*r.p == ':') {
            ++r.p;
            if (!vn_read_digits(&r.p, 2, &v))
                return false;
        }
    }
    return true;
}

// A date and/or time of day.
bool vn_iso_datetime(iso_reader& r) {
    bool time_of_day = r.code == IA_TIME_OF_DAY;
    if ((*r.p == '+' || *r.p == '-') && !time_of_day)
        ++r.p;
    int n = digit_run(r);
    if (n >= 4 && r.p[n] == '-') {
        if (time_of_day)
            return false;
        r.p += n + 1;
        int32_t v = 0;
        if (*r.p == 'W') {
            ++r.p;
            if (!vn_read_digits(&r.p, 2, &v))
                return false;
            if (*r.p == '-') {
                ++r.p;
                if (!vn_read_digits(&r.p, 1, &v))
                    return false;
            }
        } else {
            int m = digit_run(r);
            if (m == 3) {
                r.p += 3;
            } else if (m == 2) {
                r.p += 2;
                if (*r.p == '-') {
                    ++r.p;
                    if (!vn_read_digits(&r.p, 2, &v))
                        return false;
                }
            } else {
                return false;
            }
        }
        if (r.code == IA_DATE_TIME) {
            if (*r.p != 'T')
                return false;
            ++r.p;
            return vn_iso_clock(r);
        }
        if (r.code == IA_TIME && *r.p == 'T') {
            ++r.p;
            return vn_iso_clock(r);
        }
        return true;
    }
    if (n >= 2 && r.p[n] == 'C') {
        if (time_of_day || r.code == IA_DATE_TIME)
            return false;
        r.p += n + 1;
        return true;
    }
    if (n >= 4 && !cc_is_digit(r.p[n]) && r.p[n] != ':') {
        if (r.code == IA_DATE_TIME || time_of_day)
            return false;
        r.p += n;
        return true;
    }
    if (n >= 2 && r.code != IA_DATE)
        return vn_iso_clock(r);
    return false;
}

// One part: a duration (TIME and DURATION) or a date and/or time.
bool vn_iso_part(iso_reader& r) {
    if (*r.p == 'P') {
        if (r.code != IA_TIME && r.code != IA_DURATION)
            return false;
        ++r.p;
        return vn_iso_duration(r);
    }
    if (r.code == IA_DURATION)
        return false;
    return vn_iso_datetime(r);
}

// The whole value: recurrence, part, interval.
bool vn_iso_value(iso_reader& r) {
    bool quoted = *r.p == '"';
    if (quoted)
        ++r.p;
    auto at_end = [&]() { return quoted ? *r.p == '"' : *r.p == '\0'; };
    if (*r.p == 'R') {
        if (r.code != IA_TIME)
            return false;
        ++r.p;
        r.p += digit_run(r);
        if (*r.p != '/')
            return false;
        ++r.p;
    }
    bool first_duration = *r.p == 'P';
    if (!vn_iso_part(r))
        return false;
    if (!at_end()) {
        if (r.code != IA_TIME || *r.p != '/')
            return false;
        ++r.p;
        if (first_duration && *r.p == 'P')
            return false;
        if (!vn_iso_part(r) || !at_end())
            return false;
    }
    if (quoted)
        ++r.p;
    return true;
}

} // namespace

bool vn_iso_check(VyrGlobal* world, const ct_type_entry* type, const char* text, uint32_t* count) {
    iso_reader r{text, vyrIaGetAsn1Type(world, type)};
    bool ok = vn_iso_value(r);
    if (count)
        *count = uint32_t(r.p - text);
    return ok;
}

// UTCTime and GeneralizedTime into a zeroed time record of `c_size` bytes.
int32_t vn_parse_time(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    *value = nullptr;
    if (type->c_size < sizeof(VyrTimeRecord))
        return VN_WRONG_TYPE;
    bool generalized = type->kind == K_GENERALIZED_TIME;
    const char* p = *cursor;
    bool quoted = *p == '"';
    if (quoted) {
        ++p;
        vn_skip_blanks(&p);
    } else if ((world->valueApi.optionBits & VN_IN_STRUCTURE) && !vn_csv_rules(world)) {
        return VN_BAD_TIME;
    }
    VyrTimeRecord t{};
    int32_t v = 0;
    auto fail = [&]() {
        *cursor = p;
        return VN_BAD_TIME;
    };
    if (!vn_read_digits(&p, generalized ? 4 : 2, &v))
        return fail();
    t.year = int16_t(v);
    // month, day, hour, minute, second
    static const int32_t lowest[5] = {1, 1, 0, 0, 0};
    static const int32_t highest[5] = {12, 31, 23, 59, 59};
    int16_t* fields[5] = {&t.month, &t.day, &t.hour, &t.minute, &t.second};
    int given = 0;
    while (given < 5 && cc_is_digit(*p)) {
        if (!vn_read_digits(&p, 2, &v) || v < lowest[given] || v > highest[given])
            return fail();
        *fields[given++] = int16_t(v);
    }
    if (given < (generalized ? 2 : 3))
        return fail();
    bool fraction = generalized && (*p == '.' || *p == ',') && given >= 3;
    t.form = time_form_of_fields(given, fraction);
    if (fraction) {
        ++p;
        int64_t fraction = 0;
        int64_t scale = 1;
        vn_read_fraction(&p, &fraction, &scale);
        if (given == 3) {
            int64_t minutes = fraction * 60;
            t.minute = int16_t(minutes / scale);
            int64_t seconds = (minutes % scale) * 60;
            t.second = int16_t(seconds / scale);
            t.millisecond = int16_t((seconds % scale) * 1000 / scale);
        } else if (given == 4) {
            int64_t seconds = fraction * 60;
            t.second = int16_t(seconds / scale);
            t.millisecond = int16_t((seconds % scale) * 1000 / scale);
        } else {
            t.millisecond = int16_t(fraction * 1000 / scale);
        }
    }
    if (*p == 'Z') {
        t.utc = 1;
        ++p;
    } else if (*p == '+' || *p == '-') {
        bool negative = *p == '-';
        ++p;
        int32_t hours = 0;
        int32_t minutes = 0;
        if (!vn_read_digits(&p, 2, &hours) || hours > 23)
            return fail();
        if (cc_is_digit(*p)) {
            if (!vn_read_digits(&p, 2, &minutes) || minutes >= 60)
                return fail();
        } else if (!generalized) {
            return fail();
        }
        int32_t offset = hours * 60 + minutes;
        t.offset = int16_t(negative ? -offset : offset);
    }
    if (quoted) {
        if (*p != '"')
            return fail();
        ++p;
    }
    unsigned char* block = vn_zeroed_block(world, type->c_size);
    if (!block)
        return VN_NO_MEMORY;
    std::memcpy(block, &t, sizeof t);
    *cursor = p;
    *value = block;
    return 0;
}

// TIME: the quoted (or, outside structures and CSV, the whole bare) text, checked for its type.
int32_t vn_parse_iso_time(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    *value = nullptr;
    const char* p = *cursor;
    char* text = nullptr;
    const char* after = nullptr;
    if (*p == '"') {
        uint32_t characters = 0;
        uint32_t units = 0;
        if (cstring_measure(type, p, &after, &characters, &units) != 0)
            return VN_BAD_TIME;
        text = static_cast<char*>(vyrGetMemory(world, size_t(units) + 1));
        if (!text)
            return VN_NO_MEMORY;
        auto* out = reinterpret_cast<unsigned char*>(text);
        const char* end = nullptr;
        if (cstring_fill(type, &out, p, units, &end) != 0) {
            vyrFreeMemory(world, text);
            return VN_BAD_TIME;
        }
        *out = '\0';
    } else {
        if ((world->valueApi.optionBits & VN_IN_STRUCTURE) || vn_csv_rules(world))
            return VN_BAD_TIME;
        size_t length = std::strlen(p);
        text = static_cast<char*>(vyrGetMemory(world, length + 1));
        if (!text)
            return VN_NO_MEMORY;
        std::memcpy(text, p, length + 1);
        after = p + length;
    }
    uint32_t accepted = 0;
    if (!(world->valueApi.optionBits & VN_IGNORE_SIZE) && !vn_iso_check(world, type, text, &accepted)) {
        vyrFreeMemory(world, text);
        *cursor = after;
        return VN_BAD_TIME;
    }
    *cursor = after;
    *value = text;
    return 0;
}
