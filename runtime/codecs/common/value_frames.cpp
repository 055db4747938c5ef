// The per-value frames of the OER and JSON families: the root of an encode, following a value
// held by pointer while encoding, and the allocation of a pointed value while decoding.
#include "runtime/codecs/common/value_frames.h"

#include <cstring>

#include "runtime/core/memory_manager.h"
#include "runtime/core/value_layout.h"

namespace {

// The inner record's request that decoded values go to blocks of the call (the XML decoders
// set it around nested decodes).
constexpr uint32_t ALLOCATE_APART = CV_DEFER_STATE_1;

} // namespace

void encode_root_frame(VyrGlobal* world, encode_frame* root, error_context_node* bottom, const ct_type_entry* type,
                       int32_t pdu, void* value, void* output) {
    *root = encode_frame{};
    root->context.outer = bottom;
    root->context.kind = FRAME_COMPONENT;
    root->value.world = world;
    uint32_t size = (type->type_flags & TF_POINTER) ? uint32_t(sizeof(void*)) : type->c_size;
    root->value.block = static_cast<unsigned char*>(world->memoryManager->mm_map_value(world, value, size));
    root->value.address = static_cast<unsigned char*>(value);
    root->value.extent = size;
    root->type = type;
    root->pdu = pdu;
    root->output = output;
    world->contextChain = &root->context;
}

bool encode_enter_pointer(encode_frame* f, uint32_t size) {
    unsigned char* pointed = static_cast<unsigned char*>(load_pointer(frame_value(f)));
    if (!pointed)
        return false;
    VyrGlobal* world = f->value.world;
    f->value.block = (f->flags & ENCODE_FRAME_DIRECT)
                         ? pointed
                         : static_cast<unsigned char*>(world->memoryManager->mm_map_address(
                               world, reinterpret_cast<uintptr_t>(f->value.address), pointed, size));
    f->value.address = pointed;
    f->value.offset = 0;
    f->value.extent = size;
    return true;
}

void encode_leave_pointer(encode_frame* f, const encode_value_part& saved) {
    unsigned char* pointed = f->value.address;
    f->value = saved;
    if (f->flags & ENCODE_FRAME_DIRECT)
        return;
    VyrGlobal* world = f->value.world;
    // The enclosing value is mapped again in place of the pointed one.
    f->value.block = static_cast<unsigned char*>(world->memoryManager->mm_map_address(
        world, reinterpret_cast<uintptr_t>(pointed), saved.address, saved.extent));
    if (!f->value.block)
        f->value.block = saved.block;
}

unsigned char* frame_slot(const decode_frame* f) {
    if (!f->block)
        return nullptr;
    return static_cast<unsigned char*>(f->world->memoryManager->mm_block_address(f->world, f->block)) + f->offset;
}

void* alloc_pointed_value(VyrGlobal* world, void* handle, uint32_t offset, uint32_t size) {
    const VyrMemoryManager* mm = world->memoryManager;
    auto* at = static_cast<unsigned char*>(mm->mm_block_address(world, handle)) + offset;
    if (size == 0) {
        store_pointer(at, nullptr);
        mm->mm_free_tracked(world, handle, 0);
        return nullptr;
    }
    void* block;
    if (world->inner && (world->inner->containedValueBits & ALLOCATE_APART)) {
        block = mm->mm_alloc_tracked(world, size);
        std::memset(mm->mm_block_address(world, block), 0, size);
    } else {
        block = mm->mm_alloc_value(world, size, 0);
    }
    void* address = mm->mm_block_address(world, block);
    store_pointer(at, address);
    mm->mm_free_tracked(world, handle, 0);
    return address;
}
