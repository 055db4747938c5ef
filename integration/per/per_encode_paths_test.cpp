// The PER encoder names the component it is at only when something goes wrong: an error raised
// anywhere in a value (in a component, an element, an alternative, an extension addition or
// alternative written as an open type, or the output's end) must end the call with the code and
// the whole message, path included, that an encode naming every level gives. Each row runs as a
// plain call and as one that prints its diagnostics (which names every level from the start),
// in both variants; the message is written out here. The world must then encode a good value
// to the octets worked out from X.691, whatever failed before.
#include <gtest/gtest.h>

#include <string>

#include "integration/per/per_fixture.h"

namespace {

const char* const PATHS_MODULE =
    "Paths DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Level ::= INTEGER (1..8)\n"
    "Inner ::= SEQUENCE { level Level, note BOOLEAN OPTIONAL }\n"
    "Pick ::= CHOICE { inner Inner, count INTEGER (10..20), ..., later INTEGER (0..3) }\n"
    "Outer ::= SEQUENCE {\n"
    "  id INTEGER (0..100),\n"
    "  pick Pick,\n"
    "  list SEQUENCE (SIZE (1..4)) OF Inner,\n"
    "  ...,\n"
    "  added Level OPTIONAL\n"
    "}\n"
    "END\n";

// The flag-word bit that prints each diagnostic as it is raised.
constexpr uint32_t PRINT_DIAGNOSTICS = 0x4000;

// { id 5, pick count : 12, list { { level 3 } } } (X.691 19, 23, 20): extension bit 0, id 5 in
// 7 bits 0000101, the CHOICE's extension bit 0 and index 1 in 1 bit, 12 - 10 in 4 bits 0010,
// the count 1 - 1 in 2 bits 00, Inner's preamble bit 0 and level 3 - 1 in 3 bits 010; 20 bits,
// then zero bits to the octet: 0000 0101 0100 1000 0010 0000. No field is octet-aligned in the
// ALIGNED variant (every range is below 256), so both variants give the same octets.
const char* const GOOD_VALUE = "{ id 5, pick count : 12, list { { level 3 } } }";
const char* const GOOD_OCTETS = "05 48 20";

#define RANGE "E0062S: Value range constraint violated, value = "
#define OF_OUTER "of PDU #1 'Outer'.\n"

struct path_row {
    const char* label;
    const char* value;
    const char* message;
    // The message of the constraint check, which stops the value first without CONSTRAIN;
    // null where it is `message`.
    const char* checked = nullptr;
};

// CONSTRAIN leaves the encoder's own tests: the checker would stop each value first.
const path_row PATH_ROWS[] = {
    {"first component", "{ id 101, pick count : 12, list { { level 3 } } }",
     RANGE "101; check field 'id' (type: INTEGER) " OF_OUTER},
    {"alternative", "{ id 5, pick count : 21, list { { level 3 } } }",
     RANGE "21; check field 'count' (type: INTEGER) of field 'pick' (type: CHOICE) " OF_OUTER},
    {"component of an alternative", "{ id 5, pick inner : { level 0, note TRUE }, list { { level 3 } } }",
     RANGE "0; check field 'level' (type: INTEGER) of field 'inner' (type: SEQUENCE) of field 'pick' "
           "(type: CHOICE) " OF_OUTER},
    {"second element", "{ id 5, pick count : 12, list { { level 3 }, { level 9 } } }",
     RANGE "9; check field 'level' (type: INTEGER) of field #2 (type: Inner) of field 'list' "
           "(type: SEQUENCE OF) " OF_OUTER,
     RANGE "9; check field 'level' (type: INTEGER) of element #2 (type: Inner) of field 'list' "
           "(type: SEQUENCE OF) " OF_OUTER},
    {"element count", "{ id 5, pick count : 12, list {} }",
     "E0063S: Size constraint violated, length of value = 0; check field 'list' "
     "(type: SEQUENCE OF) " OF_OUTER,
     "E0077S: Size constraint violated, number of SET OF/SEQUENCE OF components = 0; check field 'list' "
     "(type: SEQUENCE OF) " OF_OUTER},
    {"extension addition", "{ id 5, pick count : 12, list { { level 3 } }, added 9 }",
     RANGE "9; check field 'added' (type: INTEGER) " OF_OUTER},
    {"extension alternative", "{ id 5, pick later : 4, list { { level 3 } } }",
     RANGE "4; check field 'later' (type: INTEGER) of field 'pick' (type: CHOICE) " OF_OUTER},
};

TEST(PerEncodePaths, AnErrorEndsTheCallWithTheFullPath) {
    per_world w(PATHS_MODULE);
    for (int32_t rules : {VYR_PER_UNALIGNED, VYR_PER_ALIGNED}) {
        for (const path_row& row : PATH_ROWS) {
            per_result plain = w.encode("Outer", row.value, rules, CONSTRAIN);
            per_result printed = w.encode("Outer", row.value, rules, CONSTRAIN | PRINT_DIAGNOSTICS);
            EXPECT_EQ(plain.rc, 17) << row.label;
            EXPECT_EQ(plain.message, row.message) << row.label;
            EXPECT_EQ(plain.hex, "") << row.label;
            EXPECT_EQ(printed.rc, plain.rc) << row.label;
            EXPECT_EQ(printed.message, plain.message) << row.label;
            // Printed once, as it was raised: the encode that names every level raises once.
            EXPECT_EQ(printed.trace, plain.message) << row.label;
            EXPECT_EQ(w.encode("Outer", GOOD_VALUE, rules).hex, GOOD_OCTETS) << row.label;
        }
    }
}

// An outermost encode without trace, printed diagnostics, trap, caller's buffer or open types'
// own encode takes the entry's plain road; every other takes the general one. The two give the
// same octets, code, message and padding count: with the check (a value the check refuses ends
// the call with its message before anything is written) and under CONSTRAIN (the encoder's own
// tests), for the good value and every row, in both variants. A caller's buffer and printed
// diagnostics send the call down the general road.
TEST(PerEncodePaths, ThePlainRoadEndsAsTheGeneralRoad) {
    per_world w(PATHS_MODULE);
    for (int32_t rules : {VYR_PER_UNALIGNED, VYR_PER_ALIGNED}) {
        for (uint32_t check : {0u, uint32_t(CONSTRAIN)}) {
            // The good value: 05 48 20 worked out above, 4 padding bits after its 20.
            void* good = w.load("Outer", GOOD_VALUE);
            ASSERT_NE(good, nullptr);
            per_result plain = w.encode_value(1, good, rules, check);
            unsigned char buffer[16] = {};
            per_result general = w.encode_value(1, good, rules, check | BUFFER_PROVIDED, buffer, sizeof buffer);
            EXPECT_EQ(plain.rc, 0);
            EXPECT_EQ(plain.hex, GOOD_OCTETS);
            EXPECT_EQ(plain.pad_bits & 0xF, 4);
            EXPECT_EQ(general.hex, plain.hex);
            EXPECT_EQ(general.pad_bits, plain.pad_bits);
            w.release("Outer", good);
            for (const path_row& row : PATH_ROWS) {
                per_result on_plain = w.encode("Outer", row.value, rules, check);
                per_result printed = w.encode("Outer", row.value, rules, check | PRINT_DIAGNOSTICS);
                // The check stops the value without CONSTRAIN, the encoder under it.
                const std::string expected = !check && row.checked ? row.checked : row.message;
                EXPECT_EQ(on_plain.rc, check ? 17 : printed.rc) << row.label;
                EXPECT_NE(on_plain.rc, 0) << row.label;
                EXPECT_EQ(on_plain.message, expected) << row.label << " check " << check;
                EXPECT_EQ(on_plain.hex, "") << row.label;
                EXPECT_EQ(printed.rc, on_plain.rc) << row.label;
                EXPECT_EQ(printed.message, on_plain.message) << row.label;
            }
        }
    }
}

// The end of a caller's buffer met in the middle of a value: the call fails as the buffer
// allows no more (and the octets of the first attempt are not reported); a buffer that holds
// the encoding exactly gets it.
TEST(PerEncodePaths, ACallersBufferTooSmallFailsAsItWouldWithNames) {
    per_world w(PATHS_MODULE);
    void* value = w.load("Outer", GOOD_VALUE);
    ASSERT_NE(value, nullptr);
    for (int32_t rules : {VYR_PER_UNALIGNED, VYR_PER_ALIGNED}) {
        for (int32_t size : {1, 2}) {
            unsigned char buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
            per_result plain = w.encode_value(1, value, rules, BUFFER_PROVIDED, buffer, size);
            per_result printed = w.encode_value(1, value, rules, BUFFER_PROVIDED | PRINT_DIAGNOSTICS, buffer, size);
            EXPECT_NE(plain.rc, 0) << size;
            EXPECT_NE(plain.message.find("Output buffer too small"), std::string::npos) << plain.message;
            EXPECT_EQ(plain.hex, "") << size;
            EXPECT_EQ(printed.rc, plain.rc) << size;
            EXPECT_EQ(printed.message, plain.message) << size;
            EXPECT_EQ(buffer[size], 0xEE) << "written past the caller's buffer, size " << size;
        }
        unsigned char exact[3] = {0xEE, 0xEE, 0xEE};
        EXPECT_EQ(w.encode_value(1, value, rules, BUFFER_PROVIDED, exact, 3).hex, GOOD_OCTETS);
        // Only the length asked for: counted the same after a failure.
        EXPECT_EQ(w.encode_value(1, value, rules, DETERMINE_ENC_LENGTH).hex, "length 3");
    }
    w.release("Outer", value);
}

// A value that fails in the length-only pass fails the same way and counts nothing.
TEST(PerEncodePaths, TheLengthOnlyPassFailsWithTheFullPath) {
    per_world w(PATHS_MODULE);
    const path_row& row = PATH_ROWS[3];
    for (int32_t rules : {VYR_PER_UNALIGNED, VYR_PER_ALIGNED}) {
        per_result r = w.encode("Outer", row.value, rules, CONSTRAIN | DETERMINE_ENC_LENGTH);
        EXPECT_EQ(r.rc, 17);
        EXPECT_EQ(r.message, row.message);
        EXPECT_EQ(r.hex, "");
    }
}

} // namespace

namespace {

// The root preamble of a SET or SEQUENCE is gathered into one word before anything is written
// when the value writes no extension addition; an addition sends the value down the general
// path. Worked out from X.691 19 (bits most significant first, zero bits to the last octet):
//   Opt12 { o1 TRUE, o3 FALSE, o12 TRUE }: preamble 1010 0000 0001, then 1 0 1 -> A0 1A.
//   Opt64, the odd components TRUE: preamble 1010 ... (64 bits) -> eight AA, then 32 bits 1 ->
//     FF FF FF FF.
//   Opt63Ext and Opt64Ext (extensible), the odd components TRUE: the extension bit 0 and the
//     preamble 1010 ... : 63 bits make one word with the bit, 0101 ... -> eight 55, then the 32
//     TRUE bits -> FF FF FF FF; 64 bits take the extension bit apart: eight 55 hold it and 63 of
//     them, then the last preamble bit 0 and the 32 TRUE bits -> 7F FF FF FF 80.
//   ExtOpt { b TRUE }: extension bit 0, preamble 0, b 1 -> 20. { b TRUE, c TRUE }: extension
//     bit 1, preamble 0, b 1, the bitmap's length 0 000000, bitmap 1, then c as an open type of
//     one octet, 80. UNALIGNED 10100000001 00000001 10000000 -> A0 20 30 00; ALIGNED the 11
//     bits padded to A0 20, then 01 80.
std::string optional_booleans(const char* name, int n, bool extensible = false) {
    std::string text = name + std::string(" ::= SEQUENCE {");
    for (int i = 1; i <= n; ++i)
        text += std::string(i > 1 ? "," : "") + " o" + std::to_string(i) + " BOOLEAN OPTIONAL";
    return text + (extensible ? ", ... }\n" : " }\n");
}

std::string odd_components_true(int n) {
    std::string text = "{ ";
    for (int i = 1; i <= n; i += 2)
        text += std::string(i > 1 ? ", " : "") + "o" + std::to_string(i) + " TRUE";
    return text + " }";
}

TEST(PerEncodePaths, PreamblesGatheredInOneWord) {
    const std::string module = "Preambles DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n" + optional_booleans("Opt12", 12) +
                               optional_booleans("Opt64", 64) + optional_booleans("Opt63Ext", 63, true) +
                               optional_booleans("Opt64Ext", 64, true) +
                               "ExtOpt ::= SEQUENCE { a BOOLEAN OPTIONAL, b BOOLEAN, ..., c BOOLEAN }\n"
                               "END\n";
    // A relay-safe table gives each extensible type a holder of unknown additions, one
    // component more (Opt64Ext then has 65); without it Opt64Ext has 64.
    for (const char* options : {"-per -uper -debug", "-per -uper -debug -norelaySafe"}) {
        per_world w(module, {}, options);
        const std::string opt64 = odd_components_true(64);
        const std::string opt63 = odd_components_true(63);
        struct row {
            const char* type;
            std::string value;
            int32_t rules;
            const char* octets;
        } rows[] = {
            {"Opt12", "{ o1 TRUE, o3 FALSE, o12 TRUE }", VYR_PER_UNALIGNED, "A0 1A"},
            {"Opt12", "{ o1 TRUE, o3 FALSE, o12 TRUE }", VYR_PER_ALIGNED, "A0 1A"},
            {"Opt64", opt64, VYR_PER_UNALIGNED, "AA AA AA AA AA AA AA AA FF FF FF FF"},
            {"Opt64", opt64, VYR_PER_ALIGNED, "AA AA AA AA AA AA AA AA FF FF FF FF"},
            {"Opt63Ext", opt63, VYR_PER_UNALIGNED, "55 55 55 55 55 55 55 55 FF FF FF FF"},
            {"Opt63Ext", opt63, VYR_PER_ALIGNED, "55 55 55 55 55 55 55 55 FF FF FF FF"},
            {"Opt64Ext", opt64, VYR_PER_UNALIGNED, "55 55 55 55 55 55 55 55 7F FF FF FF 80"},
            {"Opt64Ext", opt64, VYR_PER_ALIGNED, "55 55 55 55 55 55 55 55 7F FF FF FF 80"},
            {"ExtOpt", "{ b TRUE }", VYR_PER_UNALIGNED, "20"},
            {"ExtOpt", "{ b TRUE }", VYR_PER_ALIGNED, "20"},
            {"ExtOpt", "{ b TRUE, c TRUE }", VYR_PER_UNALIGNED, "A0 20 30 00"},
            {"ExtOpt", "{ b TRUE, c TRUE }", VYR_PER_ALIGNED, "A0 20 01 80"},
        };
        for (const row& r : rows) {
            per_result e = w.encode(r.type, r.value.c_str(), r.rules);
            EXPECT_EQ(e.rc, 0) << r.type << " " << e.message;
            EXPECT_EQ(e.hex, r.octets) << r.type << " " << options;
        }
    }
}

} // namespace

namespace {

// An extensible INTEGER range, ENUMERATED root or CHOICE root whose value lies in the root is
// written with its extension bit 0 as one field when the two fit in an octet: up to 128 values,
// the bit and seven bits; from 129 values on, the bit and eight bits (X.691 12.1, 13.2, 23.5 and
// the constrained whole number of 11.5.7.1, a bit field in both variants below 256 values).
//   I128 (0..127, ...) 127: 0 1111111 -> 7F; 0 -> 00. I129 (0..128, ...) 128: 0 10000000 ->
//   40 00. Shifted (-5..122, ...) -5: 00; 122: 7F. After a BOOLEAN TRUE: 1 0 1111111 -> BF 80.
//   E128 / E129, C128 / C129: the last root enumerator or alternative, index 127 or 128, the
//   same fields: 7F, 40 00.
std::string names(const char* stem, int n, const char* after) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += std::string(i ? ", " : "") + stem + std::to_string(i) + after;
    return text;
}

TEST(PerEncodePaths, ExtensionBitAndRootValueInOneField) {
    const std::string module =
        "Fields DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
        "I128 ::= INTEGER (0..127, ...)\n"
        "I129 ::= INTEGER (0..128, ...)\n"
        "Shifted ::= INTEGER (-5..122, ...)\n"
        "After ::= SEQUENCE { f BOOLEAN, i INTEGER (0..127, ...) }\n"
        "E128 ::= ENUMERATED { " + names("e", 128, "") + ", ... }\n"
        "E129 ::= ENUMERATED { " + names("e", 129, "") + ", ... }\n"
        "C128 ::= CHOICE { " + names("a", 128, " NULL") + ", ... }\n"
        "C129 ::= CHOICE { " + names("a", 129, " NULL") + ", ... }\n"
        "END\n";
    per_world w(module);
    struct row {
        const char* type;
        const char* value;
        const char* octets;
    } rows[] = {
        {"I128", "127", "7F"},          {"I128", "0", "00"},     {"I129", "128", "40 00"},
        {"I129", "0", "00 00"},         {"Shifted", "-5", "00"}, {"Shifted", "122", "7F"},
        {"After", "{ f TRUE, i 127 }", "BF 80"},
        {"E128", "e127", "7F"},         {"E128", "e0", "00"},    {"E129", "e128", "40 00"},
        {"C128", "a127 : NULL", "7F"},  {"C128", "a0 : NULL", "00"}, {"C129", "a128 : NULL", "40 00"},
    };
    for (int32_t rules : {VYR_PER_UNALIGNED, VYR_PER_ALIGNED})
        for (const row& r : rows) {
            per_result e = w.encode(r.type, r.value, rules);
            EXPECT_EQ(e.rc, 0) << r.type << " " << r.value << " " << e.message;
            EXPECT_EQ(e.hex, r.octets) << r.type << " " << r.value << " rules " << rules;
        }
}

} // namespace

namespace {

// An INTEGER of a range of 2-255 values that is not extensible, and an ENUMERATED whose roots
// are numbered 0, 1, 2 ... (2-255 of them), are written as one bit field of the offset or index;
// from 256 values on the ALIGNED variant puts the octet on a boundary (X.691 11.5.7.1-2, 13.2).
// After a BOOLEAN TRUE (one bit):
//   R255 (0..254) 254: 1 11111110 -> FF 00 in both variants.
//   R256 (0..255) 255: UNALIGNED 1 11111111 -> FF 80; ALIGNED 1, padding, FF -> 80 FF.
//   R257 (0..256) 256: UNALIGNED 1 100000000 -> C0 00; ALIGNED two octets from a boundary:
//     80 01 00. R65536 (0..65535) 65535: UNALIGNED 1 and sixteen 1s -> FF FF 80; ALIGNED 80 FF FF.
//   R65537 (0..65536) 65536: UNALIGNED 1 and 1 followed by sixteen 0s -> C0 00 00; ALIGNED the
//     octet count 3 as 3 - 1 in 2 bits after the 1, padding, then 01 00 00 -> C0 01 00 00.
//   E255 e254, E256 e255: the same fields.
// Alone: Negative (-100..-90) -95: 5 in 4 bits -> 50; -100 -> 00; -90: 1010 -> A0.
//   High (4294967290..4294967295) 4294967295: 5 in 3 bits -> A0. Plain { a, b, c } c: 10 -> 80.
TEST(PerEncodePaths, SmallRangesAndNumberedEnumeratorsAsOneField) {
    const std::string module =
        "Ranges DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
        "R255 ::= SEQUENCE { f BOOLEAN, i INTEGER (0..254) }\n"
        "R256 ::= SEQUENCE { f BOOLEAN, i INTEGER (0..255) }\n"
        "R257 ::= SEQUENCE { f BOOLEAN, i INTEGER (0..256) }\n"
        "R65536 ::= SEQUENCE { f BOOLEAN, i INTEGER (0..65535) }\n"
        "R65537 ::= SEQUENCE { f BOOLEAN, i INTEGER (0..65536) }\n"
        "E255 ::= SEQUENCE { f BOOLEAN, e ENUMERATED { " + names("e", 255, "") + " } }\n"
        "E256 ::= SEQUENCE { f BOOLEAN, e ENUMERATED { " + names("e", 256, "") + " } }\n"
        "Negative ::= INTEGER (-100..-90)\n"
        "High ::= INTEGER (4294967290..4294967295)\n"
        "Plain ::= ENUMERATED { a, b, c }\n"
        "END\n";
    per_world w(module);
    struct row {
        const char* type;
        const char* value;
        const char* unaligned;
        const char* aligned;
    } rows[] = {
        {"R255", "{ f TRUE, i 254 }", "FF 00", "FF 00"}, {"R256", "{ f TRUE, i 255 }", "FF 80", "80 FF"},
        {"R257", "{ f TRUE, i 256 }", "C0 00", "80 01 00"}, {"R65536", "{ f TRUE, i 65535 }", "FF FF 80", "80 FF FF"},
        {"R65537", "{ f TRUE, i 65536 }", "C0 00 00", "C0 01 00 00"},
        {"E255", "{ f TRUE, e e254 }", "FF 00", "FF 00"}, {"E256", "{ f TRUE, e e255 }", "FF 80", "80 FF"},
        {"Negative", "-95", "50", "50"},                  {"Negative", "-100", "00", "00"},
        {"Negative", "-90", "A0", "A0"},                  {"High", "4294967295", "A0", "A0"},
        {"Plain", "c", "80", "80"},
    };
    // Twice each: the first encode of a type works out the facts that the later ones read.
    for (int pass = 0; pass < 2; ++pass)
        for (const row& r : rows) {
            per_result u = w.encode(r.type, r.value, VYR_PER_UNALIGNED);
            per_result a = w.encode(r.type, r.value, VYR_PER_ALIGNED);
            EXPECT_EQ(u.hex, r.unaligned) << r.type << " " << r.value << " " << u.message << " pass " << pass;
            EXPECT_EQ(a.hex, r.aligned) << r.type << " " << r.value << " " << a.message << " pass " << pass;
        }
    // Just outside the range: the general path's error, with the path.
    per_result outside = w.encode("R255", "{ f TRUE, i 255 }", VYR_PER_UNALIGNED, CONSTRAIN);
    EXPECT_EQ(outside.message, RANGE "255; check field 'i' (type: INTEGER) of PDU #1 'R255'.\n");
}

} // namespace

namespace {

// A BIT STRING below 64K bits outside a trace is written with its fixed size or its one length
// determinant and the bits directly (X.691 16.9-16.11). After a BOOLEAN TRUE:
//   Fixed3 '101'B: no length, 1 101 -> D0. Fixed17 '10100101111100001'B: UNALIGNED 1 and the 17
//     bits -> D2 F8 40; ALIGNED 1, padding, the bits from a boundary -> 80 A5 F0 80.
//   Range2to6 '11011'B: 5 - 2 in 3 bits 011, then the bits; ALIGNED puts them on a boundary:
//     UNALIGNED 1 011 11011 -> BD 80; ALIGNED 1011 0000, 11011 -> B0 D8.
//   UpTo65535 '101'B: the length in 16 bits (aligned in ALIGNED), then the bits: UNALIGNED
//     1 0000000000000011 101 -> 80 01 D0; ALIGNED 1, padding, 00 03, A0 -> 80 00 03 A0.
TEST(PerEncodePaths, ShortBitStringsWrittenDirectly) {
    const char* const module = "Bits DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                               "Fixed3 ::= SEQUENCE { f BOOLEAN, b BIT STRING (SIZE (3)) }\n"
                               "Fixed17 ::= SEQUENCE { f BOOLEAN, b BIT STRING (SIZE (17)) }\n"
                               "Range2to6 ::= SEQUENCE { f BOOLEAN, b BIT STRING (SIZE (2..6)) }\n"
                               "UpTo65535 ::= SEQUENCE { f BOOLEAN, b BIT STRING (SIZE (0..65535)) }\n"
                               "END\n";
    per_world w(module);
    struct row {
        const char* type;
        const char* value;
        const char* unaligned;
        const char* aligned;
    } rows[] = {
        {"Fixed3", "{ f TRUE, b '101'B }", "D0", "D0"},
        {"Fixed17", "{ f TRUE, b '10100101111100001'B }", "D2 F8 40", "80 A5 F0 80"},
        {"Range2to6", "{ f TRUE, b '11011'B }", "BD 80", "B0 D8"},
        {"UpTo65535", "{ f TRUE, b '101'B }", "80 01 D0", "80 00 03 A0"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(w.encode(r.type, r.value, VYR_PER_UNALIGNED).hex, r.unaligned) << r.type;
        EXPECT_EQ(w.encode(r.type, r.value, VYR_PER_ALIGNED).hex, r.aligned) << r.type;
    }
    // A size just below the range and a fixed size not met: the size row, with the path (the
    // values cannot hold more bits than the upper size).
    struct wrong {
        const char* type;
        const char* value;
        const char* message;
    } wrongs[] = {
        {"Range2to6", "{ f TRUE, b '1'B }",
         "E0063S: Size constraint violated, length of value = 1; check field 'b' (type: BIT STRING) of PDU #3 "
         "'Range2to6'.\n"},
        {"Fixed3", "{ f TRUE, b '10'B }",
         "E0063S: Size constraint violated, length of value = 2; check field 'b' (type: BIT STRING) of PDU #1 "
         "'Fixed3'.\n"},
    };
    for (const wrong& r : wrongs)
        for (int32_t rules : {VYR_PER_UNALIGNED, VYR_PER_ALIGNED}) {
            per_result e = w.encode(r.type, r.value, rules, CONSTRAIN);
            EXPECT_EQ(e.rc, 17) << r.type << " " << r.value;
            EXPECT_EQ(e.message, r.message) << r.type << " " << r.value;
        }
}

} // namespace

namespace {

// An OCTET STRING below 64K octets outside a trace is written with its fixed size or its one
// length determinant and the octets directly (X.691 17.6-17.8). After a BOOLEAN TRUE:
//   Octets2 'ABCD'H: two octets, not aligned: 1 10101011 11001101 -> D5 E6 80.
//   Octets3 'ABCDEF'H: UNALIGNED 1 and 24 bits -> D5 E6 F7 80; ALIGNED 1, padding -> 80 AB CD EF.
//   Octets1to10 'ABCD'H: 2 - 1 in 4 bits 0001, then the octets (from a boundary in ALIGNED):
//     UNALIGNED 1 0001 ... -> 8D 5E 68; ALIGNED 1000 1000, AB CD -> 88 AB CD.
//   OctetsUpTo65535 'AB'H: the length in 16 bits (aligned in ALIGNED): UNALIGNED
//     1 0000000000000001 10101011 -> 80 00 D5 80; ALIGNED 80, 00 01, AB -> 80 00 01 AB.
TEST(PerEncodePaths, ShortOctetStringsWrittenDirectly) {
    const char* const module = "Octets DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                               "Octets2 ::= SEQUENCE { f BOOLEAN, o OCTET STRING (SIZE (2)) }\n"
                               "Octets3 ::= SEQUENCE { f BOOLEAN, o OCTET STRING (SIZE (3)) }\n"
                               "Octets1to10 ::= SEQUENCE { f BOOLEAN, o OCTET STRING (SIZE (1..10)) }\n"
                               "OctetsUpTo65535 ::= SEQUENCE { f BOOLEAN, o OCTET STRING (SIZE (0..65535)) }\n"
                               "END\n";
    per_world w(module);
    struct row {
        const char* type;
        const char* value;
        const char* unaligned;
        const char* aligned;
    } rows[] = {
        {"Octets2", "{ f TRUE, o 'ABCD'H }", "D5 E6 80", "D5 E6 80"},
        {"Octets3", "{ f TRUE, o 'ABCDEF'H }", "D5 E6 F7 80", "80 AB CD EF"},
        {"Octets1to10", "{ f TRUE, o 'ABCD'H }", "8D 5E 68", "88 AB CD"},
        {"OctetsUpTo65535", "{ f TRUE, o 'AB'H }", "80 00 D5 80", "80 00 01 AB"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(w.encode(r.type, r.value, VYR_PER_UNALIGNED).hex, r.unaligned) << r.type;
        EXPECT_EQ(w.encode(r.type, r.value, VYR_PER_ALIGNED).hex, r.aligned) << r.type;
    }
    // A size below the range: the size row, with the path.
    per_result e = w.encode("Octets1to10", "{ f TRUE, o ''H }", VYR_PER_UNALIGNED, CONSTRAIN);
    EXPECT_EQ(e.rc, 17);
    EXPECT_EQ(e.message, "E0063S: Size constraint violated, length of value = 0; check field 'o' (type: OCTET STRING) "
                         "of PDU #3 'Octets1to10'.\n");
}

} // namespace
