// The registry's same-text index: the nodes of one bucket that hold one text form a
// chain, and every comparison of the registry (conflicts, qualification, numbering)
// walks the chain of the node's text instead of its whole bucket. A chain keeps its
// fields and its other nodes in two lists, the fields of one owner in a third, and the
// nodes of one slot are linked across chains, so that a comparison visits only the nodes
// it can concern: a field meets the fields of other structures only by their slot.
// Inactive nodes are passed over through skip links where a walk ignores them. Every
// walk returns its nodes in the order of the bucket list, newest first.
#include <cstdint>
#include <cstring>
#include <vector>

#include "compiler/basic/compat_flags.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/naming/name_registry.h"
#include "compiler/naming/name_registry_state.h"

namespace {

bool is_field(const name_node* node) {
    return node->kind == NAME_FIELD;
}

// Constants and reserved words conflict with fields of any structure.
bool meets_every_field(const name_node* node) {
    return node->kind == NAME_CONSTANT || node->kind == NAME_RESERVED;
}

// Hashes of the index's keys.
size_t mix(size_t a, size_t b) {
    return (a * 0x9E3779B97F4A7C15ull) ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
}
// The hash of a chain's key from the name_hash of its text, its bucket (below 2^15) and
// its table.
size_t chain_hash(bool secondary, int32_t bucket, uint32_t text_hash) {
    return mix(text_hash, size_t(uint32_t(bucket)) | (secondary ? size_t(1) << 16 : 0));
}
size_t pointer_hash(const void* a, const void* b) {
    return mix(reinterpret_cast<uintptr_t>(a) >> 3, reinterpret_cast<uintptr_t>(b) >> 3);
}
size_t slot_hash(const name_node* newest) {
    return pointer_hash(newest->slot, nullptr);
}

// The place in the owner set of the owner list of a chain and an owner, or none (always
// none for a chain whose fields have one owner).
name_node** owner_place(const name_chain* chain, const gen_type* owner) {
    if (!chain->many_owners) return nullptr;
    return registry.owners.find(pointer_hash(chain, owner),
                                [&](const name_node* n) { return n->chain == chain && n->owner == owner; });
}

// Makes a field the newest of its owner's list in the chain, whose newest field before it
// was `previous`; returns the next older field of that owner. In place in link_newest.
[[gnu::always_inline]] inline name_node* push_owner_list(name_chain* chain, name_node* previous,
                                                         name_node* node) {
    if (!chain->many_owners) {
        if (previous == nullptr || chain->field_owner == node->owner) {
            chain->field_owner = node->owner;
            return previous;
        }
        // A second owner: the list of the first one, the field list so far, goes into the
        // set.
        *registry.owners.add(pointer_hash(chain, chain->field_owner)) = previous;
        chain->many_owners = true;
    }
    bool found = false;
    name_node** owner = registry.owners.find_or_add(
        pointer_hash(chain, node->owner),
        [&](const name_node* n) { return n->chain == chain && n->owner == node->owner; }, &found);
    name_node* older = found ? *owner : nullptr;
    *owner = node;
    return older;
}

// Links a node into its chain's lists as the newest node of its class. In place in
// chain_insert, which runs for every new node.
[[gnu::always_inline]] inline void link_newest(name_chain* chain, name_node* node) {
    node->chain = chain;
    if (is_field(node)) {
        name_node* previous = chain->newest_field;
        node->same_next = previous;
        node->cross_next = chain->newest_other;
        chain->newest_field = node;
        node->owner_next = push_owner_list(chain, previous, node);
    } else {
        node->same_next = chain->newest_other;
        node->cross_next = chain->newest_field;
        node->owner_next = nullptr;
        chain->newest_other = node;
    }
    node->live_next = node->same_next;
    if ((node->flags & NAME_BY_DIRECTIVE) != 0) chain->directive_names = registry.directive_names = true;
}

// Takes the owner lists of the chain's fields out of the index.
void forget_owner_lists(const name_chain* chain) {
    if (!chain->many_owners) return;
    for (name_node* f = chain->newest_field; f != nullptr; f = f->same_next)
        if (name_node** owner = owner_place(chain, f->owner)) *owner = registry.owners.tombstone();
}

// Links the chain again from its bucket (after a text changed in place or a field's owner
// changed).
void relink_chain(name_chain* chain) {
    forget_owner_lists(chain);
    name_node** table = chain->secondary ? registry.secondary : registry.main;
    std::vector<name_node*> members; // bucket order, newest first
    for (name_node* x = table != nullptr ? table[chain->bucket] : nullptr; x != nullptr; x = x->bucket_next)
        if (std::strcmp(x->text, chain->text) == 0) members.push_back(x);
    chain->newest_field = chain->newest_other = nullptr;
    chain->directive_names = false;
    chain->many_owners = false;
    chain->field_owner = nullptr;
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        link_newest(chain, *it);
}

// The chain of a bucket and a text (of `length` characters, whose name_hash is
// `text_hash`), made when `add` is set (else none when absent).
name_chain* chain_slot(bool secondary, int32_t bucket, const char* text, size_t length, uint32_t text_hash, bool add) {
    size_t hash = chain_hash(secondary, bucket, text_hash);
    auto same = [&](const name_chain* c) {
        return c->bucket == bucket && c->secondary == secondary && c->text_hash == text_hash &&
               c->text_length == length && std::memcmp(c->text, text, length) == 0;
    };
    if (!add) {
        name_chain** place = registry.chains.find(hash, same);
        return place != nullptr ? *place : nullptr;
    }
    bool found = false;
    name_chain** place = registry.chains.find_or_add(hash, same, &found);
    if (found) return *place;
    // Every field is set here: the record is not zeroed first.
    auto* chain = static_cast<name_chain*>(registry_record_unzeroed(sizeof(name_chain)));
    chain->text = text;
    chain->text_hash = text_hash;
    chain->text_length = uint32_t(length);
    chain->bucket = bucket;
    chain->secondary = secondary;
    chain->directive_names = false;
    chain->many_owners = false;
    chain->field_owner = nullptr;
    chain->newest_field = nullptr;
    chain->newest_other = nullptr;
    chain->qualified = nullptr;
    *place = chain;
    return chain;
}

} // namespace

char* registry_text_in_new_block(size_t size) {
    constexpr size_t BLOCK = 16384 - 64;
    if (size > BLOCK / 4) return static_cast<char*>(getmem_unzeroed(uint32_t(size)));
    registry.text_next = static_cast<char*>(getmem_unzeroed(uint32_t(BLOCK)));
    registry.text_end = registry.text_next + BLOCK;
    char* text = registry.text_next;
    registry.text_next += size;
    return text;
}

void* registry_record_in_new_block(size_t size) {
    // Small blocks for the usual registry; past the first few MiB (a large specification,
    // whose qualifications leave many nodes behind) big blocks backed by huge pages where
    // the system offers them, so that the many pages the nodes fill fault in by the stretch.
    constexpr size_t BLOCK = 65536 - 64;
    constexpr size_t BIG_BLOCK = (size_t(8) << 20) - 64;
    constexpr size_t BIG_FROM = size_t(4) << 20;
    registry_arena& arena = registry.arena;
    bool big = arena.bytes >= BIG_FROM;
    size_t wanted = big ? BIG_BLOCK : BLOCK;
    size_t bytes = size > wanted ? size : wanted;
    // Not zeroed as a whole: most records are copies of others (every renamed node),
    // and the others are zeroed one by one.
    char* block = static_cast<char*>(big ? getmem_arena_block(uint32_t(bytes)) : getmem_unzeroed(uint32_t(bytes)));
    arena.bytes += bytes;
    arena.blocks.push_back(block);
    arena.next = block + size;
    arena.end = block + bytes;
    return block;
}

void* registry_record(size_t size) {
    return std::memset(registry_record_unzeroed(size), 0, size);
}

void chain_insert(name_node* node, uint32_t text_hash, name_chain* chain) {
    node->serial = ++registry.serial;
    if (registry.bucket_heads.empty()) registry.bucket_heads.assign(2 * size_t(NAME_BUCKETS), 0);
    uint32_t bucket = uint32_t(node->secondary != 0 ? NAME_BUCKETS : 0) + uint32_t(node->bucket);
    uint32_t& head = registry.bucket_heads[bucket];
    registry.entries.push_back({node, head, bucket});
    registry.in_use.push_back(node_active(node) ? 1 : 0);
    ++registry.table_nodes[node->secondary != 0 ? 1 : 0];
    head = node->serial;
    if (chain == nullptr)
        chain = chain_slot(node->secondary != 0, node->bucket, node->text, node->text_length, text_hash, true);
    link_newest(chain, node);
    node->slot_next = nullptr;
    if (node->slot == nullptr) return;
    // A line of qualifications inserts one node of the same slot after another: the place
    // of the slot found last is kept while the set's places stay where they are (a place,
    // once a slot's, stays that slot's: nothing is taken out of the set).
    registry_state::slot_place& last = registry.last_slot;
    if (last.slot == node->slot && last.places == registry.slots.places.data() &&
        last.count == registry.slots.places.size()) {
        node->slot_next = *last.place;
        *last.place = node;
        return;
    }
    bool found = false;
    name_node** place = registry.slots.find_or_add(
        slot_hash(node), [&](const name_node* n) { return n->slot == node->slot; }, &found);
    node->slot_next = found ? *place : nullptr;
    *place = node;
    last = {node->slot, place, registry.slots.places.data(), registry.slots.places.size()};
}

void chains_clear() {
    for (void* block : registry.arena.blocks)
        freemem(block);
    registry.arena = registry_arena();
    registry.chains.clear();
    registry.owners.clear();
    registry.slots.clear();
    registry.last_slot = registry_state::slot_place();
    registry.serial = 0;
    registry.entries.release();
    std::vector<uint8_t>().swap(registry.in_use);
    registry.table_nodes[0] = registry.table_nodes[1] = 0;
    std::vector<uint32_t>().swap(registry.bucket_heads);
    registry.directive_names = false;
    registry.marked_fields = false;
    // The text blocks stay with the compiler heap; the next phase starts a block of its own.
    registry.text_next = registry.text_end = nullptr;
}

void chain_text_changed(name_node* node) {
    if (node->chain == nullptr) return;
    name_chain* old_chain = node->chain;
    name_chain* new_chain = chain_slot(old_chain->secondary, old_chain->bucket, node->text, std::strlen(node->text),
                                       name_hash(node->text), true);
    relink_chain(old_chain);
    relink_chain(new_chain);
}

const name_chain* chain_find(bool secondary, int32_t bucket, const char* text) {
    return chain_slot(secondary, bucket, text, std::strlen(text), name_hash(text), false);
}

name_node* chain_owner_newest(const name_chain* chain, const gen_type* owner) {
    if (!chain->many_owners)
        return chain->newest_field != nullptr && chain->field_owner == owner ? chain->newest_field : nullptr;
    name_node** place = owner_place(chain, owner);
    return place != nullptr ? *place : nullptr;
}

void name_set_owner(name_node* node, gen_type* owner, int32_t index) {
    node->index = index;
    if (node->owner == owner) return;
    name_chain* chain = node->chain;
    if (chain == nullptr || !is_field(node)) {
        node->owner = owner;
        return;
    }
    forget_owner_lists(chain);
    node->owner = owner;
    relink_chain(chain);
}

void name_add_flags(name_node* node, uint32_t flags) {
    node->flags |= flags;
    if ((flags & NAME_BY_DIRECTIVE) != 0) registry.directive_names = true;
    if ((flags & NAME_BY_DIRECTIVE) != 0 && node->chain != nullptr) node->chain->directive_names = true;
}

// --- Walks ----------------------------------------------------------------------------------------


chain_walk::chain_walk(const name_chain* chain, const name_node* origin) : chain_(chain) {
    other_ = {chain->newest_other, STEP_SAME};
    if (meets_every_field(origin)) {
        field_ = {chain->newest_field, STEP_SAME};
    } else if (is_field(origin)) {
        owner_ = {chain_owner_newest(chain, origin->owner), STEP_OWNER};
    }
}

// A QUALIFY walk covers every field from here on: the field list restarts below the node
// returned last (below the origin when none was), and the owner and slot lists, which
// it covers, are dropped.
void chain_walk::widen() {
    const name_node* below = last_ != nullptr ? last_ : origin_;
    name_node* fields = is_field(below) ? below->same_next : below->cross_next;
    field_ = {fields, STEP_LIVE};
    owner_ = {};
    slot_ = {};
    may_widen_ = false;
}

