// TIME range lists: union, removal, overlaps and membership of time values, by an
// order of time values given as a table (the compiler's own is the TIME value
// comparison).
#include "compiler/check/range_lists_time.h"

#include <vector>

#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/range_lists_internal.h"
#include "compiler/check/time_constraints.h"

namespace {

int compiler_compare(value_node* a, value_node* b) {
    return time_value_compare(a, b);
}

bool compiler_same_shape(value_node* a, value_node* b) {
    return time_shapes_match(time_value_shape(a), time_value_shape(b), false);
}

bool compiler_recurrence(value_node* value, num_value** count) {
    return time_value_recurrence(value, count);
}

// One end of a cell: its value and whether it is excluded.
struct time_end {
    value_node* value;
    bool open;
};

// A cell as an interval (a single value is the closed interval of one point).
struct time_span {
    time_end low, high;
};

time_span span_of(const range_cell* c) {
    bool range = (c->flags & RANGE_IS_RANGE) != 0;
    return {{c->lower, range && (c->flags & RANGE_LOWER_OPEN)}, {cell_upper(c), range && (c->flags & RANGE_UPPER_OPEN)}};
}

bool is_single(const range_cell* c) {
    return !(c->flags & RANGE_IS_RANGE);
}

// Sets a cell from an interval: a single value when its ends are the same value.
void set_span(range_cell* c, const time_span& s, const time_order& order) {
    uint16_t keep = c->flags & (RANGE_LOWER_MIN | RANGE_UPPER_MAX);
    c->lower = s.low.value;
    if (order.compare(s.low.value, s.high.value) == 0 && !s.low.open && !s.high.open) {
        c->upper = nullptr;
        c->flags = 0;
        return;
    }
    c->upper = s.high.value;
    c->flags = uint16_t(RANGE_IS_RANGE | (s.low.open ? RANGE_LOWER_OPEN : 0) | (s.high.open ? RANGE_UPPER_OPEN : 0) | keep);
}

// The union of two overlapping or meeting intervals: the smaller lower end and the larger
// upper end, an end that both have being excluded only when both exclude it.
time_span merged(const time_span& a, const time_span& b, const time_order& order) {
    time_span m{};
    int lc = order.compare(a.low.value, b.low.value);
    m.low = lc < 0 ? a.low : lc > 0 ? b.low : time_end{a.low.value, a.low.open && b.low.open};
    int hc = order.compare(a.high.value, b.high.value);
    m.high = hc > 0 ? a.high : hc < 0 ? b.high : time_end{a.high.value, a.high.open && b.high.open};
    return m;
}

// True when interval a ends before b begins without sharing a point either includes.
bool wholly_before(const time_span& a, const time_span& b, const time_order& order) {
    int c = order.compare(a.high.value, b.low.value);
    return c < 0 || (c == 0 && a.high.open && b.low.open);
}

// True when the point lies in the interval.
bool holds(const time_span& s, value_node* v, const time_order& order) {
    int lc = order.compare(v, s.low.value);
    int hc = order.compare(v, s.high.value);
    if (lc < 0 || hc > 0) return false;
    if (lc == 0 && s.low.open) return false;
    if (hc == 0 && s.high.open) return false;
    return true;
}

void insert_before(range_cell** slot, range_cell* cell) {
    cell->next = *slot;
    *slot = cell;
}

} // namespace

const time_order compiler_time_order = {compiler_compare, compiler_same_shape, compiler_recurrence};

void time_union_in(range_cell** head, range_cell* n, const time_order& order) {
    n->next = nullptr;
    if (n->flags & RANGE_INTEGER) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::C1225E);
        return;
    }
    if (n->flags & RANGE_MARKER) {
        if (*head == nullptr) *head = n;
        return;
    }
    if (*head != nullptr && ((*head)->flags & RANGE_MARKER)) {
        *head = n;
        return;
    }
    time_span ns = span_of(n);
    bool previous_same_shape = false;
    range_cell** slot = head;
    while (*slot != nullptr) {
        range_cell* c = *slot;
        bool same = !(c->flags & RANGE_MARKER) && order.same_shape(c->lower, n->lower);
        if (!same) {
            if (previous_same_shape) {
                insert_before(slot, n);
                return;
            }
            previous_same_shape = false;
            slot = &c->next;
            continue;
        }
        previous_same_shape = true;
        time_span cs = span_of(c);
        if (is_single(n) && is_single(c)) {
            int k = order.compare(c->lower, n->lower);
            if (k == 0) return;
            if (k > 0) {
                insert_before(slot, n);
                return;
            }
        } else if (is_single(n)) {
            int at_low = order.compare(n->lower, cs.low.value);
            int at_high = order.compare(n->lower, cs.high.value);
            if (at_low == 0) {
                c->flags &= ~RANGE_LOWER_OPEN;
                return;
            }
            if (at_high == 0) {
                c->flags &= ~RANGE_UPPER_OPEN;
                return;
            }
            if (at_low > 0 && at_high < 0) return;
            if (at_low < 0) {
                insert_before(slot, n);
                return;
            }
        } else if (is_single(c)) {
            int at_low = order.compare(c->lower, ns.low.value);
            int at_high = order.compare(c->lower, ns.high.value);
            if (at_low == 0 || (at_low > 0 && at_high < 0)) {
                if (at_low == 0) ns.low.open = false;
                *slot = c->next;
                set_span(n, ns, order);
                continue;
            }
            if (at_high == 0) {
                ns.high.open = false;
                set_span(n, ns, order);
                n->next = c->next;
                *slot = n;
                return;
            }
            if (at_high > 0) {
                insert_before(slot, n);
                return;
            }
        } else {
            if (wholly_before(ns, cs, order)) {
                insert_before(slot, n);
                return;
            }
            if (!wholly_before(cs, ns, order)) {
                time_span m = merged(ns, cs, order);
                int reach = order.compare(cs.high.value, ns.high.value);
                if (reach > 0 || (reach == 0 && (!cs.high.open || ns.high.open))) {
                    set_span(c, m, order);
                    return;
                }
                // C ends first: it leaves the list and N goes on with the merged lower end.
                ns.low = m.low;
                set_span(n, ns, order);
                *slot = c->next;
                continue;
            }
        }
        slot = &c->next;
    }
    *slot = n;
}

void time_range_subtract_in(range_cell** head, const range_cell* removed, const time_order& order) {
    if (removed == nullptr || (removed->flags & RANGE_MARKER)) return;
    time_span r = span_of(removed);
    range_cell* first = nullptr;
    range_cell** tail = &first;
    auto keep = [&](range_cell* c) {
        c->next = nullptr;
        *tail = c;
        tail = &c->next;
    };
    // A part [low, high] of a range, kept when it holds a value.
    auto keep_part = [&](const range_cell* from, time_end low, time_end high) {
        int c = order.compare(low.value, high.value);
        if (c > 0 || (c == 0 && (low.open || high.open))) return;
        range_cell* part = range_cell_make(nullptr, nullptr, from->flags);
        set_span(part, {low, high}, order);
        keep(part);
    };
    for (range_cell* l = *head; l != nullptr;) {
        range_cell* next = l->next;
        if ((l->flags & RANGE_MARKER) || !order.same_shape(l->lower, removed->lower)) {
            keep(l);
        } else if (is_single(l)) {
            if (!holds(r, l->lower, order)) keep(l);
        } else {
            time_span ls = span_of(l);
            if (wholly_before(ls, r, order) || wholly_before(r, ls, order)) {
                keep(l);
            } else {
                // Below R: up to R's lower end, which the part takes when R excludes it.
                keep_part(l, ls.low, time_end{r.low.value, !r.low.open});
                // Above R: from R's upper end, likewise.
                keep_part(l, time_end{r.high.value, !r.high.open}, ls.high);
            }
        }
        l = next;
    }
    *head = first;
}

range_cell* time_ranges_intersect_in(range_cell* list, range_cell* other, const time_order& order) {
    range_cell* first = nullptr;
    range_cell** tail = &first;
    for (range_cell* a = list; a != nullptr; a = a->next) {
        if (a->flags & RANGE_MARKER) continue;
        for (range_cell* b = other; b != nullptr; b = b->next) {
            if ((b->flags & RANGE_MARKER) || !order.same_shape(a->lower, b->lower)) continue;
            time_span sa = span_of(a), sb = span_of(b);
            // The later lower end and the earlier upper end; an equal end is excluded
            // when either side excludes it.
            time_span o{};
            int lc = order.compare(sa.low.value, sb.low.value);
            o.low = lc > 0 ? sa.low : lc < 0 ? sb.low : time_end{sa.low.value, sa.low.open || sb.low.open};
            int hc = order.compare(sa.high.value, sb.high.value);
            o.high = hc < 0 ? sa.high : hc > 0 ? sb.high : time_end{sa.high.value, sa.high.open || sb.high.open};
            int c = order.compare(o.low.value, o.high.value);
            if (c > 0 || (c == 0 && (o.low.open || o.high.open))) continue;
            range_cell* cell = range_cell_make(nullptr, nullptr, 0);
            set_span(cell, o, order);
            *tail = cell;
            tail = &cell->next;
        }
    }
    return first;
}

bool time_bounds_reversed_in(const range_cell* cell, const time_order& order) {
    if (!(cell->flags & RANGE_IS_RANGE) || (cell->flags & RANGE_INTEGER)) return false;
    if (cell->lower == nullptr || cell->upper == nullptr) return false;
    return order.compare(cell->upper, cell->lower) < 0;
}

bool time_value_in_cells_in(value_node* value, range_cell* cells, const time_order& order) {
    for (range_cell* c = cells; c != nullptr; c = c->next) {
        if (c->flags & RANGE_MARKER) continue;
        if (c->flags & RANGE_INTEGER) {
            num_value* count = nullptr;
            if (!order.recurrence(value, &count)) return false;
            const num_value* n = count;
            if (n == nullptr) n = current_target != nullptr ? &current_target->uint_max : num_unsigned_max(4);
            if (range_list_position(n, c) == 0) return true;
            continue;
        }
        if (!order.same_shape(value, c->lower)) continue;
        time_span s = span_of(c);
        int lc = order.compare(value, s.low.value);
        if (lc < 0) return false;
        if (lc == 0) return !s.low.open;
        if (!is_single(c)) {
            int hc = order.compare(value, s.high.value);
            if (hc < 0 || (hc == 0 && !s.high.open)) return true;
        }
    }
    return false;
}

void time_range_subtract(range_cell** head, const range_cell* removed) {
    time_range_subtract_in(head, removed, compiler_time_order);
}

range_cell* time_ranges_intersect(range_cell* list, range_cell* other) {
    return time_ranges_intersect_in(list, other, compiler_time_order);
}

// The hooks of the range-list sources.

void time_union(range_cell** head, range_cell* cell, constraint_node* source) {
    check_range_order(cell, FORM_TIME, source);
    time_union_in(head, cell, compiler_time_order);
}

void time_constrain(range_cell** head, range_cell* cells) {
    for (range_cell* r = cells; r != nullptr; r = r->next)
        time_range_subtract_in(head, r, compiler_time_order);
    range_cell* merged_list = nullptr;
    for (range_cell* c = *head; c != nullptr;) {
        range_cell* next = c->next;
        time_union_in(&merged_list, c, compiler_time_order);
        c = next;
    }
    *head = merged_list;
}

bool time_bounds_reversed(const range_cell* cell) {
    return time_bounds_reversed_in(cell, compiler_time_order);
}

bool time_value_in_cells(value_node* value, range_cell* cells) {
    return time_value_in_cells_in(value, cells, compiler_time_order);
}
