// Component records of the TIME types back into ISO 8601 texts: checks of a record before it
// is printed, the canonical forms that the canonical encoding rules demand (no zero duration
// components before a later one, no repeated time difference in an interval's end), and the
// output into a caller's area or a new block.
#include "runtime/core/iso_time.h"

#include <charconv>
#include <cstring>
#include <new>
#include <string>

#include "runtime/core/memory_manager.h"

namespace {

// The rules under which TIME values print in canonical form.
bool canonical_rules(const VyrGlobal* world) {
    switch (world->encodingRules) {
    case VYR_DER: case VYR_CXER: case VYR_CER: case VYR_OER: case VYR_COER:
        return true;
    default:
        return false;
    }
}

// The number of decimal digits of a value (1 for 0).
uint32_t digit_count(uint64_t value) {
    uint32_t n = 1;
    while (value >= 10) {
        value /= 10;
        ++n;
    }
    return n;
}

// Appends `value` in decimal with at least `width` digits.
void append_padded(std::string& out, uint64_t value, uint32_t width) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    size_t n = size_t(result.ptr - digits);
    if (n < width)
        out.append(width - n, '0');
    out.append(digits, n);
}

// Appends a signed century or year: "-" when negative, "+" when positive and wider than
// `width` digits, the magnitude zero padded to `width`.
void append_signed(std::string& out, int32_t value, uint32_t width) {
    uint64_t magnitude = value < 0 ? uint64_t(-int64_t(value)) : uint64_t(value);
    if (value < 0)
        out += '-';
    else if (digit_count(magnitude) > width)
        out += '+';
    append_padded(out, magnitude, width);
}

// True when a point can be printed: its components are in range and every time component has
// an hour; a century stands alone.
bool point_valid(const VyrTimePoint& p) {
    const uint16_t f = p.flags;
    if ((f & TP_CENTURY) && (f & ~TP_CENTURY))
        return false;
    if ((f & TP_WEEK) && (p.week < 1 || p.week > 53))
        return false;
    if ((f & TP_MONTH) && (p.month < 1 || p.month > 12))
        return false;
    if (f & TP_DAY) {
        uint16_t high = (f & TP_MONTH) ? 31 : (f & TP_WEEK) ? 7 : 366;
        if (p.day < 1 || p.day > high)
            return false;
    }
    const bool hour = (f & TP_HOUR) != 0;
    if (hour && p.hour > 24)
        return false;
    if ((f & TP_MINUTE) && (p.minute > 59 || !hour))
        return false;
    if ((f & TP_SECOND) && (p.second > 60 || !hour))
        return false;
    if ((f & TP_UTC) && ((f & TP_DIFFERENCE) || !hour))
        return false;
    if ((f & TP_FRACTION) && (!hour || digit_count(p.fraction) > p.fractionDigits))
        return false;
    if ((f & TP_DIFFERENCE) && (!hour || p.differenceHours + p.differenceMinutes / 60 >= 16))
        return false;
    return true;
}

// Appends a valid point.
void append_point(std::string& out, const VyrTimePoint& p) {
    const uint16_t f = p.flags;
    if (f & TP_CENTURY) {
        append_signed(out, p.century, 2);
        out += 'C';
        return;
    }
    if (f & TP_YEAR)
        append_signed(out, p.year, 4);
    if (f & TP_WEEK) {
        out += "-W";
        append_padded(out, p.week, 2);
    } else if (f & TP_MONTH) {
        out += '-';
        append_padded(out, p.month, 2);
    }
    if (f & TP_DAY) {
        out += '-';
        append_padded(out, p.day, (f & TP_MONTH) ? 2 : (f & TP_WEEK) ? 1 : 3);
    }
    if ((f & TP_YEAR) && (f & TP_HOUR))
        out += 'T';
    if (f & TP_HOUR)
        append_padded(out, p.hour, 2);
    if (f & TP_MINUTE) {
        out += ':';
        append_padded(out, p.minute, 2);
    }
    if (f & TP_SECOND) {
        out += ':';
        append_padded(out, p.second, 2);
    }
    if (f & TP_FRACTION) {
        out += '.';
        append_padded(out, p.fraction, p.fractionDigits);
    }
    if (f & TP_UTC)
        out += 'Z';
    if (f & TP_DIFFERENCE) {
        out += p.differenceNegative ? '-' : '+';
        append_padded(out, uint32_t(p.differenceHours) + p.differenceMinutes / 60, 2);
        if (p.differenceMinutes % 60 != 0) {
            out += ':';
            append_padded(out, p.differenceMinutes % 60, 2);
        }
    }
}

// Appends a point; false for a missing or invalid one.
bool put_point(std::string& out, const VyrTimePoint* p) {
    if (!p || !point_valid(*p))
        return false;
    append_point(out, *p);
    return true;
}

constexpr uint32_t DU_COMPONENTS = DU_YEARS | DU_MONTHS | DU_WEEKS | DU_DAYS | DU_HOURS | DU_MINUTES | DU_SECONDS;

// Appends a duration, leaving out zero components before a later one under the canonical
// rules. False for an invalid record.
bool put_duration(std::string& out, const VyrDuration* d, bool canonical) {
    if (!d)
        return false;
    uint32_t flags = d->flags;
    if (!(flags & DU_COMPONENTS))
        return false;
    if ((flags & DU_WEEKS) && (flags & (DU_COMPONENTS & ~DU_WEEKS)))
        return false;
    if ((flags & DU_FRACTION) && digit_count(d->fraction) > d->fractionDigits)
        return false;
    struct Component {
        uint32_t flag;
        uint32_t value;
        char designator;
    };
    const Component components[7] = {
        {DU_YEARS, d->years, 'Y'},  {DU_MONTHS, d->months, 'M'},   {DU_DAYS, d->days, 'D'},
        {DU_HOURS, d->hours, 'H'},  {DU_MINUTES, d->minutes, 'M'}, {DU_SECONDS, d->seconds, 'S'},
        {DU_WEEKS, d->weeks, 'W'},
    };
    if (canonical) {
        // Seconds are always kept; weeks stand alone.
        for (int i = 0; i < 5; ++i) {
            uint32_t later = 0;
            for (int k = i + 1; k < 6; ++k)
                later |= components[k].flag;
            if ((flags & components[i].flag) && components[i].value == 0 && (flags & later))
                flags &= ~components[i].flag;
        }
    }
    int last = -1;
    for (int i = 0; i < 7; ++i)
        if (flags & components[i].flag)
            last = i;
    out += 'P';
    bool time_started = false;
    for (int i = 0; i < 7; ++i) {
        const Component& c = components[i];
        if (!(flags & c.flag))
            continue;
        if (i >= 3 && i < 6 && !time_started) {
            out += 'T';
            time_started = true;
        }
        append_padded(out, c.value, 1);
        if (i == last && (flags & DU_FRACTION)) {
            out += '.';
            append_padded(out, d->fraction, d->fractionDigits);
        }
        out += c.designator;
    }
    return true;
}

// The start's flags, without its time difference when the end has none, must equal the end's.
bool matching_points(const VyrTimePoint& start, const VyrTimePoint& end) {
    uint16_t s = start.flags;
    if ((s & TP_DIFFERENCE) && !(end.flags & TP_DIFFERENCE))
        s &= uint16_t(~TP_DIFFERENCE);
    return s == end.flags;
}

// Appends a start/end pair; under the canonical rules an end whose time difference equals
// the start's is printed without it.
bool put_start_end(std::string& out, const VyrTimePoint* start, const VyrTimePoint* end, bool canonical) {
    if (!start || !end || !matching_points(*start, *end))
        return false;
    VyrTimePoint shown = *end;
    if (canonical && (start->flags & TP_DIFFERENCE) && (end->flags & TP_DIFFERENCE)) {
        int32_t a = int32_t(start->differenceHours) * 60 + start->differenceMinutes;
        int32_t b = int32_t(end->differenceHours) * 60 + end->differenceMinutes;
        if (a == b && start->differenceNegative == end->differenceNegative) {
            shown.flags &= uint16_t(~TP_DIFFERENCE);
            shown.differenceFlags = 0;
            shown.differenceHours = 0;
            shown.differenceMinutes = 0;
            shown.differenceNegative = 0;
        }
    }
    if (!put_point(out, start))
        return false;
    out += '/';
    return put_point(out, &shown);
}

// Appends "R", the count (nothing for -1) and "/".
bool put_recurrence(std::string& out, int32_t count) {
    if (count < -1)
        return false;
    out += 'R';
    if (count >= 0)
        append_padded(out, uint32_t(count), 1);
    out += '/';
    return true;
}

// Hands a finished text to the caller: into a new block when *text is null, else into the
// caller's area of `capacity` octets.
int32_t deliver(VyrGlobal* world, const std::string& out, char** text, size_t capacity) {
    if (*text) {
        if (out.size() + 1 > capacity) {
            if (capacity > 0)
                (*text)[0] = '\0';
            return TIME_RC_TOO_SMALL;
        }
        std::memcpy(*text, out.c_str(), out.size() + 1);
        return 0;
    }
    auto* block = static_cast<char*>(vyrGetMemory(world, out.size() + 1));
    if (!block)
        return TIME_RC_INVALID;
    std::memcpy(block, out.c_str(), out.size() + 1);
    *text = block;
    return 0;
}

// Runs one printer: checks the world and the output pointer, builds the text with `build`
// (false: an invalid record) and delivers it.
template <class Build>
int32_t print_public(VyrGlobal* world, char** text, size_t capacity, Build build) {
    if (!world || !text)
        return TIME_RC_INVALID;
    try {
        std::string out;
        if (!build(out, canonical_rules(world)))
            return TIME_RC_INVALID;
        return deliver(world, out, text, capacity);
    } catch (const std::bad_alloc&) {
        return TIME_RC_INVALID;
    }
}

} // namespace

int32_t vyrTimePointToString(VyrGlobal* world, const VyrTimePoint* point, char** text, size_t capacity) {
    return print_public(world, text, capacity, [&](std::string& out, bool) { return put_point(out, point); });
}

int32_t vyrDurationToString(VyrGlobal* world, const VyrDuration* duration, char** text, size_t capacity) {
    return print_public(world, text, capacity,
                        [&](std::string& out, bool canonical) { return put_duration(out, duration, canonical); });
}

int32_t vyrStartEndIntervalToString(VyrGlobal* world, const VyrTimePoint* start, const VyrTimePoint* end,
                                    char** text, size_t capacity) {
    return print_public(world, text, capacity, [&](std::string& out, bool canonical) {
        return put_start_end(out, start, end, canonical);
    });
}

int32_t vyrStartDurationIntervalToString(VyrGlobal* world, const VyrTimePoint* start, const VyrDuration* duration,
                                         char** text, size_t capacity) {
    return print_public(world, text, capacity, [&](std::string& out, bool canonical) {
        if (!put_point(out, start))
            return false;
        out += '/';
        return put_duration(out, duration, canonical);
    });
}

int32_t vyrDurationEndIntervalToString(VyrGlobal* world, const VyrDuration* duration, const VyrTimePoint* end,
                                       char** text, size_t capacity) {
    return print_public(world, text, capacity, [&](std::string& out, bool canonical) {
        if (!put_duration(out, duration, canonical))
            return false;
        out += '/';
        return put_point(out, end);
    });
}

int32_t vyrRecDurationToString(VyrGlobal* world, const VyrDuration* duration, int32_t count, char** text,
                               size_t capacity) {
    return print_public(world, text, capacity, [&](std::string& out, bool canonical) {
        return put_recurrence(out, count) && put_duration(out, duration, canonical);
    });
}

int32_t vyrRecStartEndIntervalToString(VyrGlobal* world, const VyrTimePoint* start, const VyrTimePoint* end,
                                       int32_t count, char** text, size_t capacity) {
    return print_public(world, text, capacity, [&](std::string& out, bool canonical) {
        return put_recurrence(out, count) && put_start_end(out, start, end, canonical);
    });
}

int32_t vyrRecStartDurationIntervalToString(VyrGlobal* world, const VyrTimePoint* start,
                                            const VyrDuration* duration, int32_t count, char** text,
                                            size_t capacity) {
    return print_public(world, text, capacity, [&](std::string& out, bool canonical) {
        if (!put_recurrence(out, count) || !put_point(out, start))
            return false;
        out += '/';
        return put_duration(out, duration, canonical);
    });
}

int32_t vyrRecDurationEndIntervalToString(VyrGlobal* world, const VyrDuration* duration, const VyrTimePoint* end,
                                          int32_t count, char** text, size_t capacity) {
    return print_public(world, text, capacity, [&](std::string& out, bool canonical) {
        if (!put_recurrence(out, count) || !put_duration(out, duration, canonical))
            return false;
        out += '/';
        return put_point(out, end);
    });
}

int32_t iso8601_normalize(VyrGlobal* world, const char* text, char* out) {
    char* place = out;
    constexpr size_t capacity = ISO8601_NORMAL_SIZE;
    VyrTimePoint a{}, b{};
    VyrDuration d{};
    int32_t count = 0;
    int32_t code = TIME_RC_INVALID;
    switch (vyrGetTimeKind(world, text)) {
    case TK_POINT:
        code = vyrStringToTimePoint(world, text, &a);
        return code ? code : vyrTimePointToString(world, &a, &place, capacity);
    case TK_DURATION:
        code = vyrStringToDuration(world, text, &d);
        return code ? code : vyrDurationToString(world, &d, &place, capacity);
    case TK_START_END:
        code = vyrStringToStartEndInterval(world, text, &a, &b);
        return code ? code : vyrStartEndIntervalToString(world, &a, &b, &place, capacity);
    case TK_START_DURATION:
        code = vyrStringToStartDurationInterval(world, text, &a, &d);
        return code ? code : vyrStartDurationIntervalToString(world, &a, &d, &place, capacity);
    case TK_DURATION_END:
        code = vyrStringToDurationEndInterval(world, text, &d, &b);
        return code ? code : vyrDurationEndIntervalToString(world, &d, &b, &place, capacity);
    case TK_REC_DURATION:
        code = vyrStringToRecDuration(world, text, &d, &count);
        return code ? code : vyrRecDurationToString(world, &d, count, &place, capacity);
    case TK_REC_START_END:
        code = vyrStringToRecStartEndInterval(world, text, &a, &b, &count);
        return code ? code : vyrRecStartEndIntervalToString(world, &a, &b, count, &place, capacity);
    case TK_REC_START_DURATION:
        code = vyrStringToRecStartDurationInterval(world, text, &a, &d, &count);
        return code ? code : vyrRecStartDurationIntervalToString(world, &a, &d, count, &place, capacity);
    case TK_REC_DURATION_END:
        code = vyrStringToRecDurationEndInterval(world, text, &d, &b, &count);
        return code ? code : vyrRecDurationEndIntervalToString(world, &d, &b, count, &place, capacity);
    default:
        return TIME_RC_INVALID;
    }
}
