// The PER decoder's value memory: the size of a PDU's top block by kind, the kinds reported
// through their parts, value blocks (stored into the slot at the cursor, or not), the scratch
// block of the list decoders, and the two dispatch tables' rows.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/tests/test_world.h"
#include "runtime/core/value_layout.h"

namespace {

ct_type_entry bounded(uint32_t kind, uint32_t c_size, uint32_t bound, uint16_t data_offset = 0, uint32_t count = 0) {
    ct_type_entry e = TableBuilder::entry(kind, c_size);
    e.type_flags |= TF_UPPER_BOUND;
    e.upper_bound = bound;
    e.optional_count = data_offset;
    e.count = count;
    return e;
}

TEST(PerValueSize, ByKindAndForm) {
    struct { const char* label; ct_type_entry type; uint32_t size;
    } rows[] = {
        {"unbounded", TableBuilder::entry(K_INTEGER, 4), 4},
        {"held by pointer",
         [] {
             auto e = bounded(K_OCTET_STRING_INLINE, 40, 30, 4);
             e.type_flags |= TF_POINTER;
             return e;
         }(),
         sizeof(void*)},
        {"octets inline", bounded(K_OCTET_STRING_INLINE, 40, 30, 4), 34},
        {"characters inline", bounded(K_CHAR_STRING_INLINE, 40, 20, 2), 22},
        {"bit string integer", bounded(K_BIT_STRING_WORD, 2, 16), 2},
        {"bit string octets", bounded(K_BIT_STRING_ARRAY, 1, 17), 3},
        {"bit string inline, whole octets", bounded(K_BIT_STRING_INLINE, 12, 16, 4), 6},
        {"bit string inline, partial octet", bounded(K_BIT_STRING_INLINE, 12, 17, 4), 7},
        {"inline list", bounded(K_SEQUENCE_OF_INLINE, 100, 5, 4, 8), 44},
        {"arcs inline", bounded(K_OID_ARCS, 100, 10, 8, 4), 48},
        {"padded characters", bounded(K_CHAR_STRING_PADDED, 10, 10), 11},
        {"NUL-terminated", bounded(K_CHAR_STRING_NULLTERM, 10, 9), 10},
        {"other bounded kind", bounded(K_OCTET_STRING_ARRAY, 12, 12), 12},
    };
    for (const auto& r : rows)
        EXPECT_EQ(per_value_size(&r.type), r.size) << r.label;
}

TEST(PerKinds, ContainersAndDispatchRows) {
    for (uint32_t kind : {9u, 10u, 11u, 12u, 13u, 14u, 19u, 47u, 48u, 51u, 56u, 57u, 76u, 77u}) {
        ct_type_entry e = TableBuilder::entry(kind, 8);
        EXPECT_TRUE(per_kind_is_container(&e)) << kind;
    }
    for (uint32_t kind : {0u, 5u, 8u, 20u, 26u, 53u, 62u, 75u, 78u}) {
        ct_type_entry e = TableBuilder::entry(kind, 8);
        EXPECT_FALSE(per_kind_is_container(&e)) << kind;
    }
    EXPECT_EQ(per_encoder_table[K_NULL].how, PER_ROW_NULL);
    EXPECT_EQ(per_decoder_table[K_REAL].how, PER_ROW_REAL);
    EXPECT_EQ(per_encoder_table[K_HUGE_INTEGER].function, per_enc_huge_integer);
    EXPECT_EQ(per_decoder_table[K_INTEGER_UNSIGNED].function, per_dec_integer);
    EXPECT_EQ(per_encoder_table[40].how, PER_ROW_NOT_IMPLEMENTED);
    EXPECT_EQ(per_decoder_table[84].how, PER_ROW_NOT_IMPLEMENTED);
}

class PerBlocks : public ::testing::Test {
protected:
    TestWorld world;
    void SetUp() override { world.mm().mm_begin_decode_output(world.get(), nullptr, 0, 0); }
    void TearDown() override {
        per_dec_scratch_end(world.get());
        world.mm().mm_free_value_lists(world.get(), 0, 0, 0);
        world.mm().mm_end_decode_output(world.get(), nullptr);
    }
};

TEST_F(PerBlocks, NewBlockGoesIntoTheSlotAtTheCursor) {
    struct { int32_t before; void* slot; } record{};
    world->perValue.base = &record;
    world->perValue.offset = offsetof(decltype(record), slot);
    void* handle = nullptr;
    unsigned char* block = per_dec_get_block(world.get(), nullptr, &handle, 24, true, false);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(record.slot, handle);
    EXPECT_EQ(record.before, 0);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(block[i], 0) << "zeroed";
    void* other = per_dec_get_block(world.get(), nullptr, nullptr, 8, true, true);
    EXPECT_NE(other, nullptr);
    EXPECT_EQ(record.slot, handle) << "no store asked for";
    EXPECT_EQ(per_dec_get_block(world.get(), block, nullptr, 8, false, false), nullptr);
}

TEST_F(PerBlocks, ScratchModeHandsOutOneGrowingBlock) {
    void* slot = reinterpret_cast<void*>(1);
    world->perValue.base = &slot;
    world->perValue.offset = 0;
    per_dec_scratch_begin(world.get());
    unsigned char* first = per_dec_get_block(world.get(), nullptr, nullptr, 16, true, false);
    EXPECT_EQ(slot, nullptr) << "no block address is written in scratch mode";
    std::memset(first, 0xAB, 16);
    unsigned char* again = static_cast<unsigned char*>(get_scratch_buffer(world.get(), 8));
    EXPECT_EQ(again, first) << "a smaller request reuses the block";
    EXPECT_EQ(again[0], 0) << "cleared for its next use";
    unsigned char* bigger = static_cast<unsigned char*>(get_scratch_buffer(world.get(), 4096));
    ASSERT_NE(bigger, nullptr);
    std::memset(bigger, 1, 4096);
    EXPECT_EQ(world->inner->perMemory.scratchSize, 4096u);
    per_dec_scratch_end(world.get());
    EXPECT_EQ(world->inner->perMemory.scratchBlock, nullptr);
    EXPECT_EQ(world->inner->perMemory.scratchMode, 0);
}

// A value decoded in scratch mode may lie in a block that one of its parts supersedes by asking
// for a larger one (a dropped list element whose string is longer than the element): the
// superseded block stays usable until scratch mode ends.
TEST_F(PerBlocks, ScratchBlocksSupersededInScratchModeStayUntilItEnds) {
    per_dec_scratch_begin(world.get());
    auto* element = static_cast<unsigned char*>(get_scratch_buffer(world.get(), 24));
    std::memset(element, 0x5A, 24);
    auto* contents = static_cast<unsigned char*>(get_scratch_buffer(world.get(), 4096));
    ASSERT_NE(contents, element);
    std::memset(contents, 1, 4096);
    element[23] = 0x77;   // the element's later component is still stored into its block
    for (int i = 0; i < 23; ++i) EXPECT_EQ(element[i], 0x5A);
    EXPECT_EQ(element[23], 0x77);
    per_dec_scratch_end(world.get());
    EXPECT_EQ(world->inner->perMemory.scratchBlock, nullptr);
}

TEST_F(PerBlocks, PlainBlocksForTheTracer) {
    world->inner->perMemory.codecState = PER_CS_PLAIN_BLOCKS;
    void* slot = nullptr;
    world->perValue.base = &slot;
    world->perValue.offset = 0;
    unsigned char* block = per_dec_get_block(world.get(), nullptr, nullptr, 12, true, false);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(slot, block);
    world_free(world.get(), block);
}

} // namespace
