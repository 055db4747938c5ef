// PER length determinants and whole numbers, both variants, against encodings worked out by
// hand from X.691 (clauses 11.5 to 11.9). Each row is written and the same hand-made octets
// are read back; the decoder's refusals of non-minimal and damaged forms follow.
#include <gtest/gtest.h>

#include <climits>

#include "runtime/codecs/per/tests/per_test_world.h"
#include "runtime/core/trace.h"

namespace {

enum Variant { ALIGNED, UNALIGNED };
const char* variant_name(Variant v) { return v == ALIGNED ? "Aligned" : "Unaligned"; }

// --- Constrained whole numbers ---

struct ConstrainedCase {
    const char* name;
    Variant variant;
    bool prefix;                // a single 1 bit is written first (shows where alignment happens)
    int64_t lb;
    int64_t ub;
    int64_t value;
    const char* hex;            // after the final zero padding
    uint32_t traceBits;
    uint8_t traceHasLength;
};
void PrintTo(const ConstrainedCase& c, std::ostream* os) { *os << c.name; }

class Constrained : public ::testing::TestWithParam<ConstrainedCase> {};

TEST_P(Constrained, EncodesTheOffsetInTheVariantsForm) {
    const ConstrainedCase& c = GetParam();
    PerWorld world(c.variant == ALIGNED);
    world->internalFlags |= IF_TRACING;
    world.begin_output();
    const unsigned char one = 0x80;
    ASSERT_EQ(world.call([&] {
        if (c.prefix)
            per_put_bits(world.get(), &one, 1, 0);
        uint64_t offset = uint64_t(c.value) - uint64_t(c.lb);
        per_enc_constrained_whole_number(world.get(), c.value, per_unsigned_octets(offset), c.lb, c.ub, 1);
    }), 0);
    EXPECT_EQ(world.s().traceBits, c.traceBits);
    EXPECT_EQ(world.s().traceHasLength, c.traceHasLength);
    EXPECT_EQ(world.end_output(), c.hex);
}

TEST_P(Constrained, DecodesTheSameOctets) {
    const ConstrainedCase& c = GetParam();
    PerWorld world(c.variant == ALIGNED);
    world.begin_input(std::string(c.hex) + "00");     // a spare octet: nothing reads past the field
    int64_t value = 0;
    ASSERT_EQ(world.call([&] {
        if (c.prefix) {
            EXPECT_EQ(per_dec_bit(world.get(), 0), 1);
        }
        per_dec_constrained_whole_number(world.get(), &value, uint64_t(c.ub) - uint64_t(c.lb) + 1, c.lb, 0, 0);
    }), 0);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(per_dec_position(world.get()) + (world.in().bitPos ? 1 : 0), std::string(c.hex).size() / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, Constrained,
    ::testing::Values(
        // (5..5): nothing at all.
        ConstrainedCase{"Range1", ALIGNED, false, 5, 5, 5, "", 0, 0},
        ConstrainedCase{"Range1U", UNALIGNED, false, 5, 5, 5, "", 0, 0},
        // (10..14), 13: offset 3 in 3 bits, 011.
        ConstrainedCase{"Range5", ALIGNED, false, 10, 14, 13, "60", 3, 0},
        ConstrainedCase{"Range5U", UNALIGNED, false, 10, 14, 13, "60", 3, 0},
        // (0..255) after a 1 bit: ALIGNED pads to the octet, UNALIGNED packs 1 1010 1011.
        ConstrainedCase{"Range256", ALIGNED, true, 0, 255, 0xAB, "80AB", 8, 0},
        ConstrainedCase{"Range256U", UNALIGNED, true, 0, 255, 0xAB, "D580", 8, 0},
        // (0..256), 256 after a 1 bit: two aligned octets 01 00; UNALIGNED 9 bits 1 0000 0000.
        ConstrainedCase{"Range257", ALIGNED, true, 0, 256, 256, "800100", 16, 0},
        ConstrainedCase{"Range257U", UNALIGNED, true, 0, 256, 256, "C000", 9, 0},
        // (-1000..64535): 64K values, 0x1234 + 1000 - 1000 -> offset 0x1234 in two octets.
        ConstrainedCase{"Range65536", ALIGNED, false, -1000, 64535, 0x1234 - 1000, "1234", 16, 0},
        ConstrainedCase{"Range65536U", UNALIGNED, false, -1000, 64535, 0x1234 - 1000, "1234", 16, 0},
        // (0..65536), 65536: three octets; the count 3 as 1..3 in 2 bits (10), padding, 01 00 00.
        ConstrainedCase{"Range65537", ALIGNED, false, 0, 65536, 65536, "80010000", 24, 1},
        ConstrainedCase{"Range65537U", UNALIGNED, false, 0, 65536, 65536, "800000", 17, 0},
        // (0..4294967295), 0x1234: count 2 as 1..4 in 2 bits (01), padding, 12 34; UNALIGNED 32 bits.
        ConstrainedCase{"Range2p32", ALIGNED, false, 0, 4294967295LL, 0x1234, "401234", 16, 1},
        ConstrainedCase{"Range2p32U", UNALIGNED, false, 0, 4294967295LL, 0x1234, "00001234", 32, 0},
        ConstrainedCase{"Range2p32Zero", ALIGNED, false, 0, 4294967295LL, 0, "0000", 8, 1},
        // The full 64-bit range: count 1..8 in 3 bits; UNALIGNED 64 bits of the offset.
        ConstrainedCase{"Range2p64Max", ALIGNED, false, INT64_MIN, INT64_MAX, INT64_MAX, "E0FFFFFFFFFFFFFFFF", 64, 1},
        ConstrainedCase{"Range2p64Min", ALIGNED, false, INT64_MIN, INT64_MAX, INT64_MIN, "0000", 8, 1},
        ConstrainedCase{"Range2p64U", UNALIGNED, false, INT64_MIN, INT64_MAX, -1, "7FFFFFFFFFFFFFFF", 64, 0},
        ConstrainedCase{"Range2p64UZero", UNALIGNED, false, INT64_MIN, INT64_MAX, INT64_MIN, "0000000000000000", 64, 0}),
    [](const ::testing::TestParamInfo<ConstrainedCase>& info) { return std::string(info.param.name); });

// The bits of `octets` as '0' and '1' characters.
std::string bits_of(const std::string& hex) {
    std::string text;
    for (unsigned char octet : octets_of(hex))
        for (int i = 7; i >= 0; --i)
            text += (octet >> i) & 1 ? '1' : '0';
    return text;
}

// The constrained numbers of ranges up to 256 after 0-7 one bits, in both variants, against
// X.691 11.5.7: UNALIGNED writes the offset in the fewest bits that hold range - 1; ALIGNED
// does the same below 256 (the bit-field case) and writes a range of 256 as one octet on an
// octet boundary.
TEST(ConstrainedAtEveryPosition, RangesUpTo256) {
    const uint64_t ranges[] = {2, 3, 4, 5, 7, 8, 9, 16, 17, 64, 100, 128, 129, 200, 255, 256};
    for (bool aligned : {false, true}) {
        for (uint64_t range : ranges) {
            uint32_t width = 0;
            while ((uint64_t(1) << width) < range)
                ++width;
            for (uint64_t offset : {uint64_t(0), range / 2, range - 1}) {
                for (uint32_t p = 0; p < 8; ++p) {
                    SCOPED_TRACE(testing::Message() << "aligned " << aligned << " range " << range << " offset "
                                                    << offset << " p " << p);
                    PerWorld world(aligned);
                    world.begin_output();
                    const unsigned char ones[2] = {0xFF, 0xFF};
                    ASSERT_EQ(world.call([&] {
                        per_put_bits(world.get(), ones, p, 0);
                        per_enc_constrained_whole_number(world.get(), int64_t(offset) - 5, 1, -5,
                                                         int64_t(range) - 6, 0);
                    }), 0);
                    std::string expected(p, '1');
                    if (aligned && range == 256)
                        expected += std::string((8 - p % 8) % 8, '0');
                    for (uint32_t i = width; i-- > 0;)
                        expected += (offset >> i) & 1 ? '1' : '0';
                    expected += std::string((8 - expected.size() % 8) % 8, '0');
                    EXPECT_EQ(bits_of(world.end_output()), expected);
                }
            }
        }
    }
}

// The same numbers read back (ranges 2-255 are read in place from the current block, 256 by
// the general reader), and ranges of 257 to 64K, which X.691 11.5.7.3 puts in two octets on an
// octet boundary in the ALIGNED variant (UNALIGNED: the fewest bits that hold range - 1, 9 to
// 16): after p one bits (0-7) the field ends at bit p + width (ALIGNED from 256 on: at the
// next boundary + width). Each is read from a block holding exactly the octets it touches, from
// a file read one octet at a time (every field that crosses an octet crosses a block), and,
// one octet short of its end, it raises the end of input. Under trace the field's width is
// reported as its length in bits.
TEST(ConstrainedAtEveryPosition, ReadBackFromEveryStart) {
    const uint64_t ranges[] = {2, 3, 4, 5, 7, 8, 9, 16, 17, 64, 100, 128, 129, 200, 255, 256, 257, 1000, 65535, 65536};
    for (bool aligned : {false, true}) {
        for (uint64_t range : ranges) {
            uint32_t width = 0;
            while ((uint64_t(1) << width) < range)
                ++width;
            if (aligned && range > 256)
                width = 16;
            for (uint64_t offset : {uint64_t(0), range / 2, range - 1}) {
                for (uint32_t p = 0; p < 8; ++p) {
                    SCOPED_TRACE(testing::Message() << "aligned " << aligned << " range " << range << " offset "
                                                    << offset << " p " << p);
                    uint32_t start = aligned && range >= 256 ? (p + 7) / 8 * 8 : p;
                    uint32_t end = start + width;
                    std::vector<unsigned char> octets((end + 7) / 8, 0);
                    for (uint32_t i = 0; i < p; ++i)
                        octets[i / 8] |= uint8_t(0x80 >> (i % 8));
                    for (uint32_t i = 0; i < width; ++i)
                        if ((offset >> (width - 1 - i)) & 1)
                            octets[(start + i) / 8] |= uint8_t(0x80 >> ((start + i) % 8));
                    auto read = [&](PerWorld& world, int64_t* value) {
                        return world.call([&] {
                            if (p) {
                                EXPECT_EQ(per_dec_bits(world.get(), p), uint8_t((1u << p) - 1));
                            }
                            per_dec_constrained_whole_number(world.get(), value, range, -5, 1, 0);
                        });
                    };
                    for (int from_file = 0; from_file < 2; ++from_file) {
                        PerWorld world(aligned);
                        if (from_file)
                            world.begin_file_input(octets, 1);
                        else
                            world.begin_input(octets);
                        world->internalFlags |= IF_TRACING;
                        int64_t value = 0;
                        ASSERT_EQ(read(world, &value), 0) << world.message();
                        EXPECT_EQ(value, int64_t(offset) - 5);
                        EXPECT_EQ(8 * per_dec_position(world.get()) + world.in().bitPos, end);
                        EXPECT_EQ(world.s().traceBits, width);
                        EXPECT_EQ(world.s().traceHasLength, 0u);
                    }
                    std::vector<unsigned char> short_input(octets.begin(), octets.end() - 1);
                    PerWorld world(aligned);
                    world.begin_input(short_input);
                    int64_t value = 0;
                    EXPECT_NE(read(world, &value), 0);
                    EXPECT_NE(world.message().find("End of input"), std::string::npos) << world.message();
                }
            }
        }
    }
}

TEST(ConstrainedOctets, TooFewOctetsGivenStillHoldTheValue) {
    // (0..4294967295), 0x123456 with a count of 1 given: three octets are written, the count 3
    // as 1..4 in 2 bits (10), padding, 12 34 56.
    PerWorld world(true);
    world.begin_output();
    ASSERT_EQ(world.call([&] { per_enc_constrained_whole_number(world.get(), 0x123456, 1, 0, 4294967295LL, 0); }), 0);
    EXPECT_EQ(world.end_output(), "80123456");
}

TEST(SmallRangeField, WidthsFollowTheRange) {
    const struct {
        uint64_t range;
        uint32_t width;
    } rows[] = {{2, 1}, {3, 2}, {4, 2}, {5, 3}, {8, 3}, {9, 4}, {16, 4}, {17, 5}, {33, 6}, {64, 6},
                {65, 7}, {128, 7}, {129, 8}, {255, 8}, {1, 0}, {256, 0}};
    for (const auto& r : rows) {
        unsigned char field = 0xEE;
        uint32_t width = 99;
        per_small_range_field(r.range, 1, &field, &width);
        EXPECT_EQ(width, r.width) << r.range;
        EXPECT_EQ(bits_for_range(r.range), r.width) << r.range;
        if (width) {
            EXPECT_EQ(field, uint8_t(0x80 >> (width - 1))) << r.range;   // 1 in the field's last bit
        }
    }
}

TEST(OctetCounts, MinimumOctets) {
    EXPECT_EQ(bit_length(0), 1u);
    EXPECT_EQ(bit_length(1), 1u);
    EXPECT_EQ(bit_length(0x10), 5u);
    EXPECT_EQ(bit_length(0xFFFFFFFFu), 32u);
    EXPECT_EQ(per_unsigned_octets(0), 1u);
    EXPECT_EQ(per_unsigned_octets(255), 1u);
    EXPECT_EQ(per_unsigned_octets(256), 2u);
    EXPECT_EQ(per_unsigned_octets(UINT64_MAX), 8u);
    EXPECT_EQ(per_signed_octets(127), 1u);
    EXPECT_EQ(per_signed_octets(128), 2u);
    EXPECT_EQ(per_signed_octets(-128), 1u);
    EXPECT_EQ(per_signed_octets(-129), 2u);
    EXPECT_EQ(per_signed_octets(INT64_MIN), 8u);
}

// --- Length determinants ---

struct LengthCase {
    const char* name;
    Variant variant;
    int32_t n;
    int64_t lb;
    int64_t ub;
    const char* hex;
    uint32_t units;             // what the determinant covers
};
void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

class Lengths : public ::testing::TestWithParam<LengthCase> {};

TEST_P(Lengths, WriteTheDeterminant) {
    const LengthCase& c = GetParam();
    PerWorld world(c.variant == ALIGNED);
    world.begin_output();
    uint32_t units = 0;
    ASSERT_EQ(world.call([&] { units = per_enc_length(world.get(), c.n, c.lb, c.ub); }), 0);
    EXPECT_EQ(units, c.units);
    EXPECT_EQ(world.end_output(), c.hex);
}

TEST_P(Lengths, ReadTheDeterminant) {
    const LengthCase& c = GetParam();
    bool unbounded = c.lb > c.ub || c.ub >= 65536;
    PerWorld world(c.variant == ALIGNED);
    world.begin_input(std::string(c.hex) + "00");
    uint32_t count = 0;
    uint16_t kind = 99;
    uint32_t ub = c.ub > UINT32_MAX ? UINT32_MAX : uint32_t(c.ub);
    ASSERT_EQ(world.call([&] { per_dec_length(world.get(), &count, uint32_t(c.lb), ub, &kind); }), 0);
    EXPECT_EQ(count, c.units);
    EXPECT_EQ(kind, unbounded && c.n >= 16384 ? PER_LENGTH_FRAGMENT : PER_LENGTH_COMPLETE);
    EXPECT_NE(world.s().stateBits & PER_STATE_AFTER_LENGTH, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Determinants, Lengths,
    ::testing::Values(
        LengthCase{"Zero", ALIGNED, 0, 1, 0, "00", 0},
        LengthCase{"L127", ALIGNED, 127, 1, 0, "7F", 127},
        LengthCase{"L128", ALIGNED, 128, 1, 0, "8080", 128},
        LengthCase{"L16383", UNALIGNED, 16383, 1, 0, "BFFF", 16383},
        // 16K and more: only the header; m = min(n / 16K, 4).
        LengthCase{"L16384", ALIGNED, 16384, 1, 0, "C1", 16384},
        LengthCase{"L40000", ALIGNED, 40000, 1, 0, "C2", 32768},
        LengthCase{"L65536", ALIGNED, 65536, 1, 0, "C4", 65536},
        LengthCase{"L70000", UNALIGNED, 70000, 1, 0, "C4", 65536},
        LengthCase{"L4464", ALIGNED, 4464, 1, 0, "9170", 4464},
        // ub 65536 and more is not a constrained length.
        LengthCase{"Ub65536", ALIGNED, 300, 0, 65536, "812C", 300},
        // (0..65535): the two-octet case of a constrained number.
        LengthCase{"Ub65535", ALIGNED, 300, 0, 65535, "012C", 300},
        LengthCase{"Ub65535U", UNALIGNED, 300, 0, 65535, "012C", 300},
        // (0..7): 3 bits 101; (3..3): nothing.
        LengthCase{"Ub7", ALIGNED, 5, 0, 7, "A0", 5},
        LengthCase{"Fixed", UNALIGNED, 3, 3, 3, "", 3}),
    [](const ::testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.name); });

TEST(LengthPosition, AlignedOnlyInTheAlignedVariant) {
    // 3 bits 101, then the length 127: ALIGNED pads to 0xA0 then 7F; UNALIGNED packs
    // 101 0111 1111 -> 1010 1111 111(0 0000).
    for (Variant v : {ALIGNED, UNALIGNED}) {
        PerWorld world(v == ALIGNED);
        world.begin_output();
        const unsigned char bits = 0xA0;
        per_put_bits(world.get(), &bits, 3, 0);
        per_enc_length(world.get(), 127, 1, 0);
        EXPECT_EQ(world.end_output(), v == ALIGNED ? "A07F" : "AFE0") << variant_name(v);
    }
}

struct BadLengthCase {
    const char* name;
    const char* hex;
    bool relaxed;
    int32_t code;
    uint32_t count;
    uint16_t kind;
};
void PrintTo(const BadLengthCase& c, std::ostream* os) { *os << c.name; }

class LengthReading : public ::testing::TestWithParam<BadLengthCase> {};

TEST_P(LengthReading, RefusesNonMinimalFormsUnlessRelaxed) {
    const BadLengthCase& c = GetParam();
    PerWorld world(true);
    if (c.relaxed)
        world->internalFlags |= IF_RELAXED;
    world.begin_input(c.hex);
    uint32_t count = 0;
    uint16_t kind = 99;
    int32_t code = world.call([&] { per_dec_length(world.get(), &count, 1, 0, &kind); });
    ASSERT_EQ(code, c.code);
    if (code) {
        EXPECT_EQ(raised_text(world), "0037E: Value misencoded or length wrong for value");
        return;
    }
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(kind, c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, LengthReading,
    ::testing::Values(
        BadLengthCase{"TwoOctetsBelow128", "8005", false, 5, 0, 0},
        BadLengthCase{"TwoOctetsBelow128Relaxed", "8005", true, 0, 5, PER_LENGTH_COMPLETE},
        BadLengthCase{"FragmentOfFive", "C5", false, 5, 0, 0},
        BadLengthCase{"FragmentOfZero", "C0", false, 5, 0, 0},
        BadLengthCase{"FragmentOfFiveRelaxed", "C5", true, 0, 5 * 16384, PER_LENGTH_FRAGMENT},
        // 1110 0001: bit 5 is not looked at, m = 1.
        BadLengthCase{"BitFiveIgnored", "E1", false, 0, 16384, PER_LENGTH_FRAGMENT}),
    [](const ::testing::TestParamInfo<BadLengthCase>& info) { return std::string(info.param.name); });

// --- Normally small, semi-constrained and unconstrained numbers ---

TEST(NormallySmall, BothVariants) {
    const struct {
        Variant variant;
        uint64_t value;
        const char* hex;
        uint32_t traceBits;
    } rows[] = {
        {ALIGNED, 5, "0A", 7},          // 0 000101
        {UNALIGNED, 63, "7E", 7},       // 0 111111
        // 64: a 1 bit, then the length 01 and the octet 40 (aligned after the bit).
        {ALIGNED, 64, "800140", 8},
        // UNALIGNED: 1 0000 0001 0100 0000 -> 1000 0000 1010 0000 0(000 0000).
        {UNALIGNED, 64, "80A000", 8},
        {ALIGNED, 256, "80020100", 16},
    };
    for (const auto& r : rows) {
        PerWorld world(r.variant == ALIGNED);
        world->internalFlags |= IF_TRACING;
        world.begin_output();
        ASSERT_EQ(world.call([&] { per_enc_normally_small_number(world.get(), r.value, 1); }), 0);
        EXPECT_EQ(world.s().traceBits, r.traceBits);
        EXPECT_EQ(world.end_output(), r.hex) << r.value;

        PerWorld reader(r.variant == ALIGNED);
        reader.begin_input(r.hex);
        uint64_t value = 0;
        ASSERT_EQ(reader.call([&] { per_dec_normally_small_number(reader.get(), &value, 0); }), 0);
        EXPECT_EQ(value, r.value) << r.hex;
    }
}

struct CountedCase {
    const char* name;
    int form;                   // 0 semi-constrained, 1 semi-constrained unsigned, 2 unconstrained
    int64_t value;
    uint32_t octets;
    int64_t lb;
    const char* hex;
};
void PrintTo(const CountedCase& c, std::ostream* os) { *os << c.name; }

class Counted : public ::testing::TestWithParam<CountedCase> {};

TEST_P(Counted, WriteAndRead) {
    const CountedCase& c = GetParam();
    for (Variant v : {ALIGNED, UNALIGNED}) {
        PerWorld world(v == ALIGNED);
        world->internalFlags |= IF_TRACING;
        world.begin_output();
        ASSERT_EQ(world.call([&] {
            if (c.form == 0)
                per_enc_semiconstrained_number(world.get(), c.value, c.octets, c.lb, 1);
            else if (c.form == 1)
                per_enc_semiconstrained_unsigned(world.get(), uint64_t(c.value), c.octets, uint64_t(c.lb), 1);
            else
                per_enc_counted_octets(world.get(), c.value, c.octets, 1);
        }), 0);
        EXPECT_EQ(world.s().traceBits, 8 * c.octets);
        EXPECT_EQ(world.s().traceHasLength, 1);
        EXPECT_EQ(world.end_output(), c.hex) << variant_name(v);

        PerWorld reader(v == ALIGNED);
        reader.begin_input(c.hex);
        int64_t value = 0;
        ASSERT_EQ(reader.call([&] {
            if (c.form == 2) {
                per_dec_unconstrained_number(reader.get(), &value, 0);
            } else {
                uint64_t u = 0;
                per_dec_semiconstrained_number(reader.get(), &u, c.lb, 0);
                value = int64_t(u);
            }
        }), 0);
        EXPECT_EQ(value, c.value) << variant_name(v);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, Counted,
    ::testing::Values(
        CountedCase{"Semi256", 0, 256, 2, 0, "020100"},
        CountedCase{"SemiAtLowerBound", 0, -1, 1, -1, "0100"},
        CountedCase{"SemiNegativeBound", 0, 300, 2, -5, "020131"},          // 305 = 0x0131
        CountedCase{"SemiUnsignedMax", 1, -1, 8, 0, "08FFFFFFFFFFFFFFFF"},  // 2^64 - 1
        CountedCase{"Unconstrained127", 2, 127, 1, 0, "017F"},
        CountedCase{"Unconstrained128", 2, 128, 2, 0, "020080"},
        CountedCase{"UnconstrainedMinus1", 2, -1, 1, 0, "01FF"},
        CountedCase{"UnconstrainedMinus129", 2, -129, 2, 0, "02FF7F"},
        CountedCase{"UnconstrainedMin", 2, INT64_MIN, 8, 0, "088000000000000000"}),
    [](const ::testing::TestParamInfo<CountedCase>& info) { return std::string(info.param.name); });

TEST(CountedReading, EmptyCountGivesTheBound) {
    PerWorld world(true);
    world.begin_input("0000");
    uint64_t semi = 1;
    int64_t plain = 1;
    ASSERT_EQ(world.call([&] {
        per_dec_semiconstrained_number(world.get(), &semi, 42, 0);
        per_dec_unconstrained_number(world.get(), &plain, 0);
    }), 0);
    EXPECT_EQ(semi, 42u);
    EXPECT_EQ(plain, 0);
}

struct RefusedNumberCase {
    const char* name;
    int form;                   // 0 semi-constrained, 1 unconstrained, 2 constrained (0..2^32-1), ALIGNED
    const char* hex;
    int32_t code;
    const char* message;
    bool accepted_relaxed;
};
void PrintTo(const RefusedNumberCase& c, std::ostream* os) { *os << c.name; }

class RefusedNumbers : public ::testing::TestWithParam<RefusedNumberCase> {};

TEST_P(RefusedNumbers, NonMinimalAndOverlongForms) {
    const RefusedNumberCase& c = GetParam();
    for (bool relaxed : {false, true}) {
        PerWorld world(true);
        if (relaxed)
            world->internalFlags |= IF_RELAXED;
        world.begin_input(c.hex);
        int32_t code = world.call([&] {
            uint64_t u = 0;
            int64_t s = 0;
            if (c.form == 0)
                per_dec_semiconstrained_number(world.get(), &u, 0, 0);
            else if (c.form == 1)
                per_dec_unconstrained_number(world.get(), &s, 0);
            else
                per_dec_constrained_whole_number(world.get(), &s, uint64_t(1) << 32, 0, 0, 0);
        });
        if (relaxed && c.accepted_relaxed) {
            EXPECT_EQ(code, 0);
        } else {
            EXPECT_EQ(code, c.code) << relaxed;
            EXPECT_EQ(raised_text(world), c.message);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RefusedNumbers,
    ::testing::Values(
        RefusedNumberCase{"SemiNineOctets", 0, "09010203040506070809", 10,
                          "0144E: Integer or enumerated value too long: length = 9", false},
        RefusedNumberCase{"UnconstrainedNineOctets", 1, "09010203040506070809", 10,
                          "0144E: Integer or enumerated value too long: length = 9", false},
        RefusedNumberCase{"SemiLeadingZero", 0, "020005", 5, "0037E: Value misencoded or length wrong for value", true},
        RefusedNumberCase{"UnconstrainedLeadingZero", 1, "02007F", 5,
                          "0037E: Value misencoded or length wrong for value", true},
        // count 2 (01), padding, 00 05: a superfluous leading zero octet.
        RefusedNumberCase{"ConstrainedLeadingZero", 2, "400005", 5,
                          "0037E: Value misencoded or length wrong for value", true}),
    [](const ::testing::TestParamInfo<RefusedNumberCase>& info) { return std::string(info.param.name); });

TEST(UnconstrainedReading, ZeroBeforeATopBitIsMinimal) {
    PerWorld world(true);
    world.begin_input("020080");
    int64_t value = 0;
    ASSERT_EQ(world.call([&] { per_dec_unconstrained_number(world.get(), &value, 0); }), 0);
    EXPECT_EQ(value, 128);
}

// --- Fragmented octet contents ---

// The expected encoding of n octets of `fill`: the headers and parts X.691 11.9.3.8 gives.
struct FragmentedCase {
    const char* name;
    uint32_t n;
    std::vector<std::pair<std::string, uint32_t>> parts;  // {determinant, octets that follow}
};
void PrintTo(const FragmentedCase& c, std::ostream* os) { *os << c.name; }

class FragmentedOctets : public ::testing::TestWithParam<FragmentedCase> {};

TEST_P(FragmentedOctets, HeadersPartsAndFinalLength) {
    const FragmentedCase& c = GetParam();
    std::vector<unsigned char> data(c.n);
    for (uint32_t i = 0; i < c.n; ++i)
        data[i] = uint8_t(i % 253);
    std::string expected;
    uint32_t at = 0;
    for (const auto& part : c.parts) {
        expected += part.first;
        expected += hex_of(data.data() + at, part.second);
        at += part.second;
    }
    ASSERT_EQ(at, c.n);
    PerWorld world(true);
    world.begin_output();
    const unsigned char bit = 0x80;
    ASSERT_EQ(world.call([&] {
        per_put_bits(world.get(), &bit, 1, 0);      // the content starts octet-aligned
        per_enc_fragmented_octets(world.get(), data.data(), c.n);
    }), 0);
    EXPECT_EQ(world.end_output(), "80" + expected);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, FragmentedOctets,
    ::testing::Values(
        FragmentedCase{"Empty", 0, {{"00", 0}}},
        FragmentedCase{"Short", 100, {{"64", 100}}},
        FragmentedCase{"TwoOctetLength", 16383, {{"BFFF", 16383}}},
        FragmentedCase{"OneFragmentThenEmpty", 16384, {{"C1", 16384}, {"00", 0}}},
        FragmentedCase{"SixtyFourK", 65536, {{"C4", 65536}, {"00", 0}}},
        FragmentedCase{"SeventyThousand", 70000, {{"C4", 65536}, {"9170", 4464}}},
        FragmentedCase{"TwoStepsAndRest", 32768 + 5, {{"C2", 32768}, {"05", 5}}},
        FragmentedCase{"TwoFullFragments", 131072 + 16384 + 1, {{"C4", 65536}, {"C4", 65536}, {"C1", 16384}, {"01", 1}}}),
    [](const ::testing::TestParamInfo<FragmentedCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The trace of a fragmented content: one line per part, numbered, with the item of the first.
TEST(FragmentedTrace, EachPartIsALineOfItsOwn) {
    PerWorld world(true);
    char* text = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&text, &size);
    ASSERT_NE(stream, nullptr);
    world->printStream = stream;
    world->printFunction = vyr_default_print_function;
    world->initialPrintFunction = vyr_default_print_function;
    world->chopLength = 4;
    world->encodingRules = VYR_PER_ALIGNED;
    world->internalFlags |= IF_TRACING | IF_FRONT_TO_BACK;
    VyrTracePrinter saved = trace_printer_slots[TRACE_SLOT_PER];
    trace_printer_slots[TRACE_SLOT_PER] = per_trace_print;
    trace_reset(world.get());
    trace_set_item(world.get(), "payload", 3, 0);
    ct_type_entry open_type{};
    open_type.kind = K_OPEN_TYPE;
    world->inner->traceRecords.traceItemType = &open_type;
    std::vector<unsigned char> data(70000, 0xAB);
    world.begin_output();
    ASSERT_EQ(world.call([&] { per_enc_fragmented_octets(world.get(), data.data(), data.size()); }), 0);
    std::fclose(stream);
    std::string printed(text, size);
    std::free(text);
    trace_printer_slots[TRACE_SLOT_PER] = saved;
    // The first part (64K octets) was printed; the last one waits for the caller's dispatcher.
    EXPECT_NE(printed.find("payload"), std::string::npos) << printed;
    EXPECT_NE(printed.find("[length = 65536.0 fragment = 1]"), std::string::npos) << printed;
    EXPECT_NE(printed.find("0xabab ..."), std::string::npos) << printed;
    const VyrTraceRecordFields& item = world->inner->traceRecords;
    EXPECT_EQ(item.traceItemFragment, 2);
    EXPECT_EQ(item.traceItemValue, 8 * 4464);
    EXPECT_STREQ(item.traceItemName, "payload");
    EXPECT_EQ(world.s().traceBits, 8u * 4464);
    EXPECT_EQ(world.s().traceHasLength, 1);
    world.end_output();
}

} // namespace
