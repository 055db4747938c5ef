// Tests of the TIME PropertySettings reader: settings strings read into chains of
// settings records, checked against the bit codes of the property and setting tables;
// the messages for settings that are ignored, repeated, malformed or contradictory; and
// the small helpers (property names, setting codes, positive numbers, the record for a
// Basic kind).
#include <string>
#include <vector>

#include "compiler/parse/property_settings.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/time_settings.h"
#include "constraint_parser_fixture.h"

namespace {

// One record of an expected chain.
struct expected_record {
    uint32_t settings;
    uint32_t given;
    int64_t number; // -1: none
    uint8_t basic_given;
};

struct settings_case {
    const char* text; // the settings string, without its quotes
    std::vector<expected_record> chain;
    std::vector<std::string> messages;
};

class PropertySettingsTest : public ConstraintParserTest {
protected:
    // Reads SETTINGS "text" followed by ")" and returns the element; the closing ")" must
    // be current afterwards.
    constraint_node* read_settings(const std::string& text) {
        open("SETTINGS \"" + text + "\" )");
        constraint_node* element = parse_property_settings();
        EXPECT_EQ(current_token.code, TK_RPAREN) << "the token after the closing quote is current";
        return element;
    }
};

// Expected chains worked out from the property and setting tables: Basic kinds Date 0x2,
// Time 0x4, Date-Time 0x8, Interval 0x10, Rec-Interval 0x20, 0x1 without a Basic
// setting; property bits Basic 0x1, Date 0x2, Year 0x4, Time 0x8, Local-or-UTC 0x10,
// Interval-type 0x20, SE-point 0x40, Recurrence 0x80, Midnight 0x100.
const settings_case settings_cases[] = {
    // The useful time types: DATE 4994, TIME-OF-DAY 1924, DURATION 272, and DATE-TIME as a
    // date part carrying the Date-Time kind followed by a time part.
    {"Basic=Date Date=YMD Year=Basic", {{4994, 0x7, -1, 1}}, {}},
    {"Basic=Time Time=HMS Local-or-UTC=L", {{1924, 0x19, -1, 1}}, {}},
    {"Basic=Interval Interval-type=D", {{272, 0x21, -1, 1}}, {}},
    {"Basic=Date-Time Date=YMD Year=Basic Time=HMS Local-or-UTC=L",
     {{4994 | 0x8, 0x7, -1, 1}, {1924, 0x18, -1, 0}},
     {}},
    // Without Basic the first record says so (0x1).
    {"Date=YWD", {{0x2 | 0x680 | 0x1, 0x2, -1, 0}}, {}},
    {"Date=C Year=Proleptic", {{0x2 | 0x800 | 0x2000 | 0x1, 0x6, -1, 0}}, {}},
    {"Year=Negative", {{0x2 | 0x4000 | 0x1, 0x4, -1, 0}}, {}},
    {"Year=L5", {{0x2 | 0x8000 | 0x1, 0x4, 5, 0}}, {}},
    {"Time=HMSF3", {{0x4 | 0x3C0 | 0x1, 0x8, 3, 0}}, {}},
    {"Time=HF12 Local-or-UTC=LD", {{0x4 | 0xC0 | 0x1000 | 0x1, 0x18, 12, 0}}, {}},
    {"Time=HM Midnight=End", {{0x4 | 0x180 | 0x8000 | 0x1, 0x108, -1, 0}}, {}},
    {"Local-or-UTC=Z Midnight=Start", {{0x4 | 0x800 | 0x4000 | 0x1, 0x110, -1, 0}}, {}},
    {"Interval-type=SD", {{0x10 | 0x140 | 0x1, 0x20, -1, 0}}, {}},
    {"Recurrence=R5", {{0x20 | 0x1000 | 0x1, 0x80, 5, 0}}, {}},
    {"Recurrence=Unlimited", {{0x20 | 0x1000 | 0x1, 0x80, 0, 0}}, {}},
    // An interval record goes first, before the parts of its points.
    {"Date=YMD Interval-type=SE SE-point=Date",
     {{0x10 | 0xC0 | 0x200 | 0x1, 0x60, -1, 0}, {0x2 | 0x380, 0x2, -1, 0}},
     {}},
    // A recurrence turns the interval record into a recurring interval.
    {"Interval-type=DE Recurrence=R2", {{0x20 | 0x180 | 0x1000 | 0x1, 0xA0, 2, 0}}, {}},
    // Settings that the Basic value makes meaningless are ignored (A1167W).
    {"Basic=Date Time=HMS", {{0x2, 0x1, -1, 1}}, {"A1167W"}},
    {"Basic=Time Year=Basic", {{0x4, 0x1, -1, 1}}, {"A1167W"}},
    {"Basic=Date-Time Interval-type=SE", {{0x8, 0x1, -1, 1}}, {"A1167W"}},
    {"Basic=Interval Interval-type=DE Recurrence=R2", {{0x10 | 0x180, 0x21, -1, 1}}, {"A1167W"}},
    {"Time=HMS Basic=Date", {{0x2, 0x1, -1, 1}}, {"A1167W"}},
    // A second Basic=Interval on a recurring interval drops the recurrence (A1167W) and
    // leaves a plain interval.
    {"Recurrence=R3 Basic=Interval Interval-type=D", {{0x10 | 0x100, 0x21, -1, 1}}, {"A1167W"}},
    // A duration-only interval drops its SE-point (A1223W).
    {"Basic=Interval Interval-type=D SE-point=Date", {{0x10 | 0x100, 0x21, -1, 1}}, {"A1223W"}},
    // A date-time needs a date of full accuracy (A1245E).
    {"Basic=Date-Time Date=YM", {{0x8 | 0x2 | 0x180, 0x3, -1, 1}}, {"A1245E"}},
    {"Basic=Interval SE-point=Date-Time Date=Y",
     {{0x10 | 0x800, 0x41, -1, 1}, {0x2 | 0x80, 0x2, -1, 0}},
     {"A1245E"}},
    // A repeated property (A1166E) leaves the first setting alone.
    {"Date=YMD Date=YD", {{0x2 | 0x380 | 0x1, 0x2, -1, 0}}, {"A1166E"}},
    // Malformed settings (A0120E) leave nothing behind; the list goes on.
    {"Year=L4 Date=YM", {{0x2 | 0x180 | 0x1, 0x2, -1, 0}}, {"A0120E"}},
    {"Time=HMSF0 Date=Y", {{0x2 | 0x80 | 0x1, 0x2, -1, 0}}, {"A0120E"}},
    {"Recurrence=R0 Date=Y", {{0x2 | 0x80 | 0x1, 0x2, -1, 0}}, {"A0120E"}},
    {"Date=XYZ Time=H", {{0x4 | 0x80 | 0x1, 0x8, -1, 0}}, {"A0120E"}},
    {"Colour=Red Time=H", {{0x4 | 0x80 | 0x1, 0x8, -1, 0}}, {"A0120E"}},
};

TEST_F(PropertySettingsTest, SettingsStringsBecomeChainsOfSettingsRecords) {
    for (const settings_case& c : settings_cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        constraint_node* element = read_settings(c.text);
        EXPECT_EQ(message_ids(), c.messages) << messages();
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->kind, CONSTRAINT_SETTINGS);
        const time_settings* record = element->operand[0].settings;
        for (const expected_record& expected : c.chain) {
            ASSERT_NE(record, nullptr) << "the chain is too short";
            EXPECT_EQ(record->settings, expected.settings);
            EXPECT_EQ(record->given, expected.given);
            EXPECT_EQ(record->basic_given, expected.basic_given);
            if (expected.number < 0) {
                EXPECT_EQ(record->number, nullptr);
            } else {
                ASSERT_NE(record->number, nullptr);
                EXPECT_EQ(num_to_int64(record->number, 0, 0), expected.number);
            }
            record = record->next;
        }
        EXPECT_EQ(record, nullptr) << "the chain is too long";
    }
}

TEST_F(PropertySettingsTest, MessagesNameThePropertiesValuesAndExpectations) {
    struct message_case {
        const char* text;
        const char* message;
    };
    const message_case cases[] = {
        {"Basic=Date Time=HMS", "A1167W: A setting for the 'Time' property is ignored because all abstract "
                                "values with 'Basic=Date' are "
                                "dates only."},
        {"Basic=Time Date=YMD", "A1167W: A setting for the 'Date' property is ignored because all abstract "
                                "values with 'Basic=Time' are "
                                "time-of-days only."},
        {"Basic=Date-Time SE-point=Date",
         "A1167W: A setting for the 'SE-point' property is ignored because all abstract values with "
         "'Basic=Date-Time' are dates and time-of-days only."},
        {"Basic=Interval Recurrence=R4",
         "A1167W: A setting for the 'Recurrence' property is ignored because all abstract values with "
         "'Basic=Interval' are time intervals only."},
        {"Date=YMD Year=Basic Basic=Time",
         "A1167W: A setting for the 'Date', 'Year' property is ignored because all abstract values with "
         "'Basic=Time' are time-of-days only."},
        {"Date=YMD Date=YD",
         "A1166E: The 'PropertySettingsList' contains more than one setting for the property 'Date'."},
        {"Year=L4", "'Year=Ln' where 'n' is a number from 5 to infinity"},
        {"Time=HMSF0", "the number of fraction digits after 'F'"},
        {"Recurrence=Rx", "'Recurrence=Rn' where 'n' is a number from 1 to infinity"},
        {"Date=XYZ", "a setting of the property 'Date': 'C','Y','YM','YMD','YW','YWD', or 'YD'"},
        {"Interval-type=X", "a setting of the property 'Interval-type': 'SE','SD', 'D', or 'DE'"},
        {"Basic=Week",
         "a setting of the property 'Basic': 'Date','Time','Date-Time','Interval', or 'Rec-Interval'"},
        {"Colour=Red",
         "a property name: "
         "'Basic','Date','Year','Time','Local-or-UTC','Interval-type','SE-point','Recurrence', or "
         "'Midnight'"},
        {"Date=5", "SettingName"},
        {"Basic=Interval Interval-type=D SE-point=Date",
         "A1223W: The 'PropertySettingsList' restricts the type to be represented as a duration only, "
         "settings for "
         "date and/or time properties will be ignored."},
    };
    for (const message_case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        read_settings(c.text);
        EXPECT_NE(messages().find(c.message), std::string::npos) << messages();
    }
}

TEST_F(PropertySettingsTest, AnEmptyStringYieldsNoElement) {
    constraint_node* element = read_settings("");
    EXPECT_EQ(element, nullptr);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0120E"});
    EXPECT_NE(messages().find("expecting a PropertySettingsList"), std::string::npos) << messages();
}

TEST_F(PropertySettingsTest, TheLexerLeavesTheSettingsModeAfterTheString) {
    open("SETTINGS \"Basic=Date\" \"text\"");
    constraint_node* element = parse_property_settings();
    ASSERT_NE(element, nullptr);
    EXPECT_FALSE(lexer_mode.settings_mode);
    EXPECT_EQ(current_token.code, TK_CSTRING) << "a quote after the settings string starts a cstring again";
}

TEST_F(PropertySettingsTest, PropertyNamesFollowTableOrder) {
    EXPECT_EQ(property_names(0), "");
    EXPECT_EQ(property_names(PROPERTY_YEAR | PROPERTY_DATE), "Date', 'Year");
    EXPECT_EQ(property_names(0x1FF), "Basic', 'Date', 'Year', 'Time', 'Local-or-UTC', 'Interval-type', "
                                     "'SE-point', 'Recurrence', 'Midnight");
    EXPECT_EQ(property_names(0x200), "");
}

TEST_F(PropertySettingsTest, SettingCodesOfTheLetteredProperties) {
    struct code_case {
        const char* text;
        uint32_t property;
        uint32_t code;
    };
    const code_case cases[] = {
        {"C", PROPERTY_DATE, 0x800},
        {"Y", PROPERTY_DATE, 0x80},
        {"YM", PROPERTY_DATE, 0x180},
        {"YMD", PROPERTY_DATE, 0x380},
        {"YW", PROPERTY_DATE, 0x480},
        {"YWD", PROPERTY_DATE, 0x680},
        {"YD", PROPERTY_DATE, 0x280},
        {"H", PROPERTY_TIME, 0x80},
        {"HM", PROPERTY_TIME, 0x180},
        {"HMS", PROPERTY_TIME, 0x380},
        {"HF2", PROPERTY_TIME, 0xC0},
        {"HMF", PROPERTY_TIME, 0x1C0},
        {"HMSF12", PROPERTY_TIME, 0x3C0},
        {"L", PROPERTY_LOCAL_OR_UTC, 0x400},
        {"LD", PROPERTY_LOCAL_OR_UTC, 0x1000},
        {"Z", PROPERTY_LOCAL_OR_UTC, 0x800},
        {"SE", PROPERTY_INTERVAL_TYPE, 0xC0},
        {"SD", PROPERTY_INTERVAL_TYPE, 0x140},
        {"D", PROPERTY_INTERVAL_TYPE, 0x100},
        {"DE", PROPERTY_INTERVAL_TYPE, 0x180},
        {"YMD", PROPERTY_TIME, 0},
        {"HMS", PROPERTY_DATE, 0},
        {"YMDX", PROPERTY_DATE, 0},
        {"Y", PROPERTY_YEAR, 0},
        {"S", PROPERTY_TIME, 0},
    };
    for (const code_case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(setting_code(c.text, c.property), c.code);
    }
}

TEST_F(PropertySettingsTest, PositiveNumbersAreDigitsAboveZero) {
    struct number_case {
        const char* text;
        int64_t value; // 0: none
    };
    const number_case cases[] = {{"5", 5},   {"007", 7}, {"18446744073709551615", -1},
                                 {"0", 0},   {"00", 0},  {"", 0},
                                 {"12a", 0}, {"-3", 0},  {"18446744073709551616", 0}};
    for (const number_case& c : cases) {
        SCOPED_TRACE(c.text);
        num_value* n = positive_number_text(c.text);
        if (c.value == 0) {
            EXPECT_EQ(n, nullptr);
        } else {
            ASSERT_NE(n, nullptr);
            if (c.value > 0) {
                EXPECT_EQ(num_to_int64(n, 0, 0), c.value);
            } else {
                EXPECT_STREQ(num_to_text(n), c.text);
            }
        }
    }
}

TEST_F(PropertySettingsTest, TheRecordForABasicKind) {
    time_settings* list = nullptr;
    // An empty chain, and a first record without kind, take the kind.
    time_settings* date = settings_record_for(&list, TIME_KIND_DATE, false);
    EXPECT_EQ(list, date);
    EXPECT_EQ(date->settings, uint32_t(TIME_KIND_DATE));
    // Date-Time joins the date record; a time part is a record of its own after it.
    EXPECT_EQ(settings_record_for(&list, TIME_KIND_DATE_TIME, false), date);
    EXPECT_EQ(date->settings, uint32_t(TIME_KIND_DATE | TIME_KIND_DATE_TIME));
    time_settings* time = settings_record_for(&list, TIME_KIND_TIME, false);
    EXPECT_NE(time, date);
    EXPECT_EQ(date->next, time);
    // An interval record appended and moved to the front; a recurrence turns it into a
    // recurring interval, and Interval finds the recurring interval again.
    time_settings* interval = settings_record_for(&list, TIME_KIND_INTERVAL, true);
    EXPECT_EQ(list, interval);
    EXPECT_EQ(interval->next, date);
    EXPECT_EQ(settings_record_for(&list, TIME_KIND_REC_INTERVAL, false), interval);
    EXPECT_EQ(interval->settings, uint32_t(TIME_KIND_REC_INTERVAL));
    EXPECT_EQ(settings_record_for(&list, TIME_KIND_INTERVAL, false), interval);

    // A bare Date-Time record takes a Date or a Time kind.
    time_settings* other = nullptr;
    time_settings* both = settings_record_for(&other, TIME_KIND_DATE_TIME, false);
    EXPECT_EQ(settings_record_for(&other, TIME_KIND_TIME, false), both);
    EXPECT_EQ(both->settings, uint32_t(TIME_KIND_DATE_TIME | TIME_KIND_TIME));
    // Moving the found record to the front.
    time_settings* third = settings_record_for(&other, TIME_KIND_INTERVAL, false);
    EXPECT_EQ(other, both);
    EXPECT_EQ(settings_record_for(&other, TIME_KIND_INTERVAL, true), third);
    EXPECT_EQ(other, third);
    EXPECT_EQ(third->next, both);
    EXPECT_EQ(both->next, nullptr);
}

} // namespace
