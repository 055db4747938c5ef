// Records that the memory manager's source files share (not part of the public interface).
#pragma once

#include <cstdint>
#include <cstdlib>

#include "runtime/core/memory_manager.h"

// One block of an output list: its start, size and the octets written in it.
struct VyrMmOutputEntry {
    unsigned char* block;
    uint32_t size;
    uint32_t used;
};

// An output list. Lists stack in front of each other while SET OF elements are encoded into
// segments; `front` is the word that points at this list (the world's current-list word for
// the innermost list), so that a grown copy can be relinked.
struct VyrMmOutputList {
    VyrMmOutputList* enclosing;
    VyrMmOutputList** front;
    uint32_t count;
    uint32_t capExp;
    uint32_t flags;                 // OL_* bits
    VyrMmOutputEntry entries[1];
};
// OL_EMBEDDED: the outermost list of an encode, held in the world's memory state (never freed).
enum : uint32_t { OL_FORWARD = 0x1, OL_OWNS_BLOCKS = 0x2, OL_EMBEDDED = 0x4 };

// The deferred-value record: octets gathered in memory or in a temporary file.
struct VyrMmDeferred {
    unsigned char* data;
    uint32_t length;
    uint32_t capacity;
    FILE* file;
    char* fileName;
};

// Names of temporary files that the manager made and whose marks were removed, so that such
// a file marked again is known as the manager's own (a ring of 64 names).
struct VyrMmTempNames {
    char* names[64];
    uint32_t next;
};

// Slabs: blocks of MM_SLAB_SIZE octets, aligned to their size, from which the small pieces of a
// large decode are carved one after the other, with no record per piece. A slab starts with
// this header; a piece is known as a slab's by one bit per MM_SLAB_SIZE of address space
// (mm_is_slab_piece), so that whichever road frees it finds its slab. A slab goes back to the
// system when its decode has ended and every piece carved from it has been freed. (The size,
// the map and mm_is_slab_piece are in memory_manager.h, for the free walk's short road.)
// A world's value slab (VyrMemoryState::valueSlab) has the same form but serves the world's
// decodes one after another: it stays open while the world lives, and a decode that begins with
// every piece of it freed starts it again from its start.
// The count a slab's `live` starts from while its decode runs, so that pieces freed during
// the decode never bring it to 0; the decode's end adds the pieces carved less this.
constexpr uint64_t MM_SLAB_OPEN = uint64_t(1) << 40;
struct VyrMmSlab {
    uint64_t live;                  // MM_SLAB_OPEN while the decode runs, then pieces not freed
    uint64_t carved;                // pieces carved (written by the decoding thread alone)
    VyrMmSlab* next;                // the decode's slab made before this one
    uint64_t spare;
};
static_assert(sizeof(VyrMmSlab) % 16 == 0, "pieces after the header keep their alignment");
// The slabs the process holds.
uint64_t mm_live_slabs();
// Counts a slab piece as freed: its slab goes when that was its last piece and its decode
// has ended.
void mm_free_slab_piece(void* piece);
// Frees `block` when it is a slab piece; false (having done nothing) for any other block.
inline bool mm_release_slab_piece(void* block) {
    if (!mm_is_slab_piece(block))
        return false;
    mm_free_slab_piece(block);
    return true;
}
// A zeroed piece of `rounded` octets (a multiple of 8, at most MM_SLAB_PIECE_MAX) carved from
// the decode's newest slab, or from a new one; null when no slab can be made (the piece is
// then a block of its own).
void* mm_slab_piece(VyrGlobal* world, size_t rounded);
// Starts the world's value slab for a decode of plain pieces that begins: from its start when
// every piece carved from it was freed (the decode's small pieces are then carved from it),
// made with the decode's first small piece when the world has none; a slab still holding pieces
// serves no decode.
void mm_open_value_slab(VyrGlobal* world);
// Starts the world's value slab again from its start for a failed decode that it served
// (VyrMemoryState::valueServing), whose value lists free the decode's pieces: every piece carved
// from it is the decode's.
void mm_restart_value_slab(VyrGlobal* world);
// Ends the world's hold on its value slab (the world's end): the slab goes, or is kept for the
// next world that makes one, when every piece carved from it was freed, else with its last piece.
void mm_close_value_slab(VyrGlobal* world);
// Frees `block`, a slab piece: one of the world's own value slab is counted by the world, any
// other goes to its slab (mm_free_slab_piece).
inline void mm_free_slab_piece_of(VyrGlobal* world, void* block) {
    if (mm_own_value_piece(world, block))
        mm_count_value_piece_freed(world, block);
    else
        mm_free_slab_piece(block);
}
// Ends the decode's hold on its slabs: each goes when every piece carved from it was freed.
void mm_close_slabs(VyrGlobal* world);
// Frees the decode's slabs whatever their pieces (a value whose decode failed and that its
// allocation lists free).
void mm_drop_slabs(VyrGlobal* world);

// Allocates an output list with room for 1 << cap_exp entries (raises on failure).
VyrMmOutputList* mm_new_output_list(VyrGlobal* world, uint32_t cap_exp, uint32_t flags);
// Sorts the entries of an output list by their used octets (Shell sort; a shorter encoding
// that is a prefix of the other first; a non-zero mask is set into both first octets before
// they are compared). With an order array, every move of an entry is applied to it as well.
void mm_sort_output_entries(VyrMmOutputList* list, uint8_t mask, uint32_t* order);
// Frees an output list, with its blocks when it owns them.
void mm_free_output_list(VyrGlobal* world, VyrMmOutputList* list);
// The size of output, input and spool blocks when `vyrblock` is 0.
constexpr uint32_t MM_DEFAULT_BLOCK = 4064;
// Takes the block sizes from `vyrblock`: output, input and spool blocks of mm_block_size; work-
// stack blocks of `vyrblock` rounded down to a multiple of 32 (4064 when it is 0), holding
// that size over the size of a pointer. The work-stack sizes are set once, with its first block.
inline void mm_set_block_sizes(VyrGlobal* world) {
    VyrMemoryState& mm = world->mm;
    mm.outputBlockSize = world->vyrblock ? world->vyrblock : MM_DEFAULT_BLOCK;
    if (!mm.workBlock) {
        mm.workBlockSize = world->vyrblock ? (world->vyrblock / 32) * 32 : MM_DEFAULT_BLOCK;
        if (mm.workBlockSize < 32)
            mm.workBlockSize = 32;
        mm.workPointersPerBlock = mm.workBlockSize / uint32_t(sizeof(void*));
    }
}
// The manager's own block functions: the raw allocate and free captured at install.
void* mm_own_block_allocate(VyrGlobal* world, size_t size);
void mm_own_block_free(VyrGlobal* world, void* block);
// True while the world's block allocation is the manager's own over malloc itself.
inline bool mm_plain_process_allocator(const VyrGlobal* world) {
    return world->blockAllocate == mm_own_block_allocate && world->mm.rawAllocate == defaultAllocate &&
           !vyr_process_allocate;
}
// blockAllocate, without the layers between when the world uses the manager's own block
// functions over the process allocator.
inline void* mm_block_allocate(VyrGlobal* world, size_t size) {
    if (mm_plain_process_allocator(world))
        return std::malloc(size);
    return world->blockAllocate ? world->blockAllocate(world, size) : nullptr;
}
// Allocates a block with blockAllocate, raising kind 4 on failure.
inline unsigned char* mm_get_block(VyrGlobal* world, size_t size) {
    void* block = mm_block_allocate(world, size);
    if (!block)
        mm_raise(world, MMK_OUT_OF_MEMORY, size);
    return static_cast<unsigned char*>(block);
}
// True while the world's block functions are the manager's own (the raw allocate and free).
inline bool mm_own_block_functions(const VyrGlobal* world) {
    return world->blockAllocate == mm_own_block_allocate && world->blockFree == mm_own_block_free;
}
// Frees the deferred-value record's gathered octets and closes its file.
void mm_reset_deferred(VyrGlobal* world, bool remove_file);
// Closes and removes the spool file, closes an owned target, frees the output lists.
void mm_release_output(VyrGlobal* world);
// Remembers the name of a temporary file whose mark was removed (takes the name).
void mm_remember_temp_name(VyrGlobal* world, char* name);
// True (and forgets it) when `name` is one the manager made and remembered.
bool mm_take_temp_name(VyrGlobal* world, const char* name);

// The operations of the table, by slot name; memory_manager.cpp fills the table with them.
namespace mmops {
int32_t mm_install(VyrGlobal* w);
unsigned char* mm_begin_decode_input(VyrGlobal* w, unsigned char* input, int32_t* length);
int32_t mm_end_decode_input(VyrGlobal* w, unsigned char** data, int32_t consumed);
unsigned char* mm_next_input_block(VyrGlobal* w, void* state, int32_t* size);
void* mm_begin_decode_output(VyrGlobal* w, unsigned char* buffer, uint32_t length, uint32_t limit);
unsigned char* mm_defer_value(VyrGlobal* w, void* value, unsigned char** buffer, uint32_t* offset, uint32_t* length);
unsigned char* mm_deferred_position(VyrGlobal* w, unsigned char* input, uintptr_t* position, uint32_t* offset,
                                   uint32_t* length, uintptr_t* file_position);
int32_t mm_finish_deferred(VyrGlobal* w, void** value);
uint32_t mm_end_decode_output(VyrGlobal* w, uint32_t* used);
void* mm_alloc_value(VyrGlobal* w, size_t size, uintptr_t ignored);
void* mm_init_blocks(VyrGlobal* w);
void* mm_push_pointer(VyrGlobal* w, void* pointer);
void* mm_pop_pointer(VyrGlobal* w, void** out, uintptr_t ignored);
void mm_free_all_blocks(VyrGlobal* w);
void* mm_alloc_tracked(VyrGlobal* w, size_t size);
void* mm_block_address(VyrGlobal* w, void* block);
void mm_free_tracked(VyrGlobal* w, void* block, int32_t release);
int32_t mm_free_pointer(VyrGlobal* w, void* pointer);
int32_t mm_free_pdu(VyrGlobal* w, int32_t pdu, void* value, const control_table* table);
void mm_free_value_lists(VyrGlobal* w, uintptr_t, uintptr_t, uintptr_t);
void* mm_map_value(VyrGlobal* w, void* value, size_t size);
void* mm_map_address(VyrGlobal* w, uintptr_t word, void* address, size_t size);
void mm_release_mapping(VyrGlobal* w, void* address);
unsigned char* mm_begin_encode_output(VyrGlobal* w, unsigned char** buffer, int32_t* length, int32_t forward);
unsigned char* mm_next_output_block(VyrGlobal* w, VyrMmOutputList* list, uint32_t used, uint32_t* size);
unsigned char* mm_append_output(VyrGlobal* w, const void* source, VyrMmOutputList* list, uint32_t* used,
                                uint32_t count);
int32_t mm_end_encode_output(VyrGlobal* w, uint32_t used, unsigned char** buffer, int32_t* length, uintptr_t);
void mm_release_encode_output(VyrGlobal* w);
unsigned char* mm_push_segment(VyrGlobal* w, VyrMmOutputList** list, uint32_t used, uint32_t* size);
unsigned char* mm_join_segment(VyrGlobal* w, uintptr_t, uint32_t used, uint32_t* size);
VyrMmOutputList* mm_collect_segment(VyrGlobal* w, uintptr_t, uint32_t used);
unsigned char* mm_write_segments(VyrGlobal* w, VyrMmOutputList** list, uintptr_t, uint32_t* size);
int32_t mm_sort_triples(VyrGlobal* w, VyrMmOutputList* list, uint8_t mask);
void mm_free_buffer(VyrGlobal* w, void* pointer);
int32_t mm_byte_at(VyrGlobal* w, const void* pointer, uint32_t offset);
VyrHandle mm_mark(VyrGlobal* w, int32_t kind, void* data);
void* mm_unmark(VyrGlobal* w, VyrHandle handle);
void* mm_marked_data(VyrGlobal* w, VyrHandle handle);
int32_t mm_marked_kind(VyrGlobal* w, VyrHandle handle);
void mm_release_marks(VyrGlobal* w);
void mm_term(VyrGlobal* w);
void mm_nothing(VyrGlobal* w, uintptr_t, uintptr_t);
int32_t mm_take_trailing_buffer(VyrGlobal* w, VyrTrailingBuffer* out);
int32_t mm_set_initial_buffer(VyrGlobal* w, const VyrTrailingBuffer* buffer);
int32_t mm_open_input_file(VyrGlobal* w, const char* name);
int32_t mm_close_input_file(VyrGlobal* w);
int32_t mm_open_output_file(VyrGlobal* w, const char* name);
int32_t mm_close_output_file(VyrGlobal* w);
uint32_t mm_set_size_limit(VyrGlobal* w, uint32_t size);
uint32_t mm_get_size_limit(VyrGlobal* w);
void mm_set_memory_functions(VyrGlobal* w, VyrBlockAllocateFn, VyrBlockFreeFn, VyrBlockReallocateFn);
void mm_get_memory_functions(VyrGlobal* w, VyrBlockAllocateFn*, VyrBlockFreeFn*, VyrBlockReallocateFn*);
} // namespace mmops
