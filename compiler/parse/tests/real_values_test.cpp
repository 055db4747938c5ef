// Tests of the REAL reader: numbers, realnumbers and their negative forms, the special
// values, and the { mantissa, base, exponent } notation with its messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/real_value.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/parse/value_parser.h"
#include "value_reader_fixture.h"

namespace {

class RealValues : public ValueReaderTest {
protected:
    // The REAL read from the text: form, mantissa and exponent ("(none)" when absent).
    struct read_real {
        int32_t form;
        std::string mantissa;
        std::string exponent;
    };
    read_real read_value(const std::string& text) {
        read(text);
        value_node* value = parse_real_value(predefined_real);
        if (value == nullptr) return {-1, "(none)", "(none)"};
        EXPECT_EQ(value->type, predefined_real);
        const real_value* r = value->payload[0].real;
        return {r->form, number_text(r->mantissa), number_text(r->exponent)};
    }
};

TEST_F(RealValues, NumbersRealnumbersAndSpecialValues) {
    struct Case {
        const char* text;
        int32_t form;
        const char* mantissa;
        const char* exponent;
        std::vector<std::string> ids;
    } cases[] = {
        {"0", REAL_ZERO, "(none)", "(none)", {}},
        {"15", REAL_BASE_10, "15", "0", {}},
        {"-0", REAL_MINUS_ZERO, "(none)", "(none)", {}},
        {"-15", REAL_BASE_10, "-15", "0", {}},
        {"3.25", REAL_BASE_10, "325", "-2", {}},
        {"-3.25E4", REAL_BASE_10, "-325", "2", {}},
        // A negative zero written with a point or exponent is warned and made zero.
        {"-0.0", REAL_BASE_10, "0", "-1", {"A1243W"}},
        {"-0.0E5", REAL_BASE_10, "0", "4", {"A1243W"}},
        {"PLUS-INFINITY", REAL_PLUS_INFINITY, "(none)", "(none)", {}},
        {"MINUS-INFINITY", REAL_MINUS_INFINITY, "(none)", "(none)", {}},
        {"NOT-A-NUMBER", REAL_NOT_A_NUMBER, "(none)", "(none)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        read_real r = read_value(c.text);
        EXPECT_EQ(r.form, c.form);
        EXPECT_EQ(r.mantissa, c.mantissa);
        EXPECT_EQ(r.exponent, c.exponent);
        EXPECT_EQ(message_ids(), c.ids) << messages();
        EXPECT_EQ(current_token.code, TK_EOF);
    }
}

TEST_F(RealValues, NegativeZeroRealnumberKeepsThePlainZeroText) {
    read("-0.00");
    value_node* value = parse_real_value(predefined_real);
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value->payload[0].real->text, "0");
    EXPECT_EQ(value->payload[0].real->mantissa->payload[0].number->sign, 0);
    EXPECT_TRUE(said("A1243W: A negative zero 'RealValue' shall not have a decimal point, a fractional part, "
                     "and an exponential part."))
        << messages();
}

TEST_F(RealValues, TokensThatBeginNoRealValue) {
    EXPECT_EQ(read_value("- x").form, -1);
    EXPECT_TRUE(said("expecting a number or realnumber but found")) << messages();
    EXPECT_EQ(read_value("TRUE").form, -1);
    EXPECT_TRUE(said("expecting a '{', 0, PLUS-INFINITY, or MINUS-INFINITY but found TRUE")) << messages();
}

TEST_F(RealValues, MantissaBaseExponentNotation) {
    struct Case {
        const char* text;
        int32_t form;
        const char* mantissa;
        const char* exponent;
        std::vector<std::string> ids;
    } cases[] = {
        {"{ mantissa 3, base 2, exponent -2 }", REAL_BASE_2, "3", "-2", {}},
        {"{ mantissa -314, base 10, exponent -2 }", REAL_BASE_10, "-314", "-2", {}},
        // Zero in the alternate form is warned; so is a base other than 2 and 10.
        {"{ mantissa 0, base 10, exponent 5 }", REAL_BASE_10, "0", "5", {"A0367W"}},
        {"{ mantissa 1, base 3, exponent 1 }", REAL_BASE_10, "1", "1", {"A0160E"}},
        {"{ mantissa 1, base 16, exponent 1 }", REAL_BASE_10, "1", "1", {"A0160E"}},
        // A missing comma is assumed.
        {"{ mantissa 5, base 10 exponent 2 }", REAL_BASE_10, "5", "2", {"A0226E"}},
        // The identifiers left out (1990 notation).
        {"{ 5, 2, 7 }", REAL_BASE_2, "5", "7", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        read_real r = read_value(c.text);
        EXPECT_EQ(r.form, c.form);
        EXPECT_EQ(r.mantissa, c.mantissa);
        EXPECT_EQ(r.exponent, c.exponent);
        EXPECT_EQ(message_ids(), c.ids) << messages();
        EXPECT_EQ(current_token.code, TK_EOF);
    }
    read_value("{ mantissa 1, base 3, exponent 1 }");
    EXPECT_TRUE(said("A0160E: The base of a REAL value must be 2 or 10.")) << messages();
    read_value("{ mantissa 0, base 2, exponent 0 }");
    EXPECT_TRUE(said("A0367W: The form '0' of NumericRealValue should be used for zero values, and not the "
                     "alternate form."))
        << messages();
}

TEST_F(RealValues, ZeroMantissaAfterAnErrorIsNotWarned) {
    // The error in the mantissa (a missing NUMBER after '-') takes the A0367W warning away.
    read("{ mantissa - , base 10, exponent 5 }");
    parse_real_value(predefined_real);
    std::vector<std::string> ids = message_ids();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "A0367W"), 0) << messages();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "A0120E"), 1) << messages();
}

TEST_F(RealValues, IdentifiersAndTheirAbsenceCountAsSyntaxConstructs) {
    // Without a syntax option the first construct of one edition is recorded, and one of
    // the other edition is warned as mixing.
    read_value("{ mantissa 5, 10, exponent 2 }");
    EXPECT_TRUE(syntax_construct_recorded());
    EXPECT_EQ(syntax_recorded_kind(), SYNTAX_LATER);
    EXPECT_STREQ(syntax_recorded_text(), "mantissa");
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0427W"}) << messages();
    EXPECT_TRUE(said("identifier \"base\" missing")) << messages();
}

TEST_F(RealValues, MissingPartUnderTheLaterSyntaxEndsTheRun) {
    struct Case {
        syntax_option option;
        const char* text;
        const char* expected;
    } cases[] = {
        {syntax_option::given_2008, "{ base 10, exponent 1 }", "expecting identifier \"mantissa\" but found"},
        {syntax_option::none, "{ base 10, exponent 1 }",
         "expecting identifier \"mantissa\" or NUMBER but found"},
        {syntax_option::given_2008, "{ mantissa 1, exponent 1 }", "expecting identifier \"base\" but found"},
        {syntax_option::none, "{ mantissa 1, base 2, }",
         "expecting identifier \"exponent\" or NUMBER but found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        use_syntax(c.option);
        read(c.text);
        EXPECT_THROW(parse_real_value(predefined_real), fatal_exit_jump);
        EXPECT_TRUE(said(c.expected)) << messages();
    }
}

TEST_F(RealValues, UnderThe1990SyntaxTheIdentifiersMayBeLeftOut) {
    use_syntax(syntax_option::given_1990);
    read_real r = read_value("{ 25, 10, -1 }");
    EXPECT_EQ(r.form, REAL_BASE_10);
    EXPECT_EQ(r.mantissa, "25");
    EXPECT_EQ(r.exponent, "-1");
    EXPECT_TRUE(message_ids().empty()) << messages();
}

} // namespace
