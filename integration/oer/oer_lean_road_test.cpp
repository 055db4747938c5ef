// The roads of an OER call: a call that traces, records positions or follows relations walks
// every value through the full dispatchers; any other call takes the lean road (SEQUENCE and SET
// components decoded and encoded in one frame each, the preamble's size and the relay
// placeholder kept per type). Both roads must give the same octets, the same values and the
// same messages. Each row's octets are worked out by hand from X.696.
//
// Working (X.696): Msg is extensible with b OPTIONAL and c DEFAULT in its root, so its preamble is
// one octet of three bits, the extension bit, then b's and c's (clause 16.2); a, c and f INTEGER
// (0..255) are one unsigned octet (clause 10.3), b BOOLEAN one octet FF (clause 9); Inner's
// preamble is one octet with p's bit, p OCTET STRING (SIZE (1..4)) a length octet and the octets
// (clause 17.3), q ENUMERATED below 128 one octet (clause 11); e CHOICE is its tag, context
// class 10 and the number (80 x, 81 y; clause 20), then the alternative. An extension addition
// sets the extension bit, then comes the bitmap as a BIT STRING's contents (length 02, unused bits
// 07, bitmap 80) and the addition as an open type (length 01, contents) (clause 16.4). Canonical
// OER leaves out a DEFAULT component equal to its default (clause 16.3).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "integration/oer/oer_encode_roads.h"
#include "runtime/codecs/oer/oer_codec.h"

namespace {

constexpr const char* MODULE =
    "Lean DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Msg ::= SEQUENCE { a INTEGER (0..255), b BOOLEAN OPTIONAL, c INTEGER (0..255) DEFAULT 7,\n"
    "  d Inner, e CHOICE { x NULL, y INTEGER (0..255) }, ..., f INTEGER (0..255) OPTIONAL }\n"
    "Inner ::= SEQUENCE { p OCTET STRING (SIZE (1..4)) OPTIONAL, q ENUMERATED { r, s, t } }\n"
    "END\n";

// The flags that send a call down the full road and change no octet or value: a decode that
// follows relations (the module has none), an encode that traces.
constexpr uint32_t FULL_DECODE = AUTOMATIC_ENCDEC;
constexpr uint32_t FULL_ENCODE = DEBUGPDU;

oer_outcome decode(codec_rows_module& m, int32_t rules, const std::string& hex, uint32_t flags) {
    vyrSetEncodingRules(&m.world, rules);
    vyrSetDecodingFlags(&m.world, flags);
    std::vector<unsigned char> input = codec_hex_octets(hex.c_str());
    VyrBuf in{int32_t(input.size()), input.data()};
    int32_t pdu = m.pdu_of("Msg");
    void* value = nullptr;
    oer_outcome d;
    d.rc = vyrDecode(&m.world, &pdu, &in, &value);
    if (d.rc == 0) {
        d.text = codec_folded_print(codec_print(m, pdu, value));
        EXPECT_EQ(VyrFreePDU(&m.world, pdu, value), 0);
    } else {
        d.text = vyrGetErrorMsg(&m.world);
    }
    vyrSetDecodingFlags(&m.world, 0);
    return d;
}

TEST(OerLeanRoad, BothRoadsWriteAndReadTheSameOctets) {
    oer_codec_register();
    codec_rows_module m(MODULE, "-oer -coer");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    const struct {
        const char* label;
        int32_t rules;
        const char* value;
        const char* hex;
    } rows[] = {
        {"absent parts", VYR_OER, "{ a 5, d { q s }, e x : NULL }", "00 05 00 01 80"},
        {"every root part", VYR_OER, "{ a 200, b TRUE, c 9, d { p 'ABCD'H, q t }, e y : 3 }",
         "60 C8 FF 09 80 02 AB CD 02 81 03"},
        {"an addition", VYR_OER, "{ a 1, d { q r }, e x : NULL, f 4 }", "80 01 00 00 80 02 07 80 01 04"},
        {"the default written", VYR_OER, "{ a 200, b TRUE, c 7, d { p 'AB'H, q r }, e y : 0 }",
         "60 C8 FF 07 80 01 AB 00 81 00"},
        {"the default left out", VYR_COER, "{ a 200, b TRUE, c 7, d { p 'AB'H, q r }, e y : 0 }",
         "40 C8 FF 80 01 AB 00 81 00"},
    };
    for (const auto& row : rows) {
        void* value = oer_value(m, "Msg", row.value);
        ASSERT_NE(value, nullptr) << row.label;
        std::string expected = codec_hex_text(codec_hex_octets(row.hex));
        oer_outcome lean = oer_encode(m, "Msg", row.rules, value, 0);
        oer_outcome full = oer_encode(m, "Msg", row.rules, value, FULL_ENCODE);
        EXPECT_EQ(lean.rc, 0) << row.label << ": " << lean.text;
        EXPECT_EQ(lean.text, expected) << row.label;
        EXPECT_EQ(full.text, expected) << row.label;
        VyrFreePDU(&m.world, m.pdu_of("Msg"), value);

        oer_outcome lean_value = decode(m, row.rules, expected, 0);
        oer_outcome full_value = decode(m, row.rules, expected, FULL_DECODE);
        EXPECT_EQ(lean_value.rc, 0) << row.label << ": " << lean_value.text;
        EXPECT_EQ(lean_value.text, full_value.text) << row.label;
    }
}

TEST(OerLeanRoad, BothRoadsNameTheSameLevelOfABadValue) {
    oer_codec_register();
    codec_rows_module m(MODULE, "-oer");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    // q ENUMERATED 3 (no enumerator), p of five octets (beyond SIZE (1..4)), the input cut
    // inside d, and an extension bitmap whose length determinant says 0 (the messages of the
    // last one names no component).
    const char* rows[] = {"00 05 00 03 80", "00 05 80 05 01 02 03 04 05 00 80", "60 C8 FF 09 80 02 AB",
                          "80 01 00 00 80 00"};
    for (const char* hex : rows) {
        oer_outcome lean = decode(m, VYR_OER, hex, 0);
        oer_outcome full = decode(m, VYR_OER, hex, FULL_DECODE);
        EXPECT_NE(lean.rc, 0) << hex;
        EXPECT_EQ(lean.rc, full.rc) << hex;
        EXPECT_EQ(lean.text, full.text) << hex;
        if (std::string(hex) != "80 01 00 00 80 00") {
            EXPECT_NE(lean.text.find("check field"), std::string::npos) << hex << ": " << lean.text;
        }
    }
}

} // namespace
