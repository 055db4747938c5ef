// Fields whose decoding is deferred (open-type kinds 64 and 65: a field of a fixed type, kept as
// its encoding until the application asks for the value) under the E-XER decoder. Their E-XER
// form is that of a value of the type they name, inside the field's element (X.693 writes the
// field's value, not its storage): the decoder keeps that type's complete E-XER encoding (the
// field's element renamed to the type's element, its attributes and the namespace declarations
// in scope kept, so that it decodes as that type later), or decodes the value at once under
// IGNORE_DEFER_DECODING. The compiler selects neither kind, so the test turns the module's
// open-type entries into them, naming a PDU of the module.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "integration/xer/deferred_fields_fixture.h"
#include "runtime/codecs/xer/exer_decoder.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/value_representation.h"

namespace {

const char* const MODULE =
    "ExerDeferred DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Holder ::= SEQUENCE { id INTEGER, body TYPE-IDENTIFIER.&Type, tail BOOLEAN }\n"
    "Count ::= INTEGER\n"
    "Flag ::= BOOLEAN\n"
    "Point ::= SEQUENCE { x INTEGER, y INTEGER }\n"
    "END\n";

class ExerDeferred : public DeferredFieldsTest {
protected:
    void SetUp() override {
        exer_codec_register();
        m = &codec_module_for(MODULE, "-exer -debug");
        ASSERT_TRUE(m->alive) << m->compilation.messages;
        world = &m->world;
    }
    // Decodes `text` as `pdu_name` under E-XER.
    decoded decode(const char* pdu_name, const std::string& text, uint32_t flags = 0, bool blocks = false) {
        return decode_as(pdu_name, VYR_EXER, text, flags, blocks);
    }
    // Whether `value` of PDU `named` equals the value notation `notation`.
    void expect_value(const char* named, const void* value, const char* notation) {
        const ct_type_entry* type = m->compilation.type_named(named);
        ASSERT_NE(type, nullptr);
        void* expected = codec_load_value(*m, type, notation, named, "expected value");
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(VyrCmpValue(world, m->pdu_of(named), const_cast<void*>(value), expected), 0) << notation;
        vyrIaFreeValue(world, type, expected);
    }
};

// The field's element holds the named type's content; the kept text is that type's own element,
// which decodes as that type to the value the field's element wrote.
TEST_F(ExerDeferred, KeptAsTheNamedTypesEncoding) {
    struct {
        const char* named;
        uint32_t kind;
        const char* document;
        const char* kept;
        const char* value; // the kept text decoded as the named type
    } cases[] = {
        {"Count", K_OPEN_TYPE_DEFERRED, "<Holder><id>1</id><body>7</body><tail>true</tail></Holder>",
         "<Count>7</Count>", "7"},
        {"Count", K_OPEN_TYPE_HANDLE, "<Holder><id>1</id><body>-12</body><tail>true</tail></Holder>",
         "<Count>-12</Count>", "-12"},
        {"Flag", K_OPEN_TYPE_DEFERRED, "<Holder><id>1</id><body><false/></body><tail>true</tail></Holder>",
         "<Flag><false/></Flag>", "FALSE"},
        {"Point", K_OPEN_TYPE_DEFERRED,
         "<Holder>\n  <id>1</id>\n  <body>\n    <x>3</x>\n    <y>4</y>\n  </body>\n  <tail>true</tail>\n</Holder>",
         "<Point>\n    <x>3</x>\n    <y>4</y>\n  </Point>", "{ x 3, y 4 }"},
        // The namespace declarations in scope go into the kept start tag, so that it stands alone.
        {"Point", K_OPEN_TYPE_DEFERRED,
         "<Holder xmlns:p=\"urn:p\"><id>1</id><body><x>3</x><y>4</y></body><tail>true</tail></Holder>",
         "<Point xmlns:p=\"urn:p\"><x>3</x><y>4</y></Point>", "{ x 3, y 4 }"},
        // An empty element is the named type's empty element.
        {"Flag", K_OPEN_TYPE_DEFERRED, "<Holder><id>1</id><body/><tail>true</tail></Holder>", "<Flag/>", nullptr},
    };
    // From one buffer, and from input in blocks of one octet (the kept text is read across
    // blocks).
    for (bool blocks : {false, true})
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.document) + (blocks ? " (one-octet blocks)" : ""));
        defer_to(c.named, c.kind);
        decoded d = decode("Holder", c.document, 0, blocks);
        ASSERT_EQ(d.rc, 0) << d.message;
        const ct_type_entry* type = nullptr;
        const unsigned char* record = body_record(d, &type);
        ASSERT_EQ(type->kind, c.kind);
        const std::string kept = stored_text(type, record);
        EXPECT_EQ(kept, c.kept);
        open_type_parts parts{};
        ASSERT_TRUE(read_open_type(type, record, &parts));
        EXPECT_EQ(parts.decoded, nullptr);
        EXPECT_EQ(parts.pdu, 0);
        // The field after the deferred one is read as usual.
        const ct_type_entry* holder = m->compilation.type_named("Holder");
        const ct_field_entry* tail = table_component(world, holder, 3);
        EXPECT_NE(get_int_sized(static_cast<const unsigned char*>(d.value) + tail->offset,
                                table_field_type(world, tail)->c_size), 0);
        release(d);
        if (c.value) {
            decoded again = decode(c.named, kept);
            ASSERT_EQ(again.rc, 0) << again.message;
            expect_value(c.named, again.value, c.value);
            release(again);
        }
    }
}

// Under IGNORE_DEFER_DECODING the value is decoded at once into a block that the record's
// decoded word addresses, with the named type's PDU number in front, and no encoding kept.
TEST_F(ExerDeferred, DecodedAtOnceUnderIgnoreDeferDecoding) {
    struct {
        const char* named;
        const char* document;
        const char* value;
    } cases[] = {
        {"Count", "<Holder><id>1</id><body>7</body><tail>true</tail></Holder>", "7"},
        {"Flag", "<Holder><id>1</id><body><true/></body><tail>false</tail></Holder>", "TRUE"},
        {"Point", "<Holder><id>1</id><body>\n  <x>-3</x><y>40</y>\n</body><tail>true</tail></Holder>",
         "{ x -3, y 40 }"},
    };
    for (bool blocks : {false, true})
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.document) + (blocks ? " (one-octet blocks)" : ""));
        defer_to(c.named);
        decoded d = decode("Holder", c.document, IGNORE_DEFER_DECODING, blocks);
        ASSERT_EQ(d.rc, 0) << d.message;
        const ct_type_entry* type = nullptr;
        const unsigned char* record = body_record(d, &type);
        open_type_parts parts{};
        ASSERT_TRUE(read_open_type(type, record, &parts));
        EXPECT_EQ(parts.pdu, m->pdu_of(c.named));
        EXPECT_EQ(stored_text(type, record), "(none)");
        ASSERT_NE(parts.decoded, nullptr);
        expect_value(c.named, parts.decoded, c.value);
        release(d);
    }
}

// What cannot be read: a named PDU that does not exist (0003S), and content that is no value of
// the named type when it is decoded at once (0250S for a letter in an INTEGER).
TEST_F(ExerDeferred, Refusals) {
    name_type(999, K_OPEN_TYPE_DEFERRED);
    decoded none = decode("Holder", "<Holder><id>1</id><body>7</body><tail>true</tail></Holder>");
    EXPECT_NE(none.rc, 0);
    EXPECT_NE(none.message.find("0003S"), std::string::npos) << none.message;
    EXPECT_EQ(none.value, nullptr);
    release(none);

    defer_to("Count");
    decoded bad = decode("Holder", "<Holder><id>1</id><body>x</body><tail>true</tail></Holder>", IGNORE_DEFER_DECODING);
    EXPECT_NE(bad.rc, 0);
    EXPECT_NE(bad.message.find("0250S"), std::string::npos) << bad.message;
    EXPECT_EQ(bad.value, nullptr);
    release(bad);
}

} // namespace
