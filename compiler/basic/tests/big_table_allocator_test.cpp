// Tests of the storage for big tables: a big request is a mapping of its own on a 2 MiB
// boundary, usable over its whole size; a given-back mapping serves the next request of
// its size and no other; the mappings kept stay within their limit and can be unmapped; small requests leave
// the kept mappings alone; and a container over the allocator keeps its contents as it
// grows past the size where its storage becomes a mapping.
#include "compiler/basic/big_table_allocator.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr size_t MB = size_t(1) << 20;

bool on_stretch_boundary(const void* room) {
    return reinterpret_cast<uintptr_t>(room) % (2 * MB) == 0;
}

// Each case starts without kept mappings.
class BigTableAllocator : public ::testing::Test {
protected:
    void SetUp() override { big_table_release_spares(); }
    void TearDown() override { big_table_release_spares(); }
};

TEST_F(BigTableAllocator, AGivenBackMappingServesTheNextRequestOfItsSizeOnly) {
    if (!BIG_TABLE_MAPPINGS) GTEST_SKIP() << "no mappings under the address sanitizer";
    const size_t spares = 0;
    const size_t spare_bytes = 0;
    EXPECT_EQ(big_table_spare_count(), spares);
    EXPECT_EQ(big_table_spare_bytes(), spare_bytes);
    auto* room = static_cast<unsigned char*>(big_table_take(3 * MB));
    EXPECT_TRUE(on_stretch_boundary(room));
    std::memset(room, 0x5A, 3 * MB);
    big_table_give_back(room, 3 * MB);
    EXPECT_EQ(big_table_spare_count(), spares + 1);
    EXPECT_EQ(big_table_spare_bytes(), spare_bytes + 4 * MB); // rounded to whole stretches

    void* other = big_table_take(5 * MB); // another size: a mapping of its own
    EXPECT_NE(other, room);
    EXPECT_TRUE(on_stretch_boundary(other));
    EXPECT_EQ(big_table_spare_count(), spares + 1);
    void* again = big_table_take(4 * MB - 100); // the same number of stretches
    EXPECT_EQ(again, room);
    EXPECT_EQ(big_table_spare_count(), spares);
    EXPECT_EQ(big_table_spare_bytes(), spare_bytes);
    big_table_give_back(again, 4 * MB - 100);
    big_table_give_back(other, 5 * MB);
    EXPECT_EQ(big_table_spare_bytes(), spare_bytes + 4 * MB + 6 * MB);
}

TEST_F(BigTableAllocator, KeptMappingsStayWithinTheirLimit) {
    if (!BIG_TABLE_MAPPINGS) GTEST_SKIP() << "no mappings under the address sanitizer";
    std::vector<void*> rooms;
    for (int i = 0; i < 12; ++i) {
        rooms.push_back(big_table_take(8 * MB));
        static_cast<char*>(rooms.back())[8 * MB - 1] = 1; // the last byte is there
    }
    for (void* room : rooms)
        big_table_give_back(room, 8 * MB);
    EXPECT_EQ(big_table_spare_bytes(), 64 * MB); // all that fit
    EXPECT_EQ(big_table_spare_count(), 8u);
    big_table_release_spares();
    EXPECT_EQ(big_table_spare_bytes(), 0u);
    EXPECT_EQ(big_table_spare_count(), 0u);
}

TEST_F(BigTableAllocator, SmallRequestsLeaveTheKeptMappingsAlone) {
    if (!BIG_TABLE_MAPPINGS) GTEST_SKIP() << "no mappings under the address sanitizer";
    void* warm = big_table_take(2 * MB);
    big_table_give_back(warm, 2 * MB);
    size_t spares = big_table_spare_count();
    void* small = big_table_take(BIG_TABLE_SMALLEST_MAPPED - 1);
    std::memset(small, 1, BIG_TABLE_SMALLEST_MAPPED - 1);
    EXPECT_NE(small, warm);
    big_table_give_back(small, BIG_TABLE_SMALLEST_MAPPED - 1);
    EXPECT_EQ(big_table_spare_count(), spares);
}

TEST_F(BigTableAllocator, AVectorKeepsItsContentsAsItGrowsIntoMappings) {
    struct entry {
        uint64_t key;
        uint32_t a, b;
    };
    for (int round = 0; round < 2; ++round) { // the second round reuses kept mappings
        SCOPED_TRACE(round);
        std::vector<entry, big_table_allocator<entry>> entries;
        const uint32_t n = uint32_t(3 * MB / sizeof(entry));
        for (uint32_t i = 0; i < n; ++i)
            entries.push_back({uint64_t(i) * 7, i, ~i});
        EXPECT_GE(entries.capacity() * sizeof(entry), 3 * MB);
        if (BIG_TABLE_MAPPINGS) {
            EXPECT_TRUE(on_stretch_boundary(entries.data()));
        }
        bool intact = true;
        for (uint32_t i = 0; i < n; ++i)
            intact = intact && entries[i].key == uint64_t(i) * 7 && entries[i].a == i && entries[i].b == ~i;
        EXPECT_TRUE(intact);
    }
}

} // namespace
