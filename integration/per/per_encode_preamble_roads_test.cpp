// The PER encoder of a SET or SEQUENCE whose record holds a plain root run takes a short road
// (the preamble gathered in one pass from the presence mask or the pointers, then the
// components); any other type, or a value that writes an extension addition, goes the longer
// ways. Both must give the octets of X.691 19: the extension bit (0 when no addition is
// written), the preamble bitmap of the OPTIONAL and DEFAULT root components in their order, a
// bit field not octet-aligned in either variant below 64K bits (19.2, 19.3), then the
// components present. Every type is encoded three times in one world (the first works out the
// record), in both variants, and each encoding decoded back.
//
// The sweep: Opt<n> ::= SEQUENCE { m BOOLEAN, o1 ... on BOOLEAN OPTIONAL } and Ext<n>, the same
// with an extension marker, for n around the 1-, 2- and 4-octet presence masks and the 8- and
// 64-bit fields of the writer. The value holds m TRUE and ok when k is not a multiple of 3,
// TRUE for odd k. Expected bits (worked out below from the rule above, independently of the
// encoder): [0] o1..on's presence, m's 1, then each present ok's bit (X.691 12: one bit), zero
// bits to the octet.
//
// Hand-worked rows:
//   Held ::= SEQUENCE { a INTEGER (0..7), p Duo --<POINTER>-- OPTIONAL,
//     l SEQUENCE --<LINKED>-- OF BOOLEAN OPTIONAL, b BOOLEAN OPTIONAL, ... } with
//     Duo ::= SEQUENCE { x INTEGER (0..7), y BOOLEAN }: p is held by pointer and has no
//     presence bit (its pointer says whether it is there), l's bit is the mask's first. l's
//     count is a length determinant without bounds, octet-aligned in the ALIGNED variant
//     (X.691 20.6, 11.9.3.6).
//     { a 5, p { x 6, y TRUE }, b FALSE }: 0, preamble 101, a 101, x 110, y 1, b 0:
//       0101 1011 1010 -> 5B A0 in both variants.
//     { a 5 }: 0 000 101 -> 0A.
//     { a 5, l { TRUE }, b FALSE }: 0 011 101, the count 1, TRUE 1, b 0. UNALIGNED:
//       0011101 00000001 1 0 -> 3A 03 00; ALIGNED, one bit of padding before the count: 3A 01 80.
//     { a 5, p { x 1, y FALSE }, l { TRUE, FALSE } }: 0 110 101 001 0, the count 2, 1 0.
//       UNALIGNED: 01101010010 00000010 10 -> 6A 40 50; ALIGNED: 6A 40 02 80.
//   Mixed ::= SEQUENCE { e ENUMERATED { low(3), high(7) }, w INTEGER (1000..1300),
//     s INTEGER (-5..5), c ENUMERATED { red, green, blue, ... }, b BOOLEAN, u INTEGER (0..255) },
//     leaves written together with others between them that are not:
//     { e high, w 1234, s -2, c blue, b TRUE, u 200 }: e's index 1 of 2 in one bit (X.691 14,
//     the roots sorted by value); w's offset 234 of 301 values in 9 bits 011101010 (UNALIGNED)
//     or two octets 00 EA on an octet boundary (ALIGNED, 11.5.7.3); s's offset 3 in 4 bits
//     0011; c's extension bit 0 and index 2 in 2 bits; b 1; u's 200 of 256 values in 8 bits
//     (ALIGNED: one octet on an octet boundary, 11.5.7.2). UNALIGNED: 1 011101010 0011 010 1
//     11001000 -> BA 8D 72 00; ALIGNED: 1, pad, 00 EA, 0011 010 1, C8 -> 80 00 EA 35 C8.
//   Pick ::= CHOICE { p INTEGER (0..7), q Duo, ..., r BOOLEAN } (X.691 23): the extension bit,
//     then a root index of 2 in one bit, or an extension's normally small index and the
//     alternative as an open type.
//     p : 5 -> 0 0 101 -> 28. q : { x 3, y FALSE } -> 0 1 011 0 -> 58.
//     r : TRUE -> 1 0 000000, length 1, 80 -> 80 01 80 in both variants (the length falls on an
//     octet boundary).
//   Nest ::= SEQUENCE { a In17, b CHOICE { x In17, y BOOLEAN }, c InExt9, d InPick,
//     e CHOICE { only InExt9 } }, In17, InExt9 and InPick copies of Opt17, Ext9 and Pick
//     (a type used inside another is no PDU): no preamble; a's
//     bits, b's index of 2 in one bit and its alternative's, c's, d's as above, e's single
//     alternative without an index bit (23.4) and its InExt9's. Worked out by the test from the
//     sweep's bits and Pick's above.
//   Lists of structures, their count a constrained length of one bit field (X.691 20.6,
//   11.9.4.1), the elements one after the other:
//     Picks ::= SEQUENCE (SIZE (1..4)) OF CHOICE { a BOOLEAN, b INTEGER (0..3) }:
//       { a : TRUE, b : 2, a : FALSE } -> 10, 0 1, 1 10, 0 0 -> 9C 00.
//     Duos ::= SEQUENCE (SIZE (0..2)) OF Duo2, Duo2 ::= SEQUENCE { x INTEGER (0..7),
//       y BOOLEAN OPTIONAL }: { { x 1 }, { x 7, y TRUE } } -> 10, 0 001, 1 111 1 -> 87 E0.
//     ListPicks ::= SEQUENCE (SIZE (1..3)) OF ListPick, ListPick ::= CHOICE { p INTEGER (0..7),
//       q BOOLEAN, ..., r BOOLEAN }: { p : 3, r : TRUE, p : 1 } -> 10, 0 0 011, 1 0000000 with
//       r as an open type (length 1, 80), 0 0 001. UNALIGNED: 10 00011 1 0000000 00000001
//       10000000 00001 -> 87 00 03 00 10; ALIGNED, the open type's length on an octet
//       boundary: 87 00 01 80 08.
//   OneAlt ::= SEQUENCE { c CHOICE { only BOOLEAN, ... }, d BOOLEAN }: the CHOICE's extension
//     bit and no index (23.4): { c only : TRUE, d FALSE } -> 0 1 0 -> 40.
//   Empties ::= SEQUENCE { e SEQUENCE {}, f SEQUENCE { ... }, g BOOLEAN }: e has no bits, f its
//     extension bit: { e {}, f {}, g TRUE } -> 0 1 -> 40.
//   Mid ::= SEQUENCE { a BOOLEAN OPTIONAL, m INTEGER (0..3), b BOOLEAN OPTIONAL, n BOOLEAN,
//     c BOOLEAN OPTIONAL }: the preamble a b c, then the components present in their order, m in
//     2 bits (the same in both variants):
//     { a TRUE, m 2, b FALSE, n TRUE, c TRUE }: 111 1 10 0 1 1 -> F9 80.
//     { m 1, n FALSE }: 000 01 0 -> 08.   { m 3, b TRUE, n TRUE }: 010 11 1 1 -> 5E.
//     { a FALSE, m 0, n TRUE, c FALSE }: 101 0 00 1 0 -> A2.   { m 0, n FALSE, c TRUE }: 001 00 0 1
//     -> 22.
//   Grows ::= SEQUENCE { a INTEGER (0..7), b BOOLEAN OPTIONAL, ..., later BOOLEAN }
//     { a 2 }: 0 0 010 -> 10.
//     { a 2, later TRUE }: 1 0 010, the bitmap's length 1 as a normally small length 0 000000
//       (X.691 19.8, 11.9.3.4), the bitmap 1, then later as an open type (11.2): length 1,
//       the one bit padded to 80. UNALIGNED: 1001 0000 0000 1 00000001 10000000 -> 90 08 0C 00;
//       ALIGNED, the length octet-aligned: 90 08 01 80.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/per/per_fixture.h"
#include "runtime/core/type_facts.h"

namespace {

constexpr int32_t U = VYR_PER_UNALIGNED;
constexpr int32_t A = VYR_PER_ALIGNED;

// Preamble lengths around the mask widths (8, 16 and 32 presence bits) and the writer's
// fields (up to 8 bits at once, a 64-bit word).
const int SWEEP[] = {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 62, 63};

std::string sweep_type(int n, bool extensible, const std::string& name = "") {
    std::string text = (name.empty() ? std::string(extensible ? "Ext" : "Opt") + std::to_string(n) : name) +
                       " ::= SEQUENCE { m BOOLEAN";
    for (int k = 1; k <= n; ++k) text += ", o" + std::to_string(k) + " BOOLEAN OPTIONAL";
    return text + (extensible ? ", ... }\n" : " }\n");
}

std::string module_text() {
    std::string text = "Preambles DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n";
    for (int n : SWEEP) text += sweep_type(n, false) + sweep_type(n, true);
    // Copies of two of them inside Nest (a type used inside another is no PDU).
    text += sweep_type(17, false, "In17") + sweep_type(9, true, "InExt9");
    text += "Duo ::= SEQUENCE { x INTEGER (0..7), y BOOLEAN }\n"
            "Held ::= SEQUENCE { a INTEGER (0..7), p Duo --<POINTER>-- OPTIONAL,\n"
            "  l SEQUENCE --<LINKED>-- OF BOOLEAN OPTIONAL, b BOOLEAN OPTIONAL, ... }\n"
            "Late ::= SEQUENCE { o1 BOOLEAN OPTIONAL, o2 BOOLEAN OPTIONAL, o3 BOOLEAN OPTIONAL,\n"
            "  o4 BOOLEAN OPTIONAL, o5 BOOLEAN OPTIONAL, o6 BOOLEAN OPTIONAL, o7 BOOLEAN OPTIONAL,\n"
            "  o8 BOOLEAN OPTIONAL, o9 BOOLEAN OPTIONAL, o10 BOOLEAN OPTIONAL, o11 BOOLEAN OPTIONAL,\n"
            "  o12 BOOLEAN OPTIONAL, o13 BOOLEAN OPTIONAL, o14 BOOLEAN OPTIONAL, o15 BOOLEAN OPTIONAL,\n"
            "  o16 BOOLEAN OPTIONAL, o17 BOOLEAN OPTIONAL, n INTEGER (0..7) }\n"
            "Mixed ::= SEQUENCE { e ENUMERATED { low(3), high(7) }, w INTEGER (1000..1300),\n"
            "  s INTEGER (-5..5), c ENUMERATED { red, green, blue, ... }, b BOOLEAN, u INTEGER (0..255) }\n"
            "Pick ::= CHOICE { p INTEGER (0..7), q Duo, ..., r BOOLEAN }\n"
            "InPick ::= CHOICE { p INTEGER (0..7), q Duo, ..., r BOOLEAN }\n"
            "Nest ::= SEQUENCE { a In17, b CHOICE { x In17, y BOOLEAN }, c InExt9, d InPick,\n"
            "  e CHOICE { only InExt9 } }\n"
            "Picks ::= SEQUENCE (SIZE (1..4)) OF CHOICE { a BOOLEAN, b INTEGER (0..3) }\n"
            "Duo2 ::= SEQUENCE { x INTEGER (0..7), y BOOLEAN OPTIONAL }\n"
            "Duos ::= SEQUENCE (SIZE (0..2)) OF Duo2\n"
            "ListPick ::= CHOICE { p INTEGER (0..7), q BOOLEAN, ..., r BOOLEAN }\n"
            "ListPicks ::= SEQUENCE (SIZE (1..3)) OF ListPick\n"
            "OneAlt ::= SEQUENCE { c CHOICE { only BOOLEAN, ... }, d BOOLEAN }\n"
            "Empties ::= SEQUENCE { e SEQUENCE {}, f SEQUENCE { ... }, g BOOLEAN }\n"
            "Grows ::= SEQUENCE { a INTEGER (0..7), b BOOLEAN OPTIONAL, ..., later BOOLEAN }\n"
            "Mid ::= SEQUENCE { a BOOLEAN OPTIONAL, m INTEGER (0..3), b BOOLEAN OPTIONAL, n BOOLEAN,\n"
            "  c BOOLEAN OPTIONAL }\n"
            "END\n";
    return text;
}

bool sweep_present(int k) { return k % 3 != 0; }
bool sweep_true(int k) { return k % 2 == 1; }

std::string sweep_value(int n) {
    std::string text = "{ m TRUE";
    for (int k = 1; k <= n; ++k)
        if (sweep_present(k)) text += ", o" + std::to_string(k) + (sweep_true(k) ? " TRUE" : " FALSE");
    return text + " }";
}

// The bits of the sweep's value from the layout in the file's comment.
std::string sweep_bits(int n, bool extensible) {
    std::string bits = extensible ? "0" : "";
    for (int k = 1; k <= n; ++k) bits += sweep_present(k) ? '1' : '0';
    bits += '1';
    for (int k = 1; k <= n; ++k)
        if (sweep_present(k)) bits += sweep_true(k) ? '1' : '0';
    return bits;
}

// Bits as octets, completed with zero bits.
std::string octets_of(std::string bits) {
    while (bits.size() % 8) bits += '0';
    std::string hex;
    const char* digits = "0123456789ABCDEF";
    for (size_t i = 0; i < bits.size(); i += 8) {
        int octet = std::stoi(bits.substr(i, 8), nullptr, 2);
        if (!hex.empty()) hex += ' ';
        hex += digits[octet >> 4];
        hex += digits[octet & 15];
    }
    return hex;
}

std::string sweep_octets(int n, bool extensible) { return octets_of(sweep_bits(n, extensible)); }

struct preamble_row {
    const char* type;
    const char* value;
    int32_t rules;
    const char* hex;
};

const preamble_row HAND_ROWS[] = {
    {"Held", "{ a 5, p { x 6, y TRUE }, b FALSE }", U, "5B A0"},
    {"Held", "{ a 5, p { x 6, y TRUE }, b FALSE }", A, "5B A0"},
    {"Held", "{ a 5 }", U, "0A"},
    {"Held", "{ a 5 }", A, "0A"},
    {"Held", "{ a 5, l { TRUE }, b FALSE }", U, "3A 03 00"},
    {"Held", "{ a 5, l { TRUE }, b FALSE }", A, "3A 01 80"},
    {"Held", "{ a 5, p { x 1, y FALSE }, l { TRUE, FALSE } }", U, "6A 40 50"},
    {"Held", "{ a 5, p { x 1, y FALSE }, l { TRUE, FALSE } }", A, "6A 40 02 80"},
    {"Mixed", "{ e high, w 1234, s -2, c blue, b TRUE, u 200 }", U, "BA 8D 72 00"},
    {"Mixed", "{ e high, w 1234, s -2, c blue, b TRUE, u 200 }", A, "80 00 EA 35 C8"},
    {"Pick", "p : 5", U, "28"},
    {"Pick", "p : 5", A, "28"},
    {"Pick", "q : { x 3, y FALSE }", U, "58"},
    {"Pick", "q : { x 3, y FALSE }", A, "58"},
    {"Pick", "r : TRUE", U, "80 01 80"},
    {"Pick", "r : TRUE", A, "80 01 80"},
    {"Picks", "{ a : TRUE, b : 2, a : FALSE }", U, "9C 00"},
    {"Picks", "{ a : TRUE, b : 2, a : FALSE }", A, "9C 00"},
    {"Duos", "{ { x 1 }, { x 7, y TRUE } }", U, "87 E0"},
    {"Duos", "{ { x 1 }, { x 7, y TRUE } }", A, "87 E0"},
    {"ListPicks", "{ p : 3, r : TRUE, p : 1 }", U, "87 00 03 00 10"},
    {"ListPicks", "{ p : 3, r : TRUE, p : 1 }", A, "87 00 01 80 08"},
    {"OneAlt", "{ c only : TRUE, d FALSE }", U, "40"},
    {"OneAlt", "{ c only : TRUE, d FALSE }", A, "40"},
    {"Empties", "{ e {}, f {}, g TRUE }", U, "40"},
    {"Empties", "{ e {}, f {}, g TRUE }", A, "40"},
    {"Grows", "{ a 2 }", U, "10"},
    {"Grows", "{ a 2 }", A, "10"},
    {"Grows", "{ a 2, later TRUE }", U, "90 08 0C 00"},
    {"Grows", "{ a 2, later TRUE }", A, "90 08 01 80"},
    {"Mid", "{ a TRUE, m 2, b FALSE, n TRUE, c TRUE }", U, "F9 80"},
    {"Mid", "{ a TRUE, m 2, b FALSE, n TRUE, c TRUE }", A, "F9 80"},
    {"Mid", "{ m 1, n FALSE }", U, "08"},
    {"Mid", "{ m 3, b TRUE, n TRUE }", U, "5E"},
    {"Mid", "{ m 3, b TRUE, n TRUE }", A, "5E"},
    {"Mid", "{ a FALSE, m 0, n TRUE, c FALSE }", U, "A2"},
    {"Mid", "{ m 0, n FALSE, c TRUE }", U, "22"},
    {"Mid", "{ m 0, n FALSE, c TRUE }", A, "22"},
};

class preamble_roads : public ::testing::Test {
protected:
    // Under -zemulatecompiler the representation directives (POINTER, LINKED) take effect.
    per_world w{module_text(), {}, "-per -uper -debug -zemulatecompiler"};

    // Encodes and decodes back three times, the check on and left out.
    void expect_encoding(const std::string& type, const std::string& value, int32_t rules, const std::string& hex) {
        for (int round = 0; round < 3; ++round)
            for (uint32_t flags : {0u, uint32_t(CONSTRAIN)}) {
                per_result e = w.encode(type.c_str(), value.c_str(), rules, flags);
                EXPECT_EQ(e.rc, 0) << type << " " << value << ": " << e.message;
                EXPECT_EQ(e.hex, hex) << "round " << round << " rules " << rules << " flags " << flags << ": "
                                      << type << " " << value;
                per_result d = w.decode(type.c_str(), hex.c_str(), rules);
                EXPECT_EQ(d.rc, 0) << type << " " << hex << ": " << d.message;
                if (d.rc == 0) {
                    EXPECT_EQ(w.encode(type.c_str(), d.value.c_str(), rules, flags).hex, hex) << d.value;
                }
            }
    }
};

TEST_F(preamble_roads, SweepOfPreambleLengthsGivesTheBitsOfX691) {
    for (int n : SWEEP)
        for (bool extensible : {false, true}) {
            std::string type = std::string(extensible ? "Ext" : "Opt") + std::to_string(n);
            for (int32_t rules : {U, A}) expect_encoding(type, sweep_value(n), rules, sweep_octets(n, extensible));
        }
}

// The sweep holds types of both roads: those whose record keeps a plain root run once they are
// encoded, and those with a mask of more than 32 bits, which have none.
TEST_F(preamble_roads, SweepCoversBothRoads) {
    VyrGlobal* world = w.world();
    int plain = 0, other = 0;
    for (int n : SWEEP) {
        std::string type = "Opt" + std::to_string(n);
        ASSERT_EQ(w.encode(type.c_str(), sweep_value(n).c_str(), U).rc, 0) << type;
        const type_facts* facts = type_facts_of(world, w.type_named(type.c_str()));
        ASSERT_NE(facts, nullptr);
        ASSERT_TRUE(facts->known & TYF_SEQUENCE_LAYOUT) << type;
        ++((facts->sequenceBits & TYS_PLAIN_ROOT) ? plain : other);
    }
    EXPECT_GT(plain, 0);
    EXPECT_GT(other, 0);
}

TEST_F(preamble_roads, HandWorkedRowsGiveTheirOctets) {
    // p really is held by pointer and known by its pointer alone.
    const control_table* table = w.world()->controlTable;
    const ct_type_entry* held = w.type_named("Held");
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(table->type_table[table->field_table[held->first_index + 1].type_index].type_flags & TF_POINTER);
    EXPECT_LT(table->field_table[held->first_index + 1].presence_bit, 0);
    for (const preamble_row& row : HAND_ROWS) expect_encoding(row.type, row.value, row.rules, row.hex);
}

// Structures and alternatives inside structures: their bits follow one another across the
// levels whatever road each level takes (Pick's extension alternative takes the long one).
TEST_F(preamble_roads, NestedStructuresGiveTheBitsOfEachLevel) {
    struct nest_row {
        const char* b;
        const char* b_bits;
        const char* d;
        const char* d_bits;
    };
    const std::string opt17 = sweep_value(17);
    const nest_row rows[] = {
        {"y : TRUE", "11", "p : 5", "00101"},
        {"y : FALSE", "10", "q : { x 3, y FALSE }", "010110"},
        {"x : OPT17", "0", "p : 0", "00000"},
    };
    for (const nest_row& row : rows)
        for (int32_t rules : {U, A}) {
            std::string b = row.b;
            std::string b_bits = row.b_bits;
            if (b == "x : OPT17") {
                b = "x : " + opt17;
                b_bits += sweep_bits(17, false);
            }
            const std::string value = "{ a " + opt17 + ", b " + b + ", c " + sweep_value(9) + ", d " + row.d +
                                      ", e only : " + sweep_value(9) + " }";
            const std::string bits =
                sweep_bits(17, false) + b_bits + sweep_bits(9, true) + row.d_bits + sweep_bits(9, true);
            expect_encoding("Nest", value, rules, octets_of(bits));
        }
    // An extension alternative inside: 1 0000000, then the open type's length on an octet
    // boundary in the ALIGNED variant only.
    const std::string before = sweep_bits(17, false) + "11" + sweep_bits(9, true);
    const std::string value = "{ a " + opt17 + ", b y : TRUE, c " + sweep_value(9) + ", d r : TRUE, e only : " +
                              sweep_value(9) + " }";
    std::string aligned = before + "10000000";
    while (aligned.size() % 8) aligned += '0';
    expect_encoding("Nest", value, U, octets_of(before + "10000000" + "00000001" + "10000000" + sweep_bits(9, true)));
    expect_encoding("Nest", value, A, octets_of(aligned + "00000001" + "10000000" + sweep_bits(9, true)));
}

// Output blocks of the run-time's own manager of 1 to 13 octets: the fields of a run cross
// from block to block as they do in one block.
TEST_F(preamble_roads, SmallOutputBlocksGiveTheSameOctets) {
    VyrGlobal* world = w.world();
    const uint32_t saved = world->vyrblock;
    for (uint32_t block : {1u, 2u, 3u, 7u, 8u, 9u, 13u}) {
        world->vyrblock = block;
        for (int32_t rules : {U, A}) {
            for (int n : {9, 17, 31, 32}) {
                std::string type = "Ext" + std::to_string(n);
                EXPECT_EQ(w.encode(type.c_str(), sweep_value(n).c_str(), rules).hex, sweep_octets(n, true))
                    << type << " in blocks of " << block;
            }
            for (const preamble_row& row : HAND_ROWS)
                if (row.rules == rules) {
                    EXPECT_EQ(w.encode(row.type, row.value, rules).hex, row.hex)
                        << row.type << " " << row.value << " in blocks of " << block;
                }
        }
    }
    world->vyrblock = saved;
}

// A caller's buffer: one too short at any octet is refused with nothing written past it; one
// long enough gets the encoding and keeps what lies past it.
TEST_F(preamble_roads, CallersBufferIsWrittenUpToTheEncodingOnly) {
    const std::string hex = sweep_octets(32, true);
    const size_t needed = (hex.size() + 1) / 3;
    void* value = w.load("Ext32", sweep_value(32).c_str());
    ASSERT_NE(value, nullptr);
    const int32_t pdu = w.pdu_of("Ext32");
    for (int32_t rules : {U, A}) {
        for (size_t size = 1; size < needed; ++size) {
            std::vector<unsigned char> buffer(needed + 8, 0xEE);
            per_result r = w.encode_value(pdu, value, rules, BUFFER_PROVIDED, buffer.data(), int32_t(size));
            EXPECT_NE(r.rc, 0) << size;
            EXPECT_NE(r.message.find("Output buffer too small"), std::string::npos) << r.message;
            for (size_t k = size; k < buffer.size(); ++k)
                EXPECT_EQ(buffer[k], 0xEE) << "written past the caller's buffer of " << size << " at " << k;
        }
        std::vector<unsigned char> buffer(needed + 8, 0xEE);
        per_result r = w.encode_value(pdu, value, rules, BUFFER_PROVIDED, buffer.data(), int32_t(buffer.size()));
        EXPECT_EQ(r.hex, hex);
        for (size_t k = needed; k < buffer.size(); ++k)
            EXPECT_EQ(buffer[k], 0xEE) << "written past the encoding at " << k;
    }
    w.release("Ext32", value);
}

// An error inside a component held by pointer, or after a preamble of 17 bits, ends the call with the full path on every round, whether the check runs first or is left
// out (then the encoder refuses the value itself).
TEST_F(preamble_roads, ErrorsAfterThePreambleNameTheirComponent) {
    const std::string nest = "{ a " + sweep_value(17) + ", b y : TRUE, c " + sweep_value(9) +
                             ", d q : { x 9, y TRUE }, e only : " + sweep_value(9) + " }";
    const char* const NEST_BAD_X = nest.c_str();
    const char* const NEST_BAD_X_MESSAGE = "E0062S: Value range constraint violated, value = 9; check field 'x' "
                                           "(type: INTEGER) of field 'q' (type: SEQUENCE) of field 'd' (type: CHOICE) "
                                           "of PDU #";
    struct refused_row {
        const char* type;
        const char* value;
        uint32_t flags;
        const char* message;
    };
    const refused_row rows[] = {
        {"Held", "{ a 5, p { x 9, y TRUE } }", CONSTRAIN,
         "E0062S: Value range constraint violated, value = 9; check field 'x' (type: INTEGER) of field 'p' "
         "(type: SEQUENCE) of PDU #"},
        {"Held", "{ a 5, p { x 9, y TRUE } }", 0,
         "E0062S: Value range constraint violated, value = 9; check field 'x' (type: INTEGER) of field 'p' "
         "(type: SEQUENCE) of PDU #"},
        {"Nest", NEST_BAD_X, CONSTRAIN, NEST_BAD_X_MESSAGE},
        {"Nest", NEST_BAD_X, 0, NEST_BAD_X_MESSAGE},
        {"Late", "{ o17 TRUE, n 8 }", CONSTRAIN,
         "E0062S: Value range constraint violated, value = 8; check field 'n' (type: INTEGER) of PDU #"},
        {"Late", "{ o17 TRUE, n 8 }", 0,
         "E0062S: Value range constraint violated, value = 8; check field 'n' (type: INTEGER) of PDU #"},
    };
    for (int round = 0; round < 3; ++round)
        for (int32_t rules : {U, A})
            for (const refused_row& row : rows) {
                per_result e = w.encode(row.type, row.value, rules, row.flags);
                EXPECT_EQ(e.rc, 17) << row.type << " " << row.value;
                EXPECT_EQ(e.message.rfind(row.message, 0), 0u)
                    << "round " << round << " flags " << row.flags << ": " << e.message;
                EXPECT_EQ(e.hex, "") << row.type << " " << row.value;
            }
}

} // namespace
