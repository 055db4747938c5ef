// Compact leaves of a position tree (VyrPositionContext::compactLeaves): while a tree is built
// for a leaf listing, the finished leaf elements at the head of a list leave the record chain
// for a store of 16-octet entries, so that the records of a list of n leaf elements cost two
// records and n entries instead of n records. The listing turns an entry back into a record
// of its own for the time it reads it.
#include "runtime/core/positions.h"

#include <deque>
#include <new>
#include <unordered_map>

#include "runtime/core/memory_manager.h"

// The leaves of one list: their family and type (every entry's), in order.
struct VyrCompactRun {
    uint32_t family = 0;
    const ct_type_entry* type = nullptr;
    std::deque<VyrCompactLeaf> leaves;
};

struct VyrCompactLeaves {
    VyrGlobal* world;
    std::unordered_map<const VyrPositionRecord*, VyrCompactRun> runs;
    // The run that took the last leaf: the next leaf is most often of the same list.
    const VyrPositionRecord* lastList = nullptr;
    VyrCompactRun* lastRun = nullptr;
};

namespace {

// The flag bits of a record that an entry keeps: those of its path prefix (0x80000, and bit 29
// that marks what the type does not know).
constexpr uint32_t PREFIX_CARET = 0x80000;
constexpr uint32_t PREFIX_PLUS = POS_UNKNOWN_MEMBER;

bool list_kind(uint32_t kind) {
    switch (kind) {
    case K_SET_OF_INLINE: case K_SET_OF_LINKED: case K_SET_OF_POINTER: case K_SEQUENCE_OF_INLINE:
    case K_SEQUENCE_OF_LINKED: case K_SEQUENCE_OF_POINTER: case K_SET_OF_DLINKED: case K_SEQUENCE_OF_DLINKED:
    case K_SET_OF_DLINKED_HEAD: case K_SEQUENCE_OF_DLINKED_HEAD:
        return true;
    default:
        return false;
    }
}

// Kinds whose records gain children or move after they were linked (open types, contained
// values, ANY values that a relation may decode later).
bool kind_filled_later(uint32_t kind) {
    switch (kind) {
    case K_OPEN_TYPE: case K_OPEN_TYPE_DEFERRED: case K_OPEN_TYPE_HANDLE: case K_CONTENTS_CONSTRAINED:
    case K_ANY_INLINE: case K_ANY_POINTER: case K_ANY_LINKED: case K_ANY_DLINKED:
        return true;
    default:
        return false;
    }
}

// Whether `r` can leave the chain: a finished leaf that the store holds whole (of a type, or
// an unknown extension addition or member, which has none).
bool compactable(const VyrPositionRecord* r) {
    if (r->firstChild || r->parts || r->inserted)
        return false;
    if (r->type ? kind_filled_later(r->type->kind) : !(r->flags & POS_UNKNOWN_MEMBER))
        return false;
    uint32_t family = r->family & 0x7F;
    if (family == 0 || family == POS_FAMILY_EXER)
        return false;
    return (r->flags & (POS_CONTAINER | POS_SECOND_BRANCH)) == 0 && r->omitted == 0;
}

VyrCompactRun* run_of(VyrCompactLeaves* store, const VyrPositionRecord* list) {
    if (store->lastList == list)
        return store->lastRun;
    VyrCompactRun* run = &store->runs[list];
    store->lastList = list;
    store->lastRun = run;
    return run;
}

const VyrCompactRun* find_run(const VyrCompactLeaves* store, const VyrPositionRecord* list) {
    if (!store)
        return nullptr;
    auto it = store->runs.find(list);
    return it == store->runs.end() ? nullptr : &it->second;
}

// Moves the first child of `parent` into the store when it may (see the header): the chain
// then starts at its next sibling.
void compact_first_child(VyrPositionContext* context, VyrPositionRecord* parent, VyrPositionRecord* last) {
    VyrCompactLeaves* store = context->compactLeaves;
    VyrPositionRecord* first = parent->firstChild;
    // The parent's type may be set only when it ends (BER): the elements of a list are told
    // by a type of their own that the next child shares.
    if (!first || first == last || !first->next || position_nested_root(context) || !compactable(first))
        return;
    VyrPositionRecord* second = first->next;
    bool unknowns = !first->type && !second->type && first->flags == second->flags;
    bool list = unknowns || (parent->type ? list_kind(parent->type->kind) : second->type == first->type);
    if (!list)
        return;
    VyrCompactRun* run = nullptr;
    try {
        run = run_of(store, parent);
        if (!run->leaves.empty() && (run->family != (first->family & 0x7F) || run->type != first->type))
            return;
        run->leaves.push_back(VyrCompactLeaf{first->start, first->length, first->number, first->startBit,
                                             first->sizes[0],
                                             uint8_t(((first->flags & PREFIX_CARET) ? 1 : 0) |
                                                     ((first->flags & PREFIX_PLUS) ? 2 : 0)),
                                             0});
    } catch (const std::bad_alloc&) {
        return;   // the record stays a record
    }
    run->family = first->family & 0x7F;
    run->type = first->type;
    parent->firstChild = second;
    second->back = parent;
    // What the context holds of the record goes to records that stay: the last record appended
    // (a codec that links its children itself leaves it on an earlier child) and the current one.
    if (context->tail == first)
        context->tail = second;
    if (context->lastRecordHolder && *context->lastRecordHolder == first)
        *context->lastRecordHolder = parent;
    world_free(store->world, first);
}

} // namespace

uint32_t position_link_child(VyrPositionContext* context, VyrPositionRecord* parent, VyrPositionRecord* last,
                             VyrPositionRecord* child) {
    uint32_t count = position_link_child(parent, last, child);
    if (context && context->compactLeaves)
        compact_first_child(context, parent, last);
    return count;
}

VyrCompactLeaves* position_compact_leaves_new(VyrGlobal* world) {
    return new (std::nothrow) VyrCompactLeaves{world, {}, nullptr, nullptr};
}

void position_compact_leaves_free(VyrCompactLeaves* store) {
    delete store;
}

uint64_t position_compact_count(const VyrCompactLeaves* store, const VyrPositionRecord* list) {
    const VyrCompactRun* run = find_run(store, list);
    return run ? run->leaves.size() : 0;
}

const VyrCompactLeaf* position_compact_leaf(const VyrCompactLeaves* store, const VyrPositionRecord* list,
                                            uint64_t i) {
    const VyrCompactRun* run = find_run(store, list);
    return run && i < run->leaves.size() ? &run->leaves[size_t(i)] : nullptr;
}

void position_compact_record(const VyrCompactLeaves* store, VyrPositionRecord* list, uint64_t i,
                             VyrPositionRecord* record) {
    *record = VyrPositionRecord{};
    const VyrCompactRun* run = find_run(store, list);
    if (!run || i >= run->leaves.size())
        return;
    const VyrCompactLeaf& leaf = run->leaves[size_t(i)];
    record->type = run->type;
    record->family = run->family;
    record->start = leaf.start;
    record->length = leaf.length;
    record->number = leaf.number;
    record->startBit = leaf.startBit;
    record->sizes[0] = leaf.sizeA;
    record->flags = ((leaf.prefix & 1) ? PREFIX_CARET : 0) | ((leaf.prefix & 2) ? PREFIX_PLUS : 0);
    record->parent = list;
    record->back = list;
}
