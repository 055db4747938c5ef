// The effective constraints of constrained types: the value and size lists that the
// constraint element checks build, their narrowing by the parent type, and the messages
// of elements that do not fit their type.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/ast/constraint_node.h"
#include "compiler/check/constraint_element_checks.h"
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
    // A union of BOOLEAN values is not PER-visible: its root list stays as it was.
    {"T ::= BOOLEAN (FALSE | TRUE)", "none", "TRUE, FALSE", "none", {}},
    {"T ::= INTEGER (1 | 3..4 | 6)", "1, 3..4, 6", "1, 3..4, 6", "none", {}},
    // A MIN or MAX end moves out to the C integer type that holds the other values.
    {"T ::= INTEGER (0..MAX | 5000000000)", "0..18446744073709551615", "0..18446744073709551615", "none", {}},
    {"T ::= INTEGER (MIN..0 | -5000000000)", "-9223372036854775808..0", "-9223372036854775808..0", "none", {}},
    {"T ::= INTEGER (0..10 | 5000000000)", "0..10, 5000000000", "0..10, 5000000000", "none", {}},
    // Ranges with no number between their ends hold no value.
    {"T ::= INTEGER (1<..<2)", "none", "none", "none", {"A0365E"}},
    {"T ::= INTEGER (18446744073709551615<..MAX)", "none", "none", "none", {"A0365E"}},
    {"T ::= BOOLEAN (FALSE..TRUE)", "none", "none", "none", {"A0028E"}},
    {"T ::= INTEGER (..., 5)", "none", "none", "none", {"A0419E"}},
    {"T ::= INTEGER (INCLUDES BOOLEAN)", "no record", "no record", "no record", {"A0027E"}},
};

INSTANTIATE_TEST_SUITE_P(Constraints, ValueLists, ::testing::ValuesIn(value_list_cases));

} // namespace

namespace {

struct size_list_case {
    const char* text;
    const char* root;
    const char* full;
    uint32_t set_bits;   // directive word 1 bits that must be set
    uint32_t clear_bits; // and bits that must be clear
    std::vector<std::string> messages;
};

class SizeLists : public ConstraintCheckTest, public ::testing::WithParamInterface<size_list_case> {};

TEST_P(SizeLists, AreBuiltFromTheSizeConstraint) {
    const size_list_case& c = GetParam();
    type_info* info = derive(c.text, "T");
    EXPECT_EQ(info != nullptr ? list_text(info->root_sizes) : "no record", c.root);
    EXPECT_EQ(info != nullptr ? list_text(info->full_sizes) : "no record", c.full);
    if (info != nullptr) {
        EXPECT_EQ(info->directives[0] & c.set_bits, c.set_bits);
        EXPECT_EQ(info->directives[0] & c.clear_bits, 0u);
    }
    EXPECT_EQ(message_ids(), c.messages) << messages();
}

constexpr uint32_t EXTENSIBLE = DIRECTIVE1_EXTENSIBLE;
constexpr uint32_t UNBOUNDED = DIRECTIVE1_UNBOUNDED;
constexpr uint32_t LINKED = DIRECTIVE1_LINKED;

const size_list_case size_list_cases[] = {
    {"T ::= OCTET STRING (SIZE (5))", "5", "5", 0, EXTENSIBLE, {}},
    {"T ::= OCTET STRING (SIZE (5, ...))", "5", "5", EXTENSIBLE | UNBOUNDED, 0, {}},
    {"T ::= SEQUENCE (SIZE (1..MAX)) OF INTEGER", "1..4294967295", "1..4294967295", 0, 0, {}},
    {"T ::= SEQUENCE (SIZE (1..10, ..., 20)) OF INTEGER", "1..10", "1..10, 20", EXTENSIBLE | LINKED, 0, {}},
    {"T ::= IA5String (SIZE (1..5 ^ 3..10))", "3..5", "3..5", 0, 0, {}},
    {"T ::= BIT STRING (SIZE (1..4 | 8))", "1..4, 8", "1..4, 8", 0, 0, {}},
    {"T ::= OCTET STRING (SIZE (1..10 EXCEPT 5))", "1..4, 6..10", "1..4, 6..10", 0, 0, {}},
    {"T ::= OCTET STRING (SIZE (ALL EXCEPT 0))", "1..4294967295", "1..4294967295", 0, 0, {}},
    // An EXCEPT takes sizes from its own member of a union only.
    {"T ::= OCTET STRING (SIZE (5 | 1..10 EXCEPT 5))", "1..10", "1..10", 0, 0, {}},
    {"T ::= OCTET STRING (SIZE (1..10 EXCEPT 5 | 20))", "1..4, 6..10, 20", "1..4, 6..10, 20", 0, 0, {}},
    {"T ::= OCTET STRING (SIZE (INCLUDES INTEGER (2..4)))", "2..4", "2..4", 0, 0, {}},
    {"T ::= OCTET STRING (SIZE (INCLUDES INTEGER))", "none", "none", 0, 0, {"A0078W"}},
    {"T ::= OCTET STRING (SIZE (INCLUDES BOOLEAN))", "none", "none", 0, 0, {"A0030E"}},
    {"T ::= OCTET STRING (SIZE (-1))", "-1", "-1", 0, 0, {"A0014E"}},
    {"T ::= OCTET STRING (SIZE (ALL EXCEPT (0..MAX)))", "none", "none", 0, 0, {"A0365E"}},
    {"T ::= OCTET STRING (SIZE (..., 5))", "none", "none", 0, 0, {"A0421E"}},
    {"T ::= INTEGER (SIZE (1))", "none", "none", 0, 0, {"A0029E"}},
    {"T ::= BOOLEAN (SIZE (1))", "none", "none", 0, 0, {"A0029E"}},
};

INSTANTIATE_TEST_SUITE_P(Constraints, SizeLists, ::testing::ValuesIn(size_list_cases));

// A constrained type narrows its parent's lists; values outside the parent's are named.
TEST_F(ConstraintCheckTest, ParentNarrowsTheChildsLists) {
    parse_module_text("P ::= INTEGER (1..10)\nC ::= P (5..20)\n");
    type_info* info = derive_constrained_info(constrained("C"), "C", 0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(list_text(info->root_values), "5..10");
    EXPECT_EQ(list_text(info->full_values), "5..10");
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0207W"});
}

TEST_F(ConstraintCheckTest, SingleValueOutsideTheParentIsNamed) {
    parse_module_text("P ::= INTEGER (1..10)\nC ::= P (3 | 12)\n");
    type_info* info = derive_constrained_info(constrained("C"), "C", 0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(list_text(info->root_values), "3");
    EXPECT_NE(messages().find("Illegal subset: '12' is not a value of the parent type."), std::string::npos)
        << messages();
}

TEST_F(ConstraintCheckTest, NoValueLeftGivesA0365E) {
    parse_module_text("P ::= INTEGER (1..10)\nC ::= P (11..20)\n");
    type_info* info = derive_constrained_info(constrained("C"), "C", 0);
    ASSERT_NE(info, nullptr);
    // The emptied lists are taken from the parent again, as every empty list is.
    EXPECT_EQ(list_text(info->root_values), "1..10");
    EXPECT_EQ(message_ids(), (std::vector<std::string>{"A0207W", "A0365E"}));
    EXPECT_NE(messages().find("at least one value of 'C'"), std::string::npos);
}

TEST_F(ConstraintCheckTest, EverythingExcludedGivesA0365E) {
    type_info* info = derive("T ::= INTEGER (1..3 EXCEPT 1..3)", "T");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0365E"});
}

TEST_F(ConstraintCheckTest, A0365EIsAWarningUnderAllowBadValues) {
    give_flag(flag::allowbadvalues);
    derive("P ::= INTEGER (1..10)\nT ::= P (20)\n", "T");
    EXPECT_NE(messages().find("A0365W"), std::string::npos) << messages();
}

// ALL EXCEPT derives the new record from a copy: the parent's own record is unchanged.
TEST_F(ConstraintCheckTest, AllExceptLeavesTheParentsRecordAlone) {
    parse_module_text("P ::= INTEGER (0..10)\nC ::= P (ALL EXCEPT 5)\n");
    type_info* parent = derive_constrained_info(constrained("P"), "P", 0);
    ASSERT_NE(parent, nullptr);
    type_info* child = derive_constrained_info(constrained("C"), "C", 0);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(list_text(parent->root_values), "0..10");
    EXPECT_EQ(list_text(parent->full_values), "0..10");
    EXPECT_EQ(list_text(parent->excluded_values), "none");
    EXPECT_EQ(list_text(child->full_values), "0..10");
    EXPECT_EQ(list_text(child->excluded_values), "5");
    EXPECT_TRUE(message_ids().empty()) << messages();
}

// -compat nouint: MAX is the signed maximum even when no value is negative.
TEST_F(ConstraintCheckTest, NoUintKeepsMaxSigned) {
    options.compat_effective[compat::nouint / 32] |= 1u << (compat::nouint % 32);
    type_info* info = derive("T ::= INTEGER (0..MAX)", "T");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(list_text(info->root_values), "0..2147483647");
    EXPECT_EQ(marks_text(info->root_values), "MAX");
}

TEST_F(ConstraintCheckTest, MinAndMaxEndsAreMarked) {
    type_info* info = derive("T ::= INTEGER (MIN..MAX)", "T");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(list_text(info->root_values), "-2147483648..2147483647");
    EXPECT_EQ(marks_text(info->root_values), "MIN MAX");
}

// Root only leaves the extension additions out.
TEST_F(ConstraintCheckTest, RootOnlyLeavesAdditionsOut) {
    parse_module_text("T ::= INTEGER (1..10, ..., 20)");
    type_info* info = derive_constrained_info(constrained("T"), "T", DERIVE_ROOT_ONLY);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(list_text(info->full_values), "1..10");
    EXPECT_NE(info->directives[0] & DIRECTIVE1_EXTENSIBLE, 0u);
}

} // namespace

namespace {

struct representation_case {
    const char* text;
    bool emulate;      // -zemulatecompiler
    uint32_t mask;     // the bits compared
    uint32_t expected; // their value
};

class SizeRepresentations : public ConstraintCheckTest,
                            public ::testing::WithParamInterface<representation_case> {};

TEST_P(SizeRepresentations, FollowTheForm) {
    if (GetParam().emulate) give_flag(flag::zemulatecompiler);
    type_info* info = derive(GetParam().text, "T");
    ASSERT_NE(info, nullptr) << messages();
    EXPECT_EQ(info->directives[0] & GetParam().mask, GetParam().expected) << std::hex << info->directives[0];
}

constexpr uint32_t ALL_BUT_EXTENSIBLE = ~DIRECTIVE1_EXTENSIBLE;
constexpr uint32_t STRING_GROUP = 0x1020784;

const representation_case representation_cases[] = {
    {"T ::= IA5String (SIZE (1..4))", false, ALL_BUT_EXTENSIBLE, 0x300409},
    {"T ::= OCTET STRING (SIZE (1..4))", false, ALL_BUT_EXTENSIBLE, 0x300409},
    {"T ::= SEQUENCE (SIZE (1..4)) OF INTEGER", false, ALL_BUT_EXTENSIBLE, 0x340009},
    {"T ::= IA5String (SIZE (1..4))", true, STRING_GROUP, 0x200},       // NULLTERM
    {"T ::= OCTET STRING (SIZE (1..4))", true, STRING_GROUP, 0x80},     // VARYING
    {"T ::= BIT STRING (SIZE (1..4))", true, STRING_GROUP, 0x400},      // UNBOUNDED
    {"T ::= SEQUENCE (SIZE (1..4)) OF INTEGER", true, 0x9460784, 0x20000}, // ARRAY
};

INSTANTIATE_TEST_SUITE_P(Constraints, SizeRepresentations, ::testing::ValuesIn(representation_cases));

TEST_F(ConstraintCheckTest, IncludedTypeWithNoValueOfTheParentIsWarned) {
    parse_module_text("P ::= INTEGER (1..5)\nI ::= INTEGER (10..20)\nT ::= P (INCLUDES I)\n");
    derive_constrained_info(constrained("P"), "P", 0);
    derive_constrained_info(constrained("I"), "I", 0);
    derive_constrained_info(constrained("T"), "T", 0);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0584W"});
    EXPECT_NE(messages().find("Illegal subset: 'I' contains no values of the parent type 'P'"), std::string::npos)
        << messages();
}

TEST_F(ConstraintCheckTest, IncludedTypeGivesItsValues) {
    parse_module_text("I ::= INTEGER (1..3 | 7)\nT ::= INTEGER (INCLUDES I | 5)\n");
    type_info* info = derive_constrained_info(constrained("T"), "T", 0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(list_text(info->root_values), "1..3, 5, 7");
    EXPECT_TRUE(message_ids().empty()) << messages();
}

} // namespace

namespace {

// Lists of single values are narrowed by the parent's values too.
TEST_F(ConstraintCheckTest, SingleValueListsAreNarrowedByTheParent) {
    parse_module_text("P ::= BOOLEAN (TRUE)\nC ::= P (TRUE | FALSE)\n");
    type_info* info = derive_constrained_info(constrained("C"), "C", 0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(list_text(info->root_values), "TRUE");
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0207W"});
    EXPECT_NE(messages().find("Illegal subset: 'FALSE' is not a value of the parent type."), std::string::npos)
        << messages();
}

TEST_F(ConstraintCheckTest, EnumerationsAreNarrowedByTheParent) {
    parse_module_text("P ::= ENUMERATED {a, b, c} (a | b)\nC ::= P (b | c)\n");
    type_info* info = derive_constrained_info(constrained("C"), "C", 0);
    ASSERT_NE(info, nullptr);
    // Unions of enumerations are not PER-visible: only the full list holds them.
    EXPECT_EQ(list_text(info->full_values), "1");
    EXPECT_EQ(list_text(info->root_values), "none");
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0207W"});
    EXPECT_NE(messages().find("Illegal subset: 'c' is not a value of the parent type."), std::string::npos)
        << messages();
}

} // namespace

namespace {

TEST_F(ConstraintCheckTest, UndefinedBoundIsReported) {
    type_info* info = derive("T ::= INTEGER (lower..5)", "T");
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0052E"}) << messages();
    EXPECT_EQ(info != nullptr ? list_text(info->root_values) : "no record", "none");
}

} // namespace

namespace {

// Checking a list again on a record whose expression is its parent's leaves the
// parent's expression as it was.
TEST_F(ConstraintCheckTest, ACheckedListNeverExtendsAnotherRecordsExpression) {
    parse_module_text("P ::= INTEGER (1..10)\nC ::= P (2..5)\n");
    type_info* parent = derive_constrained_info(constrained("P"), "P", 0);
    type_info* child = derive_constrained_info(constrained("C"), "C", 0);
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(child, nullptr);
    constraint_node* expression = parent->constraints;
    ASSERT_NE(expression, nullptr);
    child->constraints = expression;
    check_constraint_list(constrained("C"), "C", false);
    EXPECT_EQ(parent->constraints, expression);
    EXPECT_EQ(expression->next, nullptr);
    EXPECT_NE(child->constraints, expression);
}

} // namespace

namespace {

TEST_F(ConstraintCheckTest, SizesOutsideTheParentAreNamed) {
    parse_module_text("P ::= OCTET STRING (SIZE (1..10))\nC ::= P (SIZE (5..20))\nD ::= P (SIZE (12))\n"
                      "E ::= P (SIZE (2..3))\n");
    type_info* info = derive_constrained_info(constrained("C"), "C", 0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(list_text(info->root_sizes), "5..10");
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0207W"});
    forget_messages();
    derive_constrained_info(constrained("D"), "D", 0);
    EXPECT_NE(messages().find("Illegal subset: '12' is not a value of the parent type."), std::string::npos)
        << messages();
    forget_messages();
    derive_constrained_info(constrained("E"), "E", 0);
    EXPECT_TRUE(message_ids().empty()) << messages();
}

} // namespace

// The alphabet of a FROM element is that of its operand (of the operand's root when it is
// extensible).
TEST_F(ConstraintCheckTest, FromTakesTheAlphabetOfItsOperand) {
    for (const char* text : {"T ::= VisibleString (FROM (\"a\"..\"z\" | \"-.\"))", "T ::= IA5String (FROM (\"a\"..\"c\", ...))"}) {
        type_info* info = derive(text, "T");
        ASSERT_NE(info, nullptr) << text;
        EXPECT_NE(info->alphabet, nullptr) << text << "\n" << messages();
        EXPECT_EQ(messages().find("A0031E"), std::string::npos) << text << "\n" << messages();
    }
}
