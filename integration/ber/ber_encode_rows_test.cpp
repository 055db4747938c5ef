// The BER encoder under BER (definite and indefinite lengths), CER and DER over the compiled
// module testdata/values/ber_encode.asn: every row's value is read from value notation, encoded
// and compared octet for octet with an encoding worked out by hand from X.690, then decoded
// back and compared equal. Also the encoder's error rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"

namespace {

constexpr const char* MODULE = "values/ber_encode.asn";
// Directives (TIMESTRUCT, ARRAY) take effect under the emulation option.
const std::string OPTIONS = std::string(codec_rows_default_options()) + " -zemulatecompiler";

constexpr codec BER = codec::ber;
constexpr codec BER_INDEFINITE = codec::ber_indefinite;
constexpr codec CER = codec::cer;
constexpr codec DER = codec::der;
constexpr codec_expect ENCODE_ERROR = codec_expect::encode_error;

// X.690 8.3: the shortest two's complement contents; 8.2: TRUE is FF in every rule set;
// 8.19: the first subidentifier of {1 2 840} is 1 * 40 + 2 = 0x2A, 840 = 6 * 128 + 72 gives
// 0x86 0x48; the first of {2 999} is 2 * 40 + 999 = 1079 = 8 * 128 + 55, 0x88 0x37.
const codec_row SIMPLE_ROWS[] = {
    {"INTEGER 0", MODULE, "Int", "0", BER, "02 01 00"},
    {"INTEGER 127", MODULE, "Int", "127", DER, "02 01 7F"},
    {"INTEGER 128", MODULE, "Int", "128", BER, "02 02 00 80"},
    {"INTEGER -128", MODULE, "Int", "-128", CER, "02 01 80"},
    {"INTEGER -129", MODULE, "Int", "-129", DER, "02 02 FF 7F"},
    // 2^63 has its top bit set: a 0x00 octet in front, nine contents octets.
    {"unsigned 2^63", MODULE, "Huge", "9223372036854775808", BER, "02 09 00 80 00 00 00 00 00 00 00"},
    {"unsigned 2^63 DER", MODULE, "Huge", "9223372036854775808", DER, "02 09 00 80 00 00 00 00 00 00 00"},
    {"BOOLEAN TRUE", MODULE, "Flag", "TRUE", BER, "01 01 FF"},
    {"BOOLEAN TRUE DER", MODULE, "Flag", "TRUE", DER, "01 01 FF"},
    {"BOOLEAN TRUE CER", MODULE, "Flag", "TRUE", CER, "01 01 FF"},
    {"OID {1 2 840}", MODULE, "Oid", "{ 1 2 840 }", DER, "06 03 2A 86 48"},
    {"OID {2 999}", MODULE, "Oid", "{ 2 999 }", BER, "06 02 88 37"},
    // X.690 8.1.2.4: tag numbers from 31 take subsequent octets of 7 bits, 128 = 0x81 0x00.
    {"tag 30", MODULE, "Tag30", "5", DER, "9E 01 05"},
    {"tag 31", MODULE, "Tag31", "5", DER, "9F 1F 01 05"},
    {"tag 127", MODULE, "Tag127", "5", BER, "9F 7F 01 05"},
    {"tag 128", MODULE, "Tag128", "5", BER, "9F 81 00 01 05"},
};

TEST(BerEncodeRows, NumbersObjectIdentifiersAndTags) {
    int unencoded = run_codec_rows(SIMPLE_ROWS, OPTIONS);
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows not encoded: no BER encoder is built";
}

// An OCTET STRING value of `count` octets 0xAA in value notation, and its encoding after the
// identifier and length octets `header`.
struct octets_case {
    std::string value;
    std::string hex;
};
octets_case octets_of(size_t count, const std::string& header, const std::string& trailer = "") {
    octets_case c{"'" + std::string(2 * count, 'A') + "'H", header};
    for (size_t i = 0; i < count; ++i)
        c.hex += " AA";
    c.hex += trailer;
    return c;
}

// X.690 8.1.3: lengths up to 127 take one octet; 128 is 0x81 0x80, 256 is 0x82 0x01 0x00.
// X.690 9.2: CER keeps a string of up to 1000 octets primitive; 1001 octets are constructed
// (0x24, indefinite) from a segment of 1000 (04 82 03 E8) and one of 1 (04 01).
TEST(BerEncodeRows, DefiniteLengthFormsAndCerSegments) {
    static const octets_case cases[] = {
        octets_of(127, "04 7F"),
        octets_of(128, "04 81 80"),
        octets_of(256, "04 82 01 00"),
        octets_of(1000, "04 82 03 E8"),
    };
    static const octets_case segmented = [] {
        octets_case c = octets_of(1000, "24 80 04 82 03 E8", " 04 01 AA 00 00");
        c.value = "'" + std::string(2 * 1001, 'A') + "'H";
        return c;
    }();
    std::vector<codec_row> rows = {
        {"length 127", MODULE, "Octets", cases[0].value.c_str(), BER, cases[0].hex.c_str()},
        {"length 128", MODULE, "Octets", cases[1].value.c_str(), DER, cases[1].hex.c_str()},
        {"length 256", MODULE, "Octets", cases[2].value.c_str(), BER, cases[2].hex.c_str()},
        {"CER 1000 octets primitive", MODULE, "Octets", cases[3].value.c_str(), CER, cases[3].hex.c_str()},
        {"CER 1001 octets in segments", MODULE, "Octets", segmented.value.c_str(), CER,
         segmented.hex.c_str()},
    };
    int unencoded = run_codec_rows(rows, OPTIONS);
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows not encoded: no BER encoder is built";
}

// X.690 10.3: DER writes SET components in the order of their tags ([0] before [1]); BER and
// CER keep the order of the definition. X.690 11.6: DER and CER sort SET OF elements as octet
// strings (02 01 01 < 02 01 03 < 02 02 01 00); SEQUENCE OF keeps the value's order. X.690
// 11.5: DER and CER leave out a DEFAULT component equal to its default; BER writes it.
const codec_row CONSTRUCTED_ROWS[] = {
    {"SET OF DER", MODULE, "Numbers", "{ 3, 1, 256 }", DER, "31 0A 02 01 01 02 01 03 02 02 01 00"},
    {"SET OF CER", MODULE, "Numbers", "{ 3, 1, 256 }", CER, "31 80 02 01 01 02 01 03 02 02 01 00 00 00"},
    {"SET OF BER", MODULE, "Numbers", "{ 3, 1, 256 }", BER, "31 0A 02 01 03 02 01 01 02 02 01 00"},
    {"SET OF one element DER", MODULE, "Numbers", "{ 5 }", DER, "31 03 02 01 05"},
    {"SET OF empty DER", MODULE, "Numbers", "{ }", DER, "31 00"},
    {"SEQUENCE OF DER", MODULE, "Ordered", "{ 3, 1, 256 }", DER, "30 0A 02 01 03 02 01 01 02 02 01 00"},
    {"SEQUENCE OF indefinite", MODULE, "Ordered", "{ 3 }", BER_INDEFINITE, "30 80 02 01 03 00 00"},
    {"DEFAULT equal DER", MODULE, "Versioned", "{ version 0, n 5 }", DER, "30 03 02 01 05"},
    {"DEFAULT equal CER", MODULE, "Versioned", "{ version 0, n 5 }", CER, "30 80 02 01 05 00 00"},
    {"DEFAULT equal BER", MODULE, "Versioned", "{ version 0, n 5 }", BER, "30 06 80 01 00 02 01 05"},
    {"DEFAULT other DER", MODULE, "Versioned", "{ version 1, n 5 }", DER, "30 06 80 01 01 02 01 05"},
    {"DEFAULT absent BER", MODULE, "Versioned", "{ n 5 }", BER, "30 03 02 01 05"},
};

TEST(BerEncodeRows, SetOfSortingAndDefaults) {
    int unencoded = run_codec_rows(CONSTRUCTED_ROWS, OPTIONS);
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows not encoded: no BER encoder is built";
}

// The same rows decoded from a file read one octet at a time: tags, lengths, contents and the
// end-of-contents octets of CER are read across block boundaries.
TEST(BerEncodeRows, SetOfSortingAndDefaultsFromOneOctetBlocks) {
    codec_rows_one_octet_blocks blocks;
    int unencoded = run_codec_rows(CONSTRUCTED_ROWS, OPTIONS);
    unencoded += run_codec_rows(SIMPLE_ROWS, OPTIONS);
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows not encoded: no BER encoder is built";
}

// X.690 10.3 and 9.3: DER and CER write SET components in the order of their tags, [0] b
// before [1] a; the table compiled for them holds that order. BER may use any order: a table
// compiled for BER alone keeps the definition's, and the encoder writes it.
const codec_row SET_ORDER_ROWS[] = {
    {"SET DER", MODULE, "Pair", "{ a 5, b 6 }", DER, "31 06 80 01 06 81 01 05", codec_expect::encode_only},
    {"SET CER", MODULE, "Pair", "{ a 5, b 6 }", CER, "31 80 80 01 06 81 01 05 00 00",
     codec_expect::encode_only},
};
const codec_row SET_ORDER_BER_ROWS[] = {
    {"SET BER", MODULE, "Pair", "{ a 5, b 6 }", BER, "31 06 81 01 05 80 01 06"},
};

TEST(BerEncodeRows, SetComponentsInTagOrder) {
    int unencoded = run_codec_rows(SET_ORDER_ROWS, OPTIONS);
    unencoded += run_codec_rows(SET_ORDER_BER_ROWS, "-ber -debug -zemulatecompiler");
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows not encoded: no BER encoder is built";
}

const codec_row SET_ORDER_DECODED_ROWS[] = {
    {"SET DER", MODULE, "Pair", "{ a 5, b 6 }", DER, "31 06 80 01 06 81 01 05"},
    {"SET CER", MODULE, "Pair", "{ a 5, b 6 }", CER, "31 80 80 01 06 81 01 05 00 00"},
};

// Compiled with -der or -cer, the SET's field entries are in tag order (b, a); its tag lookup
// list must number them the same way, or [1] would select b and decode { b 5, a 6 }.
TEST(BerEncodeRows, SetComponentsInTagOrderDecodeBack) {
    run_codec_rows(SET_ORDER_DECODED_ROWS, OPTIONS);
}

// GeneralizedTime from a time record (X.690 11.7): BER writes the time as it was given, with
// or without its zero seconds; DER and CER always write the seconds; a fraction loses its
// trailing zeros; DER requires "Z". "202403011200Z" is 32 30 32 34 30 33 30 31 31 32 30 30 5A.
const codec_row TIME_ROWS[] = {
    {"BER zero seconds", MODULE, "Stamp", "\"20240301120000Z\"", BER,
     "18 0F 32 30 32 34 30 33 30 31 31 32 30 30 30 30 5A"},
    {"BER without seconds", MODULE, "Stamp", "\"202403011200Z\"", BER,
     "18 0D 32 30 32 34 30 33 30 31 31 32 30 30 5A"},
    {"DER without seconds", MODULE, "Stamp", "\"202403011200Z\"", DER,
     "18 0F 32 30 32 34 30 33 30 31 31 32 30 30 30 30 5A"},
    {"CER without seconds", MODULE, "Stamp", "\"202403011200Z\"", CER,
     "18 0F 32 30 32 34 30 33 30 31 31 32 30 30 30 30 5A"},
    {"DER zero seconds", MODULE, "Stamp", "\"20240301120000Z\"", DER,
     "18 0F 32 30 32 34 30 33 30 31 31 32 30 30 30 30 5A"},
    {"CER zero seconds", MODULE, "Stamp", "\"20240301120000Z\"", CER,
     "18 0F 32 30 32 34 30 33 30 31 31 32 30 30 30 30 5A"},
    {"DER fraction", MODULE, "Stamp", "\"20240301123456.500Z\"", DER,
     "18 11 32 30 32 34 30 33 30 31 31 32 33 34 35 36 2E 35 5A"},
    {"BER local time", MODULE, "Stamp", "\"20240301123456\"", BER,
     "18 0E 32 30 32 34 30 33 30 31 31 32 33 34 35 36"},
    {"DER local time", MODULE, "Stamp", "\"20240301123456\"", DER, "", ENCODE_ERROR, 8},
};

TEST(BerEncodeRows, GeneralizedTimeForms) {
    codec_rows_module& m = codec_module_for(MODULE, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    ASSERT_EQ(m.compilation.type_named("Stamp")->kind, uint32_t(K_GENERALIZED_TIME))
        << "held as a time record";
    int unencoded = run_codec_rows(TIME_ROWS, OPTIONS);
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows not encoded: no BER encoder is built";
}

// ---- Error rows ------------------------------------------------------------------------------

// The selector of a CHOICE value (the PDU's value block itself).
void choice_selector_zero(VyrGlobal* world, const ct_type_entry* type, void* value) {
    store_uint_sized(world, value, type->aux_word, 0, 0);
}
void choice_selector_past_end(VyrGlobal* world, const ct_type_entry* type, void* value) {
    store_uint_sized(world, value, type->aux_word, 3, 0); // Pick has two alternatives
}
void choice_selector_first(VyrGlobal* world, const ct_type_entry* type, void* value) {
    store_uint_sized(world, value, type->aux_word, 1, 0);
}

// Component i of a structure value and its field entry.
const ct_field_entry& field_of(VyrGlobal* world, const ct_type_entry* type, uint32_t i) {
    return world->controlTable->field_table[type->first_index + i];
}
// The count of Boxed's in-place SET OF (component 0): 3 where the array has room for 2.
void bag_count(VyrGlobal* world, const ct_type_entry* type, void* value, uint64_t count) {
    const ct_field_entry& bag = field_of(world, type, 0);
    const ct_type_entry& bag_type = world->controlTable->type_table[bag.type_index];
    store_uint_sized(world, static_cast<unsigned char*>(value) + bag.offset, bag_type.aux_word, count, 0);
}
void bag_count_three(VyrGlobal* world, const ct_type_entry* type, void* value) {
    bag_count(world, type, value, 3);
}
void bag_count_two(VyrGlobal* world, const ct_type_entry* type, void* value) {
    bag_count(world, type, value, 2);
}

// The open type of Carried (component 1) in the standard record.
VyrOpenType& carried_body(VyrGlobal* world, const ct_type_entry* type, void* value) {
    return *reinterpret_cast<VyrOpenType*>(static_cast<unsigned char*>(value) +
                                           field_of(world, type, 1).offset);
}
// The open type made empty (no encoding, no decoded value, no PDU number), and put back as it
// was read.
VyrOpenType kept_body{};
void body_emptied(VyrGlobal* world, const ct_type_entry* type, void* value) {
    VyrOpenType& body = carried_body(world, type, value);
    kept_body = body;
    body = VyrOpenType{};
}
void body_restored(VyrGlobal* world, const ct_type_entry* type, void* value) {
    carried_body(world, type, value) = kept_body;
}

const codec_row ERROR_ROWS[] = {
    {"CHOICE selector 0", MODULE, "Pick", "a : 5", DER, "", ENCODE_ERROR, 7, 0, choice_selector_zero, nullptr,
     0, choice_selector_first},
    {"CHOICE selector past the last alternative", MODULE, "Pick", "a : 5", BER, "", ENCODE_ERROR, 7, 0,
     choice_selector_past_end, nullptr, 0, choice_selector_first},
    // An array held in place is refused beyond its bound even with CONSTRAIN (0x800, no checks).
    {"SET OF in place beyond its bound", MODULE, "Boxed", "{ bag { 1, 2 }, tail 9 }", BER, "", ENCODE_ERROR,
     79, CONSTRAIN, bag_count_three, nullptr, 0, bag_count_two},
    {"open type without encoding", MODULE, "Carried", "{ id 1, body Int : 5 }", BER, "", ENCODE_ERROR, 82, 0,
     body_emptied, nullptr, 0, body_restored},
    {"open type decoded without AUTOMATIC_ENCDEC", MODULE, "Carried", "{ id 1, body Int : 5 }", BER, "",
     ENCODE_ERROR, 88, 0, nullptr, nullptr, XF_KEEP_OPEN_DECODED},
};

TEST(BerEncodeRows, ErrorRowsGiveTheirMessage) {
    int unencoded = run_codec_rows(ERROR_ROWS, OPTIONS);
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows not encoded: no BER encoder is built";
}

// PDU number 0 and one past the last PDU give message 3 (return code 3) before anything is read.
TEST(BerEncodeRows, PduNumberOutOfRange) {
    codec_rows_module& m = codec_module_for(MODULE, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    ASSERT_EQ(vyrSetEncodingRules(&m.world, VYR_DER), 0);
    int32_t value = 5;
    for (int32_t pdu : {0, int32_t(m.compilation.table->pdu_count) + 1}) {
        VyrBuf out{0, nullptr};
        int32_t rc = vyrEncode(&m.world, pdu, &value, &out);
        if (codec_encoder_missing(&m.world, rc)) GTEST_SKIP() << "no BER encoder is built";
        EXPECT_EQ(rc, 3) << pdu;
        EXPECT_NE(std::string(vyrGetErrorMsg(&m.world)).find("0003S"), std::string::npos)
            << vyrGetErrorMsg(&m.world);
        EXPECT_EQ(out.length, 0);
    }
}

} // namespace
