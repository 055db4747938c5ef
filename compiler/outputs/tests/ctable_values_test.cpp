// The value encoder of the control table on hand-built records of the generated model: the
// octets of each kind's C representation, worked out by hand from the layout figures of the
// type (C size, length width, data offset, element stride) and, for encoded OBJECT
// IDENTIFIER values and INTEGER octets, from X.690; the REAL forms; presence masks; values
// held behind cells; bound pairs, size numbers and named-item arrays; the EBCDIC platforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/real_value.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/tests/records_fixture.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/ast/module_record.h"
#include "compiler/lex/source_lines.h"
#include "compiler/outputs/ctable_values_internal.h"

namespace {

using bytes = std::vector<uint8_t>;

bytes octets_at(const void* at, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(at);
    return bytes(p, p + n);
}

class ValueEncodingTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        ctable_state_clear();
        // A compilation run earlier in the process leaves its module list behind; messages
        // of these tests must not look up lines in it.
        module_list = nullptr;
        set_input_file_list(nullptr);
        source_lines_reset();
    }
    void TearDown() override {
        current_target = nullptr;
        RecordsTest::TearDown();
    }

    // A generated type of the kind with the layout figures given; it has a type entry.
    static gen_type* type(int32_t kind, int32_t c_size, uint16_t int_size = 0, uint16_t data_offset = 0,
                          int32_t count = 0, int32_t bound = -1) {
        gen_type* t = gen_type_new(type_info_new(0, 0));
        t->info->generated = t;
        t->kind = kind;
        t->c_size = c_size;
        t->int_size = int_size;
        t->data_offset = data_offset;
        t->count = count;
        t->bound = bound;
        t->order = 0;
        return t;
    }
    static gen_value* value(gen_type* t, void* datum = nullptr, void* data = nullptr) {
        gen_value* v = new_record<gen_value>();
        v->type = t;
        v->datum = datum;
        v->data = data;
        return v;
    }
    static void* number(int64_t n) { return num_from_int64(n); }
    static void* count(uintptr_t n) { return reinterpret_cast<void*>(n); }
    // The value builder's hexadecimal buffer {digit count, digits, 0}.
    static void* hex(const char* digits) {
        size_t n = std::strlen(digits);
        uint8_t* block = static_cast<uint8_t*>(getmem(uint32_t(4 + n + 1)));
        int32_t d = int32_t(n);
        std::memcpy(block, &d, 4);
        std::memcpy(block + 4, digits, n);
        return block;
    }
    // Encodes the value and returns its data block.
    static const uint8_t* encoded(gen_value* v) {
        value_encode(v);
        return static_cast<const uint8_t*>(encoded_value_address(v));
    }
    static const uint8_t* pointer_at(const uint8_t* at) { return static_cast<const uint8_t*>(load_address(at)); }
};

// --- Integers, BOOLEAN, ENUMERATED -------------------------------------------------------------

struct integer_case {
    const char* what;
    int32_t kind;
    int32_t width;
    int64_t value;
    bytes expected; // least significant octet first
};

TEST_F(ValueEncodingTest, IntegersAreStoredInTheirWidthLeastSignificantOctetFirst) {
    const integer_case cases[] = {
        {"-2 in 4 octets", GK_INTEGER, 4, -2, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"300 in 2 octets", GK_INTEGER, 2, 300, {0x2C, 0x01}},
        {"-128 in 1 octet", GK_INTEGER, 1, -128, {0x80}},
        {"255 unsigned in 1 octet", GK_INTEGER_UNSIGNED, 1, 255, {0xFF}},
        {"2^32 in 8 octets", GK_INTEGER, 8, int64_t(1) << 32, {0, 0, 0, 0, 1, 0, 0, 0}},
        {"-1 in 8 octets", GK_INTEGER, 8, -1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const integer_case& c : cases) {
        gen_value* v = value(type(c.kind, c.width, uint16_t(c.width)), number(c.value));
        EXPECT_EQ(octets_at(encoded(v), c.expected.size()), c.expected) << c.what;
    }
}

TEST_F(ValueEncodingTest, BooleanAndEnumeratedAndNull) {
    gen_value* yes = value(type(GK_BOOLEAN, 1), count(1));
    gen_value* no = value(type(GK_BOOLEAN, 1), nullptr);
    EXPECT_EQ(octets_at(encoded(yes), 1), bytes{0x01});
    EXPECT_EQ(octets_at(encoded(no), 1), bytes{0x00});

    named_item item{};
    item.value = *num_from_int64(3);
    EXPECT_EQ(octets_at(encoded(value(type(GK_ENUMERATED, 4, 4), &item)), 4), (bytes{0x03, 0, 0, 0}));
    item.value = *num_from_int64(200);
    EXPECT_EQ(octets_at(encoded(value(type(GK_ENUMERATED_UNSIGNED, 1, 1), &item)), 1), bytes{0xC8});

    EXPECT_EQ(octets_at(encoded(value(type(GK_NULL, 1))), 1), bytes{0x00});
}

TEST_F(ValueEncodingTest, HugeIntegerIsLengthAndFewestTwosComplementOctets) {
    struct huge_case {
        int64_t value;
        bytes octets;
    } cases[] = {{0, {0x00}}, {127, {0x7F}}, {128, {0x00, 0x80}}, {-128, {0x80}}, {-129, {0xFF, 0x7F}},
                 {256, {0x01, 0x00}}};
    for (const huge_case& c : cases) {
        // {u32 length; pointer at 8}
        gen_value* v = value(type(GK_HUGE_INTEGER, 16, 4, 8), number(c.value));
        const uint8_t* at = encoded(v);
        EXPECT_EQ(octets_at(at, 4), (bytes{uint8_t(c.octets.size()), 0, 0, 0})) << c.value;
        EXPECT_EQ(octets_at(pointer_at(at + 8), c.octets.size()), c.octets) << c.value;
    }
}

// --- Bit and octet strings ---------------------------------------------------------------------

TEST_F(ValueEncodingTest, BitStringForms) {
    // '1011'B: hexadecimal text "B", 4 bits.
    // Kind 1, 2 octets: "B" left-aligned to four digits is 0xB000.
    EXPECT_EQ(octets_at(encoded(value(type(GK_BIT_STRING_PADDED_INT, 2, 2), count(4), hex("B"))), 2),
              (bytes{0x00, 0xB0}));
    // Kind 2, 5 octets in line.
    EXPECT_EQ(octets_at(encoded(value(type(GK_BIT_STRING_PADDED, 5), count(36), hex("F0A5C3"))), 5),
              (bytes{0xF0, 0xA5, 0xC3, 0x00, 0x00}));
    // Kind 3: {u32 length in bits; pointer at 8}.
    const uint8_t* unbounded = encoded(value(type(GK_BIT_STRING_UNBOUNDED, 16, 4, 8), count(4), hex("B")));
    EXPECT_EQ(octets_at(unbounded, 4), (bytes{0x04, 0, 0, 0}));
    EXPECT_EQ(octets_at(pointer_at(unbounded + 8), 1), bytes{0xB0});
    // A single bit keeps its octet.
    const uint8_t* one_bit = encoded(value(type(GK_BIT_STRING_UNBOUNDED, 16, 4, 8), count(1), hex("8")));
    EXPECT_EQ(octets_at(one_bit, 4), (bytes{0x01, 0, 0, 0}));
    ASSERT_NE(pointer_at(one_bit + 8), nullptr);
    EXPECT_EQ(octets_at(pointer_at(one_bit + 8), 1), bytes{0x80});
    // No bits: no data block.
    const uint8_t* empty = encoded(value(type(GK_BIT_STRING_UNBOUNDED, 16, 4, 8), count(0), nullptr));
    EXPECT_EQ(pointer_at(empty + 8), nullptr);
    // Kind 4: {u16 length in bits; octets in line at 2}, cut to the bound of 12 bits.
    const uint8_t* varying = encoded(value(type(GK_BIT_STRING_VARYING, 4, 2, 2, 0, 12), count(16), hex("ABCD")));
    EXPECT_EQ(octets_at(varying, 4), (bytes{0x0C, 0x00, 0xAB, 0xC0}));
}

TEST_F(ValueEncodingTest, OctetStringForms) {
    // Kind 20: {u32 length; pointer at 8}.
    const uint8_t* unbounded = encoded(value(type(GK_OCTET_STRING_UNBOUNDED, 16, 4, 8), count(4), hex("DEADBEEF")));
    EXPECT_EQ(octets_at(unbounded, 4), (bytes{0x04, 0, 0, 0}));
    EXPECT_EQ(octets_at(pointer_at(unbounded + 8), 4), (bytes{0xDE, 0xAD, 0xBE, 0xEF}));
    // Kind 21: {u16 length; octets at 2}.
    const uint8_t* varying = encoded(value(type(GK_OCTET_STRING_VARYING, 6, 2, 2, 0, 4), count(2), hex("0102")));
    EXPECT_EQ(octets_at(varying, 4), (bytes{0x02, 0x00, 0x01, 0x02}));
    // Kind 68: the octets in line, the rest zero.
    EXPECT_EQ(octets_at(encoded(value(type(GK_OCTET_STRING_PADDED, 4, 0, 0, 0, 4), count(2), hex("0A0B"))), 4),
              (bytes{0x0A, 0x0B, 0x00, 0x00}));
    // Kind 31: a pointer to the first node {next; u32 length at 8; pointer to the octets at 16}.
    gen_type* linked = type(GK_OCTET_STRING_UNBOUNDED_LINKED, 8, 4, 16);
    gen_value* v = value(linked, count(3), hex("112233"));
    value_encode(v);
    const uint8_t* node = static_cast<const uint8_t*>(encoded_value_address(v));
    EXPECT_EQ(pointer_at(static_cast<const uint8_t*>(v->encoded)), node); // the cell holds the node
    EXPECT_EQ(pointer_at(node), nullptr);
    EXPECT_EQ(octets_at(node + 8, 4), (bytes{0x03, 0, 0, 0}));
    EXPECT_EQ(octets_at(pointer_at(node + 16), 3), (bytes{0x11, 0x22, 0x33}));
}

// --- Character strings -------------------------------------------------------------------------

TEST_F(ValueEncodingTest, FixedSizeStringIsPaddedWithBlanks) {
    gen_value* v = value(type(GK_CHAR_STRING_PADDED, 10, 0, 0, 0, 10), dupstr("ab"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(encoded(v)), 10), "ab        ");
}

TEST_F(ValueEncodingTest, CharacterStringForms) {
    // Kind 23: {u16 length; characters at 2}.
    const uint8_t* varying = encoded(value(type(GK_CHAR_STRING_VARYING, 12, 2, 2, 0, 10), dupstr("xyz")));
    EXPECT_EQ(octets_at(varying, 5), (bytes{0x03, 0x00, 'x', 'y', 'z'}));
    // Kind 24: the NUL-terminated text, at most the fixed length minus one characters.
    const uint8_t* nullterm = encoded(value(type(GK_CHAR_STRING_NULLTERM, 4, 0, 0, 0, 4), dupstr("abcdef")));
    EXPECT_EQ(octets_at(nullterm, 4), (bytes{'a', 'b', 'c', 0}));
    // Kind 25: {u32 length; pointer at 8 to the text and its zero}; the empty text has none.
    const uint8_t* unbounded = encoded(value(type(GK_CHAR_STRING_UNBOUNDED, 16, 4, 8), dupstr("hi")));
    EXPECT_EQ(octets_at(unbounded, 4), (bytes{0x02, 0, 0, 0}));
    EXPECT_EQ(octets_at(pointer_at(unbounded + 8), 3), (bytes{'h', 'i', 0}));
    const uint8_t* empty = encoded(value(type(GK_CHAR_STRING_UNBOUNDED, 16, 4, 8), dupstr("")));
    EXPECT_EQ(pointer_at(empty + 8), nullptr);
    // Kind 53: {u32 count; pointer at 8 to 2-octet characters}.
    string_chars* chars = static_cast<string_chars*>(getmem(uint32_t(sizeof(string_chars) + 2 * sizeof(string_char))));
    chars->count = 2;
    string_chars_begin(chars)[0] = string_char{0, 0, 0x4E, 0x2D};
    string_chars_begin(chars)[1] = string_char{0, 0, 0x00, 0x41};
    const uint8_t* bmp = encoded(value(type(GK_BMP_STRING, 16, 4, 8), chars));
    EXPECT_EQ(octets_at(bmp, 4), (bytes{0x02, 0, 0, 0}));
    EXPECT_EQ(octets_at(pointer_at(bmp + 8), 4), (bytes{0x2D, 0x4E, 0x41, 0x00}));
    // Kind 54: 4-octet characters.
    const uint8_t* universal = encoded(value(type(GK_UNIVERSAL_STRING, 16, 4, 8), chars));
    EXPECT_EQ(octets_at(pointer_at(universal + 8), 8), (bytes{0x2D, 0x4E, 0, 0, 0x41, 0, 0, 0}));
}

// --- OBJECT IDENTIFIER -------------------------------------------------------------------------

TEST_F(ValueEncodingTest, EncodedObjectIdentifiersHoldTheContentsOctetsOfX690) {
    // X.690: { 1 2 840 113549 } has the contents octets 2A 86 48 86 F7 0D; the RELATIVE-OID
    // { 8571 3 2 } has C2 7B 03 02.
    uint64_t rsa[] = {1, 2, 840, 113549};
    const uint8_t* oid = encoded(value(type(GK_OID_ENCODED, 16, 4, 8), count(4), rsa));
    EXPECT_EQ(octets_at(oid, 4), (bytes{0x06, 0, 0, 0}));
    EXPECT_EQ(octets_at(pointer_at(oid + 8), 6), (bytes{0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D}));

    uint64_t relative[] = {8571, 3, 2};
    const uint8_t* rel = encoded(value(type(GK_RELATIVE_OID_ENCODED, 16, 4, 8), count(3), relative));
    EXPECT_EQ(octets_at(rel, 4), (bytes{0x04, 0, 0, 0}));
    EXPECT_EQ(octets_at(pointer_at(rel + 8), 4), (bytes{0xC2, 0x7B, 0x03, 0x02}));

    // With a bound the octets are in line behind the length.
    const uint8_t* bounded = encoded(value(type(GK_OID_ENCODED, 10, 2, 2, 0, 8), count(4), rsa));
    EXPECT_EQ(octets_at(bounded, 8), (bytes{0x06, 0x00, 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D}));
}

TEST_F(ValueEncodingTest, ObjectIdentifierArcForms) {
    uint64_t arcs[] = {1, 3, 6, 1};
    // Kind 26: {u16 count; arcs of 4 octets at 4}, at most the arc limit (3).
    const uint8_t* array = encoded(value(type(GK_OID_ARRAY, 16, 4, 4, 4, 3), count(4), arcs));
    EXPECT_EQ(octets_at(array, 16), (bytes{0x03, 0x00, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 6, 0, 0, 0}));
    // Kind 28: {u16 count; pointer at 8 to the arcs}.
    const uint8_t* unbounded = encoded(value(type(GK_OID_UNBOUNDED, 16, 4, 8, 4), count(4), arcs));
    EXPECT_EQ(octets_at(unbounded, 2), (bytes{0x04, 0x00}));
    EXPECT_EQ(octets_at(pointer_at(unbounded + 8), 16), (bytes{1, 0, 0, 0, 3, 0, 0, 0, 6, 0, 0, 0, 1, 0, 0, 0}));
    // Kind 27: nodes {next; arc at 8}.
    gen_value* linked = value(type(GK_OID_LINKED, 8, 4, 8, 8), count(2), arcs);
    const uint8_t* first = encoded(linked);
    EXPECT_EQ(octets_at(first + 8, 4), (bytes{1, 0, 0, 0}));
    const uint8_t* second = pointer_at(first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(octets_at(second + 8, 4), (bytes{3, 0, 0, 0}));
    EXPECT_EQ(pointer_at(second), nullptr);
}

// --- REAL --------------------------------------------------------------------------------------

// A REAL value of the form, with mantissa and exponent for the base-2 and base-10 forms.
gen_value* real_value_of(gen_type* t, int32_t form, int64_t mantissa = 0, int64_t exponent = 0) {
    gen_value* v = new_record<gen_value>();
    v->type = t;
    v->datum = reinterpret_cast<void*>(intptr_t(form));
    if (form == REAL_BASE_2 || form == REAL_BASE_10) {
        v->data = num_from_int64(mantissa);
        v->data2 = num_from_int64(exponent);
    }
    return v;
}

TEST_F(ValueEncodingTest, RealAsDecimalText) {
    struct text_case {
        int32_t form;
        int64_t mantissa, exponent;
        const char* text;
    } cases[] = {
        {REAL_PLUS_INFINITY, 0, 0, "PLUS_INFINITY"}, {REAL_MINUS_INFINITY, 0, 0, "MINUS_INFINITY"},
        {REAL_NOT_A_NUMBER, 0, 0, "NOT_A_NUMBER"},   {REAL_MINUS_ZERO, 0, 0, "-0"},
        {REAL_ZERO, 0, 0, "0"},                      {REAL_BASE_10, 314, -2, "314.E-2"},
        {REAL_BASE_2, 5, -1, "2.5"},                 {REAL_BASE_2, 1, 30, "1.07374e+09"},
    };
    for (const text_case& c : cases) {
        gen_value* v = real_value_of(type(GK_REAL_DECIMAL, 8), c.form, c.mantissa, c.exponent);
        EXPECT_STREQ(reinterpret_cast<const char*>(encoded(v)), c.text);
    }
}

TEST_F(ValueEncodingTest, RealAsDoubleAndFloat) {
    auto as_double = [&](int32_t form, int64_t m = 0, int64_t e = 0) {
        double d;
        std::memcpy(&d, encoded(real_value_of(type(GK_REAL, 8, 8), form, m, e)), 8);
        return d;
    };
    auto as_float = [&](int32_t form, int64_t m = 0, int64_t e = 0) {
        float f;
        std::memcpy(&f, encoded(real_value_of(type(GK_REAL, 4, 4), form, m, e)), 4);
        return f;
    };
    // The infinities are the IEEE infinities, as the run-time holds them.
    EXPECT_EQ(as_double(REAL_MINUS_INFINITY), -HUGE_VAL);
    EXPECT_EQ(as_double(REAL_PLUS_INFINITY), HUGE_VAL);
    EXPECT_EQ(as_float(REAL_MINUS_INFINITY), -HUGE_VALF);
    EXPECT_EQ(as_float(REAL_PLUS_INFINITY), HUGE_VALF);
    EXPECT_EQ(as_double(REAL_BASE_2, 9007199254740991, 971), 1.7976931348623157e308);
    EXPECT_EQ(as_double(REAL_BASE_2, 5, -1), 2.5);
    EXPECT_EQ(as_double(REAL_BASE_10, 314, -2), 3.14);
    EXPECT_EQ(as_float(REAL_BASE_10, 314, -2), 3.14f);
    EXPECT_EQ(as_double(REAL_ZERO), 0.0);
    // Decimal values beyond the form's range read as the C library reads them.
    EXPECT_EQ(as_double(REAL_BASE_10, -1, 400), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(as_double(REAL_BASE_10, 1, -400), 0.0);
    EXPECT_EQ(as_float(REAL_BASE_10, 1, 50), std::numeric_limits<float>::infinity());
    double minus_zero = as_double(REAL_MINUS_ZERO);
    EXPECT_EQ(minus_zero, 0.0);
    EXPECT_TRUE(std::signbit(minus_zero));
    // NOT-A-NUMBER: sign 1, every exponent bit 1, the top mantissa bit 1, nothing else.
    double nan = as_double(REAL_NOT_A_NUMBER);
    uint64_t bits;
    std::memcpy(&bits, &nan, 8);
    EXPECT_EQ(bits, 0xFFF8000000000000u);
    float fnan = as_float(REAL_NOT_A_NUMBER);
    uint32_t fbits;
    std::memcpy(&fbits, &fnan, 4);
    EXPECT_EQ(fbits, 0xFFC00000u);
}

TEST_F(ValueEncodingTest, MixedRealHoldsAFormWordAndADoubleOrText) {
    // {u8 form; value at 8}
    const uint8_t* binary = encoded(real_value_of(type(GK_REAL_MIXED, 16, 1, 8), REAL_BASE_2, 3, 1));
    EXPECT_EQ(binary[0], 0);
    double d;
    std::memcpy(&d, binary + 8, 8);
    EXPECT_EQ(d, 6.0);
    const uint8_t* decimal = encoded(real_value_of(type(GK_REAL_MIXED, 16, 1, 8), REAL_BASE_10, 15, -1));
    EXPECT_EQ(decimal[0], 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(pointer_at(decimal + 8)), "15.E-1");
}

// --- Structures --------------------------------------------------------------------------------

// A SET/SEQUENCE/CHOICE type of the kind whose fields have the types and offsets given;
// field i has presence bit `slots[i]`.
gen_type* structure_of(int32_t kind, int32_t c_size, uint16_t int_size, const std::vector<gen_type*>& types,
                       const std::vector<int32_t>& offsets, const std::vector<uint16_t>& slots) {
    gen_type* t = gen_type_new(type_info_new(0, 0));
    t->kind = kind;
    t->c_size = c_size;
    t->int_size = int_size;
    t->order = 0;
    structure_info* s = new_record<structure_info>();
    s->owner = t;
    s->field_count = int32_t(types.size());
    s->fields = gen_field_array_new(s->field_count);
    for (size_t i = 0; i < types.size(); ++i) {
        s->fields[i].type = types[i];
        s->fields[i].offset = offsets[i];
        s->fields[i].slot = i < slots.size() ? slots[i] : GEN_FIELD_NO_SLOT;
        s->fields[i].number = int32_t(i);
    }
    t->detail = s;
    return t;
}

// SEQUENCE { c0 BOOLEAN OPTIONAL, ... } of n components with presence bits 0 to n-1, a mask
// of `mask_width` octets and the BOOLEANs right behind it; its value with the components
// `present` given (TRUE).
const uint8_t* optional_booleans_value(int n, uint16_t mask_width, const std::vector<int>& present) {
    std::vector<gen_type*> types;
    std::vector<int32_t> offsets;
    std::vector<uint16_t> slots;
    for (int i = 0; i < n; ++i) {
        gen_type* b = gen_type_new(type_info_new(0, 0));
        b->kind = GK_BOOLEAN;
        b->c_size = 1;
        types.push_back(b);
        offsets.push_back(mask_width + i);
        slots.push_back(uint16_t(i));
    }
    gen_type* sequence = structure_of(GK_SEQUENCE, mask_width + n, mask_width, types, offsets, slots);
    gen_value** fields = static_cast<gen_value**>(getmem(uint32_t(n) * uint32_t(sizeof(gen_value*))));
    for (int i : present) {
        fields[i] = new_record<gen_value>();
        fields[i]->type = types[size_t(i)];
        fields[i]->datum = reinterpret_cast<void*>(uintptr_t(1));
    }
    gen_value* v = new_record<gen_value>();
    v->type = sequence;
    v->datum = fields;
    value_encode(v);
    return static_cast<const uint8_t*>(encoded_value_address(v));
}

TEST_F(ValueEncodingTest, PresenceMaskOfTenOptionalComponentsInTwoOctets) {
    // Ten components, a 2-octet integer mask: presence bit n is the mask bit 15 - n.
    struct mask_case {
        std::vector<int> present;
        uint16_t mask;
    } cases[] = {{{0}, 0x8000}, {{9}, 0x0040}, {{0, 1, 9}, 0xC040}, {{}, 0x0000}};
    for (const mask_case& c : cases) {
        const uint8_t* at = optional_booleans_value(10, 2, c.present);
        uint16_t mask = uint16_t(at[0] | at[1] << 8);
        EXPECT_EQ(mask, c.mask);
        for (int i = 0; i < 10; ++i) {
            bool present = std::find(c.present.begin(), c.present.end(), i) != c.present.end();
            EXPECT_EQ(at[2 + i], present ? 1 : 0) << "component " << i;
        }
    }
}

TEST_F(ValueEncodingTest, PresenceMaskWiderThanFourOctetsIsAnOctetArray) {
    // 40 components with bits: a 5-octet mask, bit 0 the top bit of the first octet.
    EXPECT_EQ(octets_at(optional_booleans_value(40, 5, {0, 10, 39}), 5), (bytes{0x80, 0x20, 0x00, 0x00, 0x01}));
}

TEST_F(ValueEncodingTest, RemovedComponentsAreSkipped) {
    gen_type* kept = type(GK_INTEGER, 4, 4);
    gen_type* removed = type(GK_INTEGER, 4, 4);
    removed->info->directives[1] |= 0x4; // REMOVE
    gen_type* sequence = structure_of(GK_SEQUENCE, 8, 0, {kept, removed}, {0, 4}, {});
    gen_value** fields = static_cast<gen_value**>(getmem(2 * sizeof(gen_value*)));
    fields[0] = value(kept, number(7));
    fields[1] = value(removed, number(9));
    EXPECT_EQ(octets_at(encoded(value(sequence, fields)), 8), (bytes{7, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ValueEncodingTest, ChoiceSelectorAndAlternative) {
    gen_type* a = type(GK_BOOLEAN, 1);
    gen_type* b = type(GK_INTEGER, 4, 4);
    // CHOICE { a BOOLEAN, b INTEGER }: {u32 selector; alternative at 4}.
    gen_type* choice = structure_of(GK_CHOICE, 8, 4, {a, b}, {4, 4}, {});
    choice->data_offset = 4;
    const structure_info* s = static_cast<const structure_info*>(choice->detail);
    gen_value* v = value(choice, value(b, number(-1)), &s->fields[1]);
    v->extra = 1; // the second alternative
    EXPECT_EQ(octets_at(encoded(v), 8), (bytes{0x02, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(ValueEncodingTest, ValuesFollowTheirFieldsIntoCanonicalOrder) {
    // CHOICE { a BOOLEAN, b INTEGER } whose value chose b (built at position 1), then put into
    // canonical order b, a: the value still writes b's INTEGER.
    gen_type* a = type(GK_BOOLEAN, 1);
    gen_type* b = type(GK_INTEGER, 4, 4);
    gen_type* choice = structure_of(GK_CHOICE, 8, 4, {a, b}, {4, 4}, {});
    structure_info* s = static_cast<structure_info*>(choice->detail);
    gen_value* v = value(choice, value(b, number(258)), &s->fields[1]);
    v->extra = 0; // b is the first alternative in canonical order
    std::swap(s->fields[0], s->fields[1]);
    s->flags |= STRUCTURE_REORDERED;
    EXPECT_EQ(octets_at(encoded(v), 8), (bytes{1, 0, 0, 0, 0x02, 0x01, 0, 0}));

    // SET { a INTEGER, b BOOLEAN } with its fields reordered (b first): each value still
    // goes to its own field's offset.
    gen_type* set = structure_of(GK_SET, 8, 0, {b, a}, {0, 4}, {});
    structure_info* t = static_cast<structure_info*>(set->detail);
    gen_value** fields = static_cast<gen_value**>(getmem(2 * sizeof(gen_value*)));
    fields[0] = value(b, number(7));
    fields[1] = value(a, count(1));
    std::swap(t->fields[0], t->fields[1]);
    t->flags |= STRUCTURE_REORDERED;
    EXPECT_EQ(octets_at(encoded(value(set, fields)), 5), (bytes{7, 0, 0, 0, 1}));
}

TEST_F(ValueEncodingTest, ChoiceValueNamingNoAlternativeIsACompilerError) {
    gen_type* a = type(GK_BOOLEAN, 1);
    gen_type* choice = structure_of(GK_CHOICE, 8, 4, {a}, {4}, {});
    gen_value* v = value(choice, value(a, count(1)), nullptr);
    const uint8_t* at = encoded(v);
    EXPECT_EQ(octets_at(at, 4), (bytes{0, 0, 0, 0}));
    EXPECT_NE(messages().find("C0013E"), std::string::npos);
}

TEST_F(ValueEncodingTest, ChoiceValueBuiltOverAnotherModelNamesItsAlternativeByName) {
    // CHOICE { i INTEGER, s BOOLEAN }, its value built over a second model of the same type
    // (as the DEFAULT-FOR-EMPTY value of a USE-UNION CHOICE is): the alternative is the field
    // of this model with the name of the value's field.
    gen_type* i = type(GK_INTEGER, 4, 4);
    gen_type* b = type(GK_BOOLEAN, 1);
    gen_type* choice = structure_of(GK_CHOICE, 8, 4, {i, b}, {4, 4}, {});
    gen_type* other = structure_of(GK_CHOICE, 8, 4, {i, b}, {4, 4}, {});
    for (gen_type* t : {choice, other}) {
        structure_info* s = static_cast<structure_info*>(t->detail);
        s->fields[0].name = "i";
        s->fields[1].name = "s";
    }
    const structure_info* built = static_cast<const structure_info*>(other->detail);
    gen_value* v = value(choice, value(b, count(1)), &built->fields[1]);
    v->extra = 1;
    EXPECT_EQ(octets_at(encoded(v), 5), (bytes{2, 0, 0, 0, 1}));
    EXPECT_EQ(messages().find("C0013E"), std::string::npos) << messages();
}

TEST_F(ValueEncodingTest, DefaultValueOfAPointerHeldTypeIsBehindACell) {
    gen_type* held = type(GK_INTEGER, 4, 4);
    held->by_pointer = 1;
    gen_value* v = value(held, number(5));
    value_encode(v);
    ASSERT_NE(v->encoded, nullptr);
    const uint8_t* data = pointer_at(static_cast<const uint8_t*>(v->encoded));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(octets_at(data, 4), (bytes{5, 0, 0, 0}));
    // The table word (the DEFAULT's aux word) is the cell's content.
    EXPECT_EQ(encoded_value_address(v), data);

    // As a component, the pointer-held value's data hangs from the component's slot.
    gen_type* sequence = structure_of(GK_SEQUENCE, 8, 0, {held}, {0}, {});
    gen_value** fields = static_cast<gen_value**>(getmem(sizeof(gen_value*)));
    fields[0] = value(held, number(6));
    const uint8_t* outer = encoded(value(sequence, fields));
    EXPECT_EQ(octets_at(pointer_at(outer), 4), (bytes{6, 0, 0, 0}));
}

TEST_F(ValueEncodingTest, ListForms) {
    gen_type* element = type(GK_INTEGER, 2, 2);
    gen_value* items = static_cast<gen_value*>(getmem(3 * sizeof(gen_value)));
    for (int i = 0; i < 3; ++i) {
        items[i].type = element;
        items[i].datum = num_from_int64(10 + i);
    }
    // Kind 17 (array): {u16 count; elements at 2, stride 2}, cut to the bound 2.
    gen_type* array = type(GK_SEQUENCE_OF_ARRAY, 6, 2, 2, 2, 2);
    array->detail = element;
    EXPECT_EQ(octets_at(encoded(value(array, count(3), items)), 6), (bytes{2, 0, 10, 0, 11, 0}));
    // Kind 19: {u32 count; pointer at 8 to the elements}.
    gen_type* unbounded = type(GK_SEQUENCE_OF_UNBOUNDED, 16, 4, 8, 2);
    unbounded->detail = element;
    const uint8_t* u = encoded(value(unbounded, count(3), items));
    EXPECT_EQ(octets_at(u, 4), (bytes{3, 0, 0, 0}));
    EXPECT_EQ(octets_at(pointer_at(u + 8), 6), (bytes{10, 0, 11, 0, 12, 0}));
    // Kind 48 (DLINKED): nodes {next; previous; element at 16}.
    gen_type* dlinked = type(GK_SEQUENCE_OF_DLINKED, 8, 4, 16, 8);
    dlinked->detail = element;
    gen_value* list = value(dlinked, count(2), items);
    const uint8_t* first = encoded(list);
    EXPECT_EQ(pointer_at(static_cast<const uint8_t*>(list->encoded)), first);
    const uint8_t* second = pointer_at(first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(pointer_at(first + 8), nullptr);
    EXPECT_EQ(pointer_at(second + 8), first);
    EXPECT_EQ(pointer_at(second), nullptr);
    EXPECT_EQ(octets_at(first + 16, 2), (bytes{10, 0}));
    EXPECT_EQ(octets_at(second + 16, 2), (bytes{11, 0}));
}

TEST_F(ValueEncodingTest, TimeStructureOfUtcAndGeneralizedTime) {
    // Eight 16-bit fields, then the universal-time flag.
    const uint8_t* utc = encoded(value(type(GK_UTC_TIME, 18), dupstr("9912312359Z")));
    EXPECT_EQ(octets_at(utc, 17), (bytes{99, 0, 12, 0, 31, 0, 23, 0, 59, 0, 0, 0, 0, 0, 0, 0, 1}));
    const uint8_t* generalized = encoded(value(type(GK_GENERALIZED_TIME, 18), dupstr("20240229120030.5-0130")));
    EXPECT_EQ(octets_at(generalized, 17),
              (bytes{0xE8, 0x07, 2, 0, 29, 0, 12, 0, 0, 0, 30, 0, 0xF4, 0x01, 0xA6, 0xFF, 0}));
    // TIME: the text and its zero.
    EXPECT_STREQ(reinterpret_cast<const char*>(encoded(value(type(GK_TIME, 1), dupstr("2024-02-29")))), "2024-02-29");
}

// --- Constraint values, named items --------------------------------------------------------------

TEST_F(ValueEncodingTest, BoundPairsOfIntegerTypes) {
    struct pair_case {
        const char* what;
        int32_t kind, width;
        const num_value* lower;
        const num_value* upper;
        bytes expected;
    } cases[] = {
        {"(1..10) in 4 octets", GK_INTEGER, 4, num_from_int64(1), num_from_int64(10), {1, 0, 0, 0, 10, 0, 0, 0}},
        {"(MIN..MAX) in 2 octets", GK_INTEGER, 2, nullptr, nullptr, {0x00, 0x80, 0xFF, 0x7F}},
        {"(MIN..MAX) unsigned 1 octet", GK_INTEGER_UNSIGNED, 1, nullptr, nullptr, {0x00, 0xFF}},
        {"(-5..MAX) in 1 octet", GK_INTEGER, 1, num_from_int64(-5), nullptr, {0xFB, 0x7F}},
    };
    // Each range as a value-range element: a block of the two bounds.
    for (const pair_case& c : cases) {
        gen_type* t = type(c.kind, c.width, uint16_t(c.width));
        constraint_node* range = new_constraint(CONSTRAINT_VALUE_RANGE);
        auto endpoint = [&](const num_value* n) {
            if (n == nullptr) return new_range_endpoint(ENDPOINT_UNBOUNDED, 0, nullptr);
            value_node* v = new_value(nullptr, nullptr);
            v->payload[0].number = num_copy(n);
            return new_range_endpoint(ENDPOINT_VALUE, 0, v);
        };
        range->operand[0].endpoint = endpoint(c.lower);
        range->operand[1].endpoint = endpoint(c.upper);
        int32_t slot = encode_bound_pair(t, range, false);
        ASSERT_GE(slot, 0) << c.what;
        EXPECT_EQ(octets_at(pointer_slot_get(slot), c.expected.size()), c.expected) << c.what;
    }
}

TEST_F(ValueEncodingTest, BoundsWithExcludedEndsAndSizesAndTheLowerBoundAlone) {
    gen_type* t = type(GK_INTEGER, 4, 4);
    constraint_node* range = new_constraint(CONSTRAINT_VALUE_RANGE);
    value_node* five = new_value(nullptr, nullptr);
    five->payload[0].number = num_from_int64(5);
    value_node* ten = new_value(nullptr, nullptr);
    ten->payload[0].number = num_from_int64(10);
    range->operand[0].endpoint = new_range_endpoint(ENDPOINT_VALUE, 1, five);
    range->operand[1].endpoint = new_range_endpoint(ENDPOINT_VALUE, 1, ten);
    // 5<..<10 is 6..9.
    EXPECT_EQ(octets_at(pointer_slot_get(encode_bound_pair(t, range, false)), 8), (bytes{6, 0, 0, 0, 9, 0, 0, 0}));
    // Inside SIZE of a string type: unsigned sizes of the target's long (4 octets).
    gen_type* string = type(GK_CHAR_STRING_UNBOUNDED, 16, 4, 8);
    range->operand[0].endpoint = new_range_endpoint(ENDPOINT_VALUE, 0, five);
    range->operand[1].endpoint = new_range_endpoint(ENDPOINT_UNBOUNDED, 0, nullptr);
    EXPECT_EQ(octets_at(pointer_slot_get(encode_bound_pair(string, range, true)), 8),
              (bytes{5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    // The PER-visible lower bound alone: one integer.
    int32_t lower = encode_bound_numbers(t, num_from_int64(-3), nullptr, false);
    EXPECT_EQ(octets_at(pointer_slot_get(lower), 4), (bytes{0xFD, 0xFF, 0xFF, 0xFF}));
    // A size number: 4 octets.
    EXPECT_EQ(octets_at(pointer_slot_get(encode_size_number(8)), 4), (bytes{8, 0, 0, 0}));
}

TEST_F(ValueEncodingTest, HugeIntegerBoundsAreTwoValuesOfTheTypeLayout) {
    gen_type* huge = type(GK_HUGE_INTEGER, 16, 4, 8);
    const uint8_t* pair = static_cast<const uint8_t*>(
        pointer_slot_get(encode_bound_numbers(huge, num_from_int64(-129), num_from_int64(128), false)));
    EXPECT_EQ(octets_at(pair, 4), (bytes{2, 0, 0, 0}));
    EXPECT_EQ(octets_at(pointer_at(pair + 8), 2), (bytes{0xFF, 0x7F}));
    EXPECT_EQ(octets_at(pair + 16, 4), (bytes{2, 0, 0, 0}));
    EXPECT_EQ(octets_at(pointer_at(pair + 24), 2), (bytes{0x00, 0x80}));
}

TEST_F(ValueEncodingTest, SingleValuesAreEncodedInTheConstrainedTypesRepresentation) {
    gen_type* t = type(GK_INTEGER, 2, 2);
    constraint_node* single = new_constraint(CONSTRAINT_SINGLE_VALUE);
    gen_value* built = value(t, number(513));
    single->operand[1].word = built;
    int32_t slot = encode_single_value(t, single, false);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(octets_at(pointer_slot_get(slot), 2), (bytes{0x01, 0x02}));
    EXPECT_EQ(pointer_slot_get(slot), encoded_value_address(built));
    // A value built for another INTEGER type (a parent's value reference held in 4 octets)
    // is written in the constrained type's 2 octets.
    constraint_node* other = new_constraint(CONSTRAINT_SINGLE_VALUE);
    other->operand[1].word = value(type(GK_INTEGER, 4, 4), number(-2));
    EXPECT_EQ(octets_at(pointer_slot_get(encode_single_value(t, other, false)), 2), (bytes{0xFE, 0xFF}));
    // Inside SIZE the number is a size of 4 octets.
    value_node* three = new_value(nullptr, nullptr);
    three->payload[0].number = num_from_int64(3);
    single->operand[0].value = three;
    EXPECT_EQ(octets_at(pointer_slot_get(encode_single_value(t, single, true)), 4), (bytes{3, 0, 0, 0}));
}

TEST_F(ValueEncodingTest, NamedItemArrays) {
    // ENUMERATED { a(0), b(5), ..., c(7) }: one array {0, 5, 7} of the target's enumeration
    // width (4); the next slot holds the address of the extension part {7}.
    gen_type* enumerated = type(GK_ENUMERATED, 1, 1);
    named_item_table* table = new_record<named_item_table>();
    table->marker = -1;
    table->count = 3;
    table->extension_count = 1;
    table->items = static_cast<named_item*>(getmem(3 * sizeof(named_item)));
    table->items[0].value = *num_from_int64(0);
    table->items[1].value = *num_from_int64(5);
    table->items[2].value = *num_from_int64(7);
    table->items[2].flags = NAMED_ITEM_EXTENSION;
    enumerated->detail = table;
    int32_t slot = encode_named_items(enumerated);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(octets_at(pointer_slot_get(slot), 12), (bytes{0, 0, 0, 0, 5, 0, 0, 0, 7, 0, 0, 0}));
    EXPECT_EQ(pointer_slot_get(slot + 1), static_cast<const uint8_t*>(pointer_slot_get(slot)) + 8);

    // INTEGER { low(-1), high(300) } of 2 octets: the root array only, no extension part.
    gen_type* integer = type(GK_INTEGER, 2, 2);
    named_item_table* numbers = new_record<named_item_table>();
    numbers->marker = -1;
    numbers->count = 2;
    numbers->items = static_cast<named_item*>(getmem(2 * sizeof(named_item)));
    numbers->items[0].value = *num_from_int64(-1);
    numbers->items[1].value = *num_from_int64(300);
    integer->detail = numbers;
    int32_t before = pointer_slot_count();
    int32_t integer_slot = encode_named_items(integer);
    EXPECT_EQ(pointer_slot_count(), before + 2);
    EXPECT_EQ(pointer_slot_get(integer_slot + 1), nullptr);
    EXPECT_EQ(octets_at(pointer_slot_get(integer_slot), 4), (bytes{0xFF, 0xFF, 0x2C, 0x01}));

    // BIT STRING { a(1), b(9) } held in 2 octets in line: every named bit 0, every other 1.
    gen_type* bits = type(GK_BIT_STRING_PADDED, 2);
    numbers->items[0].value = *num_from_int64(1);
    numbers->items[1].value = *num_from_int64(9);
    bits->detail = numbers;
    EXPECT_EQ(octets_at(pointer_slot_get(encode_named_items(bits)), 2), (bytes{0xBF, 0xBF}));

    // No named items: no slot.
    EXPECT_EQ(encode_named_items(type(GK_INTEGER, 4, 4)), -1);
}

TEST_F(ValueEncodingTest, EbcdicPlatformsAreWholeNames) {
    struct platform_case {
        const char* name;
        bool ebcdic;
    } cases[] = {{"OMVS", true}, {"OS400", true}, {"MVS", true},     {"OS400X", false},
                 {"OMVS2", false}, {"mvs", false}, {"WIN32", false}, {nullptr, false}};
    current_target = target_sizes_init();
    codegen_model model{};
    for (const platform_case& c : cases) {
        current_target->target_name = c.name;
        target_ebcdic_flag(&model, nullptr);
        EXPECT_EQ(ct.ebcdic, c.ebcdic) << (c.name != nullptr ? c.name : "(none)");
    }
}

TEST_F(ValueEncodingTest, ValuePassEncodesNamedValuesAndOnlyNeededUnnamedOnes) {
    gen_type* t = type(GK_INTEGER, 4, 4);
    codegen_model model{};
    model.values = gen_value_array_new(3);
    gen_value* values = model.values->values;
    for (int i = 0; i < 3; ++i) {
        values[i].type = t;
        values[i].datum = num_from_int64(i);
    }
    values[0].name = "named";
    // values[1] is unnamed and no constraint names it; values[2] is unnamed but a
    // single-value constraint of a SEQUENCE component names it.
    constraint_node* single = new_constraint(CONSTRAINT_SINGLE_VALUE);
    single->operand[1].word = &values[2];
    gen_type* component = type(GK_INTEGER, 4, 4);
    component->info->constraints = single;
    gen_type* sequence = structure_of(GK_SEQUENCE, 4, 0, {component}, {0}, {});
    model.types = static_cast<slot_vector*>(getmem(sizeof(slot_vector)));
    model.types->count = 1;
    model.types->slots = static_cast<void**>(getmem(sizeof(void*)));
    model.types->slots[0] = sequence;
    target_ebcdic_flag(&model, nullptr);
    EXPECT_NE(values[0].encoded, nullptr);
    EXPECT_EQ(values[1].encoded, nullptr);
    EXPECT_EQ(values[1].visited, 1);
    ASSERT_NE(values[2].encoded, nullptr);
    EXPECT_EQ(octets_at(values[2].encoded, 4), (bytes{2, 0, 0, 0}));
}

} // namespace

namespace {

class ValueKindsTest : public ValueEncodingTest {};

TEST_F(ValueKindsTest, TypeFieldSettingOfATypeThatIsNoPduWarnsAndGivesZero) {
    // A type named by an object's type field: its PDU number; without one, C0507W and 0.
    gen_type* named = type(GK_INTEGER, 4, 4);
    gen_value* setting = value(type(GK_TYPE_FIELD_SETTING, 4, 4), named);
    EXPECT_EQ(octets_at(encoded(setting), 4), (bytes{0, 0, 0, 0}));
    EXPECT_NE(messages().find("C0507W"), std::string::npos);
}

TEST_F(ValueKindsTest, OpenTypeValueHoldsThePduNumberAndTheDecodedValue) {
    // {int PDU number; {long length at 8; pointer encoding at 16}; pointer decoded at 24}: the
    // {length, encoding} record takes the alignment of its pointer, as the run-time's
    // open-type record has it.
    gen_type* inner = type(GK_INTEGER, 4, 4);
    gen_value* contained = value(inner, number(42));
    gen_value* open = value(type(GK_OPEN_TYPE, 32), count(3));
    open->data2 = contained;
    const uint8_t* at = encoded(open);
    EXPECT_EQ(octets_at(at, 24), (bytes{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const uint8_t* decoded = pointer_at(at + 24);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded, contained->encoded);
    EXPECT_EQ(octets_at(decoded, 4), (bytes{42, 0, 0, 0}));
}

TEST_F(ValueKindsTest, ContentsConstrainedValueHangsTheContainedValueFromItsSecondField) {
    // {encoded OCTET STRING at 0 (16 octets); pointer to the decoded value at 16}.
    gen_type* octets = type(GK_OCTET_STRING_UNBOUNDED, 16, 4, 8);
    gen_type* inner = type(GK_BOOLEAN, 1);
    gen_type* wrapper = gen_type_new(type_info_new(0, 0));
    wrapper->kind = GK_CONTENTS_WRAPPER;
    wrapper->c_size = 24;
    wrapper->order = 0;
    structure_info* s = new_record<structure_info>();
    s->field_count = 2;
    s->fields = gen_field_array_new(2);
    s->fields[0].type = octets;
    s->fields[0].offset = 0;
    s->fields[1].type = inner;
    s->fields[1].offset = 16;
    wrapper->detail = s;
    gen_value* v = value(wrapper);
    v->contained = value(inner, count(1));
    const uint8_t* at = encoded(v);
    const uint8_t* decoded = pointer_at(at + 16);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded[0], 1);
    EXPECT_EQ(octets_at(at, 16), bytes(16, 0));
}

TEST_F(ValueKindsTest, OneCharacterStringIsItsCodeInAnInteger) {
    string_chars* chars = static_cast<string_chars*>(getmem(uint32_t(sizeof(string_chars) + sizeof(string_char))));
    chars->count = 1;
    string_chars_begin(chars)[0] = string_char{0, 0, 0x01, 0x02};
    EXPECT_EQ(octets_at(encoded(value(type(GK_CHAR_STRING_ONECHAR, 2, 2), chars)), 2), (bytes{0x02, 0x01}));
}

TEST_F(ValueKindsTest, ValuesOfTypesWithoutATypeEntryAreLeftUnlessAConstraintNeedsThem) {
    gen_type* unlisted = type(GK_INTEGER, 4, 4);
    unlisted->order = -1;
    gen_value* v = value(unlisted, number(1));
    value_encode(v);
    EXPECT_EQ(v->encoded, nullptr);
    constraint_node* single = new_constraint(CONSTRAINT_SINGLE_VALUE);
    single->operand[1].word = v;
    int32_t slot = encode_single_value(unlisted, single, false);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(octets_at(pointer_slot_get(slot), 4), (bytes{1, 0, 0, 0}));
}

} // namespace

namespace {

class InLineRoomTest : public ValueEncodingTest {};

// A value in line in its owner never holds more than its C size: a VARYING string's length
// says what the slot holds, a NUL-terminated text keeps its zero.
TEST_F(InLineRoomTest, InLineFormsKeepWithinTheirCSize) {
    // VARYING IA5String without a bound: {u16 length; one character at 2}, C size 4.
    gen_type* varying = type(GK_CHAR_STRING_VARYING, 4, 2, 2);
    gen_type* nullterm = type(GK_CHAR_STRING_NULLTERM, 3);
    gen_type* sequence = structure_of(GK_SEQUENCE, 8, 0, {varying, nullterm}, {0, 4}, {});
    gen_value** fields = static_cast<gen_value**>(getmem(2 * sizeof(gen_value*)));
    fields[0] = value(varying, dupstr("abcdef"));
    fields[1] = value(nullterm, dupstr("wxyz"));
    EXPECT_EQ(octets_at(encoded(value(sequence, fields)), 8), (bytes{2, 0, 'a', 'b', 'w', 'x', 0, 0}));
}

} // namespace

namespace {

TEST_F(InLineRoomTest, ComponentsOutsideTheirOwnersCSizeAreNotWritten) {
    // A layout whose second component would end past the owner's 4 octets: it is left out,
    // the first is written.
    gen_type* small = type(GK_INTEGER, 2, 2);
    gen_type* wide = type(GK_INTEGER, 4, 4);
    gen_type* sequence = structure_of(GK_SEQUENCE, 4, 0, {small, wide}, {0, 2}, {});
    gen_value** fields = static_cast<gen_value**>(getmem(2 * sizeof(gen_value*)));
    fields[0] = value(small, number(0x0102));
    fields[1] = value(wide, number(-1));
    gen_value* v = value(sequence, fields);
    value_encode(v);
    EXPECT_EQ(octets_at(encoded_value_address(v), 4), (bytes{0x02, 0x01, 0, 0}));
}

} // namespace
