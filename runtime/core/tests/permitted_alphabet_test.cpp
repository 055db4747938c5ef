// Tests of the permitted-alphabet tree readers: round trips through the test writer for lists
// of 1 to 15 characters, ranges and mixtures in every tree shape, with and without index
// words, against a plain list of the alphabet's characters; and tables that are truncated or
// damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "runtime/core/permitted_alphabet.h"
#include "runtime/core/tests/alphabet_tree_writer.h"

namespace {

using alphabet_writer::Ranges;
using alphabet_writer::Shape;

// Every character of the ranges, in order.
std::vector<uint32_t> characters_of(const Ranges& ranges) {
    std::vector<uint32_t> all;
    for (const auto& r : ranges)
        for (uint64_t c = r.first; c <= r.second; ++c)
            all.push_back(uint32_t(c));
    return all;
}

// The display list expected of the ranges.
std::vector<uint32_t> display_of(const Ranges& ranges) {
    std::vector<uint32_t> slots;
    for (const auto& r : ranges) {
        if (r.second > r.first)
            slots.insert(slots.end(), {r.first, PALPHA_RANGE_DOT, PALPHA_RANGE_DOT, r.second});
        else
            slots.push_back(r.first);
    }
    return slots;
}

// Checks every reader on a table written from `ranges` against the plain list.
void check_table(const Ranges& ranges, bool indexed, Shape shape, size_t max_list = 9) {
    const std::vector<uint32_t> table = alphabet_writer::write(ranges, indexed, shape, max_list);
    const std::vector<uint32_t> all = characters_of(ranges);
    const std::set<uint32_t> members(all.begin(), all.end());
    SCOPED_TRACE(testing::Message() << "characters " << all.size() << " indexed " << indexed << " shape "
                                    << int(shape));
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_TRUE(palpha_contains(table.data(), all[i])) << all[i];
        EXPECT_EQ(palpha_index_of(table.data(), all[i]), indexed ? int32_t(i) : -1) << all[i];
        EXPECT_EQ(palpha_char_at(table.data(), uint32_t(i)), indexed ? all[i] : PALPHA_NO_CHARACTER) << i;
    }
    // Characters around the members that are not members.
    std::set<uint32_t> probes = {0, 0x10FFFF};
    for (uint32_t c : all) {
        probes.insert(c + 1);
        if (c > 0)
            probes.insert(c - 1);
    }
    for (uint32_t c : probes) {
        if (members.count(c))
            continue;
        EXPECT_FALSE(palpha_contains(table.data(), c)) << c;
        EXPECT_EQ(palpha_index_of(table.data(), c), -1) << c;
    }
    EXPECT_EQ(palpha_char_at(table.data(), uint32_t(all.size())), PALPHA_NO_CHARACTER);
    EXPECT_EQ(palpha_char_count(table.data()), all.size());
    uint32_t last = 0;
    EXPECT_EQ(palpha_last_char(&last, table.data()), !all.empty());
    if (!all.empty()) {
        EXPECT_EQ(last, all.back());
    }
    std::vector<uint32_t> expected = display_of(ranges);
    EXPECT_EQ(palpha_list_size(table.data()), expected.size());
    std::vector<uint32_t> slots(expected.size() + 2, 0xABCD);
    EXPECT_EQ(palpha_list(table.data(), slots.data(), uint32_t(expected.size())), expected.size());
    EXPECT_EQ(std::vector<uint32_t>(slots.begin(), slots.begin() + expected.size()), expected);
    EXPECT_EQ(slots[expected.size()], 0xABCDu);  // nothing written beyond the capacity
}

// n single characters two apart from `first`, so that none of them forms a range.
Ranges singles(uint32_t first, size_t n, uint32_t step = 2) {
    Ranges r;
    for (size_t i = 0; i < n; ++i)
        r.push_back({first + uint32_t(i) * step, first + uint32_t(i) * step});
    return r;
}

const Shape shapes[] = {Shape::Balanced, Shape::RightChain, Shape::LeftChain};

TEST(PermittedAlphabet, ListsOfOneToNineCharacters) {
    for (size_t n = 1; n <= 9; ++n) {
        // One node of n characters: its header holds n.
        std::vector<uint32_t> table = alphabet_writer::write(singles('a', n));
        ASSERT_EQ(table[0], uint32_t(n + 2));
        uint32_t header = table[2];
        if (n == 1)
            EXPECT_EQ(header, PALPHA_SINGLE);
        else
            EXPECT_EQ(header, PALPHA_LIST | uint32_t(n) << 27);
        for (bool indexed : {true, false})
            for (Shape shape : shapes)
                check_table(singles('a', n), indexed, shape);
    }
}

TEST(PermittedAlphabet, ListsUpToFifteenAndManyNodes) {
    for (size_t n = 10; n <= 15; ++n)
        check_table(singles(0x3B1, n), true, Shape::Balanced, 15);
    for (size_t n : {10, 18, 40, 100})
        for (Shape shape : shapes)
            check_table(singles(0x400, n, 3), true, shape);
}

TEST(PermittedAlphabet, TwoRanges) {
    const Ranges digits_and_letters = {{'0', '9'}, {'a', 'z'}};
    const std::vector<uint32_t> table = alphabet_writer::write(digits_and_letters);
    EXPECT_EQ(palpha_index_of(table.data(), '0'), 0);
    EXPECT_EQ(palpha_index_of(table.data(), 'a'), 10);
    EXPECT_EQ(palpha_index_of(table.data(), 'z'), 35);
    EXPECT_EQ(palpha_char_at(table.data(), 9), uint32_t('9'));
    EXPECT_EQ(palpha_char_at(table.data(), 35), uint32_t('z'));
    EXPECT_EQ(palpha_char_at(table.data(), 36), PALPHA_NO_CHARACTER);
    EXPECT_FALSE(palpha_contains(table.data(), 'A'));
    for (bool indexed : {true, false})
        for (Shape shape : shapes)
            check_table(digits_and_letters, indexed, shape);
}

TEST(PermittedAlphabet, RangesAndSinglesAcrossRows) {
    const Ranges mixed = {{' ', ' '}, {'0', '9'},          {'A', 'A'},        {'C', 'C'},
                          {'E', 'E'}, {0x3B1, 0x3C9},      {0x3D0, 0x3D0},    {0x4E00, 0x9FFF},
                          {0xFF01, 0xFF01}, {0x1F600, 0x1F64F}, {0x10FFFD, 0x10FFFD}};
    for (bool indexed : {true, false})
        for (Shape shape : shapes)
            check_table(mixed, indexed, shape);
}

TEST(PermittedAlphabet, EmptyAlphabet) {
    for (bool indexed : {true, false})
        check_table({}, indexed, Shape::Balanced);
    EXPECT_FALSE(palpha_contains(nullptr, 'a'));
    EXPECT_EQ(palpha_char_count(nullptr), 0u);
}

// Every reader on `table`; the table must not be read outside its words (the sanitizer build
// watches that).
void read_everything(const std::vector<uint32_t>& table) {
    for (uint32_t c : {0u, uint32_t('a'), uint32_t('m'), uint32_t('z'), 0x3B5u, 0x10FFFFu})
        (void)palpha_contains(table.data(), c), (void)palpha_index_of(table.data(), c);
    for (uint32_t i : {0u, 1u, 5u, 40u, 0xFFFFFFFFu})
        (void)palpha_char_at(table.data(), i);
    uint32_t last = 0;
    (void)palpha_last_char(&last, table.data());
    (void)palpha_char_count(table.data());
    uint32_t slots[64];
    (void)palpha_list(table.data(), slots, 64);
    (void)palpha_list_size(table.data());
}

TEST(PermittedAlphabet, TruncatedTables) {
    const Ranges mixed = {{'0', '9'}, {'a', 'a'}, {'c', 'c'}, {'e', 'e'}, {'m', 'z'}, {0x3B1, 0x3C9}};
    const std::vector<uint32_t> full = alphabet_writer::write(mixed);
    for (size_t words = 1; words < full.size(); ++words) {
        // The first `words` words, with a header that says so.
        std::vector<uint32_t> cut(full.begin(), full.begin() + words);
        cut[0] = uint32_t(words - 1);
        read_everything(cut);
        EXPECT_EQ(palpha_char_count(cut.data()), 0u) << words;
        EXPECT_EQ(palpha_list_size(cut.data()), 0u) << words;
    }
}

TEST(PermittedAlphabet, DamagedTables) {
    struct Case {
        const char* what;
        std::vector<uint32_t> table;
    };
    const Case cases[] = {
        {"right offset into its own data", {3, 0, PALPHA_SINGLE | 1, 'a'}},
        {"right offset beyond the table", {3, 0, PALPHA_SINGLE | 200, 'a'}},
        {"left subtree beyond the table", {3, 0, PALPHA_SINGLE | PALPHA_LEFT_FOLLOWS, 'a'}},
        {"list of one character", {3, 0, PALPHA_LIST | 1u << 27, 'a'}},
        {"list longer than the table", {4, 0, PALPHA_LIST | 9u << 27, 'a', 'c'}},
        {"range with its ends reversed", {4, 0, PALPHA_RANGE, 'z', 'a'}},
        {"reserved header bits", {3, 0, PALPHA_SINGLE | 0x00010000, 'a'}},
        {"reserved table bits", {0x40000003, 0, PALPHA_SINGLE, 'a'}},
        {"words after the tree", {5, 0, PALPHA_SINGLE, 'a', 7, 7}},
    };
    for (const Case& c : cases) {
        read_everything(c.table);
        EXPECT_EQ(palpha_char_count(c.table.data()), 0u) << c.what;
    }
    // A damaged node deep in the tree: lookups that reach it find nothing, the others work.
    std::vector<uint32_t> deep = {6, 0, PALPHA_SINGLE | 3, 'a', 1, PALPHA_SINGLE | 0xFFFF, 'c'};
    EXPECT_TRUE(palpha_contains(deep.data(), 'a'));
    EXPECT_FALSE(palpha_contains(deep.data(), 'c'));
    EXPECT_EQ(palpha_char_at(deep.data(), 1), PALPHA_NO_CHARACTER);
}

TEST(PermittedAlphabet, RandomWordsNeverReadOutside) {
    uint32_t state = 12345;
    auto next = [&] {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    const uint32_t kinds[] = {PALPHA_SINGLE, PALPHA_RANGE, PALPHA_LIST | 3u << 27, PALPHA_LIST | 9u << 27};
    for (int round = 0; round < 2000; ++round) {
        size_t words = 1 + next() % 24;
        std::vector<uint32_t> table(words);
        for (size_t i = 1; i < words; ++i) {
            uint32_t r = next();
            table[i] = (r & 3) == 0 ? kinds[(r >> 2) & 3] | (r >> 4 & PALPHA_LEFT_FOLLOWS) | (r >> 8) % 12
                                    : 'a' + r % 40;
        }
        table[0] = uint32_t(words - 1) | (next() & 1 ? PALPHA_NO_INDEXES : 0);
        read_everything(table);
    }
}

} // namespace
