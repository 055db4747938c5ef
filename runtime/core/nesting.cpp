// Nesting limits, temporary values, deferred regions and the decoder-input bracket.
#include "runtime/core/nesting.h"

#include <cstring>

#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_internal.h"
#include "runtime/core/memory_manager.h"

void string_nesting_enter(VyrGlobal* world) {
    VyrInnerGlobal* inner = world->inner;
    if (!inner || inner->nestingLimitStrings == 0)
        return;
    if (++inner->call.stringNestingDepth > inner->nestingLimitStrings)
        raise_error(world, MSG_STRING_NESTING, nullptr);
}

void string_nesting_leave(VyrGlobal* world) {
    VyrInnerGlobal* inner = world->inner;
    if (inner && inner->nestingLimitStrings != 0)
        inner->call.stringNestingDepth--;
}

void nesting_limit_passed(VyrGlobal* world) {
    raise_error(world, MSG_VALUE_NESTING, nullptr);
}

void nesting_reset(VyrGlobal* world) {
    nesting_reset_inline(world);
}

int32_t temp_value_add(VyrGlobal* world, int32_t number, void* value) {
    auto* node = static_cast<VyrTempValue*>(vyrGetMemory(world, sizeof(VyrTempValue)));
    if (!node)
        return 8;
    node->next = world->temporaryValues;
    node->pduNumber = number;
    node->value = value;
    world->temporaryValues = node;
    return 0;
}

void free_temp_values(VyrGlobal* world, bool free_contents) {
    const VyrMemoryManager* mm = world->memoryManager;
    while (VyrTempValue* node = world->temporaryValues) {
        if (free_contents && node->value && mm) {
            uint32_t flags = world->decodingFlags;
            if (node->pduNumber == -1) {
                world->decodingFlags |= SMART_POINTER;
                if (world->operation != OP_ENCODE)
                    mm->mm_free_pointer(world, node->value);
                else
                    mm->mm_free_buffer(world, node->value);
            } else {
                world->decodingFlags &= ~SMART_POINTER;
                mm->mm_free_buffer(world, node->value);
            }
            world->decodingFlags = flags;
        }
        world->temporaryValues = node->next;
        vyrFreeMemory(world, node);
    }
}

void free_deferred_values(VyrGlobal* world) {
    VyrInnerGlobal* inner = world->inner;
    if (!inner)
        return;
    const VyrMemoryManager* mm = world->memoryManager;
    for (VyrDeferredRegion* node = inner->call.deferredRegions; node;) {
        VyrDeferredRegion* next = node->next;
        if (node->data && node->length)
            std::memset(static_cast<unsigned char*>(node->data) + node->offset, 0, node->length);
        if (mm) {
            // The encoding's octets go with the cleared string; with keep flag 0 the value
            // block and the node stay with the memory manager.
            release_value_block(world, node->octets);
            mm->mm_free_tracked(world, node->data, 0);
            mm->mm_free_tracked(world, node, 0);
        }
        node = next;
    }
    inner->call.deferredRegions = nullptr;
    inner->containedValueBits &= ~(CV_DEFER_STATE_1 | CV_CONTAINED | CV_DEFER_STATE_10000);
}

namespace {

// Whether `block` is the data of one of the memory manager's tracked blocks (found by address
// alone: nothing in front of a block that may be no tracked block is read).
bool is_tracked_block(const VyrMemoryState& mm, const void* block) {
    uintptr_t header = mm.trackedHeader ? mm.trackedHeader : 8;
    uintptr_t start = reinterpret_cast<uintptr_t>(block) - header;
    for (uint32_t i = 0; mm.trackedBlocks && i < mm.trackedCount; ++i)
        if (reinterpret_cast<uintptr_t>(mm.trackedBlocks[i]) == start)
            return true;
    return false;
}

} // namespace

void release_value_block(VyrGlobal* world, void* block) {
    VyrMemoryState& mm = world->mm;
    if (!block || mm.callerMode)
        return;
    if (mm_live_mark(world, reinterpret_cast<VyrHandle>(block))) {
        world->memoryManager->mm_free_pointer(world, block);
        return;
    }
    // A tracked block (temporary storage of the decode) stays with the manager, which frees it
    // when the call ends.
    if (is_tracked_block(mm, block))
        return;
    if (VyrMmAllocList* list = mm.allocList) {
        for (uint32_t i = 0; i < list->count; ++i) {
            if (list->entries[i].block == block) {
                list->entries[i] = list->entries[list->count - 1];
                list->count--;
                break;
            }
        }
    }
    world->blockFree(world, block);
}

unsigned char* decoder_input_begin(VyrGlobal* world, unsigned char** data, int32_t* length) {
    VyrInnerGlobal* inner = world->inner;
    if (inner && !inner->nestedCall && (world->decodingFlags & COMPRESS)) {
        inner->call.savedInput = *data;
        inner->call.savedInputLength = *length;
    }
    if (inner)
        inner->containedValueBits |= CV_INPUT_OPEN;
    return world->memoryManager->mm_begin_decode_input(world, *data, length);
}

int32_t decoder_input_end(VyrGlobal* world, unsigned char** data, int32_t consumed) {
    VyrInnerGlobal* inner = world->inner;
    int32_t result = consumed;
    bool called = false;
    if (inner && (inner->containedValueBits & CV_INPUT_OPEN)) {
        inner->containedValueBits &= ~CV_INPUT_OPEN;
        result = world->memoryManager->mm_end_decode_input(world, data, consumed);
        called = true;
    }
    if (inner && !inner->nestedCall && inner->call.pendingInput) {
        if (called)
            world->decodingFlags |= COMPRESS;
        *data = inner->call.pendingInput;
        inner->call.pendingInput = nullptr;
        result = inner->call.pendingInputLength;
    }
    return result;
}
