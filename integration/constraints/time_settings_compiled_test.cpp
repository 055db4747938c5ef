// The TIME property-settings check over types compiled by the real compiler: the settings
// words that the control table's init routine installs drive the readers of each form.
#include <gtest/gtest.h>

#include <string>

#include "compiler/testing/compiled_world.h"
#include "runtime/constraints/time_syntax.h"

namespace {

struct time_settings_module {
    static constexpr const char* file = "values/time_settings.asn";
    static constexpr const char* options = "-per -constraints";
};

class TimeSettingsCompiled : public CompiledWorld<time_settings_module> {
protected:
    // Runs the check of the type's first constraint entry on `text`; the message of a
    // deviation in *message.
    uint8_t check(const char* type_name, const char* text, std::string* message) {
        const ct_type_entry* type = named(type_name);
        EXPECT_NE(type, nullptr) << type_name;
        if (!type)
            return 0xFF;
        EXPECT_EQ(world.controlTable->constraint_table[type->constraint_index].ckind, CK_PROPERTY_SETTINGS);
        error_frame frame{};
        frame.world = &world;
        uint8_t r = time_settings_check(world.controlTable, type, type->constraint_index, &text, &frame);
        *message = r == 0 && world.values.violationArgument ? static_cast<const char*>(world.values.violationArgument)
                                                            : "";
        return r;
    }
};

TEST_F(TimeSettingsCompiled, EachFormReadsItsSettings) {
    ASSERT_NE(world.inner->timeSettings, nullptr);
    struct Case {
        const char* type;
        const char* text;
        uint8_t result;
        const char* message;
    };
    const Case cases[] = {
        {"TB", "2000-01-01", 1, ""},
        {"TB", "2000-1-01", 0, "the month component shall have at least 2 digit(s)"},
        {"TB", "1581-12-31", 0, "the year component of the time value is in proleptic Gregorian Calendar"},
        {"TB", "2000-01-01T10:00", 0, "extra characters at the end of time value: \"T10:00\""},
        {"TP", "1581-12-31", 1, ""},
        {"TP", "2000-01-01", 0, "the year component of the time value is not in proleptic Gregorian Calendar"},
        {"TL", "+002000-01-01", 1, ""},
        {"TL", "2000-01-01", 0, "the \"+\" sign shall be specified for the \"Large\" year component"},
        {"Clock", "23:59:59", 1, ""},
        {"Clock", "23:59:59Z", 0, "the value shall specify local time only"},
        {"Fraction", "23:59:59.25Z", 1, ""},
        {"Fraction", "23:59:59.2Z", 0, "the decimal fraction component shall have 2 digit(s)"},
        {"Moment", "2000-01-01T10:00+01", 1, ""},
        {"Moment", "2000-01-01T10:00", 0, "expected digits for time difference component but found end of value"},
        {"Span", "P1Y2M", 1, ""},
        {"Span", "2000-01-01", 0, "expected \"P\" designator for duration component but found \"2\""},
    };
    for (const Case& c : cases) {
        std::string message;
        EXPECT_EQ(check(c.type, c.text, &message), c.result) << c.type << " " << c.text << ": " << message;
        EXPECT_EQ(message, c.message) << c.type << " " << c.text;
    }
}

} // namespace
