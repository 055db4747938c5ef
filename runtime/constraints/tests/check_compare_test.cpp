// The comparisons under the single value and range checks: huge-integer order and normal form,
// bit strings of different lengths, strings across widths, OBJECT IDENTIFIER arcs across forms
// and the violation texts, against values worked out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/constraints/check_compare.h"
#include "runtime/constraints/constraint_checker.h"
#include "runtime/constraints/tests/check_forms.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/tests/test_world.h"

namespace {

using Bytes = std::vector<unsigned char>;

int sign(int32_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

struct HugeCase {
    Bytes a, b;
    int is_unsigned;
    int expected;   // sign of the answer
};

TEST(HugeIntegerCompare, OrdersBySignLengthAndOctets) {
    const HugeCase cases[] = {
        {{0xFF}, {0x00, 0xFF}, 1, 0},       // the second operand's leading zero is dropped
        {{0x00, 0xFF}, {0xFF}, 1, 1},       // but not the first operand's
        {{0xFF}, {0xFF, 0x00}, 0, 1},       // -1 > -256
        {{0x7F}, {0x80}, 0, 1},             // 127 > -128
        {{0x80}, {0x00, 0x80}, 0, -1},      // -128 < 128
        {{0x01, 0x00}, {0x7F}, 0, 1},       // 256 > 127
        {{0x80, 0x00}, {0x80, 0x01}, 0, -1},// -32768 < -32767
        {{0x12, 0x34}, {0x12, 0x34}, 0, 0},
        {{0x12}, {0x13}, 1, -1},
    };
    for (const HugeCase& c : cases)
        EXPECT_EQ(sign(hugeint_compare(uint32_t(c.a.size()), c.a.data(), uint32_t(c.b.size()), c.b.data(),
                                       c.is_unsigned)),
                  c.expected)
            << "case " << (&c - cases);
}

struct SkipCase {
    Bytes in;
    int is_unsigned;
    Bytes out;
};

TEST(HugeIntegerCompare, SkipsRedundantOctetsInPlace) {
    const SkipCase cases[] = {
        {{0x00, 0x00, 0x80}, 0, {0x00, 0x80}},
        {{0xFF, 0xFF, 0x80}, 0, {0x80}},
        {{0xFF, 0x7F}, 0, {0xFF, 0x7F}},
        {{0x00, 0x00, 0x80}, 1, {0x80}},
        {{0x00}, 1, {0x00}},
        {{0xFF, 0xFF}, 1, {0xFF, 0xFF}},
    };
    for (const SkipCase& c : cases) {
        uint32_t length = uint32_t(c.in.size());
        const unsigned char* data = c.in.data();
        hugeint_skip_redundant(&length, &data, c.is_unsigned);
        EXPECT_EQ(Bytes(data, data + length), c.out) << "case " << (&c - cases);
        // Nothing moves: the result lies at the end of the same octets.
        EXPECT_EQ(data + length, c.in.data() + c.in.size());
    }
}

ct_type_entry bits_type(uint32_t kind, uint16_t named_bits) { return length_pointer_entry(kind, 3, named_bits); }

TEST(BitStringsDiffer, TrailingZerosCountOnlyWithNamedBits) {
    const ct_type_entry plain = bits_type(K_BIT_STRING_POINTER, 0);
    const ct_type_entry named = bits_type(K_BIT_STRING_POINTER, 5);
    const unsigned char three[] = {0xA0};              // 101
    const unsigned char nine[] = {0xA0, 0x00};         // 101000000
    const unsigned char nine_one[] = {0xA0, 0x80};     // 101000001
    EXPECT_EQ(bit_strings_differ(three, 3, &named, nine, 9, &plain), 0);
    EXPECT_EQ(bit_strings_differ(nine, 9, &plain, three, 3, &named), 0);
    EXPECT_EQ(bit_strings_differ(three, 3, &plain, nine, 9, &plain), 1);
    EXPECT_EQ(bit_strings_differ(three, 3, &named, nine_one, 9, &named), 1);
    // Equal lengths compare only the bits inside the length.
    const unsigned char a[] = {0xA7};
    const unsigned char b[] = {0xA0};
    EXPECT_EQ(bit_strings_differ(a, 3, &plain, b, 3, &plain), 0);
    EXPECT_EQ(bit_strings_differ(a, 6, &plain, b, 6, &plain), 1);
    EXPECT_EQ(bit_strings_differ(nullptr, 0, &plain, nullptr, 0, &plain), 0);
}

// A kind-4 BIT STRING form: the length in bits, then the bits inline at offset 8.
struct BitsForm {
    uint32_t length;
    uint32_t pad;
    unsigned char bits[8];
};

TEST(BitStringsDiffer, FixedFormsAgainstLengthForms) {
    TestWorld tw;
    // '1010'B held in a kind-2 array of one octet (8 bits, no SIZE) against '101000'B.
    ct_type_entry fixed = bits_type(K_BIT_STRING_ARRAY, 0);
    fixed.c_size = 1;
    ct_type_entry inline_bits = bits_type(K_BIT_STRING_INLINE, 0);
    unsigned char value[1] = {0xA0};
    BitsForm constraint{6, 0, {0xA0}};
    EXPECT_EQ(fixed_bits_differ(&tw.w, value, &fixed, &constraint, &inline_bits), 1);
    inline_bits.first_index = 3;    // named bits: trailing zero bits do not count
    EXPECT_EQ(fixed_bits_differ(&tw.w, value, &fixed, &constraint, &inline_bits), 0);
    // A kind-1 integer of two octets is read most significant octet first.
    ct_type_entry integer = bits_type(K_BIT_STRING_WORD, 0);
    integer.c_size = 2;
    uint16_t word = 0xA001;         // bits 1010000000000001
    BitsForm sixteen{16, 0, {0xA0, 0x01}};
    const ct_type_entry plain = bits_type(K_BIT_STRING_INLINE, 0);
    EXPECT_EQ(fixed_bits_differ(&tw.w, &word, &integer, &sixteen, &plain), 0);
    sixteen.bits[1] = 0x02;
    EXPECT_EQ(fixed_bits_differ(&tw.w, &word, &integer, &sixteen, &plain), 1);
}

ct_type_entry string_type(uint32_t kind, uint32_t datum) { return length_pointer_entry(kind, datum); }

TEST(StringsDiffer, NarrowAgainstWide) {
    const ct_type_entry ia5 = string_type(K_CHAR_STRING_POINTER, 22);
    const ct_type_entry utf8 = string_type(K_CHAR_STRING_POINTER, 12);
    const ct_type_entry bmp = string_type(K_BMP_STRING, 30);
    const ct_type_entry universal = string_type(K_UNIVERSAL_STRING, 28);
    const unsigned char ab[] = {'a', 'b'};
    const uint16_t ab16[] = {'a', 'b'};
    EXPECT_EQ(narrow_wide_differ(ab, 2, &ia5, ab16, 2, &bmp), 0);
    const unsigned char e_acute[] = {0xC3, 0xA9, 0x61};
    const uint16_t u_e9[] = {0xE9};
    const uint16_t u_e8[] = {0xE8};
    EXPECT_EQ(narrow_wide_differ(e_acute, 2, &utf8, u_e9, 1, &bmp), 0);
    EXPECT_EQ(narrow_wide_differ(e_acute, 2, &utf8, u_e8, 1, &bmp), 1);
    EXPECT_EQ(narrow_wide_differ(e_acute, 3, &utf8, u_e9, 1, &bmp), 1);    // an octet is left
    EXPECT_EQ(narrow_wide_differ(e_acute, 1, &utf8, u_e9, 1, &bmp), 1);    // cut sequence
    // Not UTF-8: each octet is one character.
    EXPECT_EQ(narrow_wide_differ(e_acute, 2, &ia5, u_e9, 1, &bmp), 1);
    const uint32_t ab32[] = {'a', 'b'};
    EXPECT_EQ(narrow_wide_differ(ab, 2, &ia5, ab32, 2, &universal), 0);
    EXPECT_EQ(wide_units_differ(ab16, ab32, 2), 0);
    const uint32_t ac32[] = {'a', 0x10062};
    EXPECT_EQ(wide_units_differ(ab16, ac32, 2), 1);
}

TEST(StringsDiffer, FixedLengthDropsTrailingBlanksOnly) {
    ct_type_entry fixed = string_type(K_CHAR_STRING_PADDED, 22);
    fixed.upper_bound = 4;
    ct_type_entry text = string_type(K_CHAR_STRING_NULLTERM, 22);
    text.upper_bound = 0xFFFFFFFFu;
    const char padded[4] = {'A', 'B', ' ', ' '};
    const char nul_padded[4] = {'A', 'B', '\0', '\0'};
    char ab[16] = "AB";
    EXPECT_EQ(fixed_string_differ(padded, &fixed, ab, &text), 0);
    EXPECT_NE(fixed_string_differ(nul_padded, &fixed, ab, &text), 0);
}

TEST(Utf8NextChar, DecodesLenientlyAndRefusesBrokenSequences) {
    struct {
        Bytes in;
        uint8_t ok;
        uint32_t code;
        uint32_t used;
    } cases[] = {
        {{0x41}, 1, 0x41, 1},
        {{0xC3, 0xA9}, 1, 0xE9, 2},
        {{0xE4, 0xB8, 0xAD}, 1, 0x4E2D, 3},
        {{0xC0, 0x80}, 1, 0, 2},            // overlong, accepted
        {{0xC0}, 0, 0, 0},                  // cut short
        {{0x80}, 0, 0, 0},                  // lone continuation
        {{0xC3, 0x41}, 0, 0, 0},            // no continuation octet
        {{0xFE, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, 0, 0, 0},
    };
    for (auto& c : cases) {
        uint32_t code = 0;
        uint32_t used = 9;
        EXPECT_EQ(utf8_next_char(&code, c.in.data(), c.in.size(), &used), c.ok);
        EXPECT_EQ(used, c.used);
        if (c.ok) {
            EXPECT_EQ(code, c.code);
        }
    }
}

// OBJECT IDENTIFIER forms for the arc comparisons.
using EncodedOid = LengthPointer;
ct_type_entry encoded_oid_type(uint32_t kind) { return length_pointer_entry(kind, 6); }
struct ArcArray {
    uint16_t count;
    uint16_t pad[3];
    uint32_t arcs[4];
};
ct_type_entry arc_array_type() {
    ct_type_entry t = TableBuilder::entry(K_OID_ARCS, sizeof(ArcArray));
    t.aux_word = 4;
    t.count = 4;
    t.optional_count = 8;
    return t;
}

TEST(OidArcsDiffer, ContentsAgainstArcArrays) {
    TestWorld tw;
    const ct_type_entry encoded = encoded_oid_type(K_OID_ENCODED);
    const ct_type_entry arcs = arc_array_type();
    const unsigned char c123[] = {0x2A, 0x03};
    const unsigned char c128[] = {0x81, 0x00};
    const unsigned char non_minimal[] = {0x80, 0x01};
    EncodedOid e123{2, 0, c123};
    EncodedOid e128{2, 0, c128};
    EncodedOid eloose{2, 0, non_minimal};
    ArcArray a123{3, {}, {1, 2, 3}};
    ArcArray a12{2, {}, {1, 2}};
    ArcArray a248{2, {}, {2, 48}};
    ArcArray a01{2, {}, {0, 1}};
    EXPECT_EQ(oid_arcs_differ(&tw.w, &e123, &encoded, &a123, &arcs), 0);
    EXPECT_EQ(oid_arcs_differ(&tw.w, &a123, &arcs, &e123, &encoded), 0);
    EXPECT_EQ(oid_arcs_differ(&tw.w, &e123, &encoded, &a12, &arcs), 1);
    EXPECT_EQ(oid_arcs_differ(&tw.w, &e128, &encoded, &a248, &arcs), 0);
    EXPECT_EQ(oid_arcs_differ(&tw.w, &eloose, &encoded, &a01, &arcs), 1);
    tw.w.operationFlags |= VYR_RELAXED;
    EXPECT_EQ(oid_arcs_differ(&tw.w, &eloose, &encoded, &a01, &arcs), 0);
    // A RELATIVE-OID first operand reads its contents without splitting.
    const ct_type_entry relative = encoded_oid_type(K_RELATIVE_OID_ENCODED);
    ArcArray a42{2, {}, {42, 3}};
    EXPECT_EQ(oid_arcs_differ(&tw.w, &e123, &relative, &a42, &arcs), 0);
}

TEST(OidNextArc, RefusesOverlongAndCutSubidentifiers) {
    TestWorld tw;
    const unsigned char wide[] = {0x90, 0x80, 0x80, 0x80, 0x00};   // 2^32: 33 significant bits
    const unsigned char cut[] = {0x81};
    for (const Bytes& in : {Bytes(std::begin(wide), std::end(wide)), Bytes(std::begin(cut), std::end(cut))}) {
        const unsigned char* p = in.data();
        uint64_t arc = 0;
        uint64_t second = 0;
        int error = 0;
        EXPECT_EQ(oid_next_arc(&tw.w, &p, 2, in.size(), &arc, &second, &error), 0u);
        EXPECT_EQ(error, 1);
    }
}

TEST(ViolationTexts, HexTextOfHugeIntegers) {
    TestWorld tw;
    const unsigned char x8001[] = {0x80, 0x01};
    EXPECT_STREQ(set_violation_hex(&tw.w, 2, x8001, 1), "0x08001");
    EXPECT_STREQ(set_violation_hex(&tw.w, 2, x8001, 0), "0x8001");
    const unsigned char twelve[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_STREQ(set_violation_hex(&tw.w, 12, twelve, 0), "0x0102030405060708...");
    const unsigned char ten[10] = {0xAB, 0xCD, 0xEF, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_STREQ(set_violation_hex(&tw.w, 10, ten, 0), "0xABCDEF01020304050607");
}

TEST(ViolationTexts, TextIsCutAfterTwentyCharacters) {
    TestWorld tw;
    set_violation_text(&tw.w, 19, "ABCDEFGHIJKLMNOPQRSTUVWXY", 25);
    EXPECT_STREQ(static_cast<const char*>(tw.w.values.violationArgument), "ABCDEFGHIJKLMNOPQRST...");
    EXPECT_EQ(tw.w.values.violationRow, 19);
    set_violation_text(&tw.w, 150, nullptr, 4);
    EXPECT_STREQ(tw.w.values.violationText, "");
    EXPECT_EQ(tw.w.values.violationRow, 150);
}

TEST(ViolationTexts, ObjectIdentifierText) {
    TestWorld tw;
    const ct_type_entry encoded = encoded_oid_type(K_OID_ENCODED);
    const unsigned char rsa[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D};   // 1.2.840.113549
    EncodedOid value{6, 0, rsa};
    tw.w.operation = OP_DECODE;
    set_violation_oid(&tw.w, &encoded, &value);
    EXPECT_EQ(tw.w.values.violationRow, 20);
    EXPECT_STREQ(static_cast<const char*>(tw.w.values.violationArgument), "1.2.840.113549");
    tw.w.operation = OP_CHECK;
    set_violation_oid(&tw.w, &encoded, &value);
    EXPECT_EQ(tw.w.values.violationRow, 20);
    EXPECT_EQ(tw.w.values.violationArgument, nullptr);
    // A subidentifier of more than 32 bits is written from its octets: 2^35 = 34359738368.
    const unsigned char big[] = {0x2A, 0x81, 0x80, 0x80, 0x80, 0x80, 0x00};
    EncodedOid wide{7, 0, big};
    tw.w.operation = OP_ENCODE;
    set_violation_oid(&tw.w, &encoded, &wide);
    EXPECT_STREQ(static_cast<const char*>(tw.w.values.violationArgument), "1.2.34359738368");
    // A long value stops with " ..." and at least 20 characters of room left.
    Bytes many;
    for (int i = 0; i < 60; ++i)
        many.insert(many.end(), {0x81, 0x80, 0x00});   // 16384 each
    EncodedOid longer{uint32_t(many.size()), 0, many.data()};
    set_violation_oid(&tw.w, &encoded, &longer);
    std::string text = static_cast<const char*>(tw.w.values.violationArgument);
    // Each arc is ".16384": writing stops once 20 or fewer of the 122 characters are left.
    ASSERT_GT(text.size(), 4u);
    EXPECT_EQ(text.substr(text.size() - 4), " ...");
    size_t written = text.size() - 4;
    EXPECT_GE(written, 122u - 20u);
    EXPECT_LT(written, 122u - 20u + 6u);
}

TEST(ViolationTexts, BigArcToDecimal) {
    const unsigned char zero[] = {0x00};
    const unsigned char wide[] = {0x81, 0x80, 0x80, 0x80, 0x80, 0x00};
    Bytes huge(24, 0xFF);
    huge.push_back(0x7F);           // 175 bits: no room in 160
    char out[64];
    struct {
        Bytes in;
        std::string text;
    } cases[] = {
        {Bytes(std::begin(zero), std::end(zero)), "0"},
        {Bytes(std::begin(wide), std::end(wide)), "34359738368"},
        {huge, "?"},
    };
    for (auto& c : cases) {
        const unsigned char* p = c.in.data();
        uint64_t left = c.in.size();
        uint32_t n = big_arc_to_decimal(out, sizeof out, &p, &left);
        EXPECT_EQ(std::string(out, n), c.text);
        EXPECT_EQ(left, 0u);
    }
}

TEST(OpenTypeFields, CustomLayoutBecomesTheStandardRecord) {
    // PDU number in 2 octets at 0, the encoding pair at 8, the decoded pointer at 24.
    ct_type_entry type = TableBuilder::entry(K_OPEN_TYPE, 32);
    type.count = 2 | (8 << 8) | (24 << 16);
    unsigned char form[32] = {};
    uint16_t pdu = 7;
    std::memcpy(form, &pdu, 2);
    int32_t length = 3;
    std::memcpy(form + 8, &length, 4);
    static unsigned char encoding[3] = {1, 2, 3};
    unsigned char* e = encoding;
    std::memcpy(form + 16, &e, 8);
    int decoded_value = 0;
    void* d = &decoded_value;
    std::memcpy(form + 24, &d, 8);
    VyrOpenType record{};
    EXPECT_EQ(open_type_fields(form, &type, &record), &decoded_value);
    EXPECT_EQ(record.pduNum, 7);
    EXPECT_EQ(record.encoded.length, 3);
    EXPECT_EQ(record.encoded.value, encoding);
}

} // namespace
