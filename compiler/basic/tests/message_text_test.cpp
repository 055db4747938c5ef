// Tests of message-text building: typed arguments of the repeating reporters and the
// reading of message ids.
#include "compiler/basic/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MessageArgs, ConversionsTakeTheirArgumentsInOrder) {
    struct {
        const char* format;
        std::initializer_list<message_arg> args;
        const char* expected;
    } cases[] = {
        {"'%s' at %d", {"T", 12}, "'T' at 12"},
        {"%s%d digit%s", {"", 4, "s"}, "4 digits"},
        {"between %0*d and %0*d.", {4, 1, 4, 9999}, "between 0001 and 9999."},
        {"-%0*d", {2, 7}, "-07"},
        {"%ld and %lu and %x and %c", {-5, 7, 255, 'Z'}, "-5 and 7 and ff and Z"},
        {"100%% sure", {}, "100% sure"},
        {"%.3s|%-4s|%4s", {"abcdef", "ab", "cd"}, "abc|ab  |  cd"},
        {"%s and %d", {12, "text"}, "12 and 0"},         // a number as a text, a text as a number
        {"%s[%d]", {}, "[0]"},                           // missing arguments
        {"%s", {static_cast<const char*>(nullptr)}, ""}, // null text
        {"%y is kept", {"x"}, "%y is kept"},             // unknown conversion
        {"ends with %", {}, "ends with %"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(format_message_args(c.format, c.args.begin(), c.args.size()), c.expected);
    }
    EXPECT_EQ(format_message_args(nullptr, nullptr, 0), "");
    std::string long_text(6000, 'x');
    message_arg arg(long_text.c_str());
    EXPECT_EQ(format_message_args("<%s>", &arg, 1), "<" + long_text + ">");
}

TEST(MessageText, FormatTextHasNoLengthLimit) {
    std::string name(5000, 'n');
    EXPECT_EQ(format_text("A0003E: '%s' x", name.c_str()), "A0003E: '" + name + "' x");
    EXPECT_EQ(format_text("%s", ""), "");
}

TEST(MessageText, IdsAreFoundAtTheFirstDigit) {
    struct {
        const char* text;
        int index;
        char severity;
    } cases[] = {
        {"A0120E: Parsing error", 1, 'E'},
        {"C0043I: 1 error", 1, 'I'},
        {"\nC0043I: x", 2, 'I'},
        {"text without number", -1, '\0'},
        {"A012E: three digits", -1, '\0'},
        {"A0120", -1, '\0'},
        {"", -1, '\0'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(message_number_index(c.text), c.index);
        EXPECT_EQ(message_severity(c.text), c.severity);
    }
    EXPECT_EQ(message_number_index(static_cast<const char*>(nullptr)), -1);
    EXPECT_TRUE(message_has_id("C0245I: x", "C0245I"));
    EXPECT_FALSE(message_has_id("A0245I: x", "C0245I"));
    EXPECT_FALSE(message_has_id("C0245W: x", "C0245I"));
    EXPECT_FALSE(message_has_id("0245I: no letter", "C0245I"));
    EXPECT_TRUE(message_number_is("L0271S: x", "0271"));
    EXPECT_TRUE(message_number_is("A0271E: x", "0271"));
    EXPECT_FALSE(message_number_is("L0272S: x", "0271"));

    std::string text = "A0003E: x";
    set_message_severity(text, 'W');
    EXPECT_EQ(text, "A0003W: x");
    std::string plain = "no id";
    set_message_severity(plain, 'W');
    EXPECT_EQ(plain, "no id");
}

} // namespace
