// The memory manager's table, its installation into a world, its failure reporting and its
// memory-only operations: decoded-value pieces (caller buffer or allocation lists), tracked
// blocks, the work stack, marked objects and the public memory functions. Files, decoder
// input and deferred values are in memory_files.cpp; encoder output in memory_output.cpp.
#include "runtime/core/memory_manager.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "runtime/core/diagnostics.h"
#include "runtime/core/free_value.h"
#include "runtime/core/memory_internal.h"
#include "runtime/core/table_access.h"

VyrMemoryManager vyr_memory_manager;

VyrPrintFn vyr_default_print_function = nullptr;
FILE* vyr_default_print_stream = nullptr;
uint32_t vyr_default_chop_length = 35;
uint32_t vyr_default_vyrblock = 0;
int32_t vyr_default_file_stream_option = 0;
void* (*vyr_process_allocate)(size_t) = nullptr;
void (*vyr_process_free)(void*) = nullptr;

void* defaultAllocate(size_t size) {
    return vyr_process_allocate ? vyr_process_allocate(size) : std::malloc(size);
}

void defaultFree(void* block) {
    if (mm_release_slab_piece(block))
        return;
    if (vyr_process_free)
        vyr_process_free(block);
    else
        std::free(block);
}

// Reallocation is not offered: always null.
void* defaultReallocate(void*, size_t) {
    return nullptr;
}

void* mm_own_block_allocate(VyrGlobal* world, size_t size) {
    return world->mm.rawAllocate ? world->mm.rawAllocate(size) : nullptr;
}

// A slab piece (a decoded value's, freed through the world's block release) goes to its slab.
void mm_own_block_free(VyrGlobal* world, void* block) {
    if (mm_release_slab_piece(block))
        return;
    // The process free behind the raw free would ask the slab map again.
    if (block && world->mm.rawFree == defaultFree && !vyr_process_free)
        std::free(block);
    else if (block && world->mm.rawFree)
        world->mm.rawFree(block);
}

namespace {

constexpr uint32_t MARKS_STEP = 64;

void* block_reallocate(VyrGlobal* world, void* block, size_t size) {
    return world->reallocate ? world->reallocate(block, size) : nullptr;
}

// blockAllocate and blockFree for the pieces of decoded values, without the layers between
// when the world uses the manager's own block functions over the process allocator.
inline void* piece_allocate(VyrGlobal* world, size_t size) {
    if (mm_plain_process_allocator(world))
        return std::malloc(size);
    return world->blockAllocate(world, size);
}
// True while the world's block release is the manager's own over free itself.
inline bool plain_process_free(const VyrGlobal* world) {
    return world->blockFree == mm_own_block_free && world->mm.rawFree == defaultFree && !vyr_process_free;
}
// Frees a block that the world's block allocation gave and that is no piece of a value (a tracked
// block, the tracked-block list), so never a slab piece: straight to free under the manager's
// own block release over free itself.
inline void free_own_block(VyrGlobal* world, void* block) {
    if (plain_process_free(world))
        std::free(block);
    else
        world->blockFree(world, block);
}
inline void piece_free(VyrGlobal* world, void* block) {
    if (mm_release_slab_piece(block))
        return;
    if (plain_process_free(world))
        std::free(block);
    else
        world->blockFree(world, block);
}

// Puts marks [first, end) on the free list headed by entry 0.
void chain_free_marks(VyrMark* marks, uint32_t first, uint32_t end) {
    for (uint32_t i = end; i-- > first;) {
        marks[i].kind = 0;
        marks[i].useCount = 0;
        marks[i].data = marks[0].data;
        marks[0].data = i;
    }
}

// Makes room for more marks: the table grows by 64 entries. False when it cannot.
bool grow_marks(VyrGlobal* world) {
    VyrMemoryState& mm = world->mm;
    uint32_t capacity = mm.markCapacity + MARKS_STEP;
    auto* bigger = static_cast<VyrMark*>(mm.rawAllocate ? mm.rawAllocate(capacity * sizeof(VyrMark)) : nullptr);
    if (!bigger)
        return false;
    std::memcpy(bigger, mm.marks, mm.markCapacity * sizeof(VyrMark));
    mm.rawFree(mm.marks);
    mm.marks = bigger;
    chain_free_marks(mm.marks, mm.markCapacity, capacity);
    mm.markCapacity = capacity;
    return true;
}

// Returns a mark entry to the free list.
void release_mark(VyrGlobal* world, VyrHandle handle) {
    VyrMark* marks = world->mm.marks;
    marks[handle].kind = 0;
    marks[handle].useCount = 0;
    marks[handle].data = marks[0].data;
    marks[0].data = uintptr_t(handle);
}

static_assert(sizeof(VyrMemoryState::embeddedList) >=
                  offsetof(VyrMmAllocList, entries) + VYR_MM_EMBEDDED_ENTRIES * sizeof(VyrMmAllocList::Entry),
              "the embedded allocation list holds its entries");

// The largest tracked block kept from one call for the next.
constexpr uint32_t TRACKED_KEPT_LIMIT = 65536;

// Frees a tracked block (its header's start) at the end of a call, or keeps it for the next
// call: a block whose header records its room (the manager's own functions gave it, within
// TRACKED_KEPT_LIMIT) and that is larger than the one kept so far.
void release_tracked(VyrGlobal* w, unsigned char* start) {
    VyrMemoryState& mm = w->mm;
    uint32_t room = 0;
    size_t header = mm.trackedHeader ? mm.trackedHeader : 8;
    if (header >= 2 * sizeof(uint32_t))
        std::memcpy(&room, start + sizeof(uint32_t), sizeof room);
    if (room > mm.spareTrackedSize && mm_own_block_functions(w)) {
        if (mm.spareTracked)
            free_own_block(w, mm.spareTracked);
        mm.spareTracked = start;
        mm.spareTrackedSize = room;
        return;
    }
    free_own_block(w, start);
}

// The part of release_alloc_list that a decode of few small pieces does not reach: the slabs
// closed, then the list `list` freed when it is a block of its own.
[[gnu::noinline]] void release_slabs_and_list(VyrGlobal* w, VyrMmAllocList* list) {
    if (w->mm.slabs)
        mm_close_slabs(w);
    if (list && !list->embedded)
        w->blockFree(w, list);
}

// Forgets the allocation list, freeing it when it is a block of its own, and ends the decode's
// hold on its slabs. Inline, as it runs at both ends of every decode.
inline void release_alloc_list(VyrGlobal* w) {
    VyrMmAllocList* list = w->mm.allocList;
    w->mm.allocList = nullptr;
    w->mm.plainPieces = 0;
    w->mm.slabPieces = 0;
    w->mm.valueEnd = w->mm.valueCursor;
    w->mm.valueWanted = 0;
    w->mm.valueServing = 0;
    if (w->mm.slabs || (list && !list->embedded))
        release_slabs_and_list(w, list);
}

} // namespace

uint32_t mm_block_size(const VyrGlobal* world) {
    return world->vyrblock ? world->vyrblock : MM_DEFAULT_BLOCK;
}

char* mm_copy_name(VyrGlobal* world, const char* name) {
    size_t n = std::strlen(name) + 1;
    char* copy = static_cast<char*>(world->mm.rawAllocate ? world->mm.rawAllocate(n) : nullptr);
    if (copy)
        std::memcpy(copy, name, n);
    return copy;
}

void mm_raise(VyrGlobal* world, int32_t kind, uintptr_t argument) {
    int32_t row;
    int64_t number = int64_t(argument);
    const void* arg = &number;
    switch (kind) {
    case MMK_END_OF_INPUT: row = MSG_END_OF_INPUT; break;
    case MMK_BUFFER_TOO_SMALL: row = MSG_BUFFER_TOO_SMALL; break;
    case MMK_ZERO_BYTES: row = MSG_ZERO_BYTES; break;
    case MMK_ABOVE_VYRBLOCK: row = MSG_ABOVE_VYRBLOCK; break;
    case MMK_OUT_OF_MEMORY: row = MSG_OUT_OF_MEMORY; break;
    case MMK_UNRECOGNIZED: row = MSG_UNRECOGNIZED_OBJECT; break;
    case MMK_END_OF_FILE: row = MSG_END_OF_INPUT_FILE; arg = reinterpret_cast<const char*>(argument); break;
    case MMK_CANNOT_OPEN_INPUT: row = MSG_CANNOT_OPEN_INPUT; arg = reinterpret_cast<const char*>(argument); break;
    case MMK_COMPRESSION_NOT_LINKED: row = MSG_COMPRESSION_NOT_LINKED; break;
    case MMK_COMPRESSION_ERROR: row = MSG_COMPRESSION_ERROR; break;
    case MMK_MISENCODED: row = MSG_MISENCODED; break;
    case MMK_FILE_ERROR: {
        int32_t sub = world->mm.errorSubCode;
        static const int32_t file_rows[] = {0, MSG_END_OF_INPUT, 291, 292, 293, 294, 295, 296, 0, 0, 306, 297, 298};
        if (sub >= 1 && sub <= 12 && file_rows[sub] != 0) {
            row = file_rows[sub];
            arg = nullptr;
        } else if (sub == MMS_END_OF_FILE_NO_NAME) {
            row = MSG_END_OF_INPUT_FILE;
            arg = nullptr;
        } else if (((sub >= 14 && sub <= 18) || sub == 21 || sub == 22) &&
                   !((sub == 21 || sub == 22) && (world->behaviourFlags & BF_SOCKET_AS_UNDEFINED))) {
            row = sub <= 18 ? 299 + (sub - 14) : (sub == 21 ? 304 : 305);
            arg = nullptr;
        } else {
            row = MSG_UNDEFINED_MM_ERROR;
            number = (sub == 21 || sub == 22) ? sub - 7 : sub;
        }
        break;
    }
    default: row = MSG_UNDEFINED_MM_ERROR; break;
    }
    raise_through_and_leave(world, row, arg);
}

void mm_raise_file_error(VyrGlobal* world, int32_t sub_code) {
    world->mm.errorSubCode = sub_code;
    mm_raise(world, MMK_FILE_ERROR, 0);
}


namespace mmops {

int32_t mm_install(VyrGlobal* w) {
    return install_memory_manager(w);
}

// Starts the pieces of a decoded value: carved from a caller's buffer, or allocated and
// recorded in a new allocation list.
void* mm_begin_decode_output(VyrGlobal* w, unsigned char* buffer, uint32_t length, uint32_t limit) {
    VyrMemoryState& mm = w->mm;
    mm.used = 0;
    if (limit)
        mm.sizeLimit = limit;
    if (buffer) {
        mm.callerMode = 1;
        mm.callerCursor = buffer;
        mm.callerLength = length;
        return buffer;
    }
    mm.callerMode = 0;
    mm.callerCursor = nullptr;
    mm.callerLength = 0;
    release_alloc_list(w);
    auto* list = reinterpret_cast<VyrMmAllocList*>(mm.embeddedList);
    list->count = 0;
    list->power = 0;
    list->embedded = 1;
    list->capacity = 1;
    mm.allocList = list;
    mm.plainPieces = !mm.sizeLimit && mm_plain_process_allocator(w);
    // The world's value slab serves only a world of this manager's own table (a table that
    // copies its operations keeps its pieces of their own), and only where the world's release
    // is the manager's own over free as well, so that a caller's release sees every block of a
    // small value.
    if (mm.plainPieces && !w->vyrblock && plain_process_free(w) && mm_is_own(w))
        mm_open_value_slab(w);
    return list;
}

// Ends a decode's output: forgets the allocation list (not the blocks, which belong to the
// value now) and a deferred value left unfinished (a failed decode): its octets are freed and
// its temporary file, which no value names, is deleted. Returns the octets used.
uint32_t mm_end_decode_output(VyrGlobal* w, uint32_t* used) {
    VyrMemoryState& mm = w->mm;
    release_alloc_list(w);
    if (const VyrMmDeferred* d = mm.deferred; d && (d->data || d->file || d->fileName || d->length || d->capacity))
        mm_reset_deferred(w, true);
    uint32_t total = mm.used;
    if (used)
        *used = total;
    mm.callerMode = 0;
    return total;
}

// Hands out one zeroed piece of a decoded value: the short road when it applies, else the full
// rules.
void* mm_alloc_value(VyrGlobal* w, size_t size, uintptr_t) {
    if (mm_value_slab_takes(w, size))
        return mm_carve_value_piece(w, size);
    return mm_own_alloc_plain_piece(w, size);
}

} // namespace mmops

__attribute__((noinline)) void* mm_own_alloc_plain_value(VyrGlobal* world, size_t size) {
    return mm_own_alloc_plain_piece(world, size);
}

__attribute__((noinline)) void* mm_fresh_piece(VyrGlobal* world, size_t size) {
    VyrMmPieceCache* cache = world->mm.pieceCache;
    if (size > MM_KEPT_PIECE_MAX && cache && cache->largeCount && cache->owner == world)
        if (void* piece = mm_take_large_piece(cache, size))
            return piece;
    return std::malloc(size);
}
// The full rules of a piece: caller's buffer, size limits, `vyrblock`, the world's block
// functions and the growth of the allocation list. Out of line, also where the table's
// operation would take it in, so that the short road in front of it needs no frame.
__attribute__((noinline)) void* mm_alloc_value_general(VyrGlobal* w, size_t size) {
    VyrMemoryState& mm = w->mm;
    if (size == 0)
        mm_raise(w, MMK_ZERO_BYTES, 0);
    uint32_t alignment = mm.valueAlignment ? mm.valueAlignment : 8;
    uint64_t rounded = (uint64_t(size) + alignment - 1) / alignment * alignment;
    if ((w->vyrblock && size > w->vyrblock) || rounded > 0x7FFFFFFF || rounded == 0)
        mm_raise(w, MMK_ABOVE_VYRBLOCK, size);
    void* piece;
    if (mm.callerMode) {
        if (mm.used + rounded > mm.callerLength)
            mm_raise(w, MMK_BUFFER_TOO_SMALL, mm.callerLength);
        if (mm.sizeLimit && mm.used + rounded > mm.sizeLimit)
            mm_raise(w, MMK_BUFFER_TOO_SMALL, mm.sizeLimit);
        piece = mm.callerCursor;
        mm.callerCursor += rounded;
    } else {
        if (mm.sizeLimit && mm.used + rounded > mm.sizeLimit)
            mm_raise(w, MMK_BUFFER_TOO_SMALL, mm.sizeLimit);
        // Once a decode of plain pieces has taken MM_SLAB_AFTER octets (seen when its list is
        // full), its small pieces are carved from slabs: plainPieces going to 0 closes the
        // short road to them.
        if (mm.plainPieces && mm.allocList && mm.allocList->count == mm.allocList->capacity &&
            mm.used >= MM_SLAB_AFTER && !w->vyrblock) {
            mm.plainPieces = 0;
            mm.slabPieces = 1;
        }
        if (mm.slabPieces && rounded <= MM_SLAB_PIECE_MAX) {
            if (void* carved = mm_slab_piece(w, size_t(rounded))) {
                mm.used += uint32_t(rounded);
                return carved;
            }
        }
        piece = mm.plainPieces ? mm_take_kept_piece(w, size) : nullptr;
        if (!piece)
            piece = piece_allocate(w, size);
        if (!piece)
            mm_raise(w, MMK_OUT_OF_MEMORY, size);
        VyrMmAllocList* list = mm.allocList;
        if (list && list->count == (1u << list->power) && list->embedded &&
            (2u << list->power) <= VYR_MM_EMBEDDED_ENTRIES) {
            list->capacity = 2u << list->power++;
        } else if (list && list->count == (1u << list->power)) {
            uint32_t power = list->power + 1;
            size_t bytes = offsetof(VyrMmAllocList, entries) + (size_t(1) << power) * sizeof(VyrMmAllocList::Entry);
            auto* bigger = static_cast<VyrMmAllocList*>(w->blockAllocate(w, bytes));
            if (!bigger) {
                w->blockFree(w, piece);
                mm_raise(w, MMK_OUT_OF_MEMORY, bytes);
            }
            std::memcpy(bigger, list, offsetof(VyrMmAllocList, entries) + list->count * sizeof(VyrMmAllocList::Entry));
            bigger->power = power;
            bigger->capacity = 1u << power;
            bigger->embedded = 0;
            if (!list->embedded)
                w->blockFree(w, list);
            mm.allocList = list = bigger;
        }
        if (list) {
            list->entries[list->count].block = piece;
            list->entries[list->count].size = size;
            list->count++;
        }
    }
    mm.used += uint32_t(rounded);
    std::memset(piece, 0, size);
    return piece;
}

void mm_free_superseded_piece(VyrGlobal* world, void* block) {
    if (!block)
        return;
    if (mm_is_slab_piece(block)) {
        mm_free_slab_piece_of(world, block);
        return;
    }
    VyrMemoryState& mm = world->mm;
    VyrMmAllocList* list = mm.allocList;
    if (!list)
        return;
    // The superseded block is among the latest pieces: the list is searched from its end.
    for (uint32_t i = list->count; i-- > 0;) {
        if (list->entries[i].block != block)
            continue;
        size_t size = list->entries[i].size;
        list->entries[i] = list->entries[list->count - 1];
        list->count--;
        uint32_t octets = uint32_t((size + 7) & ~size_t(7));
        mm.used = mm.used > octets ? mm.used - octets : 0;
        world->blockFree(world, block);
        return;
    }
}

namespace mmops {

// Frees every block recorded in the allocation list (the pieces of a value whose decode
// failed), the decode's slabs and its pieces of the world's value slab, and clears the used
// count.
void mm_free_value_lists(VyrGlobal* w, uintptr_t, uintptr_t, uintptr_t) {
    VyrMemoryState& mm = w->mm;
    mm_drop_slabs(w);
    if (mm.valueServing)
        mm_restart_value_slab(w);
    if (mm.allocList) {
        for (uint32_t i = 0; i < mm.allocList->count; ++i)
            w->blockFree(w, mm.allocList->entries[i].block);
        mm.allocList->count = 0;
    }
    mm.used = 0;
}

// Sets the value alignment and the tracked-block header and starts the tracked-block list. The
// list is empty until its first block, and allocated then (mm_alloc_tracked), so that a call
// that tracks no block allocates nothing. Returns the list (null while it is empty).
void* mm_init_blocks(VyrGlobal* w) {
    VyrMemoryState& mm = w->mm;
    mm.valueAlignment = 8;
    mm.trackedHeader = 8;
    return mm.trackedBlocks;
}

// Pushes a pointer on the work stack (blocks of workBlockSize octets; slot 0 links the
// block below).
void* mm_push_pointer(VyrGlobal* w, void* pointer) {
    VyrMemoryState& mm = w->mm;
    if (!mm.workBlock)
        mm_set_block_sizes(w);
    if (!mm.workBlock || mm.workIndex >= mm.workPointersPerBlock) {
        auto** block = static_cast<void**>(w->blockAllocate(w, mm.workBlockSize));
        if (!block)
            mm_raise(w, MMK_OUT_OF_MEMORY, mm.workBlockSize);
        block[0] = mm.workBlock;
        mm.workBlock = block;
        mm.workIndex = 1;
    }
    mm.workBlock[mm.workIndex++] = pointer;
    return pointer;
}

// Pops the work stack; an empty stack raises kind 5 with argument 4.
void* mm_pop_pointer(VyrGlobal* w, void** out, uintptr_t) {
    VyrMemoryState& mm = w->mm;
    if (mm.workBlock && mm.workIndex <= 1 && mm.workBlock[0]) {
        void** below = static_cast<void**>(mm.workBlock[0]);
        w->blockFree(w, mm.workBlock);
        mm.workBlock = below;
        mm.workIndex = mm.workPointersPerBlock;
    }
    if (!mm.workBlock || mm.workIndex <= 1)
        mm_raise(w, MMK_UNRECOGNIZED, 4);
    void* pointer = mm.workBlock[--mm.workIndex];
    if (out)
        *out = pointer;
    return pointer;
}

// Frees every tracked block and the tracked-block list. The largest block that the manager's
// own functions gave (up to TRACKED_KEPT_LIMIT octets) is kept for the next call instead.
void mm_free_all_blocks(VyrGlobal* w) {
    VyrMemoryState& mm = w->mm;
    if (!mm.trackedBlocks && !mm.trackedCount && !mm.trackedCapacity)
        return;
    for (uint32_t i = 0; i < mm.trackedCount; ++i)
        if (mm.trackedBlocks[i])
            release_tracked(w, static_cast<unsigned char*>(mm.trackedBlocks[i]));
    if (mm.trackedBlocks)
        w->blockFree(w, mm.trackedBlocks);
    mm.trackedBlocks = nullptr;
    mm.trackedCount = mm.trackedCapacity = 0;
}

// Allocates a tracked block: a header holding its index in the tracked list, then the data.
void* mm_alloc_tracked(VyrGlobal* w, size_t size) {
    VyrMemoryState& mm = w->mm;
    if (size == 0)
        mm_raise(w, MMK_ZERO_BYTES, 0);
    if (w->vyrblock && size > w->vyrblock)
        mm_raise(w, MMK_ABOVE_VYRBLOCK, size);
    if (!mm.trackedBlocks) {
        mm.trackedCount = 0;
        mm.trackedBlocks = static_cast<void**>(w->blockAllocate(w, 16 * sizeof(void*)));
        if (!mm.trackedBlocks) {
            mm.trackedCapacity = 0;
            mm_raise(w, MMK_OUT_OF_MEMORY, 16 * sizeof(void*));
        }
        mm.trackedCapacity = 16;
    }
    if (mm.trackedCount == mm.trackedCapacity) {
        uint32_t capacity = mm.trackedCapacity * 2;
        auto** bigger = static_cast<void**>(w->blockAllocate(w, capacity * sizeof(void*)));
        if (!bigger)
            mm_raise(w, MMK_OUT_OF_MEMORY, capacity * sizeof(void*));
        std::memcpy(bigger, mm.trackedBlocks, mm.trackedCount * sizeof(void*));
        w->blockFree(w, mm.trackedBlocks);
        mm.trackedBlocks = bigger;
        mm.trackedCapacity = capacity;
    }
    size_t header = mm.trackedHeader ? mm.trackedHeader : 8;
    unsigned char* block;
    uint32_t room = 0;
    bool own = mm_own_block_functions(w) && header >= 2 * sizeof(uint32_t);
    if (own && mm.spareTracked && mm.spareTrackedSize >= header + size) {
        block = mm.spareTracked;
        room = mm.spareTrackedSize;
        mm.spareTracked = nullptr;
        mm.spareTrackedSize = 0;
    } else {
        block = static_cast<unsigned char*>(w->blockAllocate(w, header + size));
        if (!block)
            mm_raise(w, MMK_OUT_OF_MEMORY, size);
        if (own && header + size <= TRACKED_KEPT_LIMIT)
            room = uint32_t(header + size);
    }
    uint32_t index = mm.trackedCount++;
    std::memcpy(block, &index, sizeof index);
    if (header >= 2 * sizeof(uint32_t))
        std::memcpy(block + sizeof index, &room, sizeof room);
    mm.trackedBlocks[index] = block;
    return block + header;
}

// The address of a block or handle: this manager keeps every block addressable.
void* mm_block_address(VyrGlobal*, void* block) {
    return block;
}

// With `release` set, removes a tracked block from the list and frees it.
void mm_free_tracked(VyrGlobal* w, void* block, int32_t release) {
    VyrMemoryState& mm = w->mm;
    if (!release || !block)
        return;
    size_t header = mm.trackedHeader ? mm.trackedHeader : 8;
    unsigned char* start = static_cast<unsigned char*>(block) - header;
    uint32_t index;
    std::memcpy(&index, start, sizeof index);
    if (index < mm.trackedCount && mm.trackedBlocks[index] == start)
        mm.trackedBlocks[index] = nullptr;
    free_own_block(w, start);
}

// Frees one pointer of a decoded value. A marked file with OBJECT_HANDLE and uses left loses
// one use; otherwise its mark is removed, and a temporary file of the manager is deleted.
// Kept out of line, so that the walk's short road in front of it (mm_free_plain_pointer) needs
// no frame.
__attribute__((noinline)) int32_t mm_free_pointer(VyrGlobal* w, void* pointer) {
    if (!pointer)
        return 0;
    VyrHandle handle = reinterpret_cast<VyrHandle>(pointer);
    if (VyrMark* mark = mm_live_mark(w, handle)) {
        if ((w->decodingFlags & OBJECT_HANDLE) && mark->useCount > 0) {
            mark->useCount--;
            return 0;
        }
        char* name = reinterpret_cast<char*>(mark->data);
        if (mark->kind == MARK_TEMP_FILE && name) {
            std::remove(name);
            w->mm.rawFree(name);
        }
        release_mark(w, handle);
        return 0;
    }
    piece_free(w, pointer);
    return 0;
}

namespace {
#ifdef __GLIBC__
// The octets in the classes of `cache`, at their least sizes.
__attribute__((noinline)) uint32_t count_kept_octets(const VyrMmPieceCache* cache) {
    uint32_t octets = 0;
    for (uint32_t k = 1; k < VYR_MM_PIECE_CLASSES; ++k)
        octets += cache->count[k] * (16 * k + 8);
    for (uint32_t i = 0; i < cache->largeCount; ++i)
        octets += cache->largeSize[i];
    return octets;
}
// Keeps a block of malloc past the classes in the large blocks of `cache`, or frees it when they
// are full, the block is larger than they keep, or it would pass the bound of kept octets.
__attribute__((noinline)) int32_t keep_or_free_large(VyrMmPieceCache* cache, void* block) {
    size_t usable = malloc_usable_size(block);
    uint32_t count = cache->largeCount;
    if (count < VYR_MM_LARGE_KEEP && usable <= VYR_MM_LARGE_MAX) {
        uint32_t octets = cache->octets + uint32_t(usable);
        if (octets > VYR_MM_PIECE_KEPT_OCTETS) {
            cache->octets = count_kept_octets(cache);
            octets = cache->octets + uint32_t(usable);
        }
        if (octets <= VYR_MM_PIECE_KEPT_OCTETS) {
            cache->large[count] = block;
            cache->largeSize[count] = uint32_t(usable);
            cache->largeCount = count + 1;
            cache->octets = octets;
#ifdef __SANITIZE_ADDRESS__
            __asan_poison_memory_region(block, usable);
#endif
            return 0;
        }
    }
    std::free(block);
    return 0;
}
// Keeps a block of malloc that a value no longer holds in the world's record `cache` (its own)
// for a later piece of the same class, or frees it when its class or the record is full; a block
// whose usable size is past the classes goes to the large blocks (keep_or_free_large). The record's octets are counted again from its classes
// before a block is refused for passing the bound, since the blocks taken since leave them high.
inline int32_t keep_or_free_piece(VyrMmPieceCache* cache, void* block) {
    size_t k = (malloc_usable_size(block) - 8) >> 4;
    uint32_t count;
    if (k - 1 < VYR_MM_PIECE_CLASSES - 1 && (count = cache->count[k]) != VYR_MM_PIECE_KEEP) {
        uint32_t octets = cache->octets + uint32_t(16 * k + 8);
        if (octets > VYR_MM_PIECE_KEPT_OCTETS) {
            cache->octets = count_kept_octets(cache);
            octets = cache->octets + uint32_t(16 * k + 8);
        }
        if (octets <= VYR_MM_PIECE_KEPT_OCTETS) {
            cache->pieces[k][count] = block;
            cache->count[k] = count + 1;
            cache->octets = octets;
#ifdef __SANITIZE_ADDRESS__
            __asan_poison_memory_region(block, 16 * k + 8);
#endif
            return 0;
        }
    } else if (k >= VYR_MM_PIECE_CLASSES) {
        return keep_or_free_large(cache, block);
    }
    std::free(block);
    return 0;
}
// The first block kept by a world: makes its record, then keeps the block there. The block is
// freed when the record cannot be made.
__attribute__((noinline)) int32_t keep_first_piece(VyrGlobal* w, void* block) {
    auto* cache = static_cast<VyrMmPieceCache*>(std::calloc(1, sizeof(VyrMmPieceCache)));
    if (!cache) {
        std::free(block);
        return 0;
    }
    cache->owner = w;
    w->mm.pieceCache = cache;
    return keep_or_free_piece(cache, block);
}
#endif

// mm_free_plain_pointer's ways other than a block kept or freed in the world's own record: a
// handle, null or a pointer as small as one goes the full way; the world's first block makes its
// record; a copy of the world record frees its blocks and leaves the record of the world that
// made it alone.
__attribute__((noinline)) int32_t free_plain_pointer_otherwise(VyrGlobal* w, void* pointer) {
    if (uintptr_t(pointer) <= w->mm.markCapacity)
        return mm_free_pointer(w, pointer);
#ifdef __GLIBC__
    if (!w->mm.pieceCache)
        return keep_first_piece(w, pointer);
#endif
    std::free(pointer);
    return 0;
}

} // namespace
} // namespace mmops

// mm_free_pointer for a walk under the manager's own block release over free itself (which
// nothing in the walk changes): a slab piece goes to its slab (one of the world's own value slab
// is counted by the world); a pointer above every mark handle is kept for a later piece or goes
// straight to free.
int32_t mm_free_plain_pointer(VyrGlobal* w, void* pointer) {
    if (mm_is_slab_piece(pointer)) {
        mm_free_slab_piece_of(w, pointer);
        return 0;
    }
#ifdef __GLIBC__
    VyrMmPieceCache* cache = w->mm.pieceCache;
    if (uintptr_t(pointer) > w->mm.markCapacity && cache && cache->owner == w)
        return mmops::keep_or_free_piece(cache, pointer);
#endif
    return mmops::free_plain_pointer_otherwise(w, pointer);
}

namespace mmops {

int32_t mm_free_pdu(VyrGlobal* w, int32_t pdu, void* value, const control_table* table) {
    if (!w || !plain_process_free(w))
        return free_pdu(w, pdu, value, table, mm_free_pointer);
    return free_pdu(w, pdu, value, table, mm_free_plain_pointer);
}

void* mm_map_value(VyrGlobal* w, void* value, size_t) {
    w->mm.errorSubCode = 0;
    return value;
}

void* mm_map_address(VyrGlobal*, uintptr_t, void* address, size_t) {
    return address;
}

void mm_release_mapping(VyrGlobal*, void*) {}

// Frees an encoder output buffer; a marked object is unmarked instead. Under the manager's own
// block release over free itself, a block of malloc (no slab piece) is kept in the world's record
// of kept pieces for a later encoding or piece of a value, as the free of a value keeps its pieces.
void mm_free_buffer(VyrGlobal* w, void* pointer) {
    if (!pointer)
        return;
    VyrHandle handle = reinterpret_cast<VyrHandle>(pointer);
    if (mm_live_mark(w, handle)) {
        mm_unmark(w, handle);
        return;
    }
#ifdef __GLIBC__
    if (plain_process_free(w) && uintptr_t(pointer) > w->mm.markCapacity && !mm_is_slab_piece(pointer)) {
        if (!mm_keep_plain_piece(w, pointer))
            mm_free_plain_pointer(w, pointer);
        return;
    }
#endif
    w->blockFree(w, pointer);
}

// One octet of memory or of a marked file.
int32_t mm_byte_at(VyrGlobal* w, const void* pointer, uint32_t offset) {
    VyrHandle handle = reinterpret_cast<VyrHandle>(pointer);
    if (VyrMark* mark = mm_live_mark(w, handle)) {
        const char* name = reinterpret_cast<const char*>(mark->data);
        FILE* file = name ? std::fopen(name, "rb") : nullptr;
        if (!file)
            mm_raise_file_error(w, MMS_READ);
        int c = EOF;
        if (std::fseek(file, 0, SEEK_END) == 0) {
            long size = std::ftell(file);
            if (size >= 0 && offset < uint64_t(size) && std::fseek(file, long(offset), SEEK_SET) == 0)
                c = std::fgetc(file);
        }
        std::fclose(file);
        if (c == EOF)
            mm_raise_file_error(w, MMS_READ);
        return c;
    }
    return static_cast<const unsigned char*>(pointer)[offset];
}

// Marks an object: 1-based handle; -1 for a kind other than a file; 0 when the table is full
// and cannot grow. A file the manager made and remembered becomes its temporary file again.
VyrHandle mm_mark(VyrGlobal* w, int32_t kind, void* data) {
    VyrMemoryState& mm = w->mm;
    if (!mm.marks)
        return 0;
    if (kind != MARK_FILE && kind != MARK_TEMP_FILE)
        return -1;
    if (mm.marks[0].data == 0 && !grow_marks(w))
        return 0;
    VyrHandle handle = VyrHandle(mm.marks[0].data);
    mm.marks[0].data = mm.marks[handle].data;
    if (kind == MARK_FILE && data && mm_take_temp_name(w, static_cast<const char*>(data)))
        kind = MARK_TEMP_FILE;
    mm.marks[handle].kind = uint32_t(kind);
    mm.marks[handle].useCount = 0;
    mm.marks[handle].data = reinterpret_cast<uintptr_t>(data);
    return handle;
}

// Removes a mark and returns its data (null for no live handle). The name of a temporary
// file is remembered, so that marking the same name again makes it the manager's own again.
void* mm_unmark(VyrGlobal* w, VyrHandle handle) {
    VyrMark* mark = mm_live_mark(w, handle);
    if (!mark)
        return nullptr;
    void* data = reinterpret_cast<void*>(mark->data);
    if (mark->kind == MARK_TEMP_FILE && data) {
        char* copy = mm_copy_name(w, static_cast<const char*>(data));
        if (copy)
            mm_remember_temp_name(w, copy);
    }
    release_mark(w, handle);
    return data;
}

// The data of a mark; with OBJECT_HANDLE a file mark counts one more use and gives 1.
void* mm_marked_data(VyrGlobal* w, VyrHandle handle) {
    VyrMark* mark = mm_live_mark(w, handle);
    if (!mark)
        return nullptr;
    if (w->decodingFlags & OBJECT_HANDLE) {
        mark->useCount++;
        return reinterpret_cast<void*>(uintptr_t(1));
    }
    return reinterpret_cast<void*>(mark->data);
}

// The kind of a live handle (a temporary file reports 1); 0 for anything else.
int32_t mm_marked_kind(VyrGlobal* w, VyrHandle handle) {
    VyrMark* mark = mm_live_mark(w, handle);
    if (!mark)
        return 0;
    return mark->kind == MARK_TEMP_FILE ? MARK_FILE : int32_t(mark->kind);
}

// Deletes every temporary file still marked (unless encodingFlags has 0x10000) and frees the
// marked-object table.
void mm_release_marks(VyrGlobal* w) {
    VyrMemoryState& mm = w->mm;
    if (!mm.marks)
        return;
    for (uint32_t i = 1; i < mm.markCapacity; ++i) {
        if (mm.marks[i].kind != MARK_TEMP_FILE || !mm.marks[i].data)
            continue;
        char* name = reinterpret_cast<char*>(mm.marks[i].data);
        if (!(w->encodingFlags & BF_KEEP_TEMP_FILES))
            std::remove(name);
        mm.rawFree(name);
    }
    mm.rawFree(mm.marks);
    mm.marks = nullptr;
    mm.markCapacity = 0;
}

// Releases everything the manager holds in the world.
void mm_term(VyrGlobal* w) {
    VyrMemoryState& mm = w->mm;
    if (!mm.rawFree)
        return;
    mm.initialSet = 0;
    mm.sizeLimit = 0;
    mm_release_marks(w);
    mm_close_input_file(w);
    mm_close_output_file(w);
    mm_release_output(w);
    if (mm.inputStream) {
        std::fclose(mm.inputStream);
        mm.inputStream = nullptr;
    }
    if (mm.inputBlock) {
        mm.rawFree(mm.inputBlock);
        mm.inputBlock = nullptr;
    }
    if (mm.initial.ownBuffer)
        w->blockFree(w, mm.initial.ownBuffer);
    else if (mm.initial.pointer && w->blockFree)
        w->blockFree(w, mm.initial.pointer);
    mm.initial = VyrInitialBuffer{};
    mm.rawFree(mm.inputFile.name);
    mm.rawFree(mm.outputFile.name);
    mm.inputFile = VyrMmFile{};
    mm.outputFile = VyrMmFile{};
    if (mm.deferred) {
        mm_reset_deferred(w, true);
        mm.rawFree(mm.deferred);
        mm.deferred = nullptr;
    }
    if (mm.tempNames) {
        for (char* name : mm.tempNames->names)
            mm.rawFree(name);
        mm.rawFree(mm.tempNames);
        mm.tempNames = nullptr;
    }
    release_alloc_list(w);
    while (mm.workBlock) {
        void** below = static_cast<void**>(mm.workBlock[0]);
        w->blockFree(w, mm.workBlock);
        mm.workBlock = below;
    }
    mm_free_all_blocks(w);
    mm_drop_kept_blocks(w);
    mm.rawFree = nullptr;
}

void mm_nothing(VyrGlobal*, uintptr_t, uintptr_t) {}

// Stores the size limit of in-memory deferred values: at most `vyrblock` when that is set.
uint32_t mm_set_size_limit(VyrGlobal* w, uint32_t size) {
    w->mm.plainPieces = 0;
    w->mm.valueEnd = w->mm.valueCursor;
    w->mm.valueWanted = 0;
    w->mm.sizeLimit = (w->vyrblock && size > w->vyrblock) ? w->vyrblock : size;
    return w->mm.sizeLimit;
}

uint32_t mm_get_size_limit(VyrGlobal* w) {
    return w->mm.sizeLimit;
}

void mm_set_memory_functions(VyrGlobal* w, VyrBlockAllocateFn allocate, VyrBlockFreeFn free,
                             VyrBlockReallocateFn reallocate) {
    w->mm.plainPieces = 0;
    w->mm.valueEnd = w->mm.valueCursor;
    w->mm.valueWanted = 0;
    w->blockAllocate = allocate;
    w->blockFree = free;
    w->blockReallocate = reallocate;
}

void mm_get_memory_functions(VyrGlobal* w, VyrBlockAllocateFn* allocate, VyrBlockFreeFn* free,
                             VyrBlockReallocateFn* reallocate) {
    if (allocate)
        *allocate = w->blockAllocate;
    if (free)
        *free = w->blockFree;
    if (reallocate)
        *reallocate = w->blockReallocate;
}

} // namespace mmops

void mm_own_begin_decode_storage(VyrGlobal* w, unsigned char* buffer, uint32_t length, uint32_t limit) {
    mmops::mm_begin_decode_output(w, buffer, length, limit);
    mmops::mm_init_blocks(w);
}

int32_t mm_own_free_pdu(VyrGlobal* w, int32_t pdu, void* value, const control_table* table) {
    return mmops::mm_free_pdu(w, pdu, value, table);
}

uint32_t mm_own_end_decode_storage(VyrGlobal* w) {
    uint32_t total = mmops::mm_end_decode_output(w, nullptr);
    const VyrMemoryState& mm = w->mm;
    if (mm.trackedBlocks || mm.trackedCount || mm.trackedCapacity)
        mmops::mm_free_all_blocks(w);
    return total;
}

namespace {

// Fills the process-wide table; every install would write the same values, so it is done once.
void fill_table() {
    using namespace mmops;
    VyrMemoryManager& t = vyr_memory_manager;
    t.mm_install = mm_install;
    t.mm_begin_decode_input = mm_begin_decode_input;
    t.mm_end_decode_input = mm_end_decode_input;
    t.mm_next_input_block = mm_next_input_block;
    t.mm_begin_decode_output = mm_begin_decode_output;
    t.mm_defer_value = mm_defer_value;
    t.mm_deferred_position = mm_deferred_position;
    t.mm_finish_deferred = mm_finish_deferred;
    t.mm_end_decode_output = mm_end_decode_output;
    t.mm_alloc_value = mm_alloc_value;
    t.mm_init_blocks = mm_init_blocks;
    t.mm_push_pointer = mm_push_pointer;
    t.mm_pop_pointer = mm_pop_pointer;
    t.mm_free_all_blocks = mm_free_all_blocks;
    t.mm_alloc_tracked = mm_alloc_tracked;
    t.mm_block_address = mm_block_address;
    t.mm_free_tracked = mm_free_tracked;
    t.mm_free_pointer = mm_free_pointer;
    t.mm_free_pdu = mm_free_pdu;
    t.mm_free_value_lists = mm_free_value_lists;
    t.mm_map_value = mm_map_value;
    t.mm_map_address = mm_map_address;
    t.mm_release_mapping = mm_release_mapping;
    t.mm_begin_encode_output = mm_begin_encode_output;
    t.mm_next_output_block = mm_next_output_block;
    t.mm_append_output = mm_append_output;
    t.mm_end_encode_output = mm_end_encode_output;
    t.mm_release_encode_output = mm_release_encode_output;
    t.mm_push_segment = mm_push_segment;
    t.mm_join_segment = mm_join_segment;
    t.mm_collect_segment = mm_collect_segment;
    t.mm_write_segments = mm_write_segments;
    t.mm_sort_triples = mm_sort_triples;
    t.mm_free_buffer = mm_free_buffer;
    t.mm_byte_at = mm_byte_at;
    t.mm_mark = mm_mark;
    t.mm_unmark = mm_unmark;
    t.mm_marked_data = mm_marked_data;
    t.mm_marked_kind = mm_marked_kind;
    t.mm_release_marks = mm_release_marks;
    t.mm_term = mm_term;
    t.mm_nothing = mm_nothing;
    t.mm_take_trailing_buffer = mm_take_trailing_buffer;
    t.mm_set_initial_buffer = mm_set_initial_buffer;
    t.mm_open_input_file = mm_open_input_file;
    t.mm_close_input_file = mm_close_input_file;
    t.mm_open_output_file = mm_open_output_file;
    t.mm_close_output_file = mm_close_output_file;
    t.mm_set_size_limit = mm_set_size_limit;
    t.mm_get_size_limit = mm_get_size_limit;
    t.mm_set_memory_functions = mm_set_memory_functions;
    t.mm_get_memory_functions = mm_get_memory_functions;
    t.mm_install_52 = mm_install;
    t.mm_install_53 = mm_install;
    t.kind = 1;
}

std::once_flag table_once;

} // namespace

int32_t install_memory_manager(VyrGlobal* world) {
    std::call_once(table_once, fill_table);
    if (!world)
        return 6;

    world->allocate = defaultAllocate;
    world->free = defaultFree;
    world->reallocate = defaultReallocate;
    world->printFunction = vyr_default_print_function ? vyr_default_print_function : std::fprintf;
    world->printStream = vyr_default_print_stream ? vyr_default_print_stream : stdout;
    world->chopLength = vyr_default_chop_length;
    world->vyrblock = vyr_default_vyrblock;
    world->fileStreamOption = vyr_default_file_stream_option;
    world->blockAllocate = mm_own_block_allocate;
    world->blockFree = mm_own_block_free;
    world->blockReallocate = block_reallocate;
    VyrMemoryState& mm = world->mm;
    mm.errorSubCode = 0;
    mm.rawAllocate = world->allocate;
    mm.rawFree = world->free;
    mm.valueAlignment = 8;
    mm.trackedHeader = 8;
    mm_set_block_sizes(world);
    if (!mm.deferred) {
        mm.deferred = static_cast<VyrMmDeferred*>(mm.rawAllocate(sizeof(VyrMmDeferred)));
        if (!mm.deferred)
            return 8;
        std::memset(mm.deferred, 0, sizeof(VyrMmDeferred));
    }
    if (!mm.tempNames) {
        mm.tempNames = static_cast<VyrMmTempNames*>(mm.rawAllocate(sizeof(VyrMmTempNames)));
        if (!mm.tempNames)
            return 8;
        std::memset(mm.tempNames, 0, sizeof(VyrMmTempNames));
    }
    if (!mm.marks) {
        mm.marks = static_cast<VyrMark*>(mm.rawAllocate(MARKS_STEP * sizeof(VyrMark)));
        if (!mm.marks)
            return 8;
        mm.marks[0] = VyrMark{};
        mm.markCapacity = MARKS_STEP;
        chain_free_marks(mm.marks, 1, MARKS_STEP);
    }
    return 0;
}

namespace {
std::atomic<VyrMemoryManagerInstaller> chosen_installer{nullptr};
} // namespace

void vyrSetMemoryManagerInstaller(VyrMemoryManagerInstaller installer) {
    chosen_installer.store(installer);
}

VyrMemoryManagerInstaller vyrGetMemoryManagerInstaller() {
    VyrMemoryManagerInstaller installer = chosen_installer.load();
    return installer ? installer : install_memory_manager;
}

void vyrGetMemoryFunctions(VyrGlobal* world, VyrBlockAllocateFn* allocate, VyrBlockFreeFn* free,
                           VyrBlockReallocateFn* reallocate) {
    if (world && world->memoryManager)
        world->memoryManager->mm_get_memory_functions(world, allocate, free, reallocate);
}

void vyrSetMemoryFunctions(VyrGlobal* world, VyrBlockAllocateFn allocate, VyrBlockFreeFn free,
                           VyrBlockReallocateFn reallocate) {
    if (world && world->memoryManager)
        world->memoryManager->mm_set_memory_functions(world, allocate, free, reallocate);
}

void* vyrGetMemory(VyrGlobal* world, size_t size) {
    VyrBlockAllocateFn allocate = nullptr;
    vyrGetMemoryFunctions(world, &allocate, nullptr, nullptr);
    return allocate ? allocate(world, size) : nullptr;
}

void vyrFreeMemory(VyrGlobal* world, void* block) {
    VyrBlockFreeFn free = nullptr;
    vyrGetMemoryFunctions(world, nullptr, &free, nullptr);
    if (free)
        free(world, block);
}

void mm_drop_kept_blocks(VyrGlobal* world) {
    VyrMemoryState& mm = world->mm;
    if (!mm.rawFree)
        return;
    mm_close_value_slab(world);
    if (mm.spareBlock)
        mm.rawFree(mm.spareBlock);
    if (mm.spareTracked)
        mm.rawFree(mm.spareTracked);
    mm.spareBlock = mm.spareTracked = nullptr;
    mm.spareSize = mm.spareTrackedSize = 0;
    if (VyrMmPieceCache* cache = mm.pieceCache; cache && cache->owner == world) {
        for (uint32_t k = 0; k < VYR_MM_PIECE_CLASSES; ++k)
            for (uint32_t i = 0; i < cache->count[k]; ++i) {
#ifdef __SANITIZE_ADDRESS__
                __asan_unpoison_memory_region(cache->pieces[k][i], 16 * k + 8);
#endif
                std::free(cache->pieces[k][i]);
            }
        for (uint32_t i = 0; i < cache->largeCount; ++i) {
#ifdef __SANITIZE_ADDRESS__
            __asan_unpoison_memory_region(cache->large[i], cache->largeSize[i]);
#endif
            std::free(cache->large[i]);
        }
        std::free(cache);
    }
    mm.pieceCache = nullptr;
}

void* world_alloc(VyrGlobal* world, size_t size) {
    return world && world->blockAllocate ? world->blockAllocate(world, size) : nullptr;
}

void* world_alloc_zeroed(VyrGlobal* world, size_t size) {
    void* block = world_alloc(world, size);
    if (block)
        std::memset(block, 0, size);
    return block;
}

void world_free(VyrGlobal* world, void* block) {
    if (world && world->blockFree && block)
        world->blockFree(world, block);
}

VyrHandle vyrMarkObject(VyrGlobal* world, int32_t kind, void* data) {
    return world && world->memoryManager ? world->memoryManager->mm_mark(world, kind, data) : 0;
}

void* vyrUnmarkObject(VyrGlobal* world, VyrHandle handle) {
    return world && world->memoryManager ? world->memoryManager->mm_unmark(world, handle) : nullptr;
}

void* vyrGetMarkedObject(VyrGlobal* world, VyrHandle handle) {
    return world && world->memoryManager ? world->memoryManager->mm_marked_data(world, handle) : nullptr;
}

int32_t vyrOpenDecoderInputFile(VyrGlobal* world, const char* name) {
    if (!world || !name)
        return 6;
    return world->memoryManager ? world->memoryManager->mm_open_input_file(world, name) : 20;
}

int32_t vyrCloseDecoderInputFile(VyrGlobal* world) {
    if (!world)
        return 6;
    return world->memoryManager ? world->memoryManager->mm_close_input_file(world) : 20;
}

int32_t vyrOpenEncoderOutputFile(VyrGlobal* world, const char* name) {
    if (!world || !name)
        return 6;
    return world->memoryManager ? world->memoryManager->mm_open_output_file(world, name) : 20;
}

int32_t vyrCloseEncoderOutputFile(VyrGlobal* world) {
    if (!world)
        return 6;
    return world->memoryManager ? world->memoryManager->mm_close_output_file(world) : 20;
}

void vyrFreeBuf(VyrGlobal* world, void* buffer) {
    if (!world || !buffer || !world->memoryManager)
        return;
    world->memoryManager->mm_free_buffer(world, buffer);
}
