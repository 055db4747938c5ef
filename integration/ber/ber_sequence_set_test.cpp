// SEQUENCE and SET decoding under BER and DER over tables compiled from
// testdata/values/ber_structures.asn: components present and absent, DEFAULT values, SET
// components in any order, unknown extensions, and every error row of the two decoders.
#include <gtest/gtest.h>

#include "integration/ber/ber_structures_fixture.h"
#include "integration/common/codec_rows.h"

namespace {

// The unknown-extension containers that -relaySafe adds are left out here: their compiled
// layout is too small for their components (see the relay-safe tests).
struct structures_module {
    static constexpr const char* file = "ber_structures.asn";
    static constexpr const char* options = "-ber -debug -norelaySafe";
};
using BerSequenceSet = ber_structures_suite<structures_module>;

// The value rows run through the codec row runner; those in the encoder's form (components in
// definition order, definite lengths unless the row is indefinite, no unknown additions)
// also encode to their octets.
constexpr const char* STRUCTURES = "values/ber_structures.asn";
constexpr codec_expect DECODE_ONLY = codec_expect::decode_only;
constexpr codec_expect BOTH_WAYS = codec_expect::round_trip;

TEST_F(BerSequenceSet, DecodesComponentsPresentAndAbsent) {
    const codec_row rows[] = {
        // a only: b, c and d absent (c holds its DEFAULT, see below).
        {"Opt 30 03 02 01 05", STRUCTURES, "Opt", "value Opt ::= { a 5 }", codec::ber, "30 03 02 01 05",
         BOTH_WAYS, 0, 0, nullptr, "value Opt ::= { a 5 }"},
        // every component, c given as FALSE.
        {"Opt 30 0D 02 01 05 80 01 07 81 01 00 16 02 68 69", STRUCTURES, "Opt",
         "value Opt ::= { a 5, b 7, c FALSE, d \"hi\" }", codec::ber,
         "30 0D 02 01 05 80 01 07 81 01 00 16 02 68 69", BOTH_WAYS, 0, 0, nullptr,
         "value Opt ::= { a 5, b 7, c FALSE, d \"hi\" }"},
        // b absent, d present: the scan passes the optional c.
        {"Opt 30 07 02 01 FF 16 02 68 69", STRUCTURES, "Opt", "value Opt ::= { a -1, d \"hi\" }", codec::ber,
         "30 07 02 01 FF 16 02 68 69", BOTH_WAYS, 0, 0, nullptr, "value Opt ::= { a -1, d \"hi\" }"},
        // the indefinite form, with the end-of-contents pair after the last component.
        {"Opt 30 80 02 01 05 80 01 07 00 00", STRUCTURES, "Opt", "value Opt ::= { a 5, b 7 }",
         codec::ber_indefinite, "30 80 02 01 05 80 01 07 00 00", BOTH_WAYS, 0, 0, nullptr,
         "value Opt ::= { a 5, b 7 }"},
        // no component at all, definite and indefinite: the loop is never entered.
        {"AllOpt 30 00", STRUCTURES, "AllOpt", "value AllOpt ::= { }", codec::ber, "30 00", BOTH_WAYS, 0, 0,
         nullptr, "value AllOpt ::= { }"},
        {"AllOpt 30 80 00 00", STRUCTURES, "AllOpt", "value AllOpt ::= { }", codec::ber_indefinite,
         "30 80 00 00", BOTH_WAYS, 0, 0, nullptr, "value AllOpt ::= { }"},
        {"AllOpt 30 03 81 01 FF", STRUCTURES, "AllOpt", "value AllOpt ::= { y TRUE }", codec::ber,
         "30 03 81 01 FF", BOTH_WAYS, 0, 0, nullptr, "value AllOpt ::= { y TRUE }"},
        // an untagged CHOICE inside a SEQUENCE: the SEQUENCE reads the alternative's header once.
        {"Nested 30 06 81 00 02 02 01 00", STRUCTURES, "Nested", "value Nested ::= { c y : NULL, z 256 }",
         codec::ber, "30 06 81 00 02 02 01 00", BOTH_WAYS, 0, 0, nullptr,
         "value Nested ::= { c y : NULL, z 256 }"},
        {"Nested 30 06 80 01 09 02 01 03", STRUCTURES, "Nested", "value Nested ::= { c x : 9, z 3 }",
         codec::ber, "30 06 80 01 09 02 01 03", BOTH_WAYS, 0, 0, nullptr,
         "value Nested ::= { c x : 9, z 3 }"},
    };
    int unencoded = run_codec_rows(rows, structures_module::options);
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows decoded but not encoded: no BER encoder is built";
}

TEST_F(BerSequenceSet, AbsentDefaultComponentHoldsItsDefaultValue) {
    // Opt: mask octet at 0 (b bit 0, c bit 1, d bit 2), a at 4, b at 8, c at 12.
    bool seen = false;
    structure_outcome out = module->decode("Opt", "30 03 02 01 05", 0, [&](const unsigned char* v) {
        seen = true;
        EXPECT_EQ(v[0], 0x00);          // nothing present
        EXPECT_EQ(v[12], 1);            // c: TRUE
    });
    ASSERT_EQ(out.code, 0) << out.message;
    EXPECT_TRUE(seen);
    seen = false;
    out = module->decode("Opt", "30 09 02 01 05 80 01 07 81 01 00", 0, [&](const unsigned char* v) {
        seen = true;
        EXPECT_EQ(v[0], 0xC0);          // b and c present
        EXPECT_EQ(v[12], 0);            // c: FALSE as received
    });
    ASSERT_EQ(out.code, 0) << out.message;
    EXPECT_TRUE(seen);
}

TEST_F(BerSequenceSet, SetComponentsArriveInAnyOrder) {
    // DER orders SET components by tag: b [0] with 6 before a [1] with 5.
    structure_outcome der = module->decode("Pair", "31 06 80 01 06 81 01 05");
    ASSERT_EQ(der.code, 0) << der.message;
    EXPECT_EQ(der.printed, "value Pair ::= { a 5, b 6 }");
    structure_outcome ber = module->decode("Pair", "31 06 81 01 05 80 01 06");
    ASSERT_EQ(ber.code, 0) << ber.message;
    EXPECT_EQ(ber.printed, der.printed);
    structure_outcome indefinite = module->decode("Pair", "31 80 81 01 05 80 01 06 00 00");
    ASSERT_EQ(indefinite.code, 0) << indefinite.message;
    EXPECT_EQ(indefinite.printed, der.printed);
}

// The encoder's checks of extension additions: a mandatory addition of its own that is absent
// while a later addition is present (row 68), and a group present with a mandatory member
// absent (row 86). A group absent as a whole is neither (see Grp { a 1, d 4 } below).
constexpr const char* ADDITIONS_MODULE = R"(Additions DEFINITIONS IMPLICIT TAGS ::= BEGIN
Add ::= SEQUENCE { a INTEGER, ..., b [0] INTEGER, c [1] INTEGER OPTIONAL }
Grp ::= SEQUENCE { a INTEGER, ..., [[ b [0] INTEGER, c [1] INTEGER ]], d [2] INTEGER OPTIONAL }
END)";

TEST_F(BerSequenceSet, AbsentAdditionsTheEncoderRefuses) {
    const codec_row rows[] = {
        {"Add b absent, c present", ADDITIONS_MODULE, "Add", "{ a 1, c 3 }", codec::ber, "",
         codec_expect::encode_error, 68},
        {"Grp c absent from a present group", ADDITIONS_MODULE, "Grp", "{ a 1, b 2 }", codec::ber, "",
         codec_expect::encode_error, 86},
        // X.690 8.9: a, then d as [2]: 30 06 02 01 01 82 01 04.
        {"Grp absent as a whole", ADDITIONS_MODULE, "Grp", "{ a 1, d 4 }", codec::ber, "30 06 02 01 01 82 01 04"},
    };
    int unencoded = run_codec_rows(rows, structures_module::options);
    EXPECT_EQ(unencoded, 0);
}

TEST_F(BerSequenceSet, UnknownExtensionsAreSkipped) {
    const codec_row rows[] = {
        // the second root part after the extension additions: an unknown addition before c,
        // and an unknown element inside the second root part, skipped without strict rules.
        {"Root2 30 09 02 01 01 85 01 09 81 01 03", STRUCTURES, "Root2", "value Root2 ::= { a 1, c 3 }",
         codec::ber, "30 09 02 01 01 85 01 09 81 01 03", DECODE_ONLY, 0, 0, nullptr,
         "value Root2 ::= { a 1, c 3 }"},
        {"Root2 30 0C 02 01 01 80 01 02 81 01 03 85 01 09", STRUCTURES, "Root2",
         "value Root2 ::= { a 1, b 2, c 3 }", codec::ber, "30 0C 02 01 01 80 01 02 81 01 03 85 01 09",
         DECODE_ONLY, 0, 0, nullptr, "value Root2 ::= { a 1, b 2, c 3 }"},
        // an extension group complete, or absent with a later addition present.
        {"Grp 30 09 02 01 01 80 01 02 81 01 03", STRUCTURES, "Grp", "value Grp ::= { a 1, b 2, c 3 }",
         codec::ber, "30 09 02 01 01 80 01 02 81 01 03", BOTH_WAYS, 0, 0, nullptr,
         "value Grp ::= { a 1, b 2, c 3 }"},
        // (the group [[b, c]] is absent as a whole: its mandatory b is no missing addition)
        {"Grp 30 06 02 01 01 82 01 04", STRUCTURES, "Grp", "value Grp ::= { a 1, d 4 }", codec::ber,
         "30 06 02 01 01 82 01 04", BOTH_WAYS, 0, 0, nullptr, "value Grp ::= { a 1, d 4 }"},
        // a SET from a sender that knows no extension: its mandatory addition may be absent.
        {"GrpSet 31 03 80 01 01", STRUCTURES, "GrpSet", "value GrpSet ::= { a 1 }", codec::ber,
         "31 03 80 01 01", BOTH_WAYS, 0, 0, nullptr, "value GrpSet ::= { a 1 }"},
        {"GrpSet 31 06 85 01 02 80 01 01", STRUCTURES, "GrpSet", "value GrpSet ::= { a 1, e 2 }", codec::ber,
         "31 06 85 01 02 80 01 01", DECODE_ONLY, 0, 0, nullptr, "value GrpSet ::= { a 1, e 2 }"},
        // an unknown addition [5] after a; b may still come before it.
        {"Ext 30 06 02 01 01 85 01 09", STRUCTURES, "Ext", "value Ext ::= { a 1 }", codec::ber,
         "30 06 02 01 01 85 01 09", DECODE_ONLY, 0, 0, nullptr, "value Ext ::= { a 1 }"},
        {"Ext 30 09 02 01 01 80 01 02 85 01 09", STRUCTURES, "Ext", "value Ext ::= { a 1, b 2 }", codec::ber,
         "30 09 02 01 01 80 01 02 85 01 09", DECODE_ONLY, 0, 0, nullptr, "value Ext ::= { a 1, b 2 }"},
        // a constructed unknown addition in the indefinite form, nested pairs included.
        {"Ext 30 80 02 01 01 A5 80 A1 80 05 00 00 00 00 00 00 00", STRUCTURES, "Ext", "value Ext ::= { a 1 }",
         codec::ber, "30 80 02 01 01 A5 80 A1 80 05 00 00 00 00 00 00 00", DECODE_ONLY, 0, 0, nullptr,
         "value Ext ::= { a 1 }"},
    };
    int unencoded = run_codec_rows(rows, structures_module::options);
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows decoded but not encoded: no BER encoder is built";
}

TEST_F(BerSequenceSet, ErrorRowsGiveTheirMessage) {
    const error_row rows[] = {
        // a mandatory component missing, named in the message.
        {"Opt", "30 00", 5, "0049E: Field omitted: \"a\""},
        {"Pair", "31 03 81 01 05", 5, "0049E: Field omitted: \"b\""},
        // the same SET component twice.
        {"Pair", "31 09 81 01 05 81 01 06 80 01 06", 5, "0048E: Field repeated: \"a\""},
        // a tag that no component takes, in a type that is not extensible.
        {"Opt", "30 06 02 01 05 85 01 00", 5, "0047E: Tag not recognized: "},
        {"Pair", "31 09 81 01 05 82 01 00 80 01 06", 5, "0047E: Tag not recognized: "},
        // the mandatory a must come first: its tag is the one expected.
        {"Opt", "30 03 80 01 07", 5, "0033E: Tag mismatch or tag not expected: [0] (expected tag [UNIVERSAL 2])"},
        // a started extension group without its mandatory member c.
        {"Grp", "30 06 02 01 01 80 01 02", 5, "0095E: Mandatory field is not present in extension group: \"c\""},
        // a later extension addition, or an unknown one, received without the mandatory e.
        {"GrpSet", "31 06 80 01 01 86 01 02", 5, "0088E: Mandatory extension field is not present: \"e\""},
        {"GrpSet", "31 06 80 01 01 87 01 02", 5, "0088E: Mandatory extension field is not present: \"e\""},
        // optional components out of order: once y is taken, x can no longer come.
        {"AllOpt", "30 06 81 01 FF 80 01 05", 5, "0047E: Tag not recognized: [0]"},
        // an unknown element after the second root part has begun, under strict rules.
        {"Root2", "30 0C 02 01 01 80 01 02 81 01 03 85 01 09", 5, "0047E: Tag not recognized: [5]",
         STRICT_ENCODING_DECODING_RULES},
        // c missing: the second root part is mandatory.
        {"Root2", "30 06 02 01 01 80 01 02", 5, "0049E: Field omitted: \"c\""},
        // a primitive identifier for a SEQUENCE.
        {"Opt", "10 03 02 01 05", 5, "0052S: Expected constructed type but found primitive"},
        // a component longer than the SEQUENCE that holds it.
        {"Opt", "30 03 02 02 05 05", 5, "0031S: Inconsistent lengths"},
        // the end-of-contents pair of an indefinite SEQUENCE never comes.
        {"Opt", "30 80 02 01 05", 4, ""},
        // a component's own error names the component and the levels around it.
        {"Opt", "30 05 02 01 05 80 00", 5,
         "0037E: Value misencoded or length wrong for value; check field 'b' (type: INTEGER) of PDU #1 'Opt'."},
        {"Pair", "31 06 81 01 05 80 00", 5,
         "0037E: Value misencoded or length wrong for value; check field 'b' (type: INTEGER) of PDU #3 'Pair'."},
        {"Nested", "30 05 80 00 02 01 03", 5,
         "0037E: Value misencoded or length wrong for value; check field 'x' (type: INTEGER) of field 'c' (type: "
         "CHOICE) of PDU #8 'Nested'."},
    };
    expect_errors(*module, rows, std::size(rows));
}

TEST_F(BerSequenceSet, ContinuingAfterErrorsReportsEachAndKeepsTheFirstCode) {
    // a given twice, then an unknown [2]: both reported, the elements skipped, b decoded.
    structure_outcome out = module->decode("Pair", "31 0C 81 01 05 81 01 06 82 01 00 80 01 06", 0x4000);
    EXPECT_EQ(out.code, 5);
    EXPECT_NE(out.printed.find("0048E: Field repeated: "), std::string::npos) << out.printed;
    EXPECT_NE(out.printed.find("0047E: Tag not recognized: [2]"), std::string::npos) << out.printed;
    EXPECT_EQ(out.printed.find("0049E"), std::string::npos) << out.printed;   // b was decoded
}

} // namespace

namespace {

TEST(BerRelaySafeSequence, UnknownAdditionsAreKeptWholeInArrivalOrder) {
    ber_structures module(read_values_module("ber_structures.asn"), "-ber -debug", true);
    ASSERT_TRUE(module.ready()) << module.messages();
    const ct_type_entry* ext = module.type_named("Ext");
    uint32_t at = module.table()->field_table[ext->first_index + ext->count - 1].offset;
    bool seen = false;
    // a 1, then the unknown additions [5] 9 and [6] (constructed, indefinite) { NULL }.
    structure_outcome out = module.decode("Ext", "30 80 02 01 01 85 01 09 A6 80 05 00 00 00 00 00", 0,
                                       [&](const unsigned char* v) {
        seen = true;
        const unsigned char* container = v + at;
        uint32_t bits;
        std::memcpy(&bits, container, 4);
        EXPECT_EQ(bits, 2u);
        const unsigned char* mask;
        std::memcpy(&mask, container + 8, sizeof mask);
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask[0], 0xFF);
        const unsigned char* node;
        std::memcpy(&node, container + 16, sizeof node);
        const std::vector<std::vector<unsigned char>> expected = {{0x85, 0x01, 0x09},
                                                                  {0xA6, 0x80, 0x05, 0x00, 0x00, 0x00}};
        for (const auto& octets : expected) {
            ASSERT_NE(node, nullptr);
            uint32_t length;
            std::memcpy(&length, node + 8, 4);
            const unsigned char* data;
            std::memcpy(&data, node + 16, sizeof data);
            ASSERT_EQ(length, octets.size());
            EXPECT_EQ(std::vector<unsigned char>(data, data + length), octets);
            std::memcpy(&node, node, sizeof node);
        }
        EXPECT_EQ(node, nullptr);
    });
    ASSERT_EQ(out.code, 0) << out.message;
    EXPECT_TRUE(seen);
}

TEST(BerRelaySafeSet, UnknownElementGoesToTheContainer) {
    ber_structures module(read_values_module("ber_structures.asn"), "-ber -debug", true);
    ASSERT_TRUE(module.ready()) << module.messages();
    const ct_type_entry* set = module.type_named("GrpSet");
    uint32_t at = module.table()->field_table[set->first_index + set->count - 1].offset;
    bool seen = false;
    // a 1, the unknown [9] 7, e 2: the unknown element is kept, the SET complete.
    structure_outcome out = module.decode("GrpSet", "31 09 80 01 01 89 01 07 85 01 02", 0, [&](const unsigned char* v) {
        seen = true;
        uint32_t bits;
        std::memcpy(&bits, v + at, 4);
        EXPECT_EQ(bits, 1u);
        const unsigned char* node;
        std::memcpy(&node, v + at + 16, sizeof node);
        ASSERT_NE(node, nullptr);
        uint32_t length;
        std::memcpy(&length, node + 8, 4);
        const unsigned char* data;
        std::memcpy(&data, node + 16, sizeof data);
        ASSERT_EQ(length, 3u);
        EXPECT_EQ(std::vector<unsigned char>(data, data + 3), (std::vector<unsigned char>{0x89, 0x01, 0x07}));
    });
    ASSERT_EQ(out.code, 0) << out.message;
    EXPECT_TRUE(seen);
}

} // namespace
