// Canonical forms of time values: the check of TIME texts that the BER (DER, CER), XER (CXER)
// and OER decoders run, and the two canonical XER content checks of the useful time types.
#include "runtime/constraints/canonical_time.h"

#include <cstring>

#include "runtime/core/table_access.h"

namespace {

constexpr int32_t ROW_TIME_RANGE = 72;
constexpr int32_t ROW_NOT_CANONICAL = 277;

const char* const TEXT_FULL_STOPS = "full stops should be used as decimal signs";
const char* const TEXT_WHOLE_HOURS =
    "the minutes digits for all time difference components that are an integral number of hours shall be removed";
const char* const TEXT_REPEATED_DIFFERENCE =
    "the time difference component of the end point should be removed if it is the same as the time difference "
    "component of start point";
const char* const TEXT_ZERO_COMPONENTS =
    "all zero time components except the least significant time component of the duration value should have "
    "been removed";

void not_canonical(VyrGlobal* world, const char* text) { raise_through_or_go_on(world, ROW_NOT_CANONICAL, text); }

// Raises the whole-hour finding when the point's difference is written with zero minutes.
void check_difference_minutes(VyrGlobal* world, const VyrTimePoint& point) {
    if ((point.flags & TP_DIFFERENCE) && (point.differenceFlags & TD_MINUTES) && point.differenceMinutes == 0)
        not_canonical(world, TEXT_WHOLE_HOURS);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The restriction code for the first `count` characters, which must all be digits: 0 when
// they are, 17 when a decimal sign stands too early, 22 for any other character.
int32_t leading_digits(const char* text, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (!is_digit(text[i]))
            return text[i] == ',' || text[i] == '.' ? CXER_SECONDS_MISSING : CXER_ILLEGAL_CHARACTER;
    return CXER_OK;
}

// The two digits at text as a number.
int two_digits(const char* text) { return (text[0] - '0') * 10 + (text[1] - '0'); }

// One row of the zero-component rule: the component that must not be zero, and the
// components of lower order whose presence makes a zero there non-canonical.
struct zero_rule {
    uint32_t zero;
    uint32_t below;
};
const zero_rule zero_rules[] = {
    {DU_YEARS, DU_MONTHS | DU_WEEKS | DU_DAYS | DU_HOURS | DU_MINUTES | DU_SECONDS},
    {DU_MONTHS, DU_WEEKS | DU_DAYS | DU_HOURS | DU_MINUTES | DU_SECONDS},
    {DU_DAYS, DU_WEEKS | DU_HOURS | DU_MINUTES | DU_SECONDS},
    {DU_HOURS, DU_WEEKS | DU_MINUTES | DU_SECONDS},
    {DU_MINUTES, DU_WEEKS | DU_SECONDS},
};

// The value of one duration component by its presence bit.
uint32_t component_value(const VyrDuration& d, uint32_t bit) {
    switch (bit) {
    case DU_YEARS: return d.years;
    case DU_MONTHS: return d.months;
    case DU_DAYS: return d.days;
    case DU_HOURS: return d.hours;
    default: return d.minutes;
    }
}

} // namespace

int32_t duration_canonical_check(VyrGlobal* world, const VyrDuration* duration) {
    uint32_t present = duration->flags & ~DU_FRACTION;
    for (const zero_rule& rule : zero_rules)
        if ((present & rule.zero) && component_value(*duration, rule.zero) == 0 && (present & rule.below))
            not_canonical(world, TEXT_ZERO_COMPONENTS);
    return 0;
}

int32_t time_difference_repeat_check(VyrGlobal* world, const VyrTimePoint* start, const VyrTimePoint* end) {
    auto total = [](const VyrTimePoint* p) {
        return int32_t(p->differenceHours) * 60 + ((p->differenceFlags & TD_MINUTES) ? p->differenceMinutes : 0);
    };
    if (start->differenceNegative == end->differenceNegative && total(start) == total(end))
        not_canonical(world, TEXT_REPEATED_DIFFERENCE);
    return 0;
}

int32_t check_time_canonical(VyrGlobal* world, const char* text) {
    if (!text) {
        raise_through_or_go_on(world, ROW_TIME_RANGE, nullptr);
        return 0;
    }
    if (std::strchr(text, ','))
        not_canonical(world, TEXT_FULL_STOPS);
    int32_t kind = vyrGetTimeKind(world, text);
    if (kind == TK_NOT_TIME) {
        raise_through_or_go_on(world, ROW_TIME_RANGE, nullptr);
        return 0;
    }
    VyrTimePoint start{};
    VyrTimePoint end{};
    VyrDuration duration{};
    int32_t count = 0;
    int32_t rc = 0;
    bool has_start = false, has_end = false, has_duration = false;
    switch (kind) {
    case TK_POINT:
        rc = vyrStringToTimePoint(world, text, &start);
        has_start = true;
        break;
    case TK_DURATION:
        rc = vyrStringToDuration(world, text, &duration);
        has_duration = true;
        break;
    case TK_START_END:
        rc = vyrStringToStartEndInterval(world, text, &start, &end);
        has_start = has_end = true;
        break;
    case TK_START_DURATION:
        rc = vyrStringToStartDurationInterval(world, text, &start, &duration);
        has_start = has_duration = true;
        break;
    case TK_DURATION_END:
        rc = vyrStringToDurationEndInterval(world, text, &duration, &end);
        has_duration = has_end = true;
        break;
    case TK_REC_DURATION:
        rc = vyrStringToRecDuration(world, text, &duration, &count);
        has_duration = true;
        break;
    case TK_REC_START_END:
        rc = vyrStringToRecStartEndInterval(world, text, &start, &end, &count);
        has_start = has_end = true;
        break;
    case TK_REC_START_DURATION:
        rc = vyrStringToRecStartDurationInterval(world, text, &start, &duration, &count);
        has_start = has_duration = true;
        break;
    default:
        rc = vyrStringToRecDurationEndInterval(world, text, &duration, &end, &count);
        has_duration = has_end = true;
        break;
    }
    if (rc != 0) {
        raise_through_or_go_on(world, ROW_TIME_RANGE, nullptr);
        return 0;
    }
    if (has_start)
        check_difference_minutes(world, start);
    if (has_end)
        check_difference_minutes(world, end);
    if (has_start && has_end && (start.flags & TP_DIFFERENCE) && (end.flags & TP_DIFFERENCE))
        time_difference_repeat_check(world, &start, &end);
    if (has_duration)
        duration_canonical_check(world, &duration);
    return 0;
}

int32_t cxer_generalized_time_check(const char* text, size_t length) {
    if (length < 14)
        return CXER_SECONDS_MISSING;
    if (int32_t code = leading_digits(text, 14))
        return code;
    if (two_digits(text + 8) > 23)
        return CXER_BAD_MIDNIGHT;
    if (length == 14)
        return CXER_MUST_END_WITH_Z;
    char next = text[14];
    if (next == ',')
        return CXER_COMMA_IN_FRACTION;
    if (next != '.') {
        if (length > 15)
            return CXER_ILLEGAL_CHARACTER;
        return next == 'Z' ? CXER_OK : CXER_MUST_END_WITH_Z;
    }
    if (length == 15)
        return CXER_FRACTION_EMPTY;
    size_t p = 15;
    while (p < length && is_digit(text[p]))
        ++p;
    if (p == 15)
        return CXER_FRACTION_EMPTY;
    if (text[p - 1] == '0')
        return CXER_TRAILING_ZERO;
    size_t left = length - p;
    if (left == 0)
        return CXER_MUST_END_WITH_Z;
    if (left > 1)
        return CXER_ILLEGAL_CHARACTER;
    return text[p] == 'Z' ? CXER_OK : CXER_MUST_END_WITH_Z;
}

int32_t cxer_utc_time_check(const char* text, size_t length) {
    if (length < 12)
        return CXER_SECONDS_MISSING;
    if (int32_t code = leading_digits(text, 12))
        return code;
    if (two_digits(text + 6) > 23)
        return CXER_BAD_MIDNIGHT;
    if (length == 12 || text[12] != 'Z')
        return CXER_MUST_END_WITH_Z;
    if (length > 13)
        return CXER_ILLEGAL_CHARACTER;
    return CXER_OK;
}
