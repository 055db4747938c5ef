// Tests of the TIME checks that look inside the text over a small hand-built table: the digit
// count of a recurrence against its bounds (with and without an upper bound, of two widths),
// the texts that are no recurring interval, missing values, and the parse of a duration into
// the component structure that a WITH COMPONENTS check then reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/constraints/constraint_checker.h"
#include "runtime/constraints/tests/finding_recorder.h"
#include "runtime/constraints/time_syntax.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/tests/test_world.h"
#include "runtime/values/value_representation.h"

namespace {

enum { T_TIME, T_TIME_NARROW, T_INTEGER, T_COUNT };

// Bounds of the recurrence entries: 32-bit 1..3, 32-bit 1..none, 16-bit 2..2.
const uint32_t bounds_1_3[2] = {1, 3};
const uint32_t bounds_1_none[2] = {1, 0};
const uint16_t bounds_2_2[2] = {2, 2};

struct TimePropertiesFixture : ::testing::Test {
    ct_type_entry types[T_COUNT]{};
    ct_constraint_entry entries[3]{};
    control_table table{};
    TestWorld world{&table};
    error_frame frame{};

    TimePropertiesFixture() {
        for (int t : {T_TIME, T_TIME_NARROW}) {
            types[t].kind = K_TIME;
            types[t].type_flags = TF_POINTER;
            types[t].c_size = 8;
            types[t].aux_word = 4;
        }
        types[T_TIME_NARROW].aux_word = 2;
        types[T_INTEGER].kind = K_INTEGER;
        types[T_INTEGER].c_size = 4;
        types[T_INTEGER].aux_word = 4;
        const void* data[3] = {bounds_1_3, bounds_1_none, bounds_2_2};
        for (int i = 0; i < 3; ++i) {
            entries[i].ckind = 27;
            entries[i].value = reinterpret_cast<uintptr_t>(data[i]);
        }
        table.type_table = types;
        table.type_count = T_COUNT;
        table.constraint_table = entries;
        frame.world = world.get();
        record_findings(world.get());
    }
    uint8_t recurrence(int type, uint32_t entry, const char* text) {
        world.w.values.violationRow = 0;
        world.w.values.violationArgument = nullptr;
        return recurrence_digits_check(&table, &types[type], entry, &text, &frame);
    }
    std::string text_argument() const {
        const void* a = world.w.values.violationArgument;
        return a ? static_cast<const char*>(a) : "";
    }
};

TEST_F(TimePropertiesFixture, RecurrenceDigitCountsAgainstBounds) {
    struct Case {
        int type;
        uint32_t entry;
        const char* text;
        uint8_t result;
        int32_t row;     // of a failure
        int64_t digits;  // the number argument of row 275
    };
    const Case cases[] = {
        {T_TIME, 0, "R12345/P1Y", 0, 275, 5},
        {T_TIME, 0, "R123/2000-01-01/P1D", 1, 0, 0},
        {T_TIME, 0, "R1/P1Y", 1, 0, 0},
        {T_TIME, 0, "R/P1Y", 0, 282, 0},
        {T_TIME, 1, "R/P1Y", 1, 0, 0},
        {T_TIME, 1, "R1234567/P1Y", 1, 0, 0},
        {T_TIME_NARROW, 2, "R12/P1Y", 1, 0, 0},
        {T_TIME_NARROW, 2, "R1/P1Y", 0, 275, 1},
        {T_TIME_NARROW, 2, "R123/P1Y", 0, 275, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(recurrence(c.type, c.entry, c.text), c.result);
        if (c.result)
            continue;
        EXPECT_EQ(world.w.values.violationRow, c.row);
        if (c.row == 275) {
            ASSERT_EQ(world.w.values.violationArgument, &world.w.values.violationNumber);
            EXPECT_EQ(world.w.values.violationNumber, c.digits);
        } else {
            EXPECT_EQ(world.w.values.violationArgument, nullptr);
        }
    }
    EXPECT_TRUE(recorded_findings().empty());

    // A count past 4294967295 (here at its tenth digit) raises row 10 with the 9 digits read
    // before it; the whole run of digits is still counted against the bounds.
    EXPECT_EQ(recurrence(T_TIME, 0, "R99999999999/P1Y"), 0);
    ASSERT_EQ(recorded_findings().size(), 1u);
    EXPECT_EQ(recorded_findings()[0].row, 10);
    EXPECT_EQ(recorded_findings()[0].number, 9);
    EXPECT_EQ(world.w.values.violationRow, 275);
    EXPECT_EQ(world.w.values.violationNumber, 11);
}

TEST_F(TimePropertiesFixture, TextsThatAreNoRecurringIntervalLeaveTheDesignatorMessage) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"2000-01-01/P1Y", "expected \"R\" designator for recurring interval component but found \"2\""},
        {"", "expected \"R\" designator for recurring interval component but found end of value"},
        {"R12", "expected solidus (\"/\")  component but found end of value"},
        {"R12X/P1Y", "expected solidus (\"/\")  component but found \"X\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(recurrence(T_TIME, 0, c.text), 0);
        EXPECT_EQ(world.w.values.violationRow, 271);
        EXPECT_EQ(text_argument(), c.message);
    }
}

TEST_F(TimePropertiesFixture, MissingTextsAndOtherKinds) {
    const char* none = nullptr;
    EXPECT_EQ(recurrence_digits_check(&table, &types[T_TIME], 0, &none, &frame), 0);
    ASSERT_EQ(recorded_findings().size(), 1u);
    EXPECT_EQ(recorded_findings()[0].row, 71);
    unsigned char duration[sizeof(duration_fields)] = {};
    EXPECT_EQ(duration_components_check(&types[T_TIME], &none, &frame, duration), 0);
    EXPECT_EQ(recorded_findings().size(), 2u);

    world.w.inner->valueOptions |= IO_INCOMPLETE_VALUES;
    EXPECT_EQ(recurrence_digits_check(&table, &types[T_TIME], 0, &none, &frame), 1);
    EXPECT_EQ(duration_components_check(&types[T_TIME], &none, &frame, duration), 1);
    EXPECT_EQ(recorded_findings().size(), 2u);

    int32_t number = 7;
    EXPECT_EQ(recurrence_digits_check(&table, &types[T_INTEGER], 0, &number, &frame), 1);
    EXPECT_EQ(duration_components_check(&types[T_INTEGER], &number, &frame, duration), 1);
}

// The component structure as the WITH COMPONENTS check reads it: a 32-bit presence mask with
// bit 0 (the most significant) for the years, seven 32-bit components, then the number of
// fraction digits and the fraction value.
struct duration_record {
    uint32_t mask;
    uint32_t component[7];
    uint32_t digits;
    uint32_t fraction;
};

TEST_F(TimePropertiesFixture, DurationsFillTheComponentStructure) {
    ct_type_entry structure = TableBuilder::entry(K_SEQUENCE, sizeof(duration_record));
    structure.aux_word = 4;
    struct Case {
        const char* text;
        std::vector<uint32_t> present;  // presence bits
        duration_record expected;
    };
    const Case cases[] = {
        {"P1Y2M10DT2H30M", {0, 1, 3, 4, 5}, {0, {1, 2, 0, 10, 2, 30, 0}, 0, 0}},
        {"P3W", {2}, {0, {0, 0, 3, 0, 0, 0, 0}, 0, 0}},
        {"PT0.25S", {6, 7}, {0, {0, 0, 0, 0, 0, 0, 0}, 2, 25}},
        {"P10Y", {0}, {0, {10, 0, 0, 0, 0, 0, 0}, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        duration_record out{};
        const char* text = c.text;
        ASSERT_EQ(duration_components_check(&types[T_TIME], &text, &frame, &out), 1);
        for (uint32_t bit = 0; bit < 8; ++bit) {
            bool wanted = std::find(c.present.begin(), c.present.end(), bit) != c.present.end();
            EXPECT_EQ(presence_bit_is_set(&structure, &out, bit), wanted) << "bit " << bit;
        }
        EXPECT_EQ(std::memcmp(out.component, c.expected.component, sizeof out.component), 0);
        EXPECT_EQ(out.digits, c.expected.digits);
        EXPECT_EQ(out.fraction, c.expected.fraction);
    }
    duration_record out{};
    const char* bad = "1Y";
    EXPECT_EQ(duration_components_check(&types[T_TIME], &bad, &frame, &out), 0);
    EXPECT_EQ(world.w.values.violationRow, 271);
    EXPECT_EQ(text_argument(), "expected \"P\" designator for duration component but found \"1\"");
}

} // namespace

namespace {

// A DURATION-like TIME type whose list has one kind-28 entry naming a structured type: a
// text that is no duration is refused by the list with the parser's message, before any
// component is looked at.
TEST(TimePropertiesList, DurationThatDoesNotParseFailsTheComponentsEntry) {
    TableBuilder b;
    uint16_t structure = b.add_type(TableBuilder::entry(K_SEQUENCE, sizeof(duration_record)));
    b.type(structure).aux_word = 4;
    b.type(structure).constraint_index = b.add_constraints({TableBuilder::constraint(0, CK_WITH_COMPONENTS_PARTIAL, 0)});
    uint16_t time = b.add_type(TableBuilder::entry(K_TIME, 8));
    b.type(time).type_flags |= TF_POINTER | TF_CONSTRAINT_RUN;
    b.type(time).constraint_index = b.add_constraints({TableBuilder::constraint(0, 28, structure)});
    const control_table* table = b.build();
    TestWorld world(table);
    record_findings(world.get());
    const char* text = "1Y";
    error_frame frame{};
    frame.world = world.get();
    frame.block = reinterpret_cast<unsigned char*>(&text);
    frame.block_size = sizeof text;
    world.w.contextChain = &frame.node;
    const ct_type_entry* type = &table->type_table[time];
    EXPECT_EQ(constraint_check_kind(table, type, &frame, nullptr, type->constraint_index, CHECK_MODE_TYPE), 0);
    ASSERT_EQ(recorded_findings().size(), 1u);
    EXPECT_EQ(recorded_findings()[0].row, 271);
    EXPECT_EQ(recorded_findings()[0].text, "expected \"P\" designator for duration component but found \"1\"");
}

} // namespace
