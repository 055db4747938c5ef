// ISO time and digit-string readers: digit fields, time fields with fractions and zones,
// comparison of time texts, fraction scaling, the control-table time parser, UTF-8
// prefixes and the even hexadecimal digits. The texts are given with explicit lengths,
// some shorter than the bytes behind them, to show that nothing past the length is read.
#include "compiler/basic/iso_time.h"

#include <cstring>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace {

time_fields T(int year, int month, int day, int hour, int minute, int second, int ms, int offset, int utc) {
    return time_fields{int16_t(year),   int16_t(month), int16_t(day),    int16_t(hour), int16_t(minute),
                       int16_t(second), int16_t(ms),    int16_t(offset), int16_t(utc)};
}

std::string show(const time_fields& f) {
    return std::to_string(f.year) + "-" + std::to_string(f.month) + "-" + std::to_string(f.day) + " " +
           std::to_string(f.hour) + ":" + std::to_string(f.minute) + ":" + std::to_string(f.second) + "." +
           std::to_string(f.milliseconds) + " offset " + std::to_string(f.zone_offset) + " utc " +
           std::to_string(f.utc);
}

::testing::AssertionResult same_fields(const time_fields& got, const time_fields& expected) {
    if (std::memcmp(&got, &expected, sizeof got) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << show(got) << ", expected " << show(expected);
}

TEST(IsoTime, TakeDigits) {
    struct {
        const char* text;
        int n;
        int32_t remaining;
        int value;
        int32_t consumed; // 0 when the cursor must not move
    } cases[] = {
        {"1234", 2, 4, 12, 2},   {"1234", 4, 4, 1234, 4},
        {"9999", 4, 4, 9999, 4}, {"1a34", 2, 4, -1, 0},
        {"12", 3, 2, -1, 0},     {"1234", 4, 3, -1, 0}, // the length, not the text, ends it
        {"1234", 0, 4, 0, 0},    {"1234", -2, 4, 0, 0},
        {"", 1, 0, -1, 0},       {"123456789", 9, 9, 123456789, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " n=" + std::to_string(c.n));
        const char* cursor = c.text;
        int32_t remaining = c.remaining;
        EXPECT_EQ(take_digits(&cursor, c.n, &remaining), c.value);
        EXPECT_EQ(cursor, c.text + c.consumed);
        EXPECT_EQ(remaining, c.remaining - c.consumed);
    }
}

TEST(IsoTime, TimeFieldsThatParse) {
    struct {
        const char* text;
        bool utc_form;
        time_fields expected;
    } cases[] = {
        {"199912312359Z", false, T(1999, 12, 31, 23, 59, 0, 0, 0, 1)},
        {"19991231235959.5Z", false, T(1999, 12, 31, 23, 59, 59, 500, 0, 1)},
        {"1999123123.5Z", false, T(1999, 12, 31, 23, 30, 0, 0, 0, 1)},
        {"1999123123,5", false, T(1999, 12, 31, 23, 30, 0, 0, 0, 0)},
        {"199912312359.25z", false, T(1999, 12, 31, 23, 59, 15, 0, 0, 1)}, // 0.25 min = 15 s
        {"1999123123.123456789", false,
         T(1999, 12, 31, 23, 7, 24, 444, 0, 0)}, // 444.444408 s, 9th digit skipped
        {"19991231235959.1239", false, T(1999, 12, 31, 23, 59, 59, 124, 0, 0)}, // rounded up
        {"19991231235959.9996", false, T(1999, 12, 31, 23, 59, 59, 999, 0, 0)}, // ends in 9: not rounded
        {"19991231235959.12345", false, T(1999, 12, 31, 23, 59, 59, 123, 0, 0)},
        {"19991231235959.", false, T(1999, 12, 31, 23, 59, 59, 0, 0, 0)},
        {"19991231", false, T(1999, 12, 31, 0, 0, 0, 0, 0, 0)},
        {"19991231-0130", false, T(1999, 12, 31, 0, 0, 0, 0, -90, 0)},
        {"1999123123+0100", false, T(1999, 12, 31, 23, 0, 0, 0, 60, 0)},
        {"9912312359Z", true, T(99, 12, 31, 23, 59, 0, 0, 0, 1)},
        {"991231235959-0500", true, T(99, 12, 31, 23, 59, 59, 0, -300, 0)},
        {"199912312359Zjunk", false, T(1999, 12, 31, 23, 59, 0, 0, 0, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        time_fields got;
        std::memset(&got, 0x55, sizeof got);
        EXPECT_EQ(parse_time_fields(c.text, int32_t(std::strlen(c.text)), &got, c.utc_form), 0);
        EXPECT_TRUE(same_fields(got, c.expected));
    }
}

TEST(IsoTime, TimeFieldsThatFailGiveTheFieldNumber) {
    struct {
        const char* text;
        int32_t length; // -1: the whole text
        bool utc_form;
        int failure;
    } cases[] = {
        {"199", -1, false, 1},           {"19x9", -1, false, 1},
        {"1999", -1, false, 2},          {"19991", -1, false, 2},
        {"199912", -1, false, 3},        {"1999123", -1, false, 3},
        {"9912", -1, true, 3},           {"991231", -1, true, 4},
        {"99123123", -1, true, 8},      // no zone in the UTC form
        {"9912312359", -1, true, 8},    // no zone in the UTC form
        {"9912312359Z", 10, true, 8},   // the Z lies past the length
        {"9912312359.5Z", -1, true, 7}, // no fraction in the UTC form
        {"19991231.5", -1, false, 7},   // no fraction of a day
        {"19991231X", -1, false, 8},     {"19991231+01", -1, false, 8},
        {"19991231+01a0", -1, false, 8}, {"1999123123+", -1, false, 8},
        {"199912312", -1, false, 4},     {"", -1, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        time_fields got;
        int32_t length = c.length < 0 ? int32_t(std::strlen(c.text)) : c.length;
        EXPECT_EQ(parse_time_fields(c.text, length, &got, c.utc_form), c.failure);
    }
    time_fields got;
    EXPECT_EQ(parse_time_fields("199912312359Z", 12, &got, false), 0); // ends before the zone
    EXPECT_EQ(got.utc, 0);
}

TEST(IsoTime, TimeTextsDiffer) {
    struct {
        const char* a;
        const char* b;
        bool utc_form;
        int differ;
    } cases[] = {
        {"199912312359Z", "199912312359Z", false, 0},
        {"199912312359Z", "199912312358Z", false, 1},
        {"199912312359+0100", "199912312259Z", false, 1}, // the same instant, different offsets
        {"199912312359Z", "199912312359+0000", false, 0}, // equal in year to offset
        {"19991231235959.5Z", "19991231235959.50Z", false, 0},
        {"19991231235959.5Z", "19991231235959.6Z", false, 1},
        {"199912312359Z", "garbage", false, 0},
        {"9912312359Z", "9912312359-0100", true, 1},
        {"9912312359Z", "9912312359", true, 0}, // the second does not parse in the UTC form
    };
    for (const auto& c : cases) {
        EXPECT_EQ(time_texts_differ(c.a, c.b, c.utc_form), c.differ) << c.a << " / " << c.b;
        EXPECT_EQ(time_texts_differ(c.b, c.a, c.utc_form), c.differ) << c.b << " / " << c.a;
    }
}

TEST(IsoTime, ScaledFractionDigits) {
    struct {
        const char* text;
        int32_t length;
        int n;
        int32_t value;
        int32_t consumed;
    } cases[] = {
        {"5", 1, 3, 500, 1},   {"123", 3, 3, 123, 3},         {"12345", 5, 3, 123, 3},
        {"12Z", 3, 3, 120, 2}, {"999", 2, 3, 990, 2}, // stops at the end
        {"Z", 1, 3, 0, 0},     {"1234567", 7, 7, 1234567, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const char* cursor = c.text;
        EXPECT_EQ(scaled_fraction_digits(&cursor, c.text + c.length, c.n), c.value);
        EXPECT_EQ(cursor, c.text + c.consumed);
    }
}

TEST(IsoTime, ControlTableTimeParser) {
    struct {
        const char* text;
        int32_t length; // -1: the whole text
        bool four_digit_year;
        time_fields expected;
    } cases[] = {
        {"1999123123.5Z", -1, true, T(1999, 12, 31, 23, 30, 0, 0, 0, 1)},
        {"1999123123.1234567", -1, true, T(1999, 12, 31, 23, 7, 24, 444, 0, 0)}, // 444.44412 s
        {"199912312359.5Z", -1, true, T(1999, 12, 31, 23, 59, 30, 0, 0, 1)},
        {"199912312359,123456", -1, true, T(1999, 12, 31, 23, 59, 7, 407, 0, 0)}, // 7.40736 s
        {"19991231235959.123+0130", -1, true, T(1999, 12, 31, 23, 59, 59, 123, 90, 0)},
        {"19991231235959.1234567Z", -1, true, T(1999, 12, 31, 23, 59, 59, 123, 0, 1)},
        {"19991231235959.5", -1, true, T(1999, 12, 31, 23, 59, 59, 500, 0, 0)},
        {"1999123123-05", -1, true, T(1999, 12, 31, 23, 0, 0, 0, -300, 0)},
        {"9912312359Z", -1, false, T(99, 12, 31, 23, 59, 0, 0, 0, 1)},
        {"1999123123Z", 6, true, T(1999, 12, 0, 0, 0, 0, 0, 0, 0)}, // ends at the length
        {"1999123123Q", -1, true, T(1999, 12, 31, 23, 0, 0, 0, 0, 0)},
        {"19991231235959999Z", -1, true, T(1999, 12, 31, 23, 59, 59, 0, 0, 1)}, // digits skipped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        time_fields got;
        std::memset(&got, 0x55, sizeof got);
        int32_t length = c.length < 0 ? int32_t(std::strlen(c.text)) : c.length;
        parse_time_value_text(c.text, length, c.four_digit_year, &got);
        EXPECT_TRUE(same_fields(got, c.expected));
    }
}

TEST(IsoTime, Utf8PrefixBytes) {
    struct {
        const char* text;
        int32_t length;
        int32_t n;
        int32_t bytes;
    } cases[] = {
        {"abc", 3, 2, 2},
        {"abc", 3, 5, 3},
        {"abc", 3, 0, 0},
        {"\xC3\xA9x", 3, 2, 3}, // é then x
        {"\xE2\x82\xAC"
         "x",
         4, 1, 3}, // the euro sign
        {"\xF0\x9F\x98\x80"
         "a",
         5, 2, 5},                 // a four-byte character
        {"\xE2\x82", 2, 1, 2},     // cut short by the end of the text
        {"\xE2\x82\xAC", 2, 1, 2}, // ... and by the given length
        {"\x80"
         "abc",
         4, 3, 0}, // a continuation byte is a character of no bytes
        {"ab\xFF"
         "cd",
         5, 4, 2},                              // so is a byte of eight leading ones
        {"\xFC\x80\x80\x80\x80\x80z", 7, 2, 7}, // six leading ones: six bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8_prefix_bytes(c.text, c.length, c.n), c.bytes) << c.n << " of " << c.text;
}

TEST(IsoTime, EvenHexDigits) {
    struct {
        char digit;
        int mode;
        const char* tail; // null: none
    } cases[] = {
        {'9', 2, "8ACE"},  {'a', 1, nullptr}, {'0', 1, "02468ACE"}, {'5', 1, "468ACE"},
        {'F', 1, "E"},     {'F', 3, "8ACE"},  {'7', 3, "02468ACE"}, {'C', 2, "CE"},
        {'9', 0, nullptr}, {'9', 4, nullptr}, {'G', 1, nullptr},    {'/', 2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.digit) + " mode " + std::to_string(c.mode));
        const char* got = even_hex_digits_from(c.digit, c.mode);
        if (c.tail == nullptr) {
            EXPECT_EQ(got, nullptr);
        } else {
            ASSERT_NE(got, nullptr);
            EXPECT_STREQ(got, c.tail);
        }
    }
}

} // namespace
