// Tests of the canonical-form checks of time values: TIME texts as the DER, CER, CXER and OER
// decoders check them (decimal signs, whole-hour differences, repeated differences, zero
// duration components, texts that are no time value), and the canonical XER content checks of
// GeneralizedTime and UTCTime, whose codes follow X.693's canonical rules (X.690 11.7, 11.8).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/constraints/canonical_time.h"
#include "runtime/constraints/tests/finding_recorder.h"
#include "runtime/core/tests/test_world.h"

namespace {

const char* const FULL_STOPS = "full stops should be used as decimal signs";
const char* const WHOLE_HOURS =
    "the minutes digits for all time difference components that are an integral number of hours shall be removed";
const char* const REPEATED =
    "the time difference component of the end point should be removed if it is the same as the time difference "
    "component of start point";
const char* const ZEROS =
    "all zero time components except the least significant time component of the duration value should have "
    "been removed";

using Findings = std::vector<finding>;

finding canonical(const char* text) { return {277, text, 0}; }
finding not_time() { return {72, "", 0}; }

TEST(CanonicalTime, FindingsOfEachRule) {
    TestWorld world;
    struct Case {
        const char* text;
        Findings findings;
    };
    const Case cases[] = {
        // decimal signs
        {"2020-01-01T10:00:00,5", {canonical(FULL_STOPS)}},
        {"2020-01-01T10:00:00.5", {}},
        // time differences of whole hours
        {"2020-01-01T10:00+05:00", {canonical(WHOLE_HOURS)}},
        {"2020-01-01T10:00+05", {}},
        {"2020-01-01T10:00+05:30", {}},
        {"10:00-00:00", {canonical(WHOLE_HOURS)}},
        // the end point repeats the start point's difference
        {"2020-01-01T10:00+01/2020-01-01T12:00+01", {canonical(REPEATED)}},
        {"2020-01-01T10:00+01/2020-01-01T12:00-01", {}},
        {"2020-01-01T10:00+01/2020-01-01T12:00", {}},
        {"R2/2020-01-01T10:00+01:30/2020-01-01T12:00+01:30", {canonical(REPEATED)}},
        {"2020-01-01T10:00+01:00/2020-01-01T12:00+01",
         {canonical(WHOLE_HOURS), canonical(REPEATED)}},
        // zero components of durations, once per rule that applies
        {"P0Y1M", {canonical(ZEROS)}},
        {"PT0H30M", {canonical(ZEROS)}},
        {"PT0M5S", {canonical(ZEROS)}},
        {"P0Y0M1D", {canonical(ZEROS), canonical(ZEROS)}},
        {"P1Y0M", {}},
        {"PT0S", {}},
        {"P0W", {}},
        {"P0D", {}},
        {"P0DT0.5S", {canonical(ZEROS)}},
        {"2020-01-01/P0Y2M", {canonical(ZEROS)}},
        {"PT0H1M/2020-01-01T00:00", {canonical(ZEROS)}},
        {"R5/PT0M10S", {canonical(ZEROS)}},
        {"R/2020-01-01/P0DT1H", {canonical(ZEROS)}},
        {"R3/P0YT1H/2020-01-01T00:00", {canonical(ZEROS)}},
        // a comma and a zero component: both findings
        {"P0Y1,5M", {canonical(FULL_STOPS), canonical(ZEROS)}},
        // texts that are no time value, or malformed ones
        {"hello", {not_time()}},
        {"", {not_time()}},
        {"2020-13-01", {not_time()}},
        {"P1X", {not_time()}},
        {"2020-01-02,5x", {canonical(FULL_STOPS), not_time()}},
    };
    for (const Case& c : cases) {
        record_findings(world.get());
        EXPECT_EQ(check_time_canonical(world.get(), c.text), 0) << c.text;
        EXPECT_EQ(recorded_findings(), c.findings) << c.text;
    }
}

TEST(CanonicalTime, FirstFindingEndsTheCallThroughRaiseError) {
    TestWorld world;
    world->encodingRules = VYR_DER;
    world->errorHandler = nullptr;
    EXPECT_EQ(world.call([&] { check_time_canonical(world.get(), "PT0H30M"); }), 5);
    EXPECT_NE(world.message().find("0330E: Invalid canonical form of time value: "), std::string::npos);
    EXPECT_EQ(world.call([&] { check_time_canonical(world.get(), "x"); }), 12);
    EXPECT_EQ(world.call([&] { check_time_canonical(world.get(), "PT30M"); }), 0);
}

TEST(CanonicalTime, GeneralizedTimeUnderCxer) {
    struct Case {
        const char* text;
        int32_t code;
    };
    const Case cases[] = {
        {"20200101120000Z", 0},      {"20200101120000.5Z", 0},   {"202001011200Z", 17},
        {"2020010112000", 17},       {"2020010112,000Z", 17},    {"202001011200x0Z", 22},
        {"20200101240000Z", 18},     {"20200101235960Z", 0},     {"20200101120000,5Z", 19},
        {"20200101120000.50Z", 20},  {"20200101120000.Z", 23},   {"20200101120000.", 23},
        {"20200101120000.5", 16},    {"20200101120000", 16},     {"20200101120000+0100", 22},
        {"20200101120000.5Zx", 22},  {"20200101120000X", 16},    {"20200101120000.5+", 16},
        {"19851106210627.3Z", 0},    {"19851106210627.30Z", 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cxer_generalized_time_check(c.text, std::char_traits<char>::length(c.text)), c.code) << c.text;
}

TEST(CanonicalTime, UtcTimeUnderCxer) {
    struct Case {
        const char* text;
        int32_t code;
    };
    const Case cases[] = {
        {"200101120000Z", 0},  {"2001011200Z", 17},       {"20010112000.Z", 17}, {"2001011200x0Z", 22},
        {"200101240000Z", 18}, {"200101120000", 16},      {"200101120000+0100", 16},
        {"200101120000Zx", 22},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cxer_utc_time_check(c.text, std::char_traits<char>::length(c.text)), c.code) << c.text;
}

} // namespace
