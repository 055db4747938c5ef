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

// Parts held by pointer take no short road of a part held in place: their octets are those of
// the same value held in place.
TEST(PerEncodeStructureRoads, PartsHeldByPointerGiveTheirOwnBits) {
    // Under -zemulatecompiler the representation directives (POINTER) take effect.
    per_world w("Pointers DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                "Pointed ::= SEQUENCE { flag BOOLEAN, bits BIT STRING (SIZE (12)) --<POINTER>--,\n"
                "  tag INTEGER (0..3) --<POINTER>-- }\n"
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
        }
}

} // namespace
