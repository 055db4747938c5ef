// PER rows of BIT STRING, OCTET STRING, the character strings, OBJECT IDENTIFIER and the
// useful time types, ALIGNED (A) and UNALIGNED (U), through the shared codec row runner: each
// value is encoded to the octets worked out from X.691 below, decoded back equal, printed and
// read back. Refusals of the encoder are rows too.
//
// Working (bits most significant first; the last octet completed with zero bits; an empty
// encoding is the one octet 00):
//   BIT STRING (X.691 16). Unconstrained '1011'B: length 04, then 1011 -> 04 B0.
//     SIZE(0): nothing -> 00. SIZE(16) 'A5F0'H: 16 bits, no length, not aligned -> A5 F0.
//     SIZE(17): 17 bits 1010 0101 1111 0000 1 -> A5 F0 80.
//     SIZE(1..8) '10110'B: length 5 as 3 bits (5 - 1 = 100), then the 5 bits, aligned in A:
//       A 100 + pad, 10110 -> 80 B0; U 100 10110 -> 96.
//     SIZE(1..4, ...) '101'B in the root: extension bit 0, length 3 - 1 = 10 (2 bits), bits:
//       A 0 10 + pad, 101 -> 40 A0; U 0 10 101 -> 54. '101010'B outside: bit 1, then an
//       unconstrained length: A 1 + pad, 06, 101010 -> 80 06 A8; U 1 00000110 101010 -> 83 54.
//     Named bits {a(0), b(1), c(2)}, value { b, c } = '011'B (X.691 16.2, 16.3: no trailing 0):
//       no size -> 03 60. SIZE(8..16): raised to 8 bits 01100000, length 8 - 8 = 0 in 4 bits:
//       A 0000 + pad, 60 -> 00 60; U 0000 01100000 -> 06 00. SIZE(2..16): 3 bits, length
//       3 - 2 = 1 in 4 bits: A 0001 + pad, 011 -> 10 60; U 0001 011 -> 16.
//   OCTET STRING (X.691 17). 'ABCD'H -> 02 AB CD. SIZE(0) -> 00. SIZE(2): not aligned -> AB CD.
//     SIZE(3): AB CD EF. SIZE(1..4) 'AB'H: length 0 in 2 bits: A 00 + pad, AB -> 00 AB;
//     U 00 10101011 -> 2A C0. SIZE(1..4, ...) 'AB'H: 0 00, AB: A 00 AB, U 0 00 10101011 -> 15 60;
//     five octets outside: A 80 05 01 02 03 04 05; U 1 00000101 and the octets unaligned ->
//     82 80 81 01 82 02 80.
//   Character strings (X.691 30). NumericString: 11 characters, b = 4 in both variants; the
//     largest, "9" (0x39), exceeds 15, so indexes (space 0, "0" 1 ... "9" 10): SIZE(4) "1234"
//     -> 0010 0011 0100 0101 = 23 45 (16 bits, not aligned); SIZE(5) "12345" -> 23 45 60.
//     Unconstrained "12": 02 23.
//     IA5String, VisibleString: A b = 8, U b = 7, by value; the length counts characters:
//     "Hi" A 02 48 69, U 02 1001000 1101001 -> 02 91 A4; "Hi!" U 03 91 A5 08.
//     FROM("A".."Z") ^ SIZE(1..10) "ABC": 26 characters, b = 5 (A 8); length 3 - 1 in 4 bits
//     0010; A: 0x5A fits 8 bits, values, aligned (10 x 8 >= 16) -> 20 41 42 43; U: 0x5A > 31,
//     indexes A 0, B 1, C 2 -> 0010 00000 00001 00010 -> 20 04 40.
//     FROM("0".."9") "42": 10 characters, b = 4 both, "9" > 15: indexes 4 and 2 -> 02 42.
//     SIZE(1..8, ...) "ABC": 0, length 2 in 3 bits, A: pad, 41 42 43 -> 20 41 42 43; U:
//     0 010 1000001 1000010 1000011 -> 28 30 A1 80. Nine characters outside the root: 1 and an
//     unconstrained length 09: A 80 09 41 .. 49; U 84 C1 85 0E 24 58 D1 E4 49.
//     BMPString: 16 bits by value: "Hi" -> 02 00 48 00 69; SIZE(1) "H": 16 bits, not aligned
//     -> 00 48, also after a BOOLEAN in A: 1 0000000001001000 -> 80 24 00. FROM("0".."9"): b = 4, indexes -> 02 42. UniversalString: 32 bits ->
//     02 00 00 00 48 00 00 00 69. UTF8String: octets -> 02 48 69.
//   OBJECT IDENTIFIER (X.691 24, X.690 8.19): {2 999 3}: 40 x 2 + 999 = 1079 -> 88 37, 03 ->
//     03 88 37 03. {1 2 840 113549}: 2A 86 48 86 F7 0D -> 06 2A 86 48 86 F7 0D.
//   UTCTime and GeneralizedTime (X.691 31, as VisibleString): "991231235959Z", 13 characters:
//     A 0D and the octets; U 0D and 13 7-bit characters (91 bits) ->
//     0D 72 E5 8B 26 6C 59 33 6A E5 AB 9B 40. "20241231235959.5Z", 17 characters: A 11 32 30 ..;
//     U 11 64 C1 93 46 2C 99 B1 64 CD AB 96 AE 57 35 B4.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "integration/per/per_fixture.h"
#include "runtime/codecs/per/per_dispatch.h"

namespace {

constexpr const char* M = "values/per_strings.asn";
constexpr const char* FORMS = "values/per_oid_forms.asn";
constexpr const char* OPTIONS = "-per -uper -debug";
constexpr const char* FORM_OPTIONS = "-per -uper -debug -zemulatecompiler";
constexpr codec A = codec::per_aligned;
constexpr codec U = codec::per_unaligned;
constexpr codec_expect ENCODE_ERROR = codec_expect::encode_error;
constexpr codec_expect DECODE_ONLY = codec_expect::decode_only;

const codec_row BIT_STRING_ROWS[] = {
    {"unconstrained", M, "Bits", "'1011'B", A, "04 B0"},
    {"unconstrained", M, "Bits", "'1011'B", U, "04 B0"},
    {"size 0", M, "Bits0", "''B", A, "00"},
    {"size 0", M, "Bits0", "''B", U, "00"},
    {"size 16", M, "Bits16", "'A5F0'H", A, "A5 F0"},
    {"size 16", M, "Bits16", "'A5F0'H", U, "A5 F0"},
    {"size 17", M, "Bits17", "'10100101111100001'B", A, "A5 F0 80"},
    {"size 17", M, "Bits17", "'10100101111100001'B", U, "A5 F0 80"},
    {"size 1..8", M, "Bits1to8", "'10110'B", A, "80 B0"},
    {"size 1..8", M, "Bits1to8", "'10110'B", U, "96"},
    {"extensible in root", M, "BitsExt", "'101'B", A, "40 A0"},
    {"extensible in root", M, "BitsExt", "'101'B", U, "54"},
    {"extensible outside root", M, "BitsExt", "'101010'B", A, "80 06 A8"},
    {"extensible outside root", M, "BitsExt", "'101010'B", U, "83 54"},
    {"named bits", M, "Named", "{ b, c }", A, "03 60"},
    {"named bits", M, "Named", "{ b, c }", U, "03 60"},
    {"named bits raised to the lower bound", M, "Named8to16", "'01100000'B", A, "00 60"},
    {"named bits raised to the lower bound", M, "Named8to16", "'01100000'B", U, "06 00"},
    {"named bits above the lower bound", M, "Named2to16", "{ b, c }", A, "10 60"},
    {"named bits above the lower bound", M, "Named2to16", "{ b, c }", U, "16"},
    {"fixed size not met", M, "Bits16", "'A5'H", A, "", ENCODE_ERROR, 27},
};

const codec_row OCTET_STRING_ROWS[] = {
    {"unconstrained", M, "Octets", "'ABCD'H", A, "02 AB CD"},
    {"unconstrained", M, "Octets", "'ABCD'H", U, "02 AB CD"},
    {"size 0", M, "Octets0", "''H", A, "00"},
    {"size 2", M, "Octets2", "'ABCD'H", A, "AB CD"},
    {"size 2", M, "Octets2", "'ABCD'H", U, "AB CD"},
    {"size 3", M, "Octets3", "'ABCDEF'H", A, "AB CD EF"},
    {"size 1..4", M, "Octets1to4", "'AB'H", A, "00 AB"},
    {"size 1..4", M, "Octets1to4", "'AB'H", U, "2A C0"},
    {"extensible in root", M, "OctetsExt", "'AB'H", A, "00 AB"},
    {"extensible in root", M, "OctetsExt", "'AB'H", U, "15 60"},
    {"extensible outside root", M, "OctetsExt", "'0102030405'H", A, "80 05 01 02 03 04 05"},
    {"extensible outside root", M, "OctetsExt", "'0102030405'H", U, "82 80 81 01 82 02 80"},
    {"fixed size not met", M, "Octets2", "'AB'H", U, "", ENCODE_ERROR, 27},
};

const codec_row CHARACTER_ROWS[] = {
    {"NumericString size 4", M, "Numeric4", "\"1234\"", A, "23 45"},
    {"NumericString size 4", M, "Numeric4", "\"1234\"", U, "23 45"},
    {"NumericString size 5", M, "Numeric5", "\"12345\"", A, "23 45 60"},
    {"NumericString size 5", M, "Numeric5", "\"12345\"", U, "23 45 60"},
    {"NumericString", M, "Numeric", "\"12\"", A, "02 23"},
    {"IA5String 8 bits", M, "Ia5", "\"Hi\"", A, "02 48 69"},
    {"IA5String 7 bits", M, "Ia5", "\"Hi\"", U, "02 91 A4"},
    {"VisibleString 8 bits", M, "Visible", "\"Hi!\"", A, "03 48 69 21"},
    {"VisibleString 7 bits", M, "Visible", "\"Hi!\"", U, "03 91 A5 08"},
    {"PrintableString 7 bits", M, "Printable", "\"Hi\"", U, "02 91 A4"},
    {"alphabet by value", M, "Capitals", "\"ABC\"", A, "20 41 42 43"},
    {"alphabet by index", M, "Capitals", "\"ABC\"", U, "20 04 40"},
    {"digits by index", M, "Digits", "\"42\"", A, "02 42"},
    {"digits by index", M, "Digits", "\"42\"", U, "02 42"},
    {"extensible in root", M, "Ia5Ext", "\"ABC\"", A, "20 41 42 43"},
    {"extensible in root", M, "Ia5Ext", "\"ABC\"", U, "28 30 A1 80"},
    {"extensible outside root", M, "Ia5Ext", "\"ABCDEFGHI\"", A, "80 09 41 42 43 44 45 46 47 48 49"},
    {"extensible outside root", M, "Ia5Ext", "\"ABCDEFGHI\"", U, "84 C1 85 0E 24 58 D1 E4 49"},
    {"BMPString", M, "Bmp", "\"Hi\"", A, "02 00 48 00 69"},
    {"BMPString", M, "Bmp", "\"Hi\"", U, "02 00 48 00 69"},
    {"BMPString size 1", M, "Bmp1", "\"H\"", A, "00 48"},
    {"BMPString size 1 after a bit, not aligned", M, "FlagBmp1", "{ f TRUE, b \"H\" }", A, "80 24 00"},
    {"BMPString size 8", M, "Bmp8", "\"ABCDEFGH\"", U, "00 41 00 42 00 43 00 44 00 45 00 46 00 47 00 48"},
    {"BMPString alphabet by index", M, "BmpDigits", "\"42\"", A, "02 42"},
    {"BMPString alphabet by index", M, "BmpDigits", "\"42\"", U, "02 42"},
    {"UniversalString", M, "Universal", "\"Hi\"", A, "02 00 00 00 48 00 00 00 69"},
    {"UniversalString", M, "Universal", "\"Hi\"", U, "02 00 00 00 48 00 00 00 69"},
    {"UTF8String", M, "Utf8", "\"Hi\"", U, "02 48 69"},
    {"below the lower bound", M, "Capitals", "\"\"", U, "", ENCODE_ERROR, 27},
    {"outside the alphabet", M, "Capitals", "\"AbC\"", U, "", ENCODE_ERROR, 29},
    {"outside the alphabet", M, "Capitals", "\"AbC\"", A, "", ENCODE_ERROR, 29},
};

const codec_row OID_TIME_ROWS[] = {
    {"OID {2 999 3}", M, "Oid", "{2 999 3}", A, "03 88 37 03"},
    {"OID {2 999 3}", M, "Oid", "{2 999 3}", U, "03 88 37 03"},
    {"OID rsadsi", M, "Oid", "{1 2 840 113549}", U, "06 2A 86 48 86 F7 0D"},
    {"UTCTime", M, "Utc", "\"991231235959Z\"", A, "0D 39 39 31 32 33 31 32 33 35 39 35 39 5A"},
    {"UTCTime", M, "Utc", "\"991231235959Z\"", U, "0D 72 E5 8B 26 6C 59 33 6A E5 AB 9B 40"},
    {"GeneralizedTime", M, "Gen", "\"20241231235959.5Z\"", A,
     "11 32 30 32 34 31 32 33 31 32 33 35 39 35 39 2E 35 5A"},
    {"GeneralizedTime", M, "Gen", "\"20241231235959.5Z\"", U,
     "11 64 C1 93 46 2C 99 B1 64 CD AB 96 AE 57 35 B4"},
    // "2024123112.5Z", the fraction of an hour: 12:30.
    {"fraction of an hour", M, "Gen", "\"20241231123000Z\"", A, "0D 32 30 32 34 31 32 33 31 31 32 2E 35 5A",
     DECODE_ONLY},
    // "20241231235959.6789Z": 679 milliseconds, rounded.
    {"four fraction digits", M, "Gen", "\"20241231235959.679Z\"", A,
     "14 32 30 32 34 31 32 33 31 32 33 35 39 35 39 2E 36 37 38 39 5A", DECODE_ONLY},
    // "20241231235959.9996Z": at most 999.
    {"rounding stops at 999", M, "Gen", "\"20241231235959.999Z\"", A,
     "14 32 30 32 34 31 32 33 31 32 33 35 39 35 39 2E 39 39 39 36 5A", DECODE_ONLY},
    // "20241231", a date alone, local time.
    {"date alone", M, "Gen", "\"20241231000000\"", A, "08 32 30 32 34 31 32 33 31", DECODE_ONLY},
};

// The arc forms: in the value (at most five), a linked list, a count and a pointer.
const codec_row OID_FORM_ROWS[] = {
    {"arcs in the value", FORMS, "OidArcs", "{2 999 3}", A, "03 88 37 03"},
    {"arcs in a list", FORMS, "OidLinked", "{2 999 3}", U, "03 88 37 03"},
    // {1 2 840 10045}: 840 = 0x348 -> 86 48, 10045 = 0x273D -> CE 3D.
    {"counted arcs", FORMS, "OidCounted", "{1 2 840 10045}", A, "05 2A 86 48 CE 3D"},
    {"0.0 then a letter", FORMS, "OidCounted", "{0 0 5}", A, "02 00 05"},
    {"one octet 00 is 0.0", FORMS, "OidArcs", "{0 0}", U, "01 00"},
    {"0.0 with arc 0", FORMS, "OidCounted", "{0 0 0}", A, "", ENCODE_ERROR, 70},
    {"0.0 with arc 27", FORMS, "OidLinked", "{0 0 27}", A, "", ENCODE_ERROR, 70},
    {"second arc 40 under 1", FORMS, "OidArcs", "{1 40}", U, "", ENCODE_ERROR, 70},
    {"first arc 3", FORMS, "OidCounted", "{3 1}", A, "", ENCODE_ERROR, 70},
    {"one arc", FORMS, "OidLinked", "{1}", A, "", ENCODE_ERROR, 70},
};

TEST(PerStringRows, BitString) {
    per_codec_register();
    run_codec_rows(BIT_STRING_ROWS, OPTIONS);
}

TEST(PerStringRows, OctetString) {
    per_codec_register();
    run_codec_rows(OCTET_STRING_ROWS, OPTIONS);
}

TEST(PerStringRows, CharacterStrings) {
    per_codec_register();
    run_codec_rows(CHARACTER_ROWS, OPTIONS);
}

TEST(PerStringRows, ObjectIdentifierAndTimes) {
    per_codec_register();
    run_codec_rows(OID_TIME_ROWS, OPTIONS);
    run_codec_rows(OID_FORM_ROWS, FORM_OPTIONS);
}

// ---- Sizes at the length and fragmentation thresholds ----------------------------------------

// Octets 00 01 02 .. (mod 251, so that a misplaced fragment shows) as hex, and a bit string of
// n bits with every third bit set as binary value notation and as the hex of its octets.
std::string octets_hex(size_t n, size_t from = 0) {
    std::string hex;
    hex.reserve(2 * n);
    static const char digits[] = "0123456789ABCDEF";
    for (size_t i = from; i < from + n; ++i) {
        unsigned v = unsigned(i % 251);
        hex += digits[v >> 4];
        hex += digits[v & 15];
    }
    return hex;
}
std::string bits_notation(size_t n) {
    std::string text = "'";
    for (size_t i = 0; i < n; ++i) text += i % 3 == 0 ? '1' : '0';
    return text + "'B";
}
std::string bits_hex(size_t first, size_t n) {
    std::vector<unsigned char> octets((n + 7) / 8, 0);
    for (size_t i = 0; i < n; ++i)
        if ((first + i) % 3 == 0) octets[i / 8] |= uint8_t(0x80 >> (i % 8));
    return codec_hex_text(octets);
}

struct sized_case {
    const char* label;
    const char* type;
    size_t n;
    std::string expected;   // hex
};

TEST(PerStringRows, OctetStringLengthsAndFragments) {
    per_codec_register();
    // Lengths: 127 one octet 7F; 128 two octets 80 80; 16383 BF FF; 16384 a fragment header
    // C1 (one 16K step), the 16384 octets and a final length 00; exactly 65536: C4, the octets,
    // 00; 70000: C4, 65536 octets, then 4464 = 0x1170 in two octets 91 70 and the rest.
    // SIZE(65535): the octets alone (fixed size below 64K); SIZE(65536): as a length.
    const sized_case cases[] = {
        {"127", "Octets", 127, "7F" + octets_hex(127)},
        {"128", "Octets", 128, "8080" + octets_hex(128)},
        {"16383", "Octets", 16383, "BFFF" + octets_hex(16383)},
        {"16384", "Octets", 16384, "C1" + octets_hex(16384) + "00"},
        {"65536", "Octets", 65536, "C4" + octets_hex(65536) + "00"},
        {"70000", "Octets", 70000, "C4" + octets_hex(65536) + "9170" + octets_hex(4464, 65536)},
        {"fixed 65535", "Octets65535", 65535, octets_hex(65535)},
        {"fixed 65536", "Octets65536", 65536, "C4" + octets_hex(65536) + "00"},
    };
    for (const sized_case& c : cases) {
        std::string value = "'" + octets_hex(c.n) + "'H";
        for (codec rules : {A, U}) {
            const codec_row row{c.label, M, c.type, value.c_str(), rules, c.expected.c_str()};
            run_codec_row(row, OPTIONS);
        }
    }
}

TEST(PerStringRows, BitStringFragments) {
    per_codec_register();
    // SIZE(65535): 65535 bits, no length. SIZE(65536): C4, 65536 bits, 00. Unconstrained 20000
    // bits: C1, 16384 bits, then 3616 = 0x0E20 as 8E 20 and 3616 bits.
    const sized_case cases[] = {
        {"fixed 65535", "Bits65535", 65535, bits_hex(0, 65535)},
        {"fixed 65536", "Bits65536", 65536, "C4" + bits_hex(0, 65536) + "00"},
        {"20000", "Bits", 20000, "C1" + bits_hex(0, 16384) + "8E20" + bits_hex(16384, 3616)},
    };
    for (const sized_case& c : cases) {
        std::string value = bits_notation(c.n);
        for (codec rules : {A, U}) {
            const codec_row row{c.label, M, c.type, value.c_str(), rules, c.expected.c_str()};
            run_codec_row(row, OPTIONS);
        }
    }
}

TEST(PerStringRows, BitStringTwoOctetLengths) {
    per_codec_register();
    // Unconstrained 127 bits: length 7F; 128, 255, 256, 257 and 1000 bits: two-octet lengths
    // 80 80, 80 FF, 81 00, 81 01 and 83 E8, then the bits (already on an octet boundary, so
    // both variants agree), the last octet completed with zero bits.
    const sized_case cases[] = {
        {"127", "Bits", 127, "7F" + bits_hex(0, 127)},
        {"128", "Bits", 128, "8080" + bits_hex(0, 128)},
        {"255", "Bits", 255, "80FF" + bits_hex(0, 255)},
        {"256", "Bits", 256, "8100" + bits_hex(0, 256)},
        {"257", "Bits", 257, "8101" + bits_hex(0, 257)},
        {"1000", "Bits", 1000, "83E8" + bits_hex(0, 1000)},
    };
    for (const sized_case& c : cases) {
        std::string value = bits_notation(c.n);
        for (codec rules : {A, U}) {
            const codec_row row{c.label, M, c.type, value.c_str(), rules, c.expected.c_str()};
            run_codec_row(row, OPTIONS);
        }
    }
}

// ---- Decoder refusals ----------------------------------------------------------------------

struct decode_row {
    const char* label;
    const char* type;
    std::string hex;
    int32_t rules;
    uint32_t flags;
    int32_t rc;              // 0: decodes
    const char* message;     // a piece of the message, or of the printed value
};

void check_decodes(per_world& w, const std::vector<decode_row>& rows) {
    for (const decode_row& r : rows) {
        per_result got = w.decode(r.type, r.hex.c_str(), r.rules, r.flags);
        EXPECT_EQ(got.rc, r.rc) << r.label << ": " << got.message << got.value;
        std::string text = r.rc == 0 ? got.value : got.message;
        EXPECT_NE(text.find(r.message), std::string::npos) << r.label << ": " << text;
    }
}

TEST(PerStringDecoding, RefusesWhatTheEncodingCannotHold) {
    per_codec_register();
    per_world w("per_strings.asn");
    const uint32_t STRICT = STRICT_ENCODING_DECODING_RULES;
    std::string two_small_fragments = "C1" + octets_hex(16384) + "C1" + octets_hex(16384) + "00";
    std::string large_then_small = "C4" + octets_hex(65536) + "C1" + octets_hex(16384) + "00";
    std::vector<decode_row> rows = {
        {"OID of no octets", "Oid", "00", VYR_PER_ALIGNED, 0, 5, "0037E"},
        {"OID of no octets, relaxed", "Oid", "00", VYR_PER_ALIGNED, VYR_RELAXED | CONSTRAIN, 0, ""},
        {"OID of 226 octets", "Oid", "80 E2", VYR_PER_UNALIGNED, 0, 10, "0015E"},
        {"IA5String character 0x80", "Ia5", "01 80", VYR_PER_ALIGNED, 0, 17, "0064S"},
        // Index 26 of 26 capitals: length 0000, index 11010.
        {"index beyond the alphabet", "Capitals", "0D 00", VYR_PER_UNALIGNED, 0, 17, "0064S"},
        {"index beyond the alphabet", "Capitals", "0D 00", VYR_PER_UNALIGNED, 0, 17, "?"},
        // "9912312359", ten characters without a zone.
        {"UTCTime without a zone", "Utc", "0A 39 39 31 32 33 31 32 33 35 39", VYR_PER_ALIGNED, 0, 5, "0037E"},
        // "991331235959Z": month 13.
        {"UTCTime month 13", "Utc", "0D 39 39 31 33 33 31 32 33 35 39 35 39 5A", VYR_PER_ALIGNED, 0, 12,
         "Month = 13"},
        {"UTCTime month 13 unchecked", "Utc", "0D 39 39 31 33 33 31 32 33 35 39 35 39 5A", VYR_PER_ALIGNED,
         CONSTRAIN, 0, "9913"},
        {"time text of 32 characters", "Gen", "20" + octets_hex(32), VYR_PER_ALIGNED, 0, 5, "0037E"},
        {"fragments of 16K in a row", "Octets", two_small_fragments, VYR_PER_ALIGNED, 0, 0, "'"},
        {"fragments of 16K in a row, strict", "Octets", two_small_fragments, VYR_PER_ALIGNED, STRICT, 5,
         "0258E"},
        {"64K then 16K, strict", "Octets", large_then_small, VYR_PER_UNALIGNED, STRICT, 0, "'"},
        // The extension bit says outside the root, the size (3) lies inside.
        {"contradicting extension bit, strict", "OctetsExt", "80 03 01 02 03", VYR_PER_ALIGNED, STRICT, 17,
         "0063S"},
        {"contradicting extension bit", "OctetsExt", "80 03 01 02 03", VYR_PER_ALIGNED, 0, 0, "'010203'H"},
        {"fixed BIT STRING cut short", "Bits16", "A5", VYR_PER_ALIGNED, 0, 4, "0081S"},
    };
    check_decodes(w, rows);
}

TEST(PerStringDecoding, ObjectIdentifierArcForms) {
    per_codec_register();
    codec_rows_module& m = codec_module_for(FORMS, FORM_OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    // 41 arcs: 2A (1.2) and 39 arcs of 1.
    std::string forty_one = "28 2A";
    for (int i = 0; i < 39; ++i) forty_one += " 01";
    struct row {
        const char* label;
        const char* type;
        std::string hex;
        int32_t rc;
        const char* text;
    };
    const row rows[] = {
        {"ends inside a subidentifier", "OidCounted", "02 2A 86", 5, "0037E"},
        {"subidentifier of 33 bits", "OidCounted", "06 2A 90 80 80 80 00", 10, "0025E: Sub-identifier too long: 33"},
        {"six arcs for five", "OidArcs", "05 2A 03 04 05 06", 17, "0063S: Size constraint violated, length of value = 6"},
        {"41 arcs counted", "OidCounted", forty_one, 10, "0015E: Object identifier has too many subidentifiers: 40"},
        {"41 arcs in a list", "OidLinked", forty_one, 0, ""},
        {"one octet 00", "OidLinked", "01 00", 0, ""},
        // The arcs of this form are 16 bits wide: 113549 does not fit.
        {"arc too wide for its cell", "OidCounted", "06 2A 86 48 86 F7 0D", 10, "0025E: Sub-identifier too long: 113549"},
    };
    for (const row& r : rows) {
        std::vector<unsigned char> octets = codec_hex_octets(r.hex.c_str());
        vyrSetEncodingRules(&m.world, VYR_PER_ALIGNED);
        vyrSetDecodingFlags(&m.world, 0);
        int32_t pdu = m.pdu_of(r.type);
        VyrBuf in{int32_t(octets.size()), octets.data()};
        void* value = nullptr;
        int32_t rc = vyrDecode(&m.world, &pdu, &in, &value);
        EXPECT_EQ(rc, r.rc) << r.label << ": " << vyrGetErrorMsg(&m.world);
        if (rc == 0) {
            EXPECT_EQ(VyrFreePDU(&m.world, pdu, value), 0);
        } else {
            EXPECT_NE(std::string(vyrGetErrorMsg(&m.world)).find(r.text), std::string::npos)
                << r.label << ": " << vyrGetErrorMsg(&m.world);
        }
    }
}

} // namespace
