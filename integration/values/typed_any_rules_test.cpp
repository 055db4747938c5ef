// A value given in value notation as `Type : value` in an ANY or an open type is written under
// the rules of the encode, whichever rules the world had when the value was read: the reader
// stores the value's encoding under the rules of that moment and keeps the typed value beside
// it, and an encoder of other rules writes the typed value under its own. A value decoded
// under other rules compares equal with the value read.
//
// The expected encodings, worked out by hand:
//   O { a I : 5 }, the ANY holding INTEGER 5 (02 01 05 in BER, X.690 8.3):
//     BER/DER 30 03 02 01 05; CER 30 80 02 01 05 00 00 (indefinite length, X.690 9.1);
//     PER and OER: no preamble, the open type's length 02 and the complete encoding of the
//     unconstrained INTEGER (length 01, 05): 02 01 05 (X.691 10.2, 12.2.6; X.696 10.2, 30);
//     XER: the typed value <I>5</I> inside <a>; JSON {"a":5} (X.697 the value's own form).
//   R { id 1, v P : { x 1, y TRUE } }, the open type holding P (30 06 02 01 01 01 01 FF in BER):
//     PER aligned: id 01 01; the open type's length 03 and x 01 01, y one bit 1 (80): 01 01 03 01 01 80;
//     OER: id 01 01; length 03 and x 01 01, y FF: 01 01 03 01 01 FF.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/codecs/xer/xer_encoder.h"

namespace {

const char* const MODULE = "TypedAny DEFINITIONS ::= BEGIN\n"
                           "I ::= INTEGER\n"
                           "O ::= SEQUENCE { a ANY }\n"
                           "P ::= SEQUENCE { x INTEGER, y BOOLEAN }\n"
                           "CLS ::= CLASS { &id INTEGER UNIQUE, &Type }\n"
                           "Objects CLS ::= { { &id 1, &Type P } }\n"
                           "R ::= SEQUENCE { id CLS.&id({Objects}), v CLS.&Type({Objects}{@id}) }\n"
                           "END\n";
const char* const OPTIONS = "-ber -der -cer -per -uper -oer -coer -xer -cxer -exer -json -debug";

// Sets the world to `rules` as a row of that codec would have it (no XML declaration, compact
// JSON).
void select(VyrGlobal* world, codec rules) {
    ASSERT_EQ(vyrSetEncodingRules(world, codec_rules_id(rules)), 0) << codec_name(rules);
    uint32_t flags = codec_length_flags(rules);
    if (codec_is_xml(rules)) flags |= _XML_DECLARATION;
    vyrSetEncodingFlags(world, flags);
    vyrSetDecodingFlags(world, 0);
    if (codec_is_json(rules)) json_set_options(world, -1, 0);
}

std::string as_text(codec rules, const unsigned char* octets, size_t count) {
    return codec_is_text(rules) ? std::string(reinterpret_cast<const char*>(octets), count)
                                : codec_hex_text(octets, count);
}

struct write_row {
    codec rules;
    const char* expected; // hexadecimal, or the text of JSON and XML
};

// Encodes the value under the row's rules, checks the encoding against the row's and keeps the
// octets written in `written`.
void expect_written(VyrGlobal* world, int32_t pdu, void* value, const write_row& row,
                    std::vector<unsigned char>& written) {
    select(world, row.rules);
    VyrBuf out{0, nullptr};
    ASSERT_EQ(vyrEncode(world, pdu, value, &out), 0) << vyrGetErrorMsg(world);
    written.assign(out.value, out.value + out.length);
    vyrFreeBuf(world, out.value);
    const std::vector<unsigned char> expected =
        codec_is_text(row.rules) ? std::vector<unsigned char>(row.expected, row.expected + std::strlen(row.expected))
                                 : codec_hex_octets(row.expected);
    EXPECT_EQ(as_text(row.rules, written.data(), written.size()), as_text(row.rules, expected.data(), expected.size()));
}

void register_codecs() {
    ber_codec_register();
    json_codec_register();
    per_codec_register();
    oer_codec_register();
    xer_codec_register();
    exer_codec_register();
}

TEST(TypedAnyRules, TheAnyIsWrittenUnderTheRulesOfTheEncode) {
    register_codecs();
    codec_rows_module& m = codec_module_for(MODULE, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    const ct_type_entry* type = m.compilation.type_named("O");
    const int32_t pdu = m.pdu_of("O");
    ASSERT_NE(pdu, 0);
    const write_row writes[] = {
        {codec::ber, "30 03 02 01 05"},
        {codec::der, "30 03 02 01 05"},
        {codec::cer, "30 80 02 01 05 00 00"},
        {codec::per_aligned, "02 01 05"},
        {codec::per_unaligned, "02 01 05"},
        {codec::oer, "02 01 05"},
        {codec::coer, "02 01 05"},
        {codec::json_compact, "{\"a\":5}"},
        {codec::cxer, "<O><a><I>5</I></a></O>"},
        {codec::xer, "<O>\n  <a><I>5</I></a>\n</O>"},
        {codec::exer, "<O>\n  <a><I>5</I></a>\n</O>"},
    };
    // Read under each of these rules, the value is the same for every encoder.
    for (codec read : {codec::ber, codec::json_compact, codec::per_unaligned, codec::oer, codec::cxer}) {
        select(world, read);
        void* value = codec_load_value(m, type, "{ a I : 5 }", codec_name(read), "value");
        ASSERT_NE(value, nullptr);
        for (const write_row& row : writes) {
            const std::string where = std::string("read under ") + codec_name(read) + ", written under " +
                                      codec_name(row.rules);
            SCOPED_TRACE(where);
            std::vector<unsigned char> input;
            expect_written(world, pdu, value, row, input);
            ASSERT_FALSE(testing::Test::HasFatalFailure());
            // Decoded under the rules of the encode, it is the value read.
            VyrBuf in{int32_t(input.size()), input.data()};
            int32_t decoded_pdu = pdu;
            void* decoded = nullptr;
            ASSERT_EQ(vyrDecode(world, &decoded_pdu, &in, &decoded), 0) << vyrGetErrorMsg(world);
            EXPECT_EQ(VyrCmpValue(world, pdu, value, decoded), 0) << codec_print(m, pdu, decoded);
            VyrFreePDU(world, pdu, decoded);
        }
        vyrIaFreeValue(world, type, value);
    }
}

// The open type of a class beside its decoded value: read under BER, PER and OER write the
// value's complete encoding under their own rules (decoding is checked elsewhere: without
// automatic decoding the decoded open type holds its octets only).
TEST(TypedAnyRules, TheOpenTypeIsWrittenUnderTheRulesOfTheEncode) {
    register_codecs();
    codec_rows_module& m = codec_module_for(MODULE, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    const ct_type_entry* type = m.compilation.type_named("R");
    const int32_t pdu = m.pdu_of("R");
    ASSERT_NE(pdu, 0);
    const write_row writes[] = {
        {codec::der, "30 0B 02 01 01 30 06 02 01 01 01 01 FF"},
        {codec::per_aligned, "01 01 03 01 01 80"},
        {codec::per_unaligned, "01 01 03 01 01 80"},
        {codec::oer, "01 01 03 01 01 FF"},
        {codec::json_compact, "{\"id\":1,\"v\":{\"x\":1,\"y\":true}}"},
        {codec::cxer, "<R><id>1</id><v><P><x>1</x><y><true/></y></P></v></R>"},
    };
    for (codec read : {codec::ber, codec::oer}) {
        select(world, read);
        void* value = codec_load_value(m, type, "{ id 1, v P : { x 1, y TRUE } }", codec_name(read), "value");
        ASSERT_NE(value, nullptr);
        for (const write_row& row : writes) {
            SCOPED_TRACE(std::string("read under ") + codec_name(read) + ", written under " + codec_name(row.rules));
            std::vector<unsigned char> written;
            expect_written(world, pdu, value, row, written);
            ASSERT_FALSE(testing::Test::HasFatalFailure());
        }
        vyrIaFreeValue(world, type, value);
    }
}

}  // namespace
