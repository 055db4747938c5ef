// The short roads of the OER encode without frames: INTEGER and ENUMERATED, a fixed-size BIT
// STRING without named bits, a short OCTET STRING and a CHOICE of a one-octet tag go on their
// short roads when the output block has room for their octets, anything else (a length octet
// and the shortest form, a block or a caller's buffer that ends inside a value, a value too
// wide for its octets, a long tag, an extension alternative) on the general ones, and a value
// outside its range gives the proof up. Every road must write the octets of the framed road
// (DEBUGPDU), or fail with its code and message, under the basic and the canonical rules alike
// (no row differs between them).
//
// Working (X.696): Nums has neither OPTIONAL component nor extension marker, so it has no
// preamble. A range with a lower bound of 0 or more inside 0..255, 0..65535, 0..2^32-1 or
// 0..2^64-1 is 1, 2, 4 or 8 unsigned octets; one with a negative lower bound inside
// -2^7..2^7-1, -2^15..2^15-1, -2^31..2^31-1 or -2^63..2^63-1 is 1, 2, 4 or 8 octets of two's
// complement (clause 10.3). Without an upper bound the number is a length octet and the fewest
// octets: of two's complement for v (-129: 02 FF 7F), unsigned for n (0..MAX: 128 is 01 80;
// clause 10.4). ENUMERATED 0..127 is one octet; any other value is a length octet 80 | n and the
// fewest octets of two's complement (128: 82 00 80, -1: 81 FF, 300: 82 01 2C; clause 11).
// Shapes has no preamble either. A fixed-size BIT STRING is its bits alone, the last octet
// padded with 0 bits ('AAA'H of 12 bits: AA A0); an OCTET STRING is a length octet and the
// octets (02 AB CD), of a fixed size the octets alone; a CHOICE is the tag of its alternative,
// the class in the top two bits (context 10) and a number below 63 in the other six ([5]: 85),
// a larger one as 3F there and the number in the next octets (7 bits each, [100]: BF 64,
// [101]: BF 65), then the alternative, an extension alternative's as an open type (length 01,
// C8).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "integration/oer/oer_encode_roads.h"
#include "runtime/codecs/oer/oer_codec.h"

namespace {

constexpr const char* MODULE =
    "Numbers DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Nums ::= SEQUENCE { u1 INTEGER (0..200), u2 INTEGER (0..65535), u4 INTEGER (0..4294967295),\n"
    "  u8 INTEGER (0..18446744073709551615), s1 INTEGER (-100..127), s2 INTEGER (-32768..32767),\n"
    "  s4 INTEGER (-2147483648..2147483647), s8 INTEGER (-9223372036854775808..9223372036854775807),\n"
    "  v INTEGER, n INTEGER (0..MAX), e ENUMERATED { minus(-1), zero(0), top(127), big(128), large(300) } }\n"
    "Shapes ::= SEQUENCE { b12 BIT STRING (SIZE (12)), b8 BIT STRING (SIZE (8)), b1 BIT STRING (SIZE (1)),\n"
    "  o OCTET STRING (SIZE (0..4)), f OCTET STRING (SIZE (2)),\n"
    "  c CHOICE { short [5] INTEGER (0..255), long [100] BOOLEAN, ..., ext [101] INTEGER (0..255) } }\n"
    "END\n";

TEST(OerLeanShortRoads, EveryWidthAndFormWritesTheOctetsOfTheFramedRoad) {
    oer_codec_register();
    codec_rows_module m(MODULE, "-oer -coer");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    const struct {
        const char* label;
        const char* type;
        const char* value;
        const char* hex;
    } rows[] = {
        {"the top of each range", "Nums",
         "{ u1 200, u2 65535, u4 4294967295, u8 18446744073709551615, s1 127, s2 32767, s4 2147483647,"
         " s8 9223372036854775807, v 128, n 255, e top }",
         "C8 FFFF FFFFFFFF FFFFFFFFFFFFFFFF 7F 7FFF 7FFFFFFF 7FFFFFFFFFFFFFFF 02 0080 01 FF 7F"},
        {"the bottom of each range", "Nums",
         "{ u1 0, u2 0, u4 0, u8 0, s1 -100, s2 -32768, s4 -2147483648, s8 -9223372036854775808,"
         " v -129, n 0, e minus }",
         "00 0000 00000000 0000000000000000 9C 8000 80000000 8000000000000000 02 FF7F 01 00 81 FF"},
        {"the octets in their order", "Nums",
         "{ u1 1, u2 258, u4 16909060, u8 72623859790382856, s1 -1, s2 -2, s4 -129, s8 -256,"
         " v 0, n 128, e big }",
         "01 0102 01020304 0102030405060708 FF FFFE FFFFFF7F FFFFFFFFFFFFFF00 01 00 01 80 82 0080"},
        {"a long enumeration value", "Nums",
         "{ u1 5, u2 5, u4 5, u8 5, s1 5, s2 5, s4 5, s8 5, v -1, n 65536, e large }",
         "05 0005 00000005 0000000000000005 05 0005 00000005 0000000000000005 01 FF 03 010000 82 012C"},
        {"an enumeration value of 0", "Nums", "{ u1 5, u2 5, u4 5, u8 5, s1 5, s2 5, s4 5, s8 5, v 1, n 1, e zero }",
         "05 0005 00000005 0000000000000005 05 0005 00000005 0000000000000005 01 01 01 01 00"},
        {"a one-octet tag", "Shapes", "{ b12 'AAA'H, b8 'FF'H, b1 '1'B, o 'ABCD'H, f '0102'H, c short : 9 }",
         "AA A0 FF 80 02 ABCD 0102 85 09"},
        {"a long tag", "Shapes", "{ b12 '000'H, b8 '01'H, b1 '0'B, o ''H, f 'FFFF'H, c long : TRUE }",
         "00 00 01 00 00 FFFF BF 64 FF"},
        {"an extension alternative", "Shapes",
         "{ b12 'FFF'H, b8 '80'H, b1 '1'B, o '01020304'H, f '0000'H, c ext : 200 }",
         "FF F0 80 80 04 01020304 0000 BF 65 01 C8"},
    };
    for (const int32_t rules : {VYR_OER, VYR_COER}) {
        for (const auto& row : rows) {
            const std::string what = std::string(row.label) + (rules == VYR_COER ? ", canonical" : ", basic");
            void* value = oer_value(m, row.type, row.value);
            ASSERT_NE(value, nullptr) << what;
            const std::string expected = codec_hex_text(codec_hex_octets(row.hex));
            const int32_t size = int32_t(codec_hex_octets(row.hex).size());
            // The lean and the framed road, without the check, and a caller's buffer of the
            // encoding's size exactly; then the length alone.
            oer_expect_octets_on_every_road(m, row.type, rules, value, expected, size, what);
            EXPECT_EQ(oer_encode(m, row.type, rules, value, DETERMINE_ENC_LENGTH).text, std::to_string(size)) << what;
            // A caller's buffer that ends inside each value in turn fails as the framed road does.
            for (int32_t room = 1; room < size; ++room)
                oer_expect_failure_as_framed(m, row.type, rules, value, 0, room, "Output buffer",
                                             what + ", room " + std::to_string(room));
            VyrFreePDU(&m.world, m.pdu_of(row.type), value);
        }
    }
}

TEST(OerLeanShortRoads, AValueOutsideItsRangeOrOctetsFailsAsOnTheFramedRoad) {
    oer_codec_register();
    codec_rows_module m(MODULE, "-oer");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    // With the check, u1 250 and s1 -101 fit their one octet but lie outside their ranges: the
    // proof gives up and the check reports the component. Without it (CONSTRAIN), u1 300, s1 200
    // and s1 -129 do not fit their one octet: the walk raises, and the framed road raises the
    // same row with its path.
    const struct {
        const char* component;
        const char* number;
        uint32_t flags;
    } rows[] = {
        {"u1", "250", 0}, {"s1", "-101", 0}, {"u1", "300", CONSTRAIN}, {"s1", "200", CONSTRAIN}, {"s1", "-129", CONSTRAIN},
    };
    for (const auto& row : rows) {
        std::string text = "{ u1 5, u2 5, u4 5, u8 5, s1 5, s2 5, s4 5, s8 5, v 1, n 1, e zero }";
        const std::string old = std::string(row.component) + " 5";
        text.replace(text.find(old), old.size(), std::string(row.component) + " " + row.number);
        void* value = oer_value(m, "Nums", text.c_str());
        ASSERT_NE(value, nullptr) << text;
        oer_expect_failure_as_framed(m, "Nums", VYR_OER, value, row.flags, 0,
                                     (std::string("field '") + row.component + "'").c_str(), text);
        VyrFreePDU(&m.world, m.pdu_of("Nums"), value);
    }
}

} // namespace

namespace {

// A SEQUENCE that is not extensible and has no OPTIONAL or DEFAULT component is written in one
// pass over its fields. A table whose field entry marks an addition in such a type (which the
// compiler never writes: an addition makes its type extensible) must still encode as the
// framed road does: the walk meets the present addition, gives up, and the framed road writes
// the value. The altered addition's presence is read as a pointer word at its place, so it is
// a string held by pointer.
TEST(OerLeanShortRoads, AnAdditionInATypeThatIsNotExtensibleIsLeftToTheFramedRoad) {
    oer_codec_register();
    codec_rows_module m("Plain DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                        "Pair ::= SEQUENCE { a INTEGER (0..255), b IA5String }\n"
                        "END\n",
                        "-oer");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    const ct_type_entry* pair = m.compilation.type_named("Pair");
    ASSERT_NE(pair, nullptr);
    ASSERT_EQ(pair->count, 2u);
    void* value = codec_load_value(m, pair, "{ a 5, b \"x\" }", "Pair", "value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(oer_encode(m, "Pair", VYR_OER, value, 0).text, "05 01 78");
    auto* b = const_cast<ct_field_entry*>(&m.compilation.table->field_table[pair->first_index + 1]);
    b->field_flags |= FF_EXTENSION;
    oer_outcome lean = oer_encode(m, "Pair", VYR_OER, value, 0);
    oer_outcome framed = oer_encode(m, "Pair", VYR_OER, value, DEBUGPDU);
    EXPECT_EQ(lean.rc, framed.rc) << lean.text;
    EXPECT_EQ(lean.text, framed.text);
    EXPECT_NE(lean.text, "05 01 78");
    b->field_flags &= uint16_t(~FF_EXTENSION);
    VyrFreePDU(&m.world, m.pdu_of("Pair"), value);
}

} // namespace

namespace {

// A SET or SEQUENCE is written in one pass: its preamble's octets are kept free in the block
// and filled in behind its components. When the components go on in another block of the
// memory manager (its blocks hold some 4000 octets), the kept octets are filled in where they
// were; a present addition met only there cannot take the output back, and the framed road
// writes the value instead. Both give the octets of X.696: Long's preamble is the extension bit
// and flag's bit (C0 with both set, 40 with flag alone), flag BOOLEAN FF, data OCTET STRING a
// length determinant of three octets for 5000 (82 13 88) and the octets; the addition extra
// sets the extension bit, then come the bitmap as a BIT STRING's contents (02 07 80) and extra
// as an open type (01 05).
TEST(OerLeanShortRoads, APreambleKeptInABlockThatTheOutputLeaves) {
    oer_codec_register();
    codec_rows_module m("Long DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                        "Long ::= SEQUENCE { flag BOOLEAN OPTIONAL, data OCTET STRING, ...,\n"
                        "  extra INTEGER (0..255) OPTIONAL }\n"
                        "END\n",
                        "-oer");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    const std::string data(10000, 'A');  // 5000 octets AA in hex
    const struct {
        const char* label;
        std::string value;
        std::string hex;
    } rows[] = {
        {"without the addition", "{ flag TRUE, data '" + data + "'H }", "40 FF 82 13 88 " + data},
        {"with the addition", "{ flag TRUE, data '" + data + "'H, extra 5 }", "C0 FF 82 13 88 " + data + " 02 07 80 01 05"},
    };
    for (const auto& row : rows) {
        void* value = oer_value(m, "Long", row.value.c_str());
        ASSERT_NE(value, nullptr) << row.label;
        const std::string expected = codec_hex_text(codec_hex_octets(row.hex.c_str()));
        // The first encode of the type works its layout out for the one pass of the later ones.
        for (int pass = 0; pass < 2; ++pass) {
            oer_outcome lean = oer_encode(m, "Long", VYR_OER, value, 0);
            EXPECT_EQ(lean.rc, 0) << row.label << ": " << lean.text;
            EXPECT_EQ(lean.text, expected) << row.label << ", pass " << pass;
        }
        EXPECT_EQ(oer_encode(m, "Long", VYR_OER, value, DEBUGPDU).text, expected) << row.label;
        EXPECT_EQ(oer_encode(m, "Long", VYR_OER, value, 0, 6000).text, expected) << row.label;
        VyrFreePDU(&m.world, m.pdu_of("Long"), value);
    }
}

} // namespace
