// The XML listing of vyrPrintXPER: the elements of a small SEQUENCE, the header lines, value
// texts in CDATA sections, and well-formed documents for texts that hold XML's own characters.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "integration/tracer/trace_fixture.h"

namespace {

const char* const SMALL = R"(Small DEFINITIONS AUTOMATIC TAGS ::= BEGIN
T ::= SEQUENCE { a INTEGER (0..7), b BOOLEAN }
L ::= SEQUENCE (SIZE(2)) OF BOOLEAN
E ::= ENUMERATED { lt, gt }
END)";

constexpr int32_t U = VYR_PER_UNALIGNED;

int well_formed(const std::string& document) { return xml_well_formed(document); }

TEST(TraceXml, SmallSequence) {
    trace_world w(SMALL);
    w.xml_listing = true;
    trace_result r = w.trace("T", "B0", U, 0);
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_EQ(r.listing.find("<?xml"), std::string::npos) << r.listing;
    EXPECT_EQ(r.listing.substr(0, 15), "<PDU name=\"T\">\n") << r.listing;
    EXPECT_NE(r.listing.find("<Value type=\"seqset\">\n"), std::string::npos) << r.listing;
    EXPECT_NE(r.listing.find("<Field name=\"a\">\n"), std::string::npos) << r.listing;
    EXPECT_NE(r.listing.find("<metadata type=\"TYPE INFORMATION\">INTEGER (0..7)</metadata>\n"), std::string::npos)
        << r.listing;
    EXPECT_NE(r.listing.find("<metadata type=\"FULL NAME\">a</metadata>\n"), std::string::npos) << r.listing;
    EXPECT_NE(r.listing.find("<metadata type=\"LEVEL NUMBER\">1.1</metadata>\n"), std::string::npos) << r.listing;
    EXPECT_NE(r.listing.find("<position offset=\"0,0\" length=\"0,3\"/>\n"), std::string::npos) << r.listing;
    EXPECT_NE(r.listing.find("<encoding type=\"contents\">[.101]</encoding>\n"), std::string::npos) << r.listing;
    EXPECT_NE(r.listing.find("<TotalLength bytecount=\"1\"/>\n</PDU>\n"), std::string::npos) << r.listing;
    EXPECT_EQ(r.value, w.decode("T", "B0", U).value);
    EXPECT_NE(well_formed(r.listing), 0) << r.listing;

    trace_result header = w.trace("T", "B0", U, VYR_PRINT_XML_HEADER);
    ASSERT_EQ(header.rc, 0) << header.message;
    const std::string start = "<?xml version=\"1.0\"?>\n<!DOCTYPE PDU SYSTEM \"vyrprintxper.dtd\">\n\n<PDU name=\"T\">\n";
    EXPECT_EQ(header.listing.substr(0, start.size()), start);
    EXPECT_NE(well_formed(header.listing), 0) << header.listing;
}

TEST(TraceXml, ListsAndFailures) {
    trace_world w(SMALL);
    w.xml_listing = true;
    trace_result list = w.trace("L", "80", U, 0);
    ASSERT_EQ(list.rc, 0) << list.message;
    EXPECT_NE(list.listing.find("<Value type=\"seqsetof\">\n"), std::string::npos) << list.listing;
    EXPECT_NE(well_formed(list.listing), 0) << list.listing;
    // a record the hook handles prints nothing, yet the elements after it keep their depth
    hook_answer() = 1;
    trace_result none = w.trace("T", "B0", U, 0, 0, recording_hook);
    hook_answer() = 0;
    ASSERT_EQ(none.rc, 0);
    EXPECT_EQ(none.listing, "");
    trace_result failed = w.trace("T", "", U, 0);
    EXPECT_NE(failed.rc, 0);
}

TEST(TraceXml, EscapedTexts) {
    trace_world w(SMALL);
    w.xml_listing = true;
    trace_result r = w.trace("E", "80", U, 0);
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_NE(r.listing.find("ENUMERATED {lt,gt}"), std::string::npos) << r.listing;
    EXPECT_NE(well_formed(r.listing), 0) << r.listing;
}

} // namespace

namespace {

TEST(TraceXml, ExtensionsAndChoicesAreWellFormed) {
    trace_world w(R"(Mixed DEFINITIONS AUTOMATIC TAGS ::= BEGIN
E1 ::= SEQUENCE { a BOOLEAN, ..., b BOOLEAN, [[ c INTEGER (0..7) OPTIONAL, d BOOLEAN ]] }
C ::= CHOICE { x BOOLEAN, y SEQUENCE OF INTEGER (0..7), ..., z BOOLEAN }
END)",
                  {}, "-per -uper -debug -norelaySafe");
    w.xml_listing = true;
    struct row {
        const char* type;
        const char* value;
    };
    for (const row& v : {row{"E1", "{ a TRUE, b TRUE, c 5, d FALSE }"}, row{"C", "y : { 1, 2 }"}, row{"C", "z : TRUE"}}) {
        SCOPED_TRACE(v.value);
        per_result encoded = w.encode(v.type, v.value, U);
        ASSERT_EQ(encoded.rc, 0) << encoded.message;
        trace_result r = w.trace(v.type, encoded.hex.c_str(), U, 0);
        ASSERT_EQ(r.rc, 0) << r.message << r.listing;
        EXPECT_NE(well_formed(r.listing), 0) << r.listing;
        EXPECT_EQ(r.value, w.decode(v.type, encoded.hex.c_str(), U).value);
        if (std::string(v.type) == "E1") {
            EXPECT_NE(r.listing.find("<ExtensionsPreamble>\n"), std::string::npos) << r.listing;
            EXPECT_NE(r.listing.find("<Extension brackets=\"yes\">\n"), std::string::npos) << r.listing;
        }
    }
}

} // namespace

namespace {

// A long run starts on a line of its own and wraps within the element.
TEST(TraceXml, LongRunOnALineOfItsOwn) {
    trace_world w(R"(Wide DEFINITIONS AUTOMATIC TAGS ::= BEGIN
W ::= INTEGER (0..18446744073709551615)
END)");
    w.xml_listing = true;
    trace_result r = w.trace("W", "80 00 00 00 00 00 00 01", U, 0);
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_NE(r.listing.find("<encoding type=\"contents\">\n"), std::string::npos) << r.listing;
    EXPECT_NE(r.listing.find("[.10000000 .00000000 .00000000"), std::string::npos) << r.listing;
    for (size_t at = 0, end; at < r.listing.size(); at = end + 1) {
        end = r.listing.find('\n', at);
        if (end == std::string::npos) end = r.listing.size();
        EXPECT_LE(end - at, 100u) << r.listing.substr(at, end - at);
    }
    EXPECT_NE(well_formed(r.listing), 0) << r.listing;
}

} // namespace

namespace {

// Texts that XML must escape: a permitted alphabet of "<", "&" and ">", a DEFAULT string with
// "&" in the type information, and a value holding "]]>", which a CDATA section cannot hold.
TEST(TraceXml, StringTextsAreEscaped) {
    trace_world w(R"(Esc DEFINITIONS AUTOMATIC TAGS ::= BEGIN
Amp ::= SEQUENCE { s IA5String (FROM("<&>")), d IA5String DEFAULT "a&b", t IA5String }
END)");
    w.xml_listing = true;
    per_result encoded = w.encode("Amp", "{ s \"<&>\", d \"x&y\", t \"a]]>b\" }", U);
    ASSERT_EQ(encoded.rc, 0) << encoded.message;
    trace_result r = w.trace("Amp", encoded.hex.c_str(), U, 0);
    ASSERT_EQ(r.rc, 0) << r.message << r.listing;
    EXPECT_EQ(r.value, "{ s \"<&>\", d \"x&y\", t \"a]]>b\" }");
    // the alphabet is listed in ascending order, each character by its 2-bit index
    EXPECT_NE(r.listing.find("IA5String (FROM(&quot;&amp;&lt;&gt;&quot;))"), std::string::npos) << r.listing;
    EXPECT_NE(r.listing.find("[01 00 10]"), std::string::npos) << r.listing;
    EXPECT_NE(r.listing.find("DEFAULT &quot;a&amp;b&quot;"), std::string::npos) << r.listing;
    EXPECT_EQ(r.listing.find("a]]>b"), std::string::npos) << r.listing;
    EXPECT_NE(well_formed(r.listing), 0) << r.listing;
}

} // namespace
