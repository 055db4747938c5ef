// The entry of the E-XER encoder over compiled modules: the PDU number check, the length-only
// call, the prolog (declaration, DOCTYPE), the declaration put back after a failed call, the
// namespace declarations of the root element, and the namespace-prefix table of a world copy.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "integration/common/codec_rows.h"
#include "runtime/api/initial_values.h"
#include "runtime/codecs/xer/exer_encoder.h"

namespace {

constexpr const char* DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

class ExerEntry : public ::testing::Test {
protected:
    void open(const char* module, const char* type, const char* text) {
        exer_codec_register();
        m = &codec_module_for(module, "-exer -debug");
        ASSERT_TRUE(m->alive) << m->compilation.messages;
        world = &m->world;
        pdu = m->pdu_of(type);
        ASSERT_NE(pdu, 0);
        type_name = type;
        ASSERT_EQ(vyrSetEncodingRules(world, VYR_EXER), 0);
        vyrSetEncodingFlags(world, 0);
        value = load(type, text);
    }
    void TearDown() override {
        if (value) vyrIaFreeValue(world, m->compilation.type_named(type_name), value);
        if (world) vyrSetXmlDoctype(world, 0, nullptr, nullptr);
    }
    void* load(const char* type, const char* text) {
        return codec_load_value(*m, m->compilation.type_named(type), text, type, "value");
    }
    std::string encode(VyrGlobal* w, void* v, int32_t* rc = nullptr, int32_t number = 0) {
        VyrBuf out{0, nullptr};
        int32_t code = vyrEncode(w, number ? number : pdu, v, &out);
        if (rc) *rc = code;
        std::string text = code == 0 ? std::string(reinterpret_cast<char*>(out.value), size_t(out.length)) : "";
        if (code == 0) vyrFreeBuf(w, out.value);
        else EXPECT_EQ(out.length, 0);
        return text;
    }
    std::string message() {
        const char* text = vyrGetErrorMsg(world);
        return text ? text : "";
    }

    codec_rows_module* m = nullptr;
    VyrGlobal* world = nullptr;
    int32_t pdu = 0;
    const char* type_name = nullptr;
    void* value = nullptr;
};

TEST_F(ExerEntry, PduNumberOutOfRange) {
    open("values/exer_rows.asn", "Int", "5");
    for (int32_t number : {0, -1, int32_t(m->compilation.table->pdu_count) + 1}) {
        int32_t rc = 0;
        VyrBuf out{7, nullptr};
        rc = vyrEncode(world, number, value, &out);
        EXPECT_EQ(rc, runtime_message_table[3].code) << number;
        EXPECT_NE(message().find("0003S"), std::string::npos) << message();
        EXPECT_EQ(out.length, 0);
    }
}

TEST_F(ExerEntry, DeclarationAndCompactForm) {
    open("values/exer_rows.asn", "Rec", "{ id 7, name \"x\" }");
    EXPECT_EQ(encode(world, value), std::string(DECLARATION) + "<Rec id=\"7\">\n  <name>x</name>\n</Rec>");
    vyrSetEncodingFlags(world, NO_XML_DECLARATION);
    EXPECT_EQ(encode(world, value), "<Rec id=\"7\">\n  <name>x</name>\n</Rec>");
    vyrSetEncodingFlags(world, COMPACT_XER_ENCODING);
    EXPECT_EQ(encode(world, value), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Rec id=\"7\"><name>x</name></Rec>");
}

TEST_F(ExerEntry, LengthOnly) {
    open("values/exer_rows.asn", "Rec", "{ id 7, name \"x\" }");
    vyrSetEncodingFlags(world, NO_XML_DECLARATION | DETERMINE_ENC_LENGTH);
    VyrBuf out{0, nullptr};
    ASSERT_EQ(vyrEncode(world, pdu, value, &out), 0) << message();
    EXPECT_EQ(out.length, int32_t(std::strlen("<Rec id=\"7\">\n  <name>x</name>\n</Rec>")));
}

TEST_F(ExerEntry, DoctypeSystemAndPublic) {
    open("values/exer_rows.asn", "Int", "5");
    vyrSetEncodingFlags(world, NO_XML_DECLARATION);
    ASSERT_EQ(vyrSetXmlDoctype(world, 1, "Int", "int.dtd"), 0);
    EXPECT_EQ(encode(world, value), "<!DOCTYPE Int SYSTEM \"int.dtd\">\n<Int>5</Int>");
    ASSERT_EQ(vyrSetXmlDoctype(world, 2, "Int", "-//X//Int//EN"), 0);
    EXPECT_EQ(encode(world, value), "<!DOCTYPE Int PUBLIC \"-//X//Int//EN\">\n<Int>5</Int>");
}

// A call that fails after it wrote the declaration leaves the world's flags as they were: the
// next call on the same world writes the declaration again.
TEST_F(ExerEntry, FailedEncodeKeepsTheDeclaration) {
    open("values/exer_rows.asn", "Collapse", "\"a b\"");
    void* bad = load("Collapse", "\" ab\"");
    ASSERT_NE(bad, nullptr);
    int32_t rc = 0;
    EXPECT_EQ(encode(world, bad, &rc), "");
    EXPECT_EQ(rc, runtime_message_table[247].code) << message();
    EXPECT_EQ(vyrGetEncodingFlags(world) & NO_XML_DECLARATION, 0u);
    EXPECT_EQ(encode(world, value), std::string(DECLARATION) + "<Collapse>a b</Collapse>");
    vyrIaFreeValue(world, m->compilation.type_named("Collapse"), bad);
}

// A PDU held by pointer whose pointer is null: 0011S, no output; the world encodes again after.
TEST_F(ExerEntry, NullValuePointer) {
    open("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
         "Flag ::= BOOLEAN\n"
         "Stamp ::= DATE-TIME\n"
         "Moment ::= GeneralizedTime\n"
         "Text ::= UTF8String\n"
         "END\n",
         "Flag", "TRUE");
    int32_t held = 0;
    for (int32_t n = 1; n <= int32_t(m->compilation.table->pdu_count) && held == 0; ++n)
        if (m->compilation.type(uint32_t(m->compilation.pdu_type(n)))->type_flags & TF_POINTER) held = n;
    ASSERT_NE(held, 0) << "no PDU of the fixture is held by pointer";
    void* cell = nullptr;
    int32_t rc = 0;
    EXPECT_EQ(encode(world, &cell, &rc, held), "");
    EXPECT_EQ(rc, runtime_message_table[71].code) << message();
    EXPECT_NE(message().find("0011S: Unexpected NULL pointer in input"), std::string::npos) << message();
    EXPECT_EQ(encode(world, value), std::string(DECLARATION) + "<Flag><true/></Flag>");
}

TEST_F(ExerEntry, NamespaceDeclaredOnTheRoot) {
    open("values/exer_namespaces.asn", "Doc", "{ a 1, b 2 }");
    vyrSetEncodingFlags(world, NO_XML_DECLARATION | COMPACT_XER_ENCODING);
    // X.693 NAMESPACE ALL: the type assignments are in the namespace, their components are not.
    EXPECT_EQ(encode(world, value), "<d:Doc xmlns:d=\"urn:example:doc\" a=\"1\"><b>2</b></d:Doc>");
}

// A world copy writes with its own namespace-prefix table: a prefix changed in the source's
// table afterwards does not reach the copy.
TEST_F(ExerEntry, WorldCopyKeepsItsOwnPrefixes) {
    open("values/exer_namespaces.asn", "Plain", "3");
    vyrSetEncodingFlags(world, NO_XML_DECLARATION);
    const auto* set = static_cast<const exer_instruction_record*>(world->inner->exerTables);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->namespace_count, 1u);
    // The source's own table, with the prefix "s".
    auto* table = static_cast<exer_ns_entry*>(world->innerAllocate(sizeof(exer_ns_entry)));
    std::memcpy(table, set->namespaces, sizeof(exer_ns_entry));
    table[0].prefix = "s";
    world->inner->namespacePrefixes = reinterpret_cast<uintptr_t*>(table);
    EXPECT_EQ(encode(world, value), "<s:Plain xmlns:s=\"urn:example:doc\">3</s:Plain>");

    VyrGlobal copy{};
    ASSERT_EQ(vyrCopyWorld(world, &copy), 0);
    ASSERT_NE(copy.inner->namespacePrefixes, world->inner->namespacePrefixes);
    table[0].prefix = "t";
    EXPECT_EQ(encode(world, value), "<t:Plain xmlns:t=\"urn:example:doc\">3</t:Plain>");
    EXPECT_EQ(encode(&copy, value), "<s:Plain xmlns:s=\"urn:example:doc\">3</s:Plain>");
    vyrterm(&copy);
    world->innerFree(table);
    world->inner->namespacePrefixes = nullptr;
}

} // namespace
