// The PER decoder reads a BOOLEAN, ENUMERATED or INTEGER component of a SEQUENCE, a BIT STRING
// of a fixed size and an OCTET STRING of a fixed size or of a few lengths by a short road once
// the first value of its type has put the type's facts into the world's records.
// Whatever the encoding, a decode by that road must end as a decode without it (records just
// made, so every component goes the general way): the same code, message, printed value and
// octets consumed. The fixture's components are the kinds the road takes (INTEGERs of 256 and
// 1024 values among them, which the ALIGNED variant reads as octets), the near misses it leaves
// to the general decoder (an extension marker) and a field whose number may lie past the last
// value (index 3 of three enumerators, 6 and 7 of 0..5, 1024 and up in the two ALIGNED octets
// of 0..1023); INTEGERs of 256, 257 and 65536 values and of 70002, 2^25 and 2^32 (which the
// ALIGNED variant leaves to the general decoder) after a BOOLEAN, so that their fields begin
// off an octet boundary; SEQUENCEs of leaves alone (read as one run), an extensible one, empty
// ones and a near miss with an INTEGER of 301 values, in a short message and a long one; BIT
// STRINGs of 5 bits, of 42 (on an octet boundary in the ALIGNED variant) and of 3 or 4 bits
// (with a length: the general road); OCTET STRINGs of 2 octets (never aligned), of 1 to 48 and of
// 0 to 3 (a length, then the octets on an octet boundary in the ALIGNED variant unless there are
// none) and of 5 (aligned in the ALIGNED variant); OCTET STRINGs without a size constraint
// and with an upper bound past 64K, each behind a length determinant of its own; SEQUENCE OFs
// whose counts a bit-field holds in both variants (1..4, 0..254, an extensible 0..2), of a
// fixed size (2, an extensible 3) and the near misses of 0..300 (two octets from an octet
// boundary in the ALIGNED variant) and of no size constraint.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "integration/per/per_fixture.h"
#include "runtime/core/type_facts.h"
#include "runtime/core/world.h"

namespace {

constexpr int32_t U = VYR_PER_UNALIGNED;
constexpr int32_t A = VYR_PER_ALIGNED;

const char* const LEAF_MODULE =
    "Leaves DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Leaves ::= SEQUENCE {\n"
    "  b BOOLEAN,\n"
    "  c ENUMERATED { red, green, blue },\n"
    "  six INTEGER (0..5),\n"
    "  small INTEGER (-5..5),\n"
    "  wide INTEGER (1000..1200),\n"
    "  e ENUMERATED { low(3), high(7), minus(-1) },\n"
    "  full INTEGER (0..255) OPTIONAL,\n"
    "  big INTEGER (0..1023) OPTIONAL,\n"
    "  grow INTEGER (0..5, ...) OPTIONAL,\n"
    "  later ENUMERATED { one, two, ..., three } OPTIONAL,\n"
    "  last BOOLEAN }\n"
    "Strings ::= SEQUENCE { s BIT STRING (SIZE (5)), l BIT STRING (SIZE (42)), f BIT STRING (SIZE (3..4)),\n"
    "  o BOOLEAN }\n"
    "Octets ::= SEQUENCE { p OCTET STRING (SIZE (2)), q OCTET STRING (SIZE (1..48)), r OCTET STRING (SIZE (0..3)),\n"
    "  t BOOLEAN, z OCTET STRING (SIZE (5)) }\n"
    "Counted ::= SEQUENCE { u OCTET STRING, d BOOLEAN, v OCTET STRING (SIZE (2..70000)) }\n"
    "Bits ::= SEQUENCE { a BIT STRING (SIZE (50)), b BIT STRING (SIZE (20)), c BIT STRING (SIZE (9)),\n"
    "  d BIT STRING (SIZE (36)) }\n"
    "Edges ::= SEQUENCE { f BOOLEAN, a INTEGER (0..255), b INTEGER (-1..255), c INTEGER (-32768..32767),\n"
    "  d BOOLEAN }\n"
    "Long ::= SEQUENCE { f BOOLEAN, g INTEGER (-1..70000), h INTEGER (0..33554431), k INTEGER (0..4294967295) }\n"
    "Pair ::= SEQUENCE { colour ENUMERATED { red, green, blue }, count INTEGER (0..7) }\n"
    "Flags ::= SEQUENCE { first BOOLEAN, second BOOLEAN, ... }\n"
    "Wide ::= SEQUENCE { width INTEGER (0..300), last BOOLEAN }\n"
    "Empty ::= SEQUENCE { }\n"
    "Open ::= SEQUENCE { ... }\n"
    "Records ::= SEQUENCE { pair Pair, flags Flags, wide Wide, empty Empty, open Open, done BOOLEAN }\n"
    "RecordsLong ::= SEQUENCE { pair Pair, flags Flags, wide Wide, empty Empty, open Open, done BOOLEAN,\n"
    "  tail OCTET STRING (SIZE (8)) }\n"
    "Shift ::= SEQUENCE { pair SEQUENCE { a BOOLEAN, b ENUMERATED { x, y, z } }, x INTEGER (0..15),\n"
    "  y INTEGER (0..15), ok BOOLEAN }\n"
    "Sixes ::= SEQUENCE { pair SEQUENCE { n INTEGER (0..5), m INTEGER (0..5) }, tail OCTET STRING (SIZE (8)) }\n"
    "Lists ::= SEQUENCE { f BOOLEAN, a SEQUENCE (SIZE (1..4)) OF INTEGER (0..5), b SEQUENCE (SIZE (2)) OF BOOLEAN,\n"
    "  c SEQUENCE (SIZE (0..2, ...)) OF BOOLEAN, d SEQUENCE (SIZE (3, ...)) OF ENUMERATED { x, y, z },\n"
    "  h SEQUENCE (SIZE (0..254)) OF BOOLEAN, e SEQUENCE (SIZE (0..300)) OF BOOLEAN, g SEQUENCE OF BOOLEAN }\n"
    "END\n";

struct outcome {
    int32_t rc = -1;
    std::string message;
    std::string value;
    int32_t consumed = 0;
    bool operator==(const outcome& o) const {
        return rc == o.rc && message == o.message && value == o.value && consumed == o.consumed;
    }
};

std::ostream& operator<<(std::ostream& out, const outcome& o) {
    return out << "rc " << o.rc << " message \"" << o.message << "\" value \"" << o.value << "\" consumed "
               << o.consumed;
}

std::string hex_of(const std::vector<unsigned char>& octets) { return codec_hex_text(octets); }

// A valid value of each fixture type that has every component the short roads take, by variant
// (worked out by hand in the tests below).
const char* known_value(const char* type, int32_t rules) {
    if (std::string(type) == "Leaves") return rules == U ? "CD4322C8AF20" : "CD4322C802BC80";
    if (std::string(type) == "Octets") return rules == U ? "ABCD0804080C889119A22A80" : "ABCD08010203201122334455";
    if (std::string(type) == "Counted") return rules == U ? "02010281D55DE600" : "0201028003AABBCC";
    if (std::string(type) == "Bits")
        return rules == U ? "AAAAAAAAAAAAB33332CFE1E1E1E1E0" : "AAAAAAAAAAAA80CCCCCB38F0F0F0F0F0";
    if (std::string(type) == "Edges") return rules == U ? "FFC03FFFE0" : "80FF0100FFFF80";
    if (std::string(type) == "Records") return rules == U ? "BA9650" : "BA012CA0";
    if (std::string(type) == "Shift") return "CB50";
    if (std::string(type) == "Sixes") return rules == U ? "B004080C1014181C20" : "B00102030405060708";
    if (std::string(type) == "RecordsLong")
        return rules == U ? "BA965010203040506070" "80" : "BA012CA00102030405060708";
    if (std::string(type) == "Long") return rules == U ? "C45C7FFFFFFFFFFFFFE0" : "40011171C001FFFFFFC0FFFFFFFF";
    if (std::string(type) == "Lists") return rules == U ? "D438D08160101F" : "D438D0816000010003E0";
    return rules == U ? "B55555555555F8" : "B0AAAAAAAAAAA0F8";
}

class leaf_worlds {
public:
    explicit leaf_worlds(const char* module = LEAF_MODULE, const char* type_name = "Leaves")
        : w{module, {}, "-per -uper -debug -root"}, type(type_name) {}
    per_world w;
    const char* type;
    uint32_t flags = 0;     // the decoding flags of every decode (CONSTRAIN: without the check)

    outcome decode(const std::vector<unsigned char>& octets, int32_t rules, bool cold) {
        VyrGlobal* world = w.world();
        if (cold) {
            // Fresh records: nothing known of any type, so no component takes the short road.
            type_facts_release(world);
            type_facts_prepare(world);
        }
        per_result r = w.decode(type, hex_of(octets).c_str(), rules, flags);
        return outcome{r.rc, r.message, r.value, r.consumed};
    }

    // The warm world decodes a valid value with every planned component first, so that every
    // type's facts are there.
    void warm(int32_t rules) {
        per_result r = w.decode(type, known_value(type, rules), rules, flags);
        ASSERT_EQ(r.rc, 0) << r.message;
    }

    // Decodes `octets` cold and warm and expects the same outcome; counts the decodes that passed.
    void same(const std::vector<unsigned char>& octets, int32_t rules, int* passed) {
        outcome cold = decode(octets, rules, true);
        warm(rules);
        outcome warm_road = decode(octets, rules, false);
        EXPECT_EQ(cold, warm_road) << (rules == U ? "UNALIGNED " : "ALIGNED ") << hex_of(octets);
        if (cold.rc == 0)
            ++*passed;
    }

    // Expects a row's cold and warm outcomes alike: a valid value (no component named) read whole,
    // showing every text; a refused one naming its component (an empty name: any outcome).
    // Whether the row is a valid value.
    static bool expect_row(const outcome& cold, const outcome& warm, size_t octets, const char* component,
                           const std::vector<const char*>& texts) {
        EXPECT_EQ(cold, warm);
        if (!component) {
            EXPECT_EQ(cold.rc, 0) << cold.message;
            EXPECT_EQ(cold.consumed, int32_t(octets));
            for (const char* text : texts)
                EXPECT_NE(cold.value.find(text), std::string::npos) << text << " in " << cold.value;
            return true;
        }
        if (*component) {
            EXPECT_NE(cold.rc, 0);
            EXPECT_NE(cold.message.find(component), std::string::npos) << cold.message;
        }
        return false;
    }

    // Whether the component `name` of `owner` has a short road in the world's records.
    bool planned(const char* name, const char* owner = "Leaves") {
        VyrGlobal* world = w.world();
        const control_table* table = world->controlTable;
        const ct_type_entry* leaves = w.type_named(owner);
        for (uint32_t i = 0; i < leaves->count; ++i) {
            const ct_field_entry& f = table->field_table[leaves->first_index + i];
            const char* field = f.field_flags & FF_NAME_FIRST ? reinterpret_cast<const char*>(table->aux_table[f.aux_index])
                                                              : nullptr;
            if (field && std::string(field) == name)
                return (world->inner->typeFacts[f.type_index].known & TYF_LEAF_PLAN) != 0;
        }
        ADD_FAILURE() << "no component " << name;
        return false;
    }
};

// 1100 | 1 | 10 | 101 | 0000 | 11001000 | 10 (the preamble of the four OPTIONAL components: full
// and big present; then b TRUE, c blue (index 2), six 5, small -5 (offset 0), wide 1200 (offset
// 200), e high (the roots in ascending order -1, 3, 7: index 2)), 24 bits in both variants; then
// full 200 and big 700: UNALIGNED in 8 and 10 bits, ALIGNED in one and two octets from octet
// boundaries; then last TRUE.
TEST(PerLeafPlan, KnownValueReadsAlikeColdAndWarm) {
    leaf_worlds lw;
    for (int32_t rules : {U, A}) {
        SCOPED_TRACE(rules == U ? "UNALIGNED" : "ALIGNED");
        const std::vector<unsigned char> value =
            rules == U ? std::vector<unsigned char>{0xCD, 0x43, 0x22, 0xC8, 0xAF, 0x20}
                       : std::vector<unsigned char>{0xCD, 0x43, 0x22, 0xC8, 0x02, 0xBC, 0x80};
        outcome cold = lw.decode(value, rules, true);
        ASSERT_EQ(cold.rc, 0) << cold.message;
        EXPECT_NE(cold.value.find("wide 1200"), std::string::npos) << cold.value;
        EXPECT_NE(cold.value.find("small -5"), std::string::npos) << cold.value;
        EXPECT_NE(cold.value.find("e high"), std::string::npos) << cold.value;
        EXPECT_NE(cold.value.find("c blue"), std::string::npos) << cold.value;
        EXPECT_NE(cold.value.find("full 200"), std::string::npos) << cold.value;
        EXPECT_NE(cold.value.find("big 700"), std::string::npos) << cold.value;
        EXPECT_EQ(cold.consumed, int32_t(value.size()));
        lw.warm(rules);    // the plans are made as this decode meets the components
        outcome warm = lw.decode(value, rules, false);
        EXPECT_EQ(cold, warm);
    }
    // The kinds the road takes have it; the near misses do not.
    for (const char* name : {"b", "c", "six", "small", "wide", "e", "full", "big", "last"})
        EXPECT_TRUE(lw.planned(name)) << name;
    for (const char* name : {"grow", "later"})
        EXPECT_FALSE(lw.planned(name)) << name;
}

// Counted: u '0102'H behind its length 02 (no size constraint: a length determinant of one
// octet below 128), d TRUE, v 'AABBCC'H behind its length 03 (an upper bound from 64K on takes
// the same determinant). UNALIGNED: 02 01 02, then 1 00000011 10101010 10111011 11001100 (0)
// = 81 D5 5D E6 00; ALIGNED: the determinants and the octets on octet boundaries, 02 01 02,
// 1 and seven padding bits (80), 03 AA BB CC.
// Strings: s '10110'B, then l: 42 bits 1010...10 (UNALIGNED at once; ALIGNED after 3 bits of
// padding, as a fixed size above 16 bits), f '1111'B after its 1-bit length (4 - 3; the ALIGNED
// variant puts the bits of a string with a length on an octet boundary), o TRUE.
// Octets: p 'ABCD'H; q '010203'H after its 6-bit length (3 - 1); r empty after its 2-bit length
// (0); t TRUE; z '1122334455'H. UNALIGNED: every field follows the one before. ALIGNED: q's octets
// and z's (a fixed size above two octets) start on octet boundaries; p's and r's (none) need none.
TEST(PerLeafPlan, StringsReadAlikeColdAndWarm) {
    struct row {
        const char* type;
        std::vector<const char*> parts;
    };
    const row rows[] = {
        {"Strings", {"s '10110'B", "l '10101010 10101010 10101010 10101010 10101010 10'B", "f '1111'B", "o TRUE"}},
        {"Octets", {"p 'ABCD'H", "q '010203'H", "r ''H", "t TRUE", "z '1122334455'H"}},
        {"Counted", {"u '0102'H", "d TRUE", "v 'AABBCC'H"}},
    };
    leaf_worlds lw;
    for (const row& r : rows) {
        lw.type = r.type;
        for (int32_t rules : {U, A}) {
            SCOPED_TRACE(std::string(r.type) + (rules == U ? " UNALIGNED" : " ALIGNED"));
            const std::vector<unsigned char> value = codec_hex_octets(known_value(r.type, rules));
            outcome cold = lw.decode(value, rules, true);
            ASSERT_EQ(cold.rc, 0) << cold.message;
            for (const char* part : r.parts)
                EXPECT_NE(cold.value.find(part), std::string::npos) << part << " in " << cold.value;
            EXPECT_EQ(cold.consumed, int32_t(value.size()));
            lw.warm(rules);
            outcome warm = lw.decode(value, rules, false);
            EXPECT_EQ(cold, warm);
        }
    }
}

// leaf_worlds::same over every encoding of one and two octets (two-octet ones in steps of 7)
// and 3000 random ones of three to fourteen octets, each random octet masked by `mask`: the
// number of them that decode.
int same_over_short_encodings(leaf_worlds& lw, int32_t rules, uint8_t mask) {
    int passed = 0;
    for (int n = 0; n < 256; ++n)
        lw.same({uint8_t(n)}, rules, &passed);
    for (int n = 0; n < 65536; n += 7)
        lw.same({uint8_t(n >> 8), uint8_t(n)}, rules, &passed);
    std::mt19937 random(46);
    for (int round = 0; round < 3000; ++round) {
        std::vector<unsigned char> octets(3 + random() % 12);
        for (unsigned char& c : octets)
            c = uint8_t(random() & mask);
        lw.same(octets, rules, &passed);
    }
    return passed;
}

TEST(PerLeafPlan, EveryShortEncodingEndsAlike) {
    leaf_worlds lw;
    for (const char* type : {"Leaves", "Strings", "Octets", "Edges"})
    for (int32_t rules : {U, A}) {
        lw.type = type;
        // Every encoding of one and two octets (all cut short inside some field), then
        // random ones of three to fourteen octets; for Edges with each octet masked to 0x81,
        // so that the two ALIGNED octets of b (-1..255) often hold an offset below 257.
        const uint8_t mask = std::string(type) == "Edges" ? 0x81 : 0xFF;
        const int passed = same_over_short_encodings(lw, rules, mask);
        // Some of the random ones are values: the comparison covers decodes that pass too.
        EXPECT_GT(passed, 20) << type << (rules == U ? " UNALIGNED" : " ALIGNED");
    }
}

// Counted with u of 0, 1, 3, 5, 7, 8, 127 octets (a one-octet length), 128, 300 and 16383 (two octets,
// 10 then the 14 bits of the count, X.691 11.9.3.7), each octet its index mod 256, then d TRUE
// and v '0A0B'H: UNALIGNED 1 00000010 00001010 00001011 = 81 05 05 80, ALIGNED 80 02 0A 0B.
// Refused alike on both roads: the two-octet form of 5 (80 05, not the shortest), a fragment
// header (C1: 16K octets, far more than the input holds), v's length 1 (below its lower bound)
// and u's octets cut short by one.
TEST(PerLeafPlan, CountedOctetsReadAlikeColdAndWarm) {
    leaf_worlds lw;
    lw.type = "Counted";
    for (int32_t rules : {U, A}) {
        SCOPED_TRACE(rules == U ? "UNALIGNED" : "ALIGNED");
        const std::vector<unsigned char> tail =
            rules == U ? std::vector<unsigned char>{0x81, 0x05, 0x05, 0x80} : std::vector<unsigned char>{0x80, 0x02, 0x0A, 0x0B};
        for (uint32_t n : {0u, 1u, 3u, 5u, 7u, 8u, 127u, 128u, 300u, 16383u}) {
            std::vector<unsigned char> value;
            if (n < 128) {
                value.push_back(uint8_t(n));
            } else {
                value.push_back(uint8_t(0x80 | (n >> 8)));
                value.push_back(uint8_t(n));
            }
            for (uint32_t i = 0; i < n; ++i)
                value.push_back(uint8_t(i));
            value.insert(value.end(), tail.begin(), tail.end());
            outcome cold = lw.decode(value, rules, true);
            ASSERT_EQ(cold.rc, 0) << n << ": " << cold.message;
            EXPECT_NE(cold.value.find("d TRUE"), std::string::npos) << n << ": " << cold.value;
            EXPECT_NE(cold.value.find("v '0A0B'H"), std::string::npos) << n << ": " << cold.value;
            EXPECT_EQ(cold.consumed, int32_t(value.size())) << n;
            lw.warm(rules);
            EXPECT_EQ(lw.decode(value, rules, false), cold) << n;
            // One octet of u missing: the rest shifts, v's octets run past the input.
            std::vector<unsigned char> cut(value);
            if (n > 0) {
                cut.erase(cut.begin() + (n < 128 ? 1 : 2));
                outcome cold_cut = lw.decode(cut, rules, true);
                lw.warm(rules);
                EXPECT_EQ(lw.decode(cut, rules, false), cold_cut) << n;
            }
        }
        std::vector<std::vector<unsigned char>> refused = {{0x80, 0x05, 1, 2, 3, 4, 5}, {0xC1, 1, 2, 3}};
        refused[0].insert(refused[0].end(), tail.begin(), tail.end());
        // u empty, d TRUE, then v of one octet: UNALIGNED 1 00000001 00001010 = 80 85 00,
        // ALIGNED 80 01 0A.
        refused.push_back(rules == U ? std::vector<unsigned char>{0x00, 0x80, 0x85, 0x00}
                                     : std::vector<unsigned char>{0x00, 0x80, 0x01, 0x0A});
        for (const std::vector<unsigned char>& octets : refused) {
            outcome cold = lw.decode(octets, rules, true);
            EXPECT_NE(cold.rc, 0) << hex_of(octets);
            lw.warm(rules);
            EXPECT_EQ(lw.decode(octets, rules, false), cold) << hex_of(octets);
        }
        // Every encoding of one and two octets and random ones of three to fourteen end alike
        // (few of them are values: the lengths must match what follows), the random octets
        // masked to lengths of 0-7 and the two-octet and fragment forms.
        same_over_short_encodings(lw, rules, 0x87);
    }
}

// Bits: a of 50 bits (10 repeated), b of 20 (1100 repeated), c of 9 (101100111) and d of 36
// (11110000 repeated, then 1111), blocks of 7, 3, 2 and 5 octets. UNALIGNED: the 115 bits one
// after the other. ALIGNED: a fixed size above 16 bits starts on an octet boundary (X.691
// 16.10), so 6 padding bits before b and 3 before d, c right after b. Read alike cold and warm,
// with the bits each string holds, and cut short at every octet.
TEST(PerLeafPlan, FixedBitStringsOfOneToSevenOctetsReadAlikeColdAndWarm) {
    const std::string a = [] { std::string t; for (int i = 0; i < 25; ++i) t += "10"; return t; }();
    const std::string b = "11001100110011001100";
    const std::string c = "101100111";
    const std::string d = "111100001111000011110000111100001111";
    // The printed form: groups of eight bits.
    auto printed = [](const std::string& bits) {
        std::string text;
        for (size_t i = 0; i < bits.size(); ++i) {
            if (i && i % 8 == 0) text += ' ';
            text += bits[i];
        }
        return "'" + text + "'B";
    };
    leaf_worlds lw;
    lw.type = "Bits";
    for (int32_t rules : {U, A}) {
        SCOPED_TRACE(rules == U ? "UNALIGNED" : "ALIGNED");
        auto pad = [](std::string& bits) { bits += std::string((8 - bits.size() % 8) % 8, '0'); };
        std::string bits = a;
        if (rules == A) pad(bits);
        bits += b + c;
        if (rules == A) pad(bits);
        bits += d;
        pad(bits);
        std::vector<unsigned char> value(bits.size() / 8, 0);
        for (size_t i = 0; i < bits.size(); ++i)
            if (bits[i] == '1') value[i / 8] |= uint8_t(0x80 >> (i % 8));
        EXPECT_EQ(value, codec_hex_octets(known_value("Bits", rules)));
        outcome cold = lw.decode(value, rules, true);
        ASSERT_EQ(cold.rc, 0) << cold.message;
        for (const auto& part : {"a " + printed(a), "b " + printed(b), "c " + printed(c), "d " + printed(d)})
            EXPECT_NE(cold.value.find(part), std::string::npos) << part << " in " << cold.value;
        EXPECT_EQ(cold.consumed, int32_t(value.size()));
        lw.warm(rules);
        EXPECT_EQ(lw.decode(value, rules, false), cold);
        for (size_t n = 0; n < value.size(); ++n) {
            std::vector<unsigned char> cut(value.begin(), value.begin() + n);
            outcome cold_cut = lw.decode(cut, rules, true);
            EXPECT_NE(cold_cut.rc, 0) << n;
            lw.warm(rules);
            EXPECT_EQ(lw.decode(cut, rules, false), cold_cut) << n;
        }
    }
}

// A field whose number lies past the last value is refused as the general decoder refuses it,
// naming the component, whichever road reads it.
TEST(PerLeafPlan, NumbersPastTheValuesAreRefusedWithTheirPath) {
    leaf_worlds lw;
    struct row {
        std::vector<unsigned char> octets;
        const char* component;
        bool aligned_only;
    };
    // preamble 0000, b 1, then c 11 (index 3 of three enumerators); six 110 (6 of 0..5); big
    // present, then 0xFFFF in its two ALIGNED octets (the UNALIGNED variant reads 10 bits, 1023).
    const row rows[] = {{{0x0E, 0x00, 0x00}, "c", false},
                        {{0x09, 0x80, 0x00}, "six", false},
                        {{0x4D, 0x43, 0x22, 0xFF, 0xFF, 0x80}, "big", true}};
    for (int32_t rules : {U, A}) {
        for (const row& r : rows) {
            if (r.aligned_only && rules == U) continue;
            outcome cold = lw.decode(r.octets, rules, true);
            lw.warm(rules);
            outcome warm = lw.decode(r.octets, rules, false);
            EXPECT_NE(cold.rc, 0) << r.component;
            EXPECT_NE(cold.message.find(r.component), std::string::npos) << cold.message;
            EXPECT_EQ(cold, warm) << r.component;
        }
    }
}

// INTEGER components of 256 to 64K values. UNALIGNED: bit-fields of the fewest bits that hold
// range - 1 (X.691 13.2.6); ALIGNED: one octet for 256 values, else two, from an octet boundary
// (13.2.5 a, b, d). Spans { n (0..1000), m (-5..300) as its offset from -5, w (0..65535),
// t BOOLEAN }: { n 1000, m 300, w 65535, t TRUE } is UNALIGNED 1111101000 100110001 then sixteen
// 1s, 1 and 4 padding bits = FA 26 3F FF F0, ALIGNED 03E8 0131 FFFF 80; every field 0 with
// t FALSE is all zero octets. Lead { f BOOLEAN, k (0..255), n (0..1000) }: { f TRUE, k 200,
// n 1000 } is UNALIGNED 1 11001000 1111101000 0000 = E4 7D 00, ALIGNED 1 and 7 padding bits,
// C8, 03E8 = 80 C8 03 E8. A field past the last value (n 1001 or 1023, m's offset 306, n 0xFFFF)
// is refused naming its component, whether the type's facts are known or not; so is an
// encoding that ends inside a field.
TEST(PerLeafPlan, WideRangesReadAlikeColdAndWarm) {
    leaf_worlds lw{"Spans DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                   "Spans ::= SEQUENCE { n INTEGER (0..1000), m INTEGER (-5..300), w INTEGER (0..65535),\n"
                   "  t BOOLEAN }\n"
                   "Lead ::= SEQUENCE { f BOOLEAN, k INTEGER (0..255), n INTEGER (0..1000) }\n"
                   "END\n",
                   "Spans"};
    struct row {
        const char* type;
        int32_t rules;
        std::vector<unsigned char> octets;
        const char* component;   // null: a valid value
        std::vector<const char*> texts;
    };
    const std::vector<unsigned char> spans_u = {0xFA, 0x26, 0x3F, 0xFF, 0xF0};
    const std::vector<unsigned char> spans_a = {0x03, 0xE8, 0x01, 0x31, 0xFF, 0xFF, 0x80};
    const std::vector<unsigned char> lead_u = {0xE4, 0x7D, 0x00};
    const std::vector<unsigned char> lead_a = {0x80, 0xC8, 0x03, 0xE8};
    const row rows[] = {
        {"Spans", U, spans_u, nullptr, {"1000", "300", "65535", "TRUE"}},
        {"Spans", U, {0x00, 0x00, 0x00, 0x00, 0x00}, nullptr, {"-5", "FALSE"}},
        {"Spans", U, {0xFF, 0xFF, 0xE0, 0x00, 0x10}, "n", {}},
        {"Spans", U, {0xFA, 0x40, 0x00, 0x00, 0x00}, "n", {}},
        {"Spans", U, {0x00, 0x26, 0x40, 0x00, 0x00}, "m", {}},
        {"Spans", U, {0xFA, 0x26, 0x3F}, "w", {}},
        {"Spans", A, spans_a, nullptr, {"1000", "300", "65535", "TRUE"}},
        {"Spans", A, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, nullptr, {"-5", "FALSE"}},
        {"Spans", A, {0x03, 0xE9, 0x00, 0x00, 0x00, 0x00, 0x00}, "n", {}},
        {"Spans", A, {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00}, "n", {}},
        {"Spans", A, {0x00, 0x00, 0x01, 0x32, 0x00, 0x00, 0x00}, "m", {}},
        {"Spans", A, {0x03, 0xE8, 0x01, 0x31, 0xFF}, "w", {}},
        {"Lead", U, lead_u, nullptr, {"TRUE", "200", "1000"}},
        {"Lead", U, {0xFF, 0xFD, 0x20}, "n", {}},
        {"Lead", A, lead_a, nullptr, {"TRUE", "200", "1000"}},
        {"Lead", A, {0x80, 0xFF, 0x03, 0xE9}, "n", {}},
        {"Lead", A, {0x80, 0xC8, 0x03}, "n", {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.type) + (r.rules == U ? " UNALIGNED " : " ALIGNED ") + hex_of(r.octets));
        lw.type = r.type;
        const bool spans = std::string(r.type) == "Spans";
        const std::vector<unsigned char>& valid = spans ? (r.rules == U ? spans_u : spans_a)
                                                        : (r.rules == U ? lead_u : lead_a);
        outcome cold = lw.decode(r.octets, r.rules, true);
        outcome primed = lw.decode(valid, r.rules, false);
        ASSERT_EQ(primed.rc, 0) << primed.message;
        outcome warm = lw.decode(r.octets, r.rules, false);
        lw.expect_row(cold, warm, r.octets.size(), r.component, r.texts);
    }
}

// A row of the range tables: the rules, the encoding, the component a refusal names (null: a
// valid value) and texts the valid value shows.
struct rule_row {
    int32_t rules;
    std::vector<unsigned char> octets;
    const char* component;
    std::vector<const char*> texts;
};

// Edges { f BOOLEAN, a (0..255), b (-1..255), c (-32768..32767), d BOOLEAN }: ranges of 256, 257
// and 65536 values, each field read as its offset from the lower bound. UNALIGNED (X.691 13.2.6):
// f 1 bit, a 8 bits, b 9, c 16, d 1, 35 bits in all, the last 5 of 40 padding. ALIGNED (13.2.5 b,
// d): f, then 7 padding bits and a's one octet (256 values), b's and c's two octets each (257 to
// 64K values), d and 7 padding bits, 7 octets.
//   upper { f TRUE, a 255, b 255 (offset 256), c 32767 (offset 65535), d TRUE }:
//     UNALIGNED 1 11111111 100000000 1111111111111111 1 00000 = FF C0 3F FF E0,
//     ALIGNED 1 0000000, FF, 01 00, FF FF, 1 0000000 = 80 FF 01 00 FF FF 80;
//   lower { f FALSE, a 0, b -1, c -32768, d FALSE }: every bit 0 in both variants;
//   middle { f TRUE, a 128, b 0 (offset 1), c 0 (offset 32768), d FALSE }:
//     UNALIGNED 1 10000000 000000001 1000000000000000 0 = C0 00 60 00 00, ALIGNED 80 80 00 01 80 00 00;
//   the ALIGNED upper value with every padding bit 1 (FF FF 01 00 FF FF FF) reads as the upper
//   value (padding bits are passed unread outside strict rules).
// Refused naming b: its offset 257 (UNALIGNED 0 00000000 100000001 ... = 00 40 40 00 00, ALIGNED
// 00 00 01 01 00 00 00) and 511 or 0xFFFF (00 7F C0 00 00; 00 00 FF FF 00 00 00). Refused naming
// c: the encoding cut inside it (UNALIGNED FF C0 3F FF, where c's field spans three octets of a
// short block; ALIGNED 80 FF 01 00 FF). Refused naming a: ALIGNED 80, cut before a's octet. Each
// reads alike whether the type's facts are known (the leaf road) or not (the general decoder).
TEST(PerLeafPlan, EdgeRangesReadAlikeColdAndWarm) {
    leaf_worlds lw;
    lw.type = "Edges";
    using row = rule_row;
    const std::vector<const char*> upper = {"f TRUE", "a 255", "b 255", "c 32767", "d TRUE"};
    const std::vector<const char*> lower = {"f FALSE", "a 0", "b -1", "c -32768", "d FALSE"};
    const std::vector<const char*> middle = {"f TRUE", "a 128", "b 0", "c 0", "d FALSE"};
    const row rows[] = {
        {U, {0xFF, 0xC0, 0x3F, 0xFF, 0xE0}, nullptr, upper},
        {U, {0x00, 0x00, 0x00, 0x00, 0x00}, nullptr, lower},
        {U, {0xC0, 0x00, 0x60, 0x00, 0x00}, nullptr, middle},
        {U, {0x00, 0x40, 0x40, 0x00, 0x00}, "b", {}},
        {U, {0x00, 0x7F, 0xC0, 0x00, 0x00}, "b", {}},
        {U, {0xFF, 0xC0, 0x3F, 0xFF}, "c", {}},
        {A, {0x80, 0xFF, 0x01, 0x00, 0xFF, 0xFF, 0x80}, nullptr, upper},
        {A, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, nullptr, lower},
        {A, {0x80, 0x80, 0x00, 0x01, 0x80, 0x00, 0x00}, nullptr, middle},
        {A, {0xFF, 0xFF, 0x01, 0x00, 0xFF, 0xFF, 0xFF}, nullptr, upper},
        {A, {0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00}, "b", {}},
        {A, {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00}, "b", {}},
        {A, {0x80, 0xFF, 0x01, 0x00, 0xFF}, "c", {}},
        {A, {0x80}, "a", {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.rules == U ? "UNALIGNED " : "ALIGNED ") + hex_of(r.octets));
        outcome cold = lw.decode(r.octets, r.rules, true);
        lw.warm(r.rules);
        outcome warm = lw.decode(r.octets, r.rules, false);
        if (lw.expect_row(cold, warm, r.octets.size(), r.component, r.texts)) {
            // The warm decode of a value took the leaf road: every component has it.
            for (const char* name : {"f", "a", "b", "c", "d"})
                EXPECT_TRUE(lw.planned(name, "Edges")) << name;
        }
    }
}

// Long { f BOOLEAN, g (-1..70000), h (0..33554431), k (0..4294967295) }: ranges of more than 64K
// values. UNALIGNED (X.691 13.2.6): bit-fields of the offsets from the lower bounds, g 17 bits, h
// 25, k 32, 75 bits in all, the last 5 of 80 padding. ALIGNED (13.2.6 and 11.5.7.4, the
// indefinite-length case): each offset in the fewest octets from an octet boundary, after their
// count less one as a bit-field of 2 bits (g 1 to 3 octets, h and k 1 to 4).
//   upper UNALIGNED { f TRUE, g 70000 (offset 70001 = 1 0001 0001 0111 0001), h and k all 1s }:
//     1 10001000101110001 then 57 1s, 00000 = C4 5C 7F FF FF FF FF FF FF E0;
//   middle UNALIGNED { f TRUE, g 0 (offset 1), h 65536, k 65536 }: 80 00 40 20 00 00 00 20 00 00;
//   lower { f FALSE, g -1, h 0, k 0 }: UNALIGNED ten 00 octets; ALIGNED { f TRUE, ... }
//     1 00 (one octet) 00000, 00, 00 (one octet) 000000, 00, 00 000000, 00 = 80 00 00 00 00 00;
//   upper ALIGNED { f FALSE, g 70000, h and k at their upper bounds }: 0 10 (three octets) 00000,
//     01 11 71, 11 (four) 000000, 01 FF FF FF, 11 000000, FF FF FF FF.
// Refused naming g: its offset 131071 or 70002 (UNALIGNED 7F FF C0 and 44 5C 80, then 0s), and an
// encoding of two octets, which ends inside g's last bit. Refused naming k: the upper value cut
// to nine octets. Each reads alike whether the type's facts are known (in the UNALIGNED variant
// the leaf road, whose last 16 bits of k come from a short block's final three octets) or not,
// and so do short and random encodings.
TEST(PerLeafPlan, LongRangesReadAlikeColdAndWarm) {
    leaf_worlds lw;
    lw.type = "Long";
    using row = rule_row;
    const row rows[] = {
        {U, {0xC4, 0x5C, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xE0}, nullptr,
         {"f TRUE", "g 70000", "h 33554431", "k 4294967295"}},
        {U, {0x80, 0x00, 0x40, 0x20, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00}, nullptr, {"f TRUE", "g 0", "h 65536", "k 65536"}},
        {U, std::vector<unsigned char>(10, 0x00), nullptr, {"f FALSE", "g -1", "h 0", "k 0"}},
        {U, {0x7F, 0xFF, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, "g", {}},
        {U, {0x44, 0x5C, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, "g", {}},
        {U, {0xC4, 0x5C}, "g", {}},
        {U, {0xC4, 0x5C, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "k", {}},
        {A, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00}, nullptr, {"f TRUE", "g -1", "h 0", "k 0"}},
        {A, {0x40, 0x01, 0x11, 0x71, 0xC0, 0x01, 0xFF, 0xFF, 0xFF, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF}, nullptr,
         {"f FALSE", "g 70000", "h 33554431", "k 4294967295"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.rules == U ? "UNALIGNED " : "ALIGNED ") + hex_of(r.octets));
        outcome cold = lw.decode(r.octets, r.rules, true);
        lw.warm(r.rules);
        outcome warm = lw.decode(r.octets, r.rules, false);
        if (lw.expect_row(cold, warm, r.octets.size(), r.component, r.texts)) {
            for (const char* name : {"g", "h", "k"})
                EXPECT_TRUE(lw.planned(name, "Long")) << name;
        }
    }
    for (int32_t rules : {U, A}) {
        const int passed = same_over_short_encodings(lw, rules, 0xFF);
        // A tenth of the random UNALIGNED encodings have the value's ten octets, about half of
        // them an offset of g inside its range.
        if (rules == U) {
            EXPECT_GT(passed, 20);
        }
    }
}

// Records { pair Pair { colour, count (0..7) }, flags Flags { first, second, ... }, wide Wide
// { width (0..300), last }, empty Empty { }, open Open { ... }, done BOOLEAN }: Pair and Flags
// hold leaves alone and are read as one run of leaves once their types' facts are known; Wide,
// whose width the ALIGNED variant reads as two octets, Empty and Open (no components) and
// Records are not. { pair { blue, 7 }, flags { TRUE, FALSE }, wide { 300, TRUE },
// empty { }, open { }, done TRUE }: UNALIGNED colour 10, count 111, flags' extension bit 0 and
// 1 0, width 100101100, last 1, open's extension bit 0, done 1, 4 padding bits = BA 96 50;
// ALIGNED the same with width's two octets 01 2C after the first octet BA (X.691 13.2.5 d)
// and 101 00000 = BA 01 2C A0. RecordsLong, the same components and tail '0102030405060708'H,
// puts the same bits first, then the tail (UNALIGNED at once, ALIGNED from an octet boundary: 17.7), so that
// the leaves lie among eight octets of block: UNALIGNED BA 96 50 10 20 30 40 50 60 70 80,
// ALIGNED BA 01 2C A0 01 ... 08. Flags with its extension bit 1 and an extension bitmap of one
// 0 bit (its length 0 000000, then 0): UNALIGNED BE 00 96 50, ALIGNED BE 00 01 2C A0. Refused:
// colour index 3 (FA ...), naming colour; the encoding cut inside width (BA 96, BA 01). Shift
// { pair { a TRUE, b z }, x 5, y 10, ok TRUE }: 1 10 0101 1010 1, 3 padding bits = CB 50 in both
// variants; with b's index 3 (EB 50) it is refused naming b, where a leaf record that went back
// to the general road from the wrong place (one bit on) would read a well-formed value. Sixes
// { pair { n 5, m 4 }, tail '0102030405060708'H }: UNALIGNED 101 100 then the tail = B0 04 08 0C
// 10 14 18 1C 20, ALIGNED 101100 00 then the tail's octets = B0 01 ... 08; with m 6 (B8 ...) it
// is refused naming m, a number past the values among eight octets of block. Every
// row is decoded with the constraint check and without it (CONSTRAIN), so that a value the
// leaf road took wrongly is not refused by the check instead.
TEST(PerLeafPlan, LeafRecordsReadAlikeColdAndWarm) {
    leaf_worlds lw;
    struct row {
        const char* type;
        int32_t rules;
        std::vector<unsigned char> octets;
        const char* component;   // null: a valid value, "": any outcome
        std::vector<const char*> texts;
    };
    const std::vector<const char*> value = {"colour blue", "count 7", "first TRUE", "second FALSE", "width 300",
                                            "last TRUE", "done TRUE"};
    const row rows[] = {
        {"Records", U, {0xBA, 0x96, 0x50}, nullptr, value},
        {"Records", A, {0xBA, 0x01, 0x2C, 0xA0}, nullptr, value},
        {"RecordsLong", U, {0xBA, 0x96, 0x50, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80}, nullptr, value},
        {"RecordsLong", A, {0xBA, 0x01, 0x2C, 0xA0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, nullptr, value},
        {"Records", U, {0xBE, 0x00, 0x96, 0x50}, "", {}},
        {"Records", A, {0xBE, 0x00, 0x01, 0x2C, 0xA0}, "", {}},
        {"Records", U, {0xFA, 0x96, 0x50}, "colour", {}},
        {"Records", A, {0xFA, 0x01, 0x2C, 0xA0}, "colour", {}},
        {"RecordsLong", U, {0xFA, 0x96, 0x50, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80}, "colour", {}},
        {"Records", U, {0xBA, 0x96}, "width", {}},
        {"Records", A, {0xBA, 0x01}, "width", {}},
        {"Shift", U, {0xCB, 0x50}, nullptr, {"a TRUE", "b z", "x 5", "y 10", "ok TRUE"}},
        {"Shift", A, {0xCB, 0x50}, nullptr, {"a TRUE", "b z", "x 5", "y 10", "ok TRUE"}},
        {"Shift", U, {0xEB, 0x50}, "b", {}},
        {"Shift", A, {0xEB, 0x50}, "b", {}},
        {"Sixes", U, {0xB0, 0x04, 0x08, 0x0C, 0x10, 0x14, 0x18, 0x1C, 0x20}, nullptr, {"n 5", "m 4", "'0102030405060708'H"}},
        {"Sixes", A, {0xB0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, nullptr, {"n 5", "m 4", "'0102030405060708'H"}},
        {"Sixes", U, {0xB8, 0x04, 0x08, 0x0C, 0x10, 0x14, 0x18, 0x1C, 0x20}, "m", {}},
        {"Sixes", A, {0xB8, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, "m", {}},
    };
    for (const uint32_t flags : {0u, uint32_t(CONSTRAIN)})
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.type) + (r.rules == U ? " UNALIGNED " : " ALIGNED ") + hex_of(r.octets) +
                     (flags ? " unchecked" : " checked"));
        lw.type = r.type;
        lw.flags = flags;
        outcome cold = lw.decode(r.octets, r.rules, true);
        lw.warm(r.rules);
        outcome warm = lw.decode(r.octets, r.rules, false);
        if (lw.expect_row(cold, warm, r.octets.size(), r.component, r.texts)) {
            // The warm decode read the records as runs of leaves: the types of the components
            // pair and flags are leaf records, those of wide, empty, open and of the PDU not.
            VyrGlobal* world = lw.w.world();
            const control_table* table = world->controlTable;
            const ct_type_entry* pdu = &table->type_table[table->pdu_table[lw.w.pdu_of(r.type) - 1]];
            auto record = [&](uint32_t index) { return (world->inner->typeFacts[index].sequenceBits & TYS_LEAF_RECORD) != 0; };
            EXPECT_FALSE(record(uint32_t(pdu - table->type_table)));
            const bool one = std::string(r.type) == "Shift" || std::string(r.type) == "Sixes";
            for (uint32_t i = 0; i < (one ? 1u : 5u); ++i) {
                const ct_field_entry& f = table->field_table[pdu->first_index + i];
                EXPECT_EQ(record(f.type_index), i < 2) << "component " << i + 1;
            }
        }
    }
    // Short and random encodings, each octet masked to 0x81 so that width's two ALIGNED octets
    // often hold a number of at most 300.
    lw.flags = 0;
    for (const char* type : {"Records", "RecordsLong"})
    for (int32_t rules : {U, A}) {
        lw.type = type;
        const int passed = same_over_short_encodings(lw, rules, 0x81);
        EXPECT_GT(passed, 20) << type << (rules == U ? " UNALIGNED" : " ALIGNED");
    }
}

} // namespace

namespace {

// Lists { f TRUE, a { 5, 0, 3 }, b { TRUE, FALSE }, c { TRUE }, d { z, x, y }, h { TRUE, TRUE },
// e { FALSE }, g { TRUE, TRUE, TRUE } } (X.691: the count of a list whose sizes end below 64K
// is a constrained whole number of its sizes, a bit-field of up to 255 of them): f 1; a's count 3 as 10 (offset from 1 in 2 bits), then
// 101 000 011; b none (a fixed size), 1 0; c's extension bit 0, its count 01, 1; d's extension
// bit 0, no count, 10 00 01; h's count 00000010 (8 bits of 255 sizes), 1 1: 35 bits, the same in
// both variants = D4 38 D0 81 and 011. Then e's count of 301 sizes: UNALIGNED 000000001 in 9
// bits, ALIGNED two octets 00 01 from an octet boundary; its element 0; g's count a length
// determinant 03 (ALIGNED on an octet boundary), 1 1 1. UNALIGNED 60 10 1F, ALIGNED 60 00 01 00
// 03 E0; with the padding bits before e's and g's counts 1s (67 ..., 01), read alike outside
// strict rules. Refused alike on both roads: h's count 255 (FF, past 254), naming h; the encoding cut
// inside a's elements and inside h's count. Any outcome, alike: c's extension bit 1 (3A: the
// count is then a length determinant) and d's (F0).
TEST(PerLeafPlan, ListCountsReadAlikeColdAndWarm) {
    leaf_worlds lw;
    lw.type = "Lists";
    struct row {
        int32_t rules;
        std::vector<unsigned char> octets;
        const char* component;   // null: a valid value, "": any outcome
    };
    const row rows[] = {
        {U, {0xD4, 0x38, 0xD0, 0x81, 0x60, 0x10, 0x1F}, nullptr},
        {A, {0xD4, 0x38, 0xD0, 0x81, 0x60, 0x00, 0x01, 0x00, 0x03, 0xE0}, nullptr},
        {A, {0xD4, 0x38, 0xD0, 0x81, 0x67, 0x00, 0x01, 0x01, 0x03, 0xE0}, nullptr},
        {U, {0xD4, 0x38, 0xD0, 0xFF, 0xE0, 0x10, 0x1F}, "h"},
        {A, {0xD4, 0x38, 0xD0, 0xFF, 0xE0, 0x00, 0x01, 0x00, 0x03, 0xE0}, "h"},
        {U, {0xD4}, "a"},
        {A, {0xD4}, "a"},
        {U, {0xD4, 0x38, 0xD0}, "h"},
        {A, {0xD4, 0x38, 0xD0}, "h"},
        {U, {0xD4, 0x3A, 0xD0, 0x81, 0x60, 0x10, 0x1F}, ""},
        {A, {0xD4, 0x3A, 0xD0, 0x81, 0x60, 0x00, 0x01, 0x00, 0x03, 0xE0}, ""},
        {U, {0xD4, 0x38, 0xF0, 0x81, 0x60, 0x10, 0x1F}, ""},
        {A, {0xD4, 0x38, 0xF0, 0x81, 0x60, 0x00, 0x01, 0x00, 0x03, 0xE0}, ""},
    };
    const std::vector<const char*> texts = {"f TRUE", "5, 0, 3", "TRUE, FALSE", "z, x, y", "TRUE, TRUE, TRUE"};
    for (const uint32_t flags : {0u, uint32_t(CONSTRAIN)})
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.rules == U ? "UNALIGNED " : "ALIGNED ") + hex_of(r.octets) +
                     (flags ? " unchecked" : " checked"));
        lw.flags = flags;
        outcome cold = lw.decode(r.octets, r.rules, true);
        lw.warm(r.rules);
        outcome warm = lw.decode(r.octets, r.rules, false);
        lw.expect_row(cold, warm, r.octets.size(), r.component, texts);
    }
    // The warm decodes found the bounds and markers of the lists' sizes in their records.
    VyrGlobal* world = lw.w.world();
    const control_table* table = world->controlTable;
    const ct_type_entry* lists = lw.w.type_named("Lists");
    for (uint32_t i = 1; i < 7; ++i) {
        const type_facts& list = world->inner->typeFacts[table->field_table[lists->first_index + i].type_index];
        EXPECT_EQ(list.known & (TYF_PER_SIZE_BOUNDS | TYF_SIZE_MARKER), uint32_t(TYF_PER_SIZE_BOUNDS | TYF_SIZE_MARKER))
            << "component " << i + 1;
    }
    // The valid encodings cut after every octet and with each bit turned over in turn (a count
    // or an extension bit changed, an element's value, a number past a range), then random ones.
    lw.flags = 0;
    for (int32_t rules : {U, A}) {
        const std::vector<unsigned char> value = codec_hex_octets(known_value("Lists", rules));
        int passed = 0;
        for (size_t n = 0; n < value.size(); ++n)
            lw.same(std::vector<unsigned char>(value.begin(), value.begin() + n), rules, &passed);
        for (size_t bit = 0; bit < 8 * value.size(); ++bit) {
            std::vector<unsigned char> turned = value;
            turned[bit / 8] ^= uint8_t(0x80 >> (bit % 8));
            lw.same(turned, rules, &passed);
        }
        // Turned element bits (and one of f) leave a valid value.
        EXPECT_GT(passed, 15) << (rules == U ? "UNALIGNED" : "ALIGNED");
        same_over_short_encodings(lw, rules, 0xFF);
    }
}

} // namespace
