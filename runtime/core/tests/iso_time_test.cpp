// Tests of the ISO 8601 time values: kinds of texts, parsing of points, durations, intervals
// and recurrences (valid and refused texts), printing back (canonical forms under the
// canonical rules, caller's areas that are too small), comparison by value, the digit
// readers and writers, and texts cut at every length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/iso_time.h"
#include "runtime/core/tests/test_world.h"

namespace {

TEST(IsoTime, KindsOfTexts) {
    TestWorld world;
    struct Case {
        const char* text;
        int32_t kind;
    };
    const Case cases[] = {
        {"2024-02-29", TK_POINT},
        {"-0100", TK_POINT},
        {"+12345-01", TK_POINT},
        {"10:00", TK_POINT},
        {"P1Y", TK_DURATION},
        {"2024-01-01/2024-01-02", TK_START_END},
        {"2024-01-01/P1D", TK_START_DURATION},
        {"P1D/2024-01-02", TK_DURATION_END},
        {"R/P1Y", TK_REC_DURATION},
        {"R5/P1Y", TK_REC_DURATION},
        {"R5/2024-01-01/2024-01-02", TK_REC_START_END},
        {"R5/2024-01-01/P1D", TK_REC_START_DURATION},
        {"R/P1D/2024-01-02", TK_REC_DURATION_END},
        {"R5", TK_NOT_TIME},
        {"Rx/P1Y", TK_NOT_TIME},
        {"T10:00", TK_NOT_TIME},
        {"", TK_NOT_TIME},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vyrGetTimeKind(world.get(), c.text), c.kind) << c.text;
    EXPECT_EQ(vyrGetTimeKind(nullptr, "P1Y"), TK_NOT_TIME);
    EXPECT_EQ(vyrGetTimeKind(world.get(), nullptr), TK_NOT_TIME);
}

TEST(IsoTime, TimePoints) {
    TestWorld world;
    struct Case {
        const char* text;
        int32_t code;
        uint16_t flags;
    };
    const Case cases[] = {
        {"2024-02-29", 0, TP_YEAR | TP_MONTH | TP_DAY},
        {"2023-02-29", 12, 0},
        {"2000-02-29", 0, TP_YEAR | TP_MONTH | TP_DAY},
        {"1900-02-29", 12, 0},
        {"2024-04-31", 12, 0},
        {"2024-12-31", 0, TP_YEAR | TP_MONTH | TP_DAY},
        {"2024-13", 12, 0},
        {"2024-00", 12, 0},
        {"2024-01-00", 12, 0},
        {"2024-1-01", 12, 0},
        {"2024", 0, TP_YEAR},
        {"-0044", 0, TP_YEAR},
        {"+12345", 0, TP_YEAR},
        {"-12", 12, 0},
        {"20C", 0, TP_CENTURY},
        {"-05C", 0, TP_CENTURY},
        {"2C", 12, 0},
        {"2024-W01", 0, TP_YEAR | TP_WEEK},
        {"2024-W53-7", 0, TP_YEAR | TP_WEEK | TP_DAY},
        {"2024-W54", 12, 0},
        {"2024-W00", 12, 0},
        {"2024-W01-8", 12, 0},
        {"2024-W1", 12, 0},
        {"2024-366", 0, TP_YEAR | TP_DAY},
        {"2024-367", 12, 0},
        {"2024-000", 12, 0},
        {"2024-100-1", 12, 0},
        {"2024-01-01T10:00:00Z", 0, TP_YEAR | TP_MONTH | TP_DAY | TP_HOUR | TP_MINUTE | TP_SECOND | TP_UTC},
        {"2024-01T10", 12, 0},
        {"2024T10", 12, 0},
        {"24:00:00", 0, TP_HOUR | TP_MINUTE | TP_SECOND},
        {"24:00:01", 12, 0},
        {"24:01", 12, 0},
        {"24:00:00.5", 12, 0},
        {"24:00:00.0", 0, TP_HOUR | TP_MINUTE | TP_SECOND | TP_FRACTION},
        {"23:59:60", 0, TP_HOUR | TP_MINUTE | TP_SECOND},
        {"23:59:61", 12, 0},
        {"23:60", 12, 0},
        {"25", 12, 0},
        {"10", 0, TP_HOUR},
        {"10:30.25", 0, TP_HOUR | TP_MINUTE | TP_FRACTION},
        {"10,5", 0, TP_HOUR | TP_FRACTION},
        {"10.", 12, 0},
        {"10:00+15", 0, TP_HOUR | TP_MINUTE | TP_DIFFERENCE},
        {"10:00-16", 12, 0},
        {"10:00+01:30", 0, TP_HOUR | TP_MINUTE | TP_DIFFERENCE},
        {"10:00+01:60", 12, 0},
        {"10:00Z+01", 12, 0},
        {"10:00Zx", 12, 0},
        {"1:00", 12, 0},
        {"10:0", 12, 0},
        {"10:00:00.12345678901", 12, 0},      // a fraction value that passes 32 bits
        {"", 12, 0},
    };
    for (const Case& c : cases) {
        VyrTimePoint point{};
        EXPECT_EQ(vyrStringToTimePoint(world.get(), c.text, &point), c.code) << c.text;
        if (c.code == 0) {
            EXPECT_EQ(point.flags, c.flags) << c.text;
        }
    }
}

TEST(IsoTime, FieldsOfAPoint) {
    TestWorld world;
    VyrTimePoint p{};
    ASSERT_EQ(vyrStringToTimePoint(world.get(), "-0044-03-15T12:30:45.050-05:30", &p), 0);
    EXPECT_EQ(p.year, -44);
    EXPECT_EQ(p.month, 3);
    EXPECT_EQ(p.day, 15);
    EXPECT_EQ(p.hour, 12);
    EXPECT_EQ(p.minute, 30);
    EXPECT_EQ(p.second, 45);
    EXPECT_EQ(p.fractionDigits, 3u);
    EXPECT_EQ(p.fraction, 50u);
    EXPECT_EQ(p.differenceHours, 5);
    EXPECT_EQ(p.differenceMinutes, 30);
    EXPECT_EQ(p.differenceNegative, 1);
    EXPECT_EQ(p.differenceFlags, TD_MINUTES);
}

TEST(IsoTime, Durations) {
    TestWorld world;
    struct Case {
        const char* text;
        int32_t code;
        uint32_t flags;
    };
    const Case cases[] = {
        {"P1Y2M10DT2H30M", 0, DU_YEARS | DU_MONTHS | DU_DAYS | DU_HOURS | DU_MINUTES},
        {"P1M1Y", 12, 0},
        {"PT", 12, 0},
        {"P", 12, 0},
        {"P1YT", 12, 0},
        {"P3W", 0, DU_WEEKS},
        {"P3W1D", 12, 0},
        {"P1D3W", 12, 0},
        {"PT0.5S", 0, DU_SECONDS | DU_FRACTION},
        {"PT1,5H", 0, DU_HOURS | DU_FRACTION},
        {"P2.25Y", 0, DU_YEARS | DU_FRACTION},
        {"P2.25Y1M", 12, 0},
        {"PT1S2M", 12, 0},
        {"P1M", 0, DU_MONTHS},
        {"PT1M", 0, DU_MINUTES},
        {"P1DT1H1M1S", 0, DU_DAYS | DU_HOURS | DU_MINUTES | DU_SECONDS},
        {"P01Y", 12, 0},
        {"P0Y", 0, DU_YEARS},
        {"P1H", 12, 0},
        {"PT1D", 12, 0},
        {"P1YT1HT1M", 12, 0},
        {"P1Y1Y", 12, 0},
        {"P1", 12, 0},
        {"P1.Y", 12, 0},
        {"P4294967296Y", 12, 0},
        {"P4294967295Y", 0, DU_YEARS},
        {"1Y", 12, 0},
    };
    for (const Case& c : cases) {
        VyrDuration d{};
        EXPECT_EQ(vyrStringToDuration(world.get(), c.text, &d), c.code) << c.text;
        if (c.code == 0) {
            EXPECT_EQ(d.flags, c.flags) << c.text;
        }
    }
    VyrDuration d{};
    ASSERT_EQ(vyrStringToDuration(world.get(), "P1Y2M10DT2H30M", &d), 0);
    EXPECT_EQ(d.years, 1u);
    EXPECT_EQ(d.months, 2u);
    EXPECT_EQ(d.days, 10u);
    EXPECT_EQ(d.hours, 2u);
    EXPECT_EQ(d.minutes, 30u);
}

TEST(IsoTime, DurationWithSkippedZeros) {
    VyrDuration d{};
    const char* text = "P0Y1M0DT0H";
    const char* end = parse_duration(text, &d, 1);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(*end, '\0');
    // Zero components before the last lose their presence; the last keeps it.
    EXPECT_EQ(d.flags, DU_MONTHS | DU_HOURS);
    ASSERT_NE(parse_duration(text, &d, 0), nullptr);
    EXPECT_EQ(d.flags, DU_YEARS | DU_MONTHS | DU_DAYS | DU_HOURS);
    const char* interval = "P1D/2024-01-01";
    EXPECT_EQ(parse_duration(interval, &d, 0), interval + 3);
}

TEST(IsoTime, IntervalsAndRecurrences) {
    TestWorld world;
    VyrTimePoint start{}, end{};
    VyrDuration d{};
    int32_t count = 0;
    EXPECT_EQ(vyrStringToStartEndInterval(world.get(), "2024-01-01T10:00+01/2024-01-02T10:00", &start, &end), 0);
    EXPECT_EQ(vyrStringToStartEndInterval(world.get(), "2024-01-01T10:00/2024-01-02T10:00+01", &start, &end), 12);
    EXPECT_EQ(vyrStringToStartEndInterval(world.get(), "2024-01-01/2024-01-02T10:00", &start, &end), 12);
    EXPECT_EQ(vyrStringToStartEndInterval(world.get(), "2024-01-01/2024-01-02/", &start, &end), 12);
    EXPECT_EQ(vyrStringToStartEndInterval(world.get(), "2024-01-01", &start, &end), 12);
    EXPECT_EQ(vyrStringToStartDurationInterval(world.get(), "2024-01-01/P1D", &start, &d), 0);
    EXPECT_EQ(d.days, 1u);
    EXPECT_EQ(vyrStringToDurationEndInterval(world.get(), "PT2H/2024-01-01T10:00", &d, &end), 0);
    EXPECT_EQ(end.hour, 10);
    EXPECT_EQ(vyrStringToRecDuration(world.get(), "R/P1Y", &d, &count), 0);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(vyrStringToRecDuration(world.get(), "R12/P1Y", &d, &count), 0);
    EXPECT_EQ(count, 12);
    EXPECT_EQ(vyrStringToRecDuration(world.get(), "R0/P1Y", &d, &count), 12);
    EXPECT_EQ(vyrStringToRecDuration(world.get(), "R01/P1Y", &d, &count), 12);
    EXPECT_EQ(vyrStringToRecDuration(world.get(), "R2147483648/P1Y", &d, &count), 12);
    EXPECT_EQ(vyrStringToRecStartEndInterval(world.get(), "R3/2024-01-01/2024-02-01", &start, &end, &count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(vyrStringToRecStartDurationInterval(world.get(), "R3/2024-01-01/P1M", &start, &d, &count), 0);
    EXPECT_EQ(vyrStringToRecDurationEndInterval(world.get(), "R/P1M/2024-01-01", &d, &end, &count), 0);
    EXPECT_EQ(vyrStringToRecDurationEndInterval(world.get(), "R/P1M/2024-01-01", nullptr, &end, &count), 12);
    EXPECT_EQ(vyrStringToTimePoint(nullptr, "2024", &start), 12);
    EXPECT_EQ(vyrStringToTimePoint(world.get(), nullptr, &start), 12);
}

// Parses `text` as its kind and prints it back with the given rules.
std::string reprint(VyrGlobal* world, const char* text, int32_t rules) {
    world->encodingRules = rules;
    VyrTimePoint start{}, end{};
    VyrDuration d{};
    int32_t count = 0;
    char* out = nullptr;
    int32_t code = 12;
    switch (vyrGetTimeKind(world, text)) {
    case TK_POINT:
        if (vyrStringToTimePoint(world, text, &start) == 0)
            code = vyrTimePointToString(world, &start, &out, 0);
        break;
    case TK_DURATION:
        if (vyrStringToDuration(world, text, &d) == 0)
            code = vyrDurationToString(world, &d, &out, 0);
        break;
    case TK_START_END:
        if (vyrStringToStartEndInterval(world, text, &start, &end) == 0)
            code = vyrStartEndIntervalToString(world, &start, &end, &out, 0);
        break;
    case TK_START_DURATION:
        if (vyrStringToStartDurationInterval(world, text, &start, &d) == 0)
            code = vyrStartDurationIntervalToString(world, &start, &d, &out, 0);
        break;
    case TK_DURATION_END:
        if (vyrStringToDurationEndInterval(world, text, &d, &end) == 0)
            code = vyrDurationEndIntervalToString(world, &d, &end, &out, 0);
        break;
    case TK_REC_DURATION:
        if (vyrStringToRecDuration(world, text, &d, &count) == 0)
            code = vyrRecDurationToString(world, &d, count, &out, 0);
        break;
    case TK_REC_START_END:
        if (vyrStringToRecStartEndInterval(world, text, &start, &end, &count) == 0)
            code = vyrRecStartEndIntervalToString(world, &start, &end, count, &out, 0);
        break;
    case TK_REC_START_DURATION:
        if (vyrStringToRecStartDurationInterval(world, text, &start, &d, &count) == 0)
            code = vyrRecStartDurationIntervalToString(world, &start, &d, count, &out, 0);
        break;
    case TK_REC_DURATION_END:
        if (vyrStringToRecDurationEndInterval(world, text, &d, &end, &count) == 0)
            code = vyrRecDurationEndIntervalToString(world, &d, &end, count, &out, 0);
        break;
    default:
        break;
    }
    if (code != 0)
        return "<" + std::to_string(code) + ">";
    std::string result = out;
    vyrFreeMemory(world, out);
    return result;
}

TEST(IsoTime, PrintedTexts) {
    TestWorld world;
    struct Case {
        const char* text;
        int32_t rules;
        const char* printed;
    };
    const Case cases[] = {
        {"2024-02-29", VYR_BER, "2024-02-29"},
        {"2024-02-29T23:59:60.500Z", VYR_BER, "2024-02-29T23:59:60.500Z"},
        {"-0044-03-15", VYR_BER, "-0044-03-15"},
        {"+12345-01", VYR_BER, "+12345-01"},
        {"20C", VYR_BER, "20C"},
        {"-05C", VYR_BER, "-05C"},
        {"+123C", VYR_BER, "+123C"},
        {"2024-W05-3", VYR_BER, "2024-W05-3"},
        {"2024-060", VYR_BER, "2024-060"},
        {"10:00+01:00", VYR_BER, "10:00+01"},
        {"10:00-05:30", VYR_BER, "10:00-05:30"},
        {"10,5", VYR_BER, "10.5"},
        {"P0Y1M", VYR_BER, "P0Y1M"},
        {"P0Y1M", VYR_DER, "P1M"},
        {"P1Y0M", VYR_DER, "P1Y0M"},
        {"P1Y0M", VYR_BER, "P1Y0M"},
        {"P0DT0H0M0S", VYR_DER, "PT0S"},
        {"P0DT0H5M", VYR_CER, "PT5M"},
        {"P0DT0H5M", VYR_PER_ALIGNED, "P0DT0H5M"},
        {"PT1,5S", VYR_BER, "PT1.5S"},
        {"P2.25Y", VYR_BER, "P2.25Y"},
        {"PT0.05H", VYR_BER, "PT0.05H"},
        {"P3W", VYR_DER, "P3W"},
        {"2024-01-01T10:00+01/2024-01-02T10:00+01", VYR_CER, "2024-01-01T10:00+01/2024-01-02T10:00"},
        {"2024-01-01T10:00+01/2024-01-02T10:00+01", VYR_BER, "2024-01-01T10:00+01/2024-01-02T10:00+01"},
        {"2024-01-01T10:00+01/2024-01-02T10:00-01", VYR_CER, "2024-01-01T10:00+01/2024-01-02T10:00-01"},
        {"2024-01-01T10:00+01/2024-01-02T10:00", VYR_BER, "2024-01-01T10:00+01/2024-01-02T10:00"},
        {"2024-01-01/P0Y1D", VYR_DER, "2024-01-01/P1D"},
        {"P1D/2024-01-02", VYR_BER, "P1D/2024-01-02"},
        {"R/P1Y", VYR_BER, "R/P1Y"},
        {"R7/P0Y2M", VYR_COER, "R7/P2M"},
        {"R3/2024-01-01/2024-02-01", VYR_BER, "R3/2024-01-01/2024-02-01"},
        {"R3/2024-01-01/P1M", VYR_BER, "R3/2024-01-01/P1M"},
        {"R/P1M/2024-01-01", VYR_BER, "R/P1M/2024-01-01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reprint(world.get(), c.text, c.rules), c.printed) << c.text << " rules " << c.rules;
}

TEST(IsoTime, InvalidRecordsAreNotPrinted) {
    TestWorld world;
    char* out = nullptr;
    struct PointCase {
        const char* what;
        VyrTimePoint point;
    };
    auto point = [](uint16_t flags) {
        VyrTimePoint p{};
        p.flags = flags;
        p.year = 2024;
        p.month = 1;
        p.day = 1;
        p.week = 1;
        p.hour = 10;
        return p;
    };
    std::vector<PointCase> cases;
    cases.push_back({"century with a year", point(TP_CENTURY | TP_YEAR)});
    VyrTimePoint p = point(TP_YEAR | TP_MONTH);
    p.month = 13;
    cases.push_back({"month 13", p});
    p = point(TP_YEAR | TP_WEEK | TP_DAY);
    p.day = 8;
    cases.push_back({"day 8 of a week", p});
    p = point(TP_YEAR | TP_DAY);
    p.day = 367;
    cases.push_back({"day 367", p});
    cases.push_back({"minute without an hour", point(TP_YEAR | TP_MINUTE)});
    cases.push_back({"Z without an hour", point(TP_YEAR | TP_UTC)});
    cases.push_back({"Z and a difference", point(TP_HOUR | TP_UTC | TP_DIFFERENCE)});
    p = point(TP_HOUR | TP_FRACTION);
    p.fraction = 123;
    p.fractionDigits = 2;
    cases.push_back({"fraction wider than its digits", p});
    p = point(TP_HOUR | TP_DIFFERENCE);
    p.differenceHours = 15;
    p.differenceMinutes = 60;
    cases.push_back({"difference of 16 hours", p});
    p = point(TP_HOUR);
    p.hour = 25;
    cases.push_back({"hour 25", p});
    for (const PointCase& c : cases) {
        out = nullptr;
        EXPECT_EQ(vyrTimePointToString(world.get(), &c.point, &out, 0), 12) << c.what;
        EXPECT_EQ(out, nullptr);
    }
    VyrDuration d{};
    EXPECT_EQ(vyrDurationToString(world.get(), &d, &out, 0), 12);         // no component
    d.flags = DU_WEEKS | DU_DAYS;
    EXPECT_EQ(vyrDurationToString(world.get(), &d, &out, 0), 12);
    d.flags = DU_SECONDS | DU_FRACTION;
    d.fraction = 50;
    d.fractionDigits = 1;
    EXPECT_EQ(vyrDurationToString(world.get(), &d, &out, 0), 12);
    d.fractionDigits = 3;
    EXPECT_EQ(vyrRecDurationToString(world.get(), &d, -2, &out, 0), 12);
    EXPECT_EQ(vyrRecDurationToString(world.get(), &d, 4, &out, 0), 0);
    EXPECT_STREQ(out, "R4/PT0.050S");
    vyrFreeMemory(world.get(), out);
    // Start and end with different components.
    VyrTimePoint start = point(TP_YEAR | TP_MONTH | TP_DAY);
    VyrTimePoint end = point(TP_YEAR | TP_MONTH);
    out = nullptr;
    EXPECT_EQ(vyrStartEndIntervalToString(world.get(), &start, &end, &out, 0), 12);
    EXPECT_EQ(vyrTimePointToString(nullptr, &start, &out, 0), 12);
    EXPECT_EQ(vyrTimePointToString(world.get(), &start, nullptr, 0), 12);
    EXPECT_EQ(vyrTimePointToString(world.get(), nullptr, &out, 0), 12);
}

TEST(IsoTime, CallersAreaMustHoldTextAndTerminator) {
    TestWorld world;
    VyrTimePoint p{};
    ASSERT_EQ(vyrStringToTimePoint(world.get(), "2024-02-29", &p), 0);
    char area[11];
    std::memset(area, 'x', sizeof area);
    char* out = area;
    EXPECT_EQ(vyrTimePointToString(world.get(), &p, &out, 10), TIME_RC_TOO_SMALL);
    EXPECT_EQ(area[0], '\0');
    EXPECT_EQ(area[10], 'x');
    EXPECT_EQ(vyrTimePointToString(world.get(), &p, &out, 11), 0);
    EXPECT_STREQ(area, "2024-02-29");
    EXPECT_EQ(out, area);
}

TEST(IsoTime, ComparedByValue) {
    TestWorld world;
    struct Case {
        const char* a;
        const char* b;
        int32_t differ;
    };
    const Case cases[] = {
        {"2024-01-01T10:00Z", "2024-01-01T10:00Z", 0},
        {"PT60M", "PT1H", 1},
        {"P1Y0M", "P1Y", 0},
        {"PT1,5S", "PT1.5S", 0},
        {"PT1.5S", "PT1.50S", 1},
        {"10:00+01:00", "10:00+01", 0},
        {"10:00+00", "10:00-00", 0},
        {"10:00+01", "10:00-01", 1},
        {"10:00Z", "10:00", 1},
        {"2024-01-01", "2024-001", 1},
        {"2024-01-01T10:00+01/2024-01-02T10:00", "2024-01-01T10:00+01/2024-01-02T10:00+01", 0},
        {"R2/P1Y", "R3/P1Y", 1},
        {"R/P1Y", "R/P1Y0M", 0},
        {"2024-01-01/P1D", "2024-01-01/P1DT0H", 0},
        {"P1D/2024-01-02", "P1D/2024-01-03", 1},
        {"P1Y", "2024", 1},
        {"nonsense", "nonsense!", 1},
        {"2023-02-29", "2023-02-29x", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(time_values_differ(world.get(), c.a, c.b), c.differ) << c.a << " " << c.b;
        EXPECT_EQ(time_values_differ(world.get(), c.b, c.a), c.differ) << c.b << " " << c.a;
    }
}

TEST(IsoTime, DigitReadersAndWriters) {
    uint32_t v = 0;
    const char* text = "2024x";
    EXPECT_EQ(parse_fixed_digits(text, 4, &v), text + 4);
    EXPECT_EQ(v, 2024u);
    EXPECT_EQ(parse_fixed_digits(text, 5, &v), nullptr);
    EXPECT_EQ(parse_digits(text, &v), text + 4);
    const char* none = "x";
    EXPECT_EQ(parse_digits(none, &v), none);
    EXPECT_EQ(v, 0u);
    EXPECT_EQ(parse_digits("4294967295", &v) != nullptr, true);
    EXPECT_EQ(v, 4294967295u);
    EXPECT_EQ(parse_digits("4294967296", &v), nullptr);

    char out[32];
    auto written = [&](char* end) { return std::string(out, end); };
    EXPECT_EQ(written(put_fixed_digits(out, 2, 7)), "07");
    EXPECT_EQ(written(put_fixed_digits(out, 2, 2024)), "24");
    EXPECT_EQ(written(put_min_digits(out, 2, 7)), "07");
    EXPECT_EQ(written(put_min_digits(out, 2, 2024)), "2024");
    EXPECT_EQ(written(put_min_digits(out, 0, 0)), "");
    EXPECT_EQ(written(put_min_digits(out, 1, 0)), "0");
    EXPECT_EQ(written(put_min_digits(out, 0, UINT64_MAX)), "18446744073709551615");
    EXPECT_EQ(written(put_min_digits(out, 30, 5)), "00000000000000000005");
}

TEST(IsoTime, TextsCutAtEveryLength) {
    TestWorld world;
    // The texts, and how much shorter a cut may be and still denote the same value: an end
    // without its time difference takes the start's.
    const std::pair<std::string, size_t> texts[] = {
        {"R12/2024-02-29T23:59:60.123+05:30/2024-03-01T00:00:00.000+05:30", 6},
        {"R/P1Y2M3DT4H5M6.75S/-12345-W53-7T24:00", 0}};
    for (const auto& [full, same_shorter] : texts) {
        ASSERT_NE(vyrGetTimeKind(world.get(), full.c_str()), TK_NOT_TIME);
        for (size_t n = 0; n <= full.size(); ++n) {
            // Each cut is copied into a block of its own size, so that a read past its end is
            // seen by the sanitizer build.
            std::vector<char> cut(full.begin(), full.begin() + n);
            cut.push_back('\0');
            VyrTimePoint a{}, b{};
            VyrDuration d{};
            int32_t count = 0;
            for (int32_t code : {vyrStringToTimePoint(world.get(), cut.data(), &a),
                                 vyrStringToDuration(world.get(), cut.data(), &d),
                                 vyrStringToRecStartEndInterval(world.get(), cut.data(), &a, &b, &count),
                                 vyrStringToRecDurationEndInterval(world.get(), cut.data(), &d, &b, &count)})
                EXPECT_TRUE(code == 0 || code == 12) << n;
                    bool same = n == full.size() || (same_shorter != 0 && n == full.size() - same_shorter);
            EXPECT_EQ(time_values_differ(world.get(), cut.data(), full.c_str()), same ? 0 : 1) << n;
        }
    }
}

} // namespace
