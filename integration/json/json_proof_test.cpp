// The proof of a JSON decode: for a type whose constraints the decoder tests as it reads
// (ranges, enumerators, single sizes), a decode that met nothing outside them leaves the
// end-of-decode check its end state only. These rows decode each text with the proof and with
// every check walking the value, and require the same outcome: the code, the message and the
// value printed. The texts that break a constraint must fail with the message of the row. The
// encode rows take the values that a decode without the check returns and encode them with the
// proof (the encoders testing the constraints as they write) and with the check walking first:
// the same code and message, and for a value inside its constraints the text of the row (its
// members in the order of the components, compact).
//
// Working (X.697): Msg is a SEQUENCE, so a JSON object with one member per component present,
// named by its identifier (clause 24); an INTEGER a JSON number (clause 19), an ENUMERATED the
// identifier of the enumerator as a JSON string (clause 20), a BOOLEAN true or false (clause 18),
// a NULL null (clause 21). The BIT STRING (SIZE (2..4)) has no fixed size, so it is the object
// {"value": hexadecimal string of the bits padded with 0 bits to whole octets, "length": the
// count of bits} (clause 22): '101'B is {"value":"A0","length":3}. The OCTET STRING its octets as
// a hexadecimal string (clause 23). The SEQUENCE OF a JSON array of its elements (clause 25). The
// CHOICE an object of one member named by the alternative (clause 27).
//   Base: n 5, s -2, e b, f y, g q, bits '101'B, octs 'AB'H, list {2}, pick a TRUE.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/json/json_codec.h"
#include "runtime/codecs/json/json_proof.h"

namespace {

constexpr const char* MODULE =
    "Proof DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Msg ::= SEQUENCE { n INTEGER (0..7), s INTEGER (-5..5), e ENUMERATED { a, b, c },\n"
    "  f ENUMERATED { x(3), y(7), z(1) }, g ENUMERATED { p, q, ..., r },\n"
    "  bits BIT STRING (SIZE (2..4)), octs OCTET STRING (SIZE (1..2)),\n"
    "  list SEQUENCE (SIZE (1..2)) OF INTEGER (0..3),\n"
    "  pick CHOICE { a BOOLEAN, b NULL, ..., c INTEGER (0..1) },\n"
    "  opt INTEGER (10..20) OPTIONAL, ..., added INTEGER (0..1) OPTIONAL }\n"
    "Plain ::= SEQUENCE { v IA5String }\n"
    "Big ::= INTEGER\n"
    "END\n";

struct outcome {
    int32_t rc = 0;
    std::string text;  // the message, or the value printed
};

outcome decode(codec_rows_module& m, const char* type, const std::string& text) {
    int32_t pdu = m.pdu_of(type);
    EXPECT_NE(pdu, 0) << type;
    std::string input = text;
    VyrBuf in{int32_t(input.size()), reinterpret_cast<unsigned char*>(input.data())};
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

// The compact JSON text of `value` (PDU `pdu`) under the encoding flags `flags`, or the message
// of the failure; with `room` non-zero into a caller's buffer of that many octets. Under
// DETERMINE_ENC_LENGTH the text is the length counted.
outcome encode(codec_rows_module& m, int32_t pdu, void* value, uint32_t flags = 0, int32_t room = 0) {
    std::vector<char> buffer(size_t(room > 0 ? room : 1), '#');
    VyrBuf out{0, nullptr};
    if (room > 0) {
        flags |= BUFFER_PROVIDED;
        out = VyrBuf{room, reinterpret_cast<unsigned char*>(buffer.data())};
    }
    vyrSetEncodingFlags(&m.world, flags);
    outcome o;
    o.rc = vyrEncode(&m.world, pdu, value, &out);
    vyrSetEncodingFlags(&m.world, 0);
    if (o.rc != 0) {
        o.text = vyrGetErrorMsg(&m.world);
        return o;
    }
    if (flags & DETERMINE_ENC_LENGTH) {
        o.text = std::to_string(out.length);
        return o;
    }
    o.text.assign(reinterpret_cast<const char*>(out.value), size_t(out.length));
    if (room == 0)
        vyrFreeBuf(&m.world, out.value);
    return o;
}

struct proof_off {
    proof_off() { json_proof_skip_enable(false); }
    ~proof_off() { json_proof_skip_enable(true); }
};

// The text of Msg with the member `name` given `value` in place of the base's (a name not in
// the base is added at the end).
std::string msg(const std::string& name = "", const std::string& value = "") {
    const std::pair<const char*, const char*> base[] = {
        {"n", "5"}, {"s", "-2"}, {"e", "\"b\""}, {"f", "\"y\""}, {"g", "\"q\""},
        {"bits", "{\"value\":\"A0\",\"length\":3}"}, {"octs", "\"AB\""}, {"list", "[2]"},
        {"pick", "{\"a\":true}"},
    };
    std::string text = "{";
    bool replaced = false;
    for (const auto& [member, given] : base) {
        if (text.size() > 1)
            text += ",";
        text += std::string("\"") + member + "\":" + (name == member ? value : given);
        replaced = replaced || name == member;
    }
    if (!name.empty() && !replaced)
        text += ",\"" + name + "\":" + value;
    return text + "}";
}

struct proof_row {
    const char* label;
    std::string text;
    const char* message;  // the message of a refused text, null for a text that decodes
};

const proof_row rows[] = {
    {"base", msg(), nullptr},
    {"n 9", msg("n", "9"),
     "D0062S: Value range constraint violated, value = 9; check field 'n' (type: INTEGER) of PDU #1 'Msg'.\n"},
    {"s 6", msg("s", "6"),
     "D0062S: Value range constraint violated, value = 6; check field 's' (type: INTEGER) of PDU #1 'Msg'.\n"},
    {"s -6", msg("s", "-6"),
     "D0062S: Value range constraint violated, value = -6; check field 's' (type: INTEGER) of PDU #1 'Msg'.\n"},
    {"s -5", msg("s", "-5"), nullptr},
    {"e unknown", msg("e", "\"d\""),
     "D0366S: Value not among the ENUMERATED: 'd'; check PDU #1 'Msg' at line 1 position 21.\n"},
    {"f z", msg("f", "\"z\""), nullptr},
    {"g r, an extension enumerator", msg("g", "\"r\""), nullptr},
    {"bits of 1", msg("bits", "{\"value\":\"80\",\"length\":1}"),
     "D0063S: Size constraint violated, length of value = 1; check field 'bits' (type: BIT STRING) of PDU #1 'Msg'.\n"},
    {"bits of 4", msg("bits", "{\"value\":\"B0\",\"length\":4}"), nullptr},
    {"bits of 5", msg("bits", "{\"value\":\"B8\",\"length\":5}"),
     "D0365S: Illegal encoding of BIT STRING; check PDU #1 'Msg' at line 1 position 70.\n"},
    {"octs of 3", msg("octs", "\"ABCDEF\""),
     "D0063S: Size constraint violated, length of value = 2; check PDU #1 'Msg' at line 1 position 84.\n"},
    {"octs of 0", msg("octs", "\"\""),
     "D0063S: Size constraint violated, length of value = 0; check field 'octs' (type: OCTET STRING) of PDU #1 'Msg'.\n"},
    {"list of 0", msg("list", "[]"),
     "D0077S: Size constraint violated, number of SET OF/SEQUENCE OF components = 0; check field 'list' (type: SEQUENCE OF) of PDU #1 'Msg'.\n"},
    {"list of 3", msg("list", "[0,1,2]"),
     "D0063S: Size constraint violated, length of value = 2; check field 'list' (type: SEQUENCE OF) of PDU #1 'Msg' at line 1 position 95.\n"},
    {"list element 4", msg("list", "[4]"),
     "D0062S: Value range constraint violated, value = 4; check element #1 (type: INTEGER) of field 'list' (type: SEQUENCE OF) of PDU #1 'Msg'.\n"},
    {"pick b", msg("pick", "{\"b\":null}"), nullptr},
    {"pick c 1, an extension alternative", msg("pick", "{\"c\":1}"), nullptr},
    {"pick c 2", msg("pick", "{\"c\":2}"),
     "D0062S: Value range constraint violated, value = 2; check field 'c' (type: INTEGER) of field 'pick' (type: CHOICE) of PDU #1 'Msg'.\n"},
    {"opt 15", msg("opt", "15"), nullptr},
    {"opt 25", msg("opt", "25"),
     "D0062S: Value range constraint violated, value = 25; check field 'opt' (type: INTEGER) of PDU #1 'Msg'.\n"},
    {"opt null", msg("opt", "null"), nullptr},
    {"added 1, an extension addition", msg("added", "1"), nullptr},
    {"added 2", msg("added", "2"),
     "D0062S: Value range constraint violated, value = 2; check field 'added' (type: INTEGER) of PDU #1 'Msg'.\n"},
    {"unknown member", msg("zz", "[1,{\"n\":9}]"), nullptr},
};

TEST(JsonProof, TheProvedTypes) {
    json_codec_register();
    codec_rows_module m(MODULE, "-json");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    EXPECT_TRUE(json_type_proved(&m.world, uint32_t(m.compilation.type_index_named("Msg"))));
    EXPECT_TRUE(json_type_proved(&m.world, uint32_t(m.compilation.type_index_named("Big"))));
    // A character string's alphabet is no constraint the decoder tests.
    EXPECT_FALSE(json_type_proved(&m.world, uint32_t(m.compilation.type_index_named("Plain"))));
}

TEST(JsonProof, DecodesWithTheProofEndAsTheFullCheckEnds) {
    json_codec_register();
    codec_rows_module m(MODULE, "-json");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    ASSERT_EQ(vyrSetEncodingRules(&m.world, VYR_JSON), 0);
    for (const auto& row : rows) {
        outcome proved = decode(m, "Msg", row.text);
        outcome walked;
        {
            proof_off off;
            walked = decode(m, "Msg", row.text);
        }
        EXPECT_EQ(proved.rc, walked.rc) << row.label;
        EXPECT_EQ(proved.text, walked.text) << row.label;
        if (row.message) {
            EXPECT_NE(proved.rc, 0) << row.label;
            EXPECT_EQ(proved.text, row.message) << row.label;
        } else {
            EXPECT_EQ(proved.rc, 0) << row.label << ": " << proved.text;
        }
    }
}

TEST(JsonProof, EncodesWithTheProofEndAsTheFullCheckEnds) {
    json_codec_register();
    codec_rows_module m(MODULE, "-json");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    ASSERT_EQ(vyrSetEncodingRules(&m.world, VYR_JSON), 0);
    ASSERT_TRUE(json_set_options(&m.world, -1, 0));  // compact
    int32_t encoded = 0;
    for (const auto& row : rows) {
        int32_t pdu = m.pdu_of("Msg");
        std::string input = row.text;
        VyrBuf in{int32_t(input.size()), reinterpret_cast<unsigned char*>(input.data())};
        void* value = nullptr;
        vyrSetDecodingFlags(&m.world, CONSTRAIN);
        int32_t rc = vyrDecode(&m.world, &pdu, &in, &value);
        vyrSetDecodingFlags(&m.world, 0);
        if (rc != 0) {
            // A text the decoder refuses by itself gives no value.
            EXPECT_NE(row.message, nullptr) << row.label << ": " << vyrGetErrorMsg(&m.world);
            continue;
        }
        ++encoded;
        outcome proved = encode(m, pdu, value);
        outcome walked;
        {
            proof_off off;
            walked = encode(m, pdu, value);
        }
        EXPECT_EQ(proved.rc, walked.rc) << row.label;
        EXPECT_EQ(proved.text, walked.text) << row.label;
        // The same when the attempt writes into the caller's buffer, or only counts.
        outcome into_buffer = encode(m, pdu, value, 0, 256);
        EXPECT_EQ(into_buffer.rc, walked.rc) << row.label;
        EXPECT_EQ(into_buffer.text, walked.text) << row.label;
        outcome counted = encode(m, pdu, value, DETERMINE_ENC_LENGTH);
        EXPECT_EQ(counted.rc, walked.rc) << row.label;
        EXPECT_EQ(counted.text, walked.rc == 0 ? std::to_string(walked.text.size()) : walked.text) << row.label;
        if (row.message) {
            EXPECT_NE(proved.rc, 0) << row.label << ": " << proved.text;
        } else {
            EXPECT_EQ(proved.rc, 0) << row.label << ": " << proved.text;
            // A null member is absent: the base is written. An unknown member is kept (and written
            // back after the known ones) in the unknown-extension container.
            EXPECT_EQ(proved.text, std::string(row.label) == "opt null" ? msg() : row.text) << row.label;
        }
        EXPECT_EQ(VyrFreePDU(&m.world, pdu, value), 0);
    }
    // Without the check the decoder refuses only the unknown enumerator by itself (the bounds
    // of sizes are not enforced): every other row reached the encoder.
    EXPECT_EQ(encoded, 24);
}

} // namespace
