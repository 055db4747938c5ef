// E-XER decoding through the shared codec row runner (decode_only and decode_error rows), each
// document also read in blocks of one octet, and the decoder entry's choice of the PDU by the
// root element's qualified name.
//
// Working (X.693 clauses 8 to 11 and the E-XER clauses on the simple types):
//   - INTEGER in decimal digits with whitespace around them; under MODIFIED-ENCODINGS a plus
//     sign and leading zeros are also accepted (the decoder's side of GLOBAL-DEFAULTS
//     MODIFIED-ENCODINGS), otherwise "+5" (0219S), "007" (0221S) and "-0" (0220S) are refused,
//     and any other character is an illegal character (0250S);
//   - BOOLEAN as the empty element <true/> or <false/> (also as start and end tag), or the
//     text "true" or "false"; "1" and "0" only under MODIFIED-ENCODINGS (else 0217S);
//   - ENUMERATED as an empty element named by the identifier, with whitespace around it; as
//     text only under TEXT or MODIFIED-ENCODINGS (else 0155E); under USE-NUMBER as digits;
//   - NULL with no content at all (text gives 0155E);
//   - DEFAULT-FOR-EMPTY: an element without any character (also a start tag directly followed
//     by its end tag) has the instruction's value; one space is a character (0155E);
//   - the root element names the PDU; another name for a given PDU is 0151E, an end tag of
//     another name 0153E, no end tag where one is due 0154E.
#include <gtest/gtest.h>

#include <string>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/xer/exer_decoder.h"
#include "runtime/codecs/xer/exer_encoder.h"

namespace {

constexpr const char* D = "values/exer_decode.asn";
constexpr const char* MOD = "values/exer_modified.asn";
constexpr const char* NS = "values/exer_decode_ns.asn";
constexpr const char* OPTIONS = "-exer -debug";
constexpr codec E = codec::exer;
constexpr codec_expect DO = codec_expect::decode_only;
constexpr codec_expect DE = codec_expect::decode_error;

const codec_row decode_rows[] = {
    // INTEGER
    {"integer", D, "Int", "42", E, "<Int>42</Int>", DO},
    {"integer with whitespace", D, "Int", "42", E, "<Int>  42  </Int>", DO},
    {"negative integer", D, "Int", "-17", E, "<Int>\n-17\n</Int>", DO},
    {"zero", D, "Int", "0", E, "<Int>0</Int>", DO},
    {"integer with a letter", D, "Int", "0", E, "<Int>42x</Int>", DE, 248},
    {"integer with a blank inside", D, "Int", "0", E, "<Int>4 2</Int>", DE, 248},
    {"plus sign", D, "Int", "0", E, "<Int>+5</Int>", DE, 216},
    {"leading zeros", D, "Int", "0", E, "<Int>007</Int>", DE, 218},
    {"double zero", D, "Int", "0", E, "<Int>00</Int>", DE, 218},
    {"minus zero", D, "Int", "0", E, "<Int>-0</Int>", DE, 217},
    {"no digits", D, "Int", "0", E, "<Int></Int>", DE, 160},
    {"sign alone", D, "Int", "0", E, "<Int>-</Int>", DE, 248},
    {"one-octet field: -128", D, "Small", "-128", E, "<Small>-128</Small>", DO},
    {"one-octet field: 127", D, "Small", "127", E, "<Small>127</Small>", DO},
    {"past the 64-bit limit", D, "Int", "0", E, "<Int>18446744073709551616</Int>", DE, 11},
    {"plus sign under MODIFIED-ENCODINGS", MOD, "Int", "5", E, "<Int>+5</Int>", DO},
    {"leading zeros under MODIFIED-ENCODINGS", MOD, "Int", "7", E, "<Int>007</Int>", DO},
    // NULL
    {"null as empty element", D, "Nothing", "NULL", E, "<Nothing/>", DO},
    {"null as start and end tag", D, "Nothing", "NULL", E, "<Nothing></Nothing>", DO},
    {"null with text", D, "Nothing", "NULL", E, "<Nothing>x</Nothing>", DE, 160},
    {"null with a blank", D, "Nothing", "NULL", E, "<Nothing> </Nothing>", DE, 160},
    // BOOLEAN
    {"boolean element true", D, "Bool", "TRUE", E, "<Bool><true/></Bool>", DO},
    {"boolean element false as start and end", D, "Bool", "FALSE", E, "<Bool> <false></false>\n</Bool>", DO},
    {"boolean text true", D, "Bool", "TRUE", E, "<Bool>true</Bool>", DO},
    {"boolean text false", D, "Bool", "FALSE", E, "<Bool> false </Bool>", DO},
    {"boolean 1", D, "Bool", "TRUE", E, "<Bool>1</Bool>", DE, 214},
    {"boolean yes", D, "Bool", "TRUE", E, "<Bool>yes</Bool>", DE, 214},
    {"boolean element yes", D, "Bool", "TRUE", E, "<Bool><yes/></Bool>", DE, 214},
    {"boolean 1 under MODIFIED-ENCODINGS", MOD, "Bool", "TRUE", E, "<Bool>1</Bool>", DO},
    {"boolean 0 under MODIFIED-ENCODINGS", MOD, "Bool", "FALSE", E, "<Bool>0</Bool>", DO},
    {"boolean followed by another element", D, "Bool", "TRUE", E, "<Bool><true/><x/></Bool>", DE, 159},
    // ENUMERATED
    {"enumerated empty element", D, "Color", "red", E, "<Color><red/></Color>", DO},
    {"enumerated start and end", D, "Color", "green", E, "<Color><green></green></Color>", DO},
    {"enumerated with whitespace", D, "Color", "blue", E, "<Color>\n  <blue/>\n</Color>", DO},
    {"enumerated closed by another", D, "Color", "red", E, "<Color><red></blue></Color>", DE, 158},
    {"enumerated as text", D, "Color", "red", E, "<Color>red</Color>", DE, 160},
    {"enumerated unknown", D, "Color", "red", E, "<Color><pink/></Color>", DE, 317},
    {"enumerated as text under TEXT", D, "ColorText", "green", E, "<ColorText> green </ColorText>", DO},
    {"enumerated as text under MODIFIED-ENCODINGS", MOD, "Color", "red", E, "<Color>red</Color>", DO},
    {"enumerated under USE-NUMBER", D, "ColorNum", "blue", E, "<ColorNum>2</ColorNum>", DO},
    {"enumerated number unknown", D, "ColorNum", "blue", E, "<ColorNum>7</ColorNum>", DE, 317},
    // DEFAULT-FOR-EMPTY applies to an element without any character only
    {"default for an empty element", MOD, "EmptyInt", "5", E, "<EmptyInt/>", DO},
    {"default for start and end tag", MOD, "EmptyInt", "5", E, "<EmptyInt></EmptyInt>", DO},
    {"one space is no empty element", MOD, "EmptyInt", "5", E, "<EmptyInt> </EmptyInt>", DE, 160},
    {"a value beside the default", MOD, "EmptyInt", "7", E, "<EmptyInt>7</EmptyInt>", DO},
    // The root element
    {"wrong root for the PDU", D, "Int", "0", E, "<Bool>5</Bool>", DE, 156},
    {"end tag of another name", D, "Int", "5", E, "<Int>5</Int2>", DE, 158},
    {"declaration, comment and DOCTYPE before the root", D, "Int", "9", E,
     "<?xml version=\"1.0\"?>\n<!-- n -->\n<!DOCTYPE Int [<!ENTITY n \"9\">]>\n<Int>&n;</Int>", DO},
    {"namespace-qualified root", NS, "InA", "1", E, "<a:V xmlns:a=\"urn:a\">1</a:V>", DO},
    {"root in the other namespace", NS, "InA", "1", E, "<b:V xmlns:b=\"urn:b\">1</b:V>", DE, 156},
};

TEST(ExerDecodeRows, SimpleValuesAndRoot) {
    exer_codec_register();
    EXPECT_EQ(run_codec_rows(decode_rows, OPTIONS), 0);
}

TEST(ExerDecodeRows, SimpleValuesAndRootInOneOctetBlocks) {
    exer_codec_register();
    codec_rows_one_octet_blocks blocks;
    EXPECT_EQ(run_codec_rows(decode_rows, OPTIONS), 0);
}

class ExerDecodeEntry : public ::testing::Test {
protected:
    void SetUp() override {
        exer_codec_register();
        m = &codec_module_for(NS, OPTIONS);
        ASSERT_TRUE(m->alive) << m->compilation.messages;
        world = &m->world;
        ASSERT_EQ(vyrSetEncodingRules(world, VYR_EXER), 0);
    }
    // Decodes `text` as PDU `number` (0: named by the root element).
    int32_t decode(const std::string& text, int32_t* number, void** value) {
        std::string input = text;
        VyrBuf in{int32_t(input.size()), reinterpret_cast<unsigned char*>(input.data())};
        *value = nullptr;
        return vyrDecode(world, number, &in, value);
    }
    codec_rows_module* m = nullptr;
    VyrGlobal* world = nullptr;
};

TEST_F(ExerDecodeEntry, RootElementNamesThePdu) {
    struct row {
        const char* text;
        const char* type; // the PDU found, or null for row 157
    } rows[] = {
        {"<Bool><true/></Bool>", "Bool"},
        {"<a:V xmlns:a=\"urn:a\">1</a:V>", "InA"},
        {"<V xmlns=\"urn:b\">1</V>", "InB"},
        {"<V>1</V>", nullptr},
        {"<Unknown/>", nullptr},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.text);
        int32_t number = 0;
        void* value = nullptr;
        int32_t rc = decode(c.text, &number, &value);
        if (c.type) {
            ASSERT_EQ(rc, 0) << vyrGetErrorMsg(world);
            EXPECT_EQ(number, m->pdu_of(c.type));
            EXPECT_EQ(VyrFreePDU(world, number, value), 0);
        } else {
            EXPECT_NE(rc, 0);
            EXPECT_NE(std::string(vyrGetErrorMsg(world)).find("0152E"), std::string::npos) << vyrGetErrorMsg(world);
            EXPECT_EQ(value, nullptr);
        }
    }
}

TEST_F(ExerDecodeEntry, TextAfterTheRootIsIgnoredAtTopLevel) {
    int32_t number = m->pdu_of("Bool");
    void* value = nullptr;
    ASSERT_EQ(decode("<Bool><true/></Bool>trailing <x>", &number, &value), 0) << vyrGetErrorMsg(world);
    EXPECT_EQ(*static_cast<uint8_t*>(value), 1);
    EXPECT_EQ(vyrGetDecodedByteCount(world), int32_t(std::string("<Bool><true/></Bool>").size()));
    EXPECT_EQ(VyrFreePDU(world, number, value), 0);
}

TEST_F(ExerDecodeEntry, InputEndingBeforeTheEndTag) {
    int32_t number = m->pdu_of("Bool");
    void* value = nullptr;
    EXPECT_NE(decode("<Bool><true/>", &number, &value), 0);
    EXPECT_NE(std::string(vyrGetErrorMsg(world)).find("0081S"), std::string::npos) << vyrGetErrorMsg(world);
    EXPECT_EQ(value, nullptr);
}

} // namespace
