// The value printer's string forms on their own: segment lists (a form for which the test lays
// out the type entry itself) and the truncation rules of hstrings, bstrings and character
// strings, collected through the world's user print function.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/core/memory_manager.h"
#include "runtime/core/memory_state.h"
#include "runtime/core/value_layout.h"
#include "runtime/notation/value_printer.h"

namespace {

// A world whose print output goes to the user print function, which collects it.
class PrintedForms : public ::testing::Test {
protected:
    void SetUp() override {
        world.controlTable = &table;
        world.inner = &inner;
        world.printStream = stdout;
        world.chopLength = 35;
        inner.userPrintFunction = [](VyrGlobal*, const char* text) { collected += text; };
        collected.clear();
    }
    // The text written since the last call.
    std::string take() {
        std::string text = collected;
        collected.clear();
        return text;
    }

    static std::string collected;
    control_table table{};
    VyrInnerGlobal inner{};
    VyrGlobal world{};
};
std::string PrintedForms::collected;

// A type entry of the given kind, size, width of its length field and data offset.
ct_type_entry entry(uint32_t kind, uint32_t c_size, uint16_t width, uint16_t data_offset, uint16_t flags = 0) {
    ct_type_entry t{};
    t.upper_bound = 0xFFFFFFFFu;
    t.kind = kind;
    t.c_size = c_size;
    t.aux_word = width;
    t.optional_count = data_offset;
    t.type_flags = flags;
    return t;
}

// A segment list of octets whose pieces are held through pointers: each node is {next link,
// 32-bit piece length, data pointer at the data offset}.
struct segment_node {
    segment_node* next;
    uint32_t length;
    uint32_t pad;
    const unsigned char* data;
};

ct_type_entry segment_octets_type() {
    return entry(K_OCTET_STRING_LINKED_POINTER, 8, 4, offsetof(segment_node, data));
}

// Twenty octets in two pieces under the limit 35: 17 octets, the high digit of the 18th, then
// " ..." and the closing "'H".
TEST_F(PrintedForms, SegmentListOctetsCountDigitsOverAllPieces) {
    unsigned char octets[20];
    for (int i = 0; i < 20; ++i)
        octets[i] = uint8_t(0xA0 + i);
    segment_node second{nullptr, 10, 0, octets + 10};
    segment_node first{&second, 10, 0, octets};
    ct_type_entry type = segment_octets_type();
    segment_node* list = &first;
    ASSERT_TRUE(print_string_form(nullptr, &type, &world, reinterpret_cast<const unsigned char*>(&list)));
    EXPECT_EQ(take(), "'A0A1A2A3A4A5A6A7A8A9AAABACADAEAFB0B ...'H");
    world.chopLength = 0;
    ASSERT_TRUE(print_string_form(nullptr, &type, &world, reinterpret_cast<const unsigned char*>(&list)));
    EXPECT_EQ(take(), "'A0A1A2A3A4A5A6A7A8A9AAABACADAEAFB0B1B2B3'H");
    segment_node* none = nullptr;
    ASSERT_TRUE(print_string_form(nullptr, &type, &world, reinterpret_cast<const unsigned char*>(&none)));
    EXPECT_EQ(take(), "''H");
}

struct hex_case {
    uint32_t limit;
    uint64_t count;
    const char* expected;
};

TEST_F(PrintedForms, HexStringLimit) {
    static const unsigned char octets[] = {0x01, 0x23, 0x45, 0x67};
    const hex_case cases[] = {
        {0, 4, "'01234567'H"},
        {8, 4, "'01234567'H"},
        {7, 4, "'012345 ...'H"},
        {1, 4, "' ...'H"},
        {0, 0, "''H"},
    };
    for (const hex_case& c : cases) {
        world.chopLength = c.limit;
        print_hex_octets(&world, "'", octets, c.count, "'H");
        EXPECT_EQ(take(), c.expected) << c.limit;
    }
}

struct text_case {
    uint32_t limit;
    const char* text;
    const char* expected;
};

// Quoted runs stop before the limit and end with " ..." and the closing quote; a quotation
// mark inside is written twice (as value notation writes it, so that the text reads back).
TEST_F(PrintedForms, CharacterStringLimit) {
    const text_case cases[] = {
        {0, "HELLO", "\"HELLO\""},
        {4, "HELLO", "\"HEL ...\""},
        {0, "a\"b", "\"a\"\"b\""},
        {0, "\"", "\"\"\"\""},
        {4, "a\"b", "\"a\"\" ...\""},
        {9, "A\x01" "B", "{\"A\", ...}"},
        {0, "\x9f", "{9, 15}"},
    };
    for (const text_case& c : cases) {
        world.chopLength = c.limit;
        print_char_string(&world, reinterpret_cast<const unsigned char*>(c.text), std::strlen(c.text));
        EXPECT_EQ(take(), c.expected) << c.text;
    }
}

// A BMPString of the one character U+00E9 is the quadruple {0, 0, 0, 233}.
TEST_F(PrintedForms, CellStrings) {
    const uint16_t units[] = {0x00E9};
    print_cell_string(&world, reinterpret_cast<const unsigned char*>(units), 2, 2);
    EXPECT_EQ(take(), "{0, 0, 0, 233}");
    const uint32_t wide[] = {'H', 'i'};
    print_cell_string(&world, reinterpret_cast<const unsigned char*>(wide), 4, 8);
    EXPECT_EQ(take(), "\"Hi\"");
}

} // namespace

namespace {

// An OBJECT IDENTIFIER kept as contents octets through a pointer ({16-bit length, pointer}).
ct_type_entry encoded_oid_type() { return entry(K_OID_ENCODED, 16, 2, 8); }

// An OBJECT IDENTIFIER kept as up to eight 32-bit arcs in place after a 16-bit count.
ct_type_entry arc_oid_type() { return entry(K_OID_ARCS, 4 + 8 * 4, 4, 4); }

struct encoded_oid {
    uint16_t length;
    const unsigned char* contents;
};
struct arc_oid {
    uint16_t count;
    uint32_t arcs[8];
};

// {1 2 840} is 2A 86 48 (X.690 8.19: 1 x 40 + 2, then 840 as 86 48); a value reference with
// the same value, in either form, is named after the arcs.
TEST_F(PrintedForms, ObjectIdentifiersNameTheirValueReference) {
    static const unsigned char rsa_contents[] = {0x2A, 0x86, 0x48};
    static const unsigned char other_contents[] = {0x2A, 0x03};
    const ct_type_entry types[] = {encoded_oid_type(), arc_oid_type()};
    table.type_table = types;
    table.type_count = 2;
    const arc_oid rsa_arcs{3, {1, 2, 840}};
    const encoded_oid rsa_encoded{3, rsa_contents};
    struct printed {
        uint16_t reference_type;
        const void* reference;
        uint16_t value_type;
        const void* value;
        const char* expected;
    };
    const encoded_oid other{2, other_contents};
    const arc_oid two_arcs{2, {1, 2}};
    const printed cases[] = {
        {1, &rsa_arcs, 0, &rsa_encoded, "{ 1 2 840 }  -- rsa --"},
        {0, &rsa_encoded, 0, &rsa_encoded, "{ 1 2 840 }  -- rsa --"},
        {0, &rsa_encoded, 1, &rsa_arcs, "{ 1 2 840 }  -- rsa --"},
        {1, &rsa_arcs, 1, &rsa_arcs, "{ 1 2 840 }  -- rsa --"},
        {1, &rsa_arcs, 0, &other, "{ 1 2 3 }"},
        {0, &rsa_encoded, 1, &two_arcs, "{ 1 2 }"},
    };
    for (const printed& c : cases) {
        const ct_value_ref_entry reference{"rsa", c.reference, c.reference_type};
        table.value_ref_table = &reference;
        table.value_ref_count = 1;
        ASSERT_TRUE(print_string_form(&table, &types[c.value_type], &world,
                                      static_cast<const unsigned char*>(c.value)));
        EXPECT_EQ(take(), c.expected) << c.reference_type << " " << c.value_type;
    }
    // Contents that end inside a subidentifier are shown in hexadecimal.
    static const unsigned char cut[] = {0x2A, 0x86};
    const encoded_oid broken{2, cut};
    table.value_ref_count = 0;
    ASSERT_TRUE(print_string_form(&table, &types[0], &world, reinterpret_cast<const unsigned char*>(&broken)));
    EXPECT_EQ(take(), "'2A86'H");
}

} // namespace

namespace {

// An OCTET STRING {32-bit length, data pointer} whose data may be a marked object.
ct_type_entry handle_octets_type() { return entry(K_OCTET_STRING_POINTER, 16, 4, 8, TF_MARKED_OBJECTS); }

struct octets_value {
    uint32_t length;
    const unsigned char* data;
};

// Handle 1 is a marked file, handle 2 a marked memory block; the data pointer carries the
// handle in place of an address.
TEST_F(PrintedForms, MarkedObjectHandles) {
    static const char file_name[] = "in.ber";
    static const unsigned char block[] = {0x01, 0x02};
    VyrMark marks[3] = {{0, 0, 0},
                        {uint32_t(MARK_FILE), 0, reinterpret_cast<uintptr_t>(file_name)},
                        {uint32_t(MARK_MEMORY_BLOCK), 0, reinterpret_cast<uintptr_t>(block)}};
    world.mm.marks = marks;
    world.mm.markCapacity = 3;
    const ct_type_entry type = handle_octets_type();
    const octets_value in_file{12, reinterpret_cast<const unsigned char*>(uintptr_t(1))};
    ASSERT_TRUE(print_string_form(&table, &type, &world, reinterpret_cast<const unsigned char*>(&in_file)));
    EXPECT_EQ(take(), "\"in.ber\" -- OBJHANDLE-file: length = 12, byteOffset = 0 --");
    const octets_value in_memory{2, reinterpret_cast<const unsigned char*>(uintptr_t(2))};
    ASSERT_TRUE(print_string_form(&table, &type, &world, reinterpret_cast<const unsigned char*>(&in_memory)));
    EXPECT_EQ(take(), "'0102'H");
    EXPECT_EQ(world.decodingFlags & SMART_POINTER, 0u);
    // Plain data is printed as it is.
    const octets_value plain{2, block};
    ASSERT_TRUE(print_string_form(&table, &type, &world, reinterpret_cast<const unsigned char*>(&plain)));
    EXPECT_EQ(take(), "'0102'H");
    world.mm.marks = nullptr;
    world.mm.markCapacity = 0;
}

struct handle_rule_case {
    int32_t rules;
    uint32_t kind;
    bool applies;
};

// Handles are shown under the rules that keep them: never under PER, E-XER, OER, COER and
// JSON, under XER and CXER only for kinds 10 and 51.
TEST_F(PrintedForms, HandleFormsFollowTheEncodingRules) {
    const handle_rule_case cases[] = {
        {VYR_BER, K_OCTET_STRING_POINTER, true},       {VYR_DER, K_OCTET_STRING_POINTER, true},
        {VYR_PER_ALIGNED, K_OCTET_STRING_POINTER, false}, {VYR_PER_UNALIGNED, K_ANY_POINTER, false},
        {VYR_EXER, K_ANY_POINTER, false},              {VYR_OER, K_OCTET_STRING_POINTER, false},
        {VYR_COER, K_OCTET_STRING_POINTER, false},     {VYR_JSON, K_OCTET_STRING_POINTER, false},
        {VYR_XER, K_OCTET_STRING_POINTER, false},      {VYR_XER, K_ANY_POINTER, true},
        {VYR_CXER, K_OPEN_TYPE, true},
    };
    ct_type_entry type = handle_octets_type();
    for (const handle_rule_case& c : cases) {
        world.encodingRules = c.rules;
        type.kind = c.kind;
        EXPECT_EQ(object_handle_applies(&world, &type), c.applies) << c.rules << " " << c.kind;
    }
    world.encodingRules = VYR_BER;
    type.kind = K_OCTET_STRING_POINTER;
    world.decodingFlags = COMPRESS;
    EXPECT_FALSE(object_handle_applies(&world, &type));
    world.decodingFlags = 0;
    type.type_flags = 0;
    EXPECT_FALSE(object_handle_applies(&world, &type));
}

} // namespace
