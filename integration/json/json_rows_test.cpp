// JSON rows over testdata/values/json_values.asn: the encoder's texts byte for byte (X.697
// forms: numbers, REAL objects and special values, BIT STRING objects, hexadecimal octet
// strings, escaped strings, times, object identifiers, objects, arrays and the options for
// absent members), its failures, and the decoder's numbers, booleans, null, enumerations and
// REAL values with its failures. Rows whose value printing cannot read back (octets that
// value notation has no form for, minus zero, PLUS-INFINITY of a double) are encoded only.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/values/value_representation.h"

namespace {

const char* const M = "values/json_values.asn";
constexpr codec J = codec::json;
constexpr codec C = codec::json_compact;
constexpr codec_expect ENC = codec_expect::encode_only;
constexpr codec_expect ERR = codec_expect::encode_error;
constexpr codec_expect DEC = codec_expect::decode_only;
constexpr codec_expect DERR = codec_expect::decode_error;

// The stored octets of a string value, writable.
unsigned char* string_octets(const ct_type_entry* type, void* value) {
    value_contents c{};
    read_value_contents(type, value_form(type, value), &c);
    return const_cast<unsigned char*>(c.data);
}

// Edits that put octets into a string value that value notation cannot give.
void quote_backslash_lf_vt(VyrGlobal*, const ct_type_entry* type, void* value) {
    std::memcpy(string_octets(type, value), "\x22\x5C\x0A\x0B", 4);
}
void latin_e_acute(VyrGlobal*, const ct_type_entry* type, void* value) { string_octets(type, value)[0] = 0xE9; }
void encoded_surrogate(VyrGlobal*, const ct_type_entry* type, void* value) {
    std::memcpy(string_octets(type, value), "\xED\xA0\x80", 3);
}
void lone_continuation(VyrGlobal*, const ct_type_entry* type, void* value) { string_octets(type, value)[0] = 0x80; }

// A time record with milliseconds.
void with_milliseconds(VyrGlobal*, const ct_type_entry* type, void* value) {
    auto* record = reinterpret_cast<VyrTimeRecord*>(value_form(type, value));
    record->millisecond = 120;
}

// A binary REAL (selector 0 of the mixed form) of minus zero.
void minus_zero(VyrGlobal*, const ct_type_entry* type, void* value) {
    double z = -0.0;
    std::memcpy(value_form(type, value) + type->optional_count, &z, 8);
}

// A binary REAL (selector 0 of the mixed form) of PLUS-INFINITY, the IEEE pattern: the same value
// as the word that the readers and decoders store.
void plus_infinity_binary(VyrGlobal*, const ct_type_entry* type, void* value) {
    double z = HUGE_VAL;
    std::memcpy(value_form(type, value) + type->optional_count, &z, 8);
}

// An ENUMERATED value outside the root and a CHOICE without a selector.
void enumerated_99(VyrGlobal*, const ct_type_entry* type, void* value) {
    std::memset(value_form(type, value), 0, type->aux_word);
    value_form(type, value)[0] = 99;
}
void selector_zero(VyrGlobal*, const ct_type_entry* type, void* value) {
    std::memset(value_form(type, value), 0, type->aux_word);
}

// A huge INTEGER with redundant leading octets: 00 00 7F, and FF FF 80 (the stored contents are
// swapped for a static array and put back before the value is freed).
unsigned char padded_127[] = {0x00, 0x00, 0x7F};
unsigned char padded_minus_128[] = {0xFF, 0xFF, 0x80};
struct saved_huge {
    uint32_t length;
    void* data;
} saved;
void swap_huge(const ct_type_entry* type, void* value, unsigned char* data, uint32_t length) {
    unsigned char* form = value_form(type, value);
    saved.length = read_length_field(type, form);
    saved.data = load_pointer(form + type->optional_count);
    write_length_field(type, form, length);
    std::memcpy(form + type->optional_count, &data, sizeof data);
}
void huge_padded_127(VyrGlobal*, const ct_type_entry* type, void* value) { swap_huge(type, value, padded_127, 3); }
void huge_padded_minus_128(VyrGlobal*, const ct_type_entry* type, void* value) {
    swap_huge(type, value, padded_minus_128, 3);
}
void huge_restore(VyrGlobal*, const ct_type_entry* type, void* value) {
    unsigned char* form = value_form(type, value);
    write_length_field(type, form, saved.length);
    std::memcpy(form + type->optional_count, &saved.data, sizeof saved.data);
}

// An encoded OBJECT IDENTIFIER of no contents.
void oid_empty(VyrGlobal*, const ct_type_entry* type, void* value) { write_length_field(type, value_form(type, value), 0); }

} // namespace

// The encoder's texts and layout.
TEST(JsonRows, EncoderTexts) {
    const codec_row rows[] = {
        {"compact object", M, "Pair", "{ a 1, b 2 }", C, "{\"a\":1,\"b\":2}"},
        {"indented object", M, "Pair", "{ a 1, b 2 }", J, "{\n  \"a\":1,\n  \"b\":2\n}\n"},
        {"escapes", M, "Ia5", "\"abcd\"", C, "\"\\\"\\\\\\n\\u000B\"", ENC, 0, 0, quote_backslash_lf_vt},
        {"UTF-8 unchanged", M, "Utf", "\"\xC3\xA9\"", C, "\"\xC3\xA9\""},
        {"UTF-8 escaped", M, "Utf", "\"\xC3\xA9\"", C, "\"\\u00E9\"", codec_expect::round_trip, 0, 0, nullptr, nullptr, 0, nullptr,
         JSON_ESCAPE_NON_ASCII},
        {"UTF-8 surrogate pair", M, "Utf", "\"\xF0\x9F\x98\x80\"", C, "\"\\uD83D\\uDE00\"", codec_expect::round_trip, 0, 0, nullptr, nullptr,
         0, nullptr, JSON_ESCAPE_NON_ASCII},
        {"Latin-1 octet as UTF-8", M, "Ia5", "\"x\"", C, "\"\xC3\xA9\"", ENC, 0, CONSTRAIN, latin_e_acute},
        {"Latin-1 octet escaped", M, "Ia5", "\"x\"", C, "\"\\u00E9\"", ENC, 0, CONSTRAIN, latin_e_acute, nullptr, 0, nullptr,
         JSON_ESCAPE_NON_ASCII},
        {"generalized time text", M, "Generalized", "\"20200102030405.12-0130\"", C, "\"20200102030405.12-0130\""},
        {"TIME with a comma", M, "Instant", "\"2020-01-02T03:04:05,5\"", C, "\"2020-01-02T03:04:05.5\"", ENC},
        {"TIME as written", M, "Instant", "\"2020-01-02T03:04:05.5\"", C, "\"2020-01-02T03:04:05.5\""},
        {"DURATION", M, "Span", "\"P1Y2M\"", C, "\"P1Y2M\""},
        {"generalized time record", M, "Stamp", "\"20200102030405.12-0130\"", C, "\"20200102030405.12-0130\""},
        {"UTC time record", M, "UtcStamp", "\"200102030405Z\"", C, "\"200102030405Z\""},
        {"integer minimum", M, "Long", "-9223372036854775808", C, "-9223372036854775808"},
        {"integer indented", M, "Int", "-5", J, "-5\n"},
        {"bits object", M, "Bits", "'101010111100'B", C, "{\"value\":\"ABC0\",\"length\":12}"},
        {"bits indented", M, "Bits", "'1'B", J, "{\n  \"value\":\"80\",\n  \"length\":1\n}\n"},
        {"named bits", M, "Named", "{ a, c }", C, "{\"value\":\"A0\",\"length\":3}"},
        {"named bits, minimum size", M, "NamedMin", "{ a, c }", C, "{\"value\":\"A0\",\"length\":8}"},
        {"named bits, fixed size", M, "NamedFixed", "{ a }", C, "\"8000\""},
        {"octets", M, "Octets", "'01AB'H", C, "\"01AB\""},
        {"no octets", M, "Octets", "''H", C, "\"\""},
        {"REAL zero", M, "Real", "0", C, "{\"base\":2,\"value\":0}"},
        {"REAL indented", M, "Real", "0", J, "{\n  \"base\":2,\n  \"value\":0\n}\n"},
        {"REAL minus zero", M, "Real", "0", C, "{\"specialValue\":\"-0\"}", ENC, 0, 0, minus_zero},
        {"REAL text 1.5", M, "Real", "1.5", C, "{\"base\":10,\"value\":1.5E0}"},
        {"REAL text 100", M, "Real", "100", C, "{\"base\":10,\"value\":1.0E2}"},
        {"REAL text -0.00125", M, "Real", "-0.00125", C, "{\"base\":10,\"value\":-1.25E-3}"},
        {"REAL binary 2.5", M, "Real", "{ mantissa 5, base 2, exponent -1 }", C, "{\"base\":2,\"value\":2.5E0}"},
        {"REAL binary 0.1", M, "Real", "{ mantissa 3602879701896397, base 2, exponent -55 }", C,
         "{\"base\":2,\"value\":1.0E-1}"},
        {"REAL PLUS-INFINITY", M, "Real", "PLUS-INFINITY", C, "{\"specialValue\":\"INF\"}"},
        {"REAL PLUS-INFINITY as the IEEE pattern", M, "Real", "0", C, "{\"specialValue\":\"INF\"}",
         codec_expect::round_trip, 0, 0, plus_infinity_binary},
        {"decimal REAL 12.50", M, "Decimal", "12.50", C, "{\"base\":10,\"value\":1.25E1}"},
        {"decimal REAL -0.000", M, "Decimal", "-0.000", C, "{\"specialValue\":\"-0\"}", ENC},
        {"OID", M, "Oid", "{ 2 999 3 }", C, "\"2.999.3\""},
        {"OID-IRI", M, "Iri", "\"/ISO/Registration-Authority/19785.CBEFF\"", C,
         "\"/ISO/Registration-Authority/19785.CBEFF\""},
        {"relative OID", M, "Relative", "{ 8571 3 2 }", C, "\"8571.3.2\""},
        {"all absent", M, "Options", "{ }", C, "{}"},
        {"all absent, indented", M, "Options", "{ }", J, "{}\n"},
        {"absent as null", M, "Options", "{ }", C, "{\"a\":null,\"b\":null,\"c\":null}", codec_expect::round_trip, 0, 0, nullptr, nullptr,
         0, nullptr, JSON_ABSENT_AS_NULL},
        {"absent defaults", M, "Options", "{ }", C, "{\"b\":7}", codec_expect::round_trip, 0, 0, nullptr, nullptr, 0, nullptr,
         JSON_ABSENT_DEFAULTS},
        {"absent as null and defaults", M, "Options", "{ c TRUE }", C, "{\"a\":null,\"b\":7,\"c\":true}", codec_expect::round_trip, 0, 0,
         nullptr, nullptr, 0, nullptr, JSON_ABSENT_AS_NULL | JSON_ABSENT_DEFAULTS},
        {"empty array", M, "Ints", "{ }", J, "[]\n"},
        {"one element", M, "Ints", "{ 5 }", J, "[\n  5\n]\n"},
        {"nested layout", M, "Outer", "{ name \"n\", inner { a 1, b 2 }, tail { 3, 4 } }", J,
         "{\n  \"name\":\"n\",\n  \"inner\":{\n    \"a\":1,\n    \"b\":2\n  },\n  \"tail\":[\n    3,\n    4\n  ]\n}\n"},
        {"choices in an array", M, "Picks", "{ n : 1, f : TRUE }", C, "[{\"n\":1},{\"f\":true}]"},
        {"linked list", M, "Linked", "{ 1, 2 }", C, "[1,2]"},
        {"null", M, "Nothing", "NULL", C, "null"},
        {"boolean", M, "Flag", "FALSE", C, "false"},
        {"enumerated", M, "Colour", "green", C, "\"green\""},
        {"huge 127 from 00 00 7F", M, "Huge", "1", C, "127", codec_expect::round_trip, 0, 0, huge_padded_127, nullptr, 0, huge_restore},
        {"huge -128 from FF FF 80", M, "Huge", "1", C, "-128", codec_expect::round_trip, 0, 0, huge_padded_minus_128, nullptr, 0,
         huge_restore},
        {"huge integer", M, "Huge", "-123456789012345678901234567890", C, "-123456789012345678901234567890"},
    };
    EXPECT_EQ(run_codec_rows(rows), 0);
}

// The encoder's failures.
TEST(JsonRows, EncoderFailures) {
    const codec_row rows[] = {
        {"encoded surrogate", M, "Utf", "\"abc\"", C, "", ERR, 319, 0, encoded_surrogate},
        {"lone continuation octet", M, "Utf", "\"a\"", C, "", ERR, 135, 0, lone_continuation},
        {"UTCTime with milliseconds", M, "UtcStamp", "\"200102030405Z\"", C, "", ERR, 78, 0, with_milliseconds},
        {"enumerated outside the root", M, "Colour", "red", C, "", ERR, 36, 0, enumerated_99},
        {"CHOICE selector 0", M, "Pick", "n : 1", C, "", ERR, 7, 0, selector_zero},
        {"OID without arcs", M, "Oid", "{ 1 2 }", C, "", ERR, 180, CONSTRAIN, oid_empty},
    };
    EXPECT_EQ(run_codec_rows(rows), 0);
}

// The decoder's numbers, booleans, null, enumerations and REAL values, and their failures.
TEST(JsonRows, DecoderRows) {
    const codec_row rows[] = {
        {"empty input", M, "Int", "0", C, "", DERR, 45},
        {"blank input", M, "Int", "0", C, "  \n ", DERR, 45},
        {"number at the end of the input", M, "Int", "12", C, "12", DEC},
        {"number after white space", M, "Int", "12", C, " \n12", DEC},
        {"true misspelt", M, "Flag", "TRUE", C, "trUe", DERR, 312},
        {"nul at the end", M, "Nothing", "NULL", C, "nul", DERR, 45},
        {"true for NULL", M, "Nothing", "NULL", C, "true", DERR, 312},
        {"null for BOOLEAN", M, "Flag", "TRUE", C, "null", DERR, 312},
        {"INTEGER 00", M, "Int", "0", C, "00", DERR, 316},
        {"INTEGER 01", M, "Int", "0", C, "01", DERR, 316},
        {"INTEGER -01", M, "Int", "0", C, "-01", DERR, 316},
        {"INTEGER -", M, "Int", "0", C, "-", DERR, 316},
        {"INTEGER -0", M, "Int", "0", C, "-0", DEC},
        {"unsigned -0", M, "Unsigned", "0", C, "-0", DERR, 40},
        {"beyond 64 bits", M, "Long", "0", C, "18446744073709551616", DERR, 11},
        {"beyond the signed range", M, "Long", "0", C, "9223372036854775808", DERR, 11},
        {"signed minimum", M, "Long", "-9223372036854775808", C, "-9223372036854775808", DEC},
        {"a string for INTEGER", M, "Int", "0", C, "\"5\"", DERR, 312},
        {"enumerated in another case", M, "Colour", "red", C, "\"Red\"", DERR, 317},
        {"enumerated", M, "Colour", "blue", C, "\"blue\"", DEC},
        // The name is matched whole: neither a prefix nor a longer name, nor none, is an identifier.
        {"enumerated prefix", M, "Colour", "green", C, "\"gree\"", DERR, 317},
        {"enumerated longer name", M, "Colour", "green", C, "\"greens\"", DERR, 317},
        {"enumerated empty name", M, "Colour", "red", C, "\"\"", DERR, 317},
        {"enumerated extension", M, "Open", "blue", C, "\"blue\"", DEC},
        {"enumerated root after an extension", M, "Open", "green", C, "\"green\"", DEC},
        {"REAL number", M, "Real", "{ mantissa 5, base 2, exponent -1 }", C, "2.5", DEC},
        {"REAL value alone", M, "Real", "{ mantissa 5, base 2, exponent -1 }", C, "{\"value\":25E-1}", DEC},
        {"REAL base 10", M, "Real", "2.5", C, "{ \"base\" : 10 , \"value\" : 25E-1 }", DEC},
        {"decimal -INF", M, "Decimal", "MINUS-INFINITY", C, "{ \"specialValue\" : \"-INF\" }", DEC},
        {"REAL inf", M, "Real", "0", C, "{\"specialValue\":\"inf\"}", DERR, 316},
        {"REAL Infinity", M, "Real", "0", C, "{\"specialValue\":\"Infinity\"}", DERR, 316},
        {"REAL value and special", M, "Real", "0", C, "{\"value\":1,\"specialValue\":\"INF\"}", DERR, 316},
        {"REAL repeated member", M, "Real", "0", C, "{\"value\":1,\"value\":2}", DERR, 316},
        {"REAL unknown member", M, "Real", "0", C, "{\"mantissa\":1}", DERR, 314},
        {"REAL -0 number", M, "Real", "{ mantissa 0, base 2, exponent 0 }", C, "-0", DEC},
        {"decimal INF", M, "Decimal", "PLUS-INFINITY", C, "{\"specialValue\":\"INF\"}", DEC},
        {"huge integer", M, "Huge", "-128", C, "-128", DEC},
        {"huge unsigned negative", M, "HugeUnsigned", "0", C, "-1", DERR, 40},
        // The special values also stand as the strings alone, as X.697 writes them.
        {"decimal \"INF\"", M, "Decimal", "PLUS-INFINITY", C, "\"INF\"", DEC},
        {"decimal \"-INF\"", M, "Decimal", "MINUS-INFINITY", C, "\"-INF\"", DEC},
        {"REAL \"inf\"", M, "Real", "0", C, "\"inf\"", DERR, 316},
        {"REAL \"1\"", M, "Real", "0", C, "\"1\"", DERR, 316},
    };
    EXPECT_EQ(run_codec_rows(rows), 0);
}

// A stored encoding (ANY, an open type) is written into the JSON text as it stands only when it
// is JSON text itself; the octets of another rule have no JSON form, and the encoder refuses
// them (E0037E) with the component's name, as the XML encoders do, instead of writing them raw.
TEST(JsonRows, StoredEncodingsOfOtherRulesAreRefused) {
    const char* const S = "StoredEncodings DEFINITIONS ::= BEGIN\n"
                          "Holder ::= SEQUENCE { a ANY }\n"
                          "Alg ::= SEQUENCE { id TYPE-IDENTIFIER.&id, params TYPE-IDENTIFIER.&Type OPTIONAL }\n"
                          "END\n";
    const codec_row rows[] = {
        {"ANY of BER octets", S, "Holder", "{ a '0C0141'H }", C, "", ERR, 106},
        {"ANY of a number and more", S, "Holder", "{ a '3178'H }", C, "", ERR, 106},
        {"ANY of an unclosed object", S, "Holder", "{ a '7B'H }", C, "", ERR, 106},
        {"ANY of an object", S, "Holder", "{ a '7B7D'H }", C, "{\"a\":{}}"},
        {"ANY of a string with white space around", S, "Holder", "{ a '20226122'H }", C, "{\"a\": \"a\"}",
         codec_expect::encode_only},
    };
    EXPECT_EQ(run_codec_rows(rows), 0);

    // The parameters of an algorithm identifier decoded from BER keep their BER octets.
    codec_rows_module& m = codec_module_for(S, std::string(codec_rows_default_options()) + " -json");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    int32_t pdu = m.pdu_of("Alg");
    ASSERT_EQ(vyrSetEncodingRules(world, VYR_BER), 0);
    vyrSetEncodingFlags(world, 0);
    vyrSetDecodingFlags(world, 0);
    std::vector<unsigned char> ber = codec_hex_octets("30 06 06 01 2A 02 01 05");
    VyrBuf in{int32_t(ber.size()), ber.data()};
    void* value = nullptr;
    int32_t decoded = pdu;
    ASSERT_EQ(vyrDecode(world, &decoded, &in, &value), 0) << vyrGetErrorMsg(world);
    ASSERT_EQ(vyrSetEncodingRules(world, VYR_JSON), 0);
    json_set_options(world, -1, 0);
    VyrBuf out{0, nullptr};
    EXPECT_EQ(vyrEncode(world, pdu, value, &out), runtime_message_table[106].code);
    std::string message = vyrGetErrorMsg(world) ? vyrGetErrorMsg(world) : "";
    EXPECT_NE(message.find("0037E"), std::string::npos) << message;
    EXPECT_NE(message.find("params"), std::string::npos) << message;
    EXPECT_EQ(out.length, 0);
    if (out.value) vyrFreeBuf(world, out.value);
    VyrFreePDU(world, pdu, value);
}

// A value given in value notation as "Type : value" in an ANY or an open type is held as its
// JSON text when JSON is being written: the compact text of the value alone, without the line
// break that ends a JSON document, so that the enclosing text (compact or indented) holds it
// as one member value and reads back to the same value.
TEST(JsonRows, TypedValuesInOpenTypesAreHeldAsTheirText) {
    const char* const S = "TypedOpen DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                          "I ::= INTEGER\n"
                          "P ::= SEQUENCE { x INTEGER, y BOOLEAN }\n"
                          "O ::= SEQUENCE { a ANY }\n"
                          "CLS ::= CLASS { &id INTEGER UNIQUE, &Type }\n"
                          "Objects CLS ::= { { &id 1, &Type P } }\n"
                          "R ::= SEQUENCE { id CLS.&id({Objects}), v CLS.&Type({Objects}{@id}) }\n"
                          "END\n";
    const codec_row rows[] = {
        {"ANY of an INTEGER", S, "O", "{ a I : 5 }", C, "{\"a\":5}", codec_expect::round_trip, 0, 0, nullptr,
         "{ a '35'H }"},
        {"ANY of an INTEGER, indented", S, "O", "{ a I : 5 }", J, "{\n  \"a\":5\n}\n"},
        {"ANY of a SEQUENCE, indented", S, "O", "{ a P : { x 1, y TRUE } }", J,
         "{\n  \"a\":{\"x\":1,\"y\":true}\n}\n"},
        // Read back without automatic decoding the open type holds the text only, which the
        // value compare tells from the value read; the text is what counts here.
        {"open type of a SEQUENCE", S, "R", "{ id 1, v P : { x 1, y TRUE } }", C,
         "{\"id\":1,\"v\":{\"x\":1,\"y\":true}}", ENC},
    };
    EXPECT_EQ(run_codec_rows(rows, std::string(codec_rows_default_options()) + " -json"), 0);

    // Read while BER is the world's rules, the open type holds its BER octets and the value
    // beside them; JSON is written from the value, compact and indented.
    codec_rows_module& m = codec_module_for(S, std::string(codec_rows_default_options()) + " -json");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    const ct_type_entry* type = m.compilation.type_named("R");
    ASSERT_EQ(vyrSetEncodingRules(world, VYR_BER), 0);
    vyrSetEncodingFlags(world, 0);
    void* value = codec_load_value(m, type, "{ id 1, v P : { x 1, y TRUE } }", "R under BER", "value");
    ASSERT_NE(value, nullptr);
    ASSERT_EQ(vyrSetEncodingRules(world, VYR_JSON), 0);
    for (auto [step, text] : {std::pair{-1, "{\"id\":1,\"v\":{\"x\":1,\"y\":true}}"},
                              std::pair{2, "{\n  \"id\":1,\n  \"v\":{\n    \"x\":1,\n    \"y\":true\n  }\n}\n"}}) {
        json_set_options(world, step, 0);
        VyrBuf out{0, nullptr};
        ASSERT_EQ(vyrEncode(world, m.pdu_of("R"), value, &out), 0) << vyrGetErrorMsg(world);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.value), size_t(out.length)), text) << step;
        vyrFreeBuf(world, out.value);
    }
    vyrIaFreeValue(world, type, value);
}

// The special values of a mixed-form REAL decoded from BER (contents 40-43) and from JSON are
// held alike, as the word the value reader stores, and compare equal with the value read.
TEST(JsonRows, SpecialRealsDecodeAlikeUnderBerAndJson) {
    ber_codec_register();
    json_codec_register();
    codec_rows_module& m = codec_module_for(M, std::string(codec_rows_default_options()) + " -json");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    const ct_type_entry* type = m.compilation.type_named("Real");
    const int32_t pdu = m.pdu_of("Real");
    ASSERT_NE(pdu, 0);
    const struct {
        const char* notation;
        unsigned char ber_contents;  // X.690: 40 PLUS-INFINITY, 41 MINUS-INFINITY, 42 NaN, 43 -0
        const char* json;
    } rows[] = {
        {"PLUS-INFINITY", 0x40, "{\"specialValue\":\"INF\"}"},
        {"MINUS-INFINITY", 0x41, "{\"specialValue\":\"-INF\"}"},
        {"NOT-A-NUMBER", 0x42, "\"NaN\""},
        {"-0", 0x43, "{\"specialValue\":\"-0\"}"},
    };
    auto decode = [&](int32_t rules, std::vector<unsigned char> octets) -> void* {
        EXPECT_EQ(vyrSetEncodingRules(world, rules), 0);
        vyrSetDecodingFlags(world, 0);
        VyrBuf in{int32_t(octets.size()), octets.data()};
        int32_t number = pdu;
        void* value = nullptr;
        EXPECT_EQ(vyrDecode(world, &number, &in, &value), 0) << vyrGetErrorMsg(world);
        return value;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.notation);
        ASSERT_EQ(vyrSetEncodingRules(world, VYR_BER), 0);
        void* read = codec_load_value(m, type, row.notation, row.notation, "value");
        ASSERT_NE(read, nullptr);
        void* from_ber = decode(VYR_BER, {0x09, 0x01, row.ber_contents});
        void* from_json = decode(VYR_JSON, std::vector<unsigned char>(row.json, row.json + std::strlen(row.json)));
        ASSERT_NE(from_ber, nullptr);
        ASSERT_NE(from_json, nullptr);
        const unsigned char* ber_form = value_form(type, from_ber);
        const unsigned char* json_form = value_form(type, from_json);
        EXPECT_EQ(get_uint_sized(json_form, type->aux_word), get_uint_sized(ber_form, type->aux_word))
            << "the selector of the mixed form";
        EXPECT_EQ(VyrCmpValue(world, pdu, from_ber, from_json), 0);
        EXPECT_EQ(VyrCmpValue(world, pdu, read, from_json), 0);
        VyrFreePDU(world, pdu, from_ber);
        VyrFreePDU(world, pdu, from_json);
        vyrIaFreeValue(world, type, read);
    }
}

// A JSON text is one value: only white space may follow it, so the rest of a number that an
// INTEGER does not take, a second value or any other text is refused; and a string holds no
// raw control character (U+0000 to U+001F are written as escapes).
TEST(JsonRows, TheTextIsOneValue) {
    const codec_row rows[] = {
        {"white space after the value", M, "Int", "1", C, "1 \r\n\t", DEC},
        {"exponent after an INTEGER", M, "Int", "0", C, "1e3", DERR, 312},
        {"fraction after an INTEGER", M, "Int", "0", C, "1.9", DERR, 312},
        {"letter after a number", M, "Int", "0", C, "1x", DERR, 312},
        {"second number", M, "Int", "0", C, "1 2", DERR, 312},
        {"text after a list", M, "Ints", "{ 1 }", C, "[1]x", DERR, 312},
        {"text after a string", M, "Ia5", "\"a\"", C, "\"a\"x", DERR, 312},
        {"second object", M, "Pair", "{ a 1, b 2 }", C, "{\"a\":1,\"b\":2} {}", DERR, 312},
        {"text after true", M, "Flag", "TRUE", C, "true,", DERR, 312},
        {"raw control character", M, "Ia5", "\"a\"", C, "\"a\x01" "b\"", DERR, 318},
        {"raw line feed", M, "Utf", "\"a\"", C, "\"a\nb\"", DERR, 318},
        {"raw tab in a wide string", M, "Bmp", "\"a\"", C, "\"a\tb\"", DERR, 318},
        {"raw control character in a member name", M, "Pair", "{ a 1, b 2 }", C, "{\"a\x1F\":1,\"b\":2}", DERR,
         318},
        {"raw control character in an identifier", M, "Colour", "red", C, "\"r\x7F\x02" "ed\"", DERR, 318},
    };
    EXPECT_EQ(run_codec_rows(rows), 0);
}
