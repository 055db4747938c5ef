// The effective constraint of a constrained type: range cells made from written values,
// the intersection and union of range lists, the combination of two attribute records,
// the C integer limits that the representation flags choose, and the derivation of a
// constrained type's record from its parent's (derive_constrained_info).
#include "compiler/check/effective_constraints.h"

#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/real_value.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_queries.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/constraint_element_checks.h"
#include "compiler/check/constraint_state.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/range_lists_internal.h"
#include "compiler/check/size_constraints.h"
#include "compiler/check/value_equality.h"
#include "compiler/check/time_constraints.h"
#include "compiler/check/time_kind_sets.h"
#include "compiler/check/tree_lookups.h"

namespace {

// The resolved value of a bound for a cell of the governing form: INTEGER and
// ENUMERATED values need a number (an identifier may name one of the type's named
// numbers), REAL values a REAL record; other forms take the defining value as it is.
value_node* resolve_bound(value_node* value, type_node* governing, int32_t form) {
    if (value == nullptr) return nullptr;
    if ((value->flags & VALUE_FLAG_DEFERRED) != 0) return nullptr;
    if ((value->flags & VALUE_FLAG_IDENTIFIER) != 0 && value->name != nullptr && governing != nullptr &&
        (form == FORM_INTEGER || form == FORM_ENUMERATED)) {
        type_node* base = resolve_type(governing);
        if (base != nullptr) {
            named_number_cell* cell = find_named_number(value->name, base->payload[0].named_numbers);
            if (cell != nullptr) return resolve_bound(cell->entry, nullptr, form);
        }
    }
    value_node* d = value->name != nullptr ? defining_value(value) : value;
    if (d == nullptr) return nullptr;
    // BOOLEAN FALSE, NULL, an hstring BIT STRING (notation kind 0) and an object
    // identifier whose first arc is a number hold nothing in their first payload word.
    bool first_word_may_be_empty = form == FORM_BOOLEAN || form == FORM_NULL || form == FORM_BIT_STRING ||
                                   form == FORM_OBJECT_IDENTIFIER || form == FORM_RELATIVE_OID;
    if (d->payload[0].word == nullptr && !first_word_may_be_empty) {
        // A value read for its own type that holds another value: follow it once.
        return nullptr;
    }
    return d;
}

// The C integer limit table index (a size in bytes) that the representation flags
// choose: LONGLONG first, then SHORT, then LONG, else int.
int ctype_bytes(uint32_t flags) {
    const target_sizes* t = current_target;
    if (flags & DIRECTIVE1_LONGLONG) return t != nullptr ? t->long_long_size : 8;
    if (flags & DIRECTIVE1_SHORT) return t != nullptr ? t->short_size : 2;
    if (flags & DIRECTIVE1_LONG) return t != nullptr ? t->long_size : 4;
    return t != nullptr ? t->int_size : 4;
}

// Intersects an INTEGER or other list in the slot with the parent's list.
void intersect_slot(range_cell** slot, range_cell* parent) {
    if (parent == nullptr) return;
    if (*slot == nullptr) return;
    range_list_intersect(slot, parent);
}

// The parent's list, copied, when the slot is still empty.
void inherit_slot(range_cell** slot, range_cell* parent) {
    if (*slot == nullptr && parent != nullptr) *slot = range_list_copy(parent);
}

} // namespace

void normalize_int_ranges(type_info* info, type_info* parent) {
    constexpr uint32_t SIZES = DIRECTIVE1_SHORT | DIRECTIVE1_INT | DIRECTIVE1_LONG | DIRECTIVE1_LONGLONG | DIRECTIVE1_HUGE;
    if (parent == nullptr || parent->full_values == nullptr || range_is_marker(parent->full_values)) return;
    uint32_t own = info->directives[0] & SIZES;
    if (own == (parent->directives[0] & SIZES)) return;
    info->full_values = range_list_copy(parent->full_values);
    num_value* lowest = nullptr;
    num_value* highest = nullptr;
    int_ranges_bounds(info->full_values, &lowest, &highest);
    bool is_signed = (lowest != nullptr && lowest->sign) || compat_flag_on(compat::nouint);
    uint32_t size = own & DIRECTIVE1_HUGE ? DIRECTIVE1_LONGLONG : own;
    for (range_cell* c = info->full_values; c != nullptr; c = c->next) {
        if (c->flags & RANGE_LOWER_MIN) c->lower = new_int_value(ctype_min(size));
        if ((c->flags & (RANGE_IS_RANGE | RANGE_UPPER_MAX)) == (RANGE_IS_RANGE | RANGE_UPPER_MAX))
            c->upper = new_int_value(ctype_max(size, is_signed));
    }
}

range_cell* range_cell_new(value_node* lower, value_node* upper, uint16_t flags, type_node* type,
                           const char* name) {
    (void)name;
    type_node* governing = (flags & RANGE_INTEGER) ? predefined_integer : type;
    type_node* base = governing != nullptr ? resolve_type(governing) : nullptr;
    int32_t form = base != nullptr ? base->form : FORM_INTEGER;
    if (form == FORM_VALUE_SET && base->payload[1].type != nullptr) {
        type_node* inner = resolve_type(base->payload[1].type);
        if (inner != nullptr) form = inner->form;
    }
    value_node* lo = resolve_bound(lower, governing, form);
    if (lo == nullptr) return nullptr;
    value_node* hi = nullptr;
    if (upper != nullptr) {
        hi = resolve_bound(upper, governing, form);
        if (hi == nullptr) return nullptr;
    }
    if (hi == nullptr) flags = uint16_t(flags & ~RANGE_IS_RANGE);
    if (form == FORM_ENUMERATED && lo->payload[0].number != nullptr) {
        // An enumeration is its entry, a value of the built-in INTEGER: the cell holds a
        // value of the ENUMERATED type instead, so that the list shows its kind.
        value_node* item = new_value(base->form == FORM_VALUE_SET ? base->payload[1].type : base, nullptr);
        item->payload[0].number = lo->payload[0].number;
        lo = item;
    }
    return range_cell_make(lo, hi, flags);
}

int32_t governing_form(type_node* type) {
    type_node* base = type != nullptr ? resolve_type(type) : nullptr;
    if (base == nullptr) return -1;
    if (base->form == FORM_VALUE_SET && base->payload[1].type != nullptr) {
        type_node* inner = resolve_type(base->payload[1].type);
        if (inner != nullptr) return inner->form;
    }
    return base->form;
}

range_cell* range_list_intersect(range_cell** slot, range_cell* other) {
    if (other == nullptr) return *slot;
    if (*slot == nullptr) {
        *slot = range_list_copy(other);
        return *slot;
    }
    if (range_is_marker(*slot) || range_is_marker(other)) {
        *slot = range_marker();
        return *slot;
    }
    // The kind of the lists: by the bound values of their first cells.
    value_node* sample = defining_value((*slot)->lower);
    value_node* other_sample = defining_value(other->lower);
    bool integer_lists = sample != nullptr && other_sample != nullptr && bound_number((*slot)->lower) != nullptr &&
                         bound_number(other->lower) != nullptr && sample->type != nullptr &&
                         governing_form(sample->type) == FORM_INTEGER;
    bool real_lists = sample != nullptr && sample->type != nullptr && governing_form(sample->type) == FORM_REAL;
    bool time_lists = sample != nullptr && sample->type != nullptr && governing_form(sample->type) == FORM_TIME &&
                      !((*slot)->flags & RANGE_INTEGER);
    if (real_lists) return real_ranges_intersect(slot, other);
    if (time_lists) {
        range_cell* out = nullptr;
        time_range_lists_intersect(*slot, other, &out);
        *slot = out != nullptr ? out : range_marker();
        return *slot;
    }
    if (!integer_lists) {
        // Lists of single values keep the values that the other list holds too.
        int32_t form = sample != nullptr && sample->type != nullptr ? governing_form(sample->type) : -1;
        range_cell* kept = nullptr;
        for (range_cell* c = *slot; c != nullptr; c = c->next) {
            if (c->flags & RANGE_MARKER) continue;
            bool found = false;
            for (range_cell* o = other; o != nullptr && !found; o = o->next)
                found = !(o->flags & RANGE_MARKER) && values_equal_by_kind(c->lower, o->lower, form);
            if (found) range_list_append(&kept, range_cell_copy(c));
        }
        *slot = kept != nullptr ? kept : range_marker();
        return *slot;
    }
    range_cell* first = nullptr;
    for (range_cell* a = *slot; a != nullptr; a = a->next) {
        if (a->flags & RANGE_MARKER) continue;
        for (range_cell* b = other; b != nullptr; b = b->next) {
            if (b->flags & RANGE_MARKER) continue;
            range_cell one_a = *a, one_b = *b;
            one_a.next = one_b.next = nullptr;
            normalize_int_range(&one_a, nullptr);
            normalize_int_range(&one_b, nullptr);
            num_value* alo = bound_number(one_a.lower);
            num_value* ahi = bound_number(cell_upper(&one_a));
            num_value* blo = bound_number(one_b.lower);
            num_value* bhi = bound_number(cell_upper(&one_b));
            if (alo == nullptr || ahi == nullptr || blo == nullptr || bhi == nullptr) continue;
            const num_value* lo = num_compare(alo, blo) >= 0 ? alo : blo;
            const num_value* hi = num_compare(ahi, bhi) <= 0 ? ahi : bhi;
            if (num_compare(hi, lo) < 0) continue;
            uint16_t marks = 0;
            if ((one_a.flags & RANGE_LOWER_MIN) && (one_b.flags & RANGE_LOWER_MIN)) marks |= RANGE_LOWER_MIN;
            if ((one_a.flags & RANGE_UPPER_MAX) && (one_b.flags & RANGE_UPPER_MAX)) marks |= RANGE_UPPER_MAX;
            marks |= a->flags & RANGE_INTEGER;
            range_cell* c = num_equal(lo, hi) && !(marks & RANGE_INTEGER) ? int_cell(lo, nullptr, marks & RANGE_LOWER_MIN)
                                                                           : int_cell(lo, hi, marks);
            apply_value_range(&first, c, FORM_INTEGER, nullptr);
        }
    }
    *slot = first != nullptr ? first : range_marker();
    return *slot;
}

range_cell* range_list_union(range_cell** slot, range_cell* other) {
    if (other == nullptr) return *slot;
    if (*slot == nullptr || range_is_marker(*slot)) {
        *slot = range_list_copy(other);
        return *slot;
    }
    if (range_is_marker(other)) return *slot;
    value_node* sample = defining_value((*slot)->lower);
    int32_t form = sample != nullptr && sample->type != nullptr ? governing_form(sample->type) : -1;
    if ((form == FORM_INTEGER || ((*slot)->flags & RANGE_INTEGER)) && bound_number((*slot)->lower) != nullptr) {
        for (range_cell* c = range_list_copy(other); c != nullptr;) {
            range_cell* next = c->next;
            apply_value_range(slot, c, FORM_INTEGER, nullptr);
            c = next;
        }
        return *slot;
    }
    // Other kinds: each cell added by the rules of its form, which merge REAL and TIME
    // ranges and leave out values already there.
    for (range_cell* c = range_list_copy(other); c != nullptr;) {
        range_cell* next = c->next;
        apply_value_range(slot, c, form, nullptr);
        c = next;
    }
    return *slot;
}

void combine_info_constraints(type_info* target, type_info* source, type_node* type, bool with_alphabet,
                              bool root_only) {
    (void)with_alphabet;
    if (source == nullptr || target == nullptr) return;
    if (type != nullptr && governing_form(type) == FORM_TIME) {
        if (constraint_state.intersecting)
            time_summary_intersect(target, source);
        else
            time_summary_union(target, source);
        return;
    }
    auto combine = [](range_cell** slot, range_cell* other) {
        if (constraint_state.intersecting)
            range_list_intersect(slot, other);
        else
            range_list_union(slot, other);
    };
    combine(&target->root_values, source->root_values);
    combine(&target->root_sizes, source->root_sizes);
    if (root_only) return;
    combine(&target->full_values, source->full_values);
    combine(&target->excluded_values, source->excluded_values);
    combine(&target->full_sizes, source->full_sizes);
}

void inherit_info_constraints(type_node* type, type_info* info, type_info* parent, type_info* target) {
    if (parent == nullptr || info == nullptr) return;
    if (target != nullptr) {
        for (int i = 0; i < 3; ++i) {
            target->directives[i] = parent->directives[i];
            target->explicit_directives[i] = parent->explicit_directives[i];
        }
        target->directives[0] |= info->directives[0] & DIRECTIVE1_EXTENSIBLE;
    }
    if (type != nullptr && governing_form(type) == FORM_TIME) {
        // TIME types merge their summaries instead of the root lists.
        time_summary_intersect(info, parent);
        info->attributes |= parent->attributes & ATTR_HAS_PATTERN;
        if (info->constraints == nullptr) info->constraints = parent->constraints;
        return;
    }
    intersect_slot(&info->root_values, parent->root_values);
    intersect_slot(&info->full_values, parent->full_values);
    intersect_slot(&info->root_sizes, parent->root_sizes);
    intersect_slot(&info->full_sizes, parent->full_sizes);
    info->attributes |= parent->attributes & ATTR_HAS_PATTERN;
    if (info->constraints == nullptr) info->constraints = parent->constraints;
}

bool intersect_with_parent(type_info* info, type_info* parent, type_node* type, bool report) {
    if (parent == nullptr || info == nullptr) return true;
    int32_t form = governing_form(type);
    bool inside = true;
    // The parent's root values, or its full values when it has no root list (a union that
    // is not PER-visible leaves none).
    range_cell* parent_values = parent->root_values != nullptr ? parent->root_values : parent->full_values;
    if (parent_values != nullptr && info->full_values != nullptr) {
        char* text = illegal_subset_value(info->full_values, parent_values, form, report);
        inside = text == nullptr;
        if (form != FORM_TIME) {
            intersect_slot(&info->root_values, parent_values);
            intersect_slot(&info->full_values, parent_values);
        }
    }
    if (form == FORM_TIME) {
        // The four TIME slots (settings, values, excluded values, recurrence ranges).
        time_summary_intersect(info, parent);
        return inside;
    }
    range_cell* parent_sizes = parent->root_sizes != nullptr ? parent->root_sizes : parent->full_sizes;
    if (parent_sizes != nullptr && info->full_sizes != nullptr) {
        char* text = illegal_subset_value(info->full_sizes, parent_sizes, FORM_INTEGER, report);
        inside = inside && text == nullptr;
        intersect_slot(&info->root_sizes, parent_sizes);
        intersect_slot(&info->full_sizes, parent_sizes);
    }
    return inside;
}

num_value* ctype_min(uint32_t flags) {
    return num_copy(num_signed_min(ctype_bytes(flags)));
}

num_value* ctype_max(uint32_t flags, bool is_signed) {
    int bytes = ctype_bytes(flags);
    return num_copy(is_signed ? num_signed_max(bytes) : num_unsigned_max(bytes));
}

bool equals_ctype_max(const num_value* number, uint32_t flags, bool is_signed) {
    return number != nullptr && num_equal(number, ctype_max(flags, is_signed));
}

bool bounded_size_ranges(type_info* info, bool root) {
    if (info == nullptr) return false;
    range_cell* list = root ? info->root_sizes : info->full_sizes;
    uint32_t flags = info->directives[0];
    num_value* low = ctype_min(flags);
    num_value* high_signed = ctype_max(flags, true);
    num_value* high = ctype_max(flags, false);
    const num_value* ulong_max = num_unsigned_max(current_target != nullptr ? current_target->long_size : 4);
    const num_value* long_max = num_signed_max(current_target != nullptr ? current_target->long_size : 4);
    for (range_cell* c = list; c != nullptr; c = c->next) {
        if (c->flags & RANGE_MARKER) continue;
        num_value* lo = bound_number(c->lower);
        num_value* hi = bound_number(cell_upper(c));
        if (lo != nullptr && num_equal(lo, low)) return true;
        if (hi != nullptr && (num_equal(hi, high) || num_equal(hi, high_signed))) return true;
        if (hi != nullptr && compat_flag_on(compat::v6_0stringswithMAXsize) && num_equal(hi, ulong_max)) return true;
        if (hi != nullptr && compat_flag_on(compat::noulength) && num_equal(hi, long_max)) return true;
    }
    return false;
}

bool is_value_set(type_node* type) {
    for (int guard = 0; type != nullptr && guard < 10000; ++guard) {
        if (type->form == FORM_VALUE_SET) return true;
        if (type->form != FORM_REFERENCE && type->form != FORM_TAGGED) return false;
        type = type->payload[1].type;
    }
    return false;
}

type_info* parent_record(type_node* parent) {
    const char* name = "";
    for (int guard = 0; parent != nullptr && guard < 10000; ++guard) {
        if (parent->form == FORM_CONSTRAINED) {
            if (parent->info == nullptr || (parent->info->attributes2 & ATTR2_CONSTRAINT_DERIVED) == 0)
                return derive_constrained_info(parent, name, 0);
            return parent->info;
        }
        if (parent->info != nullptr && parent->form != FORM_REFERENCE) return parent->info;
        if (parent->form == FORM_REFERENCE) {
            if (parent->payload[0].name != nullptr) name = parent->payload[0].name->text;
            parent = parent->payload[1].type;
        } else if (parent->form == FORM_TAGGED || parent->form == FORM_ENCODING_PREFIXED) {
            parent = parent->form == FORM_TAGGED ? parent->payload[1].type : parent->payload[4].type;
        } else {
            return parent->info;
        }
    }
    return nullptr;
}

type_info* derive_constrained_info(type_node* type, const char* name, uint32_t flags) {
    if (type == nullptr || type->form != FORM_CONSTRAINED) return nullptr;
    // A constrained type whose constraint leads back to itself is derived once.
    static std::vector<type_node*> deriving;
    for (type_node* t : deriving)
        if (t == type) return nullptr;
    if (deriving.size() >= size_t(CONSTRAINT_DEPTH_LIMIT)) return nullptr;
    deriving.push_back(type);
    struct derive_guard {
        ~derive_guard() { deriving.pop_back(); }
    } guard;
    type_node* parent = type->payload[1].type;
    type_info* parent_info = parent_record(parent);
    int32_t form = governing_form(parent);
    constraint_node* first = type->payload[0].constraint;

    // 1. A record derived from the parent's, its effective lists empty.
    type_info* info = derive_type_attributes(parent_info, parent_info != nullptr ? parent_info->tags : nullptr, type);
    bool explicit_extensible = type->info != nullptr && (type->info->explicit_directives[0] & DIRECTIVE1_EXTENSIBLE);
    bool keeps_extensible = form == FORM_SEQUENCE || form == FORM_SET || form == FORM_CHOICE ||
                            form == FORM_CLASS || (first != nullptr && (first->kind == CONSTRAINT_DIRECTIVES ||
                                                                        first->kind == CONSTRAINT_USER_DEFINED ||
                                                                        first->kind == CONSTRAINT_CONTENTS));
    if (is_value_set(parent)) keeps_extensible = true;
    if (!explicit_extensible && !keeps_extensible) info->directives[0] &= ~DIRECTIVE1_EXTENSIBLE;
    info->directives[0] &= ~DIRECTIVE1_ENCODABLE;
    info->directives[1] &= ~DIRECTIVE2_DEFER_DECODING;
    info->root_values = info->full_values = info->excluded_values = nullptr;
    info->root_sizes = info->full_sizes = nullptr;
    info->alphabet = nullptr;
    info->constraints = nullptr;
    info->time_settings = nullptr;
    info->attributes &= ~(ATTR_HAS_FROM | ATTR_HAS_PATTERN);
    type->info = info;
    info->attributes2 |= ATTR2_CONSTRAINT_DERIVED;

    // 2. The constraint list.
    bool root_only = (flags & DERIVE_ROOT_ONLY) != 0;
    bool took_effect = check_constraint_list(type, name, root_only);
    if (!took_effect && first != nullptr && first->later_3 == 0) return nullptr;

    // 3. Narrowed by the parent. The parent's own record is never changed: for ALL
    // EXCEPT too the new record is the one narrowed.
    if (parent_info != nullptr) intersect_with_parent(info, parent_info, parent, false);

    // 4. Emptiness.
    bool extensible_directive = (info->explicit_directives[0] & DIRECTIVE1_EXTENSIBLE) != 0;
    bool dropped = false;
    if (range_is_marker(info->root_values) || range_is_marker(info->root_sizes)) {
        report_at_least_one_value(name);
        info->root_values = info->full_values = nullptr;
        info->root_sizes = info->full_sizes = nullptr;
        dropped = true;
    } else {
        if (info->excluded_values != nullptr && form == FORM_INTEGER && !extensible_directive) {
            range_cell* left = range_list_copy(info->root_values != nullptr ? info->root_values
                                                                            : info->full_values);
            if (left != nullptr) {
                range_list_subtract(&left, info->excluded_values);
                if (left == nullptr) {
                    report_at_least_one_value(name);
                    info->root_values = info->full_values = nullptr;
                    dropped = true;
                }
            }
        }
        if (range_is_marker(info->full_values)) info->full_values = nullptr;
        if (range_is_marker(info->full_sizes)) info->full_sizes = nullptr;
        // A TIME type whose settings admit nothing and that has no values of its own.
        if (form == FORM_TIME && info->time_settings != nullptr && info->time_settings->kinds == 0 &&
            info->full_values == nullptr && info->full_sizes == nullptr)
            report_at_least_one_value(name);
    }
    (void)dropped;

    // 5. Lists still empty take the parent's (a TIME summary was merged in step 3).
    if (parent_info != nullptr && form != FORM_TIME) {
        if (form == FORM_INTEGER && info->full_values == nullptr) normalize_int_ranges(info, parent_info);
        inherit_slot(&info->full_values, parent_info->full_values);
        if (form != FORM_TIME) inherit_slot(&info->root_values, parent_info->root_values);
        if (info->excluded_values == nullptr && parent_info->excluded_values != nullptr)
            info->excluded_values = range_list_copy(parent_info->excluded_values);
        else if (parent_info->excluded_values != nullptr)
            range_list_union(&info->excluded_values, parent_info->excluded_values);
        inherit_slot(&info->full_sizes, parent_info->full_sizes);
        if (form != FORM_TIME) inherit_slot(&info->root_sizes, parent_info->root_sizes);
        if (info->alphabet == nullptr) info->alphabet = parent_info->alphabet;
    }

    // 6. The effective constraint expression: the parent's, then the own one.
    type_info* parent_expression = parent_info;
    if (info->constraints == nullptr) {
        if (parent_expression != nullptr && !(info->directives[0] & DIRECTIVE1_ENCODABLE))
            info->constraints = parent_expression->constraints;
    } else if (parent_expression != nullptr && parent_expression->constraints != nullptr &&
               parent_expression->constraints != info->constraints) {
        constraint_node* paren = new_constraint(CONSTRAINT_PARENTHESISED);
        paren->operand[0].element = parent_expression->constraints;
        constraint_node* own = info->constraints;
        if (own->kind == CONSTRAINT_UNION || own->next != nullptr) {
            constraint_node* wrap = new_constraint(CONSTRAINT_PARENTHESISED);
            wrap->operand[0].element = own;
            own = wrap;
        }
        paren->next = own;
        constraint_node* both = new_constraint(CONSTRAINT_INTERSECTION);
        both->operand[0].element = paren;
        info->constraints = both;
    }
    if (form == FORM_TIME) {
        if (parent_info != nullptr && info->alphabet == nullptr) info->alphabet = parent_info->alphabet;
        time_encoding_class_of_type(type, name);
    }
    return info;
}
