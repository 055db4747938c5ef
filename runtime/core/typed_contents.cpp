// The typed values of ANY octets that the value-notation reader made from `Type : value`: kept
// per world, keyed by the octets' block, with a copy of the octets so that a block address
// that a later value takes again never stands for the wrong value.
#include "runtime/core/typed_contents.h"

#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "runtime/core/api_frame.h"
#include "runtime/core/contained_values.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"

namespace {

// One typed value: the PDU and its value, and the octets it was stored as with their rules.
struct typed_entry {
    int32_t pdu;
    int32_t rules;
    void* value;
    std::vector<unsigned char> octets;
};

// A value whose block went: freed outside the free walk.
struct retired_value {
    int32_t pdu;
    void* value;
};

struct typed_contents_set {
    std::unordered_map<const void*, typed_entry> entries;
    std::vector<retired_value> retired;
};

typed_contents_set* set_of(const VyrGlobal* world) {
    return static_cast<typed_contents_set*>(world->valueApi.typedContents);
}

// Frees a kept value as a value of its PDU (PDU numbers, whatever the call in progress uses).
void free_kept(VyrGlobal* world, int32_t pdu, void* value) {
    if (!value)
        return;
    uint32_t extended = world->extendedFlags;
    world->extendedFlags &= ~XF_TYPE_INDEX;
    VyrFreePDU(world, pdu, value);
    world->extendedFlags = extended;
}

void free_retired(VyrGlobal* world, typed_contents_set* set) {
    std::vector<retired_value> retired;
    retired.swap(set->retired);
    for (const retired_value& r : retired)
        free_kept(world, r.pdu, r.value);
}

// The entry kept for the octets at `octets` (`length`) when they are still the octets it was
// kept with, else null.
const typed_entry* entry_for(const VyrGlobal* world, const unsigned char* octets, uint64_t length) {
    const typed_contents_set* set = set_of(world);
    if (!set || !octets)
        return nullptr;
    auto found = set->entries.find(octets);
    if (found == set->entries.end())
        return nullptr;
    const typed_entry& e = found->second;
    if (e.octets.size() != length || std::memcmp(e.octets.data(), octets, size_t(length)) != 0)
        return nullptr;
    return &e;
}

// Whether the typed value of `e`, encoded under the world's rules, gives the `length` octets at
// `other`.
// A comparison asks: an encode that fails answers no, and leaves the world's message and last
// return code as they were.
bool encodes_to(VyrGlobal* world, const typed_entry& e, const unsigned char* other, uint64_t length) {
    std::vector<char> message(world->message, world->message + VYR_MESSAGE_SIZE);
    const int32_t last = world->lastReturnCode;
    VyrBuf encoding{0, nullptr};
    bool same = false;
    try {
        encode_nested_value(world, e.pdu, e.value, &encoding);
        same = uint64_t(encoding.length) == length &&
               (length == 0 || std::memcmp(encoding.value, other, size_t(length)) == 0);
    } catch (const VyrError&) {
        same = false;
    }
    if (encoding.value)
        world_free(world, encoding.value);
    std::memcpy(world->message, message.data(), VYR_MESSAGE_SIZE);
    world->lastReturnCode = last;
    return same;
}

} // namespace

bool typed_contents_keep(VyrGlobal* world, const unsigned char* octets, uint32_t length, int32_t rules, int32_t pdu,
                         void* value) {
    if (!world || !octets)
        return false;
    typed_contents_set* set = set_of(world);
    if (!set) {
        // The slot has the set released with the world's other API data.
        void** slot = api_slot(world, IA_SLOT_TYPED_CONTENTS, true);
        if (!slot)
            return false;
        set = new (std::nothrow) typed_contents_set;
        if (!set)
            return false;
        *slot = set;
        world->valueApi.typedContents = set;
    }
    free_retired(world, set);
    try {
        typed_entry e{pdu, rules, value, std::vector<unsigned char>(octets, octets + length)};
        auto placed = set->entries.insert_or_assign(octets, typed_entry{});
        std::swap(placed.first->second, e);
        // A value kept before for the same block (which a value freed without the walk left).
        if (e.value)
            free_kept(world, e.pdu, e.value);
    } catch (const std::bad_alloc&) {
        set->entries.erase(octets);
        return false;
    }
    return true;
}

bool typed_contents_encoding(VyrGlobal* world, const unsigned char* octets, uint64_t length, VyrBuf* out) {
    const typed_entry* e = entry_for(world, octets, length);
    if (!e || !e->value || e->rules == world->encodingRules)
        return false;
    encode_nested_value(world, e->pdu, e->value, out);
    return true;
}

bool typed_contents_open_encoding(VyrGlobal* world, const unsigned char* octets, uint64_t length, int32_t pdu,
                                  void* decoded, VyrBuf* out) {
    const typed_entry* e = entry_for(world, octets, length);
    if (!e || !decoded || e->rules == world->encodingRules)
        return false;
    encode_nested_value(world, pdu, decoded, out);
    return true;
}

int32_t typed_contents_compare(VyrGlobal* world, const unsigned char* a, uint64_t a_length, const unsigned char* b,
                               uint64_t b_length) {
    const typed_entry* left = entry_for(world, a, a_length);
    const typed_entry* right = entry_for(world, b, b_length);
    if (left && left->value && !right && left->rules != world->encodingRules && encodes_to(world, *left, b, b_length))
        return 0;
    if (right && right->value && !left && right->rules != world->encodingRules && encodes_to(world, *right, a, a_length))
        return 0;
    return 1;
}

void typed_contents_forget(VyrGlobal* world, const void* block) {
    typed_contents_set* set = set_of(world);
    if (!set || !block)
        return;
    auto found = set->entries.find(block);
    if (found == set->entries.end())
        return;
    try {
        set->retired.push_back(retired_value{found->second.pdu, found->second.value});
    } catch (const std::bad_alloc&) {
        // The value stays unreleased rather than freed inside the walk.
    }
    set->entries.erase(found);
}

void typed_contents_release(VyrGlobal* world) {
    typed_contents_set* set = set_of(world);
    if (!set)
        return;
    // The set goes from the world first: the frees below must not find it.
    world->valueApi.typedContents = nullptr;
    for (auto& [octets, e] : set->entries) {
        (void)octets;
        set->retired.push_back(retired_value{e.pdu, e.value});
    }
    set->entries.clear();
    for (const retired_value& r : set->retired)
        free_kept(world, r.pdu, r.value);
    delete set;
}
