// The texts of UTCTime and GeneralizedTime values, field by field: the messages each text
// gives (their ids in order, and the words that name the field at fault).
#include <gtest/gtest.h>

#include <string>

#include "compiler/ast/predefined_types.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/value_node.h"
#include "compiler/check/tests/type_check_fixture.h"
#include "compiler/check/useful_time_values.h"

namespace {

struct time_case {
    bool generalized;
    const char* text;
    const char* ids;      // the message ids, in order, separated by blanks
    const char* fragment; // a piece of the first message's text, or none
};

std::string ids_of(const std::string& messages) {
    std::string ids;
    for (const std::string& id : message_ids_in(messages))
        ids += (ids.empty() ? "" : " ") + id;
    return ids;
}

class UsefulTimeTexts : public TypeCheckNodesTest, public ::testing::WithParamInterface<time_case> {};

TEST_P(UsefulTimeTexts, GiveTheirMessages) {
    const time_case& c = GetParam();
    value_node* value = new_value(c.generalized ? predefined_generalized_time : predefined_utc_time, nullptr);
    value->payload[0].string = make_cstring_value(c.text);
    if (c.generalized)
        check_generalizedtime_value(value);
    else
        check_utctime_value(value);
    EXPECT_EQ(ids_of(messages()), c.ids) << c.text << "\n" << messages();
    if (c.fragment != nullptr) {
        EXPECT_NE(messages().find(c.fragment), std::string::npos) << messages();
    }
}

const time_case time_cases[] = {
    // UTCTime
    {false, "9912312359Z", "", nullptr},
    {false, "991231235959+0130", "", nullptr},
    {false, "9912312359-1200", "", nullptr},
    {false, "9912312359", "A0025E", "must end with either a 'Z'"},
    {false, "9912312359.5Z", "A0318E", "9912312359.5Z"},
    {false, "991231235959,5Z", "A0318E", nullptr},
    {false, "9912312359ZZ", "A0024W", "\"9912312359ZZ\""},
    {false, "9913312359Z", "A0022E", "The month in time value \"9913312359Z\" must be between 01 and 12"},
    {false, "9900312359Z", "A0022E", "month"},
    {false, "9902302359Z", "", nullptr}, // no calendar: 30 February passes
    {false, "9912322359Z", "A0022E", "The day in time value"},
    {false, "9912312459Z", "A0022E", "The hour in time value"},
    {false, "9912312360Z", "A0022E", "between 00 and 59"},
    {false, "991231235960Z", "A0022E", "The seconds in time value"},
    {false, "9912312359+2400", "A0022E", "The hour differential"},
    {false, "9912312359+0060", "A0022E", "The minute differential"},
    {false, "9912312359+01", "A0022E", "minute differential"},
    {false, "9912312359Q", "A0025E", nullptr},
    {false, "9", "A0021E", "should begin with a two-digit year"},
    {false, "X912312359Z", "A0021E", nullptr},
    {false, "99123", "A0022E", "The day"},
    {false, "991231235", "A0022E", "The minutes"},
    // GeneralizedTime
    {true, "2024061512", "", nullptr},
    {true, "2024061512.5Z", "", nullptr},
    {true, "202406151230,25", "", nullptr},
    {true, "20240615123045.123456789Z", "", nullptr},
    {true, "2024061512.Z", "A0023E", "The fractional part of the hour"},
    {true, "202406151230.Z", "A0023E", "fractional part of the minutes"},
    {true, "20240615123045,", "A0023E", "fractional part of the seconds"},
    {true, "2024061512+01", "", nullptr},
    {true, "2024061512+0130", "", nullptr},
    {true, "2024061512+0160", "A0022E", "The minute differential"},
    {true, "2024061512+25", "A0022E", "The hour differential"},
    {true, "2024061512X", "A0024W", nullptr},
    {true, "2024061512ZX", "A0024W", nullptr},
    {true, "202", "A0021E", "should begin with a four-digit year"},
    {true, "20A4061512", "A0021E", nullptr},
    {true, "2024131512", "A0022E", "The month"},
    {true, "20240615", "A0022E", "The hour"},
    {true, "20240615123", "A0022E", "The minutes"}, // one digit of minutes
    {true, "2024061512306", "A0022E", "The seconds"},
};

INSTANTIATE_TEST_SUITE_P(Texts, UsefulTimeTexts, ::testing::ValuesIn(time_cases));

// A value without characters is left alone.
TEST_F(TypeCheckNodesTest, TimeValueWithoutTextIsLeftAlone) {
    value_node* value = new_value(predefined_utc_time, nullptr);
    check_utctime_value(value);
    check_generalizedtime_value(value);
    EXPECT_EQ(messages().find("A00"), std::string::npos) << messages();
}

} // namespace
