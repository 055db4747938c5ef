// The growth of display texts: a writer that knows the length of a long text takes its block
// once (a BIT STRING of n bits is n characters), so that a large value is not held twice while
// its text doubles and is copied.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/memory_manager.h"
#include "runtime/core/tests/test_world.h"
#include "runtime/notation/display_text_forms.h"
#include "runtime/values/text_writers.h"

namespace {

TEST(TextGrowth, AReservedLengthIsOneBlockThatLaterPutsFill) {
    TestWorld world;
    text_block text = text_start(&world.w);
    text_put(&text, "ab");
    text_reserve(&text, 1000);
    EXPECT_EQ(text.capacity, 2u + 1000u + 1u);
    const char* block = text.data;
    const std::string chunk(100, 'x');
    for (int i = 0; i < 10; ++i)
        text_put(&text, chunk.data(), chunk.size());
    EXPECT_EQ(text.data, block);                 // no new block while the reserved room lasts
    EXPECT_EQ(text.capacity, 1003u);
    text_put(&text, 'y');                        // past it the text grows as before
    EXPECT_GT(text.capacity, 1003u);
    char* done = text_finish(&text);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(std::string(done), "ab" + std::string(1000, 'x') + "y");
    vyrFreeMemory(&world.w, done);
}

TEST(TextGrowth, ARoomWithNothingPutInItIsAnEmptyText) {
    // An empty BIT STRING reserves room for no character: its text is "", terminated.
    TestWorld world;
    for (size_t room : {size_t(0), size_t(5)}) {
        text_block text = text_start(&world.w);
        text_reserve(&text, room);
        char* done = text_finish(&text);
        ASSERT_NE(done, nullptr);
        EXPECT_STREQ(done, "") << room;
        vyrFreeMemory(&world.w, done);
    }
    text_block bits = text_start(&world.w);
    const unsigned char none = 0;
    bits_to_text(&bits, &none, 0);
    char* done = text_finish(&bits);
    ASSERT_NE(done, nullptr);
    EXPECT_STREQ(done, "");
    vyrFreeMemory(&world.w, done);
}

TEST(TextGrowth, ABitStringTextTakesExactlyItsLength) {
    TestWorld world;
    struct Case {
        uint64_t bits;
        const char* first;
    } cases[] = {{1, "0"}, {7, "0101010"}, {64, "01010101"}, {8 * 4096, "01010101"}, {8 * 100000 + 3, "01010101"}};
    for (const Case& c : cases) {
        std::vector<unsigned char> octets(size_t((c.bits + 7) / 8), 0x55);
        text_block text = text_start(&world.w);
        bits_to_text(&text, octets.data(), c.bits);
        EXPECT_EQ(text.used, c.bits) << c.bits;
        EXPECT_EQ(text.capacity, c.bits + 1) << c.bits;
        ASSERT_NE(text.data, nullptr);
        EXPECT_EQ(std::strncmp(text.data, c.first, std::strlen(c.first)), 0) << c.bits;
        EXPECT_EQ(text.data[c.bits - 1], ((c.bits - 1) % 2) ? '1' : '0') << c.bits;
        text_discard(&text);
    }
}

} // namespace
