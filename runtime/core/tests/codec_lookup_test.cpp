// Tag lookup in sorted lists of the tag table, and the presence-mask turn to native integers.
#include <gtest/gtest.h>

#include "runtime/core/codec_lookup.h"
#include "runtime/core/tests/test_world.h"

namespace {

// Index 0 is never a list; the list at 1 has three pairs, the one at 8 a default pair.
const uint16_t tags[] = {
    0,
    3, 0x0002, 1, 0x8000, 2, 0x8005, 3,
    2, 0x0000, 7, 0x8001, 0,
};

TEST(TagIndexLookup, FindsPairsAndFallsBackToTheDefault) {
    struct Row { uint16_t tag; int32_t list; uint16_t expected; } rows[] = {
        {0x0002, 1, 1}, {0x8000, 1, 2}, {0x8005, 1, 3},   // each pair, first to last
        {0x8001, 1, 0}, {0x0001, 1, 0}, {0xC000, 1, 0},   // absent: no default in this list
        {0x8003, 8, 7},                                   // absent: the default pair's value
        {0x8001, 8, 7},                                   // present with value 0: the default
        {0x0002, 0, 0}, {0x0002, -4, 0},                  // no list
    };
    for (const Row& r : rows)
        EXPECT_EQ(tag_index_lookup(r.tag, r.list, tags), r.expected) << std::hex << r.tag << " in " << r.list;
    EXPECT_EQ(tag_index_lookup(0x0002, 1, nullptr), 0);
}

TEST(BeBytesToNative, TurnsOneTwoAndFourOctetsAndRefusesThree) {
    TestWorld t;
    unsigned char two[2] = {0x80, 0x01};
    be_bytes_to_native(&t.w, two, 2);
    uint16_t v16;
    std::memcpy(&v16, two, 2);
    EXPECT_EQ(v16, 0x8001);
    unsigned char four[4] = {0xA0, 0x00, 0x00, 0x05};
    be_bytes_to_native(&t.w, four, 4);
    uint32_t v32;
    std::memcpy(&v32, four, 4);
    EXPECT_EQ(v32, 0xA0000005u);
    unsigned char eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    be_bytes_to_native(&t.w, eight, 8);
    EXPECT_EQ(eight[0], 1);
    EXPECT_EQ(eight[7], 8);
    unsigned char three[3] = {1, 2, 3};
    EXPECT_EQ(raised_code([&] { be_bytes_to_native(&t.w, three, 3); }), 15);
}

} // namespace
