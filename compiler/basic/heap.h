// Pooled heap of the compiler: every record of a compilation is allocated here,
// zero-filled, and released as a whole at the end of the compilation.
//
// Requests of up to 80 bytes come from pages of equal-sized blocks, one page list per
// 8-byte size class; larger requests get a block of their own. The whole state of a heap
// sits in one global record (`active_heap`) and can be exchanged with a copy kept in a
// compiler context, so that the memory holding a finished result survives the release
// of the working memory.
//
// The pages and the blocks of up to HEAP_LARGEST_CHUNK_BLOCK bytes are carved from 2 MiB
// chunks that the heap maps from the system; a heap's first chunks keep the system's
// ordinary pages, its later ones are advised to be backed by huge pages (where the system
// offers that), so that a big compilation takes few page faults and TLB misses while a
// small one stays small. Each heap owns its chunks: a piece given back is reused by the
// same heap only, and the chunks go with the release of the heap (up to 128 MiB of them
// and of arena mappings are kept mapped for the next heaps).
//
// The heap is process-global and unlocked: the compiler runs single-threaded and the
// library entry points hold the process lock around every compilation and heap switch.
#pragma once

#include <cstddef>
#include <cstdint>

struct heap_page;

// A link of a circular doubly linked list; the empty list's head points at itself.
struct heap_links {
    heap_links* next;
    heap_links* prev;
};

// Header of one size class: its page list and the page last returned into (or null).
struct heap_class_header {
    heap_links pages;
    heap_page* hint;
};

constexpr int HEAP_SIZE_CLASSES = 10;
constexpr uint32_t HEAP_LARGEST_SMALL_REQUEST = 8 * HEAP_SIZE_CLASSES;

// Large blocks whose request is at most this many bytes come from the heap's chunks, in
// pieces of 73 capacity classes (eight per doubling from 128 to 65536 bytes, header
// included); larger ones come from the system allocator one by one.
constexpr uint32_t HEAP_LARGEST_CHUNK_BLOCK = 65536 - 32;
constexpr int HEAP_PIECE_CLASSES = 73;

struct heap_chunk;
struct heap_piece;

// The chunks of one heap and the pieces of them that are free. All pointers are null in
// an empty heap; `owner` is the number that marks the heap's chunks (0 until the first).
struct heap_chunk_supply {
    heap_chunk* chunks;  // the heap's chunks, the newest first
    char* carve_next;    // the untouched rest of the newest chunk
    char* carve_end;
    uintptr_t chunk_count;
    uintptr_t owner;
    uintptr_t carve_zeroed; // 1 when the rest is fresh from the system (all zero)
    // The bytes (as heap_system_bytes counts them) and the large blocks of the heap's
    // chunks in use, those given back while another heap was active included.
    uintptr_t held_bytes;
    uintptr_t held_blocks;
    heap_piece* free_pages[HEAP_SIZE_CLASSES];  // pages' pieces, by size class
    heap_piece* free_blocks[HEAP_PIECE_CLASSES]; // large blocks' pieces, by capacity
};

// The whole state of one heap. Its list links point at the heads inside `active_heap`,
// so a copy held elsewhere is inert until it is swapped back in. An all-zero record
// (the initial form of a global or of a zero-filled context) is an empty heap.
struct heap_state {
    heap_links large_blocks; // blocks of the system allocator and arena mappings
    heap_class_header classes[HEAP_SIZE_CLASSES]; // index 0 is size class 1
    heap_chunk_supply supply;
};

extern heap_state active_heap;

// Returns `size` zero bytes; never null. A request of 0 bytes writes a notice line and
// returns the shared empty block. Running out of memory is the fatal C0122S.
void* getmem(uint32_t size);
// getmem for a block that the caller fills itself: a large request's bytes are left as
// they come from the system (not zeroed). Never null.
void* getmem_unzeroed(uint32_t size);
// getmem_unzeroed for a big block that is filled from its start over a long run (an
// arena): a block of 1 MiB or more gets a mapping of its own that the system is asked to
// back with huge pages, so that its first use takes one page fault per 2 MiB stretch
// instead of one per 4 KiB page. Nothing changes where the system does not offer that.
// Never null.
void* getmem_arena_block(uint32_t size);
// Gives back a block from getmem, reallocmem or dupstr; null and the shared empty block
// are ignored.
void freemem(void* block);
// Returns a block of `size` bytes holding the old contents (as many bytes as fit); the
// bytes beyond the old contents are zero. A null block is getmem(size).
void* reallocmem(void* block, uint32_t size);
// Returns a pooled copy of a 0-terminated text, or null for null.
char* dupstr(const char* text);

// Releases every block and every chunk of the active heap and leaves it empty.
void free_all_memory();
// Makes the active heap empty without releasing anything (its chunks stay mapped).
void reset_heap();
// Moves the active heap into `kept` (a library context's kept heap) and starts a fresh
// active heap. A null `kept` does nothing.
void save_heap(heap_state* kept);
// Exchanges the active heap with `kept`. A null `kept` does nothing.
void swap_in_heap(heap_state* kept);

// Typed convenience over getmem for plain records.
template <typename T>
T* new_record() {
    return static_cast<T*>(getmem(sizeof(T)));
}

// The functions below serve tests and diagnostics; they read the active heap (size
// classes are numbered 1 to 10) and change nothing, except heap_set_system_limit.

// Number of pages of a size class.
int heap_class_page_count(int size_class);
// Blocks handed out from the index-th page of a class, counted from the front of its
// list (0 is the first page); -1 when there is no such page.
int heap_page_used(int size_class, int page_index);
// Position of the class's hint page in its list, or -1 when the class has no hint.
int heap_hint_page_index(int size_class);
// Number of large blocks in use that the active heap handed out (listed ones and those
// counted in its chunks).
size_t heap_large_block_count();
// Number of chunks that the active heap owns.
size_t heap_chunk_count();
// Number of released chunks kept mapped for the next heaps (with the released arena
// mappings kept, at most 128 MiB).
size_t heap_spare_chunk_count();
// Bytes that all heaps of the process hold in pages and large blocks (headers included),
// whether they come from chunks or from the system allocator.
size_t heap_system_bytes();
// Makes the heap treat any request that would raise heap_system_bytes() above `limit`
// as a failure of the system allocator (0: no limit), so that exhaustion can be
// exercised without exhausting the machine.
void heap_set_system_limit(size_t limit);
