// The leaves of a decoded value with their records (vyrPositionLeaves): the walk that pairs
// each record of a position tree with the value it stands for, reading every component or
// element through its parent's type so that a leaf's type and value always belong together.
#include "runtime/values/position_index.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_representation.h"
#include "runtime/values/whole_values.h"

namespace {

// The type and value that the records below an open type or a contents-constrained value
// stand for: the decoded value of the open type (its PDU's type) or the contained value (the
// contained type). False for a type of another kind; true with nulls when nothing was decoded.
bool decoded_inside(VyrGlobal* world, const ct_type_entry* type, void* value, const ct_type_entry** inner_type,
                    void** inner_value) {
    *inner_type = nullptr;
    *inner_value = nullptr;
    if (!type)
        return false;
    if (type->kind == K_CONTENTS_CONSTRAINED) {
        const control_table* table = world->controlTable;
        const ct_field_entry* field = table ? contained_decoded_field(table, type) : nullptr;
        if (!field || field->type_index >= table->type_count || !value)
            return true;
        if (vyrIaGetContainedValue(world, type, value, inner_value, nullptr) == 0 && *inner_value)
            *inner_type = &table->type_table[field->type_index];
        return true;
    }
    if (type->kind == K_OPEN_TYPE || type->kind == K_OPEN_TYPE_DEFERRED || type->kind == K_OPEN_TYPE_HANDLE) {
        int32_t pdu = 0;
        if (value && vyrIaGetOpenTypeValue(world, type, value, &pdu, inner_value, nullptr) == 0 && *inner_value &&
            pdu > 0)
            *inner_type = vyrIaGetTypeHandle(world, uint32_t(pdu));
        if (!*inner_type)
            *inner_value = nullptr;
        return true;
    }
    return false;
}

// Visits the leaves at and below `record`, which stands for `type` and `value`; `store` holds
// the leaves that left their lists' chains (null: none did).
void visit_leaves(VyrGlobal* world, VyrPositionRecord* record, const ct_type_entry* type, void* value,
                  const VyrCompactLeaves* store, VyrPositionLeafFn visit, void* user) {
    // A list whose leaves went to the store keeps two records in its chain: a record without
    // children has none there.
    uint64_t compact = record->firstChild ? position_compact_count(store, record) : 0;
    if (!record->firstChild) {
        VyrPositionLeaf leaf{record, type, type ? value : nullptr, 0};
        visit(world, &leaf, user);
        return;
    }
    // The records below an open type or a contained encoding stand for the value decoded
    // from it: each child is read with its type (the record of that value, whose own children
    // are its components).
    const ct_type_entry* inner_type = nullptr;
    void* inner_value = nullptr;
    if (decoded_inside(world, type, value, &inner_type, &inner_value)) {
        for (VyrPositionRecord* child = record->firstChild; child; child = child->next) {
            // A record of no family that holds records only wraps the value's records (the
            // JSON record over the string whose octets hold the contained encoding).
            VyrPositionRecord* wrapped = (child->family & 0x7F) == 0 && child->firstChild ? child->firstChild : child;
            for (VyrPositionRecord* r = wrapped; r; r = wrapped == child ? nullptr : r->next) {
                // Octets that the value left unread (a filler of the bit-field family) stand
                // for no value.
                bool filler = (r->family & 0x7F) == POS_FAMILY_BITS;
                visit_leaves(world, r, filler ? nullptr : inner_type, filler ? nullptr : inner_value, store, visit,
                             user);
            }
        }
        return;
    }
    // Elements of a linked list are read with a cursor that keeps the next node while the
    // numbers follow each other, so that a list of n elements costs time linear in n.
    uintptr_t cursor = 0;
    uint32_t previous = 0;
    auto visit_child = [&](VyrPositionRecord* child) {
        const ct_type_entry* child_type = nullptr;
        void* slot = nullptr;
        // A record with flag bit 29 stands for no component of the type (an unknown extension
        // addition or member): its number counts those, not the type's components.
        if (type && child->number > 0 && !(child->flags & POS_UNKNOWN_MEMBER)) {
            child_type = static_cast<const ct_type_entry*>(vyrIaGetComponentType(world, type, child->number - 1));
            if (child->number != previous + 1)
                cursor = 0;
            // The component's value is read only where the type gives the component a type.
            if (child_type && value &&
                vyrIaNextElementValue(world, type, value, child->number - 1, &slot, &cursor) != 0) {
                slot = nullptr;
                cursor = 0;
            }
        }
        previous = child->number;
        visit_leaves(world, child, child_type, slot, store, visit, user);
    };
    // The leaves kept compact come first: they were the head of the chain.
    for (uint64_t i = 0; i < compact; ++i) {
        VyrPositionRecord leaf;
        position_compact_record(store, record, i, &leaf);
        visit_child(&leaf);
    }
    for (VyrPositionRecord* child = record->firstChild; child; child = child->next)
        visit_child(child);
    if (record->omitted > 0) {
        VyrPositionLeaf rest{record, nullptr, nullptr, record->omitted};
        visit(world, &rest, user);
    }
}

} // namespace

int32_t vyrPositionLeaves(VyrGlobal* world, VyrPositionRecord* record, const void* type, void* value,
                          VyrPositionLeafFn visit, void* user) {
    return vyrPositionLeavesCompact(world, record, type, value, nullptr, visit, user);
}

int32_t vyrPositionLeavesCompact(VyrGlobal* world, VyrPositionRecord* record, const void* type, void* value,
                                 const VyrCompactLeaves* store, VyrPositionLeafFn visit, void* user) {
    if (!world || !record || !visit)
        return POS_BAD_ARGUMENT;
    visit_leaves(world, record, static_cast<const ct_type_entry*>(type), value, store, visit, user);
    return POS_OK;
}
