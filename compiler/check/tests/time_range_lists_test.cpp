// TIME range lists driven by a stand-in order of time values: each value is a number
// (its instant) with a form code in its second mark byte; values of different forms
// never compare.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/ast/predefined_types.h"
#include "compiler/check/range_lists_time.h"
#include "compiler/check/tests/constraint_fixture.h"

namespace {

int instant_compare(value_node* a, value_node* b) {
    return num_compare(a->payload[0].number, b->payload[0].number);
}
bool same_form(value_node* a, value_node* b) {
    return a->mark2 == b->mark2;
}
// Values of form 9 are recurring intervals whose count is their number (0: unlimited).
bool recurring(value_node* v, num_value** count) {
    if (v->mark2 != 9) return false;
    *count = num_equal(v->payload[0].number, &num_zero) ? nullptr : v->payload[0].number;
    return true;
}
const time_order stand_in = {instant_compare, same_form, recurring};

class TimeRanges : public ConstraintCheckTest {
protected:
    static value_node* at(int64_t instant, int8_t form = 1) {
        value_node* v = new_value(predefined_integer, nullptr);
        v->payload[0].number = num_from_int64(instant);
        v->mark2 = form;
        return v;
    }
    // [low, high] with the exclusive ends asked for; high < 0: a single value.
    static range_cell* cell(int64_t low, int64_t high, bool low_open = false, bool high_open = false,
                            int8_t form = 1) {
        if (high < 0) return range_cell_make(at(low, form), nullptr, 0);
        uint16_t flags = RANGE_IS_RANGE | (low_open ? RANGE_LOWER_OPEN : 0) | (high_open ? RANGE_UPPER_OPEN : 0);
        return range_cell_make(at(low, form), at(high, form), flags);
    }
    static range_cell* list(std::vector<range_cell*> cells) {
        range_cell* head = nullptr;
        for (range_cell* c : cells)
            time_union_in(&head, c, stand_in);
        return head;
    }
};

constexpr int64_t T1 = 10, T2 = 20, T3 = 30, T4 = 40;

TEST_F(TimeRanges, UnionKeepsTheExcludedEnd) {
    range_cell* head = list({cell(T1, T2)});
    time_union_in(&head, cell(T1, T3, false, true), stand_in);
    EXPECT_EQ(list_text(head), "10..<30");
}

TEST_F(TimeRanges, UnionOfSingleValuesAndRanges) {
    EXPECT_EQ(list_text(list({cell(T3, -1), cell(T1, -1), cell(T3, -1)})), "10, 30");
    // A single value at an excluded end makes it included.
    EXPECT_EQ(list_text(list({cell(T1, T2, true, true), cell(T1, -1), cell(T2, -1)})), "10..20");
    // A range swallows the single values inside it and takes one at its upper end.
    EXPECT_EQ(list_text(list({cell(T2, -1), cell(T3, -1), cell(T1, T3, false, true)})), "10..30");
    // Ranges that meet at a point both exclude stay apart; one that includes it joins.
    EXPECT_EQ(list_text(list({cell(T1, T2, false, true), cell(T2, T3, true, false)})), "10..<20, 20<..30");
    EXPECT_EQ(list_text(list({cell(T1, T2, false, true), cell(T2, T3)})), "10..30");
    // A range reaching over several cells merges them all.
    EXPECT_EQ(list_text(list({cell(T1, -1), cell(T2, T2 + 2), cell(T3, -1), cell(5, T4)})), "5..40");
}

TEST_F(TimeRanges, RemovingARangeLeavesTheEndItExcludes) {
    range_cell* head = list({cell(T1, T3, false, true)});
    time_range_subtract_in(&head, cell(T2, T4, true, false), stand_in);
    EXPECT_EQ(list_text(head), "10..20");
}

TEST_F(TimeRanges, RemovingARangeInsideSplitsInTwo) {
    range_cell* head = list({cell(T1, T4)});
    time_range_subtract_in(&head, cell(T2, T3), stand_in);
    EXPECT_EQ(list_text(head), "10..<20, 30<..40");
}

TEST_F(TimeRanges, RemovingTakesSingleValuesAndSharedPoints) {
    range_cell* head = list({cell(T1, -1), cell(T2, -1), cell(T3, T4)});
    time_range_subtract_in(&head, cell(T2, T3), stand_in);
    EXPECT_EQ(list_text(head), "10, 30<..40");
}

TEST_F(TimeRanges, ValuesOfAnotherFormAreNeverMergedOrCut) {
    range_cell* head = list({cell(T1, T3), cell(T2, T4, false, false, 2)});
    EXPECT_EQ(list_text(head), "10..30, 20..40");
    time_range_subtract_in(&head, cell(T1, T4), stand_in);
    EXPECT_EQ(list_text(head), "20..40");
}

TEST_F(TimeRanges, OverlapsOfTwoLists) {
    range_cell* a = list({cell(T1, T3), cell(T4, T4 + 10)});
    range_cell* b = list({cell(T2, T4, false, true)});
    EXPECT_EQ(list_text(time_ranges_intersect_in(a, b, stand_in)), "20..30");
    // An end that one side excludes stays excluded.
    range_cell* c = list({cell(T1, T2, false, true)});
    range_cell* d = list({cell(T1, T2)});
    EXPECT_EQ(list_text(time_ranges_intersect_in(c, d, stand_in)), "10..<20");
    // Ranges meeting at a point that one side excludes share nothing.
    EXPECT_EQ(list_text(time_ranges_intersect_in(c, list({cell(T2, T3)}), stand_in)), "none");
}

TEST_F(TimeRanges, ValuesInCells) {
    range_cell* head = list({cell(T1, T2, true, false), cell(T3, -1)});
    EXPECT_FALSE(time_value_in_cells_in(at(T1), head, stand_in));
    EXPECT_TRUE(time_value_in_cells_in(at(T1 + 1), head, stand_in));
    EXPECT_TRUE(time_value_in_cells_in(at(T2), head, stand_in));
    EXPECT_FALSE(time_value_in_cells_in(at(T2 + 1), head, stand_in));
    EXPECT_TRUE(time_value_in_cells_in(at(T3), head, stand_in));
    EXPECT_FALSE(time_value_in_cells_in(at(T2, 2), head, stand_in));
    // Recurrence ranges hold the recurrence counts; unlimited counts as the largest.
    range_cell* counts = int_cell(num_from_int64(1), num_from_int64(5), RANGE_INTEGER);
    EXPECT_TRUE(time_value_in_cells_in(at(3, 9), counts, stand_in));
    EXPECT_FALSE(time_value_in_cells_in(at(6, 9), counts, stand_in));
    EXPECT_FALSE(time_value_in_cells_in(at(0, 9), counts, stand_in));
    EXPECT_FALSE(time_value_in_cells_in(at(3, 1), counts, stand_in));
}

TEST_F(TimeRanges, ReversedBounds) {
    EXPECT_TRUE(time_bounds_reversed_in(cell(T2, T1), stand_in));
    EXPECT_FALSE(time_bounds_reversed_in(cell(T1, T2), stand_in));
    EXPECT_FALSE(time_bounds_reversed_in(int_cell(num_from_int64(5), num_from_int64(1), RANGE_INTEGER), stand_in));
}

TEST_F(TimeRanges, RecurrenceCellInTheUnionIsAnInternalError) {
    range_cell* head = list({cell(T1, T2)});
    time_union_in(&head, int_cell(num_from_int64(1), num_from_int64(5), RANGE_INTEGER), stand_in);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C1225E"});
    EXPECT_EQ(list_text(head), "10..20");
}

} // namespace
