// Tests of the contents text of the TLV listing: the hexadecimal text of tags that are not
// decoded (with the misencoding marker where the data is short), the refusals, and the
// decoded texts of the universal types worked out from X.690 8.2-8.23, which need the BER
// decoder (they are skipped, saying so, in a build without it).
#include <cstring>

#include "runtime/core/rule_linking.h"
#include "runtime/core/tests/table_builder.h"

#include "runtime/tlv/tests/tlv_listing_fixture.h"

namespace {

struct ContentsText : TlvListing {
    // The contents text of `octets` with the API flag word `flags`, "<null>" for none; sets
    // `marked` when the text came with the misencoding marker (which is then cleared).
    bool marked = false;
    std::string text(Octets octets, uint32_t flags = TLV_DECOMPOSED_FORM) {
        vyrIaSetFlags(world.get(), flags);
        char* t = tlv_contents_text(world.get(), octets.data(), uint32_t(octets.size()));
        marked = (vyrIaGetFlags(world.get()) & TLV_CONTENTS_FALLBACK) != 0;
        vyrIaSetFlags(world.get(), 0);
        std::string out = t ? t : "<null>";
        vyrIaFreeText(world.get(), t);
        return out;
    }
};

TEST_F(ContentsText, HexadecimalForTagsThatAreNotDecoded) {
    struct Case {
        const char* name;
        Octets octets;
        const char* expected;
        bool marked;
    };
    const Case cases[] = {
        {"ENUMERATED", {0x0A, 0x01, 0x01}, "01", false},
        {"SEQUENCE", {0x30, 0x03, 0x02, 0x01, 0x05}, "020105", false},
        {"context tag", {0x81, 0x02, 0xAB, 0xCD}, "ABCD", false},
        {"APPLICATION tag", {0x5F, 0x1F, 0x01, 0x7E}, "7E", false},
        // Indefinite length: everything to the TLV's end, end-of-contents octets included.
        {"indefinite SEQUENCE", {0x30, 0x80, 0x05, 0x00, 0x00, 0x00}, "05000000", false},
        // A length above the data: the octets there are, with the marker.
        {"length past data", {0x04, 0x05, 0x01, 0x02, 0x03}, "010203", true},
        {"unknown tag past data", {0x0A, 0x03, 0x01}, "01", true},
        // No end-of-contents and nothing to show: no text, the marker stays clear.
        {"indefinite without end", {0x30, 0x80, 0x01}, "<null>", false},
        {"empty contents", {0x0A, 0x00}, "<null>", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(c.octets), c.expected) << c.name;
        EXPECT_EQ(marked, c.marked) << c.name;
    }
}

TEST_F(ContentsText, WithoutABerDecoderContentsAreHexadecimalWithoutMarker) {
    // The built-in module of the BER family answers "not available" (code 23).
    register_codec_module(CODEC_BER, nullptr);
    EXPECT_EQ(text({0x02, 0x01, 0x05}), "05");
    EXPECT_FALSE(marked);
    EXPECT_EQ(text({0x01, 0x01, 0xFF}), "FF");
    EXPECT_FALSE(marked);
    EXPECT_EQ(listing({0x02, 0x01, 0x05}, TLV_DECOMPOSED_FORM | TLV_NO_TITLES), "\nINTEGER      1       05");
    // A decoder that has not implemented the kind (code 25) is no misencoding either.
    static const VyrCodecModule partial{nullptr,
                                        [](VyrGlobal*, int32_t*, VyrBuf*, void**, uint32_t) { return int32_t(25); },
                                        nullptr, nullptr, nullptr};
    register_codec_module(CODEC_BER, &partial);
    EXPECT_EQ(text({0x02, 0x01, 0x05}), "05");
    EXPECT_FALSE(marked);
    ber_codec_register();
}

// A control table whose PDUs 1 and 2 are both BOOLEAN, linked for BER like the built-in one.
struct BooleanTable {
    TableBuilder builder;
    uint16_t tags[2] = {1, tag_word(TAG_UNIVERSAL, 1)};
    const control_table* table;
    BooleanTable() {
        ct_type_entry boolean = TableBuilder::entry(K_BOOLEAN, 1, "B");
        boolean.tag_index = 0;
        uint16_t type = builder.add_type(boolean);
        builder.add_pdu(type);
        builder.add_pdu(type);
        table = builder.build(CT_NAMES_PRESENT | CT_NO_PER | CT_ALPHABET_MAPS, builtin_ctl_init);
        const_cast<control_table*>(table)->tag_table = tags;
    }
};

TEST_F(ContentsText, Flag0x80DecodesOnTheWorldOnlyOverTheBuiltInTable) {
    if (!ber_decoder_registered())
        GTEST_SKIP() << "the BER decoder of this build lacks some universal types: contents texts are hexadecimal";
    EXPECT_EQ(text({0x02, 0x01, 0x05}, TLV_PAD_BYTES | TLV_DECOMPOSED_FORM), "5 (0x05)");
    EXPECT_FALSE(marked);
    // Over another table the world's PDU 2 is no INTEGER: the built-in table decodes.
    BooleanTable booleans;
    VyrGlobal other{};
    ASSERT_EQ(vyrinit(&other, booleans.table), 0);
    vyrIaSetFlags(&other, TLV_PAD_BYTES | TLV_DECOMPOSED_FORM);
    Octets octets{0x02, 0x01, 0x05};
    char* t = tlv_contents_text(&other, octets.data(), 3);
    EXPECT_STREQ(t ? t : "<null>", "5 (0x05)");
    EXPECT_EQ(vyrIaGetFlags(&other) & TLV_CONTENTS_FALLBACK, 0u);
    vyrIaFreeText(&other, t);
    vyrterm(&other);
}

TEST_F(ContentsText, Refusals) {
    vyrIaSetErrorHook(world.get(), record_code);
    EXPECT_EQ(tlv_contents_text(world.get(), nullptr, 3), nullptr);
    Octets octets{0x02, 0x01, 0x05};
    EXPECT_EQ(tlv_contents_text(world.get(), octets.data(), 0), nullptr);
    EXPECT_EQ(codes, (std::vector<int32_t>{17, 17}));
    // A header longer than the data gives no text.
    EXPECT_EQ(text({0x04, 0x83, 0x01}), "<null>");
    // The quiet bit is cleared at the end of the call, whatever it was before.
    text({0x0A, 0x01, 0x01}, TLV_QUIET);
    EXPECT_EQ(vyrIaGetFlags(world.get()) & TLV_QUIET, 0u);
}

TEST_F(ContentsText, CopyText) {
    char* copy = nullptr;
    EXPECT_EQ(tlv_copy_text(world.get(), &copy, "INTEGER"), 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "INTEGER");
    vyrIaFreeText(world.get(), copy);
}

TEST_F(ContentsText, DecodedValues) {
    if (!ber_decoder_registered())
        GTEST_SKIP() << "the BER decoder of this build lacks some universal types: contents texts are hexadecimal";
    struct Case {
        const char* name;
        Octets octets;
        uint32_t flags;
        const char* expected;
    };
    const uint32_t D = TLV_DECOMPOSED_FORM;
    const Case cases[] = {
        {"TRUE", {0x01, 0x01, 0xFF}, D, "TRUE"},
        {"FALSE", {0x01, 0x01, 0x00}, D, "FALSE"},
        {"INTEGER 5", {0x02, 0x01, 0x05}, D, "5 (0x05)"},
        {"INTEGER 5 without addition", {0x02, 0x01, 0x05}, D | TLV_NO_HEX_ADDITION, "5"},
        {"INTEGER 127", {0x02, 0x01, 0x7F}, D, "127 (0x7f)"},
        {"INTEGER 128", {0x02, 0x02, 0x00, 0x80}, D, "128 (0x0080)"},
        {"INTEGER 291", {0x02, 0x02, 0x01, 0x23}, D, "291 (0x0123)"},
        {"INTEGER -1", {0x02, 0x01, 0xFF}, D, "-1 (0xff)"},
        {"INTEGER -16", {0x02, 0x01, 0xF0}, D, "-16 (0xf0)"},
        {"INTEGER -123", {0x02, 0x01, 0x85}, D, "-123 (0xff85)"},
        {"INTEGER -129", {0x02, 0x02, 0xFF, 0x7F}, D, "-129 (0xff7f)"},
        {"INTEGER 2^31", {0x02, 0x05, 0x00, 0x80, 0x00, 0x00, 0x00}, D, "2147483648 (0x0080000000)"},
        {"INTEGER 2^32", {0x02, 0x05, 0x01, 0x00, 0x00, 0x00, 0x00}, D, "0x0100000000"},
        {"BIT STRING", {0x03, 0x02, 0x07, 0x80}, D, "0780"},
        {"empty BIT STRING", {0x03, 0x01, 0x00}, D, "00"},
        {"OCTET STRING", {0x04, 0x02, 0x0A, 0xFF}, D, "0AFF"},
        {"NULL", {0x05, 0x00}, D, "NULL"},
        {"OID decomposed", {0x06, 0x03, 0x2A, 0x86, 0x48}, D, "{ 1 2 840 }"},
        {"OID syntax", {0x06, 0x03, 0x2A, 0x86, 0x48}, TLV_SYNTAX_FORM, "1 2 840"},
        {"RELATIVE-OID", {0x0D, 0x02, 0x01, 0x02}, TLV_SYNTAX_FORM, "1 2"},
        {"REAL 0.5", {0x09, 0x03, 0x80, 0xFF, 0x01}, D, "{ mantissa 1, base 2, exponent -1 } (5.000000E-01)"},
        {"PrintableString", {0x13, 0x02, 0x41, 0x42}, D, "AB"},
        {"IA5String with control", {0x16, 0x02, 0x41, 0x0A}, D, "A\\x0a"},
        {"UTF8String", {0x0C, 0x02, 0xC3, 0xA9}, D, "\\U000000e9"},
        {"BMPString", {0x1E, 0x04, 0x00, 0x41, 0x00, 0xE9}, D, "A\\u00e9"},
        {"UniversalString", {0x1C, 0x04, 0x00, 0x00, 0x00, 0x42}, D, "B"},
        {"GeneralizedTime", {0x18, 0x0F, '1', '9', '8', '5', '1', '1', '0', '6', '2', '1', '0', '6', '2', '7', 'Z'}, D,
         "19851106210627.000Z"},
        {"NumericString", {0x12, 0x03, '1', ' ', '2'}, D, "1 2"},
        {"VisibleString", {0x1A, 0x02, 'o', 'k'}, D, "ok"},
        {"ObjectDescriptor", {0x07, 0x03, 'a', 'b', 'c'}, D, "abc"},
        {"OID-IRI", {0x1F, 0x23, 0x04, '/', 'a', '/', 'b'}, D, "/a/b"},
        // DATE, TIME-OF-DAY and DURATION travel in the basic form, DURATION without its "P".
        {"DATE", {0x1F, 0x1F, 0x08, '2', '0', '2', '4', '0', '1', '3', '1'}, D, "2024-01-31"},
        {"TIME-OF-DAY", {0x1F, 0x20, 0x06, '1', '2', '3', '0', '0', '0'}, D, "12:30:00"},
        {"DURATION", {0x1F, 0x22, 0x02, '1', 'Y'}, D, "P1Y"},
        {"UTCTime", {0x17, 0x0D, '9', '1', '0', '5', '0', '6', '2', '3', '4', '5', '4', '0', 'Z'}, D,
         "910506234540Z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(c.octets, c.flags), c.expected) << c.name;
        EXPECT_FALSE(marked) << c.name;
    }
    // Misencoded contents of a decoded type: hexadecimal with the marker.
    EXPECT_EQ(text({0x01, 0x02, 0xFF, 0xFF}), "FFFF");
    EXPECT_TRUE(marked);
    // An OBJECT IDENTIFIER at the start of more than 65535 octets decodes as at the end.
    Octets big{0x06, 0x03, 0x2A, 0x86, 0x48};
    big.resize(70000, 0x00);
    EXPECT_EQ(text(big), "{ 1 2 840 }");
}

} // namespace
