// Tests of the REAL records made from texts: a realnumber as mantissa and base-10
// exponent (with the mantissa's excess digits moved into the exponent), and a C double
// constant as base-2 mantissa and exponent.
#include <cstring>
#include <string>

#include "compiler/basic/num_value.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/real_value.h"
#include "compiler/ast/value_node.h"
#include "types_fixture.h"

namespace {

class RealFromText : public TypesTest {
protected:
    void SetUp() override {
        TypesTest::SetUp();
        predefined_types_init();
    }
    static std::string number(const value_node* v) {
        EXPECT_NE(v, nullptr);
        if (v == nullptr) return "(none)";
        EXPECT_EQ(v->type, predefined_integer);
        return num_to_text(v->payload[0].number);
    }
};

TEST_F(RealFromText, RealnumbersBecomeMantissaTimesTenToTheExponent) {
    struct Case {
        const char* text;
        const char* mantissa;
        const char* exponent;
        const char* kept;
    } cases[] = {
        {"1.50E2", "150", "0", "1.50E2"}, // 150 * 10^(2-2)
        {"0.001", "1", "-3", "0.001"},    // leading zeros vanish
        {"-12.5e-3", "-125", "-4", "-12.5e-3"},
        {"2.5E+3", "25", "2", "2.5E+3"},
        {"42", "42", "0", "42"},
        {"0.0", "0", "-1", "0.0"},
        // 26 mantissa digits: the first 20 fit 64 bits (12345678901234567890 < 2^64), six are
        // dropped, raising the exponent by 6 before the fraction digit lowers it by 1.
        {"1234567890123456789012345.5", "12345678901234567890", "5", "1234567890123456789012345.5"},
        // 18446744073709551616 = 2^64 does not fit: one digit goes.
        {"18446744073709551616", "1844674407370955161", "1", "18446744073709551616"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        real_value* r = real_from_text(c.text, std::strlen(c.text));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->form, REAL_BASE_10);
        EXPECT_EQ(number(r->mantissa), c.mantissa);
        EXPECT_EQ(number(r->exponent), c.exponent);
        EXPECT_STREQ(r->text, c.kept);
    }
}

TEST_F(RealFromText, DoubleConstantsBecomeBase2Values) {
    struct Case {
        const char* text;
        const char* mantissa;
        const char* exponent;
    } cases[] = {
        {"0.75", "3", "-2"}, // 3 * 2^-2
        {"-6", "-3", "1"},   // -3 * 2^1
        {"1024", "1", "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        real_value* r = real_from_double_text(c.text);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->form, REAL_BASE_2);
        EXPECT_EQ(number(r->mantissa), c.mantissa);
        EXPECT_EQ(number(r->exponent), c.exponent);
        EXPECT_STREQ(r->text, c.text);
    }
}

} // namespace
