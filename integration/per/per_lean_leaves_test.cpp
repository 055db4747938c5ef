// The PER decoder's lean road reads the BOOLEAN, ENUMERATED and INTEGER components of a
// SEQUENCE with a reader of its own, which takes a field wherever it lies in the input block
// (the last octets of a message included), and stores it in the value's field of its width: an
// INTEGER of eight octets (LONGLONG), an enumeration of unsigned values (one above 2^31) and one
// with a negative value. A decode without frames (the first attempt) and the decode with frames
// after it must end as the general decoder ends: the same code, message, value and octets
// consumed, whether the types' records are fresh (every component the general way) or made.
// A SEQUENCE without root components (none at all, or extension additions only) takes the
// planned road too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/per/per_fixture.h"
#include "runtime/core/type_facts.h"
#include "runtime/core/world.h"

namespace {

constexpr int32_t U = VYR_PER_UNALIGNED;
constexpr int32_t A = VYR_PER_ALIGNED;

// Widths, and the same components in the CHOICE (a type that another refers to is no PDU).
#define WIDTH_COMPONENTS                                                                         \
    "{\n"                                                                                         \
    "  s INTEGER (0..5),\n"                                                                       \
    "  l INTEGER (-5..5) --<LONGLONG>--,\n"                                                       \
    "  e ENUMERATED { a(0), b(4000000000) },\n"                                                   \
    "  g ENUMERATED { m(-2), n(5) },\n"                                                           \
    "  b BOOLEAN,\n"                                                                              \
    "  t INTEGER (0..9),\n"                                                                       \
    "  o INTEGER (1..3) OPTIONAL }\n"
const char* const MODULE =
    "Lean DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Widths ::= SEQUENCE " WIDTH_COMPONENTS
    "Alt ::= CHOICE { x INTEGER (0..5), y SEQUENCE " WIDTH_COMPONENTS "}\n"
    "Outer ::= SEQUENCE { f BOOLEAN, list SEQUENCE (SIZE (1..4)) OF Alt }\n"
    "Empty ::= SEQUENCE {}\n"
    "Later ::= SEQUENCE { ..., a INTEGER (0..5) }\n"
    "Holder ::= SEQUENCE { e SEQUENCE {}, b BOOLEAN, x SEQUENCE { ..., a INTEGER (0..5) } }\n"
    "END\n";
#undef WIDTH_COMPONENTS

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

class lean_world {
public:
    per_world w{MODULE, {}, "-per -uper -debug -root"};

    // `cold`: fresh records, so that every component goes the general way.
    outcome decode(const char* type, const char* hex, int32_t rules, bool cold) {
        VyrGlobal* world = w.world();
        if (cold) {
            type_facts_release(world);
            type_facts_prepare(world);
        }
        per_result r = w.decode(type, hex, rules);
        return outcome{r.rc, r.message, r.value, r.consumed};
    }
    // Decodes cold, then a valid value of `type` to make the records, then warm.
    void same(const char* type, const char* hex, const char* valid, int32_t rules, outcome* cold_out) {
        outcome cold = decode(type, hex, rules, true);
        ASSERT_EQ(decode(type, valid, rules, false).rc, 0);
        outcome warm = decode(type, hex, rules, false);
        EXPECT_EQ(cold, warm) << (rules == U ? "UNALIGNED " : "ALIGNED ") << hex;
        *cold_out = cold;
    }
};

// Widths { s 5, l -5, e b, g m, b TRUE, t 9, o 3 }: every field a bit-field in both variants
// (2 to 11 values, no alignment): preamble 1 (o present), s 101, l 0000 (offset 0 from -5), e 1
// (b, the second root in ascending order), g 0 (m, -2 before 5), b 1, t 1001, o 10 (offset 2
// from 1), 17 bits: 11010000 10110011 0(0000000) = D0 B3 00. Three octets: every field is read
// near the block's end, and o runs from the second octet into the third.
const char* const WIDTHS = "D0B300";

TEST(PerLeanLeaves, FieldsOfEveryWidthReadToTheLastOctet) {
    lean_world lw;
    for (int32_t rules : {U, A}) {
        SCOPED_TRACE(rules == U ? "UNALIGNED" : "ALIGNED");
        EXPECT_EQ(lw.w.encode("Widths", "{ s 5, l -5, e b, g m, b TRUE, t 9, o 3 }", rules).hex, "D0 B3 00");
        outcome cold;
        lw.same("Widths", WIDTHS, WIDTHS, rules, &cold);
        ASSERT_EQ(cold.rc, 0) << cold.message;
        for (const char* part : {"s 5", "l -5", "e b", "g m", "b TRUE", "t 9", "o 3"})
            EXPECT_NE(cold.value.find(part), std::string::npos) << part << " in " << cold.value;
        EXPECT_EQ(cold.consumed, 3);
        // The other ends of the ranges and enumerations: preamble 0, s 000, l 1010 (offset 10:
        // 5), e 0 (a), g 1 (n), b 0, t 0000: 0000 1010 0100 00(00) = 0A 40.
        EXPECT_EQ(lw.w.encode("Widths", "{ s 0, l 5, e a, g n, b FALSE, t 0 }", rules).hex, "0A 40");
        lw.same("Widths", "0A40", WIDTHS, rules, &cold);
        ASSERT_EQ(cold.rc, 0) << cold.message;
        for (const char* part : {"s 0", "l 5", "e a", "g n", "b FALSE", "t 0"})
            EXPECT_NE(cold.value.find(part), std::string::npos) << part << " in " << cold.value;
        EXPECT_EQ(cold.value.find("o "), std::string::npos) << cold.value;
    }
}

// A field that runs past the input, or whose number lies past the values, is refused as the
// general decoder refuses it, naming the component.
TEST(PerLeanLeaves, FieldsPastTheInputOrTheValuesAreRefusedAlike) {
    lean_world lw;
    struct row {
        const char* hex;
        const char* component;    // named in the message (null: only the same outcome)
    };
    const row rows[] = {
        {"D0B3", nullptr},   // o's second bit is missing
        {"D0", nullptr},     // the input ends inside e ... t
        {"E000", "s"},       // preamble 1, s 110 (6 of 0..5)
        {"5C00", "l"},       // preamble 0, s 101, l 1100 (offset 12 of 11 values)
        {"D0B500", "t"},     // t 1010 (10 of 0..9)
        {"D0B380", "o"},     // o 11 (offset 3 of 3 values)
    };
    for (int32_t rules : {U, A}) {
        for (const row& r : rows) {
            SCOPED_TRACE(r.hex);
            outcome cold;
            lw.same("Widths", r.hex, WIDTHS, rules, &cold);
            EXPECT_NE(cold.rc, 0);
            if (r.component) {
                EXPECT_NE(cold.message.find(r.component), std::string::npos) << cold.message;
            }
        }
    }
}

// Outer { f TRUE, list { y: { s 5, l -5, e b, g m, b TRUE, t 9, o 3 }, x: 4 } }: f 1, the count
// 2 - 1 = 01 (2 bits for 1..4), the first element's index 1 (y), its Widths as above (17 bits),
// the second's index 0 (x) and 100 (4 of 0..5): 1011 1101 0000 1011 0011 0010 0(000) =
// BD 0B 32 00 in both variants (no field of it is octet-aligned). The CHOICE, the list and the
// SEQUENCE inside them are read without frames first; a refused element is named with its path
// as the decode with frames names it.
TEST(PerLeanLeaves, StructuresWithoutFramesDecodeAndRefuseAsWithFrames) {
    lean_world lw;
    const char* const value = "BD0B3200";
    for (int32_t rules : {U, A}) {
        SCOPED_TRACE(rules == U ? "UNALIGNED" : "ALIGNED");
        EXPECT_EQ(lw.w.encode("Outer", "{ f TRUE, list { y : { s 5, l -5, e b, g m, b TRUE, t 9, o 3 }, x : 4 } }",
                              rules).hex,
                  "BD 0B 32 00");
        outcome cold;
        lw.same("Outer", value, value, rules, &cold);
        ASSERT_EQ(cold.rc, 0) << cold.message;
        EXPECT_NE(cold.value.find("x : 4"), std::string::npos) << cold.value;
        EXPECT_NE(cold.value.find("t 9"), std::string::npos) << cold.value;
        // The second element's x as 110 (6 of 0..5): ... 0 110 = BD 0B 33 00.
        lw.same("Outer", "BD0B3300", value, rules, &cold);
        EXPECT_NE(cold.rc, 0);
        EXPECT_NE(cold.message.find("x"), std::string::npos) << cold.message;
        EXPECT_NE(cold.message.find("list"), std::string::npos) << cold.message;
        // The first element's t as 1010 (10 of 0..9): 1011 1101 0000 1011 0101 ... = BD 0B 52 00.
        lw.same("Outer", "BD0B5200", value, rules, &cold);
        EXPECT_NE(cold.rc, 0);
        EXPECT_NE(cold.message.find("t"), std::string::npos) << cold.message;
        EXPECT_NE(cold.message.find("list"), std::string::npos) << cold.message;
    }
}

// Empty {}: no bits, the encoding of no bits is the one octet 00. Later {}: the extension bit 0
// (00). Later { a 5 }: the extension bit 1, the bitmap's normally small length 0 000000 (one
// bit), the bitmap 1, then a's open type: UNALIGNED, its length 00000001 at once and the
// contents 101 padded to the octet: 1000 0000 1000 0000 1101 0000 0(000 0000) = 80 80 D0 00;
// ALIGNED, the length on an octet boundary: 80 80 01 A0. Holder { e {}, b TRUE, x {} }: e has
// no bits, b 1, x's extension bit 0: 10(00 0000) = 80.
TEST(PerLeanLeaves, SequencesWithoutRootComponentsDecodeAlike) {
    lean_world lw;
    struct row {
        const char* type;
        const char* notation;
        const char* unaligned;
        const char* aligned;
    };
    const row rows[] = {
        {"Empty", "{ }", "00", "00"},
        {"Later", "{ }", "00", "00"},
        {"Later", "{ a 5 }", "8080D000", "808001A0"},
        {"Holder", "{ e { }, b TRUE, x { } }", "80", "80"},
    };
    for (int32_t rules : {U, A}) {
        for (const row& r : rows) {
            const char* hex = rules == U ? r.unaligned : r.aligned;
            SCOPED_TRACE(std::string(r.type) + " " + hex);
            std::string spaced;
            for (size_t i = 0; hex[i]; i += 2) spaced += std::string(spaced.empty() ? "" : " ") + hex[i] + hex[i + 1];
            EXPECT_EQ(lw.w.encode(r.type, r.notation, rules).hex, spaced);
            outcome cold;
            lw.same(r.type, hex, hex, rules, &cold);
            ASSERT_EQ(cold.rc, 0) << cold.message;
            EXPECT_EQ(cold.consumed, int32_t(spaced.size() + 1) / 3);
        }
        // Holder's b missing: the input ends in it; b 1 and x's extension bit 1 with the
        // bitmap's length cut short by the end of the input (11(00 0000) = C0).
        outcome cold;
        lw.same("Holder", "", "80", rules, &cold);
        EXPECT_NE(cold.rc, 0);
        lw.same("Holder", "C0", "80", rules, &cold);
        EXPECT_NE(cold.rc, 0);
    }
}

} // namespace
