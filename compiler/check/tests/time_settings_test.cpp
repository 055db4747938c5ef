// The settings algebra of TIME types (union, intersection and EXCEPT of property-setting
// alternatives), the encoding classes that PER and OER take from the result, and the
// checks of TimePointRange and DurationRange constraints, on small modules whose TIME
// types the effective-constraint derivation works out.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "compiler/ast/time_settings.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/check/iso_time_values.h"
#include "compiler/check/tests/constraint_fixture.h"
#include "compiler/check/time_constraints.h"
#include "compiler/check/time_kind_sets.h"

namespace {

std::string hex(uint32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", n);
    return text;
}

// A settings set as text: per non-empty list its letter (U unrestricted, D date, T time,
// X date-time, I interval, R recurring interval) and its alternatives, each a chain of
// records "settings[/absent][#number]" joined by "+"; "none" for no set, "empty" for a
// set without values.
std::string set_text(const time_kind_set* set) {
    if (set == nullptr) return "none";
    if (set->kinds == 0) return "empty";
    static const char letters[] = "UDTXIR";
    std::string text;
    for (int i = 0; i < TIME_LIST_COUNT; ++i) {
        if (set->lists[i] == nullptr) continue;
        if (!text.empty()) text += " ";
        text += letters[i];
        text += ":";
        bool first_chain = true;
        for (const list_cell* c = set->lists[i]; c != nullptr; c = c->next) {
            if (!first_chain) text += ",";
            first_chain = false;
            bool first = true;
            for (const time_settings* r = static_cast<const time_settings*>(c->item); r != nullptr; r = r->next) {
                if (!first) text += "+";
                first = false;
                text += hex(r->settings);
                if (r->absent != 0) text += "/" + hex(r->absent);
                if (r->number != nullptr) text += "#" + std::string(num_to_text(r->number));
            }
        }
    }
    return text;
}

class TimeSettings : public ConstraintCheckTest {
protected:
    // Derives the type `name` of a one-assignment module "name ::= <definition>" and gives
    // its settings set (none when the derivation failed).
    time_kind_set* settings_of(const char* name, const std::string& definition) {
        info_ = derive(std::string(name) + " ::= " + definition, name);
        return info_ != nullptr ? info_->time_settings : nullptr;
    }
    type_info* info_ = nullptr;
};

TEST_F(TimeSettings, UnionWithTheFullSetIsTheFullSet) {
    time_kind_set* date = settings_of("D", "TIME (SETTINGS \"Basic=Date Date=YMD Year=Basic\")");
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(set_text(date), "D:1382");
    time_kind_set* slot = time_kind_set_copy(date);
    time_kind_set_union(&slot, time_kind_set_full());
    EXPECT_TRUE(time_kind_set_is_full(slot)) << set_text(slot);
    // And the other way round: the full set stays full.
    time_kind_set* full = time_kind_set_full();
    time_kind_set_union(&full, date);
    EXPECT_TRUE(time_kind_set_is_full(full)) << set_text(full);
    EXPECT_EQ(full->kinds, 63u);
    EXPECT_EQ(full->lists[TIME_LIST_UNRESTRICTED], nullptr);
}

TEST_F(TimeSettings, IntersectionWithTheFullSetIsACopyOfTheOther) {
    time_kind_set* date = settings_of("D", "TIME (SETTINGS \"Basic=Date Date=YMD Year=Basic\")");
    ASSERT_NE(date, nullptr);
    time_kind_set* slot = time_kind_set_full();
    EXPECT_EQ(time_kind_set_intersect(&slot, date), 1);
    EXPECT_EQ(set_text(slot), "D:1382");
    EXPECT_NE(slot, date);
}

TEST_F(TimeSettings, DateTimeIntersectedWithDateIsEmpty) {
    time_kind_set* set = settings_of(
        "E", "TIME ((SETTINGS \"Basic=Date-Time Date=YMD Time=HMS\") ^ (SETTINGS \"Basic=Date\"))");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->kinds, 0u) << set_text(set);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0365E"});
}

TEST_F(TimeSettings, HmsExceptHmKeepsTheHmsValues) {
    // Time=HMS alone also admits the values without a time of day (dates, durations);
    // Time=HM admits those too, so the difference holds the values written with hours,
    // minutes and seconds, and nothing of Time=HM.
    time_kind_set* hms = settings_of("H", "TIME (SETTINGS \"Time=HMS\")");
    time_kind_set* hm = settings_of("M", "TIME (SETTINGS \"Time=HM\")");
    time_kind_set* rest = settings_of("K", "TIME (SETTINGS \"Time=HMS\" EXCEPT SETTINGS \"Time=HM\")");
    ASSERT_NE(hms, nullptr);
    ASSERT_NE(hm, nullptr);
    ASSERT_NE(rest, nullptr);
    EXPECT_NE(rest->kinds, 0u);
    EXPECT_EQ(rest->lists[TIME_LIST_DATE], nullptr) << set_text(rest);
    EXPECT_EQ(set_text(rest).find("184"), std::string::npos) << set_text(rest);
    time_kind_set* with_hms = time_kind_set_copy(rest);
    EXPECT_EQ(time_kind_set_intersect(&with_hms, hms), 1) << set_text(rest);
    time_kind_set* with_hm = time_kind_set_copy(rest);
    EXPECT_EQ(time_kind_set_intersect(&with_hm, hm), 0) << set_text(with_hm);
    EXPECT_EQ(message_ids(), std::vector<std::string>{});
}

TEST_F(TimeSettings, ExceptOfTheSameSettingsIsEmpty) {
    struct {
        const char* definition;
        const char* set;
    } cases[] = {
        {"TIME (SETTINGS \"Time=HMS\" EXCEPT SETTINGS \"Time=HMS\")", "empty"},
        {"TIME (SETTINGS \"Basic=Date Date=YMD\" EXCEPT SETTINGS \"Basic=Date Date=YM\")", "D:382"},
        {"TIME (SETTINGS \"Basic=Date Date=YMD\" EXCEPT SETTINGS \"Basic=Date\")", "empty"},
    };
    int n = 0;
    for (const auto& c : cases) {
        std::string name = "X" + std::to_string(n++);
        EXPECT_EQ(set_text(settings_of(name.c_str(), c.definition)), c.set) << c.definition;
    }
}

TEST_F(TimeSettings, AUnionKeepsBothAlternatives) {
    time_kind_set* set = settings_of("U", "TIME (SETTINGS \"Basic=Date Date=YMD Year=Basic\" | "
                                          "SETTINGS \"Basic=Time Time=HM Local-or-UTC=Z\")");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->kinds, uint32_t(TIME_KIND_DATE | TIME_KIND_TIME)) << set_text(set);
    // Two kinds have no common encoding form.
    EXPECT_EQ(set->encoding_class, 0u);
}

TEST_F(TimeSettings, DurationOnlyAndRecurrenceQuestions) {
    struct {
        const char* definition;
        bool duration_only;
        bool recurrence;
    } cases[] = {
        {"TIME (SETTINGS \"Basic=Interval Interval-type=D\")", true, false},
        {"DURATION", true, false},
        {"DATE", false, false},
        {"TIME (SETTINGS \"Basic=Interval\")", false, false},
        {"TIME (SETTINGS \"Basic=Rec-Interval Interval-type=D\")", true, true},
        {"TIME (SETTINGS \"Basic=Rec-Interval Interval-type=SE SE-point=Date\")", false, true},
        {"TIME (SETTINGS \"Basic=Date\" | SETTINGS \"Basic=Rec-Interval\")", false, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        std::string name = "Q" + std::to_string(n++);
        ASSERT_NE(settings_of(name.c_str(), c.definition), nullptr) << c.definition;
        EXPECT_EQ(time_type_is_duration_only(constrained(name.c_str())), c.duration_only) << c.definition;
        EXPECT_EQ(time_type_allows_recurrence(info_), c.recurrence) << c.definition;
    }
    // A type without settings admits recurring intervals.
    EXPECT_TRUE(time_type_allows_recurrence(nullptr));
    EXPECT_EQ(messages(), "");
}

TEST_F(TimeSettings, SettingsWithoutBasicApplyToTheValuesThatHaveTheirParts) {
    ASSERT_NE(settings_of("P", "TIME (SETTINGS \"Date=YMD Time=HMS\")"), nullptr);
    type_node* type = constrained("P");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->payload[0].constraint, nullptr);
    time_settings* chain = type->payload[0].constraint->operand[0].settings;
    struct {
        const char* text;
        bool fits;
    } cases[] = {
        {"2024-01-01T12:00:00", true}, {"2024-01-01", true},  {"12:00:00", true},          {"P1D", true},
        {"2024-01", false},            {"12:00", false},      {"2024-01-01T12:00", false}, {"2024-01/2024-02", false},
        {"2024-01-01/2024-01-02", true},
    };
    for (const auto& c : cases) {
        value_node* value = new_value(make_time_type(14), nullptr);
        value->payload[0].string = make_cstring_value(c.text);
        check_time_value(value, 14, "time", "v");
        ASSERT_NE(value->time_shape, nullptr) << c.text << messages();
        EXPECT_EQ(time_value_fits_settings(chain, value), c.fits) << c.text;
    }
}

struct class_case {
    const char* definition;
    uint16_t encoding_class;
    uint16_t date_class;
    uint16_t time_class;
    const char* number; // n of the representative record, or none
};

class TimeEncodingClasses : public TimeSettings, public ::testing::WithParamInterface<class_case> {};

TEST_P(TimeEncodingClasses, FollowTheSettings) {
    const class_case& c = GetParam();
    time_kind_set* set = settings_of("C", c.definition);
    ASSERT_NE(set, nullptr) << c.definition << messages();
    EXPECT_EQ(set->encoding_class, c.encoding_class) << c.definition << " " << set_text(set);
    EXPECT_EQ(set->date_class, c.date_class) << c.definition;
    EXPECT_EQ(set->time_class, c.time_class) << c.definition;
    if (c.number != nullptr) {
        ASSERT_NE(set->representative, nullptr) << c.definition;
        ASSERT_NE(set->representative->number, nullptr) << c.definition;
        EXPECT_EQ(num_to_text(set->representative->number), std::string(c.number)) << c.definition;
    }
    EXPECT_EQ(messages(), "") << c.definition;
}

const class_case class_cases[] = {
    {"DATE", 7, 7, 0, nullptr},
    {"TIME-OF-DAY", 21, 0, 21, nullptr},
    {"DATE-TIME", 33, 7, 21, nullptr},
    {"TIME (SETTINGS \"Basic=Time Time=HMSF2 Local-or-UTC=Z\")", 31, 0, 31, "2"},
    {"TIME (SETTINGS \"Basic=Date Date=C Year=Basic\")", 1, 1, 0, nullptr},
    {"TIME (SETTINGS \"Basic=Date Date=YWD Year=L5\")", 14, 14, 0, "5"},
    {"TIME (SETTINGS \"Basic=Time Time=H Local-or-UTC=L\")", 15, 0, 15, nullptr},
    {"TIME (SETTINGS \"Basic=Time Time=HMSF3 Local-or-UTC=LD\")", 32, 0, 32, "3"},
    {"TIME (SETTINGS \"Basic=Interval Interval-type=SE SE-point=Date Date=YMD Year=Basic\")", 34, 7, 0, nullptr},
    {"TIME (SETTINGS \"Basic=Interval Interval-type=SD SE-point=Time Time=HM Local-or-UTC=Z\")", 39, 0, 19,
     nullptr},
    {"DURATION", 37, 0, 0, nullptr},
    {"TIME (SETTINGS \"Basic=Rec-Interval Interval-type=D Recurrence=R3\")", 47, 0, 0, "3"},
    // Alternatives that disagree have no common form.
    {"TIME (SETTINGS \"Basic=Date Date=YMD Year=Basic\" | SETTINGS \"Basic=Date Date=YM Year=Basic\")", 0, 0,
     0, nullptr},
    // Recurrence ranges leave the general form.
    {"TIME (SETTINGS \"Basic=Rec-Interval Interval-type=D Recurrence=R3\" | (1..5))", 0, 0, 0, nullptr},
    // A date without a Year setting has no fixed form.
    {"TIME (SETTINGS \"Basic=Date Date=YMD\")", 0, 0, 0, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Types, TimeEncodingClasses, ::testing::ValuesIn(class_cases));

TEST_F(TimeSettings, AnExtensibleTypeKeepsTheGeneralEncoding) {
    time_kind_set* set = settings_of("X", "TIME (SETTINGS \"Basic=Date Date=YMD Year=Basic\")");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->encoding_class, 7u);
    type_node* type = constrained("X");
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(type->info, info_);
    set->encoding_class = set->date_class = set->time_class = 0;
    info_->directives[0] |= DIRECTIVE1_EXTENSIBLE;
    time_encoding_class_of_type(type, "X");
    EXPECT_EQ(set->encoding_class, 0u);
    info_->directives[0] &= ~uint32_t(DIRECTIVE1_EXTENSIBLE);
    time_encoding_class_of_type(type, "X");
    EXPECT_EQ(set->encoding_class, 7u);
    EXPECT_EQ(set->date_class, 7u);
}

TEST_F(TimeSettings, DateTimesWithReducedDatesHaveNoValue) {
    time_kind_set* set = settings_of("R", "TIME (SETTINGS \"Basic=Date-Time Time=HMS Local-or-UTC=L\" ^ "
                                          "SETTINGS \"Date=YW Year=Basic\")");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A1246E"}) << set_text(set);
    EXPECT_NE(messages().find("the type 'R' restricts all abstract values"), std::string::npos) << messages();
    EXPECT_EQ(set->encoding_class, 0u);
    EXPECT_EQ(set->date_class, 0u);
    EXPECT_EQ(set->time_class, 0u);
}

struct range_case {
    const char* definition;
    const char* id; // the message, or "" for a good range
};

class TimeRangeChecks : public TimeSettings, public ::testing::WithParamInterface<range_case> {};

TEST_P(TimeRangeChecks, ReportBadRanges) {
    const range_case& c = GetParam();
    settings_of("G", c.definition);
    std::vector<std::string> expected;
    if (*c.id != '\0') expected.push_back(c.id);
    EXPECT_EQ(message_ids(), expected) << c.definition << "\n" << messages();
}

const range_case range_cases[] = {
    {"TIME (\"2000-01-01\"..\"2000-12-31\")", ""},
    {"TIME (\"2000-01\"..\"2000-12-31\")", "A1226E"},
    {"TIME (\"10:00:00Z\"..\"11:00:00\")", "A1226E"},
    {"TIME (\"PT1H\"..\"PT2H\")", ""},
    {"TIME (\"PT1H\"..\"PT1H30M\")", "A1227E"},
    {"TIME (\"P1Y2M\"..\"P2Y3M\")", "A1228E"},
    {"TIME (\"PT1H\"..\"10:00:00\")", "A1227E"},
    {"TIME (\"2000-01-01/2000-01-02\"..\"2000-01-03/2000-01-04\")", "A1227E"},
};

INSTANTIATE_TEST_SUITE_P(Ranges, TimeRangeChecks, ::testing::ValuesIn(range_cases));

TEST_F(TimeSettings, RangeMessagesNameTheBoundsAndTheType) {
    settings_of("G", "TIME (\"P1Y2M\"..\"P2Y3M\")");
    EXPECT_NE(messages().find("The 'DurationRange' (\"P1Y2M\"..\"P2Y3M\") in 'G' is invalid."), std::string::npos)
        << messages();
}

} // namespace
