// SIZE constraints: the elements of a SIZE operand applied to a type's size lists, the
// size values, INCLUDES of INTEGER types inside SIZE, the size list of a SIZE operand
// (size_ranges_of) and small range-list helpers.
#include "compiler/check/size_constraints.h"

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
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
#include "compiler/check/effective_constraints.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/range_lists_internal.h"
#include "compiler/check/tree_lookups.h"

namespace {

// The string representation group (ONECHAR, VARYING, PADDED, NULLTERM, UNBOUNDED, ARRAY,
// ENCODED) and the list representations that an extensible SIZE leaves alone.
constexpr uint32_t STRING_REPRESENTATIONS = 0x1020784;
constexpr uint32_t DLINKED = 0x8000000;
constexpr uint32_t DYNAMIC_ARRAY = 0x400000;

// The largest value that a size may take: the target's largest unsigned long (its
// largest long under -compat noulength).
const num_value* size_limit() {
    int bytes = current_target != nullptr ? current_target->long_size : 4;
    return compat_flag_on(compat::noulength) ? num_signed_max(bytes) : num_unsigned_max(bytes);
}

// The highest size of the C integer type that the record's explicit size directives
// choose (HUGE counts as LONGLONG), unsigned.
num_value* default_size_max(type_info* parent) {
    uint32_t given = parent != nullptr ? (parent->explicit_directives[0] & parent->directives[0]) : 0;
    if (given & DIRECTIVE1_HUGE) given |= DIRECTIVE1_LONGLONG;
    if (compat_flag_on(compat::noulength)) return ctype_max(given, true);
    return ctype_max(given, false);
}

// The representation an extensible size asks for: UNBOUNDED for strings, LINKED for
// SEQUENCE OF and SET OF, unless the user wrote a string or list representation.
void representation_for_extensible_size(type_node* type, type_info* info) {
    if (info->explicit_directives[0] & STRING_REPRESENTATIONS) return;
    int32_t form = governing_form(type->payload[1].type);
    if (form == FORM_SEQUENCE_OF || form == FORM_SET_OF) {
        if (info->directives[0] & (DLINKED | DYNAMIC_ARRAY)) return;
        info->directives[0] = (info->directives[0] & ~STRING_REPRESENTATIONS) | DIRECTIVE1_LINKED;
        return;
    }
    info->directives[0] = (info->directives[0] & ~STRING_REPRESENTATIONS) | DIRECTIVE1_UNBOUNDED;
}

// A size cell into the lists: the root list and a copy in the full list, or the full
// list alone among extension additions.
void add_size_cell(type_node* type, type_info* info, range_cell* cell, bool in_extension) {
    if (in_extension) {
        apply_value_range(&info->full_sizes, cell, FORM_INTEGER, nullptr);
        representation_for_extensible_size(type, info);
        return;
    }
    range_cell* copy = range_cell_copy(cell);
    apply_value_range(&info->root_sizes, cell, FORM_INTEGER, nullptr);
    apply_value_range(&info->full_sizes, copy, FORM_INTEGER, nullptr);
}

// A copy of the type for a set operation on its sizes, with an empty record.
type_node* size_copy(type_node* type) {
    type_node* copy = copy_type_node(type);
    copy->info->root_sizes = copy->info->full_sizes = nullptr;
    return copy;
}

// The whole size range [0, size limit] as a one-cell list.
range_cell* all_sizes() {
    return int_cell(&num_zero, size_limit(), RANGE_IS_RANGE | RANGE_UPPER_MAX);
}

bool apply_contained_size(type_node* type, constraint_node* element, const char* name, bool in_extension) {
    type_info* info = type->info;
    type_node* included = element->operand[0].type;
    type_node* base = included != nullptr ? resolve_type(included) : nullptr;
    if (base == nullptr) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0026E, name);
        return true;
    }
    if (base->form != FORM_INTEGER) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0030E, name);
        return true;
    }
    type_info* record = parent_record(included);
    if (record != nullptr && (record->directives[1] & DIRECTIVE2_NO_CONSTRAIN)) {
        const char* included_name = included->form == FORM_REFERENCE && included->payload[0].name != nullptr
                                        ? included->payload[0].name->text
                                        : "";
        report_warning(0, checker.line, msg::C0535W, name, included_name);
    }
    range_cell* values = record != nullptr ? (record->full_values != nullptr ? record->full_values
                                                                            : record->root_values)
                                           : nullptr;
    if (values == nullptr || range_is_marker(values)) {
        report_warning(0, checker.line, msg::A0078W, name);
        return true;
    }
    for (range_cell* c = values; c != nullptr; c = c->next)
        if (!(c->flags & RANGE_MARKER)) check_size_value(c->lower, name);
    range_cell* root_values = record->root_values != nullptr ? record->root_values : values;
    range_list_union(&info->full_sizes, values);
    if (in_extension)
        representation_for_extensible_size(type, info);
    else
        range_list_union(&info->root_sizes, root_values);
    return true;
}

bool apply_size_range(type_node* type, constraint_node* element, const char* name, type_info* parent_info,
                      bool in_extension) {
    type_info* info = type->info;
    range_endpoint* lower = element->operand[0].endpoint;
    range_endpoint* upper = element->operand[1].endpoint;
    if (lower == nullptr || upper == nullptr) return false;
    num_value* parent_low = nullptr;
    num_value* parent_high = nullptr;
    uint16_t parent_marks = 0;
    range_cell* parent_sizes = parent_info != nullptr ? (parent_info->root_sizes != nullptr ? parent_info->root_sizes
                                                                                         : parent_info->full_sizes)
                                                      : nullptr;
    if (parent_sizes != nullptr && !range_is_marker(parent_sizes))
        parent_marks = int_ranges_bounds(parent_sizes, &parent_low, &parent_high);
    bool lower_min = lower->kind == ENDPOINT_UNBOUNDED;
    bool upper_max = upper->kind == ENDPOINT_UNBOUNDED;
    num_value* low = nullptr;
    num_value* high = nullptr;
    if (lower_min) {
        low = parent_low != nullptr ? parent_low : num_copy(&num_zero);
    } else {
        check_size_value(lower->value, name);
        low = bound_number(lower->value);
    }
    if (upper_max) {
        high = parent_high != nullptr ? parent_high : default_size_max(parent_info);
    } else {
        check_size_value(upper->value, name);
        high = bound_number(upper->value);
    }
    if (low == nullptr || high == nullptr) return false;
    if (num_compare(high, low) < 0) {
        if (lower_min) low = high;
        if (upper_max) high = low;
    }
    uint16_t flags = RANGE_IS_RANGE;
    if (lower->open) flags |= RANGE_LOWER_OPEN;
    if (upper->open) flags |= RANGE_UPPER_OPEN;
    if (lower_min) flags |= RANGE_LOWER_MIN | (parent_marks & RANGE_LOWER_MARK2);
    if (upper_max) flags |= RANGE_UPPER_MAX | (parent_marks & RANGE_UPPER_MARK2);
    range_cell* cell = int_cell(low, high, flags);
    normalize_int_range(cell, element);
    if (cell->flags & RANGE_MARKER) return true;
    carry_bound_int_sizes(cell, lower_min ? nullptr : lower->value, upper_max ? nullptr : upper->value);
    add_size_cell(type, info, cell, in_extension);
    return true;
}

// The excluded sizes of an ALL EXCEPT or EXCEPT element applied to a copy of the type.
range_cell* excluded_sizes(type_node* type, constraint_node* excluded, const char* name, type_info* parent_info,
                           bool in_extension, bool string_rule) {
    type_node* copy = size_copy(type);
    apply_size_constraint(copy, excluded, name, parent_info, in_extension, string_rule);
    return copy->info->full_sizes;
}

// A0365E and the size lists cleared, unless the sizes are extensible.
bool report_no_size_left(type_info* info, const char* name) {
    if (info->directives[0] & DIRECTIVE1_EXTENSIBLE) return false;
    report_at_least_one_value(name);
    info->root_sizes = info->full_sizes = nullptr;
    return true;
}

} // namespace

bool apply_size_constraint(type_node* type, constraint_node* element, const char* name, type_info* parent_info,
                           bool in_extension, bool string_rule) {
    if (element == nullptr) return true;
    type_info* info = type->info;
    switch (element->kind) {
    case CONSTRAINT_UNION:
        // Each member with the EXCEPT elements that follow it, on a copy, so that an
        // EXCEPT takes values from its own member only.
        for (constraint_node* m = element->operand[0].element; m != nullptr;) {
            type_node* copy = size_copy(type);
            copy->info->directives[0] = info->directives[0];
            if (!apply_size_constraint(copy, m, name, parent_info, in_extension, string_rule)) return false;
            for (m = m->next; m != nullptr && m->kind == CONSTRAINT_EXCEPT; m = m->next)
                apply_size_constraint(copy, m, name, parent_info, in_extension, string_rule);
            info->directives[0] = copy->info->directives[0];
            if (copy->info->root_sizes != nullptr) range_list_union(&info->root_sizes, copy->info->root_sizes);
            if (copy->info->full_sizes != nullptr) range_list_union(&info->full_sizes, copy->info->full_sizes);
        }
        return true;
    case CONSTRAINT_SINGLE_VALUE: {
        value_node* v = element->operand[0].value;
        check_size_value(v, name);
        num_value* n = bound_number(v);
        if (n == nullptr) return true;
        add_size_cell(type, info, carry_bound_int_sizes(int_cell(n, nullptr, 0), v, nullptr), in_extension);
        return true;
    }
    case CONSTRAINT_VALUE_RANGE:
        return apply_size_range(type, element, name, parent_info, in_extension);
    case CONSTRAINT_CONTAINED_SUBTYPE:
        return apply_contained_size(type, element, name, in_extension);
    case CONSTRAINT_ALL_EXCEPT: {
        range_cell* left = all_sizes();
        range_cell* removed = excluded_sizes(type, element->operand[0].element, name, parent_info, in_extension,
                                             string_rule);
        range_constrain(&left, removed, FORM_INTEGER);
        if (left == nullptr) {
            report_no_size_left(info, name);
            return true;
        }
        for (range_cell* c = left; c != nullptr;) {
            range_cell* next = c->next;
            add_size_cell(type, info, c, in_extension);
            c = next;
        }
        return true;
    }
    case CONSTRAINT_INTERSECTION: {
        type_node* first = nullptr;
        for (constraint_node* m = element->operand[0].element; m != nullptr; m = m->next) {
            type_node* copy = size_copy(type);
            if (m->next != nullptr && m->next->kind == CONSTRAINT_EXCEPT) {
                apply_size_constraint(copy, m, name, parent_info, in_extension, string_rule);
                m = m->next;
                apply_size_constraint(copy, m, name, parent_info, in_extension, string_rule);
            } else {
                apply_size_constraint(copy, m, name, parent_info, in_extension, string_rule);
            }
            if (first == nullptr) {
                first = copy;
                info->directives[0] = copy->info->directives[0];
                continue;
            }
            range_list_intersect(&first->info->root_sizes, copy->info->root_sizes);
            range_list_intersect(&first->info->full_sizes, copy->info->full_sizes);
        }
        if (first == nullptr) return true;
        if (range_is_marker(first->info->full_sizes) && !in_extension) {
            report_no_size_left(info, name);
            return true;
        }
        if (!range_is_marker(first->info->root_sizes))
            apply_range_list(&info->root_sizes, range_list_copy(first->info->root_sizes), FORM_INTEGER);
        if (!range_is_marker(first->info->full_sizes))
            apply_range_list(&info->full_sizes, range_list_copy(first->info->full_sizes), FORM_INTEGER);
        return true;
    }
    case CONSTRAINT_EXCEPT: {
        range_cell* removed = excluded_sizes(type, element->operand[0].element, name, parent_info, in_extension,
                                             string_rule);
        range_cell* full = range_list_resolve(info->full_sizes);
        range_cell* root = range_list_resolve(info->root_sizes);
        range_constrain(&full, removed, FORM_INTEGER);
        range_constrain(&root, removed, FORM_INTEGER);
        if (full == nullptr && report_no_size_left(info, name)) return true;
        info->full_sizes = full;
        info->root_sizes = root;
        return true;
    }
    case CONSTRAINT_PARENTHESISED:
        for (constraint_node* m = element->operand[0].element; m != nullptr; m = m->next)
            if (!apply_size_constraint(type, m, name, parent_info, in_extension, string_rule)) return false;
        return true;
    case CONSTRAINT_EXTENSIBLE: {
        constraint_node* root = element->operand[0].element;
        constraint_node* additions = element->operand[1].element;
        if (root == nullptr) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0421E, name);
            return false;
        }
        if (!in_extension && !string_rule) {
            info->directives[0] |= DIRECTIVE1_EXTENSIBLE;
            representation_for_extensible_size(type, info);
        }
        for (constraint_node* m = root; m != nullptr; m = m->next)
            if (!apply_size_constraint(type, m, name, parent_info, in_extension, string_rule)) return false;
        if (string_rule || additions == nullptr) {
            if (range_is_marker(info->full_sizes)) info->full_sizes = nullptr;
            return true;
        }
        for (constraint_node* m = additions; m != nullptr; m = m->next)
            if (!apply_size_constraint(type, m, name, parent_info, true, false)) return false;
        return true;
    }
    default:
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0030E, name);
        return false;
    }
}

void check_size_value(value_node* value, const char* name) {
    if (value == nullptr) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::C0011E, name);
        return;
    }
    value_node* d = value->name != nullptr ? defining_value(value) : value;
    if (d == nullptr) return; // reported by the value look-up
    type_node* t = d->type != nullptr ? resolve_type(d->type) : predefined_integer;
    num_value* n = d->payload[0].number;
    bool integer = t != nullptr && t->form == FORM_INTEGER && n != nullptr;
    if (!integer || n->sign) report_error(ERROR_PLAIN, 0, checker.line, msg::A0014E, name);
}

bool constraint_has_size(constraint_node* element) {
    for (int guard = 0; element != nullptr && guard < CONSTRAINT_DEPTH_LIMIT; ++guard) {
        switch (element->kind) {
        case CONSTRAINT_SIZE:
            return true;
        case CONSTRAINT_UNION:
        case CONSTRAINT_INTERSECTION:
        case CONSTRAINT_TABLE:
            for (constraint_node* m = element->operand[0].element; m != nullptr; m = m->next)
                if (constraint_has_size(m)) return true;
            return false;
        case CONSTRAINT_PARENTHESISED:
            if (constraint_has_size(element->operand[0].element)) return true;
            if (element->next != nullptr && element->next->kind == CONSTRAINT_EXCEPT) {
                element = element->next;
                continue;
            }
            return false;
        case CONSTRAINT_EXCEPT:
        case CONSTRAINT_ALL_EXCEPT:
            element = element->operand[0].element;
            continue;
        case CONSTRAINT_EXTENSIBLE:
            element = element->operand[0].element;
            continue;
        case CONSTRAINT_CONTAINED_SUBTYPE: {
            type_node* t = element->operand[0].type;
            while (t != nullptr && t->form == FORM_REFERENCE)
                t = t->payload[1].type;
            if (t == nullptr || t->form != FORM_CONSTRAINED) return false;
            element = t->payload[0].constraint;
            continue;
        }
        default:
            return false;
        }
    }
    return false;
}

range_cell* range_list_resolve(range_cell* list) {
    range_cell* first = nullptr;
    range_cell** tail = &first;
    for (range_cell* c = list; c != nullptr; c = c->next) {
        if (c->flags & RANGE_MARKER) continue;
        value_node* lo = defining_value(c->lower);
        value_node* hi = (c->flags & RANGE_IS_RANGE) ? defining_value(c->upper) : nullptr;
        if (lo == nullptr || ((c->flags & RANGE_IS_RANGE) && hi == nullptr)) break;
        range_cell* copy = range_cell_make(lo, hi, c->flags);
        *tail = copy;
        tail = &copy->next;
    }
    return first;
}

range_cell* apply_range_list(range_cell** target, range_cell* cells, int32_t form) {
    for (range_cell* c = cells; c != nullptr;) {
        range_cell* next = c->next;
        c->next = nullptr;
        apply_value_range(target, c, form, nullptr);
        c = next;
    }
    return *target;
}

range_cell* range_cell_copy(const range_cell* cell) {
    return range_cell_make(cell->lower, cell->upper, cell->flags);
}

num_value* int_type_lower_limit(const num_value* number) {
    const int sizes[3] = {current_target != nullptr ? current_target->int_size : 4,
                          current_target != nullptr ? current_target->long_size : 4,
                          current_target != nullptr ? current_target->long_long_size : 8};
    for (int size : sizes)
        if (num_compare(num_signed_min(size), number) <= 0) return num_copy(num_signed_min(size));
    return num_copy(num_signed_min(sizes[2]));
}

namespace {

// Moves a MAX upper end of `open` that lies below `bound` out to the C limit that holds
// the bound, and a MIN lower end above it down likewise.
void widen_towards(range_cell* open, const num_value* bound) {
    if (open->flags & RANGE_ENDS_FIXED) return;
    num_value* high = bound_number(cell_upper(open));
    num_value* low = bound_number(open->lower);
    if ((open->flags & (RANGE_IS_RANGE | RANGE_UPPER_MAX)) == (RANGE_IS_RANGE | RANGE_UPPER_MAX) && high != nullptr &&
        num_compare(high, bound) < 0) {
        bool is_signed = (low != nullptr && low->sign) || compat_flag_on(compat::nouint);
        num_value* limit = ctype_max(int_size_directive_for(bound), is_signed);
        if (num_compare(limit, bound) < 0) limit = ctype_max(DIRECTIVE1_LONGLONG, false);
        open->upper = new_int_value(limit);
    }
    if ((open->flags & RANGE_LOWER_MIN) && low != nullptr && num_compare(low, bound) > 0)
        open->lower = new_int_value(int_type_lower_limit(bound));
}

} // namespace

void widen_open_range_ends(range_cell* a, range_cell* b) {
    num_value* a_low = bound_number(a->lower);
    num_value* a_high = bound_number(cell_upper(a));
    num_value* b_low = bound_number(b->lower);
    num_value* b_high = bound_number(cell_upper(b));
    if (b_high != nullptr) widen_towards(a, b_high);
    if (b_low != nullptr) widen_towards(a, b_low);
    if (a_high != nullptr) widen_towards(b, a_high);
    if (a_low != nullptr) widen_towards(b, a_low);
}

uint32_t int_size_directive_for(const num_value* number) {
    int int_bytes = current_target != nullptr ? current_target->int_size : 4;
    int long_bytes = current_target != nullptr ? current_target->long_size : 4;
    if (num_compare(number, num_signed_min(int_bytes)) >= 0 && num_compare(number, num_signed_max(int_bytes)) <= 0)
        return DIRECTIVE1_INT;
    if (num_compare(number, num_signed_min(long_bytes)) >= 0 && num_compare(number, num_signed_max(long_bytes)) <= 0)
        return DIRECTIVE1_LONG;
    return DIRECTIVE1_LONGLONG;
}

namespace {

// The sizes of one member of a union or intersection: the element and the EXCEPT
// elements that follow it.
bool member_sizes(range_cell** out, constraint_node* member, const char* name) {
    if (!size_ranges_of(out, member, name)) return false;
    for (constraint_node* e = member->next; e != nullptr && e->kind == CONSTRAINT_EXCEPT; e = e->next)
        if (!size_ranges_of(out, e, name)) return false;
    return true;
}

} // namespace

bool size_ranges_of(range_cell** out, constraint_node* element, const char* name) {
    if (element == nullptr) return true;
    switch (element->kind) {
    case CONSTRAINT_SINGLE_VALUE: {
        num_value* n = bound_number(element->operand[0].value);
        if (n != nullptr)
            apply_value_range(out, carry_bound_int_sizes(int_cell(n, nullptr, 0), element->operand[0].value, nullptr),
                              FORM_INTEGER, element);
        return true;
    }
    case CONSTRAINT_CONTAINED_SUBTYPE: {
        type_info* record = parent_record(element->operand[0].type);
        if (record == nullptr) return true;
        range_list_union(out, record->root_values != nullptr ? record->root_values : record->full_values);
        if (record->excluded_values != nullptr) range_constrain(out, record->excluded_values, FORM_INTEGER);
        return true;
    }
    case CONSTRAINT_VALUE_RANGE: {
        range_endpoint* lower = element->operand[0].endpoint;
        range_endpoint* upper = element->operand[1].endpoint;
        if (lower == nullptr || upper == nullptr) return false;
        num_value* low = lower->kind == ENDPOINT_UNBOUNDED ? num_copy(&num_zero) : bound_number(lower->value);
        const num_value* high = upper->kind == ENDPOINT_UNBOUNDED ? size_limit() : bound_number(upper->value);
        if (low == nullptr || high == nullptr) return false;
        uint16_t flags = RANGE_IS_RANGE;
        if (lower->open) flags |= RANGE_LOWER_OPEN;
        if (upper->open) flags |= RANGE_UPPER_OPEN;
        if (upper->kind == ENDPOINT_UNBOUNDED) flags |= RANGE_UPPER_MAX;
        range_cell* cell = carry_bound_int_sizes(int_cell(low, high, flags),
                                                 lower->kind == ENDPOINT_UNBOUNDED ? nullptr : lower->value,
                                                 upper->kind == ENDPOINT_UNBOUNDED ? nullptr : upper->value);
        apply_value_range(out, cell, FORM_INTEGER, element);
        return true;
    }
    case CONSTRAINT_ALL_EXCEPT: {
        range_cell* removed = nullptr;
        if (!size_ranges_of(&removed, element->operand[0].element, name)) return false;
        range_cell* left = all_sizes();
        range_constrain(&left, removed, FORM_INTEGER);
        if (left != nullptr) apply_range_list(out, left, FORM_INTEGER);
        return true;
    }
    case CONSTRAINT_UNION:
        for (constraint_node* m = element->operand[0].element; m != nullptr; m = m->next) {
            if (m->kind == CONSTRAINT_EXCEPT) continue;
            range_cell* member = nullptr;
            if (!member_sizes(&member, m, name)) return false;
            if (member != nullptr && !range_is_marker(member)) apply_range_list(out, member, FORM_INTEGER);
        }
        return true;
    case CONSTRAINT_INTERSECTION: {
        range_cell* result = nullptr;
        bool first = true;
        for (constraint_node* m = element->operand[0].element; m != nullptr; m = m->next) {
            if (m->kind == CONSTRAINT_EXCEPT) continue;
            range_cell* member = nullptr;
            if (!member_sizes(&member, m, name)) return false;
            if (member == nullptr) member = range_marker();
            if (first)
                result = member;
            else
                range_list_intersect(&result, member);
            first = false;
        }
        if (result != nullptr && !range_is_marker(result)) apply_range_list(out, result, FORM_INTEGER);
        return true;
    }
    case CONSTRAINT_EXCEPT: {
        range_cell* removed = nullptr;
        if (!size_ranges_of(&removed, element->operand[0].element, name)) return false;
        range_constrain(out, removed, FORM_INTEGER);
        return true;
    }
    case CONSTRAINT_PARENTHESISED:
        for (constraint_node* m = element->operand[0].element; m != nullptr; m = m->next)
            if (!size_ranges_of(out, m, name)) return false;
        return true;
    case CONSTRAINT_EXTENSIBLE:
        for (constraint_node* m = element->operand[0].element; m != nullptr; m = m->next)
            if (!size_ranges_of(out, m, name)) return false;
        for (constraint_node* m = element->operand[1].element; m != nullptr; m = m->next)
            if (!size_ranges_of(out, m, name)) return false;
        return true;
    default:
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0030E, name);
        return false;
    }
}
