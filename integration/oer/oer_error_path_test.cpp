// OER decoding and encoding errors name the place where they arise: the component and type names
// of every level from the failing value out to the PDU, a type without a name of its own shown
// by its kind's name. The levels of a decode that prints no trace and follows no relations name
// anonymous types only when a message is written; these rows hold the messages to the same text
// on every road (relations followed, a printed trace), byte for byte.
//
// Working (X.696): Outer ::= SEQUENCE { id INTEGER (0..7), inner Inner, pick CHOICE { a INTEGER
//   (0..3), b SEQUENCE { level Level }, c NULL } } with Inner ::= SEQUENCE { flag BOOLEAN, code
//   OCTET STRING (SIZE (2)) }, Level ::= ENUMERATED { low, high, mid }. No optional component, so
//   no preamble; id and a in one octet (clause 10.3: range within 0..255), BOOLEAN FF, code's two
//   octets without a length (clause 17.1: fixed size), the CHOICE's tag (clause 20: context class
//   bits 10, number in six bits) 80 for a, 81 for b, 82 for c, an ENUMERATED value below 128 in
//   one octet (clause 11).
//   "05 FF AB": id 5, flag TRUE, then one of code's two octets: the input ends inside 'code'.
//   "05 FF AB CD 85": the tag of context number 5, no alternative of pick.
// (The level of 'level' shows the kind of its type, and the PDU's own level is named again
// before the PDU: the messages as the decoder has always written them.)
//   "05 FF AB CD 81 03": pick b, level 3: no enumerator of 3.
//   Levels ::= SEQUENCE (SIZE (1..4)) OF Level: the quantity field (clause 21: a length octet 01,
//   then the count 02), then each element: "01 02 02 03", the second element 3.
// Encoding without the constraint check: id 300 does not fit the one octet of INTEGER (0..7).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/oer/oer_codec.h"

namespace {

constexpr const char* MODULE =
    "Ctx DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Outer ::= SEQUENCE { id INTEGER (0..7), inner Inner,\n"
    "  pick CHOICE { a INTEGER (0..3), b SEQUENCE { level Level }, c NULL } }\n"
    "Inner ::= SEQUENCE { flag BOOLEAN, code OCTET STRING (SIZE (2)) }\n"
    "Level ::= ENUMERATED { low, high, mid }\n"
    "Levels ::= SEQUENCE (SIZE (1..4)) OF Level\n"
    "END\n";

struct failure {
    int32_t rc = 0;
    std::string message;
};

failure decode(codec_rows_module& m, const char* type, const char* hex, uint32_t flags) {
    int32_t pdu = m.pdu_of(type);
    EXPECT_NE(pdu, 0) << type;
    vyrSetEncodingRules(&m.world, VYR_OER);
    vyrSetDecodingFlags(&m.world, flags);
    std::vector<unsigned char> input = codec_hex_octets(hex);
    VyrBuf in{int32_t(input.size()), input.data()};
    void* value = nullptr;
    failure f;
    f.rc = vyrDecode(&m.world, &pdu, &in, &value);
    const char* text = vyrGetErrorMsg(&m.world);
    f.message = text ? text : "";
    EXPECT_EQ(value, nullptr) << type << " " << hex;
    vyrSetDecodingFlags(&m.world, 0);
    return f;
}

TEST(OerErrorPath, DecodeMessagesNameEveryLevelOnEveryRoad) {
    oer_codec_register();
    codec_rows_module m(MODULE, "-oer");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    const struct {
        const char* type;
        const char* hex;
        const char* message;
    } rows[] = {
        {"Outer", "05 FF AB",
         "D0081S: End of input reached before message was fully decoded; check field 'code' (type: OCTET STRING) "
         "of field 'inner' (type: SEQUENCE) of PDU #1 'Outer'.\n"},
        {"Outer", "05 FF AB CD 85",
         "D0047E: Tag not recognized: [5]; check field 'pick' (type: CHOICE) of PDU #1 'Outer'.\n"},
        {"Outer", "05 FF AB CD 81 03",
         "D0071S: Value not among the ENUMERATED: 3; check field 'level' (type: ENUMERATED) of field 'b' (type: "
         "SEQUENCE) of field 'pick' (type: CHOICE) of PDU #1 (type: Outer) of PDU #1 'Outer'.\n"},
        {"Levels", "01 02 02 03",
         "D0071S: Value not among the ENUMERATED: 3; check element #2 (type: Level) of PDU #2 (type: Levels) of PDU "
         "#2 'Levels'.\n"},
    };
    for (const auto& row : rows) {
        std::string what = std::string(row.type) + " " + row.hex;
        failure plain = decode(m, row.type, row.hex, 0);
        EXPECT_NE(plain.rc, 0) << what;
        EXPECT_EQ(plain.message, row.message) << what;
        for (uint32_t flags : {uint32_t(AUTOMATIC_ENCDEC), uint32_t(DEBUGPDU)}) {
            failure full = decode(m, row.type, row.hex, flags);
            EXPECT_EQ(full.rc, plain.rc) << what << " flags " << flags;
            EXPECT_EQ(full.message, plain.message) << what << " flags " << flags;
        }
    }
}

TEST(OerErrorPath, EncodeMessageNamesAnAnonymousLevelByItsKind) {
    oer_codec_register();
    codec_rows_module m(MODULE, "-oer");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    void* value = codec_load_value(m, m.compilation.type_named("Outer"),
                                   "{ id 300, inner { flag TRUE, code 'ABCD'H }, pick a : 1 }", "Outer", "value");
    ASSERT_NE(value, nullptr);
    vyrSetEncodingRules(&m.world, VYR_OER);
    for (uint32_t flags : {uint32_t(CONSTRAIN), uint32_t(CONSTRAIN | DEBUGPDU)}) {
        vyrSetEncodingFlags(&m.world, flags);
        VyrBuf out{0, nullptr};
        int32_t rc = vyrEncode(&m.world, m.pdu_of("Outer"), value, &out);
        EXPECT_NE(rc, 0) << "flags " << flags;
        EXPECT_EQ(std::string(vyrGetErrorMsg(&m.world)),
                  "E0062S: Value range constraint violated, value = 300; check field 'id' (type: INTEGER) of PDU #1 "
                  "'Outer'.\n")
            << "flags " << flags;
        if (rc == 0) vyrFreeBuf(&m.world, out.value);
    }
    vyrSetEncodingFlags(&m.world, 0);
    VyrFreePDU(&m.world, m.pdu_of("Outer"), value);
}

} // namespace
