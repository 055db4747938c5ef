// The proof of an OER decode, and of an encode: for a type whose constraints the decoder tests as it reads (ranges,
// enumerators, single sizes), a decode that met nothing outside them leaves the end-of-decode
// check its end state only. These rows decode each encoding with the proof and with every check
// walking the value, and require the same outcome byte for byte: the code, the message and the
// value printed. The encodings that break a constraint must fail; the others must decode. The
// encode rows take the values that a decode without the check returns and encode them with the
// proof (the encoders testing the constraints as they write) and with the check walking first:
// the same code and message, and for a value inside its constraints the row's own octets.
//
// Working (X.696): Msg is extensible with one OPTIONAL component, so its preamble is two bits,
// the extension bit then opt's (clause 16.2.2): 00 (no extension, opt absent) or 40 (opt
// present). Then n INTEGER (0..7) and s INTEGER (-5..5) in one octet each (clause 10.3: unsigned
// and signed one-octet ranges), e, f, g ENUMERATED values below 128 in one octet (clause 11), the
// BIT STRING (SIZE (2..4)) as a length determinant, the unused-bits octet and the bits (clause
// 15.3: '101'B is 02 05 A0), the OCTET STRING (SIZE (1..2)) as a length and the octets (clause
// 17.3), the SEQUENCE OF as the quantity field (clause 21: a length octet 01, then the count)
// and its INTEGER (0..3) elements in one octet each, the CHOICE as its tag (clause 20: context
// class 10 and the number: 80 a, 81 b, 82 the extension c, whose value comes as an open type,
// a length and its contents), opt INTEGER (10..20) in one octet.
//   Base: 00, n 5, s -2 (FE), e b (01), f y (07), g q (01), bits '101'B, octs 'AB'H, list {2},
//   pick a TRUE (80 FF).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/oer/oer_proof.h"

namespace {

constexpr const char* MODULE =
    "Proof DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Msg ::= SEQUENCE { n INTEGER (0..7), s INTEGER (-5..5), e ENUMERATED { a, b, c },\n"
    "  f ENUMERATED { x(3), y(7), z(1) }, g ENUMERATED { p, q, ..., r },\n"
    "  bits BIT STRING (SIZE (2..4)), octs OCTET STRING (SIZE (1..2)),\n"
    "  list SEQUENCE (SIZE (1..2)) OF INTEGER (0..3),\n"
    "  pick CHOICE { a BOOLEAN, b NULL, ..., c INTEGER (0..1) },\n"
    "  opt INTEGER (10..20) OPTIONAL, ... }\n"
    "Plain ::= SEQUENCE { v IA5String }\n"
    "END\n";

struct outcome {
    int32_t rc = 0;
    std::string text;  // the message, or the value printed
};

outcome decode(codec_rows_module& m, const char* type, const std::vector<unsigned char>& octets) {
    int32_t pdu = m.pdu_of(type);
    EXPECT_NE(pdu, 0) << type;
    std::vector<unsigned char> input = octets;
    VyrBuf in{int32_t(input.size()), input.data()};
    void* value = nullptr;
    outcome o;
    o.rc = vyrDecode(&m.world, &pdu, &in, &value);
    if (o.rc != 0) {
        o.text = vyrGetErrorMsg(&m.world);
        return o;
    }
    o.text = codec_folded_print(codec_print(m, pdu, value));
    EXPECT_EQ(VyrFreePDU(&m.world, pdu, value), 0);
    return o;
}

// The encoding of `value` (PDU `pdu`), or the message of the failure.
outcome encode(codec_rows_module& m, int32_t pdu, void* value) {
    VyrBuf out{0, nullptr};
    outcome o;
    o.rc = vyrEncode(&m.world, pdu, value, &out);
    if (o.rc != 0) {
        o.text = vyrGetErrorMsg(&m.world);
        return o;
    }
    o.text = codec_hex_text(out.value, size_t(out.length));
    vyrFreeBuf(&m.world, out.value);
    return o;
}

struct proof_off {
    proof_off() { oer_proof_skip_enable(false); }
    ~proof_off() { oer_proof_skip_enable(true); }
};

struct proof_row {
    const char* label;
    std::string hex;
    bool passes;
};

const proof_row rows[] = {
    {"base", "00 05 FE 01 07 01 02 05 A0 01 AB 01 01 02 80 FF", true},
    {"n 9", "00 09 FE 01 07 01 02 05 A0 01 AB 01 01 02 80 FF", false},
    {"s 6", "00 05 06 01 07 01 02 05 A0 01 AB 01 01 02 80 FF", false},
    {"s -6", "00 05 FA 01 07 01 02 05 A0 01 AB 01 01 02 80 FF", false},
    {"s -5", "00 05 FB 01 07 01 02 05 A0 01 AB 01 01 02 80 FF", true},
    {"e 3", "00 05 FE 03 07 01 02 05 A0 01 AB 01 01 02 80 FF", false},
    {"f 0", "00 05 FE 01 00 01 02 05 A0 01 AB 01 01 02 80 FF", false},
    {"f 5", "00 05 FE 01 05 01 02 05 A0 01 AB 01 01 02 80 FF", false},
    {"f z", "00 05 FE 01 01 01 02 05 A0 01 AB 01 01 02 80 FF", true},
    {"g r", "00 05 FE 01 07 02 02 05 A0 01 AB 01 01 02 80 FF", true},
    {"bits of 1", "00 05 FE 01 07 01 02 07 80 01 AB 01 01 02 80 FF", false},
    {"bits of 4", "00 05 FE 01 07 01 02 04 B0 01 AB 01 01 02 80 FF", true},
    {"octs of 3", "00 05 FE 01 07 01 02 05 A0 03 AB CD EF 01 01 02 80 FF", false},
    {"octs of 0", "00 05 FE 01 07 01 02 05 A0 00 01 01 02 80 FF", false},
    {"list of 0", "00 05 FE 01 07 01 02 05 A0 01 AB 01 00 80 FF", false},
    {"list of 3", "00 05 FE 01 07 01 02 05 A0 01 AB 01 03 00 01 02 80 FF", false},
    {"list element 4", "00 05 FE 01 07 01 02 05 A0 01 AB 01 01 04 80 FF", false},
    {"pick b", "00 05 FE 01 07 01 02 05 A0 01 AB 01 01 02 81", true},
    {"pick c 1", "00 05 FE 01 07 01 02 05 A0 01 AB 01 01 02 82 01 01", true},
    {"pick c 2", "00 05 FE 01 07 01 02 05 A0 01 AB 01 01 02 82 01 02", false},
    {"opt 15", "40 05 FE 01 07 01 02 05 A0 01 AB 01 01 02 80 FF 0F", true},
    {"opt 25", "40 05 FE 01 07 01 02 05 A0 01 AB 01 01 02 80 FF 19", false},
};

TEST(OerProof, TheProvedTypes) {
    oer_codec_register();
    codec_rows_module m(MODULE, "-oer");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    EXPECT_TRUE(oer_type_proved(&m.world, uint32_t(m.compilation.type_index_named("Msg"))));
    // The decoder tests a character string's built-in alphabet as it stores the characters.
    EXPECT_TRUE(oer_type_proved(&m.world, uint32_t(m.compilation.type_index_named("Plain"))));
}

TEST(OerProof, DecodesWithTheProofEndAsTheFullCheckEnds) {
    oer_codec_register();
    codec_rows_module m(MODULE, "-oer");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    ASSERT_EQ(vyrSetEncodingRules(&m.world, VYR_OER), 0);
    for (const auto& row : rows) {
        std::vector<unsigned char> octets = codec_hex_octets(row.hex.c_str());
        outcome proved = decode(m, "Msg", octets);
        outcome walked;
        {
            proof_off off;
            walked = decode(m, "Msg", octets);
        }
        EXPECT_EQ(proved.rc == 0, row.passes) << row.label << ": " << proved.text;
        EXPECT_EQ(proved.rc, walked.rc) << row.label;
        EXPECT_EQ(proved.text, walked.text) << row.label;
    }
}

TEST(OerProof, EncodesWithTheProofEndAsTheFullCheckEnds) {
    oer_codec_register();
    codec_rows_module m(MODULE, "-oer");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    ASSERT_EQ(vyrSetEncodingRules(&m.world, VYR_OER), 0);
    int32_t encoded = 0;
    for (const auto& row : rows) {
        std::vector<unsigned char> octets = codec_hex_octets(row.hex.c_str());
        int32_t pdu = m.pdu_of("Msg");
        VyrBuf in{int32_t(octets.size()), octets.data()};
        void* value = nullptr;
        vyrSetDecodingFlags(&m.world, CONSTRAIN);
        int32_t rc = vyrDecode(&m.world, &pdu, &in, &value);
        vyrSetDecodingFlags(&m.world, 0);
        if (rc != 0) {
            // A size outside the bound that the decoder enforces by itself gives no value.
            EXPECT_FALSE(row.passes) << row.label << ": " << vyrGetErrorMsg(&m.world);
            continue;
        }
        ++encoded;
        outcome proved = encode(m, pdu, value);
        outcome walked;
        {
            proof_off off;
            walked = encode(m, pdu, value);
        }
        EXPECT_EQ(proved.rc == 0, row.passes) << row.label << ": " << proved.text;
        EXPECT_EQ(proved.rc, walked.rc) << row.label;
        EXPECT_EQ(proved.text, walked.text) << row.label;
        if (row.passes) {
            EXPECT_EQ(proved.text, codec_hex_text(octets.data(), octets.size())) << row.label;
        }
        EXPECT_EQ(VyrFreePDU(&m.world, pdu, value), 0);
    }
    // Every row but those the decoder refuses by itself reached the encoder.
    EXPECT_GE(encoded, 18);
}

} // namespace
