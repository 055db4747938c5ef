// The REAL and time-string walkers of vyrPrintPER, row by row: the bit runs each value is read
// in, the record's value text, the decoded value, and the messages of encodings that break the
// canonical forms. Encodings worked out from X.691 (11.9 unconstrained length determinants,
// 21 REAL: the length then the X.690 contents octets; 31 and 30.5.4 the time types as
// VisibleString, 7-bit characters UNALIGNED, 8-bit ALIGNED) and X.690 8.5 (REAL contents):
//   80 01 03: binary, base 2, one exponent octet 01, mantissa 03 -> 3 x 2^1 = 6.
//   80 00 02: an even mantissa (X.690 11.3.1 asks an odd one) -> 106 unless relaxed (2).
//   81 00 01 03: a two-octet exponent 00 01 whose first 9 bits are 0 -> 93 unless relaxed.
//   83 00 ...: an exponent-length octet of 0 -> 106.
//   03 31 45 32: NR3 "1E2" -> 100; 02 31 2E 35: NR2 "1.5"; 01 31 2E: NR1 with a mark -> 109.
//   40, 41, 42, 43: PLUS-INFINITY, MINUS-INFINITY, NOT-A-NUMBER, minus zero; 40 00 -> 106;
//   a first octet 04 is a reserved form -> 113.
//   1e300 = 1681218273811815 x 2^946: 81 03 B2 05 F9 0F 22 00 1D 67 (length 0A); into a float
//   field -> 128.
//   GeneralizedTime "20180517123456.7Z" (17 characters): length 11, then 17 octets ALIGNED or
//   17 x 7 = 119 bits UNALIGNED: 11 64 C1 8B 86 0D 58 B7 62 C9 9B 46 AD 97 37 B4.
//   UTCTime "180517123456.7Z": 0F and its 15 octets (ALIGNED): no fraction in a UTCTime -> 106.
//   GeneralizedTime "2018131712" (month 13): 0A and its 10 octets -> 73 unless CONSTRAIN.
#include <string>
#include <vector>

#include "integration/tracer/trace_fixture.h"
#include "runtime/core/table_access.h"

namespace {

const char* const REALS = R"(RealTimes DEFINITIONS AUTOMATIC TAGS ::= BEGIN
R ::= REAL
B ::= REAL
F ::= REAL
D ::= REAL --<DECIMAL>--
M ::= REAL --<MIXED>--
G ::= GeneralizedTime
U ::= UTCTime
Pair ::= SEQUENCE { r REAL, b BOOLEAN }
END)";

constexpr int32_t A = VYR_PER_ALIGNED;
constexpr int32_t U = VYR_PER_UNALIGNED;

struct real_row {
    const char* what;
    const char* type;
    const char* hex;
    int32_t rules;
    uint32_t decoding_flags;
    int32_t message;                // 0, or the row of the message the trace ends with
    const char* value_text;         // the record's value text (rc 0), or a text of the message
    std::vector<std::string> runs;  // the run lines (rc 0)
};

const std::string GT_UNALIGNED = "11 64 C1 8B 86 0D 58 B7 62 C9 9B 46 AD 97 37 B4";
const std::string GT_ALIGNED = "11 32 30 31 38 30 35 31 37 31 32 33 34 35 36 2E 37 5A";
const std::string UTC_ALIGNED = "0F 31 38 30 35 31 37 31 32 33 34 35 36 2E 37 5A";

const real_row ROWS[] = {
    {"length 0 is zero, no form octet", "R", "00", A, 0, 0, "0", {"length: <.00000000>"}},
    {"length 0 into a double", "B", "00", U, 0, 0, "0", {"length: <.00000000>"}},
    {"length 0 as text", "D", "00", A, 0, 0, "0", {"length: <.00000000>"}},
    {"binary 3 x 2^1", "R", "03 80 01 03", A, 0, 0, "6E0",
     {"length: <.00000011>", "type of real number encoding: <.10000000>", "exponent: <.00000001>",
      "mantissa: <.00000011>"}},
    {"binary into a double, unaligned reads the same octets", "B", "03 80 01 03", U, 0, 0, "6E0",
     {"length: <.00000011>", "type of real number encoding: <.10000000>", "exponent: <.00000001>",
      "mantissa: <.00000011>"}},
    {"even mantissa", "R", "03 80 00 02", A, 0, 106, "misencoded", {}},
    {"even mantissa, relaxed", "R", "03 80 00 02", A, VYR_RELAXED, 0, "2E0",
     {"length: <.00000011>", "type of real number encoding: <.10000000>", "exponent: <.00000000>",
      "mantissa: <.00000010>"}},
    {"exponent needlessly long", "R", "04 81 00 01 03", A, 0, 93, "Exponent needlessly long", {}},
    {"exponent length octet 0", "R", "04 83 00 01 03", A, 0, 106, "misencoded", {}},
    {"decimal NR3 into a double", "B", "04 03 31 45 32", A, 0, 0, "1E2",
     {"length: <.00000100>", "type of real number encoding: <.00000011>",
      "contents: <.00110001 .01000101 .00110010>"}},
    {"decimal NR3 kept as text", "D", "04 03 31 45 32", A, 0, 0, "1E2",
     {"length: <.00000100>", "type of real number encoding: <.00000011>",
      "contents: <.00110001 .01000101 .00110010>"}},
    {"decimal NR2 in the mixed form", "M", "04 02 31 2E 35", A, 0, 0, "1.5",
     {"length: <.00000100>", "type of real number encoding: <.00000010>",
      "contents: <.00110001 .00101110 .00110101>"}},
    {"NR1 with a decimal mark", "R", "03 01 31 2E", A, 0, 109, "NR1", {}},
    {"not a number in a double", "B", "01 42", A, 0, 0, "NOT_A_NUMBER",
     {"length: <.00000001>", "type of real number encoding: <.01000010>"}},
    {"plus infinity as text", "D", "01 40", A, 0, 0, "PLUS_INFINITY",
     {"length: <.00000001>", "type of real number encoding: <.01000000>"}},
    {"minus zero in the mixed form", "M", "01 43", A, 0, 0, "-0",
     {"length: <.00000001>", "type of real number encoding: <.01000011>"}},
    {"special value with more octets", "R", "02 40 00", A, 0, 106, "misencoded", {}},
    {"reserved form", "R", "02 04 30", A, 0, 113, "Reserved real encoding", {}},
    {"1e300 into a double", "B", "0A 81 03 B2 05 F9 0F 22 00 1D 67", A, 0, 0, "1E300",
     {"length: <.00001010>", "type of real number encoding: <.10000001>", "exponent: <.00000011.10110010>",
      "mantissa: <.00000101.11111001.00001111.00100010.00000000.00011101.01100111>"}},
    {"GeneralizedTime, 17 characters in 7 bits", "G", GT_UNALIGNED.c_str(), U, 0, 0, "", {}},
    {"GeneralizedTime, 17 octets aligned", "G", GT_ALIGNED.c_str(), A, 0, 0, "", {}},
    // the time text scanner refuses a fraction in a UTCTime (X.680 47.3 has none) before any
    // field range is tested, whatever CONSTRAIN says
    {"UTCTime with a fraction", "U", UTC_ALIGNED.c_str(), A, 0, 106, "misencoded", {}},
    {"UTCTime with a fraction, CONSTRAIN", "U", UTC_ALIGNED.c_str(), A, CONSTRAIN, 106, "misencoded", {}},
    {"UTCTime to the second", "U", "0D 31 38 30 35 31 37 31 32 33 34 35 36 5A", A, 0, 0, "", {}},
    {"month 13", "G", "0A 32 30 31 38 31 33 31 37 31 32", A, 0, 73, "Month = 13", {}},
    {"month 13, CONSTRAIN", "G", "0A 32 30 31 38 31 33 31 37 31 32", A, CONSTRAIN, 0, "", {}},
    {"time text of 32 characters", "G", "20", A, 0, 106, "misencoded", {}},
    {"time text that does not scan", "G", "03 31 32 33", A, 0, 106, "misencoded", {}},
};

// The compiler holds REAL as the mixed form (kind 60) here: B becomes a C double and F a C
// float (kind 7).
void binary_reals(std::vector<ct_type_entry>& types) {
    for (ct_type_entry& t : types) {
        if (!t.name) continue;
        std::string name = name_prefix_skip(t.name);
        if (name != "B" && name != "F") continue;
        t.kind = K_REAL;
        t.c_size = t.aux_word = name == "B" ? 8 : 4;
    }
}

// The value text of the last field record the hook saw.
std::string last_field_text() {
    for (auto it = seen_records().rbegin(); it != seen_records().rend(); ++it)
        if (it->kind == TR_FIELD) return it->value_text;
    return "";
}

TEST(TraceRealTime, RowsReadTheirRunsAndDecodeTheValue) {
    trace_world w(REALS, binary_reals);
    for (const real_row& row : ROWS) {
        SCOPED_TRACE(row.what);
        trace_result r = w.trace(row.type, row.hex, row.rules, VYR_PRINT_OFFSET, row.decoding_flags, recording_hook);
        if (row.message != 0) {
            EXPECT_NE(r.rc, 0) << r.listing;
            EXPECT_NE(r.message.find(message_number(row.message)), std::string::npos) << r.message;
            EXPECT_NE(r.message.find(row.value_text), std::string::npos) << r.message;
            // the listing ends with the value marked as not decoded
            EXPECT_NE(r.listing.find("<value not decoded>"), std::string::npos) << r.listing;
            continue;
        }
        ASSERT_EQ(r.rc, 0) << r.message << "\n" << r.listing;
        if (*row.value_text) {
            EXPECT_EQ(last_field_text(), row.value_text) << r.listing;
        }
        if (!row.runs.empty()) {
            EXPECT_EQ(run_lines(r.listing), row.runs) << r.listing;
        }
        // the value the plain decoder gives is the same
        per_result plain = w.decode(row.type, row.hex, row.rules, row.decoding_flags);
        ASSERT_EQ(plain.rc, 0) << plain.message;
        EXPECT_EQ(plain.value, r.value);
    }
}

TEST(TraceRealTime, FloatFieldRefusesValuesBeyondTheLargestFloat) {
    trace_world w(REALS, binary_reals);
    trace_result big = w.trace("F", "0A 81 03 B2 05 F9 0F 22 00 1D 67", A, 0);
    EXPECT_NE(big.rc, 0) << big.listing;
    EXPECT_NE(big.message.find(message_number(128)), std::string::npos) << big.message;
    trace_result six = w.trace("F", "03 80 01 03", A, 0, 0, recording_hook);
    ASSERT_EQ(six.rc, 0) << six.message;
    EXPECT_EQ(last_field_text(), "6E0");
    EXPECT_EQ(six.value, w.decode("F", "03 80 01 03", A).value);
}

TEST(TraceRealTime, TimeCharactersAreOctetsAlignedAndSevenBitsUnaligned) {
    trace_world w(REALS);
    trace_result aligned = w.trace("G", GT_ALIGNED.c_str(), A, VYR_PRINT_OFFSET);
    ASSERT_EQ(aligned.rc, 0) << aligned.message;
    // one length octet and 17 content octets
    EXPECT_NE(aligned.listing.find("LENGTH: 18,0"), std::string::npos) << aligned.listing;
    std::vector<std::string> runs = run_lines(aligned.listing);
    ASSERT_EQ(runs.size(), 2u) << aligned.listing;
    EXPECT_EQ(runs[1].substr(0, 21), "contents: <.00110010 ");
    trace_result unaligned = w.trace("G", GT_UNALIGNED.c_str(), U, VYR_PRINT_OFFSET);
    ASSERT_EQ(unaligned.rc, 0) << unaligned.message;
    // 8 + 119 bits, then one bit of PDU padding
    EXPECT_NE(unaligned.listing.find("LENGTH: 15,7"), std::string::npos) << unaligned.listing;
    EXPECT_EQ(unaligned.value, aligned.value);
    EXPECT_NE(unaligned.value.find("20180517123456.700Z"), std::string::npos) << unaligned.value;
}

TEST(TraceRealTime, RealInsideASequenceIsFollowedByTheNextField) {
    trace_world w(REALS);
    // r = 6 (03 80 01 03), b TRUE: 1 and 7 bits of PDU padding
    trace_result r = w.trace("Pair", "03 80 01 03 80", A, VYR_PRINT_OFFSET, 0, recording_hook);
    ASSERT_EQ(r.rc, 0) << r.message << r.listing;
    EXPECT_EQ(run_lines(r.listing),
              (std::vector<std::string>{"length: <.00000011>", "type of real number encoding: <.10000000>",
                                        "exponent: <.00000001>", "mantissa: <.00000011>", "contents: <.1>",
                                        "PDU padding: <0000000>"}));
    EXPECT_EQ(r.value, w.decode("Pair", "03 80 01 03 80", A).value);
}

} // namespace
