// Tests of the bit windows: fields of any width written most significant bit first, on and off
// octet boundaries and across output blocks, read back into bit strings at any bit index, the
// end of the input, alignment, and counting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/codecs/common/bit_window.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/tests/test_world.h"

namespace {

using Octets = std::vector<unsigned char>;

// A field: `bits` bits of `data`, first bit the top bit of data[0].
struct Field {
    Octets data;
    uint64_t bits;
};

// The fields and, worked out by hand, the octets they make one after the other.
struct Case {
    const char* name;
    std::vector<Field> fields;
    Octets octets;
};

const std::vector<Case> cases = {
    // 1, then 101, then 0000 1111 0000 1111 (off the boundary by 4), then 1111: 1101 0000 | 1111 0000 | 1111 1111
    {"off boundary", {{{0x80}, 1}, {{0xA0}, 3}, {{0x0F, 0x0F}, 16}, {{0xF0}, 4}}, {0xD0, 0xF0, 0xFF}},
    // whole octets on the boundary, then a 3-bit tail: 0xAB 0xCD 011-----
    {"on boundary", {{{0xAB, 0xCD}, 16}, {{0x60}, 3}}, {0xAB, 0xCD, 0x60}},
    // a 7-bit field and a 9-bit field that crosses: 1010101 + 011001100 -> 1010 1010 | 1100 1100
    {"crossing", {{{0xAA}, 7}, {{0x66, 0x00}, 9}}, {0xAA, 0xCC}},
    // bits past the field's width in the source are not written: 11 of 0xFF then 0 of 0x00
    {"masked source", {{{0xFF}, 2}, {{0x00}, 6}}, {0xC0}},
};

TEST(BitWindows, FieldsMakeTheOctetsWorkedOutByHand) {
    for (const Case& c : cases) {
        TestWorld world;
        unsigned char buffer[8];
        std::fill(std::begin(buffer), std::end(buffer), 0xEE);     // leftovers must not show
        byte_output(world.get()).start(buffer, sizeof buffer, WINDOW_FORWARD, true);
        bit_output out(world.get());
        uint64_t total = 0;
        for (const Field& f : c.fields) {
            out.put(f.data.data(), f.bits);
            total += f.bits;
        }
        EXPECT_EQ(out.bits_written(), total) << c.name;
        out.align();
        Octets written(buffer, buffer + (total + 7) / 8);
        EXPECT_EQ(written, c.octets) << c.name;

        // Read back field by field, each into a bit string of its own at bit 3.
        Octets input = c.octets;
        byte_input(world.get()).over(input.data(), uint32_t(input.size()));
        bit_input in(world.get());
        for (const Field& f : c.fields) {
            Octets got((f.bits + 3 + 7) / 8, 0);
            bit_sink sink{got.data(), 3};
            in.take(sink, f.bits);
            EXPECT_EQ(sink.at, 3 + f.bits) << c.name;
            for (uint64_t b = 0; b < f.bits; ++b) {
                int want = (f.data[b / 8] >> (7 - b % 8)) & 1;
                int have = (got[(b + 3) / 8] >> (7 - (b + 3) % 8)) & 1;
                EXPECT_EQ(have, want) << c.name << " bit " << b;
            }
        }
        EXPECT_EQ(in.bit_position(), total) << c.name;
    }
}

TEST(BitWindows, WritingCrossesOutputBlocks) {
    // Blocks of 64 octets; 40 fields of 13 bits (520 bits, 65 octets) cross the first end
    // off the octet boundary.
    TestWorld world;
    world->vyrblock = 64;
    const VyrMemoryManager& mm = world.mm();
    unsigned char* buffer = nullptr;
    int32_t length = 0;
    unsigned char* block = mm.mm_begin_encode_output(world.get(), &buffer, &length, 1);
    byte_output(world.get()).start(block, uint32_t(length), WINDOW_FORWARD);
    bit_output out(world.get());
    const unsigned char field[2] = {0x9A, 0xB8};     // 1001 1010 1011 1 (13 bits)
    for (int i = 0; i < 40; ++i)
        out.put(field, 13);
    out.align();
    unsigned char* encoding = nullptr;
    int32_t size = 0;
    mm.mm_end_encode_output(world.get(), byte_output(world.get()).used(), &encoding, &size, 0);
    ASSERT_EQ(size, 65);
    for (int bit = 0; bit < 520; ++bit) {
        int want = (field[(bit % 13) / 8] >> (7 - (bit % 13) % 8)) & 1;
        EXPECT_EQ((encoding[bit / 8] >> (7 - bit % 8)) & 1, want) << bit;
    }
    vyrFreeBuf(world.get(), encoding);
}

TEST(BitWindows, ReadingPastTheEndAndSkipping) {
    TestWorld world;
    Octets input = {0xF0, 0x0F};
    byte_input(world.get()).over(input.data(), uint32_t(input.size()));
    bit_input in(world.get());
    bit_sink skip{nullptr, 0};
    in.take(skip, 5);
    EXPECT_EQ(in.bit_pos(), 5u);
    EXPECT_EQ(in.finish_octet(), 3u);
    EXPECT_EQ(in.bit_position(), 8u);
    unsigned char got = 0;
    bit_sink sink{&got, 0};
    in.take(sink, 4);
    EXPECT_EQ(got, 0x00);
    // 4 bits are left; 5 are past the end.
    EXPECT_EQ(world.call([&] {
                  bit_sink more{nullptr, 0};
                  in.take(more, 5);
              }),
              4);
}

// Short fields read as numbers from one block: the bits skipped first, the field's width, and
// the number and the position after it worked out by hand; a field reaching past the block is
// refused and leaves the position alone.
TEST(BitWindows, ShortFieldsReadAsNumbersInsideTheBlock) {
    struct FieldCase {
        const char* name;
        Octets input;
        uint64_t skip, bits;
        bool taken;
        uint64_t value, position_after;
    };
    const std::vector<FieldCase> table = {
        {"one bit at the top", {0x80}, 0, 1, true, 1, 1},
        {"last bit of an octet", {0x01}, 7, 1, true, 1, 8},
        // 1011 0110 | 1100 0011: 5 bits from bit 3 are 1 0110 = 22
        {"inside one octet", {0xB6, 0xC3}, 3, 5, true, 22, 8},
        // bits 6-15: 10 | 1100 0011 = 10 1100 0011 = 0x2C3
        {"across one boundary", {0xB6, 0xC3}, 6, 10, true, 0x2C3, 16},
        // 56 bits from bit 7 touch 8 octets: the last bit of 0x01, then 0x22446688AACCEE without
        // its last bit (0x11223344556677): 0x80000000000000 + 0x11223344556677
        {"widest field", {0x01, 0x22, 0x44, 0x66, 0x88, 0xAA, 0xCC, 0xEE}, 7, 56, true, 0x91223344556677, 63},
        // the same field with eight or more octets left in the block: 0x5A = 0101 1010, bits 1-3 are 101
        {"short field, long block", {0x5A, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 3, true, 5, 4},
        {"short field, block of 2", {0x5A, 0}, 1, 3, true, 5, 4},
        // 12 bits from bit 5 of the second octet of nine: 0xC3 = 1100 0011, 0x3C = 0011 1100
        // -> 011 0011 1100 0 (bits 5-7 of 0xC3, all of 0x3C, bit 0 of the third) = 0x678
        {"across octets, long block", {0xFF, 0xC3, 0x3C, 0x00, 0, 0, 0, 0, 0}, 13, 12, true, 0x678, 25},
        // 9 bits from bit 7 of the last octet but one need a third octet
        {"past the block", {0xFF, 0xFF}, 7, 10, false, 0, 7},
        {"wider than 56 bits", {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 57, false, 0, 0},
    };
    for (const FieldCase& c : table) {
        TestWorld world;
        Octets input = c.input;
        byte_input(world.get()).over(input.data(), uint32_t(input.size()));
        bit_input in(world.get());
        bit_sink skip{nullptr, 0};
        if (c.skip)
            in.take(skip, c.skip);
        uint64_t value = 0;
        EXPECT_EQ(in.take_field(c.bits, &value), c.taken) << c.name;
        if (c.taken) {
            EXPECT_EQ(value, c.value) << c.name;
        }
        EXPECT_EQ(in.bit_position(), c.position_after) << c.name;
    }
}

// Whole octets read from one block: on a boundary the n octets themselves, off it each octet
// joins the low bits of one input octet and the high bits of the next, so n + 1 octets must lie
// in the block; octets reaching past it are refused and leave the position alone.
TEST(BitWindows, WholeOctetsReadInsideTheBlock) {
    struct OctetsCase {
        const char* name;
        Octets input;
        uint64_t skip, n;
        bool taken;
        Octets octets;
        uint64_t position_after;
    };
    const std::vector<OctetsCase> table = {
        {"on a boundary, to the block's end", {0xAB, 0xCD, 0xEF}, 0, 3, true, {0xAB, 0xCD, 0xEF}, 24},
        // 1111 0001 | 0010 0011 | 0100 0101: bits 4-19 are 0001 0010 0011 0100
        {"off a boundary, touching the block's last octet", {0xF1, 0x23, 0x45}, 4, 2, true, {0x12, 0x34}, 20},
        {"off a boundary, one octet short", {0xF1, 0x23}, 4, 2, false, {}, 4},
        {"on a boundary, one octet short", {0xAB, 0xCD}, 8, 2, false, {}, 8},
        {"at the block's end", {0xAB}, 8, 1, false, {}, 8},
    };
    for (const OctetsCase& c : table) {
        TestWorld world;
        Octets input = c.input;
        byte_input(world.get()).over(input.data(), uint32_t(input.size()));
        bit_input in(world.get());
        bit_sink skip{nullptr, 0};
        if (c.skip)
            in.take(skip, c.skip);
        Octets got(c.n, 0xEE);
        EXPECT_EQ(in.take_octets(got.data(), c.n), c.taken) << c.name;
        if (c.taken) {
            EXPECT_EQ(got, c.octets) << c.name;
        }
        EXPECT_EQ(in.bit_position(), c.position_after) << c.name;
    }
}

TEST(BitWindows, CountingMovesOnlyTheCount) {
    TestWorld world;
    byte_output(world.get()).start(nullptr, 0, WINDOW_COUNT);
    bit_output out(world.get());
    const unsigned char ones[3] = {0xFF, 0xFF, 0xFF};
    out.put(ones, 3);
    out.put(ones, 20);
    EXPECT_EQ(out.bits_written(), 23u);
    out.align();
    EXPECT_EQ(out.bits_written(), 24u);
    EXPECT_EQ(byte_output(world.get()).counted(), 3u);
}

} // namespace
