// The personnel record of ITU-T X.693 Annex A: the value of A.2 encoded under CXER equals the
// canonical text of A.4 byte for byte, and under XER the basic text of A.3 apart from the
// white space between tags (A.3's layout is one of the many that basic XER allows). The
// module is compiled with -cxer, so the SET components stand in canonical order (their tags'
// order, X.680 8.6: name [APPLICATION 1], number [APPLICATION 2], then title [0],
// dateOfHire [1], nameOfSpouse [2], children [3]), as A.4 writes them.
#include <gtest/gtest.h>

#include <string>

#include "integration/common/codec_rows.h"
#include "integration/common/x691_personnel.h"
#include "runtime/codecs/xer/xer_encoder.h"

namespace {

// A.4, the canonical XER text.
const char* const A4 =
    "<PersonnelRecord>"
    "<name><givenName>John</givenName><initial>P</initial><familyName>Smith</familyName></name>"
    "<number>51</number>"
    "<title>Director</title>"
    "<dateOfHire>19710917</dateOfHire>"
    "<nameOfSpouse><givenName>Mary</givenName><initial>T</initial><familyName>Smith</familyName></nameOfSpouse>"
    "<children>"
    "<ChildInformation>"
    "<name><givenName>Ralph</givenName><initial>T</initial><familyName>Smith</familyName></name>"
    "<dateOfBirth>19571111</dateOfBirth>"
    "</ChildInformation>"
    "<ChildInformation>"
    "<name><givenName>Susan</givenName><initial>B</initial><familyName>Jones</familyName></name>"
    "<dateOfBirth>19590717</dateOfBirth>"
    "</ChildInformation>"
    "</children>"
    "</PersonnelRecord>";

// A.3, the basic XER text, laid out as X.693 writes it: the SET's components in the order of
// their definition.
const char* const A3 =
    "<PersonnelRecord>\n"
    "  <name>\n"
    "    <givenName>John</givenName>\n"
    "    <initial>P</initial>\n"
    "    <familyName>Smith</familyName>\n"
    "  </name>\n"
    "  <title>Director</title>\n"
    "  <number>51</number>\n"
    "  <dateOfHire>19710917</dateOfHire>\n"
    "  <nameOfSpouse>\n"
    "    <givenName>Mary</givenName>\n"
    "    <initial>T</initial>\n"
    "    <familyName>Smith</familyName>\n"
    "  </nameOfSpouse>\n"
    "  <children>\n"
    "    <ChildInformation>\n"
    "      <name>\n"
    "        <givenName>Ralph</givenName>\n"
    "        <initial>T</initial>\n"
    "        <familyName>Smith</familyName>\n"
    "      </name>\n"
    "      <dateOfBirth>19571111</dateOfBirth>\n"
    "    </ChildInformation>\n"
    "    <ChildInformation>\n"
    "      <name>\n"
    "        <givenName>Susan</givenName>\n"
    "        <initial>B</initial>\n"
    "        <familyName>Jones</familyName>\n"
    "      </name>\n"
    "      <dateOfBirth>19590717</dateOfBirth>\n"
    "    </ChildInformation>\n"
    "  </children>\n"
    "</PersonnelRecord>";

// The text without the white space that stands alone between two tags.
std::string without_layout(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '>') {
            size_t next = text.find_first_not_of(" \n", i + 1);
            out += '>';
            if (next != std::string::npos && text[next] == '<') i = next - 1;
            continue;
        }
        out += text[i];
    }
    return out;
}

TEST(XerAnnexA, PersonnelRecord) {
    xer_codec_register();
    codec_rows_module& m = codec_module_for("values/xer_personnel.asn", "-xer -cxer -debug");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    const ct_type_entry* type = m.compilation.type_named("PersonnelRecord");
    int32_t pdu = m.pdu_of("PersonnelRecord");
    ASSERT_NE(pdu, 0);
    std::string notation = x691_personnel_value();
    void* value = codec_load_value(m, type, notation.c_str(), "A.2", "value");
    ASSERT_NE(value, nullptr);

    ASSERT_EQ(vyrSetEncodingRules(&m.world, VYR_CXER), 0);
    vyrSetEncodingFlags(&m.world, 0);
    VyrBuf out{0, nullptr};
    ASSERT_EQ(vyrEncode(&m.world, pdu, value, &out), 0) << vyrGetErrorMsg(&m.world);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.value), size_t(out.length)), A4);
    vyrFreeBuf(&m.world, out.value);

    ASSERT_EQ(vyrSetEncodingRules(&m.world, VYR_XER), 0);
    vyrSetEncodingFlags(&m.world, _XML_DECLARATION);
    out = VyrBuf{0, nullptr};
    ASSERT_EQ(vyrEncode(&m.world, pdu, value, &out), 0) << vyrGetErrorMsg(&m.world);
    std::string basic(reinterpret_cast<char*>(out.value), size_t(out.length));
    EXPECT_EQ(without_layout(basic), A4) << basic;
    // The layout itself: two spaces a level, each component on its own line.
    EXPECT_EQ(basic.rfind("<PersonnelRecord>\n  <name>\n    <givenName>John</givenName>\n", 0), 0u) << basic;
    vyrFreeBuf(&m.world, out.value);
    vyrIaFreeValue(&m.world, type, value);
}

} // namespace

namespace {

// Both representations of A.3 (basic) and A.4 (canonical) decode to the value of A.2.
TEST(XerAnnexA, BothRepresentationsDecodeToTheValue) {
    xer_codec_register();
    codec_rows_module& m = codec_module_for("values/xer_personnel.asn", "-xer -cxer -debug");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    const ct_type_entry* type = m.compilation.type_named("PersonnelRecord");
    int32_t pdu = m.pdu_of("PersonnelRecord");
    ASSERT_NE(pdu, 0);
    std::string notation = x691_personnel_value();
    void* value = codec_load_value(m, type, notation.c_str(), "A.2", "value");
    ASSERT_NE(value, nullptr);
    struct {
        int32_t rules;
        const char* text;
    } cases[] = {{VYR_XER, A3}, {VYR_CXER, A4}, {VYR_XER, A4}};
    for (const auto& c : cases) {
        ASSERT_EQ(vyrSetEncodingRules(&m.world, c.rules), 0);
        std::string text = c.text;
        VyrBuf in{int32_t(text.size()), reinterpret_cast<unsigned char*>(text.data())};
        int32_t number = pdu;
        void* decoded = nullptr;
        ASSERT_EQ(vyrDecode(&m.world, &number, &in, &decoded), 0) << vyrGetErrorMsg(&m.world);
        EXPECT_EQ(vyrGetDecodedByteCount(&m.world), int32_t(text.size()));
        EXPECT_EQ(VyrCmpValue(&m.world, pdu, decoded, value), 0) << c.text;
        VyrFreePDU(&m.world, pdu, decoded);
    }
    vyrIaFreeValue(&m.world, type, value);
}

} // namespace
