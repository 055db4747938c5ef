// PER rows of INTEGER types kept as octets (HUGE), ALIGNED and UNALIGNED.
//
// Working (X.691 11.5-11.8):
//   HugeByte (0..255), 200: range of exactly 256 values: one aligned octet / 8 bits: C8.
//   Huge16 (0..65535), 5: two aligned octets 00 05 / 16 bits 00 05.
//   HugeSemi (0..MAX), 256: length 2, octets 01 00 -> 02 01 00.
//   HugeNegative (-1000..MAX), -1000: offset 0 -> 01 00; 0: offset 1000 = 0x3E8 -> 02 03 E8.
//   HugeExt (0..10, ...): 5 -> 0 0101 -> 28; 11 -> 1, then the unconstrained 01 0B (ALIGNED
//     80 01 0B; UNALIGNED 1 00000001 00001011 -> 80 85 80).
//     200 outside the root: the unconstrained form is two's complement, so the unsigned value
//     gets a leading 00: ALIGNED 80 02 00 C8; UNALIGNED 1 00000010 00000000 11001000 ->
//     81 00 64 00.
//   HugeWide (0..2^64-1): 0x1234 ALIGNED: octet count 2 as a 3-bit length 1..8 (001), then the
//     aligned octets 12 34 -> 20 12 34; UNALIGNED 64 bits -> 00 00 00 00 00 00 12 34.
//     2^64-1 ALIGNED: 111 and eight FF; UNALIGNED eight FF.
//   HugeFixed (7..7): no bits -> the empty encoding 00.
//   HugeAny (no range): the unconstrained form, length and two's complement: 200 -> 02 00 C8,
//     -1 -> 01 FF.
#include <gtest/gtest.h>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/per/per_dispatch.h"

namespace {

constexpr const char* M = "values/per_huge.asn";
constexpr const char* OPTIONS = "-per -uper -debug -zemulatecompiler";
constexpr codec A = codec::per_aligned;
constexpr codec U = codec::per_unaligned;

const codec_row HUGE_ROWS[] = {
    {"range of 256", M, "HugeByte", "200", A, "C8"},
    {"range of 256", M, "HugeByte", "200", U, "C8"},
    {"range of 64K", M, "Huge16", "5", A, "00 05"},
    {"range of 64K", M, "Huge16", "5", U, "00 05"},
    {"semi-constrained", M, "HugeSemi", "256", A, "02 01 00"},
    {"semi-constrained", M, "HugeSemi", "256", U, "02 01 00"},
    {"negative lower bound", M, "HugeNegative", "-1000", A, "01 00"},
    {"negative lower bound", M, "HugeNegative", "0", U, "02 03 E8"},
    {"extensible in root", M, "HugeExt", "5", A, "28"},
    {"extensible outside root", M, "HugeExt", "11", A, "80 01 0B"},
    {"extensible outside root", M, "HugeExt", "11", U, "80 85 80"},
    {"outside root, top bit set", M, "HugeExt", "200", A, "80 02 00 C8"},
    {"outside root, top bit set", M, "HugeExt", "200", U, "81 00 64 00"},
    {"64-bit range", M, "HugeWide", "4660", A, "20 12 34"},
    {"64-bit range", M, "HugeWide", "4660", U, "00 00 00 00 00 00 12 34"},
    {"64-bit range top", M, "HugeWide", "18446744073709551615", A, "E0 FF FF FF FF FF FF FF FF"},
    {"64-bit range top", M, "HugeWide", "18446744073709551615", U, "FF FF FF FF FF FF FF FF"},
    {"single value", M, "HugeFixed", "7", A, "00"},
    {"no range", M, "HugeAny", "200", A, "02 00 C8"},
    {"no range", M, "HugeAny", "-1", U, "01 FF"},
    {"above the range", M, "HugeByte", "256", U, "", codec_expect::encode_error, 25},
};

TEST(PerHugeRows, RangesAlignedAndUnaligned) {
    per_codec_register();
    EXPECT_EQ(run_codec_rows(HUGE_ROWS, OPTIONS), 0);
}

} // namespace
