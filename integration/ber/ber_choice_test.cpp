// CHOICE decoding under BER over tables compiled from testdata/values/ber_structures.asn:
// tagged alternatives, a tagged CHOICE with definite and indefinite lengths on either level,
// unknown alternatives of extensible CHOICEs (skipped, or kept whole in a relay-safe table)
// and the errors of a CHOICE that is not extensible.
#include <gtest/gtest.h>

#include "integration/ber/ber_structures_fixture.h"
#include "integration/common/codec_rows.h"

namespace {

// The rows decode, print and read back; those in the encoder's form also encode to their octets.
TEST(BerChoice, DecodesTheAlternativeItsTagSelects) {
    const char* module = "values/ber_structures.asn";
    const codec_expect both_ways = codec_expect::round_trip;
    const codec_row rows[] = {
        {"Alt 80 01 2A", module, "Alt", "i : 42", codec::ber, "80 01 2A", both_ways, 0, 0, nullptr,
         "value Alt ::= i : 42"},
        {"Alt 81 01 FF", module, "Alt", "b : TRUE", codec::ber, "81 01 FF", both_ways, 0, 0, nullptr,
         "value Alt ::= b : TRUE"},
        // [APPLICATION 3] is explicit: the alternative's header follows inside it.
        {"TaggedAlt 63 03 80 01 07", module, "TaggedAlt", "i : 7", codec::ber, "63 03 80 01 07", both_ways, 0,
         0, nullptr, "value TaggedAlt ::= i : 7"},
        {"TaggedAlt 63 04 81 02 68 69", module, "TaggedAlt", "s : \"hi\"", codec::ber, "63 04 81 02 68 69",
         both_ways, 0, 0, nullptr, "value TaggedAlt ::= s : \"hi\""},
        // the CHOICE's tag indefinite around a definite alternative, and the reverse.
        {"TaggedAlt 63 80 80 01 07 00 00", module, "TaggedAlt", "i : 7", codec::ber_indefinite,
         "63 80 80 01 07 00 00", both_ways, 0, 0, nullptr, "value TaggedAlt ::= i : 7"},
        {"TaggedAlt 63 08 A1 80 04 02 68 69 00 00", module, "TaggedAlt", "s : \"hi\"", codec::ber,
         "63 08 A1 80 04 02 68 69 00 00", codec_expect::decode_only, 0, 0, nullptr,
         "value TaggedAlt ::= s : \"hi\""},
        // a known extension addition of an extensible CHOICE.
        {"ExtAlt 81 01 00", module, "ExtAlt", "b : FALSE", codec::ber, "81 01 00", both_ways, 0, 0, nullptr,
         "value ExtAlt ::= b : FALSE"},
    };
    int unencoded = run_codec_rows(rows, "-ber -debug -norelaySafe");
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows decoded but not encoded: no BER encoder is built";
}

// A PDU that names a recursive CHOICE decodes and loads every level of it, as the CHOICE
// itself does: the reference took no tag set while the CHOICE's own was being worked out.
TEST(BerChoice, RecursiveChoiceNamedByAnotherTypeTakesEveryLevel) {
    const char* module = "RecursiveChoice DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                         "Root ::= Nest\n"
                         "Nest ::= CHOICE { leaf INTEGER, inner Nest } --<PDU>--\n"
                         "END\n";
    const codec_expect both_ways = codec_expect::round_trip;
    // inner is [1] and explicit (a CHOICE); leaf is [0] INTEGER.
    const codec_row rows[] = {
        {"Root leaf", module, "Root", "leaf : 1", codec::ber, "80 01 01", both_ways, 0, 0, nullptr,
         "value Root ::= leaf : 1"},
        {"Root inner leaf", module, "Root", "inner : leaf : 1", codec::ber, "A1 03 80 01 01", both_ways, 0, 0,
         nullptr, "value Root ::= inner : leaf : 1"},
        {"Root inner inner leaf", module, "Root", "inner : inner : leaf : 1", codec::ber, "A1 05 A1 03 80 01 01",
         both_ways, 0, 0, nullptr, "value Root ::= inner : inner : leaf : 1"},
        {"Nest inner inner leaf", module, "Nest", "inner : inner : leaf : 1", codec::ber, "A1 05 A1 03 80 01 01",
         both_ways, 0, 0, nullptr, "value Nest ::= inner : inner : leaf : 1"},
    };
    run_codec_rows(rows, "-ber -der -debug -root");
}

// Alternatives declared out of tag order: with PER (or canonical XER) the table holds them in
// tag order, and the tag each encoding starts with must still select the alternative that
// carries it (X.690 8.13: the encoding is the chosen alternative's encoding). INTEGER is
// UNIVERSAL 2, BOOLEAN 1; TeletexString 20, PrintableString 19, UTF8String 12.
TEST(BerChoice, AlternativesOutOfTagOrderDecodeIntoTheirOwnAlternative) {
    const char* module = "OutOfOrder DEFINITIONS ::= BEGIN\n"
                         "Ch ::= CHOICE { i INTEGER, t BOOLEAN }\n"
                         "Names ::= CHOICE { teletex TeletexString, printable PrintableString, utf8 UTF8String }\n"
                         "Holder ::= SEQUENCE { a INTEGER, ch CHOICE { i INTEGER, t BOOLEAN } }\n"
                         "END\n";
    const codec_expect both_ways = codec_expect::round_trip;
    const codec_row rows[] = {
        {"Ch i", module, "Ch", "i : 5", codec::ber, "02 01 05", both_ways, 0, 0, nullptr, "value Ch ::= i : 5"},
        {"Ch t", module, "Ch", "t : TRUE", codec::ber, "01 01 FF", both_ways, 0, 0, nullptr,
         "value Ch ::= t : TRUE"},
        {"Names teletex", module, "Names", "teletex : \"A\"", codec::ber, "14 01 41", both_ways, 0, 0, nullptr,
         "value Names ::= teletex : \"A\""},
        {"Names printable", module, "Names", "printable : \"A\"", codec::ber, "13 01 41", both_ways, 0, 0,
         nullptr, "value Names ::= printable : \"A\""},
        {"Names utf8", module, "Names", "utf8 : \"A\"", codec::ber, "0C 01 41", both_ways, 0, 0, nullptr,
         "value Names ::= utf8 : \"A\""},
        {"Holder ch i", module, "Holder", "{ a 1, ch i : 5 }", codec::ber, "30 06 02 01 01 02 01 05", both_ways, 0,
         0, nullptr, nullptr},
    };
    for (const char* options : {"-ber -debug", "-ber -per -debug", "-ber -uper -cxer -debug", "-ber -oer -debug"}) {
        SCOPED_TRACE(options);
        run_codec_rows(rows, options);
    }
}

TEST(BerChoice, UnknownAlternativeOfAnExtensibleChoiceIsSkipped) {
    ber_structures module(read_values_module("ber_structures.asn"), "-ber -debug -norelaySafe");
    ASSERT_TRUE(module.ready()) << module.messages();
    bool seen = false;
    structure_outcome out = module.decode("ExtAlt", "A5 03 02 01 01", 0, [&](const unsigned char* v) {
        seen = true;
        EXPECT_EQ(v[0] | v[1], 0);   // selector 0: no alternative held
    });
    ASSERT_EQ(out.code, 0) << out.message;
    EXPECT_TRUE(seen);
    EXPECT_EQ(out.consumed, 5);
    // Under strict rules a tag numbered below the last extension alternative's tag ([1]) cannot
    // be a later addition: [APPLICATION 0] is refused, [5] still skipped.
    structure_outcome low = module.decode("ExtAlt", "40 01 00", STRICT_ENCODING_DECODING_RULES);
    EXPECT_EQ(low.code, 5);
    EXPECT_NE(low.message.find("0047E: Tag not recognized: "), std::string::npos) << low.message;
    EXPECT_EQ(module.decode("ExtAlt", "A5 03 02 01 01", STRICT_ENCODING_DECODING_RULES).code, 0);
}

TEST(BerChoice, RelaySafeTableKeepsTheUnknownAlternativeWhole) {
    ber_structures module(read_values_module("ber_structures.asn"), "-ber -debug", true);
    ASSERT_TRUE(module.ready()) << module.messages();
    // ExtAlt: selector (2 octets) at 0, the union at 8; vyrUnknownAlt is alternative 3 with
    // {idx INTEGER at 0, data OCTET STRING {length at 8, pointer at 16}}.
    bool seen = false;
    structure_outcome out = module.decode("ExtAlt", "A5 80 02 01 01 00 00", 0, [&](const unsigned char* v) {
        seen = true;
        uint16_t selector;
        std::memcpy(&selector, v, 2);
        EXPECT_EQ(selector, 3);
        uint32_t tag, length;
        std::memcpy(&tag, v + 8, 4);
        std::memcpy(&length, v + 16, 4);
        EXPECT_EQ(tag, 0x8005u);
        ASSERT_EQ(length, 7u);
        const unsigned char* octets;
        std::memcpy(&octets, v + 24, sizeof octets);
        const unsigned char expected[] = {0xA5, 0x80, 0x02, 0x01, 0x01, 0x00, 0x00};
        EXPECT_EQ(std::memcmp(octets, expected, 7), 0);
    });
    ASSERT_EQ(out.code, 0) << out.message;
    EXPECT_TRUE(seen);
}

TEST(BerChoice, ErrorRowsGiveTheirMessage) {
    ber_structures module(read_values_module("ber_structures.asn"), "-ber -debug -norelaySafe");
    ASSERT_TRUE(module.ready()) << module.messages();
    const error_row rows[] = {
        // no alternative has [5] and the CHOICE is not extensible.
        {"Alt", "85 01 00", 5, "0047E: Tag not recognized: [5]"},
        {"TaggedAlt", "63 03 85 01 00", 5, "0047E: Tag not recognized: [5]"},
        // the CHOICE's end-of-contents pair is missing.
        {"TaggedAlt", "63 80 80 01 07 80 01 07", 5, "0050S: Expected EOC octets"},
        // the CHOICE's own tag must be constructed.
        {"TaggedAlt", "43 03 80 01 07", 5, "0052S: Expected constructed type but found primitive"},
    };
    expect_errors(module, rows, std::size(rows));
}

} // namespace
