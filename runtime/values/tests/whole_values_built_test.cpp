// Whole-value services over forms that the test-only table builder describes (forms the
// compiler does not produce, such as segment lists and custom open-type layouts): the
// shared-block set and its hash, lengths, the open-type writer, segment-list discarding,
// pointer holders, the relation-value list and the failures of free and copy. Blocks are
// counted through the process allocator, so a test can tell that nothing is left behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/api_frame.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/tests/counting_allocator.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/values/tests/api_code_capture.h"
#include "runtime/values/value_representation.h"
#include "runtime/values/whole_values.h"

namespace {

// CRC-32 with polynomial 0x04C11DB7 worked bit by bit (no table), most significant bit first,
// initial value 0, no final XOR, over the address's bytes in memory order.
uint32_t crc_bit_by_bit(uintptr_t address) {
    uint32_t crc = 0;
    for (size_t i = 0; i < sizeof address; ++i) {
        crc ^= uint32_t((address >> (8 * i)) & 0xFF) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

const void* address(uintptr_t a) { return reinterpret_cast<const void*>(a); }

// A world made by vyrinit over a table of the builder, with blocks counted from before the
// world exists; the API codes its error hook saw are kept.
class BuiltWorld : public ::testing::Test {
protected:
    void start(const control_table* table) {
        ASSERT_EQ(vyrinit(&w, table), 0);
        ApiCodeCapture::install(&w);
    }
    void TearDown() override {
        if (w.inner)
            vyrterm(&w);
        EXPECT_EQ(live_blocks, 0) << "blocks left after vyrterm";
    }
    VyrGlobal* world() { return &w; }

    CountingAllocator counting;
    VyrGlobal w{};
    TableBuilder builder;
    std::vector<int32_t>& codes = ApiCodeCapture::codes;
    std::vector<std::string>& details = ApiCodeCapture::details;
};

// ---- Shared-block set ---------------------------------------------------------------------------

TEST(SharedBlockHash, IsTheMsbFirstCrc32OfTheAddressBytes) {
    EXPECT_EQ(shared_block_hash(nullptr), 0u);
    for (uintptr_t a : {uintptr_t(1), uintptr_t(0x80), uintptr_t(0x1234), uintptr_t(0xDEADBEEF),
                        uintptr_t(0x7FFF12345678), ~uintptr_t(0)})
        EXPECT_EQ(shared_block_hash(address(a)), crc_bit_by_bit(a)) << std::hex << a;
    // Addresses that differ only in their low byte spread evenly over a 32-bucket set (the
    // CRC is linear, and its low five bits take every value over the low byte), so a run of
    // neighbouring blocks does not pile up in one chain.
    for (uintptr_t base : {uintptr_t(0x1000), uintptr_t(0x7FFF00AB0000)}) {
        int per_bucket[32] = {};
        for (uintptr_t low = 0; low < 256; ++low)
            per_bucket[shared_block_hash(address(base | low)) & 31] += 1;
        for (int n : per_bucket)
            EXPECT_EQ(n, 8) << std::hex << base;
        EXPECT_NE(shared_block_hash(address(base)) & 31, shared_block_hash(address(base | 1)) & 31);
    }
}

TEST_F(BuiltWorld, SetGrowsAtItsLimitAndKeepsEveryAddress) {
    builder.add_type(TableBuilder::entry(K_INTEGER, 4));
    start(builder.build());
    EXPECT_EQ(shared_set_create(world(), 16), nullptr);
    EXPECT_EQ(shared_set_create(world(), 48), nullptr);
    shared_block_set* set = shared_set_create(world(), 32);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->limit, 128u);
    EXPECT_EQ(set->mask, 31u);
    EXPECT_EQ(set->shift, 5u);
    std::vector<uintptr_t> added;
    for (uintptr_t i = 0; i < 127; ++i) {
        added.push_back(0x10000 + 16 * i);
        ASSERT_TRUE(shared_set_add(world(), set, address(added.back())));
    }
    EXPECT_EQ(set->bucket_count, 32u);
    added.push_back(0x90000);
    ASSERT_TRUE(shared_set_add(world(), set, address(added.back())));
    EXPECT_EQ(set->bucket_count, 64u);
    EXPECT_EQ(set->limit, 256u);
    EXPECT_EQ(set->mask, 63u);
    EXPECT_EQ(set->shift, 6u);
    EXPECT_EQ(set->entry_count, 128u);
    for (uintptr_t a : added)
        EXPECT_TRUE(shared_set_contains(world(), set, address(a))) << std::hex << a;
    EXPECT_FALSE(shared_set_contains(world(), set, address(0x10008)));
    EXPECT_FALSE(shared_set_contains(world(), nullptr, address(0x10000)));
    shared_set_destroy(world(), set);
}

TEST_F(BuiltWorld, WorldSetIsMadeOnFirstShareHoldsEachBlockOnceAndGoesWithTheWorld) {
    builder.add_type(TableBuilder::entry(K_INTEGER, 4));
    start(builder.build());
    EXPECT_FALSE(is_shared_block(world(), address(0x5000)));
    uint32_t before = w.extendedFlags;
    announce_shared_blocks(world());
    EXPECT_EQ(w.extendedFlags, before) << "no set: nothing to announce";
    share_block(world(), nullptr);
    EXPECT_EQ(world_shared_set(world()), nullptr);
    share_block(world(), address(0x5000));
    share_block(world(), address(0x5000));
    share_block(world(), address(0x6000));
    ASSERT_NE(world_shared_set(world()), nullptr);
    EXPECT_EQ(world_shared_set(world())->entry_count, 2u);
    EXPECT_TRUE(is_shared_block(world(), address(0x5000)));
    EXPECT_FALSE(is_shared_block(world(), address(0x5001)));
    announce_shared_blocks(world());
    EXPECT_EQ(w.extendedFlags, before | XF_SHARED_BLOCKS);
    w.extendedFlags = before;
    release_api_slots(world());
    EXPECT_EQ(world_shared_set(world()), nullptr);
    EXPECT_EQ(w.valueApi.isSharedBlock, nullptr);
    EXPECT_TRUE(codes.empty());
}

// With the world's allocator failing, nothing is registered, made or wrapped half-way: the set
// is not made (code 1 is raised; it never reaches the hook), the open-type slot and the
// contained-value pointer stay empty, and a pointer holder is not put in place.
TEST_F(BuiltWorld, OutOfMemoryLeavesNothingHalfMade) {
    ct_type_entry contained = TableBuilder::entry(K_CONTENTS_CONSTRAINED, 24);
    contained.count = 2;
    uint16_t octets = builder.add_type(TableBuilder::entry(K_OCTET_STRING_POINTER, 16));
    contained.first_index = builder.add_fields({TableBuilder::field(0, octets), TableBuilder::field(16, octets)});
    uint16_t c = builder.add_type(contained);
    const control_table* table = builder.build();
    start(table);
    VyrBlockAllocateFn allocate;
    VyrBlockFreeFn release;
    VyrBlockReallocateFn reallocate;
    vyrGetMemoryFunctions(world(), &allocate, &release, &reallocate);
    vyrSetMemoryFunctions(world(), [](VyrGlobal*, size_t) -> void* { return nullptr; }, release, reallocate);
    int base = live_blocks;
    share_block(world(), address(0x7000));
    EXPECT_EQ(w.inner->lastApiError, 1);
    EXPECT_EQ(world_shared_set(world()), nullptr);
    ct_type_entry open = TableBuilder::entry(K_OPEN_TYPE_DEFERRED, sizeof(VyrOpenType));
    open.type_flags |= TF_POINTER;
    void* slot = nullptr;
    EXPECT_EQ(store_open_type(world(), &open, &slot, 1, nullptr, 0, nullptr, true), 1);
    EXPECT_EQ(slot, nullptr);
    int32_t decoded = 0;
    void* value = nullptr;
    EXPECT_EQ(vyrIaSetContainedValue(world(), &table->type_table[c], &decoded, &value), 1);
    EXPECT_EQ(value, nullptr);
    slot = &decoded;
    EXPECT_EQ(wrap_in_pointer(world(), &open, &slot), 1);
    EXPECT_EQ(slot, &decoded);
    EXPECT_EQ(live_blocks, base);
    // The record can be had but not its holder: the record is given back and the slot stays
    // empty.
    static VyrBlockAllocateFn real_allocate;
    static int budget;
    real_allocate = allocate;
    budget = 1;
    vyrSetMemoryFunctions(
        world(), [](VyrGlobal* world, size_t size) { return budget-- > 0 ? real_allocate(world, size) : nullptr; },
        release, reallocate);
    slot = nullptr;
    EXPECT_EQ(store_open_type(world(), &open, &slot, 1, nullptr, 0, nullptr, true), 1);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(budget, -1) << "the record was allocated before the holder failed";
    EXPECT_EQ(live_blocks, base);
    EXPECT_TRUE(codes.empty());
    vyrSetMemoryFunctions(world(), allocate, release, reallocate);
}

// ---- Lengths of forms the compiler does not write ------------------------------------------------

struct length_case {
    const char* what;
    ct_type_entry type;
    std::vector<unsigned char> value;   // the slot's octets
    uint32_t length;
};

ct_type_entry with(ct_type_entry e, uint16_t width, uint16_t data_offset, uint32_t bound = 0xFFFFFFFFu) {
    e.aux_word = width;
    e.optional_count = data_offset;
    e.upper_bound = bound;
    return e;
}

TEST_F(BuiltWorld, LengthFollowsTheForm) {
    builder.add_type(TableBuilder::entry(K_INTEGER, 4));
    start(builder.build());
    const length_case cases[] = {
        {"BIT STRING in 4 octets, no SIZE", TableBuilder::entry(K_BIT_STRING_WORD, 4), {0, 0, 0, 0}, 32},
        {"BIT STRING array of 3 octets", TableBuilder::entry(K_BIT_STRING_ARRAY, 3), {0, 0, 0}, 24},
        {"NUL-terminated text",
         with(TableBuilder::entry(K_CHAR_STRING_NULLTERM, 8), 0, 0, 8),
         {'a', 'b', 'c', 0, 'x', 0, 0, 0},
         3},
        {"text filling its room",
         with(TableBuilder::entry(K_CHAR_STRING_NULLTERM, 4), 0, 0, 4),
         {'w', 'x', 'y', 'z'},
         4},
        {"fixed characters without SIZE",
         TableBuilder::entry(K_CHAR_STRING_PADDED, 5),
         {'a', 'b', ' ', ' ', ' '},
         0xFFFFFFFFu},
        {"fixed octets", with(TableBuilder::entry(K_OCTET_STRING_ARRAY, 6), 0, 0, 6), {1, 2, 3, 4, 5, 6}, 6},
        {"16-bit length inline",
         with(TableBuilder::entry(K_OCTET_STRING_INLINE, 8), 2, 2),
         {5, 0, 1, 2, 3, 4, 5, 0},
         5},
        {"32-bit length inline",
         with(TableBuilder::entry(K_CHAR_STRING_INLINE, 8), 4, 4),
         {3, 0, 0, 0, 'a', 'b', 'c', 0},
         3},
        {"inline arcs", with(TableBuilder::entry(K_OID_ARCS, 8), 2, 2), {3, 0, 1, 0, 2, 0, 3, 0}, 3},
    };
    for (const length_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vyrIaGetValueLength(world(), &c.type, c.value.data()), c.length);
    }
    EXPECT_TRUE(codes.empty());
}

TEST_F(BuiltWorld, SegmentListLengthsAddTheirPieces) {
    builder.add_type(TableBuilder::entry(K_INTEGER, 4));
    start(builder.build());
    // Kind 36: singly linked, NUL-terminated inline pieces; kind 44: doubly linked, 32-bit piece
    // lengths, data through pointers.
    ct_type_entry nul_pieces = with(TableBuilder::entry(K_CHAR_STRING_LINKED_NULLTERM, 8), 4, 8);
    struct nul_node {
        nul_node* next;
        char text[8];
    } second{nullptr, "de"}, first{&second, "abc"};
    void* slot = &first;
    EXPECT_EQ(vyrIaGetValueLength(world(), &nul_pieces, &slot), 5u);
    ct_type_entry pieces = with(TableBuilder::entry(K_CHAR_STRING_DLINKED_POINTER, 8), 4, 24);
    struct piece_node {
        piece_node* next;
        piece_node* previous;
        uint32_t length;
        const char* data;
    } c{nullptr, nullptr, 2, "xy"}, b{&c, nullptr, 0, nullptr}, a{&b, nullptr, 3, "abc"};
    slot = &a;
    EXPECT_EQ(vyrIaGetValueLength(world(), &pieces, &slot), 5u);
    slot = nullptr;
    EXPECT_EQ(vyrIaGetValueLength(world(), &pieces, &slot), 0u);
    EXPECT_TRUE(codes.empty());
}

TEST_F(BuiltWorld, LengthOfNothingOrOfAKindWithoutLengthIsRefused) {
    builder.add_type(TableBuilder::entry(K_INTEGER, 4));
    start(builder.build());
    int32_t number = 5;
    const struct {
        ct_type_entry type;
        const void* value;
        int32_t code;
    } cases[] = {
        {TableBuilder::entry(K_OCTET_STRING_POINTER, 16), nullptr, 15},
        {TableBuilder::entry(K_INTEGER, 4), &number, 12},
        {TableBuilder::entry(K_BOOLEAN, 1), &number, 12},
        {TableBuilder::entry(K_SEQUENCE, 4), &number, 12},
        {TableBuilder::entry(K_TIME, 8), &number, 12},
        {TableBuilder::entry(84, 4), &number, 12},
    };
    for (const auto& c : cases) {
        codes.clear();
        EXPECT_EQ(vyrIaGetValueLength(world(), &c.type, c.value), 0u) << c.type.kind;
        EXPECT_EQ(codes, std::vector<int32_t>{c.code}) << c.type.kind;
    }
    // A pointer-held value whose pointer is null has no value either.
    ct_type_entry held = TableBuilder::entry(K_OCTET_STRING_POINTER, 16);
    held.type_flags |= TF_POINTER;
    void* none = nullptr;
    codes.clear();
    EXPECT_EQ(vyrIaGetValueLength(world(), &held, &none), 0u);
    EXPECT_EQ(codes, std::vector<int32_t>{15});
}

// ---- Open-type writer, segment lists, pointer holders ----------------------------------------------

TEST_F(BuiltWorld, OpenTypeIntoAnEmptyPointerSlotLeavesSlotHolderRecord) {
    builder.add_type(TableBuilder::entry(K_INTEGER, 4));
    start(builder.build());
    ct_type_entry open = TableBuilder::entry(K_OPEN_TYPE, sizeof(VyrOpenType) + sizeof(void*));
    open.type_flags |= TF_POINTER;
    int base = live_blocks;
    unsigned char encoding[] = {0x02, 0x01, 0x05};
    int32_t decoded = 5;
    void* slot = nullptr;
    ASSERT_EQ(store_open_type(world(), &open, &slot, 3, &decoded, 3, encoding, true), 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(live_blocks, base + 2) << "the record and its holder";
    auto* record = static_cast<VyrOpenType*>(load_pointer(slot));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->pduNum, 3);
    EXPECT_EQ(record->encoded.length, 3);
    EXPECT_EQ(record->encoded.value, encoding);
    EXPECT_EQ(record->decoded, &decoded);
    // The reader sees the same parts through the holder (the slot of a pointer-held value).
    int32_t pdu = 0;
    void* held = nullptr;
    VyrBuf seen{};
    EXPECT_EQ(vyrIaGetOpenTypeValue(world(), &open, slot, &pdu, &held, &seen), 0);
    EXPECT_EQ(pdu, 3);
    EXPECT_EQ(held, &decoded);
    EXPECT_EQ(seen.value, encoding);
    EXPECT_EQ(open_type_pdu_number(&open, slot), 3);
    // Storing again reuses the record.
    ASSERT_EQ(store_open_type(world(), &open, &slot, 4, nullptr, 0, nullptr, true), 0);
    EXPECT_EQ(live_blocks, base + 2);
    EXPECT_EQ(record->pduNum, 4);
    EXPECT_EQ(record->decoded, nullptr);
    vyrFreeMemory(world(), record);
    vyrFreeMemory(world(), slot);
}

TEST_F(BuiltWorld, OpenTypeUserWordIsStoredOnlyUnderTheOpenTypeOption) {
    builder.add_type(TableBuilder::entry(K_INTEGER, 4));
    start(builder.build());
    // The records as the compiler lays them out with -extendopentype: the user field is the
    // fifth word for kinds 51 and 64 (at 32 of 40 octets), the seventh for kind 65 (at 40 of
    // 48, behind the byte offset and the short).
    struct {
        uint32_t kind;
        size_t c_size;
        size_t user_at;
    } kinds[] = {{K_OPEN_TYPE, sizeof(VyrOpenTypeWithUser), 32},
                 {K_OPEN_TYPE_DEFERRED, sizeof(VyrOpenTypeWithUser), 32},
                 {K_OPEN_TYPE_HANDLE, sizeof(VyrObjectHandleOpenType), 40}};
    int marker = 0;
    w.inner->openTypeUserWord = &marker;
    for (const auto& k : kinds) {
        for (bool option : {false, true}) {
            SCOPED_TRACE(std::to_string(k.kind) + (option ? " with option" : ""));
            ct_type_entry open = TableBuilder::entry(k.kind, uint32_t(k.c_size));
            w.values.runtimeOptions = option ? VL_OPEN_TYPE_USER_WORD : 0;
            void* slot = nullptr;
            ASSERT_EQ(store_open_type(world(), &open, &slot, 1, nullptr, 0, nullptr, false), 0);
            auto* words = static_cast<unsigned char*>(slot);
            EXPECT_EQ(load_pointer(words + k.user_at), option ? &marker : nullptr);
            vyrFreeMemory(world(), slot);
        }
    }
    // Without -extendopentype a kind 65 record has no user field; nothing goes past its end.
    ct_type_entry bare =
        TableBuilder::entry(K_OPEN_TYPE_HANDLE, uint32_t(offsetof(VyrObjectHandleOpenType, user)));
    w.values.runtimeOptions = VL_OPEN_TYPE_USER_WORD;
    void* slot = nullptr;
    ASSERT_EQ(store_open_type(world(), &bare, &slot, 1, nullptr, 0, nullptr, false), 0);
    int32_t byte_offset = -1;
    std::memcpy(&byte_offset, static_cast<unsigned char*>(slot) + offsetof(VyrObjectHandleOpenType, byteOffset),
                sizeof byte_offset);
    EXPECT_EQ(byte_offset, 0);
    vyrFreeMemory(world(), slot);
    w.values.runtimeOptions = 0;
}

TEST_F(BuiltWorld, CustomOpenTypeLayoutPlacesEachPart) {
    builder.add_type(TableBuilder::entry(K_INTEGER, 4));
    start(builder.build());
    // PDU number in 2 octets at 0, decoded pointer at 8, {length, encoding} at 16.
    ct_type_entry open = TableBuilder::entry(K_OPEN_TYPE, 32);
    open.count = 2 | (16 << 8) | (8 << 16);
    unsigned char encoding[] = {0x01, 0x01, 0xFF};
    int32_t decoded = 1;
    void* slot = nullptr;
    ASSERT_EQ(store_open_type(world(), &open, &slot, 0x1234, &decoded, 3, encoding, false), 0);
    auto* record = static_cast<unsigned char*>(slot);
    EXPECT_EQ(record[0], 0x34);
    EXPECT_EQ(record[1], 0x12);
    EXPECT_EQ(load_pointer(record + 8), &decoded);
    int32_t length;
    std::memcpy(&length, record + 16, 4);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(load_pointer(record + 24), encoding);
    EXPECT_EQ(open_type_pdu_number(&open, record), 0x1234);
    // A PDU number wider than the field is refused, not cut to another number.
    EXPECT_EQ(store_open_type(world(), &open, &slot, 0x12345, &decoded, 3, encoding, false), 50);
    vyrFreeMemory(world(), slot);
}

TEST_F(BuiltWorld, DiscardedSegmentListFreesEveryNodeAndEachDataBlock) {
    builder.add_type(TableBuilder::entry(K_INTEGER, 4));
    start(builder.build());
    ct_type_entry pieces = with(TableBuilder::entry(K_CHAR_STRING_DLINKED_POINTER, 8), 4, 24);
    int base = live_blocks;
    const char* texts[] = {"abc", "", "de"};
    unsigned char* first = nullptr;
    unsigned char* previous = nullptr;
    for (const char* text : texts) {
        auto* node = static_cast<unsigned char*>(vyrGetMemory(world(), 32));
        std::memset(node, 0, 32);
        uint32_t length = uint32_t(std::strlen(text));
        std::memcpy(node + 16, &length, 4);
        if (length) {
            void* data = vyrGetMemory(world(), length);
            std::memcpy(data, text, length);
            store_pointer(node + 24, data);
        }
        store_pointer(node + 8, previous);
        if (previous)
            store_pointer(previous, node);
        else
            first = node;
        previous = node;
    }
    EXPECT_EQ(live_blocks, base + 5);
    free_segment_list(world(), &pieces, first);
    EXPECT_EQ(live_blocks, base);
    // Inline pieces own no data block: only the nodes go.
    ct_type_entry inline_pieces = with(TableBuilder::entry(K_CHAR_STRING_DLINKED_INLINE, 8), 4, 20);
    void* node = vyrGetMemory(world(), 24);
    std::memset(node, 0, 24);
    free_segment_list(world(), &inline_pieces, node);
    EXPECT_EQ(live_blocks, base);
}

TEST_F(BuiltWorld, PointerHolderOnlyForPointerHeldTypes) {
    builder.add_type(TableBuilder::entry(K_INTEGER, 4));
    start(builder.build());
    int32_t value = 9;
    void* slot = &value;
    ct_type_entry plain = TableBuilder::entry(K_INTEGER, 4);
    EXPECT_EQ(wrap_in_pointer(world(), &plain, &slot), 0);
    EXPECT_EQ(slot, &value);
    ct_type_entry held = plain;
    held.type_flags |= TF_POINTER;
    EXPECT_EQ(wrap_in_pointer(world(), &held, &slot), 0);
    ASSERT_NE(slot, &value);
    EXPECT_EQ(load_pointer(slot), &value);
    vyrFreeMemory(world(), slot);
}

// ---- Relation-value list --------------------------------------------------------------------------

TEST_F(BuiltWorld, RelationListFindsTheNewestEntryOfAKeyAndFreesAll) {
    builder.add_type(TableBuilder::entry(K_INTEGER, 4));
    start(builder.build());
    int key1 = 0, key2 = 0, v1 = 1, v2 = 2, v3 = 3;
    int base = live_blocks;
    ASSERT_TRUE(push_relation_value(world(), &key1, &v1));
    ASSERT_TRUE(push_relation_value(world(), &key2, &v2));
    ASSERT_TRUE(push_relation_value(world(), &key1, &v3));
    EXPECT_EQ(find_relation_value(world(), &key1), &v3);
    EXPECT_EQ(find_relation_value(world(), &key2), &v2);
    EXPECT_EQ(find_relation_value(world(), &v1), nullptr);
    EXPECT_EQ(live_blocks, base + 3);
    free_relation_list(world());
    EXPECT_EQ(relation_value_list, nullptr);
    EXPECT_EQ(find_relation_value(world(), &key1), nullptr);
    EXPECT_EQ(live_blocks, base);
}

// ---- Referenced components, failing free and copy ----------------------------------------------

TEST_F(BuiltWorld, ReferencedComponentIsNeverAChoiceAlternative) {
    uint16_t integer = builder.add_type(TableBuilder::entry(K_INTEGER, 4));
    uint16_t first = builder.add_fields({TableBuilder::field(0, integer, -1, FF_RELATION_KEY),
                                         TableBuilder::field(4, integer, -1, 0)});
    ct_type_entry sequence = TableBuilder::entry(K_SEQUENCE, 8, "S");
    sequence.count = 2;
    sequence.first_index = first;
    uint16_t s = builder.add_type(sequence);
    ct_type_entry choice = sequence;
    choice.kind = K_CHOICE;
    choice.name = "C";
    uint16_t c = builder.add_type(choice);
    const control_table* table = builder.build();
    start(table);
    EXPECT_TRUE(vyrIaIsComponentReferenced(world(), &table->type_table[s], 0));
    EXPECT_FALSE(vyrIaIsComponentReferenced(world(), &table->type_table[s], 1));
    EXPECT_FALSE(vyrIaIsComponentReferenced(world(), &table->type_table[s], 2));
    EXPECT_FALSE(vyrIaIsComponentReferenced(world(), &table->type_table[c], 0));
    EXPECT_FALSE(vyrIaIsComponentReferenced(world(), &table->type_table[integer], 0));
}

TEST_F(BuiltWorld, FreeOfAKindWithoutFormFails) {
    builder.add_type(TableBuilder::entry(K_INTEGER, 4));
    uint16_t odd = builder.add_type(TableBuilder::entry(K_CLASS_FIELD_SETTING, 8));
    const control_table* table = builder.build();
    start(table);
    void* value = vyrGetMemory(world(), 8);
    std::memset(value, 0, 8);
    uint32_t flags = w.extendedFlags;
    EXPECT_EQ(vyrIaFreeValue(world(), &table->type_table[odd], value), 27);
    EXPECT_EQ(codes, std::vector<int32_t>{27});
    EXPECT_EQ(w.extendedFlags, flags) << "the free's option bits are put back";
    vyrFreeMemory(world(), value);
}

} // namespace
