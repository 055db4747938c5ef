// PER decoding errors name the place where they arise: the component and type names of every
// level from the failing value out to the PDU. A decode that follows no relations, records no
// positions and prints no trace takes the decoder's short road through the values, which leaves
// the naming of each level to the message builder; these rows hold its messages to the ones the
// full road gives (relations followed, a printed trace) for the same input, byte for byte.
//
// Working (UNALIGNED; ALIGNED only where it differs):
//   Outer ::= SEQUENCE { id INTEGER (0..7), inner Inner, pick CHOICE { a INTEGER (0..3),
//   b SEQUENCE { level Level }, c NULL } } with Inner ::= SEQUENCE { flag BOOLEAN,
//   code OCTET STRING (SIZE (2)) }, Level ::= ENUMERATED { low, high, mid }.
//   id 5 = 101, flag 1, then code's 16 bits, then the pick index (3 alternatives, 2 bits).
//   "B5 79": 101 1 0101 0111 1001 -> id 5, flag 1, and only 12 of code's 16 bits: the input
//     ends inside 'code' of 'inner' (ALIGNED: code, a fixed size of 2 octets, is not aligned
//     (X.691 17.6), so it ends there too).
//   "B5 79 AC": 101 1 01010111 10011010 11 -> pick index 3: no alternative of 3 (the message
//     shows the index counted from 1, 4).
//   "B5 79 A7": 101 1 01010111 10011010 01 11 -> pick b, level index 3: no enumerator of 3.
//   Levels ::= SEQUENCE (SIZE (1..4)) OF Level: count - 1 in 2 bits, each Level in 2 bits.
//   "6C": 01 10 11 00 -> 2 elements, mid, then index 3 in the second element.
//   Deep {left {inner {v TRUE, n NULL}}, right {inner {v FALSE, n NULL}}}: the two BOOLEAN bits
//     10 -> 80 (NULL takes no bits, X.691 24). Deep, Mid and Leaf nest three levels deep.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "integration/per/per_fixture.h"
#include "runtime/codecs/per/per_dispatch.h"

namespace {

constexpr const char* MODULE =
    "Ctx DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Outer ::= SEQUENCE { id INTEGER (0..7), inner Inner,\n"
    "  pick CHOICE { a INTEGER (0..3), b SEQUENCE { level Level }, c NULL } }\n"
    "Inner ::= SEQUENCE { flag BOOLEAN, code OCTET STRING (SIZE (2)) }\n"
    "Level ::= ENUMERATED { low, high, mid }\n"
    "Levels ::= SEQUENCE (SIZE (1..4)) OF Level\n"
    "Deep ::= SEQUENCE { left Mid, right Mid }\n"
    "Mid ::= SEQUENCE { inner Leaf }\n"
    "Leaf ::= SEQUENCE { v BOOLEAN, n NULL }\n"
    "END\n";

struct context_row {
    const char* type;
    const char* hex;
    int32_t rules;
    const char* message;
};

TEST(PerDecodeContext, MessagesNameEveryLevelOnTheShortAndTheFullRoad) {
    per_world w(MODULE);
    const std::string end_of_input =
        "E0081S: End of input reached before message was fully decoded; check field 'code' (type: OCTET STRING) "
        "of field 'inner' (type: SEQUENCE) of PDU #1 'Outer'.\n";
    const context_row rows[] = {
        {"Outer", "B579", VYR_PER_UNALIGNED, end_of_input.c_str()},
        {"Outer", "B579", VYR_PER_ALIGNED, end_of_input.c_str()},
        {"Outer", "B579AC", VYR_PER_UNALIGNED,
         "E0009S: Out-of-range CHOICE selector: 4; check field 'pick' (type: CHOICE) of PDU #1 'Outer'.\n"},
        {"Outer", "B579A7", VYR_PER_UNALIGNED,
         "E0071S: Value not among the ENUMERATED: 3; check field 'level' (type: ENUMERATED) of field 'b' (type: "
         "SEQUENCE) of field 'pick' (type: CHOICE) of PDU #1 'Outer'.\n"},
        {"Levels", "6C", VYR_PER_UNALIGNED,
         "E0071S: Value not among the ENUMERATED: 3; check field #2 (type: Level) of PDU #2 'Levels'.\n"},
    };
    for (const context_row& row : rows) {
        std::string what = std::string(row.type) + " " + row.hex;
        per_result plain = w.decode(row.type, row.hex, row.rules);
        EXPECT_NE(plain.rc, 0) << what;
        EXPECT_EQ(plain.message, row.message) << what;
        // The full road: relations followed, and a printed trace.
        for (uint32_t flags : {uint32_t(AUTOMATIC_ENCDEC), uint32_t(DEBUGPDU)}) {
            per_result full = w.decode(row.type, row.hex, row.rules, flags);
            EXPECT_EQ(full.rc, plain.rc) << what << " flags " << flags;
            EXPECT_EQ(full.message, plain.message) << what << " flags " << flags;
        }
    }
}

// The nesting limit counts the structured levels of the value being decoded, on both roads:
// three levels pass a limit of 3 (each level is left again, so the second Mid is at level 2
// as the first), and fail a limit of 2 in the first Mid's Leaf.
TEST(PerDecodeContext, NestingLimitCountsTheLevelsOnBothRoads) {
    per_world w(MODULE);
    for (uint32_t flags : {0u, uint32_t(AUTOMATIC_ENCDEC)}) {
        SCOPED_TRACE(flags);
        for (int32_t rules : {VYR_PER_UNALIGNED, VYR_PER_ALIGNED}) {
            w.world()->inner->nestingLimitValues = 3;
            per_result deep = w.decode("Deep", "80", rules, flags);
            EXPECT_EQ(deep.rc, 0) << deep.message;
            EXPECT_EQ(deep.value, "{ left { inner { v TRUE, n NULL } }, right { inner { v FALSE, n NULL } } }");
            w.world()->inner->nestingLimitValues = 2;
            per_result refused = w.decode("Deep", "80", rules, flags);
            EXPECT_EQ(refused.message,
                      "E" + message_number(182) +
                          ": The nesting level of encoding of SET, SEQUENCE, SET OF, SEQUENCE OF or CHOICE exceeded "
                          "the limitation; check field 'inner' (type: SEQUENCE) of field 'left' (type: SEQUENCE) of "
                          "PDU #3 'Deep'.\n");
        }
    }
    w.world()->inner->nestingLimitValues = 64;
}

// A SEQUENCE of n OPTIONAL BOOLEANs: its preamble of n bits (X.691 19.2, a bit-field in both
// variants below 64K bits), 1 for each present component, then one bit per present BOOLEAN
// (X.691 12). Component i (from 1) is present unless i mod 3 is 1, and TRUE when i is even.
// The preamble is read as one number up to 64 bits and as a map beyond, from a block holding
// exactly its octets; the same value comes back with relations followed (the full road), and
// an input that ends inside the preamble fails alike on both roads.
TEST(PerDecodeContext, RootPreamblesOfEveryLength) {
    for (uint32_t n : {1u, 2u, 7u, 8u, 9u, 15u, 16u, 17u, 24u, 31u, 32u, 33u, 55u, 56u, 57u, 63u, 64u, 65u, 70u}) {
        SCOPED_TRACE(n);
        std::string module = "Pre DEFINITIONS AUTOMATIC TAGS ::= BEGIN\nP ::= SEQUENCE {";
        std::vector<bool> bits;
        std::string value = "{ ";
        bool first = true;
        for (uint32_t i = 1; i <= n; ++i) {
            module += (i > 1 ? ", o" : " o") + std::to_string(i) + " BOOLEAN OPTIONAL";
            bits.push_back(i % 3 != 1);
        }
        for (uint32_t i = 1; i <= n; ++i) {
            if (i % 3 == 1) continue;
            bits.push_back(i % 2 == 0);
            value += (first ? "o" : ", o") + std::to_string(i) + (i % 2 == 0 ? " TRUE" : " FALSE");
            first = false;
        }
        value += first ? "}" : " }";
        module += " }\nEND\n";
        std::string hex;
        for (size_t at = 0; at < bits.size(); at += 8) {
            unsigned octet = 0;
            for (size_t b = 0; b < 8; ++b)
                octet = octet << 1 | (at + b < bits.size() && bits[at + b] ? 1 : 0);
            static const char digits[] = "0123456789ABCDEF";
            hex += digits[octet >> 4];
            hex += digits[octet & 15];
        }
        per_world w(module);
        for (int32_t rules : {VYR_PER_UNALIGNED, VYR_PER_ALIGNED}) {
            per_result plain = w.decode("P", hex.c_str(), rules);
            EXPECT_EQ(plain.rc, 0) << plain.message;
            EXPECT_EQ(plain.value, value);
            EXPECT_EQ(plain.consumed, int32_t(hex.size() / 2));
            per_result full = w.decode("P", hex.c_str(), rules, AUTOMATIC_ENCDEC);
            EXPECT_EQ(full.value, plain.value);
            // Cut inside the preamble: its last bit is missing.
            std::string cut = hex.substr(0, 2 * ((n - 1) / 8));
            per_result short_plain = w.decode("P", cut.c_str(), rules);
            per_result short_full = w.decode("P", cut.c_str(), rules, AUTOMATIC_ENCDEC);
            EXPECT_NE(short_plain.rc, 0);
            EXPECT_EQ(short_plain.message, short_full.message);
        }
    }
}

// INTEGERs of both bounds are read by a short path once the type's record holds its range.
// Each input is decoded three times in one world (the first fills the record), on the short
// road and the full one, with the same value or message every time.
//   Small ::= INTEGER (0..5): 3 bits; 101 -> A0 is 5, 110 -> C0 is 6, outside the range.
//   Signed ::= INTEGER (-3..3): offset from -3 in 3 bits; 000 -> -3, 110 -> 3, 111 -> 4 refused.
//   One ::= INTEGER (7..7): no bits at all; "00" decodes 7 (one octet, as an empty encoding is
//     one zero octet, X.691 11.1).
//   Wide ::= INTEGER (0..1000): 10 bits UNALIGNED; 1111101000 -> FA 00 is 1000, 1111101001 -> FA 40
//     is 1001, refused.
// ENUMERATEDs without extension marker whose roots ascend take a short path the same way:
//   Three ::= ENUMERATED { low, high, mid }: the index in 2 bits (X.691 14.2); 10 -> 80 is mid, 11
//     -> C0 is no enumerator.
//   Unordered ::= ENUMERATED { b(5), a(1) }: indexes follow the values (X.691 14.1), so 0 -> 00 is
//     a and 1 -> 80 is b.
TEST(PerDecodeContext, BoundedIntegersAndEnumerationsAlikeOnEveryDecode) {
    per_world w("Num DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                "Small ::= INTEGER (0..5)\nSigned ::= INTEGER (-3..3)\nOne ::= INTEGER (7..7)\n"
                "Wide ::= INTEGER (0..1000)\nThree ::= ENUMERATED { low, high, mid }\n"
                "Unordered ::= ENUMERATED { b(5), a(1) }\nEND\n");
    struct row {
        const char* type;
        const char* hex;
        const char* value;      // null: refused with `message`
        const char* message;
    };
    const row rows[] = {
        {"Small", "A0", "5", nullptr},
        {"Small", "C0", nullptr, "E0062S: Value range constraint violated, value = 6; check PDU #1 'Small'.\n"},
        {"Signed", "00", "-3", nullptr},
        {"Signed", "C0", "3", nullptr},
        {"Signed", "E0", nullptr, "E0062S: Value range constraint violated, value = 4; check PDU #2 'Signed'.\n"},
        {"One", "00", "7", nullptr},
        {"Wide", "FA00", "1000", nullptr},
        {"Wide", "FA40", nullptr, "E0062S: Value range constraint violated, value = 1001; check PDU #4 'Wide'.\n"},
        {"Three", "80", "mid", nullptr},
        {"Three", "C0", nullptr, "E0071S: Value not among the ENUMERATED: 3; check PDU #5 'Three'.\n"},
        {"Unordered", "00", "a", nullptr},
        {"Unordered", "80", "b", nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.type) + " " + r.hex);
        for (int round = 0; round < 3; ++round) {
            for (uint32_t flags : {0u, uint32_t(AUTOMATIC_ENCDEC)}) {
                per_result d = w.decode(r.type, r.hex, VYR_PER_UNALIGNED, flags);
                if (r.value) {
                    EXPECT_EQ(d.rc, 0) << d.message;
                    EXPECT_EQ(d.value, r.value);
                } else {
                    EXPECT_EQ(d.message, r.message);
                }
            }
        }
    }
}

// Root components after the extension additions (a second root part, X.680 25) are decoded in
// their place: Split ::= SEQUENCE { a BOOLEAN, ..., b BOOLEAN OPTIONAL, ..., c INTEGER (0..3) }.
//   {a TRUE, c 2}: extension bit 0, a 1, c 10 -> 0110 0000 -> 60.
//   {a TRUE, b TRUE, c 2}: 1, a 1, c 10, the bitmap's length as a normally small number 0 000000
//     (one bit), the bitmap 1, then b as an open type: length 00000001 and the octet 80 of TRUE;
//     UNALIGNED 1110 0000 0001 00000001 10000000 -> E0 10 18 00.
// The table keeps unknown additions for relaying in a holder component of its own (placed
// among the additions, empty here), which takes no place in the encoding.
TEST(PerDecodeContext, RootComponentsAfterTheAdditions) {
    per_world w("Split DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                "Split ::= SEQUENCE { a BOOLEAN, ..., b BOOLEAN OPTIONAL, ..., c INTEGER (0..3) }\nEND\n");
    for (int round = 0; round < 2; ++round) {
        for (uint32_t flags : {0u, uint32_t(AUTOMATIC_ENCDEC)}) {
            per_result root = w.decode("Split", "60", VYR_PER_UNALIGNED, flags);
            EXPECT_EQ(root.rc, 0) << root.message;
            EXPECT_EQ(root.value, "{ a TRUE, vyrUnknownExt { extMask ''B, extList { } }, c 2 }");
            per_result added = w.decode("Split", "E0101800", VYR_PER_UNALIGNED, flags);
            EXPECT_EQ(added.rc, 0) << added.message;
            EXPECT_EQ(added.value, "{ a TRUE, b TRUE, vyrUnknownExt { extMask ''B, extList { } }, c 2 }");
        }
    }
}

// OPTIONAL and DEFAULT components around a nested SEQUENCE, decoded alike with nothing
// followed (the presence bits gathered over the root run), with relations followed and under
// trace: Opt ::= SEQUENCE { a BOOLEAN OPTIONAL, b INTEGER (0..3) DEFAULT 2, c Three OPTIONAL,
// d SEQUENCE { e Three } }, Three ::= ENUMERATED { low, high, mid } (an index of 2 bits,
// X.691 14). The preamble holds the bits of a, b and c (X.691 19.2).
//   {c mid, d {e high}}: 001, c 10, e 01 -> 0011 0010 -> 32 (b absent: its default is filled in
//     behind a clear presence bit, so the value shows no b).
//   {a TRUE, b 1, d {e low}}: 110, a 1, b 01, e 00 -> 1101 0100 -> D4.
//   c with index 3: 001 11 -> 38, refused in c; e with index 3: 000 11 -> 18, refused in d's e.
TEST(PerDecodeContext, OptionalAndDefaultComponentsAlikeOnEveryRoad) {
    per_world w("Opt DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                "Opt ::= SEQUENCE { a BOOLEAN OPTIONAL, b INTEGER (0..3) DEFAULT 2, c Three OPTIONAL,\n"
                "  d SEQUENCE { e Three } }\n"
                "Three ::= ENUMERATED { low, high, mid }\nEND\n");
    struct row {
        const char* hex;
        const char* value;      // null: refused in `field`
        const char* field;
    };
    const row rows[] = {
        {"32", "{ c mid, d { e high } }", nullptr},
        {"D4", "{ a TRUE, b 1, d { e low } }", nullptr},
        {"38", nullptr, "check field 'c'"},
        {"18", nullptr, "check field 'e'"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.hex);
        for (int32_t rules : {VYR_PER_UNALIGNED, VYR_PER_ALIGNED}) {
            per_result plain = w.decode("Opt", r.hex, rules);
            if (r.value) {
                EXPECT_EQ(plain.rc, 0) << plain.message;
                EXPECT_EQ(plain.value, r.value);
                EXPECT_EQ(plain.consumed, 1);
            } else {
                EXPECT_NE(plain.rc, 0);
                EXPECT_EQ(plain.message.rfind("E0071S: Value not among the ENUMERATED: 3; ", 0), 0u) << plain.message;
                EXPECT_NE(plain.message.find(r.field), std::string::npos) << plain.message;
            }
            if (r.hex == std::string("18")) {
                EXPECT_NE(plain.message.find("of field 'd'"), std::string::npos) << plain.message;
            }
            for (uint32_t flags : {uint32_t(AUTOMATIC_ENCDEC), uint32_t(DEBUGPDU)}) {
                per_result full = w.decode("Opt", r.hex, rules, flags);
                EXPECT_EQ(full.rc, plain.rc) << flags;
                EXPECT_EQ(full.message, plain.message) << flags;
                EXPECT_EQ(full.value, plain.value) << flags;
            }
        }
    }
}

// An extensible SEQUENCE of a relay-safe table, whose holder of unknown additions follows
// the root components: Ext ::= SEQUENCE { a BOOLEAN OPTIONAL, c Three, ..., x Three OPTIONAL }
// (X.691 19: the extension bit, the preamble bit of a, then the components; the additions'
// bitmap behind a normally small length, each present addition as an open type, X.691 11.2).
//   {c mid}: 0, 0, c 10 -> 0010 0000 -> 20.
//   {a TRUE, c low, x high}: 1, 1, a 1, c 00, length 0 000000, bitmap 1, the open type 00000001
//     01000000: U 1110 0000 0000 1000 0000 1010 0000 0000 -> E0080A00; A pads the 13 bits
//     before the length: E008 01 40.
//   an addition unknown to the table beside an absent x: bitmap length 0 000001, bitmap 01, the
//     open type 00000001 10000000: U 1000 0000 0010 1000 0000 1100 0000 0000 -> 80280C00 (the
//     printed value shows the root components).
//   c with index 3: 0, 0, 11 -> 30, refused in c.
// Each decodes alike with nothing followed and on the full roads.
TEST(PerDecodeContext, HolderAfterTheRootComponentsAlikeOnEveryRoad) {
    per_world w("Hold DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                "Ext ::= SEQUENCE { a BOOLEAN OPTIONAL, c Three, ..., x Three OPTIONAL }\n"
                "Three ::= ENUMERATED { low, high, mid }\nEND\n");
    struct row {
        const char* hex;
        int32_t rules;
        const char* value;      // null: refused naming c
    };
    const row rows[] = {
        {"20", VYR_PER_UNALIGNED, "{ c mid }"},
        {"E0080A00", VYR_PER_UNALIGNED, "{ a TRUE, c low, x high }"},
        {"E0080140", VYR_PER_ALIGNED, "{ a TRUE, c low, x high }"},
        {"80280C00", VYR_PER_UNALIGNED, "{ c low }"},
        {"30", VYR_PER_UNALIGNED, nullptr},
        {"30", VYR_PER_ALIGNED, nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.hex);
        per_result plain = w.decode("Ext", r.hex, r.rules);
        if (!r.value) {
            EXPECT_EQ(plain.message.rfind("E0071S: Value not among the ENUMERATED: 3; check field 'c'", 0), 0u)
                << plain.message;
        } else {
            EXPECT_EQ(plain.rc, 0) << plain.message;
            EXPECT_EQ(plain.consumed, int32_t(std::strlen(r.hex) / 2));
            EXPECT_EQ(plain.value, r.value);
        }
        for (uint32_t flags : {uint32_t(AUTOMATIC_ENCDEC), uint32_t(DEBUGPDU)}) {
            per_result full = w.decode("Ext", r.hex, r.rules, flags);
            EXPECT_EQ(full.rc, plain.rc) << flags;
            EXPECT_EQ(full.message, plain.message) << flags;
            EXPECT_EQ(full.value, plain.value) << flags;
        }
    }
}

// An extensible CHOICE, decoded twice (the second time from what the type's record holds) with
// nothing followed and on the full roads: Ch ::= CHOICE { a INTEGER (0..3), b Three,
// c SEQUENCE { d BOOLEAN, e Three }, ..., x BOOLEAN } (X.691 23: the extension bit, a root
// index of 3 values in 2 bits; an extension alternative's index as a normally small number,
// the alternative as an open type, X.691 11.2).
//   {a 2}: 0, 00, 10 -> 10.  {b mid}: 0 01 10 -> 30.  {c {d TRUE, e high}}: 0 10 1 01 -> 54.
//   {x TRUE}: 1, 0 000000, length 00000001, 10000000 -> 800180 in both variants.
//   index 3 after the bit 0 names no root alternative: 0 11 -> 60, refused with selector 4.
//   e with index 3: 0 10 1 11 -> 5C, refused in c's e.
//   Two ::= SEQUENCE { p INTEGER (0..127), q CHOICE { a INTEGER (0..3), b Three, ..., x BOOLEAN } }
//     (a root index of 1 bit): {p 5, q {b mid}}: 0000101 0 1 10 -> 0AC0; the octet FE ends
//     after q's extension bit, before its index.
TEST(PerDecodeContext, ChoiceIndexesAlikeOnEveryRoad) {
    per_world w("Pick DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                "Ch ::= CHOICE { a INTEGER (0..3), b Three, c SEQUENCE { d BOOLEAN, e Three }, ..., x BOOLEAN }\n"
                "Three ::= ENUMERATED { low, high, mid }\n"
                "Two ::= SEQUENCE { p INTEGER (0..127), q CHOICE { a INTEGER (0..3), b Three, ..., x BOOLEAN } }\n"
                "END\n");
    struct row {
        const char* type;
        const char* hex;
        const char* value;      // null: refused with a message that starts with `message`
        const char* message;
    };
    const row rows[] = {
        {"Ch", "10", "a : 2", nullptr},
        {"Ch", "30", "b : mid", nullptr},
        {"Ch", "54", "c : { d TRUE, e high }", nullptr},
        {"Ch", "800180", "x : TRUE", nullptr},
        {"Ch", "60", nullptr, "E0009S: Out-of-range CHOICE selector: 4; check PDU #1 'Ch'."},
        {"Ch", "5C", nullptr, "E0071S: Value not among the ENUMERATED: 3; check field 'e'"},
        {"Two", "0AC0", "{ p 5, q b : mid }", nullptr},
        {"Two", "FE", nullptr, "E0081S: End of input reached before message was fully decoded; check field 'q'"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.type) + " " + r.hex);
        for (int round = 0; round < 2; ++round) {
            for (int32_t rules : {VYR_PER_UNALIGNED, VYR_PER_ALIGNED}) {
                per_result plain = w.decode(r.type, r.hex, rules);
                if (r.value) {
                    EXPECT_EQ(plain.rc, 0) << plain.message;
                    EXPECT_EQ(plain.value, r.value);
                } else {
                    EXPECT_NE(plain.rc, 0);
                    EXPECT_EQ(plain.message.rfind(r.message, 0), 0u) << plain.message;
                }
                for (uint32_t flags : {uint32_t(AUTOMATIC_ENCDEC), uint32_t(DEBUGPDU)}) {
                    per_result full = w.decode(r.type, r.hex, rules, flags);
                    EXPECT_EQ(full.rc, plain.rc) << flags;
                    EXPECT_EQ(full.message, plain.message) << flags;
                    EXPECT_EQ(full.value, plain.value) << flags;
                }
            }
        }
    }
}

// The nesting limit counts the levels through a SEQUENCE OF and a CHOICE as through a
// SEQUENCE, and an error inside an element's alternative names its element, alike on every
// road: Nest ::= SEQUENCE OF Alt, Alt ::= CHOICE { leaf BOOLEAN, deeper SEQUENCE { b Three } },
// Three ::= ENUMERATED { low, high, mid } (the count as a length determinant of one octet,
// X.691 11.9; the index in 1 bit, X.691 23; the enumeration's index in 2 bits, X.691 14).
//   {deeper {b mid}}: 00000001, 1, 10 -> 01 C0: three levels (the list, the CHOICE, the SEQUENCE).
//   {leaf TRUE, deeper {b with index 3}}: 00000010, 0 1, 1 11 -> 02 78, refused in b of element 2.
TEST(PerDecodeContext, ListsAndChoicesCountTowardsTheNestingLimit) {
    per_world w("Lev DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                "Nest ::= SEQUENCE OF Alt\n"
                "Alt ::= CHOICE { leaf BOOLEAN, deeper SEQUENCE { b Three } }\n"
                "Three ::= ENUMERATED { low, high, mid }\nEND\n");
    const std::string nesting = "E" + message_number(182) + ": The nesting level";
    for (int round = 0; round < 2; ++round) {
        for (int32_t rules : {VYR_PER_UNALIGNED, VYR_PER_ALIGNED}) {
            SCOPED_TRACE(rules);
            w.world()->inner->nestingLimitValues = 3;
            per_result plain = w.decode("Nest", "01C0", rules);
            EXPECT_EQ(plain.rc, 0) << plain.message;
            EXPECT_EQ(plain.value, "{ deeper : { b mid } }");
            per_result bad = w.decode("Nest", "0278", rules);
            EXPECT_EQ(bad.message, "E0071S: Value not among the ENUMERATED: 3; check field 'b' (type: ENUMERATED) of "
                                   "field 'deeper' (type: SEQUENCE) of field #2 (type: Alt) of PDU #1 'Nest'.\n");
            w.world()->inner->nestingLimitValues = 2;
            per_result refused = w.decode("Nest", "01C0", rules);
            EXPECT_EQ(refused.message.rfind(nesting, 0), 0u) << refused.message;
            for (uint32_t flags : {uint32_t(AUTOMATIC_ENCDEC), uint32_t(DEBUGPDU)}) {
                w.world()->inner->nestingLimitValues = 3;
                per_result full = w.decode("Nest", "01C0", rules, flags);
                EXPECT_EQ(full.value, plain.value) << flags;
                per_result full_bad = w.decode("Nest", "0278", rules, flags);
                EXPECT_EQ(full_bad.message, bad.message) << flags;
                w.world()->inner->nestingLimitValues = 2;
                per_result full_refused = w.decode("Nest", "01C0", rules, flags);
                EXPECT_EQ(full_refused.message, refused.message) << flags;
            }
        }
    }
    w.world()->inner->nestingLimitValues = 64;
}

// The components of a table compiled without their names are numbered in the messages, alike
// with nothing followed and on the full roads (the module of the test above; e with index 3:
// 000 11 -> 18, refused in component 1 of component 4; 32 is {c mid, d {e high}}).
TEST(PerDecodeContext, NamelessComponentsAreNumberedOnEveryRoad) {
    per_world w("Opt DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                "Opt ::= SEQUENCE { a BOOLEAN OPTIONAL, b INTEGER (0..3) DEFAULT 2, c Three OPTIONAL,\n"
                "  d SEQUENCE { e Three } }\n"
                "Three ::= ENUMERATED { low, high, mid }\nEND\n",
                {}, "-per -uper -nodebug");
    for (int round = 0; round < 2; ++round) {
        for (int32_t rules : {VYR_PER_UNALIGNED, VYR_PER_ALIGNED}) {
            per_result plain = w.decode("Opt", "18", rules);
            EXPECT_EQ(plain.message, "E0071S: Value not among the ENUMERATED: 3; check field #1 (type: ENUMERATED) of "
                                     "field #4 (type: SEQUENCE) of PDU #1 'SEQUENCE'.\n");
            per_result accepted = w.decode("Opt", "32", rules);
            EXPECT_EQ(accepted.rc, 0) << accepted.message;
            for (uint32_t flags : {uint32_t(AUTOMATIC_ENCDEC), uint32_t(DEBUGPDU)}) {
                per_result full = w.decode("Opt", "18", rules, flags);
                EXPECT_EQ(full.message, plain.message) << flags;
                per_result full_accepted = w.decode("Opt", "32", rules, flags);
                EXPECT_EQ(full_accepted.value, accepted.value) << flags;
            }
        }
    }
}

} // namespace
