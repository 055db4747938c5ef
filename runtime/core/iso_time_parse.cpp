// ISO 8601 texts of the TIME types into component records: the kind of a text, dates, times
// of day, durations, intervals and recurrences, and the comparison of two texts by value.
// The digit readers and writers live here too.
#include "runtime/core/iso_time.h"

#include <cstring>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Leap years of the Gregorian calendar.
bool leap_year(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The number of days of a month (1-12) of a year.
uint16_t month_length(int32_t year, uint32_t month) {
    static const uint16_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap_year(year) ? 29 : days[month - 1];
}

// The number of digits in the run at p.
size_t digit_run(const char* p) {
    size_t n = 0;
    while (is_digit(p[n]))
        ++n;
    return n;
}

// Reads a run of digits into a signed 32-bit magnitude; null when it does not fit.
const char* read_int32(const char* p, size_t n, int32_t* value) {
    int64_t v = 0;
    for (size_t i = 0; i < n; ++i) {
        v = v * 10 + (p[i] - '0');
        if (v > INT32_MAX)
            return nullptr;
    }
    *value = int32_t(v);
    return p + n;
}

// Reads the date part at p. Returns the position after it, p itself when there is no date
// part (fewer than four digits and no sign), or null for an error.
const char* parse_date(const char* p, VyrTimePoint* point) {
    bool negative = false;
    const char* q = p;
    if (*q == '-' || *q == '+') {
        negative = *q == '-';
        ++q;
    }
    const bool signed_date = q != p;
    size_t n = digit_run(q);
    int32_t value = 0;
    if (n > 0 && q[n] == 'C') {
        if (n < 2 || !read_int32(q, n, &value))
            return nullptr;
        point->flags |= TP_CENTURY;
        point->century = negative ? -value : value;
        return q + n + 1;
    }
    if (n < 4)
        return signed_date ? nullptr : p;
    if (!read_int32(q, n, &value))
        return nullptr;
    point->flags |= TP_YEAR;
    point->year = negative ? -value : value;
    q += n;
    if (*q != '-')
        return q;
    uint32_t part = 0;
    if (q[1] == 'W') {
        q += 2;
        if (digit_run(q) != 2 || !(q = parse_fixed_digits(q, 2, &part)) || part < 1 || part > 53)
            return nullptr;
        point->flags |= TP_WEEK;
        point->week = uint16_t(part);
        if (*q != '-')
            return q;
        ++q;
        if (digit_run(q) != 1 || !(q = parse_fixed_digits(q, 1, &part)) || part < 1 || part > 7)
            return nullptr;
        point->flags |= TP_DAY;
        point->day = uint16_t(part);
        return q;
    }
    ++q;
    size_t k = digit_run(q);
    if (k == 2) {
        q = parse_fixed_digits(q, 2, &part);
        if (part < 1 || part > 12)
            return nullptr;
        point->flags |= TP_MONTH;
        point->month = uint16_t(part);
        if (*q != '-')
            return q;
        ++q;
        uint32_t day = 0;
        if (digit_run(q) != 2 || !(q = parse_fixed_digits(q, 2, &day)) || day < 1 ||
            day > month_length(point->year, part))
            return nullptr;
        point->flags |= TP_DAY;
        point->day = uint16_t(day);
        return q;
    }
    if (k == 3) {
        q = parse_fixed_digits(q, 3, &part);
        if (part < 1 || part > 366 || *q == '-')
            return nullptr;
        point->flags |= TP_DAY;
        point->day = uint16_t(part);
        return q;
    }
    return nullptr;
}

// Reads the time part at p; returns the position after it or null.
const char* parse_time_of_day(const char* p, VyrTimePoint* point) {
    uint32_t v = 0;
    if (!(p = parse_fixed_digits(p, 2, &v)) || v > 24)
        return nullptr;
    point->flags |= TP_HOUR;
    point->hour = uint16_t(v);
    if (*p == ':') {
        if (!(p = parse_fixed_digits(p + 1, 2, &v)) || v > 59)
            return nullptr;
        point->flags |= TP_MINUTE;
        point->minute = uint16_t(v);
        if (*p == ':') {
            if (!(p = parse_fixed_digits(p + 1, 2, &v)) || v > 60)
                return nullptr;
            point->flags |= TP_SECOND;
            point->second = uint16_t(v);
        }
    }
    if (*p == '.' || *p == ',') {
        ++p;
        size_t n = digit_run(p);
        if (n == 0 || !(p = parse_digits(p, &v)))
            return nullptr;
        point->flags |= TP_FRACTION;
        point->fractionDigits = uint32_t(n);
        point->fraction = v;
    }
    if (point->hour == 24 && (point->minute != 0 || point->second != 0 || point->fraction != 0))
        return nullptr;
    if (*p == 'Z') {
        point->flags |= TP_UTC;
        return p + 1;
    }
    if (*p == '+' || *p == '-') {
        point->differenceNegative = *p == '-' ? 1 : 0;
        if (!(p = parse_fixed_digits(p + 1, 2, &v)) || v > 15)
            return nullptr;
        point->flags |= TP_DIFFERENCE;
        point->differenceHours = uint16_t(v);
        if (*p == ':') {
            if (!(p = parse_fixed_digits(p + 1, 2, &v)) || v > 59)
                return nullptr;
            point->differenceFlags |= TD_MINUTES;
            point->differenceMinutes = uint16_t(v);
        }
    }
    return p;
}

// Reads a time point at p into a cleared record; returns the position after it or null.
const char* parse_point(const char* p, VyrTimePoint* point) {
    std::memset(point, 0, sizeof *point);
    const char* after = parse_date(p, point);
    if (!after)
        return nullptr;
    if (after == p)
        return parse_time_of_day(p, point);
    if (*after != 'T')
        return after;
    if (!(point->flags & TP_DAY))
        return nullptr;
    return parse_time_of_day(after + 1, point);
}

// Reads "R/" or "Rn/" (n not starting with 0); returns the position after "/" or null.
const char* parse_recurrence(const char* p, int32_t* count) {
    if (*p != 'R')
        return nullptr;
    ++p;
    if (*p == '/') {
        *count = -1;
        return p + 1;
    }
    size_t n = digit_run(p);
    int32_t value = 0;
    if (n == 0 || *p == '0' || !read_int32(p, n, &value) || p[n] != '/')
        return nullptr;
    *count = value;
    return p + n + 1;
}

const char* expect_slash(const char* p) { return p && *p == '/' ? p + 1 : nullptr; }
bool at_end(const char* p) { return p && *p == '\0'; }

// The two points of a start/end interval carry the same flags; a time difference may be
// present in the start and absent in the end.
bool matching_points(const VyrTimePoint& start, const VyrTimePoint& end) {
    uint16_t s = start.flags;
    if ((s & TP_DIFFERENCE) && !(end.flags & TP_DIFFERENCE))
        s &= uint16_t(~TP_DIFFERENCE);
    return s == end.flags;
}

// The parsed parts of a text of any kind.
struct TimeValue {
    int32_t kind = TK_NOT_TIME;
    int32_t count = 0;
    VyrTimePoint start{};
    VyrTimePoint end{};
    VyrDuration duration{};
};

// Parses `text` as a value of kind `kind` into *v; false when it is malformed.
bool parse_kind(const char* text, int32_t kind, TimeValue* v) {
    v->kind = kind;
    const char* p = text;
    if (kind >= TK_REC_DURATION) {
        p = parse_recurrence(p, &v->count);
        if (!p)
            return false;
    }
    switch (kind) {
    case TK_POINT:
        return at_end(parse_point(p, &v->start));
    case TK_DURATION:
    case TK_REC_DURATION:
        return at_end(parse_duration(p, &v->duration, 0));
    case TK_START_END:
    case TK_REC_START_END:
        p = expect_slash(parse_point(p, &v->start));
        return p && at_end(parse_point(p, &v->end)) && matching_points(v->start, v->end);
    case TK_START_DURATION:
    case TK_REC_START_DURATION:
        p = expect_slash(parse_point(p, &v->start));
        return p && at_end(parse_duration(p, &v->duration, 0));
    case TK_DURATION_END:
    case TK_REC_DURATION_END:
        p = expect_slash(parse_duration(p, &v->duration, 0));
        return p && at_end(parse_point(p, &v->end));
    default:
        return false;
    }
}

// Runs a public parse: checks the arguments, parses the text as `kind` and copies the parts.
int32_t parse_public(VyrGlobal* world, const char* text, int32_t kind, VyrTimePoint* start, VyrTimePoint* end,
                     VyrDuration* duration, int32_t* count) {
    if (!world || !text)
        return TIME_RC_INVALID;
    TimeValue v;
    if (!parse_kind(text, kind, &v))
        return TIME_RC_INVALID;
    if (start)
        *start = v.start;
    if (end)
        *end = v.end;
    if (duration)
        *duration = v.duration;
    if (count)
        *count = v.count;
    return 0;
}

// True when two points denote the same value (their time differences, components, "Z" and
// fractions agree; two zero differences agree whatever their signs).
bool same_points(const VyrTimePoint& a, const VyrTimePoint& b) {
    if ((a.flags & TP_DIFFERENCE) != (b.flags & TP_DIFFERENCE))
        return false;
    bool a_zero = a.differenceHours == 0 && a.differenceMinutes == 0;
    bool b_zero = b.differenceHours == 0 && b.differenceMinutes == 0;
    if (a.differenceNegative != b.differenceNegative && !(a_zero && b_zero))
        return false;
    if (a.differenceHours != b.differenceHours || a.differenceMinutes != b.differenceMinutes)
        return false;
    auto same = [&](uint16_t flag, int64_t x, int64_t y) {
        return (a.flags & flag) == (b.flags & flag) && (!(a.flags & flag) || x == y);
    };
    if (!same(TP_CENTURY, a.century, b.century) || !same(TP_YEAR, a.year, b.year) ||
        !same(TP_MONTH, a.month, b.month) || !same(TP_WEEK, a.week, b.week) || !same(TP_DAY, a.day, b.day) ||
        !same(TP_HOUR, a.hour, b.hour) || !same(TP_MINUTE, a.minute, b.minute) ||
        !same(TP_SECOND, a.second, b.second))
        return false;
    if ((a.flags & (TP_UTC | TP_FRACTION)) != (b.flags & (TP_UTC | TP_FRACTION)))
        return false;
    return !(a.flags & TP_FRACTION) || (a.fractionDigits == b.fractionDigits && a.fraction == b.fraction);
}

// True when two durations have equal components (a missing one counts as 0) and fractions.
bool same_durations(const VyrDuration& a, const VyrDuration& b) {
    auto component = [](const VyrDuration& d, uint32_t flag, uint32_t value) { return (d.flags & flag) ? value : 0; };
    if (component(a, DU_YEARS, a.years) != component(b, DU_YEARS, b.years) ||
        component(a, DU_MONTHS, a.months) != component(b, DU_MONTHS, b.months) ||
        component(a, DU_WEEKS, a.weeks) != component(b, DU_WEEKS, b.weeks) ||
        component(a, DU_DAYS, a.days) != component(b, DU_DAYS, b.days) ||
        component(a, DU_HOURS, a.hours) != component(b, DU_HOURS, b.hours) ||
        component(a, DU_MINUTES, a.minutes) != component(b, DU_MINUTES, b.minutes) ||
        component(a, DU_SECONDS, a.seconds) != component(b, DU_SECONDS, b.seconds))
        return false;
    if ((a.flags & DU_FRACTION) != (b.flags & DU_FRACTION))
        return false;
    return !(a.flags & DU_FRACTION) || (a.fractionDigits == b.fractionDigits && a.fraction == b.fraction);
}

// An end without a time difference takes the start's before the ends are compared.
VyrTimePoint end_with_start_difference(const VyrTimePoint& start, VyrTimePoint end) {
    if ((start.flags & TP_DIFFERENCE) && !(end.flags & TP_DIFFERENCE)) {
        end.flags |= TP_DIFFERENCE;
        end.differenceFlags = start.differenceFlags;
        end.differenceHours = start.differenceHours;
        end.differenceMinutes = start.differenceMinutes;
        end.differenceNegative = start.differenceNegative;
    }
    return end;
}

} // namespace

const char* parse_fixed_digits(const char* text, int count, uint32_t* value) {
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) {
        if (!is_digit(text[i]))
            return nullptr;
        v = v * 10 + uint32_t(text[i] - '0');
    }
    *value = v;
    return text + count;
}

const char* parse_digits(const char* text, uint32_t* value) {
    uint32_t v = 0;
    const char* p = text;
    for (; is_digit(*p); ++p) {
        uint32_t digit = uint32_t(*p - '0');
        if (v > (UINT32_MAX - digit) / 10)
            return nullptr;
        v = v * 10 + digit;
    }
    *value = v;
    return p;
}

char* put_fixed_digits(char* text, int count, uint64_t value) {
    for (int i = count; i-- > 0;) {
        text[i] = char('0' + value % 10);
        value /= 10;
    }
    return text + (count > 0 ? count : 0);
}

char* put_min_digits(char* text, int count, uint64_t value) {
    char digits[20];
    int n = 0;
    while (value != 0 && n < 20) {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    }
    if (count > 20)
        count = 20;
    while (n < count)
        digits[n++] = '0';
    for (int i = 0; i < n; ++i)
        text[i] = digits[n - 1 - i];
    return text + n;
}

const char* parse_duration(const char* text, VyrDuration* duration, int skip_zero) {
    std::memset(duration, 0, sizeof *duration);
    if (!text || *text != 'P')
        return nullptr;
    const char* p = text + 1;
    // Components in their order: Y M D, then after "T": H M S.
    static const uint32_t flags[6] = {DU_YEARS, DU_MONTHS, DU_DAYS, DU_HOURS, DU_MINUTES, DU_SECONDS};
    uint32_t* const fields[6] = {&duration->years, &duration->months, &duration->days,
                                 &duration->hours, &duration->minutes, &duration->seconds};
    int next = 0;                   // the lowest component position still allowed
    bool in_time = false;
    bool time_has_component = false;
    int count = 0;
    uint32_t last_flag = 0;
    bool ended = false;
    while (!ended) {
        if (*p == 'T') {
            if (in_time)
                return nullptr;
            in_time = true;
            next = 3;
            ++p;
            continue;
        }
        if (!is_digit(*p))
            break;
        size_t n = digit_run(p);
        if (n > 1 && *p == '0')
            return nullptr;
        uint32_t value = 0;
        if (!(p = parse_digits(p, &value)))
            return nullptr;
        bool fraction = false;
        if (*p == '.' || *p == ',') {
            ++p;
            size_t digits = digit_run(p);
            uint32_t fraction_value = 0;
            if (digits == 0 || !(p = parse_digits(p, &fraction_value)))
                return nullptr;
            duration->fractionDigits = uint32_t(digits);
            duration->fraction = fraction_value;
            duration->flags |= DU_FRACTION;
            fraction = true;
        }
        char designator = *p++;
        int position;
        if (designator == 'W') {
            if (in_time || count != 0)
                return nullptr;
            duration->weeks = value;
            duration->flags |= DU_WEEKS;
            last_flag = DU_WEEKS;
            ++count;
            ended = true;
            continue;
        }
        switch (designator) {
        case 'Y': position = in_time ? -1 : 0; break;
        case 'M': position = in_time ? 4 : 1; break;
        case 'D': position = in_time ? -1 : 2; break;
        case 'H': position = in_time ? 3 : -1; break;
        case 'S': position = in_time ? 5 : -1; break;
        default: position = -1; break;
        }
        if (position < next)
            return nullptr;
        *fields[position] = value;
        duration->flags |= flags[position];
        last_flag = flags[position];
        next = position + 1;
        ++count;
        if (in_time)
            time_has_component = true;
        if (fraction || position == 5)
            ended = true;
    }
    if (count == 0 || (in_time && !time_has_component))
        return nullptr;
    if (*p == 'T')
        return nullptr;             // a "T" after the duration ended
    if (skip_zero) {
        // A week component stands alone, so it is always the last.
        for (int i = 0; i < 6; ++i)
            if (flags[i] != last_flag && *fields[i] == 0)
                duration->flags &= ~flags[i];
    }
    return p;
}

int32_t vyrGetTimeKind(VyrGlobal* world, const char* text) {
    if (!world || !text)
        return TK_NOT_TIME;
    if (*text == 'R') {
        const char* p = text + 1;
        while (is_digit(*p))
            ++p;
        if (*p != '/')
            return TK_NOT_TIME;
        ++p;
        if (*p == 'P')
            return std::strchr(p, '/') ? TK_REC_DURATION_END : TK_REC_DURATION;
        return std::strchr(p, 'P') ? TK_REC_START_DURATION : TK_REC_START_END;
    }
    if (!std::strchr(text, '/')) {
        if (*text == 'P')
            return TK_DURATION;
        if (is_digit(*text) || *text == '-' || *text == '+')
            return TK_POINT;
        return TK_NOT_TIME;
    }
    if (*text == 'P')
        return TK_DURATION_END;
    return std::strchr(text, 'P') ? TK_START_DURATION : TK_START_END;
}

int32_t vyrStringToTimePoint(VyrGlobal* world, const char* text, VyrTimePoint* point) {
    if (!point)
        return TIME_RC_INVALID;
    return parse_public(world, text, TK_POINT, point, nullptr, nullptr, nullptr);
}
int32_t vyrStringToDuration(VyrGlobal* world, const char* text, VyrDuration* duration) {
    if (!duration)
        return TIME_RC_INVALID;
    return parse_public(world, text, TK_DURATION, nullptr, nullptr, duration, nullptr);
}
int32_t vyrStringToStartEndInterval(VyrGlobal* world, const char* text, VyrTimePoint* start, VyrTimePoint* end) {
    if (!start || !end)
        return TIME_RC_INVALID;
    return parse_public(world, text, TK_START_END, start, end, nullptr, nullptr);
}
int32_t vyrStringToStartDurationInterval(VyrGlobal* world, const char* text, VyrTimePoint* start,
                                         VyrDuration* duration) {
    if (!start || !duration)
        return TIME_RC_INVALID;
    return parse_public(world, text, TK_START_DURATION, start, nullptr, duration, nullptr);
}
int32_t vyrStringToDurationEndInterval(VyrGlobal* world, const char* text, VyrDuration* duration, VyrTimePoint* end) {
    if (!duration || !end)
        return TIME_RC_INVALID;
    return parse_public(world, text, TK_DURATION_END, nullptr, end, duration, nullptr);
}
int32_t vyrStringToRecDuration(VyrGlobal* world, const char* text, VyrDuration* duration, int32_t* count) {
    if (!duration || !count)
        return TIME_RC_INVALID;
    return parse_public(world, text, TK_REC_DURATION, nullptr, nullptr, duration, count);
}
int32_t vyrStringToRecStartEndInterval(VyrGlobal* world, const char* text, VyrTimePoint* start, VyrTimePoint* end,
                                       int32_t* count) {
    if (!start || !end || !count)
        return TIME_RC_INVALID;
    return parse_public(world, text, TK_REC_START_END, start, end, nullptr, count);
}
int32_t vyrStringToRecStartDurationInterval(VyrGlobal* world, const char* text, VyrTimePoint* start,
                                            VyrDuration* duration, int32_t* count) {
    if (!start || !duration || !count)
        return TIME_RC_INVALID;
    return parse_public(world, text, TK_REC_START_DURATION, start, nullptr, duration, count);
}
int32_t vyrStringToRecDurationEndInterval(VyrGlobal* world, const char* text, VyrDuration* duration,
                                          VyrTimePoint* end, int32_t* count) {
    if (!duration || !end || !count)
        return TIME_RC_INVALID;
    return parse_public(world, text, TK_REC_DURATION_END, nullptr, end, duration, count);
}

int32_t time_values_differ(VyrGlobal* world, const char* a, const char* b) {
    if (!a || !b)
        return a == b ? 0 : 1;
    if (std::strcmp(a, b) == 0)
        return 0;
    int32_t kind = vyrGetTimeKind(world, a);
    if (kind == TK_NOT_TIME || kind != vyrGetTimeKind(world, b))
        return 1;
    TimeValue x;
    TimeValue y;
    if (!parse_kind(a, kind, &x) || !parse_kind(b, kind, &y))
        return 1;
    if (kind >= TK_REC_DURATION && x.count != y.count)
        return 1;
    bool same = true;
    switch (kind) {
    case TK_POINT:
        same = same_points(x.start, y.start);
        break;
    case TK_DURATION:
    case TK_REC_DURATION:
        same = same_durations(x.duration, y.duration);
        break;
    case TK_START_END:
    case TK_REC_START_END:
        same = same_points(x.start, y.start) && same_points(end_with_start_difference(x.start, x.end),
                                                             end_with_start_difference(y.start, y.end));
        break;
    case TK_START_DURATION:
    case TK_REC_START_DURATION:
        same = same_points(x.start, y.start) && same_durations(x.duration, y.duration);
        break;
    default:
        same = same_durations(x.duration, y.duration) && same_points(x.end, y.end);
        break;
    }
    return same ? 0 : 1;
}
