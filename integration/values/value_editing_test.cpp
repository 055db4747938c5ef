// The value editors over testdata/values/structured.asn: components, alternatives and elements
// stored and removed in structures, CHOICE values and every list form, elements inserted, moved
// and counted in linked lists, and open-type and contained values given their contents. Each
// edit is checked by printing the value (or by reading its layout) afterwards.
#include <cstring>
#include <string>
#include <vector>

#include "integration/notation/structured_fixture.h"
#include "runtime/api/list_editing.h"
#include "runtime/core/memory_manager.h"
#include "runtime/values/value_editing.h"
#include "runtime/values/value_representation.h"

namespace {

class ValueEditing : public StructuredWorld {
protected:
    // A new value of `type` parsed from `text` (fails the test when it does not parse).
    void* make(const ct_type_entry* type, const char* text) {
        const char* cursor = text;
        void* value = nullptr;
        EXPECT_EQ(parse_value_notation(&world, type, &cursor, &value), 0) << text;
        return value;
    }
    void* make(const char* type_name, const char* text) { return make(named(type_name), text); }
    // The type of component i of a named type.
    const ct_type_entry* component(const char* type_name, uint32_t i) {
        return vyrIaGetComponentType(&world, named(type_name), i);
    }
    // Frees a value and checks the code.
    void drop(const char* type_name, void* value) { EXPECT_EQ(vyrIaFreeValue(&world, named(type_name), value), 0); }
    // The last raised code's number, or -1.
    int32_t last_number() const { return details.empty() ? -1 : details.back().number; }
};

TEST_F(ValueEditing, OptionalComponentsFollowTheirPresenceBits) {
    const ct_type_entry* pair = named("Pair");
    void* value = make("Pair", "{a 1}");
    const ct_field_entry& b = compilation->table->field_table[pair->first_index + 1];
    ASSERT_NE(b.presence_bit, -1);
    ASSERT_EQ(vyrIaPutComponent(&world, pair, make(component("Pair", 1), "TRUE"), 1, &value), 0);
    EXPECT_TRUE(presence_bit_is_set(pair, value, uint32_t(b.presence_bit)));
    EXPECT_EQ(print("Pair", value), "value Pair ::= { a 1, b TRUE }");
    // Replacing a present component frees the old contents first.
    ASSERT_EQ(vyrIaPutComponent(&world, pair, make(component("Pair", 0), "42"), 0, &value), 0);
    EXPECT_EQ(print("Pair", value), "value Pair ::= { a 42, b TRUE }");

    ASSERT_EQ(vyrIaRemoveComponent(&world, pair, 1, &value), 0);
    EXPECT_FALSE(presence_bit_is_set(pair, value, uint32_t(b.presence_bit)));
    EXPECT_EQ(static_cast<unsigned char*>(value)[b.offset], 0);
    ASSERT_EQ(vyrIaRemoveComponent(&world, pair, 0, &value), 0);
    EXPECT_EQ(print("Pair", value), "value Pair ::= { a 0 }");

    details.clear();
    EXPECT_EQ(vyrIaRemoveComponent(&world, pair, 2, &value), 14);
    EXPECT_EQ(last_number(), 2);
    EXPECT_EQ(vyrIaPutComponent(&world, pair, nullptr, 2, &value), 14);
    drop("Pair", value);
}

TEST_F(ValueEditing, StructuresAreCreatedOnFirstUse) {
    const ct_type_entry* record = named("Record");
    void* value = nullptr;
    ASSERT_EQ(vyrIaPutComponent(&world, record, make(component("Record", 0), "\"r\""), 0, &value), 0);
    ASSERT_EQ(vyrIaPutComponent(&world, record, make(component("Record", 1), "{{x 1}}"), 1, &value), 0);
    ASSERT_EQ(vyrIaPutComponent(&world, record, make(component("Record", 4), "{x 2, y 3}"), 4, &value), 0);
    EXPECT_EQ(print("Record", value), "value Record ::= { name \"r\", points { { x 1 } }, held { x 2, y 3 } }");
    // A pointer-held component is removed by freeing its block and clearing its pointer.
    ASSERT_EQ(vyrIaRemoveComponent(&world, record, 4, &value), 0);
    EXPECT_EQ(print("Record", value), "value Record ::= { name \"r\", points { { x 1 } } }");
    drop("Record", value);
}

TEST_F(ValueEditing, ChoiceAlternativesAndTheirSelector) {
    const ct_type_entry* shape = named("Shape");
    void* value = make("Shape", "square : {x 1, y 2}");
    ASSERT_EQ(vyrIaPutComponent(&world, shape, nullptr, 2, &value), 0);
    EXPECT_EQ(choice_selector(shape, value), 3);
    for (uint32_t i = shape->optional_count; i < shape->c_size; ++i)
        EXPECT_EQ(static_cast<unsigned char*>(value)[i], 0) << i;
    details.clear();
    EXPECT_EQ(vyrIaRemoveComponent(&world, shape, 0, &value), 14);
    EXPECT_EQ(last_number(), 0);
    ASSERT_EQ(vyrIaPutComponent(&world, shape, make(component("Shape", 0), "9"), 0, &value), 0);
    EXPECT_EQ(print("Shape", value), "value Shape ::= circle : 9");
    ASSERT_EQ(vyrIaRemoveComponent(&world, shape, 0, &value), 0);
    EXPECT_EQ(choice_selector(shape, value), 0);
    EXPECT_EQ(vyrIaPutComponent(&world, shape, nullptr, 3, &value), 14);
    drop("Shape", value);
}

// One list type, its text and what the edits below make of it.
struct ListCase {
    const char* type;
    const char* text;
};

TEST_F(ValueEditing, EveryListFormStoresReplacesAndRemoves) {
    const ListCase cases[] = {
        {"Numbers", "{1, 2, 3}"}, {"Tray", "{1, 2, 3}"},    {"Chain", "{1, 2, 3}"},
        {"Counted", "{1, 2, 3}"}, {"Few", "{1, 2, 3}"},
    };
    for (const ListCase& c : cases) {
        const ct_type_entry* type = named(c.type);
        void* value = make(c.type, c.text);
        const std::string head = std::string("value ") + c.type + " ::= ";
        // Replace element 0, remove element 1: the last element moves down.
        ASSERT_EQ(vyrIaPutComponent(&world, type, make(component(c.type, 0), "7"), 0, &value), 0) << c.type;
        ASSERT_EQ(vyrIaRemoveComponent(&world, type, 1, &value), 0) << c.type;
        EXPECT_EQ(print(c.type, value), head + "{ 7, 3 }") << c.type;
        EXPECT_EQ(list_element_count(type, value_form(type, value)), 2u) << c.type;
        // Index 2 appends.
        ASSERT_EQ(vyrIaPutComponent(&world, type, make(component(c.type, 0), "8"), 2, &value), 0) << c.type;
        EXPECT_EQ(print(c.type, value), head + "{ 7, 3, 8 }") << c.type;
        details.clear();
        EXPECT_EQ(vyrIaRemoveComponent(&world, type, 3, &value), 14) << c.type;
        drop(c.type, value);
    }
}

TEST_F(ValueEditing, PointerArraysGrowAndShrink) {
    const ct_type_entry* heap = named("Heap");
    void* value = nullptr;
    ASSERT_EQ(vyrIaPutComponent(&world, heap, nullptr, 0, &value), 0);
    EXPECT_EQ(print("Heap", value), "value Heap ::= { }");
    for (const char* text : {"{x 1}", "{x 2}", "{x 3, y 4}"})
        ASSERT_EQ(vyrIaPutComponent(&world, heap, make(component("Heap", 0), text),
                                    uint32_t(list_element_count(heap, value)), &value), 0);
    ASSERT_EQ(vyrIaRemoveComponent(&world, heap, 1, &value), 0);
    EXPECT_EQ(print("Heap", value), "value Heap ::= { { x 1 }, { x 3, y 4 } }");
    ASSERT_EQ(vyrIaRemoveComponent(&world, heap, 0, &value), 0);
    ASSERT_EQ(vyrIaRemoveComponent(&world, heap, 0, &value), 0);
    EXPECT_EQ(print("Heap", value), "value Heap ::= { }");
    drop("Heap", value);
}

TEST_F(ValueEditing, DoublyLinkedListsKeepTheirLinksAndHeader) {
    for (const char* name : {"Chain", "Counted"}) {
        const ct_type_entry* type = named(name);
        void* value = make(name, "{1, 2, 3, 4}");
        ASSERT_EQ(vyrIaRemoveComponent(&world, type, 3, &value), 0);
        ASSERT_EQ(vyrIaRemoveComponent(&world, type, 0, &value), 0);
        const unsigned char* form = value_form(type, value);
        void* first = list_first_node(type, form);
        ASSERT_NE(first, nullptr);
        void* second = list_node_next(first);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(list_node_previous(first), nullptr) << name;
        EXPECT_EQ(list_node_previous(second), first) << name;
        EXPECT_EQ(list_node_next(second), nullptr) << name;
        if (type->kind == K_SEQUENCE_OF_DLINKED_HEAD) {
            EXPECT_EQ(load_pointer(form + offsetof(VyrListHeader, last)), second);
            EXPECT_EQ(list_element_count(type, form), 2u);
        }
        drop(name, value);
    }
}

TEST_F(ValueEditing, SizeBoundsLimitTheIndexes) {
    for (const char* name : {"Few", "Tray"}) {
        const ct_type_entry* type = named(name);
        void* value = nullptr;
        for (uint32_t i = 0; i < 3; ++i)
            ASSERT_EQ(vyrIaPutComponent(&world, type, make(component(name, 0), "5"), i, &value), 0) << name;
        details.clear();
        void* extra = make(component(name, 0), "6");
        EXPECT_EQ(vyrIaPutComponent(&world, type, extra, 3, &value), 14) << name;
        EXPECT_EQ(last_number(), 3);
        EXPECT_EQ(vyrIaFreeValue(&world, component(name, 0), extra), 0);
        EXPECT_EQ(print(name, value), std::string("value ") + name + " ::= { 5, 5, 5 }");
        drop(name, value);
    }
    const ct_type_entry* few = named("Few");
    void* two = make("Few", "{1, 2}");
    void* element = make(component("Few", 0), "3");
    EXPECT_EQ(vyrIaInsertElements(&world, few, element, 0, 2, &two, nullptr, nullptr), 14);
    EXPECT_EQ(vyrIaInsertElements(&world, few, element, 0, 1, &two, nullptr, nullptr), 0);
    EXPECT_EQ(print("Few", two), "value Few ::= { 3, 1, 2 }");
    EXPECT_EQ(vyrIaFreeValue(&world, component("Few", 0), element), 0);
    drop("Few", two);
}

// An extensible SIZE (0..2, ...) lets a value have more elements than the root's bound: a
// linked list takes a third and a fourth element, loaded, stored or inserted. An inline array
// laid out for the root's two elements has no room for a third: that storage limit refuses.
TEST_F(ValueEditing, ExtensibleSizeIsNoLimit) {
    void* loaded = make("Roomy", "{1, 2, 3}");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(print("Roomy", loaded), "value Roomy ::= { 1, 2, 3 }");
    drop("Roomy", loaded);
    void* value = nullptr;
    for (uint32_t i = 0; i < 4; ++i)
        ASSERT_EQ(vyrIaPutComponent(&world, named("Roomy"), make(component("Roomy", 0), "5"), i, &value), 0) << i;
    EXPECT_EQ(print("Roomy", value), "value Roomy ::= { 5, 5, 5, 5 }");
    drop("Roomy", value);
    void* two = make("Roomy", "{1, 2}");
    void* element = make(component("Roomy", 0), "3");
    EXPECT_EQ(vyrIaInsertElements(&world, named("Roomy"), element, 2, 1, &two, nullptr, nullptr), 0);
    EXPECT_EQ(print("Roomy", two), "value Roomy ::= { 1, 2, 3 }");
    EXPECT_EQ(vyrIaFreeValue(&world, component("Roomy", 0), element), 0);
    drop("Roomy", two);

    const ct_type_entry* array = named("RoomyArray");
    void* in_place = nullptr;
    for (uint32_t i = 0; i < 2; ++i)
        ASSERT_EQ(vyrIaPutComponent(&world, array, make(component("RoomyArray", 0), "7"), i, &in_place), 0) << i;
    void* extra = make(component("RoomyArray", 0), "8");
    EXPECT_EQ(vyrIaPutComponent(&world, array, extra, 2, &in_place), 14);
    EXPECT_EQ(vyrIaFreeValue(&world, component("RoomyArray", 0), extra), 0);
    EXPECT_EQ(print("RoomyArray", in_place), "value RoomyArray ::= { 7, 7 }");
    drop("RoomyArray", in_place);
}

TEST_F(ValueEditing, InsertedCopiesGoBeforeTheIndexOrAtTheEnd) {
    const ct_type_entry* numbers = named("Numbers");
    struct Case {
        uint32_t index;
        uint32_t count;
        const char* printed;
    };
    const Case cases[] = {
        {0, 1, "value Numbers ::= { 9, 1, 2 }"},
        {1, 2, "value Numbers ::= { 1, 9, 9, 2 }"},
        {5, 1, "value Numbers ::= { 1, 2, 9 }"},
    };
    void* nine = make(component("Numbers", 0), "9");
    for (const Case& c : cases) {
        void* value = make("Numbers", "{1, 2}");
        void* first_new = nullptr;
        ASSERT_EQ(vyrIaInsertElements(&world, numbers, nine, c.index, c.count, &value, &first_new, nullptr), 0);
        EXPECT_NE(first_new, nullptr);
        EXPECT_EQ(print("Numbers", value), c.printed);
        drop("Numbers", value);
    }
    void* empty = nullptr;
    EXPECT_EQ(vyrIaInsertElements(&world, numbers, nine, 1, 1, &empty, nullptr, nullptr), 14);
    EXPECT_EQ(vyrIaInsertElements(&world, named("Tray"), nine, 0, 1, &empty, nullptr, nullptr), 12);
    EXPECT_EQ(vyrIaFreeValue(&world, component("Numbers", 0), nine), 0);
}

TEST_F(ValueEditing, MovedRunsLandAtTheirDestination) {
    const ct_type_entry* numbers = named("Numbers");
    struct Case {
        uint32_t first, last, dest;
        int32_t code;
        const char* printed;
    };
    const Case cases[] = {
        {0, 0, 2, 0, "value Numbers ::= { 2, 3, 1, 4 }"},
        {1, 3, 0, 0, "value Numbers ::= { 2, 3, 1, 4 }"},
        {2, 2, 2, 0, "value Numbers ::= { 1, 2, 3, 4 }"},
        {3, 3, 0, 0, "value Numbers ::= { 4, 1, 2, 3 }"},
        {2, 1, 0, 14, "value Numbers ::= { 1, 2, 3, 4 }"},
        {4, 4, 0, 14, "value Numbers ::= { 1, 2, 3, 4 }"},
        {2, 6, 0, 14, "value Numbers ::= { 1, 2, 3, 4 }"},
        {0, 2, 3, 14, "value Numbers ::= { 1, 2, 3, 4 }"},
    };
    for (const Case& c : cases) {
        void* value = make("Numbers", "{1, 2, 3, 4}");
        EXPECT_EQ(vyrIaMoveElements(&world, numbers, &value, c.first, c.last, c.dest), c.code)
            << c.first << " " << c.last << " " << c.dest;
        EXPECT_EQ(print("Numbers", value), c.printed) << c.first << " " << c.last << " " << c.dest;
        drop("Numbers", value);
    }
}

TEST_F(ValueEditing, SettingTheNumberOfElements) {
    const ct_type_entry* numbers = named("Numbers");
    void* value = make("Numbers", "{1, 2, 3}");
    uint32_t count = 1;
    ASSERT_EQ(vyrIaReplaceElements(&world, numbers, &count, &value, nullptr, nullptr), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(print("Numbers", value), "value Numbers ::= { 1 }");
    // Appending adds initial values of the element type (INTEGER: 0); *count gets the number added.
    count = 5;
    EXPECT_EQ(vyrIaReplaceElements(&world, numbers, &count, &value, nullptr, nullptr), 0);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(print("Numbers", value), "value Numbers ::= { 1, 0, 0, 0, 0 }");
    count = 4;
    EXPECT_EQ(vyrIaReplaceElements(&world, named("Few"), &count, &value, nullptr, nullptr), 14);
    drop("Numbers", value);
}

TEST_F(ValueEditing, OpenTypesTakeDecodedValuesAndOctets) {
    const ct_type_entry* carrier = named("Carrier");
    const ct_type_entry* body = component("Carrier", 1);
    ASSERT_EQ(body->kind, uint32_t(K_OPEN_TYPE));
    void* value = make("Carrier", "{id 3, body '01'H}");
    void* at = nullptr;
    ASSERT_EQ(vyrIaGetComponentValue(&world, carrier, value, 1, &at), 0);
    void* slot = at;
    ASSERT_EQ(vyrIaSetEncodedContents(&world, body, pdu("Pair"), make("Pair", "{a 4}"), &slot), 0);
    EXPECT_EQ(slot, at);
    EXPECT_EQ(print("Carrier", value), "value Carrier ::= { id 3, body Pair : { a 4 } }");
    const unsigned char octets[] = {0x30, 0x03, 0x02, 0x01, 0x04};
    ASSERT_EQ(vyrIaSetValueOctets(&world, body, sizeof octets, octets, &slot), 0);
    open_type_parts parts{};
    ASSERT_TRUE(read_open_type(body, at, &parts));
    EXPECT_EQ(parts.pdu, pdu("Pair"));
    ASSERT_EQ(parts.length, 5);
    EXPECT_EQ(std::memcmp(parts.encoding, octets, sizeof octets), 0);
    EXPECT_NE(parts.decoded, nullptr);
    drop("Carrier", value);

    void* blob = nullptr;
    EXPECT_EQ(vyrIaSetValueOctets(&world, named("Blob"), 1, octets, &blob), 20);
    EXPECT_EQ(vyrIaSetEncodedContents(&world, named("Blob"), 1, nullptr, &blob), 20);
}

TEST_F(ValueEditing, ContainedOctetsCountBitsForABitStringBase) {
    const ct_type_entry* bits = component("Boxed", 1);
    const ct_type_entry* octet_based = component("Boxed", 0);
    ASSERT_EQ(bits->kind, uint32_t(K_CONTENTS_CONSTRAINED));
    const unsigned char octets[] = {0xAB, 0xC0, 0xFF};
    struct Case {
        const ct_type_entry* type;
        uint32_t length;
        int32_t expected_length;
        size_t copied;
    };
    const Case cases[] = {{bits, 12, 12, 2}, {octet_based, 3, 3, 3}, {bits, 0, 0, 0}};
    for (const Case& c : cases) {
        void* value = nullptr;
        ASSERT_EQ(vyrIaSetValueOctets(&world, c.type, c.length, octets, &value), 0);
        // Setting octets again frees the previous ones.
        ASSERT_EQ(vyrIaSetValueOctets(&world, c.type, c.length, octets, &value), 0);
        VyrBuf encoding{};
        ASSERT_EQ(vyrIaGetContainedValue(&world, c.type, value, nullptr, &encoding), 0);
        EXPECT_EQ(encoding.length, c.expected_length);
        if (c.copied) {
            EXPECT_EQ(std::memcmp(encoding.value, octets, c.copied), 0);
        }
        EXPECT_EQ(vyrIaFreeValue(&world, c.type, value), 0);
    }
}

TEST_F(ValueEditing, InlineArraysNeverGrowPastTheirRecord) {
    // Stack has no SIZE bound and a record with room for one element: a second one is refused.
    const ct_type_entry* stack = named("Stack");
    ASSERT_EQ(stack->kind, uint32_t(K_SEQUENCE_OF_INLINE));
    ASSERT_EQ(vyrIaGetUpperBound(&world, stack), 0xFFFFFFFFu);
    ASSERT_EQ((stack->c_size - stack->optional_count) / stack->count, 1u);
    void* value = nullptr;
    ASSERT_EQ(vyrIaPutComponent(&world, stack, make(component("Stack", 0), "4"), 0, &value), 0);
    void* second = make(component("Stack", 0), "5");
    details.clear();
    EXPECT_EQ(vyrIaPutComponent(&world, stack, second, 1, &value), 14);
    EXPECT_EQ(last_number(), 1);
    EXPECT_EQ(vyrIaFreeValue(&world, component("Stack", 0), second), 0);
    EXPECT_EQ(list_element_count(stack, value_form(stack, value)), 1u);
    void* at = nullptr;
    ASSERT_EQ(vyrIaGetComponentValue(&world, stack, value, 0, &at), 0);
    EXPECT_EQ(get_int_sized(at, 4), 4);
    drop("Stack", value);
}

TEST_F(ValueEditing, SharedValuesStayTheCallers) {
    const ct_type_entry* record = named("Record");
    void* value = make("Record", "{name \"r\", points {}}");
    void* held = make(component("Record", 4), "{x 5}");
    void* point = load_pointer(held);
    ASSERT_NE(point, nullptr);
    ASSERT_EQ(vyrIaSetFlags(&world, vyrIaGetFlags(&world) | IA_EDIT_SHARE), 0);
    ASSERT_EQ(vyrIaPutComponent(&world, record, held, 4, &value), 0);
    ASSERT_EQ(vyrIaSetFlags(&world, vyrIaGetFlags(&world) & ~uint32_t(IA_EDIT_SHARE)), 0);
    // The holder is still the caller's and its block is shared with the record.
    EXPECT_EQ(load_pointer(held), point);
    EXPECT_TRUE(is_shared_block(&world, point));
    EXPECT_EQ(print("Record", value), "value Record ::= { name \"r\", points { }, held { x 5 } }");
    // Removing the component leaves the shared block in place.
    ASSERT_EQ(vyrIaRemoveComponent(&world, record, 4, &value), 0);
    const uint32_t x_at = compilation->table->field_table[named("Point")->first_index].offset;
    EXPECT_EQ(get_int_sized(static_cast<unsigned char*>(point) + x_at, 4), 5);
    drop("Record", value);
    vyrFreeMemory(&world, point);
    vyrFreeMemory(&world, held);
}

TEST_F(ValueEditing, SlotFormStoresCopySimpleValuesAndTakeOverOthers) {
    const ct_type_entry* record = named("Record");
    void* value = make("Record", "{name \"r\", points {}}");
    ASSERT_EQ(vyrIaSetFlags(&world, vyrIaGetFlags(&world) | IA_EDIT_SLOT_FORM), 0);
    // A simple value in the caller's storage is copied, not freed.
    int32_t extra = 12;
    ASSERT_EQ(vyrIaPutComponent(&world, record, &extra, 5, &value), 0);
    // A pointer-held structure: the slot takes over the pointer and the holder goes.
    void* held = make(component("Record", 4), "{x 8}");
    ASSERT_EQ(vyrIaPutComponent(&world, record, held, 4, &value), 0);
    ASSERT_EQ(vyrIaSetFlags(&world, vyrIaGetFlags(&world) & ~uint32_t(IA_EDIT_SLOT_FORM)), 0);
    EXPECT_EQ(extra, 12);
    EXPECT_EQ(print("Record", value), "value Record ::= { name \"r\", points { }, held { x 8 }, extra 12 }");
    drop("Record", value);
}

TEST_F(ValueEditing, NullsAndWrongKindsAreRefused) {
    void* value = nullptr;
    const ct_type_entry* pair = named("Pair");
    EXPECT_EQ(vyrIaPutComponent(&world, pair, nullptr, 0, nullptr), 15);
    EXPECT_EQ(vyrIaRemoveComponent(&world, pair, 0, &value), 15);
    EXPECT_EQ(vyrIaPutComponent(&world, named("Blob"), nullptr, 0, &value), 12);
    EXPECT_EQ(vyrIaMoveElements(&world, named("Numbers"), &value, 0, 0, 1), 15);
    void* list = make("Numbers", "{1}");
    EXPECT_EQ(vyrIaPutComponent(&world, named("Numbers"), nullptr, 0, &list), 15);
    drop("Numbers", list);
    EXPECT_EQ(value, nullptr);
}

} // namespace
