// Tests of the control-table access operations: name prefixes, sized integers and bits,
// UTF-8 characters and the filling of DEFAULT values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/tests/counting_allocator.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/tests/test_world.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"

namespace {

TEST(NamePrefix, SkipCases) {
    struct Case {
        std::string name;
        size_t skipped;
    };
    const Case cases[] = {
        {"ABC", 0},                                     // no prefix
        {" lead", 0},                                   // first byte 0x20: no prefix
        {std::string("\x81Name"), 1},                  // one-byte prefix
        {std::string("\x08\x05Name"), 2},             // flag 0, one value
        {std::string("\x09\x85\x03\x02Name"), 4},  // flags 0 and 3: values 0x85 0x03 and 0x02
        {std::string("\x18\x40\x07\x03Name"), 4},  // flag 0, a further byte with flag 4: two values
    };
    for (const Case& c : cases) {
        const char* name = c.name.c_str();
        EXPECT_EQ(name_prefix_skip(name), name + c.skipped) << c.name;
        EXPECT_STREQ(name_prefix_skip(name), c.name.c_str() + c.skipped);
    }
    EXPECT_STREQ(name_prefix_skip(nullptr), "<anonymous>");
    const char* empty = "";
    EXPECT_EQ(name_prefix_skip(empty), empty);
}

TEST(NamePrefix, FlagsAcrossFurtherBytes) {
    // First byte: flag 1 (0x04) and the more bit; further byte 1: flag 4 (0x40) and flag 10
    // (0x01) with its more bit; further byte 2: flag 11 (0x40).
    const char name[] = "\x14\xC1\x40\x01\x02\x03\x04Text";
    EXPECT_EQ(name_prefix_bit(name, 0), 0);
    EXPECT_EQ(name_prefix_bit(name, 1), 1);
    EXPECT_EQ(name_prefix_bit(name, 4), 1);
    EXPECT_EQ(name_prefix_bit(name, 5), 0);
    EXPECT_EQ(name_prefix_bit(name, 10), 1);
    EXPECT_EQ(name_prefix_bit(name, 11), 1);
    EXPECT_EQ(name_prefix_bit(name, 12), 0);
    EXPECT_STREQ(name_prefix_skip(name), "Text");
    // Without the more bit in the first byte no further flag counts.
    EXPECT_EQ(name_prefix_bit("\x04\x40\x01Text", 4), 0);
    EXPECT_EQ(name_prefix_bit("\x85Text", 9), 1);
    EXPECT_EQ(name_prefix_bit("Text", 0), 0);
    EXPECT_EQ(name_prefix_bit(nullptr, 0), 0);
}

TEST(NamePrefix, ValuesIndexThePrefixList) {
    TestWorld world;
    const uintptr_t list[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115,
                              116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131,
                              132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147,
                              148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163,
                              164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179,
                              180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195,
                              196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211,
                              212, 213, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223, 224, 225, 226, 227,
                              228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243};
    world->inner->namePrefixes = list;
    // Flags 0 and 3 set: values 2 and 0x81 0x05 (= 133).
    const char name[] = "\x09\x02\x81\x05Name";
    EXPECT_EQ(name_prefix_value(world.get(), name, 0), 102u);
    EXPECT_EQ(name_prefix_value(world.get(), name, 3), 233u);
    EXPECT_EQ(name_prefix_value(world.get(), "\x85Name", 7), 105u);
}

TEST(SizedIntegers, WidthsReadAndSignExtend) {
    const unsigned char bytes[8] = {0xFE, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x80};
    EXPECT_EQ(get_uint_sized(bytes, 0), 0xFEu);
    EXPECT_EQ(get_uint_sized(bytes, 1), 0xFEu);
    EXPECT_EQ(get_uint_sized(bytes, 2), 0xFFFEu);
    EXPECT_EQ(get_uint_sized(bytes, 3), 0xFFFEu);
    EXPECT_EQ(get_uint_sized(bytes, 4), 0xFFFFFFFEu);
    EXPECT_EQ(get_uint_sized(bytes, 7), 0xFFFFFFFEu);
    EXPECT_EQ(get_uint_sized(bytes, 8), 0x80000001FFFFFFFEull);
    EXPECT_EQ(get_int_sized(bytes, 1), -2);
    EXPECT_EQ(get_int_sized(bytes, 3), -2);
    EXPECT_EQ(get_int_sized(bytes, 4), -2);
    EXPECT_EQ(get_int_sized(bytes, 8), int64_t(0x80000001FFFFFFFEull));
}

TEST(SizedIntegers, StoreChecksTheWidth) {
    TestWorld world;
    uint64_t out = 0;
    EXPECT_EQ(world.call([&] { store_uint_sized(world.get(), &out, 8, 0x123456789ull, 10); }), 0);
    EXPECT_EQ(out, 0x123456789ull);
    out = 0;
    EXPECT_EQ(world.call([&] { store_uint_sized(world.get(), &out, 2, 65535, 10); }), 0);
    EXPECT_EQ(out, 65535u);
    EXPECT_EQ(world.call([&] { store_uint_sized(world.get(), &out, 2, 65536, 10); }), 10);
    EXPECT_EQ(world.message().rfind("E0023E: Integer or enumerated value too long: ", 0), 0u) << world.message();
    EXPECT_EQ(world.call([&] { store_uint_sized(world.get(), &out, 1, 256, 10); }), 10);
    EXPECT_EQ(world.call([&] { store_uint_sized(world.get(), &out, 4, 0x100000000ull, 10); }), 10);
    EXPECT_EQ(world.call([&] { store_uint_sized(world.get(), &out, 3, 1, 10); }), 15);
    EXPECT_EQ(world.message(), "E0030S: Unknown size 3.\n");
}

// With an error function that returns (one that collects findings), a value too wide for its
// width is reported with the value and its low part stored; no octet beyond the width is
// written.
TEST(SizedIntegers, StoreReportsAndKeepsTheLowPartWhenTheErrorFunctionReturns) {
    TestWorld world;
    static int32_t seen_message = 0;
    static uint64_t seen_value = 0;
    static int calls = 0;
    seen_message = 0;
    seen_value = 0;
    calls = 0;
    world.get()->errorHandler = [](VyrGlobal*, int32_t message, const void* argument) {
        ++calls;
        seen_message = message;
        seen_value = *static_cast<const uint64_t*>(argument);
    };
    struct Case {
        uint32_t width;
        uint64_t value;
        unsigned char stored[8];
    };
    const Case cases[] = {
        {1, 0x1AB, {0xAB, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {2, 0x12345, {0x45, 0x23, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {4, 0x1122334455ull, {0x55, 0x44, 0x33, 0x22, 0xEE, 0xEE, 0xEE, 0xEE}},
    };
    for (const Case& c : cases) {
        unsigned char out[8];
        std::memset(out, 0xEE, sizeof out);
        int before = calls;
        EXPECT_EQ(world.call([&] { store_uint_sized(world.get(), out, c.width, c.value, 10); }), 0);
        EXPECT_EQ(calls, before + 1) << "width " << c.width;
        EXPECT_EQ(seen_message, 10) << "width " << c.width;
        EXPECT_EQ(seen_value, c.value) << "width " << c.width;
        EXPECT_EQ(std::memcmp(out, c.stored, sizeof out), 0) << "width " << c.width;
    }
    // A value that fits raises nothing.
    unsigned char out[8];
    std::memset(out, 0xEE, sizeof out);
    int before = calls;
    EXPECT_EQ(world.call([&] { store_uint_sized(world.get(), out, 2, 0xFFFF, 10); }), 0);
    EXPECT_EQ(calls, before);
    const unsigned char fitted[8] = {0xFF, 0xFF, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(std::memcmp(out, fitted, sizeof out), 0);
}

// A bit beyond an integer mask's width reads as clear and is never written, whatever the
// octets after the mask hold.
TEST(SizedBits, BitsBeyondAnIntegerMaskAreOutside) {
    struct Case {
        uint32_t width;
        uint32_t bit;
    };
    const Case cases[] = {{1, 8}, {1, 15}, {2, 16}, {2, 23}, {4, 32}, {4, 39}, {4, 1000}};
    for (const Case& c : cases) {
        unsigned char block[16];
        std::memset(block, 0, sizeof block);
        std::memset(block + c.width, 0xFF, sizeof block - c.width);
        EXPECT_EQ(test_bit_sized(block, c.bit, c.width), 0) << c.width << "/" << c.bit;
        unsigned char before[16];
        std::memcpy(before, block, sizeof block);
        set_bit_sized(block, c.bit, c.width);
        EXPECT_EQ(std::memcmp(block, before, sizeof block), 0) << c.width << "/" << c.bit;
        std::memset(block, 0xFF, sizeof block);
        std::memset(block, 0, c.width);
        clear_bit_sized(block, c.bit, c.width);
        for (uint32_t i = 0; i < c.width; ++i)
            EXPECT_EQ(block[i], 0) << c.width << "/" << c.bit;
        for (uint32_t i = c.width; i < sizeof block; ++i)
            EXPECT_EQ(block[i], 0xFF) << c.width << "/" << c.bit;
    }
}

TEST(SizedBits, IntegerMasksAndOctetArrays) {
    uint16_t mask16 = 0x8000;
    EXPECT_EQ(test_bit_sized(&mask16, 0, 2), 1);
    EXPECT_EQ(test_bit_sized(&mask16, 1, 2), 0);
    uint32_t mask32 = 0;
    set_bit_sized(&mask32, 31, 4);
    EXPECT_EQ(mask32, 1u);
    set_bit_sized(&mask32, 0, 4);
    EXPECT_EQ(mask32, 0x80000001u);
    uint8_t octets[3] = {0, 0, 0};
    set_bit_sized(octets, 9, 3);
    EXPECT_EQ(octets[1], 0x40);
    EXPECT_EQ(test_bit_sized(octets, 9, 3), 1);
    EXPECT_EQ(test_bit_sized(octets, 8, 3), 0);
    uint8_t one = 0x01;
    EXPECT_EQ(test_bit_sized(&one, 7, 1), 1);
}

TEST(SizedBits, ClearLeavesTheOtherBits) {
    uint32_t mask32 = 0x80000001u;
    clear_bit_sized(&mask32, 0, 4);
    EXPECT_EQ(mask32, 1u);
    clear_bit_sized(&mask32, 32, 4);  // beyond the integer: nothing changes
    EXPECT_EQ(mask32, 1u);
    uint16_t mask16 = 0xFFFF;
    clear_bit_sized(&mask16, 15, 2);
    EXPECT_EQ(mask16, 0xFFFEu);
    uint8_t mask8 = 0xFF;
    clear_bit_sized(&mask8, 1, 1);
    EXPECT_EQ(mask8, 0xBF);
    uint8_t octets[3] = {0xFF, 0xFF, 0xFF};
    clear_bit_sized(octets, 9, 3);
    EXPECT_EQ(octets[0], 0xFF);
    EXPECT_EQ(octets[1], 0xBF);
    EXPECT_EQ(octets[2], 0xFF);
}

TEST(Utf8, CountCharacters) {
    const unsigned char e_acute_a[] = {0xC3, 0xA9, 0x41};
    EXPECT_EQ(utf8_char_count(e_acute_a, 3), 2u);
    const unsigned char stray[] = {0x80};
    EXPECT_EQ(utf8_char_count(stray, 1), 0u);
    EXPECT_EQ(utf8_char_count(e_acute_a, 0), 0u);
    EXPECT_EQ(utf8_char_count(e_acute_a, 1), 0u);   // truncated sequence
    const unsigned char bad_follow[] = {0xC3, 0x41};
    EXPECT_EQ(utf8_char_count(bad_follow, 2), 0u);
    const unsigned char smile[] = {0xF0, 0x9F, 0x98, 0x80, 'x'};
    EXPECT_EQ(utf8_char_count(smile, 5), 2u);
    const unsigned char eight_ones[] = {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
    EXPECT_EQ(utf8_char_count(eight_ones, 8), 0u);
}

// The boundaries of well-formed UTF-8: each first and last code point of a length, and each
// form that a looser reading of the lead octet's bits would take (overlong, surrogate, above
// U+10FFFF, five and six octets, cut short).
TEST(Utf8, WellFormedSequences) {
    struct Case {
        const char* label;
        std::vector<unsigned char> octets;
        uint32_t length; // 0: refused
        uint32_t code;
    };
    const Case cases[] = {
        {"U+0000", {0x00}, 1, 0x00},
        {"U+007F", {0x7F}, 1, 0x7F},
        {"U+0080", {0xC2, 0x80}, 2, 0x80},
        {"U+07FF", {0xDF, 0xBF}, 2, 0x7FF},
        {"U+0800", {0xE0, 0xA0, 0x80}, 3, 0x800},
        {"U+D7FF", {0xED, 0x9F, 0xBF}, 3, 0xD7FF},
        {"U+E000", {0xEE, 0x80, 0x80}, 3, 0xE000},
        {"U+FFFF", {0xEF, 0xBF, 0xBF}, 3, 0xFFFF},
        {"U+10000", {0xF0, 0x90, 0x80, 0x80}, 4, 0x10000},
        {"U+10FFFF", {0xF4, 0x8F, 0xBF, 0xBF}, 4, 0x10FFFF},
        {"lone continuation", {0x80}, 0, 0},
        {"overlong NUL", {0xC0, 0x80}, 0, 0},
        {"overlong U+007F", {0xC1, 0xBF}, 0, 0},
        {"overlong U+07FF", {0xE0, 0x9F, 0xBF}, 0, 0},
        {"overlong U+FFFF", {0xF0, 0x8F, 0xBF, 0xBF}, 0, 0},
        {"surrogate U+D800", {0xED, 0xA0, 0x80}, 0, 0},
        {"surrogate U+DFFF", {0xED, 0xBF, 0xBF}, 0, 0},
        {"U+110000", {0xF4, 0x90, 0x80, 0x80}, 0, 0},
        {"lead F5", {0xF5, 0x80, 0x80, 0x80}, 0, 0},
        {"five octets", {0xF8, 0x88, 0x80, 0x80, 0x80}, 0, 0},
        {"six octets", {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, 0, 0},
        {"FF", {0xFF}, 0, 0},
        {"cut after two of three", {0xE2, 0x82}, 0, 0},
        {"third octet no continuation", {0xE2, 0x82, 0x41}, 0, 0},
    };
    TestWorld world;
    for (const Case& c : cases) {
        uint32_t code = 0xFFFFFFFFu;
        EXPECT_EQ(utf8_sequence_decode(c.octets.data(), c.octets.size(), &code), c.length) << c.label;
        if (c.length != 0) {
            EXPECT_EQ(code, c.code) << c.label;
        }
        EXPECT_EQ(utf8_char_count(c.octets.data(), c.octets.size()), c.length != 0 ? 1u : 0u) << c.label;
        uint32_t wide = 0, length = 0;
        EXPECT_EQ(rt_utf8_decode_char(world.get(), &wide, c.octets.data(), c.octets.size(), 4, &length),
                  c.length != 0 ? 1 : 0)
            << c.label;
    }
    const std::pair<unsigned char, uint32_t> leads[] = {{0x7F, 1}, {0x80, 0}, {0xBF, 0}, {0xC1, 0}, {0xC2, 2},
                                                        {0xDF, 2}, {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF4, 4},
                                                        {0xF5, 0}, {0xF8, 0}, {0xFC, 0}, {0xFF, 0}};
    for (const auto& [lead, octets] : leads)
        EXPECT_EQ(utf8_lead_octets(lead), octets) << int(lead);
}

TEST(Utf8, DecodeOneCharacter) {
    TestWorld world;
    const unsigned char smile[] = {0xF0, 0x9F, 0x98, 0x80};
    uint32_t wide = 0, length = 0;
    EXPECT_EQ(rt_utf8_decode_char(world.get(), &wide, smile, 4, 4, &length), 1);
    EXPECT_EQ(wide, 0x1F600u);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(rt_utf8_decode_char(world.get(), &wide, smile, 3, 4, &length), 0);
    uint16_t narrow = 0;
    EXPECT_EQ(world.call([&] { rt_utf8_decode_char(world.get(), &narrow, smile, 4, 2, &length); }), 10);
    EXPECT_EQ(world.message(), "E0261E: Character code too long: 128512.\n");
    const unsigned char e_acute[] = {0xC3, 0xA9};
    uint8_t byte = 0;
    EXPECT_EQ(rt_utf8_decode_char(world.get(), &byte, e_acute, 2, 1, &length), 1);
    EXPECT_EQ(byte, 0xE9);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(rt_utf8_decode_char(world.get(), nullptr, e_acute, 2, 1, &length), 0);
    const unsigned char bad[] = {0xC3, 0x41};
    EXPECT_EQ(rt_utf8_decode_char(world.get(), &byte, bad, 2, 1, &length), 0);
    EXPECT_EQ(length, 0u);
}

// Outer ::= SEQUENCE { a INTEGER, b INTEGER DEFAULT 5, c INTEGER DEFAULT 7 } with a one-octet
// presence mask: bit 0 for b, bit 1 for c.
struct OuterValue {
    uint8_t mask;
    int32_t a;
    int32_t b;
    int32_t c;
};

TEST(FillDefaults, AbsentDefaultIntegerGetsItsValue) {
    static const int32_t five = 5, seven = 7;
    TableBuilder tb;
    uint16_t integer = tb.add_type(TableBuilder::entry(K_INTEGER, 4, "INTEGER"));
    tb.type(integer).aux_word = 4;
    uint16_t aux_b = tb.add_aux({reinterpret_cast<ct_aux_word>("b"), reinterpret_cast<ct_aux_word>(&five)});
    uint16_t aux_c = tb.add_aux({reinterpret_cast<ct_aux_word>(&seven)});
    uint16_t first = tb.add_fields({
        TableBuilder::field(offsetof(OuterValue, a), integer),
        TableBuilder::field(offsetof(OuterValue, b), integer, 0, FF_OPTIONAL | FF_DEFAULT | FF_NAME_FIRST, aux_b),
        TableBuilder::field(offsetof(OuterValue, c), integer, 1, FF_OPTIONAL | FF_DEFAULT, aux_c),
    });
    ct_type_entry outer = TableBuilder::entry(K_SEQUENCE, sizeof(OuterValue), "Outer");
    outer.count = 3;
    outer.first_index = first;
    outer.aux_word = 1;
    uint16_t outer_index = tb.add_type(outer);
    tb.add_pdu(outer_index);
    TestWorld world(tb.build());

    OuterValue v{};
    v.a = 1;
    v.mask = 0x40;   // c present
    v.c = 99;
    fill_default_values(world.get(), &tb.type(outer_index), &v, 0);
    EXPECT_EQ(v.a, 1);
    EXPECT_EQ(v.b, 5);
    EXPECT_EQ(v.c, 99);

    OuterValue w{};
    fill_default_values(world.get(), &tb.type(outer_index), &w, 1);
    EXPECT_EQ(w.b, 5);
    EXPECT_EQ(w.c, 7);
}

// DEFAULT filling and freeing: a component without a presence bit (held through a pointer, or
// a linked list) gets its own copy of the default, which the free walk releases with the value;
// a component with a presence bit gets the default's bytes and stays absent, so the walk never
// reaches them. Freeing the value leaves the control table's values alone.
TEST(FillDefaults, FreeingAFilledValueLeavesTheTableAlone) {
    struct Node {
        Node* next;
        int32_t number;
    };
    struct Value {
        uint8_t mask;
        VyrLengthPointer octets;   // OCTET STRING DEFAULT 'CAFE'H (presence bit 0)
        int32_t* number;           // INTEGER DEFAULT 7, held through a pointer (no bit)
        Node* list;                // SEQUENCE OF INTEGER DEFAULT {8, 9}, linked (no bit)
    };
    static unsigned char cafe[] = {0xCA, 0xFE};
    static VyrLengthPointer cafe_value{2, cafe};
    static int32_t seven = 7;
    static Node nine{nullptr, 9};
    static Node eight{&nine, 8};
    CountingAllocator counting;
    TableBuilder tb;
    ct_type_entry integer = TableBuilder::entry(K_INTEGER, 4);
    integer.aux_word = 4;
    uint16_t t_int = tb.add_type(integer);
    ct_type_entry octets = TableBuilder::entry(K_OCTET_STRING_POINTER, sizeof(VyrLengthPointer));
    octets.aux_word = 4;
    octets.optional_count = offsetof(VyrLengthPointer, value);
    uint16_t t_octets = tb.add_type(octets);
    ct_type_entry held = integer;
    held.type_flags |= TF_POINTER;
    uint16_t t_held = tb.add_type(held);
    ct_type_entry list = TableBuilder::entry(K_SEQUENCE_OF_LINKED, sizeof(Node*));
    list.first_index = t_int;
    list.count = 4;
    list.optional_count = offsetof(Node, number);
    uint16_t t_list = tb.add_type(list);
    uint16_t aux = tb.add_aux({reinterpret_cast<ct_aux_word>(&cafe_value), reinterpret_cast<ct_aux_word>(&seven),
                               reinterpret_cast<ct_aux_word>(&eight)});
    uint16_t first = tb.add_fields({
        TableBuilder::field(offsetof(Value, octets), t_octets, 0, FF_OPTIONAL | FF_DEFAULT, aux),
        TableBuilder::field(offsetof(Value, number), t_held, -1, FF_OPTIONAL | FF_DEFAULT, uint16_t(aux + 1)),
        TableBuilder::field(offsetof(Value, list), t_list, -1, FF_OPTIONAL | FF_DEFAULT, uint16_t(aux + 2)),
    });
    ct_type_entry outer = TableBuilder::entry(K_SEQUENCE, sizeof(Value), "Outer");
    outer.count = 3;
    outer.first_index = first;
    outer.aux_word = 1;
    uint16_t t_outer = tb.add_type(outer);
    int32_t pdu = tb.add_pdu(t_outer);
    {
        TestWorld world(tb.build());
        int before = live_blocks;
        auto* value = static_cast<Value*>(world_alloc_zeroed(world.get(), sizeof(Value)));
        fill_default_values(world.get(), &world->controlTable->type_table[t_outer], value, 0);
        EXPECT_EQ(value->mask, 0);
        EXPECT_EQ(value->octets.length, 2u);
        EXPECT_EQ(value->octets.value, cafe);
        ASSERT_NE(value->number, nullptr);
        EXPECT_NE(value->number, &seven);
        EXPECT_EQ(*value->number, 7);
        ASSERT_NE(value->list, nullptr);
        EXPECT_NE(value->list, &eight);
        EXPECT_EQ(value->list->number, 8);
        ASSERT_NE(value->list->next, nullptr);
        EXPECT_NE(value->list->next, &nine);
        EXPECT_EQ(value->list->next->number, 9);
        EXPECT_EQ(value->list->next->next, nullptr);
        // The value, the number and two list nodes.
        EXPECT_EQ(live_blocks, before + 4);
        EXPECT_EQ(VyrFreePDU(world.get(), pdu, value), 0);
        EXPECT_EQ(live_blocks, before);
        EXPECT_EQ(cafe_value.value, cafe);
        EXPECT_EQ(seven, 7);
        EXPECT_EQ(eight.next, &nine);
    }
    EXPECT_EQ(live_blocks, 0);
}

} // namespace

namespace {

// The unknown-enumerator placeholder among the extension entries: by name when the block holds
// names, else by its number, the first negative one that no other enumerator uses.
TEST(UnknownEnumeratorPosition, ByNameOrByTheFirstFreeNegativeNumber) {
    static const int32_t roots[] = {-1, 0};        // -1 is a root enumerator: the placeholder is -2
    static const int32_t extensions[] = {-2, 4, 7};
    static const char* const root_names[] = {"minus", "zero"};
    static const char* const extension_names[] = {"vyr-unknown-enumerator-1", "four", "seven"};
    const ct_aux_word unnamed[] = {2, ct_aux_word(roots), 3, ct_aux_word(extensions)};
    for (bool value_order : {true, false})
        EXPECT_EQ(unknown_enumerator_position(unnamed, false, false, value_order), 0);
    const ct_aux_word named[] = {2,
                                 ct_aux_word(roots),
                                 ct_aux_word(root_names[0]),
                                 ct_aux_word(root_names[1]),
                                 3,
                                 ct_aux_word(extensions),
                                 ct_aux_word(extension_names[0]),
                                 ct_aux_word(extension_names[1]),
                                 ct_aux_word(extension_names[2])};
    EXPECT_EQ(unknown_enumerator_position(named, true, false, true), 0);
    // Placed last, and missing altogether.
    static const int32_t last[] = {4, 7, -2};
    const ct_aux_word unnamed_last[] = {2, ct_aux_word(roots), 3, ct_aux_word(last)};
    EXPECT_EQ(unknown_enumerator_position(unnamed_last, false, false, false), 2);
    const ct_aux_word none[] = {2, ct_aux_word(roots), 2, ct_aux_word(extensions + 1)};
    EXPECT_EQ(unknown_enumerator_position(none, false, false, true), -1);
    EXPECT_EQ(unknown_enumerator_position(nullptr, false, false, true), -1);
    // An unsigned enumeration has no negative number for a placeholder.
    static const int32_t high[] = {-1};   // 4294967295 read unsigned
    const ct_aux_word unsigned_block[] = {2, ct_aux_word(roots), 1, ct_aux_word(high)};
    EXPECT_EQ(unknown_enumerator_position(unsigned_block, false, true, true), -1);
}

// Without names, an extension enumerator -1 of the type's own is listed beside the placeholder
// -2: {b(0), ..., a(-1)}. In the order of the numbers (PER) the placeholder is the lowest entry
// of the run from -1 down that no root shares; in definition order it is the last entry.
TEST(UnknownEnumeratorPosition, AnExtensionEnumeratorMinusOneIsNoPlaceholder) {
    static const int32_t zero[] = {0};
    static const int32_t by_value[] = {-2, -1};
    static const int32_t by_definition[] = {-1, -2};
    const ct_aux_word sorted[] = {1, ct_aux_word(zero), 2, ct_aux_word(by_value)};
    EXPECT_EQ(unknown_enumerator_position(sorted, false, false, true), 0);
    const ct_aux_word defined[] = {1, ct_aux_word(zero), 2, ct_aux_word(by_definition)};
    EXPECT_EQ(unknown_enumerator_position(defined, false, false, false), 1);
    // {a(-1), b(0), ..., c(-2)}: the root -1 and the extension -2 lie above the placeholder -3.
    static const int32_t roots[] = {-1, 0};
    static const int32_t deep_by_value[] = {-3, -2};
    static const int32_t deep_by_definition[] = {-2, -3};
    const ct_aux_word deep_sorted[] = {2, ct_aux_word(roots), 2, ct_aux_word(deep_by_value)};
    EXPECT_EQ(unknown_enumerator_position(deep_sorted, false, false, true), 0);
    const ct_aux_word deep_defined[] = {2, ct_aux_word(roots), 2, ct_aux_word(deep_by_definition)};
    EXPECT_EQ(unknown_enumerator_position(deep_defined, false, false, false), 1);
    // A later extension outside the run between them: {b(0), ..., a(-1), c(3)} keeps -1, 3
    // and then the placeholder -2.
    static const int32_t with_three[] = {-1, 3, -2};
    const ct_aux_word three[] = {1, ct_aux_word(zero), 3, ct_aux_word(with_three)};
    EXPECT_EQ(unknown_enumerator_position(three, false, false, false), 2);
}

} // namespace
