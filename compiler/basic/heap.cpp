// Pooled heap: size classes of small blocks kept in pages, large blocks of their own on
// one list, heap switching between the active heap and a context's kept heap.
//
// Every block handed out has two pointer-sized header words in front of it. For a small
// block the second word is the class mark -(class + 1) (-1 for the shared empty block);
// for a large block it is the prev link of the large-block list, a user-space address,
// which is never negative. The whole word is tested, so no address can pass for a mark.
#include "compiler/basic/heap.h"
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

namespace {

// Header of a large block. The list links are the two words in front of the block, as
// for a small block; the size (the last request, header excluded) and a spare word in
// front of them keep the block 16-byte aligned and let a grown block zero its new tail.
struct large_block_header {
    uint64_t size;
    uint64_t spare;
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
    heap_page* page = static_cast<heap_page*>(system_alloc(page_bytes(n), false));
    if (page == nullptr) out_of_memory();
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
    auto* header = static_cast<large_block_header*>(system_alloc(bytes, zeroed));
    if (header == nullptr) out_of_memory();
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
        system_free(page, page_bytes(n));
        cls.hint = nullptr;
        return;
    }
    cls.hint = page;
    if (page->links.next != insertion_point) {
        list_unlink(&page->links);
        list_insert_before(&page->links, insertion_point);
    }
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
    void* block = getmem_unzeroed(size);
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t STRETCH = uintptr_t(2) << 20;
    uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + STRETCH - 1) & ~(STRETCH - 1);
    uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size) & ~(STRETCH - 1);
    // Advice only: a refusal leaves the block as it is.
    if (end > begin) (void)madvise(reinterpret_cast<void*>(begin), size_t(end - begin), MADV_HUGEPAGE);
#endif
    return block;
}

void freemem(void* block) {
    if (block == nullptr) return;
    ensure_heap_ready();
    intptr_t word = second_word(block);
    if (!is_small_mark(word)) {
        large_block_header* header = large_header_of(block);
        list_unlink(&header->links);
        system_free(header, sizeof(large_block_header) + header->size);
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
        large_block_header* header = as_large(l);
        system_free(header, sizeof(large_block_header) + header->size);
        l = prev;
    }
    for (int n = 1; n <= HEAP_SIZE_CLASSES; ++n) {
        heap_links* head = &active_heap.classes[n - 1].pages;
        for (heap_links* l = head->prev; l != head;) {
            heap_links* prev = l->prev;
            system_free(as_page(l), page_bytes(n));
            l = prev;
        }
    }
    reset_heap();
    forget_printed_messages();
}

void reset_heap() {
    list_reset(&active_heap.large_blocks);
    for (heap_class_header& cls : active_heap.classes) {
        list_reset(&cls.pages);
        cls.hint = nullptr;
    }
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
    return count;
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
