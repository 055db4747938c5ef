// Tests of the text steps of REAL values: the parts of a realnumber and the base-2
// split of a C double constant.
#include <cstring>

#include "compiler/ast/real_value.h"
#include "records_fixture.h"

namespace {

TEST(RealText, PartsOfARealnumber) {
    struct Case {
        const char* text;
        const char* mantissa;
        int32_t fraction;
        const char* exponent;
        const char* kept;
    } cases[] = {
        {"1.50E2", "150", 2, "2", "1.50E2"},
        {"0.001", "0001", 3, "", "0.001"},
        {"-12.5e-3", "-125", 1, "-3", "-12.5e-3"},
        {" 1 .\t5\r\nE 2", "15", 1, "2", "1.5E2"},
        {"42", "42", 0, "", "42"},
        {"1234567890123456789012345.5", "12345678901234567890123455", 1, "", "1234567890123456789012345.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        real_text_parts parts = scan_real_text(c.text, std::strlen(c.text));
        EXPECT_EQ(parts.mantissa_digits, c.mantissa);
        EXPECT_EQ(parts.fraction_digits, c.fraction);
        EXPECT_EQ(parts.exponent_digits, c.exponent);
        EXPECT_EQ(parts.text, c.kept);
    }
    // Only the given length is read.
    EXPECT_EQ(scan_real_text("3.25E7", 4).mantissa_digits, "325");
}

TEST(RealText, DoubleConstantsSplitIntoMantissaAndBase2Exponent) {
    struct Case {
        const char* text;
        int64_t mantissa;
        int32_t exponent;
    } cases[] = {
        {"1", 1, 0},       // 1 * 2^0
        {"0.75", 3, -2},   // 3 * 2^-2
        {"2.5", 5, -1},    // 5 * 2^-1
        {"6", 3, 1},       // 3 * 2^1
        {"-0.75", -3, -2}, // the sign stays with the mantissa
        {"1024", 1, 10},   // 0.1 = 0.8 * 2^-3 has no finite binary fraction: the doubling stops at
        // 0.8 * 2^26 = 53687091.2, whose fraction 0.2 is below 1e-8 of the whole (0.54).
        {"0.1", 53687091, -29},
        // truncated
        {"0", 0, -32},
        {"not a number", 0, -32},
        {"inf", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double_parts parts = split_double_text(c.text);
        EXPECT_EQ(parts.mantissa, c.mantissa);
        EXPECT_EQ(parts.exponent, c.exponent);
    }
}

} // namespace
