// The string hash table: the 24-bit CRC against its stated values, keys that stay
// stable, sequence numbers in insertion order across buckets and past 65535, and
// releasing the table without touching the callers' strings.
#include "compiler/basic/strtab.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/basic/heap.h"
#include "compiler/basic/tests/pooled_heap_scope.h"

namespace {

class Strtab : public ::testing::Test {
    pooled_heap_scope heap_;
};

TEST_F(Strtab, HashIsTheReflected24BitCrc) {
    struct {
        const char* text;
        uint32_t hash;
    } cases[] = {
        {"abc", 0x3D709E},
        {"", 0x000000}, // the complement of the starting register 0xFFFFFF
        // One byte c reaches T[c ^ 0xFF]: the result is T[...] ^ 0x00FFFF, complemented.
        {"\xFE", 0xD6A776 ^ 0xFF0000}, // T[1]
        {"\x7F", 0xAD85DD ^ 0xFF0000}, // T[128]
        {"\xFF", 0xFF0000},            // T[0] = 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(strtab_hash(c.text), c.hash) << c.text;
    EXPECT_EQ(strtab_hash(nullptr), 0u);
    EXPECT_NE(strtab_hash("abd"), strtab_hash("abc"));
    for (const char* text : {"a", "SEQUENCE", "a-much-longer-name-than-the-others"})
        EXPECT_LE(strtab_hash(text), 0xFFFFFFu) << text;
}

TEST_F(Strtab, InsertingTwiceGivesTheSameKey) {
    strtab* table = strtab_new(7);
    char first[] = "alpha";
    char copy[] = "alpha"; // equal bytes, another address
    strtab_key a{}, b{};
    EXPECT_TRUE(strtab_insert(table, first, &a));
    EXPECT_FALSE(strtab_insert(table, copy, &b));
    EXPECT_EQ(a.bucket, b.bucket);
    EXPECT_EQ(a.sequence, b.sequence);
    EXPECT_EQ(a.bucket, strtab_hash("alpha") % 7);
    EXPECT_EQ(a.sequence, 1u);
    EXPECT_EQ(table->count, 1u);
    strtab_node* entry = strtab_find_by_key(table, a);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->string, first); // not copied
    EXPECT_FALSE(strtab_insert(table, "alpha", nullptr));
}

TEST_F(Strtab, SequencesFollowInsertionOrderAndKeysStayStable) {
    const char* names[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
    strtab* table = strtab_new(5);
    std::vector<strtab_key> keys;
    for (const char* name : names) {
        strtab_key key{};
        EXPECT_TRUE(strtab_insert(table, name, &key));
        keys.push_back(key);
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(keys[i].sequence, i + 1); // the third distinct string has 3, whatever its bucket
        EXPECT_EQ(keys[i].bucket, strtab_hash(names[i]) % 5);
        strtab_node* entry = strtab_find_by_key(table, keys[i]);
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->string, names[i]);
        strtab_key again{};
        EXPECT_FALSE(strtab_insert(table, names[i], &again));
        EXPECT_EQ(again.sequence, keys[i].sequence);
    }
    EXPECT_EQ(strtab_find_by_key(table, strtab_key{keys[0].bucket, 99}), nullptr);
    EXPECT_EQ(strtab_find_by_key(table, strtab_key{5, 1}), nullptr); // no such bucket
    EXPECT_EQ(table->count, 8u);
    strtab_free(table, false);
}

TEST_F(Strtab, EntriesAreAppendedAtTheEndOfTheirChain) {
    strtab* table = strtab_new(1);
    for (const char* name : {"one", "two", "three"})
        EXPECT_TRUE(strtab_insert(table, name, nullptr));
    std::vector<std::string> chain;
    for (strtab_node* entry = table->buckets[0]; entry; entry = entry->next)
        chain.push_back(std::to_string(entry->sequence) + entry->string);
    EXPECT_EQ(chain, (std::vector<std::string>{"1one", "2two", "3three"}));
}

TEST_F(Strtab, EmptyAndNullStrings) {
    strtab* table = strtab_new(3);
    strtab_key key{7, 7};
    EXPECT_TRUE(strtab_insert(table, "", &key));
    EXPECT_EQ(key.bucket, 0u); // hash 0
    EXPECT_EQ(key.sequence, 1u);
    EXPECT_FALSE(strtab_insert(table, "", nullptr));
    key = strtab_key{7, 7};
    EXPECT_FALSE(strtab_insert(table, nullptr, &key));
    EXPECT_EQ(key.bucket, 0u);
    EXPECT_EQ(key.sequence, 0u);
    EXPECT_EQ(table->count, 1u);
}

TEST_F(Strtab, ZeroBucketsAreTakenAsOne) {
    strtab* table = strtab_new(0);
    EXPECT_EQ(table->bucket_count, 1u);
    strtab_key a{}, b{};
    EXPECT_TRUE(strtab_insert(table, "x", &a));
    EXPECT_TRUE(strtab_insert(table, "y", &b));
    EXPECT_EQ(a.bucket, 0u);
    EXPECT_EQ(b.sequence, 2u);
}

// Sequence numbers are 32-bit: they keep counting past 65535.
TEST_F(Strtab, SequenceNumbersDoNotWrapAt16Bits) {
    constexpr uint32_t N = 70000;
    std::vector<std::string> names(N);
    strtab* table = strtab_new(4096);
    strtab_key key{};
    for (uint32_t i = 0; i < N; ++i) {
        names[i] = "n" + std::to_string(i);
        ASSERT_TRUE(strtab_insert(table, names[i].c_str(), &key));
    }
    EXPECT_EQ(key.sequence, N);
    EXPECT_EQ(table->count, N);
    strtab_key found{};
    EXPECT_FALSE(strtab_insert(table, "n65536", &found));
    EXPECT_EQ(found.sequence, 65537u);
    strtab_node* entry = strtab_find_by_key(table, found);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->string, "n65536");
    strtab_free(table, false);
}

TEST_F(Strtab, FreeingLeavesTheCallersStringsUnlessAsked) {
    char a[] = "first", b[] = "second";
    strtab* table = strtab_new(2);
    strtab_insert(table, a, nullptr);
    strtab_insert(table, b, nullptr);
    strtab_free(table, false); // stack strings: freeing them would be a fault
    EXPECT_STREQ(a, "first");
    EXPECT_STREQ(b, "second");

    strtab* owned = strtab_new(2);
    strtab_insert(owned, dupstr("pooled"), nullptr);
    strtab_insert(owned, dupstr("strings"), nullptr);
    strtab_free(owned, true);
    strtab_free(nullptr, true);
}

} // namespace
