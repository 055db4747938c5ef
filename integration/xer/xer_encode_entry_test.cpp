// The entry of the XER encoder over a compiled module: the PDU number check, the caller's
// buffer, the length-only call, the prolog (declaration, DOCTYPE, style sheet), and the world
// words that a call puts back on every way out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/xer/xer_encoder.h"
#include "runtime/values/value_representation.h"

namespace {

constexpr const char* DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr const char* BODY = "<T>\n  <a>5</a>\n  <b><true/></b>\n</T>";

class XerEntry : public ::testing::Test {
protected:
    void SetUp() override {
        xer_codec_register();
        m = &codec_module_for("values/xer_rows.asn", "-xer -cxer -debug");
        ASSERT_TRUE(m->alive) << m->compilation.messages;
        world = &m->world;
        pdu = m->pdu_of("T");
        ASSERT_NE(pdu, 0);
        ASSERT_EQ(vyrSetEncodingRules(world, VYR_XER), 0);
        vyrSetEncodingFlags(world, 0);
        value = load("T", "{ a 5, b TRUE }");
    }
    void TearDown() override {
        if (value) vyrIaFreeValue(world, m->compilation.type_named("T"), value);
        vyrSetXmlDoctype(world, 0, nullptr, nullptr);
        vyrSetXmlStylesheet(world, nullptr);
    }
    void* load(const char* type, const char* text) {
        return codec_load_value(*m, m->compilation.type_named(type), text, type, "value");
    }
    // Encodes the value into the run-time's blocks; the text, or "" with *rc set.
    std::string encode(int32_t* rc = nullptr, int32_t number = 0) {
        VyrBuf out{0, nullptr};
        int32_t code = vyrEncode(world, number ? number : pdu, value, &out);
        if (rc) *rc = code;
        std::string text = code == 0 ? std::string(reinterpret_cast<char*>(out.value), size_t(out.length)) : "";
        if (code == 0) vyrFreeBuf(world, out.value);
        return text;
    }
    std::string message() {
        const char* text = vyrGetErrorMsg(world);
        return text ? text : "";
    }

    codec_rows_module* m = nullptr;
    VyrGlobal* world = nullptr;
    int32_t pdu = 0;
    void* value = nullptr;
};

TEST_F(XerEntry, PduNumberOutOfRange) {
    int32_t rc = 0;
    EXPECT_EQ(encode(&rc, -1), "");
    EXPECT_EQ(rc, runtime_message_table[3].code);
    EXPECT_NE(message().find("0003S"), std::string::npos) << message();
    VyrBuf out{7, nullptr};
    EXPECT_EQ(vyrEncode(world, 0, value, &out), runtime_message_table[3].code);
    EXPECT_EQ(out.length, 0);
}

TEST_F(XerEntry, CallersBuffer) {
    const std::string whole = std::string(DECLARATION) + BODY;
    // Exactly large enough: the text at the front of the buffer.
    std::string buffer(whole.size(), '#');
    VyrBuf out{int32_t(buffer.size()), reinterpret_cast<unsigned char*>(&buffer[0])};
    vyrSetEncodingFlags(world, BUFFER_PROVIDED);
    ASSERT_EQ(vyrEncode(world, pdu, value, &out), 0) << message();
    EXPECT_EQ(out.length, int32_t(whole.size()));
    EXPECT_EQ(reinterpret_cast<char*>(out.value), buffer.data());
    EXPECT_EQ(buffer, whole);

    // One character short: return code 1, message 0001S, length 0.
    std::string small(whole.size() - 1, '#');
    out = VyrBuf{int32_t(small.size()), reinterpret_cast<unsigned char*>(&small[0])};
    int32_t rc = vyrEncode(world, pdu, value, &out);
    EXPECT_EQ(rc, 1);
    EXPECT_NE(message().find("0001S"), std::string::npos) << message();
    EXPECT_EQ(out.length, 0);

    // BACK_ALIGN puts the text at the end of a larger buffer.
    std::string large(whole.size() + 5, '#');
    out = VyrBuf{int32_t(large.size()), reinterpret_cast<unsigned char*>(&large[0])};
    vyrSetEncodingFlags(world, BUFFER_PROVIDED | BACK_ALIGN);
    ASSERT_EQ(vyrEncode(world, pdu, value, &out), 0) << message();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.value), size_t(out.length)), whole);
    EXPECT_EQ(reinterpret_cast<char*>(out.value), large.data() + 5);
}

// A text of many output blocks: the tags and contents that the blocks' ends cut (blocks of 64
// and of 67 octets, so that the cuts fall at every place of a tag) come out whole, as in one
// block, under XER and CXER.
TEST_F(XerEntry, TextAcrossOutputBlocks) {
    std::string notation = "{";
    std::string xer = "<Ints>";
    std::string cxer = "<Ints>";
    for (int i = 1; i <= 60; ++i) {
        std::string number = std::to_string(i * 1237 % 100003);
        notation += (i > 1 ? ", " : " ") + number;
        xer += "\n  <number>" + number + "</number>";
        cxer += "<number>" + number + "</number>";
    }
    notation += " }";
    xer += "\n</Ints>";
    cxer += "</Ints>";
    void* ints = load("Ints", notation.c_str());
    ASSERT_NE(ints, nullptr);
    int32_t number = m->pdu_of("Ints");
    ASSERT_NE(number, 0);
    vyrSetEncodingFlags(world, _XML_DECLARATION);
    for (uint32_t block : {0u, 64u, 67u}) {
        world->vyrblock = block;
        for (int32_t rules : {VYR_XER, VYR_CXER}) {
            ASSERT_EQ(vyrSetEncodingRules(world, rules), 0);
            VyrBuf out{0, nullptr};
            ASSERT_EQ(vyrEncode(world, number, ints, &out), 0) << message();
            EXPECT_EQ(std::string(reinterpret_cast<char*>(out.value), size_t(out.length)),
                      rules == VYR_XER ? xer : cxer)
                << "block " << block << " rules " << rules;
            vyrFreeBuf(world, out.value);
        }
    }
    world->vyrblock = 0;
    vyrIaFreeValue(world, m->compilation.type_named("Ints"), ints);
}

TEST_F(XerEntry, LengthOnly) {
    const std::string whole = std::string(DECLARATION) + BODY;
    vyrSetEncodingFlags(world, DETERMINE_ENC_LENGTH);
    VyrBuf out{0, nullptr};
    ASSERT_EQ(vyrEncode(world, pdu, value, &out), 0) << message();
    EXPECT_EQ(out.length, int32_t(whole.size()));
    EXPECT_EQ(out.value, nullptr);
    // CXER counts its own text.
    ASSERT_EQ(vyrSetEncodingRules(world, VYR_CXER), 0);
    out = VyrBuf{0, nullptr};
    ASSERT_EQ(vyrEncode(world, pdu, value, &out), 0) << message();
    EXPECT_EQ(out.length, int32_t(std::strlen("<T><a>5</a><b><true/></b></T>")));
}

TEST_F(XerEntry, Prolog) {
    ASSERT_EQ(vyrSetXmlDoctype(world, 1, "T", "t.dtd"), 0);
    EXPECT_EQ(encode(), std::string(DECLARATION) + "<!DOCTYPE T SYSTEM \"t.dtd\">\n" + BODY);
    ASSERT_EQ(vyrSetXmlDoctype(world, 2, "T", "-//Example//T//EN"), 0);
    ASSERT_EQ(vyrSetXmlStylesheet(world, "t.xsl"), 0);
    EXPECT_EQ(encode(), std::string(DECLARATION) + "<!DOCTYPE T PUBLIC \"-//Example//T//EN\">\n" +
                            "<?xml-stylesheet type=\"text/xsl\" href=\"t.xsl\"?>\n" + BODY);
    // Without the declaration the DOCTYPE line comes first; CXER writes no prolog at all.
    vyrSetEncodingFlags(world, _XML_DECLARATION);
    EXPECT_EQ(encode().rfind("<!DOCTYPE T PUBLIC", 0), 0u);
    ASSERT_EQ(vyrSetEncodingRules(world, VYR_CXER), 0);
    vyrSetEncodingFlags(world, 0);
    EXPECT_EQ(encode(), "<T><a>5</a><b><true/></b></T>");
    // Texts that would break the prolog's markup are refused, and the setting stays.
    EXPECT_EQ(vyrSetXmlDoctype(world, 1, "T", "a\"b"), 22);
    EXPECT_EQ(vyrSetXmlDoctype(world, 3, "T", "t.dtd"), 22);
    EXPECT_EQ(vyrSetXmlStylesheet(world, std::string(300, 'x').c_str()), 22);
    EXPECT_EQ(world->inner->xmlProlog.doctypeKind, 2);
}

TEST_F(XerEntry, FlagsComeBackAfterAFailure) {
    // A CHOICE without a selected alternative fails after the declaration was written.
    int32_t choice_pdu = m->pdu_of("Choice");
    void* choice = load("Choice", "n : 3");
    ASSERT_NE(choice, nullptr);
    const ct_type_entry* choice_type = m->compilation.type_named("Choice");
    ASSERT_TRUE(write_choice_selector(choice_type, choice, 0));
    VyrBuf out{0, nullptr};
    EXPECT_EQ(vyrEncode(world, choice_pdu, choice, &out), runtime_message_table[7].code);
    EXPECT_EQ(out.length, 0);
    EXPECT_EQ(world->encodingFlags & _XML_DECLARATION, 0u) << "NO_XML_DECLARATION left set";
    EXPECT_EQ(world->decodingFlags & XER_MM_CONSULTED, 0u) << "the consulted bit left set";
    write_choice_selector(choice_type, choice, 1);
    vyrIaFreeValue(world, choice_type, choice);
    // The next good encode on the same world starts with the declaration.
    EXPECT_EQ(encode(), std::string(DECLARATION) + BODY);
    EXPECT_EQ(world->encodingFlags & _XML_DECLARATION, 0u);
}

} // namespace
