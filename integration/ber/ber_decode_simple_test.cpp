// The BER decoder over the compiled module testdata/values/ber_simple.asn: INTEGER,
// ENUMERATED, BOOLEAN and NULL contents, high tag numbers, long-form and indefinite lengths,
// explicit tags, and every error row of the entry, the readers and the number decoders, each
// giving its message and return code. The encodings are worked out by hand from X.690.
#include "integration/ber/ber_decode_fixture.h"
#include "integration/common/codec_rows.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rule_linking.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

class BerSimple : public BerDecodeFixture {
protected:
    static void SetUpTestSuite() { compile("ber_simple.asn"); }
};

// Contents that decode, with the value they stand for (X.690 8.2, 8.3, 8.4, 8.8, 8.1.2, 8.1.3).
// Rows in the form the encoder chooses (minimal contents, definite lengths under BER and DER,
// indefinite lengths under "BER indefinite") also encode to exactly their octets; the other
// forms are decode only. Each value prints as its value notation.
constexpr const char* SIMPLE = "values/ber_simple.asn";
constexpr codec_expect DECODE_ONLY = codec_expect::decode_only;
constexpr codec_expect BOTH_WAYS = codec_expect::round_trip;
const codec_row VALUES[] = {
    {"Int 02 01 00", SIMPLE, "Int", "0", codec::ber, "02 01 00", BOTH_WAYS, 0, 0, nullptr, "0"},
    {"Int 02 01 00 trap armed", SIMPLE, "Int", "0", codec::ber, "02 01 00", BOTH_WAYS, 0, ARM_TRAP, nullptr,
     "0"}, // with the memory-violation trap armed
    {"Int 02 01 7F", SIMPLE, "Int", "127", codec::ber, "02 01 7F", BOTH_WAYS, 0, 0, nullptr, "127"},
    {"Int 02 02 00 80", SIMPLE, "Int", "128", codec::ber, "02 02 00 80", BOTH_WAYS, 0, 0, nullptr, "128"},
    {"Int 02 01 80", SIMPLE, "Int", "-128", codec::ber, "02 01 80", BOTH_WAYS, 0, 0, nullptr, "-128"},
    {"Int 02 02 FF 7F", SIMPLE, "Int", "-129", codec::ber, "02 02 FF 7F", BOTH_WAYS, 0, 0, nullptr, "-129"},
    {"Int 02 01 FF", SIMPLE, "Int", "-1", codec::ber, "02 01 FF", BOTH_WAYS, 0, 0, nullptr, "-1"},
    {"Int 02 02 00 FF", SIMPLE, "Int", "255", codec::ber, "02 02 00 FF", BOTH_WAYS, 0, 0, nullptr, "255"},
    {"Int 02 04 7F FF FF FF", SIMPLE, "Int", "2147483647", codec::ber, "02 04 7F FF FF FF", BOTH_WAYS, 0, 0,
     nullptr, "2147483647"},
    {"Int 02 04 80 00 00 00", SIMPLE, "Int", "-2147483648", codec::der, "02 04 80 00 00 00", BOTH_WAYS, 0, 0,
     nullptr, "-2147483648"},
    {"Byte 02 01 80", SIMPLE, "Byte", "-128", codec::ber, "02 01 80", BOTH_WAYS, 0, 0, nullptr, "-128"},
    {"Long 02 08 80 00 00 00 00 00 00 00", SIMPLE, "Long", "-9223372036854775808", codec::ber,
     "02 08 80 00 00 00 00 00 00 00", BOTH_WAYS, 0, 0, nullptr, "-9223372036854775808"},
    {"Long 02 08 7F FF FF FF FF FF FF FF", SIMPLE, "Long", "9223372036854775807", codec::ber,
     "02 08 7F FF FF FF FF FF FF FF", BOTH_WAYS, 0, 0, nullptr, "9223372036854775807"},
    // 2^63 and 2^64 - 1 need the leading zero octet: nine contents octets.
    {"Huge 02 09 00 80 00 00 00 00 00 00 00", SIMPLE, "Huge", "9223372036854775808", codec::ber,
     "02 09 00 80 00 00 00 00 00 00 00", BOTH_WAYS, 0, 0, nullptr, "9223372036854775808"},
    {"Huge 02 09 00 FF FF FF FF FF FF FF FF", SIMPLE, "Huge", "18446744073709551615", codec::ber,
     "02 09 00 FF FF FF FF FF FF FF FF", BOTH_WAYS, 0, 0, nullptr, "18446744073709551615"},
    {"Huge 02 01 00", SIMPLE, "Huge", "0", codec::ber, "02 01 00", BOTH_WAYS, 0, 0, nullptr, "0"},
    {"Huge 02 05 01 00 00 00 00", SIMPLE, "Huge", "4294967296", codec::ber, "02 05 01 00 00 00 00", BOTH_WAYS,
     0, 0, nullptr, "4294967296"},
    // Redundant leading octets are accepted with relaxed decoding.
    {"Int 02 02 00 7F", SIMPLE, "Int", "127", codec::ber, "02 02 00 7F", DECODE_ONLY, 0, VYR_RELAXED, nullptr,
     "127"},
    {"Int 02 02 FF 80", SIMPLE, "Int", "-128", codec::ber, "02 02 FF 80", DECODE_ONLY, 0, VYR_RELAXED,
     nullptr, "-128"},
    {"Huge 02 01 80", SIMPLE, "Huge", "128", codec::ber, "02 01 80", DECODE_ONLY, 0, VYR_RELAXED, nullptr,
     "128"},
    // BOOLEAN: any non-zero octet is TRUE, under DER as under BER.
    {"Flag 01 01 FF", SIMPLE, "Flag", "TRUE", codec::ber, "01 01 FF", BOTH_WAYS, 0, 0, nullptr, "TRUE"},
    {"Flag 01 01 00", SIMPLE, "Flag", "FALSE", codec::ber, "01 01 00", BOTH_WAYS, 0, 0, nullptr, "FALSE"},
    {"Flag 01 01 05", SIMPLE, "Flag", "TRUE", codec::ber, "01 01 05", DECODE_ONLY, 0, 0, nullptr, "TRUE"},
    {"Flag 01 01 05", SIMPLE, "Flag", "TRUE", codec::der, "01 01 05", DECODE_ONLY, 0, 0, nullptr, "TRUE"},
    {"Nothing 05 00", SIMPLE, "Nothing", "NULL", codec::ber, "05 00", BOTH_WAYS, 0, 0, nullptr, "NULL"},
    {"Color 0A 01 02", SIMPLE, "Color", "blue", codec::ber, "0A 01 02", BOTH_WAYS, 0, 0, nullptr, "blue"},
    {"Color 0A 01 00", SIMPLE, "Color", "red", codec::der, "0A 01 00", BOTH_WAYS, 0, 0, nullptr, "red"},
    {"Grade 0A 01 01", SIMPLE, "Grade", "high", codec::ber, "0A 01 01", BOTH_WAYS, 0, 0, nullptr, "high"},
    // High tag numbers: one and two subsequent octets.
    {"Tag30 9E 01 05", SIMPLE, "Tag30", "5", codec::ber, "9E 01 05", BOTH_WAYS, 0, 0, nullptr, "5"},
    {"Tag31 9F 1F 01 05", SIMPLE, "Tag31", "5", codec::ber, "9F 1F 01 05", BOTH_WAYS, 0, 0, nullptr, "5"},
    {"Tag127 9F 7F 01 05", SIMPLE, "Tag127", "5", codec::ber, "9F 7F 01 05", BOTH_WAYS, 0, 0, nullptr, "5"},
    {"Tag128 9F 81 00 01 05", SIMPLE, "Tag128", "5", codec::ber, "9F 81 00 01 05", BOTH_WAYS, 0, 0, nullptr,
     "5"},
    {"Tag16383 9F FF 7F 01 05", SIMPLE, "Tag16383", "5", codec::ber, "9F FF 7F 01 05", BOTH_WAYS, 0, 0,
     nullptr, "5"},
    // A needlessly long tag is taken as it stands with relaxed decoding.
    {"Tag30 9F 1E 01 05", SIMPLE, "Tag30", "5", codec::ber, "9F 1E 01 05", DECODE_ONLY, 0, VYR_RELAXED,
     nullptr, "5"},
    // Long-form lengths, leading zero length octets, under BER and DER alike.
    {"Int 02 81 01 05", SIMPLE, "Int", "5", codec::ber, "02 81 01 05", DECODE_ONLY, 0, 0, nullptr, "5"},
    {"Int 02 84 00 00 00 01 05", SIMPLE, "Int", "5", codec::der, "02 84 00 00 00 01 05", DECODE_ONLY, 0, 0,
     nullptr, "5"},
    {"Int 02 85 00 00 00 00 01 05", SIMPLE, "Int", "5", codec::ber, "02 85 00 00 00 00 01 05", DECODE_ONLY, 0,
     0, nullptr, "5"},
    // Explicit tags with definite and indefinite lengths.
    {"Wrapped A1 03 02 01 05", SIMPLE, "Wrapped", "5", codec::ber, "A1 03 02 01 05", BOTH_WAYS, 0, 0, nullptr,
     "5"},
    {"Wrapped A1 80 02 01 05 00 00", SIMPLE, "Wrapped", "5", codec::ber_indefinite, "A1 80 02 01 05 00 00",
     BOTH_WAYS, 0, 0, nullptr, "5"},
    {"Wrapped A1 81 03 02 01 05", SIMPLE, "Wrapped", "5", codec::der, "A1 81 03 02 01 05", DECODE_ONLY, 0, 0,
     nullptr, "5"},
    {"Wrapped A1 80 02 01 05 00 00", SIMPLE, "Wrapped", "5", codec::der, "A1 80 02 01 05 00 00", DECODE_ONLY,
     0, 0, nullptr, "5"},
    {"Twice 62 05 A3 03 01 01 FF", SIMPLE, "Twice", "TRUE", codec::ber, "62 05 A3 03 01 01 FF", BOTH_WAYS, 0,
     0, nullptr, "TRUE"},
    {"Twice 62 80 A3 80 01 01 00 00 00 00 00", SIMPLE, "Twice", "FALSE", codec::ber_indefinite,
     "62 80 A3 80 01 01 00 00 00 00 00", BOTH_WAYS, 0, 0, nullptr, "FALSE"},
    {"Twice 62 80 A3 03 01 01 FF 00 00", SIMPLE, "Twice", "TRUE", codec::ber, "62 80 A3 03 01 01 FF 00 00",
     DECODE_ONLY, 0, 0, nullptr, "TRUE"},
    // REAL goes to the REAL module's decoder (X.690 8.5).
    {"Real 09 00", SIMPLE, "Real", "0", codec::ber, "09 00", BOTH_WAYS, 0, 0, nullptr, "0"},
    {"Real 09 01 40", SIMPLE, "Real", "PLUS-INFINITY", codec::ber, "09 01 40", BOTH_WAYS, 0, 0, nullptr,
     "PLUS-INFINITY"},
    {"Real 09 01 41", SIMPLE, "Real", "MINUS-INFINITY", codec::der, "09 01 41", BOTH_WAYS, 0, 0, nullptr,
     "MINUS-INFINITY"},
    {"Real 09 03 80 FB 05", SIMPLE, "Real", "{ mantissa 5, base 2, exponent -5 }", codec::ber,
     "09 03 80 FB 05", BOTH_WAYS, 0, 0, nullptr, "{ mantissa 5, base 2, exponent -5 }"},
};

TEST_F(BerSimple, ValuesWorkedOutFromX690DecodeAndEncode) {
    int unencoded = run_codec_rows(VALUES);
    if (unencoded != 0)
        GTEST_SKIP() << unencoded << " rows were decoded but not encoded: no BER encoder is built";
}

// An unknown value of an extensible ENUMERATED type is kept as its number.
TEST_F(BerSimple, UnknownEnumeratorOfExtensibleType) {
    decode_outcome out = decode("Grade", "0A 01 07");
    EXPECT_EQ(out.rc, 0) << out.message;
    EXPECT_EQ(out.value, "7 -- unknown enumerator --");
}

// Octets after a complete PDU are no error and are not counted.
TEST_F(BerSimple, TrailingOctetsStayUnread) {
    decode_outcome out = decode("Int", "02 01 05 FF FF");
    EXPECT_EQ(out.rc, 0) << out.message;
    EXPECT_EQ(out.value, "5");
    EXPECT_EQ(out.consumed, 3);
}

struct ErrorRow {
    const char* type;
    const char* hex;
    int32_t rc;
    const char* message;     // the start of the message text
    uint32_t flags;
};

// Bad encodings: each gives its message and return code.
const ErrorRow ERRORS[] = {
    // Truncated input: the memory manager reports the end of the input.
    {"Int", "02 02 01", 4, "0081S", 0},
    {"Int", "02 02 01", 4, "0081S", ARM_TRAP},
    {"Int", "02", 4, "0081S", 0},
    {"Int", "", 4, "0081S", 0},
    {"Tag128", "9F 81", 4, "0081S", 0},
    {"Wrapped", "A1 80 02 01 05 00", 4, "0081S", 0},
    // Lengths: more than four significant octets, 2^31 and above; an inner length that does
    // not fit the outer one.
    {"Int", "02 85 01 00 00 00 00 05", 10, "0026S: Length too long: 16777216", 0},
    {"Int", "02 84 80 00 00 00", 10, "0026S: Length too long: 2147483648", 0},
    {"Wrapped", "A1 05 02 01 05", 5, "0031S: Inconsistent lengths", 0},
    {"Wrapped", "A1 02 02 01 05", 5, "0031S: Inconsistent lengths", 0},
    {"Wrapped", "A1 01 02 01 05", 5, "0031S: Inconsistent lengths", 0},
    {"Int", "02 81 7F 01", 4, "0081S", 0},
    // Tags: the PDU's first tag, an explicit tag, end-of-contents octets where a tag is due.
    {"Int", "01 01 FF", 9, "0034E: PDU number and input tags do not match: ", 0},
    {"Wrapped", "A1 03 04 01 05", 5, "0033E: Tag mismatch or tag not expected: ", 0},
    {"Wrapped", "A1 80 00 00", 5, "0058E: Expected tag, found EOC octets", 0},
    {"Wrapped", "A1 80 00 05 01", 5, "0028E: Non-standard EOC octets", 0},
    {"Wrapped", "A1 80 02 01 05 02 01 05", 5, "0050S: Expected EOC octets", 0},
    {"Wrapped", "A1 80 02 01 05 00 05", 5, "0028E: Non-standard EOC octets", 0},
    {"Wrapped", "81 03 02 01 05", 5, "0052S: Expected constructed type but found primitive", 0},
    {"Twice", "62 05 83 03 01 01 FF", 5, "0052S", 0},
    {"Twice", "62 05 A4 03 01 01 FF", 5, "0033E", 0},
    // Tag numbers: needlessly long, too long for the identifier reader, above 16383.
    {"Tag30", "9F 1E 01 05", 5, "0018E: Tag needlessly long", 0},
    {"Int", "1F 1E 01 05", 5, "0018E: Tag needlessly long", 0},
    {"Tag31", "9F 80 1F 01 05", 5, "0018E: Tag needlessly long", 0},
    {"Tag31", "9F 84 80 80 00 01 05", 10, "0019E: Tag too long: 512", 0},
    {"Tag31", "9F 81 80 00 01 05", 10, "0019E: Tag too long: 16384", 0},
    {"Tag31", "9F FF FF 7F 01 05", 10, "0019E: Tag too long: 16383", 0},
    // Forms: primitive with an indefinite length, constructed INTEGER.
    {"Int", "02 80 05 00 00", 5, "0051S: Found primitive encoding with indefinite length", 0},
    {"Int", "22 03 02 01 01", 5, "0053S: Expected primitive type but found constructed", 0},
    {"Wrapped", "A1 80 02 80 05 00 00 00 00", 5, "0051S", 0},
    // Contents: empty INTEGER, BOOLEAN and NULL of the wrong length, redundant octets,
    // too many octets, negative unsigned, a value beyond the C width.
    {"Int", "02 00", 5, "0037E: Value misencoded or length wrong for value", 0},
    {"Flag", "01 02 00 01", 5, "0037E", 0},
    {"Flag", "01 00", 5, "0037E", 0},
    {"Nothing", "05 01 00", 5, "0037E", 0},
    {"Int", "02 02 00 7F", 5, "0022E: Integer or enumerated value needlessly long", 0},
    {"Int", "02 02 FF 80", 5, "0022E", 0},
    {"Long", "02 09 00 FF FF FF FF FF FF FF FF", 10, "0023E: Integer or enumerated value too long: 9", 0},
    {"Huge", "02 0A 00 FF 00 00 00 00 00 00 00 00", 10, "0023E: Integer or enumerated value too long: 9", 0},
    {"Huge", "02 01 80", 2, "0076S: A negative unsigned integer encountered", 0},
    {"Int", "02 05 01 00 00 00 00", 10, "0023E: Integer or enumerated value too long: 4294967296", 0},
    // Encoded OBJECT IDENTIFIER and RELATIVE-OID contents must be primitive.
    {"Oid", "26 03 06 01 2A", 5, "0137E: Encoding of an object identifier must be primitive: ", 0},
    {"Rel", "2D 03 04 01 2A", 5, "0137E", 0},
};

TEST_F(BerSimple, ErrorsGiveTheirMessageAndCode) {
    for (const ErrorRow& row : ERRORS) {
        decode_outcome out = decode(row.type, row.hex, row.flags);
        EXPECT_EQ(out.rc, row.rc) << row.type << " " << row.hex << ": " << out.message;
        EXPECT_EQ(out.message.rfind(std::string("D") + row.message, 0), 0u) << row.type << " " << row.hex << ": " << out.message;
    }
}

// Lengths in the long form: 127, 128 and 256 contents octets reach the INTEGER reader, whose
// message names the number of significant octets it found.
TEST_F(BerSimple, LongFormLengthsReachTheContentsReader) {
    struct Row {
        const char* header;
        int32_t length;
    } rows[] = {{"02 81 7F", 127}, {"02 81 80", 128}, {"02 82 01 00", 256}};
    for (const Row& row : rows) {
        std::string hex = row.header;
        hex += " 01";
        for (int32_t i = 1; i < row.length; ++i)
            hex += " 00";
        decode_outcome out = decode("Int", hex);
        EXPECT_EQ(out.rc, 10) << row.header;
        EXPECT_EQ(out.message.rfind("D0023E: Integer or enumerated value too long: " + std::to_string(row.length), 0), 0u)
            << out.message;
    }
}

// The PDU number must name a PDU; the table's format version must be the run-time's.
TEST_F(BerSimple, PduNumberAndTableChecks) {
    std::vector<unsigned char> octets = hex_octets("02 01 05");
    for (int32_t number : {-1, 0, 9999}) {
        int32_t pdu = number;
        VyrBuf input{3, octets.data()};
        void* value = nullptr;
        world.decodingFlags = TRAPPING;
        EXPECT_EQ(vyrDecode(&world, &pdu, &input, &value), 3) << number;
        EXPECT_EQ(std::string(vyrGetErrorMsg(&world)), "D0003S: PDU number not in range: " + std::to_string(number) + ".\n")
            << vyrGetErrorMsg(&world);
        EXPECT_EQ(value, nullptr);
    }
}

// The buffer word and the length of the caller's input are checked.
TEST_F(BerSimple, InputArgumentsAreChecked) {
    int32_t pdu = this->pdu("Int");
    unsigned char octets[] = {0x02, 0x01, 0x05};
    VyrBuf input{-3, octets};
    void* value = nullptr;
    world.decodingFlags = TRAPPING;
    EXPECT_EQ(vyrDecode(&world, &pdu, &input, &value), 6);
    EXPECT_EQ(std::string(vyrGetErrorMsg(&world)).rfind("D0057S: Decoder argument for length is negative; length = -3", 0), 0u)
        << vyrGetErrorMsg(&world);
    world.vyrblock = 39;
    input.length = 3;
    EXPECT_EQ(vyrDecode(&world, &pdu, &input, &value), 18);
    EXPECT_EQ(std::string(vyrGetErrorMsg(&world)).rfind("D0084S", 0), 0u) << vyrGetErrorMsg(&world);
    world.vyrblock = 40;
    EXPECT_EQ(vyrDecode(&world, &pdu, &input, &value), 0) << vyrGetErrorMsg(&world);
    EXPECT_EQ(VyrFreePDU(&world, pdu, value), 0);
}

// With the caller's own buffer the value is laid out there, from the next 8-octet boundary.
TEST_F(BerSimple, ValueInTheCallersBuffer) {
    alignas(8) unsigned char buffer[64] = {};
    int32_t pdu = this->pdu("Int");
    unsigned char octets[] = {0x02, 0x02, 0x01, 0x00};
    VyrBuf input{4, octets};
    void* value = buffer + 3;
    world.decodingFlags = TRAPPING;
    world.decodingLength = 61;
    ASSERT_EQ(vyrDecode(&world, &pdu, &input, &value), 0) << vyrGetErrorMsg(&world);
    EXPECT_EQ(value, buffer + 8);
    int32_t stored = 0;
    std::memcpy(&stored, buffer + 8, sizeof stored);
    EXPECT_EQ(stored, 256);
    EXPECT_EQ(world.decodingLength, 8);
}

// Messages without the fatal mark do not end a decode that prints its diagnostics: the value
// is read on, the first code is kept, and the call fails with it and hands back no value.
TEST_F(BerSimple, GoesOnAfterNonFatalMessagesWhenAsked) {
    printed.clear();
    decode_outcome out = decode("Tag30", "9F 1E 02 00 7F", 0x4000);
    std::string lines = printed;
    EXPECT_EQ(out.rc, 5);
    EXPECT_NE(lines.find("0018E"), std::string::npos) << lines;
    EXPECT_NE(lines.find("0022E"), std::string::npos) << lines;
    // The first code is the call's result: "Tag too long" (10) before "needlessly long" (5).
    printed.clear();
    out = decode("Tag31", "9F 84 80 80 00 02 00 7F", 0x4000 | IGNORE_PDU_TAG);
    lines = printed;
    EXPECT_EQ(out.rc, 10);
    EXPECT_NE(lines.find("0019E: Tag too long: 512"), std::string::npos) << lines;
    EXPECT_NE(lines.find("0022E"), std::string::npos) << lines;
    // A fatal row still ends the call at once.
    printed.clear();
    out = decode("Int", "02 80 05 00 00", 0x4000);
    EXPECT_EQ(out.rc, 5);
    EXPECT_EQ(out.message.rfind("D0051S", 0), 0u) << out.message;
}

// Structured values count against the nesting limit before their decoder runs; the values
// inside them and explicit tags are no levels of their own.
TEST_F(BerSimple, NestingLimit) {
    struct Case {
        const char* type;
        const char* octets;
        int32_t limit;
        int32_t rc;
    };
    const Case cases[] = {
        {"Record", "30 03 02 01 05", 4, 109},
        {"Record", "30 03 02 01 05", 5, 0},
        {"Int", "02 01 05", 4, 0},
        {"Wrapped", "A1 03 02 01 05", 4, 0},
    };
    for (const Case& c : cases) {
        world.inner->nestingLimitValues = c.limit;
        world.inner->call.valueNestingBase = 4;
        decode_outcome out = decode(c.type, c.octets);
        EXPECT_EQ(out.rc, c.rc) << c.type << " under a limit of " << c.limit << ": " << out.message;
        if (c.rc != 0) {
            EXPECT_EQ(out.message.rfind("D0185E", 0), 0u) << out.message;
        }
    }
}

} // namespace

namespace {

// With DEBUGPDU every value gets its trace line: its tags and lengths, outermost first, its
// names and its value.
TEST_F(BerSimple, TraceLines) {
    struct Row {
        const char* type;
        const char* hex;
        const char* trace;
    } rows[] = {
        {"Int", "02 01 07", "Int INTEGER: tag = [UNIVERSAL 2] primitive; length = 1\n  7\n"},
        {"Color", "0A 01 01", "Color ENUMERATED: tag = [UNIVERSAL 10] primitive; length = 1\n  1\n"},
        {"Nothing", "05 00", "Nothing NULL: tag = [UNIVERSAL 5] primitive; length = 0\n  NULL\n"},
        {"Twice", "62 80 A3 03 01 01 FF 00 00",
         "tag = [APPLICATION 2] constructed; length = indef\n"
         "  tag = [3] constructed; length = 3\n"
         "    Twice BOOLEAN: tag = [UNIVERSAL 1] primitive; length = 1\n"
         "      TRUE\n"},
    };
    for (const Row& row : rows) {
        std::vector<unsigned char> octets = hex_octets(row.hex);
        VyrBuf input{int32_t(octets.size()), octets.data()};
        void* value = nullptr;
        int32_t number = pdu(row.type);
        world.decodingFlags = DEBUGPDU | TRAPPING;
        printed.clear();
        ASSERT_EQ(vyrDecode(&world, &number, &input, &value), 0) << vyrGetErrorMsg(&world);
        EXPECT_EQ(printed, row.trace) << row.type;
        EXPECT_EQ(VyrFreePDU(&world, number, value), 0);
    }
}

} // namespace

namespace {

// Tables of older compilers: the caller's input record advances past the octets consumed.
TEST_F(BerSimple, LegacyInputRecordAdvances) {
    std::vector<unsigned char> octets = hex_octets("02 01 05 FF FF");
    VyrBuf input{5, octets.data()};
    void* value = nullptr;
    int32_t number = pdu("Int");
    world.decodingFlags = TRAPPING;
    world.codecs.berDecoder.legacyBuffer = 1;
    ASSERT_EQ(vyrDecode(&world, &number, &input, &value), 0) << vyrGetErrorMsg(&world);
    EXPECT_EQ(input.value, octets.data() + 3);
    EXPECT_EQ(input.length, 2);
    EXPECT_EQ(VyrFreePDU(&world, number, value), 0);
    world.codecs.berDecoder.legacyBuffer = 0;
    input = VyrBuf{5, octets.data()};
    value = nullptr;
    ASSERT_EQ(vyrDecode(&world, &number, &input, &value), 0) << vyrGetErrorMsg(&world);
    EXPECT_EQ(input.value, octets.data());
    EXPECT_EQ(input.length, 5);
    EXPECT_EQ(VyrFreePDU(&world, number, value), 0);
}

// A decode with positions records the PDU's whole TLV in the root: its outer header, the
// indefinite length (flag 1, two end-of-contents octets), the constructed form (flag 2) and
// the explicit tag's inner INTEGER as a primitive sub-part entry (flag 4).
TEST_F(BerSimple, PositionsOfThePdu) {
    std::vector<unsigned char> octets = hex_octets("A1 80 02 01 05 00 00");
    VyrBuf input{int32_t(octets.size()), octets.data()};
    void* value = nullptr;
    VyrPositionRecord* tree = nullptr;
    int32_t number = pdu("Wrapped");
    world.decodingFlags = TRAPPING;
    ASSERT_EQ(vyrDecodeWithPositions(&world, &number, &input, &value, &tree), 0) << vyrGetErrorMsg(&world);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->number, uint32_t(number));
    EXPECT_EQ(tree->start, 0u);
    EXPECT_EQ(tree->length, 7u);
    EXPECT_EQ(tree->sizes[0], 1);
    EXPECT_EQ(tree->sizes[1], 1);
    EXPECT_EQ(tree->sizes[4], 2);
    EXPECT_EQ(tree->flags & 7u, 3u);
    EXPECT_EQ(tree->firstChild, nullptr) << "the inner header is a layer, not a child";
    ASSERT_NE(tree->parts, nullptr);
    EXPECT_EQ(tree->parts->flags, 4u);
    EXPECT_EQ(tree->parts->sizes[0], 1);
    EXPECT_EQ(tree->parts->sizes[1], 1);
    EXPECT_EQ(tree->parts->length, 1u);
    EXPECT_EQ(tree->parts->next, nullptr);
    EXPECT_EQ(vyrFreePDUWithPositions(&world, number, value, tree), 0);
}

} // namespace

namespace {

// Without the REAL module's decoder a REAL value is refused with row 61.
TEST_F(BerSimple, RealWithoutItsDecoder) {
    VyrBerRealDecoder linked = ber_real_decoder_hook;
    ber_real_decoder_hook = nullptr;
    decode_outcome out = decode("Real", "09 00");
    ber_real_decoder_hook = linked;
    EXPECT_EQ(out.rc, 32);
    EXPECT_EQ(out.message.rfind("D0112S: REAL code not linked or initialized", 0), 0u) << out.message;
}

// A control table of another format version is refused before anything is read.
TEST_F(BerSimple, TableOfAnotherVersion) {
    control_table older = *compilation->table;
    older.format_version = 14;
    world.controlTable = &older;
    decode_outcome out = decode("Int", "02 01 05");
    world.controlTable = compilation->table;
    EXPECT_EQ(out.rc, 7);
    EXPECT_EQ(out.message.rfind("D0007S: The files generated by the ASN.1 compiler are incompatible with the runtime "
                                "library version, 15", 0), 0u) << out.message;
}

} // namespace

namespace {

// Input from a file named by a marked object, read in blocks of `vyrblock` octets: a header
// that spans blocks is read across them, and the count of octets consumed covers all blocks.
TEST_F(BerSimple, InputFileReadInBlocks) {
    const char* directory = std::getenv("TMPDIR");
    std::string path = std::string(directory && *directory ? directory : "/tmp") + "/ber_decode_XXXXXX";
    int fd = mkstemp(path.data());
    ASSERT_GE(fd, 0);
    // [30] IMPLICIT INTEGER with 60 needless 0x80 octets in its identifier, then another PDU.
    std::vector<unsigned char> octets = {0x9F};
    octets.insert(octets.end(), 60, 0x80);
    octets.insert(octets.end(), {0x1E, 0x01, 0x05, 0x02, 0x01, 0x06});
    ASSERT_EQ(write(fd, octets.data(), octets.size()), ssize_t(octets.size()));
    close(fd);
    VyrHandle handle = vyrMarkObject(&world, MARK_FILE, path.data());
    ASSERT_GT(handle, 0);
    world.vyrblock = 40;
    VyrBuf input{0, reinterpret_cast<unsigned char*>(handle)};
    void* value = nullptr;
    int32_t number = pdu("Tag30");
    world.decodingFlags = TRAPPING | VYR_RELAXED;
    ASSERT_EQ(vyrDecode(&world, &number, &input, &value), 0) << vyrGetErrorMsg(&world);
    int32_t stored = 0;
    std::memcpy(&stored, value, sizeof stored);
    EXPECT_EQ(stored, 5);
    EXPECT_EQ(vyrGetDecodedByteCount(&world), 64);
    EXPECT_EQ(VyrFreePDU(&world, number, value), 0);
    vyrUnmarkObject(&world, handle);
    std::remove(path.c_str());
}

} // namespace

namespace {

// Relaxed decoding is for BER alone: under DER the same encodings are refused.
TEST_F(BerSimple, RelaxedDecodingIsNotForDer) {
    decode_outcome out = decode("Int", "02 02 00 7F", VYR_RELAXED, VYR_DER);
    EXPECT_EQ(out.rc, 5);
    EXPECT_EQ(out.message.rfind("D0022E", 0), 0u) << out.message;
    out = decode("Tag30", "9F 1E 01 05", VYR_RELAXED, VYR_DER);
    EXPECT_EQ(out.rc, 5);
    EXPECT_EQ(out.message.rfind("D0018E", 0), 0u) << out.message;
}

} // namespace
