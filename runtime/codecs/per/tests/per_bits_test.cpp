// The PER bit layer: fields written across octet and block boundaries in both variants,
// the readers (bit position, alignment and its padding checks, block crossing), fragmented
// contents read as contiguous octets, subidentifiers and the operations on bit strings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "runtime/codecs/per/tests/per_test_world.h"

namespace {

// One write of a sequence: nbits bits of data, with or without the alignment request.
struct Write {
    std::vector<unsigned char> data;
    uint64_t nbits;
    int align;
};

struct WriteCase {
    const char* name;
    bool aligned;
    std::vector<Write> writes;
    const char* expected;       // the output after the final zero padding
    uint32_t bitPos;            // the bit position before the padding
};
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class PutBits : public ::testing::TestWithParam<WriteCase> {};

TEST_P(PutBits, WritesTheBitsMostSignificantFirst) {
    const WriteCase& c = GetParam();
    PerWorld world(c.aligned);
    world.begin_output();
    ASSERT_EQ(world.call([&] {
        for (const Write& write : c.writes)
            per_put_bits(world.get(), write.data.data(), write.nbits, write.align);
    }), 0);
    EXPECT_EQ(world.out().bitPos, c.bitPos);
    EXPECT_EQ(world.end_output(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, PutBits,
    ::testing::Values(
        // 1010 1011 1100 then 0101: two whole octets, on a boundary again.
        WriteCase{"TwelveThenFour", true, {{{0xAB, 0xC0}, 12, 0}, {{0x50}, 4, 0}}, "ABC5", 0},
        // Trailing bits of the last source octet are ignored: 0xFF given, 3 bits taken.
        WriteCase{"TrailingBitsIgnored", false, {{{0xFF}, 3, 0}}, "E0", 3},
        // 11111, then 0xA5 aligned: ALIGNED pads 000 and writes the whole next octet.
        WriteCase{"AlignedAfterFive", true, {{{0xF8}, 5, 0}, {{0xA5}, 8, 1}}, "F8A5", 0},
        // UNALIGNED ignores the request: 11111 10100101 -> 1111 1101 0010 1(000).
        WriteCase{"UnalignedIgnoresAlign", false, {{{0xF8}, 5, 0}, {{0xA5}, 8, 1}}, "FD28", 5},
        // 101, then 13 bits 0001 0010 0011 1: 1010 0010 0100 0111, ending on a boundary.
        WriteCase{"AcrossOctets", false, {{{0xA0}, 3, 0}, {{0x12, 0x38}, 13, 0}}, "A247", 0},
        // 1, then 7 bits 0000001, then 9 bits 1111 1111 1: 1000 0001 1111 1111 1(000 0000).
        WriteCase{"SevenThenNine", false, {{{0x80}, 1, 0}, {{0x02}, 7, 0}, {{0xFF, 0x80}, 9, 0}}, "81FF80", 1},
        // nbits 0 writes nothing and does not align.
        WriteCase{"NothingNoAlign", true, {{{0x80}, 1, 0}, {{0xFF}, 0, 1}, {{0x80}, 1, 0}}, "C0", 2}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// The bits of `octets` as a string of '0' and '1', the first `nbits` of them.
std::string bit_text(const unsigned char* octets, uint64_t nbits) {
    std::string text;
    for (uint64_t i = 0; i < nbits; ++i)
        text += (octets[i / 8] >> (7 - i % 8)) & 1 ? '1' : '0';
    return text;
}

// Short fields at every start position of an octet and every width of one to sixteen bits,
// written into a caller's buffer whose octets hold 0xEE before: p leading one bits, the
// field (the top n bits of A5 C3 and of 5A 3C), then the three bits 101. The written octets
// hold exactly those bits with zeros after the last one, the octets past them stay 0xEE.
// Fields of up to eight bits are also written as the low bits of a word.
TEST(PutBitsShort, EveryStartPositionAndWidth) {
    for (bool aligned : {false, true}) {
        for (uint32_t p = 0; p < 8; ++p) {
            for (uint32_t n = 1; n <= 16; ++n) {
                for (unsigned char first : {uint8_t(0xA5), uint8_t(0x5A)}) {
                    const unsigned char field[2] = {first, uint8_t(first == 0xA5 ? 0xC3 : 0x3C)};
                    for (bool low : {false, true}) {
                        if (low && n > 8)
                            continue;
                        SCOPED_TRACE(testing::Message() << "aligned " << aligned << " p " << p << " n " << n
                                                        << " field " << int(first) << " low " << low);
                        unsigned char area[4] = {0xEE, 0xEE, 0xEE, 0xEE};
                        PerWorld world(aligned);
                        world.begin_output(0, area, sizeof area);
                        const unsigned char ones[2] = {0xFF, 0xFF}, tail = 0xA0;
                        ASSERT_EQ(world.call([&] {
                            per_put_bits(world.get(), ones, p, 0);
                            if (low)
                                per_put_low_bits(world.get(), uint32_t(first) >> (8 - n), n);
                            else
                                per_put_bits(world.get(), field, n, 0);
                            per_put_bits(world.get(), &tail, 3, 0);
                        }), 0);
                        uint32_t total = p + n + 3;
                        std::string expected = std::string(p, '1') + bit_text(field, n) + "101";
                        expected += std::string((8 - total % 8) % 8, '0');
                        uint32_t used = (total + 7) / 8;
                        EXPECT_EQ(world.out().pos, total / 8);
                        EXPECT_EQ(world.out().bitPos, total % 8);
                        EXPECT_EQ(bit_text(area, 8 * used), expected);
                        for (uint32_t i = used; i < sizeof area; ++i)
                            EXPECT_EQ(area[i], 0xEE) << "octet " << i;
                        world.mm().mm_release_encode_output(world.get());
                    }
                }
            }
        }
    }
}

// A short field asked to be aligned after p leading one bits (p 0-7): the ALIGNED variant
// first completes the partial octet with zero bits (none on a boundary), the UNALIGNED one
// writes it where it stands. The octets past the written ones stay 0xEE.
TEST(PutBitsShort, AlignedShortFieldsAfterEveryStartPosition) {
    for (bool aligned : {false, true}) {
        for (uint32_t p = 0; p < 8; ++p) {
            for (uint32_t n = 1; n <= 16; ++n) {
                SCOPED_TRACE(testing::Message() << "aligned " << aligned << " p " << p << " n " << n);
                unsigned char area[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
                PerWorld world(aligned);
                world.begin_output(0, area, sizeof area);
                const unsigned char ones[2] = {0xFF, 0xFF};
                const unsigned char field[2] = {0xA5, 0xC3};
                ASSERT_EQ(world.call([&] {
                    per_put_bits(world.get(), ones, p, 0);
                    per_put_bits(world.get(), field, n, 1);
                }), 0);
                uint32_t pad = aligned && p ? 8 - p : 0;
                uint32_t total = p + pad + n;
                std::string expected = std::string(p, '1') + std::string(pad, '0') + bit_text(field, n);
                expected += std::string((8 - total % 8) % 8, '0');
                uint32_t used = (total + 7) / 8;
                EXPECT_EQ(world.out().pos, total / 8);
                EXPECT_EQ(world.out().bitPos, total % 8);
                EXPECT_EQ(bit_text(area, 8 * used), expected);
                for (uint32_t i = used; i < sizeof area; ++i)
                    EXPECT_EQ(area[i], 0xEE) << "octet " << i;
                world.mm().mm_release_encode_output(world.get());
            }
        }
    }
}

// A short field that ends in the last octet of a caller's buffer fills it; one more bit is
// refused, at every start position.
TEST(PutBitsShort, TheLastOctetOfTheBufferAtEveryPosition) {
    for (uint32_t p = 0; p < 8; ++p) {
        SCOPED_TRACE(testing::Message() << "p " << p);
        unsigned char area[2] = {0xEE, 0xEE};
        PerWorld world(false);
        world.begin_output(0, area, sizeof area);
        const unsigned char zeros = 0x00, ones = 0xFF;
        ASSERT_EQ(world.call([&] {
            per_put_bits(world.get(), &zeros, 8, 0);
            per_put_bits(world.get(), &zeros, p, 0);
            per_put_low_bits(world.get(), 0xFF, 8 - p);
        }), 0);
        EXPECT_EQ(area[0], 0x00);
        EXPECT_EQ(area[1], uint8_t(0xFF >> p));
        EXPECT_EQ(world.call([&] { per_put_bits(world.get(), &ones, 1, 0); }), 1);
        EXPECT_EQ(raised_text(world), "0001S: Output buffer too small; total buffer size: 2");
        world.mm().mm_release_encode_output(world.get());
    }
}

TEST(PutBitsBlocks, AFieldContinuesInTheNextBlock) {
    // 1111, then 00 11 22 ... 88 in blocks of 4 octets: the nibbles move by one place.
    PerWorld world(false);
    world.begin_output(4);
    const unsigned char nibble = 0xF0;
    const unsigned char run[] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    ASSERT_EQ(world.call([&] {
        per_put_bits(world.get(), &nibble, 4, 0);
        per_put_bits(world.get(), run, 72, 0);
    }), 0);
    EXPECT_EQ(world.end_output(), "F00112233445566778" "80");
}

TEST(PutBitsBlocks, ShortFieldsEndingInTheNextBlock) {
    // Blocks of 4 octets; 12 12 12, then 10110, 1100110, 111000, 01011010, 10100101, 0110011,
    // 101 make 121212 10110110 | 01101110 00010110 10101001 01011001 | 1101(0000): both 7-bit
    // fields begin in the last octet of a block and end in the first octet of the next.
    PerWorld world(false);
    world.begin_output(4);
    const std::vector<Write> writes = {{{0x12}, 8, 0}, {{0x12}, 8, 0}, {{0x12}, 8, 0}, {{0xB0}, 5, 0},
                                       {{0xCC}, 7, 0}, {{0xE0}, 6, 0}, {{0x5A}, 8, 0}, {{0xA5}, 8, 0},
                                       {{0x66}, 7, 0}, {{0xA0}, 3, 0}};
    ASSERT_EQ(world.call([&] {
        for (const Write& write : writes)
            per_put_bits(world.get(), write.data.data(), write.nbits, write.align);
    }), 0);
    EXPECT_EQ(world.out().bitPos, 4u);
    EXPECT_EQ(world.end_output(), "121212B66E16A959D0");
}

TEST(PutBitsBlocks, WholeOctetRunsAcrossBlocks) {
    PerWorld world(true);
    world.begin_output(8);
    std::vector<unsigned char> run(20);
    for (size_t i = 0; i < run.size(); ++i)
        run[i] = uint8_t(i + 1);
    ASSERT_EQ(world.call([&] { per_put_bits(world.get(), run.data(), 8 * run.size(), 1); }), 0);
    EXPECT_EQ(world.end_output(), "0102030405060708090A0B0C0D0E0F1011121314");
}

TEST(PutBitsBlocks, CallersBufferFillsExactlyAndThenRefuses) {
    unsigned char area[2] = {0xEE, 0xEE};
    PerWorld world(true);
    world.begin_output(0, area, sizeof area);
    const unsigned char data[] = {0x12, 0x34, 0x56};
    // Two octets fill the buffer without asking for a further block.
    ASSERT_EQ(world.call([&] { per_put_bits(world.get(), data, 16, 0); }), 0);
    EXPECT_EQ(area[0], 0x12);
    EXPECT_EQ(area[1], 0x34);
    EXPECT_EQ(world.call([&] { per_put_bits(world.get(), data + 2, 1, 0); }), 1);
    EXPECT_EQ(raised_text(world), "0001S: Output buffer too small; total buffer size: 2");
    world.mm().mm_release_encode_output(world.get());
}

TEST(PutBitsBlocks, ShortFieldPastTheCallersBufferIsRefused) {
    // A buffer of 3 octets (a fourth one beside it must stay untouched): 12 34, then 0101,
    // then 111111 needs a fourth octet. The buffer keeps 12 34 5F, the refusal is raised.
    unsigned char area[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    PerWorld world(false);
    world.begin_output(0, area, 3);
    const unsigned char data[] = {0x12, 0x34, 0x50, 0xFC};
    ASSERT_EQ(world.call([&] {
        per_put_bits(world.get(), data, 16, 0);
        per_put_bits(world.get(), data + 2, 4, 0);
    }), 0);
    EXPECT_EQ(world.call([&] { per_put_bits(world.get(), data + 3, 6, 0); }), 1);
    EXPECT_EQ(raised_text(world), "0001S: Output buffer too small; total buffer size: 3");
    EXPECT_EQ(area[0], 0x12);
    EXPECT_EQ(area[1], 0x34);
    EXPECT_EQ(area[2], 0x5F);
    EXPECT_EQ(area[3], 0xEE);
    world.mm().mm_release_encode_output(world.get());
}

TEST(PutBitsLengthOnly, CountsOctetsAndAlignment) {
    PerWorld world(true);
    world->encodingFlags |= DETERMINE_ENC_LENGTH;
    world.begin_output();
    const unsigned char data[] = {0xFF, 0xFF};
    per_put_bits(world.get(), data, 5, 0);
    EXPECT_EQ(world.out().counted, 0u);
    EXPECT_EQ(world.out().bitPos, 5u);
    // The partial octet is counted when the next field is aligned.
    per_put_bits(world.get(), data, 8, 1);
    EXPECT_EQ(world.out().counted, 2u);
    EXPECT_EQ(world.out().bitPos, 0u);
    per_put_bits(world.get(), data, 11, 0);
    EXPECT_EQ(world.out().counted, 3u);
    EXPECT_EQ(world.out().bitPos, 3u);
    EXPECT_EQ(world.out().pos, 0u);      // counting writes no octet of the block
}

// --- Readers ---

// One run of reads from `input`: `read` makes them and gives back what they read, a value per
// bit, bit field or octet; then the reader stands at octet `inPos`, bit `bitPos`.
struct ReadCase {
    const char* name;
    bool aligned;
    const char* input;
    std::vector<uint32_t> (*read)(VyrGlobal* world);
    std::vector<uint32_t> expected;
    uint32_t inPos;
    uint32_t bitPos;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class Reads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Reads, ReadAndStopWhereTheBitsEnd) {
    const ReadCase& c = GetParam();
    PerWorld world(c.aligned);
    world.begin_input(c.input);
    std::vector<uint32_t> got;
    ASSERT_EQ(world.call([&] { got = c.read(world.get()); }), 0);
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(world.in().pos, c.inPos);
    EXPECT_EQ(world.in().bitPos, c.bitPos);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, Reads,
    ::testing::Values(
        // 0000 0011 1010 0000: after 6 bits, 11 from the first octet and 101 from the second;
        // 11 bits read leave the reader at bit 3 of octet 1.
        ReadCase{"FiveBitsAtBitSixSpanTwoOctets", false, "03A0",
                 [](VyrGlobal* w) {
                     per_dec_skip_bits(w, 6);
                     return std::vector<uint32_t>{per_dec_bits(w, 5)};
                 },
                 {0x1D}, 1, 3},
        // 1 0110 1001 1000 0000 0111 1111 1(000 0000): a bit, an octet and two octets off a
        // boundary (UNALIGNED ignores the alignment requests); 25 bits: octet 3, bit 1.
        ReadCase{"BitOctetAndOctetsOffABoundary", false, "B4C03FC0",
                 [](VyrGlobal* w) {
                     std::vector<uint32_t> got;
                     got.push_back(uint32_t(per_dec_bit(w, 1)));
                     got.push_back(per_dec_octet(w, 1));
                     unsigned char two[2] = {};
                     per_dec_octets(w, two, 2, 1);
                     got.insert(got.end(), two, two + 2);
                     return got;
                 },
                 {1, 0x69, 0x80, 0x7F}, 3, 1},
        // A field of 12 bits 1010 1011 1100 puts its 4 odd bits first: 0A BC; octet 1, bit 4.
        ReadCase{"BitFieldPutsTheOddBitsFirst", true, "ABCD",
                 [](VyrGlobal* w) {
                     unsigned char out[2] = {};
                     per_dec_bit_field(w, out, 12, 0);
                     return std::vector<uint32_t>(out, out + 2);
                 },
                 {0x0A, 0xBC}, 1, 4},
        // ALIGNED 101 00000 | 1000 0000: a bit asked with alignment skips the padding and is
        // the first bit of octet 1; asked without, it is the fourth bit of octet 0.
        ReadCase{"AlignedBitSkipsThePaddingFirst", true, "A080",
                 [](VyrGlobal* w) {
                     uint32_t three = per_dec_bits(w, 3);
                     return std::vector<uint32_t>{three, uint32_t(per_dec_bit(w, 1))};
                 },
                 {5, 1}, 1, 1},
        ReadCase{"AlignedBitWithoutAlignmentStays", true, "B080",
                 [](VyrGlobal* w) {
                     uint32_t three = per_dec_bits(w, 3);
                     return std::vector<uint32_t>{three, uint32_t(per_dec_bit(w, 0))};
                 },
                 {5, 1}, 0, 4},
        // A field number wider than one 64-bit load can hold after its bit offset: bits 2-61
        // of 01 23 45 67 89 AB CD EF are 0x0048D159E26AF37B (octet 7, bit 6).
        ReadCase{"SixtyBitFieldNumberOffABoundary", false, "0123456789ABCDEF",
                 [](VyrGlobal* w) {
                     per_dec_skip_bits(w, 2);
                     uint64_t v = per_dec_field_number(w, 60);
                     return std::vector<uint32_t>{uint32_t(v >> 32), uint32_t(v)};
                 },
                 {0x0048D159u, 0xE26AF37Bu}, 7, 6},
        // A field number at the input's end, shorter than one load: 1 0110 1001 | 1(000 0000),
        // the 9 bits after the first are 0 1101 0011 = 0xD3.
        ReadCase{"FieldNumberAtTheInputEnd", false, "B4C0",
                 [](VyrGlobal* w) {
                     uint32_t first = uint32_t(per_dec_bit(w, 0));
                     return std::vector<uint32_t>{first, uint32_t(per_dec_field_number(w, 9))};
                 },
                 {1, 0xD3}, 1, 2},
        // 1110 0001 0010 0011 0100 0101: after 3 bits, two octets off a boundary are bits 3-10
        // 0000 1001 and 11-18 0001 1010; they touch all three octets of the block (octet 2,
        // bit 3).
        ReadCase{"OctetsOffABoundaryTouchTheBlocksLastOctet", false, "E12345",
                 [](VyrGlobal* w) {
                     per_dec_skip_bits(w, 3);
                     unsigned char two[2] = {};
                     per_dec_octets(w, two, 2, 1);
                     return std::vector<uint32_t>(two, two + 2);
                 },
                 {0x09, 0x1A}, 2, 3},
        // ALIGNED 111 00000 | AB | CD: the alignment passes the five padding bits, then the two
        // octets end the block exactly.
        ReadCase{"AlignedOctetsEndTheBlock", true, "E0ABCD",
                 [](VyrGlobal* w) {
                     uint32_t three = per_dec_bits(w, 3);
                     unsigned char two[2] = {};
                     per_dec_octets(w, two, 2, 1);
                     return std::vector<uint32_t>{three, two[0], two[1]};
                 },
                 {7, 0xAB, 0xCD}, 3, 0},
        // ALIGNED 1 0000000 | 5A: an octet asked with alignment after one bit.
        ReadCase{"AlignedOctetAfterOneBit", true, "805A",
                 [](VyrGlobal* w) {
                     uint32_t one = uint32_t(per_dec_bit(w, 0));
                     return std::vector<uint32_t>{one, per_dec_octet(w, 1)};
                 },
                 {1, 0x5A}, 2, 0},
        // Seven octets from a boundary: one block copy of them.
        ReadCase{"SevenOctetsOnABoundary", true, "00112233445566",
                 [](VyrGlobal* w) {
                     unsigned char seven[7] = {};
                     per_dec_octets(w, seven, 7, 1);
                     return std::vector<uint32_t>(seven, seven + 7);
                 },
                 {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}, 7, 0},
        // Zero octets with the alignment request neither read nor align, nor do zero bits.
        ReadCase{"ZeroOctetsNeitherReadNorAlign", true, "FF",
                 [](VyrGlobal* w) {
                     per_dec_bits(w, 3);
                     per_dec_octets(w, nullptr, 0, 1);
                     return std::vector<uint32_t>{per_dec_bits(w, 0)};
                 },
                 {0}, 0, 3}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(Readers, EndOfInputIsRaised) {
    PerWorld world(false);
    world.begin_input("FF");
    EXPECT_NE(world.call([&] { per_dec_skip_bits(world.get(), 9); }), 0);
}

// Octets and octet-aligned reads that the input ends inside: the reader raises the end of the
// input (never reads past the block), whether the octets lie off a boundary (they touch one
// octet more than they hold) or after the alignment.
TEST(Readers, OctetsPastTheInputRaiseItsEnd) {
    using Read = void (*)(VyrGlobal*);
    const struct {
        const char* name;
        bool aligned;
        const char* input;
        Read read;
    } rows[] = {
        // 3 bits, then 16 bits: bits 3-18 of 16.
        {"two octets off a boundary", false, "E123",
         [](VyrGlobal* w) {
             per_dec_skip_bits(w, 3);
             unsigned char two[2];
             per_dec_octets(w, two, 2, 1);
         }},
        // 3 bits and 5 of padding, then the octets 2-3 of 2.
        {"two aligned octets", true, "E0AB",
         [](VyrGlobal* w) {
             per_dec_bits(w, 3);
             unsigned char two[2];
             per_dec_octets(w, two, 2, 1);
         }},
        // 1 bit and 7 of padding, then octet 1 of 1.
        {"one aligned octet", true, "80",
         [](VyrGlobal* w) {
             per_dec_bit(w, 0);
             per_dec_octet(w, 1);
         }},
    };
    for (const auto& row : rows) {
        PerWorld world(row.aligned);
        world.begin_input(row.input);
        EXPECT_NE(world.call([&] { row.read(world.get()); }), 0) << row.name;
        EXPECT_NE(world.message().find("End of input"), std::string::npos) << row.name << ": " << world.message();
    }
}

struct PaddingCase {
    const char* name;
    bool aligned;
    bool strict;
    const char* input;
    bool after_length;          // the length determinant 0..3 is read first (2 bits)
    int32_t code;
    uint8_t octet;              // the octet read after the alignment
    const char* message;
};
void PrintTo(const PaddingCase& c, std::ostream* os) { *os << c.name; }

class Padding : public ::testing::TestWithParam<PaddingCase> {};

TEST_P(Padding, AlignmentSkipsAndChecksPadding) {
    const PaddingCase& c = GetParam();
    PerWorld world(c.aligned);
    if (c.strict)
        world->decodingFlags |= STRICT_ENCODING_DECODING_RULES;
    world.begin_input(c.input);
    uint8_t octet = 0;
    int32_t code = world.call([&] {
        if (c.after_length) {
            uint32_t count = 0;
            uint16_t kind = 0;
            per_dec_length(world.get(), &count, 0, 3, &kind);
        } else {
            per_dec_bits(world.get(), 3);
        }
        octet = per_dec_octet(world.get(), 1);
    });
    EXPECT_EQ(code, c.code);
    if (code == 0)
        EXPECT_EQ(octet, c.octet);
    else
        EXPECT_EQ(raised_text(world), c.message);
}

// A field read between a length determinant and the next alignment ends the state after the
// length: a padding error met then is the plain one, whichever reader took the field.
TEST(Padding, AFieldAfterTheLengthEndsItsPaddingState) {
    // 01 0 00001 | 5A: the length 1, one bit 0, then a padding bit set.
    using Reader = void (*)(VyrGlobal*);
    const std::pair<const char*, Reader> readers[] = {
        {"bit", [](VyrGlobal* w) { per_dec_bit(w, 0); }},
        {"field number", [](VyrGlobal* w) { per_dec_field_number(w, 1); }},
    };
    for (const auto& reader : readers) {
        PerWorld world(true);
        world->decodingFlags |= STRICT_ENCODING_DECODING_RULES;
        world.begin_input("415A");
        int32_t code = world.call([&] {
            uint32_t count = 0;
            uint16_t kind = 0;
            per_dec_length(world.get(), &count, 0, 3, &kind);
            reader.second(world.get());
            per_dec_octet(world.get(), 1);
        });
        EXPECT_EQ(code, 5) << reader.first;
        EXPECT_EQ(raised_text(world), "0263E: The padding bits are not zero") << reader.first;
    }
}

// The ALIGNED two-octet form of a constrained whole number (here 0..999, X.691 11.5.7.3) is
// octet-aligned like an octet: 111 00001 | 01 F4 (500) after 3 bits, 01 000001 | 01 F4 after
// the length 1 of 0..3. Lenient: the padding is passed; strict: a padding bit set is refused,
// naming the length encoding after a length.
TEST(Padding, TwoOctetNumbersCheckTheirPaddingWhenStrict) {
    const struct {
        const char* input;
        bool after_length;
        bool strict;
        const char* message;
    } rows[] = {
        {"E101F4", false, false, ""},
        {"E101F4", false, true, "0263E: The padding bits are not zero"},
        {"4101F4", true, false, ""},
        {"4101F4", true, true, "0263E: The padding bits after the length encoding are not zero"},
        {"E001F4", false, true, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.input) + (row.strict ? " strict" : " lenient"));
        PerWorld world(true);
        if (row.strict)
            world->decodingFlags |= STRICT_ENCODING_DECODING_RULES;
        world.begin_input(row.input);
        int64_t number = -1;
        int32_t code = world.call([&] {
            if (row.after_length) {
                uint32_t count = 0;
                uint16_t kind = 0;
                per_dec_length(world.get(), &count, 0, 3, &kind);
            } else {
                per_dec_bits(world.get(), 3);
            }
            per_dec_constrained_whole_number(world.get(), &number, 1000, 0, 0, 0);
        });
        if (*row.message) {
            EXPECT_EQ(code, 5);
            EXPECT_EQ(raised_text(world), row.message);
        } else {
            ASSERT_EQ(code, 0) << world.message();
            EXPECT_EQ(number, 500);
            EXPECT_EQ(per_dec_position(world.get()), 3u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Alignment, Padding,
    ::testing::Values(
        // 111 00000 | 0101 1010: zero padding passes the strict check.
        PaddingCase{"ZeroPaddingStrict", true, true, "E05A", false, 0, 0x5A, ""},
        PaddingCase{"NonzeroPaddingLenient", true, false, "E15A", false, 0, 0x5A, ""},
        PaddingCase{"NonzeroPaddingStrict", true, true, "E15A", false, 5, 0, "0263E: The padding bits are not zero"},
        // 01 000001: the length 1, then a padding bit set.
        PaddingCase{"AfterLengthStrict", true, true, "415A", true, 5, 0,
                    "0263E: The padding bits after the length encoding are not zero"},
        // UNALIGNED: no padding, the octet is bits 3-10: 00000 010 -> 0x02.
        PaddingCase{"UnalignedNoPadding", false, true, "E05A", false, 0, 0x02, ""}),
    [](const ::testing::TestParamInfo<PaddingCase>& info) { return std::string(info.param.name); });

TEST(ReadersBlocks, AnOctetStraddlingTwoBlocksIsReadWhole) {
    PerWorld world(false);
    std::vector<unsigned char> octets;
    for (int i = 0; i < 12; ++i)
        octets.push_back(uint8_t(i * 0x11));
    world.begin_file_input(octets, 4);
    uint8_t octet = 0;
    unsigned char run[6] = {};
    ASSERT_EQ(world.call([&] {
        per_dec_skip_bits(world.get(), 28);
        octet = per_dec_octet(world.get(), 0);             // low nibble of 0x33, high nibble of 0x44
        per_dec_octets(world.get(), run, 6, 0);            // nibbles 4 5, 5 6, ... 9 A: into the third block
    }), 0);
    EXPECT_EQ(octet, 0x34);
    EXPECT_EQ(hex_of(run, 6), "45566778899A");
    EXPECT_EQ(world->inputOffset, 8u);
    EXPECT_EQ(per_dec_position(world.get()), 10u);
    EXPECT_EQ(world.in().bitPos, 4u);
}

// ALIGNED, blocks of two octets E0 AB | CD EF | 12: after 3 bits the alignment, then three
// octets that run from the first block through the second; the next aligned octet after a bit
// of 0x12 (0001 0010: the bit 0, then the padding 001 0010, which only the strict rule tests)
// lies past the input.
TEST(ReadersBlocks, AlignedOctetsRunIntoTheNextBlock) {
    PerWorld world(true);
    world.begin_file_input({0xE0, 0xAB, 0xCD, 0xEF, 0x12}, 2);
    unsigned char three[3] = {};
    ASSERT_EQ(world.call([&] {
        EXPECT_EQ(per_dec_bits(world.get(), 3), 7u);
        per_dec_octets(world.get(), three, 3, 1);
    }), 0) << world.message();
    EXPECT_EQ(hex_of(three, 3), "ABCDEF");
    EXPECT_EQ(world->inputOffset, 2u);
    EXPECT_EQ(per_dec_position(world.get()), 4u);
    EXPECT_EQ(world.in().bitPos, 0u);
    EXPECT_NE(world.call([&] {
        EXPECT_EQ(per_dec_bit(world.get(), 0), 0);
        per_dec_octet(world.get(), 1);
    }), 0);
    EXPECT_NE(world.message().find("End of input"), std::string::npos) << world.message();
}

TEST(ReadersBlocks, SkippingToTheEndOfABlockFetchesNothing) {
    PerWorld world(true);
    world.begin_file_input({0x01, 0x02, 0x03, 0x04, 0x05}, 4);
    ASSERT_EQ(world.call([&] { per_dec_skip_octets(world.get(), 4); }), 0);
    EXPECT_EQ(world->inputOffset, 0u);
    EXPECT_EQ(world.in().pos, 4u);
    uint8_t octet = 0;
    ASSERT_EQ(world.call([&] { octet = per_dec_octet(world.get(), 1); }), 0);
    EXPECT_EQ(octet, 0x05);
    EXPECT_EQ(world->inputOffset, 4u);
}

// --- Fragmented contents ---

// A content of n octets (i mod 251) encoded with fragments of `steps` x 16K, as X.691 writes
// it: 64K fragments, then one fragment of 16K-multiples, then the remainder behind a
// complete length (0x00 when nothing remains).
std::vector<unsigned char> fragmented(uint32_t n, std::vector<unsigned char>* content) {
    std::vector<unsigned char> out;
    uint32_t done = 0;
    for (;;) {
        uint32_t left = n - done;
        if (left < 16384) {
            if (left < 128) {
                out.push_back(uint8_t(left));
            } else {
                out.push_back(uint8_t(0x80 | (left >> 8)));
                out.push_back(uint8_t(left));
            }
        } else {
            uint32_t m = std::min<uint32_t>(left / 16384, 4);
            out.push_back(uint8_t(0xC0 | m));
            left = m * 16384;
        }
        for (uint32_t i = 0; i < left; ++i) {
            unsigned char c = uint8_t((done + i) % 251);
            out.push_back(c);
            content->push_back(c);
        }
        bool whole = left >= 16384;
        done += left;
        if (!whole)
            break;
    }
    return out;
}

// Opens the content whose first length determinant starts the input.
void open_content(PerWorld& world, frag_reader* reader) {
    uint32_t count = 0;
    uint16_t kind = 0;
    per_dec_length(world.get(), &count, 1, 0, &kind);
    per_frag_push(world.get(), reader, count, kind);
}

// Starts a decode of `encoding`, opens the content that its first length determinant starts
// and makes `reads` from it in the same call; returns the call's code.
template <typename Encoding, typename F>
int32_t read_content(PerWorld& world, const Encoding& encoding, frag_reader* reader, F reads) {
    world.begin_input(encoding);
    return world.call([&] {
        open_content(world, reader);
        reads();
    });
}

TEST(Fragments, SeventyThousandOctetsReadAsOneContent) {
    std::vector<unsigned char> content;
    std::vector<unsigned char> encoding = fragmented(70000, &content);
    // C4, 65536 octets, 91 70 (4464), 4464 octets.
    ASSERT_EQ(encoding.size(), 1u + 65536 + 2 + 4464);
    ASSERT_EQ(encoding[65537], 0x91);
    ASSERT_EQ(encoding[65538], 0x70);
    for (bool aligned : {true, false}) {
        PerWorld world(aligned);
        frag_reader reader{};
        std::vector<unsigned char> out(70000);
        ASSERT_EQ(read_content(world, encoding, &reader,
                               [&] { per_dec_octets(world.get(), out.data(), out.size(), 1); }), 0);
        EXPECT_TRUE(out == content);
        EXPECT_EQ(per_dec_position(world.get()), encoding.size());
        // The content is finished: one bit more runs past its last fragment.
        EXPECT_EQ(world.call([&] { per_dec_bit(world.get(), 0); }), 5);
        EXPECT_EQ(raised_text(world), "0037E: Value misencoded or length wrong for value");
        per_frag_pop(world.get());
        EXPECT_EQ(world->internalFlags & IF_PER_FRAG_READING, 0u);
    }
}

TEST(Fragments, ReadsAcrossAHeaderJoinBothFragments) {
    std::vector<unsigned char> content;
    std::vector<unsigned char> encoding = fragmented(65536 + 300, &content);
    PerWorld world(true);
    frag_reader reader{};
    unsigned char out[3] = {};
    uint8_t nibble = 0;
    uint8_t octet = 0;
    ASSERT_EQ(read_content(world, encoding, &reader, [&] {
        per_dec_skip_octets(world.get(), 65534);
        per_dec_octets(world.get(), out, 3, 0);          // two octets before the header, one after
        nibble = per_dec_bits(world.get(), 4);
        octet = per_dec_octet(world.get(), 0);           // crosses no header, off a boundary
    }), 0);
    EXPECT_EQ(out[0], content[65534]);
    EXPECT_EQ(out[1], content[65535]);
    EXPECT_EQ(out[2], content[65536]);
    EXPECT_EQ(nibble, content[65537] >> 4);
    EXPECT_EQ(octet, uint8_t((content[65537] << 4) | (content[65538] >> 4)));
    EXPECT_EQ(reader.lastFragment, 1);
}

// ALIGNED: the padding of an alignment inside a fragmented content belongs to the content.
// After 65535 octets and 3 bits of the first fragment (64K), the 5 padding bits end it; the
// aligned octet is the first of the second fragment, after its header 81 2C (300).
TEST(Fragments, PaddingInsideAContentEndsItsFragment) {
    std::vector<unsigned char> content;
    std::vector<unsigned char> encoding = fragmented(65536 + 300, &content);
    PerWorld world(true);
    frag_reader reader{};
    uint8_t octet = 0;
    ASSERT_EQ(read_content(world, encoding, &reader, [&] {
        per_dec_skip_octets(world.get(), 65535);
        per_dec_bits(world.get(), 3);
        octet = per_dec_octet(world.get(), 1);
    }), 0) << world.message();
    EXPECT_EQ(octet, content[65536]);
    EXPECT_EQ(per_dec_position(world.get()), 1u + 65536 + 2 + 1);
    EXPECT_EQ(reader.lastFragment, 1);
}

// A constrained whole number of 64K values (two octets in both variants, octet-aligned in the
// ALIGNED one) that straddles a fragment header: its first octet is the last of the first
// fragment, its second the first after the header.
TEST(Fragments, TwoOctetNumberAcrossAHeader) {
    std::vector<unsigned char> content;
    std::vector<unsigned char> encoding = fragmented(65536 + 300, &content);
    for (bool aligned : {true, false}) {
        PerWorld world(aligned);
        frag_reader reader{};
        int64_t number = -1;
        ASSERT_EQ(read_content(world, encoding, &reader, [&] {
            per_dec_skip_octets(world.get(), 65535);
            per_dec_constrained_whole_number(world.get(), &number, 65536, 0, 0, 0);
        }), 0) << world.message();
        EXPECT_EQ(number, (int64_t(content[65535]) << 8) | content[65536]) << aligned;
        EXPECT_EQ(per_dec_position(world.get()), 1u + 65536 + 2 + 1) << aligned;
    }
}

// A field number and a bit that straddle a fragment header are read from both fragments.
TEST(Fragments, FieldNumberAndBitAcrossAHeader) {
    std::vector<unsigned char> content;
    std::vector<unsigned char> encoding = fragmented(65536 + 300, &content);
    for (bool aligned : {true, false}) {
        PerWorld world(aligned);
        frag_reader reader{};
        uint64_t field = 0;
        int bit = -1;
        ASSERT_EQ(read_content(world, encoding, &reader, [&] {
            per_dec_skip_octets(world.get(), 65535);
            per_dec_skip_bits(world.get(), 7);
            bit = per_dec_bit(world.get(), 0);                  // the last bit of the first fragment
            field = per_dec_field_number(world.get(), 12);      // the first 12 bits after the header
        }), 0);
        EXPECT_EQ(bit, content[65535] & 1);
        EXPECT_EQ(field, (uint64_t(content[65536]) << 4) | (content[65537] >> 4));
        EXPECT_EQ(reader.lastFragment, 1);
    }
}

TEST(Fragments, ExactlySixtyFourKEndsWithAnEmptyLength) {
    std::vector<unsigned char> content;
    std::vector<unsigned char> encoding = fragmented(65536, &content);
    ASSERT_EQ(encoding.back(), 0x00);
    PerWorld world(false);
    frag_reader reader{};
    std::vector<unsigned char> out(65536);
    ASSERT_EQ(read_content(world, encoding, &reader, [&] {
        per_dec_octets(world.get(), out.data(), out.size(), 0);
        // the final 0x00 is met only when more is wanted
        per_dec_bit(world.get(), 0);
    }), 5);
    EXPECT_TRUE(out == content);
    EXPECT_EQ(reader.lastFragment, 1);
}

TEST(Fragments, OneReadOrSkipMayCrossSeveralHeaders) {
    // C4, 64K, C4, 64K, C1, 16K, 01, 1 octet: a skip crosses the first header, one read the
    // next two.
    std::vector<unsigned char> content;
    std::vector<unsigned char> encoding = fragmented(131072 + 16384 + 1, &content);
    ASSERT_EQ(encoding.size(), content.size() + 4);
    for (bool strict : {false, true}) {
        PerWorld world(true);
        if (strict)
            world->decodingFlags |= STRICT_ENCODING_DECODING_RULES;
        frag_reader reader{};
        std::vector<unsigned char> out(content.size() - 100000);
        ASSERT_EQ(read_content(world, encoding, &reader, [&] {
            per_dec_skip_octets(world.get(), 100000);
            per_dec_octets(world.get(), out.data(), out.size(), 1);
        }), 0) << raised_text(world);
        EXPECT_TRUE(std::equal(out.begin(), out.end(), content.begin() + 100000));
        EXPECT_EQ(per_dec_position(world.get()), encoding.size());
    }
}

TEST(Fragments, ShortFragmentFollowedByAnotherIsRefusedWhenStrict) {
    // C1, 16K octets, C1, 16K octets, 00: X.691 groups these as one C2 fragment.
    std::vector<unsigned char> encoding;
    for (int part = 0; part < 2; ++part) {
        encoding.push_back(0xC1);
        encoding.insert(encoding.end(), 16384, uint8_t(0x40 + part));
    }
    encoding.push_back(0x00);
    for (bool strict : {false, true}) {
        PerWorld world(true);
        if (strict)
            world->decodingFlags |= STRICT_ENCODING_DECODING_RULES;
        frag_reader reader{};
        std::vector<unsigned char> out(32768);
        int32_t code = read_content(world, encoding, &reader,
                                    [&] { per_dec_octets(world.get(), out.data(), out.size(), 1); });
        if (strict) {
            EXPECT_EQ(code, 5);
            EXPECT_EQ(raised_text(world), "0258E: Fragments within a PER encoding are not grouped correctly");
        } else {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(out[16383], 0x40);
            EXPECT_EQ(out[16384], 0x41);
        }
    }
}

TEST(Fragments, AnEmptyContentHasNoBit) {
    PerWorld world(true);
    frag_reader reader{};
    EXPECT_EQ(read_content(world, "0080", &reader, [&] { per_dec_bit(world.get(), 0); }), 5);
}

TEST(Fragments, NestedContentsEachConsumeTheirOwnHeaders) {
    // An outer content of 4 octets (04) holding an inner one of 2 (02 AB CD) and one octet EF.
    PerWorld world(true);
    world.begin_input("0402ABCDEF");
    frag_reader outer{};
    frag_reader inner{};
    unsigned char two[2] = {};
    uint8_t last = 0;
    ASSERT_EQ(world.call([&] {
        open_content(world, &outer);
        open_content(world, &inner);
        EXPECT_EQ(outer.inner, &inner);
        EXPECT_EQ(inner.outer, &outer);
        per_dec_octets(world.get(), two, 2, 1);
        per_frag_pop(world.get());
        EXPECT_EQ(outer.inner, nullptr);
        last = per_dec_octet(world.get(), 1);
    }), 0);
    EXPECT_EQ(hex_of(two, 2), "ABCD");
    EXPECT_EQ(last, 0xEF);
    EXPECT_EQ(outer.bitsLeft, 0);
    EXPECT_NE(world->internalFlags & IF_PER_FRAG_READING, 0u);
    per_frag_pop(world.get());
    EXPECT_EQ(world->internalFlags & IF_PER_FRAG_READING, 0u);
}

// --- Subidentifiers ---

struct SubidCase {
    const char* name;
    const char* input;
    uint32_t arc_index;
    uint32_t max_octets;
    int32_t code;
    uint32_t read;
    uint32_t arc;
    uint32_t pending;
    const char* message;
};
void PrintTo(const SubidCase& c, std::ostream* os) { *os << c.name; }

class Subidentifiers : public ::testing::TestWithParam<SubidCase> {};

TEST_P(Subidentifiers, ReadAndSplit) {
    const SubidCase& c = GetParam();
    PerWorld world(true);
    world.begin_input(c.input);
    uint32_t arc = 0;
    uint32_t pending = 77;
    uint32_t read = 0;
    int32_t code = world.call([&] { read = per_dec_subidentifier(world.get(), c.arc_index, c.max_octets, &arc, &pending); });
    ASSERT_EQ(code, c.code);
    if (code != 0) {
        EXPECT_EQ(raised_text(world), c.message);
        return;
    }
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(arc, c.arc);
    EXPECT_EQ(pending, c.pending);
}

INSTANTIATE_TEST_SUITE_P(
    Arcs, Subidentifiers,
    ::testing::Values(
        // 0x81 0x34: (1 << 7) | 0x34 = 180 = 2 x 40 + 100 -> {2 100}.
        SubidCase{"FirstOfTwoArcs", "8134", 0, 2, 0, 2, 2, 100, ""},
        SubidCase{"FirstBelowForty", "27", 0, 1, 0, 1, 0, 39, ""},
        SubidCase{"FirstBelowEighty", "4F", 0, 1, 0, 1, 1, 39, ""},
        // The second arc comes from the pending word; nothing is read.
        SubidCase{"SecondArcPending", "FF", 1, 1, 0, 0, 77, 0, ""},
        // 0x0F then four groups of seven ones: 4 + 28 = 32 bits.
        SubidCase{"ThirtyTwoBits", "8FFFFFFF7F", 2, 5, 0, 5, 0xFFFFFFFFu, 77, ""},
        SubidCase{"ThirtyThreeBits", "9080808000", 2, 5, 10, 0, 0, 0, "0025E: Sub-identifier too long: 33"},
        SubidCase{"NotEndedWithinItsOctets", "8181", 2, 2, 5, 0, 0, 0,
                  "0037E: Value misencoded or length wrong for value"}),
    [](const ::testing::TestParamInfo<SubidCase>& info) { return std::string(info.param.name); });

// --- Operations on memory ---

TEST(MemoryOperations, ReadSignedBigEndian) {
    struct Row {
        std::vector<unsigned char> octets;
        int32_t n;
        int64_t value;
    };
    const Row rows[] = {
        {{0x7F}, 1, 127},
        {{0x80}, 1, -128},
        {{0xFF, 0x7F}, 2, -129},
        {{0x00, 0x80}, 2, 128},
        {{0x80, 0, 0, 0, 0, 0, 0, 0}, 8, INT64_MIN},
        {{0x12}, 0, 0},
        {{0x12}, -3, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(read_signed_be(r.octets.data(), r.n), r.value) << hex_of(r.octets.data(), r.octets.size());
}

TEST(MemoryOperations, ShiftBitsLeft) {
    unsigned char bits[] = {0x0A, 0xBC, 0xDE};
    shift_bits_left(bits, 3, 4);
    EXPECT_EQ(hex_of(bits, 3), "ABCDE0");
    shift_bits_left(bits, 3, 0);
    EXPECT_EQ(hex_of(bits, 3), "ABCDE0");
    unsigned char one[] = {0x81};
    shift_bits_left(one, 1, 7);
    EXPECT_EQ(one[0], 0x80);
    shift_bits_left(bits, 3, 8);                  // not a shift within an octet: left alone
    EXPECT_EQ(hex_of(bits, 3), "ABCDE0");
}

TEST(MemoryOperations, CountZeroBits) {
    const unsigned char bits[] = {0xF0, 0xA0};
    EXPECT_EQ(count_zero_bits(bits, 8), 4u);
    EXPECT_EQ(count_zero_bits(bits, 11), 5u);      // 1010 0000: the leading three bits 101
    EXPECT_EQ(count_zero_bits(bits, 16), 10u);
    EXPECT_EQ(count_zero_bits(bits, 0), 0u);
}

} // namespace
