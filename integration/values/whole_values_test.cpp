// Whole-value services over a table compiled from testdata/values/whole.asn: a value of every
// form family (pointer-held, arrays, singly and doubly linked lists, a counted list, linked
// arcs, a CHOICE, an open type, a contained value, huge INTEGER, REAL text) is laid out by hand
// as the type entries say, then measured, copied, compared, changed, shared and freed through
// the value/type API. Blocks are counted through the process allocator.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "compiler/testing/compiled_world.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/tests/counting_allocator.h"
#include "runtime/notation/type_match.h"
#include "runtime/values/tests/api_code_capture.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_representation.h"
#include "runtime/values/whole_values.h"

namespace {

struct whole_module {
    // Under -zemulatecompiler the representation directives take effect.
    static constexpr const char* file = "values/whole.asn";
    static constexpr const char* options = "-zemulatecompiler";
};

// A fresh world per test, with blocks counted from before it exists and the detail texts of the
// raised codes kept too.
class WholeValues : public CompiledWorld<whole_module> {
public:
    void SetUp() override {
        CompiledWorld::SetUp();
        ApiCodeCapture::install(&w);
    }
    void TearDown() override {
        CompiledWorld::TearDown();
        EXPECT_EQ(live_blocks, 0) << "blocks left after the world ended";
    }

    using CompiledWorld::named;
    VyrGlobal* world() { return &w; }
    const control_table* table() { return compilation->table; }
    const ct_type_entry* type_at(uint32_t index) { return &table()->type_table[index]; }
    // The field entry of the component called `name`.
    const ct_field_entry* field(const ct_type_entry* type, const char* name) {
        for (uint32_t i = 0; i < type->count; ++i)
            if (std::strcmp(vyrIaGetComponentName(world(), type, i), name) == 0)
                return &table()->field_table[type->first_index + i];
        ADD_FAILURE() << "no component " << name;
        return nullptr;
    }
    const ct_type_entry* component_type(const ct_type_entry* type, const char* name) {
        return type_at(field(type, name)->type_index);
    }
    unsigned char* at(unsigned char* record, const ct_type_entry* type, const char* name) {
        return record + field(type, name)->offset;
    }

    // ---- Laying values out -----------------------------------------------------------------------

    unsigned char* block(size_t size) {
        auto* b = static_cast<unsigned char*>(vyrGetMemory(world(), size));
        std::memset(b, 0, size);
        return b;
    }
    static void put_int(void* at, uint32_t width, int64_t v) { std::memcpy(at, &v, width); }
    // {length, pointer} forms: the length field and a new block with the octets.
    void put_octets(unsigned char* form, const ct_type_entry* type, const std::vector<uint8_t>& octets,
                    uint32_t length) {
        ASSERT_TRUE(write_length_field(type, form, length));
        unsigned char* data = block(octets.size());
        std::memcpy(data, octets.data(), octets.size());
        store_pointer(form + type->optional_count, data);
    }
    void put_item(unsigned char* record, int64_t tag, const std::vector<uint8_t>& label) {
        const ct_type_entry* item = named("Item");
        put_int(at(record, item, "tag"), 4, tag);
        put_octets(at(record, item, "label"), component_type(item, "label"), label, uint32_t(label.size()));
    }
    // A doubly linked node list of integers into the header at `header` ({first} for kind 48,
    // {first, last, count} for kind 77).
    void put_dlinked_integers(unsigned char* header, const ct_type_entry* list, const std::vector<int32_t>& values) {
        unsigned char* previous = nullptr;
        for (int32_t v : values) {
            unsigned char* node = block(list_node_size(list));
            put_int(node + list->optional_count, 4, v);
            store_pointer(node + sizeof(void*), previous);
            if (previous)
                store_pointer(previous, node);
            else
                store_pointer(header, node);
            previous = node;
        }
        if (list->kind == K_SEQUENCE_OF_DLINKED_HEAD) {
            store_pointer(header + offsetof(VyrListHeader, last), previous);
            int32_t count = int32_t(values.size());
            std::memcpy(header + offsetof(VyrListHeader, count), &count, 4);
        }
    }
    // A Record value with every component set; returns its top block.
    unsigned char* make_record() {
        const ct_type_entry* rec = named("Record");
        unsigned char* r = block(rec->c_size);
        put_int(at(r, rec, "id"), 4, 7);
        // name: a text held through a pointer
        const char* name = "abc";
        unsigned char* text = block(4);
        std::memcpy(text, name, 4);
        store_pointer(at(r, rec, "name"), text);
        put_octets(at(r, rec, "data"), component_type(rec, "data"), {1, 2, 3}, 3);
        write_presence_bit(rec, r, uint32_t(field(rec, "flag")->presence_bit), true);
        *at(r, rec, "flag") = 1;
        // held: Inner through a pointer
        const ct_type_entry* inner = named("Inner");
        unsigned char* held = block(inner->c_size);
        put_int(at(held, inner, "a"), 4, 5);
        *at(held, inner, "b") = 1;
        store_pointer(at(r, rec, "held"), held);
        // items: a singly linked list of two Items
        const ct_type_entry* items = component_type(rec, "items");
        unsigned char* second = block(list_node_size(items));
        put_item(second + items->optional_count, 2, {0xBB});
        unsigned char* first = block(list_node_size(items));
        put_item(first + items->optional_count, 1, {0xAA, 0xAB});
        store_pointer(first, second);
        store_pointer(at(r, rec, "items"), first);
        put_dlinked_integers(at(r, rec, "numbers"), component_type(rec, "numbers"), {10, 20, 30});
        put_dlinked_integers(at(r, rec, "counted"), component_type(rec, "counted"), {-1, -2});
        // array: a count and a pointer to the elements
        const ct_type_entry* array = component_type(rec, "array");
        unsigned char* elements = block(3 * array->count);
        for (int i = 0; i < 3; ++i)
            put_int(elements + i * array->count, 4, 100 + i);
        put_int(at(r, rec, "array"), array->aux_word, 3);
        store_pointer(at(r, rec, "array") + array->optional_count, elements);
        // inline: the elements inside the record
        const ct_type_entry* inline_list = component_type(rec, "inline");
        put_int(at(r, rec, "inline"), inline_list->aux_word, 2);
        put_int(at(r, rec, "inline") + inline_list->optional_count, 4, 41);
        put_int(at(r, rec, "inline") + inline_list->optional_count + inline_list->count, 4, 42);
        // path: linked arcs 1 2 840
        const ct_type_entry* path = component_type(rec, "path");
        unsigned char* next = nullptr;
        for (int arc : {840, 2, 1}) {
            unsigned char* node = block(list_node_size(path));
            put_int(node + path->optional_count, path->aux_word, arc);
            store_pointer(node, next);
            next = node;
        }
        store_pointer(at(r, rec, "path"), next);
        put_octets(at(r, rec, "oid"), component_type(rec, "oid"), {0x2A, 0x03}, 2);
        // pick: the third alternative, an Item
        const ct_type_entry* pick = component_type(rec, "pick");
        write_choice_selector(pick, at(r, rec, "pick"), 3);
        put_item(at(r, rec, "pick") + pick->optional_count, 9, {0x09});
        // any: an Inner value with its encoding
        const ct_type_entry* payload = named("Payload");
        unsigned char* decoded = block(payload->c_size);
        put_int(at(decoded, payload, "a"), 4, 77);
        unsigned char* encoding = block(8);
        const uint8_t bytes[] = {0x30, 0x06, 0x80, 0x01, 0x4D, 0x81, 0x01, 0xFF};
        std::memcpy(encoding, bytes, 8);
        VyrOpenType open{vyrIaGetPduNumber(world(), payload), {8, encoding}, decoded};
        std::memcpy(at(r, rec, "any"), &open, sizeof open);
        // wrapped: the contained encoding and its decoded Inner
        const ct_type_entry* wrapped = component_type(rec, "wrapped");
        const ct_field_entry* encoded = contained_encoded_field(table(), wrapped);
        put_octets(at(r, rec, "wrapped") + encoded->offset, type_at(encoded->type_index),
                   {0x30, 0x06, 0x80, 0x01, 0x03, 0x81, 0x01, 0x00}, 8);
        unsigned char* contained = block(inner->c_size);
        put_int(at(contained, inner, "a"), 4, 3);
        store_pointer(at(r, rec, "wrapped") + contained_decoded_field(table(), wrapped)->offset, contained);
        put_octets(at(r, rec, "bits"), component_type(rec, "bits"), {0xA5, 0x80}, 9);
        std::memcpy(at(r, rec, "fixed"), "\xF0\x0F\xA0", 3);
        std::memcpy(at(r, rec, "nt"), "xyz", 4);
        put_octets(at(r, rec, "huge"), component_type(rec, "huge"), {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 9);
        // real: the text form of the mixed REAL
        const ct_type_entry* real = component_type(rec, "real");
        put_int(at(r, rec, "real"), real->aux_word, 1);
        unsigned char* infinity = block(14);
        std::memcpy(infinity, "PLUS_INFINITY", 14);
        store_pointer(at(r, rec, "real") + real->optional_count, infinity);
        return r;
    }

    CountingAllocator counting;
    VyrGlobal& w = CompiledWorld::world;
    std::vector<int32_t>& codes = ApiCodeCapture::codes;
    std::vector<std::string>& details = ApiCodeCapture::details;
};

// ---- Copy, compare, free ---------------------------------------------------------------------------

TEST_F(WholeValues, CopyComparesEqualAndBothFreeWithoutLeftovers) {
    const ct_type_entry* rec = named("Record");
    int base = live_blocks;
    unsigned char* original = make_record();
    int owned = live_blocks - base;
    ASSERT_GT(owned, 20);
    void* copy = reinterpret_cast<void*>(1);
    ASSERT_EQ(vyrIaCopyValue(world(), rec, original, &copy), 0) << w.message;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(live_blocks - base, 2 * owned) << "the copy owns a block for each block of the original";
    EXPECT_EQ(vyrIaCompareValues(world(), rec, original, copy), 0);
    EXPECT_EQ(vyrIaCompareValues(world(), rec, copy, original), 0);
    EXPECT_EQ(vyrIaFreeValue(world(), rec, copy), 0);
    EXPECT_EQ(live_blocks - base, owned);
    EXPECT_EQ(vyrIaFreeValue(world(), rec, original), 0);
    EXPECT_EQ(live_blocks, base);
    EXPECT_TRUE(codes.empty());
}

// Each change touches one component of a copy; the copy then differs from the original.
struct change_case {
    const char* what;
    std::function<void(WholeValues&, unsigned char*)> change;
};

TEST_F(WholeValues, ChangingOneComponentMakesTheCopyDiffer) {
    const ct_type_entry* rec = named("Record");
    const ct_type_entry* inner = named("Inner");
    auto component = [rec](WholeValues& t, unsigned char* r, const char* name) { return t.at(r, rec, name); };
    const change_case cases[] = {
        {"INTEGER", [&](WholeValues& t, unsigned char* r) { put_int(component(t, r, "id"), 4, 8); }},
        {"pointer-held text", [&](WholeValues& t, unsigned char* r) {
             static_cast<char*>(load_pointer(component(t, r, "name")))[1] = 'X'; }},
        {"octets", [&](WholeValues& t, unsigned char* r) {
             static_cast<unsigned char*>(load_pointer(component(t, r, "data") + 8))[2] = 4; }},
        {"OPTIONAL component left out", [&](WholeValues& t, unsigned char* r) {
             write_presence_bit(rec, r, uint32_t(t.field(rec, "flag")->presence_bit), false); }},
        {"pointer-held SEQUENCE", [&](WholeValues& t, unsigned char* r) {
             auto* held = static_cast<unsigned char*>(load_pointer(component(t, r, "held")));
             put_int(t.at(held, inner, "a"), 4, 6); }},
        {"element of a linked list", [&](WholeValues& t, unsigned char* r) {
             const ct_type_entry* items = t.component_type(rec, "items");
             auto* second = static_cast<unsigned char*>(list_element(items, component(t, r, "items"), 1));
             put_int(t.at(second, t.named("Item"), "tag"), 4, 3); }},
        {"element of a doubly linked list", [&](WholeValues& t, unsigned char* r) {
             const ct_type_entry* numbers = t.component_type(rec, "numbers");
             put_int(list_element(numbers, component(t, r, "numbers"), 2), 4, 31); }},
        {"element of a counted list", [&](WholeValues& t, unsigned char* r) {
             const ct_type_entry* counted = t.component_type(rec, "counted");
             put_int(list_element(counted, component(t, r, "counted"), 0), 4, 1); }},
        {"element of an array", [&](WholeValues& t, unsigned char* r) {
             const ct_type_entry* array = t.component_type(rec, "array");
             put_int(list_element(array, component(t, r, "array"), 2), 4, 0); }},
        {"linked arc", [&](WholeValues& t, unsigned char* r) {
             auto* node = static_cast<unsigned char*>(load_pointer(component(t, r, "path")));
             put_int(node + t.component_type(rec, "path")->optional_count, 2, 3); }},
        {"CHOICE alternative", [&](WholeValues& t, unsigned char* r) {
             const ct_type_entry* pick = t.component_type(rec, "pick");
             put_int(component(t, r, "pick") + pick->optional_count, 4, 10); }},
        {"decoded open type", [&](WholeValues& t, unsigned char* r) {
             VyrOpenType open;
             std::memcpy(&open, component(t, r, "any"), sizeof open);
             put_int(t.at(static_cast<unsigned char*>(open.decoded), t.named("Payload"), "a"), 4, 78); }},
        {"decoded contained value", [&](WholeValues& t, unsigned char* r) {
             const ct_type_entry* wrapped = t.component_type(rec, "wrapped");
             auto* decoded = static_cast<unsigned char*>(contained_decoded_value(t.table(), wrapped, component(t, r, "wrapped")));
             *t.at(decoded, inner, "b") = 1; }},
        {"huge INTEGER", [&](WholeValues& t, unsigned char* r) {
             static_cast<unsigned char*>(load_pointer(component(t, r, "huge") + 8))[8] = 1; }},
        {"REAL text", [&](WholeValues& t, unsigned char* r) {
             static_cast<char*>(load_pointer(component(t, r, "real") + 8))[0] = 'M'; }},
    };
    unsigned char* original = make_record();
    for (const change_case& c : cases) {
        SCOPED_TRACE(c.what);
        void* copy = nullptr;
        ASSERT_EQ(vyrIaCopyValue(world(), rec, original, &copy), 0);
        ASSERT_EQ(vyrIaCompareValues(world(), rec, original, copy), 0);
        codes.clear();
        c.change(*this, static_cast<unsigned char*>(copy));
        EXPECT_EQ(vyrIaCompareValues(world(), rec, original, copy), 70);
        EXPECT_EQ(codes, std::vector<int32_t>{70});
        EXPECT_EQ(vyrIaFreeValue(world(), rec, copy), 0);
    }
    EXPECT_EQ(vyrIaFreeValue(world(), rec, original), 0);
}

TEST_F(WholeValues, CopyAndFreeRefuseWhatIsNoValueOrNoType) {
    const ct_type_entry* rec = named("Record");
    ct_type_entry stranger = *rec;
    void* copy = reinterpret_cast<void*>(1);
    int32_t number = 1;
    const struct {
        const char* what;
        std::function<int32_t()> call;
        int32_t code;
    } cases[] = {
        {"copy of nothing", [&] { return vyrIaCopyValue(world(), rec, nullptr, &copy); }, 15},
        {"copy by a handle outside the table", [&] { return vyrIaCopyValue(world(), &stranger, &number, &copy); }, 20},
        {"copy without a place for it", [&] { return vyrIaCopyValue(world(), rec, &number, nullptr); }, 64},
        {"free of nothing", [&] { return vyrIaFreeValue(world(), rec, nullptr); }, 15},
        {"free by a handle outside the table", [&] { return vyrIaFreeValue(world(), &stranger, &number); }, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        codes.clear();
        EXPECT_EQ(c.call(), c.code);
        EXPECT_EQ(codes, std::vector<int32_t>{c.code});
    }
    EXPECT_EQ(copy, nullptr) << "the copy pointer is cleared first";
}

// An open type whose decoded value names no PDU cannot be copied: the copy fails whole and
// leaves nothing allocated.
TEST_F(WholeValues, FailedCopyGivesTwentyOneAndKeepsNothing) {
    const ct_type_entry* rec = named("Record");
    unsigned char* original = make_record();
    VyrOpenType open;
    std::memcpy(&open, at(original, rec, "any"), sizeof open);
    int32_t pdu = open.pduNum;
    open.pduNum = 0;
    std::memcpy(at(original, rec, "any"), &open, sizeof open);
    int before = live_blocks;
    void* copy = nullptr;
    EXPECT_EQ(vyrIaCopyValue(world(), rec, original, &copy), 21);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(codes, std::vector<int32_t>{21});
    EXPECT_EQ(live_blocks, before);
    open.pduNum = pdu;
    std::memcpy(at(original, rec, "any"), &open, sizeof open);
    EXPECT_EQ(vyrIaFreeValue(world(), rec, original), 0);
}

// ---- Shared blocks ----------------------------------------------------------------------------------

// Two values that hold the same inner blocks (a second top block over the original's parts, as
// the editors make when they store a value without handing it over): with the parts shared and
// announced, freeing the second value frees its top block only; the original then frees every
// part once.
TEST_F(WholeValues, SharedPartsAreFreedOnceByTheirOwner) {
    const ct_type_entry* rec = named("Record");
    int base = live_blocks;
    unsigned char* original = make_record();
    int owned = live_blocks - base;
    unsigned char* second = block(rec->c_size);
    std::memcpy(second, original, rec->c_size);
    share_value_blocks(world(), rec, second);
    ASSERT_NE(world_shared_set(world()), nullptr);
    EXPECT_FALSE(is_shared_block(world(), second)) << "the value's own top block is not registered";
    EXPECT_TRUE(is_shared_block(world(), load_pointer(at(original, rec, "held"))));
    EXPECT_TRUE(is_shared_block(world(), load_pointer(at(original, rec, "items"))));
    int set_blocks = live_blocks - base - owned - 1;
    uint32_t flags = w.extendedFlags;
    announce_shared_blocks(world());
    EXPECT_EQ(vyrIaFreeValue(world(), rec, second), 0);
    w.extendedFlags = flags;
    EXPECT_EQ(live_blocks - base, owned + set_blocks) << "only the second top block went";
    // The original's parts are untouched and still compare equal to a fresh value.
    unsigned char* fresh = make_record();
    EXPECT_EQ(vyrIaCompareValues(world(), rec, original, fresh), 0);
    EXPECT_EQ(vyrIaFreeValue(world(), rec, fresh), 0);
    // Freed without the announcement, the owner releases everything it holds.
    EXPECT_EQ(vyrIaFreeValue(world(), rec, original), 0);
    EXPECT_EQ(live_blocks - base, set_blocks);
    EXPECT_TRUE(codes.empty());
}

// ---- Lengths ------------------------------------------------------------------------------------------

TEST_F(WholeValues, LengthOfEachComponentInItsUnit) {
    const ct_type_entry* rec = named("Record");
    unsigned char* r = make_record();
    const struct {
        const char* component;
        uint32_t length;
    } cases[] = {
        {"name", 3},    {"data", 3},  {"items", 2}, {"numbers", 3}, {"counted", 2}, {"array", 3},
        {"inline", 2},  {"path", 3},  {"bits", 9},  {"fixed", 20},  {"nt", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vyrIaGetValueLength(world(), component_type(rec, c.component), at(r, rec, c.component)), c.length)
            << c.component;
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(vyrIaGetValueLength(world(), component_type(rec, "id"), at(r, rec, "id")), 0u);
    EXPECT_EQ(codes, std::vector<int32_t>{12});
    EXPECT_EQ(vyrIaFreeValue(world(), rec, r), 0);
}

TEST_F(WholeValues, LengthOfALinkedListOfFourNodes) {
    const ct_type_entry* linked = named("Linked");
    ASSERT_EQ(linked->kind, uint32_t(K_SEQUENCE_OF_LINKED));
    void* head = nullptr;
    for (int i = 0; i < 4; ++i) {
        unsigned char* node = block(list_node_size(linked));
        store_pointer(node, head);
        head = node;
    }
    void** slot = static_cast<void**>(vyrGetMemory(world(), sizeof(void*)));
    *slot = head;
    EXPECT_EQ(vyrIaGetValueLength(world(), linked, slot), 4u);
    EXPECT_EQ(vyrIaFreeValue(world(), linked, slot), 0);
}

// ---- Open-type and contained values -------------------------------------------------------------------

TEST_F(WholeValues, OpenTypeAndContainedPartsAreRead) {
    const ct_type_entry* rec = named("Record");
    const ct_type_entry* inner = named("Inner");
    unsigned char* r = make_record();
    int32_t pdu = 0;
    void* decoded = nullptr;
    VyrBuf encoding{};
    ASSERT_EQ(vyrIaGetOpenTypeValue(world(), component_type(rec, "any"), at(r, rec, "any"), &pdu, &decoded, &encoding), 0);
    EXPECT_EQ(vyrIaGetTypeHandle(world(), uint32_t(pdu)), named("Payload"));
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(get_int_sized(at(static_cast<unsigned char*>(decoded), named("Payload"), "a"), 4), 77);
    EXPECT_EQ(encoding.length, 8);
    ASSERT_NE(encoding.value, nullptr);
    EXPECT_EQ(encoding.value[4], 0x4D);
    EXPECT_EQ(open_type_pdu_number(component_type(rec, "any"), at(r, rec, "any")), pdu);
    // Outputs left out are skipped.
    EXPECT_EQ(vyrIaGetOpenTypeValue(world(), component_type(rec, "any"), at(r, rec, "any"), nullptr, nullptr, nullptr), 0);

    const ct_type_entry* wrapped = component_type(rec, "wrapped");
    ASSERT_EQ(wrapped->kind, uint32_t(K_CONTENTS_CONSTRAINED));
    decoded = nullptr;
    encoding = VyrBuf{};
    ASSERT_EQ(vyrIaGetContainedValue(world(), wrapped, at(r, rec, "wrapped"), &decoded, &encoding), 0);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(get_int_sized(at(static_cast<unsigned char*>(decoded), inner, "a"), 4), 3);
    EXPECT_EQ(encoding.length, 8);
    ASSERT_NE(encoding.value, nullptr);
    EXPECT_EQ(encoding.value[4], 0x03);
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(vyrIaFreeValue(world(), rec, r), 0);
}

TEST_F(WholeValues, OpenTypeAndContainedReadersRefuseOtherKindsAndNothing) {
    const ct_type_entry* rec = named("Record");
    const ct_type_entry* open = component_type(rec, "any");
    const ct_type_entry* wrapped = component_type(rec, "wrapped");
    int32_t number = 0;
    const struct {
        const char* what;
        std::function<int32_t()> call;
        int32_t code;
        bool raised;
    } cases[] = {
        {"open type of an INTEGER", [&] { return vyrIaGetOpenTypeValue(world(), named("Small"), &number, nullptr, nullptr, nullptr); }, 20, true},
        {"open type of nothing", [&] { return vyrIaGetOpenTypeValue(world(), open, nullptr, nullptr, nullptr, nullptr); }, 15, false},
        {"contained value of an open type", [&] { return vyrIaGetContainedValue(world(), open, &number, nullptr, nullptr); }, 20, true},
        {"contained value of nothing", [&] { return vyrIaGetContainedValue(world(), wrapped, nullptr, nullptr, nullptr); }, 15, true},
        {"storing into an open type", [&] { void* v = nullptr; return vyrIaSetContainedValue(world(), open, &number, &v); }, 20, true},
        {"storing no decoded value", [&] { void* v = nullptr; return vyrIaSetContainedValue(world(), wrapped, nullptr, &v); }, 15, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        codes.clear();
        EXPECT_EQ(c.call(), c.code);
        EXPECT_EQ(codes, c.raised ? std::vector<int32_t>{c.code} : std::vector<int32_t>{});
    }
}

TEST_F(WholeValues, ContainedValueIsCreatedAroundAStoredDecodedValue) {
    const ct_type_entry* rec = named("Record");
    const ct_type_entry* inner = named("Inner");
    const ct_type_entry* wrapped = component_type(rec, "wrapped");
    int base = live_blocks;
    unsigned char* decoded = block(inner->c_size);
    put_int(at(decoded, inner, "a"), 4, 12);
    void* value = nullptr;
    ASSERT_EQ(vyrIaSetContainedValue(world(), wrapped, decoded, &value), 0);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(live_blocks - base, 2);
    void* read = nullptr;
    VyrBuf encoding{1, nullptr};
    ASSERT_EQ(vyrIaGetContainedValue(world(), wrapped, value, &read, &encoding), 0);
    EXPECT_EQ(read, decoded);
    EXPECT_EQ(encoding.length, 0);
    EXPECT_EQ(encoding.value, nullptr);
    // A second store replaces the pointer and leaves the decoded value held before alone.
    unsigned char* other = block(inner->c_size);
    ASSERT_EQ(vyrIaSetContainedValue(world(), wrapped, other, &value), 0);
    ASSERT_EQ(vyrIaGetContainedValue(world(), wrapped, value, &read, nullptr), 0);
    EXPECT_EQ(read, other);
    EXPECT_EQ(vyrIaFreeValue(world(), wrapped, value), 0);
    vyrFreeMemory(world(), decoded);
    EXPECT_EQ(live_blocks, base);
}

// ---- Constraint check ---------------------------------------------------------------------------------

// The checker stands in for the run-time's constraint checker: it accepts a Small value up to
// 9 and reports return code 17 otherwise, and records how it was called.
int32_t checked_pdu = -1;
bool checked_as_index = false;
int32_t small_checker(VyrGlobal* world, int32_t pdu, void* value, const control_table*) {
    checked_pdu = pdu;
    checked_as_index = (world->extendedFlags & XF_TYPE_INDEX) != 0;
    return get_int_sized(value, 4) <= 9 ? 0 : 17;
}

TEST_F(WholeValues, ConstraintCheckAnswersOneOrRaisesTheViolation) {
    w.inner->checker.check = small_checker;
    w.inner->tableFlags |= CT_CONSTRAINTS;
    const ct_type_entry* small = named("Small");
    uint32_t flags = w.extendedFlags;
    int32_t value = 4;
    EXPECT_EQ(vyrIaCheckConstraints(world(), small, &value), 1);
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(checked_pdu, int32_t(iaapi_type_index(world(), small)));
    EXPECT_TRUE(checked_as_index);
    EXPECT_EQ(w.extendedFlags, flags);
    value = 10;
    EXPECT_EQ(vyrIaCheckConstraints(world(), small, &value), 0);
    ASSERT_EQ(codes, std::vector<int32_t>{74});
    EXPECT_EQ(details[0], vyrReturnCodeText(world(), 17));
    EXPECT_FALSE(details[0].empty());
    EXPECT_EQ(w.extendedFlags, flags);
    codes.clear();
    EXPECT_EQ(vyrIaCheckConstraints(world(), small, nullptr), 0);
    ct_type_entry stranger = *small;
    EXPECT_EQ(vyrIaCheckConstraints(world(), &stranger, &value), 0);
    EXPECT_EQ(codes, (std::vector<int32_t>{15, 20}));
}

// ---- Object sets -------------------------------------------------------------

TEST_F(WholeValues, ObjectIsFoundAtItsPlaceInItsSet) {
    ASSERT_GT(table()->object_set_count, 0);
    uint32_t set = 0;
    while (set < table()->object_set_count &&
           std::strcmp(table()->object_set_table[set].set_name ? table()->object_set_table[set].set_name : "",
                       "Operations") != 0)
        ++set;
    ASSERT_LT(set, table()->object_set_count);
    const ct_object_node* first = table()->object_set_table[set].objects;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->next, nullptr);
    EXPECT_EQ(object_index_in_set(world(), set, first->value), 0);
    EXPECT_EQ(object_index_in_set(world(), set, first->next->value), 1);
    int32_t stranger = 0;
    EXPECT_EQ(object_index_in_set(world(), set, &stranger), -1);
    EXPECT_EQ(object_index_in_set(world(), table()->object_set_count, first->value), -1);
}

} // namespace
