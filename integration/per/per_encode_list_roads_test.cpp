// The PER encoder's short road for SEQUENCE OF and SET OF lists of linked nodes whose elements
// are SETs, SEQUENCEs or CHOICEs: taken from the second encode of a type on (the first works out
// the list's size bounds), when the count lies inside a size range below 64K (of at most 255
// sizes in the ALIGNED variant). Every row is encoded three times in one world and must give the
// octets worked out from X.691 each time, in both variants; a count outside a range without
// extension marker must still be refused with the same message on every round.
//
// Working (X.691 20.6 and 11.9.4.1: a count below 64K is a constrained whole number, a bit-field
// of the width of its range in both variants up to 255 values; 11.5.7.3: in the ALIGNED variant
// a range of 257 to 64K values takes two octets on an octet boundary; 20.6 with 11.9.3.3: a count
// outside the root of an extensible size is an extension bit 1 and a length octet, aligned in the
// ALIGNED variant; 20.5: a fixed size below 64K has no count; elements follow without padding;
// the last octet is completed with zero bits):
//   Item { a INTEGER (0..7), b BOOLEAN OPTIONAL }: preamble bit of b, a in 3 bits, b's bit.
//   Pick CHOICE { x INTEGER (0..3), y BOOLEAN }: index in 1 bit, then x in 2 bits or y's bit.
//   Items (SIZE (0..5)): count in 3 bits. {} -> 000 -> 00; { {a 5, b TRUE}, {a 2} } -> 010,
//     1 101 1, 0 010 -> 0101 1011 0010 -> 5B 20 (both variants).
//   Holder { flag BOOLEAN, items SEQUENCE (SIZE (0..5)) OF Item }, { flag TRUE, items { {a 7} } } -> 1, 001, 0 111 -> 97.
//   Picks (SIZE (1..2, ...)): extension bit, count - 1 in 1 bit. { x : 3, y : TRUE } -> 0, 1,
//     0 11, 1 1 -> 0101 1110 -> 5E. Three elements { x : 0, x : 1, x : 2 }: 1 then the length
//     00000011 then 0 00, 0 01, 0 10 -> UNALIGNED 1000 0001 1000 0010 10 -> 81 82 80; ALIGNED
//     1, pad, 03, 000 001 010 -> 80 03 05 00.
//   Three (SIZE (3)): no count. { y : TRUE, x : 2, y : FALSE } -> 1 1, 0 10, 1 0 -> D4.
//   Wide (SIZE (0..300)): UNALIGNED count in 9 bits; { y : TRUE } -> 000000001, 1 1 -> 00 E0.
//     ALIGNED: two octets 00 01, then 1 1 -> 00 01 C0.
//   PairHolder { flag BOOLEAN, pairs SEQUENCE (SIZE (1..4)) OF Pair }, Pair { a BOOLEAN,
//     b INTEGER (0..3) } (elements of mandatory components alone): { flag FALSE, pairs { { a TRUE,
//     b 2 }, { a FALSE, b 3 }, { a TRUE, b 0 } } } -> 0, count - 1 in 2 bits 10, 1 10, 0 11,
//     1 00 -> 0101 1001 1100 -> 59 C0 (both variants).
#include <gtest/gtest.h>

#include "integration/per/per_fixture.h"

namespace {

constexpr int32_t U = VYR_PER_UNALIGNED;
constexpr int32_t A = VYR_PER_ALIGNED;

const char* const LISTS_MODULE =
    "Lists DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Item ::= SEQUENCE { a INTEGER (0..7), b BOOLEAN OPTIONAL }\n"
    "Pick ::= CHOICE { x INTEGER (0..3), y BOOLEAN }\n"
    "Items ::= SEQUENCE (SIZE (0..5)) OF Item\n"
    "Picks ::= SEQUENCE (SIZE (1..2, ...)) OF Pick\n"
    "Three ::= SEQUENCE (SIZE (3)) OF Pick\n"
    "Holder ::= SEQUENCE { flag BOOLEAN, items SEQUENCE (SIZE (0..5)) OF Item }\n"
    "Wide ::= SEQUENCE (SIZE (0..300)) OF Pick\n"
    "Pair ::= SEQUENCE { a BOOLEAN, b INTEGER (0..3) }\n"
    "PairHolder ::= SEQUENCE { flag BOOLEAN, pairs SEQUENCE (SIZE (1..4)) OF Pair }\n"
    "END\n";

const per_encoding_row LIST_ROWS[] = {
    {"Items", "{}", U, "00"},
    {"Items", "{}", A, "00"},
    {"Items", "{ { a 5, b TRUE }, { a 2 } }", U, "5B 20"},
    {"Items", "{ { a 5, b TRUE }, { a 2 } }", A, "5B 20"},
    {"Holder", "{ flag TRUE, items { { a 7 } } }", U, "97"},
    {"Holder", "{ flag TRUE, items { { a 7 } } }", A, "97"},
    {"Picks", "{ x : 3, y : TRUE }", U, "5E"},
    {"Picks", "{ x : 3, y : TRUE }", A, "5E"},
    {"Picks", "{ x : 0, x : 1, x : 2 }", U, "81 82 80"},
    {"Picks", "{ x : 0, x : 1, x : 2 }", A, "80 03 05 00"},
    {"Three", "{ y : TRUE, x : 2, y : FALSE }", U, "D4"},
    {"Three", "{ y : TRUE, x : 2, y : FALSE }", A, "D4"},
    {"Wide", "{ y : TRUE }", U, "00 E0"},
    {"Wide", "{ y : TRUE }", A, "00 01 C0"},
    {"PairHolder", "{ flag FALSE, pairs { { a TRUE, b 2 }, { a FALSE, b 3 }, { a TRUE, b 0 } } }", U, "59 C0"},
    {"PairHolder", "{ flag FALSE, pairs { { a TRUE, b 2 }, { a FALSE, b 3 }, { a TRUE, b 0 } } }", A, "59 C0"},
};

TEST(PerEncodeListRoads, EncodingsAreTheSameOnEveryRound) {
    per_world w(LISTS_MODULE);
    expect_rows_on_every_round(w, LIST_ROWS);
}

// A count below a fixed size, and an element outside its range: refused with the same message on the round that works the bounds out and on the
// later ones, which try the short road first, with nothing written.
TEST(PerEncodeListRoads, ValuesOutsideTheirConstraintsAreRefusedOnEveryRound) {
    struct refused_row {
        const char* type;
        const char* value;
        const char* message;
    };
    const refused_row rows[] = {
        {"Three", "{ y : TRUE }", "E0063S: Size constraint violated, length of value = 1; check PDU #3 'Three'.\n"},
        {"Items", "{ { a 8 } }",
         "E0062S: Value range constraint violated, value = 8; check field 'a' (type: INTEGER) of field #1 (type: "
         "Item) of PDU #1 'Items'.\n"},
    };
    per_world w(LISTS_MODULE);
    for (int round = 0; round < 3; ++round)
        for (int32_t rules : {U, A})
            for (const refused_row& row : rows) {
                per_result e = w.encode(row.type, row.value, rules, CONSTRAIN);
                EXPECT_EQ(e.rc, 17) << row.type << " " << row.value;
                EXPECT_EQ(e.message, row.message) << "round " << round << ": " << row.type << " " << row.value;
                EXPECT_EQ(e.hex, "") << row.type << " " << row.value;
            }
}

} // namespace
