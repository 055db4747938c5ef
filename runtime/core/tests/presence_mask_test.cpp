// The presence-mask turn from big-endian octets to native integers.
#include <gtest/gtest.h>

#include "runtime/core/presence_mask.h"
#include "runtime/core/tests/test_world.h"

namespace {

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
