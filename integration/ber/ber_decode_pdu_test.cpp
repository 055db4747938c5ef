// How the BER decoder identifies the PDU: by the first identifier of the encoding when the
// caller gives PDU number 0 (testdata/values/ber_pdu_tags.asn has one PDU per tag), by the
// number given otherwise, the only PDU of a one-PDU table whatever number is given, and the
// PDU's type decoded in spite of its first tag with IGNORE_PDU_TAG.
#include "integration/ber/ber_decode_fixture.h"
#include "runtime/core/tag_lookup.h"

namespace {

class BerPduTags : public BerDecodeFixture {
protected:
    static void SetUpTestSuite() { compile("ber_pdu_tags.asn"); }
};

TEST_F(BerPduTags, PduFoundByItsFirstTag) {
    struct Row {
        const char* hex;
        const char* type;
        const char* value;
    } rows[] = {
        {"01 01 FF", "Flag", "TRUE"},
        {"02 01 2A", "Count", "42"},
        {"05 00", "Nothing", "NULL"},
        {"0A 01 01", "Level", "high"},
        {"43 01 07", "Code", "7"},
    };
    for (const Row& row : rows) {
        decode_outcome out = decode(nullptr, row.hex);
        EXPECT_EQ(out.rc, 0) << row.hex << ": " << out.message;
        EXPECT_EQ(out.pdu, pdu(row.type)) << row.hex;
        EXPECT_EQ(out.value, row.value) << row.hex;
    }
}

TEST_F(BerPduTags, UnknownFirstTag) {
    decode_outcome out = decode(nullptr, "04 01 00");
    EXPECT_EQ(out.rc, 5);
    EXPECT_EQ(out.message.rfind("D0054S: PDU tag not recognized: ", 0), 0u) << out.message;
    // An end-of-contents pair where the first identifier is due.
    out = decode(nullptr, "00 00");
    EXPECT_EQ(out.rc, 5);
    EXPECT_EQ(out.message.rfind("D0058E", 0), 0u) << out.message;
}

// A number given is used as it stands; the tag must then be the PDU's.
TEST_F(BerPduTags, NumberGivenWins) {
    decode_outcome out = decode("Count", "02 01 05");
    EXPECT_EQ(out.rc, 0) << out.message;
    EXPECT_EQ(out.value, "5");
    out = decode("Count", "01 01 FF");
    EXPECT_EQ(out.rc, 9);
    EXPECT_EQ(out.message.rfind("D0034E: PDU number and input tags do not match: ", 0), 0u) << out.message;
}

// With the compatibility switch the tag decides even when a number is given.
TEST_F(BerPduTags, TagDecidesWhenAsked) {
    world.codecs.berDecoder.compatFlags = COMPAT_PDU_BY_TAG;
    decode_outcome out = decode("Count", "01 01 00");
    EXPECT_EQ(out.rc, 0) << out.message;
    EXPECT_EQ(out.pdu, pdu("Flag"));
    EXPECT_EQ(out.value, "FALSE");
}

// IGNORE_PDU_TAG: the value is decoded as the PDU named, in the form its type requires.
TEST_F(BerPduTags, IgnoredPduTag) {
    decode_outcome out = decode("Count", "01 01 05", IGNORE_PDU_TAG);
    EXPECT_EQ(out.rc, 0) << out.message;
    EXPECT_EQ(out.value, "5");
    out = decode("Count", "21 01 05", IGNORE_PDU_TAG);
    EXPECT_EQ(out.rc, 0) << out.message;
    EXPECT_EQ(out.value, "5");
}

// The lookup list of the table: every PDU's tag maps to it; an absent tag gives 0.
TEST_F(BerPduTags, TagLookupList) {
    const control_table* table = compilation->table;
    ASSERT_GT(table->pdu_tag_list_start, 0);
    EXPECT_EQ(tag_index_lookup(0x0002, table->pdu_tag_list_start, table->tag_table), pdu("Count"));
    EXPECT_EQ(tag_index_lookup(0x4003, table->pdu_tag_list_start, table->tag_table), pdu("Code"));
    EXPECT_EQ(tag_index_lookup(0x0004, table->pdu_tag_list_start, table->tag_table), 0);
    EXPECT_EQ(tag_index_lookup(0x0002, 0, table->tag_table), 0);
    EXPECT_EQ(tag_index_lookup(0x0002, -1, table->tag_table), 0);
}

// A list whose first pair has tag word 0 answers that pair's value for an absent tag.
TEST(TagIndexLookup, DefaultPairAndBinarySearch) {
    const uint16_t tags[] = {0xFFFF, 4, 0x0000, 9, 0x0002, 1, 0x4003, 0, 0x8005, 7};
    EXPECT_EQ(tag_index_lookup(0x0002, 1, tags), 1);
    EXPECT_EQ(tag_index_lookup(0x8005, 1, tags), 7);
    EXPECT_EQ(tag_index_lookup(0x0001, 1, tags), 9);
    EXPECT_EQ(tag_index_lookup(0x4003, 1, tags), 9) << "a pair with value 0 falls back to the default";
    const uint16_t plain[] = {0xFFFF, 2, 0x0001, 3, 0x0002, 5};
    EXPECT_EQ(tag_index_lookup(0x0001, 1, plain), 3);
    EXPECT_EQ(tag_index_lookup(0x0002, 1, plain), 5);
    EXPECT_EQ(tag_index_lookup(0x0003, 1, plain), 0) << "no default pair";
    EXPECT_EQ(tag_index_lookup(0x0001, 0, plain), 0);
}

// A table with one PDU decodes it whatever number the caller passes.
class BerOnePdu : public BerDecodeFixture {
protected:
    static void SetUpTestSuite() {
        ber_codec_register();
        compilation = new ctable_compilation("One DEFINITIONS ::= BEGIN Only ::= INTEGER END", "-ber -debug");
    }
};

TEST_F(BerOnePdu, AnyNumberMeansTheOnlyPdu) {
    std::vector<unsigned char> octets = hex_octets("02 01 09");
    for (int32_t number : {0, 1, 7, -3}) {
        int32_t pdu = number;
        VyrBuf input{3, octets.data()};
        void* value = nullptr;
        world.decodingFlags = TRAPPING;
        ASSERT_EQ(vyrDecode(&world, &pdu, &input, &value), 0) << number << ": " << vyrGetErrorMsg(&world);
        EXPECT_EQ(pdu, 1);
        int32_t stored = 0;
        std::memcpy(&stored, value, sizeof stored);
        EXPECT_EQ(stored, 9);
        EXPECT_EQ(VyrFreePDU(&world, pdu, value), 0);
    }
}

} // namespace

namespace {

// A table compiled with constraints: the decoded value goes to the linked constraint checker;
// a violation that it raises frees the complete value and fails the call with the checker's
// code; NOCONSTRAIN (CONSTRAIN in the flag names) skips the check.
class BerConstrained : public BerDecodeFixture {
protected:
    static void SetUpTestSuite() {
        ber_codec_register();
        compilation = new ctable_compilation("C DEFINITIONS ::= BEGIN Small ::= INTEGER (1..5) END",
                                             "-ber -constraints -debug");
    }
    // A checker that refuses every INTEGER above 5 with row 22 (value range violated).
    static int32_t check_small(VyrGlobal* world, int32_t, void* value, const control_table*) {
        ++checks;
        int32_t v = 0;
        std::memcpy(&v, value, sizeof v);
        if (v > 5) {
            int64_t shown = v;
            raise_error(world, 22, &shown);
        }
        return 0;
    }
    // A checker that cannot check (none linked, say): it answers with a code, raising nothing.
    static int32_t answer_only(VyrGlobal*, int32_t, void*, const control_table*) {
        ++checks;
        return 17;
    }
    static inline int checks = 0;
};

TEST_F(BerConstrained, ViolationFreesTheValue) {
    ASSERT_TRUE(compilation->table->flags & CT_CONSTRAINTS);
    world.inner->checker.check = check_small;
    checks = 0;
    decode_outcome out = decode("Small", "02 01 03");
    EXPECT_EQ(out.rc, 0) << out.message;
    EXPECT_EQ(out.value, "3");
    EXPECT_EQ(checks, 1);
    out = decode("Small", "02 01 09");
    EXPECT_EQ(out.rc, 17);
    EXPECT_EQ(out.message.rfind("D0062S: Value range constraint violated, value = 9", 0), 0u) << out.message;
    EXPECT_EQ(checks, 2);
    out = decode("Small", "02 01 09", CONSTRAIN);
    EXPECT_EQ(out.rc, 0) << out.message;
    EXPECT_EQ(out.value, "9");
    EXPECT_EQ(checks, 2) << "no check with NOCONSTRAIN";
}

// The checker's own answer counts like a raised violation: the call fails with that code and
// the decoded value is freed, not handed out.
TEST_F(BerConstrained, CheckerAnswerEndsTheCall) {
    world.inner->checker.check = answer_only;
    checks = 0;
    decode_outcome out = decode("Small", "02 01 03");
    EXPECT_EQ(out.rc, 17);
    EXPECT_EQ(checks, 1); // the fixture checks that no value came back
}

} // namespace
