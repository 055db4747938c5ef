// Fields whose decoding is deferred (open-type kinds 64 and 65: a field of a fixed type, kept as
// its encoding until the application asks for the value) under the E-XER decoder and encoder. Their E-XER
// form is that of a value of the type they name, inside the field's element (X.693 writes the
// field's value, not its storage): the decoder keeps that type's complete E-XER encoding (the
// field's element renamed to the type's element, its attributes and the namespace declarations
// in scope kept, so that it decodes as that type later), or decodes the value at once under
// IGNORE_DEFER_DECODING. Most cases turn the module's open-type entries into them, naming a PDU
// of the module; the encoder's cases use fields that the DeferDecoding directive makes.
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

// Fields that the directive makes deferred, as the compiler lays them out (kind 64), each
// naming its type's PDU.
const char* const DIRECTIVE_MODULE =
    "ExerDeferredFields DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Counted ::= SEQUENCE { id INTEGER, body Count, tail BOOLEAN }\n"
    "Flagged ::= SEQUENCE { id INTEGER, body Flag, tail BOOLEAN }\n"
    "Placed ::= SEQUENCE { id INTEGER, body Point, tail BOOLEAN }\n"
    "Count ::= INTEGER\n"
    "Flag ::= BOOLEAN\n"
    "Point ::= SEQUENCE { x INTEGER, y INTEGER }\n"
    "--<VYR.DeferDecoding ExerDeferredFields.Counted.body>--\n"
    "--<VYR.DeferDecoding ExerDeferredFields.Flagged.body>--\n"
    "--<VYR.DeferDecoding ExerDeferredFields.Placed.body>--\n"
    "END\n";

class ExerDeferredFields : public ExerDeferred {
protected:
    void SetUp() override {
        exer_codec_register();
        m = &codec_module_for(DIRECTIVE_MODULE, "-exer -debug");
        ASSERT_TRUE(m->alive) << m->compilation.messages;
        world = &m->world;
    }
    void TearDown() override {} // the entries are the compiler's own
    // The E-XER encoding of a decoded value with `flags` (no declaration), or the five
    // characters of the message's number when the encoder refuses it.
    std::string encode(const decoded& d, uint32_t flags) {
        vyrSetEncodingRules(world, VYR_EXER);
        vyrSetEncodingFlags(world, flags | NO_XML_DECLARATION);
        VyrBuf out{0, nullptr};
        int32_t rc = vyrEncode(world, d.pdu, d.value, &out);
        vyrSetEncodingFlags(world, 0);
        if (rc != 0) {
            const char* message = vyrGetErrorMsg(world);
            return message && std::strlen(message) > 5 ? std::string(message + 1, 5) : std::string("failed");
        }
        std::string text(reinterpret_cast<const char*>(out.value), size_t(out.length));
        vyrFreeBuf(world, out.value);
        return text;
    }
    // The kind and the named PDU of the deferred field of `holder`.
    void expect_field(const char* holder, uint32_t kind, const char* named) {
        const ct_field_entry* body = table_component(world, m->compilation.type_named(holder), 2);
        const ct_type_entry* type = table_field_type(world, body);
        EXPECT_EQ(type->kind, kind) << holder;
        EXPECT_EQ(int32_t(type->first_index), m->pdu_of(named)) << holder;
    }
};

// The encoder writes a kept text as the field's element (the named type's element renamed, its
// attributes kept), and a decoded value under IGNORE_DEFER_DECODING as the named type's value in
// the field's place: the document read comes back. Under the layout the kept element starts at
// the start of a line, as its own lines were written from there.
TEST_F(ExerDeferredFields, WrittenBackAsTheFieldsElement) {
    expect_field("Counted", K_OPEN_TYPE_DEFERRED, "Count");
    expect_field("Placed", K_OPEN_TYPE_DEFERRED, "Point");
    struct {
        const char* holder;
        uint32_t flags;      // decoding and encoding flags of the case
        const char* document;
        const char* written; // null: the document itself
    } cases[] = {
        {"Counted", 0, "<Counted><id>1</id><body>7</body><tail><true/></tail></Counted>", nullptr},
        {"Counted", 0, "<Counted><id>1</id><body>-12</body><tail><true/></tail></Counted>", nullptr},
        {"Flagged", 0, "<Flagged><id>1</id><body/><tail><true/></tail></Flagged>", nullptr},
        {"Placed", 0, "<Placed xmlns:p=\"urn:p\"><id>1</id><body><x>3</x><y>4</y></body><tail><true/></tail></Placed>",
         "<Placed><id>1</id><body xmlns:p=\"urn:p\"><x>3</x><y>4</y></body><tail><true/></tail></Placed>"},
        {"Placed", IGNORE_DEFER_DECODING, "<Placed><id>1</id><body><x>3</x><y>4</y></body><tail><true/></tail></Placed>",
         nullptr},
        {"Flagged", IGNORE_DEFER_DECODING, "<Flagged><id>1</id><body><true/></body><tail><false/></tail></Flagged>",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        decoded d = decode(c.holder, c.document, c.flags);
        ASSERT_EQ(d.rc, 0) << d.message;
        EXPECT_EQ(encode(d, c.flags | COMPACT_XER_ENCODING), c.written ? c.written : c.document);
        release(d);
    }
    decoded laid_out = decode("Placed", "<Placed>\n  <id>1</id>\n  <body>\n    <x>3</x>\n    <y>4</y>\n  </body>\n"
                                        "  <tail><true/></tail>\n</Placed>");
    ASSERT_EQ(laid_out.rc, 0) << laid_out.message;
    EXPECT_EQ(encode(laid_out, 0), "<Placed>\n  <id>1</id>\n<body>\n    <x>3</x>\n    <y>4</y>\n  </body>\n"
                                   "  <tail><true/></tail>\n</Placed>");
    release(laid_out);
    // A decoded value without IGNORE_DEFER_DECODING: 0143E (the encoding's length is not set).
    decoded at_once = decode("Placed", "<Placed><id>1</id><body><x>3</x><y>4</y></body><tail><true/></tail></Placed>",
                             IGNORE_DEFER_DECODING);
    ASSERT_EQ(at_once.rc, 0) << at_once.message;
    EXPECT_EQ(encode(at_once, COMPACT_XER_ENCODING), "0143E");
    release(at_once);
}

} // namespace
