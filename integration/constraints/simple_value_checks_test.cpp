// The constraint checker over simple components (testdata/values/simple_value_checks.asn), run
// by the BER decoder at the end of each decode: components with nothing to report pass, and a
// component that is reported still names its place and type (the kind name of a component's
// type, the reference name of a list element's) whether it lies in a SEQUENCE, a CHOICE or a SEQUENCE OF, and
// whatever passed before it.
#include "integration/ber/ber_decode_fixture.h"

namespace {

class SimpleValueChecks : public BerDecodeFixture {
protected:
    static void SetUpTestSuite() { compile("simple_value_checks.asn", "-ber -debug"); }
};

// Pair in BER (X.690 8.2, 8.3, 8.4, 8.9; automatic tags [0]..[5]): flag TRUE, then the color,
// grade, count and code numbers given, and `small` when not negative.
std::string pair_hex(int color, int grade, int code, int small = -1) {
    char text[128];
    std::snprintf(text, sizeof text, "80 01 FF 81 01 %02X 82 01 %02X 83 01 05 84 01 %02X", color, grade, code);
    std::string contents = text;
    if (small >= 0) {
        std::snprintf(text, sizeof text, " 85 01 %02X", small);
        contents += text;
    }
    size_t length = (contents.size() + 1) / 3;
    std::snprintf(text, sizeof text, "30 %02X ", unsigned(length));
    return text + contents;
}

std::string octet_count(const std::string& hex) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X ", unsigned((hex.size() + 1) / 3));
    return text;
}

TEST_F(SimpleValueChecks, ReportedComponentsNameTheirPlaceAndType) {
    const std::string good = pair_hex(2, 1, 2, 9);
    const std::string bad_code = pair_hex(0, 0, 3);
    const std::string rows_body = good + " " + bad_code;
    struct Row {
        const char* type;
        std::string hex;
        const char* message;  // the start of the message; empty: the value passes
    };
    const Row rows[] = {
        {"Pair", good, ""},
        {"Pair", pair_hex(0, 7, 1), ""},  // an unknown grade of the extensible type passes
        {"Pair", pair_hex(1, 0, 1),
         "D0071S: Value not among the ENUMERATED: 1; check field 'color' (type: ENUMERATED) of PDU #"},
        {"Pair", pair_hex(0, 0, 3),
         "D0071S: Value not among the ENUMERATED: 3; check field 'code' (type: ENUMERATED) of PDU #"},
        {"Pair", pair_hex(0, 0, 1, 12),
         "D0062S: Value range constraint violated, value = 12; check field 'small' (type: INTEGER) of PDU #"},
        {"Rows", "30 " + octet_count(rows_body) + rows_body,
         "D0071S: Value not among the ENUMERATED: 3; check field 'code' (type: ENUMERATED) of element #2 "
         "(type: Pair) of PDU #"},
        {"Pick", "80 01 02", ""},
        {"Pick", "80 01 01", "D0071S: Value not among the ENUMERATED: 1; check field 'color' (type: ENUMERATED) of PDU #"},
        // The ends of a range are inside it, the next numbers outside.
        {"Pair", pair_hex(0, 0, 1, 0), ""},
        {"Pair", pair_hex(0, 0, 1, 9), ""},
        {"Pair", pair_hex(0, 0, 1, 10),
         "D0062S: Value range constraint violated, value = 10; check field 'small' (type: INTEGER) of PDU #"},
        {"Negative", "02 01 FB", ""},      // -5
        {"Negative", "02 01 FF", ""},      // -1
        {"Negative", "02 01 00", "D0062S: Value range constraint violated, value = 0; check PDU #"},
        {"Negative", "02 01 FA", "D0062S: Value range constraint violated, value = -6; check PDU #"},
        // A component inside its range, then one that is reported: the message names the latter.
        {"Later", "30 06 80 01 05 81 01 01", ""},
        {"Later", "30 06 80 01 05 81 01 03",
         "D0071S: Value not among the ENUMERATED: 3; check field 'code' (type: ENUMERATED) of PDU #"},
        {"Later", "30 06 80 01 0A 81 01 01",
         "D0062S: Value range constraint violated, value = 10; check field 'small' (type: INTEGER) of PDU #"},
        // Bounds of several octets (X.690 8.3: two's complement, fewest octets).
        {"Span", "02 02 03 E8", ""},           // 1000
        {"Span", "02 03 01 11 70", ""},        // 70000
        {"Span", "02 02 03 E7", "D0062S: Value range constraint violated, value = 999; check PDU #"},
        {"Span", "02 03 01 11 71", "D0062S: Value range constraint violated, value = 70001; check PDU #"},
        {"Counter", "02 05 00 FF FF FF FF", ""},   // 4294967295
        {"Counter", "02 01 0A", ""},               // 10
        {"Counter", "02 01 09", "D0062S: Value range constraint violated, value = 9; check PDU #"},
        // An element inside its range, then an element outside it.
        {"Rows", "30 " + octet_count(good + " " + pair_hex(0, 0, 1, 12)) + good + " " + pair_hex(0, 0, 1, 12),
         "D0062S: Value range constraint violated, value = 12; check field 'small' (type: INTEGER) of element #2 "
         "(type: Pair) of PDU #"},
    };
    for (const Row& row : rows) {
        decode_outcome out = decode(row.type, row.hex);
        if (!*row.message) {
            EXPECT_EQ(out.rc, 0) << row.type << " " << row.hex << ": " << out.message;
            continue;
        }
        EXPECT_EQ(out.rc, 17) << row.type << " " << row.hex;
        EXPECT_EQ(out.message.rfind(row.message, 0), 0u) << row.type << " " << row.hex << ": " << out.message;
    }
}

// A fault the BER decoder finds inside a component of an anonymous type names the component
// and the kind of its type (the name looked up when the message is written).
TEST_F(SimpleValueChecks, DecoderMessagesNameAnonymousTypesByKind) {
    // code [4] with no contents octets: an ENUMERATED needs at least one (X.690 8.4, 8.3.1).
    decode_outcome out = decode("Pair", "30 0E 80 01 FF 81 01 00 82 01 00 83 01 05 84 00");
    EXPECT_NE(out.rc, 0);
    EXPECT_NE(out.message.find("check field 'code' (type: ENUMERATED) of PDU #1 'Pair'"), std::string::npos)
        << out.message;
}

} // namespace
