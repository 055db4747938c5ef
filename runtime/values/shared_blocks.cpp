// The world's shared-block set: the registry of blocks that belong to more than one value (a
// value stored by the editors without being handed over), which the free walk leaves in place
// while the set is announced. A hash set of addresses with chained buckets, kept in API slot 2
// and freed with the API's other world data. Also the process-wide relation-value list of the
// printer with resolved relations, and the position of an object in an object set.
#include <array>
#include <cstring>

#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/values/info_objects.h"
#include "runtime/values/value_representation.h"
#include "runtime/values/whole_values.h"

namespace {

// The CRC-32 table of polynomial 0x04C11DB7, most significant bit first (not reflected).
constexpr std::array<uint32_t, 256> make_crc_table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t v = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            v = (v & 0x80000000u) ? (v << 1) ^ 0x04C11DB7u : v << 1;
        table[i] = v;
    }
    return table;
}
constexpr std::array<uint32_t, 256> crc_table = make_crc_table();
static_assert(crc_table[1] == 0x04C11DB7u && crc_table[128] == 0x690CE0EEu, "CRC-32 table");

// The bucket head of an address.
shared_block_node** bucket_of(const shared_block_set* set, const void* address) {
    return &set->buckets[shared_block_hash(address) & set->mask];
}

// Doubles the bucket array and moves every node to the head of its new bucket. False (the set
// unchanged) when the new array cannot be allocated.
bool grow(VyrGlobal* world, shared_block_set* set) {
    uint32_t count = set->bucket_count * 2;
    if (count < set->bucket_count)
        return false;
    auto* buckets = static_cast<shared_block_node**>(vyrGetMemory(world, count * sizeof(shared_block_node*)));
    if (!buckets)
        return false;
    std::memset(buckets, 0, count * sizeof(shared_block_node*));
    shared_block_node** old = set->buckets;
    uint32_t old_count = set->bucket_count;
    set->buckets = buckets;
    set->bucket_count = count;
    set->mask = count - 1;
    set->shift += 1;
    set->limit = 4 * count;
    for (uint32_t i = 0; i < old_count; ++i) {
        for (shared_block_node* node = old[i]; node;) {
            shared_block_node* next = node->next;
            shared_block_node** head = bucket_of(set, node->block);
            node->next = *head;
            *head = node;
            node = next;
        }
    }
    vyrFreeMemory(world, old);
    return true;
}

} // namespace

uint32_t shared_block_hash(const void* address) {
    unsigned char bytes[sizeof address];
    std::memcpy(bytes, &address, sizeof address);
    uint32_t crc = 0;
    for (unsigned char b : bytes)
        crc = (crc << 8) ^ crc_table[((crc >> 24) ^ b) & 0xFF];
    return crc;
}

shared_block_set* shared_set_create(VyrGlobal* world, uint32_t bucket_count) {
    if (bucket_count < SHARED_SET_MIN_BUCKETS || (bucket_count & (bucket_count - 1)) != 0 ||
        bucket_count > 0x40000000u)
        return nullptr;
    auto* set = static_cast<shared_block_set*>(vyrGetMemory(world, sizeof(shared_block_set)));
    if (!set)
        return nullptr;
    auto* buckets = static_cast<shared_block_node**>(vyrGetMemory(world, bucket_count * sizeof(shared_block_node*)));
    if (!buckets) {
        vyrFreeMemory(world, set);
        return nullptr;
    }
    std::memset(buckets, 0, bucket_count * sizeof(shared_block_node*));
    uint32_t shift = 0;
    while ((1u << shift) < bucket_count)
        ++shift;
    *set = shared_block_set{buckets, bucket_count, 4 * bucket_count, 0, bucket_count - 1, shift};
    return set;
}

bool shared_set_add(VyrGlobal* world, shared_block_set* set, const void* address) {
    if (!set)
        return false;
    auto* node = static_cast<shared_block_node*>(vyrGetMemory(world, sizeof(shared_block_node)));
    if (!node)
        return false;
    // Reaching the limit doubles the buckets; a set that cannot grow keeps its chains longer.
    if (set->entry_count + 1 >= set->limit)
        grow(world, set);
    set->entry_count += 1;
    shared_block_node** head = bucket_of(set, address);
    *node = shared_block_node{*head, address};
    *head = node;
    return true;
}

bool shared_set_contains(VyrGlobal*, const shared_block_set* set, const void* address) {
    if (!set)
        return false;
    for (const shared_block_node* node = *bucket_of(set, address); node; node = node->next)
        if (node->block == address)
            return true;
    return false;
}

void shared_set_destroy(VyrGlobal* world, shared_block_set* set) {
    if (!set)
        return;
    for (uint32_t i = 0; i < set->bucket_count; ++i) {
        for (shared_block_node* node = set->buckets[i]; node;) {
            shared_block_node* next = node->next;
            vyrFreeMemory(world, node);
            node = next;
        }
    }
    vyrFreeMemory(world, set->buckets);
    vyrFreeMemory(world, set);
}

void release_shared_set(VyrGlobal* world, void* set) {
    shared_set_destroy(world, static_cast<shared_block_set*>(set));
}

shared_block_set* world_shared_set(VyrGlobal* world) {
    void** slot = api_slot(world, IA_SLOT_SHARED_BLOCKS, false);
    return slot ? static_cast<shared_block_set*>(*slot) : nullptr;
}

bool is_shared_block(VyrGlobal* world, const void* address) {
    return shared_set_contains(world, world_shared_set(world), address);
}

void share_block(VyrGlobal* world, const void* address) {
    if (!world || !address)
        return;
    void** slot = api_slot(world, IA_SLOT_SHARED_BLOCKS, true);
    if (!slot) {
        api_raise_error(world, 1, nullptr, nullptr);
        return;
    }
    auto* set = static_cast<shared_block_set*>(*slot);
    if (!set) {
        set = shared_set_create(world, SHARED_SET_MIN_BUCKETS);
        if (!set) {
            api_raise_error(world, 1, nullptr, nullptr);
            return;
        }
        *slot = set;
        // From now on the free walk asks the set whether a block is shared, and the release of
        // the API's slots frees the set.
        world->valueApi.isSharedBlock = is_shared_block;
        api_shared_set_release = release_shared_set;
    }
    if (shared_set_contains(world, set, address))
        return;
    if (!shared_set_add(world, set, address))
        api_raise_error(world, 1, nullptr, nullptr);
}

namespace {

void share_form(VyrGlobal* world, const ct_type_entry* type, const unsigned char* form);

// Registers the blocks of the value in `slot` of `type`.
void share_slot(VyrGlobal* world, const ct_type_entry* type, const void* slot) {
    if (!slot)
        return;
    if (type->type_flags & TF_POINTER) {
        // The free walk leaves a shared held block whole, contents included.
        share_block(world, load_pointer(slot));
        return;
    }
    share_form(world, type, static_cast<const unsigned char*>(slot));
}

const ct_type_entry* type_at(VyrGlobal* world, uint32_t index) { return &world->controlTable->type_table[index]; }

// Registers the blocks that a value form owns.
void share_form(VyrGlobal* world, const ct_type_entry* type, const unsigned char* form) {
    const control_table* table = world->controlTable;
    uint32_t kind = type->kind;
    if (segment_kind(kind)) {
        // A shared first node keeps the whole chain.
        share_block(world, load_pointer(form));
        return;
    }
    switch (kind) {
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        if (encoded_oid_is_inline(type))
            return;
        [[fallthrough]];
    case K_BIT_STRING_POINTER:
    case K_ANY_POINTER:
    case K_OCTET_STRING_POINTER:
    case K_CHAR_STRING_POINTER:
    case K_OID_ARCS_POINTER:
    case K_BMP_STRING: case K_UNIVERSAL_STRING: case K_HUGE_INTEGER:
        share_block(world, load_pointer(form + type->optional_count));
        return;
    case K_SET: case K_SEQUENCE: case K_CLASS: case K_EMBEDDED_PDV: case K_CHARACTER_STRING:
        for (uint32_t i = 0; i < type->count; ++i) {
            // Removed and absent components own nothing.
            component_presence presence = structure_component_presence(table, type, form, i);
            if (presence == component_presence::removed || presence == component_presence::absent)
                continue;
            const ct_field_entry& field = table->field_table[type->first_index + i];
            share_slot(world, type_at(world, field.type_index), form + field.offset);
        }
        return;
    case K_CONTENTS_CONSTRAINED: {
        const ct_field_entry* encoded = contained_encoded_field(table, type);
        if (encoded)
            share_slot(world, type_at(world, encoded->type_index), form + encoded->offset);
        const ct_field_entry* decoded_field = contained_decoded_field(table, type);
        void* decoded = contained_decoded_value(table, type, form);
        if (decoded_field && decoded) {
            share_block(world, decoded);
            share_slot(world, type_at(world, decoded_field->type_index), decoded);
        }
        return;
    }
    case K_CHOICE: {
        const ct_field_entry* field = choice_alternative(table, type, form);
        if (field && !field_is_removed(field->field_flags))
            share_slot(world, type_at(world, field->type_index), form + type->optional_count);
        return;
    }
    case K_SET_OF_INLINE: case K_SEQUENCE_OF_INLINE: {
        const ct_type_entry* element = type_at(world, type->first_index);
        uint64_t n = list_element_count(type, form);
        for (uint64_t i = 0; i < n; ++i)
            share_slot(world, element, list_element(type, form, i));
        return;
    }
    case K_SET_OF_POINTER: case K_SEQUENCE_OF_POINTER:
        // A shared array keeps its elements whole.
        share_block(world, load_pointer(form + type->optional_count));
        return;
    case K_SET_OF_LINKED: case K_SEQUENCE_OF_LINKED: case K_SET_OF_DLINKED: case K_SEQUENCE_OF_DLINKED:
    case K_SET_OF_DLINKED_HEAD: case K_SEQUENCE_OF_DLINKED_HEAD: {
        const ct_type_entry* element = type_at(world, type->first_index);
        for (auto* node = static_cast<unsigned char*>(list_first_node(type, form)); node;
             node = static_cast<unsigned char*>(list_node_next(node))) {
            share_block(world, node);
            share_slot(world, element, node + type->optional_count);
        }
        return;
    }
    case K_OPEN_TYPE: case K_OPEN_TYPE_DEFERRED: case K_OPEN_TYPE_HANDLE: {
        open_type_parts parts{};
        if (read_open_type(type, form, &parts)) {
            share_block(world, parts.decoded);
            share_block(world, parts.encoding);
        }
        return;
    }
    case K_REAL_MIXED:
        if (get_uint_sized(form, type->aux_word) == 1)
            share_block(world, load_pointer(form + type->optional_count));
        return;
    default:
        return;
    }
}

} // namespace

void share_value_blocks(VyrGlobal* world, const ct_type_entry* type, const void* value) {
    if (!world || !world->controlTable || !type || !value)
        return;
    share_slot(world, type, value);
}

void announce_shared_blocks(VyrGlobal* world) {
    shared_block_set* set = world_shared_set(world);
    if (set && set->entry_count > 0)
        world->extendedFlags |= XF_SHARED_BLOCKS;
}

// ---- Relation-value list --------------------------------------------------------------------

relation_value_entry* relation_value_list = nullptr;

bool push_relation_value(VyrGlobal* world, const void* key, void* value) {
    auto* e = static_cast<relation_value_entry*>(vyrGetMemory(world, sizeof(relation_value_entry)));
    if (!e)
        return false;
    *e = relation_value_entry{relation_value_list, key, value};
    relation_value_list = e;
    return true;
}

void free_relation_list(VyrGlobal* world) {
    for (relation_value_entry* e = relation_value_list; e;) {
        relation_value_entry* next = e->next;
        vyrFreeMemory(world, e);
        e = next;
    }
    relation_value_list = nullptr;
}

void* find_relation_value(VyrGlobal*, const void* key) {
    for (relation_value_entry* e = relation_value_list; e; e = e->next)
        if (e->key == key)
            return e->value;
    return nullptr;
}

int32_t object_index_in_set(VyrGlobal* world, uint32_t set, const void* object) {
    int32_t i = 0;
    for (const ct_object_node* node = vyrIaGetObjectSetObjects(world, set); node; node = node->next, ++i)
        if (node->value == object)
            return i;
    return -1;
}
