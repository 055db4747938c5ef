// PER rows of SEQUENCE, SET, CHOICE and SEQUENCE OF / SET OF, ALIGNED (A) and UNALIGNED (U),
// through the shared codec row runner: each value is encoded to the octets worked out from
// X.691 below, decoded back equal, printed and read back.
//
// Working (bits most significant first; the last octet completed with zero bits):
//   PersonnelRecord: the encodings of X.691 Annex A.1 (A.1.3 ALIGNED, A.1.4 UNALIGNED). The SET
//     components go in canonical tag order (name [APPLICATION 1], number [APPLICATION 2], then
//     [0] .. [3]); one preamble bit for children (DEFAULT), 1. ALIGNED: the bit, padding, then
//     each VisibleString as a length octet and 8-bit characters, number 51 as 01 33, the child
//     count as 02. UNALIGNED: the same lengths unaligned and 7-bit characters.
//   Opt {a 5, b TRUE}: preamble b = 1, c = 0; a 101; b 1 -> 10 101 1 -> AC.
//     {a 1, c 2}: 01, 001, 010 -> 4A.
//   Ext {a 5}: extension bit 0, 101 -> 50. With the addition b TRUE: 1 101, a bitmap of one bit
//     (0 000000, 1), then an open type: length 1 and the octet of TRUE, 80. U: 1101 0000 0001
//     00000001 10000000 -> D0 10 18 00; A: the 12 bits padded, 01 80 -> D0 10 01 80. An
//     unknown second addition (bitmap 01, length 1, octet 00) is skipped: U 1 101 0 000001 01
//     00000001 00000000 -> D0 28 08 00; A D0 28 01 00.
//   ExtGroup {a 5, b TRUE, c 2}: 1 101, bitmap of two items (0 000001, 10), the group as an
//     open type: its preamble (c) 1, b 1, c 010 -> D0, length 1. U: 1101000000110 00000001
//     11010000 -> D0 30 0E 80; A: D0 30, 01, D0. {a 5, b TRUE, d NULL}: bitmap 11, the group
//     (preamble 0, b 1 -> 40) and the NULL addition as length 1 and the octet 00: U
//     1101000000111 00000001 01000000 00000001 00000000 -> D0 38 0A 00 08 00; A D0 38 01 40 01 00.
//   Empty SEQUENCE: no bits at all -> the one octet 00.
//   Ch (3 alternatives, in canonical tag order): index in 2 bits: a TRUE 00 1 -> 20; b 3:
//     01 011 -> 58; c: 10 -> 80.
//   ChExt: 0, index in 1 bit: b 3 0 1 011 -> 58. The extension alternative c: 1, the normally
//     small 0 (0 000000), then an open type of NULL: length 1 and 00 -> 80 01 00.
//   Fixed3 {1, 2, 3}: no count; 001 010 011 -> 29 80.
//   Ranged {1, 2}: count - 1 in 4 bits 0001, 001 010 -> 12 80 (both: a bit field of < 8 bits).
//   ExtList {1}: 0, count - 1 in 1 bit 0, 001 -> 08. Decoded with the extension bit 1, {1, 2}
//     bit 1: U 1 00000010 001 010 -> 81 14; A 1 padded, 02, 001 010 -> 80 02 28.
//   Unbounded {}: 00. {5}: 01, 101 -> 01 A0.
//   Flags {TRUE, FALSE, TRUE}: 03, 101 -> 03 A0.
//   Under STRICT_PER_ENCODING_OF_DEFAULT_VALUES a DEFAULT component equal to its default is
//   left out in extension additions as in the root:
//   GroupDefault {a TRUE, b TRUE}: 1, bitmap of one item (0 000000, 1), the group as an open
//     type: its preamble (b) 0, a 1 -> 40, length 1. A: 80 80 01 40; U: 1 0000000 1 00000001
//     01000000 -> 80 80 A0 00. {a TRUE, b FALSE}: preamble 1, a 1, b 0 -> C0: A 80 80 01 C0.
//     Without the flag b TRUE is written: preamble 1, 1, 1 -> E0: A 80 80 01 E0.
//   AdditionDefault {a TRUE, b 3}: the only addition is left out, so the extension bit is 0:
//     0 1 -> 40. {a TRUE, b 5}: 1 1, bitmap (0 000000, 1), then b 101 as an open type of
//     length 1, A0: A 11000000 01000000, 01 A0 -> C0 40 01 A0.
//   Wide64 (64 components: b1 NULL OPTIONAL, m1 .. m62, b2 OPTIONAL) and Wide70 (m1 .. m68): b1 left
//     out, b2 TRUE, the m's TRUE, FALSE, TRUE ... in turn. Preamble 01, then the m's 1010 ...,
//     then b2 1, all single bits in both variants. Wide64: 01 + 62 bits + 1 = 65 bits ->
//     6A AA AA AA AA AA AA AA 80; Wide70: 01 + 68 bits + 1 = 71 bits -> 6A followed by eight AA.
#include <gtest/gtest.h>

#include <string>

#include "integration/common/codec_rows.h"
#include "integration/common/x691_personnel.h"
#include "integration/per/per_fixture.h"
#include "runtime/codecs/per/per_dispatch.h"

namespace {

constexpr const char* M = "values/per_structures.asn";
constexpr const char* OPTIONS = "-per -uper -debug";
constexpr codec A = codec::per_aligned;
constexpr codec U = codec::per_unaligned;
constexpr codec_expect ENCODE_ERROR = codec_expect::encode_error;
constexpr codec_expect DECODE_ONLY = codec_expect::decode_only;

const std::string PERSONNEL = x691_personnel_value();

const codec_row ANNEX_ROWS[] = {
    {"X.691 A.1 aligned", M, "PersonnelRecord", PERSONNEL.c_str(), A,
     "80 04 4A 6F 68 6E 01 50 05 53 6D 69 74 68 01 33 08 44 69 72 65 63 74 6F 72 08 31 39 37 31 30 39 31 37"
     " 04 4D 61 72 79 01 54 05 53 6D 69 74 68 02 05 52 61 6C 70 68 01 54 05 53 6D 69 74 68 08 31 39 35 37 31"
     " 31 31 31 05 53 75 73 61 6E 01 42 05 4A 6F 6E 65 73 08 31 39 35 39 30 37 31 37"},
    {"X.691 A.1 unaligned", M, "PersonnelRecord", PERSONNEL.c_str(), U,
     "82 4A DF A3 70 0D 00 5A 7B 74 F4 D0 02 66 11 13 4F 2C B8 FA 6F E4 10 C5 CB 76 2C 1C B1 6E 09 37 0F 2F"
     " 20 35 01 69 ED D3 D3 40 10 2D 2C 3B 38 68 01 A8 0B 4F 6E 9E 9A 02 18 B9 6A DD 8B 16 2C 41 69 F5 E7 87"
     " 70 0C 20 59 5B F7 65 E6 10 C5 CB 57 2C 1B B1 6E"},
};

// Without -relaySafe the table keeps no unknown additions: they are read and skipped. (A
// relay-safe table keeps them; per_relay_rows_test.cpp.)
const codec_row UNKNOWN_SKIPPED_ROWS[] = {
    {"unknown addition skipped", M, "Ext", "{ a 5 }", A, "D0 28 01 00", DECODE_ONLY},
    {"unknown addition skipped", M, "Ext", "{ a 5 }", U, "D0 28 08 00", DECODE_ONLY},
};

const codec_row SEQUENCE_ROWS[] = {
    {"optional present, default absent", M, "Opt", "{ a 5, b TRUE }", A, "AC"},
    {"optional present, default absent", M, "Opt", "{ a 5, b TRUE }", U, "AC"},
    {"default present", M, "Opt", "{ a 1, c 2 }", A, "4A"},
    {"default present", M, "Opt", "{ a 1, c 2 }", U, "4A"},
    {"extensible, no addition", M, "Ext", "{ a 5 }", A, "50"},
    {"extensible, no addition", M, "Ext", "{ a 5 }", U, "50"},
    {"addition present", M, "Ext", "{ a 5, b TRUE }", A, "D0 10 01 80"},
    {"addition present", M, "Ext", "{ a 5, b TRUE }", U, "D0 10 18 00"},
    {"addition group", M, "ExtGroup", "{ a 5, b TRUE, c 2 }", A, "D0 30 01 D0"},
    {"addition group", M, "ExtGroup", "{ a 5, b TRUE, c 2 }", U, "D0 30 0E 80"},
    {"group and NULL addition", M, "ExtGroup", "{ a 5, b TRUE, d NULL }", A, "D0 38 01 40 01 00"},
    {"group and NULL addition", M, "ExtGroup", "{ a 5, b TRUE, d NULL }", U, "D0 38 0A 00 08 00"},
    {"addition after a group without its mandatory member", M, "ExtGroup", "{ a 5, d NULL }", U, "", ENCODE_ERROR, 68},
    {"group without its mandatory member", M, "ExtGroup", "{ a 5, c 2 }", U, "", ENCODE_ERROR, 85},
    {"empty", M, "Empty", "{ }", A, "00"},
    {"empty", M, "Empty", "{ }", U, "00"},
};

// The value of a Wide type: b2 TRUE and the `n` m's TRUE, FALSE, TRUE ... in turn.
std::string wide_value(int n) {
    std::string text = "{ ";
    for (int i = 1; i <= n; ++i)
        text += "m" + std::to_string(i) + (i % 2 ? " TRUE, " : " FALSE, ");
    return text + "b2 TRUE }";
}
const std::string WIDE64 = wide_value(62);
const std::string WIDE70 = wide_value(68);

const codec_row WIDE_ROWS[] = {
    {"64 components", M, "Wide64", WIDE64.c_str(), A, "6A AA AA AA AA AA AA AA 80"},
    {"64 components", M, "Wide64", WIDE64.c_str(), U, "6A AA AA AA AA AA AA AA 80"},
    {"70 components", M, "Wide70", WIDE70.c_str(), A, "6A AA AA AA AA AA AA AA AA"},
    {"70 components", M, "Wide70", WIDE70.c_str(), U, "6A AA AA AA AA AA AA AA AA"},
};

const codec_row CHOICE_ROWS[] = {
    {"first of three", M, "Ch", "a : TRUE", A, "20"},
    {"first of three", M, "Ch", "a : TRUE", U, "20"},
    {"second of three", M, "Ch", "b : 3", U, "58"},
    {"NULL alternative", M, "Ch", "c : NULL", A, "80"},
    {"extensible, root alternative", M, "ChExt", "b : 3", A, "58"},
    {"extensible, root alternative", M, "ChExt", "b : 3", U, "58"},
    {"extension alternative", M, "ChExt", "c : NULL", A, "80 01 00"},
    {"extension alternative", M, "ChExt", "c : NULL", U, "80 01 00"},
};

const codec_row LIST_ROWS[] = {
    {"fixed size", M, "Fixed3", "{ 1, 2, 3 }", A, "29 80"},
    {"fixed size", M, "Fixed3", "{ 1, 2, 3 }", U, "29 80"},
    {"fixed size not met", M, "Fixed3", "{ 1, 2 }", U, "", ENCODE_ERROR, 28},
    {"size range", M, "Ranged", "{ 1, 2 }", A, "12 80"},
    {"size range", M, "Ranged", "{ 1, 2 }", U, "12 80"},
    {"extensible size in root", M, "ExtList", "{ 1 }", A, "08"},
    {"extensible size in root", M, "ExtList", "{ 1 }", U, "08"},
    {"extension bit 1 decoded", M, "ExtList", "{ 1, 2 }", A, "80 02 28", DECODE_ONLY},
    {"extension bit 1 decoded", M, "ExtList", "{ 1, 2 }", U, "81 14", DECODE_ONLY},
    {"unbounded empty", M, "Unbounded", "{ }", A, "00"},
    {"unbounded one", M, "Unbounded", "{ 5 }", A, "01 A0"},
    {"unbounded one", M, "Unbounded", "{ 5 }", U, "01 A0"},
    {"SET OF", M, "Flags", "{ TRUE, FALSE, TRUE }", A, "03 A0"},
    {"SET OF", M, "Flags", "{ TRUE, FALSE, TRUE }", U, "03 A0"},
};

constexpr uint32_t STRICT = STRICT_PER_ENCODING_OF_DEFAULT_VALUES;

const codec_row STRICT_DEFAULT_ROWS[] = {
    {"group member equal to its default", M, "GroupDefault", "{ a TRUE, b TRUE }", A, "80 80 01 40", {}, 0, STRICT},
    {"group member equal to its default", M, "GroupDefault", "{ a TRUE, b TRUE }", U, "80 80 A0 00", {}, 0, STRICT},
    {"group member other than its default", M, "GroupDefault", "{ a TRUE, b FALSE }", A, "80 80 01 C0", {}, 0, STRICT},
    {"group member written without the flag", M, "GroupDefault", "{ a TRUE, b TRUE }", A, "80 80 01 E0"},
    {"single addition equal to its default", M, "AdditionDefault", "{ a TRUE, b 3 }", A, "40", {}, 0, STRICT},
    {"single addition equal to its default", M, "AdditionDefault", "{ a TRUE, b 3 }", U, "40", {}, 0, STRICT},
    {"single addition other than its default", M, "AdditionDefault", "{ a TRUE, b 5 }", A, "C0 40 01 A0", {}, 0,
     STRICT},
};

TEST(PerStructureRows, AnnexPersonnelRecord) {
    per_codec_register();
    run_codec_rows(ANNEX_ROWS, OPTIONS);
}

TEST(PerStructureRows, SequenceAndSet) {
    per_codec_register();
    run_codec_rows(SEQUENCE_ROWS, OPTIONS);
}

TEST(PerStructureRows, ManyComponents) {
    per_codec_register();
    run_codec_rows(WIDE_ROWS, OPTIONS);
}

TEST(PerStructureRows, StrictDefaultsInExtensionAdditions) {
    per_codec_register();
    run_codec_rows(STRICT_DEFAULT_ROWS, OPTIONS);
}

TEST(PerStructureRows, UnknownAdditionSkippedWithoutRelaySafe) {
    per_codec_register();
    run_codec_rows(UNKNOWN_SKIPPED_ROWS, "-per -uper -debug -norelaySafe");
}

TEST(PerStructureRows, Choice) {
    per_codec_register();
    run_codec_rows(CHOICE_ROWS, OPTIONS);
}

TEST(PerStructureRows, Lists) {
    per_codec_register();
    run_codec_rows(LIST_ROWS, OPTIONS);
}

// The annex record, sequences, choices and lists decoded from a file read one octet at a time:
// bit fields and octet-aligned contents that straddle the input blocks read as if contiguous.
TEST(PerStructureRows, FromOneOctetBlocks) {
    per_codec_register();
    codec_rows_one_octet_blocks blocks;
    run_codec_rows(ANNEX_ROWS, OPTIONS);
    run_codec_rows(SEQUENCE_ROWS, OPTIONS);
    run_codec_rows(CHOICE_ROWS, OPTIONS);
    run_codec_rows(LIST_ROWS, OPTIONS);
}

} // namespace
