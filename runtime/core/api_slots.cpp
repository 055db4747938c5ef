// The keyed slots in which the value/type API keeps its data in the world, and their release
// when the world ends (release_api_slots, which the core's vyrterm reaches through the
// registered value services).
#include "runtime/core/api_frame.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/typed_contents.h"
#include "runtime/core/value_services.h"

void (*api_shared_set_release)(VyrGlobal* world, void* set) = nullptr;

namespace {

// A list node whose first word is the next node.
struct list_node {
    list_node* next;
};
// A node of the interned-word list: the next node and the block it holds.
struct block_node {
    block_node* next;
    void* block;
};

// Frees the nodes of a list.
void free_list(VyrGlobal* world, void* head) {
    for (auto* node = static_cast<list_node*>(head); node;) {
        list_node* next = node->next;
        vyrFreeMemory(world, node);
        node = next;
    }
}

// Frees a list of {next, block} nodes and their blocks.
void free_block_list(VyrGlobal* world, void* head) {
    for (auto* node = static_cast<block_node*>(head); node;) {
        block_node* next = node->next;
        vyrFreeMemory(world, node->block);
        vyrFreeMemory(world, node);
        node = next;
    }
}

// The services of a run-time whose value layer has registered nothing yet: only the release of
// the slots at vyrterm (link_value_api registers the full set, which releases them as well).
const VyrValueServices slot_release_services{nullptr, nullptr, release_api_slots};

} // namespace

void** api_slot(VyrGlobal* world, uint32_t key, bool create) {
    if (!world)
        return nullptr;
    auto** link = reinterpret_cast<ia_slot**>(&world->valueApi.cachedData);
    for (ia_slot* slot = *link; slot; slot = slot->next)
        if (slot->key == key)
            return &slot->value;
    if (!create)
        return nullptr;
    auto* slot = static_cast<ia_slot*>(vyrGetMemory(world, sizeof(ia_slot)));
    if (!slot)
        return nullptr;
    // What a world keeps is released when it ends.
    if (!value_services())
        register_value_services(&slot_release_services);
    *slot = ia_slot{*link, key, nullptr};
    *link = slot;
    return &slot->value;
}

void release_api_slots(VyrGlobal* world) {
    if (!world)
        return;
    auto* slot = static_cast<ia_slot*>(world->valueApi.cachedData);
    while (slot) {
        ia_slot* next = slot->next;
        switch (slot->key) {
        case 0:
        case IA_SLOT_PRINTED_TYPES:
        case IA_SLOT_REFERENCED_TYPES:
            free_list(world, slot->value);
            break;
        case IA_SLOT_INTERNED_WORDS:
            free_block_list(world, slot->value);
            break;
        case IA_SLOT_SHARED_BLOCKS:
            // The value layer installed the release when it made the set.
            if (api_shared_set_release)
                api_shared_set_release(world, slot->value);
            break;
        case IA_SLOT_LAST_ERROR_TEXT:
            vyrFreeMemory(world, slot->value);
            break;
        case IA_SLOT_TYPED_CONTENTS:
            typed_contents_release(world);
            break;
        default:
            break;
        }
        vyrFreeMemory(world, slot);
        slot = next;
    }
    world->valueApi.cachedData = nullptr;
    world->valueApi.errorCallback = nullptr;
    world->valueApi.unsetMarker = nullptr;
    // The free walk no longer asks the set that is gone.
    world->valueApi.isSharedBlock = nullptr;
    if (world->inner && world->inner->csvContext) {
        vyrFreeMemory(world, world->inner->csvContext);
        world->inner->csvContext = nullptr;
    }
}
