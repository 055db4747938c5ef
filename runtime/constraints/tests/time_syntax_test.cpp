// Tests of the ISO 8601 syntax checks of TIME values against property settings: dates (years,
// centuries, months, weeks, ordinal days), times of day (fractions, zones, differences,
// midnight), date-times, durations, intervals and recurrences in free form and under settings,
// the messages of each deviation, the findings raised at once, predicate mode, and the
// property-settings constraint entry over a value slot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/constraints/tests/finding_recorder.h"
#include "runtime/constraints/time_syntax.h"
#include "runtime/core/tests/test_world.h"

namespace {

using Words = std::vector<uint32_t>;

// Settings words as the compiler writes them for the useful types and common settings.
const Words ANY = {TS_ANY};
const Words DATE_YMD = {TS_DATE | TS_DATE_OTHER_2 | TS_MONTH | TS_DAY | TS_YEAR_BASIC};
const Words DATE_NEGATIVE = {TS_DATE | TS_MONTH | TS_DAY | TS_YEAR_NEGATIVE};
const Words YEAR_LARGE_5 = {TS_DATE | TS_DATE_OTHER_2 | TS_YEAR_LARGE, 5};
const Words YEAR_PROLEPTIC = {TS_DATE | TS_DATE_OTHER_2 | TS_YEAR_PROLEPTIC};
const Words CENTURY = {TS_DATE | TS_CENTURY | TS_YEAR_BASIC};
const Words WEEK_DAY = {TS_DATE | TS_WEEK | TS_DAY | TS_YEAR_BASIC};
const Words ORDINAL = {TS_DATE | TS_DAY | TS_YEAR_BASIC};
const Words TIME_HMS_LOCAL = {TS_TIME | TS_HOURS | TS_MINUTES | TS_SECONDS | TS_LOCAL};
const Words TIME_HMS_MIDNIGHT_START = {TS_TIME | TS_HOURS | TS_MINUTES | TS_SECONDS | TS_LOCAL | TS_MIDNIGHT_START};
const Words TIME_HM_DIFFERENCE = {TS_TIME | TS_HOURS | TS_MINUTES | TS_LOCAL_DIFFERENCE};
const Words TIME_HMSF2_UTC = {TS_TIME | TS_HOURS | TS_MINUTES | TS_SECONDS | TS_FRACTION | TS_UTC, 2};
const Words DATE_TIME = {TS_DATE_TIME | TS_DATE | TS_DATE_OTHER_2 | TS_MONTH | TS_DAY | TS_YEAR_BASIC,
                         TS_TIME | TS_HOURS | TS_MINUTES | TS_SECONDS | TS_LOCAL};
const Words DURATION = {TS_INTERVAL | TS_DURATION};
const Words START_END_DATES = {TS_INTERVAL | TS_START | TS_END | TS_POINT_DATE};
const Words RECURRING_2 = {TS_RECURRING | TS_START | TS_DURATION | TS_POINT_DATE | TS_RECURRENCE_DIGITS, 2};
const Words RECURRING_UNLIMITED = {TS_RECURRING | TS_DURATION | TS_RECURRENCE_DIGITS, 0};

// The number of settings words in a list as the compiler counts them: a word that carries a
// number (large-year digits, fraction digits, recurrence digits) is followed by that number,
// which is no settings word of its own.
uint16_t settings_count(const Words& words) {
    uint16_t count = 0;
    for (size_t i = 0; i < words.size(); ++i, ++count) {
        const uint32_t w = words[i];
        const bool data = (w & TS_DATE)        ? (w & TS_YEAR_LARGE) != 0
                          : (w & TS_TIME)      ? (w & TS_FRACTION) != 0
                          : (w & TS_RECURRING) ? (w & TS_RECURRENCE_DIGITS) != 0
                                               : false;
        if (data)
            ++i;
    }
    return count;
}

struct outcome {
    uint8_t result;
    std::string message;            // the deviation's message when the result is 0
    std::vector<std::string> raised;
};

outcome check(VyrGlobal* world, const Words& words, const char* text, bool predicate = false) {
    record_findings(world);
    world->values.constraintInverted = predicate ? 1 : 0;
    world->values.violationArgument = nullptr;
    time_scan scan;
    time_scan_start(&scan, world, text, words.data(), settings_count(words));
    time_fields fields{};
    outcome o{time_value_check(&scan, &fields), "", {}};
    if (o.result == 0 && world->values.violationArgument)
        o.message = static_cast<const char*>(world->values.violationArgument);
    for (const finding& f : recorded_findings())
        o.raised.push_back(f.row == 271 ? f.text : "row " + std::to_string(f.row) + " " + std::to_string(f.number));
    world->values.constraintInverted = 0;
    return o;
}

struct Case {
    const Words* words;
    const char* text;
    uint8_t result;
    const char* message;
    std::vector<std::string> raised;
};

void run(const std::vector<Case>& cases) {
    TestWorld world;
    for (const Case& c : cases) {
        outcome o = check(world.get(), *c.words, c.text);
        EXPECT_EQ(o.result, c.result) << c.text << ": " << o.message;
        if (c.result == 0) {
            EXPECT_EQ(o.message, c.message) << c.text;
        }
        EXPECT_EQ(o.raised, c.raised) << c.text;
    }
}

TEST(TimeSyntax, DatesUnderSettings) {
    run({
        {&DATE_YMD, "2000-01-01", 1, "", {}},
        {&DATE_YMD, "2000-1-01", 0, "the month component shall have at least 2 digit(s)", {}},
        {&DATE_YMD, "2000-001-01", 0, "the month component shall have 2 digit(s)", {}},
        {&DATE_YMD, "2000-02-30", 1, "", {"the day of the month 2 shall be between 1 and 29"}},
        {&DATE_YMD, "1900-02-29", 1, "", {"the day of the month 2 shall be between 1 and 28"}},
        {&DATE_YMD, "2000-13-01", 1, "", {"the month component shall be between 1 and 12"}},
        {&DATE_YMD, "1581-12-31", 0, "the year component of the time value is in proleptic Gregorian Calendar", {}},
        {&DATE_YMD, "20000-01-01", 0, "the year component shall have 4 digit(s)", {}},
        {&DATE_YMD, "200-01-01", 0, "the year component shall have at least 4 digit(s)", {}},
        {&DATE_YMD, "-2000-01-01", 0, "the year component of the time value is negative", {}},
        {&DATE_YMD, "2000", 0, "expected \"-\" separator for month component but found end of value", {}},
        {&DATE_YMD, "2000-01", 0, "expected \"-\" separator for day component but found end of value", {}},
        {&DATE_YMD, "2000-01-1", 0, "the day of the month component shall have at least 2 digit(s)", {}},
        {&DATE_YMD, "2000-01-01x", 0, "extra characters at the end of time value: \"x\"", {}},
        {&DATE_YMD, "x", 0, "expected digits for year component but found \"x\"", {}},
        {&DATE_NEGATIVE, "-0001-01-01", 1, "", {}},
        {&DATE_NEGATIVE, "0001-01-01", 0, "the year component of the time value is not negative", {}},
        {&DATE_NEGATIVE, "-0000-01-01", 0, "the negative year component shall be between -1 and -9999", {}},
        {&DATE_NEGATIVE, "-00001-01-01", 0, "the year component shall have 4 digit(s)", {}},
        {&YEAR_LARGE_5, "+10000", 1, "", {}},
        {&YEAR_LARGE_5, "-10000", 1, "", {}},
        {&YEAR_LARGE_5, "10000", 0, "the \"+\" sign shall be specified for the \"Large\" year component", {}},
        {&YEAR_LARGE_5, "+1000", 0, "the year component shall have at least 5 digit(s)", {}},
        {&YEAR_PROLEPTIC, "1581", 1, "", {}},
        {&YEAR_PROLEPTIC, "1582", 0, "the year component of the time value is not in proleptic Gregorian Calendar", {}},
        {&CENTURY, "20C", 1, "", {}},
        {&CENTURY, "20", 0, "expected \"C\" designator for century component but found end of value", {}},
        {&CENTURY, "2C", 0, "the century component shall have at least 2 digit(s)", {}},
        {&CENTURY, "14C", 0, "the century component of the time value is in proleptic Gregorian Calendar", {}},
        {&WEEK_DAY, "2000-W53-7", 1, "", {}},
        {&WEEK_DAY, "2000-W54-7", 1, "", {"the week component shall be between 1 and 53"}},
        {&WEEK_DAY, "2000-W05-8", 1, "", {"the day of the week component shall be between 1 and 7"}},
        {&WEEK_DAY, "2000-05-1", 0, "expected \"W\" week designator for week component but found \"0\"", {}},
        {&WEEK_DAY, "2000-W05", 0, "expected \"-\" separator for day component but found end of value", {}},
        {&ORDINAL, "2000-123", 1, "", {}},
        {&ORDINAL, "2000-367", 1, "", {"the day of the year component shall be between 1 and 366"}},
        {&ORDINAL, "2000--123", 0, "expected digits for day component but found \"-\"", {}},
        {&ORDINAL, "2000-12", 0, "the day of the year component shall have at least 3 digit(s)", {}},
    });
}

TEST(TimeSyntax, TimesOfDayUnderSettings) {
    run({
        {&TIME_HMS_LOCAL, "23:59:60", 1, "", {}},
        {&TIME_HMS_LOCAL, "24:00:00", 1, "", {}},
        {&TIME_HMS_MIDNIGHT_START, "24:00:00", 0, "the value shall represent midnight at the start of a day.", {}},
        {&TIME_HMS_MIDNIGHT_START, "00:00:00", 1, "", {}},
        {&TIME_HMS_LOCAL, "24:00:01", 1, "",
         {"the seconds in the value representing the end of day shall contain only zeros"}},
        {&TIME_HMS_LOCAL, "25:00:00", 1, "", {"the hours component shall be between 0 and 24"}},
        {&TIME_HMS_LOCAL, "12:60:00", 1, "", {"the minutes component shall be between 0 and 59"}},
        {&TIME_HMS_LOCAL, "12:00:00Z", 0, "the value shall specify local time only", {}},
        {&TIME_HMS_LOCAL, "12:00:00+01", 0, "the value shall specify local time only", {}},
        {&TIME_HMS_LOCAL, "12:00", 0, "expected \":\" separator for seconds component but found end of value", {}},
        {&TIME_HMS_LOCAL, "12-00:00", 0, "expected \":\" separator for hours component but found \"-\"", {}},
        {&TIME_HMS_LOCAL, "1:00:00", 0, "the hours component shall have at least 2 digit(s)", {}},
        {&TIME_HM_DIFFERENCE, "12:00+15:00", 1, "", {}},
        {&TIME_HM_DIFFERENCE, "12:00-05", 1, "", {}},
        {&TIME_HM_DIFFERENCE, "12:00+15:01", 1, "",
         {"ASN.1 supports time differences from UTC in the range -15 to +15 hours only"}},
        {&TIME_HM_DIFFERENCE, "12:00", 0, "expected digits for time difference component but found end of value", {}},
        {&TIME_HM_DIFFERENCE, "12:00+01:5", 0, "the minutes in time difference component shall have at least 2 digit(s)",
         {}},
        {&TIME_HMSF2_UTC, "12:00:00.25Z", 1, "", {}},
        {&TIME_HMSF2_UTC, "12:00:00,25Z", 1, "", {}},
        {&TIME_HMSF2_UTC, "12:00:00.2Z", 0, "the decimal fraction component shall have 2 digit(s)", {}},
        {&TIME_HMSF2_UTC, "12:00:00Z", 0, "expected  fraction component but found \"Z\"", {}},
        {&TIME_HMSF2_UTC, "12:00:00.25", 0, "the value shall specify UTC time only", {}},
        {&DATE_TIME, "2000-01-01T12:00:00", 1, "", {}},
        {&DATE_TIME, "2000-01-01 12:00:00", 0, "expected 'T' designator for time component but found \" \"", {}},
        {&DATE_TIME, "2000-01-01T12:00", 0, "expected \":\" separator for seconds component but found end of value", {}},
    });
}

TEST(TimeSyntax, FreeFormsDurationsIntervalsAndRecurrences) {
    run({
        {&ANY, "2000-123", 1, "", {}},
        {&ANY, "2000-W53-7", 1, "", {}},
        {&ANY, "20C", 1, "", {}},
        {&ANY, "12:30", 1, "", {}},
        {&ANY, "12", 1, "", {}},
        {&ANY, "2000-01-01T12:00Z", 1, "", {}},
        {&ANY, "2000-01T12:00", 1, "",
         {"A time of day component shall be absent because a day is not specified in the date component in the time value"}},
        {&ANY, "2000-01-01T12:00/P1D", 1, "", {}},
        {&ANY, "R5/2000-01-01/P1D", 1, "", {}},
        {&ANY, "R/P1D", 1, "", {}},
        {&ANY, "P1Y2M10DT2H30M", 1, "", {}},
        {&ANY, "PT1.5S", 1, "", {}},
        {&ANY, "P0.5Y", 1, "", {}},
        {&ANY, "P1W2D", 0, "extra characters at the end of time value: \"2D\"", {}},
        {&ANY, "PT05M", 0, "the integral part of a designation shall not contain leading zeros", {}},
        {&ANY, "P", 0, "at least one number and its designator shall be present in the duration", {}},
        {&ANY, "PT", 0, "expected one or more digits", {}},
        {&ANY, "P1.Y", 0, "expected one or more digits", {}},
        {&ANY, "P1", 0, "expected one of \".,YMDWT\" characters but found end of value", {}},
        {&ANY, "P1YT1X", 0, "expected one of \".,HMS\" characters but found \"X\"", {}},
        {&ANY, "P1Y1Y", 0, "expected one of \".,MD\" characters but found \"Y\"", {}},
        {&ANY, "P1.5Y2M", 0, "extra characters at the end of time value: \"2M\"", {}},
        {&ANY, "P1D/P2D", 0, "durations incorrectly specified as the start and end points", {}},
        {&ANY, "2000-01-02/2000-01-01", 0,
         "The start point in the interval value must chronologically precede the end point", {}},
        {&ANY, "2000-01-01T10:00+01/2000-01-01T11:00", 1, "", {}},
        {&ANY, "2000-01-01T10:00/2000-01-01T11:00+01", 0,
         "the start and end points of the interval value shall have the same time properties except a time difference "
         "can be omitted in the end point if it is the same as in the start point",
         {}},
        {&ANY, "2000-01-01/2000-02", 0,
         "the start and end points of the interval value shall have the same time properties except a time difference "
         "can be omitted in the end point if it is the same as in the start point",
         {}},
        {&ANY, "P99999999999Y", 1, "", {"row 10 9"}},
        {&DURATION, "P1Y", 1, "", {}},
        {&DURATION, "2000-01-01", 0, "expected \"P\" designator for duration component but found \"2\"", {}},
        {&START_END_DATES, "2000-01-01/2000-12-31", 1, "", {}},
        {&START_END_DATES, "2000-01-01", 0, "expected solidus (\"/\")  component but found end of value", {}},
        {&RECURRING_2, "R12/2000-01-01/P1D", 1, "", {}},
        {&RECURRING_2, "R1/2000-01-01/P1D", 0, "the number of recurrences component shall have 2 digit(s)", {}},
        {&RECURRING_2, "X", 0, "expected \"R\" designator for recurring interval component but found \"X\"", {}},
        {&RECURRING_UNLIMITED, "R/P1D", 1, "", {}},
        {&RECURRING_UNLIMITED, "R5/P1D", 0,
         "the recurring interval shall not contain recurrence digits because the \"Recurrence\" property setting is "
         "\"Unlimited\"",
         {}},
    });
}

TEST(TimeSyntax, PredicateModeAnswersWhetherTheSettingsMatch) {
    TestWorld world;
    EXPECT_EQ(check(world.get(), TIME_HMS_LOCAL, "12:00:00", true).result, 1);
    EXPECT_EQ(check(world.get(), TIME_HMS_LOCAL, "12:00", true).result, 0);
    EXPECT_EQ(check(world.get(), TIME_HMS_LOCAL, "12:00:00Z", true).result, 0);
    EXPECT_EQ(check(world.get(), TIME_HMSF2_UTC, "12:00:00.25Z", true).result, 1);
    EXPECT_EQ(check(world.get(), TIME_HMSF2_UTC, "12:00:00.250Z", true).result, 0);
    EXPECT_EQ(check(world.get(), ANY, "12:30", true).result, 2);
    // extra characters are not reported in predicate mode
    EXPECT_EQ(check(world.get(), TIME_HMS_LOCAL, "12:00:00x", true).result, 1);
}

TEST(TimeSyntax, LongMessagesAreCutToTheBlock) {
    TestWorld world;
    std::string text = "2000-01-01" + std::string(400, 'x');
    outcome o = check(world.get(), DATE_YMD, text.c_str());
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.message.size(), 255u);
    EXPECT_EQ(o.message.rfind("extra characters at the end of time value: \"xxx", 0), 0u);
}

// A control table of one TIME type whose constraint is entry 0: settings words 1-2 of `words`.
struct settings_table {
    ct_type_entry type{};
    ct_constraint_entry entry{};
    control_table table{};
    uint32_t words[3] = {0xFFFFFFFF, TS_TIME | TS_HOURS | TS_MINUTES | TS_LOCAL, 0};
    settings_table(uint32_t flags) {
        type.kind = K_TIME;
        type.type_flags = uint16_t(flags | TF_CONSTRAINT_RUN);
        type.c_size = 8;
        entry.ckind = CK_PROPERTY_SETTINGS;
        entry.value = (1u << 16) | 1u;
        table.type_table = &type;
        table.constraint_table = &entry;
        table.type_count = 1;
    }
};

TEST(TimeSyntax, PropertySettingsConstraintOnAValueSlot) {
    settings_table t(0);
    TestWorld world(&t.table);
    world->inner->timeSettings = t.words;
    error_frame frame{};
    frame.world = world.get();
    char inline_ok[8] = "12:30";
    char inline_bad[8] = "12:30Z";
    char unterminated[8] = {'1', '2', ':', '3', '0', 'x', 'x', 'x'};
    EXPECT_EQ(time_settings_check(&t.table, &t.type, 0, inline_ok, &frame), 1);
    EXPECT_EQ(time_settings_check(&t.table, &t.type, 0, inline_bad, &frame), 0);
    EXPECT_EQ(world->values.violationRow, 271);
    EXPECT_STREQ(static_cast<const char*>(world->values.violationArgument), "the value shall specify local time only");
    EXPECT_EQ(time_settings_check(&t.table, &t.type, 0, unterminated, &frame), 0);
    EXPECT_STREQ(static_cast<const char*>(world->values.violationArgument),
                 "extra characters at the end of time value: \"xxx\"");

    settings_table p(TF_POINTER);
    const char* text = "12:30";
    EXPECT_EQ(time_settings_check(&p.table, &p.type, 0, &text, &frame), 1);
    // Without a settings table the value may take any form.
    world->inner->timeSettings = nullptr;
    text = "2000-01-01T12:30Z";
    EXPECT_EQ(time_settings_check(&p.table, &p.type, 0, &text, &frame), 1);
    // A null text: row 71, unless incomplete values pass.
    text = nullptr;
    record_findings(world.get());
    EXPECT_EQ(time_settings_check(&p.table, &p.type, 0, &text, &frame), 0);
    EXPECT_EQ(recorded_findings(), (std::vector<finding>{{71, "", 0}}));
    world->inner->valueOptions |= IO_INCOMPLETE_VALUES;
    EXPECT_EQ(time_settings_check(&p.table, &p.type, 0, &text, &frame), 1);
    // Other kinds pass.
    ct_type_entry integer{};
    integer.kind = K_INTEGER;
    EXPECT_EQ(time_settings_check(&p.table, &integer, 0, &text, &frame), 1);
}

} // namespace
