// The BER decoder's bit, octet and character strings over a compiled module: primitive and
// constructed (segmented) encodings worked out from X.690 8.6, 8.7 and 8.23, every storage
// form, the unused-bits rules, named bits, the size bounds of the storage, and the messages
// of malformed contents.
#include <gtest/gtest.h>

#include "integration/ber/ber_value_fixture.h"
#include "integration/common/codec_rows.h"

namespace {

// The value rows run through the codec row runner: decoded, compared with their value notation,
// printed and read back; rows in the form the encoder chooses (definite lengths, unused bits
// 0, no trailing padding) also encode to their octets.
constexpr const char* STRINGS = "values/ber_strings.asn";
constexpr const char* STRING_FORMS = "values/ber_string_forms.asn";
const std::string STRINGS_OPTIONS = codec_rows_default_options();
const std::string STRING_FORMS_OPTIONS = std::string(codec_rows_default_options()) + " -zemulatecompiler";
constexpr codec_expect DECODE_ONLY = codec_expect::decode_only;
constexpr codec_expect BOTH_WAYS = codec_expect::round_trip;

class BerStrings : public ber_module_suite<BerStrings> {
public:
    static ber_values* make() { return new ber_values("ber_strings.asn"); }
};

// The forms that representation directives choose.
class BerStringForms : public ber_module_suite<BerStringForms> {
public:
    static ber_values* make() { return new ber_values("ber_string_forms.asn", true); }
};

TEST_F(BerStrings, BitStringsPrimitiveAndSegmented) {
    const codec_row rows[] = {
        // X.690 8.6.2: the first contents octet counts the unused bits of the last octet.
        {"two unused bits", STRINGS, "Bits", "'111111'B", codec::ber, "03 02 02 FF", DECODE_ONLY, 0, 0,
         nullptr, "'111111'B"},
        {"two unused bits under DER", STRINGS, "Bits", "'111111'B", codec::der, "03 02 02 FF", DECODE_ONLY, 0,
         0, nullptr, "'111111'B"},
        {"whole octets", STRINGS, "Bits", "'10100101 00001111'B", codec::ber, "03 03 00 A5 0F", BOTH_WAYS, 0,
         0, nullptr, "'10100101 00001111'B"},
        {"empty with its octet", STRINGS, "Bits", "''B", codec::ber, "03 01 00", BOTH_WAYS, 0, 0, nullptr,
         "''B"},
        // X.690 8.6.4.2's example value '0A3B5F291CD'H: 44 bits in six octets, four unused.
        {"unused bits of a longer string", STRINGS, "Bits", "'0A3B5F291CD'H", codec::ber,
         "03 07 04 0A 3B 5F 29 1C D0", BOTH_WAYS},
        // The four unused bits (X.690 8.6.2.2) are no part of the value, whatever the sender put there.
        {"unused bits sent as ones", STRINGS, "Bits", "'0A3B5F291CD'H", codec::ber, "03 07 04 0A 3B 5F 29 1C DF",
         DECODE_ONLY},
        {"empty without its octet", STRINGS, "Bits", "''B", codec::ber, "03 00", DECODE_ONLY, 0, 0, nullptr,
         "''B"},
        // X.690 8.6.4: segments of a constructed encoding; only the last may have unused bits.
        {"indefinite segments", STRINGS, "Bits", "'00001111 1111'B", codec::ber,
         "23 80 03 02 00 0F 03 02 04 F0 00 00", DECODE_ONLY, 0, 0, nullptr, "'00001111 1111'B"},
        {"definite segments", STRINGS, "Bits", "'00001111 1111'B", codec::ber,
         "23 08 03 02 00 0F 03 02 04 F0", DECODE_ONLY, 0, 0, nullptr, "'00001111 1111'B"},
        {"constructed empty", STRINGS, "Bits", "''B", codec::ber, "23 00", DECODE_ONLY, 0, 0, nullptr, "''B"},
        {"no segment at all, relaxed", STRINGS, "Bits", "''B", codec::ber, "23 80 00 00", DECODE_ONLY, 0,
         VYR_RELAXED, nullptr, "''B"},
    };
    int unencoded = run_codec_rows(rows, STRINGS_OPTIONS);
    const decode_case cases[] = {
        {"empty without its octet, strict",
         "Bits",
         {0x03, 0x00},
         "error 5: 0037E",
         VYR_BER,
         STRICT_ENCODING_DECODING_RULES},
        {"unused count 8", "Bits", {0x03, 0x02, 0x08, 0x00}, "error 5: 0035E"},
        {"unused bits without a contents octet", "Bits", {0x03, 0x01, 0x03}, "error 5: 0035E"},
        {"unused bits in a middle segment",
         "Bits",
         {0x23, 0x80, 0x03, 0x02, 0x04, 0xF0, 0x03, 0x02, 0x00, 0x0F, 0x00, 0x00},
         "error 5: 0036E"},
        {"constructed empty, strict",
         "Bits",
         {0x23, 0x00},
         "error 5: 0037E",
         VYR_BER,
         STRICT_ENCODING_DECODING_RULES},
        {"no segment at all", "Bits", {0x23, 0x80, 0x00, 0x00}, "error 5: 0031S"},
        {"octet string segment", "Bits", {0x23, 0x80, 0x04, 0x01, 0xAA, 0x00, 0x00}, "error 5: 0033E"},
        {"segment past the length", "Bits", {0x23, 0x03, 0x03, 0x02, 0x00, 0x0F}, "error 5: 0031S"},
    };
    for (const decode_case& c : cases)
        check(*values, c);
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows decoded but not encoded: no BER encoder is built";
}

TEST_F(BerStrings, NamedBitsAndStorageBounds) {
    const codec_row rows[] = {
        {"named bits", STRINGS, "Flags", "{ read, exec }", codec::ber, "03 02 05 A0", DECODE_ONLY, 0, 0,
         nullptr, "{ read, exec }"},
        // Trailing zero bits carry no value: an extra zero octet fits SIZE(0..8).
        {"extra zero octet", STRINGS, "SmallFlags", "{ a }", codec::ber, "03 03 00 80 00", DECODE_ONLY, 0, 0,
         nullptr, "{ a }"},
    };
    int unencoded = run_codec_rows(rows, STRINGS_OPTIONS);
    const decode_case cases[] = {
        {"extra octet with a 1 bit", "SmallFlags", {0x03, 0x03, 0x00, 0x80, 0x01}, "error 17: 0063S"},
    };
    for (const decode_case& c : cases)
        check(*values, c);
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows decoded but not encoded: no BER encoder is built";
}

TEST_F(BerStringForms, FixedAndInlineBits) {
    const codec_row rows[] = {
        {"inline bits", STRING_FORMS, "Varying", "'10101011 11001101'B", codec::ber, "03 03 00 AB CD",
         BOTH_WAYS, 0, 0, nullptr, "'10101011 11001101'B"},
        {"20 bits in an integer", STRING_FORMS, "Padded20", "'10101011 11001101 1110'B", codec::ber,
         "03 04 04 AB CD E0", BOTH_WAYS, 0, 0, nullptr, "'10101011 11001101 1110'B"},
        {"40 bits filled up with zeros", STRING_FORMS, "Padded40",
         "'11111111 00000000 00000000 00000000 00000000'B", codec::ber, "03 02 00 FF", DECODE_ONLY, 0, 0,
         nullptr, "'11111111 00000000 00000000 00000000 00000000'B"},
    };
    int unencoded = run_codec_rows(rows, STRING_FORMS_OPTIONS);
    const decode_case cases[] = {
        {"inline bits too long", "Varying", {0x03, 0x04, 0x00, 0x01, 0x02, 0x03}, "error 17: 0063S"},
    };
    for (const decode_case& c : cases)
        check(*values, c);
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows decoded but not encoded: no BER encoder is built";
}

TEST_F(BerStrings, OctetStrings) {
    const codec_row rows[] = {
        {"primitive", STRINGS, "Octets", "'010203'H", codec::ber, "04 03 01 02 03", BOTH_WAYS, 0, 0, nullptr,
         "'010203'H"},
        {"empty", STRINGS, "Octets", "''H", codec::ber, "04 00", BOTH_WAYS, 0, 0, nullptr, "''H"},
        {"indefinite segments", STRINGS, "Octets", "'AABBCC'H", codec::ber,
         "24 80 04 01 AA 04 02 BB CC 00 00", DECODE_ONLY, 0, 0, nullptr, "'AABBCC'H"},
        {"definite segments", STRINGS, "Octets", "'AABBCC'H", codec::ber, "24 07 04 01 AA 04 02 BB CC",
         DECODE_ONLY, 0, 0, nullptr, "'AABBCC'H"},
        {"nested segments", STRINGS, "Octets", "'1122'H", codec::ber,
         "24 80 24 80 04 01 11 00 00 04 01 22 00 00", DECODE_ONLY, 0, 0, nullptr, "'1122'H"},
    };
    int unencoded = run_codec_rows(rows, STRINGS_OPTIONS);
    const decode_case cases[] = {
        {"bit string segment", "Octets", {0x24, 0x80, 0x03, 0x01, 0xAA, 0x00, 0x00}, "error 5: 0033E"},
        {"missing end-of-contents", "Octets", {0x24, 0x80, 0x04, 0x01, 0xAA}, "error "},
    };
    for (const decode_case& c : cases)
        check(*values, c);
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows decoded but not encoded: no BER encoder is built";
}

TEST_F(BerStringForms, FixedAndInlineOctetsAndText) {
    const codec_row rows[] = {
        {"inline", STRING_FORMS, "Octets5", "'0102030405'H", codec::ber, "04 05 01 02 03 04 05", BOTH_WAYS, 0,
         0, nullptr, "'0102030405'H"},
        {"fixed size", STRING_FORMS, "Fixed4", "'DEADBEEF'H", codec::ber, "04 04 DE AD BE EF", BOTH_WAYS, 0,
         0, nullptr, "'DEADBEEF'H"},
        {"space padded", STRING_FORMS, "Visible8", "\"ABC     \"", codec::ber, "1A 03 41 42 43", BOTH_WAYS, 0,
         0, nullptr, "\"ABC     \""},
        {"inline text", STRING_FORMS, "Visible1to8", "\"hi\"", codec::ber, "1A 02 68 69", BOTH_WAYS, 0, 0,
         nullptr, "\"hi\""},
    };
    int unencoded = run_codec_rows(rows, STRING_FORMS_OPTIONS);
    const decode_case cases[] = {
        {"inline too long", "Octets5", {0x04, 0x06, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, "error 17: 0063S"},
        {"fixed size too short", "Fixed4", {0x04, 0x03, 0x01, 0x02, 0x03}, "error 17: 0063S"},
        {"inline text too long",
         "Visible1to8",
         {0x1A, 0x09, '1', '2', '3', '4', '5', '6', '7', '8', '9'},
         "error 17: 0063S"},
    };
    for (const decode_case& c : cases)
        check(*values, c);
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows decoded but not encoded: no BER encoder is built";
}

TEST_F(BerStrings, CharacterStrings) {
    const codec_row rows[] = {
        {"IA5String", STRINGS, "Ia5", "\"hello\"", codec::ber, "16 05 68 65 6C 6C 6F", BOTH_WAYS, 0, 0,
         nullptr, "\"hello\""},
        {"IA5String in segments", STRINGS, "Ia5", "\"hey\"", codec::ber, "36 80 04 02 68 65 04 01 79 00 00",
         DECODE_ONLY, 0, 0, nullptr, "\"hey\""},
        {"UTF8String", STRINGS, "Utf8", "{\"a\", {0, 0, 0, 233}}", codec::ber, "0C 03 61 C3 A9", BOTH_WAYS, 0,
         0, nullptr, "{\"a\", {0, 0, 0, 233}}"},
        {"BMPString", STRINGS, "Bmp", "\"AB\"", codec::ber, "1E 04 00 41 00 42", BOTH_WAYS, 0, 0, nullptr,
         "\"AB\""},
        {"UniversalString", STRINGS, "Universal", "\"AB\"", codec::ber, "1C 08 00 00 00 41 00 00 00 42",
         BOTH_WAYS, 0, 0, nullptr, "\"AB\""},
    };
    int unencoded = run_codec_rows(rows, STRINGS_OPTIONS);
    const decode_case cases[] = {
        {"UTF8String cut inside a character", "Utf8", {0x0C, 0x01, 0xC3}, "error 5: 0120S"},
        {"BMPString of 3 octets", "Bmp", {0x1E, 0x03, 0x00, 0x41, 0x00}, "error 5: 0136E"},
    };
    for (const decode_case& c : cases)
        check(*values, c);
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows decoded but not encoded: no BER encoder is built";
}

TEST_F(BerStringForms, NulTerminatedText) {
    // Inside a SEQUENCE the text lies in the value: at most 8 characters and the terminator.
    check(*values, {"in place",
                    "Named",
                    {0x30, 0x0A, 0x80, 0x05, 'h', 'e', 'l', 'l', 'o', 0x81, 0x01, 0x05},
                    "{ name \"hello\", number 5 }"});
    check(*values, {"in place, too long",
                    "Named",
                    {0x30, 0x0E, 0x80, 0x09, '1', '2', '3', '4', '5', '6', '7', '8', '9', 0x81, 0x01, 0x05},
                    "error 17: 0063S"});
    EXPECT_EQ(values->decode_text("Text", {0x16, 0x02, 'h', 'i'}), "\"hi\"");
    EXPECT_EQ(values->decode_text("Text", {0x36, 0x80, 0x04, 0x01, 'h', 0x04, 0x01, 'o', 0x00, 0x00}),
              "\"ho\"");
    EXPECT_EQ(values->decode_text("Text", {0x16, 0x00}), "\"\"");
    std::string nul = values->decode_text("Text", {0x16, 0x03, 'h', 0x00, 'i'});
    EXPECT_EQ(nul.substr(0, 8), "error 5:") << nul;
    EXPECT_NE(nul.find("0046E"), std::string::npos) << nul;
}

// The INTEGER of any size keeps its two's-complement contents octets (X.690 8.3); the printer
// shows them in hexadecimal.
TEST_F(BerStringForms, HugeIntegers) {
    std::vector<uint8_t> long_contents = {0x02, 0x82, 0x10, 0x01, 0x01};
    long_contents.resize(5 + 4096, 0x00);
    const codec_row rows[] = {
        {"one octet", STRING_FORMS, "Huge", "'7F'H", codec::ber, "02 01 7F", BOTH_WAYS, 0, 0, nullptr,
         "'7F'H"},
        {"nine octets", STRING_FORMS, "Huge", "'010000000000000000'H", codec::ber,
         "02 09 01 00 00 00 00 00 00 00 00", BOTH_WAYS, 0, 0, nullptr, "'010000000000000000'H"},
        {"redundant leading octet, relaxed", STRING_FORMS, "Huge", "'7F'H", codec::ber, "02 02 00 7F",
         DECODE_ONLY, 0, VYR_RELAXED, nullptr, "'7F'H"},
    };
    int unencoded = run_codec_rows(rows, STRING_FORMS_OPTIONS);
    const decode_case cases[] = {
        {"redundant leading octet", "Huge", {0x02, 0x02, 0x00, 0x7F}, "error 5: 0022E"},
        {"empty contents", "Huge", {0x02, 0x00}, "error 5: 0037E"},
        {"4097 octets", "Huge", long_contents,
         "error 10: 0144E: Integer or enumerated value too long: length = 4097"},
    };
    for (const decode_case& c : cases)
        check(*values, c);
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows decoded but not encoded: no BER encoder is built";
}

// A UTF8String kept as 16-bit units (the type entry of a UTF8String given kind 53): each
// UTF-8 character becomes one unit, and one beyond 16 bits is refused.
TEST(BerWideUtf8, UnitsOfSixteenBits) {
    ber_values wide("ber_strings.asn", false, [](const control_table&, std::vector<ct_type_entry>& types) {
        for (ct_type_entry& t : types)
            if (t.name != nullptr && std::strcmp(ctable_compilation::skip_name_prefix(t.name), "Utf8") == 0)
                t.kind = K_BMP_STRING;
    });
    check(wide, {"two characters", "Utf8", {0x0C, 0x03, 'A', 0xC3, 0xA9}, "{\"A\", {0, 0, 0, 233}}"});
    check(wide, {"a character of 4 octets",
                 "Utf8",
                 {0x0C, 0x04, 0xF0, 0x9F, 0x98, 0x80},
                 "error 10: 0261E: Character code too long: 128512"});
    check(wide, {"a cut character", "Utf8", {0x0C, 0x02, 'A', 0xC3}, "error 5: 0120S"});
}

// With DEBUGPDU the trace shows the contents: hexadecimal after the unused-bits octet for
// bits, the joined segments of a constructed encoding, text for characters.
TEST_F(BerStrings, TraceLinesShowTheContents) {
    EXPECT_EQ(values->decode_trace("Bits", {0x03, 0x02, 0x02, 0xFC}),
              "Bits BIT STRING: tag = [UNIVERSAL 3] primitive; length = 2\n  0x02fc\n");
    EXPECT_EQ(
        values->decode_trace("Octets", {0x24, 0x80, 0x04, 0x01, 0xAA, 0x04, 0x02, 0xBB, 0xCC, 0x00, 0x00}),
        "Octets OCTET STRING: tag = [UNIVERSAL 4] constructed; length = indef\n  0xaabbcc\n");
    EXPECT_EQ(values->decode_trace("Ia5", {0x16, 0x02, 'h', 'i'}),
              "Ia5 IA5String: tag = [UNIVERSAL 22] primitive; length = 2\n  \"hi\"\n");
}

// Eleven constructed levels around one OCTET STRING pass the default limit of ten.
TEST_F(BerStrings, NestedSegmentsAreBounded) {
    std::vector<uint8_t> octets;
    for (int i = 0; i < 11; ++i)
        octets.insert(octets.end(), {0x24, 0x80});
    octets.insert(octets.end(), {0x04, 0x01, 0x55});
    for (int i = 0; i < 11; ++i)
        octets.insert(octets.end(), {0x00, 0x00});
    check(*values, {"eleven levels", "Octets", octets, "error 108: 0184E"});
    std::vector<uint8_t> ten(octets.begin() + 2, octets.end() - 2);
    check(*values, {"ten levels", "Octets", ten, "'55'H"});
}

} // namespace
