// UTCTime and GeneralizedTime texts: the digits, ranges and endings that X.680 allows, and the
// canonical rules' further demands (X.690 11.7 and 11.8).
#include "runtime/core/useful_time.h"

#include "runtime/core/diagnostics.h"
#include "runtime/core/table_access.h"

namespace {

constexpr int32_t ROW_NOT_UTC = 8;
constexpr int32_t ROW_TIME_RANGE = 72;
constexpr int32_t ROW_MONTH = 73;
constexpr int32_t ROW_DAY = 74;
constexpr int32_t ROW_HOUR = 75;
constexpr int32_t ROW_MINUTE = 76;
constexpr int32_t ROW_SECOND = 77;

// Raises a row through the world's error function; a decode that goes on after errors goes
// on (the checks below carry on with what they found).
void raise_row(VyrGlobal* world, int32_t row, const int64_t* value = nullptr) {
    raise_through_or_go_on(world, row, value);
}

// Raises a row with a number that is out of range.
void raise_value(VyrGlobal* world, int32_t row, int32_t value) {
    int64_t argument = value;
    raise_row(world, row, &argument);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The rules whose encodings must be canonical for these types.
bool canonical_rules(const VyrGlobal* world) {
    switch (world->encodingRules) {
    case VYR_DER: case VYR_CXER: case VYR_CER: case VYR_COER:
        return true;
    default:
        return false;
    }
}

// Checks a time difference "+hh" or "+hhmm" at p (the sign already seen at p[-1]): hours at
// most 23, minutes at most 59, and nothing after it. Raises row 72 otherwise.
void check_difference(VyrGlobal* world, const char* p, const char* end) {
    int32_t hours = 0;
    int32_t minutes = 0;
    if (read_digits(&p, end, 2, &hours) != 1 || hours > 23) {
        raise_row(world, ROW_TIME_RANGE);
        return;
    }
    if (p != end && (read_digits(&p, end, 2, &minutes) != 1 || minutes > 59)) {
        raise_row(world, ROW_TIME_RANGE);
        return;
    }
    if (p != end)
        raise_row(world, ROW_TIME_RANGE);
}

} // namespace

void parse_utc_gen_time(VyrGlobal* world, const char* text, size_t length, int utc) {
    if (!text) {
        raise_row(world, ROW_TIME_RANGE);
        return;
    }
    const bool canonical = canonical_rules(world);
    const bool strict_z = !(world->behaviourFlags & BF_LOWER_CASE_Z);
    const char* p = text;
    const char* const end = text + length;
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // A missing component raises row 72; it is then not range-checked as well.
    bool has_month = true, has_day = true, has_hour = true;
    if (read_digits(&p, end, utc ? 2 : 4, &year) != 1)
        raise_row(world, ROW_TIME_RANGE);
    if (read_digits(&p, end, 2, &month) != 1) {
        has_month = false;
        raise_row(world, ROW_TIME_RANGE);
    }
    if (read_digits(&p, end, 2, &day) != 1) {
        has_day = false;
        raise_row(world, ROW_TIME_RANGE);
    }
    if (read_digits(&p, end, 2, &hour) != 1) {
        has_hour = false;
        raise_row(world, ROW_TIME_RANGE);
    }
    bool has_minute = read_digits(&p, end, 2, &minute) == 1;
    bool has_second = read_digits(&p, end, 2, &second) == 1;
    if (!has_minute || !has_second) {
        if (canonical)
            raise_row(world, ROW_NOT_UTC);
        if (!has_minute)
            minute = 0;
        if (!has_second)
            second = 0;
    }
    if (has_month && (month < 1 || month > 12))
        raise_value(world, ROW_MONTH, month);
    if (has_day && (day < 1 || day > 31))
        raise_value(world, ROW_DAY, day);
    if (has_hour && hour > 23)
        raise_value(world, ROW_HOUR, hour);
    if (minute > 59)
        raise_value(world, ROW_MINUTE, minute);
    if (second > 59)
        raise_value(world, ROW_SECOND, second);

    bool utc_zone = false;
    bool z_fault_raised = false;
    if (utc) {
        if (canonical && strict_z && (p == end || *p != 'Z')) {
            raise_row(world, ROW_NOT_UTC);
            z_fault_raised = true;
        }
        if (p != end && (*p == 'Z' || *p == 'z')) {
            utc_zone = true;
            if (p + 1 != end)
                raise_row(world, ROW_TIME_RANGE);
        } else if (p != end && (*p == '+' || *p == '-')) {
            check_difference(world, p + 1, end);
        } else {
            raise_row(world, ROW_TIME_RANGE);
        }
    } else {
        if (p != end && (*p == '.' || *p == ',')) {
            if (*p == ',' && canonical)
                raise_row(world, ROW_NOT_UTC);
            ++p;
            const char* digits = p;
            while (p != end && *p == '0')
                ++p;
            // Up to nine significant digits make the value; a longer fraction is read whole.
            uint32_t value = 0;
            for (int n = 0; p != end && is_digit(*p); ++p, ++n)
                if (n < 9)
                    value = value * 10 + uint32_t(*p - '0');
            if (p == digits) {
                raise_row(world, canonical ? ROW_NOT_UTC : ROW_TIME_RANGE);
            } else if (canonical && (value == 0 || p[-1] == '0')) {
                raise_row(world, ROW_NOT_UTC);
            }
        }
        if (p == end) {
            // local time
        } else if (*p == 'Z' || *p == 'z') {
            utc_zone = true;
            if (*p == 'z' && canonical && strict_z) {
                raise_row(world, ROW_NOT_UTC);
                z_fault_raised = true;
            }
            if (p + 1 != end)
                raise_row(world, ROW_TIME_RANGE);
        } else if (*p == '+' || *p == '-') {
            check_difference(world, p + 1, end);
        } else {
            raise_row(world, ROW_TIME_RANGE);
        }
    }
    if (canonical && !utc_zone && !z_fault_raised)
        raise_row(world, ROW_NOT_UTC);
}
