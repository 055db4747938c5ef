// Character range lists: the set operations (exact, maximal, safe at 0 and 4294967295),
// membership, size, the row test and the first character of one set missing from
// another. A brute-force oracle over small universes checks the sweep on many lists.
#include "compiler/basic/range_list.h"

#include <bitset>
#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/basic/tests/pooled_heap_scope.h"

namespace {

constexpr uint32_t MAX = 4294967295u;

class RangeList : public ::testing::Test {
    pooled_heap_scope heap_;
};

using ranges = std::vector<std::pair<uint32_t, uint32_t>>;

range_list* make(const ranges& cells) {
    range_list* head = nullptr;
    range_list** tail = &head;
    for (const auto& [low, high] : cells) {
        *tail = range_new(low, high);
        tail = &(*tail)->next;
    }
    return head;
}

ranges cells_of(const range_list* list) {
    ranges out;
    for (; list; list = list->next)
        out.emplace_back(list->low, list->high);
    return out;
}

enum op { UNION, INTERSECT, SUBTRACT };

range_list* apply(op o, range_list* a, range_list* b, bool free_inputs) {
    switch (o) {
    case UNION:
        return ranges_union(a, b, free_inputs);
    case INTERSECT:
        return ranges_intersect(a, b, free_inputs);
    case SUBTRACT:
        return ranges_subtract(a, b, free_inputs);
    }
    return nullptr;
}

TEST_F(RangeList, CellsAndTheEveryCharacterCell) {
    range_list* cell = range_new(10, 20);
    EXPECT_EQ(cells_of(cell), (ranges{{10, 20}}));
    EXPECT_EQ(cells_of(range_new(20, 10)), (ranges{{10, 20}})); // reversed pair: still low <= high
    EXPECT_EQ(cells_of(range_single(MAX)), (ranges{{MAX, MAX}}));

    range_list* all = all_characters_range();
    EXPECT_EQ(all, all_characters_range());
    EXPECT_EQ(cells_of(all), (ranges{{0, MAX}}));
    ranges_free(all); // does nothing
    range_list* b = make({{5, 6}});
    range_list* result = ranges_subtract(all, b, true); // frees b, leaves the shared cell alone
    EXPECT_EQ(cells_of(result), (ranges{{0, 4}, {7, MAX}}));
    EXPECT_EQ(cells_of(all_characters_range()), (ranges{{0, MAX}}));
    ranges_free(nullptr);
}

TEST_F(RangeList, SetOperations) {
    struct {
        op o;
        ranges a, b, expected;
    } cases[] = {
        {UNION, {{65, 70}}, {{71, 80}}, {{65, 80}}},
        {UNION, {{71, 80}}, {{65, 70}}, {{65, 80}}},
        {UNION, {{1, 10}, {20, 30}}, {{5, 25}}, {{1, 30}}},
        {UNION, {{1, 10}}, {}, {{1, 10}}},
        {UNION, {}, {}, {}},
        {UNION, {{0, 0}}, {{MAX, MAX}}, {{0, 0}, {MAX, MAX}}},
        {UNION, {{0, 5}}, {{6, MAX}}, {{0, MAX}}},
        {UNION, {{MAX - 1, MAX - 1}}, {{MAX, MAX}}, {{MAX - 1, MAX}}},
        {UNION, {{1, 5}, {6, 9}}, {}, {{1, 9}}}, // touching input cells become one run
        {UNION, {{0, MAX}}, {{0, MAX}}, {{0, MAX}}},
        {INTERSECT, {{65, 70}}, {{80, 90}}, {}},
        {INTERSECT, {{1, 10}, {20, 30}}, {{5, 25}}, {{5, 10}, {20, 25}}},
        {INTERSECT, {{0, MAX}}, {{MAX, MAX}}, {{MAX, MAX}}},
        {INTERSECT, {{0, MAX}}, {{0, 0}}, {{0, 0}}},
        {INTERSECT, {{0, MAX}}, {}, {}},
        {INTERSECT, {{10, 20}}, {{20, 30}}, {{20, 20}}},
        {SUBTRACT, {{0, MAX}}, {{32, 126}}, {{0, 31}, {127, MAX}}},
        {SUBTRACT, {{0, MAX}}, {{0, 0}}, {{1, MAX}}},
        {SUBTRACT, {{0, MAX}}, {{MAX, MAX}}, {{0, MAX - 1}}},
        {SUBTRACT, {{0, MAX}}, {{0, MAX}}, {}},
        {SUBTRACT, {{10, 20}}, {{12, 12}}, {{10, 11}, {13, 20}}},
        {SUBTRACT, {{10, 20}}, {}, {{10, 20}}},
        {SUBTRACT, {}, {{10, 20}}, {}},
        {SUBTRACT, {{10, 20}, {30, 40}}, {{15, 35}}, {{10, 14}, {36, 40}}},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(row++);
        range_list* a = make(c.a);
        range_list* b = make(c.b);
        EXPECT_EQ(cells_of(apply(c.o, a, b, false)), c.expected);
        EXPECT_EQ(cells_of(a), c.a); // inputs untouched
        EXPECT_EQ(cells_of(b), c.b);
        EXPECT_EQ(cells_of(apply(c.o, make(c.a), make(c.b), true)), c.expected);
    }
}

// The sweep against a bit set, over the lowest and the highest 40 characters, on lists
// made by a fixed pseudo-random sequence. Results must be exact, sorted and maximal.
TEST_F(RangeList, SetOperationsAgreeWithABitSetOracle) {
    constexpr int WIDTH = 40;
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    auto random_bits = [&] {
        std::bitset<WIDTH> bits;
        for (int i = 0; i < WIDTH; ++i)
            bits[i] = next() % 3 == 0;
        return bits;
    };
    // Maximal runs of a bit set, placed at base.
    auto runs = [](const std::bitset<WIDTH>& bits, uint32_t base) {
        ranges out;
        for (int i = 0; i < WIDTH;) {
            if (!bits[i]) {
                ++i;
                continue;
            }
            int j = i;
            while (j + 1 < WIDTH && bits[j + 1])
                ++j;
            out.emplace_back(base + uint32_t(i), base + uint32_t(j));
            i = j + 1;
        }
        return out;
    };
    for (uint32_t base : {0u, MAX - (WIDTH - 1)}) {
        for (int trial = 0; trial < 300; ++trial) {
            std::bitset<WIDTH> a = random_bits(), b = random_bits();
            if (trial % 10 == 0) a.set(); // full and edge-touching lists too
            if (trial % 15 == 0) b.set(0).set(WIDTH - 1);
            SCOPED_TRACE(::testing::Message() << "base " << base << " a " << a << " b " << b);
            range_list* la = make(runs(a, base));
            range_list* lb = make(runs(b, base));
            // Outside the window nothing is a member, so the window's runs are the whole answer.
            EXPECT_EQ(cells_of(ranges_union(la, lb, false)), runs(a | b, base));
            EXPECT_EQ(cells_of(ranges_intersect(la, lb, false)), runs(a & b, base));
            EXPECT_EQ(cells_of(ranges_subtract(la, lb, false)), runs(a & ~b, base));
            std::bitset<WIDTH> missing = a & ~b;
            uint32_t c = 0;
            ASSERT_EQ(ranges_first_outside(la, lb, &c), missing.any());
            if (missing.any()) {
                int first = 0;
                while (!missing[first])
                    ++first;
                EXPECT_EQ(c, base + uint32_t(first));
            }
            for (int i = 0; i < WIDTH; ++i)
                ASSERT_EQ(ranges_contain(base + uint32_t(i), la), bool(a[i])) << i;
            EXPECT_EQ(ranges_size(la), a.count());
        }
    }
}

TEST_F(RangeList, Membership) {
    range_list* list = make({{0, 0}, {10, 20}, {MAX, MAX}});
    struct {
        uint32_t c;
        bool in;
    } cases[] = {{0, true},  {1, false},  {9, false},       {10, true},
                 {20, true}, {21, false}, {MAX - 1, false}, {MAX, true}};
    for (const auto& c : cases)
        EXPECT_EQ(ranges_contain(c.c, list), c.in) << c.c;
    EXPECT_FALSE(ranges_contain(0, nullptr));
}

TEST_F(RangeList, Equality) {
    EXPECT_TRUE(ranges_equal(nullptr, nullptr));
    EXPECT_TRUE(ranges_equal(make({{1, 2}, {5, 9}}), make({{1, 2}, {5, 9}})));
    EXPECT_FALSE(ranges_equal(make({{1, 2}, {5, 9}}), make({{1, 2}})));
    EXPECT_FALSE(ranges_equal(make({{1, 2}}), make({{1, 2}, {5, 9}})));
    EXPECT_FALSE(ranges_equal(make({{1, 2}}), make({{1, 3}})));
    EXPECT_FALSE(ranges_equal(make({{1, 2}}), nullptr));
}

TEST_F(RangeList, Size) {
    struct {
        ranges list;
        uint64_t size;
    } cases[] = {
        {{}, 0},
        {{{65, 90}}, 26},
        {{{7, 7}}, 1},
        {{{0, MAX}}, 4294967296u},                  // 2^32: needs more than 32 bits
        {{{0, 31}, {127, MAX}}, 32u + 4294967169u}, // 4294967295 - 127 + 1 = 4294967169
    };
    for (const auto& c : cases)
        EXPECT_EQ(ranges_size(make(c.list)), c.size);
    EXPECT_EQ(ranges_size(all_characters_range()), 4294967296u);
}

TEST_F(RangeList, SameRow) {
    struct {
        ranges list;
        bool same;
        uint32_t row;
    } cases[] = {
        {{{65, 90}}, true, 0},
        {{{65, 300}}, false, 0},
        {{}, true, 0},
        {{{257, 456}, {506, 511}}, true, 1},
        {{{10, 20}, {300, 310}}, false, 0},
        {{{0x12345600, 0x123456FF}}, true, 0x123456},
        {{{0xFFFFFF00, MAX}}, true, 0xFFFFFF},
        {{{0, MAX}}, false, 0},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(row++);
        uint32_t got = 0xDEADBEEF;
        EXPECT_EQ(ranges_same_row(make(c.list), &got), c.same);
        if (c.same) {
            EXPECT_EQ(got, c.row);
        }
    }
}

TEST_F(RangeList, FirstOutside) {
    struct {
        ranges a, b;
        bool found;
        uint32_t c;
    } cases[] = {
        {{{65, 90}}, {{65, 90}}, false, 0},
        {{{60, 90}}, {{65, 90}}, true, 60},
        {{{65, 95}}, {{65, 90}}, true, 91},
        {{{65, 70}, {80, 85}}, {{60, 75}, {79, 90}}, false, 0},
        {{{65, 70}, {80, 85}}, {{60, 75}, {81, 90}}, true, 80},
        {{{65, 70}, {80, 85}}, {{1, 2}, {60, 75}, {79, 84}}, true, 85},
        {{{0, MAX}}, {{0, MAX}}, false, 0},
        {{{0, MAX}}, {{0, MAX - 1}}, true, MAX},
        {{{0, MAX}}, {{1, MAX}}, true, 0},
        {{{5, 15}}, {{0, 10}, {11, 20}}, false, 0}, // touching cells of b
        {{{5, 9}}, {}, true, 5},
        {{}, {{5, 9}}, false, 0},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(row++);
        uint32_t got = 0;
        EXPECT_EQ(ranges_first_outside(make(c.a), make(c.b), &got), c.found);
        if (c.found) {
            EXPECT_EQ(got, c.c);
        }
    }
}

} // namespace
