// Tests of the storage for big tables: a big request is a mapping of its own on a 2 MiB
// boundary, usable over its whole size; a given-back mapping serves the next request of
// its size and no other; the mappings kept stay within their limit and can be unmapped; small requests leave
// the kept mappings alone; and a container over the allocator keeps its contents as it
// grows past the size where its storage becomes a mapping; growing a room keeps its bytes,
// and growing a mapping keeps the pages that the moved ones replace for the next request.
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

// The records of the container tests: each one's fields follow from its place.
struct entry {
    uint64_t key;
    uint32_t a, b;
};

template <typename Container>
void fill_entries(Container& entries, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i)
        entries.push_back({uint64_t(i) * 7, i, ~i});
}

// Whether the first n records hold what fill_entries put there.
template <typename Container>
bool entries_intact(const Container& entries, uint32_t n) {
    bool intact = true;
    for (uint32_t i = 0; i < n; ++i)
        intact = intact && entries[i].key == uint64_t(i) * 7 && entries[i].a == i && entries[i].b == ~i;
    return intact;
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
    for (int round = 0; round < 2; ++round) { // the second round reuses kept mappings
        SCOPED_TRACE(round);
        std::vector<entry, big_table_allocator<entry>> entries;
        const uint32_t n = uint32_t(3 * MB / sizeof(entry));
        fill_entries(entries, n);
        EXPECT_GE(entries.capacity() * sizeof(entry), 3 * MB);
        if (BIG_TABLE_MAPPINGS) {
            EXPECT_TRUE(on_stretch_boundary(entries.data()));
        }
        EXPECT_TRUE(entries_intact(entries, n));
    }
}

// Whether every 8-octet word of the room holds the pattern of its place.
bool holds_pattern(const void* room, size_t bytes, uint64_t seed) {
    const auto* words = static_cast<const uint64_t*>(room);
    for (size_t i = 0; i < bytes / 8; ++i)
        if (words[i] != seed + i * 0x9E3779B97F4A7C15ull) return false;
    return true;
}
void fill_pattern(void* room, size_t bytes, uint64_t seed) {
    auto* words = static_cast<uint64_t*>(room);
    for (size_t i = 0; i < bytes / 8; ++i)
        words[i] = seed + i * 0x9E3779B97F4A7C15ull;
}

TEST_F(BigTableAllocator, GrowingKeepsTheBytesAcrossEverySizeClass) {
    struct step {
        size_t from, to;
    };
    // Small to small, small to mapped, mapped to more stretches, and within its stretches.
    const step steps[] = {
        {4096, 100000}, {100000, 3 * MB}, {3 * MB, 9 * MB}, {5 * MB, 6 * MB - 8}, {MB, 2 * MB}};
    for (const step& s : steps) {
        SCOPED_TRACE(s.to);
        void* room = big_table_take(s.from);
        fill_pattern(room, s.from, s.from);
        void* grown = big_table_grow(room, s.from, s.to);
        ASSERT_NE(grown, nullptr);
        EXPECT_TRUE(holds_pattern(grown, s.from, s.from));
        fill_pattern(grown, s.to, 1); // the whole new size is there
        EXPECT_TRUE(holds_pattern(grown, s.to, 1));
        if (BIG_TABLE_MAPPINGS && s.to >= BIG_TABLE_SMALLEST_MAPPED) {
            EXPECT_TRUE(on_stretch_boundary(grown));
        }
        big_table_give_back(grown, s.to);
    }
    void* fresh = big_table_grow(nullptr, 0, 3 * MB); // no room yet: a plain request
    ASSERT_NE(fresh, nullptr);
    fill_pattern(fresh, 3 * MB, 9);
    EXPECT_TRUE(holds_pattern(fresh, 3 * MB, 9));
    big_table_give_back(fresh, 3 * MB);
}

TEST_F(BigTableAllocator, GrowingAMappingKeepsThePagesItReplacesForReuse) {
    if (!BIG_TABLE_MAPPINGS) GTEST_SKIP() << "no mappings under the address sanitizer";
    // A kept mapping of the new size: its front pages are moved aside, not dropped.
    void* kept = big_table_take(8 * MB);
    fill_pattern(kept, 8 * MB, 77);
    big_table_give_back(kept, 8 * MB);
    void* room = big_table_take(4 * MB);
    fill_pattern(room, 4 * MB, 5);
    EXPECT_EQ(big_table_spare_count(), 1u);
    void* grown = big_table_grow(room, 4 * MB, 8 * MB);
    EXPECT_EQ(grown, kept) << "the kept mapping of the new size serves the growth";
    EXPECT_TRUE(holds_pattern(grown, 4 * MB, 5)) << "the old bytes lead the grown room";
    // The tail is the kept mapping's own (the pages it had), the front its old room's.
    EXPECT_TRUE(
        holds_pattern(static_cast<char*>(grown) + 4 * MB, 4 * MB, 77 + (4 * MB / 8) * 0x9E3779B97F4A7C15ull));
    // The kept mapping's front pages are kept in the old room's place, under its size.
    EXPECT_EQ(big_table_spare_count(), 1u);
    EXPECT_EQ(big_table_spare_bytes(), 4 * MB);
    void* again = big_table_take(4 * MB);
    EXPECT_TRUE(on_stretch_boundary(again));
    EXPECT_NE(again, room) << "the old room's range gave its pages away";
    // (Past the first line, where a kept mapping holds its bookkeeping.)
    EXPECT_TRUE(holds_pattern(static_cast<char*>(again) + 64, 4 * MB - 64, 77 + 8 * 0x9E3779B97F4A7C15ull))
        << "the pages moved aside are the kept mapping's front";
    EXPECT_EQ(big_table_spare_count(), 0u);
    big_table_give_back(again, 4 * MB);
    big_table_give_back(grown, 8 * MB);

    // Without a kept mapping of the new size the bytes are copied into a fresh one, and
    // the old room itself is kept.
    big_table_release_spares();
    void* small = big_table_take(2 * MB);
    fill_pattern(small, 2 * MB, 3);
    void* fresh = big_table_grow(small, 2 * MB, 6 * MB);
    EXPECT_NE(fresh, small);
    EXPECT_TRUE(holds_pattern(fresh, 2 * MB, 3));
    EXPECT_EQ(big_table_spare_count(), 1u);
    EXPECT_EQ(big_table_spare_bytes(), 2 * MB);
    EXPECT_EQ(big_table_take(2 * MB), small) << "the old room is kept whole";
    big_table_give_back(small, 2 * MB);
    big_table_give_back(fresh, 6 * MB);
}

TEST_F(BigTableAllocator, AnArrayKeepsItsContentsAsItGrowsIntoMappings) {
    for (int round = 0; round < 2; ++round) { // the second round grows into kept mappings
        SCOPED_TRACE(round);
        big_table_array<entry> entries;
        EXPECT_TRUE(entries.empty());
        const uint32_t n = uint32_t(9 * MB / sizeof(entry));
        fill_entries(entries, n);
        ASSERT_EQ(entries.size(), size_t(n));
        EXPECT_GE(entries.capacity(), entries.size());
        if (BIG_TABLE_MAPPINGS) {
            EXPECT_TRUE(on_stretch_boundary(entries.data()));
        }
        EXPECT_TRUE(entries_intact(entries, n));
        EXPECT_EQ(entries.back().a, n - 1);
        big_table_array<entry> moved(std::move(entries));
        EXPECT_TRUE(entries.empty());
        EXPECT_EQ(moved.size(), size_t(n));
        EXPECT_EQ(moved[n / 2].b, ~(n / 2));
        moved.release();
        EXPECT_TRUE(moved.empty());
        if (BIG_TABLE_MAPPINGS) {
            EXPECT_GT(big_table_spare_count(), 0u) << "the mappings are kept when given back";
        }
    }
}

} // namespace
