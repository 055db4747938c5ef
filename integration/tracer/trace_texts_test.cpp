// The texts of the listing: the bits of a run (groups, octet marks, hexadecimal octets, the
// content limit), the layout options, the type information and the value texts.
#include "integration/tracer/trace_fixture.h"

namespace {

const char* const TEXTS = R"(Texts DEFINITIONS AUTOMATIC TAGS ::= BEGIN
T ::= SEQUENCE { a INTEGER (0..7), b BOOLEAN }
Twelve ::= SEQUENCE { f INTEGER (0..15), v INTEGER (0..4095) }
Opt ::= SEQUENCE { x INTEGER (0..255) OPTIONAL, flag BOOLEAN DEFAULT TRUE, e ENUMERATED { a, b, ..., c } }
Named ::= INTEGER { five(5), six(6) } (0..7)
Wide ::= INTEGER (0..18446744073709551615)
Defaults ::= SEQUENCE { r REAL DEFAULT 1.5, g GeneralizedTime DEFAULT "20240102030405Z",
                        u UTCTime DEFAULT "991231235958Z", h INTEGER --<HUGE>-- DEFAULT 12345678901234567890 }
END)";

constexpr int32_t A = VYR_PER_ALIGNED;
constexpr int32_t U = VYR_PER_UNALIGNED;

// The run line of field `identifier` ("contents: <...>").
std::string field_run(const std::string& listing, const std::string& identifier) {
    size_t at = listing.find("  " + identifier + " ");
    if (at == std::string::npos) return "";
    size_t run = listing.find("--contents: ", at);
    size_t end = listing.find('\n', run);
    return run == std::string::npos ? "" : listing.substr(run, end - run);
}

TEST(TraceTexts, BitsOfARunThatStartsInsideAnOctet) {
    trace_world w(TEXTS);
    trace_result plain = w.trace("Twelve", "0A BC", U, 0);
    ASSERT_EQ(plain.rc, 0) << plain.message;
    EXPECT_EQ(field_run(plain.listing, "v"), "--contents: <1010.1011 1100>") << plain.listing;
    trace_result hex = w.trace("Twelve", "0A BC", U, VYR_HEXBYTES);
    ASSERT_EQ(hex.rc, 0) << hex.message;
    EXPECT_EQ(field_run(hex.listing, "v"), "--contents: <1010>.BC") << hex.listing;
    // a whole octet on a boundary prints without brackets
    trace_result octet = w.trace("Wide", "E0 80 00 00 00 00 00 00 00", A, VYR_HEXBYTES);
    ASSERT_EQ(octet.rc, 0) << octet.message;
    EXPECT_NE(octet.listing.find("--contents: .80.00.00.00.00.00.00.00\n"), std::string::npos) << octet.listing;
}

TEST(TraceTexts, ContentLimitCutsRunsAndValues) {
    trace_world w(TEXTS);
    w.world()->chopLength = 1;
    trace_result r = w.trace("Twelve", "0A BC", U, 0);
    w.world()->chopLength = 0;
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_EQ(field_run(r.listing, "v"), "--contents: <1010.1011...>") << r.listing;
    // the value 2748 cut to one character
    EXPECT_NE(r.listing.find("  v 2...\n"), std::string::npos) << r.listing;
}

TEST(TraceTexts, LayoutOptions) {
    trace_world w(TEXTS);
    trace_result no_braces = w.trace("T", "B0", U, VYR_NOBRACES);
    ASSERT_EQ(no_braces.rc, 0) << no_braces.message;
    EXPECT_EQ(no_braces.listing, "value T ::= \n  a 5,\n    --contents: <.101>\n  b TRUE\n    --contents: <1>\n"
                                 "--PDU padding: <0000>\n");
    trace_result values = w.trace("T", "B0", U, VYR_ASN_ONLY);
    ASSERT_EQ(values.rc, 0) << values.message;
    EXPECT_EQ(values.listing, "value T ::= \n{\n  a 5,\n  b TRUE\n}\n");
    trace_result names = w.trace("T", "B0", U, VYR_ASN_ONLY | VYR_PRINT_ABSREF);
    ASSERT_EQ(names.rc, 0) << names.message;
    EXPECT_NE(names.listing.find("  a 5,\n    --FULL NAME: a\n"), std::string::npos) << names.listing;
}

TEST(TraceTexts, TypeInformation) {
    trace_world w(TEXTS);
    // x = 5 present, flag absent (its DEFAULT), e = b: 1 0 | 00000101 | 0 01
    trace_result r = w.trace("Opt", "81 50", U, VYR_PRINT_TYPE_INFO | VYR_PRINT_COMMENTS);
    ASSERT_EQ(r.rc, 0) << r.message << r.listing;
    EXPECT_NE(r.listing.find("--TYPE INFORMATION: INTEGER (0..255) OPTIONAL\n"), std::string::npos) << r.listing;
    EXPECT_NE(r.listing.find("--TYPE INFORMATION: ENUMERATED {a,b,...,c}\n"), std::string::npos) << r.listing;
    EXPECT_NE(r.listing.find("--TYPE INFORMATION: SEQUENCE\n"), std::string::npos) << r.listing;
    // the presence bits are described under the bit-map
    EXPECT_NE(r.listing.find("--preamble: <.10>\n    --bit #0 = 1: 'x' is present\n    --bit #1 = 0: 'flag' is absent"),
              std::string::npos)
        << r.listing;
    EXPECT_EQ(r.value, w.decode("Opt", "81 50", U).value);
    // flag present: its DEFAULT shows, without OPTIONAL
    trace_result with_flag = w.trace("Opt", "C1 68", U, VYR_PRINT_TYPE_INFO);
    ASSERT_EQ(with_flag.rc, 0) << with_flag.message;
    EXPECT_NE(with_flag.listing.find("--TYPE INFORMATION: BOOLEAN DEFAULT TRUE\n"), std::string::npos)
        << with_flag.listing;
}

// The DEFAULT values of REAL, the useful times and a huge INTEGER, each present in the
// encoding so that its type information is shown. UNALIGNED PER (X.691): 1111 presence
// bits; r 0 (length 0); g and u with a length octet and 7-bit characters; h length 1, 01.
TEST(TraceTexts, DefaultsOfRealTimeAndHugeKinds) {
    trace_world w(TEXTS);
    trace_result r = w.trace("Defaults",
                             "F0 00 F6 4C 19 34 60 C5 83 26 0C D8 34 60 D6 D0 6B 26 8C 18 B0 64 C1 9B 06 8C 1A DA 01 01",
                             U, VYR_PRINT_TYPE_INFO);
    ASSERT_EQ(r.rc, 0) << r.message << r.listing;
    for (const char* line : {"--TYPE INFORMATION: REAL DEFAULT 15E-1\n",
                             "--TYPE INFORMATION: GeneralizedTime DEFAULT \"20240102030405.000Z\"\n",
                             "--TYPE INFORMATION: UTCTime DEFAULT \"991231235958Z\"\n",
                             "--TYPE INFORMATION: INTEGER -<HUGE>- DEFAULT 12345678901234567890\n"})
        EXPECT_NE(r.listing.find(line), std::string::npos) << line << r.listing;
}

TEST(TraceTexts, ValueTexts) {
    trace_world w(TEXTS);
    trace_result named = w.trace("Named", "A0", U, 0);
    ASSERT_EQ(named.rc, 0) << named.message;
    EXPECT_EQ(named.listing.substr(0, 17), "value Named ::=  ");
    EXPECT_NE(named.listing.find(" five\n"), std::string::npos) << named.listing;
    trace_result wide = w.trace("Wide", "80 00 00 00 00 00 00 00", U, 0);
    ASSERT_EQ(wide.rc, 0) << wide.message;
    EXPECT_NE(wide.listing.find(" 9223372036854775808\n"), std::string::npos) << wide.listing;
}

} // namespace

namespace {

TEST(TraceTexts, TypeInformationOfLists) {
    trace_world w(R"(ListInfo DEFINITIONS AUTOMATIC TAGS ::= BEGIN
Up4 ::= SEQUENCE (SIZE(1..4, ...)) OF BOOLEAN
END)");
    // one element TRUE: extension bit 0, count 1 - 1 in 2 bits, the element
    trace_result list = w.trace("Up4", "10", VYR_PER_UNALIGNED, VYR_PRINT_TYPE_INFO);
    ASSERT_EQ(list.rc, 0) << list.message << list.listing;
    EXPECT_NE(list.listing.find("--TYPE INFORMATION: SEQUENCE (SIZE(1..4,...)) OF\n"), std::string::npos)
        << list.listing;
    EXPECT_EQ(list.value, w.decode("Up4", "10", VYR_PER_UNALIGNED).value);
}

} // namespace
