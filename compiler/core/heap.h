// Pooled heap of the compiler: every record of a compilation is allocated here,
// zero-filled, and released as a whole at the end of the compilation.
//
// Requests of up to 80 bytes come from pages of equal-sized blocks, one page list per
// 8-byte size class; larger requests get a block of their own. The whole state of a heap
// sits in one global record (`active_heap`) and can be exchanged with a copy kept in a
// compiler context, so that the memory holding a finished result survives the release
// of the working memory.
#pragma once

#include <cstddef>
#include <cstdint>

struct compiler_context;

// A link of a circular doubly linked list; the empty list's head points at itself.
struct heap_links {
    heap_links* next;
    heap_links* prev;
};

// Header of one size class: its page list and the page last returned into.
struct heap_class_header {
    heap_links pages;
    heap_links* hint;
};

constexpr int HEAP_SIZE_CLASSES = 10;
constexpr uint32_t HEAP_LARGEST_SMALL_REQUEST = 8 * HEAP_SIZE_CLASSES;

// The whole state of one heap. Its list links point at the heads inside `active_heap`,
// so a copy held elsewhere is inert until it is swapped back in.
struct heap_state {
    heap_links large_blocks;
    heap_class_header classes[HEAP_SIZE_CLASSES]; // index 0 is size class 1
};

extern heap_state active_heap;

void* getmem(uint32_t size);
void freemem(void* block);
void* reallocmem(void* block, uint32_t size);
char* dupstr(const char* text);

void free_all_memory();
void reset_heap();
void save_heap(compiler_context* context);
void swap_in_heap(compiler_context* context);
void swap_result_heap();

// Typed convenience over getmem for plain records.
template <typename T>
T* new_record() {
    return static_cast<T*>(getmem(sizeof(T)));
}
