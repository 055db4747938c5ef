// A SEQUENCE with more optional components than a short preamble holds: the preamble of
// Many ::= SEQUENCE { b1 BOOLEAN OPTIONAL, ..., b130 BOOLEAN OPTIONAL } is 130 bits (X.696
// clause 16.2.2: one bit per optional component, most significant first), padded to 17 octets.
// With b1 TRUE, b129 FALSE and b130 TRUE: bit 0 of octet 0 (80), octets 1-15 zero, bits 0 and 1
// of octet 16 (C0), then the three BOOLEANs FF 00 FF (clause 12). The same under canonical OER.
// Encoded from the value, decoded back, printed and encoded again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/oer/oer_codec.h"

namespace {

std::string many_module() {
    std::string text = "Wide DEFINITIONS AUTOMATIC TAGS ::= BEGIN\nMany ::= SEQUENCE {";
    for (int i = 1; i <= 130; ++i)
        text += (i > 1 ? ", b" : " b") + std::to_string(i) + " BOOLEAN OPTIONAL";
    return text + " }\nEND\n";
}

TEST(OerLongPreamble, MoreThan128OptionalComponents) {
    oer_codec_register();
    codec_rows_module m(many_module(), "-oer -coer");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    int32_t pdu = m.pdu_of("Many");
    ASSERT_NE(pdu, 0);
    std::string expected = "80";
    for (int i = 1; i <= 15; ++i)
        expected += " 00";
    expected += " C0 FF 00 FF";
    void* value = codec_load_value(m, m.compilation.type_named("Many"), "{ b1 TRUE, b129 FALSE, b130 TRUE }", "Many",
                                   "value");
    ASSERT_NE(value, nullptr);
    for (int32_t rules : {VYR_OER, VYR_COER}) {
        ASSERT_EQ(vyrSetEncodingRules(&m.world, rules), 0);
        VyrBuf out{0, nullptr};
        ASSERT_EQ(vyrEncode(&m.world, pdu, value, &out), 0) << vyrGetErrorMsg(&m.world);
        std::vector<unsigned char> octets(out.value, out.value + out.length);
        vyrFreeBuf(&m.world, out.value);
        EXPECT_EQ(codec_hex_text(octets), expected) << rules;

        int32_t number = pdu;
        VyrBuf in{int32_t(octets.size()), octets.data()};
        void* back = nullptr;
        ASSERT_EQ(vyrDecode(&m.world, &number, &in, &back), 0) << vyrGetErrorMsg(&m.world);
        EXPECT_EQ(codec_folded_print(codec_print(m, pdu, back)), "{ b1 TRUE, b129 FALSE, b130 TRUE }");
        VyrBuf again{0, nullptr};
        ASSERT_EQ(vyrEncode(&m.world, pdu, back, &again), 0) << vyrGetErrorMsg(&m.world);
        EXPECT_EQ(codec_hex_text(again.value, size_t(again.length)), expected) << rules;
        vyrFreeBuf(&m.world, again.value);
        EXPECT_EQ(VyrFreePDU(&m.world, pdu, back), 0);
    }
    EXPECT_EQ(VyrFreePDU(&m.world, pdu, value), 0);
}

} // namespace
