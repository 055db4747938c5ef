// JSON decoding rows over testdata/values/json_decoding.asn: bit and octet strings in their
// storage forms (the fixed-size hexadecimal form, the {"value", "length"} object in either
// order, named bits padded to their lower bound), character strings padded, inline,
// NUL-terminated, UTF-8 and wide, time records with their range checks, object identifiers in
// every form with the names of the top arcs, and the constructed kinds (members in any order,
// null for OPTIONAL members, the presence check with extension additions and groups, unknown
// members, CHOICE of one member, trailing commas, size bounds and truncation of lists). Each
// table runs from one buffer and again from input in blocks of one octet.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "integration/common/codec_rows.h"
#include "runtime/values/value_representation.h"

namespace {

const char* const D = "values/json_decoding.asn";
const std::string OPTIONS = "-ber -json -debug -zemulatecompiler";
constexpr codec C = codec::json_compact;
constexpr codec J = codec::json;
constexpr codec_expect DEC = codec_expect::decode_only;
constexpr codec_expect DERR = codec_expect::decode_error;
constexpr uint32_t STRICT = STRICT_ENCODING_DECODING_RULES;

// The stored octets of a string value, writable.
unsigned char* string_octets(const ct_type_entry* type, void* value) {
    value_contents c{};
    read_value_contents(type, value_form(type, value), &c);
    return const_cast<unsigned char*>(c.data);
}
// Edits of values that value notation cannot give.
void second_octet_0(VyrGlobal*, const ct_type_entry* type, void* value) { string_octets(type, value)[1] = 0; }
void february_31(VyrGlobal*, const ct_type_entry* type, void* value) {
    reinterpret_cast<VyrTimeRecord*>(value_form(type, value))->day = 31;
}

// Runs the rows from one buffer and from input in blocks of one octet.
template <size_t N>
void run_both(const codec_row (&rows)[N]) {
    EXPECT_EQ(run_codec_rows(rows, OPTIONS), 0);
    codec_rows_one_octet_blocks blocks;
    EXPECT_EQ(run_codec_rows(rows, OPTIONS), 0);
}

} // namespace

TEST(JsonDecodeRows, BitAndOctetStrings) {
    const codec_row rows[] = {
        {"fixed size", D, "Bits12", "'101010111100'B", C, "\"ABC0\""},
        {"fixed size, lower case", D, "Bits12", "'101010111100'B", C, "\"abc0\"", DEC},
        {"fixed size, odd digits", D, "Bits12", "'101010111100'B", C, "\"ABC\"", DERR, 316},
        {"fixed size, one octet short", D, "Bits12", "'101010111100'B", C, "\"AB\"", DERR, 27},
        {"fixed size, one octet long", D, "Bits12", "'101010111100'B", C, "\"ABC000\"", DERR, 27},
        {"fixed size, padding bits under strict rules", D, "Bits12", "'101010111100'B", C, "\"ABC8\"", DERR, 260,
         STRICT},
        {"fixed size, padding bits otherwise", D, "Bits12", "'101010111100'B", C, "\"ABC8\"", DEC},
        {"object, value first", D, "Bits", "'101010111100'B", C, "{\"value\":\"ABC0\",\"length\":12}"},
        {"object, length first", D, "Bits", "'101010111100'B", C, "{ \"length\" : 12 , \"value\" : \"ABC0\" }", DEC},
        {"object, indented", D, "Bits", "'1'B", J, "{\n  \"value\":\"80\",\n  \"length\":1\n}\n"},
        {"object, third member", D, "Bits", "'1'B", C, "{\"value\":\"80\",\"length\":1,\"x\":1}", DERR, 312},
        {"object, member len", D, "Bits", "'1'B", C, "{\"value\":\"80\",\"len\":1}", DERR, 314},
        {"object, value missing", D, "Bits", "'1'B", C, "{\"length\":1}", DERR, 316},
        {"object, empty", D, "Bits", "'1'B", C, "{}", DERR, 316},
        {"object, repeated member", D, "Bits", "'1'B", C, "{\"length\":1,\"length\":1}", DERR, 316},
        {"object, octets and length disagree", D, "Bits", "'1'B", C, "{\"value\":\"8000\",\"length\":1}", DERR, 316},
        {"object, negative length", D, "Bits", "'1'B", C, "{\"length\":-1,\"value\":\"80\"}", DERR, 40},
        {"object, length beyond 32 bits", D, "Bits", "'1'B", C, "{\"value\":\"80\",\"length\":4294967304}", DERR, 316},
        {"bound 16, length 17 first", D, "Bits16", "'1'B", C, "{\"length\":17,\"value\":\"FFFF80\"}", DERR, 316},
        {"bound 16, three octets first", D, "Bits16", "'1'B", C, "{\"value\":\"FFFF80\",\"length\":17}", DERR, 27},
        {"named bits padded to the lower bound", D, "NamedMin", "{ a, b, c }", C, "{\"length\":3,\"value\":\"E0\"}",
         DEC, 0, 0, nullptr, "{ a, b, c }"},
        {"named bits, zero octets dropped", D, "NamedMin", "{ a, b, c }", C,
         "{\"length\":3,\"value\":\"E00000\"}", DEC, 0, 0, nullptr, "{ a, b, c }"},
        {"bits in a 32-bit integer", D, "Word", "'101'B", C, "{\"length\":3,\"value\":\"A0\"}", DEC},
        {"bits in a 16-bit integer", D, "Wide", "'11111111'B", C, "{\"length\":8,\"value\":\"FF\"}", DEC},
        {"bits in an array", D, "Array40", "'11111111'B", C, "{\"length\":8,\"value\":\"FF\"}", DEC},
        {"octets of fixed size, fewer", D, "Octets4", "'AABB'H", C, "\"AABB\"", DEC, 0, CONSTRAIN},
        {"octets of fixed size, more", D, "Octets4", "'AABBCCDD'H", C, "\"AABBCCDDEE\"", DERR, 27},
        {"octet array, fewer", D, "Fixed4", "'AABBCCDD'H", C, "\"AABB\"", DERR, 27},
        {"octet array", D, "Fixed4", "'AABBCCDD'H", C, "\"aabbccdd\"", DEC},
        {"no octets", D, "Octets", "''H", C, "\"\""},
        {"octets, escaped digit", D, "Octets", "'AB'H", C, "\"\\u0041B\"", DEC},
        {"octets, not a digit", D, "Octets", "''H", C, "\"AG\"", DERR, 316},
        {"octets, an object", D, "Octets", "''H", C, "{}", DERR, 312},
    };
    run_both(rows);
}

TEST(JsonDecodeRows, CharacterStringsAndTimes) {
    const codec_row rows[] = {
        {"padded with spaces", D, "Padded5", "\"AB   \"", C, "\"AB\"", DEC},
        {"inline in four octets", D, "Inline4", "\"ABC\"", C, "\"ABC\""},
        {"inline, one too many", D, "Inline4", "\"ABC\"", C, "\"ABCD\"", DERR, 27},
        {"inline, extensible size cut", D, "Inline4Ext", "\"ABC\"", C, "\"ABCD\"", DEC},
        {"escape beyond an octet", D, "Latin", "\"x\"", C, "\"\\u0100\"", DERR, 258, CONSTRAIN},
        {"three-octet UTF-8 in an 8-bit string", D, "Latin", "\"x\"", C, "\"\xE2\x82\xAC\"", DERR, 135, CONSTRAIN},
        {"escape in a UTF8String", D, "Utf", "\"\xE2\x82\xAC\"", C, "\"\\u20AC\"", DEC},
        {"raw UTF-8 in a UTF8String", D, "Utf", "\"\xE2\x82\xAC\"", C, "\"\xE2\x82\xAC\""},
        {"NUL in a NUL-terminated string", D, "Text", "\"a\"", C, "\"a\\u0000\"", DERR, 114},
        {"NUL in a counted string", D, "Counted", "\"ab\"", C, "\"a\\u0000\"", DEC, 0, 0, second_octet_0},
        {"escapes", D, "Text", "\"a/\\\"", C, "\"a\\/\\\\\"", DEC},
        {"surrogate pair in a BMPString", D, "Bmp", "\"a\"", C, "\"\\uD83D\\uDE00\"", DERR, 258},
        {"surrogate pair in a UniversalString", D, "Universal", "\"\xF0\x9F\x98\x80\"", C, "\"\\uD83D\\uDE00\"", DEC},
        {"UTF-8 in a BMPString", D, "Bmp", "\"\xC3\xA9z\"", C, "\"\xC3\xA9z\""},
        {"empty BMPString", D, "Bmp", "\"\"", C, "\"\""},
        {"time, month 13", D, "Gen", "\"20231201120000Z\"", C, "\"20231301120000Z\"", DERR, 73},
        {"time, 31 February", D, "Gen", "\"20230228120000Z\"", C, "\"20230231120000Z\"", DEC, 0, 0, february_31},
        {"time, not a time", D, "Gen", "\"20231201120000Z\"", C, "\"2023x\"", DERR, 316},
        {"time, a number", D, "Gen", "\"20231201120000Z\"", C, "20231201120000", DERR, 312},
    };
    run_both(rows);
}

TEST(JsonDecodeRows, ObjectIdentifiers) {
    const codec_row rows[] = {
        {"encoded contents", D, "Oid", "{ 1 2 840 113549 }", C, "\"1.2.840.113549\""},
        {"arcs in the value", D, "OidWide", "{ 1 2 840 10045 }", C, "\"1.2.840.10045\""},
        {"linked arcs", D, "OidLinked", "{ 1 2 840 10045 }", C, "\"1.2.840.10045\""},
        {"counted arcs", D, "OidCounted", "{ 1 2 840 10045 }", C, "\"1.2.840.10045\""},
        {"names of the top arcs", D, "Oid", "{ 1 2 840 }", C, "\"iso.member-body.840\"", DEC},
        {"no limit of 40 under 2", D, "Oid", "{ 2 999 1 }", C, "\"joint-iso-itu-t.999.1\"", DEC},
        {"letter arc under 0.0", D, "Oid", "{ 0 0 5 1 }", C, "\"0.0.e.1\"", DEC},
        {"name and number", D, "Oid", "{ 1 3 6 1 }", C, "\"1.3.dod(6).1\"", DEC},
        {"27 under 0.0", D, "Oid", "{ 1 2 }", C, "\"0.0.27\"", DERR, 180},
        {"40 under 1", D, "Oid", "{ 1 2 }", C, "\"1.40\"", DERR, 180},
        {"one arc, encoded", D, "Oid", "{ 1 2 }", C, "\"1\"", DERR, 180},
        {"one arc, arcs", D, "OidWide", "{ 1 2 }", C, "\"1\"", DERR, 180},
        {"one relative arc", D, "Rel", "{ 1 }", C, "\"1\""},
        {"relative zero", D, "Rel", "{ 0 }", C, "\"0\""},
        {"empty", D, "Oid", "{ 1 2 }", C, "\"\"", DERR, 316},
        {"empty arc", D, "Oid", "{ 1 2 }", C, "\"1..2\"", DERR, 316},
        {"arc too wide for two octets", D, "OidWide", "{ 1 2 }", C, "\"1.2.70000\"", DERR, 97},
        {"more arcs than the bound", D, "OidArcs", "{ 1 2 3 }", C, "\"1.2.3.4\"", DERR, 27},
        {"a number", D, "Oid", "{ 1 2 }", C, "1.2", DERR, 312},
    };
    run_both(rows);
}

TEST(JsonDecodeRows, ConstructedTypes) {
    const codec_row rows[] = {
        {"only the optional member", D, "Pair", "{ a 1 }", C, "{\"b\":2}", DERR, 117},
        {"only the mandatory member", D, "Pair", "{ a 1 }", C, "{\"a\":1}"},
        {"members in any order", D, "Pair", "{ a 1, b 2 }", C, "{\"b\":2,\"a\":1}", DEC},
        {"members with white space", D, "Pair", "{ a 1, b 2 }", J, "{\n  \"a\":1,\n  \"b\":2\n}\n"},
        {"comma before the brace", D, "Pair", "{ a 1 }", C, "{\"a\":1,}", DEC},
        {"a member repeated", D, "Pair", "{ a 1 }", C, "{\"a\":1,\"a\":2}", DERR, 116},
        {"an array for an object", D, "Pair", "{ a 1 }", C, "[1]", DERR, 312},
        {"a missing colon", D, "Pair", "{ a 1 }", C, "{\"a\" 1}", DERR, 312},
        {"group partly present", D, "Grouped", "{ a 1 }", C, "{\"a\":1,\"d\":4}", DERR, 86},
        {"group absent", D, "Grouped", "{ a 1 }", C, "{\"a\":1}"},
        {"group present", D, "Grouped", "{ a 1, c 3, d 4 }", C, "{\"a\":1,\"c\":3,\"d\":4}"},
        {"single addition absent", D, "Added", "{ a 1 }", C, "{\"a\":1}"},
        {"single addition absent after an unknown member", D, "Added", "{ a 1 }", C, "{\"a\":1,\"z\":5}", DERR, 68},
        {"null for OPTIONAL", D, "Absent", "{ }", C, "{\"i\":null}", DEC},
        {"null for DEFAULT", D, "Absent", "{ d 7 }", C, "{\"d\":null}", DEC},
        {"null for OPTIONAL NULL", D, "Absent", "{ n NULL }", C, "{\"n\":null}", DEC},
        {"unknown member, not extensible", D, "Closed", "{ a 1 }", C, "{\"a\":1,\"x\":2}", DERR, 313},
        {"CHOICE", D, "Pick", "f : TRUE", C, "{\"f\":true}"},
        {"CHOICE of two members", D, "Pick", "n : 1", C, "{\"n\":1,\"f\":true}", DERR, 312},
        {"CHOICE with a comma", D, "Pick", "n : 1", C, "{\"n\":1,}", DERR, 312},
        {"CHOICE, unknown alternative", D, "Pick", "n : 1", C, "{\"x\":1}", DERR, 313},
        {"CHOICE, empty", D, "Pick", "n : 1", C, "{}", DERR, 312},
        {"list within its bound", D, "Three", "{ 1, 2, 3 }", C, "[1,2,3]"},
        {"list over its bound", D, "Three", "{ 1, 2, 3 }", C, "[1,2,3,4]", DERR, 27},
        {"list truncated", D, "Cut", "{ 1, 2, 3 }", C, "[1,2,3,[4]]", DEC},
        {"list truncated to none", D, "CutAll", "{ }", C, "[1,[2]]", DEC},
        {"comma before the bracket", D, "Linked", "{ 1, 2 }", C, "[1,2,]", DEC},
        {"empty list", D, "Linked", "{ }", C, "[ ]", DEC},
        {"comma first", D, "Linked", "{ }", C, "[,1]", DERR, 312},
    };
    run_both(rows);
    // The end of input in memory (from a file the memory manager names the file's end).
    const codec_row ends[] = {
        {"unclosed list", D, "Linked", "{ }", C, "[1", DERR, 45},
        {"unclosed object", D, "Pair", "{ a 1 }", C, "{\"a\":1", DERR, 45},
        {"unclosed string", D, "Text", "\"a\"", C, "\"a", DERR, 45},
    };
    EXPECT_EQ(run_codec_rows(ends, OPTIONS), 0);
}

// Member names and ENUMERATED identifiers: a run of plain octets, then escapes, UTF-8, a control
// character, the end of the input; names up to the 256 octets of the name buffer (an unknown
// member of a type without an extension marker is refused once its name is read, one too long
// for the buffer before).
TEST(JsonDecodeRows, MemberNamesAndIdentifiers) {
    const char* const N =
        "Names DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
        "R ::= SEQUENCE { alpha INTEGER, colour ENUMERATED { red, green } OPTIONAL }\n"
        "END\n";
    const std::string long_name(256, 'x');
    const std::string too_long(257, 'x');
    const std::string at_limit = "{\"alpha\":1,\"" + long_name + "\":2}";
    const std::string over_limit = "{\"alpha\":1,\"" + too_long + "\":2}";
    const codec_row rows[] = {
        {"plain names", N, "R", "{ alpha 1, colour green }", C, "{\"alpha\":1,\"colour\":\"green\"}"},
        {"an escape after a run", N, "R", "{ alpha 1 }", C, "{\"alp\\u0068a\":1}", DEC},
        {"an escape first", N, "R", "{ alpha 1 }", C, "{\"\\u0061lpha\":1}", DEC},
        {"an identifier with an escape", N, "R", "{ alpha 1, colour green }", C,
         "{\"alpha\":1,\"colour\":\"gr\\u0065en\"}", DEC},
        {"UTF-8 after a run, unknown", N, "R", "{ alpha 1 }", C, "{\"alpha\":1,\"z\xC3\xA9\":2}", DERR, 313},
        {"a control character after a run", N, "R", "{ alpha 1 }", C, "{\"al\x01pha\":1}", DERR, 318},
        {"a name of 256 octets, unknown", N, "R", "{ alpha 1 }", C, at_limit.c_str(), DERR, 313},
        {"a name of 257 octets", N, "R", "{ alpha 1 }", C, over_limit.c_str(), DERR, 315},
        {"an unknown identifier", N, "R", "{ alpha 1 }", C, "{\"alpha\":1,\"colour\":\"blue\"}", DERR, 317},
    };
    run_both(rows);
    const codec_row ends[] = {
        {"a name cut by the end", N, "R", "{ alpha 1 }", C, "{\"alp", DERR, 45},
    };
    EXPECT_EQ(run_codec_rows(ends, OPTIONS), 0);
}

// ---- Decoded forms ------------------------------------------------------------------------------

namespace {

// The compiled module, with the JSON codec registered before its world comes up.
codec_rows_module& json_module(const std::string& options) {
    ber_codec_register();
    json_codec_register();
    return codec_module_for(D, options);
}

// One decode of a JSON text as a type of the module, for checks of the decoded form itself.
class json_decoding {
public:
    json_decoding(const char* type, const std::string& text, uint32_t flags = 0, const std::string& options = OPTIONS)
        : m_(json_module(options)), text_(text) {
        world_ = &m_.world;
        type_ = m_.compilation.type_named(type);
        pdu_ = m_.pdu_of(type);
        vyrSetEncodingRules(world_, VYR_JSON);
        vyrSetDecodingFlags(world_, flags);
        vyrSetEncodingFlags(world_, flags);
        in_ = VyrBuf{int32_t(text_.size()), reinterpret_cast<unsigned char*>(text_.data())};
        int32_t pdu = pdu_;
        rc_ = vyrDecode(world_, &pdu, &in_, &value_);
        const char* message = vyrGetErrorMsg(world_);
        message_ = rc_ != 0 && message ? message : "";
    }
    ~json_decoding() {
        if (value_) VyrFreePDU(world_, pdu_, value_);
    }
    json_decoding(const json_decoding&) = delete;
    json_decoding& operator=(const json_decoding&) = delete;

    bool ok() const { return rc_ == 0 && value_ != nullptr && type_ != nullptr; }
    int32_t rc() const { return rc_; }
    const std::string& message() const { return message_; }
    const unsigned char* form() const { return value_form(type_, value_); }
    const ct_type_entry* type() const { return type_; }
    value_contents contents() const {
        value_contents c{};
        read_value_contents(type_, form(), &c);
        return c;
    }
    const VyrBuf& input() const { return in_; }
    VyrGlobal* world() const { return world_; }
    // The value encoded again (compact), as text.
    std::string encoded() const {
        json_set_options(world_, -1, 0);
        VyrBuf out{0, nullptr};
        if (vyrEncode(world_, pdu_, value_, &out) != 0) return std::string("encode failed: ") + vyrGetErrorMsg(world_);
        std::string text(reinterpret_cast<const char*>(out.value), size_t(out.length));
        vyrFreeBuf(world_, out.value);
        return text;
    }

private:
    codec_rows_module& m_;
    std::string text_;
    VyrGlobal* world_ = nullptr;
    const ct_type_entry* type_ = nullptr;
    int32_t pdu_ = 0;
    VyrBuf in_{};
    void* value_ = nullptr;
    int32_t rc_ = -1;
    std::string message_;
};

bool world_internal_tracing(const VyrGlobal* world) { return (world->internalFlags & IF_TRACING) != 0; }

std::string hex(const unsigned char* octets, uint64_t n) { return codec_hex_text(octets, size_t(n)); }

} // namespace

// Bit strings in integers and arrays, named bits padded or cut, the contents of an encoded
// OBJECT IDENTIFIER, characters of 8-bit strings from escapes and UTF-8.
TEST(JsonDecodedForms, StringsAndIdentifiers) {
    {
        json_decoding d("Word", "{\"length\":3,\"value\":\"A0\"}");
        ASSERT_TRUE(d.ok()) << d.message();
        uint32_t v = 0;
        std::memcpy(&v, d.form(), 4);
        EXPECT_EQ(v, 2684354560u);
    }
    {
        json_decoding d("Array40", "{\"length\":8,\"value\":\"FF\"}");
        ASSERT_TRUE(d.ok()) << d.message();
        EXPECT_EQ(hex(d.form(), 5), "FF 00 00 00 00");
    }
    for (const char* text : {"{\"length\":3,\"value\":\"E0\"}", "{\"value\":\"E0\",\"length\":3}"}) {
        json_decoding d("NamedMin", text);
        ASSERT_TRUE(d.ok()) << d.message();
        EXPECT_EQ(d.contents().length, 8u) << text;
        EXPECT_EQ(hex(d.contents().data, 1), "E0") << text;
    }
    {
        json_decoding d("NamedMin", "{\"length\":3,\"value\":\"E00000\"}");
        ASSERT_TRUE(d.ok()) << d.message();
        EXPECT_EQ(d.contents().length, 3u);
        EXPECT_EQ(hex(d.contents().data, 1), "E0");
    }
    {
        json_decoding d("Oid", "\"1.2.840.113549\"");
        ASSERT_TRUE(d.ok()) << d.message();
        EXPECT_EQ(hex(d.contents().data, d.contents().length), "2A 86 48 86 F7 0D");
    }
    {
        json_decoding d("Oid", "\"joint-iso-itu-t.999.1\"");
        ASSERT_TRUE(d.ok()) << d.message();
        EXPECT_EQ(hex(d.contents().data, d.contents().length), "88 37 01");
    }
    {
        json_decoding d("Rel", "\"0\"");
        ASSERT_TRUE(d.ok()) << d.message();
        EXPECT_EQ(hex(d.contents().data, d.contents().length), "00");
    }
    for (const char* text : {"\"\\u00E9\"", "\"\xC3\xA9\""}) {
        json_decoding d("Latin", text, CONSTRAIN);
        ASSERT_TRUE(d.ok()) << d.message();
        EXPECT_EQ(hex(d.contents().data, d.contents().length), "E9") << text;
    }
    {
        json_decoding d("Universal", "\"\\uD83D\\uDE00\"");
        ASSERT_TRUE(d.ok()) << d.message();
        ASSERT_EQ(d.contents().length, 1u);
        uint32_t code = 0;
        std::memcpy(&code, d.contents().data, 4);
        EXPECT_EQ(code, 0x1F600u);
    }
    {
        json_decoding d("Bmp", "\"\"");
        ASSERT_TRUE(d.ok()) << d.message();
        EXPECT_EQ(d.contents().length, 0u);
        EXPECT_EQ(d.contents().data, nullptr);
    }
    {
        json_decoding d("Octets", "\"\"");
        ASSERT_TRUE(d.ok()) << d.message();
        EXPECT_EQ(d.contents().data, nullptr);
    }
    {
        json_decoding d("Gen", "\"20231301120000Z\"", CONSTRAIN);
        ASSERT_TRUE(d.ok()) << d.message();
        EXPECT_EQ(reinterpret_cast<const VyrTimeRecord*>(d.form())->month, 13);
    }
}

// What a top-level decode leaves after its value, the unexpected-token message with its column,
// open types kept as their text byte for byte, unknown members kept as text or skipped.
TEST(JsonDecodedForms, InputAndText) {
    {
        // The value is the whole input: text after it is refused; white space is read but not
        // counted.
        json_decoding d("Pair", "{\"a\":1} rest");
        EXPECT_EQ(d.rc(), runtime_message_table[312].code);
        EXPECT_NE(d.message().find("expecting 'End', having 'r'"), std::string::npos) << d.message();
        json_decoding blank("Pair", "{\"a\":1} \n");
        ASSERT_TRUE(blank.ok()) << blank.message();
        EXPECT_EQ(vyrGetDecodedByteCount(blank.world()), 7);
    }
    {
        // A string of an unknown member is passed over or kept as text; neither takes a raw
        // control character.
        for (const std::string& options : {OPTIONS, OPTIONS + " -norelaySafe"}) {
            json_decoding d("Open", "{\"a\":1,\"z\":\"\x01\"}", 0, options);
            EXPECT_EQ(d.rc(), runtime_message_table[318].code) << options;
            EXPECT_NE(d.message().find("Unescaped control character"), std::string::npos) << d.message();
        }
    }
    {
        // With the input-advance option the caller's record describes the rest, from the space on.
        codec_rows_module& m = json_module(OPTIONS);
        m.world.codecs.berDecoder.legacyBuffer = 1;
        json_decoding d("Pair", "{\"a\":1} rest");
        m.world.codecs.berDecoder.legacyBuffer = 0;
        ASSERT_TRUE(d.ok()) << d.message();
        EXPECT_EQ(d.input().length, 5);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.input().value), 5), " rest");
    }
    {
        json_decoding d("Pair", "\n  [1]");
        EXPECT_EQ(d.rc(), runtime_message_table[312].code);
        EXPECT_NE(d.message().find("expecting '{', having '['"), std::string::npos) << d.message();
        EXPECT_NE(d.message().find("line 2 position 2"), std::string::npos) << d.message();
    }
    {
        const char* body = "{ \"x\" : [1,  2],\n \"s\":\"a\\\\\" }";
        json_decoding d("Carried", std::string("{\"id\":1,\"body\":") + body + "}");
        ASSERT_TRUE(d.ok()) << d.message();
        const ct_field_entry* f = table_component(d.world(), d.type(), 2);
        open_type_parts parts{};
        ASSERT_TRUE(read_open_type(table_field_type(d.world(), f), d.form() + f->offset, &parts));
        ASSERT_NE(parts.encoding, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(parts.encoding), size_t(parts.length)), body);
        EXPECT_EQ(parts.pdu, 0);
    }
    {
        // A relay-safe table keeps the unknown members and writes them back.
        json_decoding d("Open", "{\"x\":[1,{\"y\":\"}\"}],\"a\":1,\"z\":null}");
        ASSERT_TRUE(d.ok()) << d.message();
        EXPECT_EQ(d.encoded(), "{\"a\":1,\"x\":[1,{\"y\":\"}\"}],\"z\":null}");
    }
    {
        json_decoding d("Open", "{\"x\":[1,{\"y\":\"}\"}],\"a\":1}", 0, OPTIONS + " -norelaySafe");
        ASSERT_TRUE(d.ok()) << d.message();
        EXPECT_EQ(d.encoded(), "{\"a\":1}");
    }
}

// Open types decoded through their component relation under AUTOMATIC_ENCDEC, the key before
// or after the open type.
TEST(JsonDecodedForms, OpenTypesThroughTheirRelation) {
    for (const char* text : {"{\"id\":2,\"argument\":{\"a\":5,\"b\":6}}", "{\"argument\":{\"a\":5,\"b\":6},\"id\":2}"}) {
        json_decoding d("Invoke", text, AUTOMATIC_ENCDEC);
        ASSERT_TRUE(d.ok()) << d.message();
        const ct_field_entry* f = table_component(d.world(), d.type(), 2);
        open_type_parts parts{};
        ASSERT_TRUE(read_open_type(table_field_type(d.world(), f), d.form() + f->offset, &parts));
        EXPECT_NE(parts.decoded, nullptr) << text;
        EXPECT_NE(parts.pdu, 0) << text;
        EXPECT_EQ(d.encoded(), "{\"id\":2,\"argument\":{\"a\":5,\"b\":6}}") << text;
    }
    {
        json_decoding d("Invoke", "{\"id\":2,\"argument\":{\"a\":5,\"b\":6}}");
        ASSERT_TRUE(d.ok()) << d.message();
        EXPECT_EQ(d.encoded(), "{\"id\":2,\"argument\":{\"a\":5,\"b\":6}}");
    }
    {
        // In an array the elements move as the array grows and once more into its block: the
        // open types whose key comes later are decoded where the elements end up.
        std::string text = "[";
        for (int i = 0; i < 40; ++i)
            text += std::string(i ? "," : "") + "{\"argument\":{\"a\":" + std::to_string(i) + "},\"id\":2}";
        text += "]";
        json_decoding d("Invokes", text, AUTOMATIC_ENCDEC);
        ASSERT_TRUE(d.ok()) << d.message();
        EXPECT_EQ(d.type()->kind, K_SEQUENCE_OF_POINTER);
        std::string expected = "[";
        for (int i = 0; i < 40; ++i)
            expected += std::string(i ? "," : "") + "{\"id\":2,\"argument\":{\"a\":" + std::to_string(i) + "}}";
        expected += "]";
        EXPECT_EQ(d.encoded(), expected);
    }
}

// Contents-constrained strings: the string holds the JSON text of the contained value in
// hexadecimal; it is decoded in a nested call (trailing text refused under the strict rules)
// and written back from the decoded value.
TEST(JsonDecodedForms, ContainedValues) {
    const std::string options = "-ber -json -debug";
    ber_codec_register();
    json_codec_register();
    codec_rows_module& m = codec_module_for("values/per_contents.asn", options);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    const ct_type_entry* type = m.compilation.type_named("Carrier");
    int32_t pdu = m.pdu_of("Carrier");
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(vyrSetEncodingRules(world, VYR_JSON), 0);
    json_set_options(world, -1, 0);
    const std::string inner = "7B2278223A352C2279223A747275657D";   // {"x":5,"y":true}
    auto decode = [&](const std::string& hex_text, uint32_t flags, int32_t* rc) {
        vyrSetDecodingFlags(world, flags);
        std::string text = "{\"n\":1,\"wrapped\":\"" + hex_text + "\"}";
        VyrBuf in{int32_t(text.size()), reinterpret_cast<unsigned char*>(text.data())};
        int32_t number = pdu;
        void* value = nullptr;
        *rc = vyrDecode(world, &number, &in, &value);
        return value;
    };
    int32_t rc = -1;
    void* value = decode(inner, 0, &rc);
    ASSERT_EQ(rc, 0) << vyrGetErrorMsg(world);
    const ct_field_entry* f = table_component(world, type, 2);
    const ct_type_entry* wrapped = table_field_type(world, f);
    EXPECT_NE(contained_decoded_value(world->controlTable, wrapped, value_form(type, value) + f->offset), nullptr);
    void* expected = codec_load_value(m, type, "{ n 1, wrapped CONTAINING { x 5, y TRUE } }", "Carrier", "value");
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(VyrCmpValue(world, pdu, value, expected), 0) << codec_print(m, pdu, value);
    VyrFreePDU(world, pdu, value);

    // The value read from value notation holds the contained value only: it is encoded first.
    vyrSetEncodingFlags(world, 0);
    VyrBuf out{0, nullptr};
    ASSERT_EQ(vyrEncode(world, pdu, expected, &out), 0) << vyrGetErrorMsg(world);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.value), size_t(out.length)),
              "{\"n\":1,\"wrapped\":\"" + inner + "\"}");
    vyrFreeBuf(world, out.value);
    vyrIaFreeValue(world, type, expected);

    // Trailing text after the contained value: refused under the strict rules only; white space
    // passes.
    value = decode(inner + "2078", STRICT_ENCODING_DECODING_RULES, &rc);
    EXPECT_EQ(rc, runtime_message_table[307].code) << vyrGetErrorMsg(world);
    EXPECT_EQ(value, nullptr);
    value = decode(inner + "200A", STRICT_ENCODING_DECODING_RULES, &rc);
    EXPECT_EQ(rc, 0) << vyrGetErrorMsg(world);
    if (value) VyrFreePDU(world, pdu, value);
    value = decode(inner + "2078", 0, &rc);
    EXPECT_EQ(rc, 0) << vyrGetErrorMsg(world);
    if (value) VyrFreePDU(world, pdu, value);
    vyrSetDecodingFlags(world, 0);
}

// The same contained value as a row: encoded, decoded back from one buffer and from input in
// blocks of one octet. The contained value is encoded with the world's JSON options, so an
// indented text holds an indented contained text.
TEST(JsonDecodeRows, ContainedValueRoundTrip) {
    const codec_row rows[] = {
        {"contained value", "values/per_contents.asn", "Carrier", "{ n 1, wrapped CONTAINING { x 5, y TRUE } }", C,
         "{\"n\":1,\"wrapped\":\"7B2278223A352C2279223A747275657D\"}"},
        {"contained value first", "values/per_contents.asn", "Leading", "{ wrapped CONTAINING { x 5, y TRUE }, n 1 }",
         J, "{\n  \"wrapped\":\"7B0A20202278223A352C0A20202279223A747275650A7D0A\",\n  \"n\":1\n}\n"},
    };
    EXPECT_EQ(run_codec_rows(rows, "-ber -json -debug"), 0);
    codec_rows_one_octet_blocks blocks;
    EXPECT_EQ(run_codec_rows(rows, "-ber -json -debug"), 0);
}

// The encoder keeps the presence rules of extension additions: a group partly present, and a
// mandatory single addition absent before a present one.
TEST(JsonDecodedForms, EncoderChecksExtensionPresence) {
    codec_rows_module& m = json_module(OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    const ct_type_entry* type = m.compilation.type_named("Grouped");
    int32_t pdu = m.pdu_of("Grouped");
    ASSERT_EQ(vyrSetEncodingRules(world, VYR_JSON), 0);
    vyrSetEncodingFlags(world, 0);
    json_set_options(world, -1, 0);
    void* value = codec_load_value(m, type, "{ a 1, c 3, d 4 }", "Grouped", "value");
    ASSERT_NE(value, nullptr);
    // d absent while c is present: its presence bit cleared.
    const ct_field_entry* d = table_component(world, type, 4);
    ASSERT_GE(d->presence_bit, 0);
    unsigned char* form = value_form(type, value);
    clear_bit_sized(form, uint32_t(d->presence_bit), type->aux_word);
    VyrBuf out{0, nullptr};
    EXPECT_EQ(vyrEncode(world, pdu, value, &out), runtime_message_table[86].code) << vyrGetErrorMsg(world);
    set_bit_sized(form, uint32_t(d->presence_bit), type->aux_word);
    ASSERT_EQ(vyrEncode(world, pdu, value, &out), 0) << vyrGetErrorMsg(world);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.value), size_t(out.length)), "{\"a\":1,\"c\":3,\"d\":4}");
    vyrFreeBuf(world, out.value);
    vyrIaFreeValue(world, type, value);
}

// Under DEBUGPDU the decode prints a line for the PDU, one for each value (a constructed value
// before its parts, one level deeper) and the total length.
TEST(JsonDecodedForms, TraceLines) {
    codec_rows_module& m = json_module(OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    // The trace's lines are cut at the world's chop length (the rows' worlds keep whole values).
    struct chop_guard {
        VyrGlobal& w;
        ~chop_guard() { w.chopLength = 0; }
    } guard{m.world};
    m.world.chopLength = 128;
    codec_rows_module::printed().clear();
    json_decoding d("Grouped", "{\"a\":1,\"c\":33,\"d\":4}", DEBUGPDU);
    ASSERT_TRUE(d.ok()) << d.message();
    const std::string& trace = codec_rows_module::printed();
    // The PDU's line, its members a level deeper with the octets of their text, the total.
    EXPECT_NE(trace.find("Grouped SEQUENCE\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("\n  a INTEGER [length = 1]\n  c INTEGER [length = 2]\n  d INTEGER [length = 1]\n"),
              std::string::npos)
        << trace;
    EXPECT_NE(trace.find("Total encoded length = 20"), std::string::npos) << trace;
    EXPECT_EQ(world_internal_tracing(d.world()), false);
    // A failed decode ends its trace as well.
    json_decoding bad("Grouped", "{\"a\":1,\"d\":4}", DEBUGPDU);
    EXPECT_EQ(bad.rc(), runtime_message_table[86].code);
    EXPECT_EQ(world_internal_tracing(bad.world()), false);
}
