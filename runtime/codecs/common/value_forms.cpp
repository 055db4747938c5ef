// Forms of values that several codec families read or write the same way (see value_forms.h).
#include "runtime/codecs/common/value_forms.h"

#include <algorithm>
#include <cstring>

#include "runtime/core/diagnostics.h"
#include "runtime/core/useful_time.h"

namespace {

// Row 72: "Out-of-range value in time type".
constexpr int32_t ROW_TIME_DIGITS = 72;

} // namespace

char* put_digits_checked(VyrGlobal* world, char* text, int64_t number, int n) {
    int64_t limit = 1;
    for (int i = 0; i < n; ++i)
        limit *= 10;
    if (number < 0 || number >= limit)
        raise_error(world, ROW_TIME_DIGITS, nullptr);
    for (int i = n; i-- > 0;) {
        text[i] = char('0' + number % 10);
        number /= 10;
    }
    return text + n;
}

void time_record_check(VyrGlobal* world, const VyrTimeRecord& record, bool utc_time) {
    struct range {
        int32_t row;
        int16_t value;
        int16_t low;
        int16_t high;
    };
    const range ranges[] = {
        {73, record.month, 1, 12},   {74, record.day, 1, 31},    {75, record.hour, 0, 23},
        {76, record.minute, 0, 59},  {77, record.second, 0, 59},
        {78, record.millisecond, 0, int16_t(utc_time ? 0 : 999)},
    };
    for (const range& each : ranges) {
        if (each.value < each.low || each.value > each.high) {
            int64_t value = each.value;
            raise_error(world, each.row, &value);
        }
    }
}

uint32_t time_record_to_text(VyrGlobal* world, const VyrTimeRecord& record, bool utc_time, time_text_mode mode,
                             char* text) {
    char* p = text;
    if (utc_time) {
        int64_t year = record.year % 100;
        p = put_digits_checked(world, p, year < 0 ? year + 100 : year, 2);
    } else {
        p = put_digits_checked(world, p, record.year, 4);
    }
    for (int16_t field : {record.month, record.day, record.hour, record.minute, record.second})
        p = put_digits_checked(world, p, field, 2);
    bool fraction = false;
    if (!utc_time) {
        char* dot = p;
        *p++ = '.';
        p = put_digits_checked(world, p, record.millisecond, 3);
        while (p > dot + 1 && p[-1] == '0')
            --p;
        if (p == dot + 1)
            p = dot;
        else
            fraction = true;
    }
    // An element is left out only when it is zero: a record changed after it was read keeps
    // what it holds.
    bool drop_seconds = mode == TIME_TEXT_NO_ZERO_SECONDS ||
                        (mode == TIME_TEXT_AS_HELD && (record.form & TIME_FORM_NO_SECONDS) != 0);
    if (drop_seconds && !fraction && record.second == 0) {
        p -= 2;
        if (mode == TIME_TEXT_AS_HELD && !utc_time && (record.form & TIME_FORM_NO_MINUTES) != 0 &&
            record.minute == 0)
            p -= 2;
    }
    if (record.utc) {
        *p++ = 'Z';
    } else if (record.offset != 0) {
        int64_t minutes = record.offset < 0 ? -int64_t(record.offset) : record.offset;
        *p++ = record.offset < 0 ? '-' : '+';
        p = put_digits_checked(world, p, minutes / 60, 2);
        p = put_digits_checked(world, p, minutes % 60, 2);
    } else if (utc_time) {
        *p++ = 'Z';
    }
    *p = 0;
    return uint32_t(p - text);
}

uint32_t base128_size(uint64_t value) {
    uint32_t n = 1;
    while (value >>= 7)
        ++n;
    return n;
}

int32_t time_text_fields(const char* text, VyrTimeRecord* record, const ct_type_entry* type,
                         int32_t* error_position, bool canonical, bool lower_case_z) {
    const char* at = text;
    const char* end = text + std::strlen(text);
    bool utc_time = type->kind == K_UTC_TIME;
    auto done = [&](int32_t result) {
        *error_position = int32_t(at - text);
        return result;
    };
    int32_t value = 0;
    if (read_digits(&at, end, utc_time ? 2 : 4, &value) < 0) return done(1);
    record->year = int16_t(value);
    int16_t* fields[5] = {&record->month, &record->day, &record->hour, &record->minute, &record->second};
    int fields_read = 1;
    while (fields_read < 6 && read_digits(&at, end, 2, &value) > 0) {
        *fields[fields_read - 1] = int16_t(value);
        ++fields_read;
    }
    if (canonical && fields_read < 6) return done(2);
    if (fields_read < (utc_time ? 5 : 3)) return done(1);
    bool fraction = !utc_time && at < end && (*at == '.' || *at == ',');
    record->form = time_form_of_fields(fields_read - 1, fraction);

    if (fraction) {
        if (canonical && *at == ',') return done(3);
        ++at;
        // M: the digits that the last field's fraction keeps (day, hour, minute, second).
        static const int max_digits[7] = {0, 0, 0, 7, 6, 4, 3};
        int m = max_digits[fields_read];
        int64_t v = 0;
        int d = 0;
        char last = 0;
        while (at < end && *at >= '0' && *at <= '9') {
            if (d <= m) {
                v = v * 10 + (*at - '0');
                ++d;
            }
            last = *at;
            ++at;
        }
        if (last == 0) return done(1);
        if (canonical && last == '0') return done(5);
        int64_t ms = 0;
        if (d <= m) {
            for (int k = d; k < m; ++k)
                v *= 10;
            switch (fields_read) {
            case 6:
                ms = v;
                break;
            case 5:
                ms = v * 6;
                break;
            case 4:
                ms = (v * 18 + 2) / 5;
                break;
            default: {
                int64_t t = (v * 12 + 2) / 5;
                ms = (t * 18 + 2) / 5;
            }
            }
        } else {
            switch (fields_read) {
            case 6:
                ms = std::min<int64_t>((v + 5) / 10, 999);
                break;
            case 5:
                ms = (v * 3 + 2) / 5;
                break;
            case 4:
                ms = std::min<int64_t>((v * 9 + 12) / 25, 3599999);
                break;
            default: {
                int64_t t = ((v * 6) / 5 * 6 + 2 + (v * 6) % 5) / 5;
                ms = (t * 3 + 2) / 5;
            }
            }
        }
        record->millisecond = int16_t(ms % 1000);
        if (fields_read < 6) record->second = int16_t((ms / 1000) % 60);
        if (fields_read < 5) record->minute = int16_t((ms / 60000) % 60);
        if (fields_read < 4) record->hour = int16_t(ms / 3600000);
    }

    if (canonical && (at >= end || !(*at == 'Z' || (lower_case_z && *at == 'z')))) return done(6);
    if (at >= end) return done(utc_time ? 1 : 0);
    if (*at == 'Z' || *at == 'z') {
        record->utc = 1;
        ++at;
        return done(0);
    }
    if (*at == '+' || *at == '-') {
        bool negative = *at == '-';
        ++at;
        int32_t hours = 0;
        int32_t minutes = 0;
        if (read_digits(&at, end, 2, &hours) < 0 || hours > 23) return done(1);
        if (at < end && (read_digits(&at, end, 2, &minutes) < 0 || minutes > 59)) return done(1);
        int32_t difference = hours * 60 + minutes;
        record->offset = int16_t(negative ? -difference : difference);
        return done(0);
    }
    return done(1);
}
