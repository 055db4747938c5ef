// Extension additions of SET and SEQUENCE in vyrPrintPER (X.691 19.7-19.9): the extension
// bitmap with its normally small length, each addition inside its length-wrapped contents
// with the trailing bits listed, version-bracket groups with their own presence bits, and
// additions the type does not know.
#include "integration/tracer/trace_fixture.h"

namespace {

const char* const EXTS = R"(Exts DEFINITIONS AUTOMATIC TAGS ::= BEGIN
E1 ::= SEQUENCE { a BOOLEAN, ..., b BOOLEAN }
E2 ::= SEQUENCE { a BOOLEAN, ..., c INTEGER (0..7) }
G ::= SEQUENCE { x BOOLEAN, ..., [[ a INTEGER (0..7) OPTIONAL, b BOOLEAN ]] }
E3 ::= SEQUENCE { x BOOLEAN, ..., p BOOLEAN, q BOOLEAN OPTIONAL, r BOOLEAN OPTIONAL }
Old ::= SEQUENCE { a BOOLEAN, ... }
END)";

constexpr int32_t U = VYR_PER_UNALIGNED;
constexpr const char* OPTIONS = "-per -uper -debug -norelaySafe";

TEST(TraceExtensions, BooleanAdditionOfOneOctet) {
    trace_world w(EXTS, {}, OPTIONS);
    per_result encoded = w.encode("E1", "{ a TRUE, b TRUE }", U);
    ASSERT_EQ(encoded.rc, 0) << encoded.message;
    EXPECT_EQ(encoded.hex, "C0 40 60 00");
    trace_result r = w.trace("E1", encoded.hex.c_str(), U, 0);
    ASSERT_EQ(r.rc, 0) << r.message << r.listing;
    EXPECT_EQ(run_lines(r.listing),
              (std::vector<std::string>{"extension flag: <.1>", "contents: <1>", "extension preamble size flag: <0>",
                                        "extension preamble length: <00000.0>", "extension preamble: <1>",
                                        "extension length: <000000.01>", "contents: <1>",
                                        "trailing bits: <00000.00>", "PDU padding: <000000>"}))
        << r.listing;
    EXPECT_EQ(r.value, w.decode("E1", encoded.hex.c_str(), U).value);
}

TEST(TraceExtensions, LeftoverOctetOfTheWrappedContents) {
    trace_world w(EXTS, {}, OPTIONS);
    // c in a wrapped length of 2: 3 bits read, 13 left
    trace_result strict = w.trace("E2", "C0 40 A8 00 00", U, 0);
    EXPECT_NE(strict.rc, 0) << strict.listing;
    EXPECT_NE(strict.message.find(message_number(106)), std::string::npos) << strict.message;
    trace_result relaxed = w.trace("E2", "C0 40 A8 00 00", U, 0, VYR_RELAXED);
    ASSERT_EQ(relaxed.rc, 0) << relaxed.message << relaxed.listing;
    EXPECT_NE(relaxed.listing.find("--trailing bits: <000.00000000.00>"), std::string::npos) << relaxed.listing;
    EXPECT_EQ(relaxed.value, w.decode("E2", "C0 40 A8 00 00", U, VYR_RELAXED).value);
}

TEST(TraceExtensions, VersionBracketGroup) {
    trace_world w(EXTS, {}, OPTIONS);
    per_result encoded = w.encode("G", "{ x TRUE, a 5, b TRUE }", U);
    ASSERT_EQ(encoded.rc, 0) << encoded.message;
    trace_result r = w.trace("G", encoded.hex.c_str(), U, VYR_PRINT_COMMENTS);
    ASSERT_EQ(r.rc, 0) << r.message << r.listing;
    size_t open = r.listing.find("--[[\n");
    size_t close = r.listing.find("--]]\n");
    ASSERT_NE(open, std::string::npos) << r.listing;
    ASSERT_NE(close, std::string::npos) << r.listing;
    std::string inside = r.listing.substr(open, close - open);
    EXPECT_NE(inside.find("--preamble: <1>\n      --bit #0 = 1: 'a' is present\n"), std::string::npos) << r.listing;
    EXPECT_NE(inside.find("--bit #0 = 1: 'a' is present"), std::string::npos) << r.listing;
    EXPECT_NE(inside.find(" a 5,"), std::string::npos) << r.listing;
    EXPECT_NE(inside.find(" b TRUE"), std::string::npos) << r.listing;
    EXPECT_NE(r.listing.find("--bit #0 = 1: version brackets that contain:"), std::string::npos) << r.listing;
    EXPECT_EQ(r.value, w.decode("G", encoded.hex.c_str(), U).value);
}

TEST(TraceExtensions, BitmapOfThreeAdditions) {
    trace_world w(EXTS, {}, OPTIONS);
    per_result encoded = w.encode("E3", "{ x TRUE, p TRUE, q FALSE, r TRUE }", U);
    ASSERT_EQ(encoded.rc, 0) << encoded.message;
    trace_result r = w.trace("E3", encoded.hex.c_str(), U, VYR_PRINT_COMMENTS);
    ASSERT_EQ(r.rc, 0) << r.message << r.listing;
    EXPECT_NE(r.listing.find("--extension preamble size flag: <0> (preamble size <= 64)"), std::string::npos)
        << r.listing;
    EXPECT_NE(r.listing.find("--extension preamble length: <00001.0> (decoded as 3)"), std::string::npos)
        << r.listing;
    EXPECT_NE(r.listing.find("--bit #0 = 1: extension 'p' is present"), std::string::npos) << r.listing;
    EXPECT_EQ(r.value, w.decode("E3", encoded.hex.c_str(), U).value);
}

TEST(TraceExtensions, AdditionsUnknownToTheTypeAreListed) {
    trace_world w(EXTS, {}, OPTIONS);
    // E1's encoding read as Old, which knows no additions
    trace_result r = w.trace("Old", "C0 40 60 00", U, 0);
    ASSERT_EQ(r.rc, 0) << r.message << r.listing;
    EXPECT_NE(r.listing.find("--<unknown extension> '80'H\n"), std::string::npos) << r.listing;
    EXPECT_EQ(r.value, w.decode("Old", "C0 40 60 00", U).value);
}

} // namespace

namespace {

// A relay-safe table keeps the extensions that the type does not know in its holder: the
// value is the decoder's, and each extension is still listed.
TEST(TraceExtensions, UnknownExtensionsKeptInTheHolder) {
    trace_world w(R"(Kept DEFINITIONS AUTOMATIC TAGS ::= BEGIN
Old ::= SEQUENCE { a BOOLEAN, ... }
Alt ::= CHOICE { a BOOLEAN, b BOOLEAN, ... }
END)");
    // Old: extension bit, a, a bitmap of 2 bits (both set), two wrapped octets 80 and C0
    // 1 1 0 000001 11 | 00000001 10000000 | 00000001 11000000 -> C0 E0 30 00 38 00
    const char* hex = "C0 E0 30 00 38 00";
    trace_result r = w.trace("Old", hex, U, 0);
    ASSERT_EQ(r.rc, 0) << r.message << r.listing;
    per_result plain = w.decode("Old", hex, U);
    ASSERT_EQ(plain.rc, 0) << plain.message;
    EXPECT_EQ(r.value, plain.value);
    EXPECT_NE(r.listing.find("--<unknown extension> '80'H"), std::string::npos) << r.listing;
    EXPECT_NE(r.listing.find("--<unknown extension> 'C0'H"), std::string::npos) << r.listing;
    // Alt: extension bit, index 5, the wrapped octets AB CD
    trace_result alt = w.trace("Alt", "85 02 AB CD", U, 0);
    ASSERT_EQ(alt.rc, 0) << alt.message << alt.listing;
    EXPECT_EQ(alt.value, w.decode("Alt", "85 02 AB CD", U).value);
    EXPECT_NE(alt.listing.find("--<unknown extension> : 'ABCD'H"), std::string::npos) << alt.listing;
}

} // namespace
