// Pooled heap: size classes of small blocks kept in pages, large blocks of their own (those
// of the system allocator and those with a mapping of their own on one list), heap
// switching between the active heap and a context's kept heap, and the chunks that pages
// and most large blocks are carved from.
//
// Every block handed out has two pointer-sized header words in front of it. For a small
// block the second word is the class mark -(class + 1) (-1 for the shared empty block);
// for a large block it is the prev link of the large-block list (a block carved from a
// chunk is on no list and links to itself), a user-space address, which is never
// negative. The whole word is tested, so no address can pass for a mark.
//
// A chunk is 2 MiB of anonymous memory mapped on a 2 MiB boundary, so that the system
// can back it with one huge page and the chunk of any piece is found by masking the
// piece's address. Pieces are carved from the newest chunk of the heap in address order;
// a piece given back goes on the heap's free list of its exact kind (a page of one size
// class, or a large block's piece of one capacity class) and is taken again before
// anything new is carved. Chunks are never split between heaps: the chunk header names
// the heap that owns it, and a large block freed while another heap is active is not
// reused until its own heap is released. The heap counts the bytes and the large blocks
// of its chunks in use (a chunk header counts those given back while another heap was
// active), so that releasing a heap reads one header per chunk instead of walking every
// page and block it handed out (a walk that, in a big compilation, misses the cache on
// nearly every step). Chunk headers all lie on 2 MiB boundaries and so compete for the
// same few places of every cache: the common paths leave them alone. Under the address sanitizer every page and
// block comes from the system allocator, so that the sanitizer sees each one.
#include "compiler/basic/heap.h"
#include "compiler/basic/big_table_allocator.h"
#include "compiler/basic/heap_peak.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <sys/mman.h>

#include "compiler/basic/compile_state.h"
#include "compiler/basic/files.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/recovery.h"
#include "compiler/basic/printed_messages.h"

heap_state active_heap;

// Header of a small block: the free-list link while the block is free, then the mark.
struct small_block_header {
    small_block_header* free_link;
    intptr_t mark;
};
static_assert(sizeof(small_block_header) == 2 * sizeof(void*));

// Header of a page: its links in the class list, the first free block, and the number
// of blocks handed out. The blocks follow it.
struct heap_page {
    heap_links links;
    small_block_header* free_list;
    uintptr_t used;
};
static_assert(sizeof(heap_page) == 4 * sizeof(void*));

// Header of a chunk, at its start: the next chunk of the same list (the owner's chunks,
// or the spare chunks), the number of the heap that owns it, whether the system was
// asked for huge pages, and the bytes (as heap_system_bytes counts them) and the large
// blocks of the chunk that were given back while another heap was active, which the
// owner's counts still hold. The pieces follow it.
struct heap_chunk {
    heap_chunk* next;
    uintptr_t owner;
    uintptr_t advised;
    uintptr_t foreign_freed_bytes;
    uintptr_t foreign_freed_blocks;
    uintptr_t reserved[3];
};
static_assert(sizeof(heap_chunk) == 64);

// A free piece of a chunk: the next free piece of the same kind.
struct heap_piece {
    heap_piece* next;
};

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool CHUNKS_IN_USE = false;
#else
constexpr bool CHUNKS_IN_USE = true;
#endif
constexpr size_t CHUNK_BYTES = size_t(2) << 20;
// A heap's first chunks keep ordinary pages: a small compilation touches only what it uses.
constexpr uintptr_t PLAIN_CHUNKS = 2;
// Released chunks and arena mappings are kept mapped for the next heaps, up to this many
// bytes in all (as the system allocator keeps freed memory), so that a compilation that
// follows another does not fault its memory in again; further ones are unmapped.
constexpr size_t SPARE_BYTES_LIMIT = size_t(128) << 20;
constexpr size_t LARGEST_PIECE = size_t(HEAP_LARGEST_CHUNK_BLOCK) + 32;
// The piece word of a large block with a mapping of its own.
constexpr uint64_t MAPPED_PIECE = 0xFFFF;
// Arena blocks of at least this many bytes get a mapping of their own.
constexpr uint32_t SMALLEST_MAPPED_ARENA = uint32_t(1) << 20;
constexpr size_t SMALLEST_PIECE = 128;

// Header of a large block. The list links are the two words in front of the block, as
// for a small block; the size (the last request, header excluded) lets a grown block zero
// its new tail, and the piece word is the capacity class + 1 of a block carved from a
// chunk, MAPPED_PIECE for a block with a mapping of its own, 0 for a block of the system
// allocator.
struct large_block_header {
    uint64_t size;
    uint64_t piece;
    heap_links links;
};
static_assert(sizeof(large_block_header) == 4 * sizeof(void*));
static_assert(offsetof(large_block_header, links) + offsetof(heap_links, prev) ==
              sizeof(large_block_header) - sizeof(void*));

constexpr intptr_t EMPTY_BLOCK_MARK = -1;
constexpr intptr_t LOWEST_MARK = -(HEAP_SIZE_CLASSES + 1);

// Blocks per page of each size class (row 0 unused).
constexpr uint32_t blocks_per_page[HEAP_SIZE_CLASSES + 1] = {
    0,    // 0
    500,  // 1: requests of 1-8 bytes
    1000, // 2: 9-16
    500,  // 3: 17-24
    500,  // 4: 25-32
    500,  // 5: 33-40
    1500, // 6: 41-48
    250,  // 7: 49-56
    166,  // 8: 57-64
    100,  // 9: 65-72
    100,  // 10: 73-80
};

// The shared empty block handed out for 0-byte requests: element 1 is the block,
// element 0 its header with the mark -1.
alignas(16) small_block_header shared_empty[2] = {{nullptr, EMPTY_BLOCK_MARK}, {nullptr, 0}};

constexpr size_t block_stride(int size_class) {
    return 8 * size_t(size_class) + sizeof(small_block_header);
}
constexpr size_t page_bytes(int size_class) {
    return sizeof(heap_page) + blocks_per_page[size_class] * block_stride(size_class);
}

size_t system_bytes = 0; // held from the system by all heaps
size_t system_peak = 0;  // the most held at once since the last heap_reset_system_peak
size_t system_limit = 0; // 0: none

bool within_limit(size_t released, size_t wanted) {
    if (system_limit == 0) return true;
    size_t held = system_bytes - released;
    return wanted <= system_limit && held <= system_limit - wanted;
}

// The system allocator behind pages and large blocks; null when it fails.
void* system_alloc(size_t bytes, bool zeroed) {
    if (!within_limit(0, bytes)) return nullptr;
    void* p = zeroed ? std::calloc(1, bytes) : std::malloc(bytes);
    if (p) system_bytes += bytes;
    if (system_bytes > system_peak) system_peak = system_bytes;
    return p;
}
void* system_realloc(void* p, size_t old_bytes, size_t new_bytes) {
    if (!within_limit(old_bytes, new_bytes)) return nullptr;
    void* q = std::realloc(p, new_bytes);
    if (q) system_bytes = system_bytes - old_bytes + new_bytes;
    if (system_bytes > system_peak) system_peak = system_bytes;
    return q;
}
void system_free(void* p, size_t bytes) {
    std::free(p);
    system_bytes -= bytes;
}
// Counts `bytes` more held (a piece carved or taken again) and keeps the peak.
void count_system_bytes(size_t bytes) {
    system_bytes += bytes;
    if (system_bytes > system_peak) system_peak = system_bytes;
}

// Reports C0122S, which leaves through the fatal recovery point. Should the reporter
// itself run out of memory, the second failure leaves without a message.
[[noreturn]] void out_of_memory() {
    static bool reporting = false;
    if (!reporting) {
        struct reporting_guard {
            reporting_guard() { reporting = true; }
            ~reporting_guard() { reporting = false; }
        } guard;
        report_error(ERROR_FATAL, 0, 0, "%s", msg::C0122S);
    }
    leave_through_fatal_exit(-1);
}

void write_notice(const char* line) {
    if (message_stream != nullptr) file_printf(message_stream, "%s", line);
}

void list_reset(heap_links* head) {
    head->next = head->prev = head;
}
bool list_empty(const heap_links* head) {
    return head->next == head;
}
void list_unlink(heap_links* link) {
    link->prev->next = link->next;
    link->next->prev = link->prev;
}
// Inserts `link` immediately before `position` (before the head: at the tail).
void list_insert_before(heap_links* link, heap_links* position) {
    link->next = position;
    link->prev = position->prev;
    position->prev->next = link;
    position->prev = link;
}
// Inserts `link` immediately after the head (at the front).
void list_push_front(heap_links* link, heap_links* head) {
    list_insert_before(link, head->next);
}

heap_page* as_page(heap_links* link) {
    return reinterpret_cast<heap_page*>(link);
}
large_block_header* as_large(heap_links* link) {
    return reinterpret_cast<large_block_header*>(reinterpret_cast<char*>(link) -
                                                 offsetof(large_block_header, links));
}
large_block_header* large_header_of(void* block) {
    return static_cast<large_block_header*>(block) - 1;
}
small_block_header* small_header_of(void* block) {
    return static_cast<small_block_header*>(block) - 1;
}

// Capacity (bytes, header included) of a large block's piece class: 128 for class 0,
// then eight steps per doubling up to 65536.
size_t piece_class_bytes(int c) {
    if (c == 0) return SMALLEST_PIECE;
    int e = 7 + (c - 1) / 8;
    return (size_t(1) << e) + (size_t((c - 1) % 8 + 1) << (e - 3));
}
// The smallest piece class whose capacity holds `bytes` (at most LARGEST_PIECE).
int piece_class_of(size_t bytes) {
    if (bytes <= SMALLEST_PIECE) return 0;
    size_t b = bytes - 1;
    int e = 63 - __builtin_clzll(b); // 2^e <= b < 2^(e+1), e >= 7
    return (e - 7) * 8 + int((b - (size_t(1) << e)) >> (e - 3)) + 1;
}
// The biggest piece class whose capacity fits in `bytes` (at least SMALLEST_PIECE).
int piece_class_within(size_t bytes) {
    int c = piece_class_of(std::min(bytes, LARGEST_PIECE));
    return piece_class_bytes(c) > bytes ? c - 1 : c;
}
constexpr size_t page_piece_bytes(size_t page) {
    return (page + 15) & ~size_t(15);
}

heap_chunk* spare_chunks = nullptr; // released chunks kept mapped, for any heap
size_t spare_count = 0;
// A released arena mapping kept for reuse: its size, then the next one.
struct spare_mapping {
    spare_mapping* next;
    size_t bytes;
};
spare_mapping* spare_mappings = nullptr;
size_t spare_bytes = 0; // of the spare chunks and mappings
uintptr_t last_owner = 0;           // the number given to the newest heap with chunks

heap_chunk* chunk_of(const void* piece) {
    return reinterpret_cast<heap_chunk*>(reinterpret_cast<uintptr_t>(piece) & ~(uintptr_t(CHUNK_BYTES) - 1));
}

heap_chunk* map_chunk() {
    return static_cast<heap_chunk*>(map_on_huge_page_boundary(CHUNK_BYTES));
}

// Asks the system to back a mapping with huge pages. Advice only: a refusal leaves it on
// ordinary pages. Nothing in the mapping may have been read or written before: a page
// touched first keeps its whole 2 MiB stretch on ordinary pages.
void advise_huge_pages(void* start, size_t bytes) {
#ifdef MADV_HUGEPAGE
    (void)madvise(start, bytes, MADV_HUGEPAGE);
#else
    (void)start;
    (void)bytes;
#endif
}

// The mapping of a large block that has one of its own (an arena block): the header and
// the block rounded up to whole 2 MiB stretches.
constexpr size_t mapping_bytes(size_t size) {
    return (32 + size + CHUNK_BYTES - 1) & ~(CHUNK_BYTES - 1);
}

// Gives a chunk back: kept as a spare while there is room, unmapped otherwise.
void release_chunk(heap_chunk* chunk) {
    if (spare_bytes + CHUNK_BYTES <= SPARE_BYTES_LIMIT) {
        chunk->next = spare_chunks;
        chunk->owner = 0;
        spare_chunks = chunk;
        ++spare_count;
        spare_bytes += CHUNK_BYTES;
        return;
    }
    munmap(chunk, CHUNK_BYTES);
}

// Gives an arena mapping of `bytes` back: kept as a spare while there is room, unmapped
// otherwise.
void release_mapping(void* mapping, size_t bytes) {
    if (spare_bytes + bytes <= SPARE_BYTES_LIMIT) {
        auto* spare = static_cast<spare_mapping*>(mapping);
        spare->next = spare_mappings;
        spare->bytes = bytes;
        spare_mappings = spare;
        spare_bytes += bytes;
        return;
    }
    munmap(mapping, bytes);
}

// An arena mapping of `bytes`: a spare one of that size, or a fresh one advised to huge
// pages before its first touch; null when the system has none.
void* take_mapping(size_t bytes) {
    for (spare_mapping** link = &spare_mappings; *link != nullptr; link = &(*link)->next) {
        if ((*link)->bytes != bytes) continue;
        spare_mapping* spare = *link;
        *link = spare->next;
        spare_bytes -= bytes;
        return spare;
    }
    void* mapping = map_on_huge_page_boundary(bytes);
    if (mapping != nullptr) advise_huge_pages(mapping, bytes);
    return mapping;
}

// Puts the untouched rest of the newest chunk on the piece lists, biggest pieces first,
// so that starting a new chunk wastes none of it beyond a piece's rounding.
void keep_carve_rest(heap_chunk_supply& supply) {
    while (size_t(supply.carve_end - supply.carve_next) >= SMALLEST_PIECE) {
        int c = piece_class_within(size_t(supply.carve_end - supply.carve_next));
        auto* piece = reinterpret_cast<heap_piece*>(supply.carve_next);
        piece->next = supply.free_blocks[c];
        supply.free_blocks[c] = piece;
        supply.carve_next += piece_class_bytes(c);
    }
    supply.carve_next = supply.carve_end = nullptr;
}

// Makes a new chunk (a spare one, or a fresh mapping) the active heap's newest chunk.
void add_chunk(heap_chunk_supply& supply) {
    heap_chunk* chunk = spare_chunks;
    bool fresh = chunk == nullptr;
    if (fresh) {
        // Nothing in a fresh chunk is read or written before the advice; its header is
        // all zero.
        chunk = map_chunk();
        if (chunk == nullptr) out_of_memory();
    } else {
        spare_chunks = chunk->next;
        --spare_count;
        spare_bytes -= CHUNK_BYTES;
    }
    if (supply.owner == 0) supply.owner = ++last_owner;
    // A spare chunk that kept ordinary pages gets the advice too: its pages that are
    // already there stay as they are, the system may gather them later.
    if (supply.chunk_count >= PLAIN_CHUNKS && (fresh || chunk->advised == 0)) {
        advise_huge_pages(chunk, CHUNK_BYTES);
        chunk->advised = 1;
    }
    keep_carve_rest(supply);
    chunk->owner = supply.owner;
    chunk->next = supply.chunks;
    supply.chunks = chunk;
    ++supply.chunk_count;
    supply.carve_next = reinterpret_cast<char*>(chunk + 1);
    supply.carve_end = reinterpret_cast<char*>(chunk) + CHUNK_BYTES;
    supply.carve_zeroed = fresh;
}

// A piece of `bytes` (a multiple of 16) from the free list `list` or else carved from the
// active heap's newest chunk; `zeroed` tells whether its bytes are all zero.
void* take_piece(heap_piece*& list, size_t bytes, bool& zeroed) {
    if (heap_piece* piece = list) {
        list = piece->next;
        zeroed = false;
        return piece;
    }
    heap_chunk_supply& supply = active_heap.supply;
    if (size_t(supply.carve_end - supply.carve_next) < bytes) add_chunk(supply);
    char* piece = supply.carve_next;
    supply.carve_next += bytes;
    zeroed = supply.carve_zeroed != 0;
    return piece;
}

// Gives every chunk of the active heap back, with the pages and blocks in it that are
// still in use.
void release_chunks() {
    uintptr_t held = active_heap.supply.held_bytes;
    for (heap_chunk* chunk = active_heap.supply.chunks; chunk != nullptr;) {
        heap_chunk* next = chunk->next;
        held -= chunk->foreign_freed_bytes;
        chunk->foreign_freed_bytes = 0;
        chunk->foreign_freed_blocks = 0;
        release_chunk(chunk);
        chunk = next;
    }
    system_bytes -= held;
}

// The second header word of a block: a class mark or a list link.
intptr_t second_word(const void* block) {
    intptr_t word;
    std::memcpy(&word, static_cast<const char*>(block) - sizeof(intptr_t), sizeof word);
    return word;
}
bool is_small_mark(intptr_t word) {
    return word >= LOWEST_MARK && word <= EMPTY_BLOCK_MARK;
}

// An all-zero heap record (the initial form) is made into a proper empty heap before use.
void ensure_heap_ready() {
    if (active_heap.large_blocks.next == nullptr) reset_heap();
}

// True when `header` is the header of a block of `page` (class n).
bool page_holds(const heap_page* page, int n, const small_block_header* header) {
    const char* h = reinterpret_cast<const char*>(header);
    const char* start = reinterpret_cast<const char*>(page);
    if (h < start + sizeof(heap_page) || h >= start + page_bytes(n)) return false;
    return size_t(h - start - sizeof(heap_page)) % block_stride(n) == 0;
}

// Makes a page of class n with all its blocks on its free list in address order and
// appends it at the tail of the class list.
heap_page* new_page(int n) {
    heap_page* page;
    if (CHUNKS_IN_USE) {
        if (!within_limit(0, page_bytes(n))) out_of_memory();
        bool zeroed;
        page = static_cast<heap_page*>(
            take_piece(active_heap.supply.free_pages[n - 1], page_piece_bytes(page_bytes(n)), zeroed));
        count_system_bytes(page_bytes(n));
        active_heap.supply.held_bytes += page_bytes(n);
    } else {
        page = static_cast<heap_page*>(system_alloc(page_bytes(n), false));
        if (page == nullptr) out_of_memory();
    }
    char* first = reinterpret_cast<char*>(page + 1);
    small_block_header* next = nullptr;
    for (uint32_t i = blocks_per_page[n]; i-- > 0;) {
        auto* block = reinterpret_cast<small_block_header*>(first + i * block_stride(n));
        block->free_link = next;
        block->mark = 0;
        next = block;
    }
    page->free_list = next;
    page->used = 0;
    list_insert_before(&page->links, &active_heap.classes[n - 1].pages);
    return page;
}

void* get_small_block(int n) {
    heap_links* head = &active_heap.classes[n - 1].pages;
    heap_page* page = list_empty(head) ? nullptr : as_page(head->prev);
    if (page == nullptr || page->free_list == nullptr) page = new_page(n);
    small_block_header* header = page->free_list;
    page->free_list = header->free_link;
    ++page->used;
    if (page->free_list == nullptr) {
        list_unlink(&page->links);
        list_push_front(&page->links, head);
    }
    header->free_link = nullptr;
    header->mark = -(intptr_t(n) + 1);
    // The whole capacity is zeroed, so that a later reallocmem that copies the
    // capacity carries zeros beyond the request.
    return std::memset(header + 1, 0, 8 * size_t(n));
}

void* get_large_block(uint32_t size, bool zeroed = true) {
    size_t bytes = sizeof(large_block_header) + size_t(size);
    large_block_header* header;
    if (CHUNKS_IN_USE && size <= HEAP_LARGEST_CHUNK_BLOCK) {
        if (!within_limit(0, bytes)) out_of_memory();
        int c = piece_class_of(bytes);
        bool fresh;
        header = static_cast<large_block_header*>(
            take_piece(active_heap.supply.free_blocks[c], piece_class_bytes(c), fresh));
        count_system_bytes(bytes);
        if (zeroed && !fresh) std::memset(header + 1, 0, size);
        header->piece = uint64_t(c) + 1;
        header->size = size;
        // Counted by the heap instead of listed: nothing else is touched.
        header->links.next = header->links.prev = &header->links;
        active_heap.supply.held_bytes += bytes;
        ++active_heap.supply.held_blocks;
        return header + 1;
    }
    header = static_cast<large_block_header*>(system_alloc(bytes, zeroed));
    if (header == nullptr) out_of_memory();
    header->piece = 0;
    header->size = size;
    list_insert_before(&header->links, &active_heap.large_blocks);
    return header + 1;
}

// Gives back a small block of class n (1..10).
void free_small_block(small_block_header* header, int n) {
    heap_class_header& cls = active_heap.classes[n - 1];
    heap_links* head = &cls.pages;
    heap_page* page = nullptr;
    heap_links* insertion_point = head; // nearest page after `page` with a free block
    if (cls.hint != nullptr && page_holds(cls.hint, n, header)) {
        page = cls.hint;
        for (heap_links* l = page->links.next; l != head; l = l->next) {
            if (as_page(l)->free_list != nullptr) {
                insertion_point = l;
                break;
            }
        }
    } else {
        for (heap_links* l = head->prev; l != head; l = l->prev) {
            if (page_holds(as_page(l), n, header)) {
                page = as_page(l);
                break;
            }
            if (as_page(l)->free_list != nullptr) insertion_point = l;
        }
    }
    if (page == nullptr) {
        write_notice("freemem(): ATTEMPT MADE TO FREE A NODE WRONGLY ATTRIBUTED TO SMALL BLOCKS!\n");
        return;
    }
    header->free_link = page->free_list;
    page->free_list = header;
    --page->used;
    if (page->used == 0) {
        list_unlink(&page->links);
        if (CHUNKS_IN_USE) {
            auto* piece = reinterpret_cast<heap_piece*>(page);
            piece->next = active_heap.supply.free_pages[n - 1];
            active_heap.supply.free_pages[n - 1] = piece;
            system_bytes -= page_bytes(n);
            active_heap.supply.held_bytes -= page_bytes(n);
        } else {
            system_free(page, page_bytes(n));
        }
        cls.hint = nullptr;
        return;
    }
    cls.hint = page;
    if (page->links.next != insertion_point) {
        list_unlink(&page->links);
        list_insert_before(&page->links, insertion_point);
    }
}

// Gives back a large block that is off its list: a block of the system allocator goes
// back to it, a mapping of its own is kept or unmapped; a piece of one of the active
// heap's chunks leaves the heap's count and goes on its free list, while a piece of
// another heap's chunk is noted in its chunk and waits for the release of that heap.
void free_large_block(large_block_header* header) {
    size_t bytes = sizeof(large_block_header) + header->size;
    if (header->piece == 0) {
        system_free(header, bytes);
        return;
    }
    system_bytes -= bytes;
    if (header->piece == MAPPED_PIECE) {
        release_mapping(header, mapping_bytes(header->size));
        return;
    }
    heap_chunk* chunk = chunk_of(header);
    if (chunk->owner != active_heap.supply.owner) {
        chunk->foreign_freed_bytes += bytes;
        ++chunk->foreign_freed_blocks;
        return;
    }
    active_heap.supply.held_bytes -= bytes;
    --active_heap.supply.held_blocks;
    int c = int(header->piece - 1);
    auto* piece = reinterpret_cast<heap_piece*>(header);
    piece->next = active_heap.supply.free_blocks[c];
    active_heap.supply.free_blocks[c] = piece;
}

// The header of size class 1..10 in the active heap, or null for a class out of range.
heap_class_header* class_header(int size_class) {
    if (size_class < 1 || size_class > HEAP_SIZE_CLASSES) return nullptr;
    ensure_heap_ready();
    return &active_heap.classes[size_class - 1];
}

} // namespace

void* getmem(uint32_t size) {
    if (size == 0) {
        write_notice("getmem(): CALLED WITH A REQUEST TO ALLOCATE 0 BYTES OF MEMORY\n");
        return &shared_empty[1];
    }
    ensure_heap_ready();
    uint32_t n = size / 8 + (size % 8 != 0);
    if (n > uint32_t(HEAP_SIZE_CLASSES)) return get_large_block(size);
    return get_small_block(int(n));
}

void* getmem_unzeroed(uint32_t size) {
    // Small requests come zeroed from their pages anyway.
    if (size / 8 + (size % 8 != 0) <= uint32_t(HEAP_SIZE_CLASSES)) return getmem(size);
    ensure_heap_ready();
    return get_large_block(size, false);
}

void* getmem_arena_block(uint32_t size) {
    if (!CHUNKS_IN_USE || size < SMALLEST_MAPPED_ARENA) return getmem_unzeroed(size);
    // A mapping of its own, so that every stretch of it (the header's too) can be a huge
    // page.
    ensure_heap_ready();
    size_t bytes = sizeof(large_block_header) + size_t(size);
    if (!within_limit(0, bytes)) out_of_memory();
    void* mapping = take_mapping(mapping_bytes(size));
    if (mapping == nullptr) out_of_memory();
    count_system_bytes(bytes);
    auto* header = static_cast<large_block_header*>(mapping);
    header->piece = MAPPED_PIECE;
    header->size = size;
    list_insert_before(&header->links, &active_heap.large_blocks);
    return header + 1;
}

void freemem(void* block) {
    if (block == nullptr) return;
    ensure_heap_ready();
    intptr_t word = second_word(block);
    if (!is_small_mark(word)) {
        large_block_header* header = large_header_of(block);
        // A chunk's block links to itself: unlinking it changes nothing.
        list_unlink(&header->links);
        free_large_block(header);
        return;
    }
    if (word == EMPTY_BLOCK_MARK) return;
    free_small_block(small_header_of(block), int(-word - 1));
}

void* reallocmem(void* block, uint32_t size) {
    if (block == nullptr) return getmem(size);
    ensure_heap_ready();
    intptr_t word = second_word(block);
    if (is_small_mark(word)) {
        size_t capacity = 8 * size_t(-word - 1);
        void* moved = getmem(size);
        std::memcpy(moved, block, std::min<size_t>(size, capacity));
        freemem(block);
        return moved;
    }
    large_block_header* header = large_header_of(block);
    size_t old_size = header->size;
    if (size <= HEAP_LARGEST_SMALL_REQUEST) {
        void* moved = getmem(size);
        std::memcpy(moved, block, std::min<size_t>(size, old_size));
        freemem(block);
        return moved;
    }
    if (header->piece != 0) {
        // A chunk's piece or a mapping of its own: within its capacity the block stays
        // where it is; beyond it the contents move to a new block.
        bool stays = header->piece == MAPPED_PIECE
                         ? mapping_bytes(size) == mapping_bytes(old_size)
                         : size + sizeof(large_block_header) <= piece_class_bytes(int(header->piece - 1));
        if (stays) {
            if (!within_limit(old_size, size)) out_of_memory();
            system_bytes = system_bytes - old_size + size;
            count_system_bytes(0);
            if (header->piece != MAPPED_PIECE) {
                // The bytes of another heap's block leave that heap's count at its release.
                heap_chunk* chunk = chunk_of(header);
                if (chunk->owner == active_heap.supply.owner)
                    active_heap.supply.held_bytes = active_heap.supply.held_bytes - old_size + size;
                else
                    chunk->foreign_freed_bytes = chunk->foreign_freed_bytes + old_size - size;
            }
            if (size > old_size) std::memset(static_cast<char*>(block) + old_size, 0, size - old_size);
            header->size = size;
            return block;
        }
        // Counted as one move, as a reallocation by the system allocator is: the old
        // bytes leave the count before the new ones enter it.
        if (!within_limit(sizeof(large_block_header) + old_size, sizeof(large_block_header) + size_t(size)))
            out_of_memory();
        system_bytes -= sizeof(large_block_header) + old_size;
        char* moved;
        try {
            moved = static_cast<char*>(get_large_block(size, false));
        } catch (...) {
            system_bytes += sizeof(large_block_header) + old_size;
            throw;
        }
        std::memcpy(moved, block, std::min<size_t>(size, old_size));
        if (size > old_size) std::memset(moved + old_size, 0, size - old_size);
        system_bytes += sizeof(large_block_header) + old_size; // freemem takes them off
        freemem(block);
        return moved;
    }
    list_unlink(&header->links);
    auto* resized = static_cast<large_block_header*>(system_realloc(
        header, sizeof(large_block_header) + old_size, sizeof(large_block_header) + size_t(size)));
    if (resized == nullptr) {
        // The old block is still valid: keep it on the list so that it is released
        // with the heap.
        list_insert_before(&header->links, &active_heap.large_blocks);
        out_of_memory();
    }
    if (size > old_size) std::memset(reinterpret_cast<char*>(resized + 1) + old_size, 0, size - old_size);
    resized->size = size;
    list_insert_before(&resized->links, &active_heap.large_blocks);
    return resized + 1;
}

char* dupstr(const char* text) {
    if (text == nullptr) return nullptr;
    size_t n = std::strlen(text) + 1;
    if (n > UINT32_MAX) out_of_memory();
    return static_cast<char*>(std::memcpy(getmem(uint32_t(n)), text, n));
}

void free_all_memory() {
    ensure_heap_ready();
    heap_links* large = &active_heap.large_blocks;
    for (heap_links* l = large->prev; l != large;) {
        heap_links* prev = l->prev;
        free_large_block(as_large(l));
        l = prev;
    }
    // The pages and blocks carved from chunks go with their chunks.
    if (!CHUNKS_IN_USE) {
        for (int n = 1; n <= HEAP_SIZE_CLASSES; ++n) {
            heap_links* head = &active_heap.classes[n - 1].pages;
            for (heap_links* l = head->prev; l != head;) {
                heap_links* prev = l->prev;
                system_free(as_page(l), page_bytes(n));
                l = prev;
            }
        }
    }
    release_chunks();
    reset_heap();
    forget_printed_messages();
}

void reset_heap() {
    list_reset(&active_heap.large_blocks);
    for (heap_class_header& cls : active_heap.classes) {
        list_reset(&cls.pages);
        cls.hint = nullptr;
    }
    active_heap.supply = heap_chunk_supply{};
}

void save_heap(heap_state* kept) {
    if (kept == nullptr) return;
    *kept = active_heap;
    reset_heap();
}

void swap_in_heap(heap_state* kept) {
    if (kept == nullptr) return;
    std::swap(active_heap, *kept);
}

int heap_class_page_count(int size_class) {
    heap_class_header* cls = class_header(size_class);
    if (cls == nullptr) return 0;
    int count = 0;
    for (heap_links* l = cls->pages.next; l != &cls->pages; l = l->next)
        ++count;
    return count;
}

int heap_page_used(int size_class, int page_index) {
    heap_class_header* cls = class_header(size_class);
    if (cls == nullptr || page_index < 0) return -1;
    int index = 0;
    for (heap_links* l = cls->pages.next; l != &cls->pages; l = l->next, ++index)
        if (index == page_index) return int(as_page(l)->used);
    return -1;
}

int heap_hint_page_index(int size_class) {
    heap_class_header* cls = class_header(size_class);
    if (cls == nullptr || cls->hint == nullptr) return -1;
    int index = 0;
    for (heap_links* l = cls->pages.next; l != &cls->pages; l = l->next, ++index)
        if (as_page(l) == cls->hint) return index;
    return -1;
}

size_t heap_large_block_count() {
    ensure_heap_ready();
    size_t count = 0;
    for (heap_links* l = active_heap.large_blocks.next; l != &active_heap.large_blocks; l = l->next)
        ++count;
    count += active_heap.supply.held_blocks;
    for (const heap_chunk* chunk = active_heap.supply.chunks; chunk != nullptr; chunk = chunk->next)
        count -= chunk->foreign_freed_blocks;
    return count;
}

size_t heap_chunk_count() {
    return active_heap.supply.chunk_count;
}

size_t heap_spare_chunk_count() {
    return spare_count;
}

size_t heap_system_bytes() {
    return system_bytes;
}

size_t heap_system_peak_bytes() {
    return system_peak;
}

void heap_reset_system_peak() {
    system_peak = system_bytes;
}

void heap_set_system_limit(size_t limit) {
    system_limit = limit;
}
