// Whether a REAL type admits PLUS-INFINITY, MINUS-INFINITY or NOT-A-NUMBER: the answer
// follows the type's effective constraint, and a user-defined constraint leaves every
// value possible.
#include <gtest/gtest.h>

#include "compiler/check/string_values.h"
#include "compiler/check/tests/constraint_fixture.h"

namespace {

struct special_case {
    const char* text; // the module text; the type asked about is T
    bool allows;
};

class RealSpecialValues : public ConstraintCheckTest, public ::testing::WithParamInterface<special_case> {};

TEST_P(RealSpecialValues, FollowTheConstraint) {
    const special_case& c = GetParam();
    type_info* info = derive(c.text, "T");
    ASSERT_NE(info, nullptr) << messages();
    EXPECT_EQ(real_type_allows_special(info), c.allows) << c.text;
}

const special_case special_cases[] = {
    {"T ::= REAL (0..10)", false},
    {"T ::= REAL (0 | 1)", false},
    {"T ::= REAL (0..PLUS-INFINITY)", true},
    {"T ::= REAL (MINUS-INFINITY..0)", true},
    {"T ::= REAL (MINUS-INFINITY | 5)", true},
    {"T ::= REAL (NOT-A-NUMBER)", true},
    {"T ::= REAL (ALL EXCEPT 0)", true},
    {"T ::= REAL (ALL EXCEPT (MINUS-INFINITY | PLUS-INFINITY | NOT-A-NUMBER))", false},
    {"T ::= REAL (CONSTRAINED BY {})", true},
};
INSTANTIATE_TEST_SUITE_P(Cases, RealSpecialValues, ::testing::ValuesIn(special_cases));

// A record without constraints admits every REAL value.
TEST(RealSpecialValuesWithoutConstraints, AreAllowed) {
    type_info info{};
    EXPECT_TRUE(real_type_allows_special(&info));
}

} // namespace
