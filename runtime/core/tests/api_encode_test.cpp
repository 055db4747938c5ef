// vyrIaEncodeValue over a linked codec: the core's test codec (stub_codec.h, an encoding made
// up for tests, not a standard one) stands in for BER, so that the test sees what the API
// hands back of the encoder's output and which options the encoder ran with.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/core/api_frame.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/tests/counting_allocator.h"
#include "runtime/core/tests/stub_codec.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/world_lifecycle.h"

namespace {

// The options the encoder ran with.
uint32_t seen_extended = 0;
uint32_t seen_encoding = 0;
int32_t recording_encode(VyrGlobal* world, int32_t pdu, void* value, VyrBuf* output, uint32_t flags) {
    seen_extended = world->extendedFlags;
    seen_encoding = world->encodingFlags;
    return StubCodec::encode(world, pdu, value, output, flags);
}
const VyrCodecModule recording_module{recording_encode, StubCodec::decode, nullptr, nullptr, nullptr};

struct EncodeValueWorld : ::testing::Test {
    CountingAllocator counting;
    TableBuilder tb;
    VyrGlobal world{};
    uint16_t integer = 0;

    void SetUp() override {
        StubCodec::reset();
        StubCodec::register_families(false);
        register_codec_module(CODEC_BER, &recording_module);
        ct_type_entry entry{};
        entry.upper_bound = 0xFFFFFFFF;
        entry.c_size = 4;
        entry.aux_word = 4;
        entry.kind = 0;
        integer = tb.add_type(entry);
        tb.add_pdu(integer);
        ASSERT_EQ(vyrinit(&world, tb.build(CT_NAMES_PRESENT | CT_ALWAYS_SET, StubCodec::init)), 0);
        ASSERT_EQ(world.encodingRules, VYR_BER);
    }
    void TearDown() override {
        vyrterm(&world);
        EXPECT_EQ(live_blocks, 0);
        StubCodec::unregister_families();
    }
};

TEST_F(EncodeValueWorld, EncodesByTypeHandle) {
    int32_t value = 5;
    VyrBuf out{0, nullptr};
    uint32_t extended = world.extendedFlags;
    uint32_t encoding = world.encodingFlags;
    EXPECT_EQ(vyrIaEncodeValue(&world, &world.controlTable->type_table[integer], &value, &out), 0);
    ASSERT_EQ(out.length, 2);
    ASSERT_NE(out.value, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(out.value, out.value + 2), (std::vector<unsigned char>{1, 5}));
    // The encoder took a type index and ran as an automatic encoding; both bits are gone after.
    EXPECT_TRUE(seen_extended & XF_TYPE_INDEX);
    EXPECT_TRUE(seen_encoding & AUTOMATIC_ENCDEC);
    EXPECT_EQ(world.extendedFlags, extended);
    EXPECT_EQ(world.encodingFlags, encoding);
    world_free(&world, out.value);
}

TEST_F(EncodeValueWorld, EncoderRefusalIsCodeSixteen) {
    int32_t value = -1;
    VyrBuf out{0, nullptr};
    EXPECT_EQ(vyrIaEncodeValue(&world, &world.controlTable->type_table[integer], &value, &out), 16);
    EXPECT_EQ(world.inner->lastApiError, 16);
    EXPECT_EQ(out.value, nullptr);
}

} // namespace
