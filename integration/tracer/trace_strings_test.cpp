// The string, BIT STRING, contents-constraint, OBJECT IDENTIFIER and ANY walkers of
// vyrPrintPER, row by row. Each value row is given in value notation: the PER codec encodes it,
// the octets are compared with the encoding worked out by hand from X.691 (16 BIT STRING, 17
// OCTET STRING, 24 OBJECT IDENTIFIER, 30 restricted character strings, 11.9 length
// determinants and fragments), and the trace of those octets must list the runs shown and give
// back the value that vyrDecode gives. Encoding rows without a value are hand-made faults.
#include <cstring>
#include <string>
#include <vector>

#include "integration/tracer/trace_fixture.h"
#include "runtime/core/table_access.h"

namespace {

const char* const STRINGS = R"(Strs DEFINITIONS AUTOMATIC TAGS ::= BEGIN
Pair2 ::= SEQUENCE { f BOOLEAN, o OCTET STRING (SIZE(2)) }
Pair3 ::= SEQUENCE { f BOOLEAN, o OCTET STRING (SIZE(3)) }
Bmp8 ::= SEQUENCE { f BOOLEAN, b BMPString (SIZE(8)) }
Bmp1 ::= SEQUENCE { f BOOLEAN, b BMPString (SIZE(1)) }
Octets ::= OCTET STRING
OctetsExt ::= OCTET STRING (SIZE(1..4, ...))
BmpDigits ::= BMPString (FROM("0".."9"))
Universal ::= UniversalString
Free ::= INTEGER --<HUGE>--
Oid ::= OBJECT IDENTIFIER
Numeric4 ::= SEQUENCE { f BOOLEAN, n NumericString (SIZE(4)) }
Capitals ::= IA5String (FROM("A".."Z") ^ SIZE(1..10))
Visible ::= SEQUENCE { f BOOLEAN, v VisibleString }
Bits0 ::= SEQUENCE { f BOOLEAN, b BIT STRING (SIZE(0)) }
Bits16 ::= SEQUENCE { f BOOLEAN, b BIT STRING (SIZE(16)) }
Bits17 ::= SEQUENCE { f BOOLEAN, b BIT STRING (SIZE(17)) }
Bits1to8 ::= BIT STRING (SIZE(1..8))
Bits ::= BIT STRING
Named ::= BIT STRING { a(0), b(1), c(2) }
Flags ::= SEQUENCE { n BIT STRING { a(0), c(2) } DEFAULT { c }, o OCTET STRING DEFAULT 'ABCD'H }
Anything ::= ANY
Carrier ::= SEQUENCE { n INTEGER (0..7), wrapped OCTET STRING (CONTAINING Inner), after BOOLEAN }
Inner ::= SEQUENCE { x INTEGER (0..15), y BOOLEAN } --<PDU>--
Three ::= SEQUENCE { e ENUMERATED { a, b, c } } --<PDU>--
ThreeCarrier ::= SEQUENCE { n INTEGER (0..7), wrapped OCTET STRING (CONTAINING Three), after BOOLEAN }
BitCarrier ::= SEQUENCE { n INTEGER (0..7), wrapped BIT STRING (CONTAINING Inner), after BOOLEAN }
Packed ::= SEQUENCE { p OCTET STRING (CONTAINING Inner ENCODED BY
    { joint-iso-itu-t asn1(1) packed-encoding(3) basic(0) unaligned(1) }) }
Utf8 ::= UTF8String
END)";

constexpr int32_t A = VYR_PER_ALIGNED;
constexpr int32_t U = VYR_PER_UNALIGNED;

// Forms chosen by directives (the compiler's emulation of the C representations).
const char* const FORMS = R"(Forms DEFINITIONS AUTOMATIC TAGS ::= BEGIN
Varying ::= BIT STRING (SIZE(1..16)) --<VARYING>--
Padded ::= BIT STRING (SIZE(10)) --<PADDED>--
OidArcs ::= OBJECT IDENTIFIER --<ARRAY | OBJECTID 2>--
OidWide ::= OBJECT IDENTIFIER --<ARRAY | OBJECTID 50>--
OidLinked ::= OBJECT IDENTIFIER --<LINKED>--
Anything ::= ANY
Wide ::= BMPString
END)";
const char* const FORMS_OPTIONS = "-per -uper -debug -zemulatecompiler";

// A 'H value notation and its hexadecimal octets: n octets counting up from 0.
std::string counting_octets(size_t n, bool notation) {
    std::string out = notation ? "'" : "";
    char hex[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(hex, sizeof hex, notation ? "%02X" : "%02X ", unsigned(i & 0xFF));
        out += hex;
    }
    if (notation) out += "'H";
    return out;
}

struct string_row {
    const char* what;
    const char* type;
    const char* value;                  // value notation encoded first, or null for a hand-made encoding
    const char* hex;                    // the encoding worked out from X.691
    int32_t rules;
    uint32_t decoding_flags;
    int32_t message;                    // 0, or the row of the message the trace ends with
    const char* shown;                  // the decoded value as printed, or a text of the message
    std::vector<std::string> runs;      // the run lines (checked when rc is 0 and not empty)
    bool after_print = false;           // the check that fails follows the printed record
};

constexpr uint32_t RELAXED = VYR_RELAXED;

const string_row STRING_ROWS[] = {
    {"SIZE(2): two octets without padding", "Pair2", "{ f TRUE, o 'ABCD'H }", "D5 E6 80", A, 0, 0,
     "{ f TRUE, o 'ABCD'H }", {"contents: <.1>", "contents: <1010101.1 1100110.1>", "PDU padding: <0000000>"}},
    {"SIZE(3): padded to the octet", "Pair3", "{ f TRUE, o 'ABCDEF'H }", "80 AB CD EF", A, 0, 0,
     "{ f TRUE, o 'ABCDEF'H }", {"contents: <.1>", "padding: <0000000>", "contents: <.10101011 .11001101 .11101111>"}},
    {"SIZE(3) unaligned: no padding", "Pair3", "{ f TRUE, o 'ABCDEF'H }", "D5 E6 F7 80", U, 0, 0,
     "{ f TRUE, o 'ABCDEF'H }", {}},
    {"BMPString SIZE(8): 128 bits, aligned", "Bmp8", "{ f TRUE, b \"ABCDEFGH\" }",
     "80 00 41 00 42 00 43 00 44 00 45 00 46 00 47 00 48", A, 0, 0, "{ f TRUE, b \"ABCDEFGH\" }", {}},
    {"BMPString SIZE(1): 16 bits, not aligned", "Bmp1", "{ f TRUE, b \"A\" }", "80 20 80", A, 0, 0,
     "{ f TRUE, b \"A\" }", {"contents: <.1>", "contents: <0000000.00100000.1>", "PDU padding: <0000000>"}},
    {"extensible size in the root: bit 0, 2-bit length", "OctetsExt", "'AB'H", "15 60", U, 0, 0, "'AB'H",
     {"extension range: <.0>", "length: <00>", "contents: <10101.011>", "PDU padding: <00000>"}},
    {"outside the root: bit 1, unconstrained length", "OctetsExt", "'0102030405'H", "82 80 81 01 82 02 80", U, 0, 0,
     "'0102030405'H", {}},
    {"root length sent as an extension, strict", "OctetsExt", nullptr, "80 01 AB", A, STRICT_ENCODING_DECODING_RULES,
     27, "Size constraint violated", {}, true},
    {"BMPString alphabet of digits: 4-bit indexes", "BmpDigits", "\"42\"", "02 42", U, 0, 0, "\"42\"",
     {"length: <.00000010>", "contents: <.0100 0010>"}},
    {"UniversalString: 32 bits a character", "Universal", "\"Hi\"", "02 00 00 00 48 00 00 00 69", A, 0, 0, "\"Hi\"",
     {}},
    {"huge INTEGER 00 7F is not minimal", "Free", nullptr, "02 00 7F", A, 0, 95, "needlessly long", {}},
    {"huge INTEGER 00 7F trimmed when relaxed", "Free", nullptr, "02 00 7F", A, RELAXED, 0, "'7F'H",
     {"length: <.00000010>", "contents: <.00000000 .01111111>"}},
    {"huge INTEGER 00 80 is minimal", "Free", "128", "02 00 80", U, 0, 0, "'0080'H", {}},
    {"OBJECT IDENTIFIER {1 2 840}", "Oid", "{ 1 2 840 }", "03 2A 86 48", A, 0, 0, "{ 1 2 840 }",
     {"length: <.00000011>", "contents: <.00101010 .10000110 .01001000>"}},
    {"encoded OBJECT IDENTIFIER of 226 octets", "Oid", nullptr, "80 E2", A, 0, 129, "too many subidentifiers", {}},
    {"NumericString SIZE(4): 4-bit indexes, 16 bits, not aligned", "Numeric4", "{ f TRUE, n \"1234\" }",
     "91 A2 80", A, 0, 0, "{ f TRUE, n \"1234\" }",
     {"contents: <.1>", "contents: <0010 001.1 0100 010.1>", "PDU padding: <0000000>"}},
    {"capital letters as 5-bit indexes", "Capitals", "\"ABC\"", "20 04 40", U, 0, 0, "\"ABC\"",
     {"length: <.0010>", "contents: <0000.0 00001 00.010>", "PDU padding: <00000>"}},
    // ALIGNED: 8 bits per character, and 'Z' (0x5A) fits 8 bits, so the characters go by value
    {"capital letters aligned: 8-bit values after padding", "Capitals", "\"ABC\"", "20 41 42 43", A, 0, 0,
     "\"ABC\"", {"length: <.0010>", "padding: <0000>", "contents: <.01000001 .01000010 .01000011>"}},
    {"index 26 of 26 capitals", "Capitals", nullptr, "0D 00", U, 0, 29, "bad character: '?'", {}},
    {"VisibleString: 7 bits unaligned", "Visible", "{ f TRUE, v \"Hi\" }", "81 48 D2", U, 0, 0,
     "{ f TRUE, v \"Hi\" }",
     {"contents: <.1>", "length: <0000001.0>", "contents: <1001000 .1101001>", "PDU padding: <0>"}},
    {"VisibleString: 8 bits aligned", "Visible", "{ f TRUE, v \"Hi\" }", "80 02 48 69", A, 0, 0,
     "{ f TRUE, v \"Hi\" }",
     {"contents: <.1>", "padding: <0000000>", "length: <.00000010>", "contents: <.01001000 .01101001>"}},
    {"BIT STRING SIZE(0) reads nothing", "Bits0", "{ f TRUE, b ''B }", "80", A, 0, 0, "{ f TRUE, b ''B }",
     {"contents: <.1>", "PDU padding: <0000000>"}},
    {"BIT STRING SIZE(16): 16 bits, not aligned", "Bits16", "{ f TRUE, b '1010101011110000'B }", "D5 78 00", A, 0,
     0, "{ f TRUE, b '10101010 11110000'B }",
     {"contents: <.1>", "contents: <1010101.0 1111000.0>", "PDU padding: <0000000>"}},
    {"BIT STRING SIZE(17): aligned", "Bits17", "{ f TRUE, b '10101010111100001'B }", "80 AA F0 80", A, 0, 0,
     "{ f TRUE, b '10101010 11110000 1'B }",
     {"contents: <.1>", "padding: <0000000>", "contents: <.10101010 .11110000 .1>", "PDU padding: <0000000>"}},
    {"BIT STRING SIZE(1..8): a 3-bit length", "Bits1to8", "'101'B", "54", U, 0, 0, "'101'B",
     {"length: <.010>", "contents: <101>", "PDU padding: <00>"}},
};

TEST(TraceStrings, RowsReadTheirBitsAndDecodeTheValue) {
    trace_world w(STRINGS);
    for (const string_row& row : STRING_ROWS) {
        SCOPED_TRACE(row.what);
        if (row.value) {
            per_result encoded = w.encode(row.type, row.value, row.rules);
            ASSERT_EQ(encoded.rc, 0) << encoded.message;
            EXPECT_EQ(encoded.hex, row.hex);
        }
        trace_result r = w.trace(row.type, row.hex, row.rules, VYR_PRINT_OFFSET, row.decoding_flags);
        if (row.message != 0) {
            EXPECT_NE(r.rc, 0) << r.listing;
            EXPECT_NE(r.message.find(message_number(row.message)), std::string::npos) << r.message;
            EXPECT_NE(r.message.find(row.shown), std::string::npos) << r.message;
            EXPECT_EQ(r.listing.find("<value not decoded>") != std::string::npos, !row.after_print) << r.listing;
            continue;
        }
        ASSERT_EQ(r.rc, 0) << r.message << "\n" << r.listing;
        EXPECT_EQ(r.value, row.shown);
        EXPECT_EQ(r.value, w.decode(row.type, row.hex, row.rules, row.decoding_flags).value);
        if (!row.runs.empty()) {
            EXPECT_EQ(run_lines(r.listing), row.runs) << r.listing;
        }
    }
}

// Long values: one record whose runs are the length determinants and contents pieces of the
// fragments (X.691 11.9.3.8: a 16K fragment C1, then the rest behind its own length).
TEST(TraceStrings, FragmentsAreRunsOfOneRecord) {
    trace_world w(STRINGS);
    std::string value = counting_octets(20000, true);
    per_result encoded = w.encode("Octets", value.c_str(), U);
    ASSERT_EQ(encoded.rc, 0) << encoded.message;
    std::vector<unsigned char> octets = codec_hex_octets(encoded.hex.c_str());
    ASSERT_EQ(octets.size(), 20003u);
    EXPECT_EQ(octets[0], 0xC1);                      // one fragment of 16384 octets
    EXPECT_EQ(octets[16385], 0x8E);                  // then a length of 3616 = 0x0E20
    EXPECT_EQ(octets[16386], 0x20);
    EXPECT_EQ(octets[1], 0x00);
    EXPECT_EQ(octets[16387], uint8_t(16384 & 0xFF));
    for (int32_t rules : {A, U}) {
        trace_result r = w.trace("Octets", encoded.hex.c_str(), rules, VYR_PRINT_OFFSET, 0, recording_hook);
        ASSERT_EQ(r.rc, 0) << r.message;
        size_t fields = 0;
        for (const seen_record& s : seen_records())
            if (s.kind == TR_FIELD) {
                ++fields;
                EXPECT_EQ(s.bit_length, 8u * 20003);
            }
        EXPECT_EQ(fields, 1u);
        std::vector<std::string> kinds;
        for (const std::string& line : run_lines(r.listing))
            if (line.compare(0, 7, "length:") == 0) kinds.push_back(line);
        EXPECT_EQ(kinds, (std::vector<std::string>{"length: <.11000001>", "length: <.10001110.00100000>"}));
        EXPECT_EQ(r.value, w.decode("Octets", encoded.hex.c_str(), rules).value);
    }
    // under strict rules a fragment may follow only a fragment of 64K units
    std::string misgrouped = "C1 " + counting_octets(16384, false) + "C1 00";
    trace_result grouped = w.trace("Octets", misgrouped.c_str(), A, 0, STRICT_ENCODING_DECODING_RULES);
    EXPECT_NE(grouped.rc, 0);
    EXPECT_NE(grouped.message.find(message_number(255)), std::string::npos) << grouped.message;
    // 20000 bits: a fragment of 16384 bits (C1, 2048 octets), then 3616 bits behind the
    // two-octet length 8E 20
    std::string bits = "'" + std::string(20000, '1') + "'B";
    per_result long_bits = w.encode("Bits", bits.c_str(), A);
    ASSERT_EQ(long_bits.rc, 0) << long_bits.message;
    EXPECT_EQ(long_bits.hex.substr(0, 11), "C1 FF FF FF");
    EXPECT_EQ(long_bits.hex.substr(3 * 2049, 5), "8E 20");
    trace_result r = w.trace("Bits", long_bits.hex.c_str(), A, VYR_PRINT_OFFSET);
    ASSERT_EQ(r.rc, 0) << r.message;
    std::vector<std::string> lines = run_lines(r.listing);
    ASSERT_EQ(lines.size(), 4u) << r.listing;
    EXPECT_EQ(lines[0], "length: <.11000001>");
    EXPECT_EQ(lines[2], "length: <.10001110.00100000>");
    EXPECT_EQ(r.value, w.decode("Bits", long_bits.hex.c_str(), A).value);
}

// What the hook saw of a trace: each record with its kind, identifier and value text, and the
// offset and length of those that cover bits.
std::vector<std::string> seen_order() {
    std::vector<std::string> order;
    for (const seen_record& s : seen_records()) {
        if (s.kind == TR_PDU_BEGIN || s.kind == TR_PDU_END || s.kind == TR_TOTAL_LENGTH) continue;
        std::string line = std::to_string(s.kind) + " " + s.identifier + " " + s.value_text;
        if (s.bit_length) line += " @" + std::to_string(s.bit_offset) + "+" + std::to_string(s.bit_length);
        order.push_back(line);
    }
    return order;
}

// A value under a contents constraint: the string's record (without its octets), the mark of
// the contained value (41), the contained value's records at the offsets of the string's
// contents (its bits once more, the rest of the contents as trailing bits), the mark of its end
// (42), and the field after the string at the bit after the string. Inner { x 3, y TRUE } is
// x in 4 bits and y in 1 (X.691 13.2.5, 12), 0011 1 and three bits of padding: the one octet
// 38 (X.691 11.1).
TEST(TraceStrings, ContainedValueIsListedAtTheStringsOffsets) {
    trace_world w(STRINGS);
    struct row {
        const char* what;
        const char* type;
        const char* value;      // encoded first; null for a hand-made encoding
        const char* hex;
        int32_t rules;
        uint32_t print_flags;
        uint32_t extended;      // the world's second option word
        std::vector<std::string> order;
    };
    const char* inner = "{ n 5, wrapped CONTAINING { x 3, y TRUE }, after TRUE }";
    const std::vector<row> rows = {
        // n 101, the length 00000001 and the octet 00111000 (X.691 17.8, 11.9.3.6: no
        // alignment in UNALIGNED), after 1: 101 00000001 00111000 1
        {"OCTET STRING UNALIGNED", "Carrier", inner, "A0 27 10", U, VYR_PRINT_OFFSET, 0,
         {"21  ", "3 n 5 @0+3", "41 wrapped ", "3 wrapped  @3+16", "21  ", "3 x 3 @11+4", "3 y TRUE @15+1", "23  ",
          "24   @16+3", "42 wrapped ", "3 after TRUE @19+1", "23  ", "24   @20+4"}},
        // ALIGNED: five bits of padding before the length octet, the contents octet-aligned:
        // 101 00000 00000001 00111000 1
        {"OCTET STRING ALIGNED", "Carrier", inner, "A0 01 38 80", A, VYR_PRINT_OFFSET, 0,
         {"21  ", "3 n 5 @0+3", "41 wrapped ", "3 wrapped  @3+21", "21  ", "3 x 3 @16+4", "3 y TRUE @20+1", "23  ",
          "24   @21+3", "42 wrapped ", "3 after TRUE @24+1", "23  ", "24   @25+7"}},
        // a BIT STRING holds the octet as 8 bits (X.691 16.11): 101 00001000 00111000 1
        {"BIT STRING UNALIGNED", "BitCarrier", inner, "A1 07 10", U, VYR_PRINT_OFFSET, 0,
         {"21  ", "3 n 5 @0+3", "41 wrapped ", "3 wrapped  @3+16", "21  ", "3 x 3 @11+4", "3 y TRUE @15+1", "23  ",
          "24   @16+3", "42 wrapped ", "3 after TRUE @19+1", "23  ", "24   @20+4"}},
        {"BIT STRING ALIGNED", "BitCarrier", inner, "A0 08 38 80", A, VYR_PRINT_OFFSET, 0,
         {"21  ", "3 n 5 @0+3", "41 wrapped ", "3 wrapped  @3+21", "21  ", "3 x 3 @16+4", "3 y TRUE @20+1", "23  ",
          "24   @21+3", "42 wrapped ", "3 after TRUE @24+1", "23  ", "24   @25+7"}},
        // two octets of contents, the second unread: 101 00000010 00111000 11111111 1; the
        // contents' last 11 bits are trailing bits of the contained value
        {"contents longer than the value", "Carrier", nullptr, "A0 47 1F F8", U, VYR_PRINT_OFFSET, 0,
         {"21  ", "3 n 5 @0+3", "41 wrapped ", "3 wrapped  @3+24", "21  ", "3 x 3 @11+4", "3 y TRUE @15+1", "23  ",
          "24   @16+11", "42 wrapped ", "3 after TRUE @27+1", "23  ", "24   @28+4"}},
        // the hook form: no marks, the string with its octets, the contained value numbered on
        // after the string; the field after the string keeps its own offset
        {"hook form", "Carrier", inner, "A0 27 10", U, VYR_PRINT_FOR_HOOK, 0,
         {"21  ", "3 n 5 @0+3", "3 wrapped '38'H @3+16", "21  ", "3 x 3 @19+4", "3 y TRUE @23+1", "23  ", "24   @24+3",
          "3 after TRUE @19+1", "23  ", "24   @20+4"}},
        // print flag 0x8000: the marks, the string with its octets, the contained value
        // numbered on after the string, and the field after the string at its own offset
        {"contents not renumbered", "Carrier", inner, "A0 27 10", U, VYR_PRINT_OFFSET | 0x8000, 0,
         {"21  ", "3 n 5 @0+3", "41 wrapped ", "3 wrapped '38'H @3+16", "21  ", "3 x 3 @19+4", "3 y TRUE @23+1",
          "23  ", "24   @24+3", "42 wrapped ", "3 after TRUE @19+1", "23  ", "24   @20+4"}},
        // contents kept undecoded (bit 0x20 of the second option word): only the string
        {"contents not decoded", "Carrier", inner, "A0 27 10", U, VYR_PRINT_OFFSET, 0x20,
         {"21  ", "3 n 5 @0+3", "3 wrapped '38'H @3+16", "3 after TRUE @19+1", "23  ", "24   @20+4"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.value) {
            per_result encoded = w.encode(r.type, r.value, r.rules);
            ASSERT_EQ(encoded.rc, 0) << encoded.message;
            EXPECT_EQ(encoded.hex, r.hex);
        }
        w.world()->extendedFlags |= r.extended;
        trace_result t = w.trace(r.type, r.hex, r.rules, r.print_flags, 0, recording_hook);
        std::vector<std::string> order = seen_order();
        w.xml_listing = true;
        trace_result x = w.trace(r.type, r.hex, r.rules, r.print_flags);
        w.xml_listing = false;
        std::string decoded = w.decode(r.type, r.hex, r.rules).value;
        w.world()->extendedFlags &= ~r.extended;
        ASSERT_EQ(t.rc, 0) << t.message << t.listing;
        EXPECT_EQ(t.value, decoded);
        EXPECT_EQ(order, r.order) << t.listing;
        ASSERT_EQ(x.rc, 0) << x.message;
        EXPECT_NE(xml_well_formed(x.listing), 0) << x.listing;
    }
}

// A contained value that cannot be decoded ends the listing with the contained value's field
// marked as not decoded, and the whole trace fails as the decode does (nothing after it is
// listed). The contents 11000000 give the enumeration index 3 of three enumerators (X.691
// 14.2: a 2-bit index): 101 00000001 11000000 1 in UNALIGNED.
TEST(TraceStrings, FailedContainedValueEndsTheListing) {
    trace_world w(STRINGS);
    for (bool xml : {false, true}) {
        SCOPED_TRACE(xml ? "XML" : "text");
        w.xml_listing = xml;
        trace_result t = w.trace("ThreeCarrier", "A0 38 10", U, VYR_PRINT_OFFSET);
        w.xml_listing = false;
        EXPECT_NE(t.rc, 0) << t.listing;
        per_result d = w.decode("ThreeCarrier", "A0 38 10", U);
        EXPECT_EQ(t.rc, d.rc) << t.message << " / " << d.message;
        EXPECT_NE(t.listing.find(xml ? "[value not decoded]" : "<value not decoded>"), std::string::npos) << t.message << t.listing;
        EXPECT_NE(t.listing.find(xml ? "<Field name=\"e\">" : "e <value not decoded>"), std::string::npos) << t.listing;
        EXPECT_EQ(t.listing.find("after"), std::string::npos) << t.listing;
    }
}

TEST(TraceStrings, ObjectIdentifierAndAnyForms) {
    trace_world w(FORMS, {}, FORMS_OPTIONS);
    ASSERT_EQ(w.type_named("OidArcs")->kind, uint32_t(K_OID_ARCS));
    ASSERT_EQ(w.type_named("OidLinked")->kind, uint32_t(K_OID_LINKED));
    struct row {
        const char* what;
        const char* type;
        const char* hex;
        int32_t message;
        const char* shown;
    };
    // 41 arcs: the first subidentifier gives two, then 39 one-octet subidentifiers
    std::string forty_one = "28 2A " + std::string(39 * 3, ' ');
    for (size_t i = 0; i < 39; ++i) forty_one.replace(6 + 3 * i, 2, "01");
    const row rows[] = {
        {"first subidentifier 0x55 is 2 and 5", "OidLinked", "01 55", 0, "{ 2 5 }"},
        {"first subidentifier 0x27 is 0 and 39", "OidLinked", "01 27", 0, "{ 0 39 }"},
        {"1 2 840 in arcs", "OidWide", "03 2A 86 48", 0, "{ 1 2 840 }"},
        {"3 arcs in room for 2", "OidArcs", "03 2A 86 48", 27, "= 3"},
        {"41 arcs in an arc array", "OidWide", forty_one.c_str(), 129, "too many subidentifiers"},
        {"226 contents octets", "OidLinked", "80 E2", 129, "too many subidentifiers"},
        {"empty OBJECT IDENTIFIER", "OidLinked", "00", 106, "misencoded"},
    };
    for (const row& v : rows) {
        SCOPED_TRACE(v.what);
        trace_result r = w.trace(v.type, v.hex, A, VYR_PRINT_OFFSET);
        if (v.message) {
            EXPECT_NE(r.rc, 0) << r.listing;
            EXPECT_NE(r.message.find(message_number(v.message)), std::string::npos) << r.message;
            EXPECT_NE(r.message.find(v.shown), std::string::npos) << r.message;
            continue;
        }
        ASSERT_EQ(r.rc, 0) << r.message;
        EXPECT_EQ(r.value, v.shown);
        EXPECT_EQ(r.value, w.decode(v.type, v.hex, A).value);
        EXPECT_NE(r.listing.find(std::string(" ") + v.shown + "\n"), std::string::npos) << r.listing;
    }
    // ANY of 70000 octets: a fragment of 4 x 16K (C4) and 4464 (0x1170) behind 91 70
    std::string any = "C4 " + counting_octets(65536, false) + "91 70 " + counting_octets(4464, false);
    trace_result r = w.trace("Anything", any.c_str(), U, VYR_PRINT_OFFSET, 0, recording_hook);
    ASSERT_EQ(r.rc, 0) << r.message;
    std::vector<std::string> lengths;
    for (const std::string& line : run_lines(r.listing))
        if (line.compare(0, 7, "length:") == 0) lengths.push_back(line);
    EXPECT_EQ(lengths, (std::vector<std::string>{"length: <.11000100>", "length: <.10010001.01110000>"}));
    ASSERT_FALSE(seen_records().empty());
    EXPECT_EQ(r.value, w.decode("Anything", any.c_str(), U).value);
    // an empty ANY is refused under strict rules only
    trace_result empty = w.trace("Anything", "00", U, 0, STRICT_ENCODING_DECODING_RULES);
    EXPECT_NE(empty.rc, 0);
    EXPECT_NE(empty.message.find(message_number(81)), std::string::npos) << empty.message;
    trace_result lenient = w.trace("Anything", "00", U, 0);
    EXPECT_EQ(lenient.rc, 0) << lenient.message;
}

// Storage sized by the C size: a longer value gives row 27 and is never written past the
// value, whatever CONSTRAIN says (run under the sanitizers in the sanitizer build).
TEST(TraceStrings, InPlaceStorageIsBounded) {
    // ANY held in place with room for 100 octets
    trace_world any(FORMS,
                    [](std::vector<ct_type_entry>& types) {
                        for (ct_type_entry& t : types)
                            if (t.kind == K_ANY_POINTER) {
                                t.kind = K_ANY_INLINE;
                                t.c_size = t.optional_count + 100;
                            }
                    },
                    FORMS_OPTIONS);
    std::string big = "C4 " + counting_octets(65536, false) + "91 70 " + counting_octets(4464, false);
    std::string small = "03 01 02 03";
    for (uint32_t flags : {0u, uint32_t(CONSTRAIN)}) {
        SCOPED_TRACE(flags);
        trace_result r = any.trace("Anything", big.c_str(), A, 0, flags);
        EXPECT_NE(r.rc, 0);
        EXPECT_NE(r.message.find(message_number(27)), std::string::npos) << r.message;
        trace_result fits = any.trace("Anything", small.c_str(), A, 0, flags);
        ASSERT_EQ(fits.rc, 0) << fits.message;
        EXPECT_EQ(fits.value, any.decode("Anything", small.c_str(), A, flags).value);
    }
    // BIT STRING held inline (kind 4) with room for 16 bits, its bound flag and constraint
    // cleared: 20 bits behind an unconstrained length (X.691 16.11) do not fit
    trace_world bits(FORMS,
                     [](std::vector<ct_type_entry>& types) {
                         for (ct_type_entry& t : types)
                             if (t.kind == K_BIT_STRING_INLINE) t.type_flags &= ~(TF_UPPER_BOUND | TF_BOUND_ENTRY);
                     },
                     FORMS_OPTIONS);
    ASSERT_EQ(bits.type_named("Varying")->kind, uint32_t(K_BIT_STRING_INLINE));
    for (uint32_t flags : {0u, uint32_t(CONSTRAIN)}) {
        SCOPED_TRACE(flags);
        trace_result r = bits.trace("Varying", "14 FF FF F0", A, 0, flags);
        EXPECT_NE(r.rc, 0);
        EXPECT_NE(r.message.find(message_number(27)), std::string::npos) << r.message;
        EXPECT_NE(r.message.find("20"), std::string::npos) << r.message;
        trace_result fits = bits.trace("Varying", "0A CC C0", A, 0, flags);
        ASSERT_EQ(fits.rc, 0) << fits.message;
        EXPECT_EQ(fits.value, "'11001100 11'B");
    }
}

// A BIT STRING kept in a fixed array of two octets (kind 2) for SIZE(10): the last six bits
// of the second octet are cleared.
TEST(TraceStrings, FixedBitArrayClearsItsUnusedBits) {
    trace_world w(FORMS,
                  [](std::vector<ct_type_entry>& types) {
                      for (ct_type_entry& t : types)
                          if (t.kind == K_BIT_STRING_WORD && t.upper_bound == 10) t.kind = K_BIT_STRING_ARRAY;
                  },
                  FORMS_OPTIONS);
    ASSERT_EQ(w.type_named("Padded")->kind, uint32_t(K_BIT_STRING_ARRAY));
    ASSERT_EQ(w.type_named("Padded")->c_size, 2u);
    // '1100110011'B in 10 unaligned bits (X.691 16.9), the rest of the octet set to 1s
    std::vector<unsigned char> in = codec_hex_octets("CC FF");
    VyrBuf input{int32_t(in.size()), in.data()};
    int32_t pdu = w.pdu_of("Padded");
    void* value = nullptr;
    vyrSetEncodingRules(w.world(), A);
    vyrSetDecodingFlags(w.world(), 0);
    ASSERT_EQ(vyrPrintPER(w.world(), &pdu, &input, &value, VYR_PRINT_NOTHING, nullptr), 0);
    ASSERT_NE(value, nullptr);
    auto* stored = static_cast<unsigned char*>(value);
    EXPECT_EQ(stored[0], 0xCC);
    EXPECT_EQ(stored[1], 0xC0);
    VyrFreePDU(w.world(), pdu, value);
}

// The type information and value texts of the string kinds.
TEST(TraceStrings, TypeInformationAndValueTexts) {
    trace_world w(STRINGS);
    trace_result caps = w.trace("Capitals", "20 04 40", U, VYR_PRINT_TYPE_INFO);
    ASSERT_EQ(caps.rc, 0) << caps.message;
    EXPECT_NE(caps.listing.find("IA5String (SIZE(1..10) ^ FROM(\"ABCDEFGHIJKLMNOPQRSTUVWXYZ\"))"), std::string::npos)
        << caps.listing;
    trace_result carrier = w.trace("Carrier", "A0 27 10", U, VYR_PRINT_TYPE_INFO);
    ASSERT_EQ(carrier.rc, 0) << carrier.message;
    EXPECT_NE(carrier.listing.find("OCTET STRING (CONTAINING ...)\n"), std::string::npos) << carrier.listing;
    trace_result bits = w.trace("Bits1to8", "54", U, VYR_PRINT_TYPE_INFO);
    ASSERT_EQ(bits.rc, 0) << bits.message;
    EXPECT_NE(bits.listing.find("BIT STRING (SIZE(1..8))\n"), std::string::npos) << bits.listing;
    EXPECT_NE(bits.listing.find(" '101'B\n"), std::string::npos) << bits.listing;
    // named bits: the type's names and numbers, and the value by its names when every set bit
    // has one; a bit without a name gives the 'B form (unconstrained, no trailing 0 bits:
    // length 03 then 101, X.691 16.2 and 16.3)
    trace_result named = w.trace("Named", "03 A0", U, VYR_PRINT_TYPE_INFO);
    ASSERT_EQ(named.rc, 0) << named.message;
    EXPECT_NE(named.listing.find("BIT STRING {a(0),b(1),c(2)}\n"), std::string::npos) << named.listing;
    EXPECT_NE(named.listing.find(" { a, c }\n"), std::string::npos) << named.listing;
    trace_result unnamed = w.trace("Named", "04 90", U, 0);
    ASSERT_EQ(unnamed.rc, 0) << unnamed.message;
    EXPECT_NE(unnamed.listing.find(" '1001'B\n"), std::string::npos) << unnamed.listing;
    // DEFAULT parts: the named bits of the default and the 'H string of an OCTET STRING;
    // both components present: bitmap 11, n as length 00000001 and 1, o as length 00000001
    // and 11101111 -> 1100 0000 0110 0000 0011 1101 1110 (0000)
    per_result flags = w.encode("Flags", "{ n { a }, o 'EF'H }", U);
    ASSERT_EQ(flags.rc, 0) << flags.message;
    EXPECT_EQ(flags.hex, "C0 60 3D E0");
    trace_result defaults = w.trace("Flags", flags.hex.c_str(), U, VYR_PRINT_TYPE_INFO);
    ASSERT_EQ(defaults.rc, 0) << defaults.message;
    EXPECT_NE(defaults.listing.find("BIT STRING {a(0),c(2)} DEFAULT { c }\n"), std::string::npos) << defaults.listing;
    EXPECT_NE(defaults.listing.find("OCTET STRING DEFAULT 'ABCD'H\n"), std::string::npos) << defaults.listing;
    // a content limit of 10 cuts a string of 30 characters: the quote, 10 characters, "..."
    std::string thirty = "{ f TRUE, v \"" + std::string(10, 'x') + std::string(20, 'y') + "\" }";
    per_result long_text = w.encode("Visible", thirty.c_str(), U);
    ASSERT_EQ(long_text.rc, 0) << long_text.message;
    w.world()->chopLength = 10;
    trace_result cut = w.trace("Visible", long_text.hex.c_str(), U, 0);
    w.world()->chopLength = 0;
    ASSERT_EQ(cut.rc, 0) << cut.message;
    EXPECT_NE(cut.listing.find(" \"xxxxxxxxxx...\"\n"), std::string::npos) << cut.listing;
    // the encoding rules of a contents constraint
    trace_result packed = w.trace("Packed", "01 38", U, VYR_PRINT_TYPE_INFO);
    ASSERT_EQ(packed.rc, 0) << packed.message << packed.listing;
    EXPECT_NE(packed.listing.find("OCTET STRING (CONTAINING ... ENCODED BY PER_UNALIGNED)\n"), std::string::npos)
        << packed.listing;
    // UTF8String: a and b, then BEL: a quoted run and a quadruple in braces (length 03, 61 62 07)
    per_result bell = w.encode("Utf8", "{ \"ab\", {0, 0, 0, 7} }", U);
    ASSERT_EQ(bell.rc, 0) << bell.message;
    EXPECT_EQ(bell.hex, "03 61 62 07");
    trace_result utf8 = w.trace("Utf8", "03 61 62 07", U, 0);
    ASSERT_EQ(utf8.rc, 0) << utf8.message;
    EXPECT_NE(utf8.listing.find(" {\"ab\", {0, 0, 0, 7}}\n"), std::string::npos) << utf8.listing;
}

// A UTF8String held in 16-bit units: octets behind an unconstrained length (X.691 30.6), decoded
// character by character; U+00E9 is C3 A9.
TEST(TraceStrings, Utf8StringInWideUnits) {
    trace_world w(
        FORMS,
        [](std::vector<ct_type_entry>& types) {
            for (ct_type_entry& t : types)
                if (t.kind == K_BMP_STRING) t.kind_datum = 12;
        },
        FORMS_OPTIONS);
    trace_result r = w.trace("Wide", "03 41 C3 A9", A, VYR_PRINT_OFFSET);
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_EQ(r.value, w.decode("Wide", "03 41 C3 A9", A).value);
    EXPECT_EQ(run_lines(r.listing),
              (std::vector<std::string>{"length: <.00000011>", "contents: <.01000001 .11000011 .10101001>"}));
    EXPECT_NE(r.listing.find(" {\"A\", {0, 0, 0, 233}}\n"), std::string::npos) << r.listing;
    trace_result cut = w.trace("Wide", "01 C3", A, 0);
    EXPECT_NE(cut.rc, 0);
    EXPECT_NE(cut.message.find(message_number(135)), std::string::npos) << cut.message;
}

} // namespace
