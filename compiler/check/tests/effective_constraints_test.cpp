// The effective constraints of constrained types: the value and size lists that the
// constraint element checks build, their narrowing by the parent type, and the messages
// of elements that do not fit their type.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/check/tests/constraint_fixture.h"

namespace {

struct value_list_case {
    const char* text;      // the module text
    const char* root;      // the root value list
    const char* full;      // the full value list
    const char* excluded;  // the excluded value list
    std::vector<std::string> messages;
};

class ValueLists : public ConstraintCheckTest, public ::testing::WithParamInterface<value_list_case> {};

TEST_P(ValueLists, AreBuiltFromTheConstraint) {
    const value_list_case& c = GetParam();
    type_info* info = derive(c.text, "T");
    // A constraint whose first element fails leaves the type without a record.
    EXPECT_EQ(info != nullptr ? list_text(info->root_values) : "no record", c.root);
    EXPECT_EQ(info != nullptr ? list_text(info->full_values) : "no record", c.full);
    EXPECT_EQ(info != nullptr ? list_text(info->excluded_values) : "no record", c.excluded);
    EXPECT_EQ(message_ids(), c.messages) << messages();
}

const value_list_case value_list_cases[] = {
    {"T ::= INTEGER (1..3 | 4..6)", "1..6", "1..6", "none", {}},
    {"T ::= INTEGER (1 | 3)", "1, 3", "1, 3", "none", {}},
    {"T ::= INTEGER (1 | 2)", "1..2", "1..2", "none", {}},
    {"T ::= INTEGER (1<..<5)", "2..4", "2..4", "none", {}},
    {"T ::= INTEGER (10..1)", "1..10", "1..10", "none", {"C0206W"}},
    {"T ::= INTEGER (0..MAX)", "0..4294967295", "0..4294967295", "none", {}},
    {"T ::= INTEGER (-1..MAX)", "-1..2147483647", "-1..2147483647", "none", {}},
    {"T ::= INTEGER (MIN..0)", "-2147483648..0", "-2147483648..0", "none", {}},
    {"T ::= INTEGER (1..10, ..., 20)", "1..10", "1..10, 20", "none", {}},
    {"T ::= INTEGER (1..10 ^ 5..20)", "5..10", "5..10", "none", {}},
    {"T ::= INTEGER (1..10 EXCEPT 5)", "1..10", "1..10", "5", {}},
    {"T ::= INTEGER (ALL EXCEPT 0)", "-2147483648..2147483647", "-2147483648..2147483647", "0", {}},
    {"T ::= INTEGER (1..10 EXCEPT 5 | 7..20)", "1..4, 6..20", "1..4, 6..20", "none", {}},
    {"T ::= INTEGER ((1..3) | 5)", "1..3, 5", "1..3, 5", "none", {}},
    {"T ::= BOOLEAN (FALSE | TRUE)", "TRUE, FALSE", "TRUE, FALSE", "none", {}},
    {"T ::= BOOLEAN (FALSE..TRUE)", "none", "none", "none", {"A0028E"}},
    {"T ::= INTEGER (..., 5)", "none", "none", "none", {"A0419E"}},
    {"T ::= INTEGER (INCLUDES BOOLEAN)", "no record", "no record", "no record", {"A0027E"}},
};

INSTANTIATE_TEST_SUITE_P(Constraints, ValueLists, ::testing::ValuesIn(value_list_cases));

} // namespace
