// The four-slot TIME summaries of attribute records (settings S, permitted values P,
// excluded values X, recurrence ranges R) intersected and excepted, and the filters that
// those operations are made of: range cells kept or dropped by the settings their bounds
// are written in, by their recurrence numbers, and by overlap with another list.
//
// A summary stands for the values that S admits, the values of P and the recurring
// intervals whose recurrence number lies in R, less the values of X.
#include <vector>

#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/effective_constraints.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/range_lists_internal.h"
#include "compiler/check/range_lists_time.h"
#include "compiler/check/size_constraints.h"
#include "compiler/check/time_alternatives.h"
#include "compiler/check/time_constraints.h"
#include "compiler/check/time_kind_sets.h"
#include "compiler/check/time_settings_internal.h"
#include "compiler/check/time_value_checks.h"

namespace {

// Whether the list holds cells (none and the empty-set marker hold none).
bool present(const range_cell* list) {
    return list != nullptr && !range_is_marker(list);
}

// A new cell with the cell's fields (next none).
range_cell* copy_of(const range_cell* cell) {
    range_cell* copy = range_cell_copy(cell);
    copy->next = nullptr;
    return copy;
}

// Joins the cell into the output list by the TIME rules.
void add_time_cell(range_cell** out, range_cell* cell) {
    apply_value_range(out, cell, FORM_TIME, nullptr);
}

// Whether the cell is a range (else a single value).
bool is_range(const range_cell* cell) {
    return (cell->flags & RANGE_IS_RANGE) != 0;
}

// Whether the value is a duration (its shape starts with a duration head).
bool is_duration_value(value_node* value) {
    time_settings* shape = time_value_shape(value);
    return shape != nullptr && (shape->settings & TIME_DURATION_ONLY) && !(shape->settings & 0xC0) &&
           !(shape->settings & (TIME_KIND_DATE | TIME_KIND_TIME));
}

// Whether the value's shape is a date-time (a date part followed by a time part).
bool is_date_time_value(value_node* value) {
    time_settings* shape = time_value_shape(value);
    return shape != nullptr && (shape->settings & TIME_KIND_DATE_TIME) && shape->next != nullptr;
}

// The settings of a cell met against the set: a recurrence range is the recurring
// intervals of its numbers; a value its shape (the Midnight setting of a range's bounds
// left out). A value without a shape fits.
bool cell_fits(const time_kind_set* set, const range_cell* cell) {
    if (cell->flags & RANGE_INTEGER) {
        range_cell one = *cell;
        one.next = nullptr;
        return set_meets(set, recurring_alternative(&one));
    }
    time_settings* shape = time_value_shape(cell->lower);
    if (shape == nullptr) return true;
    return set_meets(set, time_alt::from_chain(shape, is_range(cell)));
}

// Whether the recurrence number of a single recurring value lies in the ranges (a value
// without a number, or with 0, lies in a range that reaches MAX).
bool recurrence_in(value_node* value, range_cell* recurrences, bool* recurring) {
    num_value* count = nullptr;
    *recurring = time_value_recurrence(value, &count);
    if (!*recurring) return false;
    for (range_cell* c = recurrences; c != nullptr; c = c->next) {
        if (c->flags & RANGE_MARKER) continue;
        if (count == nullptr) {
            if ((c->flags & RANGE_UPPER_MAX) != 0) return true;
            continue;
        }
        range_cell one = *c;
        one.next = nullptr;
        if (range_list_position(count, &one) == 0) return true;
    }
    return false;
}

// The set of the recurring intervals whose numbers lie in the ranges.
time_kind_set* recurring_set(range_cell* recurrences) {
    time_kind_set* set = nullptr;
    fill_set(&set, {recurring_alternative(recurrences)});
    return set;
}

// Whether the set admits time parts written with the Midnight setting (Start 0x4000 or
// End 0x8000).
bool set_admits_midnight(const time_kind_set* set, uint32_t midnight) {
    time_settings probe{};
    probe.settings = midnight | TIME_KIND_UNRESTRICTED | TIME_KIND_TIME;
    probe.given = TIME_PROPERTY_MIDNIGHT;
    return set_meets(set, time_alt::from_chain(&probe));
}

// Cells of the list that a union of other cells holds (overlaps with them).
range_cell* overlaps(range_cell* list, range_cell* other) {
    range_cell* out = nullptr;
    if (present(list) && present(other)) time_range_lists_intersect(list, other, &out);
    return out;
}

// Puts the new permitted values, recurrence ranges and excluded values into the target;
// a target that had settings, values or recurrences and is left with neither values nor
// recurrences gets an empty settings set when it has none, and an empty settings set
// beside values or recurrences is dropped.
void store_summary(type_info* target, range_cell* np, range_cell* nr, range_cell* nx, bool had) {
    target->full_values = np;
    target->full_sizes = nr;
    target->excluded_values = nx;
    if (np == nullptr && nr == nullptr && had && target->time_settings == nullptr)
        target->time_settings = time_kind_set_empty();
    if ((np != nullptr || nr != nullptr) && target->time_settings != nullptr && target->time_settings->kinds == 0)
        target->time_settings = nullptr;
}

} // namespace

void time_ranges_filter_by_settings(time_kind_set* set, range_cell* list, range_cell** out, int keep, bool strict) {
    bool both_midnights = set == nullptr || (set_admits_midnight(set, 0x4000) && set_admits_midnight(set, 0x8000));
    for (range_cell* c = list; c != nullptr; c = c->next) {
        if (c->flags & RANGE_MARKER) continue;
        bool fits = cell_fits(set, c);
        bool kept = fits == (keep != 0);
        bool recurrence = (c->flags & RANGE_INTEGER) != 0;
        bool low_test = false, high_test = false, differ = false;
        bool treat = !strict && set != nullptr && set->kinds != TIME_KIND_DATE && is_range(c) && !recurrence &&
                     !is_duration_value(c->lower) && !both_midnights;
        if (treat) {
            if (is_date_time_value(c->lower)) {
                time_settings* low = time_value_shape(c->lower);
                time_settings* high = time_value_shape(c->upper);
                if (low != nullptr && high != nullptr) {
                    time_settings low_date = *low, high_date = *high;
                    low_date.next = high_date.next = nullptr;
                    low_date.second_part = high_date.second_part = nullptr;
                    low_date.settings &= ~uint32_t(TIME_KIND_DATE_TIME);
                    high_date.settings &= ~uint32_t(TIME_KIND_DATE_TIME);
                    differ = low_date.component_count == high_date.component_count &&
                             time_shapes_compare(&low_date, &high_date) != 0;
                }
            }
            bool flip = kept ? keep != 0 : !differ;
            low_test = time_midnight_variant_fits(set, c->lower, 0, flip);
            high_test = time_midnight_variant_fits(set, c->upper, 0, flip);
        }
        if (kept || differ) {
            range_cell* added = copy_of(c);
            if (low_test) added->flags |= RANGE_LOWER_OPEN;
            if (high_test) added->flags |= RANGE_UPPER_OPEN;
            if (recurrence)
                apply_value_range(out, added, FORM_INTEGER, nullptr);
            else
                add_time_cell(out, added);
        } else {
            if (low_test) add_time_cell(out, range_cell_make(c->lower, nullptr, 0));
            if (high_test) add_time_cell(out, range_cell_make(c->upper, nullptr, 0));
        }
    }
}

void time_range_lists_intersect(range_cell* a, range_cell* b, range_cell** out) {
    if (!present(a) || !present(b)) return;
    range_cell* found = time_ranges_intersect(a, b);
    for (range_cell* c = found; c != nullptr;) {
        range_cell* next = c->next;
        c->next = nullptr;
        add_time_cell(out, c);
        c = next;
    }
}

void time_ranges_filter_by_recurrence(range_cell* list, range_cell* recurrences, range_cell** out, int keep) {
    for (range_cell* c = list; c != nullptr; c = c->next) {
        bool recurring = false;
        bool inside = !is_range(c) && !(c->flags & RANGE_MARKER) && present(recurrences) &&
                      recurrence_in(c->lower, recurrences, &recurring);
        if (inside == (keep != 0)) add_time_cell(out, copy_of(c));
    }
}

void time_summary_intersect(type_info* target, type_info* other) {
    if (target == nullptr || other == nullptr) return;
    time_kind_set* other_s = other->time_settings;
    range_cell* other_p = present(other->full_values) ? other->full_values : nullptr;
    range_cell* other_x = present(other->excluded_values) ? other->excluded_values : nullptr;
    range_cell* other_r = present(other->full_sizes) ? other->full_sizes : nullptr;
    if (other_s == nullptr && other_p == nullptr && other_x == nullptr && other_r == nullptr) return;
    range_cell* p = present(target->full_values) ? target->full_values : nullptr;
    range_cell* x = present(target->excluded_values) ? target->excluded_values : nullptr;
    range_cell* r = present(target->full_sizes) ? target->full_sizes : nullptr;
    range_cell *np = nullptr, *nr = nullptr, *nx = nullptr;
    const bool had = target->time_settings != nullptr || p != nullptr || r != nullptr;
    std::vector<time_kind_set*> kept;

    if (other_s == nullptr && other_p == nullptr && other_r == nullptr) {
        // The other admits everything but its excluded values.
        if (p != nullptr) np = range_list_copy(p);
        if (r != nullptr) nr = range_list_copy(r);
        if (!had) target->time_settings = time_kind_set_full();
    } else {
        // 1. The target's values that the other admits.
        if (p != nullptr) {
            if (other_s != nullptr) time_ranges_filter_by_settings(other_s, p, &np, 1, false);
            if (other_p != nullptr) time_range_lists_intersect(p, other_p, &np);
            if (other_r != nullptr) time_ranges_filter_by_recurrence(p, other_r, &np, 1);
        }
        // 2. The target's recurrence ranges against the other.
        if (r != nullptr) {
            if (other_s != nullptr) {
                time_kind_set* from_s = time_settings_from_recurrence(other_s, r);
                if (from_s != nullptr) kept.push_back(from_s);
            }
            if (other_p != nullptr) time_ranges_filter_by_recurrence(other_p, r, &np, 1);
            if (other_r != nullptr) {
                range_cell* both = range_list_copy(r);
                range_list_intersect(&both, other_r);
                if (present(both)) apply_range_list(&nr, both, FORM_INTEGER);
            }
        }
        // 3. The target's settings against the other.
        if (target->time_settings != nullptr) {
            if (other_p != nullptr) time_ranges_filter_by_settings(target->time_settings, other_p, &np, 1, false);
            if (other_r != nullptr) {
                time_kind_set* from_r = time_settings_from_recurrence(target->time_settings, other_r);
                if (from_r != nullptr) kept.push_back(from_r);
            }
            if (other_s != nullptr)
                time_kind_set_intersect(&target->time_settings, other_s);
            else
                target->time_settings = nullptr;
        }
        // 4. A target without S, P and R takes the other's.
        if (!had) {
            target->time_settings = time_kind_set_copy(other_s);
            np = range_list_copy(other_p);
            nr = range_list_copy(other_r);
        }
        // 5.
        for (time_kind_set* k : kept)
            time_kind_set_union(&target->time_settings, k);
    }
    // 6. The excluded values of both sides.
    if (x != nullptr || other_x != nullptr) {
        range_cell* excluded = range_list_copy(x);
        if (other_x != nullptr) apply_range_list(&excluded, range_list_copy(other_x), FORM_TIME);
        for (range_cell* c = excluded; c != nullptr; c = c->next)
            if (np != nullptr && !(c->flags & RANGE_MARKER)) time_range_subtract(&np, c);
        if (nr != nullptr) time_ranges_filter_by_recurrence(excluded, nr, &nx, 1);
        if (target->time_settings != nullptr) time_ranges_filter_by_settings(target->time_settings, excluded, &nx, 1, true);
    }
    store_summary(target, np, nr, nx, had);
}

namespace {

// Whether the summary admits some value of the cell (by its settings, its permitted
// values or its recurrence ranges).
bool summary_admits(type_info* info, range_cell* cell) {
    if (info->time_settings != nullptr && cell_fits(info->time_settings, cell)) return true;
    range_cell one = *cell;
    one.next = nullptr;
    if (present(info->full_values) && overlaps(&one, info->full_values) != nullptr) return true;
    bool recurring = false;
    if (present(info->full_sizes) && !is_range(cell) && recurrence_in(cell->lower, info->full_sizes, &recurring))
        return true;
    return false;
}

} // namespace

void time_summary_union(type_info* target, type_info* other) {
    if (target == nullptr || other == nullptr) return;
    range_cell* x = present(target->excluded_values) ? target->excluded_values : nullptr;
    range_cell* other_x = present(other->excluded_values) ? other->excluded_values : nullptr;
    range_cell* excluded = nullptr;
    if (x != nullptr || other_x != nullptr) {
        excluded = overlaps(x, other_x);
        for (range_cell* c = x; c != nullptr; c = c->next)
            if (!(c->flags & RANGE_MARKER) && !summary_admits(other, c)) add_time_cell(&excluded, copy_of(c));
        for (range_cell* c = other_x; c != nullptr; c = c->next)
            if (!(c->flags & RANGE_MARKER) && !summary_admits(target, c)) add_time_cell(&excluded, copy_of(c));
    }
    if (other->time_settings != nullptr) {
        if (target->time_settings == nullptr)
            target->time_settings = time_kind_set_copy(other->time_settings);
        else
            time_kind_set_union(&target->time_settings, other->time_settings);
    }
    if (present(other->full_values)) range_list_union(&target->full_values, other->full_values);
    if (present(other->full_sizes)) range_list_union(&target->full_sizes, other->full_sizes);
    target->excluded_values = excluded;
}

void time_summary_except(type_info* target, type_info* other) {
    if (target == nullptr || other == nullptr) return;
    time_kind_set* other_s = other->time_settings;
    range_cell* other_p = present(other->full_values) ? other->full_values : nullptr;
    range_cell* other_x = present(other->excluded_values) ? other->excluded_values : nullptr;
    range_cell* other_r = present(other->full_sizes) ? other->full_sizes : nullptr;
    // 1.
    if (other_s != nullptr) time_kind_set_subtract(&target->time_settings, other_s);
    if (other_s == nullptr && other_p == nullptr && other_r == nullptr && other_x == nullptr) return;
    range_cell* p = present(target->full_values) ? target->full_values : nullptr;
    range_cell* x = present(target->excluded_values) ? target->excluded_values : nullptr;
    range_cell* r = present(target->full_sizes) ? target->full_sizes : nullptr;
    range_cell *np = nullptr, *nr = nullptr, *nx = nullptr;
    // 2.
    const bool had = target->time_settings != nullptr || p != nullptr || r != nullptr;
    if (target->time_settings != nullptr) {
        if (other_r != nullptr) {
            time_kind_set* recurring = recurring_set(other_r);
            time_kind_set_subtract(&target->time_settings, recurring);
        }
        if (x != nullptr) time_ranges_filter_by_settings(target->time_settings, x, &nx, 1, true);
        if (other_p != nullptr) time_ranges_filter_by_settings(target->time_settings, other_p, &nx, 1, true);
        if (other_x != nullptr) time_ranges_filter_by_settings(target->time_settings, other_x, &np, 0, true);
    }
    // 3. The target's values less the other's.
    if (p != nullptr) {
        range_cell* left = range_list_copy(p);
        if (other_p != nullptr)
            for (range_cell* c = other_p; c != nullptr && left != nullptr; c = c->next)
                if (!(c->flags & RANGE_MARKER)) time_range_subtract(&left, c);
        if (!present(left)) left = nullptr;
        for (range_cell* c = overlaps(p, other_x); c != nullptr;) {
            range_cell* next = c->next;
            c->next = nullptr;
            add_time_cell(&left, c);
            c = next;
        }
        range_cell* outside = nullptr;
        if (other_r != nullptr)
            time_ranges_filter_by_recurrence(left, other_r, &outside, 0);
        else
            outside = left;
        if (other_s != nullptr)
            time_ranges_filter_by_settings(other_s, outside, &np, 0, false);
        else
            for (range_cell* c = outside; c != nullptr;) {
                range_cell* next = c->next;
                c->next = nullptr;
                add_time_cell(&np, c);
                c = next;
            }
    }
    // 4. The target's recurrence ranges less the other's.
    if (r != nullptr) {
        nr = range_list_copy(r);
        if (other_r != nullptr) range_constrain(&nr, range_list_copy(other_r), FORM_INTEGER);
        if (!present(nr)) nr = nullptr;
        if (nr != nullptr && (other_s != nullptr || other_p != nullptr || other_x != nullptr)) {
            time_kind_set* q = recurring_set(nr);
            nr = nullptr;
            if (other_s != nullptr) time_kind_set_subtract(&q, other_s);
            if (other_p != nullptr) time_ranges_filter_by_settings(q, other_p, &nx, 1, false);
            if (other_x != nullptr) time_ranges_filter_by_settings(q, other_x, &np, 0, false);
            time_kind_set_union(&target->time_settings, q);
        }
    }
    // 5. Excluded values that are permitted again are not excluded.
    if (np != nullptr && nx != nullptr) {
        range_cell* both = overlaps(nx, np);
        if (both != nullptr) range_constrain(&nx, both, FORM_TIME);
        if (!present(nx)) nx = nullptr;
    }
    // 6. A target with nothing yet: everything less the other.
    if (!had) {
        const num_value* most = current_target != nullptr ? &current_target->uint_max : num_unsigned_max(4);
        range_cell* all = int_cell(num_from_int64(1), most, RANGE_IS_RANGE | RANGE_INTEGER | RANGE_UPPER_MAX);
        nr = all;
        if (other_r != nullptr) range_constrain(&nr, range_list_copy(other_r), FORM_INTEGER);
        if (!present(nr)) nr = nullptr;
        nx = range_list_copy(other_p);
        np = range_list_copy(other_x);
    }
    store_summary(target, np, nr, nx, had);
}
