// The examples of ITU-T X.691 Annex A.2, A.3 and A.4 in PER ALIGNED (A) and UNALIGNED (U),
// through the shared codec row runner: each value is encoded to the octets the annex gives,
// decoded back equal, printed and read back. (A.1 is among the structure rows.)
//
// Working (bits most significant first; the last octet completed with zero bits):
//   A.2 (the record of A.1 with constrained strings). SET components in canonical tag order:
//     name [APPLICATION 1], number [APPLICATION 2], title [0], dateOfHire [1], nameOfSpouse [2],
//     children [3]; one preamble bit for children (DEFAULT {}, present), 1.
//     NameString: FROM of 54 characters ("-." "A".."Z" "a".."z"), SIZE (1..64): the length
//       - 1 in 6 bits. A: 6 bits rounded up to 8 per character; every character value is
//       below 256, so the characters are their own values (X.691 30.5.4), and 64 * 8 > 16
//       bits aligns them. U: 6 bits per character, which cannot hold 'z' (7A), so each is its
//       index in the sorted alphabet ('-' 0, '.' 1, 'A' 2 .. 'Z' 27, 'a' 28 .. 'z' 53).
//       initial (SIZE (1)): no length, one character, never aligned (8 bits <= 16).
//     Date: FROM ("0".."9") ^ SIZE (8): no length; 4 bits a character, each its index ('0' 0 ..
//       '9' 9, as 39 does not fit in 4 bits); A: 32 bits > 16, aligned.
//     number 51 (unconstrained): length 01, 33. title: VisibleString without constraint:
//       length 08, A 8-bit, U 7-bit characters. children: count 02.
//     A: 1 000011 pad -> 86, "John" 4A 6F 68 6E, "P" 50, 000100 pad -> 10 "Smith", 01 33,
//       08 "Director", 19 71 09 17, 0C "Mary", 54, 10 "Smith", 02, 10 "Ralph" 54 10 "Smith"
//       19 57 11 11, 10 "Susan" 42 10 "Jones" 19 59 07 17.
//     U: 1 000011, J 001011 o 101010 h 100011 n 101001, P 010001, 000100 S 010100 m 101000
//       i 100100 t 101111 h 100011, 00000001 00110011, 00001000 and "Director" in 7 bits
//       (1000100 1101001 ...), 0001 1001 0111 0001 0000 1001 0001 0111 (the date as indexes),
//       ... -> 86 5D 51 D2 88 8A 51 25 F1 80 99 84 ...
//   A.3 (A.2 with extension markers). Extension bits are 0 unless said: the SET's, then the
//     preamble bit of children (OPTIONAL, present) 1; each Name has an extension bit, each
//     NameString of SIZE (1..64, ...) one before its length; initial (SIZE (1)) has none (the
//     later constraint is not extensible). number INTEGER (0..9999, ...): the extension bit,
//     then 51 in a range of 10000: A two octets, aligned (00 33); U 14 bits. Date SIZE (8, ...,
//     9..20): the extension bit, then the 8 characters as in A.2. children SIZE (2, ...): the
//     extension bit and no count. ChildInformation: its extension bit, 1 for Susan (sex
//     present). After Susan's date: the bitmap of one addition (normally small count 0 000000,
//     then 1), and the addition as an open type: length 01, female the index 1 of 3 in 2 bits,
//     padded -> 40.
//     A: 0 1 0 0 000011 pad -> 40 C0, "John", 50, 0 000100 pad -> 08 "Smith", 0 pad 00 33, 08
//       "Director", 0 pad 19 71 09 17, 0 0 000011 -> 03 "Mary" 54 08 "Smith", 0 0 0 0 000100
//       pad -> 01 00 "Ralph" 54 08 "Smith" 00 19 57 11 11, 1 0 0 000100 pad -> 82 00 "Susan"
//       42 08 "Jones" 00 19 59 07 17, 0000000 1 -> 01, 01, 40.
//     U: 0 1 0 0 000011 J o h n ... -> 40 CB AA 3A ..., ending 0000000 1, 00000001, 01000000.
//   A.4 Ax {a 253, b TRUE, c e : TRUE, g "123", h TRUE}: extension bit 1 (the group); preamble
//     i, j absent 00; a 253 - 250 = 3 in 2 bits 11; b 1; c: extension bit 1 (e is an
//     addition), index 0 normally small 0 000000, then an open type: length 01, TRUE padded
//     80. The bitmap of one addition: 0 000000, 1. The group as an open type: its preamble (h)
//     1, g "123" as 4-bit indexes of " 0123456789" 0010 0011 0100, h 1 -> 1001 0001 1010 0100
//     -> 91 A4, length 02.
//     A: 1 00 11 1 1 0 | 000000 pad -> 9E 00, 01 80, 01, 02 91 A4.
//     U: 10011110 00000000 00000110 00000000 00000100 00001010 01000110 10010000 -> 9E 00 06 00
//       04 0A 46 90.
//   A size constraint applied to a type whose size is already constrained decides alone
//   whether the result is extensible (X.680; A.3's initial above is the annex's case):
//     Narrow, OCTET STRING (SIZE (1..4, ...)) (SIZE (2)): no extension bit, two octets without
//       a length, never aligned (X.691 17.6) -> AB CD in both.
//     Widened, OCTET STRING (SIZE (1..4)) (SIZE (1..2, ...)): the extension bit 0, the length 2
//       - 1 in one bit; A aligns the octets (17.8): 0 1 pad AB CD -> 40 AB CD; U 0 1 10101011
//       11001101 -> 6A F3 40.
#include <gtest/gtest.h>

#include <string>

#include "integration/common/codec_rows.h"
#include "integration/common/x691_personnel.h"
#include "integration/per/per_fixture.h"
#include "runtime/codecs/per/per_dispatch.h"

namespace {

constexpr const char* OPTIONS = "-per -uper -debug";
constexpr codec A = codec::per_aligned;
constexpr codec U = codec::per_unaligned;

constexpr const char* A2 = "values/per_annex_a2.asn";
constexpr const char* A3 = "values/per_annex_a3.asn";
constexpr const char* A4 = "values/per_annex_a4.asn";

const std::string RECORD = x691_personnel_value();
const std::string RECORD_WITH_SEX = x691_personnel_value(", sex female");

const codec_row ANNEX_ROWS[] = {
    {"X.691 A.2 aligned", A2, "PersonnelRecord", RECORD.c_str(), A,
     "86 4A 6F 68 6E 50 10 53 6D 69 74 68 01 33 08 44 69 72 65 63 74 6F 72 19 71 09 17 0C 4D 61 72 79 54"
     " 10 53 6D 69 74 68 02 10 52 61 6C 70 68 54 10 53 6D 69 74 68 19 57 11 11 10 53 75 73 61 6E 42 10 4A"
     " 6F 6E 65 73 19 59 07 17"},
    {"X.691 A.2 unaligned", A2, "PersonnelRecord", RECORD.c_str(), U,
     "86 5D 51 D2 88 8A 51 25 F1 80 99 84 44 D3 CB 2E 3E 9B F9 0C B8 84 8B 86 73 96 E8 A8 8A 51 25 F1 81"
     " 08 9B 93 D7 1A A2 29 44 97 C6 32 AE 22 22 22 98 5C E5 21 88 5D 54 C1 70 CA C8 38 B8"},
    {"X.691 A.3 aligned", A3, "PersonnelRecord", RECORD_WITH_SEX.c_str(), A,
     "40 C0 4A 6F 68 6E 50 08 53 6D 69 74 68 00 00 33 08 44 69 72 65 63 74 6F 72 00 19 71 09 17 03 4D 61"
     " 72 79 54 08 53 6D 69 74 68 01 00 52 61 6C 70 68 54 08 53 6D 69 74 68 00 19 57 11 11 82 00 53 75 73"
     " 61 6E 42 08 4A 6F 6E 65 73 00 19 59 07 17 01 01 40"},
    {"X.691 A.3 unaligned", A3, "PersonnelRecord", RECORD_WITH_SEX.c_str(), U,
     "40 CB AA 3A 51 08 A5 12 5F 18 03 30 88 9A 79 65 C7 D3 7F 20 CB 88 48 B8 19 CE 5B A2 A1 14 A2 4B E3"
     " 01 13 72 7A E3 54 22 94 49 7C 61 95 71 11 18 22 98 5C E5 21 84 2E AA 60 B8 32 B2 0E 2E 02 02 80"},
    {"X.691 A.4 aligned", A4, "Ax", "{ a 253, b TRUE, c e : TRUE, g \"123\", h TRUE }", A,
     "9E 00 01 80 01 02 91 A4"},
    {"X.691 A.4 unaligned", A4, "Ax", "{ a 253, b TRUE, c e : TRUE, g \"123\", h TRUE }", U,
     "9E 00 06 00 04 0A 46 90"},
};

constexpr const char* SERIAL = "PerSerialSizes DEFINITIONS ::= BEGIN\n"
                               "Base ::= OCTET STRING (SIZE (1..4, ...))\n"
                               "Narrow ::= Base (SIZE (2))\n"
                               "Fixed ::= OCTET STRING (SIZE (1..4))\n"
                               "Widened ::= Fixed (SIZE (1..2, ...))\n"
                               "END\n";

const codec_row SERIAL_SIZE_ROWS[] = {
    {"extensible parent, fixed size", SERIAL, "Narrow", "'ABCD'H", A, "AB CD"},
    {"extensible parent, fixed size", SERIAL, "Narrow", "'ABCD'H", U, "AB CD"},
    {"fixed parent, extensible size", SERIAL, "Widened", "'ABCD'H", A, "40 AB CD"},
    {"fixed parent, extensible size", SERIAL, "Widened", "'ABCD'H", U, "6A F3 40"},
};

TEST(PerAnnexRows, ConstrainedExtensibleAndGroupedRecords) {
    per_codec_register();
    run_codec_rows(ANNEX_ROWS, OPTIONS);
}

TEST(PerAnnexRows, TheLastSizeConstraintDecidesExtensibility) {
    per_codec_register();
    run_codec_rows(SERIAL_SIZE_ROWS, OPTIONS);
}

} // namespace
