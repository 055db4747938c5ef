// Open types and contents constraints under BER over tables compiled from
// testdata/values/ber_open_types.asn, and the personnel record of the X.690/X.691 annexes
// (testdata/values/ber_personnel.asn) decoded from its BER octets worked out by hand.
#include <gtest/gtest.h>

#include <unistd.h>

#include "integration/ber/ber_structures_fixture.h"
#include "integration/common/codec_rows.h"
#include "runtime/core/memory_manager.h"

namespace {

struct open_types_module {
    static constexpr const char* file = "ber_open_types.asn";
    static constexpr const char* options = "-ber -debug -norelaySafe";
};
using BerOpenTypes = ber_structures_suite<open_types_module>;

// The value rows run through the codec row runner; those in the encoder's form (definite
// lengths, stored encodings written as they are) also encode to their octets.
constexpr const char* OPEN_TYPES = "values/ber_open_types.asn";
constexpr codec_expect DECODE_ONLY = codec_expect::decode_only;
constexpr codec_expect BOTH_WAYS = codec_expect::round_trip;

TEST_F(BerOpenTypes, EncodingIsKeptExactlyAsReceived) {
    const codec_row rows[] = {
        // [0] EXPLICIT around INTEGER 5, definite: the contents are the one element.
        {"Message 30 08 02 01 01 A0 03 02 01 05", OPEN_TYPES, "Message",
         "value Message ::= { id 1, value '020105'H }", codec::ber, "30 08 02 01 01 A0 03 02 01 05",
         BOTH_WAYS, 0, 0, nullptr, "value Message ::= { id 1, value '020105'H }"},
        // the same with the explicit tag indefinite: its pair is not part of the value.
        {"Message 30 0A 02 01 01 A0 80 02 01 05 00 00", OPEN_TYPES, "Message",
         "value Message ::= { id 1, value '020105'H }", codec::ber, "30 0A 02 01 01 A0 80 02 01 05 00 00",
         DECODE_ONLY, 0, 0, nullptr, "value Message ::= { id 1, value '020105'H }"},
        // an indefinite inner element is kept octet for octet, end-of-contents included.
        {"Message 30 0E 02 01 01 A0 80 30 80 02 01 05 00 00 00 00", OPEN_TYPES, "Message",
         "value Message ::= { id 1, value '30800201050000'H }", codec::ber,
         "30 0E 02 01 01 A0 80 30 80 02 01 05 00 00 00 00", DECODE_ONLY, 0, 0, nullptr,
         "value Message ::= { id 1, value '30800201050000'H }"},
        // an untagged open type reads its own header; the next component follows it.
        {"Bare 30 09 02 01 02 16 01 41 01 01 00", OPEN_TYPES, "Bare",
         "value Bare ::= { id 2, value '160141'H, tail FALSE }", codec::ber,
         "30 09 02 01 02 16 01 41 01 01 00", BOTH_WAYS, 0, 0, nullptr,
         "value Bare ::= { id 2, value '160141'H, tail FALSE }"},
        {"Bare 30 80 02 01 02 36 80 04 01 41 00 00 01 01 FF 00 00", OPEN_TYPES, "Bare",
         "value Bare ::= { id 2, value '36800401410000'H, tail TRUE }", codec::ber,
         "30 80 02 01 02 36 80 04 01 41 00 00 01 01 FF 00 00", DECODE_ONLY, 0, 0, nullptr,
         "value Bare ::= { id 2, value '36800401410000'H, tail TRUE }"},
        // ANY, untagged and explicitly tagged; one element of indefinite length in [1].
        {"Holder 30 08 02 01 01 04 03 61 62 63", OPEN_TYPES, "Holder",
         "value Holder ::= { a 1, b '0403616263'H }", codec::ber, "30 08 02 01 01 04 03 61 62 63", BOTH_WAYS,
         0, 0, nullptr, "value Holder ::= { a 1, b '0403616263'H }"},
        {"Holder 30 0D 02 01 01 04 00 A1 06 30 80 05 00 00 00", OPEN_TYPES, "Holder",
         "value Holder ::= { a 1, b '0400'H, c '308005000000'H }", codec::ber,
         "30 0D 02 01 01 04 00 A1 06 30 80 05 00 00 00", BOTH_WAYS, 0, 0, nullptr,
         "value Holder ::= { a 1, b '0400'H, c '308005000000'H }"},
    };
    int unencoded = run_codec_rows(rows, open_types_module::options);
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows decoded but not encoded: no BER encoder is built";
}

TEST_F(BerOpenTypes, OpenTypeErrorRows) {
    // two elements inside the explicit tag of a definite length.
    structure_outcome two = module->decode("Message", "30 0B 02 01 01 A0 06 02 01 05 02 01 06");
    EXPECT_EQ(two.code, 5);
    EXPECT_NE(two.message.find("0059E: The value is not an encoding of a single ASN.1 type"), std::string::npos)
        << two.message;
    // two elements before the end-of-contents pair of an indefinite explicit tag.
    structure_outcome more = module->decode("Message", "30 0D 02 01 01 A0 80 02 01 05 02 01 06 00 00");
    EXPECT_EQ(more.code, 5);
    EXPECT_NE(more.message.find("0059E"), std::string::npos) << more.message;
    // empty contents: accepted by default, refused under STRICT_ENCODING_DECODING_RULES.
    EXPECT_EQ(module->decode("Message", "30 05 02 01 01 A0 00").code, 0);
    structure_outcome empty = module->decode("Message", "30 05 02 01 01 A0 00", STRICT_ENCODING_DECODING_RULES);
    EXPECT_EQ(empty.code, 5);
    EXPECT_NE(empty.message.find("0090E: Length of encoded data of OpenType is 0"), std::string::npos)
        << empty.message;
    // an explicitly tagged ANY whose definite contents hold two elements.
    structure_outcome any = module->decode("Holder", "30 0B 02 01 01 04 00 A1 04 05 00 05 00");
    EXPECT_EQ(any.code, 5);
    EXPECT_NE(any.message.find("0059E"), std::string::npos) << any.message;
    // an empty ANY: accepted by default, refused under STRICT_ENCODING_DECODING_RULES.
    EXPECT_EQ(module->decode("Holder", "30 07 02 01 01 04 00 A1 00").code, 0);
    structure_outcome empty_any =
        module->decode("Holder", "30 07 02 01 01 04 00 A1 00", STRICT_ENCODING_DECODING_RULES);
    EXPECT_EQ(empty_any.code, 5);
    EXPECT_NE(empty_any.message.find("0089E: Length of encoded data of ANY is 0"), std::string::npos)
        << empty_any.message;
    // a length near 2^31 in an indefinite SEQUENCE: the input ends long before it, and nothing
    // of that size is ever allocated.
    structure_outcome huge = module->decode("Message", "30 80 02 01 01 A0 84 7F FF FF F0 04 84 7F FF FF EA 00");
    EXPECT_NE(huge.code, 0);
    EXPECT_FALSE(huge.message.empty());
    // an inner element that claims more octets than the explicit tag holds.
    structure_outcome longer = module->decode("Message", "30 08 02 01 01 A0 03 02 05 05");
    EXPECT_EQ(longer.code, 5);
    EXPECT_NE(longer.message.find("0059E"), std::string::npos) << longer.message;
}

// An open type or ANY that is copied whole and meets the end of the input: inside its
// contents (the input holds less than its length says) and just after them (the structure's
// end-of-contents pair is missing). Each way gives the end-of-input message.
TEST_F(BerOpenTypes, OpenTypeMeetsTheEndOfTheInput) {
    const char* const rows[][2] = {
        {"Bare", "30 80 02 01 02 16 05 41"},
        {"Bare", "30 80 02 01 02 36 80 04 01 41"},
        {"Bare", "30 80 02 01 02 16 01 41"},
        {"Holder", "30 80 02 01 01 04 03 61"},
        {"Holder", "30 80 02 01 01 04 03 61 62 63"},
        {"Holder", "30 80 02 01 01 04 03 61 62 63 A1 80 04 02 61"},
    };
    for (const auto& row : rows) {
        structure_outcome outcome = module->decode(row[0], row[1]);
        EXPECT_EQ(outcome.code, 4) << row[1] << ": " << outcome.message;
        EXPECT_NE(outcome.message.find("0081S: End of input reached before message was fully decoded"),
                  std::string::npos)
            << row[1] << ": " << outcome.message;
    }
}

// Message's open type made a deferred field (kind 64) of the fixed PDU `first_index`, for
// the rows below; the entry is put back afterwards.
class deferred_open_type {
public:
    deferred_open_type(ber_structures& module, uint16_t pdu) {
        const control_table* table = module.table();
        const ct_type_entry* message = module.type_named("Message");
        entry_ = const_cast<ct_type_entry*>(&table->type_table[table->field_table[message->first_index + 1].type_index]);
        saved_ = *entry_;
        entry_->kind = K_OPEN_TYPE_DEFERRED;
        entry_->first_index = pdu;
    }
    ~deferred_open_type() { *entry_ = saved_; }

private:
    ct_type_entry* entry_;
    ct_type_entry saved_;
};

TEST_F(BerOpenTypes, FixedOpenTypePduNumberIsCheckedBeforeUse) {
    {
        // PDU 999 names nothing: refused with its own message, never used as an index.
        deferred_open_type deferred(*module, 999);
        structure_outcome out = module->decode("Message", "30 08 02 01 01 A0 03 02 01 05");
        EXPECT_EQ(out.code, 44);
        EXPECT_NE(out.message.find("0003S: PDU number not in range for an open type: 999"), std::string::npos)
            << out.message;
    }
    {
        // Carrier, a SEQUENCE: its own tag, [UNIVERSAL 16] constructed, is rebuilt in
        // front of the kept contents, since the open type has no more tags than Carrier.
        deferred_open_type deferred(*module, uint16_t(module->pdu("Carrier")));
        structure_outcome out = module->decode("Message", "30 08 02 01 01 A0 03 02 01 05");
        ASSERT_EQ(out.code, 0) << out.message;
        EXPECT_EQ(out.printed, "value Message ::= { id 1, value '3003020105'H }");
    }
}

TEST_F(BerOpenTypes, ContainedValueIsDecodedFromTheString) {
    const value_row rows[] = {
        // wrapped holds the encoding of Inner { x 5, y TRUE }: 30 06 02 01 05 01 01 FF.
        {"Carrier", "30 0D 02 01 07 04 08 30 06 02 01 05 01 01 FF",
         "value Carrier ::= { n 7, wrapped CONTAINING { x 5, y TRUE } }"},
        // the same octets in a constructed OCTET STRING of two segments.
        {"Carrier", "30 13 02 01 07 24 80 04 03 30 06 02 04 05 01 05 01 01 FF 00 00",
         "value Carrier ::= { n 7, wrapped CONTAINING { x 5, y TRUE } }"},
        // the outer decode goes on after the nested one, where the string ended.
        {"Leading", "30 0D 04 08 30 06 02 01 05 01 01 FF 02 01 07",
         "value Leading ::= { wrapped CONTAINING { x 5, y TRUE }, n 7 }"},
        {"Leading", "30 80 24 80 04 08 30 06 02 01 05 01 01 FF 00 00 02 01 07 00 00",
         "value Leading ::= { wrapped CONTAINING { x 5, y TRUE }, n 7 }"},
    };
    expect_values(*module, rows, std::size(rows));
    // A contained encoding that is no Inner value fails inside the nested decode.
    structure_outcome bad = module->decode("Carrier", "30 0A 02 01 07 04 05 02 01 05 01 01");
    EXPECT_NE(bad.code, 0);
    EXPECT_FALSE(bad.message.empty());
}

// Over a marked input file the contained value is decoded from the string's octets and the
// outer decode goes on in the file where the string ended (n 7 after it).
TEST_F(BerOpenTypes, ContainedValueInsideFileInput) {
    const char* directory = std::getenv("TMPDIR");
    std::string path = std::string(directory && *directory ? directory : "/tmp") + "/ber_contained_XXXXXX";
    int fd = mkstemp(path.data());
    ASSERT_GE(fd, 0);
    std::vector<unsigned char> octets = hex_octets("30 0D 04 08 30 06 02 01 05 01 01 FF 02 01 07");
    ASSERT_EQ(write(fd, octets.data(), octets.size()), ssize_t(octets.size()));
    close(fd);
    VyrGlobal* world = module->world();
    VyrHandle handle = vyrMarkObject(world, MARK_FILE, path.data());
    ASSERT_GT(handle, 0);
    VyrBuf input{0, reinterpret_cast<unsigned char*>(handle)};
    void* value = nullptr;
    int32_t number = module->pdu("Leading");
    vyrSetDecodingFlags(world, 0);
    EXPECT_EQ(vyrDecode(world, &number, &input, &value), 0) << vyrGetErrorMsg(world);
    EXPECT_EQ(vyrGetDecodedByteCount(world), int32_t(octets.size()));
    if (value) {
        // The value is printed through a print function of this test's own, put back after.
        FILE* stream = nullptr;
        VyrUserPrintFn saved = nullptr;
        vyrGetUserPrintFunction(world, &stream, &saved);
        static std::string text;
        text.clear();
        vyrSetUserPrintFunction(world, nullptr, [](VyrGlobal*, const char* part) { text += part; });
        EXPECT_EQ(VyrPrintPDU(world, number, value), 0);
        vyrSetUserPrintFunction(world, stream, saved);
        EXPECT_EQ(codec_folded_print(text), "{ wrapped CONTAINING { x 5, y TRUE }, n 7 }");
        VyrFreePDU(world, number, value);
    }
    vyrUnmarkObject(world, handle);
    std::remove(path.c_str());
}

TEST_F(BerOpenTypes, ContainedValueStaysEncodedWhenTheWorldSaysSo) {
    uint32_t extended = vyrGetExtendedFlags(module->world());
    vyrSetExtendedFlags(module->world(), extended | 0x20);
    structure_outcome out = module->decode("Carrier", "30 0D 02 01 07 04 08 30 06 02 01 05 01 01 FF");
    vyrSetExtendedFlags(module->world(), extended);
    ASSERT_EQ(out.code, 0) << out.message;
    EXPECT_EQ(out.printed.find("CONTAINING"), std::string::npos) << out.printed;
    EXPECT_NE(out.printed.find("'30060201050101FF'H"), std::string::npos) << out.printed;
}

// The personnel record's BER encoding: X.690 8.1-8.3, 8.9-8.12 and 8.23 with the module's
// tags. Lengths: Name "John P Smith" 16, title 10 in [0] 12, number 42 01 33, dateOfHire 10
// in [1] 12, nameOfSpouse 18 in [2] 20, each ChildInformation 31 in a SET, children 66 in
// [3]; the record 133 = 81 85.
const char* const personnel_ber =
    "60 81 85"
    " 61 10 1A 04 4A 6F 68 6E 1A 01 50 1A 05 53 6D 69 74 68"
    " A0 0A 1A 08 44 69 72 65 63 74 6F 72"
    " 42 01 33"
    " A1 0A 43 08 31 39 37 31 30 39 31 37"
    " A2 12 61 10 1A 04 4D 61 72 79 1A 01 54 1A 05 53 6D 69 74 68"
    " A3 42"
    " 31 1F 61 11 1A 05 52 61 6C 70 68 1A 01 54 1A 05 53 6D 69 74 68 A0 0A 43 08 31 39 35 37 31 31 31 31"
    " 31 1F 61 11 1A 05 53 75 73 61 6E 1A 01 42 1A 05 4A 6F 6E 65 73 A0 0A 43 08 31 39 35 39 30 37 31 37";

const char* const personnel_value =
    "value PersonnelRecord ::= { name { givenName \"John\", initial \"P\", familyName \"Smith\" },"
    " title \"Director\", number 51, dateOfHire \"19710917\","
    " nameOfSpouse { givenName \"Mary\", initial \"T\", familyName \"Smith\" },"
    " children { { name { givenName \"Ralph\", initial \"T\", familyName \"Smith\" }, dateOfBirth \"19571111\" },"
    " { name { givenName \"Susan\", initial \"B\", familyName \"Jones\" }, dateOfBirth \"19590717\" } } }";

TEST(BerPersonnelRecord, DecodesTheAnnexValue) {
    ber_structures module(read_values_module("ber_personnel.asn"), "-ber -debug -norelaySafe");
    ASSERT_TRUE(module.ready()) << module.messages();
    ASSERT_EQ(hex_octets(personnel_ber).size(), 136u);
    structure_outcome out = module.decode("PersonnelRecord", personnel_ber);
    ASSERT_EQ(out.code, 0) << out.message;
    EXPECT_EQ(out.printed, personnel_value);
    EXPECT_EQ(out.consumed, 136);
}

// The same octets come out of the encoder under BER with definite lengths: the table keeps
// the SET's components in definition order when no canonical rules are compiled in. Under DER
// (X.690 10.3) the record's components go in tag order: [APPLICATION 1] name,
// [APPLICATION 2] number, then [0] title, [1] dateOfHire, [2] nameOfSpouse, [3] children;
// each ChildInformation is already in that order. The decode back of that table is the
// disabled SET case of the encoder rows.
const char* const personnel_der =
    "60 81 85"
    " 61 10 1A 04 4A 6F 68 6E 1A 01 50 1A 05 53 6D 69 74 68"
    " 42 01 33"
    " A0 0A 1A 08 44 69 72 65 63 74 6F 72"
    " A1 0A 43 08 31 39 37 31 30 39 31 37"
    " A2 12 61 10 1A 04 4D 61 72 79 1A 01 54 1A 05 53 6D 69 74 68"
    " A3 42"
    " 31 1F 61 11 1A 05 52 61 6C 70 68 1A 01 54 1A 05 53 6D 69 74 68 A0 0A 43 08 31 39 35 37 31 31 31 31"
    " 31 1F 61 11 1A 05 53 75 73 61 6E 1A 01 42 1A 05 4A 6F 6E 65 73 A0 0A 43 08 31 39 35 39 30 37 31 37";

TEST(BerPersonnelRecord, EncodesToTheAnnexOctets) {
    const codec_row ber[] = {{"annex record", "values/ber_personnel.asn", "PersonnelRecord", personnel_value,
                              codec::ber, personnel_ber, codec_expect::round_trip}};
    const codec_row der[] = {{"annex record in DER", "values/ber_personnel.asn", "PersonnelRecord", personnel_value,
                              codec::der, personnel_der, codec_expect::encode_only}};
    int unencoded = run_codec_rows(ber, "-ber -debug -norelaySafe");
    unencoded += run_codec_rows(der, "-ber -der -debug -norelaySafe");
    if (unencoded != 0) GTEST_SKIP() << "no BER encoder is built";
}

TEST(BerPersonnelRecord, SetComponentsInAnotherOrderGiveTheSameValue) {
    ber_structures module(read_values_module("ber_personnel.asn"), "-ber -debug -norelaySafe");
    ASSERT_TRUE(module.ready()) << module.messages();
    // number and title moved to the front, children between them and the name; the
    // record's length is unchanged.
    std::string reordered =
        "60 81 85 42 01 33 A0 0A 1A 08 44 69 72 65 63 74 6F 72"
        " A3 42"
        " 31 1F 61 11 1A 05 52 61 6C 70 68 1A 01 54 1A 05 53 6D 69 74 68 A0 0A 43 08 31 39 35 37 31 31 31 31"
        " 31 1F A0 0A 43 08 31 39 35 39 30 37 31 37 61 11 1A 05 53 75 73 61 6E 1A 01 42 1A 05 4A 6F 6E 65 73"
        " 61 10 1A 04 4A 6F 68 6E 1A 01 50 1A 05 53 6D 69 74 68"
        " A1 0A 43 08 31 39 37 31 30 39 31 37"
        " A2 12 61 10 1A 04 4D 61 72 79 1A 01 54 1A 05 53 6D 69 74 68";
    structure_outcome out = module.decode("PersonnelRecord", reordered);
    ASSERT_EQ(out.code, 0) << out.message;
    EXPECT_EQ(out.printed, personnel_value);
    // Without children (DEFAULT {}): the record is 133 - 68 = 65 octets long.
    std::string childless =
        "60 41 61 10 1A 04 4A 6F 68 6E 1A 01 50 1A 05 53 6D 69 74 68"
        " A0 0A 1A 08 44 69 72 65 63 74 6F 72 42 01 33"
        " A1 0A 43 08 31 39 37 31 30 39 31 37"
        " A2 12 61 10 1A 04 4D 61 72 79 1A 01 54 1A 05 53 6D 69 74 68";
    structure_outcome none = module.decode("PersonnelRecord", childless);
    ASSERT_EQ(none.code, 0) << none.message;
    EXPECT_EQ(none.printed.find("children"), std::string::npos) << none.printed;
    // Without the spouse's name: a mandatory component omitted.
    std::string spouseless =
        "60 2D 61 10 1A 04 4A 6F 68 6E 1A 01 50 1A 05 53 6D 69 74 68"
        " A0 0A 1A 08 44 69 72 65 63 74 6F 72 42 01 33"
        " A1 0A 43 08 31 39 37 31 30 39 31 37";
    structure_outcome missing = module.decode("PersonnelRecord", spouseless);
    EXPECT_EQ(missing.code, 5);
    EXPECT_NE(missing.message.find("0049E: Field omitted: \"nameOfSpouse\""), std::string::npos) << missing.message;
}

} // namespace

namespace {

// Hexadecimal text of octets.
std::string hex_of(const std::vector<unsigned char>& octets) {
    std::string text;
    char pair[4];
    for (unsigned char o : octets) {
        std::snprintf(pair, sizeof pair, "%02X ", o);
        text += pair;
    }
    return text;
}

// Decodes every proper prefix of the encoding (each must fail with a message) and the
// encoding with each octet replaced by 0x00, 0x80 and 0xFF in turn (a value or a message).
void expect_damage_reported(ber_structures& module, const char* type, const std::string& hex) {
    std::vector<unsigned char> whole = hex_octets(hex);
    for (size_t n = 0; n < whole.size(); ++n) {
        std::vector<unsigned char> prefix(whole.begin(), whole.begin() + std::ptrdiff_t(n));
        structure_outcome out = module.decode(type, hex_of(prefix));
        EXPECT_NE(out.code, 0) << type << " prefix of " << n;
        EXPECT_FALSE(out.message.empty()) << type << " prefix of " << n;
    }
    for (size_t i = 0; i < whole.size(); ++i) {
        for (unsigned char replacement : {0x00, 0x80, 0xFF}) {
            std::vector<unsigned char> damaged = whole;
            damaged[i] = replacement;
            structure_outcome out = module.decode(type, hex_of(damaged));
            if (out.code == 0) {
                EXPECT_FALSE(out.printed.empty()) << type << " octet " << i;
            } else {
                EXPECT_FALSE(out.message.empty()) << type << " octet " << i;
            }
        }
    }
}

TEST(BerPersonnelRecord, DamagedEncodingsGiveMessagesNeverCrashes) {
    ber_structures module(read_values_module("ber_personnel.asn"), "-ber -debug -norelaySafe");
    ASSERT_TRUE(module.ready()) << module.messages();
    expect_damage_reported(module, "PersonnelRecord", personnel_ber);
}

TEST(BerOpenTypesDamaged, DamagedEncodingsGiveMessagesNeverCrashes) {
    ber_structures module(read_values_module("ber_open_types.asn"), "-ber -debug -norelaySafe");
    ASSERT_TRUE(module.ready()) << module.messages();
    expect_damage_reported(module, "Message", "30 0E 02 01 01 A0 80 30 80 02 01 05 00 00 00 00");
    expect_damage_reported(module, "Bare", "30 80 02 01 02 36 80 04 01 41 00 00 01 01 FF 00 00");
    expect_damage_reported(module, "Carrier", "30 13 02 01 07 24 80 04 03 30 06 02 04 05 01 05 01 01 FF 00 00");
}

} // namespace
