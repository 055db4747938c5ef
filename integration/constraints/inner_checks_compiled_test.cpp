// Inner-type constraints checked end to end: testdata/values/inner_checks.asn compiled by the
// real compiler, values decoded from BER octets written out by hand (X.690); the decode's own
// check and VyrCheckConstraints judge them, and a violation's message names the element or
// component that broke the constraint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/ber/ber_value_fixture.h"
#include "runtime/api/value_api.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/entry_points.h"

namespace {

const char* const PASSES = "";

struct InnerRow {
    const char* type;
    std::vector<uint8_t> ber;
    const char* failure;    // the decode's failure text, PASSES when the value is accepted
    const char* check;      // VyrCheckConstraints alone: the code, then the path to the part that
                            // broke the constraint (PDU number first; last the number that the
                            // innermost frame holds: 0 for a list element's own frame, the
                            // component number for a nested WITH COMPONENTS, else what the
                            // list evaluation gave the child frame of the check)
};

// The PDU number of `type` in the compiled module.
int32_t pdu_of(ber_values& v, const char* type) {
    const control_table* table = v.world().controlTable;
    int index = int(v.type_named(type) - table->type_table);
    for (int n = 1; n <= table->pdu_count; ++n)
        if (table->pdu_table[n - 1] == index)
            return n;
    return 0;
}

// Decodes `octets` as `type` with the decode's own check turned off and checks the value with
// VyrCheckConstraints: "0" when it passes, "<code> <path>" when it does not.
std::string check_alone(ber_values& v, const char* type, const std::vector<uint8_t>& octets) {
    int32_t pdu = pdu_of(v, type);
    vyrSetEncodingRules(&v.world(), VYR_BER);
    vyrSetDecodingFlags(&v.world(), CONSTRAIN);
    std::vector<uint8_t> copy = octets;
    uint8_t empty = 0;
    VyrBuf input{int32_t(copy.size()), copy.empty() ? &empty : copy.data()};
    void* value = nullptr;
    int32_t rc = vyrDecode(&v.world(), &pdu, &input, &value);
    vyrSetDecodingFlags(&v.world(), 0);
    if (rc != 0)
        return "decode failed " + std::to_string(rc);
    v.world().extendedFlags |= XF_CHECK_PATHS;
    int32_t code = VyrCheckConstraints(&v.world(), pdu, value);
    v.world().extendedFlags &= ~XF_CHECK_PATHS;
    std::string result = std::to_string(code);
    if (code != 0)
        result += std::string(" ") + v.world().message;
    VyrFreePDU(&v.world(), pdu, value);
    return result;
}

// Decodes every row with the decode's own check (a failing row ends with its message) and
// checks the value again with VyrCheckConstraints alone, which must agree.
void run_rows(const std::vector<InnerRow>& rows) {
    link_value_api();
    ber_values v("inner_checks.asn", true);
    for (const InnerRow& row : rows) {
        std::string failure = v.with_value(row.type, row.ber, [](void*) {});
        EXPECT_EQ(failure, row.failure) << row.type << " case " << (&row - rows.data());
        EXPECT_EQ(check_alone(v, row.type, row.ber), row.check) << row.type << " case " << (&row - rows.data());
    }
}

TEST(InnerChecksCompiled, EveryElementOfAListIsChecked) {
    run_rows({
        // SEQUENCE OF INTEGER holding 3, 5 / 3, 12, 5 / nothing.
        {"Digits", {0x30, 0x06, 0x02, 0x01, 0x03, 0x02, 0x01, 0x05}, PASSES, "0"},
        {"Digits", {0x30, 0x09, 0x02, 0x01, 0x03, 0x02, 0x01, 0x0C, 0x02, 0x01, 0x05},
         "error 17: D0062S: Value range constraint violated, value = 12; check field #2 (type: INTEGER) of PDU #1 'Digits'.\n",
         "77 1.2.0"},
        {"Digits", {0x30, 0x00}, PASSES, "0"},
        // SEQUENCE OF Pair: {a 1}, {b 2} breaks the presence of a in element 2.
        {"Rows", {0x30, 0x0A, 0x30, 0x03, 0x80, 0x01, 0x01, 0x30, 0x03, 0x80, 0x01, 0x02}, PASSES, "0"},
        {"Rows", {0x30, 0x0A, 0x30, 0x03, 0x80, 0x01, 0x01, 0x30, 0x03, 0x81, 0x01, 0x02},
         "error 17: D0066S: Presence constraint violated; check field 'a' (type: INTEGER) of field #2 (type: Pair) of PDU #9 'Rows'.\n",
         "70 9.2.1"},
    });
}

TEST(InnerChecksCompiled, EveryListFormIsWalked) {
    {
        ber_values v("inner_checks.asn", true);
        ASSERT_EQ(v.type_named("ArrayDigits")->kind, uint32_t(K_SEQUENCE_OF_POINTER));
        ASSERT_EQ(v.type_named("DLinkedDigits")->kind, uint32_t(K_SEQUENCE_OF_DLINKED));
        ASSERT_EQ(v.type_named("HeadedDigits")->kind, uint32_t(K_SEQUENCE_OF_DLINKED_HEAD));
    }
    // 3, 12, 5 and 3, 5 in an array behind a pointer and in doubly linked lists.
    const std::vector<uint8_t> bad{0x30, 0x09, 0x02, 0x01, 0x03, 0x02, 0x01, 0x0C, 0x02, 0x01, 0x05};
    const std::vector<uint8_t> good{0x30, 0x06, 0x02, 0x01, 0x03, 0x02, 0x01, 0x05};
    run_rows({
        {"ArrayDigits", good, PASSES, "0"},
        {"ArrayDigits", bad,
         "error 17: D0062S: Value range constraint violated, value = 12; check field #2 (type: INTEGER) of PDU #10 'ArrayDigits'.\n",
         "77 10.2.0"},
        {"ArrayDigits", {0x30, 0x00}, PASSES, "0"},
        {"DLinkedDigits", good, PASSES, "0"},
        {"DLinkedDigits", bad,
         "error 17: D0062S: Value range constraint violated, value = 12; check field #2 (type: INTEGER) of PDU #11 'DLinkedDigits'.\n",
         "77 11.2.0"},
        {"HeadedDigits", good, PASSES, "0"},
        {"HeadedDigits", bad,
         "error 17: D0062S: Value range constraint violated, value = 12; check field #2 (type: INTEGER) of PDU #12 'HeadedDigits'.\n",
         "77 12.2.0"},
        {"HeadedDigits", {0x30, 0x00}, PASSES, "0"},
    });
}

TEST(InnerChecksCompiled, PresenceOfSequenceAndSetComponents) {
    run_rows({
        {"NeedsA", {0x30, 0x03, 0x80, 0x01, 0x01}, PASSES, "0"},
        {"NeedsA", {0x30, 0x03, 0x81, 0x01, 0x02},
         "error 17: D0066S: Presence constraint violated; check field 'a' (type: INTEGER) of PDU #2 'NeedsA'.\n",
         "70 2.1.0"},
        {"NoB", {0x30, 0x03, 0x80, 0x01, 0x01}, PASSES, "0"},
        {"NoB", {0x30, 0x06, 0x80, 0x01, 0x01, 0x81, 0x01, 0x02},
         "error 17: D0065S: Absence constraint violated; check field 'b' (type: INTEGER) of PDU #3 'NoB'.\n",
         "71 3.2.0"},
        {"OnlyA", {0x30, 0x03, 0x80, 0x01, 0x01}, PASSES, "0"},
        {"OnlyA", {0x30, 0x06, 0x80, 0x01, 0x01, 0x81, 0x01, 0x02},
         "error 17: D0065S: Absence constraint violated; check field 'b' (type: INTEGER) of PDU #4 'OnlyA'.\n",
         "71 4.2.0"},
        {"OnlyA", {0x30, 0x00},
         "error 17: D0066S: Presence constraint violated; check field 'a' (type: INTEGER) of PDU #4 'OnlyA'.\n",
         "70 4.1.0"},
        {"Fixed", {0x31, 0x03, 0x80, 0x01, 0x02}, PASSES, "0"},
        {"Fixed", {0x31, 0x06, 0x80, 0x01, 0x02, 0x81, 0x01, 0xFF},
         "error 17: D0065S: Absence constraint violated; check field 'y' (type: BOOLEAN) of PDU #6 'Fixed'.\n",
         "71 6.2.2"},
    });
}

TEST(InnerChecksCompiled, ComponentsAfterTheLastOneMentioned) {
    run_rows({
        {"Trail", {0x30, 0x03, 0x80, 0x01, 0x01}, PASSES, "0"},
        {"Trail", {0x30, 0x06, 0x80, 0x01, 0x01, 0x82, 0x01, 0x03}, 
         "error 17: D0065S: Absence constraint violated; check field 'c' (type: INTEGER) of PDU #13 'Trail'.\n",
         "71 13.3.0"},
        {"Trail", {0x30, 0x06, 0x80, 0x01, 0x01, 0x81, 0x01, 0x02}, 
         "error 17: D0065S: Absence constraint violated; check field 'b' (type: INTEGER) of PDU #13 'Trail'.\n",
         "71 13.2.0"},
        {"Pick3", {0x80, 0x01, 0x05}, PASSES, "0"},
        {"Pick3", {0x81, 0x01, 0xFF}, 
         "error 17: D0065S: Absence constraint violated; check field 'q' (type: BOOLEAN) of PDU #14 'Pick3'.\n",
         "71 14.2.0"},
        {"Pick3", {0x82, 0x00}, 
         "error 17: D0065S: Absence constraint violated; check field 'r' (type: NULL) of PDU #14 'Pick3'.\n",
         "71 14.3.0"},
    });
}

TEST(InnerChecksCompiled, ValueConstraintsOfComponents) {
    run_rows({
        {"SmallA", {0x30, 0x03, 0x80, 0x01, 0x02}, PASSES, "0"},
        {"SmallA", {0x30, 0x00}, PASSES, "0"},
        {"SmallA", {0x30, 0x03, 0x80, 0x01, 0x05},
         "error 17: D0062S: Value range constraint violated, value = 5; check field 'a' (type: INTEGER) of PDU #5 'SmallA'.\n",
         "77 5.1.5"},
        {"Fixed", {0x31, 0x03, 0x80, 0x01, 0x07},
         "error 17: D0062S: Value range constraint violated, value = 7; check field 'x' (type: INTEGER) of PDU #6 'Fixed'.\n",
         "77 6.1.7"},
    });
}

TEST(InnerChecksCompiled, ChoiceAlternatives) {
    run_rows({
        {"NotAlt1", {0x81, 0x01, 0xFF}, PASSES, "0"},
        {"NotAlt1", {0x80, 0x01, 0x05},
         "error 17: D0065S: Absence constraint violated; check field 'alt1' (type: INTEGER) of PDU #7 'NotAlt1'.\n",
         "71 7.1.0"},
        {"Alt2Only", {0x81, 0x01, 0x00}, PASSES, "0"},
        {"Alt2Only", {0x80, 0x01, 0x05},
         "error 17: D0065S: Absence constraint violated; check field 'alt1' (type: INTEGER) of PDU #8 'Alt2Only'.\n",
         "71 8.1.0"},
    });
}

} // namespace
