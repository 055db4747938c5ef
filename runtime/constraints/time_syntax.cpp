// ISO 8601 syntax checks of TIME values: the whole-text dispatch, points, dates, years, times
// of day with their time differences, intervals and recurrences, each reader enforcing the
// settings word of its component. Durations and the constraint entry are in time_settings.cpp.
#include "runtime/constraints/time_syntax.h"

#include <cstdio>
#include <cstring>

#include "runtime/core/table_access.h"

const uint32_t time_any_form_settings[1] = {TS_ANY};

namespace {

constexpr int32_t ROW_SETTINGS = 271;
constexpr int32_t ROW_NULL_POINTER = 71;
constexpr int32_t ROW_TOO_LONG = 10;

// Character and calendar helpers: decimal digits only; Gregorian leap years and month lengths.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool leap_year(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
uint32_t month_length(int32_t year, uint32_t month) {
    static const uint32_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap_year(year) ? 29 : days[month - 1];
}

// Moves to the next character; the current character becomes 0 at the end of the text.
void advance(time_scan* s) { s->current = s->position < s->length ? s->text[s->position++] : '\0'; }

// True when `w` carries a data word after it.
bool has_data_word(uint32_t w) {
    if (w & TS_DATE)
        return (w & TS_YEAR_LARGE) != 0;
    if (w & TS_TIME)
        return (w & TS_FRACTION) != 0;
    if (w & TS_RECURRING)
        return (w & TS_RECURRENCE_DIGITS) != 0;
    return false;
}

// Selects the word of kind `kind`: steps over words without it while more than one is left.
// Returns the selected word when it has the kind, else 0 (free form).
uint32_t select_word(time_scan* s, uint32_t kind) {
    while (s->left > 1 && !(*s->word & kind)) {
        s->word += has_data_word(*s->word) ? 2 : 1;
        --s->left;
    }
    return (*s->word & kind) ? *s->word : 0;
}
// The word of `kind` when it is the current word, else 0; the data word after the current one.
uint32_t current_word(const time_scan* s, uint32_t kind) { return (*s->word & kind) ? *s->word : 0; }
uint32_t data_word(const time_scan* s) { return s->word[1]; }

// True while the value is tested against an excluded set: readers only answer whether it matches.
bool predicate_mode(const time_scan* s) { return s->world->values.constraintInverted != 0; }

// "expected <phrase> <component> component but found ...": a deviation.
uint8_t expected(time_scan* s, const char* phrase, const char* component) {
    return time_expected(s, phrase, component);
}

// "the <component> component shall have [at least ]<count> digit(s)": a deviation.
uint8_t digit_count(time_scan* s, const char* component, bool fewer, uint32_t count) {
    time_message(s, "the %s component shall have %s%d digit(s)", component, fewer ? "at least " : "", int(count));
    return 0;
}

// A finding that goes through the world's error function at once; the parse goes on when it
// returns.
void raise_message(time_scan* s, const char* message) { raise_through(s->world, ROW_SETTINGS, message); }

// "the <component> component shall be between <lower> and <upper>", raised at once.
void range_finding(time_scan* s, const char* component, int lower, int upper) {
    raise_message(s, time_message(s, "the %s component shall be between %d and %d", component, lower, upper));
}

// Reads exactly `count` digits for `component`; false after the deviation.
bool exact_digits(time_scan* s, const char* component, uint32_t count, uint32_t* value) {
    uint32_t n = time_read_digits(s, value);
    if (n == 0)
        return expected(s, "digits for", component) != 0;
    if (n != count)
        return digit_count(s, component, n < count, count) != 0;
    return true;
}

// Reads exactly `count` digits and checks their range (raised); false after a deviation.
bool ranged_digits(time_scan* s, const char* component, uint32_t count, uint32_t lower, uint32_t upper,
                   uint32_t* value) {
    if (!exact_digits(s, component, count, value))
        return false;
    if (*value < lower || *value > upper)
        range_finding(s, component, int(lower), int(upper));
    return true;
}

// The rest of the text from the position `at` (counted from 0) up to the next "/" or the end.
struct segment {
    const char* start;
    size_t length;
};
segment rest_segment(const time_scan* s) {
    uint32_t at = s->position > 0 ? s->position - 1 : 0;
    if (s->current == '\0')
        at = s->length;
    const char* start = s->text + at;
    size_t n = 0;
    while (at + n < s->length && start[n] != '/')
        ++n;
    return {start, n};
}
// True when the segment holds the character.
bool segment_has(const segment& g, char c) { return g.length && std::memchr(g.start, c, g.length) != nullptr; }

} // namespace

void time_scan_start(time_scan* scan, VyrGlobal* world, const char* text, const uint32_t* words, uint16_t count) {
    scan->world = world;
    scan->text = text;
    scan->length = uint32_t(std::strlen(text));
    scan->position = scan->length ? 1 : 0;
    scan->current = scan->length ? text[0] : '\0';
    scan->word = scan->first = words;
    scan->left = scan->count = count ? count : 1;
}

uint8_t time_expected(time_scan* s, const char* phrase, const char* component) {
    if (s->current == '\0')
        time_message(s, "expected %s %s component but found end of value", phrase, component);
    else
        time_message(s, "expected %s %s component but found \"%c\"", phrase, component, s->current);
    return 0;
}

const char* time_message(time_scan* scan, const char* format, ...) {
    static thread_local char fallback[256];
    VyrGlobal* world = scan->world;
    char* block = world->inner ? world->inner->timeMessage : fallback;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(block, 256, format, arguments);
    va_end(arguments);
    world->values.violationRow = ROW_SETTINGS;
    world->values.violationArgument = block;
    return block;
}

uint32_t time_read_digits(time_scan* scan, uint32_t* value) {
    uint32_t v = 0;
    uint32_t n = 0;
    bool overflow = false;
    while (is_digit(scan->current)) {
        uint32_t d = uint32_t(scan->current - '0');
        if (!overflow && v > (UINT32_MAX - d) / 10) {
            int64_t read = n;
            raise_through(scan->world, ROW_TOO_LONG, &read);
            overflow = true;
        }
        if (!overflow)
            v = v * 10 + d;
        ++n;
        advance(scan);
    }
    *value = v;
    return n;
}

int32_t time_point_order(const time_fields* a, const time_fields* b) {
    const int64_t x[] = {a->century, a->year, a->week, a->month, a->day, a->hour, a->minute, a->second, a->fraction};
    const int64_t y[] = {b->century, b->year, b->week, b->month, b->day, b->hour, b->minute, b->second, b->fraction};
    for (size_t i = 0; i < sizeof x / sizeof x[0]; ++i)
        if (x[i] != y[i])
            return x[i] > y[i] ? 1 : -1;
    return 0;
}

uint8_t time_year(time_scan* s, time_fields* f) {
    uint32_t w = current_word(s, TS_DATE);
    const char* component = (w & TS_CENTURY) ? "century" : "year";
    const uint32_t year_setting = w & (TS_YEAR_BASIC | TS_YEAR_PROLEPTIC | TS_YEAR_NEGATIVE | TS_YEAR_LARGE);
    const bool negative_setting = w & TS_YEAR_NEGATIVE, large = w & TS_YEAR_LARGE;
    bool negative = false;
    if (negative_setting || large || (!year_setting && (s->current == '-' || s->current == '+'))) {
        if (negative_setting && s->current != '-') {
            time_message(s, "the %s component of the time value is %s", component, "not negative");
            return 0;
        }
        if (large && s->current != '-' && s->current != '+') {
            time_message(s, "the \"+\" sign shall %sbe specified for the %s %s component", "", "\"Large\"", component);
            return 0;
        }
        negative = s->current == '-';
        advance(s);
    }
    uint32_t v = 0;
    uint32_t n = time_read_digits(s, &v);
    if (n == 0) {
        if (s->current == '-') {
            time_message(s, "the %s component of the time value is %s", component, "negative");
            return 0;
        }
        return expected(s, "digits for", component);
    }
    const uint32_t large_digits = large ? data_word(s) : 0;
    uint32_t m, maximum, limit;
    bool century = (w & TS_CENTURY) || (!(w & 0xFC0) && s->current == 'C');
    if (century) {
        if (s->current != 'C')
            return expected(s, "\"C\" designator for", "century");
        advance(s);
        f->flags |= TP_CENTURY;
        f->century = negative ? -int32_t(v) : int32_t(v);
        m = large ? (large_digits >= 2 ? large_digits - 2 : 0) : 2;
        maximum = 99;
        limit = 14;
    } else {
        f->flags |= TP_YEAR;
        f->year = negative ? -int32_t(v) : int32_t(v);
        m = large ? large_digits : 4;
        maximum = 9999;
        limit = 1581;
    }
    if (n < m)
        return digit_count(s, component, true, m);
    if (negative_setting) {
        if (n != m)
            return digit_count(s, component, false, m);
        if (v < 1 || v > maximum) {
            time_message(s, "the negative %s component shall be between -%d and -%d", component, 1, int(maximum));
            return 0;
        }
        return 1;
    }
    if (n == m) {
        if (year_setting && !(w & TS_YEAR_PROLEPTIC) && v <= limit) {
            time_message(s, "the %s component of the time value is %s", component, "in proleptic Gregorian Calendar");
            return 0;
        }
        if ((w & TS_YEAR_PROLEPTIC) && v > limit) {
            time_message(s, "the %s component of the time value is %s", component,
                         "not in proleptic Gregorian Calendar");
            return 0;
        }
        return 1;
    }
    if (large || year_setting)
        return digit_count(s, component, false, m);
    return 1;
}

uint8_t time_date(time_scan* s, time_fields* f) {
    uint32_t w = select_word(s, TS_DATE);
    if (w & TS_CENTURY)
        return time_year(s, f);
    const bool free = !(w & 0xFC0);
    uint8_t r = time_year(s, f);
    if (r != 1)
        return r;
    bool week = false, month = false, day = false;
    if (free ? s->current != '-' : !(w & (TS_MONTH | TS_DAY | TS_WEEK)))
        goto done;
    if (s->current != '-')
        return expected(s, "\"-\" separator for", (w & TS_WEEK) ? "week" : (w & TS_MONTH) ? "month" : "day");
    advance(s);
    if ((w & TS_WEEK) || (free && s->current == 'W')) {
        if (s->current != 'W')
            return expected(s, "\"W\" week designator for", "week");
        advance(s);
        uint32_t v = 0;
        if (!ranged_digits(s, "week", 2, 1, 53, &v))
            return 0;
        f->flags |= TP_WEEK;
        f->week = uint16_t(v);
        week = true;
    } else if (free || (w & TS_MONTH)) {
        uint32_t v = 0;
        uint32_t n = time_read_digits(s, &v);
        if (n == 2) {
            if (v < 1 || v > 12)
                range_finding(s, "month", 1, 12);
            f->flags |= TP_MONTH;
            f->month = uint16_t(v);
            month = true;
        } else if (n == 3 && !(w & TS_MONTH)) {
            if (v < 1 || v > 366)
                range_finding(s, "day of the year", 1, 366);
            f->flags |= TP_DAY;
            f->day = uint16_t(v);
            day = true;
        } else if (n == 0) {
            return expected(s, "digits for", "month");
        } else if (n == 1) {
            return digit_count(s, "month", true, 2);
        } else if (w & TS_MONTH) {
            return digit_count(s, "month", false, 2);
        } else {
            return digit_count(s, "day of the year", false, 3);
        }
    }
    // The day.
    if (free ? (day || s->current != '-') : !(w & TS_DAY))
        goto done;
    if (s->current == '-') {
        if (!week && !month)
            return expected(s, "digits for", "day");
        advance(s);
    } else if (week || month) {
        return expected(s, "\"-\" separator for", "day");
    }
    {
        uint32_t v = 0;
        if (week) {
            if (!ranged_digits(s, "day of the week", 1, 1, 7, &v))
                return 0;
        } else if (!month) {
            if (!ranged_digits(s, "day of the year", 3, 1, 366, &v))
                return 0;
        } else {
            if (!exact_digits(s, "day of the month", 2, &v))
                return 0;
            uint32_t last = f->month >= 1 && f->month <= 12 ? month_length(f->year, f->month) : 31;
            if (v < 1 || v > last)
                raise_message(s, time_message(s, "the day of the month %d shall be between 1 and %d", int(f->month),
                                              int(last)));
        }
        f->flags |= TP_DAY;
        f->day = uint16_t(v);
    }
done:
    return free && predicate_mode(s) ? 2 : 1;
}

uint8_t time_of_day(time_scan* s, time_fields* f, bool end_point) {
    const uint32_t settings = current_word(s, TS_TIME);
    const uint32_t w = predicate_mode(s) ? 0 : settings;
    const bool free = !(w & (TS_FRACTION | TS_HOURS | TS_MINUTES | TS_SECONDS));
    bool midnight = true;
    uint32_t v = 0;
    if ((w & TS_HOURS) || free) {
        if (!ranged_digits(s, "hours", 2, 0, 24, &v))
            return 0;
        f->flags |= TP_HOUR;
        f->hour = uint16_t(v);
        midnight = v == 0 || v == 24;
    }
    const bool end_of_day = (f->flags & TP_HOUR) && f->hour == 24;
    struct part {
        uint32_t setting;
        const char* component;
        uint32_t upper;
        uint16_t flag;
        uint16_t* field;
    };
    const part parts[] = {{TS_MINUTES, "minutes", 59, TP_MINUTE, &f->minute},
                          {TS_SECONDS, "seconds", 60, TP_SECOND, &f->second}};
    for (const part& p : parts) {
        if (!((w & p.setting) || (free && s->current == ':')))
            continue;
        if (s->current != ':')
            return expected(s, "\":\" separator for", p.setting == TS_MINUTES ? "hours" : "seconds");
        advance(s);
        if (!ranged_digits(s, p.component, 2, 0, p.upper, &v))
            return 0;
        f->flags |= p.flag;
        *p.field = uint16_t(v);
        midnight = midnight && v == 0;
        if (end_of_day && v != 0)
            raise_message(s, time_message(s, "the %s in the value representing the end of day shall contain only zeros",
                                          p.component));
    }
    if ((w & TS_FRACTION) || (free && (s->current == '.' || s->current == ','))) {
        if (s->current != '.' && s->current != ',')
            return expected(s, "", "fraction");
        advance(s);
        uint32_t n = time_read_digits(s, &v);
        if (!free && n != data_word(s))
            return digit_count(s, "decimal fraction", false, data_word(s));
        f->flags |= TP_FRACTION;
        f->fractionDigits = n;
        f->fraction = v;
        midnight = midnight && v == 0;
        if (end_of_day && v != 0)
            raise_message(s, time_message(s, "the %s in the value representing the end of day shall contain only zeros",
                                          "decimal fraction"));
    }
    const uint32_t zone = w & (TS_LOCAL | TS_UTC | TS_LOCAL_DIFFERENCE);
    const char c = s->current;
    if ((w & TS_LOCAL) && (c == 'Z' || c == '+' || c == '-')) {
        time_message(s, "the value shall specify %s time only", "local");
        return 0;
    }
    if (w & TS_UTC) {
        if (c != 'Z') {
            time_message(s, "the value shall specify %s time only", "UTC");
            return 0;
        }
    }
    if (((w & TS_UTC) || !zone) && s->current == 'Z') {
        f->flags |= TP_UTC;
        advance(s);
    }
    const bool required = (w & TS_LOCAL_DIFFERENCE) && !end_point;
    if (required || ((s->current == '-' || s->current == '+') && (!zone || end_point))) {
        if (s->current == '-' || s->current == '+') {
            f->differenceNegative = s->current == '-' ? 1 : 0;
            advance(s);
        }
        if (!exact_digits(s, "time difference", 2, &v))
            return 0;
        f->flags |= TP_DIFFERENCE;
        f->differenceHours = uint16_t(v);
        if (s->current == ':') {
            advance(s);
            if (!ranged_digits(s, "minutes in time difference", 2, 0, 59, &v))
                return 0;
            f->differenceFlags |= TD_MINUTES;
            f->differenceMinutes = uint16_t(v);
        }
        if (uint32_t(f->differenceHours) * 60 + f->differenceMinutes > 900)
            raise_message(s, time_message(s, "ASN.1 supports time differences from UTC in the range -15 to +15 hours only"));
    }
    midnight = midnight && (f->flags & TP_HOUR);
    if (!predicate_mode(s)) {
        if (midnight && f->hour == 24 && (w & TS_MIDNIGHT_START)) {
            time_message(s, "the value shall represent midnight at the start of a day.");
            return 0;
        }
        if (midnight && f->hour == 0 && (w & TS_MIDNIGHT_END)) {
            time_message(s, "the value shall represent midnight at the end of a day.");
            return 0;
        }
        return 1;
    }
    // Predicate mode: do the components found match the settings?
    if (!settings)
        return 2;
    if (midnight && ((f->hour == 0 && (settings & TS_MIDNIGHT_START)) || (f->hour == 24 && (settings & TS_MIDNIGHT_END))))
        return 1;
    if (settings & (TS_FRACTION | TS_HOURS | TS_MINUTES | TS_SECONDS)) {
        const uint32_t pairs[4][2] = {{TS_HOURS, TP_HOUR}, {TS_MINUTES, TP_MINUTE}, {TS_SECONDS, TP_SECOND},
                                      {TS_FRACTION, TP_FRACTION}};
        for (const auto& pair : pairs)
            if (!(settings & pair[0]) != !(f->flags & pair[1]))
                return 0;
        if ((settings & TS_FRACTION) && f->fractionDigits != s->word[1])
            return 0;
    }
    if (settings & (TS_LOCAL | TS_UTC | TS_LOCAL_DIFFERENCE)) {
        if ((settings & TS_LOCAL) && (f->flags & (TP_UTC | TP_DIFFERENCE)))
            return 0;
        if (!(settings & TS_UTC) != !(f->flags & TP_UTC))
            return 0;
        if (!(settings & TS_LOCAL_DIFFERENCE) != !(f->flags & TP_DIFFERENCE))
            return 0;
    }
    if ((settings & ~(TS_TIME | TS_MIDNIGHT_START | TS_MIDNIGHT_END)) == 0)
        return 0;
    return 1;
}

uint8_t time_date_time(time_scan* s, time_fields* f, bool end_point) {
    select_word(s, TS_DATE);
    uint8_t date = time_date(s, f);
    if (date == 0)
        return 0;
    if (s->current != 'T')
        return expected(s, "'T' designator for", "time");
    advance(s);
    s->word = s->first;
    s->left = s->count;
    select_word(s, TS_TIME);
    uint8_t time = time_of_day(s, f, end_point);
    if (!(f->flags & TP_DAY) && (f->flags & TP_HOUR))
        raise_message(s, time_message(s, "A time of day component shall be absent because a day is not specified in "
                                         "the date component in the time value"));
    if (time == 2 && date == 2)
        return 2;
    return time == 0 ? 0 : 1;
}

uint8_t time_point(time_scan* s, time_fields* f, bool end_point) {
    segment g = rest_segment(s);
    if (segment_has(g, 'T'))
        return time_date_time(s, f, end_point);
    if (g.length && g.start[g.length - 1] == 'C') {
        select_word(s, TS_DATE);
        return time_year(s, f);
    }
    if (s->length < 4 || segment_has(g, ':')) {
        select_word(s, TS_TIME);
        return time_of_day(s, f, end_point);
    }
    if (s->current == '-' || s->current == '+') {
        select_word(s, TS_DATE);
        return time_date(s, f);
    }
    size_t digits = 0;
    while (digits < g.length && is_digit(g.start[digits]))
        ++digits;
    if (digits > 3) {
        select_word(s, TS_DATE);
        return time_date(s, f);
    }
    select_word(s, TS_TIME);
    return time_of_day(s, f, end_point);
}

uint8_t time_any_form(time_scan* s, time_fields* f) {
    if (s->current == 'R')
        return time_recurring(s, f);
    segment g = rest_segment(s);
    bool slash = s->current != '\0' && std::memchr(g.start, '/', s->length - size_t(g.start - s->text)) != nullptr;
    if (!slash && s->current != 'P')
        return time_point(s, f, false);
    return time_interval(s, f);
}

uint8_t time_interval_point(time_scan* s, time_fields* f, bool end_point) {
    const uint32_t* saved_word = s->word;
    const uint16_t saved_left = s->left;
    const uint32_t interval = *s->word;
    uint32_t one_word[2] = {0, 0};
    if (s->left <= 1) {
        switch (interval & (TS_POINT_DATE | TS_POINT_TIME | TS_POINT_DATE_TIME)) {
        case TS_POINT_DATE: one_word[0] = TS_DATE; break;
        case TS_POINT_TIME: one_word[0] = TS_TIME; break;
        case TS_POINT_DATE_TIME: one_word[0] = TS_DATE_TIME | TS_DATE; break;
        default: one_word[0] = TS_ANY; break;
        }
        s->word = one_word;
        s->left = 1;
    } else {
        s->word += has_data_word(interval) ? 2 : 1;
        --s->left;
    }
    const uint32_t* list_first = s->first;
    const uint16_t list_count = s->count;
    s->first = s->word;
    s->count = s->left;
    uint32_t w = *s->word;
    uint8_t r;
    if (w & TS_DATE_TIME)
        r = time_date_time(s, f, end_point);
    else if ((w & TS_DATE) && !(w & TS_TIME))
        r = time_date(s, f);
    else if ((w & TS_TIME) && !(w & TS_DATE))
        r = time_of_day(s, f, end_point);
    else
        r = time_point(s, f, end_point);
    s->word = saved_word;
    s->left = saved_left;
    s->first = list_first;
    s->count = list_count;
    return r;
}

namespace {

// The checks of an interval given by its start and end points.
uint8_t check_start_end(time_scan* s, const time_fields& start, const time_fields& end) {
    uint16_t flags = start.flags;
    if ((flags & TP_DIFFERENCE) && !(end.flags & TP_DIFFERENCE))
        flags &= uint16_t(~TP_DIFFERENCE);
    if (flags != end.flags) {
        time_message(s, "the start and end points of the interval value shall have the same time properties except a "
                        "time difference can be omitted in the end point if it is the same as in the start point");
        return 0;
    }
    if (time_point_order(&start, &end) > 0) {
        time_message(s, "The start point in the interval value must chronologically precede the end point");
        return 0;
    }
    return 1;
}

// Consumes the "/" between the parts of an interval; 0 after the deviation when it is missing.
uint8_t expect_solidus(time_scan* s) {
    if (s->current != '/')
        return expected(s, "solidus (\"/\")", "");
    advance(s);
    return 1;
}

} // namespace

uint8_t time_interval(time_scan* s, time_fields* f) {
    const uint32_t w = current_word(s, TS_INTERVAL | TS_RECURRING);
    time_fields start{};
    time_fields end{};
    duration_fields duration{};
    const uint32_t type = w & (TS_START | TS_END | TS_DURATION);
    if (type) {
        bool first = true;
        if (type & TS_START) {
            if (!time_interval_point(s, &start, false))
                return 0;
            first = false;
        }
        if (type & TS_DURATION) {
            if (!first && !expect_solidus(s))
                return 0;
            if (!time_duration_parse(s, &duration))
                return 0;
            first = false;
        }
        if (type & TS_END) {
            if (!first && !expect_solidus(s))
                return 0;
            if (!time_interval_point(s, &end, true))
                return 0;
        }
        *f = (type & TS_START) ? start : end;
        if ((type & TS_START) && (type & TS_END))
            return check_start_end(s, start, end);
        return 1;
    }
    const bool leading_duration = s->current == 'P';
    if (leading_duration) {
        if (!time_duration_parse(s, &duration))
            return 0;
    } else {
        uint8_t r = time_interval_point(s, &start, false);
        if (r == 0)
            return 0;
        *f = start;
        if (predicate_mode(s) && r == 1)
            return 1;
    }
    if (s->current != '/') {
        if (leading_duration)
            return 1;
        return expected(s, "solidus (\"/\")", "");
    }
    advance(s);
    if (s->current == 'P') {
        if (leading_duration) {
            time_message(s, "durations incorrectly specified as the start and end points");
            return 0;
        }
        return time_duration_parse(s, &duration);
    }
    uint8_t r = time_interval_point(s, &end, true);
    if (r == 0)
        return 0;
    if (leading_duration)
        return 1;
    return check_start_end(s, start, end);
}

uint8_t time_recurring(time_scan* s, time_fields* f) {
    const uint32_t w = current_word(s, TS_RECURRING);
    if (s->current != 'R')
        return expected(s, "\"R\" designator for", "recurring interval");
    advance(s);
    const bool fixed = w & TS_RECURRENCE_DIGITS;
    if (fixed || is_digit(s->current)) {
        uint32_t v = 0;
        uint32_t n = time_read_digits(s, &v);
        if (fixed) {
            uint32_t digits = data_word(s);
            if (digits == 0 && n != 0) {
                time_message(s, "the recurring interval shall not contain recurrence digits because the \"Recurrence\" "
                                "property setting is \"Unlimited\"");
                return 0;
            }
            if (digits != 0 && n != digits)
                return digit_count(s, "number of recurrences", false, digits);
        }
    }
    if (!expect_solidus(s))
        return 0;
    return time_interval(s, f);
}

uint8_t time_value_check(time_scan* s, time_fields* f) {
    const uint32_t w = *s->word;
    uint8_t r;
    if ((w & TS_ANY) || ((w & TS_DATE) && (w & TS_TIME)))
        r = time_any_form(s, f);
    else if (w & TS_DATE_TIME)
        r = time_date_time(s, f, false);
    else if (w & TS_DATE)
        r = time_date(s, f);
    else if (w & TS_TIME)
        r = time_of_day(s, f, false);
    else if (w & TS_RECURRING)
        r = time_recurring(s, f);
    else if (w & TS_INTERVAL)
        r = time_interval(s, f);
    else {
        raise_through(s->world, ROW_NULL_POINTER, nullptr);
        return 0;
    }
    if (r == 1 && s->current != '\0' && !predicate_mode(s)) {
        time_message(s, "extra characters at the end of time value: \"%s\"", s->text + s->position - 1);
        return 0;
    }
    return r;
}
