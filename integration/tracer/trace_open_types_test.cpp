// The open-type walker of vyrPrintPER over per_relations.asn: an open type whose key names an
// object (under AUTOMATIC_ENCDEC, as the decoder identifies them) is listed as three lines: the
// enclosing value's line with the open-type length, the contents as a value of the identified
// type, and the enclosing value's line with the trailing bits of the wrapped octets; otherwise
// the wrapped octets are listed undecoded. Encodings worked out from X.691 (11.2 open types:
// an unconstrained length determinant, octet-aligned in ALIGNED, then the contents octets; a
// value without bits is the single octet 00; 11.9 lengths of 16K and more in fragments):
//   Invoke {id 1, argument Count 5}: id INTEGER (0..15) 0001; Count (0..7) 101, completed to
//     an octet A0. ALIGNED 0001 + 4 bits of padding, 01, A0 -> 10 01 A0;
//     UNALIGNED 0001 00000001 10100000 (+ 4 bits of PDU padding) -> 10 1A 00.
//   Invoke {id 8, argument NULL}: 1000, length 01, the octet 00 -> ALIGNED 80 01 00.
//   OpenInvoke {id 9, argument 'FF'H}: no object of the extensible set has id 9: 90 01 FF.
//   Carrier {id 1, body Big}: Big is SEQUENCE (SIZE (16384)) OF INTEGER (0..255), 16384
//     aligned octets without a length (X.691 20.6, 11.5.7.2), so the open type is a fragment C1,
//     the 16384 octets and the final length 00: ALIGNED 10 C1 <16384 octets> 00.
#include <string>
#include <vector>

#include "integration/tracer/trace_fixture.h"

namespace {

constexpr int32_t A = VYR_PER_ALIGNED;
constexpr int32_t U = VYR_PER_UNALIGNED;
constexpr uint32_t AUTO = AUTOMATIC_ENCDEC;

std::vector<std::pair<uint32_t, uint32_t>>& spans_seen() {
    static std::vector<std::pair<uint32_t, uint32_t>> s;
    return s;
}
uint8_t offset_hook(VyrGlobal*, TraceRecord* r) {
    if (r->kind == TR_FIELD && r->run_count) spans_seen().emplace_back(r->bit_offset, r->bit_length);
    return 0;
}

struct open_row {
    const char* what;
    const char* type;
    std::string hex;
    int32_t rules;
    uint32_t flags;
    int32_t message;
    std::vector<std::string> runs;   // checked when not empty
    const char* listed;              // a text the listing holds
};

const open_row ROWS[] = {
    {"identified, aligned", "Invoke", "10 01 A0", A, AUTO, 0,
     {"contents: <.0001>", "padding: <0000>", "open type length: <.00000001>", "contents: <.101>",
      "trailing bits: <00000>"},
     " - identified as "},
    {"identified, unaligned", "Invoke", "10 1A 00", U, AUTO, 0,
     {"contents: <.0001>", "open type length: <0000.0001>", "contents: <101>", "trailing bits: <0.0000>",
      "PDU padding: <0000>"},
     " - identified as "},
    {"identified value without bits: one octet 00", "Invoke", "80 01 00", A, AUTO, 0,
     {"contents: <.1000>", "padding: <0000>", "open type length: <.00000001>", "trailing bits: <.00000000>"},
     "NULL"},
    {"without AUTOMATIC_ENCDEC: undecoded octets", "Invoke", "10 01 A0", A, 0, 0,
     {"contents: <.0001>", "padding: <0000>", "length: <.00000001>", "contents: <.10100000>"}, "'A0'H"},
    {"no object holds the key: undecoded octets", "OpenInvoke", "90 01 FF", A, AUTO, 0,
     {"contents: <.1001>", "padding: <0000>", "length: <.00000001>", "contents: <.11111111>"}, "'FF'H"},
    {"empty identified open type", "Invoke", "10 00", A, AUTO, 82, {}, ""},
    {"contents left over", "Invoke", "10 02 A0 00", A, AUTO, 106, {}, ""},
};

TEST(TraceOpenTypes, IdentifiedOrListedAsOctets) {
    trace_world w("per_relations.asn");
    for (const open_row& row : ROWS) {
        SCOPED_TRACE(row.what);
        trace_result r = w.trace(row.type, row.hex.c_str(), row.rules, VYR_PRINT_OFFSET | VYR_PRINT_TYPE_INFO, row.flags);
        if (row.message != 0) {
            EXPECT_NE(r.rc, 0) << r.listing;
            EXPECT_NE(r.message.find(message_number(row.message)), std::string::npos) << r.message;
            continue;
        }
        ASSERT_EQ(r.rc, 0) << r.message << "\n" << r.listing.substr(0, 2000);
        if (!row.runs.empty()) {
            EXPECT_EQ(run_lines(r.listing), row.runs) << r.listing;
        }
        EXPECT_NE(r.listing.find(row.listed), std::string::npos) << r.listing.substr(0, 2000);
        per_result plain = w.decode(row.type, row.hex.c_str(), row.rules, row.flags);
        ASSERT_EQ(plain.rc, 0) << plain.message;
        EXPECT_EQ(plain.value, r.value);
    }
}

// LateInvoke {argument Count 5, id 1}: the key comes after the open type, so its octets are
// listed first and its value is walked when the PDU is complete: length 01, A0 (101 and five
// bits of padding), then id 0001 -> 01 A0 10 in both variants.
TEST(TraceOpenTypes, LateKeyTheValueIsWalkedAfterThePdu) {
    trace_world w("per_relations.asn");
    for (int32_t rules : {A, U}) {
        SCOPED_TRACE(rules == A ? "ALIGNED" : "UNALIGNED");
        spans_seen().clear();
        trace_result r = w.trace("LateInvoke", "01 A0 10", rules, VYR_PRINT_OFFSET, AUTO, offset_hook);
        ASSERT_EQ(r.rc, 0) << r.message << "\n" << r.listing;
        EXPECT_NE(r.listing.find("'A0'H"), std::string::npos) << r.listing;
        // after the octets and the key, the argument's value at the octet it starts at
        size_t key = r.listing.find("id 1");
        size_t walked = r.listing.find("argument 5");
        ASSERT_NE(walked, std::string::npos) << r.listing;
        EXPECT_GT(walked, key) << r.listing;
        EXPECT_NE(r.listing.find("--contents: <.101>", walked), std::string::npos) << r.listing;
        bool at_one = false;
        for (const auto& [offset, bits] : spans_seen()) at_one = at_one || (offset == 8 && bits == 3);
        EXPECT_TRUE(at_one) << r.listing;
        per_result plain = w.decode("LateInvoke", "01 A0 10", rules, AUTO);
        ASSERT_EQ(plain.rc, 0) << plain.message;
        EXPECT_EQ(plain.value, r.value);
    }
}

TEST(TraceOpenTypes, XmlListingOfAnIdentifiedOpenType) {
    trace_world w("per_relations.asn");
    w.xml_listing = true;
    trace_result r = w.trace("Invoke", "10 01 A0", A, 0, AUTO);
    ASSERT_EQ(r.rc, 0) << r.message << r.listing;
    EXPECT_NE(r.listing.find("opentype=\"yes\""), std::string::npos) << r.listing;
    EXPECT_NE(r.listing.find(" - identified as "), std::string::npos) << r.listing;
    EXPECT_NE(xml_well_formed(r.listing), 0) << r.listing;
}

const char* const FRAGMENTS = R"(Fragments DEFINITIONS AUTOMATIC TAGS ::= BEGIN
KIND ::= CLASS { &id INTEGER (0..15) UNIQUE, &Type } WITH SYNTAX { ID &id TYPE &Type }
Big ::= SEQUENCE (SIZE (16384)) OF INTEGER (0..255)
big KIND ::= { ID 1 TYPE Big }
Kinds KIND ::= { big }
Carrier ::= SEQUENCE { id KIND.&id ({Kinds}), body KIND.&Type ({Kinds}{@id}) }
END)";

std::vector<std::pair<uint32_t, uint32_t>>& spans() {
    static std::vector<std::pair<uint32_t, uint32_t>> s;
    return s;
}
uint8_t span_hook(VyrGlobal*, TraceRecord* r) {
    if (r->kind != TR_TOTAL_LENGTH && r->run_count) spans().emplace_back(r->bit_offset, r->bit_length);
    return 0;
}

TEST(TraceOpenTypes, FollowedAcrossFragments) {
    trace_world w(FRAGMENTS);
    std::string hex = "10 C1";
    for (int i = 0; i < 16384; ++i) hex += " 5A";
    hex += " 00";
    spans().clear();
    trace_result r = w.trace("Carrier", hex.c_str(), A, VYR_PRINT_OFFSET | VYR_PRINT_TYPE_INFO, AUTO, span_hook);
    ASSERT_EQ(r.rc, 0) << r.message << "\n" << r.listing.substr(0, 2000);
    EXPECT_NE(r.listing.find(" - identified as "), std::string::npos) << r.listing.substr(0, 1200);
    per_result plain = w.decode("Carrier", hex.c_str(), A, AUTO);
    ASSERT_EQ(plain.rc, 0) << plain.message;
    EXPECT_EQ(plain.value, r.value);
    // the fragment's length and the final length 00 are runs of their own; every bit once
    std::vector<std::string> runs = run_lines(r.listing);
    ASSERT_GE(runs.size(), 4u);
    EXPECT_EQ(runs[2], "open type length: <.11000001>");
    EXPECT_EQ(runs.back(), "length: <.00000000>");
    uint32_t at = 0;
    for (const auto& [offset, bits] : spans()) {
        EXPECT_EQ(offset, at);
        at = offset + bits;
    }
    EXPECT_EQ(at, 8u * (16384 + 3));
}

} // namespace
