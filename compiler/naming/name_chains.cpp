// The registry's same-text index: the nodes of one bucket that hold one text form a
// chain, and every comparison of the registry (conflicts, qualification, numbering)
// walks the chain of the node's text instead of its whole bucket. A chain keeps its
// fields and its other nodes in two lists, the fields of one owner in a third, and the
// nodes of one slot are linked across chains, so that a comparison visits only the nodes
// it can concern: a field meets the fields of other structures only by their slot.
// Inactive nodes are passed over through skip links where a walk ignores them. Every
// walk returns its nodes in the order of the bucket list, newest first.
#include <cstring>
#include <vector>

#include "compiler/basic/compat_flags.h"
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

name_chain_index& chains_of(bool secondary) {
    return secondary ? registry.secondary_chains : registry.main_chains;
}

// The first active node from `p` on along the skip links (none at the end); the inactive
// nodes passed over are linked straight to it.
name_node* first_live(name_node* p) {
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

// Links a node into its chain's lists as the newest node of its class.
void link_newest(name_chain* chain, name_node* node) {
    node->chain = chain;
    if (is_field(node)) {
        node->same_next = chain->newest_field;
        node->cross_next = chain->newest_other;
        chain->newest_field = node;
        name_node*& head = registry.owner_heads[chain_owner_key{chain, node->owner}];
        node->owner_next = head;
        head = node;
    } else {
        node->same_next = chain->newest_other;
        node->cross_next = chain->newest_field;
        node->owner_next = nullptr;
        chain->newest_other = node;
    }
    node->live_next = node->same_next;
    if ((node->flags & NAME_BY_DIRECTIVE) != 0) chain->directive_names = true;
}

// Links the chain again from its bucket (after a text changed in place or a field's
// owner changed while it was not the newest node).
void relink_chain(name_chain* chain) {
    for (name_node* f = chain->newest_field; f != nullptr; f = f->same_next)
        registry.owner_heads.erase(chain_owner_key{chain, f->owner});
    name_node** table = chain->secondary ? registry.secondary : registry.main;
    std::vector<name_node*> members; // bucket order, newest first
    for (name_node* x = table != nullptr ? table[chain->bucket] : nullptr; x != nullptr; x = x->bucket_next)
        if (std::strcmp(x->text, chain->text) == 0) members.push_back(x);
    chain->newest_field = chain->newest_other = nullptr;
    chain->directive_names = false;
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        link_newest(chain, *it);
}

name_chain* chain_for(bool secondary, int32_t bucket, const char* text) {
    name_chain& chain = chains_of(secondary)[name_chain_key{bucket, text}];
    if (chain.text == nullptr) {
        chain.text = text;
        chain.bucket = bucket;
        chain.secondary = secondary;
    }
    return &chain;
}

} // namespace

void chain_insert(name_node* node) {
    node->serial = ++registry.serial;
    link_newest(chain_for(node->secondary != 0, node->bucket, node->text), node);
    if (node->slot != nullptr) {
        name_node*& head = registry.slot_heads[node->slot];
        node->slot_next = head;
        head = node;
    } else {
        node->slot_next = nullptr;
    }
}

void chains_clear() {
    registry.main_chains.clear();
    registry.secondary_chains.clear();
    registry.owner_heads.clear();
    registry.slot_heads.clear();
    registry.serial = 0;
    registry.marked_fields = false;
}

void chain_text_changed(name_node* node) {
    if (node->chain == nullptr) return;
    name_chain* old_chain = node->chain;
    name_chain* new_chain = chain_for(old_chain->secondary, old_chain->bucket, node->text);
    relink_chain(old_chain);
    relink_chain(new_chain);
}

const name_chain* chain_find(bool secondary, int32_t bucket, const char* text) {
    const name_chain_index& index = chains_of(secondary);
    auto found = index.find(name_chain_key{bucket, text});
    return found != index.end() ? &found->second : nullptr;
}

void name_set_owner(name_node* node, gen_type* owner, int32_t index) {
    node->index = index;
    if (node->owner == owner) return;
    name_chain* chain = node->chain;
    if (chain == nullptr || !is_field(node)) {
        node->owner = owner;
        return;
    }
    auto head = registry.owner_heads.find(chain_owner_key{chain, node->owner});
    if (chain->newest_field != node || head == registry.owner_heads.end() || head->second != node) {
        registry.owner_heads.erase(chain_owner_key{chain, node->owner});
        node->owner = owner;
        relink_chain(chain);
        return;
    }
    // The newest field of its chain: it moves to the head of its new owner's list.
    if (node->owner_next != nullptr)
        head->second = node->owner_next;
    else
        registry.owner_heads.erase(head);
    node->owner = owner;
    name_node*& new_head = registry.owner_heads[chain_owner_key{chain, owner}];
    node->owner_next = new_head;
    new_head = node;
}

void name_add_flags(name_node* node, uint32_t flags) {
    node->flags |= flags;
    if ((flags & NAME_BY_DIRECTIVE) != 0 && node->chain != nullptr) node->chain->directive_names = true;
}

// --- Walks ----------------------------------------------------------------------------------------

namespace {

// The links a cursor steps along.
enum : int { STEP_SAME = 0, STEP_LIVE = 1, STEP_OWNER = 2, STEP_SLOT = 3 };

name_node* step(const name_node* node, int link) {
    switch (link) {
    case STEP_LIVE: return node->live_next;
    case STEP_OWNER: return node->owner_next;
    case STEP_SLOT: return node->slot_next;
    default: return node->same_next;
    }
}

} // namespace

chain_walk::chain_walk(name_node* origin, cover what, bool inclusive, bool directive_origin)
    : chain_(origin->chain), origin_(origin) {
    int list_link = what != CANDIDATES ? STEP_LIVE : STEP_SAME;
    name_node* own = inclusive ? origin : origin->same_next;
    name_node* other_class = origin->cross_next;
    name_node* others = is_field(origin) ? other_class : own;
    name_node* fields = is_field(origin) ? own : other_class;
    other_ = {others, list_link};
    bool every_field = what == LIVE || meets_every_field(origin);
    if (what == QUALIFY) {
        every_field = every_field || registry.marked_fields || directive_origin;
        may_widen_ = !every_field;
        if (!every_field && origin->slot != nullptr && !compat_flag_on(compat::nosharedtypes))
            slot_ = {origin->slot_next, STEP_SLOT};
    }
    if (every_field)
        field_ = {fields, list_link};
    else if (is_field(origin))
        owner_ = {inclusive ? origin : origin->owner_next, STEP_OWNER};
}

chain_walk::chain_walk(const name_chain* chain, const name_node* origin) : chain_(chain) {
    other_ = {chain->newest_other, STEP_SAME};
    if (meets_every_field(origin)) {
        field_ = {chain->newest_field, STEP_SAME};
    } else if (is_field(origin)) {
        auto head = registry.owner_heads.find(chain_owner_key{chain, origin->owner});
        owner_ = {head != registry.owner_heads.end() ? head->second : nullptr, STEP_OWNER};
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

name_node* chain_walk::next() {
    cursor* cursors[] = {&other_, &field_, &owner_, &slot_};
    if (last_ != nullptr)
        for (cursor* c : cursors)
            if (c->at == last_) c->at = step(last_, c->link);
    if (may_widen_ && registry.marked_fields) widen();
    name_node* best = nullptr;
    for (cursor* c : cursors) {
        if (c->link == STEP_LIVE) c->at = first_live(c->at);
        if (c->link == STEP_SLOT)
            while (c->at != nullptr && c->at->chain != chain_)
                c->at = c->at->slot_next;
        if (c->at != nullptr && (best == nullptr || c->at->serial > best->serial)) best = c->at;
    }
    // A node on two lists (its owner's and its slot's) is returned once: both cursors
    // stand on it and both step past it at the next call.
    last_ = best;
    return best;
}
