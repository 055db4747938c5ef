// The registry's process-global state, shared by the files of the registry (registration,
// resolution, reserved names); not for other users.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "compiler/basic/big_table_allocator.h"
#include "compiler/basic/kind_in.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/option_state.h"
#include "compiler/naming/name_registry.h"

// One chain of the same-text index: the nodes of one bucket of one table whose text is
// one text (a node whose text changed in place stays in its bucket), in two lists, newest
// first: the fields (kind NAME_FIELD) and the nodes of the other kinds.
struct name_chain {
    const char* text;
    uint32_t text_hash;    // name_hash of the text
    uint32_t text_length;  // its characters
    int32_t bucket;
    bool secondary;        // a chain of the secondary table
    bool directive_names;  // a node of the chain carries NAME_BY_DIRECTIVE
    // Whether the fields of the chain have several owners. Until the second owner comes,
    // the owner list of the fields' one owner is the field list itself, and the chain
    // keeps that owner instead of an entry of the registry's owner set: many chains never
    // hold fields of a second owner, and a probe of the big set is a cache miss. From the
    // second owner on, every owner list is in the set.
    bool many_owners;
    const gen_type* field_owner; // the owner of every field while !many_owners
    name_node* newest_field;
    name_node* newest_other;
    // The chain last found for a text made of a qualifier, '_' and this chain's text (none
    // before): a name is qualified scope by scope, and the names of the copies of one
    // structure climb the same scopes, so the next text's chain is mostly this one.
    name_chain* qualified;
};

// An open-addressing set of records (linear probing, at most half full) found by keys that
// the caller reads from the records themselves: a place holds a record, null when free, or
// the tombstone of a record that was taken out. Each place keeps the hash of its record
// beside it, so that a probe reads a record only on an equal hash and growing reads none:
// the records lie all over the heap, and reading one is a cache miss.
template <typename T>
struct probe_set {
    struct place {
        T* record;
        size_t hash;
    };
    using place_vector = std::vector<place, big_table_allocator<place>>;
    place_vector places;
    size_t taken = 0; // places that are not free

    static T* tombstone() { return reinterpret_cast<T*>(alignof(T)); }

    // The place of the record that `match` accepts, probing from `hash`; none when absent.
    template <typename Match>
    T** find(size_t hash, Match match) {
        if (places.empty()) return nullptr;
        size_t mask = places.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            T* record = places[i].record;
            if (record == nullptr) return nullptr;
            if (places[i].hash == hash && record != tombstone() && match(record)) return &places[i].record;
        }
    }
    // A free place for a new record of the hash (the caller stores it).
    T** add(size_t hash) {
        if (2 * (taken + 1) > places.size()) {
            place_vector old;
            old.swap(places);
            // Doubled (at least 64 places): a set of many records lies beyond the caches
            // whatever its size, and every probe of a larger one is likelier a miss.
            size_t size = old.empty() ? 64 : old.size() * 2;
            while (size < 2 * (taken + 1))
                size *= 2;
            places.assign(size, place{nullptr, 0});
            taken = 0;
            for (const place& p : old)
                if (p.record != nullptr && p.record != tombstone()) {
                    *free_place(p.hash) = p.record;
                    ++taken;
                }
        }
        ++taken;
        return free_place(hash);
    }
    // The place of the record that `match` accepts, or, when there is none, a free place
    // for a new record of the hash that the caller fills (as add gives it); `found` says
    // which. One probe where find and add would take two.
    template <typename Match>
    T** find_or_add(size_t hash, Match match, bool* found) {
        *found = false;
        if (!places.empty()) {
            size_t mask = places.size() - 1;
            for (size_t i = hash & mask;; i = (i + 1) & mask) {
                T* record = places[i].record;
                if (record == nullptr) {
                    if (2 * (taken + 1) > places.size()) break; // the set grows first
                    ++taken;
                    places[i].hash = hash;
                    return &places[i].record;
                }
                if (places[i].hash == hash && record != tombstone() && match(record)) {
                    *found = true;
                    return &places[i].record;
                }
            }
        }
        return add(hash);
    }
    void clear() {
        place_vector().swap(places);
        taken = 0;
    }

private:
    T** free_place(size_t hash) {
        size_t mask = places.size() - 1;
        size_t i = hash & mask;
        while (places[i].record != nullptr)
            i = (i + 1) & mask;
        places[i].hash = hash;
        return &places[i].record;
    }
};

// Blocks of the pooled heap from which the nodes and chains of the phase are cut; they
// are given back together when the registry is emptied.
struct registry_arena {
    std::vector<void*> blocks;
    size_t bytes = 0; // the bytes of all blocks
    char* next = nullptr;
    char* end = nullptr;
};

// The older nodes of a chain that one comparison can concern, newest first (the order of
// the bucket list), each once. Up to four lists are merged by serial: the other kinds,
// the fields (or only those of the origin's owner), and the nodes of the origin's slot in
// the chain. A live walk passes over inactive nodes.
class chain_walk {
public:
    enum cover {
        LIVE,            // every active node
        CANDIDATES,      // every node that can conflict with the origin (names_conflict)
        LIVE_CANDIDATES, // the active ones among them
        QUALIFY,         // the active nodes that qualifying the origin can concern
    };
    // The nodes of the origin's own chain older than the origin (with the origin first
    // when `inclusive`). For QUALIFY, `directive_origin` says that the origin is the node
    // being qualified and carries NAME_BY_DIRECTIVE (its marks reach every field).
    chain_walk(name_node* origin, cover what, bool inclusive = false, bool directive_origin = false);
    // A walk of no nodes (a place for one that begins later).
    chain_walk() = default;
    // The nodes of another table's chain that can conflict with the origin.
    chain_walk(const name_chain* chain, const name_node* origin);
    // The next node, or none at the end.
    name_node* next();

private:
    // The links a cursor steps along.
    enum : int { STEP_SAME = 0, STEP_LIVE = 1, STEP_OWNER = 2, STEP_SLOT = 3 };
    struct cursor {
        name_node* at = nullptr;
        int link = STEP_SAME; // which link steps the cursor
    };
    // The first active node from `p` on along the skip links (none at the end); the
    // inactive nodes passed over are linked straight to it.
    static name_node* first_live(name_node* p);
    void widen();
    cursor other_, field_, owner_, slot_;
    const name_chain* chain_ = nullptr;
    name_node* origin_ = nullptr;
    name_node* last_ = nullptr; // the node returned last
    bool may_widen_ = false;    // a QUALIFY walk that does not cover every field yet
};

struct registry_state {
    name_node** main = nullptr;      // NAME_BUCKETS heads
    name_node** secondary = nullptr; // NAME_BUCKETS heads
    name_node** current = nullptr;   // main or secondary; none without a registry
    registry_arena arena;            // the nodes and the chains
    // The texts of qualified names, cut from blocks of the compiler heap that stay with it
    // (the model keeps the texts after the registry is gone); the free rest of the block.
    char* text_next = nullptr;
    char* text_end = nullptr;
    probe_set<name_chain> chains;    // the same-text index of both tables, by table, bucket and text
    probe_set<name_node> owners;     // the newest field of each chain and owner
    probe_set<name_node> slots;      // the newest node of each slot
    // The place in `slots` of the slot found last, with the places it was found among.
    struct slot_place {
        const char** slot = nullptr;
        name_node** place = nullptr;
        const void* places = nullptr;
        size_t count = 0;
    };
    slot_place last_slot;
    uint32_t serial = 0;             // the last insertion's serial
    // The bucket lists once more, by serial, in small arrays: passes over whole buckets step
    // along them and take only the nodes still in use, without reading the many nodes out
    // of use, which lie all over the heap (every qualification leaves its old node behind).
    struct bucket_entry {
        name_node* node;
        uint32_t older;  // the serial of the next node of its bucket, 0 at the end
        uint32_t bucket; // the node's bucket: main table 0.., secondary NAME_BUCKETS..
    };
    // Every inserted node of both tables, at serial - 1. Grows by whole pages of a mapping
    // once big, instead of being copied: at the size of a large specification each copy
    // would read and write megabytes that no pass needs then.
    big_table_array<bucket_entry> entries;
    // Whether each inserted node's text is still in use, at serial - 1 (0 once out of use
    // for good): a byte each, so that a pass over every bucket reads them from a small array.
    std::vector<uint8_t> in_use;
    uint32_t table_nodes[2] = {0, 0}; // the nodes inserted into the main and the secondary table
    std::vector<uint32_t> bucket_heads; // the serial of each bucket's head: main table, then secondary
    bool directive_names = false;       // a chain of either table carries NAME_BY_DIRECTIVE
    bool marked_fields = false;      // a field was marked by qualification
    char* prefix = nullptr;          // the -prefix text as a C identifier ("" without it)
    int32_t prefix_length = 0;
    int32_t max_identifier_length = 31;
    int32_t rename_counter = 1;
    int32_t scope_serial = 0;
    bool builtin = false;       // copied into NAME_BUILTIN of new nodes
    bool member_pass = false;   // no nested numbering while set
    bool passes_needed = false; // qualification changed a member of a shared structure
    naming_scope* scope_top = nullptr;
    std::vector<naming_scope*> scope_stack; // the scopes below the top, innermost last
    std::vector<naming_scope*> all_scopes;  // every scope made in the phase
    // Nodes qualified with an OBJHANDLE-style struct tag, with the tag.
    struct objhandle_mention {
        name_node* node;
        const char* tag;
    };
    std::vector<objhandle_mention> objhandle_mentions;
};

extern registry_state registry;

// Whether the node's text is in use.
inline bool node_active(const name_node* node) {
    return (node->flags & NAME_ACTIVE) != 0;
}

// Takes the node's text out of use, for good.
inline void node_leaves_use(name_node* node) {
    node->flags &= ~NAME_ACTIVE;
    if (node->serial != 0 && node->serial <= registry.in_use.size()) registry.in_use[node->serial - 1] = 0;
}

// Calls `visit` for the nodes of every bucket of the current table, bucket by bucket and
// each bucket head first, that are in use when the walk steps to them; `passed` is called
// for a node passed over. A node inserted into a bucket while the walk is in it or past it
// is not visited; one inserted into a later bucket is, in its turn.
// In a table that holds a good share of the nodes, the nodes already out of use when the
// pass begins are not stepped to at all (one call of `passed` at the end of a bucket whose
// oldest node is one of them stands for them): the nodes of the pass are sorted by bucket
// first, so that most of the walk reads small arrays in order instead of stepping along
// links all over the entries, of which most are out of use after many qualifications.
// The nodes that the visits insert into later groups of buckets are not stepped to along
// the links either (each step would wait for an entry somewhere among the newer ones):
// they are gathered by group, and sorted by bucket, newest first, when the walk comes to
// their group; only those inserted into the group being walked, few, are stepped to along
// the links.
template <typename Visit, typename Passed>
void for_each_bucket_in_use(Visit visit, Passed passed) {
    if (registry.bucket_heads.empty()) return;
    constexpr size_t PREFETCH_AHEAD = 16;
    constexpr uint32_t GROUP = 64; // buckets of a group of inserted nodes
    const uint32_t first = registry.current == registry.secondary ? uint32_t(NAME_BUCKETS) : 0u;
    const uint32_t table = registry.current == registry.secondary ? 1 : 0;
    // A table holding few of the nodes is walked along the links: sorting would read every
    // entry of the other table.
    const bool sort = uint64_t(registry.table_nodes[table]) * 8 >= registry.entries.size();
    const uint32_t sorted = sort ? uint32_t(registry.entries.size()) : 0u; // the serials sorted below
    // The serials in use of each bucket, newest first, at start[b] .. start[b + 1].
    std::vector<uint32_t> start(size_t(NAME_BUCKETS) + 1, 0);
    for (uint32_t s = 0; s < sorted; ++s) {
        uint32_t b = registry.entries[s].bucket - first; // wraps to a large value below `first`
        if (b < uint32_t(NAME_BUCKETS) && registry.in_use[s] != 0) ++start[b + 1];
    }
    for (size_t b = 0; b < size_t(NAME_BUCKETS); ++b)
        start[b + 1] += start[b];
    // Every place is written below before it is read: the room is not cleared first.
    struct sorted_room {
        size_t count;
        name_node** node;
        explicit sorted_room(size_t n)
            : count(n), node(n != 0 ? static_cast<name_node**>(big_table_take(n * sizeof(name_node*))) : nullptr) {}
        ~sorted_room() {
            if (node != nullptr) big_table_give_back(node, count * sizeof(name_node*));
        }
        sorted_room(const sorted_room&) = delete;
        sorted_room& operator=(const sorted_room&) = delete;
    } order(start[NAME_BUCKETS]);
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    std::vector<uint8_t> ends_out_of_use(size_t(NAME_BUCKETS), 0);
    for (uint32_t s = sorted; s > 0; --s) {
        uint32_t b = registry.entries[s - 1].bucket - first;
        if (b >= uint32_t(NAME_BUCKETS)) continue;
        bool used = registry.in_use[s - 1] != 0;
        ends_out_of_use[b] = used ? 0 : 1;
        if (used) order.node[fill[b]++] = registry.entries[s - 1].node;
    }
    if (!sort) {
        // Every node along the links.
        for (uint32_t b = 0; b < uint32_t(NAME_BUCKETS); ++b)
            for (uint32_t s = registry.bucket_heads[size_t(first + b)]; s > 0; s = registry.entries[s - 1].older) {
                if (registry.in_use[s - 1] == 0)
                    passed();
                else
                    visit(registry.entries[s - 1].node); // may insert nodes, and so move the entries
            }
        return;
    }
    // The nodes inserted during the pass: `taken` counts the entries looked at; those of a
    // later group of buckets wait in its array, oldest first; the group being walked holds
    // its own sorted by bucket, newest first, at turn_start[bucket % GROUP] ...
    struct inserted_node {
        name_node* node;
        uint32_t serial;
        uint32_t bucket; // in the current table
    };
    std::vector<std::vector<inserted_node>> waiting;
    std::vector<inserted_node> turn;
    uint32_t turn_start[GROUP + 1] = {};
    uint32_t taken = uint32_t(registry.entries.size());
    for (uint32_t group_first = 0; group_first < uint32_t(NAME_BUCKETS); group_first += GROUP) {
        // The nodes inserted since the last group's turn are taken: those of this group or a
        // later one (an earlier one is past).
        if (taken < registry.entries.size() && waiting.empty()) {
            waiting.resize((size_t(NAME_BUCKETS) + GROUP - 1) / GROUP);
            for (size_t g = group_first / GROUP; g < waiting.size(); ++g)
                waiting[g].reserve(16); // spares the smallest steps of growth
        }
        for (const uint32_t inserted = uint32_t(registry.entries.size()); taken < inserted; ++taken) {
            const registry_state::bucket_entry& entry = registry.entries[taken];
            uint32_t e = entry.bucket - first;
            if (e < group_first || e >= uint32_t(NAME_BUCKETS)) continue;
            waiting[e / GROUP].push_back({entry.node, taken + 1, e});
        }
        if (!waiting.empty() && (!waiting[group_first / GROUP].empty() || !turn.empty())) {
            // The group's turn: its waiting nodes sorted by bucket, newest first.
            std::vector<inserted_node>& group_nodes = waiting[group_first / GROUP];
            turn.resize(group_nodes.size());
            for (uint32_t& at : turn_start)
                at = 0;
            for (const inserted_node& x : group_nodes)
                ++turn_start[x.bucket % GROUP + 1];
            for (uint32_t k = 0; k < GROUP; ++k)
                turn_start[k + 1] += turn_start[k];
            uint32_t place[GROUP];
            for (uint32_t k = 0; k < GROUP; ++k)
                place[k] = turn_start[k];
            for (size_t k = group_nodes.size(); k > 0; --k)
                turn[place[group_nodes[k - 1].bucket % GROUP]++] = group_nodes[k - 1];
            std::vector<inserted_node>().swap(group_nodes);
        }
        // The nodes inserted into the group while it is walked are newer: few, along the links.
        const uint32_t group_taken = taken;
        const uint32_t group_end = std::min(group_first + GROUP, uint32_t(NAME_BUCKETS));
        for (uint32_t b = group_first; b < group_end; ++b) {
            const uint32_t j = b - group_first;
            // First the nodes inserted into the group while it is walked, then the others
            // inserted during the pass (all newer than the sorted ones): the newest first.
            for (uint32_t s = registry.bucket_heads[size_t(first + b)]; s > group_taken; s = registry.entries[s - 1].older) {
                if (registry.in_use[s - 1] == 0)
                    passed();
                else
                    visit(registry.entries[s - 1].node); // may insert nodes, and so move the entries
            }
            for (uint32_t k = turn_start[j], end = turn_start[j + 1]; k < end; ++k) {
                if (k + PREFETCH_AHEAD < end) __builtin_prefetch(turn[k + PREFETCH_AHEAD].node);
                if (registry.in_use[turn[k].serial - 1] == 0)
                    passed();
                else
                    visit(turn[k].node);
            }
            for (uint32_t i = start[b]; i < start[b + 1]; ++i) {
                // The nodes lie all over the heap: the ones a few steps ahead are fetched
                // while this one is visited. Whether a sorted node is still in use is read
                // from its flags (what node_leaves_use clears together with its in_use
                // byte): the visit reads that line anyway, and the bytes of the sorted
                // nodes lie in no order.
                if (i + PREFETCH_AHEAD < order.count) __builtin_prefetch(order.node[i + PREFETCH_AHEAD]);
                if (!node_active(order.node[i]))
                    passed();
                else
                    visit(order.node[i]);
            }
            if (ends_out_of_use[b] != 0) passed();
        }
    }
}

// The slot of the node, or of the nearest family member that has one; none when no
// member has a slot.
inline const char** family_slot(const name_node* node) {
    const name_node* m = node;
    do {
        if (m->slot != nullptr) return m->slot;
        m = m->family_next;
    } while (m != node && m != nullptr);
    return nullptr;
}

// names_conflict, in place where a conflict check compares the nodes of a chain.
[[gnu::always_inline]] inline bool names_conflict_inline(const name_node* a, const name_node* b) {
    // The nodes of one chain hold one text.
    if ((a->chain == nullptr || a->chain != b->chain) && std::strcmp(a->text, b->text) != 0) return false;
    if (a->kind == NAME_CONSTANT && b->kind == NAME_CONSTANT && (a->flags & NAME_BUILTIN) != 0 &&
        (b->flags & NAME_BUILTIN) != 0)
        return false;
    if (a->kind != NAME_FIELD && b->kind != NAME_FIELD) {
        bool special = kind_in<NAME_TYPE, NAME_CONSTANT, NAME_RESERVED>(a->kind) ||
                       kind_in<NAME_TYPE, NAME_CONSTANT, NAME_RESERVED>(b->kind);
        bool both_global_or_value =
            kind_in<NAME_GLOBAL, NAME_VALUE>(a->kind) && kind_in<NAME_GLOBAL, NAME_VALUE>(b->kind);
        if (!special && !both_global_or_value) {
            if (!(a->kind == NAME_MEMBER && b->kind == NAME_MEMBER && a->scope_serial == b->scope_serial))
                return false;
        }
        if (compat_flag_on(compat::nosharedtypes)) return true;
        const char** sa = family_slot(a);
        const char** sb = family_slot(b);
        if (sa == nullptr || sb == nullptr) return true;
        return sa != sb;
    }
    const name_node* other = a->kind == NAME_FIELD ? b : a;
    if (other->kind == NAME_CONSTANT || other->kind == NAME_RESERVED) return true;
    return a->kind == NAME_FIELD && b->kind == NAME_FIELD && a->owner == b->owner && a->index != b->index;
}

// The walks run for every node that a comparison visits: inline.
inline chain_walk::chain_walk(name_node* origin, cover what, bool inclusive, bool directive_origin)
    : chain_(origin->chain), origin_(origin) {
    int list_link = what != CANDIDATES ? STEP_LIVE : STEP_SAME;
    name_node* own = inclusive ? origin : origin->same_next;
    name_node* other_class = origin->cross_next;
    bool field = origin->kind == NAME_FIELD;
    name_node* others = field ? other_class : own;
    name_node* fields = field ? own : other_class;
    other_ = {others, list_link};
    // Constants and reserved words conflict with the fields of every structure.
    bool every_field = what == LIVE || origin->kind == NAME_CONSTANT || origin->kind == NAME_RESERVED;
    if (what == QUALIFY) {
        every_field = every_field || registry.marked_fields || directive_origin;
        may_widen_ = !every_field;
        if (!every_field && origin->slot != nullptr && !compat_flag_on(compat::nosharedtypes))
            slot_ = {origin->slot_next, STEP_SLOT};
    }
    if (every_field)
        field_ = {fields, list_link};
    else if (field)
        owner_ = {inclusive ? origin : origin->owner_next, STEP_OWNER};
}

inline name_node* chain_walk::first_live(name_node* p) {
    name_node* live = p;
    while (live != nullptr && !node_active(live))
        live = live->live_next;
    while (p != live) {
        name_node* next = p->live_next;
        p->live_next = live;
        p = next;
    }
    return live;
}

[[gnu::always_inline]] inline name_node* chain_walk::next() {
    // The four cursors one by one: the owner and slot cursors, when in use, always step
    // along their own links, and only the other two can be live walks.
    if (name_node* last = last_) {
        if (other_.at == last) other_.at = other_.link == STEP_LIVE ? last->live_next : last->same_next;
        if (field_.at == last) field_.at = field_.link == STEP_LIVE ? last->live_next : last->same_next;
        if (owner_.at == last) owner_.at = last->owner_next;
        if (slot_.at == last) slot_.at = last->slot_next;
    }
    if (may_widen_ && registry.marked_fields) widen();
    if (other_.link == STEP_LIVE) other_.at = first_live(other_.at);
    if (field_.link == STEP_LIVE) field_.at = first_live(field_.at);
    while (slot_.at != nullptr && slot_.at->chain != chain_)
        slot_.at = slot_.at->slot_next;
    name_node* best = other_.at;
    auto newer = [&best](name_node* candidate) {
        if (candidate != nullptr && (best == nullptr || candidate->serial > best->serial)) best = candidate;
    };
    newer(field_.at);
    newer(owner_.at);
    newer(slot_.at);
    // A node on two lists (its owner's and its slot's) is returned once: both cursors
    // stand on it and both step past it at the next call.
    last_ = best;
    return best;
}

// Enters an inserted node (bucket set) in its chain and in the owner and slot lists;
// `text_hash` is name_hash of its text, whose length the node holds. `chain`, when given,
// is the chain of the node's table, bucket and text, found already.
void chain_insert(name_node* node, uint32_t text_hash, name_chain* chain = nullptr);
// A zeroed record of `size` bytes for the registry (nodes, chains), released with the
// registry.
void* registry_record(size_t size);
// registry_record_unzeroed and registry_text when the current block has no room left.
void* registry_record_in_new_block(size_t size);
char* registry_text_in_new_block(size_t size);
// A record of `size` bytes as registry_record gives it, but not zeroed: for a record that
// the caller overwrites whole.
inline void* registry_record_unzeroed(size_t size) {
    size = (size + 7) & ~size_t(7);
    registry_arena& arena = registry.arena;
    if (arena.next == nullptr || size > size_t(arena.end - arena.next)) return registry_record_in_new_block(size);
    void* record = arena.next;
    arena.next += size;
    return record;
}
// Room for a node, not zeroed, on a cache-line boundary of the registry's blocks, so that
// the node fills exactly two lines.
inline name_node* registry_node_record() {
    constexpr size_t LINE = 64;
    registry_arena& arena = registry.arena;
    if (arena.next != nullptr) {
        size_t pad = size_t(-reinterpret_cast<uintptr_t>(arena.next)) & (LINE - 1);
        if (pad + sizeof(name_node) <= size_t(arena.end - arena.next)) {
            char* record = arena.next + pad;
            arena.next = record + sizeof(name_node);
            return reinterpret_cast<name_node*>(record);
        }
    }
    // A new block holds the node and the padding in front of it, whatever the block's
    // alignment.
    char* block = static_cast<char*>(registry_record_in_new_block(sizeof(name_node) + LINE));
    char* record = block + (size_t(-reinterpret_cast<uintptr_t>(block)) & (LINE - 1));
    arena.next = record + sizeof(name_node);
    return reinterpret_cast<name_node*>(record);
}
// Room for a text of `length` characters and its terminating zero in the compiler heap,
// not zeroed; it is never given back on its own.
inline char* registry_text(size_t length) {
    size_t size = length + 1;
    if (registry.text_next == nullptr || size > size_t(registry.text_end - registry.text_next))
        return registry_text_in_new_block(size);
    char* text = registry.text_next;
    registry.text_next += size;
    return text;
}
// Releases every node and chain and empties the same-text index.
void chains_clear();
// Moves a node whose text changed in place to the chain of its new text in its bucket.
void chain_text_changed(name_node* node);
// The chain of the table (main or secondary) for a bucket and a text, or none.
const name_chain* chain_find(bool secondary, int32_t bucket, const char* text);
// The newest field of the chain whose owner is `owner`, or none.
name_node* chain_owner_newest(const name_chain* chain, const gen_type* owner);

// Forgets every table and scope without releasing them (their heap is gone at the start
// of a compilation); part of the per-compilation reset.
void registry_file_reset();
