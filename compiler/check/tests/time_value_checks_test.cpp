// The texts of TIME, DATE, TIME-OF-DAY, DATE-TIME and DURATION values read by the TIME
// value check: the messages each text gives (their ids in order, and a piece of the
// first message), and the shapes that good texts get.
#include <gtest/gtest.h>

#include <string>

#include "compiler/ast/predefined_types.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/time_settings.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/iso_time_values.h"
#include "compiler/check/string_values.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/type_node.h"
#include "compiler/check/tests/type_check_fixture.h"
#include "compiler/check/time_constraints.h"
#include "compiler/check/time_value_checks.h"

namespace {

struct time_text_case {
    uint16_t code;        // 14 TIME, 31 DATE, 32 TIME-OF-DAY, 33 DATE-TIME, 34 DURATION
    const char* text;
    const char* ids;      // the message ids, in order, separated by blanks
    const char* fragment; // a piece of the messages, or none
};

std::string ids_of(const std::string& messages) {
    std::string ids;
    for (const std::string& id : message_ids_in(messages))
        ids += (ids.empty() ? "" : " ") + id;
    return ids;
}

class TimeValueTexts : public TypeCheckNodesTest {
protected:
    void SetUp() override {
        TypeCheckNodesTest::SetUp();
        iso_time_values_reset();
    }
    // A value of the time type with the code whose text is `text`, checked as the value
    // reference "v".
    static value_node* checked(uint16_t code, const char* text) {
        value_node* value = new_value(make_time_type(code), nullptr);
        value->payload[0].string = make_cstring_value(text);
        check_time_value(value, code, time_type_word(code), "v");
        return value;
    }
};

class TimeValueMessages : public TimeValueTexts, public ::testing::WithParamInterface<time_text_case> {};

TEST_P(TimeValueMessages, GiveTheirMessages) {
    const time_text_case& c = GetParam();
    value_node* value = checked(c.code, c.text);
    EXPECT_EQ(ids_of(messages()), c.ids) << c.text << "\n" << messages();
    if (c.fragment != nullptr) {
        EXPECT_NE(messages().find(c.fragment), std::string::npos) << messages();
    }
    // Only a text without errors gets its shape.
    if (std::string(c.ids).find('E') == std::string::npos) {
        EXPECT_NE(value->time_shape, nullptr) << c.text;
    }
}

const time_text_case value_cases[] = {
    // Time points.
    {14, "2024-06-15", "", nullptr},
    {14, "2024-06-15T12:30:00Z", "", nullptr},
    {14, "24:00:00", "", nullptr},
    {14, "24:00:01", "A1171E", "The seconds in the value representing the end of a calendar day \"24:00:01\""},
    {14, "24:00Z", "A1171E", "UTC designator 'Z'"},
    {14, "2012-366", "", nullptr},
    {14, "2011-366", "A1173E", "day in the common year of the ordinal date"},
    {14, "2024-13-01", "A1173E", "month"},
    {14, "12:00+16", "A1217W", nullptr},
    {14, "12345-01-01", "A1224W", "Large"},
    {14, "+2012-01-01", "A1224W", "not "},
    {14, "T12:00", "A1184E", nullptr},
    {14, "", "A1185E", "end of the value"},
    {14, "X", "A1185E", "found 'X'"},
    {14, "2024-06T12:00", "A1186E", nullptr},
    {14, "2024-06-15T", "A1220E", nullptr},
    // Durations.
    {14, "P1Y2M10DT2H30M", "", nullptr},
    {14, "P1.5Y2M", "A1172E", nullptr},
    {14, "P01D", "A1179E", "day"},
    {14, "PT", "A1220E", nullptr},
    {14, "P", "A1180E", "found the end of value"},
    {14, "P1W2D", "A1177E", "A weeks designation shall be the last one in the date part"},
    {14, "P1.5DT1H", "A1177E", nullptr},
    {14, "P.5Y", "A1180E", "expecting a designation part after 'P' but found '.'"},
    {14, "P1Y2Q", "A1180E", nullptr},
    {14, "P1Y.5M", "A1178E", "An integral part of the month designation"},
    {14, "20C-01", "A1181E", "The century component shall be the last"},
    {14, "12:00Z+01", "A1181E", "UTC designator"},
    {14, "2024-06-15.5", "A1182E", "The day component shall not have"},
    {14, "12:00+01Z", "A1182E", "time difference"},
    {14, "2024-06:00", "A1183E", nullptr},
    {14, "12.5:30", "A1218E", nullptr},
    {14, "12:00.", "A0023E", "The fractional part of the minutes"},
    {14, "+12345678901-01-01", "C1232E", nullptr},
    {14, "12:00:00.99999999999", "C1233E", "exceeding UINT_MAX"},
    {14, "2024-W54", "A1173E", "week"},
    {14, "2024-W10-8", "A1173E", "day of week"},
    {14, "0000-01-01", "", nullptr},
    {14, "-0000-01-01", "A1173E", "The negative"},
    {14, "2024-6-15", "A1173E", "month"},
    {14, "00123-01-01", "A1173E", "decimal representation with less than 5 digits of the year"},
    {14, "R123456789/P1D", "A1169E", nullptr},
    // Recurrence, intervals and the text around the parts.
    {14, "R5/2024-01-01/P1D", "", nullptr},
    {14, "R/P1Y", "", nullptr},
    {14, "R0/P1D", "A1169E", "\"R0/P1D\" in the valuereference 'v'"},
    {14, "R+3/P1D", "A1169E", nullptr},
    {14, "R-1/P1D", "A1169E", nullptr},
    {14, "R5P1D", "A1170E", nullptr},
    {14, "R5X", "A1170E", nullptr},
    {14, "P1Y/P2Y", "A1174E", nullptr},
    {14, "2024-01-02/2024-01-01", "A1242E", nullptr},
    {14, "2024-01-01/2024-01-02", "", nullptr},
    {14, "2024-01-01/2024-01-01", "", nullptr},
    {14, "2024-01-01/12:00:00", "A1219E", nullptr},
    {14, "R2/2024-01-01", "A1175E", nullptr},
    {14, "2024-01-01Q", "A1176E", "extra characters 'Q'"},
    {14, "2024-01-01Q/2024-01-02", "A1176E", "extra characters 'Q'"},
    // The forms of the useful types.
    {31, "2024-06-15", "", nullptr},
    {31, "2024-06", "A1235E", "must be a valid date with basic years, months, and days components."},
    {32, "12:00:00", "", nullptr},
    {32, "12:00", "A1235E", "must be a valid local time-of-day with hours, minutes, and seconds components."},
    {33, "2024-06-15T12:00:00", "", nullptr},
    {33, "2024-06-15T12:00:00Z", "A1235E",
     "date with basic years, months, and days components and local time-of-day"},
    {34, "P1D", "", nullptr},
    {34, "2024-06-15", "A1235E", "must be a valid duration."},
};

INSTANTIATE_TEST_SUITE_P(Texts, TimeValueMessages, ::testing::ValuesIn(value_cases));

TEST_F(TimeValueTexts, ARecurringIntervalCarriesItsCountAndParts) {
    value_node* value = checked(14, "R5/2024-01-01/P1D");
    ASSERT_EQ(ids_of(messages()), "");
    const time_settings* shape = value->time_shape;
    ASSERT_NE(shape, nullptr);
    // Rec-Interval with Recurrence, a start point that is a date, and a duration.
    EXPECT_EQ(shape->settings & 0x1FF0u, 0x20u | 0x1000u | 0x40u | 0x200u | 0x100u);
    ASSERT_NE(shape->number, nullptr);
    EXPECT_EQ(num_to_text(shape->number), std::string("5"));
    ASSERT_NE(shape->next, nullptr);
    ASSERT_NE(shape->second_part, nullptr);
    EXPECT_TRUE(shape->next->settings & TIME_KIND_DATE);
}

TEST_F(TimeValueTexts, AnUnlimitedRecurrenceHasTheNumberZero) {
    value_node* value = checked(14, "R/P1Y");
    ASSERT_NE(value->time_shape, nullptr);
    EXPECT_TRUE(value->time_shape->settings & TIME_KIND_REC_INTERVAL);
    ASSERT_NE(value->time_shape->number, nullptr);
    EXPECT_EQ(num_to_text(value->time_shape->number), std::string("0"));
}

TEST_F(TimeValueTexts, MidnightAndYearKindsAreMarked) {
    struct {
        const char* text;
        uint32_t bits; // must be set on the first record of the shape
        uint32_t clear; // must be clear
    } cases[] = {
        {"00:00:00", 0x4000, 0},
        {"00:00:00Z", 0x800, 0x4000},
        {"00:00:00+01", 0x1000, 0x4000},
        {"24:00:00", 0x8000, 0},
        {"1581-01-01", 0x2000, 0x1000},
        {"1582-01-01", 0x1000, 0x2000},
    };
    for (const auto& c : cases) {
        value_node* value = checked(14, c.text);
        ASSERT_NE(value->time_shape, nullptr) << c.text << messages();
        EXPECT_EQ(value->time_shape->settings & c.bits, c.bits) << c.text;
        EXPECT_EQ(value->time_shape->settings & c.clear, 0u) << c.text;
    }
}

TEST_F(TimeValueTexts, YearSignsAreCorrectedInTheText) {
    struct {
        const char* text;
        const char* corrected;
    } cases[] = {
        {"12345-01-01", "+12345-01-01"},
        {"+2012-01-01", "2012-01-01"},
        {"R2/12345-01-01/P1D", "R2/+12345-01-01/P1D"},
        {"2012-01-01/+2013-01-01", "2012-01-01/2013-01-01"},
        // The '+' of a negative year stands after its '-'.
        {"-+2024-01-01", "-2024-01-01"},
        // A negative large year is signed already.
        {"-12345-01-01", "-12345-01-01"},
    };
    for (const auto& c : cases) {
        value_node* value = checked(14, c.text);
        ASSERT_NE(value->time_shape, nullptr) << c.text << messages();
        bool allocated = false;
        uint32_t row = 0;
        char* text = string_value_to_cstring(value->payload[0].string, &allocated, &row, "time", false);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.corrected);
    }
    EXPECT_EQ(ids_of(messages()), "A1224W A1224W A1224W A1224W A1224W");
}

TEST_F(TimeValueTexts, ValuesAreOrderedWithinTheirShape) {
    struct {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"2024-01-01", "2024-01-02", -1},
        {"2024-01-02", "2024-01-01", 1},
        {"2024-01-01", "2024-01-01", 0},
        {"2024-02-01T10:00:00", "2024-01-31T23:00:00", 1},
        {"10:00:00Z", "09:59:59Z", 1},
        {"-0044-03-15", "0044-03-15", -1},
        {"PT1H", "PT2H", -1},
        {"P1Y", "P1Y2M", -1},
        // Durations compare component by component, the most significant first.
        {"PT90M", "PT1H", -1},
    };
    for (const auto& c : cases) {
        value_node* a = checked(14, c.a);
        value_node* b = checked(14, c.b);
        ASSERT_NE(a->time_shape, nullptr) << c.a << messages();
        ASSERT_NE(b->time_shape, nullptr) << c.b << messages();
        EXPECT_EQ(time_value_compare(a, b), c.order) << c.a << " " << c.b;
    }
}

TEST_F(TimeValueTexts, ShapesMatchWhenWrittenInTheSameForm) {
    struct {
        const char* a;
        const char* b;
        bool strict;
        bool relaxed;
    } cases[] = {
        {"2000-01-01", "2000-12-31", true, true},
        {"2000-01", "2000-12-31", false, false},
        {"10:00:00Z", "11:00:00", false, false},
        {"10:00:00", "11:00:00", true, true},
        {"10:00:00.5", "11:00:00.25", false, false},
        {"12:00+01", "13:00+01", true, true},
        {"12:00+01", "13:00+02", false, true},
        // An end point may leave out the time difference of its start point.
        {"12:00+01", "13:00", false, true},
        {"2000-01-01T10:00:00", "2000-01-01", false, false},
        {"PT1H", "PT2H", true, true},
    };
    for (const auto& c : cases) {
        const time_settings* a = checked(14, c.a)->time_shape;
        const time_settings* b = checked(14, c.b)->time_shape;
        ASSERT_NE(a, nullptr) << c.a;
        ASSERT_NE(b, nullptr) << c.b;
        EXPECT_EQ(time_shapes_match(a, b, false), c.strict) << c.a << " " << c.b;
        EXPECT_EQ(time_shapes_match(a, b, true), c.relaxed) << c.a << " " << c.b << " relaxed";
    }
}

TEST_F(TimeValueTexts, ValuesFitTheSettingsOfTheUsefulTypes) {
    struct {
        uint16_t code; // the type whose settings are asked
        const char* text;
        bool fits;
    } cases[] = {
        {31, "2024-06-15", true},       {31, "2024-06", false},         {31, "12:00:00", false},
        {32, "12:00:00", true},         {32, "12:00:00Z", false},       {32, "24:00:00", true},
        {33, "2024-06-15T12:00:00", true}, {33, "2024-06-15", false},   {34, "P1Y2M", true},
        {34, "2024-01-01/P1D", false},
    };
    for (const auto& c : cases) {
        type_node* type = make_time_type(c.code);
        ASSERT_NE(type, nullptr);
        ASSERT_NE(type->payload[0].constraint, nullptr);
        time_settings* chain = type->payload[0].constraint->operand[0].settings;
        value_node* value = checked(14, c.text);
        ASSERT_NE(value->time_shape, nullptr) << c.text;
        EXPECT_EQ(time_value_fits_settings(chain, value), c.fits) << c.code << " " << c.text;
    }
    // A value without a shape fits.
    value_node* unread = new_value(make_time_type(14), nullptr);
    unread->check_flags |= VALUE_CHECK_TIME_READ;
    EXPECT_TRUE(time_value_fits_settings(make_time_type(31)->payload[0].constraint->operand[0].settings, unread));
}

TEST_F(TimeValueTexts, AValueIsReadOnce) {
    value_node* value = checked(14, "R0/P1D");
    EXPECT_EQ(ids_of(messages()), "A1169E");
    check_time_value(value, 14, "time", "v");
    EXPECT_EQ(ids_of(messages()), "A1169E");
}

} // namespace
