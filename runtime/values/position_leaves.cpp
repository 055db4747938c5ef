// The leaves of a decoded value with their records (vyrPositionLeaves): the walk that pairs
// each record of a position tree with the value it stands for, reading every component or
// element through its parent's type so that a leaf's type and value always belong together.
#include "runtime/values/position_index.h"
#include "runtime/values/type_queries.h"

namespace {

// Visits the leaves at and below `record`, which stands for `type` and `value`.
void visit_leaves(VyrGlobal* world, VyrPositionRecord* record, const ct_type_entry* type, void* value,
                  VyrPositionLeafFn visit, void* user) {
    if (!record->firstChild) {
        VyrPositionLeaf leaf{record, type, type ? value : nullptr, 0};
        visit(world, &leaf, user);
        return;
    }
    // Elements of a linked list are read with a cursor that keeps the next node while the
    // numbers follow each other, so that a list of n elements costs time linear in n.
    uintptr_t cursor = 0;
    uint32_t previous = 0;
    for (VyrPositionRecord* child = record->firstChild; child; child = child->next) {
        const ct_type_entry* child_type = nullptr;
        void* slot = nullptr;
        if (type && child->number > 0) {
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
        visit_leaves(world, child, child_type, slot, visit, user);
    }
    if (record->omitted > 0) {
        VyrPositionLeaf rest{record, nullptr, nullptr, record->omitted};
        visit(world, &rest, user);
    }
}

} // namespace

int32_t vyrPositionLeaves(VyrGlobal* world, VyrPositionRecord* record, const void* type, void* value,
                          VyrPositionLeafFn visit, void* user) {
    if (!world || !record || !visit)
        return POS_BAD_ARGUMENT;
    visit_leaves(world, record, static_cast<const ct_type_entry*>(type), value, visit, user);
    return POS_OK;
}
