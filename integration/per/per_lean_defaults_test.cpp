// The PER decoder's lean road fills the DEFAULT values of absent components in place while it
// reads a SEQUENCE's components (values of one, two, four and eight octets held in the
// component's slot); a DEFAULT of any other form (an OCTET STRING, say) is filled after the
// components as the general decoder fills it. Either way the value must come out of the decode
// without frames (the first attempt, with the types' records made) exactly as out of the
// general decoder (fresh records): the same code, printed value, octets consumed and the same
// octets in the value's own block, each absent component's slot holding its default with its
// presence bit clear.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "integration/per/per_fixture.h"
#include "runtime/core/type_facts.h"
#include "runtime/core/world.h"

namespace {

constexpr int32_t U = VYR_PER_UNALIGNED;
constexpr int32_t A = VYR_PER_ALIGNED;

const char* const MODULE =
    "LeanDefaults DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Defaults ::= SEQUENCE {\n"
    "  a INTEGER (0..7),\n"
    "  b BOOLEAN DEFAULT TRUE,\n"
    "  c INTEGER (0..7) DEFAULT 3,\n"
    "  h INTEGER (0..7) --<SHORT>-- DEFAULT 6,\n"
    "  l INTEGER (-5..5) --<LONGLONG>-- DEFAULT -4,\n"
    "  e ENUMERATED { x(0), y(7) } DEFAULT y,\n"
    "  o INTEGER (1..3) OPTIONAL }\n"
    "Wide ::= SEQUENCE {\n"
    "  o1 BOOLEAN OPTIONAL, o2 BOOLEAN OPTIONAL, o3 BOOLEAN OPTIONAL, o4 BOOLEAN OPTIONAL,\n"
    "  o5 BOOLEAN OPTIONAL, o6 BOOLEAN OPTIONAL, o7 BOOLEAN OPTIONAL, o8 BOOLEAN OPTIONAL,\n"
    "  d INTEGER (0..7) DEFAULT 5 }\n"
    "Text ::= SEQUENCE { a BOOLEAN, c INTEGER (0..7) DEFAULT 2, s OCTET STRING (SIZE (2)) DEFAULT '0102'H }\n"
    "Many ::= SEQUENCE (SIZE (1..3)) OF SEQUENCE { b BOOLEAN DEFAULT TRUE, c INTEGER (0..7) DEFAULT 3 }\n"
    "Nest ::= SEQUENCE { f BOOLEAN, inner SEQUENCE { b BOOLEAN DEFAULT TRUE, c INTEGER (0..7) DEFAULT 3 } }\n"
    "END\n";

// A decode's outcome with the octets of the value's own block.
struct outcome {
    int32_t rc = -1;
    std::string value;
    int32_t consumed = 0;
    std::vector<unsigned char> block;
};

class defaults_world {
public:
    per_world w{MODULE, {}, "-per -uper -debug -root"};

    const ct_type_entry* type_of(const char* name) {
        const control_table* table = w.world()->controlTable;
        return &table->type_table[table->pdu_table[w.pdu_of(name) - 1]];
    }
    // `cold`: fresh records, so that the value is decoded by the general decoder.
    outcome decode(const char* type, const char* hex, int32_t rules, bool cold) {
        VyrGlobal* world = w.world();
        if (cold) {
            type_facts_release(world);
            type_facts_prepare(world);
        }
        const size_t size = per_value_size(type_of(type));
        outcome o;
        per_result r = w.decode_pdu(w.pdu_of(type), hex, rules, 0, [&](void* value) {
            const auto* octets = static_cast<const unsigned char*>(value);
            o.block.assign(octets, octets + size);
        });
        o.rc = r.rc;
        o.value = r.value;
        o.consumed = r.consumed;
        EXPECT_EQ(r.rc, 0) << r.message;
        return o;
    }
    // Decodes cold, then warm (the records made by the cold decode): both must agree, with
    // `raw` also in the octets of the value's block (a block that holds no pointer).
    outcome same(const char* type, const char* hex, int32_t rules, bool raw = true) {
        outcome cold = decode(type, hex, rules, true);
        outcome warm = decode(type, hex, rules, false);
        EXPECT_EQ(cold.rc, warm.rc);
        EXPECT_EQ(cold.value, warm.value);
        EXPECT_EQ(cold.consumed, warm.consumed);
        if (raw) {
            EXPECT_EQ(cold.block, warm.block) << "the value's own block";
        }
        return warm;
    }
    // The number held in component `name` of a value of `type` in `block`, read by its size.
    int64_t slot(const char* type, const std::vector<unsigned char>& block, const char* name) {
        const control_table* table = w.world()->controlTable;
        const ct_type_entry* t = type_of(type);
        for (uint32_t i = 0; i < t->count; ++i) {
            const ct_field_entry& f = table->field_table[t->first_index + i];
            const char* field = reinterpret_cast<const char*>(table->aux_table[f.aux_index]);
            if (!(f.field_flags & FF_NAME_FIRST) || std::strcmp(field, name) != 0) continue;
            const uint32_t size = table->type_table[f.type_index].c_size;
            EXPECT_LE(f.offset + size, block.size());
            if (f.offset + size > block.size()) return 0;
            switch (size) {
            case 1: return int8_t(block[f.offset]);
            case 2: { int16_t v; std::memcpy(&v, &block[f.offset], 2); return v; }
            case 4: { int32_t v; std::memcpy(&v, &block[f.offset], 4); return v; }
            default: { int64_t v; std::memcpy(&v, &block[f.offset], 8); return v; }
            }
        }
        ADD_FAILURE() << "no component " << name;
        return 0;
    }
};

// Defaults { a 5 }: the preamble b c h l e o 000000, a 101: 0000 0010 1(000 0000) = 02 80.
// Defaults { a 5, c 1, l 2, o 2 }: preamble 010101, a 101, c 001, l 0111 (offset 7 from -5),
// o 01 (offset 1 from 1): 0101 0110 1001 0111 01(00 0000) = 56 97 40. Every field is a bit-field
// in both variants. The slots of the absent components hold their defaults (b TRUE, c 3, h 6,
// l -4, e y: its value 7) in one, four, two, eight and four octets.
TEST(PerLeanDefaults, AbsentComponentsHoldTheirDefaultsAsAfterTheGeneralDecoder) {
    defaults_world dw;
    ASSERT_EQ(dw.type_of("Defaults")->count, 7u);
    for (int32_t rules : {U, A}) {
        SCOPED_TRACE(rules == U ? "UNALIGNED" : "ALIGNED");
        EXPECT_EQ(dw.w.encode("Defaults", "{ a 5 }", rules).hex, "02 80");
        outcome none = dw.same("Defaults", "0280", rules);
        EXPECT_EQ(none.consumed, 2);
        EXPECT_EQ(dw.slot("Defaults", none.block, "a"), 5);
        EXPECT_EQ(dw.slot("Defaults", none.block, "b"), 1);
        EXPECT_EQ(dw.slot("Defaults", none.block, "c"), 3);
        EXPECT_EQ(dw.slot("Defaults", none.block, "h"), 6);
        EXPECT_EQ(dw.slot("Defaults", none.block, "l"), -4);
        EXPECT_EQ(dw.slot("Defaults", none.block, "e"), 7);

        EXPECT_EQ(dw.w.encode("Defaults", "{ a 5, c 1, l 2, o 2 }", rules).hex, "56 97 40");
        outcome some = dw.same("Defaults", "569740", rules);
        EXPECT_EQ(some.consumed, 3);
        EXPECT_EQ(dw.slot("Defaults", some.block, "c"), 1);
        EXPECT_EQ(dw.slot("Defaults", some.block, "l"), 2);
        EXPECT_EQ(dw.slot("Defaults", some.block, "o"), 2);
        EXPECT_EQ(dw.slot("Defaults", some.block, "b"), 1);
        EXPECT_EQ(dw.slot("Defaults", some.block, "h"), 6);
        EXPECT_EQ(dw.slot("Defaults", some.block, "e"), 7);
    }
}

// Wide: nine components with presence bits (a mask of two octets). Wide { }: nine zero preamble
// bits, 00 00. Wide { o3 TRUE, d 2 }: preamble 001000001, o3 1, d 010: 0010 0000 1101 0(000) =
// 20 D0. Text { a TRUE }: preamble c s 00, a 1: 001(0 0000) = 20; its OCTET STRING's default is
// filled after the components. Nest { f TRUE, inner { c 1 } }: f 1, the inner preamble 01, c
// 001: 1010 01(00) = A4; the inner SEQUENCE lies in the outer's block. Many { { b FALSE }, { } }:
// the count 2 as 01 (1..3), the first element's preamble 10 and b 0, the second's 00:
// 0110 000(0) = 60 (its block holds the list's pointers, which differ from call to call).
TEST(PerLeanDefaults, WideMasksOtherDefaultsAndListElementsDecodeAlike) {
    defaults_world dw;
    struct row {
        const char* type;
        const char* notation;
        const char* hex;
    };
    const row rows[] = {
        {"Wide", "{ }", "00 00"},
        {"Wide", "{ o3 TRUE, d 2 }", "20 D0"},
        {"Text", "{ a TRUE }", "20"},
        {"Nest", "{ f TRUE, inner { c 1 } }", "A4"},
        {"Many", "{ { b FALSE }, { } }", "60"},
    };
    for (int32_t rules : {U, A}) {
        for (const row& r : rows) {
            SCOPED_TRACE(std::string(rules == U ? "UNALIGNED " : "ALIGNED ") + r.type + " " + r.hex);
            EXPECT_EQ(dw.w.encode(r.type, r.notation, rules).hex, r.hex);
            std::string hex;
            for (const char* p = r.hex; *p; ++p)
                if (*p != ' ') hex += *p;
            dw.same(r.type, hex.c_str(), rules, std::strcmp(r.type, "Many") != 0);
        }
    }
    outcome wide = dw.same("Wide", "0000", U);
    EXPECT_EQ(dw.slot("Wide", wide.block, "d"), 5);
    outcome set = dw.same("Wide", "20D0", U);
    EXPECT_EQ(dw.slot("Wide", set.block, "d"), 2);
    EXPECT_EQ(dw.slot("Wide", set.block, "o3"), 1);
    outcome text = dw.same("Text", "20", U);
    EXPECT_EQ(dw.slot("Text", text.block, "c"), 2);
}

} // namespace
