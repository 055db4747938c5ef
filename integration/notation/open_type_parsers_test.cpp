// The open-type and contained-value parsers over testdata/values/structured.asn: "Type : value",
// "PDU number : value" and the encoded literal forms of an open type, contents-constrained
// values given by their encoding or by CONTAINING, and the codes of bad notation; and SEQUENCE
// values written positionally when the table holds no component names.
#include <cstring>
#include <string>

#include "integration/notation/structured_fixture.h"
#include "runtime/values/value_representation.h"

namespace {

class OpenTypeParsers : public StructuredWorld {
protected:
    // The open-type component of a Carrier value.
    open_type_parts body(void* carrier) {
        const ct_type_entry* type = named("Carrier");
        const ct_field_entry& field = compilation->table->field_table[type->first_index + 1];
        open_type_parts parts{};
        EXPECT_TRUE(read_open_type(&compilation->table->type_table[field.type_index],
                                   static_cast<unsigned char*>(carrier) + field.offset, &parts));
        return parts;
    }
};

TEST_F(OpenTypeParsers, TypeNameAndPduNumberSelectTheSamePdu) {
    world.extendedFlags |= XF_KEEP_OPEN_DECODED;
    const int pair = pdu("Pair");
    const std::string by_number = "{id 1, body " + std::to_string(pair) + " : {a 5}}";
    for (const std::string& text : {std::string("{id 1, body Pair : {a 5}}"), std::string("{id 1, body Pair {a 5}}"),
                                    by_number}) {
        void* value = nullptr;
        ASSERT_EQ(parse("Carrier", text.c_str(), &value), 0) << text;
        open_type_parts parts = body(value);
        EXPECT_EQ(parts.pdu, pair) << text;
        EXPECT_NE(parts.decoded, nullptr) << text;
        EXPECT_EQ(parts.encoding, nullptr) << text;
        EXPECT_EQ(print("Carrier", value), "value Carrier ::= { id 1, body Pair : { a 5 } }") << text;
        EXPECT_EQ(vyrIaFreeValue(&world, named("Carrier"), value), 0);
    }
}

TEST_F(OpenTypeParsers, AnAnonymousPduIsNamedByItsTypeNotation) {
    // The first PDU without a name is an anonymous SEQUENCE { a INTEGER, b BOOLEAN OPTIONAL }.
    world.extendedFlags |= XF_KEEP_OPEN_DECODED;
    int anonymous = 0;
    for (uint32_t k = 1; k <= compilation->table->pdu_count && anonymous == 0; ++k)
        if (!vyrIaGetTypeName(&world, vyrIaGetTypeHandle(&world, k)))
            anonymous = int(k);
    ASSERT_NE(anonymous, 0);
    const char* texts[] = {
        "{id 1, body SEQUENCE { a INTEGER, b BOOLEAN OPTIONAL } : {a 3}}",
        "{id 1, body SEQUENCE {a INTEGER -- the number --\n b BOOLEAN OPTIONAL}:{a 3}}",
    };
    for (const char* text : texts) {
        void* value = nullptr;
        ASSERT_EQ(parse("Carrier", text, &value), 0) << text;
        open_type_parts parts = body(value);
        EXPECT_EQ(parts.pdu, anonymous) << text;
        EXPECT_NE(parts.decoded, nullptr) << text;
        EXPECT_EQ(vyrIaFreeValue(&world, named("Carrier"), value), 0);
    }
    // Another notation matches no PDU and is no encoded form: code 43.
    details.clear();
    EXPECT_EQ(round_trip("Carrier", "{id 1, body SEQUENCE { c INTEGER } : {c 3}}"), "code 43");
}

TEST_F(OpenTypeParsers, EncodedLiteralsBecomeTheEncoding) {
    struct Case {
        const char* text;
        std::vector<unsigned char> octets;
    };
    const Case cases[] = {
        {"{id 1, body '0102'H}", {0x01, 0x02}},
        {"{id 1, body OCTET STRING : 'AB'H}", {0xAB}},
        {"{id 1, body OCTET STRING 'A'H}", {0xA0}},
        {"{id 1, body '1000000111'B}", {0x81, 0xC0}},
        {"{id 1, body ''H}", {}},
    };
    for (const Case& c : cases) {
        void* value = nullptr;
        ASSERT_EQ(parse("Carrier", c.text, &value), 0) << c.text;
        open_type_parts parts = body(value);
        EXPECT_EQ(parts.pdu, 0) << c.text;
        EXPECT_EQ(parts.decoded, nullptr) << c.text;
        ASSERT_EQ(parts.length, int32_t(c.octets.size())) << c.text;
        if (!c.octets.empty()) {
            EXPECT_EQ(std::memcmp(parts.encoding, c.octets.data(), c.octets.size()), 0) << c.text;
        }
        EXPECT_EQ(vyrIaFreeValue(&world, named("Carrier"), value), 0);
    }
}

TEST_F(OpenTypeParsers, BadOpenTypeNotationGivesItsCode) {
    struct Case {
        const char* text;
        int32_t code;
        const char* detail;
    };
    const Case cases[] = {
        {"{id 1, body OCTET STRING : Pair}", 43, "Pair}"},
        {"{id 1, body Nothing : 5}", 43, "Nothing : 5}"},
        {"{id 1, body '0G'H}", 9, "'0G'H}"},
        {"{id 1, body '01'X}", 9, "'01'X}"},
        {"{id 1, body '01}", 9, "'01}"},
        {"{id 1, body 5}", 9, "}"},
        {"{id 1, body 99 : 1}", 43, "99 : 1}"},
    };
    for (const Case& c : cases) {
        details.clear();
        EXPECT_EQ(round_trip("Carrier", c.text), "code " + std::to_string(c.code)) << c.text;
        ASSERT_FALSE(details.empty()) << c.text;
        EXPECT_EQ(details.front().code, c.code) << c.text;
        EXPECT_EQ(details.front().detail, c.detail) << c.text;
    }
}

TEST_F(OpenTypeParsers, AValueThatCannotBeEncodedIsCode26) {
    // No encoder is linked into this world: the open type's value cannot be encoded.
    details.clear();
    EXPECT_EQ(round_trip("Carrier", "{id 1, body Pair : {a 5}}"), "code 26");
    ASSERT_FALSE(details.empty());
    EXPECT_EQ(details.front().code, 26);
    EXPECT_FALSE(details.front().detail.empty());
}

// The Boxed components: an OCTET STRING and a BIT STRING that contain an Inner value.
class ContainedParsers : public StructuredWorld {
protected:
    const ct_type_entry* component(uint32_t i) {
        const ct_type_entry* boxed = named("Boxed");
        return &compilation->table->type_table[compilation->table->field_table[boxed->first_index + i].type_index];
    }
};

TEST_F(ContainedParsers, EncodingsAreStoredInTheEncodedForm) {
    ASSERT_EQ(component(0)->kind, uint32_t(K_CONTENTS_CONSTRAINED));
    struct Case {
        uint32_t field;
        const char* text;
        int32_t length;
        std::vector<unsigned char> octets;
    };
    const Case cases[] = {
        {0, "'0102'H", 2, {0x01, 0x02}},
        {1, "'0101'B", 4, {0x50}},
        {1, "'ABC'H", 12, {0xAB, 0xC0}},
    };
    for (const Case& c : cases) {
        const char* cursor = c.text;
        void* value = nullptr;
        ASSERT_EQ(parse_value_notation(&world, component(c.field), &cursor, &value), 0) << c.text;
        VyrBuf encoding{};
        void* decoded = reinterpret_cast<void*>(1);
        ASSERT_EQ(vyrIaGetContainedValue(&world, component(c.field), value, &decoded, &encoding), 0);
        EXPECT_EQ(decoded, nullptr);
        ASSERT_EQ(encoding.length, c.length) << c.text;
        EXPECT_EQ(std::memcmp(encoding.value, c.octets.data(), c.octets.size()), 0) << c.text;
        EXPECT_EQ(vyrIaFreeValue(&world, component(c.field), value), 0);
    }
}

// A contained value travels in either form: its encoding ('0102'H) loads as the encoded form,
// and CONTAINING reads a value of the contained type, also where the table names no PDU for it
// (width 0: the type of the decoded-value field). What the printer writes loads again.
TEST_F(ContainedParsers, EncodedAndContainingFormsLoadAndPrintBack) {
    struct Case {
        const char* text;
        const char* printed;
    } cases[] = {
        {"{w '0102'H}", "value Boxed ::= { w '0102'H }"},
        {"{wb '0101'B}", "value Boxed ::= { wb '0101'B }"},
        {"{w CONTAINING {a 1, b TRUE}}", "value Boxed ::= { w CONTAINING { a 1, b TRUE } }"},
        {"{wb CONTAINING {a -5}}", "value Boxed ::= { wb CONTAINING { a -5 } }"},
    };
    ASSERT_EQ(component(0)->aux_word, 0u);
    for (const Case& c : cases) {
        std::string printed = round_trip("Boxed", c.text);
        EXPECT_EQ(printed, c.printed) << c.text;
        // The printed text without "value Boxed ::= " is a value of Boxed again.
        const std::string prefix = "value Boxed ::= ";
        if (printed.compare(0, prefix.size(), prefix) == 0) {
            EXPECT_EQ(round_trip("Boxed", printed.substr(prefix.size()).c_str()), c.printed) << c.text;
        }
    }
    void* value = nullptr;
    ASSERT_EQ(parse("Boxed", "{w CONTAINING {a 1, b TRUE}}", &value), 0);
    const unsigned char* w = static_cast<unsigned char*>(value) +
                             compilation->table->field_table[named("Boxed")->first_index].offset;
    void* decoded = contained_decoded_value(compilation->table, component(0), w);
    EXPECT_NE(decoded, nullptr);   // held decoded, not encoded
    EXPECT_EQ(vyrIaFreeValue(&world, named("Boxed"), value), 0);
}

TEST_F(ContainedParsers, ContainingReadsTheContainedPdu) {
    // With a PDU number in the width word, the value is read as a value of that PDU.
    auto* entry = const_cast<ct_type_entry*>(component(0));
    const uint16_t saved = entry->aux_word;
    entry->aux_word = uint16_t(pdu("Pair"));
    void* value = nullptr;
    ASSERT_EQ(parse("Boxed", "{w CONTAINING {a 1, b TRUE}}", &value), 0);
    const unsigned char* w = static_cast<unsigned char*>(value) +
                             compilation->table->field_table[named("Boxed")->first_index].offset;
    void* decoded = contained_decoded_value(compilation->table, entry, w);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(print("Pair", decoded), "value Pair ::= { a 1, b TRUE }");
    EXPECT_EQ(vyrIaFreeValue(&world, named("Boxed"), value), 0);
    entry->aux_word = saved;
    // A value that is no value of the contained type is still refused.
    EXPECT_NE(round_trip("Boxed", "{w CONTAINING {a TRUE}}").rfind("code ", 0), std::string::npos);
}

// Mixed with its component names taken away, as in a table compiled without names (the
// compiler of this build always writes them): SEQUENCE values are written positionally.
class UnnamedParsers : public StructuredWorld {
protected:
    void SetUp() override {
        StructuredWorld::SetUp();
        const ct_type_entry* mixed = named("Mixed");
        for (uint32_t i = 0; i < mixed->count; ++i) {
            auto& field = const_cast<ct_field_entry&>(compilation->table->field_table[mixed->first_index + i]);
            saved.push_back(field.field_flags);
            field.field_flags &= uint16_t(~FF_NAME_FIRST);
        }
    }
    void TearDown() override {
        const ct_type_entry* mixed = named("Mixed");
        for (uint32_t i = 0; i < saved.size(); ++i)
            const_cast<ct_field_entry&>(compilation->table->field_table[mixed->first_index + i]).field_flags = saved[i];
        StructuredWorld::TearDown();
    }
    std::vector<uint16_t> saved;
};

TEST_F(UnnamedParsers, ComponentsArePositionalAndMisfitsStayAbsent) {
    const ct_type_entry* mixed = named("Mixed");
    ASSERT_STREQ(vyrIaGetComponentName(&world, mixed, 0), "");
    struct Case {
        const char* text;
        bool b_present;
        bool c_present;
        int32_t c;
    };
    const Case cases[] = {
        {"{1, TRUE, 5}", true, true, 5},
        {"{1, 5}", false, true, 5},
        {"{1}", false, false, 0},
        {"{1 FALSE}", true, false, 0},
    };
    for (const Case& c : cases) {
        vn_source source{0, reinterpret_cast<intptr_t>(c.text)};
        void* value = nullptr;
        ASSERT_EQ(vyrIaLoadValueNotation(&world, mixed, &source, &value), 0) << c.text;
        EXPECT_EQ(vyrIaIsComponentPresent(&world, mixed, 1, value), c.b_present) << c.text;
        EXPECT_EQ(vyrIaIsComponentPresent(&world, mixed, 2, value), c.c_present) << c.text;
        if (c.c_present) {
            void* at = nullptr;
            ASSERT_EQ(vyrIaGetComponentValue(&world, mixed, value, 2, &at), 0);
            int32_t number;
            std::memcpy(&number, at, 4);
            EXPECT_EQ(number, c.c) << c.text;
        }
        EXPECT_EQ(vyrIaFreeValue(&world, mixed, value), 0);
    }
}

} // namespace
