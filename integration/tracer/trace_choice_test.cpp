// The CHOICE walker of vyrPrintPER: the index in the root and among the extensions (X.691 23),
// the alternative on the CHOICE's line, an extension alternative inside its length-wrapped
// contents, and extensions the type does not know, listed with their lengths and octets.
#include "integration/tracer/trace_fixture.h"

namespace {

const char* const CHOICES = R"(Choices DEFINITIONS AUTOMATIC TAGS ::= BEGIN
C1 ::= CHOICE { only BOOLEAN }
C3 ::= CHOICE { a BOOLEAN, b INTEGER (0..7), c NULL }
CX ::= CHOICE { a BOOLEAN, b BOOLEAN, ..., c INTEGER (0..7) }
T3 ::= CHOICE { a INTEGER (0..7), b BOOLEAN, c INTEGER (0..3) }
TX3 ::= CHOICE { a INTEGER (0..7), b BOOLEAN, c INTEGER (0..3), ..., d BOOLEAN }
Holds ::= SEQUENCE { pick CHOICE { a BOOLEAN, b INTEGER (0..7), c NULL }, after BOOLEAN }
END)";

constexpr int32_t U = VYR_PER_UNALIGNED;
// Without a holder of unknown alternatives: an extension the type does not know is skipped.
constexpr const char* OPTIONS = "-per -uper -debug -norelaySafe";

TEST(TraceChoice, OneAlternativeReadsNoIndex) {
    trace_world w(CHOICES, {}, OPTIONS);
    trace_result r = w.trace("C1", "80", U, 0);
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_EQ(r.listing, "value C1 ::= \n  only : TRUE\n    --contents: <.1>\n--PDU padding: <0000000>\n");
    EXPECT_EQ(r.value, w.decode("C1", "80", U).value);
}

TEST(TraceChoice, RootIndexInTwoBits) {
    trace_world w(CHOICES, {}, OPTIONS);
    trace_result r = w.trace("C3", "68", U, VYR_PRINT_COMMENTS);
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_EQ(run_lines(r.listing),
              (std::vector<std::string>{"choice index: <.01> (index = 1)", "contents: <101>", "PDU padding: <000>"}));
    EXPECT_EQ(r.value, w.decode("C3", "68", U).value);
    trace_result bad = w.trace("C3", "C0", U, 0);
    EXPECT_NE(bad.rc, 0);
    EXPECT_NE(bad.message.find(message_number(7)), std::string::npos) << bad.message;
    // inside a SEQUENCE: the alternative on the CHOICE's line, the next component after it
    trace_result held = w.trace("Holds", "6C", U, 0);
    ASSERT_EQ(held.rc, 0) << held.message;
    EXPECT_NE(held.listing.find("  pick --choice value:\n    --choice index: <.01>\n    b : 5,\n"), std::string::npos)
        << held.listing;
    EXPECT_NE(held.listing.find("  after TRUE\n"), std::string::npos) << held.listing;
    EXPECT_EQ(held.value, w.decode("Holds", "6C", U).value);
}

// Three root alternatives, their index in 2 bits (X.691 23.6, 23.7), in both variants and in
// both listings, read as the decoder reads them:
//   T3 {a 5}: 00 101 -> 28.  {b TRUE}: 01 1 -> 60.  {c 2}: 10 10 -> A0.  index 3: 11 -> C0,
//   which names no alternative.
//   TX3 the same after the extension bit 0: 14, 30, 50; index 3: 0 11 -> 60 names no root
//   alternative either (an extension alternative comes only after the bit 1).
//   TX3 {d TRUE}: 1, the normally small number 0 (0 000000), the open type 01 80 -> 80 01 80.
//   An alternative this version does not know: 1 0 000001, 01 00 -> 81 01 00; or one numbered
//   2^32 (the normally small number as 1 and a semi-constrained number of 5 octets, aligned from
//   an octet boundary), then 01 80: C0 05 01 00 00 00 00 01 80 aligned,
//   C1 40 40 00 00 00 00 60 00 unaligned. Both are listed and skipped, never taken for d.
TEST(TraceChoice, RootAndExtensionIndexesAsTheDecoderReadsThem) {
    trace_world w(CHOICES, {}, OPTIONS);
    struct row {
        const char* type;
        const char* aligned;
        const char* unaligned;
        const char* value;   // null: refused with `message`, or skipped as unknown with no message
        const char* message; // after the message's letter
    };
    const row rows[] = {
        {"T3", "28", "28", "a : 5", nullptr},
        {"T3", "60", "60", "b : TRUE", nullptr},
        {"T3", "A0", "A0", "c : 2", nullptr},
        {"T3", "C0", "C0", nullptr, "0009S: Out-of-range CHOICE selector: 4;"},
        {"TX3", "14", "14", "a : 5", nullptr},
        {"TX3", "30", "30", "b : TRUE", nullptr},
        {"TX3", "50", "50", "c : 2", nullptr},
        {"TX3", "60", "60", nullptr, "0009S: Out-of-range CHOICE selector: 4;"},
        {"TX3", "80 01 80", "80 01 80", "d : TRUE", nullptr},
        {"TX3", "81 01 00", "81 01 00", nullptr, nullptr},
        {"TX3", "C0 05 01 00 00 00 00 01 80", "C1 40 40 00 00 00 00 60 00", nullptr, nullptr},
    };
    for (const row& r : rows) {
        for (int32_t rules : {VYR_PER_ALIGNED, VYR_PER_UNALIGNED}) {
            const char* hex = rules == VYR_PER_ALIGNED ? r.aligned : r.unaligned;
            for (bool xml : {false, true}) {
                SCOPED_TRACE(std::string(r.type) + " " + hex + (xml ? " xml" : "") + " " + std::to_string(rules));
                w.xml_listing = xml;
                trace_result traced = w.trace(r.type, hex, rules, 0);
                per_result decoded = w.decode(r.type, hex, rules);
                if (r.message) {
                    EXPECT_NE(traced.rc, 0) << traced.listing;
                    EXPECT_EQ(traced.message.find(r.message), 1u) << traced.message;
                    EXPECT_EQ(traced.message, decoded.message);
                    continue;
                }
                ASSERT_EQ(traced.rc, 0) << traced.message << traced.listing;
                EXPECT_EQ(decoded.rc, 0) << decoded.message;
                if (r.value) {
                    EXPECT_EQ(traced.value, r.value);
                    EXPECT_EQ(decoded.value, r.value);
                    // the listing names the alternative as the skipped rows must not name d
                    std::string alternative(r.value, 1);
                    EXPECT_NE(traced.listing.find(xml ? "\"" + alternative + "\"" : alternative + " : "),
                              std::string::npos)
                        << traced.listing;
                } else {
                    EXPECT_NE(traced.listing.find(xml ? "[unknown extension]" : "--<unknown extension>"),
                              std::string::npos)
                        << traced.listing;
                    EXPECT_EQ(traced.listing.find(xml ? "\"d\"" : "d : "), std::string::npos) << traced.listing;
                }
            }
        }
    }
    w.xml_listing = false;
}

TEST(TraceChoice, ExtensionAlternativeInsideItsWrappedContents) {
    trace_world w(CHOICES, {}, OPTIONS);
    trace_result r = w.trace("CX", "80 01 A0", U, 0);
    ASSERT_EQ(r.rc, 0) << r.message << r.listing;
    EXPECT_EQ(run_lines(r.listing),
              (std::vector<std::string>{"extension flag: <.1>", "choice index size flag: <0>", "choice index: <000000>",
                                        "extension length: <.00000001>", "contents: <.101>", "trailing bits: <00000>"}))
        << r.listing;
    EXPECT_EQ(r.value, w.decode("CX", "80 01 A0", U).value);
}

// An octet more than the alternative takes (X.691 11.2: the contents are exactly its
// encoding): message 106 at the end of the contents, with nothing of the alternative left
// allocated (the sanitizer build sees a leak).
TEST(TraceChoice, ExtensionAlternativeWithAnOctetLeftOver) {
    trace_world w(CHOICES, {}, OPTIONS);
    trace_result r = w.trace("CX", "80 02 A0 00", U, 0);
    EXPECT_NE(r.rc, 0) << r.listing;
    EXPECT_NE(r.message.find(message_number(106)), std::string::npos) << r.message;
}

TEST(TraceChoice, UnknownExtensionIsListedAndSkipped) {
    trace_world w(CHOICES, {}, OPTIONS);
    trace_result r = w.trace("CX", "85 02 AB CD", U, 0);
    ASSERT_EQ(r.rc, 0) << r.message << r.listing;
    EXPECT_NE(r.listing.find("  --<unknown extension> : 'ABCD'H\n"), std::string::npos) << r.listing;
    EXPECT_EQ(run_lines(r.listing),
              (std::vector<std::string>{"extension flag: <.1>", "choice index size flag: <0>", "choice index: <000101>",
                                        "extension length: <.00000010>", "contents: <.10101011 .11001101>"}))
        << r.listing;
    EXPECT_EQ(w.decode("CX", "85 02 AB CD", U).rc, 0);
}

TEST(TraceChoice, LongUnknownExtensionInTwoPieces) {
    trace_world w(CHOICES, {}, OPTIONS);
    // 70000 octets: a fragment of 4 x 16K (C4) and 4464 octets (91 70)
    std::string hex = "85 C4";
    for (int i = 0; i < 65536; ++i) hex += " 11";
    hex += " 91 70";
    for (int i = 0; i < 4464; ++i) hex += " 22";
    w.world()->chopLength = 2;
    trace_result r = w.trace("CX", hex.c_str(), U, 0);
    w.world()->chopLength = 0;
    ASSERT_EQ(r.rc, 0) << r.message;
    // one record per piece, the first after the CHOICE's colon
    EXPECT_NE(r.listing.find("  --<unknown extension> : '11 ...'H\n"), std::string::npos) << r.listing;
    EXPECT_NE(r.listing.find("  --<unknown extension> '22 ...'H\n"), std::string::npos) << r.listing;
    EXPECT_EQ(run_lines(r.listing),
              (std::vector<std::string>{"extension flag: <.1>", "choice index size flag: <0>", "choice index: <000101>",
                                        "extension length: <.11000100>", "contents: <.00010001 .00010001...>",
                                        "extension length: <.10010001.01110000>",
                                        "contents: <.00100010 .00100010...>"}))
        << r.listing.substr(0, 2000);
}

} // namespace
