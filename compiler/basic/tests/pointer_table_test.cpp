// Tests of the pointer table: every key keeps its own value through the growth of the
// table, an absent key is not found, a second add of a key keeps its first value, the null
// key is a key like the others (not a free place), and clearing forgets every key. And of
// the round table below it: a new round finds none of the old round's entries, also after
// the table has grown over their places.
#include "compiler/basic/pointer_table.h"
#include "compiler/basic/round_table.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct record {
    int64_t payload;
};

// Keys that lie next to each other (as records cut from one block do) and keys far apart
// (every fourth record): the table grows from 16 places many times over on the way.
TEST(PointerTable, KeysKeepTheirValuesThroughGrowth) {
    for (size_t stride : {size_t(1), size_t(4)}) {
        std::vector<record> records(5000 * stride);
        pointer_table<record, int32_t> table;
        const size_t count = records.size() / stride;
        for (size_t i = 0; i < count; ++i) {
            bool added = false;
            int32_t* value = table.find_or_add(&records[i * stride], int32_t(i) * 3, &added);
            ASSERT_TRUE(added) << i;
            EXPECT_EQ(*value, int32_t(i) * 3);
        }
        EXPECT_EQ(table.size(), count);
        for (size_t i = 0; i < count; ++i) {
            int32_t* value = table.find(&records[i * stride]);
            ASSERT_NE(value, nullptr) << i;
            EXPECT_EQ(*value, int32_t(i) * 3) << i;
        }
        // The records between the keys were never added.
        if (stride > 1) {
            for (size_t i = 0; i < count; ++i)
                EXPECT_EQ(table.find(&records[i * stride + 1]), nullptr) << i;
        }
    }
}

TEST(PointerTable, EmptyTableFindsNothingAndSecondAddKeepsTheValue) {
    record a{1}, b{2};
    pointer_table<record, int32_t> table;
    EXPECT_EQ(table.find(&a), nullptr);
    bool added = false;
    *table.find_or_add(&a, 7, &added) += 1; // a value is changed in place
    EXPECT_TRUE(added);
    int32_t* again = table.find_or_add(&a, 99, &added);
    EXPECT_FALSE(added);
    EXPECT_EQ(*again, 8);
    EXPECT_EQ(table.find(&b), nullptr);
    EXPECT_EQ(table.size(), 1u);
    // insert adds an absent key only, and says so.
    EXPECT_FALSE(table.insert(&a));
    EXPECT_EQ(*table.find(&a), 8);
    EXPECT_TRUE(table.insert(&b));
    EXPECT_FALSE(table.insert(&b));
    EXPECT_EQ(*table.find(&b), 0);
    EXPECT_EQ(table.size(), 2u);
}

TEST(PointerTable, NullKeyIsAKeyOfItsOwnAndClearForgetsAll) {
    record a{1};
    pointer_table<record, int32_t> table;
    bool added = false;
    table.find_or_add(&a, 5, &added);
    // The free places of the array hold null keys: the null key must not find one of them.
    EXPECT_EQ(table.find(nullptr), nullptr);
    EXPECT_EQ(*table.find_or_add(nullptr, 6, &added), 6);
    EXPECT_TRUE(added);
    table.find_or_add(nullptr, 9, &added);
    EXPECT_FALSE(added);
    ASSERT_NE(table.find(nullptr), nullptr);
    EXPECT_EQ(*table.find(nullptr), 6);
    EXPECT_EQ(*table.find(&a), 5);
    EXPECT_EQ(table.size(), 2u);
    table.clear();
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.find(nullptr), nullptr);
    EXPECT_EQ(table.find(&a), nullptr);
    EXPECT_TRUE((table.find_or_add(&a, 3, &added), added));
}

// Round after round over the same records: each round sees only its own entries, with fresh
// values, though the old rounds' entries still lie in the places; a round that grows the
// table does not bring old entries back.
TEST(RoundTable, ANewRoundFindsNoEntryOfTheOldOnes) {
    std::vector<record> records(3000);
    round_table<int32_t> table;
    for (int32_t round = 1; round <= 4; ++round) {
        // Every round takes every round-th record, so later rounds are smaller and leave old
        // entries in places they never reach; the last round grows past them again.
        size_t step = round == 4 ? 1 : size_t(round);
        for (size_t i = 0; i < records.size(); i += step) {
            bool added = false;
            int32_t& value = table.enter(&records[i], &added);
            ASSERT_TRUE(added) << round << " " << i;
            EXPECT_EQ(value, 0) << round << " " << i;
            value = round;
        }
        EXPECT_EQ(table.size(), (records.size() + step - 1) / step);
        for (size_t i = 0; i < records.size(); ++i) {
            int32_t* value = table.find(&records[i]);
            if (i % step == 0) {
                ASSERT_NE(value, nullptr) << round << " " << i;
                EXPECT_EQ(*value, round);
                bool added = true;
                EXPECT_EQ(&table.enter(&records[i], &added), value);
                EXPECT_FALSE(added);
            } else {
                EXPECT_EQ(value, nullptr) << round << " " << i;
            }
        }
        table.next_round();
        EXPECT_EQ(table.size(), 0u);
        EXPECT_EQ(table.find(&records[0]), nullptr);
    }
    table.drop();
    EXPECT_EQ(table.find(&records[0]), nullptr);
    EXPECT_EQ(table.enter(&records[0]), 0);
}

} // namespace
