// Tests of the memory manager's memory side: the table, decoded-value pieces, tracked blocks,
// the work stack, marked objects, encoder output lists and SET OF segments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/diagnostics.h"
#include "runtime/core/free_value.h"
#include "runtime/core/memory_internal.h"
#include "runtime/core/tests/counting_allocator.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/tests/test_world.h"

namespace {

TEST(MemoryManagerTable, InstallFillsTheTableAndTheWorld) {
    TestWorld world;
    const VyrMemoryManager& mm = world.mm();
    EXPECT_EQ(mm.kind, 1u);
    EXPECT_EQ(mm.mm_install, mm.mm_install_52);
    EXPECT_EQ(mm.mm_install, mm.mm_install_53);
    const void* const* slots = reinterpret_cast<const void* const*>(&mm);
    for (int slot = 0; slot < 54; ++slot)
        EXPECT_NE(slots[slot], nullptr) << slot;
    EXPECT_EQ(world->allocate, defaultAllocate);
    EXPECT_EQ(world->chopLength, 35u);
    EXPECT_EQ(world->vyrblock, 0u);
    EXPECT_EQ(world->printStream, stdout);
    EXPECT_EQ(world->mm.markCapacity, 64u);
    EXPECT_NE(world->mm.deferred, nullptr);
    EXPECT_EQ(defaultReallocate(nullptr, 8), nullptr);
}

TEST(MemoryFunctions, GetSetAndWorldAllocation) {
    TestWorld world;
    VyrBlockAllocateFn a = nullptr;
    VyrBlockFreeFn f = nullptr;
    VyrBlockReallocateFn r = nullptr;
    vyrGetMemoryFunctions(world.get(), &a, &f, &r);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(f, nullptr);
    vyrGetMemoryFunctions(world.get(), nullptr, nullptr, nullptr);
    static int allocations = 0;
    vyrSetMemoryFunctions(
        world.get(),
        [](VyrGlobal* w, size_t n) -> void* {
            ++allocations;
            return w->mm.rawAllocate(n);
        },
        f, r);
    void* block = vyrGetMemory(world.get(), 10);
    EXPECT_EQ(allocations, 1);
    vyrFreeMemory(world.get(), block);
    auto* zeroed = static_cast<unsigned char*>(world_alloc_zeroed(world.get(), 16));
    ASSERT_NE(zeroed, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(zeroed[i], 0);
    world_free(world.get(), zeroed);
    EXPECT_EQ(allocations, 2);
    vyrSetMemoryFunctions(world.get(), a, f, r);
    EXPECT_EQ(vyrGetMemory(nullptr, 4), nullptr);
    EXPECT_EQ(world_alloc(nullptr, 4), nullptr);
}

TEST(DecodedValues, CallerBufferOverflowReportsItsSize) {
    TestWorld world;
    world->direction = 1;
    alignas(8) unsigned char buffer[100];
    const VyrMemoryManager& mm = world.mm();
    mm.mm_begin_decode_output(world.get(), buffer, sizeof buffer, 0);
    void* first = nullptr;
    EXPECT_EQ(world.call([&] { first = mm.mm_alloc_value(world.get(), 40, 0); }), 0);
    EXPECT_EQ(first, buffer);
    EXPECT_EQ(world.call([&] { mm.mm_alloc_value(world.get(), 37, 0); }), 0);   // rounded to 40
    EXPECT_EQ(world.call([&] { mm.mm_alloc_value(world.get(), 24, 0); }), 1);   // needs 104
    EXPECT_EQ(world.message(), "D0001S: Output buffer too small; total buffer size: 100.\n");
    uint32_t used = 0;
    EXPECT_EQ(mm.mm_end_decode_output(world.get(), &used), 80u);
    EXPECT_EQ(used, 80u);
}

// Holds a piece of the world's value slab while it lives, as a value of the world's that is
// still in use does: the world's decodes meanwhile find the slab held and take their pieces from
// the blocks kept from freed values and from malloc.
struct HeldValueSlab {
    VyrGlobal* world;
    void* piece;
    explicit HeldValueSlab(VyrGlobal* w) : world(w) {
        w->memoryManager->mm_begin_decode_output(w, nullptr, 0, 0);
        piece = mm_own_alloc_value(w, 8);
        w->memoryManager->mm_end_decode_output(w, nullptr);
        EXPECT_TRUE(mm_own_value_piece(w, piece));
    }
    ~HeldValueSlab() { world->memoryManager->mm_free_pointer(world, piece); }
};

TEST(DecodedValues, AllocationRules) {
    TestWorld world;
    HeldValueSlab held(world.get());
    const VyrMemoryManager& mm = world.mm();
    mm.mm_begin_decode_output(world.get(), nullptr, 0, 0);
    EXPECT_EQ(world.call([&] { mm.mm_alloc_value(world.get(), 0, 0); }), 18);
    EXPECT_EQ(world.message(), "E0083S: Zero bytes of memory requested.\n");
    world->vyrblock = 64;
    EXPECT_EQ(world.call([&] { mm.mm_alloc_value(world.get(), 65, 0); }), 18);
    EXPECT_EQ(world.message(),
              "E0084S: Attempt made to allocate a block of memory greater than 'vyrblock'; bytes requested = 65.\n");
    world->vyrblock = 0;
    // Pieces are zeroed and recorded; the lists free them when a decode fails.
    std::vector<unsigned char*> pieces;
    for (int i = 0; i < 9; ++i) {
        auto* p = static_cast<unsigned char*>(mm.mm_alloc_value(world.get(), 24, 0));
        for (int k = 0; k < 24; ++k)
            ASSERT_EQ(p[k], 0);
        std::memset(p, 0xAB, 24);
        pieces.push_back(p);
    }
    EXPECT_EQ(world->mm.used, 9u * 24u);
    EXPECT_EQ(world->mm.allocList->count, 9u);
    mm.mm_free_value_lists(world.get(), 0, 0, 0);
    EXPECT_EQ(world->mm.used, 0u);
    mm.mm_end_decode_output(world.get(), nullptr);
    // A size limit bounds the pieces of one decode.
    mm.mm_begin_decode_output(world.get(), nullptr, 0, 32);
    void* kept = mm.mm_alloc_value(world.get(), 16, 0);
    EXPECT_EQ(world.call([&] { mm.mm_alloc_value(world.get(), 24, 0); }), 1);
    EXPECT_EQ(world.message(), "E0001S: Output buffer too small; total buffer size: 32.\n");
    mm.mm_end_decode_output(world.get(), nullptr);
    world->blockFree(world.get(), kept);
}

// The allocation list doubles 1, 2, 4 ... as pieces come, first inside the world and then, past
// its embedded room, in a block of its own; every piece recorded on either side of that move is
// freed by the lists, and neither the pieces nor the moved list outlive the decode.
TEST(DecodedValues, ListsPastTheEmbeddedRoom) {
    CountingAllocator counting;
    TestWorld world;
    const VyrMemoryManager& mm = world.mm();
    for (uint32_t total : {VYR_MM_EMBEDDED_ENTRIES, VYR_MM_EMBEDDED_ENTRIES + 1, 3 * VYR_MM_EMBEDDED_ENTRIES}) {
        int before = live_blocks;
        mm.mm_begin_decode_output(world.get(), nullptr, 0, 0);
        std::vector<void*> pieces;
        for (uint32_t n = 1; n <= total; ++n) {
            pieces.push_back(mm.mm_alloc_value(world.get(), 8, 0));
            const VyrMmAllocList* list = world->mm.allocList;
            ASSERT_EQ(list->count, n);
            uint32_t capacity = 1u << list->power;
            EXPECT_EQ(list->capacity, capacity) << total << " " << n;
            EXPECT_GE(capacity, n);
            EXPECT_LT(capacity / 2, n);
        }
        const VyrMmAllocList* list = world->mm.allocList;
        for (uint32_t i = 0; i < total; ++i)
            EXPECT_EQ(list->entries[i].block, pieces[i]) << total << " " << i;
        mm.mm_free_value_lists(world.get(), 0, 0, 0);
        mm.mm_end_decode_output(world.get(), nullptr);
        EXPECT_EQ(world->mm.allocList, nullptr);
        EXPECT_EQ(live_blocks, before) << total;
    }
    // A decode that ends without failing leaves its pieces to the value; only the list goes.
    int before = live_blocks;
    mm.mm_begin_decode_output(world.get(), nullptr, 0, 0);
    std::vector<void*> kept;
    for (uint32_t n = 0; n < 2 * VYR_MM_EMBEDDED_ENTRIES; ++n)
        kept.push_back(mm.mm_alloc_value(world.get(), 8, 0));
    mm.mm_end_decode_output(world.get(), nullptr);
    EXPECT_EQ(live_blocks, before + int(kept.size()));
    for (void* piece : kept)
        world->blockFree(world.get(), piece);
    EXPECT_EQ(live_blocks, before);
}

// The pieces of a decode under the manager's own functions over malloc, asked for through the
// table and directly: each is cleared (the allocator is handed dirty blocks first), recorded in
// order with its size past the embedded room of the list, and counted rounded up to 8; the
// lists free them when the decode fails.
TEST(DecodedValues, PiecesOverMallocKeepTheFullRules) {
    struct Row {
        size_t size;
        uint32_t counted;
    };
    const Row rows[] = {{1, 8}, {7, 8}, {8, 8}, {9, 16}, {24, 24}, {100, 104}, {4095, 4096}, {4097, 4104}};
    TestWorld world;
    HeldValueSlab held(world.get());
    const VyrMemoryManager& mm = world.mm();
    std::vector<void*> dirty;
    for (int round = 0; round < 4; ++round)
        for (const Row& row : rows) {
            dirty.push_back(std::malloc(row.size));
            std::memset(dirty.back(), 0xA5, row.size);
        }
    for (void* block : dirty)
        std::free(block);
    mm.mm_begin_decode_output(world.get(), nullptr, 0, 0);
    ASSERT_NE(world->mm.plainPieces, 0u);
    std::vector<std::pair<void*, size_t>> pieces;
    uint32_t counted = 0;
    for (int round = 0; round < 20; ++round) {
        for (const Row& row : rows) {
            auto* piece = static_cast<unsigned char*>(round % 2 ? mm_own_alloc_value(world.get(), row.size)
                                                                : mm.mm_alloc_value(world.get(), row.size, 0));
            ASSERT_NE(piece, nullptr);
            for (size_t k = 0; k < row.size; ++k)
                ASSERT_EQ(piece[k], 0) << row.size << " " << k;
            std::memset(piece, 0x5A, row.size);
            counted += row.counted;
            EXPECT_EQ(world->mm.used, counted) << round << " " << row.size;
            pieces.emplace_back(piece, row.size);
        }
    }
    const VyrMmAllocList* list = world->mm.allocList;
    ASSERT_EQ(list->count, pieces.size());
    EXPECT_LT((1u << list->power) / 2, list->count);
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(list->entries[i].block, pieces[i].first) << i;
        EXPECT_EQ(list->entries[i].size, pieces[i].second) << i;
    }
    mm.mm_free_value_lists(world.get(), 0, 0, 0);
    EXPECT_EQ(world->mm.used, 0u);
    mm.mm_end_decode_output(world.get(), nullptr);
    EXPECT_EQ(world->mm.allocList, nullptr);
}

// A piece is cleared over exactly its octets, whatever width its clearing stores take: the
// octets of a larger block past the piece's size keep what they held. Sizes on both sides of
// every width (3/4, 7/8, 16/17, 32/33, 64/65) and a few past them.
TEST(DecodedValues, ClearingCoversThePieceAndNoMore) {
    std::vector<unsigned char> block(200);
    for (size_t size = 1; size <= 130; ++size) {
        std::fill(block.begin(), block.end(), 0xA5);
        mm_clear_piece(block.data() + 3, size);
        for (size_t i = 0; i < block.size(); ++i) {
            bool inside = i >= 3 && i < 3 + size;
            ASSERT_EQ(block[i], inside ? 0 : 0xA5) << size << " " << i;
        }
    }
}

// What a decode's pieces depend on may change while the decode runs: the next piece follows
// the caller's block functions set meanwhile, a size limit set meanwhile, a `vyrblock` set
// meanwhile, and a failed allocation is reported with its size.
int piece_allocations = 0;
void* counted_piece(VyrGlobal* w, size_t n) {
    ++piece_allocations;
    return w->mm.rawAllocate(n);
}
void* refused_piece(VyrGlobal*, size_t) {
    return nullptr;
}
TEST(DecodedValues, ChangesDuringADecodeReachItsNextPieces) {
    struct Row {
        const char* name;
        void (*change)(VyrGlobal* w);
        size_t size;             // the piece asked for after the change
        int32_t code;            // of that request
        const char* message;     // when it fails
        int allocations;         // through counted_piece
    };
    const Row rows[] = {
        {"caller's allocate", [](VyrGlobal* w) { vyrSetMemoryFunctions(w, counted_piece, w->blockFree, w->blockReallocate); },
         16, 0, "", 1},
        {"allocate that fails", [](VyrGlobal* w) { vyrSetMemoryFunctions(w, refused_piece, w->blockFree, w->blockReallocate); },
         16, 8, "E0008S: Out of memory; bytes requested: 16.\n", 0},
        {"size limit, inside", [](VyrGlobal* w) { w->memoryManager->mm_set_size_limit(w, 32); }, 24, 0, "", 0},
        {"size limit, past", [](VyrGlobal* w) { w->memoryManager->mm_set_size_limit(w, 32); }, 25, 1,
         "E0001S: Output buffer too small; total buffer size: 32.\n", 0},
        {"vyrblock", [](VyrGlobal* w) { w->vyrblock = 24; }, 25, 18,
         "E0084S: Attempt made to allocate a block of memory greater than 'vyrblock'; bytes requested = 25.\n", 0},
    };
    for (const Row& row : rows) {
        TestWorld world;
        HeldValueSlab held(world.get());
        const VyrMemoryManager& mm = world.mm();
        VyrBlockAllocateFn allocate = world->blockAllocate;
        mm.mm_begin_decode_output(world.get(), nullptr, 0, 0);
        ASSERT_NE(world->mm.plainPieces, 0u) << row.name;
        void* first = mm_own_alloc_value(world.get(), 8);
        row.change(world.get());
        piece_allocations = 0;
        void* next = nullptr;
        EXPECT_EQ(world.call([&] { next = mm_own_alloc_value(world.get(), row.size); }), row.code) << row.name;
        if (row.code) {
            EXPECT_EQ(world.message(), row.message) << row.name;
        }
        EXPECT_EQ(piece_allocations, row.allocations) << row.name;
        EXPECT_EQ(world->mm.allocList->count, row.code ? 1u : 2u) << row.name;
        mm.mm_end_decode_output(world.get(), nullptr);
        world->blockFree(world.get(), first);
        world->blockFree(world.get(), next);
        vyrSetMemoryFunctions(world.get(), allocate, world->blockFree, world->blockReallocate);
        world->vyrblock = 0;
        mm.mm_set_size_limit(world.get(), 0);
    }
}


// The table of a list of strings behind pointers (PDU `pdu`), and values of it built from
// pieces of a decode of the world's manager.
struct Text {
    uint32_t length;
    unsigned char* value;
};
struct Texts {
    uint32_t count;
    Text* items;
};
struct TextsTable {
    TableBuilder tb;
    int32_t pdu;
    const control_table* table;
    TextsTable() {
        ct_type_entry text = TableBuilder::entry(K_OCTET_STRING_POINTER, sizeof(Text), "OCTET STRING");
        text.aux_word = 4;
        text.optional_count = offsetof(Text, value);
        uint16_t text_index = tb.add_type(text);
        ct_type_entry texts = TableBuilder::entry(K_SEQUENCE_OF_POINTER, sizeof(Texts));
        texts.aux_word = 4;
        texts.optional_count = offsetof(Texts, items);
        texts.count = sizeof(Text);
        texts.first_index = text_index;
        pdu = tb.add_pdu(tb.add_type(texts));
        table = tb.build();
    }
    // A value of strings of the given lengths, each filled with `fill`, decoded as the PER
    // decoder asks for its pieces.
    static Texts* make(VyrGlobal* w, const std::vector<size_t>& lengths, unsigned char fill) {
        w->memoryManager->mm_begin_decode_output(w, nullptr, 0, 0);
        auto* value = static_cast<Texts*>(mm_own_alloc_value(w, sizeof(Texts)));
        value->count = uint32_t(lengths.size());
        value->items = static_cast<Text*>(mm_own_alloc_value(w, lengths.size() * sizeof(Text)));
        for (size_t i = 0; i < lengths.size(); ++i) {
            value->items[i].length = uint32_t(lengths[i]);
            value->items[i].value = static_cast<unsigned char*>(mm_own_alloc_value(w, lengths[i]));
            std::memset(value->items[i].value, fill, lengths[i]);
        }
        w->memoryManager->mm_end_decode_output(w, nullptr);
        return value;
    }
};


// A list of three strings freed by the manager's free of a value: every block reaches the
// caller's block release when one is set, and a string that holds the handle of a marked file
// loses its mark and reaches no release.
int released_blocks = 0;
void counted_release(VyrGlobal* w, void* block) {
    ++released_blocks;
    w->mm.rawFree(block);
}
TEST(FreedValues, EveryBlockReachesTheWorldsRelease) {
    TextsTable texts;
    struct Row {
        const char* name;
        bool callers_release;
        bool marked;            // the second string holds a marked file's handle
        int released;           // blocks through counted_release
    };
    const Row rows[] = {
        {"own release", false, false, 0},
        {"own release, a marked file", false, true, 0},
        {"caller's release", true, false, 5},
        {"caller's release, a marked file", true, true, 4},
    };
    for (const Row& row : rows) {
        TestWorld world(texts.table);
        if (row.callers_release)
            vyrSetMemoryFunctions(world.get(), world->blockAllocate, counted_release, world->blockReallocate);
        char name[] = "/nonexistent/caller-file";
        VyrHandle handle = vyrMarkObject(world.get(), MARK_FILE, name);
        Texts* value = TextsTable::make(world.get(), {4, 4, 4}, 't');
        if (row.marked) {
            vyrFreeMemory(world.get(), value->items[1].value);
            value->items[1].value = reinterpret_cast<unsigned char*>(handle);
        }
        released_blocks = 0;
        EXPECT_EQ(VyrFreePDU(world.get(), texts.pdu, value), 0) << row.name;
        EXPECT_EQ(released_blocks, row.released) << row.name;
        EXPECT_EQ(vyrGetMarkedObjectKind(world.get(), handle), row.marked ? 0 : MARK_FILE) << row.name;
    }
}

// The blocks of a value freed under the manager's own release are kept for the pieces of later
// decodes. A later piece of a length of 16 k + 8 octets that the freed value had (the block's
// usable size under any allocator is at least that) is one of its blocks; pieces of the other
// lengths, on both sides of the class bounds and past the largest class, come from kept blocks
// or malloc. Every piece is cleared and whole (written to its end). Blocks that malloc hands
// out meanwhile are never the kept ones.
TEST(FreedValues, KeptBlocksServeLaterPiecesCleared) {
    TextsTable texts;
    const std::vector<size_t> exact = {24, 40, 56, 104, 488, 504};
    const std::vector<size_t> others = {1, 8, 23, 25, 39, 41, 100, 487, 489, 505, 2000};
    std::vector<size_t> lengths = others;
    lengths.insert(lengths.begin() + 3, exact.begin(), exact.end());
    TestWorld world(texts.table);
    HeldValueSlab held(world.get());
    for (int round = 0; round < 3; ++round) {
        Texts* value = TextsTable::make(world.get(), lengths, 0xA5);
        std::vector<void*> freed = {value, value->items};
        for (uint32_t i = 0; i < value->count; ++i)
            freed.push_back(value->items[i].value);
        ASSERT_EQ(VyrFreePDU(world.get(), texts.pdu, value), 0);
        std::vector<void*> meanwhile;
        for (size_t length : lengths)
            meanwhile.push_back(std::malloc(length));
        world.mm().mm_begin_decode_output(world.get(), nullptr, 0, 0);
        for (const std::vector<size_t>* asked : {&exact, &others}) {
            for (size_t length : *asked) {
                auto* piece = static_cast<unsigned char*>(mm_own_alloc_value(world.get(), length));
                for (size_t k = 0; k < length; ++k)
                    ASSERT_EQ(piece[k], 0) << round << " " << length << " " << k;
                std::memset(piece, 0x3C, length);
                if (asked == &exact) {
                    EXPECT_NE(std::find(freed.begin(), freed.end(), piece), freed.end()) << round << " " << length;
                }
            }
        }
        world.mm().mm_free_value_lists(world.get(), 0, 0, 0);
        world.mm().mm_end_decode_output(world.get(), nullptr);
        for (void* block : meanwhile)
            std::free(block);
    }
}

// Frees a value of 40 strings of each kept class's size (24 to 504 octets) in `world`, whose
// blocks fill what the world may keep.
void fill_kept_blocks(VyrGlobal* world, const TextsTable& texts) {
    std::vector<size_t> lengths;
    for (size_t length = 24; length <= 504; length += 16)
        for (int n = 0; n < 40; ++n)
            lengths.push_back(length);
    ASSERT_EQ(VyrFreePDU(world, texts.pdu, TextsTable::make(world, lengths, 1)), 0);
}

// The octets of the blocks kept in the classes of `cache`.
uint32_t octets_in_classes(const VyrMmPieceCache* cache) {
    uint32_t octets = 0;
    for (uint32_t k = 0; k < VYR_MM_PIECE_CLASSES; ++k)
        octets += cache->count[k] * (16 * k + 8);
    return octets;
}

// What a world keeps is bounded: at most VYR_MM_PIECE_KEEP blocks of one class and
// VYR_MM_PIECE_KEPT_OCTETS octets in all; a copy of the world record (as the comparison makes)
// neither takes kept blocks for its pieces nor frees them when it drops what it keeps.
TEST(FreedValues, KeptBlocksAreBoundedAndStayWithTheirWorld) {
    TextsTable texts;
    TestWorld world(texts.table);
    HeldValueSlab held(world.get());
    fill_kept_blocks(world.get(), texts);
    const VyrMmPieceCache* cache = world->mm.pieceCache;
    ASSERT_NE(cache, nullptr);
    for (uint32_t k = 0; k < VYR_MM_PIECE_CLASSES; ++k)
        EXPECT_LE(cache->count[k], VYR_MM_PIECE_KEEP) << k;
    EXPECT_EQ(cache->octets, octets_in_classes(cache));
    EXPECT_LE(cache->octets, VYR_MM_PIECE_KEPT_OCTETS);
    EXPECT_GT(cache->octets, VYR_MM_PIECE_KEPT_OCTETS - 512);
    VyrGlobal copy = *world.get();
    uint32_t kept = cache->count[1];
    ASSERT_GT(kept, 0u);
    copy.memoryManager->mm_begin_decode_output(&copy, nullptr, 0, 0);
    void* piece = mm_own_alloc_value(&copy, 24);
    copy.memoryManager->mm_end_decode_output(&copy, nullptr);
    EXPECT_EQ(cache->count[1], kept);
    mm_drop_kept_blocks(&copy);
    EXPECT_EQ(copy.mm.pieceCache, nullptr);
    EXPECT_EQ(world->mm.pieceCache, cache);
    EXPECT_EQ(cache->count[1], kept);
    std::free(piece);
}

// Blocks taken from a world that keeps nearly all it may, and freed again, are kept again round
// after round: the kept octets stand above those in the classes while blocks are out, and are
// counted again when a block would pass the bound, which the octets in the classes never do.
TEST(FreedValues, BlocksTakenAndFreedAgainAreKeptAgain) {
    TextsTable texts;
    TestWorld world(texts.table);
    HeldValueSlab held(world.get());
    fill_kept_blocks(world.get(), texts);
    const VyrMmPieceCache* cache = world->mm.pieceCache;
    ASSERT_NE(cache, nullptr);
    auto in_classes = [&] { return octets_in_classes(cache); };
    ASSERT_GT(in_classes(), VYR_MM_PIECE_KEPT_OCTETS - 512);
    const uint32_t first = cache->count[1];
    const uint32_t second = cache->count[2];
    ASSERT_GE(first, 3u);
    ASSERT_GE(second, 1u);
    for (int round = 0; round < 6; ++round) {
        // The value (16 octets), its two items (32) and its two strings come from classes 1 and 2.
        Texts* value = TextsTable::make(world.get(), {24, 20}, 2);
        EXPECT_EQ(cache->count[1], first - 3) << round;
        EXPECT_EQ(cache->count[2], second - 1) << round;
        ASSERT_EQ(VyrFreePDU(world.get(), texts.pdu, value), 0);
        EXPECT_EQ(cache->count[1], first) << round;
        EXPECT_EQ(cache->count[2], second) << round;
        EXPECT_GE(cache->octets, in_classes()) << round;
        EXPECT_LE(cache->octets, VYR_MM_PIECE_KEPT_OCTETS) << round;
    }
}

// Requests that the short road must leave to the full rules, with kept blocks in the world: no
// octets, and more than a 32-bit count can hold once rounded (the largest count a PER decoder
// asks for among them); each raises its message and records and counts no piece. Then the
// largest piece that a kept block serves is one of the freed value's blocks and the next size
// is not; both come cleared.
TEST(FreedValues, EdgesOfTheShortRoad) {
    TextsTable texts;
    TestWorld world(texts.table);
    HeldValueSlab held(world.get());
    const VyrMemoryManager& mm = world.mm();
    Texts* value = TextsTable::make(world.get(), {MM_KEPT_PIECE_MAX, MM_KEPT_PIECE_MAX + 1}, 0xA5);
    void* largest = value->items[0].value;
    void* past = value->items[1].value;
    ASSERT_EQ(VyrFreePDU(world.get(), texts.pdu, value), 0);
    struct Row {
        size_t size;
        const char* message;
    };
    const Row rows[] = {
        {0, "E0083S: Zero bytes of memory requested.\n"},
        {MM_PLAIN_PIECE_MAX + 1,
         "E0084S: Attempt made to allocate a block of memory greater than 'vyrblock'; bytes requested = 2147483641.\n"},
        {UINT32_MAX,
         "E0084S: Attempt made to allocate a block of memory greater than 'vyrblock'; bytes requested = 4294967295.\n"},
    };
    for (const Row& row : rows) {
        mm.mm_begin_decode_output(world.get(), nullptr, 0, 0);
        ASSERT_NE(world->mm.plainPieces, 0u);
        EXPECT_EQ(world.call([&] { mm_own_alloc_value(world.get(), row.size); }), 18) << row.size;
        EXPECT_EQ(world.message(), row.message) << row.size;
        EXPECT_EQ(world->mm.allocList->count, 0u) << row.size;
        EXPECT_EQ(world->mm.used, 0u) << row.size;
        mm.mm_end_decode_output(world.get(), nullptr);
    }
    mm.mm_begin_decode_output(world.get(), nullptr, 0, 0);
    for (size_t size : {MM_KEPT_PIECE_MAX, MM_KEPT_PIECE_MAX + 1}) {
        auto* piece = static_cast<unsigned char*>(mm_own_alloc_value(world.get(), size));
        for (size_t k = 0; k < size; ++k)
            ASSERT_EQ(piece[k], 0) << size << " " << k;
        if (size == MM_KEPT_PIECE_MAX) {
            EXPECT_TRUE(piece == largest || piece == past);
        }
    }
    mm.mm_free_value_lists(world.get(), 0, 0, 0);
    mm.mm_end_decode_output(world.get(), nullptr);
}

// Blocks past the classes are kept apart with their usable sizes: a freed value's large strings
// serve the next value's pieces of the same sizes and of sizes down to half theirs, come
// cleared, and a piece of less than half a kept block's size, or one past every kept block,
// gets a block of its own. No more than VYR_MM_LARGE_KEEP are kept, none larger than
// VYR_MM_LARGE_MAX, and the kept octets count them.
TEST(FreedValues, LargeBlocksAreKeptAndServePiecesOfTheirSize) {
    TextsTable texts;
    TestWorld world(texts.table);
    HeldValueSlab held(world.get());
    Texts* first = TextsTable::make(world.get(), {1368, 4000, VYR_MM_LARGE_MAX + 1}, 0xA5);
    void* mid = first->items[0].value;
    void* big = first->items[1].value;
    ASSERT_EQ(VyrFreePDU(world.get(), texts.pdu, first), 0);
    const VyrMmPieceCache* cache = world->mm.pieceCache;
    ASSERT_NE(cache, nullptr);
    ASSERT_EQ(cache->largeCount, 2u);
    EXPECT_GE(cache->largeSize[0] + cache->largeSize[1], 1368u + 4000u);
    EXPECT_LE(cache->octets, VYR_MM_PIECE_KEPT_OCTETS);

    // 2100 takes the 4000 block (at most twice its size), 1368 the other; 600 finds none left.
    Texts* second = TextsTable::make(world.get(), {2100, 600, 1368}, 0);
    EXPECT_EQ(second->items[0].value, big);
    EXPECT_EQ(second->items[2].value, mid);
    EXPECT_NE(second->items[1].value, big);
    EXPECT_NE(second->items[1].value, mid);
    EXPECT_EQ(cache->largeCount, 0u);
    ASSERT_EQ(VyrFreePDU(world.get(), texts.pdu, second), 0);
    EXPECT_EQ(cache->largeCount, 3u);

    // Kept now: the 4000 block, the 600 one and the 1368 one. 1900 is less than half the first
    // and more than the others: a block of its own; 1368 takes its block again.
    Texts* third = TextsTable::make(world.get(), {1900, 1368}, 0);
    EXPECT_NE(third->items[0].value, big);
    EXPECT_EQ(third->items[1].value, mid);
    for (uint32_t i = 0; i < third->count; ++i)
        for (uint32_t k = 0; k < third->items[i].length; ++k)
            ASSERT_EQ(third->items[i].value[k], 0) << i << " " << k;
    ASSERT_EQ(VyrFreePDU(world.get(), texts.pdu, third), 0);

    std::vector<size_t> many(2 * VYR_MM_LARGE_KEEP, 3000);
    ASSERT_EQ(VyrFreePDU(world.get(), texts.pdu, TextsTable::make(world.get(), many, 1)), 0);
    EXPECT_EQ(cache->largeCount, VYR_MM_LARGE_KEEP);
    for (uint32_t i = 0; i < cache->largeCount; ++i)
        EXPECT_LE(cache->largeSize[i], VYR_MM_LARGE_MAX) << i;
    EXPECT_LE(cache->octets, VYR_MM_PIECE_KEPT_OCTETS);
}

// A value freed through a copy of the world record (whose kept blocks belong to the world
// that made them) has its blocks freed, not kept: the world's record is as it was.
TEST(FreedValues, ACopyFreesItsValuesBlocks) {
    TextsTable texts;
    TestWorld world(texts.table);
    HeldValueSlab held(world.get());
    ASSERT_EQ(VyrFreePDU(world.get(), texts.pdu, TextsTable::make(world.get(), {40}, 1)), 0);
    const VyrMmPieceCache* cache = world->mm.pieceCache;
    ASSERT_NE(cache, nullptr);
    const VyrMmPieceCache before = *cache;
    VyrGlobal copy = *world.get();
    Texts* value = TextsTable::make(&copy, {24, 56, 104}, 2);
    EXPECT_EQ(std::memcmp(cache, &before, sizeof before), 0);
    ASSERT_EQ(VyrFreePDU(&copy, texts.pdu, value), 0);
    EXPECT_EQ(std::memcmp(cache, &before, sizeof before), 0);
    EXPECT_EQ(world->mm.pieceCache, cache);
    EXPECT_EQ(copy.mm.pieceCache, cache);
}

TEST(TrackedBlocks, AllocateFreeAndFreeAll) {
    TestWorld world;
    const VyrMemoryManager& mm = world.mm();
    mm.mm_init_blocks(world.get());
    EXPECT_EQ(world->mm.valueAlignment, 8u);
    std::vector<void*> blocks;
    for (int i = 0; i < 40; ++i) {
        void* b = mm.mm_alloc_tracked(world.get(), 12);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 8, 0u);
        blocks.push_back(b);
    }
    mm.mm_free_tracked(world.get(), blocks[3], 1);
    mm.mm_free_tracked(world.get(), blocks[4], 0);   // kept: the flag is clear
    EXPECT_EQ(world->mm.trackedBlocks[3], nullptr);
    EXPECT_NE(world->mm.trackedBlocks[4], nullptr);
    EXPECT_EQ(mm.mm_block_address(world.get(), blocks[5]), blocks[5]);
    EXPECT_EQ(world.call([&] { mm.mm_alloc_tracked(world.get(), 0); }), 18);
    mm.mm_free_all_blocks(world.get());
    EXPECT_EQ(world->mm.trackedBlocks, nullptr);
}

// The end of a call keeps its largest tracked block (one the manager's own functions gave, of
// at most 64 KiB) for the next call, which takes it for a request that fits; the world's end
// frees it.
TEST(TrackedBlocks, TheLargestIsKeptForTheNextCall) {
    CountingAllocator counting;
    {
        TestWorld world;
        const VyrMemoryManager& mm = world.mm();
        mm.mm_init_blocks(world.get());
        void* small = mm.mm_alloc_tracked(world.get(), 100);
        void* large = mm.mm_alloc_tracked(world.get(), 3000);
        void* huge = mm.mm_alloc_tracked(world.get(), 70000);   // past the kept limit
        ASSERT_NE(small, nullptr);
        ASSERT_NE(huge, nullptr);
        int live = live_blocks;
        mm.mm_free_all_blocks(world.get());
        EXPECT_EQ(live_blocks, live - 3);   // the list, the small and the huge block
        unsigned char* kept = world->mm.spareTracked;
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept + world->mm.trackedHeader, large);
        // A request that fits takes it, with its room; one that does not fit gets a block of its own.
        mm.mm_init_blocks(world.get());
        void* again = mm.mm_alloc_tracked(world.get(), 3000);
        EXPECT_EQ(again, large);
        EXPECT_EQ(world->mm.spareTracked, nullptr);
        std::memset(again, 0x5A, 3000);
        mm.mm_free_all_blocks(world.get());
        ASSERT_EQ(world->mm.spareTracked + world->mm.trackedHeader, large);
        mm.mm_init_blocks(world.get());
        void* bigger = mm.mm_alloc_tracked(world.get(), 3001);
        EXPECT_NE(bigger, large);
        EXPECT_EQ(world->mm.spareTracked + world->mm.trackedHeader, large);
        mm.mm_free_all_blocks(world.get());   // the bigger one is kept, the smaller freed
        EXPECT_EQ(world->mm.spareTracked + world->mm.trackedHeader, bigger);
        // Under the caller's memory functions a block is neither taken from nor kept.
        static int allocations = 0;
        VyrBlockAllocateFn a = nullptr;
        VyrBlockFreeFn f = nullptr;
        VyrBlockReallocateFn r = nullptr;
        vyrGetMemoryFunctions(world.get(), &a, &f, &r);
        vyrSetMemoryFunctions(
            world.get(),
            [](VyrGlobal* w, size_t n) -> void* {
                ++allocations;
                return w->mm.rawAllocate(n);
            },
            f, r);
        mm.mm_init_blocks(world.get());
        void* theirs = mm.mm_alloc_tracked(world.get(), 50);
        EXPECT_NE(theirs, bigger);
        EXPECT_EQ(allocations, 2);   // the list and the block
        vyrSetMemoryFunctions(world.get(), a, f, r);
        mm.mm_free_all_blocks(world.get());
        EXPECT_EQ(world->mm.spareTracked + world->mm.trackedHeader, bigger);
    }
    EXPECT_EQ(live_blocks, 0);
}

TEST(WorkStack, BlockSizesFollowVyrblock) {
    {
        TestWorld world;
        world->vyrblock = 1000;
        const VyrMemoryManager& mm = world.mm();
        int values[300];
        for (int& v : values)
            mm.mm_push_pointer(world.get(), &v);
        EXPECT_EQ(world->mm.workBlockSize, 992u);
        EXPECT_EQ(world->mm.workPointersPerBlock, 992u / sizeof(void*));
        for (int i = 299; i >= 0; --i) {
            void* out = nullptr;
            EXPECT_EQ(mm.mm_pop_pointer(world.get(), &out, 0), &values[i]);
            EXPECT_EQ(out, &values[i]);
        }
        EXPECT_EQ(world.call([&] { mm.mm_pop_pointer(world.get(), nullptr, 0); }), 18);
        EXPECT_EQ(world.message(), "E0086S: Unrecognized memory object, address = 4.\n");
    }
    {
        TestWorld world;
        int v = 0;
        world.mm().mm_push_pointer(world.get(), &v);
        EXPECT_EQ(world->mm.workBlockSize, 4064u);
        EXPECT_EQ(world->mm.workPointersPerBlock, 4064u / sizeof(void*));
        EXPECT_EQ(world.mm().mm_push_pointer(world.get(), nullptr), nullptr);
        EXPECT_EQ(world.mm().mm_pop_pointer(world.get(), nullptr, 0), nullptr);   // an empty top slot
    }
}

TEST(MarkedObjects, SixtyFourthMarkGrowsTheTable) {
    TestWorld world;
    char data[] = "file";
    std::vector<VyrHandle> handles;
    for (int i = 0; i < 63; ++i)
        handles.push_back(vyrMarkObject(world.get(), MARK_FILE, data));
    EXPECT_EQ(world->mm.markCapacity, 64u);
    VyrHandle sixty_fourth = vyrMarkObject(world.get(), MARK_FILE, data);
    EXPECT_EQ(world->mm.markCapacity, 128u);
    handles.push_back(sixty_fourth);
    for (size_t i = 0; i < handles.size(); ++i) {
        EXPECT_GT(handles[i], 0);
        for (size_t k = 0; k < i; ++k)
            ASSERT_NE(handles[i], handles[k]);
        EXPECT_EQ(vyrGetMarkedObjectKind(world.get(), handles[i]), MARK_FILE);
    }
    // A released handle is given out again before the table grows further.
    EXPECT_EQ(vyrUnmarkObject(world.get(), handles[10]), data);
    EXPECT_EQ(vyrGetMarkedObjectKind(world.get(), handles[10]), 0);
    EXPECT_EQ(vyrMarkObject(world.get(), MARK_FILE, data), handles[10]);
}

TEST(MarkedObjects, RefusedKindsAndData) {
    TestWorld world;
    uintptr_t head = world->mm.marks[0].data;
    char data[] = "x";
    EXPECT_EQ(vyrMarkObject(world.get(), MARK_BUFFER_CHAIN, data), -1);
    EXPECT_EQ(vyrMarkObject(world.get(), MARK_MEMORY_BLOCK, data), -1);
    EXPECT_EQ(world->mm.marks[0].data, head);
    VyrHandle h = vyrMarkObject(world.get(), MARK_FILE, data);
    EXPECT_EQ(world.mm().mm_marked_data(world.get(), h), data);
    world->decodingFlags |= OBJECT_HANDLE;
    EXPECT_EQ(world.mm().mm_marked_data(world.get(), h), reinterpret_cast<void*>(uintptr_t(1)));
    EXPECT_EQ(world->mm.marks[h].useCount, 1u);
    // With a use left, freeing the pointer only counts it down.
    world.mm().mm_free_pointer(world.get(), reinterpret_cast<void*>(h));
    EXPECT_EQ(vyrGetMarkedObjectKind(world.get(), h), MARK_FILE);
    world.mm().mm_free_pointer(world.get(), reinterpret_cast<void*>(h));
    EXPECT_EQ(vyrGetMarkedObjectKind(world.get(), h), 0);
    EXPECT_EQ(vyrUnmarkObject(world.get(), 9999), nullptr);
    EXPECT_EQ(vyrGetMarkedObjectKind(world.get(), -1), 0);
}

TEST(SizeLimit, BoundedByVyrblock) {
    TestWorld world;
    EXPECT_EQ(world.mm().mm_set_size_limit(world.get(), 5000), 5000u);
    world->vyrblock = 1000;
    EXPECT_EQ(world.mm().mm_set_size_limit(world.get(), 5000), 1000u);
    EXPECT_EQ(world.mm().mm_get_size_limit(world.get()), 1000u);
}

// Writes `n` octets 0, 1, 2, ... into the output, block by block, front to back.
void write_forward(TestWorld& world, unsigned char* block, uint32_t size, uint32_t n) {
    uint32_t used = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (used == size) {
            block = world.mm().mm_next_output_block(world.get(), nullptr, used, &size);
            used = 0;
        }
        block[used++] = uint8_t(i);
    }
    world->mm.outputList->entries[world->mm.outputList->count - 1].used = used;
}

TEST(EncoderOutput, VyrblockGivesBlocksOfThatSize) {
    TestWorld world;
    world->vyrblock = 1000;
    unsigned char* buffer = nullptr;
    int32_t length = 0;
    unsigned char* block = world.mm().mm_begin_encode_output(world.get(), &buffer, &length, 1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(length, 1000);
    uint32_t size = 0;
    unsigned char* second = world.mm().mm_next_output_block(world.get(), nullptr, 1000, &size);
    EXPECT_EQ(size, 1000u);
    EXPECT_NE(second, block);
    world.mm().mm_release_encode_output(world.get());
    world->vyrblock = 0;
    length = 0;
    world.mm().mm_begin_encode_output(world.get(), &buffer, &length, 1);
    EXPECT_EQ(length, 4064);
    world.mm().mm_release_encode_output(world.get());
}

// The first output block of an encode is the one the last encode kept, while it has the output
// block size and the world allocates with the manager's own functions; the encoding handed out
// is a block of its own either way, and the kept block goes with the world.
TEST(EncoderOutput, TheNextEncodeTakesTheKeptBlock) {
    CountingAllocator counting;
    {
        TestWorld world;
        const VyrMemoryManager& mm = world.mm();
        auto encode = [&](uint32_t n, unsigned char** first) {
            unsigned char* buffer = nullptr;
            int32_t length = 0;
            unsigned char* block = mm.mm_begin_encode_output(world.get(), &buffer, &length, 1);
            *first = block;
            write_forward(world, block, uint32_t(length), n);
            uint32_t used = world->mm.outputList->entries[world->mm.outputList->count - 1].used;
            EXPECT_EQ(mm.mm_end_encode_output(world.get(), used, &buffer, &length, 0), 0);
            EXPECT_EQ(length, int32_t(n));
            for (uint32_t i = 0; i < n; ++i)
                EXPECT_EQ(buffer[i], uint8_t(i)) << n << " " << i;
            EXPECT_NE(buffer, *first);
            EXPECT_EQ(world->mm.outputList, nullptr);
            return buffer;
        };
        unsigned char* first = nullptr;
        unsigned char* second = nullptr;
        unsigned char* one = encode(3, &first);
        int live = live_blocks;
        unsigned char* two = encode(5000, &second);   // two blocks: the kept one first
        EXPECT_EQ(second, first);
        EXPECT_EQ(live_blocks, live + 1);   // only the encoding: the second block is kept or freed
        vyrFreeBuf(world.get(), one);
        vyrFreeBuf(world.get(), two);
        // Memory functions of the caller's: their allocate gives every block, and the block kept
        // before is not handed out.
        static int allocations = 0;
        VyrBlockAllocateFn a = nullptr;
        VyrBlockFreeFn f = nullptr;
        VyrBlockReallocateFn r = nullptr;
        vyrGetMemoryFunctions(world.get(), &a, &f, &r);
        vyrSetMemoryFunctions(
            world.get(),
            [](VyrGlobal* w, size_t n) -> void* {
                ++allocations;
                return w->mm.rawAllocate(n);
            },
            f, r);
        unsigned char* third = nullptr;
        unsigned char* three = encode(7, &third);
        EXPECT_NE(third, first);
        EXPECT_EQ(allocations, 2);   // the first block and the encoding
        vyrSetMemoryFunctions(world.get(), a, f, r);
        vyrFreeBuf(world.get(), three);
        // Blocks of another size are not the kept one.
        world->vyrblock = 1000;
        unsigned char* fourth = nullptr;
        unsigned char* four = encode(9, &fourth);
        EXPECT_NE(fourth, first);
        vyrFreeBuf(world.get(), four);
    }
    EXPECT_EQ(live_blocks, 0);
}

// An encoding of `n` octets 0, 1, 2, ... made in `world` through the manager's output
// operations; the encoding handed out, checked octet by octet.
unsigned char* encode_counting(TestWorld& world, uint32_t n) {
    const VyrMemoryManager& mm = world.mm();
    unsigned char* buffer = nullptr;
    int32_t length = 0;
    unsigned char* block = mm.mm_begin_encode_output(world.get(), &buffer, &length, 1);
    write_forward(world, block, uint32_t(length), n);
    uint32_t used = world->mm.outputList->entries[world->mm.outputList->count - 1].used;
    EXPECT_EQ(mm.mm_end_encode_output(world.get(), used, &buffer, &length, 0), 0);
    EXPECT_EQ(length, int32_t(n));
    for (uint32_t i = 0; i < n; ++i)
        EXPECT_EQ(buffer[i], uint8_t(i)) << n << " " << i;
    return buffer;
}

#ifdef __GLIBC__
// Under the manager's own release over free itself, an encoding given back with vyrFreeBuf is
// kept with the world's kept pieces and receives the next encoding of its class (a first
// encoding of 16 k + 8 octets is a block of that usable size); a longer one, of the next class or
// past the classes, is a block of its own. Under the caller's release every encoding given back
// reaches that release.
TEST(EncoderOutput, AnEncodingGivenBackReceivesTheNextOfItsClass) {
    struct Row {
        uint32_t first, next;
        bool same;
    };
    const Row rows[] = {{24, 1, true},     {24, 24, true},    {24, 25, false},  {104, 89, true},
                        {104, 104, true},  {104, 105, false}, {104, 2000, false}, {0, 24, true}};
    for (const Row& row : rows) {
#ifdef __SANITIZE_ADDRESS__
        // The sanitizer's malloc gives a block the usable size asked for, not the least of
        // malloc's own classes, so an empty encoding's block falls in another class than 24 octets.
        if (row.first == 0) continue;
#endif
        TestWorld world;
        unsigned char* first = encode_counting(world, row.first);
        vyrFreeBuf(world.get(), first);
        ASSERT_NE(world->mm.pieceCache, nullptr) << row.first;
        unsigned char* next = encode_counting(world, row.next);
        EXPECT_EQ(next == first, row.same) << row.first << " " << row.next;
        vyrFreeBuf(world.get(), next);
    }
    TestWorld world;
    vyrSetMemoryFunctions(world.get(), world->blockAllocate, counted_release, world->blockReallocate);
    unsigned char* encoding = encode_counting(world, 10);
    released_blocks = 0;
    vyrFreeBuf(world.get(), encoding);
    EXPECT_EQ(released_blocks, 1);
    EXPECT_EQ(world->mm.pieceCache, nullptr);
}
#endif

TEST(EncoderOutput, ForwardBlocksJoinInOrder) {
    TestWorld world;
    world->vyrblock = 1000;
    unsigned char* buffer = nullptr;
    int32_t length = 0;
    unsigned char* block = world.mm().mm_begin_encode_output(world.get(), &buffer, &length, 1);
    write_forward(world, block, uint32_t(length), 2500);
    uint32_t used = world->mm.outputList->entries[world->mm.outputList->count - 1].used;
    EXPECT_EQ(world->mm.outputList->count, 3u);
    ASSERT_EQ(world.mm().mm_end_encode_output(world.get(), used, &buffer, &length, 0), 0);
    ASSERT_EQ(length, 2500);
    for (int i = 0; i < 2500; ++i)
        ASSERT_EQ(buffer[i], uint8_t(i)) << i;
    vyrFreeBuf(world.get(), buffer);
}

TEST(EncoderOutput, BackwardBlocksReadFromTheLast) {
    TestWorld world;
    world->vyrblock = 1000;
    unsigned char* buffer = nullptr;
    int32_t length = 0;
    unsigned char* block = world.mm().mm_begin_encode_output(world.get(), &buffer, &length, 0);
    // The encoder writes the encoding 0..2499 from its end: octet 2499 first.
    uint32_t size = uint32_t(length), used = 0;
    for (int i = 2499; i >= 0; --i) {
        if (used == size) {
            block = world.mm().mm_next_output_block(world.get(), nullptr, used, &size);
            used = 0;
        }
        block[size - 1 - used] = uint8_t(i);
        ++used;
    }
    ASSERT_EQ(world.mm().mm_end_encode_output(world.get(), used, &buffer, &length, 0), 0);
    ASSERT_EQ(length, 2500);
    for (int i = 0; i < 2500; ++i)
        ASSERT_EQ(buffer[i], uint8_t(i)) << i;
    vyrFreeBuf(world.get(), buffer);
}

// An encoding that ends in its first block and one that spans blocks come out alike, in both
// directions: the octets in order, the length, no list left, and nothing left but the block
// kept for the next encode. Totals around the block size of 1000 and an empty encoding.
TEST(EncoderOutput, OneBlockOrSeveralComeOutAlike) {
    CountingAllocator counting;
    TestWorld world;
    world->vyrblock = 1000;
    for (int fwd : {1, 0}) {
        for (uint32_t total : {0u, 1u, 999u, 1000u, 1001u, 2500u}) {
            int before = live_blocks - (world->mm.spareBlock ? 1 : 0);
            unsigned char* buffer = nullptr;
            int32_t length = 0;
            unsigned char* block = world.mm().mm_begin_encode_output(world.get(), &buffer, &length, fwd);
            uint32_t size = uint32_t(length), used = 0;
            for (uint32_t k = 0; k < total; ++k) {
                if (used == size) {
                    block = world.mm().mm_next_output_block(world.get(), nullptr, used, &size);
                    used = 0;
                }
                // Forward: octet k at the front; backward: the last octet first, at the end.
                uint32_t i = fwd ? k : total - 1 - k;
                block[fwd ? used : size - 1 - used] = uint8_t(i * 7 + 3);
                ++used;
            }
            ASSERT_EQ(world.mm().mm_end_encode_output(world.get(), used, &buffer, &length, 0), 0);
            ASSERT_EQ(length, int32_t(total)) << fwd << " " << total;
            ASSERT_NE(buffer, nullptr);
            for (uint32_t i = 0; i < total; ++i)
                ASSERT_EQ(buffer[i], uint8_t(i * 7 + 3)) << fwd << " " << total << " " << i;
            EXPECT_EQ(world->mm.outputList, nullptr);
            vyrFreeBuf(world.get(), buffer);
            EXPECT_EQ(live_blocks - (world->mm.spareBlock ? 1 : 0), before) << fwd << " " << total;
        }
    }
}

TEST(EncoderOutput, CallerBuffer) {
    TestWorld world;
    unsigned char area[16];
    unsigned char* buffer = area;
    int32_t length = sizeof area;
    unsigned char* block = world.mm().mm_begin_encode_output(world.get(), &buffer, &length, 0);
    EXPECT_EQ(block, area);
    std::memcpy(area + 12, "\x30\x02\x05\x00", 4);
    ASSERT_EQ(world.mm().mm_end_encode_output(world.get(), 4, &buffer, &length, 0), 0);
    EXPECT_EQ(buffer, area + 12);
    EXPECT_EQ(length, 4);
    // A full caller buffer cannot be continued.
    buffer = area;
    length = sizeof area;
    world.mm().mm_begin_encode_output(world.get(), &buffer, &length, 1);
    uint32_t size = 0;
    EXPECT_EQ(world.call([&] { world.mm().mm_next_output_block(world.get(), nullptr, 16, &size); }), 1);
    EXPECT_EQ(world.message(), "E0001S: Output buffer too small; total buffer size: 16.\n");
    world.mm().mm_release_encode_output(world.get());
    // A pointer without a length, or a length without a pointer, is refused.
    buffer = area;
    length = 0;
    EXPECT_EQ(world.call([&] { world.mm().mm_begin_encode_output(world.get(), &buffer, &length, 1); }), 18);
    EXPECT_EQ(world.message(), "E0086S: Unrecognized memory object, address = 3.\n");
    buffer = nullptr;
    length = 5;
    EXPECT_EQ(world.call([&] { world.mm().mm_begin_encode_output(world.get(), &buffer, &length, 1); }), 18);
}

// Encodes elements into segments, sorts them and writes them back; returns the encoding.
std::string encode_sorted(TestWorld& world, bool forward, unsigned char* area, int32_t area_size,
                          const std::vector<std::string>& elements) {
    const VyrMemoryManager& mm = world.mm();
    unsigned char* buffer = area;
    int32_t length = area_size;
    unsigned char* block = mm.mm_begin_encode_output(world.get(), &buffer, &length, forward ? 1 : 0);
    // A leading octet before the SET OF.
    uint32_t size = uint32_t(length);
    uint32_t used = 1;
    if (forward)
        block[0] = 0x31;
    else
        block[size - 1] = 0x31;
    VyrMmOutputList* element_list = nullptr;
    block = mm.mm_push_segment(world.get(), &element_list, used, &size);
    for (size_t i = 0; i < elements.size(); ++i) {
        const std::string& e = elements[i];
        if (forward)
            std::memcpy(block, e.data(), e.size());
        else
            std::memcpy(block + size - e.size(), e.data(), e.size());
        if (i + 1 < elements.size())
            block = mm.mm_join_segment(world.get(), 0, uint32_t(e.size()), &size);
        else
            mm.mm_collect_segment(world.get(), 0, uint32_t(e.size()));
    }
    EXPECT_EQ(mm.mm_sort_triples(world.get(), nullptr, 0), int32_t(elements.size()));
    VyrMmOutputList* list = nullptr;
    mm.mm_write_segments(world.get(), &list, 0, &size);
    EXPECT_EQ(list, world->mm.outputList);
    uint32_t last_used = list->entries[list->count - 1].used;
    EXPECT_EQ(mm.mm_end_encode_output(world.get(), last_used, &buffer, &length, 0), 0);
    std::string out(reinterpret_cast<char*>(buffer), size_t(length));
    if (!area)
        vyrFreeBuf(world.get(), buffer);
    return out;
}

TEST(Segments, SetOfElementsComeOutSorted) {
    const std::vector<std::string> elements = {"\x04\x01" "C", "\x04\x01" "A", "\x04\x02" "AB", "\x04\x01" "B"};
    // The elements by their octets; the octet written before them comes first when the output
    // is written front to back, last when it is written from its end.
    const std::string sorted = std::string("\x04\x01" "A" "\x04\x01" "B" "\x04\x01" "C" "\x04\x02" "AB");
    const std::string expected = "\x31" + sorted;
    {
        TestWorld world;
        EXPECT_EQ(encode_sorted(world, true, nullptr, 0, elements), expected);
    }
    {
        TestWorld world;
        EXPECT_EQ(encode_sorted(world, false, nullptr, 0, elements), sorted + "\x31");
    }
    {
        TestWorld world;
        unsigned char area[64];
        EXPECT_EQ(encode_sorted(world, true, area, sizeof area, elements), expected);
    }
    {
        TestWorld world;
        unsigned char area[6];
        EXPECT_EQ(world.call([&] { encode_sorted(world, true, area, sizeof area, elements); }), 1);
        world.mm().mm_release_encode_output(world.get());
    }
}

TEST(Segments, ManyElementsGrowTheCollector) {
    TestWorld world;
    std::vector<std::string> elements;
    std::string expected = "\x31";
    for (int i = 99; i >= 0; --i)
        elements.push_back(std::string(1, char(i)) + "x");
    for (int i = 0; i < 100; ++i)
        expected += std::string(1, char(i)) + "x";
    EXPECT_EQ(encode_sorted(world, true, nullptr, 0, elements), expected);
}

TEST(SortTriples, PrefixFirstAndMask) {
    TestWorld world;
    VyrMmOutputList* list = mm_new_output_list(world.get(), 2, OL_FORWARD);
    unsigned char a[] = {0x20, 0x01}, b[] = {0x20}, c[] = {0x00, 0x05};
    list->entries[0] = {a, 2, 2};
    list->entries[1] = {b, 1, 1};
    list->entries[2] = {c, 2, 2};
    list->count = 3;
    EXPECT_EQ(world.mm().mm_sort_triples(world.get(), list, 0), 3);
    EXPECT_EQ(list->entries[0].block, c);
    EXPECT_EQ(list->entries[1].block, b);
    EXPECT_EQ(list->entries[2].block, a);
    // With the mask 0x20 set into both first octets, c (0x00|0x20, 0x05) sorts after a (0x20, 0x01).
    EXPECT_EQ(world.mm().mm_sort_triples(world.get(), list, 0x20), 3);
    EXPECT_EQ(list->entries[0].block, b);
    EXPECT_EQ(list->entries[1].block, a);
    EXPECT_EQ(list->entries[2].block, c);
    world->blockFree(world.get(), list);
}

// ---- The world's value slab ------------------------------------------------------------------

// The first octet after the header of the slab that holds `piece`.
unsigned char* slab_room_of(const void* piece) {
    return reinterpret_cast<unsigned char*>(uintptr_t(piece) & ~(MM_SLAB_SIZE - 1)) + sizeof(VyrMmSlab);
}

// A decode's small pieces are carved from the world's value slab one after the other (sizes
// rounded to 8) and come cleared; once the value is freed, the next decode starts the slab
// again from its start, its pieces cleared although the octets were written.
TEST(ValueSlab, PiecesAreCarvedInTurnAndTheNextDecodeStartsAgainOnceTheValueIsFreed) {
    TextsTable texts;
    TestWorld world(texts.table);
    for (int round = 0; round < 3; ++round) {
        Texts* value = TextsTable::make(world.get(), {1, 8, 13, 24, MM_VALUE_PIECE_MAX}, 0xA5);
        // The list (16 octets) and its items (5 * 16) first, then the strings.
        auto* room = reinterpret_cast<unsigned char*>(value);
        EXPECT_EQ(room, slab_room_of(value)) << round;
        EXPECT_EQ(reinterpret_cast<unsigned char*>(value->items), room + 16) << round;
        const size_t steps[] = {8, 8, 16, 24, MM_VALUE_PIECE_MAX};
        unsigned char* at = room + 16 + 5 * sizeof(Text);
        for (uint32_t i = 0; i < value->count; ++i) {
            EXPECT_EQ(value->items[i].value, at) << round << " " << i;
            at += steps[i];
        }
        EXPECT_EQ(world->mm.valueCarved - world->mm.valueFreed, 7u) << round;
        ASSERT_EQ(VyrFreePDU(world.get(), texts.pdu, value), 0);
        EXPECT_EQ(world->mm.valueCarved, world->mm.valueFreed) << round;
    }
    // Dirty octets are cleared for the next value's pieces.
    Texts* value = TextsTable::make(world.get(), {40}, 0);
    for (uint32_t k = 0; k < 40; ++k)
        ASSERT_EQ(value->items[0].value[k], 0) << k;
    ASSERT_EQ(VyrFreePDU(world.get(), texts.pdu, value), 0);
}

// While a value carved from the slab lives, the world's decodes take blocks of their own
// (whatever road frees the held value's pieces, the slab serves again once all are freed);
// pieces past MM_VALUE_PIECE_MAX, and those after a decode's first MM_SLAB_AFTER octets, never
// come from the slab.
TEST(ValueSlab, AHeldValueKeepsTheSlabFromLaterDecodesUntilEveryRoadHasFreedItsPieces) {
    TextsTable texts;
    TestWorld world(texts.table);
    struct Road {
        const char* name;
        void (*free)(TestWorld&, void*);
    };
    const Road roads[] = {
        {"the free walk", [](TestWorld& w, void* p) { w.mm().mm_free_pointer(w.get(), p); }},
        {"the world's block release", [](TestWorld& w, void* p) { w->blockFree(w.get(), p); }},
        {"the process free", [](TestWorld&, void* p) { defaultFree(p); }},
        {"a copy of the world", [](TestWorld& w, void* p) {
             VyrGlobal copy = *w.get();
             copy.memoryManager->mm_free_pointer(&copy, p);
         }},
    };
    for (const Road& road : roads) {
        Texts* held = TextsTable::make(world.get(), {24}, 1);
        ASSERT_TRUE(mm_own_value_piece(world.get(), held)) << road.name;
        Texts* other = TextsTable::make(world.get(), {24}, 2);
        EXPECT_FALSE(mm_is_slab_piece(other)) << road.name;
        EXPECT_FALSE(mm_is_slab_piece(other->items[0].value)) << road.name;
        ASSERT_EQ(VyrFreePDU(world.get(), texts.pdu, other), 0);
        road.free(world, held->items[0].value);
        road.free(world, held->items);
        Texts* still = TextsTable::make(world.get(), {24}, 3);
        EXPECT_FALSE(mm_is_slab_piece(still)) << road.name;
        ASSERT_EQ(VyrFreePDU(world.get(), texts.pdu, still), 0);
        road.free(world, held);
        Texts* again = TextsTable::make(world.get(), {24, MM_VALUE_PIECE_MAX + 1}, 4);
        EXPECT_EQ(reinterpret_cast<unsigned char*>(again), slab_room_of(again)) << road.name;
        EXPECT_TRUE(mm_own_value_piece(world.get(), again->items[0].value)) << road.name;
        EXPECT_FALSE(mm_is_slab_piece(again->items[1].value)) << road.name;
        ASSERT_EQ(VyrFreePDU(world.get(), texts.pdu, again), 0);
    }
    world.mm().mm_begin_decode_output(world.get(), nullptr, 0, 0);
    std::vector<void*> pieces;
    while (world->mm.used < MM_SLAB_AFTER)
        pieces.push_back(mm_own_alloc_value(world.get(), MM_VALUE_PIECE_MAX));
    EXPECT_TRUE(mm_own_value_piece(world.get(), pieces.back()));
    void* past = mm_own_alloc_value(world.get(), 16);
    EXPECT_FALSE(mm_own_value_piece(world.get(), past));
    world.mm().mm_free_value_lists(world.get(), 0, 0, 0);
    world.mm().mm_end_decode_output(world.get(), nullptr);
}

// A copy of the world record (as the comparison makes), even one made while the slab serves a
// decode of the world, carves nothing from the world's slab and counts nothing in it.
TEST(ValueSlab, ACopyOfTheWorldRecordLeavesTheSlabAlone) {
    TextsTable texts;
    TestWorld world(texts.table);
    ASSERT_EQ(VyrFreePDU(world.get(), texts.pdu, TextsTable::make(world.get(), {8}, 1)), 0);
    world.mm().mm_begin_decode_output(world.get(), nullptr, 0, 0);
    void* own = mm_own_alloc_value(world.get(), 16);
    ASSERT_TRUE(mm_own_value_piece(world.get(), own));
    VyrGlobal copy = *world.get();
    const uint64_t carved = world->mm.valueCarved;
    void* during = mm_own_alloc_value(&copy, 16);
    EXPECT_FALSE(mm_is_slab_piece(during));
    std::free(during);
    Texts* after = TextsTable::make(&copy, {24}, 2);
    EXPECT_FALSE(mm_is_slab_piece(after));
    ASSERT_EQ(VyrFreePDU(&copy, texts.pdu, after), 0);
    EXPECT_EQ(world->mm.valueCarved, carved);
    world.mm().mm_end_decode_output(world.get(), nullptr);
    world.mm().mm_free_pointer(world.get(), own);
    mm_drop_kept_blocks(&copy);
    // The world's next decode starts its slab again.
    Texts* next = TextsTable::make(world.get(), {8}, 3);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(next), slab_room_of(next));
    ASSERT_EQ(VyrFreePDU(world.get(), texts.pdu, next), 0);
}

// The pieces of a failed decode, which its allocation list does not hold, go with its value lists,
// also after one that a grown copy superseded during the decode was freed: the next decode starts
// the slab again. The slab of a world
// that ends while one of its values lives stays until that value is freed.
TEST(ValueSlab, FailedDecodesFreeTheirPiecesOnceAndTheSlabOutlivesItsWorldWhileAValueLives) {
    TextsTable texts;
    uint64_t slabs = mm_live_slabs();
    Texts* kept = nullptr;
    {
        TestWorld world(texts.table);
        const VyrMemoryManager& mm = world.mm();
        for (bool superseded : {false, true}) {
            mm.mm_begin_decode_output(world.get(), nullptr, 0, 0);
            void* first = mm_own_alloc_value(world.get(), 40);
            void* second = mm_own_alloc_value(world.get(), 80);
            ASSERT_TRUE(mm_own_value_piece(world.get(), second));
            EXPECT_EQ(world->mm.allocList->count, 0u);
            EXPECT_EQ(world->mm.used, 120u);
            if (superseded) {
                uint64_t freed = world->mm.valueFreed;
                mm_free_superseded_piece(world.get(), first);
                EXPECT_EQ(world->mm.valueFreed, freed + 1);
            }
            mm.mm_free_value_lists(world.get(), 0, 0, 0);
            mm.mm_end_decode_output(world.get(), nullptr);
            Texts* next = TextsTable::make(world.get(), {8}, 1);
            EXPECT_EQ(reinterpret_cast<unsigned char*>(next), slab_room_of(next)) << superseded;
            ASSERT_EQ(VyrFreePDU(world.get(), texts.pdu, next), 0);
        }
        kept = TextsTable::make(world.get(), {8}, 1);
        ASSERT_TRUE(mm_own_value_piece(world.get(), kept));
        EXPECT_EQ(mm_live_slabs(), slabs + 1);
    }
    EXPECT_TRUE(mm_is_slab_piece(kept));
    EXPECT_EQ(mm_live_slabs(), slabs + 1);
    auto process_free = [](VyrGlobal*, void* p) {
        defaultFree(p);
        return int32_t(0);
    };
    ASSERT_EQ(free_pdu_without_world(texts.pdu, kept, texts.table, process_free), 0);
    EXPECT_FALSE(mm_is_slab_piece(kept));
    EXPECT_EQ(mm_live_slabs(), slabs);
}

// ---- Slabs ----------------------------------------------------------------------------------

// Begins a decode's pieces and takes MM_SLAB_AFTER octets as blocks of their own, so that the
// next small piece comes from a slab. Returns those blocks.
std::vector<void*> begin_past_slab_threshold(TestWorld& world) {
    const VyrMemoryManager& mm = world.mm();
    mm.mm_begin_decode_output(world.get(), nullptr, 0, 0);
    std::vector<void*> blocks;
    while (world->mm.used < MM_SLAB_AFTER)
        blocks.push_back(mm.mm_alloc_value(world.get(), 4096, 0));
    return blocks;
}

TEST(SlabPieces, SmallPiecesAreCarvedInTurnAndTheSlabGoesWithItsLastPieceAfterTheDecode) {
    TestWorld world;
    const VyrMemoryManager& mm = world.mm();
    uint64_t slabs = mm_live_slabs();
    std::vector<void*> blocks = begin_past_slab_threshold(world);
    for (void* block : blocks)
        EXPECT_FALSE(mm_is_slab_piece(block));
    uint32_t list_count = world->mm.allocList->count;
    // Sizes rounded to 8, one after the other, zeroed; a piece above the slab size limit is a
    // block of its own in the allocation list.
    struct Row { size_t size; size_t step; };
    const Row rows[] = {{12, 16}, {16, 16}, {1, 8}, {24, 24}, {MM_SLAB_PIECE_MAX, MM_SLAB_PIECE_MAX}};
    std::vector<unsigned char*> pieces;
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        auto* piece = static_cast<unsigned char*>(mm_own_alloc_value(world.get(), row.size));
        ASSERT_TRUE(mm_is_slab_piece(piece)) << row.size;
        if (i > 0) {
            EXPECT_EQ(piece, pieces.back() + rows[i - 1].step) << row.size;
        }
        for (size_t k = 0; k < row.step; ++k)
            ASSERT_EQ(piece[k], 0) << row.size;
        std::memset(piece, 0xA5, row.size);
        pieces.push_back(piece);
    }
    void* large = mm.mm_alloc_value(world.get(), MM_SLAB_PIECE_MAX + 1, 0);
    EXPECT_FALSE(mm_is_slab_piece(large));
    EXPECT_EQ(world->mm.allocList->count, list_count + 1);
    EXPECT_EQ(world->mm.allocList->entries[list_count].block, large);
    // Enough pieces for three slabs: each keeps its octets (no two overlap).
    std::vector<unsigned char*> many;
    for (uint32_t i = 0; i < 2 * MM_SLAB_SIZE / 96; ++i) {
        auto* piece = static_cast<unsigned char*>(mm.mm_alloc_value(world.get(), 96, 0));
        ASSERT_TRUE(mm_is_slab_piece(piece));
        std::memset(piece, int(i & 0xFF), 96);
        many.push_back(piece);
    }
    EXPECT_EQ(mm_live_slabs(), slabs + 3);
    for (uint32_t i = 0; i < many.size(); ++i)
        ASSERT_EQ(many[i][0] + many[i][95], 2 * int(i & 0xFF)) << i;
    // Every piece of the first slab freed during the decode (through each road that frees a
    // piece) leaves the slab in place until the decode ends.
    mm.mm_free_pointer(world.get(), pieces[0]);
    world->blockFree(world.get(), pieces[1]);
    defaultFree(pieces[2]);
    mm.mm_free_pointer(world.get(), pieces[3]);
    mm.mm_free_pointer(world.get(), pieces[4]);
    auto first_slab = [&](const void* p) {
        return uintptr_t(p) >> MM_SLAB_SHIFT == uintptr_t(pieces[0]) >> MM_SLAB_SHIFT;
    };
    std::vector<unsigned char*> rest;
    for (unsigned char* piece : many)
        if (first_slab(piece))
            mm.mm_free_pointer(world.get(), piece);
        else
            rest.push_back(piece);
    EXPECT_TRUE(mm_is_slab_piece(pieces[0]));
    EXPECT_EQ(mm_live_slabs(), slabs + 3);
    mm.mm_end_decode_output(world.get(), nullptr);
    EXPECT_FALSE(mm_is_slab_piece(pieces[0]));
    EXPECT_EQ(mm_live_slabs(), slabs + 2);
    // The other slabs go with their last pieces, one at a time.
    for (size_t i = 0; i + 1 < rest.size(); ++i)
        mm.mm_free_pointer(world.get(), rest[i]);
    EXPECT_EQ(mm_live_slabs(), slabs + 1);
    EXPECT_TRUE(mm_is_slab_piece(rest.back()));
    mm.mm_free_pointer(world.get(), rest.back());
    EXPECT_FALSE(mm_is_slab_piece(rest.back()));
    EXPECT_EQ(mm_live_slabs(), slabs);
    mm.mm_free_pointer(world.get(), large);
    for (void* block : blocks)
        mm.mm_free_pointer(world.get(), block);
}

// A slab piece given to vyrFreeBuf goes to its slab, which then goes with the end of its decode,
// and is not kept for an encoding.
TEST(SlabPieces, APieceGivenToTheBufferReleaseGoesToItsSlab) {
    TestWorld world;
    const VyrMemoryManager& mm = world.mm();
    uint64_t slabs = mm_live_slabs();
    std::vector<void*> blocks = begin_past_slab_threshold(world);
    void* piece = mm_own_alloc_value(world.get(), 16);
    ASSERT_TRUE(mm_is_slab_piece(piece));
    EXPECT_EQ(mm_live_slabs(), slabs + 1);
    vyrFreeBuf(world.get(), piece);
    mm.mm_end_decode_output(world.get(), nullptr);
    EXPECT_EQ(mm_live_slabs(), slabs);
    EXPECT_FALSE(mm_is_slab_piece(piece));
    for (void* block : blocks)
        mm.mm_free_pointer(world.get(), block);
    unsigned char* encoding = encode_counting(world, 16);
    EXPECT_NE(encoding, piece);
    vyrFreeBuf(world.get(), encoding);
}

TEST(SlabPieces, TheValueListsOfAFailedDecodeFreeItsSlabsAndTheNextDecodeStartsAfresh) {
    TestWorld world;
    const VyrMemoryManager& mm = world.mm();
    uint64_t slabs = mm_live_slabs();
    begin_past_slab_threshold(world);
    void* piece = mm.mm_alloc_value(world.get(), 16, 0);
    ASSERT_TRUE(mm_is_slab_piece(piece));
    mm.mm_free_value_lists(world.get(), 0, 0, 0);
    EXPECT_FALSE(mm_is_slab_piece(piece));
    EXPECT_EQ(mm_live_slabs(), slabs);
    EXPECT_EQ(world->mm.allocList->count, 0u);
    mm.mm_end_decode_output(world.get(), nullptr);
    // A small decode afterwards takes no slab of its own: its piece comes from the world's
    // value slab, which stays with the world.
    mm.mm_begin_decode_output(world.get(), nullptr, 0, 0);
    void* small = mm.mm_alloc_value(world.get(), 16, 0);
    EXPECT_TRUE(mm_own_value_piece(world.get(), small));
    EXPECT_EQ(world->mm.slabs, nullptr);
    mm.mm_end_decode_output(world.get(), nullptr);
    mm.mm_free_pointer(world.get(), small);
    EXPECT_EQ(mm_live_slabs(), slabs + 1);
}

TEST(SlabPieces, NoSlabsUnderACallersBufferASizeLimitOrTheCallersBlockFunctions) {
    struct Case {
        const char* name;
        void (*set)(TestWorld&);
    };
    const Case cases[] = {
        {"size limit", [](TestWorld& w) { w.mm().mm_set_size_limit(w.get(), 0x40000000); }},
        {"caller's block functions",
         [](TestWorld& w) {
             w.mm().mm_set_memory_functions(
                 w.get(), [](VyrGlobal* g, size_t n) { return g->mm.rawAllocate(n); },
                 [](VyrGlobal* g, void* b) { g->mm.rawFree(b); }, nullptr);
         }},
    };
    for (const Case& c : cases) {
        TestWorld world;
        c.set(world);
        const VyrMemoryManager& mm = world.mm();
        uint64_t slabs = mm_live_slabs();
        mm.mm_begin_decode_output(world.get(), nullptr, 0, 0);
        std::vector<void*> pieces;
        while (world->mm.used < 2 * MM_SLAB_AFTER)
            pieces.push_back(mm.mm_alloc_value(world.get(), 16, 0));
        EXPECT_FALSE(mm_is_slab_piece(pieces.back())) << c.name;
        EXPECT_EQ(mm_live_slabs(), slabs) << c.name;
        mm.mm_free_value_lists(world.get(), 0, 0, 0);
        mm.mm_end_decode_output(world.get(), nullptr);
    }
    TestWorld world;
    std::vector<unsigned char> buffer(4 * MM_SLAB_AFTER);
    world.mm().mm_begin_decode_output(world.get(), buffer.data(), uint32_t(buffer.size()), 0);
    void* piece = nullptr;
    while (world->mm.used < 2 * MM_SLAB_AFTER)
        piece = world.mm().mm_alloc_value(world.get(), 16, 0);
    EXPECT_EQ(static_cast<unsigned char*>(piece), buffer.data() + 2 * MM_SLAB_AFTER - 16);
    world.mm().mm_end_decode_output(world.get(), nullptr);
}

} // namespace
