// Fields whose decoding is deferred (open-type kinds 64 and 65: a field of a fixed type, kept as
// its encoding until the application asks for the value). Their XER form is that of a value of
// the type they name (X.693 writes the field's value, not its storage): the XER decoder keeps
// that type's complete XER encoding (the element's content inside an element of the type's
// name, so that it decodes as that type later), or decodes the value at once under
// IGNORE_DEFER_DECODING; the encoder writes a kept encoding's content, or the value, inside the
// field's element. The compiler selects neither kind, so the test turns the module's open-type
// entries into them, naming a PDU of the module.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "integration/xer/deferred_fields_fixture.h"
#include "runtime/codecs/xer/xer_decoder.h"
#include "runtime/codecs/xer/xer_encoder.h"
#include "runtime/core/codec_words.h"
#include "runtime/core/rule_linking.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/value_representation.h"

namespace {

const char* const MODULE =
    "Deferred DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Holder ::= SEQUENCE { id INTEGER, body TYPE-IDENTIFIER.&Type, tail BOOLEAN }\n"
    "Items ::= SEQUENCE OF TYPE-IDENTIFIER.&Type\n"
    "Count ::= INTEGER\n"
    "Flag ::= BOOLEAN\n"
    "Point ::= SEQUENCE { x INTEGER, y INTEGER }\n"
    "END\n";

class XerDeferred : public DeferredFieldsTest {
protected:
    void SetUp() override {
        xer_codec_register();
        m = &codec_module_for(MODULE, "-xer -cxer -debug");
        ASSERT_TRUE(m->alive) << m->compilation.messages;
        world = &m->world;
    }
    // Makes every open-type entry of the module one of `kind` naming PDU `pdu`. The world links
    // the codec functions of the kinds its table uses; it is linked again with every kind, as
    // for a table that uses the new ones.
    void name_type(int32_t pdu, uint32_t kind) override {
        int32_t kinds[CT_KIND_COUNT];
        VyrCodecFn encoders[CT_KIND_COUNT];
        VyrCodecFn decoders[CT_KIND_COUNT];
        for (uint32_t k = 0; k < CT_KIND_COUNT; ++k) {
            kinds[k] = int32_t(k);
            encoders[k] = codec_word(xer_enc_table.rows[k]);
            decoders[k] = codec_word(xer_dec_table.rows[k]);
        }
        link_xer_encoder(world, CT_KIND_COUNT, kinds, encoders);
        link_xer_decoder(world, CT_KIND_COUNT, kinds, decoders);
        DeferredFieldsTest::name_type(pdu, kind);
    }
    // Decodes `text` as `pdu_name` under `rules`.
    decoded decode(const char* pdu_name, int32_t rules, const std::string& text, uint32_t flags = 0,
                   bool blocks = false) {
        return decode_as(pdu_name, rules, text, flags, blocks);
    }
    // The encoding of a decoded value (no declaration), or "error <message>".
    std::string encode(const decoded& d, int32_t rules, uint32_t flags = 0) {
        vyrSetEncodingRules(world, rules);
        vyrSetEncodingFlags(world, NO_XML_DECLARATION | flags);
        VyrBuf out{0, nullptr};
        int32_t rc = vyrEncode(world, d.pdu, d.value, &out);
        std::string text;
        if (rc == 0) {
            text.assign(reinterpret_cast<char*>(out.value), size_t(out.length));
            vyrFreeBuf(world, out.value);
        } else {
            const char* message = vyrGetErrorMsg(world);
            text = std::string("error ") + (message ? message : "");
        }
        vyrSetEncodingFlags(world, 0);
        return text;
    }
};

// The field's element holds the named type's content; the kept text is that type's own
// element; encoding it back writes the same document.
TEST_F(XerDeferred, KeptAsTheNamedTypesEncoding) {
    struct {
        const char* named;
        uint32_t kind;
        int32_t rules;
        const char* document;
        const char* kept;
        const char* reencoded;      // null: the document itself
    } cases[] = {
        {"Count", K_OPEN_TYPE_DEFERRED, VYR_CXER, "<Holder><id>1</id><body>7</body><tail><true/></tail></Holder>",
         "<Count>7</Count>", nullptr},
        {"Count", K_OPEN_TYPE_HANDLE, VYR_CXER, "<Holder><id>1</id><body>-12</body><tail><true/></tail></Holder>",
         "<Count>-12</Count>", nullptr},
        {"Flag", K_OPEN_TYPE_DEFERRED, VYR_CXER,
         "<Holder><id>1</id><body><false/></body><tail><true/></tail></Holder>", "<Flag><false/></Flag>", nullptr},
        {"Point", K_OPEN_TYPE_DEFERRED, VYR_CXER,
         "<Holder><id>1</id><body><x>3</x><y>4</y></body><tail><true/></tail></Holder>",
         "<Point><x>3</x><y>4</y></Point>", nullptr},
        // An empty element is the named type's empty element.
        {"Point", K_OPEN_TYPE_DEFERRED, VYR_XER, "<Holder><id>1</id><body/><tail><true/></tail></Holder>",
         "<Point/>", "<Holder>\n  <id>1</id>\n  <body/>\n  <tail><true/></tail>\n</Holder>"},
        // Basic XER: the content is kept as it stands, white space included; the end tag may
        // carry white space before its ">".
        {"Point", K_OPEN_TYPE_DEFERRED, VYR_XER,
         "<Holder><id>1</id><body>\n <x>3</x> <y>4</y>\n</body ><tail><true/></tail></Holder>",
         "<Point>\n <x>3</x> <y>4</y>\n</Point>",
         "<Holder>\n  <id>1</id>\n  <body>\n <x>3</x> <y>4</y>\n</body>\n  <tail><true/></tail>\n</Holder>"},
    };
    // From one buffer, and from input in blocks of one octet (the kept text is read across
    // blocks).
    for (bool blocks : {false, true})
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.document) + (blocks ? " (one-octet blocks)" : ""));
        defer_to(c.named, c.kind);
        decoded d = decode("Holder", c.rules, c.document, 0, blocks);
        ASSERT_EQ(d.rc, 0) << d.message;
        const ct_type_entry* type = nullptr;
        const unsigned char* record = body_record(d, &type);
        ASSERT_EQ(type->kind, c.kind);
        EXPECT_EQ(stored_text(type, record), c.kept);
        EXPECT_EQ(encode(d, c.rules), c.reencoded ? c.reencoded : c.document);
        release(d);
    }
}

// A deferred element of a list: a class-3 type keeps its element per item (named by the type);
// BOOLEAN, ENUMERATED and CHOICE values stand in a value list without one (X.693 value lists),
// and each item is kept inside an element of the named type's name.
TEST_F(XerDeferred, ListItems) {
    struct {
        const char* named;
        const char* document;
        std::vector<std::string> kept;
    } cases[] = {
        {"Flag", "<Items><true/><false/></Items>", {"<Flag><true/></Flag>", "<Flag><false/></Flag>"}},
        {"Count", "<Items><Count>1</Count><Count>22</Count></Items>", {"<Count>1</Count>", "<Count>22</Count>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        defer_to(c.named);
        decoded d = decode("Items", VYR_CXER, c.document);
        ASSERT_EQ(d.rc, 0) << d.message;
        const ct_type_entry* list = m->compilation.type_named("Items");
        const ct_type_entry* element = &m->compilation.table->type_table[list->first_index];
        std::vector<std::string> kept;
        const void* form = value_form(list, d.value);
        for (uint64_t i = 0, n = list_element_count(list, form); i < n; ++i)
            kept.push_back(stored_text(element, static_cast<const unsigned char*>(list_element(list, form, i))));
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(encode(d, VYR_CXER), c.document);
        release(d);
    }
}

// Under IGNORE_DEFER_DECODING the value is decoded at once into a block that the record's
// decoded pointer addresses, with the named type's PDU number in front, and written back as a
// value of that type.
TEST_F(XerDeferred, DecodedAtOnceUnderIgnoreDeferDecoding) {
    defer_to("Count");
    const std::string document = "<Holder><id>1</id><body>7</body><tail><true/></tail></Holder>";
    decoded d = decode("Holder", VYR_CXER, document, IGNORE_DEFER_DECODING);
    ASSERT_EQ(d.rc, 0) << d.message;
    const ct_type_entry* type = nullptr;
    const unsigned char* record = body_record(d, &type);
    const ct_type_entry* count = m->compilation.type_named("Count");
    int32_t pdu = 0;
    std::memcpy(&pdu, record, sizeof pdu);
    EXPECT_EQ(pdu, m->pdu_of("Count"));
    EXPECT_EQ(stored_text(type, record), "(none)");
    const void* value = load_pointer(record + offsetof(VyrOpenType, decoded));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(get_int_sized(value, count->c_size), 7);
    EXPECT_EQ(encode(d, VYR_CXER, IGNORE_DEFER_DECODING), document);
    // Without the flag a value with no encoding has nothing to write.
    EXPECT_EQ(encode(d, VYR_CXER).rfind("error ", 0), 0u);
    EXPECT_NE(encode(d, VYR_CXER).find("0143E"), std::string::npos);
    release(d);
}

// What cannot be written or read: octets of another rule kept as the encoding (no XER form),
// and a named PDU that does not exist.
TEST_F(XerDeferred, Refusals) {
    defer_to("Count");
    decoded d = decode("Holder", VYR_CXER, "<Holder><id>1</id><body>7</body><tail><true/></tail></Holder>");
    ASSERT_EQ(d.rc, 0) << d.message;
    const ct_type_entry* type = nullptr;
    auto* record = const_cast<unsigned char*>(body_record(d, &type));
    VyrBuf saved{};
    std::memcpy(&saved, record + offsetof(VyrOpenType, encoded), sizeof saved);
    unsigned char ber[] = {0x02, 0x01, 0x07};
    VyrBuf replaced{3, ber};
    std::memcpy(record + offsetof(VyrOpenType, encoded), &replaced, sizeof replaced);
    EXPECT_NE(encode(d, VYR_XER).find("0037E"), std::string::npos);
    std::memcpy(record + offsetof(VyrOpenType, encoded), &saved, sizeof saved);
    release(d);

    name_type(999, K_OPEN_TYPE_DEFERRED);
    decoded none = decode("Holder", VYR_XER, "<Holder><id>1</id><body>7</body><tail><true/></tail></Holder>");
    EXPECT_NE(none.rc, 0);
    EXPECT_NE(none.message.find("0003S"), std::string::npos) << none.message;
    release(none);
}

} // namespace
