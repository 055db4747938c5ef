// The BER decoder's bit, octet and character strings over a compiled module: primitive and
// constructed (segmented) encodings worked out from X.690 8.6, 8.7 and 8.23, every storage
// form, the unused-bits rules, named bits, the size bounds of the storage, and the messages
// of malformed contents.
#include <gtest/gtest.h>

#include "integration/ber/ber_value_fixture.h"

namespace {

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
    const decode_case cases[] = {
        // X.690 8.6.2: the first contents octet counts the unused bits of the last octet.
        {"two unused bits", "Bits", {0x03, 0x02, 0x02, 0xFF}, "'111111'B"},
        {"two unused bits under DER", "Bits", {0x03, 0x02, 0x02, 0xFF}, "'111111'B", VYR_DER},
        {"whole octets", "Bits", {0x03, 0x03, 0x00, 0xA5, 0x0F}, "'10100101 00001111'B"},
        {"empty with its octet", "Bits", {0x03, 0x01, 0x00}, "''B"},
        {"empty without its octet", "Bits", {0x03, 0x00}, "''B"},
        {"empty without its octet, strict",
         "Bits",
         {0x03, 0x00},
         "error 5: 0037E",
         VYR_BER,
         STRICT_ENCODING_DECODING_RULES},
        {"unused count 8", "Bits", {0x03, 0x02, 0x08, 0x00}, "error 5: 0035E"},
        {"unused bits without a contents octet", "Bits", {0x03, 0x01, 0x03}, "error 5: 0035E"},
        // X.690 8.6.4: segments of a constructed encoding; only the last may have unused bits.
        {"indefinite segments",
         "Bits",
         {0x23, 0x80, 0x03, 0x02, 0x00, 0x0F, 0x03, 0x02, 0x04, 0xF0, 0x00, 0x00},
         "'00001111 1111'B"},
        {"definite segments",
         "Bits",
         {0x23, 0x08, 0x03, 0x02, 0x00, 0x0F, 0x03, 0x02, 0x04, 0xF0},
         "'00001111 1111'B"},
        {"unused bits in a middle segment",
         "Bits",
         {0x23, 0x80, 0x03, 0x02, 0x04, 0xF0, 0x03, 0x02, 0x00, 0x0F, 0x00, 0x00},
         "error 5: 0036E"},
        {"constructed empty", "Bits", {0x23, 0x00}, "''B"},
        {"constructed empty, strict",
         "Bits",
         {0x23, 0x00},
         "error 5: 0037E",
         VYR_BER,
         STRICT_ENCODING_DECODING_RULES},
        {"no segment at all", "Bits", {0x23, 0x80, 0x00, 0x00}, "error 5: 0031S"},
        {"no segment at all, relaxed", "Bits", {0x23, 0x80, 0x00, 0x00}, "''B", VYR_BER, VYR_RELAXED},
        {"octet string segment", "Bits", {0x23, 0x80, 0x04, 0x01, 0xAA, 0x00, 0x00}, "error 5: 0033E"},
        {"segment past the length", "Bits", {0x23, 0x03, 0x03, 0x02, 0x00, 0x0F}, "error 5: 0031S"},
    };
    for (const decode_case& c : cases)
        check(*values, c);
}

TEST_F(BerStrings, NamedBitsAndStorageBounds) {
    const decode_case cases[] = {
        {"named bits", "Flags", {0x03, 0x02, 0x05, 0xA0}, "{ read, exec }"},
        // Trailing zero bits carry no value: an extra zero octet fits SIZE(0..8).
        {"extra zero octet", "SmallFlags", {0x03, 0x03, 0x00, 0x80, 0x00}, "{ a }"},
        {"extra octet with a 1 bit", "SmallFlags", {0x03, 0x03, 0x00, 0x80, 0x01}, "error 17: 0063S"},
    };
    for (const decode_case& c : cases)
        check(*values, c);
}

TEST_F(BerStringForms, FixedAndInlineBits) {
    const decode_case cases[] = {
        {"inline bits", "Varying", {0x03, 0x03, 0x00, 0xAB, 0xCD}, "'10101011 11001101'B"},
        {"inline bits too long", "Varying", {0x03, 0x04, 0x00, 0x01, 0x02, 0x03}, "error 17: 0063S"},
        {"20 bits in an integer",
         "Padded20",
         {0x03, 0x04, 0x04, 0xAB, 0xCD, 0xE0},
         "'10101011 11001101 1110'B"},
        {"40 bits filled up with zeros",
         "Padded40",
         {0x03, 0x02, 0x00, 0xFF},
         "'11111111 00000000 00000000 00000000 00000000'B"},
    };
    for (const decode_case& c : cases)
        check(*values, c);
}

TEST_F(BerStrings, OctetStrings) {
    const decode_case cases[] = {
        {"primitive", "Octets", {0x04, 0x03, 0x01, 0x02, 0x03}, "'010203'H"},
        {"empty", "Octets", {0x04, 0x00}, "''H"},
        {"indefinite segments",
         "Octets",
         {0x24, 0x80, 0x04, 0x01, 0xAA, 0x04, 0x02, 0xBB, 0xCC, 0x00, 0x00},
         "'AABBCC'H"},
        {"definite segments", "Octets", {0x24, 0x07, 0x04, 0x01, 0xAA, 0x04, 0x02, 0xBB, 0xCC}, "'AABBCC'H"},
        {"nested segments",
         "Octets",
         {0x24, 0x80, 0x24, 0x80, 0x04, 0x01, 0x11, 0x00, 0x00, 0x04, 0x01, 0x22, 0x00, 0x00},
         "'1122'H"},
        {"bit string segment", "Octets", {0x24, 0x80, 0x03, 0x01, 0xAA, 0x00, 0x00}, "error 5: 0033E"},
        {"missing end-of-contents", "Octets", {0x24, 0x80, 0x04, 0x01, 0xAA}, "error "},
    };
    for (const decode_case& c : cases)
        check(*values, c);
}

TEST_F(BerStringForms, FixedAndInlineOctetsAndText) {
    const decode_case cases[] = {
        {"inline", "Octets5", {0x04, 0x05, 0x01, 0x02, 0x03, 0x04, 0x05}, "'0102030405'H"},
        {"inline too long", "Octets5", {0x04, 0x06, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, "error 17: 0063S"},
        {"fixed size", "Fixed4", {0x04, 0x04, 0xDE, 0xAD, 0xBE, 0xEF}, "'DEADBEEF'H"},
        {"fixed size too short", "Fixed4", {0x04, 0x03, 0x01, 0x02, 0x03}, "error 17: 0063S"},
        {"space padded", "Visible8", {0x1A, 0x03, 'A', 'B', 'C'}, "\"ABC     \""},
        {"inline text", "Visible1to8", {0x1A, 0x02, 'h', 'i'}, "\"hi\""},
        {"inline text too long",
         "Visible1to8",
         {0x1A, 0x09, '1', '2', '3', '4', '5', '6', '7', '8', '9'},
         "error 17: 0063S"},
    };
    for (const decode_case& c : cases)
        check(*values, c);
}

TEST_F(BerStrings, CharacterStrings) {
    const decode_case cases[] = {
        {"IA5String", "Ia5", {0x16, 0x05, 'h', 'e', 'l', 'l', 'o'}, "\"hello\""},
        {"IA5String in segments",
         "Ia5",
         {0x36, 0x80, 0x04, 0x02, 'h', 'e', 0x04, 0x01, 'y', 0x00, 0x00},
         "\"hey\""},
        {"UTF8String", "Utf8", {0x0C, 0x03, 'a', 0xC3, 0xA9}, "{\"a\", {0, 0, 0, 233}}"},
        {"UTF8String cut inside a character", "Utf8", {0x0C, 0x01, 0xC3}, "error 5: 0120S"},
        {"BMPString", "Bmp", {0x1E, 0x04, 0x00, 0x41, 0x00, 0x42}, "\"AB\""},
        {"BMPString of 3 octets", "Bmp", {0x1E, 0x03, 0x00, 0x41, 0x00}, "error 5: 0136E"},
        {"UniversalString",
         "Universal",
         {0x1C, 0x08, 0x00, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00, 0x42},
         "\"AB\""},
    };
    for (const decode_case& c : cases)
        check(*values, c);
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
    const decode_case cases[] = {
        {"one octet", "Huge", {0x02, 0x01, 0x7F}, "'7F'H"},
        {"nine octets",
         "Huge",
         {0x02, 0x09, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
         "'010000000000000000'H"},
        {"redundant leading octet", "Huge", {0x02, 0x02, 0x00, 0x7F}, "error 5: 0022E"},
        {"redundant leading octet, relaxed", "Huge", {0x02, 0x02, 0x00, 0x7F}, "'7F'H", VYR_BER, VYR_RELAXED},
        {"empty contents", "Huge", {0x02, 0x00}, "error 5: 0037E"},
        {"4097 octets", "Huge", long_contents,
         "error 10: 0144E: Integer or enumerated value too long: length = 4097"},
    };
    for (const decode_case& c : cases)
        check(*values, c);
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
