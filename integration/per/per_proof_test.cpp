// The end-of-decode check of a PER decode passes over a value whose type the decoder proves
// (every constraint the check tests is one the decoder enforces as it reads the value) and
// leaves only the check's end state. Whatever the encoding, a decode with that shortcut and one
// with the check walking every value must end alike: the same code, message, printed value,
// octets consumed and findings left in the world. The fixture types cover each kind that can
// be proved and the near misses that cannot (ranges with holes or extension markers, extensible
// sizes, strings with alphabets, table relations), decoded from every one-octet encoding, from
// random encodings and from valid encodings with one bit changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "integration/per/check_findings.h"
#include "integration/per/per_fixture.h"
#include "runtime/codecs/per/per_proof.h"
#include "runtime/constraints/constraint_checker.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world.h"

namespace {

constexpr int32_t U = VYR_PER_UNALIGNED;
constexpr int32_t A = VYR_PER_ALIGNED;

// Every type that a row decodes is a PDU of its own: the structures spell their components
// out (a type that another one names is not one).
const char* const PROOF_MODULE =
    "Proof DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Six ::= INTEGER (0..5)\n"
    "Eight ::= INTEGER (0..7)\n"
    "Small ::= INTEGER (-5..5)\n"
    "Wide ::= INTEGER (1000..1300)\n"
    "Free ::= INTEGER\n"
    "Holed ::= INTEGER (1..10 | 20)\n"
    "Growing ::= INTEGER (0..5, ...)\n"
    "Floor ::= INTEGER (3..MAX)\n"
    "Colour ::= ENUMERATED { red, green, blue }\n"
    "Spaced ::= ENUMERATED { low(3), high(7), minus(-1) }\n"
    "Later ::= ENUMERATED { one, two, ..., three }\n"
    "Flags ::= BIT STRING (SIZE (3..5))\n"
    "Named ::= BIT STRING { a(0), b(1), c(2) } (SIZE (3))\n"
    "Pair ::= OCTET STRING (SIZE (2))\n"
    "Short ::= OCTET STRING (SIZE (0..3))\n"
    "Open ::= OCTET STRING (SIZE (1..2, ...))\n"
    "Bits ::= BIT STRING\n"
    "Sixes ::= SEQUENCE (SIZE (1..3)) OF INTEGER (0..5)\n"
    "Colours ::= SEQUENCE (SIZE (1..2, ...)) OF ENUMERATED { red, green, blue }\n"
    "Any ::= SEQUENCE OF BOOLEAN\n"
    "Inner ::= SEQUENCE { a INTEGER (0..5), b ENUMERATED { one, two, ..., three } OPTIONAL, c BOOLEAN,\n"
    "  d BIT STRING (SIZE (3..5)) }\n"
    "Pick ::= CHOICE { inner SEQUENCE { a INTEGER (0..5), b ENUMERATED { one, two, ..., three } OPTIONAL,\n"
    "  c BOOLEAN, d BIT STRING (SIZE (3..5)) }, eight INTEGER (0..7),\n"
    "  spaced ENUMERATED { low(3), high(7), minus(-1) }, ..., small INTEGER (-5..5) }\n"
    "Part ::= SEQUENCE { a INTEGER (0..5), b ENUMERATED { one, two, ..., three } OPTIONAL, c BOOLEAN,\n"
    "  d BIT STRING (SIZE (3..5)) }\n"
    "Proved ::= SEQUENCE {\n"
    "  pick CHOICE { inner Part, eight INTEGER (0..7), spaced ENUMERATED { low(3), high(7), minus(-1) }, ...,\n"
    "    small INTEGER (-5..5) },\n"
    "  sixes SEQUENCE (SIZE (1..3)) OF INTEGER (0..5),\n"
    "  n NULL,\n"
    "  tail ENUMERATED { red, green, blue } OPTIONAL,\n"
    "  more SEQUENCE (SIZE (0..2)) OF Part }\n"
    "Unproved ::= SEQUENCE { eight INTEGER (0..7), holed INTEGER (1..10 | 20) OPTIONAL }\n"
    "Lettered ::= SEQUENCE { a INTEGER (0..5), s IA5String (SIZE (1..3)) }\n"
    "Grown ::= SEQUENCE { a INTEGER (0..5), g INTEGER (0..5, ...) }\n"
    "Within ::= SEQUENCE { x INTEGER (0..7), y INTEGER (0..7) } (WITH COMPONENTS { ..., x (0..3) })\n"
    "Narrow ::= SEQUENCE { e INTEGER (0..7) (0..3) }\n"
    "Gaps ::= SEQUENCE (SIZE (1..3)) OF SEQUENCE { a INTEGER (0..5) OPTIONAL, b BOOLEAN }\n"
    "Leading ::= SEQUENCE { first SEQUENCE { s OCTET STRING (SIZE (0..3)), f BOOLEAN OPTIONAL },\n"
    "  z ENUMERATED { x, y } OPTIONAL, b BOOLEAN OPTIONAL }\n"
    "Behind ::= SEQUENCE { n NULL, f BOOLEAN, p SEQUENCE { s OCTET STRING (SIZE (0..3)) OPTIONAL,\n"
    "  g INTEGER (0..5) OPTIONAL }, t BOOLEAN OPTIONAL }\n"
    "Chosen ::= SEQUENCE { c CHOICE { a INTEGER (0..5), l SEQUENCE (SIZE (0..2)) OF BOOLEAN, n NULL,\n"
    "  s SEQUENCE { e ENUMERATED { x, y } OPTIONAL } }, k ENUMERATED { p, q, r } OPTIONAL }\n"
    "Before ::= SEQUENCE { e ENUMERATED { x, y }, f BOOLEAN, l SEQUENCE (SIZE (0..2)) OF SEQUENCE {\n"
    "  s OCTET STRING (SIZE (0..3)) OPTIONAL } , t NULL OPTIONAL }\n"
    "Wrapped ::= SEQUENCE { message CHOICE { c1 CHOICE { a INTEGER (0..5), s SEQUENCE { e ENUMERATED { x, y },\n"
    "  l SEQUENCE (SIZE (0..2)) OF INTEGER (0..5) } }, ext SEQUENCE { } } }\n"
    "Deeper ::= SEQUENCE { outer SEQUENCE { inner SEQUENCE { l SEQUENCE (SIZE (0..3)) OF ENUMERATED { x, y, z } } } }\n"
    "After ::= SEQUENCE { e ENUMERATED { x, y }, s SEQUENCE { l SEQUENCE (SIZE (0..2)) OF BOOLEAN } }\n"
    "Maybe ::= SEQUENCE { e ENUMERATED { x, y }, s SEQUENCE { g INTEGER (0..5) } OPTIONAL }\n"
    "Stacked ::= SEQUENCE { e ENUMERATED { x, y }, s SEQUENCE { f ENUMERATED { p, q, r } OPTIONAL,\n"
    "  t SEQUENCE { g INTEGER (-5..5) OPTIONAL, h OCTET STRING (SIZE (1..2)) OPTIONAL } OPTIONAL } }\n"
    "Fixed ::= SEQUENCE { e ENUMERATED { x, y }, s SEQUENCE { f ENUMERATED { p, q }, b BIT STRING (SIZE (4)) },\n"
    "  o OCTET STRING (SIZE (2)) }\n"
    "NearFixed ::= SEQUENCE { e ENUMERATED { x, y }, t INTEGER (-5..5) OPTIONAL, o OCTET STRING (SIZE (2)) }\n"
    "Ranged ::= SEQUENCE { e ENUMERATED { x, y }, o OCTET STRING (SIZE (1..2)) }\n"
    "Counted ::= SEQUENCE { a INTEGER (0..5), b BIT STRING (SIZE (3)) }\n"
    "Valued ::= SEQUENCE { b BIT STRING (SIZE (3)), e ENUMERATED { x, y, z } }\n"
    "Picked ::= SEQUENCE { c CHOICE { f SEQUENCE { e ENUMERATED { x, y }, o OCTET STRING (SIZE (2)) },\n"
    "  v SEQUENCE { n NULL, s SEQUENCE { l SEQUENCE (SIZE (0..2)) OF INTEGER (0..5) } }, n NULL },\n"
    "  k ENUMERATED { p, q, r } OPTIONAL }\n"
    "Sized ::= SEQUENCE { c CHOICE { f SEQUENCE { e ENUMERATED { x, y }, o OCTET STRING (SIZE (2)) },\n"
    "  v SEQUENCE { n NULL, s SEQUENCE { l SEQUENCE (SIZE (0..2)) OF INTEGER (0..5) } } },\n"
    "  b BIT STRING (SIZE (3)) }\n"
    "END\n";

// What a decode gave, and the findings that its check left in the world.
struct outcome {
    int32_t rc = -1;
    std::string message;
    std::string value;
    int32_t consumed = 0;
    check_findings findings;
    bool operator==(const outcome& o) const {
        return rc == o.rc && message == o.message && value == o.value && consumed == o.consumed &&
               findings == o.findings;
    }
};

std::ostream& operator<<(std::ostream& out, const outcome& o) {
    return out << "rc " << o.rc << " message \"" << o.message << "\" value \"" << o.value << "\" consumed "
               << o.consumed << o.findings;
}

std::string hex_of(const std::vector<unsigned char>& octets) { return codec_hex_text(octets); }

class proof_worlds {
public:
    per_world w{PROOF_MODULE, {}, "-per -uper -debug -root"};

    // Decodes `octets` as `type` with the shortcut on or off; the findings are read at once.
    outcome decode(const char* type, const std::vector<unsigned char>& octets, int32_t rules, bool skip) {
        VyrGlobal* world = w.world();
        // A finding left by an earlier call must not hide what this one leaves.
        check_findings::spoil(world, &octets);
        per_proof_skip_enable(skip);
        outcome o;
        int32_t pdu = w.pdu_of(type);
        vyrSetEncodingRules(world, rules);
        vyrSetDecodingFlags(world, 0);
        std::vector<unsigned char> copy = octets;
        unsigned char empty = 0;
        VyrBuf in{int32_t(copy.size()), copy.empty() ? &empty : copy.data()};
        void* value = nullptr;
        o.rc = vyrDecode(world, &pdu, &in, &value);
        per_proof_skip_enable(true);
        o.consumed = vyrGetDecodedByteCount(world);
        o.findings = check_findings::of(world);
        if (o.rc != 0) {
            o.message = vyrGetErrorMsg(world);
            return o;
        }
        codec_rows_module::printed().clear();
        if (VyrPrintPDU(world, pdu, value) == 0)
            o.value = codec_folded_print(codec_rows_module::printed());
        VyrFreePDU(world, pdu, value);
        return o;
    }

    // Decodes `octets` both ways and expects the same outcome; counts the decodes that passed.
    void same(const char* type, const std::vector<unsigned char>& octets, int32_t rules, int* passed) {
        // Either decode may be the first of its type, which works out the facts the other reads.
        walked_first_ = !walked_first_;
        outcome walked, skipped;
        if (walked_first_) {
            walked = decode(type, octets, rules, false);
            skipped = decode(type, octets, rules, true);
        } else {
            skipped = decode(type, octets, rules, true);
            walked = decode(type, octets, rules, false);
        }
        EXPECT_EQ(walked, skipped) << type << (rules == U ? " UNALIGNED " : " ALIGNED ") << hex_of(octets);
        if (walked.rc == 0)
            ++*passed;
    }

    // The encoding of a value given in value notation (an input here, never an expectation).
    std::vector<unsigned char> encoding(const char* type, const char* notation, int32_t rules) {
        per_result r = w.encode(type, notation, rules);
        EXPECT_EQ(r.rc, 0) << type << " " << notation << ": " << r.message;
        return codec_hex_octets(r.hex.c_str());
    }

private:
    bool walked_first_ = false;
};

const char* const ALL_TYPES[] = {"Six",   "Eight",  "Small",    "Wide",     "Free",   "Holed",  "Growing",
                                 "Floor", "Colour", "Spaced",   "Later",    "Flags",  "Named",  "Pair",
                                 "Short", "Open",   "Bits",     "Sixes",    "Colours", "Any",   "Inner",
                                 "Pick",  "Proved", "Unproved", "Lettered", "Grown",  "Within", "Narrow", "Gaps",
                                 "Leading", "Behind", "Chosen", "Before", "Wrapped", "Deeper", "After", "Maybe",
                                 "Stacked", "Fixed", "NearFixed", "Ranged", "Counted", "Valued", "Picked",
                                 "Sized"};

// Which types the decoder proves: the kinds whose PER reading enforces every constraint the
// check tests, and the structures made of them; not a range with a hole or an extension marker,
// a lower bound alone, an extensible size, a character string, an inner subtype constraint or
// a constraint on a component that its PER encoding does not see.
TEST(PerProof, TheProvedTypesAreTheWhitelistedOnes) {
    proof_worlds p;
    struct row {
        const char* type;
        bool proved;
    };
    const row rows[] = {
        {"Six", true},       {"Eight", true},     {"Small", true},    {"Wide", true},      {"Free", true},
        {"Holed", false},    {"Growing", false},  {"Floor", false},   {"Colour", true},    {"Spaced", true},
        {"Later", true},     {"Flags", true},     {"Pair", true},     {"Short", true},     {"Open", false},
        {"Bits", true},      {"Sixes", true},     {"Colours", false}, {"Any", true},       {"Inner", true},
        {"Pick", true},      {"Proved", true},    {"Unproved", false}, {"Lettered", false}, {"Grown", false},
        {"Within", false},   {"Narrow", false},   {"Named", true},    {"Gaps", true},
        {"Leading", true},   {"Behind", true},    {"Chosen", true},   {"Before", true},
        {"Wrapped", true},   {"Deeper", true},    {"After", true},    {"Maybe", true},
        {"Stacked", true},   {"Fixed", true},     {"NearFixed", true}, {"Ranged", true},   {"Counted", true},
        {"Valued", true},    {"Picked", true},    {"Sized", true},
    };
    for (const row& r : rows) {
        const ct_type_entry* type = p.w.type_named(r.type);
        ASSERT_NE(type, nullptr) << r.type;
        EXPECT_EQ(per_type_proved(p.w.world(), type), r.proved) << r.type;
    }
}

// Every encoding of one octet, in both variants, as every fixture type.
TEST(PerProof, EveryOneOctetEncodingEndsAliveWithAndWithoutTheShortcut) {
    proof_worlds p;
    for (int32_t rules : {U, A}) {
        for (const char* type : ALL_TYPES) {
            int passed = 0;
            for (int octet = 0; octet < 256; ++octet)
                p.same(type, {uint8_t(octet)}, rules, &passed);
        }
    }
}

// Random encodings of 1 to 12 octets (a fixed seed), in both variants.
TEST(PerProof, RandomEncodingsEndAlikeWithAndWithoutTheShortcut) {
    proof_worlds p;
    std::mt19937 random(46);
    for (int32_t rules : {U, A}) {
        for (const char* type : ALL_TYPES) {
            int passed = 0;
            for (int i = 0; i < 300; ++i) {
                std::vector<unsigned char> octets(1 + random() % 12);
                for (unsigned char& c : octets)
                    c = uint8_t(random());
                p.same(type, octets, rules, &passed);
            }
            // Each type takes some of them (but Wide in ALIGNED: its 301 values take 16 bits,
            // which random octets seldom hold below 301; the bit-changed rows cover it).
            if (rules == U || std::string(type) != "Wide") {
                EXPECT_GT(passed, 0) << type;
            }
        }
    }
}

// Valid encodings of structured values with each of their bits changed in turn: values just
// beside the valid ones, most of them still decodable.
TEST(PerProof, ValidEncodingsWithOneBitChangedEndAlike) {
    proof_worlds p;
    struct row {
        const char* type;
        const char* value;
    };
    const row rows[] = {
        {"Proved", "{ pick inner : { a 5, b three, c TRUE, d '10110'B }, sixes { 0, 5, 3 }, n NULL, tail blue, "
                   "more { { a 1, c FALSE, d '101'B }, { a 4, b one, c TRUE, d '1111'B } } }"},
        {"Proved", "{ pick small : -5, sixes { 2 }, n NULL, more { } }"},
        {"Proved", "{ pick spaced : minus, sixes { 1, 1 }, n NULL, tail red, more { { a 0, c TRUE, d '000'B } } }"},
        {"Unproved", "{ eight 7, holed 20 }"},
        {"Pick", "inner : { a 3, b two, c FALSE, d '11111'B }"},
        {"Narrow", "{ e 3 }"},
        {"Lettered", "{ a 5, s \"ab\" }"},
        {"Grown", "{ a 2, g 5 }"},
        {"Within", "{ x 3, y 7 }"},
        {"Colours", "{ green, blue }"},
        {"Short", "'010203'H"},
        {"Open", "'0102'H"},
        {"Named", "'101'B"},
        {"Wide", "1300"},
        {"Gaps", "{ { a 3, b TRUE }, { b FALSE }, { a 5, b TRUE } }"},
        {"Leading", "{ first { s '010203'H, f TRUE }, z y, b FALSE }"},
        {"Behind", "{ n NULL, f TRUE, p { s '0102'H, g 5 }, t TRUE }"},
        {"Chosen", "{ c s : { e y }, k r }"},
        {"Chosen", "{ c l : { TRUE, FALSE } }"},
        {"Before", "{ e y, f TRUE, l { { s '01'H }, { } }, t NULL }"},
        {"Stacked", "{ e y, s { f r, t { g -4, h '0102'H } } }"},
        {"Fixed", "{ e y, s { f q, b '1010'B }, o '0102'H }"},
        {"NearFixed", "{ e y, t -3, o '0102'H }"},
        {"Counted", "{ a 4, b '101'B }"},
    };
    for (int32_t rules : {U, A}) {
        for (const row& r : rows) {
            std::vector<unsigned char> valid = p.encoding(r.type, r.value, rules);
            int passed = 0;
            p.same(r.type, valid, rules, &passed);
            EXPECT_EQ(passed, 1) << r.type << " " << r.value;
            for (size_t bit = 0; bit < 8 * valid.size(); ++bit) {
                std::vector<unsigned char> changed = valid;
                changed[bit / 8] ^= uint8_t(0x80u >> (bit % 8));
                p.same(r.type, changed, rules, &passed);
                // Shorter and longer inputs: the input ending inside a field, and octets after it.
                std::vector<unsigned char> cut(changed.begin(), changed.begin() + long(bit / 8));
                p.same(r.type, cut, rules, &passed);
                changed.push_back(uint8_t(bit));
                p.same(r.type, changed, rules, &passed);
            }
            EXPECT_GT(passed, 1) << r.type << ": no changed encoding decoded";
        }
    }
}

// A range of 0..5 read in three bits: the fields 6 and 7 are refused with the range message and
// the path of the value, with the shortcut as without it; 0 and 5 pass.
TEST(PerProof, AFieldBeyondAnUnevenRangeIsStillRefused) {
    proof_worlds p;
    const std::string six = "PDU #" + std::to_string(p.w.pdu_of("Six")) + " 'Six'.";
    const std::string inner = "field 'a' (type: INTEGER) of PDU #" + std::to_string(p.w.pdu_of("Inner")) + " 'Inner'.";
    struct row {
        const char* type;
        std::vector<unsigned char> octets;
        int32_t rc;
        std::string message;
    };
    // Inner: b's presence bit, a in three bits, c, d's length in two bits and its bits.
    const row rows[] = {
        {"Six", {0xC0}, 17, "E0062S: Value range constraint violated, value = 6; check " + six + "\n"},
        {"Six", {0xE0}, 17, "E0062S: Value range constraint violated, value = 7; check " + six + "\n"},
        {"Six", {0xA0}, 0, ""},
        {"Six", {0x00}, 0, ""},
        {"Inner", {0x60, 0x00}, 17, "E0062S: Value range constraint violated, value = 6; check " + inner + "\n"},
        {"Inner", {0x70, 0x00}, 17, "E0062S: Value range constraint violated, value = 7; check " + inner + "\n"},
        {"Inner", {0x50, 0x00}, 0, ""},
    };
    for (const row& r : rows) {
        for (bool skip : {true, false}) {
            outcome o = p.decode(r.type, r.octets, U, skip);
            EXPECT_EQ(o.rc, r.rc) << r.type << " " << hex_of(r.octets);
            EXPECT_EQ(o.message, r.message) << r.type << " " << hex_of(r.octets);
        }
    }
}

// A passing check leaves the finding of its last test: the number of the last range, size or
// count it met, the row of the last range or enumeration. The shortcut finds them from the end.
TEST(PerProof, APassingCheckLeavesTheFindingsOfItsLastTests) {
    proof_worlds p;
    struct row {
        const char* type;
        const char* value;
        int32_t row;
        int64_t number;
    };
    // The range row of Six: 22 for a signed C integer, 23 for an unsigned one.
    const ct_type_entry* six = p.w.type_named("Six");
    ASSERT_NE(six, nullptr);
    const int32_t six_row = six->kind == K_INTEGER ? 22 : 23;
    const row rows[] = {
        // The last component an empty list: its count 0 is left last, the row of the last
        // element of the list before it.
        {"Proved", "{ pick eight : 7, sixes { 0, 4 }, n NULL, more { } }", six_row, 0},
        // The tail's enumeration before the empty list: its row, the count's number.
        {"Proved", "{ pick eight : 7, sixes { 0, 4 }, n NULL, tail blue, more { } }", 36, 0},
        // The last element's range row, its list's count of 1 after the size of its bits.
        {"Proved", "{ pick eight : 7, sixes { 3 }, n NULL, more { { a 5, c TRUE, d '1011'B } } }", six_row, 1},
        {"Six", "4", six_row, 4},
        {"Small", "-3", 22, -3},
        {"Spaced", "high", 36, 7},
        // The last element leaves nothing: the earlier ones are walked, the first one's range
        // row stays, the count of 2 is left last.
        {"Gaps", "{ { a 3, b TRUE }, { b FALSE } }", six_row, 2},
        // An element that leaves no row but is the only one.
        {"Gaps", "{ { b FALSE } }", 0, 1},
        // A first component walked last: what it leaves, or the enumeration after it.
        {"Leading", "{ first { s '0102'H }, z y }", 36, 1},
        {"Leading", "{ first { s '0102'H, f TRUE } }", 0, 2},
        // A structure after components that leave nothing.
        {"Behind", "{ n NULL, f TRUE, p { s '01'H, g 4 } }", six_row, 4},
        {"Behind", "{ n NULL, f FALSE, p { s '010203'H } }", 0, 3},
        // A CHOICE first: the chosen alternative's findings, or those of the component after it.
        {"Chosen", "{ c a : 3, k r }", 36, 2},
        {"Chosen", "{ c a : 3 }", six_row, 3},
        {"Chosen", "{ c l : { TRUE, FALSE } }", 0, 2},
        {"Chosen", "{ c l : { } }", 0, 0},
        {"Chosen", "{ c s : { e y } }", 36, 1},
        {"Chosen", "{ c n : NULL, k p }", 36, 0},
        // An empty list after an enumeration: the count, then the enumeration's row.
        {"Before", "{ e x, f FALSE, l { }, t NULL }", 36, 0},
        // The last element leaves nothing: the element before it leaves the size's number, the
        // count of 2 is left last, the enumeration's row before them.
        {"Before", "{ e y, f TRUE, l { { s '01'H }, { } } }", 36, 2},
        // Structures whose one mandatory component is all they hold, down to the CHOICEs or the
        // list inside: what the innermost parts leave.
        {"Wrapped", "{ message c1 : a : 4 }", six_row, 4},
        {"Wrapped", "{ message c1 : s : { e y, l { 3, 5 } } }", six_row, 2},
        {"Wrapped", "{ message c1 : s : { e y, l { } } }", 36, 0},
        {"Deeper", "{ outer { inner { l { z, x } } } }", 36, 2},
        {"Deeper", "{ outer { inner { l { } } } }", 0, 0},
        // A mandatory structure last after a component that leaves a finding, and an optional
        // one: the findings of the component before it still count.
        {"After", "{ e y, s { l { TRUE } } }", 36, 1},
        {"After", "{ e x, s { l { } } }", 36, 0},
        {"Maybe", "{ e y }", 36, 1},
        {"Maybe", "{ e x, s { g 5 } }", six_row, 5},
        // A structure inside a structure, both after components that leave findings: the
        // innermost size's number and the signed range's row before it, else the findings
        // of what comes before them.
        {"Stacked", "{ e y, s { f r, t { g -4, h '0102'H } } }", 22, 2},
        {"Stacked", "{ e y, s { f q, t { h '01'H } } }", 36, 1},
        {"Stacked", "{ e y, s { t { g 3 } } }", 22, 3},
        {"Stacked", "{ e x, s { t { } } }", 36, 0},
        {"Stacked", "{ e x, s { f r } }", 36, 2},
        {"Stacked", "{ e y, s { } }", 36, 1},
        // Components always present, the last ones strings of one size: the same findings for
        // every value (the size's number, the enumeration's or range's row before it), or,
        // with a component whose presence varies, a size range or a number read last, the
        // findings of the value.
        {"Fixed", "{ e y, s { f q, b '1010'B }, o '0102'H }", 36, 2},
        {"Fixed", "{ e x, s { f p, b '0000'B }, o '0000'H }", 36, 2},
        {"Counted", "{ a 4, b '101'B }", six_row, 3},
        {"NearFixed", "{ e y, t -3, o '0102'H }", 22, 2},
        {"NearFixed", "{ e y, o '0102'H }", 36, 2},
        {"Ranged", "{ e x, o '01'H }", 36, 1},
        {"Ranged", "{ e x, o '0102'H }", 36, 2},
        {"Valued", "{ b '101'B, e z }", 36, 2},
        // A CHOICE alternative whose findings are the same for every value (the size's number,
        // the enumeration's row), met before anything has left a finding; and one whose walk
        // goes straight into its last structure and on into that one's list.
        {"Picked", "{ c f : { e y, o '0102'H } }", 36, 2},
        {"Picked", "{ c f : { e x, o '0000'H }, k q }", 36, 1},
        {"Picked", "{ c v : { n NULL, s { l { 3, 5 } } } }", six_row, 2},
        {"Picked", "{ c v : { n NULL, s { l { } } } }", 0, 0},
        // The same alternatives met after a size has left its number: that number stays, the
        // alternative's enumeration or last element leaves the row.
        {"Sized", "{ c f : { e y, o '0102'H }, b '101'B }", 36, 3},
        {"Sized", "{ c v : { n NULL, s { l { 4 } } }, b '101'B }", six_row, 3},
    };
    for (const row& r : rows) {
        std::vector<unsigned char> octets = p.encoding(r.type, r.value, U);
        outcome walked = p.decode(r.type, octets, U, false);
        outcome skipped = p.decode(r.type, octets, U, true);
        EXPECT_EQ(walked, skipped) << r.type << " " << r.value;
        EXPECT_EQ(skipped.rc, 0) << skipped.message;
        EXPECT_EQ(skipped.findings.row, r.row) << r.type << " " << r.value;
        EXPECT_EQ(skipped.findings.number, r.number) << r.type << " " << r.value;
        EXPECT_EQ(skipped.findings.argument_is_number, r.row != 0);
    }
}

} // namespace

namespace {

// A DEFAULT value outside its component's range (which the compiler lets through with a
// warning): the decoder leaves the component absent, with its presence bit clear, so that the
// check passes it over whether it walks or not; a present component is refused either way.
TEST(PerProof, ADefaultOutsideItsRangeEndsAlikeBothWays) {
    per_world w{"Dflt DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                "Bad ::= SEQUENCE { a INTEGER (0..5) DEFAULT 7, b BOOLEAN }\n"
                "END\n",
                {}, "-per -uper -debug -root"};
    struct row {
        const char* hex;
        int32_t rc;
        const char* value;
    };
    // The presence bit, a in three bits when present, then b.
    const row rows[] = {{"40", 0, "{ b TRUE }"}, {"80", 0, "{ a 0, b FALSE }"}, {"E8", 17, ""}};
    for (const row& r : rows) {
        for (bool skip : {false, true}) {
            per_proof_skip_enable(skip);
            per_result got = w.decode("Bad", r.hex, U);
            per_proof_skip_enable(true);
            EXPECT_EQ(got.rc, r.rc) << r.hex << " " << got.message;
            EXPECT_EQ(got.value, r.value) << r.hex;
        }
    }
}

} // namespace

namespace {

// The checker's shortcut itself, over a decoded value: in the default modes it leaves what
// constraint_check_pdu leaves; in a mode of the check's own (quiet findings, a check nested in
// another's frame) it declines and leaves the world as it found it.
TEST(PerProof, TheShortcutLeavesWhatTheCheckLeavesOrDeclinesUntouched) {
    proof_worlds p;
    VyrGlobal* world = p.w.world();
    int32_t pdu = p.w.pdu_of("Proved");
    std::vector<unsigned char> octets =
        p.encoding("Proved", "{ pick small : -2, sixes { 5 }, n NULL, tail green, more { } }", U);
    vyrSetEncodingRules(world, U);
    vyrSetDecodingFlags(world, CONSTRAIN);
    VyrBuf in{int32_t(octets.size()), octets.data()};
    void* value = nullptr;
    ASSERT_EQ(vyrDecode(world, &pdu, &in, &value), 0) << vyrGetErrorMsg(world);
    VyrValueLayerFields& v = world->values;
    const control_table* table = world->controlTable;

    // The check's findings on the value, then the shortcut's from a different start.
    v.violationRow = -1;
    ASSERT_EQ(constraint_check_pdu(world, pdu, value, table), 0);
    const int32_t row = v.violationRow;
    const int64_t number = v.violationNumber;
    EXPECT_EQ(row, 36);     // tail's enumeration
    EXPECT_EQ(number, 0);   // the empty list's count, after it
    v.violationRow = -1;
    v.violationNumber = -1;
    v.violationArgument = nullptr;
    ASSERT_TRUE(constraint_check_proved(world, pdu, value, table));
    EXPECT_EQ(v.violationRow, row);
    EXPECT_EQ(v.violationNumber, number);
    EXPECT_EQ(v.violationArgument, &v.violationNumber);
    EXPECT_EQ(world->internalFlags & IF_CHECKER_RUNNING, 0u);

    // Declined: nothing of the findings changes.
    auto declined = [&](const char* what, int32_t number_given) {
        v.violationRow = -3;
        v.violationNumber = -4;
        v.violationArgument = &octets;
        EXPECT_FALSE(constraint_check_proved(world, number_given, value, table)) << what;
        EXPECT_EQ(v.violationRow, -3) << what;
        EXPECT_EQ(v.violationNumber, -4) << what;
        EXPECT_EQ(v.violationArgument, &octets) << what;
    };
    v.constraintQuiet = 1;
    declined("quiet findings", pdu);
    v.constraintQuiet = 0;
    error_context_node outer{};
    outer.kind = CTX_FIELDS;
    error_context_node* saved = world->contextChain;
    world->contextChain = &outer;
    declined("inside another frame", pdu);
    world->contextChain = saved;
    declined("no such PDU", 999);
    VyrFreePDU(world, pdu, value);
}

// The shortcut given the type's index finds the same findings as the check, and declines
// untouched where the check's own entry would decline (a quiet mode, inside another frame, no
// value, an index past the table).
TEST(PerProof, TheShortcutByTypeIndexLeavesWhatTheCheckLeavesOrDeclinesUntouched) {
    proof_worlds p;
    VyrGlobal* world = p.w.world();
    int32_t pdu = p.w.pdu_of("Proved");
    std::vector<unsigned char> octets =
        p.encoding("Proved", "{ pick inner : { a 4, c TRUE, d '1011'B }, sixes { 5, 2 }, n NULL, more { } }", A);
    vyrSetEncodingRules(world, A);
    vyrSetDecodingFlags(world, CONSTRAIN);
    VyrBuf in{int32_t(octets.size()), octets.data()};
    void* value = nullptr;
    ASSERT_EQ(vyrDecode(world, &pdu, &in, &value), 0) << vyrGetErrorMsg(world);
    VyrValueLayerFields& v = world->values;
    const control_table* table = world->controlTable;
    const uint32_t index = uint32_t(p.w.type_named("Proved") - table->type_table);

    v.violationRow = -1;
    ASSERT_EQ(constraint_check_pdu(world, pdu, value, table), 0);
    const int32_t row = v.violationRow;
    const int64_t number = v.violationNumber;
    EXPECT_EQ(row, 23);     // the range of the last element of sixes, held unsigned (no tail)
    EXPECT_EQ(number, 0);   // the empty list's count, after it
    v.violationRow = -1;
    v.violationNumber = -1;
    v.violationArgument = nullptr;
    // The entries handed the world's records too (as the PER entries call them: the one of the
    // end of a decode under the run-time's own manager, which this world uses, and the general
    // one) leave the same.
    type_facts* facts = world->inner->typeFacts;
    ASSERT_NE(facts, nullptr);
    enum entry_kind { BY_TYPE, WITH_FACTS, DECODED };
    auto shortcut = [&](entry_kind entry, uint32_t index_given, void* value_given) {
        switch (entry) {
        case BY_TYPE: return constraint_check_proved_type(world, index_given, value_given);
        case WITH_FACTS: return constraint_check_proved_facts(world, facts, index_given, value_given);
        default: return constraint_check_proved_decoded(world, facts, index_given, value_given);
        }
    };
    for (entry_kind entry : {BY_TYPE, WITH_FACTS, DECODED}) {
        v.violationRow = -1;
        v.violationNumber = -1;
        v.violationArgument = nullptr;
        ASSERT_TRUE(shortcut(entry, index, value));
        EXPECT_EQ(v.violationRow, row) << entry;
        EXPECT_EQ(v.violationNumber, number) << entry;
        EXPECT_EQ(v.violationArgument, &v.violationNumber) << entry;
        EXPECT_EQ(world->internalFlags & IF_CHECKER_RUNNING, 0u) << entry;
    }

    // The entries decline alike, but for an index past the table, which those handed the
    // records are never given.
    auto declined = [&](const char* what, uint32_t index_given, void* value_given) {
        for (entry_kind entry : {BY_TYPE, WITH_FACTS, DECODED}) {
            if (entry != BY_TYPE && index_given >= table->type_count)
                continue;
            v.violationRow = -3;
            v.violationNumber = -4;
            v.violationArgument = &octets;
            EXPECT_FALSE(shortcut(entry, index_given, value_given)) << what << " " << entry;
            EXPECT_EQ(v.violationRow, -3) << what;
            EXPECT_EQ(v.violationNumber, -4) << what;
            EXPECT_EQ(v.violationArgument, &octets) << what;
        }
    };
    v.constraintQuiet = 1;
    declined("quiet findings", index, value);
    v.constraintQuiet = 0;
    error_context_node outer{};
    outer.kind = CTX_FIELDS;
    error_context_node* saved = world->contextChain;
    world->contextChain = &outer;
    declined("inside another frame", index, value);
    world->contextChain = saved;
    declined("no value", index, nullptr);
    declined("an index past the table", uint32_t(table->type_count), value);
    VyrFreePDU(world, pdu, value);
}

// Under a copy of the run-time's own manager table every block and list node is mapped through
// the table's slots: values holding lists (their last elements read back through their nodes),
// valid and cut short, end alike with the shortcut and with the walk, and as under the manager
// itself.
TEST(PerProof, ListsEndAlikeUnderACopiedManagerTable) {
    proof_worlds p;
    VyrGlobal* world = p.w.world();
    VyrMemoryManager copy = vyr_memory_manager;
    struct row {
        const char* type;
        const char* value;
    };
    const row rows[] = {
        {"Proved", "{ pick inner : { a 5, b three, c TRUE, d '10110'B }, sixes { 0, 5, 3 }, n NULL, tail blue, "
                   "more { { a 1, c FALSE, d '101'B }, { a 4, b one, c TRUE, d '1111'B } } }"},
        {"Proved", "{ pick eight : 7, sixes { 4 }, n NULL, more { { a 2, b two, c FALSE, d '01010'B } } }"},
        {"Sixes", "{ 5, 0 }"},
        {"Any", "{ TRUE, FALSE, TRUE }"},
        {"Gaps", "{ { a 3, b TRUE }, { b FALSE } }"},
        {"Chosen", "{ c l : { TRUE, FALSE } }"},
        {"Before", "{ e y, f TRUE, l { { s '01'H }, { } }, t NULL }"},
        {"Stacked", "{ e y, s { f r, t { g -4, h '0102'H } } }"},
        {"Fixed", "{ e y, s { f q, b '1010'B }, o '0102'H }"},
        {"NearFixed", "{ e y, t -3, o '0102'H }"},
        {"Counted", "{ a 4, b '101'B }"},
    };
    for (int32_t rules : {U, A}) {
        for (const row& r : rows) {
            SCOPED_TRACE(std::string(r.type) + " " + r.value + (rules == U ? " UNALIGNED" : " ALIGNED"));
            std::vector<unsigned char> valid = p.encoding(r.type, r.value, rules);
            for (size_t length = 0; length <= valid.size(); ++length) {
                std::vector<unsigned char> octets(valid.begin(), valid.begin() + long(length));
                outcome own = p.decode(r.type, octets, rules, true);
                world->memoryManager = &copy;
                outcome copied_shortcut = p.decode(r.type, octets, rules, true);
                outcome copied_walk = p.decode(r.type, octets, rules, false);
                world->memoryManager = &vyr_memory_manager;
                EXPECT_EQ(copied_shortcut, own) << length << " octets";
                EXPECT_EQ(copied_walk, own) << length << " octets";
                if (length == valid.size()) {
                    EXPECT_EQ(own.rc, 0) << own;
                }
            }
        }
    }
}

// The shortcut applies only where the check runs in its default modes: each mode that makes the
// check find its type otherwise (type indexes for the world or for the checker, incomplete
// values) or test more (strict checking), another checker, or the switch off, turns it away.
TEST(PerProof, TheShortcutAppliesOnlyInTheCheckDefaultModes) {
    proof_worlds p;
    VyrGlobal* world = p.w.world();
    const control_table* table = world->controlTable;
    const uint32_t proved = uint32_t(p.w.type_named("Proved") - table->type_table);
    const uint32_t unproved = uint32_t(p.w.type_named("Unproved") - table->type_table);
    EXPECT_TRUE(per_proof_applies(world, proved, 0));
    EXPECT_FALSE(per_proof_applies(world, unproved, 0));
    struct mode {
        const char* name;
        void (*set)(VyrGlobal*, bool);
        uint32_t flags;
    };
    const mode modes[] = {
        {"strict checking", [](VyrGlobal*, bool) {}, STRICT_CONSTRAINT_CHECKING},
        {"type indexes for the world",
         [](VyrGlobal* w, bool on) { vyrSetExtendedFlags(w, on ? uint32_t(XF_TYPE_INDEX) : 0u); }, 0},
        {"type indexes for the checker",
         [](VyrGlobal* w, bool on) { w->values.checkerOptions = on ? uint32_t(CHECK_PDU_IS_TYPE_INDEX) : 0u; }, 0},
        {"a type index given to the checker",
         [](VyrGlobal* w, bool on) { w->values.checkerOptions = on ? uint32_t(CHECK_TYPE_INDEX) : 0u; }, 0},
        {"incomplete values",
         [](VyrGlobal* w, bool on) {
             w->inner->valueOptions = on ? w->inner->valueOptions | IO_INCOMPLETE_VALUES
                                         : w->inner->valueOptions & ~uint32_t(IO_INCOMPLETE_VALUES);
         },
         0},
        {"another checker",
         [](VyrGlobal* w, bool on) {
             using check_entry = int32_t (*)(VyrGlobal*, int32_t, void*, const control_table*);
             static check_entry saved = nullptr;
             if (on) {
                 saved = w->inner->checker.check;
                 w->inner->checker.check = [](VyrGlobal*, int32_t, void*, const control_table*) { return int32_t(0); };
             } else {
                 w->inner->checker.check = saved;
             }
         },
         0},
        {"the switch off", [](VyrGlobal*, bool on) { per_proof_skip_enable(!on); }, 0},
    };
    for (const mode& m : modes) {
        m.set(world, true);
        EXPECT_FALSE(per_proof_applies(world, proved, m.flags)) << m.name;
        m.set(world, false);
        EXPECT_TRUE(per_proof_applies(world, proved, 0)) << m.name << ", put back";
    }
}

} // namespace
