// PER rows of the simple types, ALIGNED and UNALIGNED, through the shared codec row runner:
// each value is encoded to the octets worked out from X.691 below, decoded back equal, printed
// and read back. Refusals of the encoder are rows too.
//
// Working (X.691 clause 12 with 11.5-11.8, clause 13, 14, 20; bits most significant first,
// the last octet completed with zero bits; an empty encoding is the one octet 00):
//   Small (0..4), 3: range 5, 3-bit field 011 -> 0110 0000 = 60 in both variants.
//   Byte (0..255), 200: ALIGNED one aligned octet (range 256), UNALIGNED 8 bits: C8.
//   Range257 (0..256), 256: ALIGNED two octets 01 00; UNALIGNED 9 bits 1 0000 0000 -> 80 00.
//   Wide (0..65536), 65536: ALIGNED range > 64K: octet count 3 as a 2-bit length (1..3) 10,
//     then the aligned octets 01 00 00 -> 80 01 00 00; UNALIGNED 17 bits -> 80 00 00.
//     1: count 1 (00) then 01 -> 00 01; UNALIGNED 16 zero bits and a 1 -> 00 00 80.
//   Negative (-5..5): range 11, 4 bits: -5 -> 0000 -> 00, 5 -> 1010 -> A0.
//   Fixed (5..5): no bits -> 00.
//   Semi (0..MAX): length octet, then the offset octets: 0 -> 01 00, 256 -> 02 01 00.
//   SemiNegative (-10..MAX): -10 -> 01 00, 300 (offset 310 = 0x136) -> 02 01 36.
//   Unconstrained: length octet and two's complement: 0 -> 01 00, -1 -> 01 FF, 128 -> 02 00 80,
//     -129 -> 02 FF 7F, 2147483647 -> 04 7F FF FF FF.
//   Ext (0..10, ...): 5 -> 0 and 0101 -> 0010 1000 = 28. 11 -> 1, then (ALIGNED) the length
//     aligned: 80 01 0B; (UNALIGNED) 1 00000001 00001011 -> 80 85 80.
//   ExtUnion (1..5 | 10..20, ...): bounds 1..20 (5 bits); 12 in the root: 0 01011 -> 2C;
//     7 outside: ALIGNED 80 01 07, UNALIGNED 1 00000001 00000111 -> 80 83 80.
//   BOOLEAN: TRUE 1 -> 80, FALSE 0 -> 00. NULL: no bits -> 00.
//   Colour {red(5), green(1), blue(3)}: indexes by ascending value green 0, blue 1, red 2; 2 bits:
//     red 10 -> 80, green 00, blue 01 -> 40.
//   ExtColour, same root plus cyan(10), magenta(11): red 0 10 -> 40; cyan 1 and the normally
//     small index 0 (0 000000) -> 80; magenta 1 0 000001 -> 81.
//   Many {a, ..., x0 .. x259}: extension index 64 and up is a 1 bit, then a semi-constrained
//     number (lb 0) behind an unconstrained length, which ALIGNED puts on an octet boundary:
//     x64: bits 1 1, pad, 01 40 -> C0 01 40; UNALIGNED 1 1 00000001 01000000 -> C0 50 00.
//     x259 (0x0103): ALIGNED C0 02 01 03; UNALIGNED 1 1 00000010 00000001 00000011 -> C0 80 40 C0.
//   ANY '0500'H: unconstrained length 2 and the octets -> 02 05 00.
//   REAL (X.691 clause 15: a length and the X.690 canonical contents): { mantissa 1, base 2,
//     exponent 0 } is binary 80 00 01 -> 03 80 00 01; 0 has no contents -> 00; decimal 1 and
//     -2.5 are NR3 texts (X.690 11.3.2) "1.E+0" -> 06 03 31 2E 45 2B 30 and "-25.E-1" ->
//     08 03 2D 32 35 2E 45 2D 31.
#include <gtest/gtest.h>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/per/per_dispatch.h"

namespace {

constexpr const char* M = "values/per_simple.asn";
constexpr const char* OPTIONS = "-per -uper -debug";
constexpr codec A = codec::per_aligned;
constexpr codec U = codec::per_unaligned;
constexpr codec_expect ENCODE_ERROR = codec_expect::encode_error;

const codec_row INTEGER_ROWS[] = {
    {"range 5", M, "Small", "3", A, "60"},
    {"range 5", M, "Small", "3", U, "60"},
    {"range 256", M, "Byte", "200", A, "C8"},
    {"range 256", M, "Byte", "200", U, "C8"},
    {"range 257", M, "Range257", "256", A, "01 00"},
    {"range 257", M, "Range257", "256", U, "80 00"},
    {"above 64K", M, "Wide", "65536", A, "80 01 00 00"},
    {"above 64K", M, "Wide", "65536", U, "80 00 00"},
    {"above 64K small", M, "Wide", "1", A, "00 01"},
    {"above 64K small", M, "Wide", "1", U, "00 00 80"},
    {"negative lower bound", M, "Negative", "-5", A, "00"},
    {"negative lower bound", M, "Negative", "5", U, "A0"},
    {"single value", M, "Fixed", "5", A, "00"},
    {"single value", M, "Fixed", "5", U, "00"},
    {"semi-constrained", M, "Semi", "0", A, "01 00"},
    {"semi-constrained", M, "Semi", "256", U, "02 01 00"},
    {"semi-constrained negative bound", M, "SemiNegative", "-10", A, "01 00"},
    {"semi-constrained negative bound", M, "SemiNegative", "300", U, "02 01 36"},
    {"unconstrained zero", M, "Unconstrained", "0", A, "01 00"},
    {"unconstrained minus one", M, "Unconstrained", "-1", U, "01 FF"},
    {"unconstrained 128", M, "Unconstrained", "128", A, "02 00 80"},
    {"unconstrained -129", M, "Unconstrained", "-129", U, "02 FF 7F"},
    {"unconstrained largest", M, "Unconstrained", "2147483647", A, "04 7F FF FF FF"},
    {"extensible in root", M, "Ext", "5", A, "28"},
    {"extensible in root", M, "Ext", "5", U, "28"},
    {"extensible outside root", M, "Ext", "11", A, "80 01 0B"},
    {"extensible outside root", M, "Ext", "11", U, "80 85 80"},
    {"extensible union in root", M, "ExtUnion", "12", A, "2C"},
    {"extensible union gap", M, "ExtUnion", "7", A, "80 01 07"},
    {"extensible union gap", M, "ExtUnion", "7", U, "80 83 80"},
    {"above the range", M, "Small", "5", A, "", ENCODE_ERROR, 23},
    {"below the range", M, "Negative", "-6", U, "", ENCODE_ERROR, 22},
};

const codec_row OTHER_ROWS[] = {
    {"true", M, "Flag", "TRUE", A, "80"},
    {"false", M, "Flag", "FALSE", U, "00"},
    {"null", M, "Nothing", "NULL", A, "00"},
    {"null", M, "Nothing", "NULL", U, "00"},
    {"root index 2", M, "Colour", "red", A, "80"},
    {"root index 0", M, "Colour", "green", U, "00"},
    {"root index 1", M, "Colour", "blue", A, "40"},
    {"extensible root", M, "ExtColour", "red", A, "40"},
    {"extensible root", M, "ExtColour", "blue", U, "20"},
    {"extension index 0", M, "ExtColour", "cyan", A, "80"},
    {"extension index 64", M, "Many", "x64", A, "C0 01 40"},
    {"extension index 64", M, "Many", "x64", U, "C0 50 00"},
    {"extension index 259", M, "Many", "x259", A, "C0 02 01 03"},
    {"extension index 259", M, "Many", "x259", U, "C0 80 40 C0"},
    {"any", M, "Loose", "'0500'H", A, "02 05 00"},
    {"any", M, "Loose", "'0500'H", U, "02 05 00"},
    {"real binary", M, "Measure", "{ mantissa 1, base 2, exponent 0 }", A, "03 80 00 01"},
    {"real zero", M, "Measure", "0", U, "00"},
    {"real decimal", M, "Measure", "1", A, "06 03 31 2E 45 2B 30"},
    {"real decimal negative", M, "Measure", "-2.5", U, "08 03 2D 32 35 2E 45 2D 31"},
};

TEST(PerSimpleRows, Integer) {
    per_codec_register();
    EXPECT_EQ(run_codec_rows(INTEGER_ROWS, OPTIONS), 0);
}

TEST(PerSimpleRows, BooleanNullEnumeratedAny) {
    per_codec_register();
    EXPECT_EQ(run_codec_rows(OTHER_ROWS, OPTIONS), 0);
}

} // namespace
