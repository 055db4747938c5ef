// The control-table builder's growable buffers, pointer slots and state.
#include "compiler/outputs/ctable_builder.h"

#include <cstring>

#include "compiler/basic/heap.h"

ctable_state ct;

void growbuf_start(growbuf* buffer) {
    if (buffer->started) return;
    buffer->data = static_cast<uint8_t*>(getmem(GROWBUF_INITIAL));
    buffer->used = 0;
    buffer->capacity = GROWBUF_INITIAL;
    buffer->increment = GROWBUF_INITIAL;
    buffer->started = true;
}

uint32_t growbuf_append(growbuf* buffer, const void* bytes, uint32_t size) {
    growbuf_start(buffer);
    if (size > buffer->capacity - buffer->used) {
        uint32_t grow = buffer->increment > size ? buffer->increment : buffer->increment + size;
        buffer->data = static_cast<uint8_t*>(reallocmem(buffer->data, buffer->capacity + grow));
        buffer->capacity += grow;
    }
    uint32_t offset = buffer->used;
    if (bytes != nullptr)
        std::memcpy(buffer->data + offset, bytes, size);
    else
        std::memset(buffer->data + offset, 0, size);
    buffer->used += size;
    return offset;
}

void* growbuf_at(const growbuf* buffer, uint32_t offset) {
    return buffer->data + offset;
}

void* growbuf_finish(growbuf* buffer) {
    if (!buffer->started) return nullptr;
    void* block = buffer->used == 0 ? reallocmem(buffer->data, sizeof(uintptr_t))
                                    : reallocmem(buffer->data, buffer->used);
    *buffer = growbuf{};
    return block;
}

void growbuf_drop(growbuf* buffer) {
    if (buffer->started) freemem(buffer->data);
    *buffer = growbuf{};
}

namespace {

// The pointer slots: a growing array in the compiler heap.
const void** slots = nullptr;
int32_t slot_count = 0;
int32_t slot_capacity = 0;

} // namespace

int32_t pointer_slot_new() {
    if (slot_count == slot_capacity) {
        int32_t capacity = slot_capacity == 0 ? 256 : slot_capacity * 2;
        slots = static_cast<const void**>(reallocmem(slots, uint32_t(capacity * sizeof(void*))));
        slot_capacity = capacity;
    }
    slots[slot_count] = nullptr;
    return slot_count++;
}

void pointer_slot_set(int32_t slot, const void* address) {
    if (slot >= 0 && slot < slot_count) slots[slot] = address;
}

const void* pointer_slot_get(int32_t slot) {
    return slot >= 0 && slot < slot_count ? slots[slot] : nullptr;
}

int32_t pointer_slot_count() {
    return slot_count;
}

void ctable_state_clear() {
    // The blocks belong to the compiler heap, which the compile result releases; a build
    // that starts after a reset of the heap must not touch the old addresses.
    ct = ctable_state{};
    ct.pdu_tag_list_start = -1;
    slots = nullptr;
    slot_count = 0;
    slot_capacity = 0;
}
