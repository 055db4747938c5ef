// The simple-type and SEQUENCE walkers of vyrPrintPER, row by row: the bit runs each value
// is read in, the decoded value, and the messages of encodings that break a constraint.
// Encodings worked out from X.691 (10.5 constrained whole numbers, 10.6 normally small
// numbers, 12 INTEGER, 13 ENUMERATED, 19 SEQUENCE).
#include "integration/tracer/trace_fixture.h"

namespace {

const char* const WALKS = R"(Walks DEFINITIONS AUTOMATIC TAGS ::= BEGIN
Five ::= INTEGER (5..5)
Eight ::= INTEGER (0..7)
R255 ::= SEQUENCE { f BOOLEAN, v INTEGER (0..254) }
R256 ::= SEQUENCE { f BOOLEAN, v INTEGER (0..255) }
R257 ::= SEQUENCE { f BOOLEAN, v INTEGER (0..256) }
Ext ::= INTEGER (1..10, ...)
Hundred ::= INTEGER (0..100)
Free ::= INTEGER
Abc ::= ENUMERATED { a, b, c }
AbExtC ::= ENUMERATED { a, b, ..., c }
Opt ::= SEQUENCE { x INTEGER (0..255) OPTIONAL, y BOOLEAN, z NULL OPTIONAL }
Tail ::= SEQUENCE { x BOOLEAN, z BOOLEAN OPTIONAL }
Nul ::= SEQUENCE { a INTEGER (0..255), n NULL }
Outer ::= SET { inner SEQUENCE { p BOOLEAN, q BOOLEAN }, r ENUMERATED { a, b, c } }
END)";

constexpr int32_t A = VYR_PER_ALIGNED;
constexpr int32_t U = VYR_PER_UNALIGNED;
constexpr uint32_t STRICT = STRICT_ENCODING_DECODING_RULES;

struct walk_row {
    const char* what;
    const char* type;
    const char* hex;
    int32_t rules;
    uint32_t decoding_flags;
    int32_t message;                      // 0, or the row of the message the trace ends with
    const char* value_or_message;         // the printed value, or a text of the message
    std::vector<std::string> runs;        // the run lines (checked when rc is 0)
};

const walk_row ROWS[] = {
    // no bits: the encoding is the single octet 00, shown as the padding of the PDU
    {"single value reads nothing", "Five", "00", U, 0, 0, "5", {"PDU padding: <.00000000>"}},
    {"range 8 in 3 bits", "Eight", "A0", U, 0, 0, "5", {"contents: <.101>", "PDU padding: <00000>"}},
    {"range 8 in 3 bits, aligned", "Eight", "A0", A, 0, 0, "5", {"contents: <.101>", "PDU padding: <00000>"}},
    {"range 255: 8-bit field, not aligned", "R255", "82 80", A, 0, 0, "{ f TRUE, v 5 }",
     {"contents: <.1>", "contents: <0000010.1>", "PDU padding: <0000000>"}},
    {"range 256: one aligned octet", "R256", "80 05", A, 0, 0, "{ f TRUE, v 5 }",
     {"contents: <.1>", "padding: <0000000>", "contents: <.00000101>"}},
    {"range 257: two aligned octets", "R257", "80 00 05", A, 0, 0, "{ f TRUE, v 5 }",
     {"contents: <.1>", "padding: <0000000>", "contents: <.00000000 .00000101>"}},
    {"extension bit set: unconstrained", "Ext", "80 01 05", A, 0, 0, "5",
     {"extension range: <.1>", "padding: <0000000>", "length: <.00000001>", "contents: <.00000101>"}},
    {"extension bit set, unaligned", "Ext", "80 82 80", U, 0, 0, "5",
     {"extension range: <.1>", "length: <0000000.1>", "contents: <0000010.1>", "PDU padding: <0000000>"}},
    {"root value encoded as an extension", "Ext", "80 01 05", A, STRICT, 22, "Value range constraint violated", {}},
    {"root value in the root", "Ext", "20", A, STRICT, 0, "5", {"extension range: <.0>", "contents: <0100>",
                                                              "PDU padding: <000>"}},
    {"offset beyond the range", "Hundred", "F0", U, 0, 22, "Value range constraint violated", {}},
    {"unconstrained, minimal", "Free", "01 FB", A, 0, 0, "-5", {"length: <.00000001>", "contents: <.11111011>"}},
    {"unconstrained, not minimal", "Free", "02 00 05", A, 0, 106, "misencoded", {}},
    {"root index", "Abc", "80", U, 0, 0, "c", {"contents: <.10>", "PDU padding: <000000>"}},
    {"root index not in the root", "Abc", "C0", U, 0, 36, "Value not among the ENUMERATED", {}},
    {"extension index 0", "AbExtC", "80", U, 0, 0, "c",
     {"extension range: <.1>", "contents: <0000000>"}},
    {"presence bit-map", "Opt", "81 60", U, 0, 0, "{ x 5, y TRUE }",
     {"preamble: <.10>", "contents: <000001.01>", "contents: <1>", "PDU padding: <00000>"}},
    {"no bit-map without OPTIONAL components", "Nul", "05", A, 0, 0, "{ a 5, n NULL }", {"contents: <.00000101>"}},
    {"value at the end of the input, strict", "Nul", "05", A, STRICT, 45, "End of input", {}},
    {"nested SEQUENCE in a SET", "Outer", "90", U, 0, 0, "{ inner { p TRUE, q FALSE }, r b }",
     {"contents: <.1>", "contents: <0>", "contents: <01>", "PDU padding: <0000>"}},
};

TEST(TraceWalkers, RowsReadTheirBitsAndDecodeTheValue) {
    trace_world w(WALKS);
    for (const walk_row& row : ROWS) {
        SCOPED_TRACE(row.what);
        trace_result r = w.trace(row.type, row.hex, row.rules, VYR_PRINT_OFFSET, row.decoding_flags);
        if (row.message != 0) {
            EXPECT_NE(r.rc, 0) << r.listing;
            EXPECT_NE(r.message.find(message_number(row.message)), std::string::npos) << r.message;
            EXPECT_NE(r.message.find(row.value_or_message), std::string::npos) << r.message;
            continue;
        }
        ASSERT_EQ(r.rc, 0) << r.message << "\n" << r.listing;
        EXPECT_EQ(r.value, row.value_or_message) << r.listing;
        EXPECT_EQ(run_lines(r.listing), row.runs) << r.listing;
        // the value the plain decoder gives is the same
        per_result plain = w.decode(row.type, row.hex, row.rules, row.decoding_flags);
        EXPECT_EQ(plain.value, r.value);
    }
}

TEST(TraceWalkers, LastPresentComponentHasNoComma) {
    trace_world w(WALKS);
    // z absent: x is the last component printed and takes no ","
    trace_result r = w.trace("Tail", "00", U, 0);
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_EQ(r.listing, "value Tail ::= \n{\n  --preamble: <.0>\n  x FALSE\n    --contents: <0>\n}\n"
                         "--PDU padding: <000000>\n");
    // z present: x takes the ","
    trace_result both = w.trace("Tail", "A0", U, 0);
    ASSERT_EQ(both.rc, 0) << both.message;
    EXPECT_NE(both.listing.find("  x FALSE,\n"), std::string::npos) << both.listing;
    EXPECT_NE(both.listing.find("  z TRUE\n"), std::string::npos) << both.listing;
}

// A contents-constrained type as the PDU itself: another type refers to it, so only the
// directive makes it one (the same type without the directive is no PDU); with -autoencdec the
// PDU is the contents-constrained type (without it, its OCTET STRING). Inner { x 5, y TRUE } is
// 0101 1 and three bits of padding (X.691 11.1: one octet, 58), which the OCTET STRING holds
// after its length octet 01.
TEST(TraceWalkers, ContentsConstrainedTypeAsThePdu) {
    const char* options = "-per -uper -debug -autoencdec";
    trace_world w("per_contents_pdu.asn", naming_contained_pdus("per_contents_pdu.asn", options), options);
    EXPECT_EQ(w.pdu_of("Open"), 0);
    ASSERT_NE(w.pdu_of("Wrapped"), 0);
    for (int32_t rules : {VYR_PER_ALIGNED, VYR_PER_UNALIGNED}) {
        SCOPED_TRACE(rules == VYR_PER_ALIGNED ? "ALIGNED" : "UNALIGNED");
        trace_result r = w.trace("Wrapped", "01 58", rules, 0);
        ASSERT_EQ(r.rc, 0) << r.message << r.listing;
        EXPECT_EQ(r.value, w.decode("Wrapped", "01 58", rules).value);
        EXPECT_EQ(r.value, "CONTAINING { x 5, y TRUE }");
        // the container's octets, then the contained value's fields in them
        EXPECT_EQ(run_lines(r.listing), (std::vector<std::string>{"length: <.00000001>", "contents: <.01011000>",
                                                                  "contents: <.0101>", "contents: <1>",
                                                                  "trailing bits: <000>"}))
            << r.listing;
    }
}

TEST(TraceWalkers, PointerFormsAreRefused) {
    for (uint32_t kind : {31u, 46u}) {
        trace_world w(WALKS, [kind](std::vector<ct_type_entry>& types) {
            for (ct_type_entry& t : types)
                if (t.kind == K_NULL) t.kind = kind;
        });
        trace_result r = w.trace("Nul", "05", A, 0);
        EXPECT_NE(r.rc, 0) << kind;
        EXPECT_NE(r.message.find("0002S"), std::string::npos) << r.message;
    }
}

TEST(TraceWalkers, HugeIntegers) {
    trace_world w("per_huge.asn", {}, "-per -uper -debug -zemulatecompiler");
    trace_result semi = w.trace("HugeSemi", "02 01 00", A, VYR_PRINT_TYPE_INFO);
    ASSERT_EQ(semi.rc, 0) << semi.message;
    EXPECT_EQ(semi.value, w.decode("HugeSemi", "02 01 00", A).value);
    EXPECT_NE(semi.listing.find(" '0100'H\n"), std::string::npos) << semi.listing;
    EXPECT_EQ(run_lines(semi.listing), (std::vector<std::string>{"length: <.00000010>", "contents: <.00000001 .00000000>"}));
    EXPECT_NE(semi.listing.find("INTEGER -<HUGE>- (0..MAX)"), std::string::npos) << semi.listing;
    // a lower bound only and a length of 0
    trace_result empty = w.trace("HugeSemi", "00", A, 0);
    EXPECT_NE(empty.rc, 0) << empty.listing;
    EXPECT_NE(empty.message.find(message_number(106)), std::string::npos) << empty.message;
    trace_result byte = w.trace("HugeByte", "C8", U, 0);
    ASSERT_EQ(byte.rc, 0) << byte.message;
    EXPECT_EQ(byte.value, w.decode("HugeByte", "C8", U).value);
    EXPECT_EQ(run_lines(byte.listing), (std::vector<std::string>{"contents: <.11001000>"}));
}

} // namespace
