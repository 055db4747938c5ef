// The PER encoder's short roads for INTEGERs of more than 64K values and for ENUMERATEDs of one
// root: they are taken from the second encode of a type on (the first works out the type's
// facts), so every row is encoded three times in one world and must give the octets worked out
// from X.691 each time, in both variants; a value outside the range must still be refused with
// the same message on every round. Each encoding is decoded back.
//
// Working (X.691 11.5.7: UNALIGNED, the offset from the lower bound in the fewest bits that hold
// range - 1; ALIGNED, a range above 64K takes the octet count as a constrained length from 1 to
// the octets of range - 1, then the octets on an octet boundary; 14: an ENUMERATED of one root
// has an index of no bits, behind the extension bit of an extensible one; the last octet is
// completed with zero bits and an empty encoding is the one octet 00):
//   Big (0..33554431), 25 bits: 0 -> 00 00 00 00; 33554431 -> 25 ones -> FF FF FF 80;
//     19088743 (0x1234567) -> 1 0010 0011 0100 0101 0110 0111 -> 91 A2 B3 80. ALIGNED: 4 octets
//     at most, count 1..4 in 2 bits: 0 -> 00, pad, 00 -> 00 00; 0x1234567 -> 11, pad,
//     01 23 45 67 -> C0 01 23 45 67.
//   Offset (-1000..99999), range 101000, 17 bits: -1000 -> 00 00 00; 99999 (offset 100999 =
//     0x18A87) -> 1 1000 1010 1000 0111 -> C5 43 80. ALIGNED: count 1..3 in 2 bits: 99999 ->
//     10, pad, 01 8A 87 -> 80 01 8A 87.
//   Word (0..4294967295), 32 bits: 4294967295 -> FF FF FF FF; 1 -> 00 00 00 01. ALIGNED: count
//     1..4: 4294967295 -> C0 FF FF FF FF; 1 -> 00 01.
//   Pair { flag BOOLEAN, big INTEGER (0..33554431) }, { flag TRUE, big 19088743 }: 1 then the
//     25 bits, from the second bit of the octet: C8 D1 59 C0. ALIGNED: 1 11, pad, 01 23 45 67
//     -> E0 01 23 45 67.
//   One { only }: no bits -> 00. OneExt { only, ... }: extension bit 0 -> 00; OneMore
//     { only, ..., later }: later is 1 and the normally small index 0 (0 000000) -> 80.
//   Flags { a, b BOOLEAN, c, d } (a and d like One, c like OneExt) with b TRUE: b's 1 and c's
//     extension bit 0 -> 80; with b FALSE -> 00.
// BIT STRINGs of a fixed size (X.691 16.9-16.10: no length; up to 16 bits never octet-aligned,
// above that octet-aligned in the ALIGNED variant):
//   Bit1 (SIZE (1)) '1'B -> 80. Bits64 (SIZE (64)) 'FEDCBA9876543210'H -> the same octets.
//   Bits42 (SIZE (42)), the bits 1100 repeated to 42 bits -> CC CC CC CC CC C0.
//   After16 { f BOOLEAN, b BIT STRING (SIZE (16)) }, { f TRUE, b 'A5C3'H }: 1 1010 0101 1100 0011
//     -> D2 E1 80 in both variants.
//   After17, the same with SIZE (17) and b 1010 0101 1100 0011 1: UNALIGNED 1 and the 17 bits ->
//     D2 E1 C0; ALIGNED 1, pad, A5 C3 80 -> 80 A5 C3 80.
//   After42, the same with SIZE (42) and Bits42's bits: UNALIGNED E6 66 66 66 66 60; ALIGNED 80
//     CC CC CC CC CC C0.
//   After57, the same with SIZE (57) and b FE DC BA 98 76 54 32 then a 1 bit: UNALIGNED 1 and the
//     57 bits -> FF 6E 5D 4C 3B 2A 19 40; ALIGNED 1, pad, the bits -> 80 FE DC BA 98 76 54 32 80.
//   After64, the same with SIZE (64) and b 'FEDCBA9876543210'H: UNALIGNED FF 6E 5D 4C 3B 2A 19
//     08 00; ALIGNED 80 FE DC BA 98 76 54 32 10.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "integration/per/per_fixture.h"

namespace {

constexpr int32_t U = VYR_PER_UNALIGNED;
constexpr int32_t A = VYR_PER_ALIGNED;

const char* const ROADS_MODULE =
    "Roads DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Big ::= INTEGER (0..33554431)\n"
    "Offset ::= INTEGER (-1000..99999)\n"
    "Word ::= INTEGER (0..4294967295)\n"
    "Pair ::= SEQUENCE { flag BOOLEAN, big INTEGER (0..33554431) }\n"
    "One ::= ENUMERATED { only }\n"
    "OneExt ::= ENUMERATED { only, ... }\n"
    "OneMore ::= ENUMERATED { only, ..., later }\n"
    "Flags ::= SEQUENCE { a ENUMERATED { only }, b BOOLEAN, c ENUMERATED { only, ... },\n"
    "  d ENUMERATED { only } }\n"
    "Bit1 ::= BIT STRING (SIZE (1))\n"
    "Bits64 ::= BIT STRING (SIZE (64))\n"
    "Bits42 ::= BIT STRING (SIZE (42))\n"
    "After16 ::= SEQUENCE { f BOOLEAN, b BIT STRING (SIZE (16)) }\n"
    "After17 ::= SEQUENCE { f BOOLEAN, b BIT STRING (SIZE (17)) }\n"
    "After42 ::= SEQUENCE { f BOOLEAN, b BIT STRING (SIZE (42)) }\n"
    "After57 ::= SEQUENCE { f BOOLEAN, b BIT STRING (SIZE (57)) }\n"
    "After64 ::= SEQUENCE { f BOOLEAN, b BIT STRING (SIZE (64)) }\n"
    "END\n";

const per_encoding_row ROAD_ROWS[] = {
    {"Big", "0", U, "00 00 00 00"},
    {"Big", "33554431", U, "FF FF FF 80"},
    {"Big", "19088743", U, "91 A2 B3 80"},
    {"Big", "0", A, "00 00"},
    {"Big", "19088743", A, "C0 01 23 45 67"},
    {"Offset", "-1000", U, "00 00 00"},
    {"Offset", "99999", U, "C5 43 80"},
    {"Offset", "99999", A, "80 01 8A 87"},
    {"Word", "4294967295", U, "FF FF FF FF"},
    {"Word", "1", U, "00 00 00 01"},
    {"Word", "4294967295", A, "C0 FF FF FF FF"},
    {"Word", "1", A, "00 01"},
    {"Pair", "{ flag TRUE, big 19088743 }", U, "C8 D1 59 C0"},
    {"Pair", "{ flag TRUE, big 19088743 }", A, "E0 01 23 45 67"},
    {"One", "only", U, "00"},
    {"One", "only", A, "00"},
    {"OneExt", "only", U, "00"},
    {"OneExt", "only", A, "00"},
    {"OneMore", "later", U, "80"},
    {"OneMore", "only", A, "00"},
    {"Flags", "{ a only, b TRUE, c only, d only }", U, "80"},
    {"Flags", "{ a only, b TRUE, c only, d only }", A, "80"},
    {"Flags", "{ a only, b FALSE, c only, d only }", U, "00"},
};

#define BITS42 "'110011001100110011001100110011001100110011'B"
// FE DC BA 98 76 54 32 and a 1 bit.
#define BITS57 "'111111101101110010111010100110000111011001010100001100101'B"

const per_encoding_row BIT_ROWS[] = {
    {"Bit1", "'1'B", U, "80"},
    {"Bit1", "'1'B", A, "80"},
    {"Bits64", "'FEDCBA9876543210'H", U, "FE DC BA 98 76 54 32 10"},
    {"Bits64", "'FEDCBA9876543210'H", A, "FE DC BA 98 76 54 32 10"},
    {"Bits42", BITS42, U, "CC CC CC CC CC C0"},
    {"After16", "{ f TRUE, b 'A5C3'H }", U, "D2 E1 80"},
    {"After16", "{ f TRUE, b 'A5C3'H }", A, "D2 E1 80"},
    {"After17", "{ f TRUE, b '10100101110000111'B }", U, "D2 E1 C0"},
    {"After17", "{ f TRUE, b '10100101110000111'B }", A, "80 A5 C3 80"},
    {"After42", "{ f TRUE, b " BITS42 " }", U, "E6 66 66 66 66 60"},
    {"After42", "{ f TRUE, b " BITS42 " }", A, "80 CC CC CC CC CC C0"},
    {"After57", "{ f TRUE, b " BITS57 " }", U, "FF 6E 5D 4C 3B 2A 19 40"},
    {"After57", "{ f TRUE, b " BITS57 " }", A, "80 FE DC BA 98 76 54 32 80"},
    {"After64", "{ f TRUE, b 'FEDCBA9876543210'H }", U, "FF 6E 5D 4C 3B 2A 19 08 00"},
    {"After64", "{ f TRUE, b 'FEDCBA9876543210'H }", A, "80 FE DC BA 98 76 54 32 10"},
};

TEST(PerEncodeShortRoads, FixedSizeBitStringsAreTheSameOnEveryRound) {
    per_world w(ROADS_MODULE);
    expect_rows_on_every_round(w, BIT_ROWS);
}

// The unused bits of a BIT STRING's last octet in memory, whatever they hold, go out as the
// zeros that complete the octet or not at all: the rows of After17 and After42 with those bits
// set give the octets above on every round (the run of bits of the UNALIGNED variant and the
// BIT STRING's encoder of the ALIGNED one, for more than 16 bits).
TEST(PerEncodeShortRoads, UnusedBitsOfAFixedSizeBitStringAreLeftOut) {
    struct unused_row {
        const char* type;
        const char* value;
        uint32_t last;         // the last octet's index
        unsigned char unused;  // its unused bits
        const char* unaligned;
        const char* aligned;
    };
    const unused_row rows[] = {
        {"After17", "{ f TRUE, b '10100101110000111'B }", 2, 0x7F, "D2 E1 C0", "80 A5 C3 80"},
        {"After42", "{ f TRUE, b " BITS42 " }", 5, 0x3F, "E6 66 66 66 66 60", "80 CC CC CC CC CC C0"},
    };
    per_world w(ROADS_MODULE);
    const control_table* table = w.world()->controlTable;
    for (const unused_row& row : rows) {
        const ct_type_entry* holder = w.type_named(row.type);
        ASSERT_NE(holder, nullptr) << row.type;
        const ct_field_entry& f = table->field_table[holder->first_index + 1];
        const ct_type_entry& bits = table->type_table[f.type_index];
        void* value = w.load(row.type, row.value);
        ASSERT_NE(value, nullptr);
        unsigned char* at = static_cast<unsigned char*>(value) + f.offset;
        unsigned char* data = nullptr;
        if (bits.kind == K_BIT_STRING_POINTER)
            std::memcpy(&data, at + bits.optional_count, sizeof data);
        else if (bits.kind == K_BIT_STRING_INLINE)
            data = at + bits.optional_count;
        else if (bits.kind == K_BIT_STRING_ARRAY)
            data = at;
        ASSERT_NE(data, nullptr) << row.type << " kind " << bits.kind;
        EXPECT_EQ(data[row.last] & row.unused, 0) << row.type;
        data[row.last] |= row.unused;
        for (int round = 0; round < 3; ++round) {
            EXPECT_EQ(w.encode_value(w.pdu_of(row.type), value, U).hex, row.unaligned) << row.type << " round " << round;
            EXPECT_EQ(w.encode_value(w.pdu_of(row.type), value, A).hex, row.aligned) << row.type << " round " << round;
        }
        w.release(row.type, value);
    }
}

TEST(PerEncodeShortRoads, EncodingsAreTheSameOnEveryRound) {
    per_world w(ROADS_MODULE);
    for (int round = 0; round < 3; ++round)
        for (const per_encoding_row& row : ROAD_ROWS) {
            per_result e = w.encode(row.type, row.value, row.rules);
            EXPECT_EQ(e.rc, 0) << row.type << " " << row.value << ": " << e.message;
            EXPECT_EQ(e.hex, row.hex) << "round " << round << ": " << row.type << " " << row.value << " rules "
                                      << row.rules;
            per_result d = w.decode(row.type, row.hex, row.rules);
            EXPECT_EQ(d.rc, 0) << row.type << " " << row.hex << ": " << d.message;
            EXPECT_EQ(d.value, row.value) << "round " << round << ": " << row.type << " " << row.hex;
        }
}

// Values just outside the ranges: refused by the encoder itself (the check is left out) with
// the same message on the round that works the facts out (the bounds are kept before the value
// is tested) and on the later ones, which test it on the short road first.
TEST(PerEncodeShortRoads, ValuesOutsideTheRangeAreRefusedOnEveryRound) {
    struct refused_row {
        const char* type;
        const char* value;
        const char* message;
    };
    const refused_row rows[] = {
        {"Big", "33554432",
         "E0062S: Value range constraint violated, value = 33554432; check PDU #1 'Big'.\n"},
        {"Offset", "-1001", "E0062S: Value range constraint violated, value = -1001; check PDU #2 'Offset'.\n"},
        {"Offset", "100000", "E0062S: Value range constraint violated, value = 100000; check PDU #2 'Offset'.\n"},
        {"Bits42", "'1100'B", "E0063S: Size constraint violated, length of value = 4; check PDU #11 'Bits42'.\n"},
        {"Pair", "{ flag TRUE, big 33554432 }",
         "E0062S: Value range constraint violated, value = 33554432; check field 'big' (type: INTEGER) of PDU #4 "
         "'Pair'.\n"},
    };
    per_world w(ROADS_MODULE);
    for (int round = 0; round < 3; ++round)
        for (int32_t rules : {U, A})
            for (const refused_row& row : rows) {
                per_result e = w.encode(row.type, row.value, rules, CONSTRAIN);
                EXPECT_EQ(e.rc, 17) << row.type << " " << row.value;
                EXPECT_EQ(e.message, row.message) << "round " << round << ": " << row.type << " " << row.value;
                EXPECT_EQ(e.hex, "") << row.type << " " << row.value;
            }
}

// An ENUMERATED of one root inside a SEQUENCE (Flags' d) takes no bits on the part loop's road
// (from the second round on) as on the first: a number in its place other than the root's 0
// (1, or -1 as its octets read all ones) is refused by the encoder itself, the check left out,
// with the message of the first round on every later one, nothing written; the value put back
// gives 80 again (b's 1 and c's extension bit 0).
TEST(PerEncodeShortRoads, AOneRootEnumeratedInAStructureRefusesEveryOtherNumber) {
    per_world w(ROADS_MODULE);
    const control_table* table = w.world()->controlTable;
    const ct_type_entry* flags = w.type_named("Flags");
    ASSERT_NE(flags, nullptr);
    const ct_field_entry& d = table->field_table[flags->first_index + 3];
    const uint32_t width = table->type_table[d.type_index].aux_word;
    ASSERT_TRUE(width >= 1 && width <= 8) << width;
    void* value = w.load("Flags", "{ a only, b TRUE, c only, d only }");
    ASSERT_NE(value, nullptr);
    unsigned char* at = static_cast<unsigned char*>(value) + d.offset;
    for (int32_t rules : {U, A}) {
        std::string first[2];
        for (int round = 0; round < 3; ++round)
            for (int k = 0; k < 2; ++k) {
                std::memset(at, k ? 0xFF : 0, width);
                at[0] = k ? 0xFF : 0x01;
                per_result e = w.encode_value(w.pdu_of("Flags"), value, rules, CONSTRAIN);
                EXPECT_NE(e.rc, 0) << "round " << round << " number " << k;
                EXPECT_NE(e.message.find("'Flags'"), std::string::npos) << e.message;
                EXPECT_EQ(e.hex, "") << "round " << round;
                if (round == 0) {
                    first[k] = e.message;
                } else {
                    EXPECT_EQ(e.message, first[k]) << "round " << round << " rules " << rules;
                }
                std::memset(at, 0, width);
                EXPECT_EQ(w.encode_value(w.pdu_of("Flags"), value, rules, CONSTRAIN).hex, "80")
                    << "round " << round << " rules " << rules;
            }
    }
    w.release("Flags", value);
}

// A caller's buffer that ends inside the 25-bit field: refused, nothing written past it; the
// buffer that holds the encoding exactly gets it.
TEST(PerEncodeShortRoads, ABufferEndingInsideTheFieldIsRefused) {
    per_world w(ROADS_MODULE);
    void* value = w.load("Pair", "{ flag TRUE, big 19088743 }");
    ASSERT_NE(value, nullptr);
    for (int round = 0; round < 2; ++round) {
        for (int32_t size : {1, 2, 3}) {
            unsigned char buffer[5] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
            per_result r = w.encode_value(4, value, U, BUFFER_PROVIDED, buffer, size);
            EXPECT_NE(r.rc, 0) << size;
            EXPECT_NE(r.message.find("Output buffer too small"), std::string::npos) << r.message;
            EXPECT_EQ(buffer[size], 0xEE) << "written past the caller's buffer, size " << size;
        }
        unsigned char exact[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        EXPECT_EQ(w.encode_value(4, value, U, BUFFER_PROVIDED, exact, 4).hex, "C8 D1 59 C0") << round;
        EXPECT_EQ(w.encode_value(4, value, U, DETERMINE_ENC_LENGTH).hex, "length 4") << round;
    }
    w.release("Pair", value);
}

} // namespace
