// The constraint checker over the compiled module testdata/values/checks.asn, run by the BER
// decoder at the end of each decode and by VyrCheckConstraints: SIZE constraints (fixed sizes,
// ranges, unions, extensible sizes, strings, bit strings, lists), their combinations at list
// level (unions, intersections, EXCEPT, ALL EXCEPT), nested components named in the message
// and placed by the path, and the decode flag that leaves the check out.
#include "integration/ber/ber_decode_fixture.h"

namespace {

// One decode: the type, the contents (BER, X.690 8.3, 8.6, 8.7, 8.21, 8.10), and the message
// that the check gives after `prefix` (empty: the value satisfies its constraints).
struct SizeRow {
    const char* type;
    const char* hex;
    const char* message;
};

class SizeChecks : public BerDecodeFixture {
protected:
    // Decodes each row's contents and compares the outcome with the row.
    template <size_t N>
    void expect_rows(const SizeRow (&rows)[N], const std::string& prefix) {
        for (const SizeRow& row : rows) {
            decode_outcome out = decode(row.type, row.hex);
            if (!*row.message) {
                EXPECT_EQ(out.rc, 0) << row.type << " " << row.hex << ": " << out.message;
                continue;
            }
            EXPECT_EQ(out.rc, 17) << row.type << " " << row.hex;
            EXPECT_EQ(out.message.rfind(prefix + row.message, 0), 0u) << row.type << " " << row.hex << ": "
                                                                        << out.message;
        }
    }

    static void SetUpTestSuite() { compile("checks.asn", "-ber -debug"); }

    // Decodes without the checker and hands back the value (freed by the caller).
    void* decode_unchecked(const char* type, const std::string& hex, int32_t* pdu_out) {
        std::vector<unsigned char> octets = hex_octets(hex);
        EXPECT_EQ(vyrSetEncodingRules(&world, VYR_BER), 0);
        world.decodingFlags = CONSTRAIN | TRAPPING;
        *pdu_out = pdu(type);
        VyrBuf input{int32_t(octets.size()), octets.data()};
        void* value = nullptr;
        EXPECT_EQ(vyrDecode(&world, pdu_out, &input, &value), 0) << vyrGetErrorMsg(&world);
        return value;
    }
};

const char* const LENGTH = "D0063S: Size constraint violated, length of value = ";
const char* const COUNT = "D0077S: Size constraint violated, number of SET OF/SEQUENCE OF components = ";

const SizeRow SIZES[] = {
    // SIZE (3)
    {"Fixed", "04 03 01 02 03", ""},
    {"Fixed", "04 02 01 02", "2;"},
    // SIZE (2..4): both bounds belong to the range
    {"Span", "04 02 01 02", ""},
    {"Span", "04 04 01 02 03 04", ""},
    {"Span", "04 01 01", "1;"},
    {"Span", "04 05 01 02 03 04 05", "5;"},
    // SIZE (1..4 | 10)
    {"SizeUnion", "04 0A 00 00 00 00 00 00 00 00 00 00", ""},
    {"SizeUnion", "04 04 01 02 03 04", ""},
    {"SizeUnion", "04 07 00 00 00 00 00 00 00", "7;"},
    // SIZE (1..4, ...): the extension accepts any size unless checking is strict
    {"SizeExt", "04 06 00 00 00 00 00 00", ""},
    // SIZE (1..2) | SIZE (5)
    {"Either", "04 02 01 02", ""},
    {"Either", "04 05 01 02 03 04 05", ""},
    {"Either", "04 03 01 02 03", "3;"},
    // SIZE (1..10) ^ SIZE (3..20)
    {"Both", "04 03 01 02 03", ""},
    {"Both", "04 02 01 02", "2;"},
    // SIZE (1..10) EXCEPT SIZE (5): 5 lies in the excluded set, 11 outside the left operand
    {"NotFive", "04 04 01 02 03 04", ""},
    {"NotFive", "04 05 01 02 03 04 05", "5;"},
    {"NotFive", "04 0B 00 00 00 00 00 00 00 00 00 00 00", "11;"},
    // ALL EXCEPT SIZE (0)
    {"NotEmpty", "04 01 00", ""},
    {"NotEmpty", "04 00", "0;"},
    // PrintableString (SIZE (1..3)): both ends, and the sizes past them
    {"Label", "13 01 41", ""},
    {"Label", "13 03 41 42 43", ""},
    {"Label", "13 00", "0;"},
    {"Label", "13 04 41 42 43 44", "4;"},
    // BIT STRING (SIZE (8)) without named bits: 5 bits fail, 8 bits hold
    {"Octet", "03 02 03 F8", "5;"},
    {"Octet", "03 02 00 FF", ""},
    // With named bits trailing zero bits may be missing
    {"Named", "03 02 03 F8", ""},
    {"Named", "03 02 00 FF", ""},
};

// INTEGER values (X.690 8.3) against unions, intersections and exclusions of value sets: the
// message is that of the entry whose failure decided the list.
const SizeRow VALUES[] = {
    // (1..5 | 10): 10 fails the first alternative and holds the second
    {"Small", "02 01 0A", ""},
    {"Small", "02 01 03", ""},
    {"Small", "02 01 07", "D0061S: Single value constraint violated, value = 7;"},
    // (1..10 ^ 3..20)
    {"Meet", "02 01 05", ""},
    {"Meet", "02 01 02", "D0062S: Value range constraint violated, value = 2;"},
    // (1..10 EXCEPT 5): 5 lies in the excluded set, 11 outside the left operand
    {"Except", "02 01 04", ""},
    {"Except", "02 01 05", "D0061S: Single value constraint violated, value = 5;"},
    {"Except", "02 01 0B", "D0062S: Value range constraint violated, value = 11;"},
    // (ALL EXCEPT 0)
    {"NonZero", "02 01 03", ""},
    {"NonZero", "02 01 00", "D0061S: Single value constraint violated, value = 0;"},
    // (1..5, ..., 8): the extension accepts 7
    {"Grow", "02 01 07", ""},
};

TEST_F(SizeChecks, ValueSetCombinations) { expect_rows(VALUES, ""); }

TEST_F(SizeChecks, SizesAndTheirCombinations) { expect_rows(SIZES, LENGTH); }

// The checker's own verdicts through VyrCheckConstraints, for values decoded without the check
// (the BER decoder measures some sizes itself before the checker sees the value).
struct CheckRow {
    const char* type;
    const char* hex;
    uint32_t flags;     // decoding flags in force during the check
    int32_t code;
    const char* path;   // with paths ("N" stands for the PDU number; the last number is that of
                        // the innermost frame: 0 for a value's own frame, the count of a list)
};

const CheckRow CHECKS[] = {
    // SIZE (1..4, ...): 6 octets pass, unless checking is strict (X.680 49.8)
    {"SizeExt", "04 06 00 00 00 00 00 00", 0, 0, ""},
    {"SizeExt", "04 06 00 00 00 00 00 00", STRICT_CONSTRAINT_CHECKING, 74, "N.0"},
    {"SizeExt", "04 04 01 02 03 04", STRICT_CONSTRAINT_CHECKING, 0, ""},
    // (SIZE (1..4), ...): root and extension parts of the type's own list
    {"OuterExt", "04 06 00 00 00 00 00 00", 0, 0, ""},
    {"OuterExt", "04 06 00 00 00 00 00 00", STRICT_CONSTRAINT_CHECKING, 74, "N.0"},
    {"OuterExt", "04 03 01 02 03", STRICT_CONSTRAINT_CHECKING, 0, ""},
    // (1..5, ..., 8) under strict checking: the root fails, then the extension part decides
    {"Grow", "02 01 07", STRICT_CONSTRAINT_CHECKING, 82, "N.0"},   // the extension's single value
    {"Grow", "02 01 08", STRICT_CONSTRAINT_CHECKING, 0, ""},
    // A contained subtype: the constraints of Span apply
    {"Sub", "04 03 01 02 03", 0, 0, ""},
    {"Sub", "04 01 01", 0, 74, "N.0"},
    // UTF8String sizes count characters: two characters of two octets each (U+00E9)
    {"Pair", "0C 04 C3 A9 C3 A9", 0, 0, ""},
    {"Quad", "0C 04 C3 A9 C3 A9", 0, 74, "N.0"},
    // SEQUENCE (SIZE (0..2)) OF INTEGER holding 1, 2, 3: the list's frame holds the count
    {"Few", "30 09 02 01 01 02 01 02 02 01 03", 0, 73, "N.3"},
    {"Few", "30 06 02 01 01 02 01 02", 0, 0, ""},
    {"Few", "30 00", 0, 0, ""},
    // Record { id 1, tags { '01'H, '010203'H } }: component 2, element 2
    {"Record", "30 0D 80 01 01 A1 08 04 01 01 04 03 01 02 03", 0, 74, "N.2.2.0"},
    // Record { id 1, tags { '01'H }, note '0102'H }: component 3
    {"Record", "30 0C 80 01 01 A1 03 04 01 01 82 02 01 02", 0, 74, "N.3.0"},
    // Pick short: '0102'H: alternative 1
    {"Pick", "80 02 01 02", 0, 74, "N.1.0"},
};

TEST_F(SizeChecks, CheckConstraintsGivesCodesAndPaths) {
    for (const CheckRow& row : CHECKS) {
        int32_t number = 0;
        void* value = decode_unchecked(row.type, row.hex, &number);
        ASSERT_NE(value, nullptr) << row.type << " " << row.hex;
        world.decodingFlags = row.flags;
        world.extendedFlags |= XF_CHECK_PATHS;
        EXPECT_EQ(VyrCheckConstraints(&world, number, value), row.code) << row.type << " " << row.hex;
        std::string path = row.path;
        if (!path.empty())
            path = std::to_string(number) + path.substr(1);
        if (row.code) {
            EXPECT_EQ(std::string(world.message), path) << row.type << " " << row.hex;
        }
        world.extendedFlags &= ~XF_CHECK_PATHS;
        EXPECT_EQ(VyrFreePDU(&world, number, value), 0);
    }
}

TEST_F(SizeChecks, PduNumberWithoutType) {
    int32_t number = 0;
    void* value = decode_unchecked("Fixed", "04 03 01 02 03", &number);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(VyrCheckConstraints(&world, number, value), 0);
    EXPECT_EQ(VyrCheckConstraints(&world, compilation->table->pdu_count + 1, value), 3);
    EXPECT_EQ(VyrCheckConstraints(&world, 0, value), 3);
    EXPECT_EQ(VyrFreePDU(&world, number, value), 0);
}

// A size that holds leaves the rest of the value's checks to run: the built-in alphabet of a
// PrintableString (X.680 41.4) inside its size range, the elements of a list whose count holds,
// and the count of a list whose elements hold (X.690 8.10, 8.23.5).
TEST_F(SizeChecks, ChecksAfterAHoldingSizeStillRun) {
    decode_outcome out = decode("Label", "13 02 41 40");
    EXPECT_EQ(out.rc, 17);
    EXPECT_NE(out.message.find("'@'"), std::string::npos) << out.message;
    EXPECT_EQ(decode("Letters", "30 06 13 01 41 13 01 42").rc, 0);
    // Three elements that hold, against SIZE (2): the checker's own verdict on the count.
    int32_t number = 0;
    void* value = decode_unchecked("Letters", "30 09 13 01 41 13 01 42 13 01 43", &number);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(VyrCheckConstraints(&world, number, value), 73);
    EXPECT_EQ(VyrFreePDU(&world, number, value), 0);
    out = decode("Letters", "30 07 13 01 41 13 02 42 42");
    EXPECT_EQ(out.rc, 0) << out.message;
    out = decode("Letters", "30 08 13 01 41 13 03 42 42 40");
    EXPECT_EQ(out.rc, 17);
    EXPECT_NE(out.message.find("'@'"), std::string::npos) << out.message;
    EXPECT_NE(out.message.find("element #2"), std::string::npos) << out.message;
}

TEST_F(SizeChecks, NestedComponentsAreNamed) {
    // Record { id 1, tags { '01'H, '010203'H } }: the second element of tags is too long.
    decode_outcome out = decode("Record", "30 0D 80 01 01 A1 08 04 01 01 04 03 01 02 03");
    EXPECT_EQ(out.rc, 17);
    EXPECT_EQ(out.message.rfind(std::string(LENGTH) + "3;", 0), 0u) << out.message;
    EXPECT_NE(out.message.find("tags"), std::string::npos) << out.message;
    // The optional note of two octets against SIZE (3).
    out = decode("Record", "30 0C 80 01 01 A1 03 04 01 01 82 02 01 02");
    EXPECT_EQ(out.rc, 17);
    EXPECT_NE(out.message.find("note"), std::string::npos) << out.message;
    EXPECT_EQ(decode("Record", "30 0D 80 01 01 A1 03 04 01 01 82 03 01 02 03").rc, 0);
    // The chosen alternative of a CHOICE.
    out = decode("Pick", "80 02 01 02");
    EXPECT_EQ(out.rc, 17);
    EXPECT_NE(out.message.find("short"), std::string::npos) << out.message;
    EXPECT_EQ(decode("Pick", "81 04 01 02 03 04").rc, 0);
}

TEST_F(SizeChecks, NoConstrainLeavesTheCheckOut) {
    decode_outcome out = decode("Fixed", "04 02 01 02", CONSTRAIN);
    EXPECT_EQ(out.rc, 0) << out.message;
    EXPECT_EQ(out.value, "'0102'H");
}

// ENUMERATED membership of values built in memory: a root enumerator, an unknown number, and
// an unknown number of an extensible type, which passes unless checking is strict.
TEST_F(SizeChecks, EnumeratedMembership) {
    struct Row {
        const char* type;
        int32_t number;
        uint32_t flags;
        int32_t code;
    };
    const Row rows[] = {
        {"Color", 2, 0, 0}, {"Color", 0, 0, 0}, {"Color", 1, 0, 67}, {"Color", 5, 0, 67},
        {"Grade", 1, 0, 0}, {"Grade", 7, 0, 0}, {"Grade", 7, STRICT_CONSTRAINT_CHECKING, 67},
    };
    for (const Row& row : rows) {
        int64_t slot = row.number;
        world.decodingFlags = row.flags;
        EXPECT_EQ(VyrCheckConstraints(&world, pdu(row.type), &slot), row.code) << row.type << " " << row.number;
    }
    world.decodingFlags = 0;
}

// A UTF8String whose octets do not form UTF-8 characters cannot be measured for its SIZE:
// row 135, which VyrCheckConstraints reports as code 17.
TEST_F(SizeChecks, MalformedUtf8IsRefusedWhenMeasured) {
    int32_t number = 0;
    // Quad holding a continuation octet where a lead octet belongs.
    void* value = decode_unchecked("Quad", "0C 02 80 80", &number);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(VyrCheckConstraints(&world, number, value), 17);
    decode_outcome out = decode("Quad", "0C 02 80 80");
    EXPECT_EQ(out.message.rfind("D0120S: Incorrect sequence of octets in UTF8String", 0), 0u) << out.message;
    EXPECT_EQ(VyrFreePDU(&world, number, value), 0);
}

} // namespace
