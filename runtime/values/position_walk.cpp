// The walk over a position tree (vyrPositionNext): parent, previous and next record in walk
// order, with the E-XER steps that follow the encoding order of attributes and elements
// rather than the tree's; and the tree links that every reader of the index shares.
#include <unordered_set>

#include "runtime/core/exer_instructions.h"
#include "runtime/values/position_internal.h"

namespace position_index {

VyrPositionRecord* first_of_chain(VyrPositionRecord* r) {
    while (back_is_sibling(r))
        r = r->back;
    return r;
}

VyrPositionRecord* last_of_chain(VyrPositionRecord* r) {
    while (r && next_sibling(r))
        r = next_sibling(r);
    return r;
}

VyrPositionRecord* parent_of(VyrPositionRecord* r) {
    if (r->parent)
        return r->parent;
    VyrPositionRecord* first = first_of_chain(r);
    VyrPositionRecord* owner = first->back;
    if (!owner || owner->firstChild != first)
        return nullptr;
    return owner;
}

char prefix_char(const VyrPositionRecord* r) {
    bool a = has(r, POS_PREFIX_A), b = has(r, POS_PREFIX_B);
    if (a && b)
        return '-';
    if (a)
        return '^';
    if (b)
        return '+';
    return 0;
}

void append_element(std::string& path, char prefix, uint32_t number) {
    if (!path.empty())
        path += '.';
    if (prefix)
        path += prefix;
    path += std::to_string(number);
}

void drop_element(std::string& path) {
    size_t dot = path.rfind('.');
    path.erase(dot == std::string::npos ? 0 : dot);
}

uint32_t exer_property_word(const VyrGlobal* world, const ct_type_entry* type) {
    const control_table* table = world ? world->controlTable : nullptr;
    const uint8_t* properties = world && world->inner ? world->inner->exerTypeProperties : nullptr;
    if (!table || !properties || !type || type < table->type_table || type >= table->type_table + table->type_count)
        return 0;
    size_t index = size_t(type - table->type_table);
    const uint8_t* entry = properties + sizeof(exer_enc_record) * index;
    return uint32_t(entry[0]) | uint32_t(entry[1]) << 8 | uint32_t(entry[2]) << 16 | uint32_t(entry[3]) << 24;
}

namespace {

// The generic forward step from x: its first child when descending is allowed, else the next
// sibling of x or of the nearest record above it that has one, passing over continuations.
VyrPositionRecord* forward_step(VyrPositionRecord* x, bool descend) {
    if (descend && x->firstChild)
        return x->firstChild;
    for (;;) {
        while (!next_sibling(x)) {
            x = parent_of(x);
            if (!x)
                return nullptr;
        }
        VyrPositionRecord* n = next_sibling(x);
        if (!has(n, POS_CONTINUATION))
            return n;
        if (VyrPositionRecord* after = next_sibling(n))
            return after;
        x = x->back ? parent_of(x->back) : nullptr;
        if (!x)
            return nullptr;
    }
}

// The records that a scan of the chain holding `r` offers: from its first record, while the
// records have a position of their own, a container's children and any other record itself.
// `visit` gets each offered record; the scan's stop record (the first without a position of
// its own, or null at the chain's end) is returned.
template <class Visit>
VyrPositionRecord* scan_chain(VyrPositionRecord* r, Visit visit) {
    VyrPositionRecord* x = first_of_chain(r);
    for (; x && has(x, POS_OWN_POSITION); x = next_sibling(x)) {
        if (has(x, POS_CONTAINER)) {
            for (VyrPositionRecord* c = x->firstChild; c; c = next_sibling(c))
                visit(c);
        } else {
            visit(x);
        }
    }
    return x;
}

// Next by start over the chain holding `r`, above start `s`.
VyrPositionRecord* next_by_start(VyrPositionRecord* r, uint32_t s) {
    VyrPositionRecord* best = nullptr;
    VyrPositionRecord* stop = scan_chain(r, [&](VyrPositionRecord* c) {
        if (c->start > s && (!best || c->start < best->start))
            best = c;
    });
    if (best)
        return has(best, POS_EXER_OWNED) && is_first_child(best) ? best->back : best;
    return stop;
}

// Last descendant of x following the last record of each first-child chain down.
VyrPositionRecord* plain_last_descendant(VyrPositionRecord* x) {
    while (x->firstChild)
        x = last_of_chain(x->firstChild);
    return x;
}

// Previous by start over the chain holding `r`, below start `s`.
VyrPositionRecord* previous_by_start(VyrPositionRecord* r, uint32_t s) {
    VyrPositionRecord* best = nullptr;
    scan_chain(r, [&](VyrPositionRecord* c) {
        if (c->start < s && c->start > 0 && (!best || c->start > best->start))
            best = c;
    });
    if (best)
        return plain_last_descendant(best);
    return first_of_chain(r)->back;
}

// The last descendant of x; a record reached with POS_EXER_SKIP_TO gives way to the next
// record from it. A record met twice ends the descent (the tree's walk marks never loop).
VyrPositionRecord* last_descendant(VyrPositionRecord* x) {
    std::unordered_set<const VyrPositionRecord*> seen;
    while (x->firstChild && seen.insert(x).second) {
        x = last_of_chain(x->firstChild);
        if (has(x, POS_EXER_SKIP_TO)) {
            VyrPositionRecord* n = walk_next(x);
            if (!n)
                break;
            x = n;
        }
    }
    return x;
}

// The nearest ancestor of r that is a container without a position of its own.
VyrPositionRecord* container_above(VyrPositionRecord* r) {
    for (VyrPositionRecord* a = parent_of(r); a; a = parent_of(a))
        if (has(a, POS_CONTAINER) && !has(a, POS_OWN_POSITION))
            return a;
    return nullptr;
}

// The parent of r's parent, or null.
VyrPositionRecord* grandparent_of(VyrPositionRecord* r) {
    VyrPositionRecord* p = parent_of(r);
    return p ? parent_of(p) : nullptr;
}

// The innermost record holding `target` under `scope`.
VyrPositionRecord* innermost_under(VyrPositionRecord* scope, Spot target) {
    if (!scope)
        return nullptr;
    Spot start, end;
    return find_at(scope, target, nullptr, &start, &end);
}

// E-XER forward step (walk mode 2, step 3).
VyrPositionRecord* exer_next(VyrPositionRecord* r) {
    if (has(r, POS_CONTAINER))
        return r->firstChild;
    if (has(r, POS_EXER_SKIP_TO)) {
        VyrPositionRecord* c = container_above(r);
        uint64_t after = uint64_t(r->start) + r->length;
        for (VyrPositionRecord* x = c ? c->firstChild : nullptr; x; x = next_sibling(x))
            if (x->start >= after)
                return x;
        return nullptr;
    }
    if (has(r, POS_EXER_FOLLOW)) {
        if (!next_sibling(r)) {
            VyrPositionRecord* p = parent_of(r);
            return p ? forward_step(last_of_chain(p), false) : nullptr;
        }
        VyrPositionRecord* y = innermost_under(grandparent_of(r), advance(make_spot(r->start, r->startBit), r->length, 0));
        if (y && is_first_child(y) && y->start == y->back->start)
            return y->back;
        return y;
    }
    if (has(r, POS_OWN_POSITION) && has(r, POS_EXER_OWNED)) {
        VyrPositionRecord* p = parent_of(r);
        return p ? next_by_start(p, r->start) : nullptr;
    }
    if (has(r, POS_OWN_POSITION))
        return r->firstChild ? r->firstChild : next_by_start(r, r->start);
    if (VyrPositionRecord* c = r->firstChild)
        return has(c, POS_OWN_POSITION) ? next_by_start(c, 0) : c;
    if (!next_sibling(r) && has(r, POS_EXER_CLIMB)) {
        for (VyrPositionRecord* a = parent_of(r); a; a = parent_of(a)) {
            if (!has(a, POS_OWN_POSITION) && next_sibling(a))
                return next_sibling(a);
            if (has(a, POS_OWN_POSITION))
                return next_by_start(a, r->start);
        }
        return nullptr;
    }
    return forward_step(r, false);
}

// The generic backward step (walk mode 1, step 5).
VyrPositionRecord* backward_step(VyrPositionRecord* r) {
    VyrPositionRecord* b = r->back;
    VyrPositionRecord* c = r;
    if (b && family_of(r) == POS_FAMILY_BITS && has(b, POS_CONTINUATION)) {
        c = b;
        b = b->back;
    }
    if (!b)
        return nullptr;
    return b->next == c ? last_descendant(b) : b;
}

// E-XER backward step (walk mode 1, step 3).
VyrPositionRecord* exer_previous(VyrPositionRecord* r) {
    if (has(r, POS_CONTAINER)) {
        VyrPositionRecord* p = r->back;
        if (!p)
            return nullptr;
        if (has(p, POS_CONTAINER))
            return p->firstChild ? last_of_chain(p->firstChild) : nullptr;
        if (!has(p, POS_OWN_POSITION))
            return p;
        return previous_by_start(p, r->start);
    }
    if (has(r, POS_EXER_SKIP_TO)) {
        VyrPositionRecord* c = container_above(r);
        for (VyrPositionRecord* x = c ? c->firstChild : nullptr; x; x = next_sibling(x))
            if (uint64_t(x->start) + x->length >= r->start)
                return x;
        return nullptr;
    }
    if (has(r, POS_EXER_FOLLOW)) {
        if (is_first_child(r))
            return r->back;
        Spot before = r->start ? make_spot(r->start - 1, r->startBit) : make_spot(0, r->startBit);
        return innermost_under(grandparent_of(r), before);
    }
    if (has(r, POS_OWN_POSITION) && has(r, POS_EXER_OWNED)) {
        if (is_first_child(r))
            return r->back;
        VyrPositionRecord* p = parent_of(r);
        return p ? previous_by_start(p, r->start) : nullptr;
    }
    if (has(r, POS_OWN_POSITION))
        return previous_by_start(r, r->start);
    return backward_step(r);
}

// The previous record in walk order (walk mode 1).
VyrPositionRecord* walk_previous(VyrPositionRecord* r) {
    if (has(r, POS_CONTINUATION))
        return r->back ? r->back->back : nullptr;
    if (has(r, POS_SECOND_BRANCH) && r->next && has(r->next, POS_CONTINUATION))
        return r->next;
    if (family_of(r) == POS_FAMILY_EXER)
        return exer_previous(r);
    return backward_step(r);
}

} // namespace

VyrPositionRecord* walk_next(VyrPositionRecord* r) {
    if (has(r, POS_CONTINUATION))
        return r->back;
    if (family_of(r) != POS_FAMILY_EXER)
        return forward_step(r, true);
    return exer_next(r);
}

} // namespace position_index

using namespace position_index;

int32_t vyrPositionNext(VyrGlobal* world, VyrPositionRecord* record, VyrPositionRecord** out, int32_t mode) {
    if (out)
        *out = nullptr;
    if (!world || !record || !out || mode < 0 || mode > POS_WALK_NEXT_SKIPPING)
        return POS_BAD_ARGUMENT;
    VyrPositionRecord* found = nullptr;
    switch (mode) {
    case POS_WALK_PARENT:
        found = parent_of(record);
        break;
    case POS_WALK_PREVIOUS:
    case POS_WALK_PREVIOUS_SKIPPING:
        found = walk_previous(record);
        while (mode == POS_WALK_PREVIOUS_SKIPPING && found && has(found, POS_PREFIX_B))
            found = walk_previous(found);
        break;
    default:
        found = walk_next(record);
        while (mode == POS_WALK_NEXT_SKIPPING && found && has(found, POS_PREFIX_B))
            found = walk_next(found);
        break;
    }
    *out = found;
    return POS_OK;
}
