// Contents-constrained strings under OER (per_contents.asn): the container is the string it
// is (X.696 clauses 16 and 17) and holds the complete OER encoding of the contained value.
//
// Working: Inner {x 5, y TRUE} is 05 FF (x INTEGER (0..15) in one octet, TRUE FF);
//   Carrier {n 3, wrapped CONTAINING Inner}: n 03, the OCTET STRING's length 02, then 05 FF;
//   Leading: the string first, n after it: 02 05 FF 03;
//   Bits: the BIT STRING's length 03, no unused bits 00, 05 FF;
//   EmptyOctets {n 3, wrapped CONTAINING NULL}: NULL has no octets, the string length 00;
//   EmptyBits: the BIT STRING of no bits, 01 00.
// Each encoding is decoded (the contained value decoded from the string), the value printed
// and encoded again to the same octets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/oer/oer_forms.h"

namespace {

const char* const MODULE = "values/per_contents.asn";
const char* const OPTIONS = "-oer -coer -debug";

struct contents_case {
    const char* type;
    const char* hex;
    const char* printed;   // the decoded value, blanks folded
};

const contents_case CASES[] = {
    {"Carrier", "03 02 05 FF", "{ n 3, wrapped CONTAINING { x 5, y TRUE } }"},
    {"Leading", "02 05 FF 03", "{ wrapped CONTAINING { x 5, y TRUE }, n 3 }"},
    {"Bits", "03 03 00 05 FF", "{ n 3, wrapped CONTAINING { x 5, y TRUE } }"},
    {"EmptyOctets", "03 00", "{ n 3, wrapped CONTAINING NULL }"},
    {"EmptyBits", "03 01 00", "{ n 3, wrapped CONTAINING NULL }"},
};

struct outcome {
    int32_t rc = 0;
    std::string message;
    std::string printed;
    std::string again;
};

outcome decode_and_encode(codec_rows_module& m, const char* type, const char* hex, int32_t rules, uint32_t flags,
                          bool in_blocks) {
    outcome o;
    int32_t pdu = m.pdu_of(type);
    EXPECT_NE(pdu, 0) << type;
    vyrSetEncodingRules(&m.world, rules);
    vyrSetDecodingFlags(&m.world, flags);
    std::vector<unsigned char> input = codec_hex_octets(hex);
    VyrBuf in{int32_t(input.size()), input.data()};
    void* value = nullptr;
    o.rc = in_blocks ? codec_decode_in_one_octet_blocks(&m.world, &pdu, input, &value, type)
                     : vyrDecode(&m.world, &pdu, &in, &value);
    vyrSetDecodingFlags(&m.world, 0);
    if (o.rc != 0) {
        o.message = vyrGetErrorMsg(&m.world);
        return o;
    }
    o.printed = codec_folded_print(codec_print(m, pdu, value));
    VyrBuf out{0, nullptr};
    if (vyrEncode(&m.world, pdu, value, &out) == 0) {
        o.again = codec_hex_text(out.value, size_t(out.length));
        vyrFreeBuf(&m.world, out.value);
    } else {
        o.again = vyrGetErrorMsg(&m.world);
    }
    EXPECT_EQ(VyrFreePDU(&m.world, pdu, value), 0);
    return o;
}

TEST(OerContentsRows, ContainedValueTravelsInTheString) {
    oer_codec_register();
    codec_rows_module& m = codec_module_for(MODULE, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    for (int32_t rules : {VYR_OER, VYR_COER})
        for (bool in_blocks : {false, true})
            for (const contents_case& c : CASES) {
                SCOPED_TRACE(std::string(c.type) + (rules == VYR_OER ? " OER" : " canonical OER") +
                             (in_blocks ? ", one-octet blocks" : ""));
                outcome o = decode_and_encode(m, c.type, c.hex, rules, 0, in_blocks);
                ASSERT_EQ(o.rc, 0) << o.message;
                EXPECT_EQ(o.printed, c.printed);
                EXPECT_EQ(o.again, c.hex);
            }
}

// A string that holds an octet more than the contained encoding: refused with row 307 under
// strict rules, read without them (the octet left over is no part of the value).
TEST(OerContentsRows, OctetsLeftInTheContainer) {
    oer_codec_register();
    codec_rows_module& m = codec_module_for(MODULE, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    outcome strict = decode_and_encode(m, "Carrier", "03 03 05 FF 00", VYR_OER, STRICT_ENCODING_DECODING_RULES, false);
    EXPECT_EQ(strict.rc, runtime_message_table[307].code);
    EXPECT_NE(strict.message.find("0355S"), std::string::npos) << strict.message;
    outcome relaxed = decode_and_encode(m, "Carrier", "03 03 05 FF 00", VYR_OER, 0, false);
    ASSERT_EQ(relaxed.rc, 0) << relaxed.message;
    EXPECT_EQ(relaxed.printed, "{ n 3, wrapped CONTAINING { x 5, y TRUE } }");
    // A contained encoding cut short fails the whole decode.
    outcome shortened = decode_and_encode(m, "Carrier", "03 01 05", VYR_OER, 0, false);
    EXPECT_NE(shortened.rc, 0);
}

} // namespace
namespace {

// Values dropped past a VYR.Truncate limit are read by their kind's skip rule: a contained
// value as its container, a RELATIVE-OID of kind 74 (its encoded contents) not at all.
const char* const SKIPPED = R"(OerSkip DEFINITIONS AUTOMATIC TAGS ::= BEGIN
Wraps ::= SEQUENCE OF OCTET STRING (CONTAINING Flag)
Flag ::= BOOLEAN
Rels ::= SEQUENCE OF RELATIVE-OID
--<VYR.Truncate OerSkip.Wraps 1>--
--<VYR.Truncate OerSkip.Rels 1>--
END)";

TEST(OerContentsRows, SkippedPastATruncationLimit) {
    oer_codec_register();
    codec_rows_module& m = codec_module_for(SKIPPED, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    ASSERT_EQ(m.compilation.type_named("Rels")->kind, 18) << "a chain of RELATIVE-OID elements";
    const ct_type_entry* list = m.compilation.type_named("Rels");
    ASSERT_EQ(m.world.controlTable->type_table[list->first_index].kind, 74) << "RELATIVE-OID as its contents";
    outcome wraps = decode_and_encode(m, "Wraps", "01 03 01 FF 01 00 01 FF", VYR_OER, 0, false);
    ASSERT_EQ(wraps.rc, 0) << wraps.message;
    EXPECT_EQ(wraps.printed, "{ CONTAINING TRUE }");
    EXPECT_EQ(vyrGetDecodedByteCount(&m.world), 8);
    outcome rels = decode_and_encode(m, "Rels", "01 02 01 05 01 06", VYR_OER, 0, false);
    EXPECT_EQ(rels.rc, runtime_message_table[OER_MSG_NOT_IMPLEMENTED].code) << rels.message;
    EXPECT_NE(rels.message.find("0002S"), std::string::npos) << rels.message;
}

} // namespace
