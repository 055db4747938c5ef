// The proof of a character string's built-in alphabet in an OER decode and encode: for a type
// whose strings are NumericString, PrintableString, IA5String and VisibleString without
// constraints of their own or with one permitted alphabet (FROM) alone, the decoder and the
// encoders test each character as they store or write it, and a value that passes leaves the
// end-of-call check its end state only. These rows
// decode each encoding (on both roads of the decoder), and encode the value a decode without the
// check returns, under the basic and the canonical rules, with the proof and with every check
// walking the value: the same code, message, value printed or octets, and the same findings
// left in the world.
//
// Working (X.696): Rec is a SEQUENCE without extension marker or OPTIONAL components, so it has
// no preamble (clause 16.2.1). Each of v, p, n, i is a known-multiplier character string without
// a fixed size: a length determinant in one octet (clause 8.6, short form) and one octet per
// character (clause 27.3). k INTEGER (0..9) is one unsigned octet (clause 10.3). o OCTET STRING
// (SIZE (1..2)) is a length determinant and its octets (clause 17.3).
//   Base: v "Ab" 02 41 62, p "X 1" 03 58 20 31, k 7 07, n "12 3" 04 31 32 20 33, i "a~" 02 61 7E,
//   o 'CD'H 01 CD.
// The built-in alphabets (X.680 41): NumericString the digits and space; PrintableString the
// letters, digits, space and ' ( ) + , - . / : = ?; IA5String 0-127; VisibleString 32-126.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "integration/per/check_findings.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/oer/oer_decode_frameless.h"
#include "runtime/codecs/oer/oer_proof.h"

namespace {

constexpr const char* MODULE =
    "Alphabets DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Rec ::= SEQUENCE { v VisibleString, p PrintableString, k INTEGER (0..9), n NumericString,\n"
    "  i IA5String, o OCTET STRING (SIZE (1..2)) }\n"
    "Tail ::= SEQUENCE { o OCTET STRING (SIZE (1..2)), v VisibleString }\n"
    "Lists ::= SEQUENCE { names SEQUENCE OF VisibleString, pick CHOICE { a IA5String, b INTEGER (0..3) } }\n"
    "Tail2 ::= SEQUENCE { k INTEGER (0..3), names SEQUENCE OF PrintableString }\n"
    "Narrowed ::= SEQUENCE { v VisibleString (FROM (\"a\"..\"z\")) }\n"
    "Free ::= SEQUENCE { u UTF8String }\n"
    "Sized ::= SEQUENCE { v VisibleString (FROM (\"a\"..\"z\")) (SIZE (1..4)) }\n"
    "END\n";

struct outcome {
    int32_t rc = 0;
    std::string text;  // the message, the value printed or the octets
    check_findings findings;
    bool operator==(const outcome& o) const { return rc == o.rc && text == o.text && findings == o.findings; }
};

std::ostream& operator<<(std::ostream& out, const outcome& o) {
    return out << "rc " << o.rc << " " << o.text << o.findings;
}

struct proof_off {
    proof_off() { oer_proof_skip_enable(false); }
    ~proof_off() { oer_proof_skip_enable(true); }
};

// The decoder with frames alone (the road without frames off).
struct frames_only {
    frames_only() { oer_frameless_road_enable(false); }
    ~frames_only() { oer_frameless_road_enable(true); }
};

outcome decode(codec_rows_module& m, const char* type, const std::vector<unsigned char>& octets) {
    int32_t pdu = m.pdu_of(type);
    std::vector<unsigned char> input = octets;
    VyrBuf in{int32_t(input.size()), input.data()};
    void* value = nullptr;
    check_findings::spoil(&m.world, &input);
    outcome o;
    o.rc = vyrDecode(&m.world, &pdu, &in, &value);
    o.findings = check_findings::of(&m.world);
    if (o.rc != 0) {
        o.text = vyrGetErrorMsg(&m.world);
        return o;
    }
    o.text = codec_folded_print(codec_print(m, pdu, value));
    EXPECT_EQ(VyrFreePDU(&m.world, pdu, value), 0);
    return o;
}

outcome encode(codec_rows_module& m, int32_t pdu, void* value) {
    VyrBuf out{0, nullptr};
    check_findings::spoil(&m.world, &out);
    outcome o;
    o.rc = vyrEncode(&m.world, pdu, value, &out);
    o.findings = check_findings::of(&m.world);
    if (o.rc != 0) {
        o.text = vyrGetErrorMsg(&m.world);
        return o;
    }
    o.text = codec_hex_text(out.value, size_t(out.length));
    vyrFreeBuf(&m.world, out.value);
    return o;
}

struct alphabet_row {
    const char* type;
    const char* label;
    const char* hex;
    const char* refusal;  // the message of a value refused by an alphabet or its range, after its
                          // letter (D decoding, E encoding) and before the PDU (pdu_named); null
                          // for a value that passes
};

// The character a refusal names is the first one outside the alphabet (a printable one quoted,
// any other as the four octets of its code).
const alphabet_row rows[] = {
    {"Rec", "base", "02 41 62 03 58 20 31 07 04 31 32 20 33 02 61 7E 01 CD", nullptr},
    {"Rec", "every string empty", "00 00 07 00 00 01 CD", nullptr},
    {"Rec", "i empty, the trail's number from o", "02 41 62 03 58 20 31 07 04 31 32 20 33 00 02 CD EF",
     nullptr},
    {"Rec", "p ' ( ) + , - . / : = ?",
     "02 41 62 0B 27 28 29 2B 2C 2D 2E 2F 3A 3D 3F 07 04 31 32 20 33 02 61 7E 01 CD", nullptr},
    {"Rec", "i NUL and DEL", "02 41 62 03 58 20 31 07 04 31 32 20 33 02 00 7F 01 CD", nullptr},
    {"Rec", "v DEL", "02 41 7F 03 58 20 31 07 04 31 32 20 33 02 61 7E 01 CD",
     "0064S: Permitted alphabet constraint violated, bad character: {0,0,0,127}; "
     "check field 'v' (type: VisibleString)"},
    {"Rec", "v unit separator", "02 1F 62 03 58 20 31 07 04 31 32 20 33 02 61 7E 01 CD",
     "0064S: Permitted alphabet constraint violated, bad character: {0,0,0,31}; "
     "check field 'v' (type: VisibleString)"},
    {"Rec", "p asterisk", "02 41 62 03 58 2A 31 07 04 31 32 20 33 02 61 7E 01 CD",
     "0064S: Permitted alphabet constraint violated, bad character: '*'; "
     "check field 'p' (type: PrintableString)"},
    {"Rec", "p commercial at", "02 41 62 03 40 20 31 07 04 31 32 20 33 02 61 7E 01 CD",
     "0064S: Permitted alphabet constraint violated, bad character: '@'; "
     "check field 'p' (type: PrintableString)"},
    {"Rec", "n letter", "02 41 62 03 58 20 31 07 04 31 41 20 33 02 61 7E 01 CD",
     "0064S: Permitted alphabet constraint violated, bad character: 'A'; "
     "check field 'n' (type: NumericString)"},
    {"Rec", "i octet 80", "02 41 62 03 58 20 31 07 04 31 32 20 33 02 61 80 01 CD",
     "0064S: Permitted alphabet constraint violated, bad character: {0,0,0,128}; "
     "check field 'i' (type: IA5String)"},
    {"Rec", "k 10 after good strings", "02 41 62 03 58 20 31 0A 04 31 32 20 33 02 61 7E 01 CD",
     "0062S: Value range constraint violated, value = 10; check field 'k' (type: INTEGER)"},
    // Strings as list elements and as a CHOICE alternative: the list's quantity field (a length
    // octet and the count, X.696 21), then each element; the CHOICE's tag (80 a, 81 b, X.696 20).
    {"Lists", "names Ab c, pick a x", "01 02 02 41 62 01 63 80 01 78", nullptr},
    {"Lists", "names none, pick b 2", "01 00 81 02", nullptr},
    {"Lists", "names Ab, pick a empty", "01 01 02 41 62 80 00", nullptr},
    {"Lists", "an element with DEL", "01 02 02 41 62 02 41 7F 80 00",
     "0064S: Permitted alphabet constraint violated, bad character: {0,0,0,127}; "
     "check element #2 (type: VisibleString) of field 'names' (type: SEQUENCE OF)"},
    {"Lists", "pick a octet 80", "01 00 80 01 80",
     "0064S: Permitted alphabet constraint violated, bad character: {0,0,0,128}; "
     "check field 'a' (type: IA5String) of field 'pick' (type: CHOICE)"},
    {"Tail2", "names A b: the count after the last element", "00 01 02 01 41 01 62", nullptr},
    {"Tail2", "no names", "03 01 00", nullptr},
    {"Tail2", "names with an asterisk", "00 01 01 01 2A",
     "0064S: Permitted alphabet constraint violated, bad character: '*'; "
     "check element #1 (type: PrintableString) of field 'names' (type: SEQUENCE OF)"},
    // A permitted alphabet: the built-in alphabet's characters "a" to "z" only.
    {"Narrowed", "v az", "02 61 7A", nullptr},
    {"Narrowed", "v empty", "00", nullptr},
    {"Narrowed", "v A", "02 61 41",
     "0064S: Permitted alphabet constraint violated, bad character: 'A'; "
     "check field 'v' (type: VisibleString)"},
    {"Narrowed", "v DEL", "01 7F",
     "0064S: Permitted alphabet constraint violated, bad character: {0,0,0,127}; "
     "check field 'v' (type: VisibleString)"},
    // The trail's number from the last string's last character.
    {"Tail", "v Ab", "01 CD 02 41 62", nullptr},
    {"Tail", "v empty", "01 CD 00", nullptr},
    {"Tail", "v ~", "01 CD 01 7E", nullptr},
    {"Tail", "v DEL", "01 CD 02 41 7F",
     "0064S: Permitted alphabet constraint violated, bad character: {0,0,0,127}; "
     "check field 'v' (type: VisibleString)"},
};

// How a message names the PDU of `type`: a decode names its type too.
std::string pdu_named(codec_rows_module& m, const char* type, bool decoding) {
    std::string number = "PDU #" + std::to_string(m.pdu_of(type));
    std::string name = std::string("'") + type + "'.\n";
    return decoding ? number + " (type: " + type + ") of " + number + " " + name : number + " " + name;
}

class OerAlphabetProof : public ::testing::TestWithParam<int32_t> {};

TEST(OerAlphabetProofTypes, TheStringsOfABuiltInAlphabetAloneAreProved) {
    oer_codec_register();
    codec_rows_module m(MODULE, "-oer -coer");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    EXPECT_TRUE(oer_type_proved(&m.world, uint32_t(m.compilation.type_index_named("Rec"))));
    EXPECT_TRUE(oer_type_proved(&m.world, uint32_t(m.compilation.type_index_named("Lists"))));
    // So are those whose one constraint is a permitted alphabet. A permitted alphabet with a SIZE
    // is tested by the check alone; a UTF8String has no built-in alphabet the check tests in place.
    EXPECT_TRUE(oer_type_proved(&m.world, uint32_t(m.compilation.type_index_named("Narrowed"))));
    EXPECT_FALSE(oer_type_proved(&m.world, uint32_t(m.compilation.type_index_named("Sized"))));
    EXPECT_FALSE(oer_type_proved(&m.world, uint32_t(m.compilation.type_index_named("Free"))));
}

TEST_P(OerAlphabetProof, DecodesEndAsTheFullCheckEnds) {
    oer_codec_register();
    codec_rows_module m(MODULE, "-oer -coer");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    ASSERT_EQ(vyrSetEncodingRules(&m.world, GetParam()), 0);
    for (const auto& row : rows) {
        std::vector<unsigned char> octets = codec_hex_octets(row.hex);
        outcome proved = decode(m, row.type, octets);
        outcome framed;
        {
            frames_only framed_road;
            framed = decode(m, row.type, octets);
        }
        outcome walked;
        {
            proof_off off;
            walked = decode(m, row.type, octets);
        }
        EXPECT_EQ(proved, walked) << row.label;
        EXPECT_EQ(framed, walked) << row.label << " (with frames)";
        if (row.refusal) {
            EXPECT_NE(proved.rc, 0) << row.label;
            EXPECT_EQ(proved.text, std::string("D") + row.refusal + " of " + pdu_named(m, row.type, true))
                << row.label;
        } else {
            EXPECT_EQ(proved.rc, 0) << row.label << ": " << proved.text;
        }
    }
}

TEST_P(OerAlphabetProof, EncodesEndAsTheFullCheckEnds) {
    oer_codec_register();
    codec_rows_module m(MODULE, "-oer -coer");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    ASSERT_EQ(vyrSetEncodingRules(&m.world, GetParam()), 0);
    for (const auto& row : rows) {
        std::vector<unsigned char> octets = codec_hex_octets(row.hex);
        int32_t pdu = m.pdu_of(row.type);
        VyrBuf in{int32_t(octets.size()), octets.data()};
        void* value = nullptr;
        // The value as given, without the check.
        vyrSetDecodingFlags(&m.world, CONSTRAIN);
        ASSERT_EQ(vyrDecode(&m.world, &pdu, &in, &value), 0) << row.label << ": " << vyrGetErrorMsg(&m.world);
        vyrSetDecodingFlags(&m.world, 0);
        outcome proved = encode(m, pdu, value);
        outcome walked;
        {
            proof_off off;
            walked = encode(m, pdu, value);
        }
        EXPECT_EQ(proved, walked) << row.label;
        if (row.refusal) {
            EXPECT_NE(proved.rc, 0) << row.label;
            EXPECT_EQ(proved.text, std::string("E") + row.refusal + " of " + pdu_named(m, row.type, false))
                << row.label;
        } else {
            EXPECT_EQ(proved.text, codec_hex_text(octets.data(), octets.size())) << row.label;
            // The check of an encode tests the strings without frames; after a decode it walks
            // the top level's components with frames: both leave the same findings.
            outcome decoded;
            {
                proof_off off;
                decoded = decode(m, row.type, octets);
            }
            EXPECT_EQ(walked.findings, decoded.findings) << row.label;
        }
        EXPECT_EQ(VyrFreePDU(&m.world, pdu, value), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, OerAlphabetProof, ::testing::Values(VYR_OER, VYR_COER),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return std::string(info.param == VYR_OER ? "Basic" : "Canonical");
                         });

} // namespace
