// Tests of REAL values and decimal REAL text: classification and special values, the binary
// split, the store into a field's width, the bound check, and the parsing, rewriting,
// conversion and comparison of decimal texts.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "runtime/core/memory_manager.h"
#include "runtime/core/real_decimal.h"
#include "runtime/core/real_values.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/tests/test_world.h"

namespace {

double from_bits(uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}
float float_from_bits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
uint64_t bits_of(double d) {
    uint64_t b;
    std::memcpy(&b, &d, 8);
    return b;
}
uint32_t bits_of(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

TEST(RealSpecial, Classification) {
    double largest = from_bits(0x7FEFFFFFFFFFFFFFull);
    float largest_float = float_from_bits(0x7F7FFFFFu);
    double infinity = std::numeric_limits<double>::infinity();
    float minus_infinity = -std::numeric_limits<float>::infinity();
    double big = 1.5e308, nan = std::nan(""), minus_zero = -0.0, zero = 0.0, ordinary = -2.5;
    float below = 3.0e38f;
    // The largest finite values are ordinary numbers; only the infinities are special.
    EXPECT_EQ(real_special_kind(&largest, 8), REAL_ORDINARY);
    EXPECT_EQ(real_special_kind(&largest_float, 4), REAL_ORDINARY);
    EXPECT_EQ(real_special_kind(&infinity, 8), REAL_PLUS_INFINITY);
    EXPECT_EQ(real_special_kind(&minus_infinity, 4), REAL_MINUS_INFINITY);
    EXPECT_EQ(real_special_kind(&big, 8), REAL_ORDINARY);
    EXPECT_EQ(real_special_kind(&below, 4), REAL_ORDINARY);
    EXPECT_EQ(real_special_kind(&nan, 8), REAL_NOT_A_NUMBER);
    EXPECT_EQ(real_special_kind(&minus_zero, 8), REAL_MINUS_ZERO);
    EXPECT_EQ(real_special_kind(&zero, 8), REAL_ZERO);
    EXPECT_EQ(real_special_kind(&ordinary, 8), REAL_ORDINARY);
    EXPECT_TRUE(real_is_special(&nan, 8, REAL_NOT_A_NUMBER));
    EXPECT_FALSE(real_is_special(&zero, 8, REAL_MINUS_ZERO));
    EXPECT_STREQ(real_value_special_name(&infinity, 8, true), "PLUS_INFINITY");
    EXPECT_STREQ(real_value_special_name(&infinity, 8, false), "PLUS-INFINITY");
    EXPECT_EQ(real_value_special_name(&largest, 8, false), nullptr);
    EXPECT_EQ(real_value_special_name(&ordinary, 8, false), nullptr);
}

TEST(RealSpecial, SetAndNames) {
    struct Case {
        int32_t code;
        uint64_t double_bits;
        uint32_t float_bits;
        const char* stored;
        const char* shown;
    } cases[] = {
        {64, 0x7FF0000000000000ull, 0x7F800000u, "PLUS_INFINITY", "PLUS-INFINITY"},
        {65, 0xFFF0000000000000ull, 0xFF800000u, "MINUS_INFINITY", "MINUS-INFINITY"},
        {66, 0xFFF8000000000000ull, 0xFFC00000u, "NOT_A_NUMBER", "NOT-A-NUMBER"},
        {67, 0x8000000000000000ull, 0x80000000u, "-0", "-0"},
    };
    for (const Case& c : cases) {
        double d = 1;
        float f = 1;
        EXPECT_TRUE(real_set_special(&d, 8, c.code));
        EXPECT_TRUE(real_set_special(&f, 4, c.code));
        EXPECT_EQ(bits_of(d), c.double_bits);
        EXPECT_EQ(bits_of(f), c.float_bits);
        EXPECT_STREQ(real_special_name(c.code, true), c.stored);
        EXPECT_STREQ(real_special_name(c.code, false), c.shown);
        EXPECT_EQ(real_word_code(c.stored), c.code);
        EXPECT_EQ(real_word_code(c.shown), c.code);
    }
    double d = 7;
    EXPECT_FALSE(real_set_special(&d, 8, 0));
    EXPECT_FALSE(real_set_special(&d, 8, 68));
    EXPECT_EQ(d, 7);
    EXPECT_STREQ(real_special_name(0, false), "0");
    EXPECT_EQ(real_special_name(5, false), nullptr);
    EXPECT_EQ(real_word_code(" PLUS_INFINITY"), -1);
    EXPECT_EQ(real_word_code("PLUS_INFINITY "), -1);
}

TEST(RealSplit, OddMantissaAndExponent) {
    struct Case {
        double value;
        std::vector<unsigned char> mantissa;
        int32_t exponent;
    } cases[] = {
        {1.0, {0x01}, 0},
        {0.75, {0x03}, -2},
        {std::ldexp(1.0, 1023), {0x01}, 1023},
        {3 * std::ldexp(1.0, -1074), {0x03}, -1074},
        {-6.0, {0x03}, 1},
        {0.1, {0x0C, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCD}, -55},
        {DBL_MAX / 2, {0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 970},
    };
    for (const Case& c : cases) {
        unsigned char octets[8] = {};
        uint32_t count = 0;
        int32_t exponent = 0;
        real_split_binary(c.value, &exponent, &count, octets);
        EXPECT_EQ(std::vector<unsigned char>(octets, octets + count), c.mantissa) << c.value;
        EXPECT_EQ(exponent, c.exponent) << c.value;
    }
    EXPECT_EQ(real_exponent_octet_count(0), 1u);
    EXPECT_EQ(real_exponent_octet_count(127), 1u);
    EXPECT_EQ(real_exponent_octet_count(128), 2u);
    EXPECT_EQ(real_exponent_octet_count(-128), 1u);
    EXPECT_EQ(real_exponent_octet_count(-129), 2u);
    EXPECT_EQ(real_exponent_octet_count(-1074), 2u);
    EXPECT_EQ(real_exponent_octet_count(1 << 24), 4u);
}

TEST(RealStoreLocal, FloatAndDoubleFields) {
    TestWorld world;
    float f = 0;
    double d = 0;
    world->inner->lastMessageNumber = 0;
    world->internalFlags |= IF_TRACING | IF_PRINT_DIAGNOSTICS;
    EXPECT_EQ(world.call([&] { real_store_local(world.get(), &f, 4, 1e39); }), 5);
    EXPECT_EQ(world->inner->lastMessageNumber, MSG_REAL_TOO_LARGE);
    EXPECT_EQ(world->internalFlags & (IF_TRACING | IF_PRINT_DIAGNOSTICS), 0u);
    // The largest double is a number too large for a float; the infinities stay infinities.
    EXPECT_EQ(world.call([&] { real_store_local(world.get(), &f, 4, DBL_MAX); }), 5);
    EXPECT_EQ(world.call([&] { real_store_local(world.get(), &f, 4, -HUGE_VAL); }), 0);
    EXPECT_EQ(bits_of(f), 0xFF800000u);
    EXPECT_EQ(world.call([&] { real_store_local(world.get(), &f, 4, double(FLT_MAX)); }), 0);
    EXPECT_EQ(bits_of(f), 0x7F7FFFFFu);
    EXPECT_EQ(world.call([&] { real_store_local(world.get(), &f, 4, 3.0e38); }), 0);
    EXPECT_EQ(f, 3.0e38f);
    EXPECT_EQ(world.call([&] { real_store_local(world.get(), &d, 8, 1e300); }), 0);
    EXPECT_EQ(d, 1e300);
    EXPECT_EQ(world.call([&] { real_store_local(world.get(), &d, 5, 1.0); }), 15);
    EXPECT_NE(world.message().find("0030S: Unknown size 5"), std::string::npos) << world.message();
}

ct_type_entry real_type(uint32_t kind, uint32_t c_size, uint16_t aux_word) {
    ct_type_entry e = TableBuilder::entry(kind, c_size, "REAL");
    e.aux_word = aux_word;
    return e;
}

TEST(RealBoundCheck, SingleValuesAndRanges) {
    TestWorld world;
    const ct_type_entry binary = real_type(K_REAL, 8, 8);
    const ct_type_entry single = real_type(K_REAL, 4, 4);
    const ct_type_entry text = real_type(K_REAL_DECIMAL, 8, 8);
    const char* plus_infinity = "PLUS_INFINITY";
    const char* letters = "12abc";
    double open_range[2] = {0, HUGE_VAL};
    double wide_range[2] = {0, DBL_MAX};
    double unit_range[2] = {0, 1};
    EXPECT_EQ(real_bound_check(world.get(), plus_infinity, open_range, &text, &binary, 1), 0);
    EXPECT_EQ(real_bound_check(world.get(), plus_infinity, wide_range, &text, &binary, 1), 1);
    EXPECT_EQ(real_bound_check(world.get(), plus_infinity, unit_range, &text, &binary, 1), 1);
    EXPECT_EQ(real_bound_check(world.get(), letters, unit_range, &text, &binary, 1), 4);
    double nan = std::nan(""), minus_zero = -0.0, half = 0.5, two = 2;
    EXPECT_EQ(real_bound_check(world.get(), &nan, &nan, &binary, &binary, 0), 0);
    EXPECT_EQ(real_bound_check(world.get(), &minus_zero, unit_range, &binary, &binary, 1), 1);
    EXPECT_EQ(real_bound_check(world.get(), &half, unit_range, &binary, &binary, 1), 0);
    EXPECT_EQ(real_bound_check(world.get(), &two, unit_range, &binary, &binary, 1), 1);
    EXPECT_EQ(real_bound_check(world.get(), &half, &half, &binary, &binary, 0), 0);
    // A float value against a double bound: both rounded to float.
    float tenth = 0.1f;
    double double_tenth = 0.1;
    EXPECT_EQ(real_bound_check(world.get(), &tenth, &double_tenth, &single, &binary, 0), 0);
    EXPECT_EQ(real_bound_check(world.get(), &double_tenth, &double_tenth, &binary, &binary, 0), 0);
    // Text bounds: lower pointer, upper pointer at the bound type's aux_word.
    const char* bounds[2] = {"1.5", "1E1"};
    EXPECT_EQ(real_bound_check(world.get(), &two, bounds, &binary, &text, 1), 0);
    EXPECT_EQ(real_bound_check(world.get(), &half, bounds, &binary, &text, 1), 1);
    // Recording the tested value for the diagnostic.
    double infinity = HUGE_VAL;
    EXPECT_EQ(real_bound_check(world.get(), &infinity, unit_range, &binary, &binary, 3), 1);
    EXPECT_EQ(world->memoryErrorCode, 24);
    EXPECT_EQ(world->errorValuePointer, &world->errorRealValue);
    EXPECT_TRUE(std::isinf(world->errorRealValue));
    double largest = DBL_MAX;
    EXPECT_EQ(real_bound_check(world.get(), &largest, unit_range, &binary, &binary, 3), 1);
    EXPECT_EQ(world->errorRealValue, DBL_MAX);
    EXPECT_EQ(real_bound_check(world.get(), &half, &half, &binary, &binary, 2), 0);
    EXPECT_EQ(world->memoryErrorCode, 17);
    EXPECT_EQ(world->errorRealValue, 0.5);
    EXPECT_EQ(real_bound_check(world.get(), letters, &half, &text, &binary, 2), 4);
    EXPECT_EQ(world->memoryErrorCode, 18);
    EXPECT_EQ(world->errorValuePointer, letters);
}

TEST(RealCompare, OrderWithSpecialValues) {
    double nan = std::nan("");
    EXPECT_EQ(real_compare_double(nan, nan), 0);
    EXPECT_EQ(real_compare_double(nan, DBL_MAX), 1);
    EXPECT_EQ(real_compare_double(1, nan), -1);
    EXPECT_EQ(real_compare_double(-0.0, 0.0), -1);
    EXPECT_EQ(real_compare_double(0.0, -0.0), 1);
    EXPECT_EQ(real_compare_double(-0.0, -0.0), 0);
    EXPECT_EQ(real_compare_double(1, 2), -1);
    EXPECT_EQ(real_compare_float(0.1f, 0.1f), 0);
}

TEST(RealTextToDouble, NumbersAndWords) {
    TestWorld world;
    double v = 0;
    EXPECT_TRUE(real_text_to_double(world.get(), "1.5", &v));
    EXPECT_EQ(v, 1.5);
    EXPECT_TRUE(real_text_to_double(world.get(), "-2.5E2  ", &v));
    EXPECT_EQ(v, -250);
    EXPECT_TRUE(real_text_to_double(world.get(), "NOT_A_NUMBER", &v));
    EXPECT_EQ(bits_of(v), 0xFFF8000000000000ull);
    EXPECT_TRUE(real_text_to_double(world.get(), "MINUS_INFINITY", &v));
    EXPECT_EQ(v, -HUGE_VAL);
    EXPECT_FALSE(real_text_to_double(world.get(), "0x10", &v));
    EXPECT_FALSE(real_text_to_double(world.get(), "12abc", &v));
    EXPECT_FALSE(real_text_to_double(world.get(), "", &v));
    EXPECT_FALSE(real_text_to_double(world.get(), "PLUS-INFINITY", &v));
}

TEST(DecimalParse, ResultsAndScientificExponent) {
    struct Case {
        const char* text;
        int32_t result;
        bool negative;
        int32_t exponent;
    } cases[] = {
        {" - 12.5 E - 3 ", RDP_OK, true, -2},
        {"12.5", RDP_OK, false, 1},
        {"0.005", RDP_OK, false, -3},
        {"1E+", RDP_OK, false, 0},
        {"1.2.3", RDP_INVALID, false, 0},
        {"E5", RDP_NO_MANTISSA, false, 0},
        {"1E", RDP_NO_EXPONENT_DIGITS, false, 0},
        {"1Ex", RDP_INVALID, false, 0},
        {"1E2147483648", RDP_EXPONENT_TOO_LARGE, false, 0},
        {"", RDP_EMPTY, false, 0},
        {"   ", RDP_EMPTY, false, 0},
        {"PLUS_INFINITY", RDP_INVALID, false, 0},
        {".", RDP_INVALID, false, 0},
    };
    for (const Case& c : cases) {
        real_decimal_record r{};
        EXPECT_EQ(real_parse_decimal(c.text, &r), c.result) << c.text;
        if (c.result == RDP_OK) {
            EXPECT_EQ(r.negative != 0, c.negative) << c.text;
            EXPECT_EQ(r.exponent, c.exponent) << c.text;
        }
    }
    real_decimal_record zero{};
    EXPECT_EQ(real_parse_decimal("-0.00", &zero), RDP_OK);
    EXPECT_EQ(zero.first, nullptr);
    EXPECT_EQ(zero.flags & RD_MINUS_ZERO, RD_MINUS_ZERO);
    int32_t value = 0;
    EXPECT_EQ(real_parse_exponent(" - 12x", &value), 5);
    EXPECT_EQ(value, -12);
    EXPECT_EQ(real_parse_exponent("", &value), -3);
    EXPECT_EQ(real_parse_exponent("x", &value), -4);
}

std::string formatted(const char* text, uint8_t flags) {
    real_decimal_record r{};
    r.flags = flags;
    EXPECT_EQ(real_parse_decimal(text, &r), RDP_OK) << text;
    std::string out(real_format_size(&r, std::strlen(text)), '\0');
    real_format_decimal(&r, out.data());
    return out.c_str();
}

TEST(DecimalFormat, CanonicalScientificPositional) {
    struct Case {
        const char* text;
        uint8_t flags;
        const char* expected;
    } cases[] = {
        {"0.000", RD_CANONICAL, "0"},
        {"-0.0", RD_CANONICAL, "-0"},
        {"1,5", RD_CANONICAL, "15.E-1"},
        {"12.50", RD_CANONICAL, "125.E-1"},
        {"1", RD_CANONICAL, "1.E+0"},
        {"-0.005", RD_CANONICAL, "-5.E-3"},
        {"100", RD_CANONICAL, "1.E2"},
        {"10.0", RD_CANONICAL, "1.E1"},
        {"1.5E3", RD_CANONICAL, "15.E2"},
        {"12.50", 0, "1.25E1"},
        {"7", 0, "7.0E0"},
        {"0.05", 0, "5.0E-2"},
        {"1.25E1", RD_POSITIONAL, "12.5"},
        {"5E-3", RD_POSITIONAL, "0.005"},
        {"1E3", RD_POSITIONAL, "1000"},
        {"-4.5", RD_POSITIONAL, "-4.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatted(c.text, c.flags), c.expected) << c.text;
}

TEST(DecimalCheck, RaisesTheParseFailures) {
    TestWorld world;
    VyrGlobal* state = world.get();
    struct Case {
        const char* text;
        int32_t row;
    } cases[] = {
        {"E5", MSG_EXPECTED_MANTISSA_DIGITS},
        {"1E", MSG_EXPECTED_EXPONENT_DIGITS},
        {"1E9999999999", MSG_EXPONENT_TOO_LONG},
        {"", MSG_INVALID_DECIMAL_REAL},
        {"x", MSG_INVALID_DECIMAL_REAL},
        {"1.5", 0},
    };
    for (const Case& c : cases) {
        real_decimal_record r{};
        world->inner->lastMessageNumber = 0;
        int32_t code = world.call([&] { real_decimal_check(&state, c.text, &r); });
        EXPECT_EQ(code ? world->inner->lastMessageNumber : 0, c.row) << c.text;
    }
}

TEST(DecimalReformat, HandsTheScientificFormToTheOutput) {
    TestWorld world;
    struct Output {
        VyrGlobal* world;
        std::string text;
    } output{world.get(), {}};
    real_decimal_reformat(&output, "012.50", [](void* state, const char* text, int32_t) {
        static_cast<Output*>(state)->text = text;
    });
    EXPECT_EQ(output.text, "1.25E1");
}

TEST(DecimalToDouble, ValuesFormsAndErrors) {
    TestWorld world;
    real_error errors[REAL_ERROR_SLOTS];
    double v = 0;
    int32_t form = -1;
    auto run = [&](const std::string& text, bool want, int32_t expected) {
        return real_decimal_to_double(world.get(), want ? &v : nullptr, text.size(), text.data(), errors, expected,
                                      &form);
    };
    EXPECT_EQ(run("12.5E2", true, 0), 0);
    EXPECT_EQ(v, 1250.0);
    EXPECT_EQ(form, 3);
    EXPECT_EQ(run("1.5", false, 1), 1);
    EXPECT_EQ(errors[0].row, MSG_INVALID_NR1);
    EXPECT_EQ(errors[0].argument, 2);
    EXPECT_EQ(run("0.0", true, 0), 1);
    EXPECT_EQ(errors[0].row, MSG_REAL_ZERO_WITH_CONTENTS);
    EXPECT_EQ(form, 2);
    EXPECT_EQ(run("0.0", false, 0), 0);
    EXPECT_EQ(run("1e400", true, 0), 1);
    EXPECT_EQ(errors[0].row, MSG_REAL_TOO_LARGE);
    EXPECT_EQ(run("15", false, 0), 0);
    EXPECT_EQ(form, 1);
    EXPECT_EQ(run("12x", false, 0), 1);
    EXPECT_EQ(errors[0].row, MSG_MISENCODED);
    EXPECT_EQ(run("1E", false, 3), 1);
    EXPECT_EQ(errors[0].row, MSG_EXPECTED_EXPONENT_DIGITS);
    EXPECT_EQ(run("   ", true, 0), 0);
    EXPECT_EQ(form, 0);
    EXPECT_EQ(run("-.5", true, 2), 0);
    EXPECT_EQ(v, -0.5);
    // Only the first 20 significant digits are used; the rest scale the value.
    const std::string digits = "1234567890123456789012345";
    EXPECT_EQ(run(digits + "E0", true, 3), 0);
    double with_exponent = v;
    EXPECT_EQ(run(digits, true, 1), 0);
    EXPECT_DOUBLE_EQ(with_exponent, v);
    EXPECT_DOUBLE_EQ(v, 1.234567890123456789e24);
    // Zeros before the first significant digit are not significant.
    EXPECT_EQ(run("0.000000000000000000000001234", true, 2), 0);
    EXPECT_DOUBLE_EQ(v, 1.234e-24);
    EXPECT_EQ(run("0.1", true, 2), 0);
    EXPECT_EQ(v, 0.1);
}

TEST(DecimalZero, ZeroTexts) {
    EXPECT_EQ(real_text_is_zero("0.000"), 1);
    EXPECT_EQ(real_text_is_zero("+0"), 1);
    EXPECT_EQ(real_text_is_zero("  0."), 1);
    EXPECT_EQ(real_text_is_zero("-0.0"), 0);
    EXPECT_EQ(real_text_is_zero("0E5"), 0);
    EXPECT_EQ(real_text_is_zero("."), 0);
    EXPECT_EQ(real_text_is_zero("0.01"), 0);
    EXPECT_EQ(decimal_text_is_zero("-0.0"), 1);
    EXPECT_EQ(decimal_zero_kind("0E5"), 1);
    EXPECT_EQ(decimal_zero_kind("-0,000"), 2);
    EXPECT_EQ(decimal_zero_kind("0.5"), 0);
}

TEST(DecimalCompare, ByValue) {
    TestWorld world;
    struct Case {
        const char* a;
        const char* b;
        int32_t result;
    } cases[] = {
        {"1.50", "1.5", 0},
        {"-0", "0", 2},
        {"NOT_A_NUMBER", "PLUS_INFINITY", 3},
        {"NOT_A_NUMBER", "NOT_A_NUMBER", 0},
        {"MINUS_INFINITY", "-1E300", 2},
        {"PLUS_INFINITY", "1E300", 3},
        {"letters", "1", 4},
        {"2", "10", 2},
        {"-2", "-10", 3},
        {"1E2", "100", 0},
        {"0.0", "0", 0},
        {"0", "0.001", 2},
        {"-0.001", "-0", 2},
        {"12.345", "12.34", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(real_text_compare(world.get(), c.a, c.b), c.result) << c.a << " vs " << c.b;
    EXPECT_EQ(real_text_compare(world.get(), nullptr, "1"), 4);
}

TEST(DecimalCompare, Exact) {
    TestWorld world;
    struct Case {
        const char* a;
        const char* b;
        int32_t result;
    } cases[] = {
        {"0.000", "0", 0},
        {"1", "0", 1},
        {"-5", "0", -1},
        {"0", "-5", 1},
        {"123456789012345678901234567890", "123456789012345678901234567891", -1},
        {"1.5E3", "1500", 0},
        {"1500.0", "15E2", 0},
        {"-2", "-10", 1},
        {"PLUS_INFINITY", "1E999", 1},
        {"1E999", "PLUS_INFINITY", -1},
        {"MINUS_INFINITY", "-1E999", -1},
        {"0.1", "0.09999999999999999999999", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decimal_compare(world.get(), c.a, c.b), c.result) << c.a << " vs " << c.b;
    decimal_digits d{};
    ASSERT_TRUE(decimal_to_digits(nullptr, " -001.2300E2", &d));
    EXPECT_STREQ(d.digits, "-123");
    EXPECT_EQ(d.exponent, 0);
    std::free(d.digits);
    EXPECT_EQ(digits_compare("-0099", "100"), -1);
}

// A process allocator that fails every request once armed.
bool refuse_allocations = false;
void* refusing_allocate(size_t n) {
    return refuse_allocations ? nullptr : std::malloc(n);
}

TEST(DecimalCompare, ADigitStringThatCannotBeAllocatedIsReported) {
    vyr_process_allocate = refusing_allocate;
    {
        TestWorld world;
        refuse_allocations = true;
        world->inner->lastMessageNumber = 0;
        int32_t code = world.call([&] { decimal_compare(world.get(), "1.5", "2.5"); });
        refuse_allocations = false;
        EXPECT_EQ(code, 8);
        EXPECT_EQ(world->inner->lastMessageNumber, 48);
        EXPECT_NE(world.message().find("0085S: Memory allocation failed"), std::string::npos) << world.message();
    }
    vyr_process_allocate = nullptr;
}

} // namespace
