// Effective value and size range lists: cells, adding a value or range by the rules of
// the type form, EXCEPT, the order warning, INTEGER bounds and positions, and the subset
// search. The REAL comparison and REAL lists are in range_lists_real.cpp, SIZE operand
// lists in size_ranges.cpp.
#include "compiler/check/range_lists.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/basic/option_queries.h"
#include "compiler/ast/real_value.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/unavailable_service.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/range_lists_internal.h"
#include "compiler/check/size_constraints.h"
#include "compiler/check/string_values.h"
#include "compiler/check/tree_lookups.h"
#include "compiler/parse/parameterized_assignments.h"

namespace {

range_cell shared_marker = {nullptr, nullptr, nullptr, RANGE_MARKER};

// The C integer byte sizes recorded on INTEGER bound values, beside the value nodes so
// that their records keep their size.
std::unordered_map<const value_node*, int32_t> recorded_int_sizes;

// The longest reference chain that bound_int_size follows.
constexpr int BOUND_CHAIN_LIMIT = 64;

// True when a named value holds its own number (an entry of a named-number list) rather
// than referring to another value through its first payload word.
bool holds_own_number(const value_node* value) {
    if ((value->flags & (VALUE_FLAG_ASSIGNED | VALUE_FLAG_IMPORTED | VALUE_FLAG_DEFERRED)) != 0 ||
        value->type != predefined_integer)
        return false;
    // A ValueFromObject of INTEGER type refers to the setting it took.
    const value_reference_record* reference = value_reference_of(value);
    return reference == nullptr || reference->kind != VALUE_REFERENCE_FROM_OBJECT;
}

// The size the list records before an operation changes its cells, or 0 (always 0 under
// -compat v5.2paramrangeconstraints, which keeps no size across a merge).
int32_t size_to_keep(range_cell* list) {
    if (compat_flag_on(compat::v5_2paramrangeconstraints) || list == nullptr || range_is_marker(list)) return 0;
    return range_min_int_size(list);
}

// After an operation that may have made new bound values: when the list records no size
// any more, `kept` is recorded on the head cell's lower value.
void restore_kept_size(range_cell* list, int32_t kept) {
    if (kept <= 0 || list == nullptr || range_is_marker(list) || list->lower == nullptr) return;
    if (range_min_int_size(list) == 0) record_bound_int_size(list->lower, kept);
}

bool is_range(const range_cell* c) {
    return (c->flags & RANGE_IS_RANGE) != 0;
}

// The lowest and highest number of an INTEGER cell with its exclusive ends made
// inclusive; false when a bound has no number. An exclusive end at the limit of the
// compiler's integers leaves the cell empty (low above high).
bool int_cell_span(const range_cell* c, num_value* low, num_value* high) {
    num_value* lo = bound_number(c->lower);
    num_value* hi = bound_number(cell_upper(c));
    if (lo == nullptr || hi == nullptr) return false;
    *low = *lo;
    *high = *hi;
    bool empty = false;
    if (is_range(c) && (c->flags & RANGE_LOWER_OPEN)) empty = !num_step(lo, 1, low);
    if (is_range(c) && (c->flags & RANGE_UPPER_OPEN)) empty = !num_step(hi, -1, high) || empty;
    if (empty) {
        *low = num_one;
        *high = num_zero;
    }
    return true;
}

// Sets an INTEGER cell to [low, high] with new bound values, keeping the MIN and MAX
// marks given, as a single value when the two meet (unless it has integer bounds).
void set_int_cell(range_cell* c, const num_value& low, const num_value& high, uint16_t marks) {
    uint16_t keep = c->flags & (RANGE_INTEGER | RANGE_ENDS_FIXED);
    c->lower = new_int_value(&low);
    if (num_equal(&low, &high) && !(keep & RANGE_INTEGER)) {
        c->upper = nullptr;
        c->flags = keep | (marks & RANGE_LOWER_MIN);
        return;
    }
    c->upper = new_int_value(&high);
    c->flags = keep | RANGE_IS_RANGE | marks;
}

// The INTEGER union of a cell into a list: the list stays sorted by lower bound and
// cells that overlap or touch are merged.
void int_union(range_cell** head, range_cell* cell) {
    std::vector<range_cell*> cells;
    for (range_cell* c = *head; c != nullptr; c = c->next)
        if (!(c->flags & RANGE_MARKER)) {
            widen_open_range_ends(c, cell);
            cells.push_back(c);
        }
    cells.push_back(cell);
    struct span {
        num_value low, high;
        uint16_t marks;
        range_cell* cell;
    };
    std::vector<span> spans;
    for (range_cell* c : cells) {
        span s{};
        if (!int_cell_span(c, &s.low, &s.high)) continue;
        s.marks = c->flags & (RANGE_LOWER_MIN | RANGE_UPPER_MAX);
        s.cell = c;
        spans.push_back(s);
    }
    std::stable_sort(spans.begin(), spans.end(),
                     [](const span& a, const span& b) { return num_compare(&a.low, &b.low) < 0; });
    std::vector<span> merged;
    for (const span& s : spans) {
        if (!merged.empty()) {
            span& last = merged.back();
            // Overlapping, or touching: the next number after the last cell's end.
            num_value before{};
            bool touching = num_compare(&s.low, &last.high) <= 0 ||
                            (num_step(&s.low, -1, &before) && num_compare(&before, &last.high) <= 0);
            if (touching) {
                if (num_compare(&s.high, &last.high) > 0) {
                    last.high = s.high;
                    last.marks = (last.marks & RANGE_LOWER_MIN) | (s.marks & RANGE_UPPER_MAX);
                } else if (num_equal(&s.high, &last.high)) {
                    last.marks |= s.marks & RANGE_UPPER_MAX;
                }
                continue;
            }
        }
        merged.push_back(s);
    }
    range_cell* first = nullptr;
    range_cell** tail = &first;
    for (span& s : merged) {
        range_cell* c = s.cell;
        num_value low, high;
        bool same = int_cell_span(c, &low, &high) && num_equal(&low, &s.low) && num_equal(&high, &s.high) &&
                    !(c->flags & (RANGE_LOWER_OPEN | RANGE_UPPER_OPEN));
        if (!same) set_int_cell(c, s.low, s.high, s.marks);
        c->next = nullptr;
        *tail = c;
        tail = &c->next;
    }
    *head = first;
}

// Marker handling of a list: true when the cell was taken care of (a marker head is
// replaced by the cell, a marker cell is put only into an empty list).
bool marker_handled(range_cell** head, range_cell* cell) {
    if (cell->flags & RANGE_MARKER) {
        if (*head == nullptr) *head = cell;
        return true;
    }
    if (*head != nullptr && ((*head)->flags & RANGE_MARKER)) {
        cell->next = nullptr;
        *head = cell;
        return true;
    }
    return false;
}

void append_cell(range_cell** head, range_cell* cell) {
    cell->next = nullptr;
    range_cell** tail = head;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = cell;
}

// The text of a bound for C0206W and A0207W.
std::string bound_text(value_node* v, int32_t form) {
    value_node* d = v != nullptr ? defining_value(v) : nullptr;
    if (d == nullptr) return "";
    switch (form) {
    case FORM_ENUMERATED: {
        // The identifier of the enumeration that has the number.
        type_node* base = d->type != nullptr ? resolve_type(d->type) : nullptr;
        if (base != nullptr && base->form == FORM_ENUMERATED && d->payload[0].number != nullptr)
            for (named_number_cell* c = base->payload[0].named_numbers; c != nullptr; c = c->next)
                if (c->entry != nullptr && c->entry->name != nullptr && c->entry->payload[0].number != nullptr &&
                    num_equal(c->entry->payload[0].number, d->payload[0].number))
                    return c->entry->name->text;
        return d->payload[0].number != nullptr ? num_to_text(d->payload[0].number) : "";
    }
    case FORM_INTEGER:
        return d->payload[0].number != nullptr ? num_to_text(d->payload[0].number) : "";
    case FORM_BOOLEAN:
        return d->payload[0].boolean ? "TRUE" : "FALSE";
    case FORM_REAL:
        return real_value_text(d->payload[0].real);
    default:
        break;
    }
    if (v != nullptr && v->name != nullptr) return v->name->text;
    return "";
}

} // namespace

bool num_step(const num_value* n, int delta, num_value* out) {
    bool at_limit = n->limbs[0] == 0xFFFF && n->limbs[1] == 0xFFFF && n->limbs[2] == 0xFFFF && n->limbs[3] == 0xFFFF;
    if (at_limit && ((delta > 0 && !n->sign) || (delta < 0 && n->sign))) return false;
    *out = *n;
    num_increment(out, delta);
    return true;
}

value_node* defining_value(value_node* value) {
    if (value == nullptr || value->name == nullptr) return value;
    return holds_own_number(value) ? value : resolve_defining_value(value);
}

range_cell* range_marker() {
    shared_marker.next = nullptr;
    shared_marker.flags = RANGE_MARKER;
    return &shared_marker;
}

bool range_is_marker(const range_cell* list) {
    return list != nullptr && (list->flags & RANGE_MARKER) != 0;
}

range_cell* range_cell_make(value_node* lower, value_node* upper, uint16_t flags) {
    range_cell* c = new_record<range_cell>();
    c->lower = lower;
    c->upper = upper;
    c->flags = flags;
    return c;
}

value_node* new_int_value(const num_value* n) {
    value_node* v = new_value(predefined_integer, nullptr);
    v->payload[0].number = num_copy(n);
    return v;
}

range_cell* int_cell(const num_value* low, const num_value* high, uint16_t flags) {
    if (high == nullptr) return range_cell_make(new_int_value(low), nullptr, flags & ~RANGE_IS_RANGE);
    return range_cell_make(new_int_value(low), new_int_value(high), flags | RANGE_IS_RANGE);
}

num_value* bound_number(value_node* value) {
    if (value == nullptr) return nullptr;
    value_node* d = defining_value(value);
    return d != nullptr ? d->payload[0].number : nullptr;
}

value_node* cell_upper(const range_cell* cell) {
    return (cell->flags & RANGE_IS_RANGE) ? cell->upper : cell->lower;
}

range_cell* range_list_copy(const range_cell* list) {
    if (list == nullptr) return nullptr;
    if (list->flags & RANGE_MARKER) return range_marker();
    range_cell* first = nullptr;
    range_cell** tail = &first;
    for (const range_cell* c = list; c != nullptr; c = c->next) {
        if (c->flags & RANGE_MARKER) continue;
        range_cell* copy = range_cell_make(c->lower, c->upper, c->flags);
        *tail = copy;
        tail = &copy->next;
    }
    return first;
}

void range_list_append(range_cell** slot, range_cell* more) {
    if (more == nullptr) return;
    if (*slot == nullptr || range_is_marker(*slot)) {
        *slot = more;
        return;
    }
    if (range_is_marker(more)) return;
    range_cell* last = *slot;
    while (last->next != nullptr)
        last = last->next;
    last->next = more;
}

int32_t range_list_count(const range_cell* list) {
    int32_t n = 0;
    for (const range_cell* c = list; c != nullptr; c = c->next)
        if (!(c->flags & RANGE_MARKER)) ++n;
    return n;
}

void check_range_order(range_cell* cell, int32_t form, constraint_node* source) {
    if (!(cell->flags & RANGE_IS_RANGE) || cell->lower == nullptr || cell->upper == nullptr) return;
    bool reversed = false;
    if (form == FORM_INTEGER) {
        num_value* lo = bound_number(cell->lower);
        num_value* hi = bound_number(cell->upper);
        reversed = lo != nullptr && hi != nullptr && num_compare(hi, lo) < 0;
    } else if (form == FORM_REAL) {
        value_node* lo = defining_value(cell->lower);
        value_node* hi = defining_value(cell->upper);
        reversed = lo != nullptr && hi != nullptr && lo->payload[0].real != nullptr &&
                   hi->payload[0].real != nullptr && real_compare(lo->payload[0].real, hi->payload[0].real) > 0;
    } else if (form == FORM_TIME && !(cell->flags & RANGE_INTEGER)) {
        reversed = time_bounds_reversed(cell);
    }
    if (!reversed) return;
    std::string written_low = bound_text(cell->lower, form);
    std::string written_high = bound_text(cell->upper, form);
    const char* low_mark = (cell->flags & RANGE_LOWER_OPEN) ? "<" : "";
    const char* high_mark = (cell->flags & RANGE_UPPER_OPEN) ? "<" : "";
    std::swap(cell->lower, cell->upper);
    uint16_t f = cell->flags;
    cell->flags = uint16_t(f & ~(RANGE_LOWER_OPEN | RANGE_UPPER_OPEN | RANGE_LOWER_MIN | RANGE_UPPER_MAX));
    if (f & RANGE_LOWER_OPEN) cell->flags |= RANGE_UPPER_OPEN;
    if (f & RANGE_UPPER_OPEN) cell->flags |= RANGE_LOWER_OPEN;
    if (f & RANGE_LOWER_MIN) cell->flags |= RANGE_UPPER_MAX;
    if (f & RANGE_UPPER_MAX) cell->flags |= RANGE_LOWER_MIN;
    if (source != nullptr && source->kind == CONSTRAINT_VALUE_RANGE && source->operand[0].endpoint != nullptr &&
        source->operand[1].endpoint != nullptr)
        std::swap(source->operand[0].endpoint->open, source->operand[1].endpoint->open);
    // New order first: lower text, its mark, the upper mark, upper text; then as written.
    report_warning(0, checker.line, msg::C0206W, written_high.c_str(), high_mark, low_mark, written_low.c_str(),
                   written_low.c_str(), low_mark, high_mark, written_high.c_str());
}

void normalize_int_range(range_cell* cell, constraint_node* source) {
    check_range_order(cell, FORM_INTEGER, source);
    if (!(cell->flags & RANGE_IS_RANGE)) return;
    if (!(cell->flags & (RANGE_LOWER_OPEN | RANGE_UPPER_OPEN))) return;
    num_value low, high;
    if (!int_cell_span(cell, &low, &high)) return;
    uint16_t marks = cell->flags & (RANGE_LOWER_MIN | RANGE_UPPER_MAX | RANGE_LOWER_MARK2 | RANGE_UPPER_MARK2);
    if (cell->flags & RANGE_LOWER_OPEN) marks &= ~(RANGE_LOWER_MIN);
    if (cell->flags & RANGE_UPPER_OPEN) marks &= ~(RANGE_UPPER_MAX);
    if (num_compare(&low, &high) > 0) {
        // Nothing lies between the two ends: the cell stands for no value.
        cell->flags = RANGE_MARKER;
        cell->lower = cell->upper = nullptr;
        return;
    }
    set_int_cell(cell, low, high, marks);
}

void apply_value_range(range_cell** head, range_cell* cell, int32_t form, constraint_node* source) {
    if (cell == nullptr) return;
    cell->next = nullptr;
    switch (form) {
    case FORM_BOOLEAN: {
        if (cell->flags & RANGE_IS_RANGE) report_error(ERROR_FATAL, 0, checker.line, msg::A0168S);
        if (marker_handled(head, cell)) return;
        value_node* v = defining_value(cell->lower);
        if (v == nullptr) return;
        for (range_cell* c = *head; c != nullptr; c = c->next) {
            value_node* w = defining_value(c->lower);
            if (w != nullptr && (w->payload[0].boolean != 0) == (v->payload[0].boolean != 0)) return;
        }
        if (v->payload[0].boolean) {
            cell->next = *head;
            *head = cell;
        } else {
            append_cell(head, cell);
        }
        return;
    }
    case FORM_NULL:
        if (cell->flags & RANGE_IS_RANGE) report_error(ERROR_FATAL, 0, checker.line, msg::A0169S);
        return;
    case FORM_ENUMERATED: {
        if (cell->flags & RANGE_IS_RANGE) report_error(ERROR_FATAL, 0, checker.line, msg::A0171S);
        if (marker_handled(head, cell)) return;
        num_value* n = bound_number(cell->lower);
        if (n == nullptr) return;
        range_cell** slot = head;
        while (*slot != nullptr) {
            num_value* m = bound_number((*slot)->lower);
            if (m != nullptr && num_equal(m, n)) return;
            if (m != nullptr && num_compare(m, n) > 0) break;
            slot = &(*slot)->next;
        }
        cell->next = *slot;
        *slot = cell;
        return;
    }
    case FORM_STRING:
    case FORM_USEFUL_TIME: {
        if (cell->flags & RANGE_IS_RANGE) report_error(ERROR_FATAL, 0, checker.line, msg::A0170S);
        if (marker_handled(head, cell)) return;
        value_node* v = defining_value(cell->lower);
        for (range_cell* c = *head; c != nullptr && v != nullptr; c = c->next) {
            value_node* w = defining_value(c->lower);
            if (w != nullptr && w->payload[0].string != nullptr && v->payload[0].string != nullptr &&
                string_values_equal(w->payload[0].string, v->payload[0].string))
                return;
        }
        append_cell(head, cell);
        return;
    }
    case FORM_INTEGER: {
        // The larger size recorded on the list or the new cell outlives the merge, which
        // may replace the bound values that carried it.
        range_cell one = *cell;
        one.next = nullptr;
        int32_t kept = std::max(size_to_keep(*head), size_to_keep(&one));
        normalize_int_range(cell, source);
        if (marker_handled(head, cell)) return;
        int_union(head, cell);
        restore_kept_size(*head, kept);
        return;
    }
    case FORM_REAL:
        real_union(head, cell, source);
        return;
    case FORM_TIME:
        time_union(head, cell, source);
        return;
    default:
        if (marker_handled(head, cell)) return;
        append_cell(head, cell);
        return;
    }
}

void range_list_subtract(range_cell** head, range_cell* cells) {
    if (*head == nullptr || range_is_marker(*head)) return;
    struct span {
        num_value low, high;
        uint16_t flags;
    };
    std::vector<span> list;
    for (range_cell* c = *head; c != nullptr; c = c->next) {
        span s{};
        if (c->flags & RANGE_MARKER) continue;
        if (!int_cell_span(c, &s.low, &s.high)) continue;
        s.flags = c->flags;
        list.push_back(s);
    }
    for (range_cell* r = cells; r != nullptr; r = r->next) {
        if (r->flags & RANGE_MARKER) continue;
        num_value rlow, rhigh;
        if (!int_cell_span(r, &rlow, &rhigh)) continue;
        std::vector<span> out;
        for (const span& s : list) {
            if (num_compare(&rhigh, &s.low) < 0 || num_compare(&rlow, &s.high) > 0) {
                out.push_back(s);
                continue;
            }
            if (num_compare(&rlow, &s.low) > 0) {
                span below = s;
                below.high = *num_plus_tmp(&rlow, -1);
                below.flags &= ~RANGE_UPPER_MAX;
                out.push_back(below);
            }
            if (num_compare(&rhigh, &s.high) < 0) {
                span above = s;
                above.low = *num_plus_tmp(&rhigh, 1);
                above.flags &= ~RANGE_LOWER_MIN;
                out.push_back(above);
            }
        }
        list.swap(out);
    }
    range_cell* first = nullptr;
    range_cell** tail = &first;
    for (const span& s : list) {
        range_cell* c = range_cell_make(nullptr, nullptr, s.flags & (RANGE_INTEGER | RANGE_ENDS_FIXED));
        set_int_cell(c, s.low, s.high, s.flags & (RANGE_LOWER_MIN | RANGE_UPPER_MAX));
        *tail = c;
        tail = &c->next;
    }
    *head = first;
}

void range_constrain(range_cell** head, range_cell* cells, int32_t form) {
    if (form == FORM_TIME) {
        time_constrain(head, cells);
        return;
    }
    if (form != FORM_INTEGER) return;
    if (range_is_marker(*head) || range_is_marker(cells)) return;
    int32_t kept = size_to_keep(*head);
    range_cell* removed = range_list_copy(cells);
    for (range_cell* c = removed; c != nullptr; c = c->next)
        normalize_int_range(c, nullptr);
    range_list_subtract(head, removed);
    restore_kept_size(*head, kept);
}

uint16_t int_ranges_bounds(range_cell* list, num_value** lowest, num_value** highest) {
    *lowest = nullptr;
    *highest = nullptr;
    uint16_t marks = 0;
    std::vector<const range_cell*> seen;
    for (range_cell* c = list; c != nullptr; c = c->next) {
        if (std::find(seen.begin(), seen.end(), c) != seen.end()) break;
        seen.push_back(c);
        if (c->flags & RANGE_MARKER) continue;
        num_value low, high;
        if (!int_cell_span(c, &low, &high)) continue;
        if (*lowest == nullptr || num_compare(&low, *lowest) < 0) {
            *lowest = num_copy(&low);
            marks = uint16_t((marks & ~(RANGE_LOWER_MIN | RANGE_LOWER_MARK2)) |
                             (c->flags & (RANGE_LOWER_MIN | RANGE_LOWER_MARK2)));
        }
        if (*highest == nullptr || num_compare(&high, *highest) > 0) {
            *highest = num_copy(&high);
            marks = uint16_t((marks & ~(RANGE_UPPER_MAX | RANGE_UPPER_MARK2)) |
                             (c->flags & (RANGE_UPPER_MAX | RANGE_UPPER_MARK2)));
        }
    }
    return marks;
}

int range_list_position(const num_value* n, range_cell* list) {
    for (range_cell* c = list; c != nullptr; c = c->next) {
        if (c->flags & RANGE_MARKER) continue;
        num_value* lo = bound_number(c->lower);
        if (lo == nullptr) continue;
        int below = num_compare(n, lo);
        if (below < 0 || (below == 0 && is_range(c) && (c->flags & RANGE_LOWER_OPEN))) return -1;
        if (below == 0) return 0;
        if (is_range(c)) {
            num_value* hi = bound_number(c->upper);
            if (hi == nullptr) continue;
            int above = num_compare(n, hi);
            if (above < 0 || (above == 0 && !(c->flags & RANGE_UPPER_OPEN))) return 0;
        }
    }
    return 1;
}

void signed_max_for_negative_ranges(range_cell* list, bool force) {
    if (current_target == nullptr) return;
    bool negative = force;
    for (range_cell* c = list; c != nullptr && !negative; c = c->next) {
        num_value* lo = (c->flags & RANGE_MARKER) ? nullptr : bound_number(c->lower);
        if (lo != nullptr && lo->sign) negative = true;
    }
    if (!negative) return;
    for (range_cell* c = list; c != nullptr; c = c->next) {
        if ((c->flags & (RANGE_IS_RANGE | RANGE_UPPER_MAX)) != (RANGE_IS_RANGE | RANGE_UPPER_MAX)) continue;
        num_value* hi = bound_number(c->upper);
        if (hi == nullptr) continue;
        if (num_equal(hi, &current_target->ulong_max))
            c->upper = new_int_value(&current_target->long_max);
        else if (num_equal(hi, &current_target->ulong_long_max))
            c->upper = new_int_value(&current_target->long_long_max);
    }
}

int32_t range_min_int_size(range_cell* list) {
    if (compat_flag_on(compat::v5_1parameterizedtypes) || recorded_int_sizes.empty()) return 0;
    int32_t size = 0;
    std::vector<const range_cell*> seen;
    for (range_cell* c = list; c != nullptr; c = c->next) {
        if (std::find(seen.begin(), seen.end(), c) != seen.end()) break;
        seen.push_back(c);
        if (c->flags & RANGE_MARKER) continue;
        size = std::max(size, bound_int_size(c->lower));
        if (c->flags & RANGE_IS_RANGE) size = std::max(size, bound_int_size(c->upper));
    }
    return size;
}

int32_t bound_int_size(const value_node* value) {
    int32_t size = 0;
    for (int steps = 0; value != nullptr && steps < BOUND_CHAIN_LIMIT; ++steps) {
        auto found = recorded_int_sizes.find(value);
        if (found != recorded_int_sizes.end()) size = std::max(size, found->second);
        if (value->name == nullptr || holds_own_number(value)) break;
        const value_node* next = value->payload[0].value;
        if (next == value) break;
        value = next;
    }
    return size;
}

void record_bound_int_size(const value_node* value, int32_t size) {
    if (value == nullptr || size <= 0) return;
    recorded_int_sizes[value] = size;
}

void raise_int_size_for_bound(value_node* bound, int32_t* size) {
    if (size == nullptr || compat_flag_on(compat::v5_2paramrangeconstraints)) return;
    // The value that holds the number, found without the walk marks of the reference
    // resolver (this runs inside tree walks that own those marks).
    value_node* number_holder = bound;
    for (int steps = 0; number_holder != nullptr && number_holder->name != nullptr && !holds_own_number(number_holder);
         ++steps) {
        if (steps == BOUND_CHAIN_LIMIT || number_holder->payload[0].value == number_holder) return;
        number_holder = number_holder->payload[0].value;
    }
    if (number_holder == nullptr) return;
    type_node* type = resolve_type(number_holder->type);
    if (type == nullptr || type->form != FORM_INTEGER) return;
    num_value* n = number_holder->payload[0].number;
    if (n == nullptr) return;
    const target_sizes& t = running_target();
    int32_t wanted = num_byte_size(n, false) > t.long_size ? t.long_long_size : t.long_size;
    if (*size < wanted) *size = wanted;
}

range_cell* carry_bound_int_sizes(range_cell* cell, const value_node* written_lower, const value_node* written_upper) {
    if (cell == nullptr || range_is_marker(cell) || recorded_int_sizes.empty()) return cell;
    record_bound_int_size(cell->lower, bound_int_size(written_lower));
    if (cell->flags & RANGE_IS_RANGE) record_bound_int_size(cell->upper, bound_int_size(written_upper));
    return cell;
}

void range_lists_reset() {
    recorded_int_sizes.clear();
}

bool int_ranges_within(range_cell* inner, range_cell* outer) {
    if (inner == nullptr || range_is_marker(inner)) return true;
    if (outer == nullptr || range_is_marker(outer)) return false;
    range_cell* rest = range_list_copy(inner);
    range_list_subtract(&rest, outer);
    return rest == nullptr;
}

char* illegal_subset_value(range_cell* child, range_cell* parent, int32_t form, bool report) {
    if (child == nullptr || parent == nullptr || range_is_marker(child) || range_is_marker(parent)) return nullptr;
    std::string text;
    bool found = false;
    for (range_cell* c = child; c != nullptr && !found; c = c->next) {
        if (c->flags & RANGE_MARKER) continue;
        bool inside = true;
        switch (form) {
        case FORM_INTEGER:
        case FORM_ENUMERATED: {
            range_cell one = *c;
            one.next = nullptr;
            inside = form == FORM_INTEGER ? int_ranges_within(&one, parent) : false;
            if (form == FORM_ENUMERATED) {
                num_value* n = bound_number(c->lower);
                for (range_cell* p = parent; p != nullptr && !inside; p = p->next) {
                    num_value* m = bound_number(p->lower);
                    inside = n != nullptr && m != nullptr && num_equal(n, m);
                }
            }
            break;
        }
        case FORM_BOOLEAN: {
            value_node* v = defining_value(c->lower);
            inside = false;
            for (range_cell* p = parent; p != nullptr && !inside && v != nullptr; p = p->next) {
                value_node* w = defining_value(p->lower);
                inside = w != nullptr && (w->payload[0].boolean != 0) == (v->payload[0].boolean != 0);
            }
            break;
        }
        case FORM_REAL:
            inside = real_cell_within(c, parent);
            break;
        case FORM_STRING:
        case FORM_USEFUL_TIME: {
            value_node* v = defining_value(c->lower);
            inside = false;
            for (range_cell* p = parent; p != nullptr && !inside && v != nullptr; p = p->next) {
                value_node* w = defining_value(p->lower);
                inside = w != nullptr && w->payload[0].string != nullptr && v->payload[0].string != nullptr &&
                         string_values_equal(w->payload[0].string, v->payload[0].string);
            }
            break;
        }
        default:
            break;
        }
        if (inside) continue;
        found = true;
        if (!is_range(c)) text = "'" + bound_text(c->lower, form) + "'";
    }
    if (!found) return nullptr;
    if (report) report_warning(0, checker.line, msg::A0207W, text.c_str());
    return dupstr(text.c_str());
}
