// The BER decoder's short roads over testdata/values/ber_lean_roads.asn: strings of a
// length-and-pointer form read in one step, components of one tag, the element loops of a
// SEQUENCE and a SEQUENCE OF, headers read in line and at the end of the input. The octets are
// worked out from X.690 (8.1.2-8.1.3 identifier and length, 8.2 BOOLEAN, 8.3 INTEGER, 8.6 BIT
// STRING, 8.7 OCTET STRING, 8.19 OBJECT IDENTIFIER, 8.23 UTF8String); the failures come from a
// first attempt without error frames and must carry the message and path of the decode with
// frames (the same rows decoded with DEBUGPDU, which takes the general road throughout).
#include <gtest/gtest.h>

#include "integration/ber/ber_decode_fixture.h"
#include "runtime/core/positions.h"

namespace {

// The printed value on one line: each run of white space one blank, none at the ends.
std::string one_line(const std::string& text) {
    std::string out;
    for (char c : text) {
        bool blank = c == ' ' || c == '\n';
        if (blank && (out.empty() || out.back() == ' '))
            continue;
        out += blank ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

class BerLeanRoads : public BerDecodeFixture {
protected:
    static void SetUpTestSuite() { compile("ber_lean_roads.asn"); }
};

// Leaves { id {1 2 840}, bits '101'B, octets 'DEAD'H, big '012C'H, text "ok", flag TRUE } with
// automatic tags [0] to [5]: 80 03 2A 86 48 (42 = 1 * 40 + 2, 840 = 6 * 128 + 72), 81 02 05 A0
// (five unused bits), 82 02 DE AD, 83 02 01 2C, 84 02 6F 6B, 85 01 FF; 24 octets of contents.
constexpr const char* LEAVES = "30 18 80 03 2A 86 48 81 02 05 A0 82 02 DE AD 83 02 01 2C 84 02 6F 6B 85 01 FF";
constexpr const char* LEAVES_VALUE =
    "{ id { 1 2 840 }, bits '101'B, octets 'DEAD'H, big '012C'H, text \"ok\", flag TRUE }";

TEST_F(BerLeanRoads, DecodesLeavesOfEachForm) {
    struct Row {
        const char* name;
        const char* octets;
        const char* value;
    };
    const Row rows[] = {
        {"every component", LEAVES, LEAVES_VALUE},
        // The unused bits of the last octet are cleared (A7: 1010 0111 with five unused).
        {"unused bits set", "30 18 80 03 2A 86 48 81 02 05 A7 82 02 DE AD 83 02 01 2C 84 02 6F 6B 85 01 FF",
         LEAVES_VALUE},
        // Long-form lengths (one and two octets, 8.1.3.5) on the octets and the whole value;
        // text and flag absent (flag takes its DEFAULT).
        {"long lengths", "30 82 00 14 80 03 2A 86 48 81 02 05 A0 82 81 02 DE AD 83 82 00 02 01 2C",
         "{ id { 1 2 840 }, bits '101'B, octets 'DEAD'H, big '012C'H }"},
        // Empty octets and a bit string of no bits (only its unused-bits octet 00) take the
        // general road; a negative huge INTEGER (FF 38 = -200).
        {"empty strings", "30 11 80 03 2A 86 48 81 01 00 82 00 83 02 FF 38 85 01 00",
         "{ id { 1 2 840 }, bits ''B, octets ''H, big 'FF38'H, flag FALSE }"},
    };
    for (const Row& row : rows) {
        decode_outcome out = decode("LeavesPdu", row.octets);
        ASSERT_EQ(out.rc, 0) << row.name << ": " << out.message;
        EXPECT_EQ(one_line(out.value), row.value) << row.name;
        EXPECT_EQ(out.consumed, int32_t(hex_octets(row.octets).size())) << row.name;
    }
}

// A Record of nested SEQUENCEs and a SEQUENCE OF of two elements: [0] Leaves, [1] SEQUENCE OF
// Leaves (the elements keep the universal SEQUENCE tag 30), [2] n 7.
TEST_F(BerLeanRoads, DecodesNestedStructuresAndLists) {
    std::string leaves = std::string(LEAVES).substr(6);   // the contents, without "30 18 "
    std::string octets = "30 53 A0 18 " + leaves + " A1 34 " + std::string(LEAVES) + " " + std::string(LEAVES) +
                         " 82 01 07";
    decode_outcome out = decode("Record", octets);
    ASSERT_EQ(out.rc, 0) << out.message;
    EXPECT_EQ(one_line(out.value), std::string("{ first ") + LEAVES_VALUE + ", more { " + LEAVES_VALUE +
                                       ", " + LEAVES_VALUE + " }, n 7 }");
    EXPECT_EQ(out.consumed, 85);
}

// Bad contents and lengths met on the short roads are refused with the rows and paths of the
// general road: each row decodes once as it is (a first attempt without error frames, then the
// decode with frames) and once with positions recorded (the general road throughout).
TEST_F(BerLeanRoads, RefusesBadInputWithTheGeneralRoadsMessages) {
    struct Row {
        const char* type;
        const char* octets;
        const char* message;
    };
    const Row rows[] = {
        // An unused-bits octet of 8 (8.6.2.2: 0 to 7).
        {"LeavesPdu", "30 0E 80 03 2A 86 48 81 02 08 A0 82 00 83 01 05",
         "D0035E: The first octet is not in the range 0-7; check field 'bits' (type: BIT STRING) of PDU #1 "
         "'LeavesPdu'.\n"},
        // A huge INTEGER whose first nine bits are all zero (8.3.2).
        {"LeavesPdu", "30 0E 80 03 2A 86 48 81 01 00 82 00 83 02 00 05",
         "D0022E: Integer or enumerated value needlessly long; check field 'big' (type: INTEGER) of PDU #1 "
         "'LeavesPdu'.\n"},
        // FF is no UTF-8 octet.
        {"LeavesPdu", "30 10 80 03 2A 86 48 81 01 00 82 00 83 01 05 84 01 FF",
         "D0120S: Incorrect sequence of octets in UTF8String; check field 'text' (type: UTF8String) of PDU #1 "
         "'LeavesPdu'.\n"},
        // octets claims five octets where the SEQUENCE holds two more.
        {"LeavesPdu", "30 0C 80 03 2A 86 48 81 01 00 82 05 DE AD",
         "D0031S: Inconsistent lengths; check PDU #1 'LeavesPdu'.\n"},
        // The list of six octets holds an element header claiming nine.
        {"Record",
         "30 27 A0 18 80 03 2A 86 48 81 02 05 A0 82 02 DE AD 83 02 01 2C 84 02 6F 6B 85 01 FF A1 06 30 09 80 01 2A "
         "81 01 00 82 01 07",
         "D0031S: Inconsistent lengths; check field 'more' (type: SEQUENCE OF) of PDU #2 'Record'.\n"},
    };
    for (const Row& row : rows) {
        decode_outcome out = decode(row.type, row.octets);
        EXPECT_NE(out.rc, 0) << row.octets;
        EXPECT_EQ(out.message, row.message) << row.octets;

        std::vector<unsigned char> octets = hex_octets(row.octets);
        VyrBuf input{int32_t(octets.size()), octets.data()};
        int32_t number = pdu(row.type);
        void* value = nullptr;
        VyrPositionRecord* tree = nullptr;
        int32_t rc = vyrDecodeWithPositions(&world, &number, &input, &value, &tree);
        EXPECT_EQ(rc, out.rc) << row.octets;
        EXPECT_EQ(std::string(vyrGetErrorMsg(&world)), out.message) << row.octets;
        EXPECT_EQ(value, nullptr);
        vyrFreePositionTree(&world, tree);
    }
}

} // namespace
