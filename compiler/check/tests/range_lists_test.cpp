// Range-list operations on their own: positions, bounds, SIZE operand lists and the
// REAL lists and their order.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/real_value.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/option_state.h"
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

// --- C integer sizes recorded on bounds ------------------------------------------------

namespace {

void set_compat_flag_for_test(int value) {
    options.compat_effective[value / 32] |= 1u << (value % 32);
}

num_value* power_of_two(int bits) {
    num_value* n = num_from_int64(1);
    for (int i = 0; i < bits; ++i) n = num_add(n, n);
    return n;
}

struct raise_case {
    const char* what;
    int64_t bound;
    int bound_bits; // when not 0: the bound is 2^bound_bits
    int32_t size_before;
    bool paramrangeconstraints;
    int32_t size_after;
};

// The target is the default one: long 4 bytes, long long 8 (LLP64).
const raise_case raise_cases[] = {
    {"a small bound asks for a long", 100, 0, 0, false, 4},
    {"a negative bound asks for a long", -1, 0, 0, false, 4},
    {"the largest 4-byte number still fits a long", 2147483647, 0, 0, false, 4},
    {"a bound of five bytes asks for a long long", 0, 32, 0, false, 8},
    {"a bound of 2^40 asks for a long long", 0, 40, 0, false, 8},
    {"a size is never lowered", 5, 0, 8, false, 8},
    {"-compat v5.2paramrangeconstraints leaves the size", 0, 40, 2, true, 2},
};

class RaiseIntSize : public RangeListTest, public ::testing::WithParamInterface<raise_case> {};

} // namespace

TEST_P(RaiseIntSize, ForABoundTakenFromAnObject) {
    const raise_case& c = GetParam();
    if (c.paramrangeconstraints) set_compat_flag_for_test(compat::v5_2paramrangeconstraints);
    num_value* n = c.bound_bits != 0 ? power_of_two(c.bound_bits) : num_from_int64(c.bound);
    value_node* bound = int_cell(n, nullptr, 0)->lower;
    int32_t size = c.size_before;
    raise_int_size_for_bound(bound, &size);
    EXPECT_EQ(size, c.size_after) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Ranges, RaiseIntSize, ::testing::ValuesIn(raise_cases));

TEST_F(RangeListTest, RaisingNeedsAnIntegerNumber) {
    int32_t size = 0;
    raise_int_size_for_bound(nullptr, &size);
    EXPECT_EQ(size, 0);
    value_node* boolean = new_value(predefined_boolean, nullptr);
    raise_int_size_for_bound(boolean, &size);
    EXPECT_EQ(size, 0);
}

TEST_F(RangeListTest, RecordedSizesAreReadFromTheBoundsAndTheirReferences) {
    range_cell* list = list_of({{1, 5}, {10, 20}});
    EXPECT_EQ(range_min_int_size(list), 0) << "a number alone records no size";
    record_bound_int_size(list->next->upper, 4);
    EXPECT_EQ(bound_int_size(list->next->upper), 4);
    EXPECT_EQ(range_min_int_size(list), 4);
    record_bound_int_size(list->lower, 8);
    EXPECT_EQ(range_min_int_size(list), 8) << "the largest recorded size";
    record_bound_int_size(list->lower, 0);
    EXPECT_EQ(bound_int_size(list->lower), 8) << "no size is no record";

    // A named value that refers to a value with a recorded size carries it.
    value_node* target = int_cell(num_from_int64(7), nullptr, 0)->lower;
    record_bound_int_size(target, 4);
    value_node* reference = new_value(predefined_integer, nullptr);
    reference->name = intern_name("limit");
    reference->flags |= VALUE_FLAG_ASSIGNED;
    reference->payload[0].value = target;
    EXPECT_EQ(bound_int_size(reference), 4);
    reference->payload[0].value = reference; // a reference to itself ends the walk
    EXPECT_EQ(bound_int_size(reference), 0);

    range_lists_reset();
    EXPECT_EQ(range_min_int_size(list), 0);
}

TEST_F(RangeListTest, NoRecordedSizeIsReadUnderV51ParameterizedTypes) {
    range_cell* list = list_of({{1, 5}});
    record_bound_int_size(list->lower, 4);
    set_compat_flag_for_test(compat::v5_1parameterizedtypes);
    EXPECT_EQ(range_min_int_size(list), 0);
}

TEST_F(RangeListTest, AMergeKeepsTheLargerRecordedSize) {
    // 1..5 with a recorded long size, then 6..10, which touches it: the merged cell has
    // new bound values and still records the size.
    range_cell* list = list_of({{1, 5}});
    value_node* sized = list->upper;
    record_bound_int_size(sized, 4);
    apply_value_range(&list, int_cell(num_from_int64(6), num_from_int64(10), 0), FORM_INTEGER, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->next, nullptr);
    EXPECT_NE(list->upper, sized) << "the merge made a new upper value";
    EXPECT_EQ(range_min_int_size(list), 4);

    // The new cell's size counts too, the larger one winning.
    range_cell* cell = int_cell(num_from_int64(11), num_from_int64(12), 0);
    record_bound_int_size(cell->lower, 8);
    apply_value_range(&list, cell, FORM_INTEGER, nullptr);
    EXPECT_EQ(range_min_int_size(list), 8);
}

TEST_F(RangeListTest, AMergeUnderV52ParamRangeConstraintsKeepsNoSize) {
    set_compat_flag_for_test(compat::v5_2paramrangeconstraints);
    range_cell* list = list_of({{1, 5}});
    record_bound_int_size(list->upper, 4);
    apply_value_range(&list, int_cell(num_from_int64(6), num_from_int64(10), 0), FORM_INTEGER, nullptr);
    EXPECT_EQ(range_min_int_size(list), 0);
}

TEST_F(RangeListTest, ExceptKeepsTheRecordedSize) {
    range_cell* list = list_of({{1, 10}});
    record_bound_int_size(list->lower, 8);
    range_constrain(&list, int_cell(num_from_int64(1), num_from_int64(3), 0), FORM_INTEGER);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(bound_number(list->lower)->limbs[0], 4u) << "the values 1..3 are gone";
    EXPECT_EQ(range_min_int_size(list), 8);
}

TEST_F(RangeListTest, ANewCellTakesTheSizesOfItsWrittenBounds) {
    value_node* written = int_cell(num_from_int64(100), nullptr, 0)->lower;
    record_bound_int_size(written, 4);
    range_cell* cell = carry_bound_int_sizes(int_cell(num_from_int64(0), num_from_int64(100), 0), nullptr, written);
    EXPECT_EQ(bound_int_size(cell->lower), 0);
    EXPECT_EQ(bound_int_size(cell->upper), 4);
}
