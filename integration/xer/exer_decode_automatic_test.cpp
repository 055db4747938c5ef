// E-XER decoding under AUTOMATIC_ENCDEC of the values that hold the encoding of another value:
// open types in BASE64 and contents-constrained strings given as their encoded form, through
// the shared codec row runner (every document also read in blocks of one octet), and the
// second option word's bit that keeps contained values undecoded.
//
// The expected values follow X.693 and X.690:
//   - an open type with BASE64 holds the BASE64 of the UTF-8 octets of an XML document, the
//     extended encoding of its value (its element, optionally after a prolog): "<Count>7</Count>"
//     is 3C 43 6F 75 6E 74 3E 37 3C 2F 43 6F 75 6E 74 3E, in BASE64 "PENvdW50Pjc8L0NvdW50Pg==";
//     when the component relation names the PDU (the key before the open type, or after it, once
//     the whole value is read), the document is decoded as that PDU's value;
//   - a contents-constrained OCTET STRING or BIT STRING given as its octets or bits holds the
//     encoding of the contained value in the rules ENCODED BY names, else in E-XER: BER INTEGER
//     5 is 02 01 05 and -1 is 02 01 FF ("AgH/" in BASE64); "<I>5</I>" is 3C 49 3E 35 3C 2F 49 3E.
// Message rows: 82 (0090E empty open type), 156 (0151E the document names another PDU), 199
// (0202S the octets are no XML document), 221 (0224S a BASE64 group that cannot stand), 248
// (0250S a character after the BASE64 text), 307 (0355S the octets hold more than the
// document), 257 (0260E an empty contained encoding), 194 (entity expansion past its limit).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/memory_manager.h"
#include "runtime/values/value_representation.h"

namespace {

constexpr const char* AUTO = "values/exer_automatic.asn";
constexpr const char* OPTIONS = "-exer -ber -debug -autoencdec";
constexpr codec E = codec::exer;
constexpr codec_expect RT = codec_expect::round_trip;
constexpr codec_expect DO = codec_expect::decode_only;
constexpr codec_expect DE = codec_expect::decode_error;
constexpr uint32_t AUTOMATIC = AUTOMATIC_ENCDEC;
constexpr uint32_t COMPACT = COMPACT_XER_ENCODING;

const codec_row open_rows[] = {
    {"key before the BASE64 open type", AUTO, "Invoke64", "{ id 1, argument Count : 7 }", E,
     "<Invoke64><id>1</id><argument>PENvdW50Pjc8L0NvdW50Pg==</argument></Invoke64>", DO, 0, AUTOMATIC},
    // The document with an XML declaration and line ends; the BASE64 text across lines.
    {"document with a prolog, BASE64 across lines", AUTO, "Invoke64", "{ id 1, argument Count : 3 }", E,
     "<Invoke64>\n  <id>1</id>\n  <argument>\n    PD94bWwgdmVyc2lvbj0iMS4wIiBlbmNvZGluZz0iVVRGLTgiPz4K\n"
     "    PENvdW50PjM8L0NvdW50Pgo=\n  </argument>\n</Invoke64>",
     DO, 0, AUTOMATIC},
    {"string argument with a reference in its document", AUTO, "Invoke64", "{ id 2, argument IA5String : \"a<b\" }", E,
     "<Invoke64><id>2</id><argument>PElBNVN0cmluZz5hJmx0O2I8L0lBNVN0cmluZz4=</argument></Invoke64>", DO, 0,
     AUTOMATIC},
    {"SEQUENCE argument", AUTO, "Invoke64", "{ id 3, argument Pair : { a -1, b TRUE } }", E,
     "<Invoke64><id>3</id><argument>PFBhaXI+PGE+LTE8L2E+PGI+PHRydWUvPjwvYj48L1BhaXI+</argument></Invoke64>", DO, 0,
     AUTOMATIC},
    {"key after the BASE64 open type", AUTO, "Late64", "{ argument Count : 5, id 1 }", E,
     "<Late64><argument>PENvdW50PjU8L0NvdW50Pg==</argument><id>1</id></Late64>", DO, 0, AUTOMATIC},
    // Without AUTOMATIC_ENCDEC the octets of the document are kept.
    {"octets kept without automatic decoding", AUTO, "Invoke64",
     "{ id 1, argument '3C436F756E743E373C2F436F756E743E'H }", E,
     "<Invoke64><id>1</id><argument>PENvdW50Pjc8L0NvdW50Pg==</argument></Invoke64>", DO, 0, 0},
    {"document of another PDU", AUTO, "Invoke64", "{ id 1, argument Count : 7 }", E,
     "<Invoke64><id>1</id><argument>PEk+NzwvST4=</argument></Invoke64>", DE, 156, AUTOMATIC},
    {"text after the document's root", AUTO, "Invoke64", "{ id 1, argument Count : 7 }", E,
     "<Invoke64><id>1</id><argument>PENvdW50Pjc8L0NvdW50Png=</argument></Invoke64>", DE, 307, AUTOMATIC},
    {"octets that are no document (BER 02 01 05)", AUTO, "Invoke64", "{ id 1, argument Count : 7 }", E,
     "<Invoke64><id>1</id><argument>AgEF</argument></Invoke64>", DE, 199, AUTOMATIC},
    {"a BASE64 group of three characters", AUTO, "Invoke64", "{ id 1, argument Count : 7 }", E,
     "<Invoke64><id>1</id><argument>PEk</argument></Invoke64>", DE, 221, AUTOMATIC},
    {"a character after the BASE64 text", AUTO, "Invoke64", "{ id 1, argument Count : 7 }", E,
     "<Invoke64><id>1</id><argument>PEk+NzwvST4= !</argument></Invoke64>", DE, 248, AUTOMATIC},
    {"empty BASE64 open type", AUTO, "Invoke64", "{ id 1, argument Count : 7 }", E,
     "<Invoke64><id>1</id><argument></argument></Invoke64>", DE, 82, AUTOMATIC},
    // The document's own DOCTYPE may declare entities; a nested document expands at most 64
    // times its own size (264 octets: 16896), so that many small documents in one input cannot
    // each expand a large floor: 20 references of 10 references of 100 characters (20600) fail.
    {"entities of the document", AUTO, "Invoke64", "{ id 2, argument IA5String : \"abab\" }", E,
     "<Invoke64><id>2</id><argument>PCFET0NUWVBFIElBNVN0cmluZyBbPCFFTlRJVFkgZSAiYWIiPl0+PElBNVN0cmluZz4mZTsmZTs8L0lBNVN0cmluZz4=</argument></Invoke64>", DO, 0,
     AUTOMATIC},
    {"entities past the nested document's budget", AUTO, "Invoke64", "{ id 1, argument Count : 7 }", E,
     "<Invoke64><id>2</id><argument>"
     "PCFET0NUWVBFIElBNVN0cmluZyBbPCFFTlRJVFkgYSAiMDEyMzQ1Njc4OTAxMjM0NTY3ODkwMTIzNDU2Nzg5MDEyMzQ1Njc4OTAx"
     "MjM0NTY3ODkwMTIzNDU2Nzg5MDEyMzQ1Njc4OTAxMjM0NTY3ODkwMTIzNDU2Nzg5MDEyMzQ1Njc4OSI+PCFFTlRJVFkgYiAiJmE7"
     "JmE7JmE7JmE7JmE7JmE7JmE7JmE7JmE7JmE7Ij5dPjxJQTVTdHJpbmc+JmI7JmI7JmI7JmI7JmI7JmI7JmI7JmI7JmI7JmI7JmI7"
     "JmI7JmI7JmI7JmI7JmI7JmI7JmI7JmI7JmI7PC9JQTVTdHJpbmc+"
     "</argument></Invoke64>",
     DE, 194, AUTOMATIC},
    {"entities past the budget, key after", AUTO, "Late64", "{ argument Count : 5, id 1 }", E,
     "<Late64><argument>"
     "PCFET0NUWVBFIElBNVN0cmluZyBbPCFFTlRJVFkgYSAiMDEyMzQ1Njc4OTAxMjM0NTY3ODkwMTIzNDU2Nzg5MDEyMzQ1Njc4OTAx"
     "MjM0NTY3ODkwMTIzNDU2Nzg5MDEyMzQ1Njc4OTAxMjM0NTY3ODkwMTIzNDU2Nzg5MDEyMzQ1Njc4OSI+PCFFTlRJVFkgYiAiJmE7"
     "JmE7JmE7JmE7JmE7JmE7JmE7JmE7JmE7JmE7Ij5dPjxJQTVTdHJpbmc+JmI7JmI7JmI7JmI7JmI7JmI7JmI7JmI7JmI7JmI7JmI7"
     "JmI7JmI7JmI7JmI7JmI7JmI7JmI7JmI7JmI7PC9JQTVTdHJpbmc+"
     "</argument><id>2</id></Late64>",
     DE, 194, AUTOMATIC},
};

TEST(ExerDecodeAutomatic, Base64OpenTypesDecodedByTheirRelations) {
    exer_codec_register();
    EXPECT_EQ(run_codec_rows(open_rows, OPTIONS), 0);
    codec_rows_one_octet_blocks blocks;
    EXPECT_EQ(run_codec_rows(open_rows, OPTIONS), 0);
}

const codec_row contents_rows[] = {
    {"E-XER octets of the contained value", AUTO, "Holder", "{ h CONTAINING 5 }", E,
     "<Holder><h>3C493E353C2F493E</h></Holder>", DO, 0, AUTOMATIC},
    {"E-XER bits of the contained value", AUTO, "HolderBits", "{ h CONTAINING 5 }", E,
     "<HolderBits><h>0011110001001001001111100011010100111100001011110100100100111110</h></HolderBits>", DO, 0,
     AUTOMATIC},
    // The encoder writes the octets of the ENCODED BY rules: both directions meet.
    {"BER octets of the contained value", AUTO, "HolderBer", "{ h CONTAINING 5 }", E,
     "<HolderBer><h>020105</h></HolderBer>", RT, 0, AUTOMATIC | COMPACT},
    {"BER octets of a negative value", AUTO, "HolderBer", "{ h CONTAINING -1 }", E,
     "<HolderBer><h>0201FF</h></HolderBer>", RT, 0, AUTOMATIC | COMPACT},
    {"BER octets in BASE64", AUTO, "HolderBer64", "{ h CONTAINING -1 }", E, "<HolderBer64><h>AgH/</h></HolderBer64>",
     RT, 0, AUTOMATIC | COMPACT},
    // Contained values are decoded whatever AUTOMATIC_ENCDEC says (only the second option
    // word's bit 0x20 keeps them), as in every family.
    {"octets decoded without AUTOMATIC_ENCDEC", AUTO, "HolderBer", "{ h CONTAINING -1 }", E,
     "<HolderBer><h>0201FF</h></HolderBer>", DO, 0, 0},
    {"empty contained encoding", AUTO, "HolderBer", "{ h CONTAINING 5 }", E, "<HolderBer><h/></HolderBer>", DE, 257,
     AUTOMATIC},
};

TEST(ExerDecodeAutomatic, ContentsGivenAsTheirEncodedForm) {
    exer_codec_register();
    ber_codec_register(); // the ENCODED BY rules
    EXPECT_EQ(run_codec_rows(contents_rows, OPTIONS), 0);
    codec_rows_one_octet_blocks blocks;
    EXPECT_EQ(run_codec_rows(contents_rows, OPTIONS), 0);
}

// With the second option word's bit 0x20 contained values stay undecoded: a contained value
// given as its element is kept as the element's text in the container (eight bits an octet in
// a BIT STRING), and octets given as text are not decoded, AUTOMATIC_ENCDEC or not.
TEST(ExerDecodeAutomatic, SecondOptionWordKeepsContainedValues) {
    exer_codec_register();
    ber_codec_register();
    codec_rows_module& m = codec_module_for(AUTO, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    ASSERT_EQ(vyrSetEncodingRules(world, VYR_EXER), 0);
    const control_table* table = world->controlTable;
    const uint32_t extended = vyrGetExtendedFlags(world);
    const struct {
        const char* pdu;
        const char* doc;
        uint32_t flags;
        uint64_t length; // the container's length field: octets, or bits for a BIT STRING
        std::string octets;
    } cases[] = {
        {"Holder", "<Holder><h> <I>5</I> </h></Holder>", AUTOMATIC, 8, "<I>5</I>"},
        {"Holder", "<Holder><h><I>5</I></h></Holder>", 0, 8, "<I>5</I>"},
        {"HolderBits", "<HolderBits><h><I>5</I></h></HolderBits>", AUTOMATIC, 64, "<I>5</I>"},
        {"HolderBer", "<HolderBer><h>020105</h></HolderBer>", AUTOMATIC, 3, std::string("\x02\x01\x05", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.doc);
        const ct_type_entry* outer = m.compilation.type_named(c.pdu);
        ASSERT_NE(outer, nullptr);
        const ct_field_entry& h = table->field_table[outer->first_index];
        const ct_type_entry* contents = &table->type_table[h.type_index];
        ASSERT_EQ(contents->kind, uint32_t(K_CONTENTS_CONSTRAINED));
        const ct_field_entry* string_field = contained_encoded_field(table, contents);
        const ct_field_entry* value_field = contained_decoded_field(table, contents);
        ASSERT_NE(value_field, nullptr);
        const ct_type_entry* container = &table->type_table[string_field->type_index];
        int32_t pdu = m.pdu_of(c.pdu);
        std::string doc = c.doc;
        std::vector<unsigned char> in(doc.begin(), doc.end());
        VyrBuf buf{int32_t(in.size()), in.data()};
        void* value = nullptr;
        vyrSetDecodingFlags(world, c.flags);
        ASSERT_EQ(vyrSetExtendedFlags(world, extended | 0x20), 0);
        int32_t code = vyrDecode(world, &pdu, &buf, &value);
        vyrSetExtendedFlags(world, extended);
        vyrSetDecodingFlags(world, 0);
        ASSERT_EQ(code, 0) << vyrGetErrorMsg(world);
        const unsigned char* field = static_cast<unsigned char*>(value) + h.offset;
        const unsigned char* string = field + string_field->offset;
        EXPECT_EQ(get_uint_sized(string, container->aux_word), c.length);
        auto* data = static_cast<const char*>(load_pointer(string + container->optional_count));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::string(data, c.octets.size()), c.octets);
        EXPECT_EQ(load_pointer(field + value_field->offset), nullptr);
        EXPECT_EQ(VyrFreePDU(world, pdu, value), 0);
    }
}

} // namespace
