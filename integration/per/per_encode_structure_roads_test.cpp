// The PER encoder's short roads through nested structures: a CHOICE's alternative and the one
// component of a SEQUENCE that has no other field are written in their holder's place within
// the enclosing run of bits, from the second encode of a type on (the first works the roads
// out). Every row is encoded three times in one world and must give the octets worked out from
// X.691 each time, in both variants; values that the short roads decline (an extension addition
// present, an extension alternative) go the general way with the same octets, and a value out of
// range is refused with the same message on every round.
//
// Working (X.691 23: a CHOICE's extension bit, then the index of a root alternative in the bits
// of the root count, or for an extension alternative the normally small index and the
// alternative as an open type: a length octet, on an octet boundary in the ALIGNED variant, and
// the alternative's octets; 19: a SEQUENCE's extension bit, its preamble, its root components,
// then for additions the bitmap's normally small length, the bitmap and each addition as an
// open type; 12, 14 and 11.5.7: BOOLEAN one bit, ENUMERATED and small INTEGER ranges a bit-field
// in both variants; the last octet is completed with zero bits):
//   Outer { head TRUE, body one : { only 9 } }: 1, 0 (extension bit), 0 (index), 1001 -> 92.
//   Outer { head FALSE, body two : { tag c } }: 0, 0, 1, 0 (Two's extension bit), 10 -> 28.
//   Outer { head TRUE, body two : { tag a, later TRUE } }: 1 0 1, 1 (an addition), 00, 0 000000
//     (one bit in the bitmap), 1, then the length 01 and TRUE as 80: UNALIGNED B0 04 06 00;
//     ALIGNED the length on an octet boundary: B0 04 01 80.
//   Outer { head FALSE, body three : 2 }: 0, 1, 0 000000 (index 0), the length 01, 2 as 10 in one
//     octet 80: UNALIGNED 40 00 C0 00; ALIGNED 40 00 01 80.
//   Wrap { inner { flag TRUE } }: Wrap's one component; inner's extension bit 0 and flag 1 -> 40.
//   Pointed { flag TRUE, bits '101010101010'B, tag 2 }, its BIT STRING and INTEGER held by
//     pointer (X.691 16.9: a fixed size of at most 16 bits, no length, never aligned): 1, the
//     12 bits, 10 -> 1101 0101 0101 010 -> D5 54 in both variants.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "integration/per/per_fixture.h"

namespace {

constexpr int32_t U = VYR_PER_UNALIGNED;
constexpr int32_t A = VYR_PER_ALIGNED;

const char* const STRUCTURES_MODULE =
    "Structures DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Outer ::= SEQUENCE { head BOOLEAN, body Body }\n"
    "Body ::= CHOICE { one One, two Two, ..., three INTEGER (0..3) }\n"
    "One ::= SEQUENCE { only INTEGER (0..15) }\n"
    "Two ::= SEQUENCE { tag ENUMERATED { a, b, c }, ..., later BOOLEAN OPTIONAL }\n"
    "Wrap ::= SEQUENCE { inner SEQUENCE { flag BOOLEAN, ... } }\n"
    "END\n";

const per_encoding_row STRUCTURE_ROWS[] = {
    {"Outer", "{ head TRUE, body one : { only 9 } }", U, "92"},
    {"Outer", "{ head TRUE, body one : { only 9 } }", A, "92"},
    {"Outer", "{ head FALSE, body two : { tag c } }", U, "28"},
    {"Outer", "{ head FALSE, body two : { tag c } }", A, "28"},
    {"Outer", "{ head TRUE, body two : { tag a, later TRUE } }", U, "B0 04 06 00"},
    {"Outer", "{ head TRUE, body two : { tag a, later TRUE } }", A, "B0 04 01 80"},
    {"Outer", "{ head FALSE, body three : 2 }", U, "40 00 C0 00"},
    {"Outer", "{ head FALSE, body three : 2 }", A, "40 00 01 80"},
    {"Wrap", "{ inner { flag TRUE } }", U, "40"},
    {"Wrap", "{ inner { flag TRUE } }", A, "40"},
};

TEST(PerEncodeStructureRoads, EncodingsAreTheSameOnEveryRound) {
    per_world w(STRUCTURES_MODULE);
    expect_rows_on_every_round(w, STRUCTURE_ROWS);
}

// A component out of range inside an alternative: refused, nothing written, with the message
// of the round that works the roads out on every later round too.
TEST(PerEncodeStructureRoads, AValueOutOfRangeIsRefusedAlikeOnEveryRound) {
    per_world w(STRUCTURES_MODULE);
    for (int32_t rules : {U, A}) {
        std::string first;
        for (int round = 0; round < 3; ++round) {
            per_result e = w.encode("Outer", "{ head TRUE, body one : { only 16 } }", rules, CONSTRAIN);
            EXPECT_EQ(e.rc, 17) << "round " << round;
            EXPECT_NE(e.message.find("E0062S: Value range constraint violated, value = 16"), std::string::npos)
                << e.message;
            EXPECT_EQ(e.hex, "");
            if (round == 0)
                first = e.message;
            else
                EXPECT_EQ(e.message, first) << "round " << round;
        }
    }
}

// SEQUENCEs of mandatory components alone, as the PDU (Flat) and inside a structure (Leaves, Mixed
// and the Leaves inside it), are written by a loop over their fields without a plan of a
// preamble or of additions, beside an extensible one (LeavesExt): the octets of X.691 on every
// round, in both variants, and under the strict encoding of DEFAULT values too (which declines
// that loop as it declines the plan). Working
// (X.691 19: no preamble without OPTIONAL or DEFAULT components, an extensible type's extension
// bit 0; 12, 14, 11.5.7: BOOLEAN one bit, ENUMERATED and small INTEGER ranges a bit-field in
// both variants; 16.9: a BIT STRING of a fixed size below 17 bits without length, not aligned;
// 23: a CHOICE of two root alternatives, its index in one bit; 17.6: an OCTET STRING of one
// fixed octet, not aligned; the last octet completed with zero bits):
//   Flat { head TRUE, leaves { a FALSE, b 5, c z }, ext { a TRUE, b 2 }, mixed { bits '101'B,
//     pick q : 3, inner { a TRUE, b 0, c y }, octets 'A5'H }, tail 2 }: 1, 0 101 10, 0 1 010, 101,
//     1 11, 1 000 01, 10100101, 10 -> AC AB E1 A5 80.
//   Flat { head FALSE, leaves { a TRUE, b 0, c x }, ext { a FALSE, b 7 }, mixed { bits '010'B,
//     pick p : TRUE, inner { a FALSE, b 7, c z }, octets '0F'H }, tail 3 }: 0, 1 000 00, 0 0 111,
//     010, 0 1, 0 111 10, 00001111, 11 -> 40 74 BC 1F 80.
const char* const FLAT_MODULE =
    "Flats DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Flat ::= SEQUENCE { head BOOLEAN, leaves Leaves, ext LeavesExt, mixed Mixed, tail INTEGER (0..3) }\n"
    "Leaves ::= SEQUENCE { a BOOLEAN, b INTEGER (0..7), c ENUMERATED { x, y, z } }\n"
    "LeavesExt ::= SEQUENCE { a BOOLEAN, b INTEGER (0..7), ... }\n"
    "Mixed ::= SEQUENCE { bits BIT STRING (SIZE (3)), pick CHOICE { p BOOLEAN, q INTEGER (0..3) },\n"
    "  inner Leaves, octets OCTET STRING (SIZE (1)) }\n"
    "END\n";

#define FLAT_ONE "{ head TRUE, leaves { a FALSE, b 5, c z }, ext { a TRUE, b 2 }, mixed { bits '101'B, " \
                 "pick q : 3, inner { a TRUE, b 0, c y }, octets 'A5'H }, tail 2 }"
#define FLAT_TWO "{ head FALSE, leaves { a TRUE, b 0, c x }, ext { a FALSE, b 7 }, mixed { bits '010'B, " \
                 "pick p : TRUE, inner { a FALSE, b 7, c z }, octets '0F'H }, tail 3 }"

const per_encoding_row FLAT_ROWS[] = {
    {"Flat", FLAT_ONE, U, "AC AB E1 A5 80"},
    {"Flat", FLAT_ONE, A, "AC AB E1 A5 80"},
    {"Flat", FLAT_TWO, U, "40 74 BC 1F 80"},
    {"Flat", FLAT_TWO, A, "40 74 BC 1F 80"},
};

TEST(PerEncodeStructureRoads, SequencesOfMandatoryComponentsAreTheSameOnEveryRound) {
    per_world w(FLAT_MODULE);
    expect_rows_on_every_round(w, FLAT_ROWS);
    for (int round = 0; round < 2; ++round)
        for (const per_encoding_row& row : FLAT_ROWS) {
            per_result e = w.encode(row.type, row.value, row.rules, STRICT_PER_ENCODING_OF_DEFAULT_VALUES);
            EXPECT_EQ(e.rc, 0) << e.message;
            EXPECT_EQ(e.hex, row.hex) << "strict, round " << round << " rules " << row.rules;
        }
}

// A leaf out of range in a SEQUENCE of mandatory components two levels down: refused, nothing
// written, with the message of the first round (which names the component) on every later one.
TEST(PerEncodeStructureRoads, AValueOutOfRangeInASequenceOfMandatoryComponentsIsRefusedAlike) {
    per_world w(FLAT_MODULE);
    const char* value = "{ head TRUE, leaves { a FALSE, b 5, c z }, ext { a TRUE, b 2 }, mixed { bits '101'B, "
                        "pick q : 3, inner { a TRUE, b 8, c y }, octets 'A5'H }, tail 2 }";
    for (int32_t rules : {U, A}) {
        std::string first;
        for (int round = 0; round < 3; ++round) {
            per_result e = w.encode("Flat", value, rules, CONSTRAIN);
            EXPECT_EQ(e.rc, 17) << "round " << round;
            EXPECT_NE(e.message.find("E0062S: Value range constraint violated, value = 8"), std::string::npos)
                << e.message;
            EXPECT_NE(e.message.find("'b'"), std::string::npos) << e.message;
            EXPECT_EQ(e.hex, "");
            if (round == 0)
                first = e.message;
            else
                EXPECT_EQ(e.message, first) << "round " << round;
        }
    }
}

// Parts held by pointer take no short road of a part held in place: their octets are those of
// the same value held in place.
TEST(PerEncodeStructureRoads, PartsHeldByPointerGiveTheirOwnBits) {
    // Under -zemulatecompiler the representation directives (POINTER) take effect.
    per_world w("Pointers DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                "Pointed ::= SEQUENCE { flag BOOLEAN, bits BIT STRING (SIZE (12)) --<POINTER>--,\n"
                "  tag INTEGER (0..3) --<POINTER>-- }\n"
                "Holder ::= SEQUENCE { f BOOLEAN, p SEQUENCE { flag BOOLEAN, bits BIT STRING (SIZE (12))\n"
                "  --<POINTER>--, tag INTEGER (0..3) --<POINTER>-- } }\n"
                "END\n",
                {}, "-per -uper -debug -zemulatecompiler");
    const control_table* table = w.world()->controlTable;
    const ct_type_entry* pointed = w.type_named("Pointed");
    ASSERT_NE(pointed, nullptr);
    for (uint32_t i : {1u, 2u})
        ASSERT_TRUE(table->type_table[table->field_table[pointed->first_index + i].type_index].type_flags & TF_POINTER)
            << "field " << i;
    for (int round = 0; round < 3; ++round)
        for (int32_t rules : {U, A}) {
            per_result e = w.encode("Pointed", "{ flag TRUE, bits '101010101010'B, tag 2 }", rules);
            EXPECT_EQ(e.rc, 0) << e.message;
            EXPECT_EQ(e.hex, "D5 54") << "round " << round << " rules " << rules;
            // The same as a part of Holder, after f's 0: 0 1 101010101010 10 -> 6A AA.
            per_result held = w.encode("Holder", "{ f FALSE, p { flag TRUE, bits '101010101010'B, tag 2 } }", rules);
            EXPECT_EQ(held.rc, 0) << held.message;
            EXPECT_EQ(held.hex, "6A AA") << "round " << round << " rules " << rules;
        }
}

// OCTET STRINGs held behind a pointer as parts of a SEQUENCE: from the second round on they go
// out on the part loop's own road, with the octets worked out from X.691 (17.6: a fixed size of
// at most two octets, never aligned; 17.7: a larger fixed size, octet-aligned in the ALIGNED
// variant; 17.8 and 11.9.4.1: bounds below 64K, the count less the lower bound in the bits of the
// range, a bit-field in both variants, then the octets, octet-aligned in the ALIGNED variant;
// 11.9.3.6: without bounds, a length octet, octet-aligned in the ALIGNED variant; an extensible
// size constraint, which the road leaves to the string's encoder: the extension bit 0 first):
//   Holder { flag TRUE, two 'ABCD'H, three '010203'H, some 'FF'H, any '1234'H, more '55'H,
//     last TRUE }: 1, AB CD, 01 02 03, 000000 (1 - 1 in 6 bits), FF, 00000010, 12 34, 0, 00 (1 - 1
//     in 2 bits), 55, 1: 91 bits -> D5 E6 80 81 01 81 FE 04 24 68 15 60. ALIGNED: 1, AB CD, pad,
//     01 02 03, 000000, pad, FF, (aligned) 02 12 34, 0 00, pad, 55, 1 -> D5 E6 80 01 02 03 00 FF
//     02 12 34 00 55 80.
//   Holder { flag FALSE, two '0000'H, three 'FFFFFF'H, some 'A1A2A3'H, any ''H, more '01020304'H,
//     last FALSE }: 0, 00 00, FF FF FF, 000010, A1 A2 A3, 00000000, 0, 11, 01 02 03 04, 0: 115
//     bits -> 00 00 7F FF FF 85 43 45 46 00 C0 40 80 C1 00. ALIGNED: 0, 00 00, pad, FF FF FF,
//     000010, pad, A1 A2 A3, 00, 0 11, pad, 01 02 03 04, 0 -> 00 00 00 FF FF FF 08 A1 A2 A3 00 60
//     01 02 03 04 00.
//   Long { flag TRUE, wide '0A'H, some '0102030405060708'H, any 200 octets AB }: 1, 000000000
//     (1 - 1 in the 9 bits of 300 sizes), 0A, 000111, the 8 octets, then the length of 200 in two
//     octets 80 C8 and the octets: 80 02 87 01 02 03 04 05 06 07 08 80 C8 AB ... AB. ALIGNED: 1,
//     pad, 00 00 (300 sizes: two octets, octet-aligned, 11.5.7.3), 0A, 000111, pad, the 8 octets,
//     80 C8 and the octets: 80 00 00 0A 1C 01 02 03 04 05 06 07 08 80 C8 AB ... AB.
// A count outside the bounds (two of 1 octet, three of 2, some of none) is refused, nothing
// written, with the message of the first round on every later one.
TEST(PerEncodeStructureRoads, OctetStringPartsAreTheSameOnEveryRound) {
    per_world w("Octets DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                "Holder ::= SEQUENCE { flag BOOLEAN, two OCTET STRING (SIZE (2)), three OCTET STRING (SIZE (3)),\n"
                "  some OCTET STRING (SIZE (1..48)), any OCTET STRING, more OCTET STRING (SIZE (1..4, ...)),\n"
                "  last BOOLEAN }\n"
                "Long ::= SEQUENCE { flag BOOLEAN, wide OCTET STRING (SIZE (1..300)), some OCTET STRING (SIZE (1..48)),\n"
                "  any OCTET STRING }\n"
                "END\n");
    const control_table* table = w.world()->controlTable;
    const ct_type_entry* holder = w.type_named("Holder");
    const ct_type_entry* long_holder = w.type_named("Long");
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(long_holder, nullptr);
    // The strings are parts held in place, their octets behind a pointer: the road's kind.
    for (const ct_type_entry* type : {holder, long_holder})
        for (uint32_t i = 1; i < type->count - (type == holder ? 1 : 0); ++i) {
            const ct_type_entry& part = table->type_table[table->field_table[type->first_index + i].type_index];
            ASSERT_EQ(part.kind, uint32_t(K_OCTET_STRING_POINTER)) << "field " << i;
            ASSERT_FALSE(part.type_flags & TF_POINTER) << "field " << i;
        }
    const char* const first = "{ flag TRUE, two 'ABCD'H, three '010203'H, some 'FF'H, any '1234'H, more '55'H, last TRUE }";
    const char* const second =
        "{ flag FALSE, two '0000'H, three 'FFFFFF'H, some 'A1A2A3'H, any ''H, more '01020304'H, last FALSE }";
    // The 200 octets AB of the third value, as notation and as octets.
    std::string hex_200, octets_200;
    for (int i = 0; i < 200; ++i) {
        hex_200 += "AB";
        octets_200 += " AB";
    }
    const std::string third = "{ flag TRUE, wide '0A'H, some '0102030405060708'H, any '" + hex_200 + "'H }";
    const std::string third_unaligned = "80 02 87 01 02 03 04 05 06 07 08 80 C8" + octets_200;
    const std::string third_aligned = "80 00 00 0A 1C 01 02 03 04 05 06 07 08 80 C8" + octets_200;
    const per_encoding_row rows[] = {
        {"Holder", first, U, "D5 E6 80 81 01 81 FE 04 24 68 15 60"},
        {"Holder", first, A, "D5 E6 80 01 02 03 00 FF 02 12 34 00 55 80"},
        {"Holder", second, U, "00 00 7F FF FF 85 43 45 46 00 C0 40 80 C1 00"},
        {"Holder", second, A, "00 00 00 FF FF FF 08 A1 A2 A3 00 60 01 02 03 04 00"},
        {"Long", third.c_str(), U, third_unaligned.c_str()},
        {"Long", third.c_str(), A, third_aligned.c_str()},
    };
    expect_rows_on_every_round(w, rows);
    // Counts that the value notation refuses are set in the value itself: the field's count word
    // (of its type's width) is changed in a value read from the first notation.
    struct count_row {
        uint32_t field;
        uint64_t count;
    };
    const count_row counts[] = {{1, 1}, {2, 2}, {3, 0}};
    for (const count_row& row : counts)
        for (int32_t rules : {U, A}) {
            std::string message;
            for (int round = 0; round < 3; ++round) {
                auto* value = static_cast<unsigned char*>(w.load("Holder", first));
                ASSERT_NE(value, nullptr);
                const ct_field_entry& f = table->field_table[holder->first_index + row.field];
                const uint32_t width = table->type_table[f.type_index].aux_word;
                unsigned char* word = value + f.offset;
                if (width < 2) {
                    *word = uint8_t(row.count);
                } else if (width < 4) {
                    const uint16_t n = uint16_t(row.count);
                    std::memcpy(word, &n, sizeof n);
                } else {
                    const uint32_t n = uint32_t(row.count);
                    std::memcpy(word, &n, sizeof n);
                }
                per_result e = w.encode_value(w.pdu_of("Holder"), value, rules, CONSTRAIN);
                w.release("Holder", value);
                EXPECT_EQ(e.rc, 17) << "field " << row.field << " round " << round;
                EXPECT_NE(e.message.find("E0063S: Size constraint violated"), std::string::npos) << e.message;
                EXPECT_EQ(e.hex, "");
                if (round == 0)
                    message = e.message;
                else
                    EXPECT_EQ(e.message, message) << "field " << row.field << " round " << round;
            }
        }
}

} // namespace
