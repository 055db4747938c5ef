// The memory manager: the one operation table (54 slots and a kind word) through which the
// run-time allocates decoded values, encoder output and work lists, uses files as encoder
// output and decoder input, and hands out marked objects. The world points at the table in
// use (`memoryManager`); codecs call its operations by name. Every operation takes the world
// first and reports failures through the world's error function (it does not return then).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#endif

#include "runtime/core/world.h"

struct VyrMmOutputList;

// A marked-object handle: a 1-based index into the world's marked-object table. It travels
// in place of a pointer (VyrBuf::value, a decoded field), so it is pointer-sized.
using VyrHandle = intptr_t;

// Marked-object kinds.
enum : int32_t { MARK_FILE = 1, MARK_BUFFER_CHAIN = 3, MARK_TEMP_FILE = 4, MARK_MEMORY_BLOCK = 5 };

// The initial-buffer record of slots 42 and 43.
struct VyrTrailingBuffer {
    int32_t length;
    unsigned char* pointer;
    uint32_t position;
};

struct VyrMemoryManager {
    /*  0 */ int32_t (*mm_install)(VyrGlobal* w);
    /*  1 */ unsigned char* (*mm_begin_decode_input)(VyrGlobal* w, unsigned char* input, int32_t* length);
    /*  2 */ int32_t (*mm_end_decode_input)(VyrGlobal* w, unsigned char** data, int32_t consumed);
    /*  3 */ unsigned char* (*mm_next_input_block)(VyrGlobal* w, void* state, int32_t* size);
    /*  4 */ void* (*mm_begin_decode_output)(VyrGlobal* w, unsigned char* buffer, uint32_t length, uint32_t limit);
    /*  5 */ unsigned char* (*mm_defer_value)(VyrGlobal* w, void* value, unsigned char** buffer, uint32_t* offset,
                                             uint32_t* length);
    /*  6 */ unsigned char* (*mm_deferred_position)(VyrGlobal* w, unsigned char* input, uintptr_t* position,
                                                   uint32_t* offset, uint32_t* length, uintptr_t* file_position);
    /*  7 */ int32_t (*mm_finish_deferred)(VyrGlobal* w, void** value);
    /*  8 */ uint32_t (*mm_end_decode_output)(VyrGlobal* w, uint32_t* used);
    /*  9 */ void* (*mm_alloc_value)(VyrGlobal* w, size_t size, uintptr_t ignored);
    /* 10 */ void* (*mm_init_blocks)(VyrGlobal* w);
    /* 11 */ void* (*mm_push_pointer)(VyrGlobal* w, void* pointer);
    /* 12 */ void* (*mm_pop_pointer)(VyrGlobal* w, void** out, uintptr_t ignored);
    /* 13 */ void (*mm_free_all_blocks)(VyrGlobal* w);
    /* 14 */ void* (*mm_alloc_tracked)(VyrGlobal* w, size_t size);
    /* 15 */ void* (*mm_block_address)(VyrGlobal* w, void* block);
    /* 16 */ void (*mm_free_tracked)(VyrGlobal* w, void* block, int32_t release);
    /* 17 */ int32_t (*mm_free_pointer)(VyrGlobal* w, void* pointer);
    /* 18 */ int32_t (*mm_free_pdu)(VyrGlobal* w, int32_t pdu, void* value, const control_table* table);
    /* 19 */ void (*mm_free_value_lists)(VyrGlobal* w, uintptr_t, uintptr_t, uintptr_t);
    /* 20 */ void* (*mm_map_value)(VyrGlobal* w, void* value, size_t size);
    /* 21 */ void* (*mm_map_address)(VyrGlobal* w, uintptr_t word, void* address, size_t size);
    /* 22 */ void (*mm_release_mapping)(VyrGlobal* w, void* address);
    /* 23 */ unsigned char* (*mm_begin_encode_output)(VyrGlobal* w, unsigned char** buffer, int32_t* length,
                                                     int32_t forward);
    /* 24 */ unsigned char* (*mm_next_output_block)(VyrGlobal* w, VyrMmOutputList* list, uint32_t used,
                                                   uint32_t* size);
    /* 25 */ unsigned char* (*mm_append_output)(VyrGlobal* w, const void* source, VyrMmOutputList* list,
                                               uint32_t* used, uint32_t count);
    /* 26 */ int32_t (*mm_end_encode_output)(VyrGlobal* w, uint32_t used, unsigned char** buffer,
                                             int32_t* length, uintptr_t);
    /* 27 */ void (*mm_release_encode_output)(VyrGlobal* w);
    /* 28 */ unsigned char* (*mm_push_segment)(VyrGlobal* w, VyrMmOutputList** list, uint32_t used, uint32_t* size);
    /* 29 */ unsigned char* (*mm_join_segment)(VyrGlobal* w, uintptr_t, uint32_t used, uint32_t* size);
    /* 30 */ VyrMmOutputList* (*mm_collect_segment)(VyrGlobal* w, uintptr_t, uint32_t used);
    /* 31 */ unsigned char* (*mm_write_segments)(VyrGlobal* w, VyrMmOutputList** list, uintptr_t, uint32_t* size);
    /* 32 */ int32_t (*mm_sort_triples)(VyrGlobal* w, VyrMmOutputList* list, uint8_t mask);
    /* 33 */ void (*mm_free_buffer)(VyrGlobal* w, void* pointer);
    /* 34 */ int32_t (*mm_byte_at)(VyrGlobal* w, const void* pointer, uint32_t offset);
    /* 35 */ VyrHandle (*mm_mark)(VyrGlobal* w, int32_t kind, void* data);
    /* 36 */ void* (*mm_unmark)(VyrGlobal* w, VyrHandle handle);
    /* 37 */ void* (*mm_marked_data)(VyrGlobal* w, VyrHandle handle);
    /* 38 */ int32_t (*mm_marked_kind)(VyrGlobal* w, VyrHandle handle);
    /* 39 */ void (*mm_release_marks)(VyrGlobal* w);
    /* 40 */ void (*mm_term)(VyrGlobal* w);
    /* 41 */ void (*mm_nothing)(VyrGlobal* w, uintptr_t, uintptr_t);
    /* 42 */ int32_t (*mm_take_trailing_buffer)(VyrGlobal* w, VyrTrailingBuffer* out);
    /* 43 */ int32_t (*mm_set_initial_buffer)(VyrGlobal* w, const VyrTrailingBuffer* buffer);
    /* 44 */ int32_t (*mm_open_input_file)(VyrGlobal* w, const char* name);
    /* 45 */ int32_t (*mm_close_input_file)(VyrGlobal* w);
    /* 46 */ int32_t (*mm_open_output_file)(VyrGlobal* w, const char* name);
    /* 47 */ int32_t (*mm_close_output_file)(VyrGlobal* w);
    /* 48 */ uint32_t (*mm_set_size_limit)(VyrGlobal* w, uint32_t size);
    /* 49 */ uint32_t (*mm_get_size_limit)(VyrGlobal* w);
    /* 50 */ void (*mm_set_memory_functions)(VyrGlobal* w, VyrBlockAllocateFn, VyrBlockFreeFn, VyrBlockReallocateFn);
    /* 51 */ void (*mm_get_memory_functions)(VyrGlobal* w, VyrBlockAllocateFn*, VyrBlockFreeFn*,
                                            VyrBlockReallocateFn*);
    /* 52 */ int32_t (*mm_install_52)(VyrGlobal* w);
    /* 53 */ int32_t (*mm_install_53)(VyrGlobal* w);
    uint32_t kind;                   // 1: this manager; 4: marks also include buffer chains and blocks
};
static_assert(offsetof(VyrMemoryManager, mm_install_53) == 53 * sizeof(void*) &&
              offsetof(VyrMemoryManager, kind) == 54 * sizeof(void*), "54 operation slots, then the kind word");

// The process-wide table of this manager.
extern VyrMemoryManager vyr_memory_manager;

// True when `world` uses this manager's own table, whose steps the codec call frame may then
// call directly, and folded in pairs, instead of through the table's slots.
inline bool mm_is_own(const VyrGlobal* world) {
    return world->memoryManager == &vyr_memory_manager;
}
// This manager's piece of a decoded value by its full rules (the table's mm_alloc_value takes
// the short road of mm_own_alloc_value first, then this).
void* mm_alloc_value_general(VyrGlobal* world, size_t size);
// Frees a piece of the decode under way that its value no longer holds (a block that a grown
// copy superseded): a slab piece goes to its slab (one of the world's own value slab is counted
// by the world); a piece of the allocation list leaves the
// list (so that a failed decode does not free it again) and is freed. A block that the list
// does not hold (from a caller's buffer, say) is left alone.
void mm_free_superseded_piece(VyrGlobal* world, void* block);
// Slabs (memory_internal.h): blocks of MM_SLAB_SIZE octets, aligned to their size, from which
// pieces of decoded values are carved one after the other.
constexpr unsigned MM_SLAB_SHIFT = 20;
constexpr size_t MM_SLAB_SIZE = size_t(1) << MM_SLAB_SHIFT;
// Pieces of at most this size come from a decode's slabs; larger ones stay blocks of their own.
constexpr size_t MM_SLAB_PIECE_MAX = 512;
// The octets of pieces a decode takes as blocks of their own (or from the world's value slab)
// before its small pieces come from slabs of its own: a small value costs no slab of its own.
constexpr uint32_t MM_SLAB_AFTER = 256 * 1024;
// Addresses below 2^47 have bits in the map.
constexpr unsigned MM_SLAB_ADDRESS_BITS = 47;

// One bit per slab-sized stretch of address space below 2^47, set while a slab lies there;
// null until the process makes its first slab.
extern unsigned char* volatile vyr_slab_map;
// True when `pointer` lies in a slab.
inline bool mm_is_slab_piece(const void* pointer) {
    const unsigned char* map = vyr_slab_map;
    uintptr_t n = uintptr_t(pointer) >> MM_SLAB_SHIFT;
    if (!map || n >> (MM_SLAB_ADDRESS_BITS - MM_SLAB_SHIFT))
        return false;
    return (__atomic_load_n(&map[n >> 3], __ATOMIC_RELAXED) >> (n & 7)) & 1;
}

// Pieces of at most this size come from the world's value slab (memory_internal.h); it serves
// a decode until the decode has taken MM_SLAB_AFTER octets.
constexpr size_t MM_VALUE_PIECE_MAX = 2048;
// True when `pointer` lies in the value slab that `world` made (the owner is null while the
// world holds no value slab).
inline bool mm_own_value_piece(const VyrGlobal* world, const void* pointer) {
    return uintptr_t(pointer) - uintptr_t(world->mm.valueSlab) < MM_SLAB_SIZE &&
           world->mm.valueSlabOwner == world;
}
// Counts a piece of the world's own value slab as freed (mm_own_value_piece holds).
inline void mm_count_value_piece_freed(VyrGlobal* world, void* piece) {
    world->mm.valueFreed++;
#ifdef __SANITIZE_ADDRESS__
    // The piece's own size is not kept: the octets up to the next 8 are poisoned again.
    __asan_poison_memory_region(piece, 8);
#else
    (void)piece;
#endif
}
// Makes the world's value slab for the decode under way (valueWanted) and opens it to the
// decode's pieces; false when no slab can be made (the pieces are then blocks of their own).
bool mm_make_value_slab(VyrGlobal* world);
// True when a piece of `size` octets is to be carved from the world's value slab:
// the decode's slab is open with room for it, or is still to be made by its first small piece
// and can be made.
inline bool mm_value_slab_takes(VyrGlobal* world, size_t size) {
    const VyrMemoryState& mm = world->mm;
    // The room is empty outside a decode that the slab serves, and while a value holds it.
    bool room = size <= size_t(mm.valueEnd - mm.valueCursor);
    if (!room && !mm.valueWanted)
        return false;
    if (size - 1 >= MM_VALUE_PIECE_MAX || mm.used >= MM_SLAB_AFTER || world->vyrblock)
        return false;
    return room ? mm.valueSlabOwner == world : mm_make_value_slab(world);
}
// The largest piece that the short road hands out: its size rounded up to 8 stays a positive
// 32-bit count.
constexpr size_t MM_PLAIN_PIECE_MAX = 0x7FFFFFF8;
// The class of kept pieces (VyrMmPieceCache) whose every piece holds `size` octets.
inline size_t mm_piece_class(size_t size) {
    return size <= 24 ? 1 : (size + 7) >> 4;
}
// The largest piece that a kept block of the classes serves: the least size of the last class.
constexpr size_t MM_KEPT_PIECE_MAX = 16 * (VYR_MM_PIECE_CLASSES - 1) + 8;
// A kept large block (past the classes) of at least `size` octets and at most twice that, taken
// from `cache`, or null. The last one kept is looked at first.
inline void* mm_take_large_piece(VyrMmPieceCache* cache, size_t size) {
    for (uint32_t i = cache->largeCount; i-- > 0;) {
        size_t usable = cache->largeSize[i];
        if (usable >= size && usable <= 2 * size) {
            void* piece = cache->large[i];
            uint32_t last = --cache->largeCount;
            cache->large[i] = cache->large[last];
            cache->largeSize[i] = cache->largeSize[last];
#ifdef __SANITIZE_ADDRESS__
            __asan_unpoison_memory_region(piece, usable);
#endif
            return piece;
        }
    }
    return nullptr;
}
// A kept piece of at least `size` octets taken from the world's own record, or null.
inline void* mm_take_kept_piece(VyrGlobal* world, size_t size) {
    VyrMmPieceCache* cache = world->mm.pieceCache;
    size_t k = mm_piece_class(size);
    if (!cache || cache->owner != world)
        return nullptr;
    if (k >= VYR_MM_PIECE_CLASSES)
        return cache->largeCount ? mm_take_large_piece(cache, size) : nullptr;
    if (!cache->count[k])
        return nullptr;
    void* piece = cache->pieces[k][--cache->count[k]];
#ifdef __SANITIZE_ADDRESS__
    __asan_unpoison_memory_region(piece, 16 * k + 8);
#endif
    return piece;
}
// The free operation that mm_free_pdu hands the free walk under the manager's own block release
// over free itself: a slab piece goes to its slab (one of the world's own value slab is counted
// by the world); a pointer above every mark handle is kept for a later piece (its class or the
// large blocks) or goes straight to free.
int32_t mm_free_plain_pointer(VyrGlobal* world, void* pointer);
#ifdef __GLIBC__
// mm_free_plain_pointer's usual road, inline in the free walk: the block kept in its class of the
// world's own record when the class has room and the kept octets stay within their bound. False,
// nothing done, for every other block (mm_free_plain_pointer then takes it).
inline bool mm_keep_plain_piece(VyrGlobal* world, void* pointer) {
    VyrMmPieceCache* cache = world->mm.pieceCache;
    if (uintptr_t(pointer) <= world->mm.markCapacity || !cache || cache->owner != world)
        return false;
    size_t k = (malloc_usable_size(pointer) - 8) >> 4;
    uint32_t count;
    if (k - 1 >= VYR_MM_PIECE_CLASSES - 1 || (count = cache->count[k]) == VYR_MM_PIECE_KEEP)
        return false;
    uint32_t octets = cache->octets + uint32_t(16 * k + 8);
    if (octets > VYR_MM_PIECE_KEPT_OCTETS)
        return false;
    cache->pieces[k][count] = pointer;
    cache->count[k] = count + 1;
    cache->octets = octets;
#ifdef __SANITIZE_ADDRESS__
    __asan_poison_memory_region(pointer, 16 * k + 8);
#endif
    return true;
}
#endif
// The free walk's short road for a block under the manager's own block release over free
// itself: a piece of the world's own value slab is counted as freed, a block of malloc kept in
// its class (mm_keep_plain_piece). False, nothing done, for every other block (a handle, a piece
// of another slab, a block that no class keeps: mm_free_plain_pointer then takes it).
inline bool mm_release_plain_piece(VyrGlobal* world, void* pointer) {
    if (mm_own_value_piece(world, pointer)) {
        mm_count_value_piece_freed(world, pointer);
        return true;
    }
#ifdef __GLIBC__
    return !mm_is_slab_piece(pointer) && mm_keep_plain_piece(world, pointer);
#else
    return false;
#endif
}
// A piece of `size` octets (at most MM_PLAIN_PIECE_MAX) that no class keeps: a large block kept
// from a freed value (a PDU's own block, say) when one fits, else a block of malloc; null when
// malloc fails. Out of line, so that the short road in front of it stays as short.
void* mm_fresh_piece(VyrGlobal* world, size_t size);
// Doubles the embedded allocation list in place while it has room (the list's capacity is
// reached); false for a list that must move to a block of its own, by the full rules.
inline bool mm_widen_embedded_list(VyrMmAllocList* list) {
    if (!list->embedded || 2 * list->capacity > VYR_MM_EMBEDDED_ENTRIES)
        return false;
    list->power++;
    list->capacity *= 2;
    return true;
}
// Clears the `size` octets (at least 1) of a piece: a piece of at most 64 octets by stores of
// its own (the first and the last of each width overlap where the size is not a multiple), a
// larger one by memset.
inline void mm_clear_piece(void* piece, size_t size) {
    auto* p = static_cast<unsigned char*>(piece);
    if (size > 64) {
        std::memset(p, 0, size);
    } else if (size > 16) {
        std::memset(p, 0, 16);
        std::memset(p + size - 16, 0, 16);
        if (size > 32) {
            std::memset(p + 16, 0, 16);
            std::memset(p + size - 32, 0, 16);
        }
    } else if (size >= 8) {
        std::memset(p, 0, 8);
        std::memset(p + size - 8, 0, 8);
    } else if (size >= 4) {
        std::memset(p, 0, 4);
        std::memset(p + size - 4, 0, 4);
    } else {
        p[0] = 0;
        p[size >> 1] = 0;
        p[size - 1] = 0;
    }
}
// A zeroed piece of `size` octets carved from the world's value slab (mm_value_slab_takes holds):
// counted, not recorded in the allocation list (a failed decode's value lists start the slab
// again instead).
inline void* mm_carve_value_piece(VyrGlobal* world, size_t size) {
    VyrMemoryState& mm = world->mm;
    unsigned char* piece = mm.valueCursor;
    size_t rounded = (size + 7) & ~size_t(7);
    mm.valueCursor = piece + rounded;
    mm.valueCarved++;
    mm.used += uint32_t(rounded);
#ifdef __SANITIZE_ADDRESS__
    __asan_unpoison_memory_region(piece, rounded);
#endif
    mm_clear_piece(piece, size);
    return piece;
}
// mm_own_alloc_value's road for a piece that the world's value slab does not take (inline in
// mm_own_alloc_plain_value): while the decode's pieces are plain (VyrMemoryState::plainPieces),
// no `vyrblock` bounds them and the allocation list has room, a piece is taken from those kept
// from freed values or from malloc, recorded, counted and zeroed here; every other case, and a
// failed malloc, goes by the full rules, which raise their own failures.
inline void* mm_own_alloc_plain_piece(VyrGlobal* world, size_t size) {
    VyrMemoryState& mm = world->mm;
    if (mm.plainPieces && !world->vyrblock) {
        VyrMmAllocList* list = mm.allocList;
        uint32_t count = list->count;
        if (count != list->capacity || mm_widen_embedded_list(list)) {
            void* piece;
            VyrMmPieceCache* cache;
            size_t k;
            uint32_t kept;
            if (size - 1 < MM_KEPT_PIECE_MAX && (cache = mm.pieceCache) && cache->owner == world &&
                (kept = cache->count[k = mm_piece_class(size)]) != 0) {
                cache->count[k] = --kept;
                piece = cache->pieces[k][kept];
#ifdef __SANITIZE_ADDRESS__
                __asan_unpoison_memory_region(piece, 16 * k + 8);
#endif
            } else if (size - 1 >= MM_PLAIN_PIECE_MAX || !(piece = mm_fresh_piece(world, size))) {
                return mm_alloc_value_general(world, size);
            }
            list->entries[count].block = piece;
            list->entries[count].size = size;
            list->count = count + 1;
            mm.used += uint32_t((size + 7) & ~size_t(7));
            mm_clear_piece(piece, size);
            return piece;
        }
    }
    return mm_alloc_value_general(world, size);
}
// mm_own_alloc_plain_piece out of line, so that the value slab's road in front of it stays short
// in the decoders.
void* mm_own_alloc_plain_value(VyrGlobal* world, size_t size);
// This manager's piece of a decoded value (its table's mm_alloc_value), called directly: for a
// world where mm_is_own holds. A small piece is carved from the world's value slab while it
// serves the decode; any other by mm_own_alloc_plain_piece.
[[gnu::always_inline]] inline void* mm_own_alloc_value(VyrGlobal* world, size_t size) {
    if (mm_value_slab_takes(world, size))
        return mm_carve_value_piece(world, size);
    return mm_own_alloc_plain_value(world, size);
}
// This manager's begin of a decode's output followed by its start of the tracked blocks
// (mm_begin_decode_output, then mm_init_blocks).
void mm_own_begin_decode_storage(VyrGlobal* world, unsigned char* buffer, uint32_t length, uint32_t limit);
// This manager's end of a decode's output followed by the release of its tracked blocks
// (mm_end_decode_output with no used word, then mm_free_all_blocks); returns the octets used.
uint32_t mm_own_end_decode_storage(VyrGlobal* world);
// This manager's free of a decoded PDU value (its table's mm_free_pdu), called directly: for a
// world where mm_is_own holds.
int32_t mm_own_free_pdu(VyrGlobal* world, int32_t pdu, void* value, const control_table* table);
// The manager's words of a decode from `length` octets in memory, for a caller that has found
// the input plain memory (mm_own_begin_memory_input's tests) itself.
inline void mm_own_open_memory_input(VyrGlobal* world, int32_t length) {
    VyrMemoryState& mm = world->mm;
    mm.inputFromFile = 0;
    mm.inputSize = uint32_t(length);
    mm.inputBlockLength = mm.inputSize;
}
// This manager's begin of a decode from `length` octets in memory at `input`, when the input
// is plain memory: not null, no marked object, no compression. Returns false, having done
// nothing, for any other input (mm_begin_decode_input then handles it).
inline bool mm_own_begin_memory_input(VyrGlobal* world, const unsigned char* input, int32_t length) {
    VyrMemoryState& mm = world->mm;
    auto handle = reinterpret_cast<intptr_t>(input);
    if (!mm_is_own(world) || !input || (world->decodingFlags & COMPRESS) ||
        (mm.marks && handle > 0 && uintptr_t(handle) < mm.markCapacity))
        return false;
    mm_own_open_memory_input(world, length);
    return true;
}
// This manager's end of a decode from memory after `consumed` octets (no file open, no more
// than the input's octets): `*data` (when not null) moves past them and `*remaining` gets the
// octets left. Returns false, having done nothing, when the input is not of that form
// (mm_end_decode_input then handles it).
inline bool mm_own_end_memory_input(VyrGlobal* world, unsigned char** data, uint32_t consumed, int32_t* remaining) {
    const VyrMemoryState& mm = world->mm;
    if (!mm_is_own(world) || mm.inputStream || mm.inputFromFile || consumed > mm.inputSize || consumed > uint32_t(INT32_MAX))
        return false;
    if (*data)
        *data += consumed;
    *remaining = int32_t(mm.inputSize - consumed);
    return true;
}

// Installs the memory manager into a world (slot 0): fills the process-wide table, the world's
// memory functions and defaults, and the manager's records. 0, or 8 when an allocation fails.
int32_t install_memory_manager(VyrGlobal* world);

// The installer that vyrinit calls to put a memory manager into a new world. A program that
// brings its own manager names its installer once at start-up, before its first vyrinit; the
// installer sets the world's `memoryManager` to its table. Null stands for the run-time's own
// manager (install_memory_manager).
using VyrMemoryManagerInstaller = int32_t (*)(VyrGlobal* world);
void vyrSetMemoryManagerInstaller(VyrMemoryManagerInstaller installer);
// The installer in force (never null).
VyrMemoryManagerInstaller vyrGetMemoryManagerInstaller();

// Process defaults that install copies into a world.
extern VyrPrintFn vyr_default_print_function;
extern FILE* vyr_default_print_stream;
extern uint32_t vyr_default_chop_length;
extern uint32_t vyr_default_vyrblock;
extern int32_t vyr_default_file_stream_option;
// The process allocator and release function behind defaultAllocate and defaultFree.
extern void* (*vyr_process_allocate)(size_t);
extern void (*vyr_process_free)(void*);
void* defaultAllocate(size_t size);
void defaultFree(void* block);
void* defaultReallocate(void* block, size_t size);

// Public memory functions of the run-time.
void vyrGetMemoryFunctions(VyrGlobal* world, VyrBlockAllocateFn* allocate, VyrBlockFreeFn* free,
                           VyrBlockReallocateFn* reallocate);
void vyrSetMemoryFunctions(VyrGlobal* world, VyrBlockAllocateFn allocate, VyrBlockFreeFn free,
                           VyrBlockReallocateFn reallocate);
void* vyrGetMemory(VyrGlobal* world, size_t size);
void vyrFreeMemory(VyrGlobal* world, void* block);
void* world_alloc(VyrGlobal* world, size_t size);
void* world_alloc_zeroed(VyrGlobal* world, size_t size);
void world_free(VyrGlobal* world, void* block);
// Frees the blocks that the memory manager keeps from one call for the next (an output block,
// a tracked block, the pieces kept from freed values) and ends the world's hold on its value
// slab; for a copy of a world that ends without vyrterm.
void mm_drop_kept_blocks(VyrGlobal* world);
// This manager's copy of output octets (its table's mm_append_output) from `offset` octets
// into the marked file or memory at `source` on.
unsigned char* mm_append_output_at(VyrGlobal* world, const void* source, uint32_t offset, VyrMmOutputList* list,
                                   uint32_t* used, uint32_t count);
VyrHandle vyrMarkObject(VyrGlobal* world, int32_t kind, void* data);
void* vyrUnmarkObject(VyrGlobal* world, VyrHandle handle);
// The data of a marked object (the manager's marked-data operation); null for a null world.
void* vyrGetMarkedObject(VyrGlobal* world, VyrHandle handle);
int32_t vyrOpenDecoderInputFile(VyrGlobal* world, const char* name);
int32_t vyrCloseDecoderInputFile(VyrGlobal* world);
int32_t vyrOpenEncoderOutputFile(VyrGlobal* world, const char* name);
int32_t vyrCloseEncoderOutputFile(VyrGlobal* world);
void vyrFreeBuf(VyrGlobal* world, void* buffer);

// Raises memory-manager failure `kind` with its argument (a number, or a file name for kinds 7
// and 8) through the world's error function. Does not return.
[[noreturn]] void mm_raise(VyrGlobal* world, int32_t kind, uintptr_t argument);

// Failure kinds of mm_raise and the file-error sub-codes of kind 12.
enum : int32_t {
    MMK_END_OF_INPUT = 0, MMK_BUFFER_TOO_SMALL = 1, MMK_ZERO_BYTES = 2, MMK_ABOVE_VYRBLOCK = 3,
    MMK_OUT_OF_MEMORY = 4, MMK_UNRECOGNIZED = 5, MMK_UNDEFINED = 6, MMK_END_OF_FILE = 7,
    MMK_CANNOT_OPEN_INPUT = 8, MMK_COMPRESSION_NOT_LINKED = 9, MMK_COMPRESSION_ERROR = 10,
    MMK_MISENCODED = 11, MMK_FILE_ERROR = 12,
};
enum : int32_t {
    MMS_END_OF_INPUT = 1, MMS_CLOSE_INPUT = 2, MMS_OPEN_OUTPUT = 3, MMS_CLOSE_OUTPUT = 4, MMS_WRITE = 5,
    MMS_READ = 6, MMS_OPEN_TEMP = 7, MMS_UNKNOWN_MARK = 10, MMS_DEFERRED_IN_INITIAL = 11,
    MMS_BAD_DEFERRED = 12, MMS_END_OF_FILE_NO_NAME = 13,
};
// Raises a file error with the given sub-code (kind 12).
[[noreturn]] void mm_raise_file_error(VyrGlobal* world, int32_t sub_code);

// The size of the blocks of encoder output, decoder input and spool buffers: `vyrblock`, or
// 4064 when it is 0.
uint32_t mm_block_size(const VyrGlobal* world);

// Live mark of a handle, or null when the value is no live handle.
inline VyrMark* mm_live_mark(VyrGlobal* world, VyrHandle handle) {
    const VyrMemoryState& mm = world->mm;
    if (!mm.marks || handle <= 0 || uintptr_t(handle) >= mm.markCapacity)
        return nullptr;
    VyrMark* mark = &mm.marks[handle];
    return mark->kind != 0 ? mark : nullptr;
}
// Makes a temporary file with mkstemp (mode 0600) under $TMPDIR or /tmp, opened "w+b", and
// stores its name (allocated with the raw allocate) in *name. Null when it cannot be made.
FILE* mm_make_temp_file(VyrGlobal* world, char** name);
// The octets of a marked file's name or a memory source as the output operations see it.
char* mm_copy_name(VyrGlobal* world, const char* name);
