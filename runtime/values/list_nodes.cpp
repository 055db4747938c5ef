// The node chain of the linked list forms as the value editors change it (see list_nodes.h).
#include <cstring>

#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/list_nodes.h"
#include "runtime/values/value_editing.h"
#include "runtime/values/value_representation.h"
#include "runtime/values/whole_values.h"

bool kind_is_linked_list(uint32_t kind) {
    switch (kind) {
    case K_SET_OF_LINKED: case K_SEQUENCE_OF_LINKED: case K_SET_OF_DLINKED: case K_SEQUENCE_OF_DLINKED:
    case K_SET_OF_DLINKED_HEAD: case K_SEQUENCE_OF_DLINKED_HEAD:
        return true;
    default:
        return false;
    }
}

bool list_doubly_linked(uint32_t kind) {
    return kind == K_SET_OF_DLINKED || kind == K_SEQUENCE_OF_DLINKED || list_has_header(kind);
}

bool list_has_header(uint32_t kind) {
    return kind == K_SET_OF_DLINKED_HEAD || kind == K_SEQUENCE_OF_DLINKED_HEAD;
}

namespace {

void set_next(unsigned char* node, void* next) { store_pointer(node, next); }
void set_previous(unsigned char* node, void* previous) { store_pointer(node + sizeof(void*), previous); }

// The header's element count (kinds 76 and 77).
int32_t header_count(const linked_list& list) {
    int32_t count;
    std::memcpy(&count, list.form + offsetof(VyrListHeader, count), sizeof count);
    return count;
}
// Writes the header's last-node pointer and element count (kinds 76 and 77).
void set_header(const linked_list& list, void* last, int32_t count) {
    store_pointer(list.form + offsetof(VyrListHeader, last), last);
    std::memcpy(list.form + offsetof(VyrListHeader, count), &count, sizeof count);
}

// The last node of the chain starting at `node`.
unsigned char* chain_end(unsigned char* node) {
    while (node) {
        auto* next = static_cast<unsigned char*>(list_node_next(node));
        if (!next)
            return node;
        node = next;
    }
    return nullptr;
}

} // namespace

unsigned char* chain_first(const linked_list& list) {
    return static_cast<unsigned char*>(load_pointer(list.form));
}

unsigned char* chain_node(const linked_list& list, uint64_t i, unsigned char** before) {
    unsigned char* previous = nullptr;
    unsigned char* node = chain_first(list);
    for (uint64_t k = 0; node && k < i; ++k) {
        previous = node;
        node = static_cast<unsigned char*>(list_node_next(node));
    }
    if (before)
        *before = previous;
    return node;
}

uint64_t chain_length(const linked_list& list) {
    uint64_t n = 0;
    for (unsigned char* node = chain_first(list); node; node = static_cast<unsigned char*>(list_node_next(node)))
        ++n;
    return n;
}

unsigned char* chain_new_node(const linked_list& list) {
    size_t size = list_node_size(list.type);
    auto* node = static_cast<unsigned char*>(vyrGetMemory(list.world, size));
    if (node)
        std::memset(node, 0, size);
    return node;
}

void chain_link(const linked_list& list, unsigned char* after, unsigned char* first, unsigned char* last,
                uint64_t n) {
    bool doubly = list_doubly_linked(list.type->kind);
    unsigned char* next = after ? static_cast<unsigned char*>(list_node_next(after)) : chain_first(list);
    set_next(last, next);
    if (after)
        set_next(after, first);
    else
        store_pointer(list.form, first);
    if (doubly) {
        set_previous(first, after);
        if (next)
            set_previous(next, last);
    }
    if (list_has_header(list.type->kind)) {
        void* tail = next ? load_pointer(list.form + offsetof(VyrListHeader, last)) : last;
        set_header(list, tail, header_count(list) + int32_t(n));
    }
}

void chain_unlink(const linked_list& list, unsigned char* before, unsigned char* first, unsigned char* last,
                  uint64_t n) {
    auto* next = static_cast<unsigned char*>(list_node_next(last));
    if (before)
        set_next(before, next);
    else
        store_pointer(list.form, next);
    if (list_doubly_linked(list.type->kind)) {
        if (next)
            set_previous(next, before);
        set_previous(first, nullptr);
    }
    set_next(last, nullptr);
    if (list_has_header(list.type->kind)) {
        void* tail = next ? load_pointer(list.form + offsetof(VyrListHeader, last)) : before;
        set_header(list, tail, header_count(list) - int32_t(n));
    }
}

void chain_free(const linked_list& list, unsigned char* first) {
    VyrGlobal* world = list.world;
    if (!first)
        return;
    if (world->valueApi.optionBits & IA_EDIT_RESET_ONLY) {
        for (unsigned char* node = first; node;) {
            auto* next = static_cast<unsigned char*>(list_node_next(node));
            vyrFreeMemory(world, node);
            node = next;
        }
        return;
    }
    // A list value of its own: a head block (or a header) that holds the chain.
    const ct_type_entry* type = list.type;
    size_t size = type->c_size > sizeof(VyrListHeader) ? type->c_size : sizeof(VyrListHeader);
    auto* head = static_cast<unsigned char*>(vyrGetMemory(world, size));
    if (!head) {
        api_raise_error(world, 1, nullptr, nullptr);
        return;
    }
    std::memset(head, 0, size);
    store_pointer(head, first);
    if (list_has_header(type->kind)) {
        uint64_t n = 0;
        for (unsigned char* node = first; node; node = static_cast<unsigned char*>(list_node_next(node)))
            ++n;
        linked_list own{world, type, head};
        set_header(own, chain_end(first), int32_t(n));
    }
    void* value = head;
    if (wrap_in_pointer(world, type, &value) != 0) {
        vyrFreeMemory(world, head);
        api_raise_error(world, 1, nullptr, nullptr);
        return;
    }
    uint32_t saved = world->extendedFlags;
    announce_shared_blocks(world);
    vyrIaFreeValue(world, type, value);
    world->extendedFlags = saved;
}
