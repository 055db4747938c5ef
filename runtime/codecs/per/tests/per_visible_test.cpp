// PER-visible constraints over hand-built tables: the summary bounds in every width, signed
// and unsigned, the root test's joining of partial answers (union, intersection, EXCEPT with
// and without the compatibility switch, extension markers), lists that PER does not see,
// huge INTEGER values and the two string questions.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/per/per_codec.h"
#include "runtime/core/tests/table_builder.h"

namespace {

using TB = TableBuilder;

// An INTEGER type of `kind` and `width` octets whose list is `entries`, led by a summary
// entry the way the compiler writes it (summary, link 5, then the nested list).
uint16_t add_integer(TableBuilder& b, uint32_t kind, uint16_t width, const void* summary,
                     const std::vector<ct_constraint_entry>& entries) {
    uint16_t nested = b.add_constraints(entries);
    uint16_t t = b.add_type(TB::entry(kind, width));
    b.type(t).aux_word = width;
    b.type(t).type_flags |= TF_CONSTRAINT_RUN | TF_BOUND_ENTRY;
    b.type(t).constraint_index = b.add_constraints({TB::constraint(CL_LEADING, CK_BOUNDS_LOWER_UPPER, uintptr_t(summary)),
                                                    TB::constraint(CL_LAST, CK_NESTED_SET, nested)});
    return t;
}

uintptr_t at(const void* p) { return reinterpret_cast<uintptr_t>(p); }

class RootTest : public ::testing::Test {
protected:
    void use(const control_table* table) { world.controlTable = table; }
    int root(const control_table* table, uint16_t type, uint64_t value) {
        use(table);
        return per_visible_constraint(&world, &table->type_table[type], value);
    }
    VyrGlobal world{};
};

TEST_F(RootTest, JoinsPartialAnswersByTheirLinks) {
    static const int32_t r0_10[] = {0, 10};
    static const int32_t r20_30[] = {20, 30};
    static const int32_t r5_25[] = {5, 25};
    static const int32_t r0_100[] = {0, 100};
    static const int32_t fifty = 50;
    static const int32_t summary[] = {0, 100};
    TableBuilder b;
    b.add_constraints({TB::constraint(CL_LAST, CK_NONE, 0)});   // entry 0 is never a list
    uint16_t unioned = add_integer(b, K_INTEGER, 4, summary,
                                   {TB::constraint(CL_UNION, CK_VALUE_RANGE, at(r0_10)),
                                    TB::constraint(CL_LAST, CK_VALUE_RANGE, at(r20_30))});
    uint16_t intersected = add_integer(b, K_INTEGER, 4, summary,
                                       {TB::constraint(CL_INTERSECTION, CK_VALUE_RANGE, at(r0_10)),
                                        TB::constraint(CL_LAST, CK_VALUE_RANGE, at(r5_25))});
    uint16_t holed = add_integer(b, K_INTEGER, 4, summary,
                                 {TB::constraint(CL_EXCEPT, CK_VALUE_RANGE, at(r0_100)),
                                  TB::constraint(CL_LAST, CK_SINGLE_VALUE, at(&fifty))});
    // (0..10, ..., 20..30) written with an extension-marker link.
    uint16_t marked = add_integer(b, K_INTEGER, 4, summary,
                                  {TB::constraint(CL_LEADING, CK_VALUE_RANGE, at(r0_10)),
                                   TB::constraint(CL_LAST, CK_VALUE_RANGE, at(r20_30))});
    const control_table* table = b.build();

    EXPECT_EQ(root(table, unioned, 25), 1);
    EXPECT_EQ(root(table, unioned, 15), 0);
    EXPECT_EQ(root(table, intersected, 7), 1);
    EXPECT_EQ(root(table, intersected, 3), 0);
    EXPECT_EQ(root(table, intersected, 20), 0);
    EXPECT_EQ(root(table, marked, 25), 0);
    EXPECT_EQ(root(table, marked, 10), 1);
    // Without the switch the EXCEPT part is skipped: 50 lies in 0..100.
    EXPECT_EQ(root(table, holed, 50), 1);
    world.codecs.berDecoder.compatFlags |= 0x800;
    EXPECT_EQ(root(table, holed, 50), 0);
    EXPECT_EQ(root(table, holed, 51), 1);
}

TEST_F(RootTest, ExceptFirstAndExtensibleHalves) {
    static const int8_t one[] = {1};
    static const int8_t r0_9[] = {0, 9};
    static const int8_t r10_20[] = {10, 20};
    static const int8_t summary[] = {0, 9};
    TableBuilder b;
    b.add_constraints({TB::constraint(CL_LAST, CK_NONE, 0)});
    // ALL EXCEPT 1: the first answer is negated.
    uint16_t all_but_one = add_integer(b, K_INTEGER, 1, summary,
                                       {TB::constraint(CL_ALL_EXCEPT, CK_NONE, 0),
                                        TB::constraint(CL_LAST, CK_SINGLE_VALUE, at(one))});
    // (0..9, ..., 10..20) as a kind-20 entry: the root half alone counts.
    uint16_t root_half = b.add_constraints({TB::constraint(CL_LAST, CK_VALUE_RANGE, at(r0_9))});
    uint16_t extension_half = b.add_constraints({TB::constraint(CL_LAST, CK_VALUE_RANGE, at(r10_20))});
    uint16_t halves = add_integer(b, K_INTEGER, 1, summary,
                                  {TB::constraint(CL_LAST, CK_EXTENSIBLE, TB::halves(extension_half, root_half))});
    const control_table* table = b.build();
    world.codecs.berDecoder.compatFlags |= 0x800;
    EXPECT_EQ(root(table, all_but_one, 1), 0);
    EXPECT_EQ(root(table, all_but_one, 2), 1);
    EXPECT_EQ(root(table, halves, 9), 1);
    EXPECT_EQ(root(table, halves, 15), 0);
    EXPECT_EQ(root(table, halves, uint64_t(int64_t(-1))), 0);   // signed 1-octet bounds
}

TEST_F(RootTest, WhatPerDoesNotSeeGivesNoAnswer) {
    static const uint32_t sizes[] = {1, 8};
    static const uint32_t summary[] = {1, 8};
    TableBuilder b;
    b.add_constraints({TB::constraint(CL_LAST, CK_NONE, 0)});
    // Only a table constraint.
    uint16_t tabled = b.add_type(TB::entry(K_INTEGER, 4));
    b.type(tabled).aux_word = 4;
    b.type(tabled).type_flags |= TF_CONSTRAINT_RUN;
    b.type(tabled).constraint_index = b.add_constraints({TB::constraint(CL_LAST, CK_TABLE, 0)});
    // A value range on a string type is not a SIZE; a SIZE on an INTEGER is not a range.
    uint16_t string_range =
        b.add_constrained(K_CHAR_STRING_POINTER, 16, {TB::constraint(CL_LAST, CK_VALUE_RANGE, at(sizes))});
    uint16_t size_list = b.add_constraints({TB::constraint(CL_LAST, CK_VALUE_RANGE, at(sizes))});
    uint16_t sized_integer = add_integer(b, K_INTEGER, 4, summary, {TB::constraint(CL_LAST, CK_SIZE, size_list)});
    uint16_t sized_string =
        b.add_constrained(K_CHAR_STRING_POINTER, 16, {TB::constraint(CL_LAST, CK_SIZE, size_list)});
    // An unconstrained type.
    uint16_t plain = b.add_type(TB::entry(K_INTEGER, 4));
    const control_table* table = b.build();
    EXPECT_EQ(root(table, tabled, 5), -1);
    EXPECT_EQ(root(table, string_range, 20), -1);
    EXPECT_EQ(root(table, sized_integer, 20), -1);
    EXPECT_EQ(root(table, sized_string, 20), 0);
    EXPECT_EQ(root(table, sized_string, 8), 1);
    EXPECT_EQ(root(table, plain, 5), -1);
}

TEST_F(RootTest, UnsignedEightOctetValues) {
    static const uint64_t range[] = {10, UINT64_MAX - 1};
    static const uint64_t summary[] = {10, UINT64_MAX - 1};
    TableBuilder b;
    b.add_constraints({TB::constraint(CL_LAST, CK_NONE, 0)});
    uint16_t t = add_integer(b, K_INTEGER_UNSIGNED, 8, summary, {TB::constraint(CL_LAST, CK_VALUE_RANGE, at(range))});
    const control_table* table = b.build();
    EXPECT_EQ(root(table, t, UINT64_MAX - 1), 1);
    EXPECT_EQ(root(table, t, UINT64_MAX), 0);
    EXPECT_EQ(root(table, t, 9), 0);
}

// A huge-integer record as the value layer keeps one: {length, pointer to octets}.
struct HugeRecord {
    uint32_t length;
    const unsigned char* data;
};

TEST_F(RootTest, HugeIntegersCompareAsBigNumbers) {
    static const unsigned char lo_octets[] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};   // 2^64
    static const unsigned char hi_octets[] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};   // 2^65
    static const HugeRecord lo{9, lo_octets};
    static const HugeRecord hi{9, hi_octets};
    static const void* const bounded[] = {&lo, &hi};
    static const void* const from[] = {&lo, nullptr};
    TableBuilder b;
    b.add_constraints({TB::constraint(CL_LAST, CK_NONE, 0)});
    auto huge_type = [&](const void* range) {
        uint16_t t = b.add_type(TB::entry(K_HUGE_INTEGER, sizeof(HugeRecord)));
        b.type(t).aux_word = 4;
        b.type(t).optional_count = offsetof(HugeRecord, data);
        b.type(t).upper_bound = 1;              // two's complement
        b.type(t).type_flags |= TF_CONSTRAINT_RUN;
        b.type(t).constraint_index = b.add_constraints({TB::constraint(CL_LAST, CK_VALUE_RANGE, at(range))});
        return t;
    };
    uint16_t both = huge_type(bounded);
    uint16_t lower_only = huge_type(from);
    const control_table* table = b.build();
    use(table);
    const unsigned char inside[] = {0x01, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    const unsigned char above[] = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    const unsigned char small[] = {0x05};
    const unsigned char negative[] = {0xFF};
    EXPECT_EQ(per_visible_constraint_huge(&world, &table->type_table[both], 9, inside), 1);
    EXPECT_EQ(per_visible_constraint_huge(&world, &table->type_table[both], 9, above), 0);
    EXPECT_EQ(per_visible_constraint_huge(&world, &table->type_table[both], 1, small), 0);
    EXPECT_EQ(per_visible_constraint_huge(&world, &table->type_table[lower_only], 9, above), 1);
    EXPECT_EQ(per_visible_constraint_huge(&world, &table->type_table[lower_only], 1, negative), 0);
}

TEST(SummaryBounds, EveryWidthSignedAndUnsigned) {
    static const int8_t b1[] = {-5, 5};
    static const int16_t b2[] = {-300, 300};
    static const int32_t b4[] = {-70000, 70000};
    static const uint64_t b8[] = {0, UINT64_MAX};
    static const int16_t lower_only[] = {-2};
    TableBuilder b;
    uint16_t e1 = b.add_constraints({TB::constraint(CL_LEADING, CK_BOUNDS_LOWER_UPPER, at(b1))});
    uint16_t e2 = b.add_constraints({TB::constraint(CL_LEADING, CK_BOUNDS_LOWER_UPPER, at(b2))});
    uint16_t e4 = b.add_constraints({TB::constraint(CL_LEADING, CK_BOUNDS_LOWER_UPPER, at(b4))});
    uint16_t e8 = b.add_constraints({TB::constraint(CL_LEADING, CK_BOUNDS_LOWER_UPPER, at(b8))});
    uint16_t el = b.add_constraints({TB::constraint(CL_LEADING, CK_BOUND_LOWER, at(lower_only))});
    uint16_t other = b.add_constraints({TB::constraint(CL_LAST, CK_VALUE_RANGE, at(b4))});
    VyrGlobal world{};
    world.controlTable = b.build();

    struct Row {
        uint16_t index;
        uint32_t width;
        int answer;
        int64_t lower;
        int64_t upper;
    };
    const Row signed_rows[] = {
        {e1, 1, PER_BOUNDS_BOTH, -5, 5},
        {e2, 2, PER_BOUNDS_BOTH, -300, 300},
        {e4, 4, PER_BOUNDS_BOTH, -70000, 70000},
        {el, 2, PER_BOUNDS_LOWER, -2, INT64_MAX},
        {other, 4, PER_BOUNDS_NONE, INT64_MIN, INT64_MAX},
    };
    for (const Row& r : signed_rows) {
        int64_t lower = 1;
        int64_t upper = 1;
        EXPECT_EQ(per_constraint_bounds_signed(&world, r.index, &lower, &upper, r.width), r.answer) << r.index;
        EXPECT_EQ(lower, r.lower) << r.index;
        EXPECT_EQ(upper, r.upper) << r.index;
    }
    // The unsigned form zero-extends.
    uint64_t lower = 1;
    uint64_t upper = 1;
    EXPECT_EQ(per_constraint_bounds(&world, e1, &lower, &upper, 1), PER_BOUNDS_BOTH);
    EXPECT_EQ(lower, 0xFBu);
    EXPECT_EQ(upper, 5u);
    EXPECT_EQ(per_constraint_bounds(&world, e8, &lower, &upper, 8), PER_BOUNDS_BOTH);
    EXPECT_EQ(lower, 0u);
    EXPECT_EQ(upper, UINT64_MAX);
    EXPECT_EQ(per_constraint_bounds(&world, el, &lower, &upper, 2), PER_BOUNDS_LOWER);
    EXPECT_EQ(lower, 0xFFFEu);
    EXPECT_EQ(upper, UINT64_MAX);
    EXPECT_EQ(per_constraint_bounds(&world, e4, &lower, &upper, 3), PER_BOUNDS_NONE);   // no such width
}

TEST(StringQuestions, KnownMultiplierTags) {
    for (uint32_t tag : {18u, 19u, 22u, 26u, 28u, 30u})
        EXPECT_TRUE(is_known_multiplier_string(tag)) << tag;
    // UTF8String, TeletexString, VideotexString, GraphicString, GeneralString are not.
    for (uint32_t tag : {12u, 20u, 21u, 25u, 27u, 0u})
        EXPECT_FALSE(is_known_multiplier_string(tag)) << tag;
}

TEST(StringQuestions, NamedBitsCountLeadsTheBlock) {
    TableBuilder b;
    uint16_t named = b.add_aux({3, 0});
    uint16_t empty = b.add_aux({0});
    VyrGlobal world{};
    world.controlTable = b.build();
    EXPECT_TRUE(bit_string_has_named_bits(&world, named));
    EXPECT_FALSE(bit_string_has_named_bits(&world, empty));
    EXPECT_FALSE(bit_string_has_named_bits(&world, 0));
}

} // namespace
