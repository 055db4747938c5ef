// Range-list operations on their own: positions, bounds, SIZE operand lists and the
// REAL lists and their order.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/real_value.h"
#include "compiler/basic/recovery.h"
#include "compiler/check/size_constraints.h"
#include "compiler/check/tests/constraint_fixture.h"

namespace {

class RangeListTest : public ConstraintCheckTest {
protected:
    static range_cell* list_of(std::vector<std::pair<int64_t, int64_t>> spans) {
        range_cell* list = nullptr;
        for (auto& s : spans) {
            num_value* low = num_from_int64(s.first);
            num_value* high = num_from_int64(s.second);
            apply_value_range(&list, int_cell(low, s.first == s.second ? nullptr : high, 0), FORM_INTEGER,
                              nullptr);
        }
        return list;
    }
    // The SIZE operand of the constrained type T of the text.
    constraint_node* size_operand(const std::string& text) {
        parse_module_text(text);
        type_node* t = constrained("T");
        if (t == nullptr || t->payload[0].constraint == nullptr) return nullptr;
        return t->payload[0].constraint->operand[0].element;
    }
    static real_value* real_of(const char* text) { return real_from_text(text, std::string(text).size()); }
};

TEST_F(RangeListTest, PositionOfANumber) {
    range_cell* list = list_of({{1, 5}, {10, 10}});
    EXPECT_EQ(list_text(list), "1..5, 10");
    EXPECT_EQ(range_list_position(num_from_int64(7), list), -1);
    EXPECT_EQ(range_list_position(num_from_int64(11), list), 1);
    EXPECT_EQ(range_list_position(num_from_int64(0), list), -1);
    EXPECT_EQ(range_list_position(num_from_int64(5), list), 0);
    EXPECT_EQ(range_list_position(num_from_int64(10), list), 0);
    EXPECT_EQ(range_list_position(num_from_int64(-100), nullptr), 1);
}

TEST_F(RangeListTest, BoundsCarryTheMarksOfTheirCells) {
    range_cell* list = nullptr;
    apply_value_range(&list, int_cell(num_from_int64(-3), num_from_int64(2), RANGE_LOWER_MIN), FORM_INTEGER,
                      nullptr);
    apply_value_range(&list, int_cell(num_from_int64(8), num_from_int64(9), RANGE_UPPER_OPEN | RANGE_UPPER_MAX),
                      FORM_INTEGER, nullptr);
    num_value* low = nullptr;
    num_value* high = nullptr;
    uint16_t marks = int_ranges_bounds(list, &low, &high);
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    EXPECT_STREQ(num_to_text(low), "-3");
    EXPECT_STREQ(num_to_text(high), "8");
    EXPECT_EQ(marks & (RANGE_LOWER_MIN | RANGE_UPPER_MAX), RANGE_LOWER_MIN);
}

TEST_F(RangeListTest, SubtractSplitsAndShortens) {
    range_cell* list = list_of({{1, 10}, {20, 30}});
    range_list_subtract(&list, list_of({{5, 5}, {25, 40}}));
    EXPECT_EQ(list_text(list), "1..4, 6..10, 20..24");
    range_list_subtract(&list, list_of({{1, 30}}));
    EXPECT_EQ(list_text(list), "none");
}

TEST_F(RangeListTest, IntersectionOfIntegerLists) {
    range_cell* list = list_of({{1, 10}});
    range_list_intersect(&list, list_of({{5, 20}}));
    EXPECT_EQ(list_text(list), "5..10");
    range_list_intersect(&list, list_of({{11, 20}}));
    EXPECT_EQ(list_text(list), "empty");
    // Nothing intersected with something stays nothing; an absent list takes the other.
    range_cell* none = nullptr;
    range_list_intersect(&none, list_of({{3, 4}}));
    EXPECT_EQ(list_text(none), "3..4");
}

TEST_F(RangeListTest, UnionWithTheEmptySetLeavesTheList) {
    range_cell* list = list_of({{1, 3}});
    range_list_union(&list, range_marker());
    EXPECT_EQ(list_text(list), "1..3");
    range_cell* empty = range_marker();
    range_list_union(&empty, list_of({{7, 8}}));
    EXPECT_EQ(list_text(empty), "7..8");
}

struct size_operand_case {
    const char* text;
    const char* sizes;
    std::vector<std::string> messages;
};

class SizeOperands : public RangeListTest, public ::testing::WithParamInterface<size_operand_case> {};

TEST_P(SizeOperands, GiveTheirSizeList) {
    constraint_node* operand = size_operand(GetParam().text);
    ASSERT_NE(operand, nullptr);
    range_cell* sizes = nullptr;
    for (constraint_node* e = operand; e != nullptr; e = e->next)
        size_ranges_of(&sizes, e, "T");
    EXPECT_EQ(list_text(sizes), GetParam().sizes);
    EXPECT_EQ(message_ids(), GetParam().messages) << messages();
}

const size_operand_case size_operand_cases[] = {
    {"T ::= OCTET STRING (SIZE (1..5 ^ 3..10))", "3..5", {}},
    {"T ::= OCTET STRING (SIZE (ALL EXCEPT 0))", "1..4294967295", {}},
    {"T ::= OCTET STRING (SIZE (1..4 | 6 | 5))", "1..6", {}},
    {"T ::= OCTET STRING (SIZE (0..10 EXCEPT 3..4))", "0..2, 5..10", {}},
    {"T ::= OCTET STRING (SIZE (2, ..., 9))", "2, 9", {}},
};

INSTANTIATE_TEST_SUITE_P(Ranges, SizeOperands, ::testing::ValuesIn(size_operand_cases));

TEST_F(RangeListTest, AnElementThatCannotStandInSizeGivesA0030E) {
    constraint_node* from = new_constraint(CONSTRAINT_FROM);
    range_cell* sizes = nullptr;
    EXPECT_FALSE(size_ranges_of(&sizes, from, "T"));
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0030E"});
    EXPECT_NE(messages().find("'T' is defined with an illegal size constraint."), std::string::npos);
}

TEST_F(RangeListTest, RealOrder) {
    EXPECT_EQ(real_compare(real_of("1.5"), real_of("15E-1")), 0);
    EXPECT_EQ(real_compare(real_of("1.5"), real_of("1.25")), 1);
    EXPECT_EQ(real_compare(real_of("-1.5"), real_of("-1.25")), -1);
    EXPECT_EQ(real_compare(real_of("-2"), real_of("1")), -1);
    real_value minus_zero = {REAL_MINUS_ZERO, nullptr, nullptr, nullptr};
    real_value zero = {REAL_ZERO, nullptr, nullptr, nullptr};
    real_value plus_infinity = {REAL_PLUS_INFINITY, nullptr, nullptr, nullptr};
    real_value nan = {REAL_NOT_A_NUMBER, nullptr, nullptr, nullptr};
    EXPECT_EQ(real_compare(&minus_zero, &zero), -1);
    EXPECT_EQ(real_compare(&plus_infinity, real_of("1E300")), 1);
    EXPECT_EQ(real_compare(&nan, &plus_infinity), 1);
    EXPECT_EQ(real_compare(&nan, &nan), 0);
    EXPECT_EQ(real_compare(&zero, real_of("-0.5")), 1);
    // Base-2 values: the mantissas compared at one exponent.
    EXPECT_EQ(real_compare(real_from_double_text("0.5"), real_from_double_text("0.25")), 1);
    EXPECT_EQ(real_compare(real_from_double_text("-3"), real_from_double_text("2")), -1);
    EXPECT_EQ(real_compare(real_from_double_text("1024"), real_from_double_text("1024.0")), 0);
    EXPECT_EQ(real_compare(real_from_double_text("-0.5"), real_from_double_text("-0.75")), 1);
}

struct real_case {
    const char* text;
    const char* full;
    std::vector<std::string> messages;
};

class RealLists : public RangeListTest, public ::testing::WithParamInterface<real_case> {};

TEST_P(RealLists, AreBuiltFromTheConstraint) {
    type_info* info = derive(GetParam().text, "T");
    ASSERT_NE(info, nullptr) << messages();
    EXPECT_EQ(list_text(info->full_values), GetParam().full);
    EXPECT_EQ(message_ids(), GetParam().messages) << messages();
}

const real_case real_cases[] = {
    {"T ::= REAL (0.5..<1.5 ^ 1.5..2.5)", "none", {"A0365E"}},
    {"T ::= REAL (0.5..1.5 ^ 1.5..2.5)", "1.5", {}},
    {"T ::= REAL (0.5..1.5 | 1.0..2.5)", "0.5..2.5", {}},
    {"T ::= REAL (0.5..<1.5 | 1.5<..2.5)", "0.5..<1.5, 1.5<..2.5", {}},
    {"T ::= REAL (0.5..<1.5 | 1.5..2.5)", "0.5..2.5", {}},
};

INSTANTIATE_TEST_SUITE_P(Ranges, RealLists, ::testing::ValuesIn(real_cases));

TEST_F(RangeListTest, RealEndsOfTwoBasesEndTheCompilation) {
    value_node* low = new_value(predefined_real, nullptr);
    low->payload[0].real = real_from_double_text("0.5");
    value_node* high = new_value(predefined_real, nullptr);
    high->payload[0].real = real_of("1.5");
    range_cell* list = nullptr;
    EXPECT_THROW(apply_value_range(&list, range_cell_make(low, high, RANGE_IS_RANGE), FORM_REAL, nullptr),
                 fatal_exit_jump);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0561E"});
}

TEST_F(RangeListTest, RealValuesOfAnotherBaseEndTheCompilation) {
    value_node* one = new_value(predefined_real, nullptr);
    one->payload[0].real = real_of("1.5");
    value_node* other = new_value(predefined_real, nullptr);
    other->payload[0].real = real_from_double_text("2.5");
    range_cell* list = nullptr;
    apply_value_range(&list, range_cell_make(one, nullptr, 0), FORM_REAL, nullptr);
    EXPECT_THROW(apply_value_range(&list, range_cell_make(other, nullptr, 0), FORM_REAL, nullptr), fatal_exit_jump);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0560E"});
}

} // namespace

namespace {

TEST_F(RangeListTest, OtherIntegerSizeMovesMinAndMaxEnds) {
    type_info parent{};
    type_info child{};
    parent.directives[0] = DIRECTIVE1_INT;
    parent.full_values = int_cell(num_from_int64(-2147483647 - 1), num_from_int64(2147483647),
                                  RANGE_LOWER_MIN | RANGE_UPPER_MAX);
    child.directives[0] = DIRECTIVE1_LONGLONG;
    normalize_int_ranges(&child, &parent);
    EXPECT_EQ(list_text(child.full_values), "-9223372036854775808..9223372036854775807");
    EXPECT_EQ(list_text(parent.full_values), "-2147483648..2147483647");
    // The same size: nothing taken.
    type_info same{};
    same.directives[0] = DIRECTIVE1_INT;
    normalize_int_ranges(&same, &parent);
    EXPECT_EQ(list_text(same.full_values), "none");
}

} // namespace

namespace {

TEST_F(RangeListTest, RecordsCombineByUnionOrIntersection) {
    type_info a{}, b{};
    a.root_values = list_of({{1, 10}});
    a.full_values = list_of({{1, 10}});
    b.root_values = list_of({{5, 20}});
    b.full_values = list_of({{5, 20}});
    b.full_sizes = list_of({{2, 2}});
    combine_info_constraints(&a, &b, nullptr, false, false);
    EXPECT_EQ(list_text(a.root_values), "1..20");
    EXPECT_EQ(list_text(a.full_sizes), "2");
    type_info c{};
    c.root_values = list_of({{1, 10}});
    c.full_values = list_of({{1, 10}});
    constraint_state.intersecting = true;
    combine_info_constraints(&c, &b, nullptr, false, false);
    constraint_state.intersecting = false;
    EXPECT_EQ(list_text(c.root_values), "5..10");
    EXPECT_EQ(list_text(c.full_values), "5..10");
    // Root only: the full lists are left alone.
    type_info d{};
    d.full_values = list_of({{7, 7}});
    combine_info_constraints(&d, &b, nullptr, false, true);
    EXPECT_EQ(list_text(d.root_values), "5..20");
    EXPECT_EQ(list_text(d.full_values), "7");
}

TEST_F(RangeListTest, InheritedRecordTakesTheParentsWordsAndNarrowsItsLists) {
    type_info parent{}, info{}, target{};
    parent.directives[0] = DIRECTIVE1_LONG | DIRECTIVE1_PDU;
    parent.explicit_directives[0] = DIRECTIVE1_LONG;
    parent.root_values = list_of({{0, 100}});
    parent.attributes = ATTR_HAS_PATTERN;
    info.directives[0] = DIRECTIVE1_EXTENSIBLE;
    info.root_values = list_of({{50, 200}});
    inherit_info_constraints(nullptr, &info, &parent, &target);
    EXPECT_EQ(target.directives[0], DIRECTIVE1_LONG | DIRECTIVE1_PDU | DIRECTIVE1_EXTENSIBLE);
    EXPECT_EQ(target.explicit_directives[0], DIRECTIVE1_LONG);
    EXPECT_EQ(list_text(info.root_values), "50..100");
    EXPECT_NE(info.attributes & ATTR_HAS_PATTERN, 0u);
    EXPECT_EQ(list_text(parent.root_values), "0..100");
}

TEST_F(RangeListTest, CIntegerLimitsFollowTheSizeDirectives) {
    EXPECT_STREQ(num_to_text(ctype_min(0)), "-2147483648");
    EXPECT_STREQ(num_to_text(ctype_max(0, true)), "2147483647");
    EXPECT_STREQ(num_to_text(ctype_max(0, false)), "4294967295");
    EXPECT_STREQ(num_to_text(ctype_min(DIRECTIVE1_SHORT)), "-32768");
    EXPECT_STREQ(num_to_text(ctype_max(DIRECTIVE1_SHORT, false)), "65535");
    EXPECT_STREQ(num_to_text(ctype_max(DIRECTIVE1_LONGLONG | DIRECTIVE1_SHORT, true)), "9223372036854775807");
    EXPECT_TRUE(equals_ctype_max(num_from_int64(2147483647), DIRECTIVE1_LONG, true));
    EXPECT_FALSE(equals_ctype_max(num_from_int64(2147483647), DIRECTIVE1_LONG, false));
}

TEST_F(RangeListTest, SizesAtTheCLimitsCannotServeTheRepresentation) {
    type_info info{};
    info.root_sizes = list_of({{1, 10}});
    EXPECT_FALSE(bounded_size_ranges(&info, true));
    info.root_sizes = list_of({{1, 4294967295}});
    EXPECT_TRUE(bounded_size_ranges(&info, true));
    info.full_sizes = list_of({{0, 5}});
    EXPECT_FALSE(bounded_size_ranges(&info, false));
}

TEST_F(RangeListTest, LowerLimitOfTheSmallestCType) {
    EXPECT_STREQ(num_to_text(int_type_lower_limit(num_from_int64(-5))), "-2147483648");
    EXPECT_STREQ(num_to_text(int_type_lower_limit(num_from_int64(-5000000000))), "-9223372036854775808");
    EXPECT_EQ(int_size_directive_for(num_from_int64(7)), DIRECTIVE1_INT);
    EXPECT_EQ(int_size_directive_for(num_from_int64(5000000000)), DIRECTIVE1_LONGLONG);
}

} // namespace
