// The value-form helpers over type entries of forms that the compiler does not write in its
// default configuration (list headers, doubly linked and array lists, inline OBJECT IDENTIFIER
// contents, arc forms, segment lists, inline strings, open-type custom layouts, contained
// values, binary and text REAL): each test lays a value out by hand and reads it back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/tests/table_builder.h"
#include "runtime/values/value_representation.h"

namespace {

// A zeroed, pointer-aligned block of n octets.
struct block {
    explicit block(size_t n) : words((n + 7) / 8 + 1, 0) {}
    unsigned char* data() { return reinterpret_cast<unsigned char*>(words.data()); }
    std::vector<uint64_t> words;
};

// A type entry of `kind` with the given per-kind words.
ct_type_entry entry(uint32_t kind, uint32_t c_size, uint16_t width, uint16_t data_offset, uint32_t count = 0,
                    uint16_t first = 0) {
    ct_type_entry e = TableBuilder::entry(kind, c_size);
    e.aux_word = width;
    e.optional_count = data_offset;
    e.count = count;
    e.first_index = first;
    return e;
}

// Three doubly linked nodes {next, previous, INTEGER element at 16} holding 10, 20, 30.
struct three_nodes {
    three_nodes() : nodes{block(24), block(24), block(24)} {
        for (int i = 0; i < 3; ++i) {
            int32_t v = 10 * (i + 1);
            std::memcpy(nodes[i].data() + 16, &v, 4);
            store_pointer(nodes[i].data(), i < 2 ? nodes[i + 1].data() : nullptr);
            store_pointer(nodes[i].data() + 8, i > 0 ? nodes[i - 1].data() : nullptr);
        }
    }
    block nodes[3];
};

class ListForms : public ::testing::Test {
protected:
    void SetUp() override {
        integer = tb.add_type(entry(K_INTEGER, 4, 4, 0));
    }
    const control_table* table() { return tb.build(); }
    TableBuilder tb;
    uint16_t integer = 0;
};

// A kind-77 list keeps its header {first, last, count} in the slot; the nodes link both ways.
TEST_F(ListForms, HeaderOfThreeNodesInTheSlot) {
    uint16_t index = tb.add_type(entry(K_SEQUENCE_OF_DLINKED_HEAD, sizeof(VyrListHeader), 4, 16, 4, integer));
    const control_table* t = table();
    const ct_type_entry* type = &t->type_table[index];
    three_nodes list;
    VyrListHeader header{list.nodes[0].data(), list.nodes[2].data(), 3};
    // The slot's first word is the first node, its third word the count.
    EXPECT_EQ(load_pointer(&header), list.nodes[0].data());
    EXPECT_EQ(list_element_count(type, &header), 3u);
    EXPECT_EQ(list_first_node(type, &header), list.nodes[0].data());
    EXPECT_EQ(list_node_size(type), 20u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        void* element = list_element(type, &header, uint64_t(i));
        ASSERT_EQ(element, list.nodes[i].data() + 16);
        EXPECT_EQ(get_int_sized(element, 4), 10 * (i + 1));
        component_ref ref = component_at(t, type, &header, uint64_t(i));
        EXPECT_EQ(ref.code, COMPONENT_OK);
        EXPECT_EQ(ref.address, element);
        EXPECT_EQ(ref.type, &t->type_table[integer]);
    }
    EXPECT_EQ(list_node_previous(list.nodes[2].data()), list.nodes[1].data());
    EXPECT_EQ(list_node_previous(list.nodes[0].data()), nullptr);
    EXPECT_EQ(list_node_next(list.nodes[2].data()), nullptr);
    EXPECT_EQ(list_element(type, &header, 3), nullptr);
    EXPECT_EQ(component_at(t, type, &header, 3).code, COMPONENT_NOT_THERE);
    // The header's count rules: a count of 2 hides the third node.
    header.count = 2;
    EXPECT_EQ(list_element(type, &header, 2), nullptr);
}

// With the pointer flag the slot points to the header block; a null slot pointer is no value.
TEST_F(ListForms, HeaderThroughThePointerFlag) {
    ct_type_entry e = entry(K_SET_OF_DLINKED_HEAD, sizeof(VyrListHeader), 4, 16, 4, integer);
    e.type_flags |= TF_POINTER;
    uint16_t index = tb.add_type(e);
    const control_table* t = table();
    const ct_type_entry* type = &t->type_table[index];
    three_nodes list;
    VyrListHeader header{list.nodes[0].data(), list.nodes[2].data(), 3};
    void* slot = &header;
    EXPECT_EQ(list_element_count(type, value_form(type, &slot)), 3u);
    EXPECT_EQ(component_at(t, type, &slot, 2).address, list.nodes[2].data() + 16);
    slot = nullptr;
    EXPECT_EQ(component_at(t, type, &slot, 0).code, COMPONENT_NULL_VALUE);
    EXPECT_EQ(component_at(t, type, nullptr, 0).code, COMPONENT_NULL_VALUE);
}

// Kind 48: the slot holds the first node; the count is the number of nodes.
TEST_F(ListForms, DoublyLinkedWithoutHeader) {
    uint16_t index = tb.add_type(entry(K_SEQUENCE_OF_DLINKED, 8, 4, 16, 4, integer));
    const control_table* t = table();
    const ct_type_entry* type = &t->type_table[index];
    three_nodes list;
    void* slot = list.nodes[0].data();
    EXPECT_EQ(list_element_count(type, &slot), 3u);
    EXPECT_EQ(get_int_sized(list_element(type, &slot, 1), 4), 20);
}

struct array_case {
    uint32_t kind;
    uint16_t width;
    std::vector<uint8_t> count_octets;
};

// Inline (14, 17) and pointer (16, 19) arrays: the count has the type's width; element i lies
// i x element size after the data offset (inline) or in the pointed-to array.
TEST_F(ListForms, ArraysByCountField) {
    const array_case cases[] = {
        {K_SET_OF_INLINE, 2, {0x03, 0x00}},
        {K_SEQUENCE_OF_INLINE, 4, {0x03, 0x00, 0x00, 0x00}},
        {K_SET_OF_POINTER, 1, {0x03}},
        {K_SEQUENCE_OF_POINTER, 4, {0x03, 0x00, 0x00, 0x00}},
    };
    int32_t elements[4] = {10, 20, 30, 40};
    for (const array_case& c : cases) {
        SCOPED_TRACE(c.kind);
        bool inline_array = list_form_of(c.kind) == list_form::inline_array;
        // Inline: room for four elements after the 8-octet data offset.
        uint16_t index = tb.add_type(entry(c.kind, inline_array ? 24 : 16, c.width, 8, 4, integer));
        const control_table* t = table();
        const ct_type_entry* type = &t->type_table[index];
        block value(type->c_size);
        std::memcpy(value.data(), c.count_octets.data(), c.count_octets.size());
        if (inline_array)
            std::memcpy(value.data() + 8, elements, sizeof elements);
        else
            store_pointer(value.data() + 8, elements);
        EXPECT_EQ(list_element_count(type, value.data()), 3u);
        for (uint64_t i = 0; i < 3; ++i)
            EXPECT_EQ(get_int_sized(list_element(type, value.data(), i), 4), elements[i]) << i;
        EXPECT_EQ(list_element(type, value.data(), 3), nullptr);
    }
}

// An inline count beyond the record's room gives no element rather than a read past it.
TEST_F(ListForms, InlineCountBeyondTheRecordIsRefused) {
    uint16_t index = tb.add_type(entry(K_SEQUENCE_OF_INLINE, 16, 4, 8, 4, integer));
    const ct_type_entry* type = &table()->type_table[index];
    block value(16);
    value.data()[0] = 5;
    EXPECT_NE(list_element(type, value.data(), 1), nullptr);
    EXPECT_EQ(list_element(type, value.data(), 2), nullptr);
    // An 8-octet count of all ones: an index whose offset would wrap around is still refused.
    uint16_t wide = tb.add_type(entry(K_SEQUENCE_OF_INLINE, 16, 8, 8, 4, integer));
    const ct_type_entry* wide_type = &table()->type_table[wide];
    std::memset(value.data(), 0xFF, 8);
    EXPECT_EQ(list_element(wide_type, value.data(), uint64_t(1) << 62), nullptr);
    EXPECT_NE(list_element(wide_type, value.data(), 1), nullptr);
}

struct oid_case {
    uint32_t bound;
    uint16_t flags;
    bool inline_contents;
};

// Kind 63 {length, contents}: inline when `bound` is not 0xFFFFFFFF (flag 16 set), through a
// pointer otherwise. {1 2 840 113549} is 2A 86 48 86 F7 0D (X.690 8.19).
TEST(EncodedObjectIdentifier, InlineAndByPointer) {
    static const unsigned char contents[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D};
    const oid_case cases[] = {{16, TF_UPPER_BOUND, true}, {0xFFFFFFFFu, 0, false}};
    for (const oid_case& c : cases) {
        SCOPED_TRACE(c.bound);
        ct_type_entry type = entry(K_OID_ENCODED, c.inline_contents ? 8 + 16 : 16, 4, 8);
        type.upper_bound = c.bound;
        type.type_flags = c.flags;
        EXPECT_EQ(encoded_oid_is_inline(&type), c.inline_contents);
        EXPECT_EQ(encoded_oid_is_inline(&type), (type.type_flags & TF_UPPER_BOUND) != 0);
        block value(type.c_size);
        ASSERT_TRUE(write_length_field(&type, value.data(), 6));
        if (c.inline_contents)
            std::memcpy(value.data() + 8, contents, 6);
        else
            store_pointer(value.data() + 8, contents);
        value_contents got{};
        ASSERT_TRUE(read_value_contents(&type, value.data(), &got));
        ASSERT_EQ(got.length, 6u);
        EXPECT_EQ(got.data, c.inline_contents ? value.data() + 8 : contents);
        EXPECT_EQ(std::memcmp(got.data, contents, 6), 0);
    }
}

// An inline length above `bound` is a bad value, not a read past the record.
TEST(EncodedObjectIdentifier, InlineLengthAboveTheBoundIsRefused) {
    ct_type_entry type = entry(K_RELATIVE_OID_ENCODED, 8 + 16, 4, 8);
    type.upper_bound = 16;
    block value(type.c_size);
    value.data()[0] = 17;
    value_contents got{};
    EXPECT_FALSE(read_value_contents(&type, value.data(), &got));
}

// The arc forms of {1 2 840}: kind 26 inline, kind 28 through a pointer (16-bit count, 4-octet
// arcs), kind 27 one arc per node.
TEST(ObjectIdentifierArcs, InlinePointerAndLinked) {
    const uint32_t arcs[3] = {1, 2, 840};
    const uint16_t three = 3;

    ct_type_entry inline_type = entry(K_OID_ARCS, 8 + 12, 4, 8, 4);
    block inline_value(inline_type.c_size);
    std::memcpy(inline_value.data(), &three, 2);
    std::memcpy(inline_value.data() + 8, arcs, sizeof arcs);

    ct_type_entry pointer_type = entry(K_OID_ARCS_POINTER, 16, 4, 8, 4);
    block pointer_value(16);
    std::memcpy(pointer_value.data(), &three, 2);
    store_pointer(pointer_value.data() + 8, arcs);

    ct_type_entry linked_type = entry(K_OID_LINKED, 8, 4, 8);
    block nodes[3] = {block(16), block(16), block(16)};
    for (int i = 0; i < 3; ++i) {
        std::memcpy(nodes[i].data() + 8, &arcs[i], 4);
        store_pointer(nodes[i].data(), i < 2 ? nodes[i + 1].data() : nullptr);
    }
    void* linked_slot = nodes[0].data();

    struct form {
        const ct_type_entry* type;
        const void* value;
    } forms[] = {{&inline_type, inline_value.data()}, {&pointer_type, pointer_value.data()},
                 {&linked_type, &linked_slot}};
    for (const form& f : forms) {
        SCOPED_TRACE(f.type->kind);
        ASSERT_EQ(oid_arc_count(f.type, f.value), 3u);
        for (uint64_t i = 0; i < 3; ++i) {
            uint64_t arc = 0;
            ASSERT_TRUE(oid_arc(f.type, f.value, i, &arc));
            EXPECT_EQ(arc, arcs[i]);
        }
        uint64_t arc = 0;
        EXPECT_FALSE(oid_arc(f.type, f.value, 3, &arc));
    }
    // A count beyond the inline record's room stops at the record's end.
    const uint16_t four = 4;
    std::memcpy(inline_value.data(), &four, 2);
    uint64_t arc = 0;
    EXPECT_FALSE(oid_arc(&inline_type, inline_value.data(), 3, &arc));
}

// Segment lists: "abc" + "de" as two pieces of each node form; the value's length is 5.
TEST(SegmentLists, PieceLengthsAndData) {
    static const char abc[] = "abc";
    static const char de[] = "de";
    const uint32_t kinds[] = {31, 32, 36, 38, 39, 43};
    for (uint32_t kind : kinds) {
        SCOPED_TRACE(kind);
        const segment_kind_row* row = segment_kind(kind);
        ASSERT_NE(row, nullptr);
        // Links, a 2-octet piece length, the data at the next pointer-aligned offset.
        uint16_t links = row->doubly_linked ? 16 : 8;
        ct_type_entry type = entry(kind, 8, 2, uint16_t(links + 8));
        block first(links + 16), second(links + 16);
        const char* texts[2] = {abc, de};
        block* nodes[2] = {&first, &second};
        for (int i = 0; i < 2; ++i) {
            uint16_t length = uint16_t(std::strlen(texts[i]));
            std::memcpy(nodes[i]->data() + links, &length, 2);
            if (row->data_by_pointer)
                store_pointer(nodes[i]->data() + links + 8, texts[i]);
            else
                std::memcpy(nodes[i]->data() + links + 8, texts[i], length + 1);
        }
        store_pointer(first.data(), second.data());
        if (row->doubly_linked)
            store_pointer(second.data() + 8, first.data());
        void* slot = first.data();
        EXPECT_EQ(segment_piece_length(&type, first.data()), 3u);
        EXPECT_EQ(segment_piece_length(&type, second.data()), 2u);
        EXPECT_EQ(std::memcmp(segment_piece_data(&type, second.data()), "de", 2), 0);
        EXPECT_EQ(segment_piece_data(&type, first.data()) == reinterpret_cast<const unsigned char*>(abc),
                  row->data_by_pointer);
        EXPECT_EQ(segment_value_length(&type, &slot), 5u);
    }
    void* empty = nullptr;
    ct_type_entry type = entry(31, 8, 2, 16);
    EXPECT_EQ(segment_value_length(&type, &empty), 0u);
    EXPECT_EQ(segment_kind(30), nullptr);
    EXPECT_EQ(segment_kind(47), nullptr);
}

struct inline_case {
    uint32_t kind;
    uint32_t c_size;
    uint32_t bound;
    uint32_t stored;        // length field (or 0 for forms without one)
    bool readable;
    uint64_t length;        // the length read back
};

// Inline strings: the length must fit the record's room; fixed forms take `bound`; a
// NUL-terminated text stops at its NUL or at the bound.
TEST(InlineStrings, LengthsAndBounds) {
    const inline_case cases[] = {
        {K_OCTET_STRING_INLINE, 8 + 8, 8, 8, true, 8},
        {K_OCTET_STRING_INLINE, 8 + 8, 8, 9, false, 0},
        {K_CHAR_STRING_INLINE, 8 + 8, 8, 5, true, 5},
        {K_ANY_INLINE, 8 + 4, 0xFFFFFFFFu, 5, false, 0},
        {K_BIT_STRING_INLINE, 8 + 2, 16, 16, true, 16},
        {K_BIT_STRING_INLINE, 8 + 2, 16, 17, false, 0},
        {K_CHAR_STRING_PADDED, 6, 6, 0, true, 6},
        {K_OCTET_STRING_ARRAY, 4, 4, 0, true, 4},
    };
    for (const inline_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " stored " + std::to_string(c.stored));
        ct_type_entry type = entry(c.kind, c.c_size, 4,
                                   c.kind == K_CHAR_STRING_PADDED || c.kind == K_OCTET_STRING_ARRAY ? 0 : 8);
        type.upper_bound = c.bound;
        block value(c.c_size);
        if (type.optional_count) {
            ASSERT_TRUE(write_length_field(&type, value.data(), c.stored));
        }
        value_contents got{};
        EXPECT_EQ(read_value_contents(&type, value.data(), &got), c.readable);
        if (c.readable) {
            EXPECT_EQ(got.length, c.length);
            EXPECT_EQ(got.data, value.data() + type.optional_count);
        }
    }
    // Kind 24: the text ends at its NUL, and never beyond `bound` octets.
    ct_type_entry text = entry(K_CHAR_STRING_NULLTERM, 8, 4, 0);
    text.upper_bound = 8;
    char room[8] = {'a', 'b', 'c', 0, 'x', 'x', 'x', 'x'};
    value_contents got{};
    ASSERT_TRUE(read_value_contents(&text, room, &got));
    EXPECT_EQ(got.length, 3u);
    std::memset(room, 'z', sizeof room);
    ASSERT_TRUE(read_value_contents(&text, room, &got));
    EXPECT_EQ(got.length, 8u);
    // Kinds 1 and 2 hold 8 x c_size bits in place.
    ct_type_entry bits = entry(K_BIT_STRING_WORD, 2, 0, 0);
    ASSERT_TRUE(read_value_contents(&bits, room, &got));
    EXPECT_EQ(got.length, 16u);
    EXPECT_FALSE(read_value_contents(&bits, nullptr, &got));
    ct_type_entry boolean = entry(K_BOOLEAN, 1, 0, 0);
    EXPECT_FALSE(read_value_contents(&boolean, room, &got));
}

// Lengths are written as 16 bits for width 2, 32 bits for width 4 and not at all otherwise;
// any width other than 2 is read as 32 bits.
TEST(LengthFields, WidthsWrittenAndRead) {
    block value(8);
    ct_type_entry two = entry(K_OCTET_STRING_POINTER, 16, 2, 8);
    ASSERT_TRUE(write_length_field(&two, value.data(), 0x1234));
    EXPECT_EQ(value.data()[0], 0x34);
    EXPECT_EQ(value.data()[1], 0x12);
    EXPECT_EQ(value.data()[2], 0x00);
    ct_type_entry four = entry(K_OCTET_STRING_POINTER, 16, 4, 8);
    ASSERT_TRUE(write_length_field(&four, value.data(), 0x01020304));
    EXPECT_EQ(std::vector<uint8_t>(value.data(), value.data() + 4), (std::vector<uint8_t>{4, 3, 2, 1}));
    ct_type_entry one = entry(K_OCTET_STRING_POINTER, 16, 1, 8);
    EXPECT_FALSE(write_length_field(&one, value.data(), 1));
    EXPECT_EQ(read_length_field(&one, value.data()), 0x01020304u);
    EXPECT_EQ(read_length_field(&two, value.data()), 0x0304u);
}

// Kind 51 with a non-zero `count`: PDU number of 2 octets at 0, the {length, encoding} pair
// at 8, the decoded-value pointer at 24, packed as 0x180802.
TEST(OpenTypes, CustomLayoutFromCount) {
    ct_type_entry type = entry(K_OPEN_TYPE, 32, 0, 0, 0x180802);
    open_type_layout layout = open_type_layout_of(&type);
    EXPECT_EQ(layout.pdu_width, 2u);
    EXPECT_EQ(layout.encoding_at, 8u);
    EXPECT_EQ(layout.decoded_at, 24u);
    EXPECT_EQ(layout.user_at, 0u);
    block value(32);
    const int16_t pdu = 7;
    const int32_t length = 2;
    static const unsigned char encoding[] = {0x05, 0x00};
    int decoded = 0;
    std::memcpy(value.data(), &pdu, 2);
    std::memcpy(value.data() + 8, &length, 4);
    store_pointer(value.data() + 16, encoding);
    store_pointer(value.data() + 24, &decoded);
    open_type_parts parts{};
    ASSERT_TRUE(read_open_type(&type, value.data(), &parts));
    EXPECT_EQ(parts.pdu, 7);
    EXPECT_EQ(parts.length, 2);
    EXPECT_EQ(parts.encoding, encoding);
    EXPECT_EQ(parts.decoded, &decoded);
    // The default record's user field follows the decoded pointer (kinds 51, 64); kind 65 has
    // its 32-bit byte offset there (word 4), a short at 36 and the user field at 40.
    ct_type_entry plain = entry(K_OPEN_TYPE_DEFERRED, 40, 0, 0);
    EXPECT_EQ(open_type_layout_of(&plain).user_at, 32u);
    EXPECT_EQ(open_type_layout_of(&plain).byte_offset_at, 0u);
    plain.kind = K_OPEN_TYPE_HANDLE;
    EXPECT_EQ(open_type_layout_of(&plain).user_at, 40u);
    EXPECT_EQ(open_type_layout_of(&plain).byte_offset_at, 32u);
    EXPECT_EQ(layout.byte_offset_at, 0u);
    ct_type_entry other = entry(K_OCTET_STRING_POINTER, 16, 4, 8);
    EXPECT_FALSE(read_open_type(&other, value.data(), &parts));
}

// Kind 75: field `first` is the encoded form; with `count` 2 field `first` + 1 points to the
// decoded value.
TEST(ContainedValues, EncodedFormAndDecodedPointer) {
    TableBuilder tb;
    uint16_t octets = tb.add_type(entry(K_OCTET_STRING_POINTER, 16, 4, 8));
    uint16_t integer = tb.add_type(entry(K_INTEGER, 4, 4, 0));
    uint16_t first = tb.add_fields({TableBuilder::field(0, octets), TableBuilder::field(16, integer)});
    uint16_t with_decoded = tb.add_type(entry(K_CONTENTS_CONSTRAINED, 24, 1, 0, 2, first));
    uint16_t encoded_only = tb.add_type(entry(K_CONTENTS_CONSTRAINED, 16, 1, 0, 1, first));
    const control_table* t = tb.build();
    int32_t decoded = 42;
    block value(24);
    store_pointer(value.data() + 16, &decoded);
    const ct_type_entry* both = &t->type_table[with_decoded];
    EXPECT_EQ(contained_encoded_field(t, both), &t->field_table[first]);
    EXPECT_EQ(contained_decoded_field(t, both), &t->field_table[first + 1]);
    EXPECT_EQ(contained_decoded_value(t, both, value.data()), &decoded);
    const ct_type_entry* one = &t->type_table[encoded_only];
    EXPECT_EQ(contained_decoded_field(t, one), nullptr);
    EXPECT_EQ(contained_decoded_value(t, one, value.data()), nullptr);
}

// REAL kind 7 by size (double for 8, float for 4) and kind 59 as a text.
TEST(RealForms, BinaryAndText) {
    double d = -1.5;
    float f = 0.25f;
    ct_type_entry as_double = entry(K_REAL, 8, 0, 0);
    ct_type_entry as_float = entry(K_REAL, 4, 0, 0);
    real_contents r = read_real(&as_double, &d);
    EXPECT_EQ(r.form, real_form::binary);
    EXPECT_EQ(r.number, -1.5);
    r = read_real(&as_float, &f);
    EXPECT_EQ(r.form, real_form::binary);
    EXPECT_EQ(r.number, 0.25);
    ct_type_entry text = entry(K_REAL_DECIMAL, 16, 0, 0);
    char digits[] = "3.14";
    r = read_real(&text, digits);
    EXPECT_EQ(r.form, real_form::text);
    EXPECT_STREQ(r.text, "3.14");
    ct_type_entry mixed = entry(K_REAL_MIXED, 16, 4, 8);
    block value(16);
    value.data()[0] = 1;  // a text selector with a null pointer is no value
    EXPECT_EQ(read_real(&mixed, value.data()).form, real_form::none);
    EXPECT_EQ(read_real(&as_double, nullptr).form, real_form::none);
}

// Structure presence without bits: a removed component, a pointer component absent while its
// pointer is null, and a component without a bit that awaits the unset-value test.
TEST(StructurePresence, ComponentsWithoutBits) {
    TableBuilder tb;
    uint16_t integer = tb.add_type(entry(K_INTEGER, 4, 4, 0));
    ct_type_entry held = entry(K_INTEGER, 4, 4, 0);
    held.type_flags |= TF_POINTER;
    uint16_t pointer = tb.add_type(held);
    uint16_t first = tb.add_fields({
        TableBuilder::field(8, integer),                               // mandatory
        TableBuilder::field(0, integer, -1, FF_DEFAULT),               // removed
        TableBuilder::field(16, pointer, -1, FF_OPTIONAL),             // by its pointer
        TableBuilder::field(24, integer, -1, FF_OPTIONAL | FF_DEFAULT) // unset-value test
    });
    uint16_t index = tb.add_type(entry(K_SEQUENCE, 32, 0, 0, 4, first));
    const control_table* t = tb.build();
    const ct_type_entry* type = &t->type_table[index];
    block value(32);
    EXPECT_EQ(structure_component_presence(t, type, value.data(), 0), component_presence::present);
    EXPECT_EQ(structure_component_presence(t, type, value.data(), 1), component_presence::removed);
    EXPECT_EQ(structure_component_presence(t, type, value.data(), 2), component_presence::absent);
    EXPECT_EQ(structure_component_presence(t, type, value.data(), 3), component_presence::unless_unset);
    int32_t five = 5;
    store_pointer(value.data() + 16, &five);
    EXPECT_EQ(structure_component_presence(t, type, value.data(), 2), component_presence::unless_unset);

    component_ref mandatory = component_at(t, type, value.data(), 0);
    EXPECT_EQ(mandatory.address, value.data() + 8);
    EXPECT_TRUE(mandatory.unless_unset);
    EXPECT_EQ(component_at(t, type, value.data(), 1).code, COMPONENT_NOT_THERE);
    EXPECT_EQ(component_at(t, type, value.data(), 1).address, nullptr);
    // Without a mask no bit reads as set, and writing one changes nothing.
    write_presence_bit(type, value.data(), 0, true);
    EXPECT_FALSE(presence_bit_is_set(type, value.data(), 0));
    EXPECT_EQ(value.data()[0], 0);
}

} // namespace
