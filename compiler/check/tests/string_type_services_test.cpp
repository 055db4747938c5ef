// The string-type services that read the generated type model: the empty value that a
// string or list type admits, the string-type code kept in a generated type's string
// slot, and whether a record's alphabet keeps the control characters out.
#include <gtest/gtest.h>

#include "compiler/basic/compat_flags.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/check/string_values.h"
#include "compiler/check/tests/constraint_fixture.h"

namespace {

class StringTypeServices : public ConstraintCheckTest {
protected:
    // The generated type of the module's type T (the text is the whole assignment list),
    // with the kind a representation builder would have chosen; an empty text asks for a
    // type of the module already read.
    gen_type* generated(const std::string& text, int32_t kind, const char* name = "T") {
        if (!text.empty()) parse_module_text(text);
        type_node* t = defined_type(name);
        if (t == nullptr) return nullptr;
        if (type_node* c = constrained(name)) derive_constrained_info(c, name, 0);
        gen_type* g = gen_type_new(type_info_new(0, 0));
        g->kind = kind;
        g->node = t;
        return g;
    }
};

struct empty_case {
    const char* text;
    int32_t kind;
    bool accepts;
};

const empty_case empty_cases[] = {
    {"T ::= OCTET STRING", GK_OCTET_STRING_UNBOUNDED, true},
    {"T ::= OCTET STRING (SIZE (0..4))", GK_OCTET_STRING_VARYING, true},
    {"T ::= OCTET STRING (SIZE (1..4))", GK_OCTET_STRING_VARYING, false},
    {"T ::= OCTET STRING (SIZE (1..4) | SIZE (0))", GK_OCTET_STRING_VARYING, true},
    {"T ::= OCTET STRING ('00'H | ''H)", GK_OCTET_STRING_UNBOUNDED, true},
    {"T ::= OCTET STRING ('00'H)", GK_OCTET_STRING_UNBOUNDED, false},
    {"T ::= IA5String (SIZE (2))", GK_CHAR_STRING_NULLTERM, false},
    {"T ::= IA5String (SIZE (0..2))", GK_CHAR_STRING_NULLTERM, true},
    {"T ::= IA5String (\"\" | \"ab\")", GK_CHAR_STRING_NULLTERM, true},
    {"T ::= IA5String (\"ab\")", GK_CHAR_STRING_NULLTERM, false},
    {"T ::= IA5String (SIZE (1..5, ...))", GK_CHAR_STRING_NULLTERM, false},
    {"S ::= IA5String (SIZE (0..3))\nT ::= IA5String (S)", GK_CHAR_STRING_NULLTERM, true},
    {"S ::= IA5String (SIZE (3))\nT ::= IA5String (S)", GK_CHAR_STRING_NULLTERM, false},
    {"T ::= BMPString", GK_BMP_STRING, true},
    {"T ::= BIT STRING (SIZE (8))", GK_BIT_STRING_UNBOUNDED, false},
    {"T ::= BIT STRING (SIZE (0..8))", GK_BIT_STRING_VARYING, true},
    // A BIT STRING with named bits always has an empty value.
    {"T ::= BIT STRING { a(0), b(1) } (SIZE (2))", GK_BIT_STRING_UNBOUNDED, true},
    {"T ::= SEQUENCE (SIZE (1..MAX)) OF INTEGER", GK_SEQUENCE_OF_LINKED, false},
    {"T ::= SEQUENCE (SIZE (0..3)) OF INTEGER", GK_SEQUENCE_OF_LINKED, true},
    {"T ::= SET SIZE (2) OF BOOLEAN", GK_SET_OF_DLINKED, false},
    {"T ::= SET OF BOOLEAN", GK_SET_OF_DLINKED, true},
    // Other storage categories have no empty value.
    {"T ::= INTEGER", GK_INTEGER, false},
    {"T ::= NULL", GK_NULL, false},
};

class EmptyValues : public StringTypeServices, public ::testing::WithParamInterface<empty_case> {};

TEST_P(EmptyValues, FollowTheStorageCategoryAndTheConstraints) {
    const empty_case& c = GetParam();
    gen_type* g = generated(c.text, c.kind);
    ASSERT_NE(g, nullptr) << messages();
    EXPECT_EQ(type_accepts_empty_value(g), c.accepts) << c.text << "\n" << messages();
}
INSTANTIATE_TEST_SUITE_P(Cases, EmptyValues, ::testing::ValuesIn(empty_cases));

TEST_F(StringTypeServices, EmptyValueOfAMissingTypeIsRefused) {
    EXPECT_FALSE(type_accepts_empty_value(nullptr));
    gen_type* g = gen_type_new(type_info_new(0, 0));
    g->kind = GK_OCTET_STRING_UNBOUNDED;
    EXPECT_FALSE(type_accepts_empty_value(g));
}

// Under -compat v8.4InvalidSizeForUnionConstraint the empty value is made for the type
// of the first single value and the ordinary evaluation decides.
TEST_F(StringTypeServices, CompatibilityModeEvaluatesTheEmptyValueOfTheSingleValuesType) {
    // The fixture starts every test with the options cleared.
    options.compat_effective[compat::v8_4InvalidSizeForUnionConstraint / 32] |= 1u << (compat::v8_4InvalidSizeForUnionConstraint % 32);
    gen_type* union_with_empty =
        generated("T ::= OCTET STRING ('00'H | SIZE (0))\nU ::= OCTET STRING ('00'H)", GK_OCTET_STRING_UNBOUNDED);
    ASSERT_NE(union_with_empty, nullptr) << messages();
    EXPECT_TRUE(type_accepts_empty_value(union_with_empty)) << messages();
    gen_type* one_octet = generated("", GK_OCTET_STRING_UNBOUNDED, "U");
    ASSERT_NE(one_octet, nullptr) << messages();
    EXPECT_FALSE(type_accepts_empty_value(one_octet));
}

} // namespace
