// The SET OF and SEQUENCE OF walkers of vyrPrintPER (X.691 20 and 11.9): a fixed count reads
// no length, a constrained count is a bit-field, larger ones a length determinant that
// fragments in blocks of 16K to 64K elements; the elements are records named [0], [1], ...
#include "integration/tracer/trace_fixture.h"

namespace {

const char* const LISTS = R"(Lists DEFINITIONS AUTOMATIC TAGS ::= BEGIN
Three ::= SEQUENCE (SIZE(3)) OF INTEGER (0..7)
Short ::= SEQUENCE (SIZE(0..65535)) OF BOOLEAN
Exact ::= SEQUENCE (SIZE(65536)) OF BOOLEAN
Many ::= SEQUENCE OF BOOLEAN
Ext ::= SEQUENCE (SIZE(1..4, ...)) OF BOOLEAN
Inline ::= SEQUENCE { xs SEQUENCE (SIZE(1..3)) OF BOOLEAN --<ARRAY>-- }
END)";

constexpr int32_t A = VYR_PER_ALIGNED;
constexpr int32_t U = VYR_PER_UNALIGNED;

std::string zeros(size_t octets) {
    std::string hex;
    for (size_t i = 0; i < octets; ++i) hex += " 00";
    return hex;
}

TEST(TraceLists, FixedCountReadsNoLength) {
    trace_world w(LISTS);
    trace_result r = w.trace("Three", "29 80", U, VYR_PRINT_ABSREF);
    ASSERT_EQ(r.rc, 0) << r.message;
    // elements without an identifier: the value alone, the element's index in its full name
    EXPECT_EQ(r.listing, "value Three ::= \n{\n"
                         "   1,\n    --FULL NAME: [0]\n    --contents: <.001>\n"
                         "   2,\n    --FULL NAME: [1]\n    --contents: <010>\n"
                         "   3\n    --FULL NAME: [2]\n    --contents: <01.1>\n"
                         "}\n--PDU padding: <0000000>\n");
    EXPECT_EQ(r.value, w.decode("Three", "29 80", U).value);
}

TEST(TraceLists, ConstrainedCountIsABitField) {
    trace_world w(LISTS);
    trace_result r = w.trace("Short", "00 02 80", A, VYR_PRINT_ABSREF);
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_EQ(run_lines(r.listing), (std::vector<std::string>{"length: <.00000000.00000010>", "contents: <.1>",
                                                              "contents: <0>", "PDU padding: <000000>"}));
    EXPECT_NE(r.listing.find("   FALSE\n    --FULL NAME: [1]\n"), std::string::npos) << r.listing;
    // no elements: the begin and end lines alone
    trace_result none = w.trace("Short", "00 00", A, 0);
    ASSERT_EQ(none.rc, 0) << none.message;
    EXPECT_EQ(none.listing, "value Short ::= \n{\n  --length: <.00000000.00000000>\n}\n");
}

TEST(TraceLists, LargeCountsInFragments) {
    trace_world w(LISTS);
    // SIZE(65536): a length determinant although the size is fixed: a fragment of 64K, then 0
    std::string exact = "C4" + zeros(8192) + " 00";
    trace_result fixed = w.trace("Exact", exact.c_str(), U, VYR_PRINT_NOTHING, 0, recording_hook);
    ASSERT_EQ(fixed.rc, 0) << fixed.message;
    EXPECT_EQ(fixed.listing, "");
    // 70000 elements: 65536, then a length of 4464 on a line of its own
    std::string many = "C4" + zeros(8192) + " 91 70" + zeros(558);
    trace_result r = w.trace("Many", many.c_str(), U, VYR_PRINT_NOTHING, 0, recording_hook);
    ASSERT_EQ(r.rc, 0) << r.message;
    size_t elements = 0, last = 0, lines = 0;
    for (const seen_record& s : seen_records()) {
        if (s.kind == TR_FIELD) {
            ++elements;
            if (s.is_last) ++last;
        }
        if (s.kind == TR_BITS && s.bit_length == 16) ++lines;
    }
    EXPECT_EQ(elements, 70000u);
    EXPECT_EQ(last, 2u);   // the last element of each fragment
    EXPECT_EQ(lines, 1u);  // the two-octet length 91 70
}

TEST(TraceLists, ExtensibleSizeUnderStrictRules) {
    trace_world w(LISTS);
    // extension bit 1 and a count of 3: within the root, so refused under strict rules
    trace_result lax = w.trace("Ext", "81 D0", U, 0);
    ASSERT_EQ(lax.rc, 0) << lax.message;
    EXPECT_EQ(lax.value, w.decode("Ext", "81 D0", U).value);
    trace_result strict = w.trace("Ext", "81 D0", U, 0, STRICT_ENCODING_DECODING_RULES);
    EXPECT_NE(strict.rc, 0);
    EXPECT_NE(strict.message.find(message_number(27)), std::string::npos) << strict.message;
}

TEST(TraceLists, LinkedFormsNameTheirElements) {
    trace_world w("ber_lists.asn", {}, "-per -uper -debug -zemulatecompiler");
    for (const char* type : {"Ints", "IntDLinked", "IntHeaded", "IntArray"}) {
        SCOPED_TRACE(type);
        per_result encoded = w.encode(type, "{ 1, 2, 3 }", U);
        ASSERT_EQ(encoded.rc, 0) << encoded.message;
        trace_result r = w.trace(type, encoded.hex.c_str(), U, VYR_PRINT_ABSREF | VYR_ASN_ONLY);
        ASSERT_EQ(r.rc, 0) << r.message;
        EXPECT_NE(r.listing.find("   1,\n    --FULL NAME: [0]\n"), std::string::npos) << r.listing;
        EXPECT_NE(r.listing.find("   3\n    --FULL NAME: [2]\n"), std::string::npos) << r.listing;
        EXPECT_EQ(r.value, w.decode(type, encoded.hex.c_str(), U).value);
    }
}

} // namespace

namespace {

// A count beyond the room of an array held in the value is refused before any element is
// written past it, whatever the extension bit says and with or without CONSTRAIN.
TEST(TraceLists, InlineArrayNeverWrittenPastItsRoom) {
    trace_world w(R"(Room DEFINITIONS AUTOMATIC TAGS ::= BEGIN
Room3 ::= SEQUENCE (SIZE(1..3, ...)) OF BOOLEAN
InPlace ::= SEQUENCE { xs Room3 --<ARRAY>--, tail BOOLEAN }
ByPointer ::= SEQUENCE { xs Room3 --<ARRAY>-- --<POINTER>--, tail BOOLEAN }
END)",
                  {}, "-per -uper -debug -zemulatecompiler");
    // extension bit 1, a count of 70 (01000110), then 70 element bits and the tail
    std::string hex = "A3 00 00 00 00 00 00 00 00 00 00";
    for (const char* type : {"InPlace", "ByPointer"}) {
        for (uint32_t flags : {0u, uint32_t(CONSTRAIN)}) {
            SCOPED_TRACE(std::string(type) + (flags ? " CONSTRAIN" : ""));
            trace_result r = w.trace(type, hex.c_str(), VYR_PER_UNALIGNED, 0, flags);
            EXPECT_NE(r.rc, 0) << r.listing;
            EXPECT_NE(r.message.find(message_number(27)), std::string::npos) << r.message;
        }
    }
}

} // namespace

namespace {

// VYR.Truncate: a list that keeps its first two elements still reads and lists the rest, as
// comments after the note that they are not decoded, and says how many it skipped.
TEST(TraceLists, TruncatedListKeepsItsFirstElements) {
    trace_world w("per_truncate.asn", {}, "-per -uper -debug -zemulatecompiler");
    trace_result r = w.trace("Kept", "05 29 CA", VYR_PER_UNALIGNED, 0);
    ASSERT_EQ(r.rc, 0) << r.message << r.listing;
    EXPECT_EQ(r.value, w.decode("Kept", "05 29 CA", VYR_PER_UNALIGNED).value);
    EXPECT_EQ(r.value, "{ 1, 2 }");
    EXPECT_NE(r.listing.find("   2\n    --contents: <010>\n"
                             "  --, the rest of elements are not decoded due to VYR.Truncate\n"
                             "  --3,\n"),
              std::string::npos)
        << r.listing;
    EXPECT_NE(r.listing.find("  --5\n    --contents: <101>\n  --skipped 3 elements\n}\n"), std::string::npos) << r.listing;
    // the hook sees the note and the count of skipped elements
    trace_result seen = w.trace("Kept", "05 29 CA", VYR_PER_UNALIGNED, VYR_PRINT_NOTHING, 0, recording_hook);
    ASSERT_EQ(seen.rc, 0);
    bool note = false, skipped = false;
    for (const seen_record& s : seen_records()) {
        note = note || s.kind == TR_TRUNCATED;
        if (s.kind == TR_SKIPPED) skipped = s.bit_length == 3;
    }
    EXPECT_TRUE(note);
    EXPECT_TRUE(skipped);
    // after the note, nothing more under VYR_STOP_AFTER_TRUNCATION but the count
    trace_result stop = w.trace("Kept", "05 29 CA", VYR_PER_UNALIGNED, VYR_STOP_AFTER_TRUNCATION);
    ASSERT_EQ(stop.rc, 0);
    EXPECT_EQ(stop.listing.find("--3"), std::string::npos) << stop.listing;
    EXPECT_NE(stop.listing.find("  --the rest of elements are not decoded due to VYR.Truncate\n"), std::string::npos)
        << stop.listing;
    EXPECT_NE(stop.listing.find("--skipped 3 elements\n"), std::string::npos) << stop.listing;
    // the XML listing wraps the note and the count
    w.xml_listing = true;
    trace_result xml = w.trace("Kept", "05 29 CA", VYR_PER_UNALIGNED, 0);
    ASSERT_EQ(xml.rc, 0);
    EXPECT_NE(xml.listing.find("<Truncated>\n"), std::string::npos) << xml.listing;
    EXPECT_NE(xml.listing.find("<Skipped elements=\"3\"/>\n"), std::string::npos) << xml.listing;
}

// VYR.Truncate with a count of 0 keeps no element: the note comes before the first one (a count
// of 0 is no "keep them all"). X.691 unaligned: the length 3, then 001 010 011 and padding.
TEST(TraceLists, TruncatedToNoElement) {
    trace_world w("per_truncate.asn", {}, "-per -uper -debug -zemulatecompiler");
    trace_result r = w.trace("None", "03 29 80", VYR_PER_UNALIGNED, 0);
    ASSERT_EQ(r.rc, 0) << r.message << r.listing;
    EXPECT_EQ(r.value, w.decode("None", "03 29 80", VYR_PER_UNALIGNED).value);
    EXPECT_EQ(r.value, "{ }");
    EXPECT_NE(r.listing.find("\n--, the rest of elements are not decoded due to VYR.Truncate\n  --1,\n"),
              std::string::npos)
        << r.listing;
    EXPECT_NE(r.listing.find("  --skipped 3 elements\n"), std::string::npos) << r.listing;
}

} // namespace
