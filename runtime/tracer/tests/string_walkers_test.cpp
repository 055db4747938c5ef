// The rules that the PER decoder takes from the string and time walkers: the bits per
// character of a known-multiplier string in both variants, and the text sizes of the TIME rows.
#include <gtest/gtest.h>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/core/tests/test_world.h"
#include "runtime/tracer/string_walkers.h"

namespace {

TEST(PerCharBits, CountWordRoundedInTheAlignedVariant) {
    struct row {
        uint32_t count;
        uint32_t unaligned;
        uint32_t aligned;
    };
    const row rows[] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 4}, {5, 5, 8}, {7, 7, 8}, {9, 9, 16}, {17, 17, 32}};
    for (const row& r : rows) {
        TestWorld t;
        ct_type_entry type{};
        type.kind = K_CHAR_STRING_POINTER;
        type.kind_datum = 22;
        type.count = r.count;
        EXPECT_EQ(per_char_bits(&t.w, &type), r.unaligned) << r.count;
        t.w.internalFlags |= IF_PER_ALIGNED;
        EXPECT_EQ(per_char_bits(&t.w, &type), r.aligned) << r.count;
    }
}

ct_type_entry time_type(uint32_t row, uint32_t digits_index, uint16_t parts) {
    ct_type_entry type{};
    type.kind = K_TIME;
    type.count = row;
    type.upper_bound = digits_index;
    type.first_index = parts;
    return type;
}

TEST(PerTimeTextSize, FixedAndVariableRows) {
    struct row {
        uint32_t row;
        uint32_t size;
        int32_t variable;
    };
    const row rows[] = {
        {0, 256, 1}, {1, 3, 0},   {2, 21, 1},  {3, 4, 0},   {7, 10, 0},  {8, 26, 1},  {13, 10, 0},
        {15, 3, 0},  {17, 8, 1},  {18, 5, 0},  {19, 6, 0},  {20, 11, 1}, {21, 8, 0},  {22, 9, 0},
        {23, 14, 1}, {36, 256, 1}, {53, 256, 1},
    };
    for (const row& r : rows) {
        TestWorld t;
        ct_type_entry type = time_type(r.row, 0xFFFFFFFFu, 0);
        int32_t variable = 0;
        EXPECT_EQ(per_time_text_size(&t.w, &type, r.row, &variable), r.size) << r.row;
        EXPECT_EQ(variable, r.variable) << r.row;
    }
    TestWorld t;
    ct_type_entry type = time_type(54, 0xFFFFFFFFu, 0);
    int32_t variable = 0;
    EXPECT_EQ(per_time_text_size(&t.w, &type, 54, &variable), 0u);
    EXPECT_EQ(variable, 0);
}

TEST(PerTimeTextSize, FractionRowsAddTheTypesDigits) {
    TestWorld t;
    // The fraction-digits table: the type's upper bound indexes it.
    uint32_t settings[4] = {0, 0, 3, 0};
    t.w.inner->timeSettings = settings;
    struct row {
        uint32_t row;
        uint32_t size;
    };
    const row rows[] = {{24, 6}, {25, 7}, {26, 12}, {27, 9}, {28, 10}, {29, 15}, {30, 12}, {31, 13}, {32, 18}};
    for (const row& r : rows) {
        ct_type_entry type = time_type(r.row, 2, 0);
        int32_t variable = 0;
        EXPECT_EQ(per_time_text_size(&t.w, &type, r.row, &variable), r.size) << r.row;
        EXPECT_EQ(variable, 0) << r.row;
    }
    // Without a fixed number of digits the text is unbounded.
    ct_type_entry open = time_type(30, 0xFFFFFFFFu, 0);
    int32_t variable = 0;
    EXPECT_EQ(per_time_text_size(&t.w, &open, 30, &variable), 256u);
    EXPECT_EQ(variable, 1);
}

TEST(PerTimeTextSize, ComposedRows) {
    TestWorld t;
    // DATE-TIME of DATE (row 7, 10 characters) and TIME-OF-DAY-UTC (row 22, 9): 20, exact.
    ct_type_entry date_time = time_type(33, 0xFFFFFFFFu, uint16_t(7 << 8 | 22));
    int32_t variable = 0;
    EXPECT_EQ(per_time_text_size(&t.w, &date_time, 33, &variable), 20u);
    EXPECT_EQ(variable, 0);
    // With a time difference the time part varies, and so does the whole.
    ct_type_entry with_difference = time_type(33, 0xFFFFFFFFu, uint16_t(7 << 8 | 23));
    EXPECT_EQ(per_time_text_size(&t.w, &with_difference, 33, &variable), 25u);
    EXPECT_EQ(variable, 1);
    // An interval of two dates: 2 x 10 + 1.
    ct_type_entry interval = time_type(34, 0xFFFFFFFFu, uint16_t(7 << 8));
    variable = 0;
    EXPECT_EQ(per_time_text_size(&t.w, &interval, 34, &variable), 21u);
    EXPECT_EQ(variable, 0);
    // A part naming a composed row again is taken as unbounded, never followed.
    ct_type_entry looped = time_type(33, 0xFFFFFFFFu, uint16_t(33 << 8 | 33));
    variable = 0;
    EXPECT_EQ(per_time_text_size(&t.w, &looped, 33, &variable), 513u);
    EXPECT_EQ(variable, 1);
}

} // namespace
