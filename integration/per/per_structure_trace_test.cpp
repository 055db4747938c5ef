// The trace lines (DEBUGPDU) of PER constructed values: a SEQUENCE's line with the number of
// root components its encoding holds, a CHOICE's line with its index, a list's line with its
// count (one per fragment of a fragmented count), an open type's line with its length and
// octets, and the lines of the parts one level deeper. Encoding and decoding show the same
// lines. The counts and lengths are worked out from the X.691 encodings in the comments.
#include <gtest/gtest.h>

#include <string>

#include "integration/per/per_fixture.h"
#include "runtime/codecs/per/per_dispatch.h"

namespace {

constexpr int32_t A = VYR_PER_ALIGNED;
constexpr int32_t U = VYR_PER_UNALIGNED;

class PerStructureTrace : public ::testing::Test {
protected:
    per_world w{"per_structures.asn"};

    // "#<pdu> " for the PDU line of `type`.
    std::string pdu_mark(const char* type) { return "#" + std::to_string(w.pdu_of(type)) + " "; }
};

struct trace_case {
    const char* what;
    const char* type;
    const char* notation;
    int32_t rules;
    const char* hex;
    const char* lines;   // the lines after the PDU mark
};

const trace_case cases[] = {
    // Opt {a 5, b TRUE}: preamble 10 (b present, c absent), a 101, b 1 -> 1010 1100 (AC), 6
    // bits. Two root components are encoded: a and b.
    {"sequence", "Opt", "{ a 5, b TRUE }", U, "AC",
     "Opt SEQUENCE [fieldcount (not encoded) = 2]\n"
     "  a INTEGER\n    5\n"
     "  b BOOLEAN\n    TRUE\n"
     "Total encoded length = 0.6\n"},
    // Opt {a 1, c 2}: preamble 01, a 001, c 010 -> 0100 1010 (4A), 8 bits.
    {"sequence with a DEFAULT component", "Opt", "{ a 1, c 2 }", A, "4A",
     "Opt SEQUENCE [fieldcount (not encoded) = 2]\n"
     "  a INTEGER\n    1\n"
     "  c INTEGER\n    2\n"
     "Total encoded length = 1.0\n"},
    // Ext {a 5, b TRUE} ALIGNED D0 10 01 80 (32 bits): the type has extension additions, so
    // the count is of the root: a alone; the addition b follows at the components' level.
    {"extension addition", "Ext", "{ a 5, b TRUE }", A, "D0 10 01 80",
     "Ext SEQUENCE [root fieldcount (not encoded) = 1]\n"
     "  a INTEGER\n    5\n"
     "  b BOOLEAN\n    TRUE\n"
     "Total encoded length = 4.0\n"},
    // Ch b : 3: the index 1 in two bits, then 011 -> 0101 1 (58), 5 bits.
    {"choice", "Ch", "b : 3", A, "58",
     "Ch CHOICE [index = 1]\n"
     "  b INTEGER\n    3\n"
     "Total encoded length = 0.5\n"},
    // ChExt c : NULL: 1, the extension index 0 as 0 000000, the open type 01 00 (24 bits).
    {"extension alternative", "ChExt", "c : NULL", U, "80 01 00",
     "ChExt CHOICE [index = 0]\n"
     "  c NULL\n    NULL\n"
     "Total encoded length = 3.0\n"},
    // Ranged {1, 2}: the count 2 - 1 in 4 bits (0001), then 001 010 -> 12 80 (10 bits).
    {"list with a counted size", "Ranged", "{ 1, 2 }", U, "12 80",
     "Ranged SEQUENCE OF [count = 2]\n"
     "  #1 INTEGER\n    1\n"
     "  #2 INTEGER\n    2\n"
     "Total encoded length = 1.2\n"},
    // Fixed3 {1, 2, 3}: SIZE (3), the count is not encoded; 001 010 011 -> 29 80 (9 bits).
    {"list of a fixed size", "Fixed3", "{ 1, 2, 3 }", A, "29 80",
     "Fixed3 SEQUENCE OF [count (not encoded) = 3]\n"
     "  #1 INTEGER\n    1\n"
     "  #2 INTEGER\n    2\n"
     "  #3 INTEGER\n    3\n"
     "Total encoded length = 1.1\n"},
};

TEST_F(PerStructureTrace, EncodeAndDecodeShowTheSameLines) {
    for (const trace_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string expected = pdu_mark(c.type) + c.lines;
        per_result e = w.encode(c.type, c.notation, c.rules, DEBUGPDU);
        ASSERT_EQ(e.rc, 0) << e.message;
        EXPECT_EQ(e.hex, c.hex);
        EXPECT_EQ(e.trace, expected);
        per_result d = w.decode(c.type, c.hex, c.rules, DEBUGPDU);
        ASSERT_EQ(d.rc, 0) << d.message;
        EXPECT_EQ(d.trace, expected);
    }
}

// A component's line shows its own identifier, a list element its number, even right after a
// named line; the nested SEQUENCE's components are one level deeper again. The annex record's
// children: the count 2, then two SETs of a Name and a date (X.691 A.1).
TEST_F(PerStructureTrace, NestedLinesOfTheAnnexRecord) {
    const char* record =
        "{ name { givenName \"John\", initial \"P\", familyName \"Smith\" }, title \"Director\", number 51, "
        "dateOfHire \"19710917\", nameOfSpouse { givenName \"Mary\", initial \"T\", familyName \"Smith\" }, "
        "children { { name { givenName \"Ralph\", initial \"T\", familyName \"Smith\" }, dateOfBirth \"19571111\" }, "
        "{ name { givenName \"Susan\", initial \"B\", familyName \"Jones\" }, dateOfBirth \"19590717\" } } }";
    per_result e = w.encode("PersonnelRecord", record, A, DEBUGPDU);
    ASSERT_EQ(e.rc, 0) << e.message;
    // All six components are encoded (children's preamble bit is 1).
    EXPECT_EQ(e.trace.rfind(pdu_mark("PersonnelRecord") + "PersonnelRecord SET [fieldcount (not encoded) = 6]\n", 0),
              0u)
        << e.trace;
    const char* pieces[] = {
        "\n  name Name SEQUENCE [fieldcount (not encoded) = 3]\n    givenName VisibleString [length = 4.0]\n",
        "\n  children SEQUENCE OF [count = 2]\n    #1 ChildInformation SET [fieldcount (not encoded) = 2]\n"
        "      name Name SEQUENCE [fieldcount (not encoded) = 3]\n",
        "\n    #2 ChildInformation SET [fieldcount (not encoded) = 2]\n",
        "\nTotal encoded length = 94.0\n",
    };
    per_result d = w.decode("PersonnelRecord", e.hex.c_str(), A, DEBUGPDU);
    ASSERT_EQ(d.rc, 0) << d.message;
    for (const char* piece : pieces) {
        EXPECT_NE(e.trace.find(piece), std::string::npos) << piece << "\n" << e.trace;
        EXPECT_NE(d.trace.find(piece), std::string::npos) << piece << "\n" << d.trace;
    }
    EXPECT_EQ(e.trace, d.trace);
}

// An element line right after a named line shows its number, not that line's identifier.
// S {a 5, l {TRUE}} UNALIGNED: a 101, the count 00000001, TRUE 1 -> 1010 0000 0011 (A0 30),
// 12 bits.
TEST(PerStructureTraceInline, ElementAfterANamedLineShowsItsNumber) {
    per_world w("Inline DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                "S ::= SEQUENCE { a INTEGER (0..7), l SEQUENCE OF BOOLEAN }\nEND\n");
    std::string expected = "#" + std::to_string(w.pdu_of("S")) +
                           " S SEQUENCE [fieldcount (not encoded) = 2]\n"
                           "  a INTEGER\n    5\n"
                           "  l SEQUENCE OF [count = 1]\n"
                           "    #1 BOOLEAN\n      TRUE\n"
                           "Total encoded length = 1.4\n";
    per_result e = w.encode("S", "{ a 5, l { TRUE } }", U, DEBUGPDU);
    ASSERT_EQ(e.rc, 0) << e.message;
    EXPECT_EQ(e.hex, "A0 30");
    EXPECT_EQ(e.trace, expected);
    per_result d = w.decode("S", "A0 30", U, DEBUGPDU);
    ASSERT_EQ(d.rc, 0) << d.message;
    EXPECT_EQ(d.trace, expected);
}

// A fragmented count: one line per fragment header. Unbounded with 16384 elements of 3 bits:
// the header C1 (one block of 16K, X.691 11.9.3.8), 6144 octets of elements, then the final
// length 00.
TEST_F(PerStructureTrace, FragmentedCountHasALinePerFragment) {
    std::string hex = "C1" + std::string(2 * 6144, '0') + "00";
    per_result d = w.decode("Unbounded", hex.c_str(), A, DEBUGPDU);
    ASSERT_EQ(d.rc, 0) << d.message;
    std::string head = pdu_mark("Unbounded") + "Unbounded SEQUENCE OF [count = 16384 fragment = 1]\n";
    EXPECT_EQ(d.trace.rfind(head, 0), 0u) << d.trace.substr(0, 200);
    std::string tail = "  #16384 INTEGER\n    0\n" + pdu_mark("Unbounded") +
                       "Unbounded SEQUENCE OF [count = 0 fragment = 2]\nTotal encoded length = 6146.0\n";
    ASSERT_GE(d.trace.size(), tail.size());
    EXPECT_EQ(d.trace.substr(d.trace.size() - tail.size()), tail);
}

// An open type's line: its length in bits and its octets in hexadecimal. Wrapper {id 5, body
// AB CD} ALIGNED: 101 padded, the length 02, AB CD (X.691 11.2).
TEST_F(PerStructureTrace, OpenTypeShowsItsLengthAndOctets) {
    per_result again;
    per_result d = w.decode_pdu(w.pdu_of("Wrapper"), "A0 02 AB CD", A, DEBUGPDU, [&](void* value) {
        again = w.encode_value(w.pdu_of("Wrapper"), value, A, DEBUGPDU);
    });
    ASSERT_EQ(d.rc, 0) << d.message;
    ASSERT_EQ(again.rc, 0) << again.message;
    EXPECT_EQ(again.hex, "A0 02 AB CD");
    for (const std::string& trace : {d.trace, again.trace}) {
        EXPECT_EQ(trace.rfind(pdu_mark("Wrapper") + "Wrapper SEQUENCE [fieldcount (not encoded) = 2]\n  id INTEGER\n"
                                                    "    5\n  body ",
                              0),
                  0u)
            << trace;
        EXPECT_NE(trace.find(" [length = 2.0]\n    0xabcd\nTotal encoded length = 4.0\n"), std::string::npos)
            << trace;
    }
}

} // namespace
