// The CHOICE walker of vyrPrintPER: the index in the root and among the extensions (X.691 23),
// the alternative on the CHOICE's line, an extension alternative inside its length-wrapped
// contents, and extensions the type does not know, listed with their lengths and octets.
#include "integration/tracer/trace_fixture.h"

namespace {

const char* const CHOICES = R"(Choices DEFINITIONS AUTOMATIC TAGS ::= BEGIN
C1 ::= CHOICE { only BOOLEAN }
C3 ::= CHOICE { a BOOLEAN, b INTEGER (0..7), c NULL }
CX ::= CHOICE { a BOOLEAN, b BOOLEAN, ..., c INTEGER (0..7) }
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
