// Tests of the nesting limits, the temporary values of a call, the deferred regions and the
// decoder-input bracket.
#include <gtest/gtest.h>

#include <functional>

#include "runtime/core/nesting.h"
#include "runtime/core/real_text.h"
#include "runtime/core/tests/counting_allocator.h"
#include "runtime/core/tests/test_world.h"

namespace {

// Enters `levels` nested SEQUENCE values the way a decoder recurses, leaving each on the way
// out; returns the code the call ends with.
int32_t nest(TestWorld& world, int levels) {
    std::function<void(int)> level = [&](int depth) {
        if (depth == levels)
            return;
        bool counted = nesting_enter(world.get(), K_SEQUENCE);
        level(depth + 1);
        if (counted)
            nesting_leave(world.get());
    };
    return world.call([&] {
        nesting_reset(world.get());
        level(0);
    });
}

TEST(Nesting, SixtyFourLevelsPassTheSixtyFifthFails) {
    TestWorld world;
    world->direction = 1;
    EXPECT_EQ(nest(world, 64), 0);
    EXPECT_EQ(world->inner->call.valueNestingDepth, 0);
    EXPECT_EQ(nest(world, 65), 109);
    EXPECT_EQ(world.message(), "D0185E: The nesting level of encoding of SET, SEQUENCE, SET OF, SEQUENCE OF or CHOICE "
                               "exceeded the limitation.\n");
    EXPECT_EQ(world->inner->lastMessageNumber, MSG_VALUE_NESTING);
}

TEST(Nesting, CountingKinds) {
    TestWorld world;
    nesting_reset(world.get());
    for (uint32_t kind : {11u, 12u, 13u, 14u, 15u, 16u, 17u, 18u, 19u, 47u, 48u, 76u, 77u}) {
        EXPECT_TRUE(nesting_enter(world.get(), kind)) << kind;
        nesting_leave(world.get());
    }
    for (uint32_t kind : {0u, 5u, 20u, 49u, 51u, 56u, 75u, 78u})
        EXPECT_FALSE(nesting_enter(world.get(), kind)) << kind;
    EXPECT_EQ(world->inner->call.valueNestingDepth, 0);
    // Counting off: nothing counts.
    world->inner->nestingLimitValues = 0;
    EXPECT_FALSE(nesting_enter(world.get(), K_CHOICE));
    EXPECT_EQ(nest(world, 200), 0);
}

TEST(Nesting, ContainedValueInheritsTheDepth) {
    TestWorld world;
    world->inner->call.valueNestingBase = 60;
    EXPECT_EQ(nest(world, 4), 0);
    world->inner->call.valueNestingBase = 60;
    EXPECT_EQ(nest(world, 5), 109);
    EXPECT_EQ(world->inner->call.valueNestingBase, 0);
}

TEST(Nesting, ConstructedStrings) {
    TestWorld world;
    nesting_reset(world.get());
    int32_t rc = world.call([&] {
        for (int i = 0; i < 10; ++i)
            string_nesting_enter(world.get());
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(world.call([&] { string_nesting_enter(world.get()); }), 108);
    EXPECT_EQ(world.message(), "E0184E: The nesting level of constructed string encodings exceeded the limitation.\n");
    nesting_reset(world.get());
    EXPECT_EQ(world->inner->call.stringNestingDepth, 0);
    string_nesting_enter(world.get());
    string_nesting_leave(world.get());
    EXPECT_EQ(world->inner->call.stringNestingDepth, 0);
}

TEST(TemporaryValues, FreedWithOrWithoutContents) {
    TestWorld world;
    void* a = vyrGetMemory(world.get(), 8);
    void* b = vyrGetMemory(world.get(), 8);
    ASSERT_EQ(temp_value_add(world.get(), 0, a), 0);
    ASSERT_EQ(temp_value_add(world.get(), 0, b), 0);
    free_temp_values(world.get(), false);
    EXPECT_EQ(world->temporaryValues, nullptr);
    // The values are still alive: they can be written and freed by their owner.
    static_cast<char*>(a)[7] = 1;
    ASSERT_EQ(temp_value_add(world.get(), 0, a), 0);
    ASSERT_EQ(temp_value_add(world.get(), 5, b), 0);
    free_temp_values(world.get(), true);
    EXPECT_EQ(world->temporaryValues, nullptr);
    // A marked object (number -1) of a decode loses its mark.
    char name[] = "/nonexistent/encoding";
    VyrHandle h = vyrMarkObject(world.get(), MARK_FILE, name);
    world->operation = OP_DECODE;
    ASSERT_EQ(temp_value_add(world.get(), -1, reinterpret_cast<void*>(h)), 0);
    uint32_t flags = world->decodingFlags;
    free_temp_values(world.get(), true);
    EXPECT_EQ(vyrGetMarkedObjectKind(world.get(), h), 0);
    EXPECT_EQ(world->decodingFlags, flags);
}

TEST(DeferredRegions, ClearedAtTheEnd) {
    TestWorld world;
    unsigned char data[16];
    std::memset(data, 0xFF, sizeof data);
    VyrDeferredRegion second{nullptr, data, 8, 4, nullptr};
    VyrDeferredRegion first{&second, data, 0, 2, nullptr};
    world->inner->call.deferredRegions = &first;
    world->inner->containedValueBits = CV_DEFER_STATE_1 | CV_CONTAINED | CV_DEFER_STATE_10000 | 0x400;
    free_deferred_values(world.get());
    const unsigned char expected[16] = {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(data, expected, sizeof data), 0);
    EXPECT_EQ(world->inner->call.deferredRegions, nullptr);
    EXPECT_EQ(world->inner->containedValueBits, 0x400u);
}

// A region takes the octets its string pointed at: a block of the decoded value goes with it
// and leaves the allocation list, so that the clean-up of a failed call (which frees the blocks
// of that list) frees it no second time; a tracked block stays with the memory manager, which
// frees it with the other tracked blocks.
TEST(DeferredRegions, OctetsGoWithTheRegionOnce) {
    CountingAllocator counting;
    TestWorld world;
    const VyrMemoryManager& mm = world.mm();
    ASSERT_NE(mm.mm_begin_decode_output(world.get(), nullptr, 0, 0), nullptr);
    int before = live_blocks;
    void* listed = mm.mm_alloc_value(world.get(), 4, 0);
    void* tracked = mm.mm_alloc_tracked(world.get(), 4);
    unsigned char record[16] = {};
    VyrDeferredRegion second{nullptr, record, 8, 8, tracked};
    VyrDeferredRegion first{&second, record, 0, 8, listed};
    world->inner->call.deferredRegions = &first;
    int allocated = live_blocks;
    free_deferred_values(world.get());
    EXPECT_EQ(live_blocks, allocated - 1);   // the listed block, not the tracked one
    mm.mm_free_value_lists(world.get(), 0, 0, 0);
    mm.mm_free_all_blocks(world.get());
    mm.mm_end_decode_output(world.get(), nullptr);
    // Nothing of the call is left but the tracked block that the manager keeps for the next.
    ASSERT_NE(world->mm.spareTracked, nullptr);
    EXPECT_EQ(world->mm.spareTracked + world->mm.trackedHeader, tracked);
    EXPECT_EQ(live_blocks, before + 1);
}

TEST(DecoderInput, BracketAndPendingInput) {
    TestWorld world;
    unsigned char octets[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    unsigned char* data = octets;
    int32_t length = 8;
    // Compressed input is kept for the caller, and refused: no call of the run-time installs
    // compression functions (the hooks stay empty in every world), so no input is ever
    // decompressed and COMPRESS always ends a decode here.
    void* compress = octets;
    void* decompress = octets;
    EXPECT_EQ(vyrGetCompressionHooks(world.get(), &compress, &decompress), 0);
    EXPECT_EQ(compress, nullptr);
    EXPECT_EQ(decompress, nullptr);
    world->decodingFlags |= COMPRESS;
    EXPECT_EQ(world.call([&] { decoder_input_begin(world.get(), &data, &length); }), 115);
    EXPECT_EQ(world.message(), "E0254S: Compression/decompression code not linked or initialized.\n");
    EXPECT_EQ(world->inner->call.savedInput, octets);
    EXPECT_EQ(world->inner->call.savedInputLength, 8);
    world->decodingFlags &= ~COMPRESS;
    EXPECT_EQ(decoder_input_begin(world.get(), &data, &length), octets);
    EXPECT_TRUE(world->inner->containedValueBits & CV_INPUT_OPEN);
    EXPECT_EQ(decoder_input_end(world.get(), &data, 5), 3);
    EXPECT_EQ(data, octets + 5);
    EXPECT_FALSE(world->inner->containedValueBits & CV_INPUT_OPEN);
    // A contained-value decode left an input to hand back.
    unsigned char pending[2] = {9, 9};
    data = octets;
    length = 8;
    decoder_input_begin(world.get(), &data, &length);
    world->inner->call.pendingInput = pending;
    world->inner->call.pendingInputLength = 2;
    EXPECT_EQ(decoder_input_end(world.get(), &data, 8), 2);
    EXPECT_EQ(data, pending);
    EXPECT_EQ(world->inner->call.pendingInput, nullptr);
    EXPECT_TRUE(world->decodingFlags & COMPRESS);
}

} // namespace
