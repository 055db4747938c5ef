// The compiler's integers: parsing, arithmetic with its overflow reports, sizing,
// fitting into target types with the truncation warning, shifts and decimal text.
// Expected values are worked out by hand from powers of two (2^16 = 65536,
// 2^32 = 4294967296, 2^63 = 9223372036854775808, 2^64 = 18446744073709551616).
#include "compiler/basic/num_value.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "compiler/testing/message_capture.h"

#include "compiler/basic/tests/pooled_heap_scope.h"
#include "compiler/driver/driver.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/recovery.h"

using ::testing::HasSubstr;

namespace {

constexpr uint64_t MAX64 = 18446744073709551615u; // 2^64 - 1
constexpr uint64_t TWO_63 = 9223372036854775808u; // 2^63

// A value from a sign and magnitude, written limb by limb so that it does not depend on
// the conversions under test.
num_value value(bool negative, uint64_t magnitude) {
    num_value n{};
    for (int i = 0; i < 4; ++i)
        n.limbs[i] = uint16_t(magnitude >> (16 * i));
    n.sign = negative ? 1 : 0;
    return n;
}
num_value pos(uint64_t magnitude) {
    return value(false, magnitude);
}
num_value neg(uint64_t magnitude) {
    return value(true, magnitude);
}

uint64_t magnitude(const num_value& n) {
    return uint64_t(n.limbs[0]) | uint64_t(n.limbs[1]) << 16 | uint64_t(n.limbs[2]) << 32 |
           uint64_t(n.limbs[3]) << 48;
}

::testing::AssertionResult is_value(const num_value* n, bool negative, uint64_t m) {
    if (n == nullptr) return ::testing::AssertionFailure() << "null result";
    if (n->sign != (negative ? 1 : 0) || magnitude(*n) != m)
        return ::testing::AssertionFailure() << "got sign " << int(n->sign) << " magnitude " << magnitude(*n)
                                             << ", expected sign " << negative << " magnitude " << m;
    return ::testing::AssertionSuccess();
}

class NumValueTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_stream_ = message_stream;
        stream_ = std::tmpfile();
        ASSERT_NE(stream_, nullptr);
        message_stream = stream_;
        message_capture::reset_message_state();
        options = {};
        num_limits_reset();
    }
    void TearDown() override {
        message_stream = saved_stream_;
        std::fclose(stream_);
        options = {};
        counters = {};
        num_limits_reset();
    }
    // Everything reported so far.
    std::string messages() {
        std::fflush(stream_);
        std::rewind(stream_);
        std::string text;
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, stream_)) > 0)
            text.append(buffer, n);
        return text;
    }

private:
    pooled_heap_scope heap_;
    FILE* stream_ = nullptr;
    FILE* saved_stream_ = nullptr;
};

TEST_F(NumValueTest, TextIsReadIntoLimbsLeastSignificantFirst) {
    struct {
        const char* text;
        bool negative;
        uint16_t limbs[4];
    } cases[] = {
        {"0", false, {0, 0, 0, 0}},
        {"-0", false, {0, 0, 0, 0}}, // no negative zero
        {"65535", false, {0xFFFF, 0, 0, 0}},
        {"65536", false, {0, 1, 0, 0}},
        {"-123456789012", true, {0x1A14, 0xBE99, 0x001C, 0}},
        {"18446744073709551615", false, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
        {"-18446744073709551615", true, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
        {"", false, {0, 0, 0, 0}},
        {"-", false, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        for (num_value* n : {num_from_text(c.text), num_from_digits(c.text, nullptr)}) {
            EXPECT_EQ(n->sign, c.negative ? 1 : 0);
            EXPECT_EQ(0, std::memcmp(n->limbs, c.limbs, sizeof c.limbs));
            EXPECT_EQ(n->overflow, 0);
        }
    }
    EXPECT_EQ(counters.errors_issued, 0);
    EXPECT_EQ(messages(), "");
}

TEST_F(NumValueTest, TextBeyond64BitsIsAnErrorAndGivesZero) {
    for (const char* text : {"18446744073709551616", "-18446744073709551616", "99999999999999999999999"}) {
        SCOPED_TRACE(text);
        counters = {};
        EXPECT_TRUE(is_value(num_from_text(text), false, 0));
        EXPECT_EQ(counters.errors_issued, 1);
        EXPECT_THAT(messages(), HasSubstr(std::string("C0267E: Number ") + text + " is too large."));

        bool fits = true;
        EXPECT_TRUE(is_value(num_from_digits(text, &fits), false, 0));
        EXPECT_FALSE(fits);
        EXPECT_EQ(counters.errors_issued, 1); // no message from num_from_digits
    }
    bool fits = false;
    EXPECT_TRUE(is_value(num_from_digits("18446744073709551615", &fits), false, MAX64));
    EXPECT_TRUE(fits);
}

TEST_F(NumValueTest, ConstructorsFromHostIntegers) {
    EXPECT_TRUE(is_value(num_from_int64(INT64_MIN), true, TWO_63));
    EXPECT_TRUE(is_value(num_from_int64(INT64_MAX), false, TWO_63 - 1));
    EXPECT_TRUE(is_value(num_from_int64(-1), true, 1));
    EXPECT_TRUE(is_value(num_from_int64(0), false, 0));
    EXPECT_TRUE(is_value(num_from_uint64(MAX64), false, MAX64));
    EXPECT_TRUE(is_value(num_from_int64_tmp(-42), true, 42));
    EXPECT_EQ(num_from_int64_tmp(1), num_from_int64_tmp(2)); // one static temporary
    EXPECT_TRUE(is_value(&num_zero, false, 0));
    EXPECT_TRUE(is_value(&num_one, false, 1));
    EXPECT_TRUE(is_value(&num_minus_one, true, 1));
}

TEST_F(NumValueTest, CopiesKeepLimbsSignAndOverflowTogether) {
    num_value n = neg(123456789012);
    n.overflow = 1;
    num_value* copy = num_copy(&n);
    EXPECT_NE(copy, &n);
    EXPECT_EQ(0, std::memcmp(copy, &n, sizeof n));
    num_value target = pos(7);
    integer_copy(&n, &target);
    EXPECT_EQ(0, std::memcmp(&target, &n, sizeof n));
}

TEST_F(NumValueTest, AddAndSubtract) {
    struct {
        num_value a, b;
        num_value sum, difference;
    } cases[] = {
        {pos(5), neg(5), pos(0), pos(10)},
        {neg(5), pos(5), pos(0), neg(10)},
        {pos(5), pos(5), pos(10), pos(0)},
        {neg(5), neg(5), neg(10), pos(0)},
        {pos(3), neg(10), neg(7), pos(13)},
        {neg(3), neg(4), neg(7), pos(1)},
        {neg(3), pos(4), pos(1), neg(7)},
        {pos(0), pos(0), pos(0), pos(0)},
        {pos(0), pos(9), pos(9), neg(9)},
        {pos(65535), pos(1), pos(65536), pos(65534)}, // carry and borrow between limbs
        {pos(TWO_63), pos(TWO_63 - 1), pos(MAX64), pos(1)},
        {pos(MAX64), pos(0), pos(MAX64), pos(MAX64)},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(row++);
        num_value* sum = num_add(&c.a, &c.b);
        EXPECT_TRUE(is_value(sum, c.sum.sign, magnitude(c.sum)));
        num_value* difference = num_subtract(&c.a, &c.b);
        EXPECT_TRUE(is_value(difference, c.difference.sign, magnitude(c.difference)));
        EXPECT_EQ(sum->overflow, 0);
        EXPECT_EQ(difference->overflow, 0);
    }
    num_value max = pos(MAX64), minus_max = neg(MAX64);
    EXPECT_TRUE(is_value(num_add(&max, &minus_max), false, 0));
    EXPECT_TRUE(is_value(num_subtract(&minus_max, &minus_max), false, 0));
    EXPECT_EQ(counters.errors_issued, 0);
}

// A magnitude beyond 2^64-1 is reported and saturates; it never wraps around.
TEST_F(NumValueTest, SumsBeyond64BitsAreReportedAndSaturate) {
    num_value max = pos(MAX64), minus_max = neg(MAX64), one = pos(1), two = pos(2), minus_two = neg(2);
    struct {
        num_value* result;
        bool negative;
        const char* text; // the true result
    } cases[] = {
        {num_add(&max, &one), false, "18446744073709551616"},
        {num_add(&minus_max, &minus_two), true, "-18446744073709551617"},
        {num_subtract(&max, &minus_max), false, "36893488147419103230"},
        {num_subtract(&minus_max, &two), true, "-18446744073709551617"},
    };
    EXPECT_EQ(counters.error_count, 4); // two are the same message: it is printed once
    std::string text = messages();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(is_value(c.result, c.negative, MAX64));
        EXPECT_EQ(c.result->overflow, 1);
        EXPECT_THAT(text, HasSubstr(std::string("C0267E: Number ") + c.text + " is too large."));
    }
}

TEST_F(NumValueTest, IncrementAndDecrement) {
    struct {
        num_value n;
        int delta;
        num_value expected;
    } cases[] = {
        {neg(1), +1, pos(0)},         {pos(0), -1, neg(1)},         {pos(0), +1, pos(1)},
        {pos(1), -1, pos(0)},         {neg(2), +1, neg(1)},         {neg(1), -1, neg(2)},
        {pos(65535), +1, pos(65536)}, {neg(65536), +1, neg(65535)}, {pos(MAX64), -1, pos(MAX64 - 1)},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(row++);
        num_value n = c.n;
        num_increment(&n, c.delta);
        EXPECT_TRUE(is_value(&n, c.expected.sign, magnitude(c.expected)));
        EXPECT_TRUE(is_value(num_plus(&c.n, c.delta), c.expected.sign, magnitude(c.expected)));
        EXPECT_TRUE(is_value(num_plus_tmp(&c.n, c.delta), c.expected.sign, magnitude(c.expected)));
    }
    EXPECT_EQ(counters.errors_issued, 0);
}

TEST_F(NumValueTest, CarryOutOfTheMagnitudeWhenAddingOneIsFatal) {
    struct {
        num_value n;
        int delta;
        const char* message;
    } cases[] = {
        {pos(MAX64), +1, "C0267E: Number 18446744073709551615 is too large."},
        {neg(MAX64), -1, "C0267E: Number -18446744073709551615 is too large."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        num_value n = c.n;
        EXPECT_THROW(num_increment(&n, c.delta), fatal_exit_jump);
        EXPECT_THAT(messages(), HasSubstr(c.message));
        EXPECT_EQ(magnitude(n), MAX64); // never wrapped to zero
    }
}

TEST_F(NumValueTest, PlusTmpAlternatesBetweenTwoTemporaries) {
    num_value a = pos(10), b = pos(20), c = pos(30);
    num_value* first = num_plus_tmp(&a, +1);
    num_value* second = num_plus_tmp(&b, -1);
    EXPECT_NE(first, second);
    EXPECT_TRUE(is_value(first, false, 11));
    EXPECT_TRUE(is_value(second, false, 19));
    EXPECT_EQ(num_plus_tmp(&c, +1), first);
}

TEST_F(NumValueTest, NegateAndAbsoluteValue) {
    num_value five = pos(5), minus_five = neg(5), zero = pos(0);
    EXPECT_TRUE(is_value(num_negate(&five), true, 5));
    EXPECT_TRUE(is_value(num_negate(&minus_five), false, 5));
    EXPECT_TRUE(is_value(num_negate(&zero), false, 0));
    num_value n = zero;
    num_negate_in_place(&n);
    EXPECT_TRUE(is_value(&n, false, 0));
    n = five;
    num_negate_in_place(&n);
    EXPECT_TRUE(is_value(&n, true, 5));
    EXPECT_TRUE(is_value(num_abs(&minus_five), false, 5));
    EXPECT_TRUE(is_value(num_abs_tmp(&minus_five), false, 5));
    EXPECT_TRUE(is_value(&minus_five, true, 5)); // the operand is untouched
}

TEST_F(NumValueTest, CompareAndEqual) {
    struct {
        num_value a, b;
        int order;
    } cases[] = {
        {neg(1), pos(0), -1},         {pos(0), neg(1), 1},      {pos(2), pos(3), -1},
        {neg(2), neg(3), 1},          {pos(5), pos(5), 0},      {neg(5), neg(5), 0},
        {pos(MAX64), pos(TWO_63), 1}, {neg(MAX64), neg(1), -1}, {pos(65536), pos(65535), 1},
        {neg(MAX64), pos(MAX64), -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(num_compare(&c.a, &c.b), c.order) << magnitude(c.a) << " " << magnitude(c.b);
        EXPECT_EQ(num_equal(&c.a, &c.b), c.order == 0);
    }
    num_value flagged = pos(5);
    flagged.overflow = 1;
    num_value five = pos(5);
    EXPECT_TRUE(num_equal(&flagged, &five)); // the overflow flag is not part of the value
}

TEST_F(NumValueTest, ByteSize) {
    struct {
        num_value n;
        bool is_unsigned;
        int bytes;
    } cases[] = {
        {pos(0), false, 1},
        {neg(128), false, 1},
        {pos(127), false, 1},
        {pos(128), false, 2},
        {neg(129), false, 2},
        {pos(32767), false, 2},
        {pos(32768), false, 3},
        {neg(32768), false, 2},
        {neg(32769), false, 3},
        {pos(255), true, 1},
        {pos(256), true, 2},
        {pos(65535), true, 2},
        {pos(65536), true, 3},
        {pos(TWO_63), false, 9},
        {pos(TWO_63 - 1), false, 8},
        {neg(TWO_63), false, 8},
        {neg(TWO_63 + 1), false, 9},
        {pos(MAX64), true, 8},
        {pos(MAX64), false, 9},
        {pos(2147483648u), false, 5},
        {neg(2147483648u), false, 4},
        {pos(4294967295u), true, 4},
        {neg(1), true, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(num_byte_size(&c.n, c.is_unsigned), c.bytes)
            << (c.n.sign ? "-" : "") << magnitude(c.n) << (c.is_unsigned ? " unsigned" : " signed");
    }
}

TEST_F(NumValueTest, LowByteAndLow32) {
    num_value a = pos(0x1FF), b = pos(0x80), c = neg(5), d = pos(4294967303u), e = neg(1),
              f = pos(3000000000u);
    EXPECT_EQ(num_low_byte(&a), -1);
    EXPECT_EQ(num_low_byte(&b), -128);
    EXPECT_EQ(num_low_byte(&c), 5); // a byte of the magnitude
    EXPECT_EQ(num_low32(&d), 7);    // 2^32 + 7
    EXPECT_EQ(num_low32(&e), -1);
    EXPECT_EQ(uint32_t(num_low32(&f)), 3000000000u);
    EXPECT_EQ(counters.warnings_issued, 0);
}

TEST_F(NumValueTest, ToInt32WarnsOnceAndSaturates) {
    num_value n = pos(3000000000u);
    EXPECT_EQ(num_to_int32(&n, 0, 12), 2147483647);
    EXPECT_EQ(counters.warnings_issued, 1);
    EXPECT_EQ(n.overflow, 1);
    EXPECT_THAT(messages(), HasSubstr("C0255W: Number (3000000000) is too large to fit in 4 bytes. "
                                      "It is being truncated to 2147483647."));
    // A second fit of the same integer does not warn again.
    EXPECT_EQ(num_to_int32(&n, 0, 12), 2147483647);
    EXPECT_EQ(counters.warnings_issued, 1);

    num_value u = pos(3000000000u);
    EXPECT_EQ(uint32_t(num_to_int32(&u, NUM_REPORT_UNSIGNED, 12)), 3000000000u);
    EXPECT_EQ(u.overflow, 0);

    num_value m = neg(3000000000u);
    EXPECT_EQ(num_to_int32(&m, 0, 12), INT32_MIN);
    EXPECT_THAT(messages(), HasSubstr("C0255W: Number (-3000000000) is too large to fit in 4 bytes. "
                                      "It is being truncated to -2147483648."));
    num_value big = pos(4294967296u); // 2^32 does not fit unsigned either
    EXPECT_EQ(uint32_t(num_to_int32(&big, NUM_REPORT_UNSIGNED, 12)), 4294967295u);
    EXPECT_EQ(counters.warnings_issued, 3);
}

TEST_F(NumValueTest, NoTruncationWarningUnderSyntaxOnly) {
    set_flag(flag::syntaxonly, true);
    num_value n = pos(300);
    num_value* fitted = num_fit(&n, 1, 0, 3, false);
    EXPECT_TRUE(is_value(fitted, false, 127));
    EXPECT_EQ(counters.warnings_issued, 0);
    EXPECT_EQ(messages(), "");
}

TEST_F(NumValueTest, FitGivesTheValueOrACopyOfTheLimit) {
    struct {
        num_value n;
        int size;
        bool is_unsigned;
        num_value expected;
        bool warned;
    } cases[] = {
        {pos(127), 1, false, pos(127), false},
        {pos(128), 1, false, pos(127), true},
        {pos(128), 1, true, pos(128), false},
        {pos(256), 1, true, pos(255), true},
        {neg(129), 1, false, neg(128), true},
        {neg(129), 1, true, neg(129), false}, // sized by its pattern's complement, 128
        {neg(257), 1, true, neg(128), true},  // negative values saturate at the signed minimum
        {pos(70000), 2, true, pos(65535), true},
        {pos(40000), 2, false, pos(32767), true},
        {neg(40000), 2, false, neg(32768), true},
        {pos(MAX64), 8, false, pos(TWO_63 - 1), true},
        {pos(MAX64), 8, true, pos(MAX64), false},
        {neg(MAX64), 8, false, neg(TWO_63), true},
        {pos(16777216), 3, false, pos(0), true}, // 2^24: other sizes have no limits
        {pos(1), 0, false, pos(0), true},
        {pos(MAX64), 9, false, pos(MAX64), false},
    };
    int row = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(row++);
        counters = {};
        num_value n = c.n;
        num_value* fitted = num_fit(&n, c.size, 0, 1, c.is_unsigned);
        EXPECT_TRUE(is_value(fitted, c.expected.sign, magnitude(c.expected)));
        EXPECT_EQ(counters.warnings_issued, c.warned ? 1 : 0);
        EXPECT_EQ(n.overflow, c.warned ? 1 : 0);
        if (c.warned) {
            EXPECT_NE(fitted, &n);
            EXPECT_NE(fitted, num_signed_min(c.size)); // a copy, never the table entry
            EXPECT_NE(fitted, num_signed_max(c.size));
            EXPECT_NE(fitted, num_unsigned_max(c.size));
        } else {
            EXPECT_EQ(fitted, &n);
        }
    }
}

TEST_F(NumValueTest, FitTmpAlternatesAndKeepsBothLimitTexts) {
    num_value a = pos(300), b = neg(300), c = pos(5);
    num_value* first = num_fit_tmp(&a, 1, 0, 1, false);
    num_value* second = num_fit_tmp(&b, 1, 0, 1, false);
    EXPECT_NE(first, second);
    EXPECT_TRUE(is_value(first, false, 127));
    EXPECT_TRUE(is_value(second, true, 128));
    EXPECT_EQ(num_fit_tmp(&c, 1, 0, 1, false), &c);
    EXPECT_THAT(messages(), HasSubstr("C0255W: Number (300) is too large to fit in 1 bytes. It is being "
                                      "truncated to 127."));
    EXPECT_THAT(messages(), HasSubstr("C0255W: Number (-300) is too large to fit in 1 bytes. It is being "
                                      "truncated to -128."));
}

TEST_F(NumValueTest, SixtyFourBitConversions) {
    num_value minus_one = neg(1), max = pos(MAX64), minus_five = neg(5), min63 = neg(TWO_63);
    EXPECT_EQ(num_to_int64(&minus_one, 0, 1), -1);
    EXPECT_EQ(uint64_t(num_to_int64(&max, 0, 1)), MAX64); // fitted unsigned: the full pattern
    EXPECT_EQ(num_to_int64(&min63, 0, 1), INT64_MIN);
    EXPECT_EQ(num_to_uint64(&max, 0, 1), MAX64);
    EXPECT_EQ(num_to_uint64(&minus_five, 0, 1), 18446744073709551611u); // 2^64 - 5
    EXPECT_EQ(counters.warnings_issued, 0);

    num_value too_small = neg(TWO_63 + 1);
    EXPECT_EQ(num_to_int64(&too_small, 0, 1), INT64_MIN);
    EXPECT_EQ(counters.warnings_issued, 1);
}

TEST_F(NumValueTest, SixtyFourBitConversionsUseLow32BitsForAFourByteLongLong) {
    num_longlong_size = 4;
    num_value a = pos(4294967301u), b = neg(4294967301u); // 2^32 + 5
    EXPECT_EQ(num_to_int64(&a, 0, 1), 5);
    EXPECT_EQ(num_to_int64(&b, 0, 1), -5);
    EXPECT_EQ(num_to_uint64(&a, 0, 1), 5u);
    num_longlong_size = 8;
    EXPECT_EQ(num_to_int64(&a, 0, 1), 4294967301);
}

TEST_F(NumValueTest, ShiftLeft) {
    struct {
        num_value n;
        int bits;
        num_value expected;
        bool overflow;
    } cases[] = {
        {pos(1), 63, pos(TWO_63), false},
        {pos(1), 64, pos(0), true},
        {neg(1), 64, pos(0), true},
        {pos(0), 64, pos(0), false},
        {pos(0), 200, pos(0), false},
        {pos(1), 0, pos(1), false},
        {pos(0x8000), 48, pos(TWO_63), false},
        {pos(0x8000), 49, pos(0), true}, // every bit shifted out: zero, positive
        {neg(0x8000), 49, pos(0), true},
        {pos(3), 63, pos(TWO_63), true},
        {neg(1), 4, neg(16), false},
        {pos(0x1234), 20, pos(0x123400000), false},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(row++);
        num_value* shifted = num_shift_left(&c.n, c.bits);
        EXPECT_TRUE(is_value(shifted, c.expected.sign, magnitude(c.expected)));
        EXPECT_EQ(shifted->overflow, c.overflow ? 1 : 0);
    }
    num_value wide = pos(65536); // a non-zero top limb stops whole-limb moves
    EXPECT_EQ(num_shift_left(&wide, 48)->overflow, 1);
}

TEST_F(NumValueTest, ShiftRight) {
    struct {
        num_value n;
        int bits;
        num_value expected;
    } cases[] = {
        {pos(TWO_63), 63, pos(1)},
        {neg(16), 2, neg(4)},
        {neg(1), 1, pos(0)},
        {pos(MAX64), 64, pos(0)},
        {neg(MAX64), 70, pos(0)},
        {pos(0x123400000), 20, pos(0x1234)},
        {pos(MAX64), 17, pos(140737488355327)}, // 2^47 - 1
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(row++);
        num_value n = c.n;
        n.overflow = 1;
        num_shift_right(&n, c.bits);
        EXPECT_TRUE(is_value(&n, c.expected.sign, magnitude(c.expected)));
        if (c.bits >= 64) {
            EXPECT_EQ(n.overflow, 0);
        }
    }
}

TEST_F(NumValueTest, DecimalText) {
    struct {
        num_value n;
        const char* text;
    } cases[] = {
        {pos(0), "0"},
        {neg(1), "-1"},
        {pos(65536), "65536"},
        {neg(123456789012), "-123456789012"},
        {pos(MAX64), "18446744073709551615"},
        {neg(MAX64), "-18446744073709551615"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(num_to_text(&c.n), c.text);
        char* copy = num_to_text_copy(&c.n);
        EXPECT_STREQ(copy, c.text);
    }
    num_value a = pos(1), b = pos(2), c = pos(3);
    const char* first = num_to_text(&a);
    const char* second = num_to_text(&b);
    EXPECT_STREQ(first, "1"); // two buffers: both texts usable together
    EXPECT_STREQ(second, "2");
    EXPECT_EQ(num_to_text(&c), first);
}

TEST_F(NumValueTest, LimitTablesStartWithTheUsualCTypesAndCanBeReplacedPerSize) {
    struct {
        int size;
        num_value min, max, umax;
    } initial[] = {
        {1, neg(128), pos(127), pos(255)},
        {2, neg(32768), pos(32767), pos(65535)},
        {4, neg(2147483648u), pos(2147483647), pos(4294967295u)},
        {8, neg(TWO_63), pos(TWO_63 - 1), pos(MAX64)},
        {3, pos(0), pos(0), pos(0)},
    };
    for (const auto& c : initial) {
        SCOPED_TRACE(c.size);
        EXPECT_TRUE(num_equal(num_signed_min(c.size), &c.min));
        EXPECT_TRUE(num_equal(num_signed_max(c.size), &c.max));
        EXPECT_TRUE(num_equal(num_unsigned_max(c.size), &c.umax));
    }
    EXPECT_EQ(num_signed_min(0), nullptr);
    EXPECT_EQ(num_unsigned_max(9), nullptr);
    EXPECT_EQ(num_int_min32, INT32_MIN);
    EXPECT_EQ(num_long_max32, INT32_MAX);
    EXPECT_EQ(num_longlong_size, 8);

    // A target whose 2-byte type ranges over -1000 to 1000 (unsigned up to 2000).
    num_value min = neg(1000), max = pos(1000), umax = pos(2000);
    num_set_size_limits(2, &min, &max, &umax);
    num_set_limit_words(-1000, 1000, -70000, 70000);
    // Only values beyond the size in bytes are replaced by a limit.
    num_value n = pos(70000), u = pos(70000), m = neg(70000), fits = pos(40000);
    EXPECT_EQ(num_fit(&fits, 2, 0, 1, true), &fits);
    EXPECT_TRUE(is_value(num_fit(&n, 2, 0, 1, false), false, 1000));
    EXPECT_TRUE(is_value(num_fit(&u, 2, 0, 1, true), false, 2000));
    EXPECT_TRUE(is_value(num_fit(&m, 2, 0, 1, false), true, 1000));
    EXPECT_EQ(num_int_min32, -1000);
    EXPECT_EQ(num_long_max32, 70000);
    num_set_size_limits(12, &min, &max, &umax); // ignored

    num_limits_reset();
    EXPECT_TRUE(num_equal(num_signed_max(2), &initial[1].max));
    EXPECT_EQ(num_int_min32, INT32_MIN);
}

} // namespace
