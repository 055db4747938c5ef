// PENDING: the pooled heap (size classes, pages, heap switching) replaces this
// pass-through to calloc, which never releases anything.
#include "compiler/core/heap.h"

#include <cstdlib>
#include <cstring>

#include "compiler/driver/message_catalogue.h"
#include "compiler/driver/messages.h"

heap_state active_heap;

void* getmem(uint32_t size) {
    void* p = std::calloc(1, size ? size : 1);
    if (!p) report_error(ERROR_FATAL, 0, 0, "%s", msg::C0122S);
    return p;
}
void freemem(void*) {}
void* reallocmem(void* block, uint32_t size) {
    void* p = getmem(size);
    (void)block;
    return p;
}
char* dupstr(const char* text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text) + 1;
    return static_cast<char*>(std::memcpy(getmem(uint32_t(n)), text, n));
}
void free_all_memory() {}
void reset_heap() {}
void save_heap(compiler_context*) {}
void swap_in_heap(compiler_context*) {}
void swap_result_heap() {}
