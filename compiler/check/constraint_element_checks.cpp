// The constraint element checks: each element of a constrained type's constraint list
// is checked against the type it constrains and, in the same walk, applied to the
// type's attribute record, which so receives the effective constraint (value, excluded
// and size lists, FROM and PATTERN marks, user-defined constraints). Set operations work
// on copies of the type whose lists are then united, intersected or subtracted.
#include "compiler/check/constraint_element_checks.h"

#include <vector>

#include "compiler/ast/builtin_structures.h"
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
#include "compiler/check/alphabet_constraints.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/component_constraints.h"
#include "compiler/check/constraint_state.h"
#include "compiler/check/effective_constraints.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/range_lists_internal.h"
#include "compiler/check/representation_directives.h"
#include "compiler/check/size_constraints.h"
#include "compiler/check/string_values.h"
#include "compiler/parse/constraint_parser.h"
#include "compiler/check/tags_and_identifiers.h"
#include "compiler/check/time_constraints.h"
#include "compiler/check/time_kind_sets.h"
#include "compiler/check/tree_lookups.h"
#include "compiler/check/type_check.h"
#include "compiler/check/value_check.h"

constraint_check_state constraint_state = {};

void constraint_state_reset() {
    constraint_state = constraint_check_state{};
}

void report_at_least_one_value(const char* name) {
    int kind = ERROR_PLAIN;
    if (bad_values_allowed())
        kind = ERROR_AS_RELAXED_WARNING;
    else if (flag_on(flag::ztest))
        kind = ERROR_AS_WARNING;
    report_downgradable_error(kind, 0, checker.line, msg::A0365E, name);
}

namespace {

// Restores on every exit the run-wide state that one element check changes.
struct element_state_guard {
    bool nested_contained = constraint_state.nested_contained;
    element_state_guard() { ++constraint_state.depth; }
    ~element_state_guard() {
        constraint_state.nested_contained = nested_contained;
        --constraint_state.depth;
    }
};

bool is_restricted_string(type_node* governing) {
    type_node* base = governing != nullptr ? resolve_type(governing) : nullptr;
    return base != nullptr && base->form == FORM_STRING;
}

// The string-type code of a character-string type, or 0.
uint16_t string_code(type_node* governing) {
    type_node* base = governing != nullptr ? resolve_type(governing) : nullptr;
    return base != nullptr && base->form == FORM_STRING ? base->payload[0].code : 0;
}

// OID-IRI and RELATIVE-OID-IRI carry no SIZE.
constexpr uint16_t OID_IRI_CODE = 35;
constexpr uint16_t RELATIVE_OID_IRI_CODE = 36;

// A copy of the constrained type for a set operation: the same node with a fresh record
// whose effective lists are empty.
type_node* work_copy(type_node* type) {
    return copy_type_node(type);
}

// The record's value lists (root, full, excluded) taken over from a copy.
void add_value_lists(type_info* info, type_info* from, int32_t form) {
    if (from->root_values != nullptr) apply_range_list(&info->root_values, range_list_copy(from->root_values), form);
    if (from->full_values != nullptr) apply_range_list(&info->full_values, range_list_copy(from->full_values), form);
    if (from->excluded_values != nullptr)
        apply_range_list(&info->excluded_values, range_list_copy(from->excluded_values), form);
}

// The values of a list that its excluded list leaves (INTEGER), as a new list; the
// list itself when nothing is excluded.
range_cell* values_left(range_cell* list, range_cell* excluded) {
    if (list == nullptr || excluded == nullptr || range_is_marker(list)) return list;
    range_cell* left = range_list_copy(list);
    range_list_subtract(&left, excluded);
    return left != nullptr ? left : range_marker();
}

// Applies one member of a union or intersection to the copy: the element and the
// EXCEPT elements that follow it. Returns the element after them.
constraint_node* apply_member(type_node* copy, constraint_node* member, const char* name, type_node* governing,
                              bool in_additions, bool* user_constraint, bool root_only) {
    check_constraint_element(copy, member, name, governing, false, in_additions, user_constraint, root_only);
    constraint_node* next = member->next;
    while (next != nullptr && next->kind == CONSTRAINT_EXCEPT) {
        check_constraint_element(copy, next, name, governing, false, in_additions, user_constraint, root_only);
        next = next->next;
    }
    return next;
}

// The lowest and highest bound of the governing record's root values with their marks.
uint16_t governing_bounds(type_node* governing, num_value** low, num_value** high) {
    type_info* record = parent_record(governing);
    *low = *high = nullptr;
    if (record == nullptr || record->root_values == nullptr || range_is_marker(record->root_values)) return 0;
    return int_ranges_bounds(record->root_values, low, high);
}

// The explicit C integer size directives of the governing record.
uint32_t governing_size_directives(type_node* governing) {
    type_info* record = parent_record(governing);
    if (record == nullptr) return 0;
    return record->explicit_directives[0] & record->directives[0] &
           (DIRECTIVE1_SHORT | DIRECTIVE1_INT | DIRECTIVE1_LONG | DIRECTIVE1_LONGLONG);
}

// The cell of an INTEGER value range: MIN and MAX from the governing record's root
// bounds, else from the C integer type that the size directives and the written bounds
// choose (an unsigned maximum when the range has no negative value, unless -compat
// nouint). None when a bound does not resolve.
range_cell* integer_range_cell(constraint_node* element, type_node* governing, const char* name) {
    range_endpoint* lower = element->operand[0].endpoint;
    range_endpoint* upper = element->operand[1].endpoint;
    num_value* default_low = nullptr;
    num_value* default_high = nullptr;
    uint16_t marks = governing_bounds(governing, &default_low, &default_high);
    bool lower_min = lower->kind == ENDPOINT_UNBOUNDED;
    bool upper_max = upper->kind == ENDPOINT_UNBOUNDED;
    num_value* low = lower_min ? nullptr : bound_number(lower->value);
    num_value* high = upper_max ? nullptr : bound_number(upper->value);
    if (!lower_min && low == nullptr) {
        value_node* v = lower->value;
        if (v != nullptr && v->name != nullptr && defining_value(v) == nullptr) return nullptr;
        report_error(ERROR_PLAIN, 0, v != nullptr ? v->line : checker.line, msg::A0052E,
                     v != nullptr && v->name != nullptr ? v->name->text : name);
        return nullptr;
    }
    if (!upper_max && high == nullptr) return nullptr;
    uint32_t size = governing_size_directives(governing);
    // The C integer size that the written end needs when the other end is MIN or MAX (an
    // excluded end counts one step inwards).
    num_value inward{};
    if (lower_min && high != nullptr)
        size |= int_size_directive_for(upper->open && num_step(high, -1, &inward) ? &inward : high);
    if (upper_max && low != nullptr)
        size |= int_size_directive_for(lower->open && num_step(low, 1, &inward) ? &inward : low);
    uint16_t flags = RANGE_IS_RANGE;
    if (lower->open) flags |= RANGE_LOWER_OPEN;
    if (upper->open) flags |= RANGE_UPPER_OPEN;
    if (lower_min) {
        flags |= RANGE_LOWER_MIN;
        if (default_low != nullptr) {
            low = default_low;
            flags |= marks & RANGE_LOWER_MARK2;
        } else {
            low = ctype_min(size);
        }
    }
    if (upper_max) {
        flags |= RANGE_UPPER_MAX;
        if (default_high != nullptr) {
            high = default_high;
            flags |= marks & RANGE_UPPER_MARK2;
        } else {
            const num_value* lowest = low;
            if (default_low != nullptr && num_compare(default_low, lowest) < 0) lowest = default_low;
            bool is_signed = lowest->sign != 0 || compat_flag_on(compat::nouint);
            high = ctype_max(size, is_signed);
        }
    }
    // The cell's bounds are new values: they take the C integer sizes recorded on the
    // written bounds.
    return carry_bound_int_sizes(int_cell(low, high, flags), lower_min ? nullptr : lower->value,
                                 upper_max ? nullptr : upper->value);
}

// The cell of a REAL value range: MIN and MAX from the governing record's REAL bounds,
// the bounds resolved.
range_cell* real_value_range_cell(constraint_node* element, type_node* governing, const char* name) {
    type_info* record = parent_record(governing);
    range_cell* written = real_range_cell(element, record != nullptr ? record->root_values : nullptr, true);
    if (written == nullptr) return nullptr;
    return range_cell_new(written->lower, written->upper, written->flags, governing, name);
}

// A cell into the record's lists: the full list alone among additions, else the root
// list and a copy in the full list.
void add_value_cell(type_info* info, range_cell* cell, int32_t form, bool in_additions, constraint_node* source) {
    if (in_additions) {
        apply_value_range(&info->full_values, cell, form, source);
        return;
    }
    range_cell* copy = range_cell_copy(cell);
    apply_value_range(&info->root_values, cell, form, source);
    if (form == FORM_INTEGER) normalize_int_range(copy, nullptr);
    apply_value_range(&info->full_values, copy, form, nullptr);
}

// A0207W when the cell holds values that the governing record does not permit.
void check_against_parent(range_cell* cell, type_node* governing, int32_t form, bool root_marker) {
    type_info* record = parent_record(governing);
    if (record == nullptr) return;
    range_cell* parent = root_marker && record->root_values != nullptr ? record->root_values : record->full_values;
    if (parent == nullptr || range_is_marker(parent)) return;
    range_cell one = *cell;
    one.next = nullptr;
    if (form == FORM_INTEGER) normalize_int_range(&one, nullptr);
    if (one.flags & RANGE_MARKER) return;
    illegal_subset_value(&one, values_left(parent, record->excluded_values), form, true);
}

bool apply_single_value(type_node* type, constraint_node* element, const char* name, type_node* governing,
                        bool in_additions) {
    type_info* info = type->info;
    if (constraint_state.counting) ++constraint_state.single_values;
    int32_t form = governing_form(governing);
    if (in_additions && form == FORM_TIME) return true;
    // An object written inside an object set has no assignment of its own to check it:
    // its settings (a type given for a type field, with its constraints) are checked
    // here, as those of an assigned object are, but its types keep no generated name.
    value_node* object = element->operand[0].value;
    if (form == FORM_CLASS && object != nullptr && object->name == nullptr && object->type != nullptr &&
        (object->flags & VALUE_FLAG_DEFERRED) == 0 && object->visit == 0) {
        bool saved_unnamed = value_checks.unnamed_object;
        value_checks.unnamed_object = true;
        try {
            check_value(&element->operand[0].value, governing, false, name);
        } catch (...) {
            value_checks.unnamed_object = saved_unnamed;
            throw;
        }
        value_checks.unnamed_object = saved_unnamed;
    }
    range_cell* cell = range_cell_new(element->operand[0].value, nullptr, 0, governing, name);
    if (cell == nullptr) return false;
    // A value written for another form (a reference to a value of another type) is
    // replaced in the element by the value it resolved to.
    value_node* written = element->operand[0].value;
    if (written != nullptr && written->type != nullptr && cell->lower->type != nullptr) {
        int32_t written_form = governing_form(written->type);
        int32_t resolved_form = governing_form(cell->lower->type);
        if (written_form != resolved_form && written_form != FORM_ENUMERATED && resolved_form != FORM_ENUMERATED)
            element->operand[0].value = cell->lower;
    }
    if (constraint_state.except_depth == 0) check_against_parent(cell, governing, form, !in_additions);
    if (form == FORM_TIME) {
        apply_value_range(&info->full_values, cell, form, element);
        return true;
    }
    add_value_cell(info, cell, form, in_additions, element);
    if (!in_additions && constraint_state.union_has_size && !compat_flag_on(compat::v8_4InvalidSizeForUnionConstraint)) {
        int32_t size = value_size(cell->lower);
        if (size >= 0) {
            num_value* n = num_from_int64(size);
            apply_value_range(&info->root_sizes, int_cell(n, nullptr, 0), FORM_INTEGER, nullptr);
            apply_value_range(&info->full_sizes, int_cell(n, nullptr, 0), FORM_INTEGER, nullptr);
        }
    }
    return true;
}

// A recurrence range (both written bounds INTEGER values, or absent): the counts of a
// recurring interval, from 1 up. Its MIN and MAX come from the governing record's
// recurrence ranges, else 1 and the target's largest unsigned int; a MIN lower end (and
// an excluded MAX upper end) is written back into the element as its value.
bool apply_recurrence_range(type_node* type, constraint_node* element, const char* name, type_node* governing) {
    type_info* info = type->info;
    range_endpoint* lower = element->operand[0].endpoint;
    range_endpoint* upper = element->operand[1].endpoint;
    if (!time_type_allows_recurrence(parent_record(governing))) report_error(ERROR_PLAIN, 0, checker.line, msg::A1230E, name);
    type_info* record = parent_record(governing);
    num_value* default_low = nullptr;
    num_value* default_high = nullptr;
    if (record != nullptr && record->full_sizes != nullptr) int_ranges_bounds(record->full_sizes, &default_low, &default_high);
    if (default_low == nullptr) default_low = num_from_int64(1);
    if (default_high == nullptr)
        default_high = num_copy(current_target != nullptr ? &current_target->uint_max : num_unsigned_max(4));
    num_value* low = lower->kind == ENDPOINT_UNBOUNDED ? nullptr : bound_number(lower->value);
    num_value* high = upper->kind == ENDPOINT_UNBOUNDED ? nullptr : bound_number(upper->value);
    bool below_one = (low != nullptr && num_compare(low, &num_one) < 0) || (high != nullptr && num_compare(high, &num_one) < 0);
    if (lower->kind == ENDPOINT_UNBOUNDED || below_one) report_error(ERROR_PLAIN, 0, checker.line, msg::A1229E, name);
    if (lower->kind == ENDPOINT_UNBOUNDED) {
        lower->kind = ENDPOINT_VALUE;
        lower->value = new_int_value(default_low);
        low = default_low;
    }
    if (upper->kind == ENDPOINT_UNBOUNDED) {
        high = default_high;
        if (upper->open) {
            upper->kind = ENDPOINT_VALUE;
            upper->value = new_int_value(default_high);
        }
    }
    if (low == nullptr || high == nullptr) return false;
    uint16_t flags = RANGE_IS_RANGE | RANGE_INTEGER;
    if (lower->open) flags |= RANGE_LOWER_OPEN;
    if (upper->open) flags |= RANGE_UPPER_OPEN;
    if (upper->kind == ENDPOINT_UNBOUNDED) flags |= RANGE_UPPER_MAX;
    range_cell* cell = int_cell(low, high, flags);
    check_range_order(cell, FORM_INTEGER, element);
    apply_value_range(&info->full_sizes, cell, FORM_INTEGER, element);
    return true;
}

// A value range on a TIME type: a recurrence range, or a range of time points or
// durations, which takes no MIN or MAX.
bool apply_time_range(type_node* type, constraint_node* element, const char* name, type_node* governing,
                      bool in_additions) {
    type_info* info = type->info;
    range_endpoint* lower = element->operand[0].endpoint;
    range_endpoint* upper = element->operand[1].endpoint;
    bool recurrence = (element->flags & CONSTRAINT_FLAG_INTEGER_BOUNDS) != 0 ||
                      (lower->kind == ENDPOINT_UNBOUNDED && upper->kind == ENDPOINT_UNBOUNDED);
    if (recurrence) return apply_recurrence_range(type, element, name, governing);
    if (lower->kind == ENDPOINT_UNBOUNDED || upper->kind == ENDPOINT_UNBOUNDED) {
        const char* which = lower->kind == ENDPOINT_UNBOUNDED ? "MIN" : "MAX";
        report_error(ERROR_PLAIN, 0, checker.line, msg::A1231E, which, name);
        return false;
    }
    uint16_t flags = RANGE_IS_RANGE | (lower->open ? RANGE_LOWER_OPEN : 0) | (upper->open ? RANGE_UPPER_OPEN : 0);
    range_cell* cell = range_cell_new(lower->value, upper->value, flags, governing, name);
    if (cell == nullptr) return false;
    if (!time_range_check(cell, name) || in_additions) return false;
    apply_value_range(&info->full_values, cell, FORM_TIME, element);
    if (info->excluded_values != nullptr) {
        range_constrain(&info->excluded_values, cell, FORM_TIME);
        if (info->excluded_values == nullptr || range_is_marker(info->excluded_values)) info->excluded_values = nullptr;
    }
    return true;
}

bool apply_value_range_element(type_node* type, constraint_node* element, const char* name, type_node* governing,
                               bool in_additions) {
    type_info* info = type->info;
    int32_t form = governing_form(governing);
    if (element->operand[0].endpoint == nullptr || element->operand[1].endpoint == nullptr) return false;
    range_cell* cell = nullptr;
    switch (form) {
    case FORM_INTEGER:
        cell = integer_range_cell(element, governing, name);
        break;
    case FORM_REAL:
        cell = real_value_range_cell(element, governing, name);
        break;
    case FORM_TIME:
        return apply_time_range(type, element, name, governing, in_additions);
    default:
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0028E, name);
        element->operand[0].endpoint = nullptr;
        element->operand[1].endpoint = nullptr;
        return false;
    }
    if (cell == nullptr) return false;
    check_range_order(cell, form, element);
    if (constraint_state.except_depth == 0) check_against_parent(cell, governing, form, !in_additions);
    add_value_cell(info, cell, form, in_additions, element);
    return true;
}

// The string representation group, the list and string group of SEQUENCE OF and SET
// OF, and single representation bits that the SIZE rules move.
constexpr uint32_t STRING_REPRESENTATIONS = 0x1020784;
constexpr uint32_t LIST_AND_STRING_REPRESENTATIONS = 0x9460784;
constexpr uint32_t VARYING = 0x80;
constexpr uint32_t NULLTERM = 0x200;
constexpr uint32_t ARRAY = 0x20000;
constexpr uint32_t NOCOPY = 0x10000000;

// True when POINTER is explicit on the record or a default of the target.
bool pointer_kept(const type_info* info) {
    bool global = current_target != nullptr && (current_target->representation_flags & DIRECTIVE1_POINTER);
    return (info->explicit_directives[0] & DIRECTIVE1_POINTER) || global;
}

// The representation that a SIZE constraint chooses under -zemulatecompiler.
void emulated_size_representation(type_info* info, type_node* governing, int32_t form) {
    uint32_t& flags = info->directives[0];
    uint32_t given = info->explicit_directives[0];
    bool helper = helper_names_in_force();
    bool keep_pointer = compat_flag_on(compat::v4_1typesharing) || pointer_kept(info);
    switch (form) {
    case FORM_BIT_STRING: {
        type_node* base = resolve_type(governing);
        bool named_bits = base != nullptr && base->payload[0].named_numbers != nullptr;
        if (!(given & STRING_REPRESENTATIONS) && (compat_flag_on(compat::unbndbit) || !named_bits))
            flags = (flags & ~STRING_REPRESENTATIONS) | DIRECTIVE1_UNBOUNDED;
        if (!keep_pointer && (flags & VARYING)) flags &= ~DIRECTIVE1_POINTER;
        return;
    }
    case FORM_OCTET_STRING:
        if (!(given & STRING_REPRESENTATIONS) && !lean_in_force())
            flags = (flags & ~STRING_REPRESENTATIONS) | (helper ? DIRECTIVE1_UNBOUNDED : VARYING);
        if (!keep_pointer && (flags & VARYING)) flags &= ~DIRECTIVE1_POINTER;
        return;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        if (!helper && !(given & LIST_AND_STRING_REPRESENTATIONS))
            flags = (flags & ~LIST_AND_STRING_REPRESENTATIONS) | ARRAY;
        return;
    default:
        if (!(given & STRING_REPRESENTATIONS) && !(helper && (given & NOCOPY))) {
            flags = (flags & ~STRING_REPRESENTATIONS) | (helper && lean_in_force() ? DIRECTIVE1_UNBOUNDED : NULLTERM);
            if (!pointer_kept(info)) flags &= ~DIRECTIVE1_POINTER;
        }
        if (!keep_pointer) flags &= ~DIRECTIVE1_POINTER;
        return;
    }
}

// The representation that a SIZE constraint chooses for the type's record.
void size_representation(type_info* info, type_node* governing) {
    int32_t form = governing_form(governing);
    if (flag_on(flag::zemulatecompiler)) {
        emulated_size_representation(info, governing, form);
        return;
    }
    uint32_t extensible = info->directives[0] & DIRECTIVE1_EXTENSIBLE;
    bool no_pdu = (info->explicit_directives[0] & DIRECTIVE1_PDU) && !(info->directives[0] & DIRECTIVE1_PDU);
    uint32_t words = form == FORM_SEQUENCE_OF || form == FORM_SET_OF ? 0x340009u : 0x300409u;
    if (no_pdu) words &= ~DIRECTIVE1_PDU;
    info->directives[0] = extensible | words;
}

bool apply_size_element(type_node* type, constraint_node* element, const char* name, type_node* governing,
                        bool in_additions) {
    int32_t form = governing_form(governing);
    uint16_t code = string_code(governing);
    bool allowed = form == FORM_BIT_STRING || form == FORM_OCTET_STRING || form == FORM_SEQUENCE_OF ||
                   form == FORM_SET_OF || (form == FORM_STRING && code != OID_IRI_CODE && code != RELATIVE_OID_IRI_CODE);
    if (!allowed) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0029E, name);
        element->operand[0].element = nullptr;
        return false;
    }
    size_representation(type->info, governing);
    type_info* parent_info = parent_record(governing);
    for (constraint_node* e = element->operand[0].element; e != nullptr; e = e->next)
        if (!apply_size_constraint(type, e, name, parent_info, in_additions, false)) return false;
    // Sizes that the parent does not permit are named.
    range_cell* parent_sizes = parent_info != nullptr ? parent_info->root_sizes : nullptr;
    if (constraint_state.except_depth == 0 && parent_sizes != nullptr && !range_is_marker(parent_sizes)) {
        range_cell* sizes = nullptr;
        for (constraint_node* e = element->operand[0].element; e != nullptr; e = e->next)
            if (!size_ranges_of(&sizes, e, name)) return true;
        if (sizes != nullptr && !range_is_marker(sizes)) illegal_subset_value(sizes, parent_sizes, FORM_INTEGER, true);
    }
    return true;
}

bool apply_contained_subtype(type_node* type, constraint_node* element, const char* name, type_node* governing,
                             bool in_additions, bool* user_constraint, bool root_only) {
    type_info* info = type->info;
    type_node* included = element->operand[0].type;
    if (included == nullptr) return false;
    type_node* included_base = resolve_type(included);
    // A set of values or objects collects them when it is checked, and a set taken from
    // the objects of a set (Set.&field) is a set only once it is checked (resolution
    // alone leads to the field's type): such included types are checked first.
    if (included->form == FORM_CLASS_FIELD_TYPE || included->form == FORM_TYPE_FROM_OBJECT ||
        (included_base != nullptr && included_base->form == FORM_VALUE_SET)) {
        check_type(included, name, false);
        if (included->resolved != nullptr && included->resolved->form == FORM_VALUE_SET)
            included_base = included->resolved;
    }
    bool value_set = is_value_set(governing);
    if (included_base == nullptr) {
        report_error(ERROR_PLAIN, 0, checker.line, value_set ? msg::A0003E : msg::A0026E, name);
        return false;
    }
    int32_t form = governing_form(governing);
    int32_t included_form = governing_form(included);
    if (form == FORM_TIME && included_base == predefined_duration_equivalent) {
        // An inner subtype made from WITH COMPONENTS on a TIME type.
        if (!time_type_is_duration_only(governing))
            report_error(ERROR_PLAIN, 0, checker.line, msg::A1236E, name);
        info->attributes |= ATTR_DURATION_EQUIVALENT;
        type_info* record = parent_record(included);
        if (record != nullptr) record->attributes |= ATTR_DURATION_EQUIVALENT;
        if (predefined_duration_equivalent->info != nullptr)
            predefined_duration_equivalent->info->attributes |= ATTR_DURATION_EQUIVALENT;
        return true;
    }
    bool any = form == FORM_ANY || form == FORM_ANY_DEFINED_BY;
    if (!any && form != included_form && !(form == FORM_CLASS && included_base->form == FORM_VALUE_SET)) {
        constraint_state.drop_element = true;
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0027E, name);
        return false;
    }
    if (included_base->form == FORM_CLASS) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0200E, name);
        return false;
    }
    type_info* record = parent_record(included);
    if (record == nullptr) return true;
    if (record->directives[1] & DIRECTIVE2_NO_CONSTRAIN) {
        const char* included_name = included->form == FORM_REFERENCE && included->payload[0].name != nullptr
                                        ? included->payload[0].name->text
                                        : "";
        report_warning(0, checker.line, msg::C0535W, name, included_name);
    }
    // A value set or object set that includes an extensible set is extensible too (the
    // governing type of an object set is its class, so the set itself is asked as well).
    if ((value_set || is_value_set(type)) && (record->directives[0] & DIRECTIVE1_EXTENSIBLE))
        info->directives[0] |= DIRECTIVE1_EXTENSIBLE;
    // The included type's values, as its constraint leaves them, into the record.
    range_cell* values = values_left(in_additions || root_only ? record->root_values : record->full_values,
                                     record->excluded_values);
    range_cell* root = values_left(record->root_values != nullptr ? record->root_values : record->full_values,
                                   record->excluded_values);
    // Within the governing type's root lists; an included type that leaves none of its
    // values there is reported.
    type_info* governing_record = parent_record(governing);
    range_cell* root_sizes = record->root_sizes != nullptr ? record->root_sizes : record->full_sizes;
    if (governing_record != nullptr && !value_set) {
        bool integer_like = form == FORM_INTEGER || form == FORM_REAL;
        range_cell* inside_values = range_list_copy(root);
        if (integer_like && governing_record->root_values != nullptr && inside_values != nullptr)
            range_list_intersect(&inside_values, values_left(governing_record->root_values,
                                                             governing_record->excluded_values));
        range_cell* inside_sizes = range_list_copy(root_sizes);
        if (governing_record->root_sizes != nullptr && inside_sizes != nullptr)
            range_list_intersect(&inside_sizes, governing_record->root_sizes);
        if (range_is_marker(inside_values) || range_is_marker(inside_sizes)) {
            const char* included_name = included->form == FORM_REFERENCE ? type_name_for_messages(included) : name;
            type_node* g = governing;
            while (g != nullptr && (g->form == FORM_TAGGED || g->form == FORM_CONSTRAINED))
                g = g->payload[1].type;
            const char* governing_name = g != nullptr && g->form == FORM_REFERENCE ? type_name_for_messages(g) : "";
            report_warning(0, checker.line, msg::A0584W, included_name, governing_name);
            return true;
        }
    }
    if (values != nullptr && !range_is_marker(values)) {
        if (in_additions) {
            range_list_union(&info->full_values, values);
        } else {
            range_list_union(&info->root_values, root != nullptr ? root : values);
            range_list_union(&info->full_values, values);
        }
    }
    if (record->full_sizes != nullptr && !range_is_marker(record->full_sizes)) {
        range_list_union(&info->full_sizes, record->full_sizes);
        if (!in_additions)
            range_list_union(&info->root_sizes,
                             record->root_sizes != nullptr ? record->root_sizes : record->full_sizes);
    }
    info->attributes |= record->attributes & (ATTR_HAS_FROM | ATTR_HAS_PATTERN);
    if (info->alphabet == nullptr) info->alphabet = record->alphabet;
    (void)user_constraint;
    return true;
}

// A range cell from the lowest to the highest REAL value of the governing record's root
// values (every REAL value when it has none), with the exclusive-end marks of the cells
// that gave the bounds.
range_cell* real_bounds_cell(type_node* governing) {
    type_info* record = parent_record(governing);
    real_value* low = nullptr;
    real_value* high = nullptr;
    uint16_t marks = real_ranges_bounds(record != nullptr ? record->root_values : nullptr, &low, &high);
    value_node* lo = new_value(predefined_real, nullptr);
    lo->payload[0].real = low;
    value_node* hi = new_value(predefined_real, nullptr);
    hi->payload[0].real = high;
    return range_cell_make(lo, hi, uint16_t(RANGE_IS_RANGE | marks));
}

// ALL EXCEPT: the record first takes every value of the governing type, then the
// operand is removed as by EXCEPT.
bool apply_all_except(type_node* type, constraint_node* element, const char* name, type_node* governing,
                      bool in_additions, bool* user_constraint, bool root_only) {
    type_info* info = type->info;
    int32_t form = governing_form(governing);
    if (form == FORM_INTEGER) {
        type_info* record = parent_record(governing);
        if (record != nullptr && record->root_values != nullptr && !range_is_marker(record->root_values)) {
            range_list_union(&info->root_values, record->root_values);
            range_list_union(&info->full_values,
                             record->full_values != nullptr ? record->full_values : record->root_values);
            if (record->excluded_values != nullptr) range_list_union(&info->excluded_values, record->excluded_values);
        } else {
            uint32_t size = governing_size_directives(governing);
            range_cell* all = int_cell(ctype_min(size), ctype_max(size, true),
                                       RANGE_IS_RANGE | RANGE_LOWER_MIN | RANGE_UPPER_MAX);
            add_value_cell(info, all, FORM_INTEGER, in_additions, nullptr);
        }
    } else if (form == FORM_REAL) {
        add_value_cell(info, real_bounds_cell(governing), FORM_REAL, in_additions, nullptr);
    } else if (form == FORM_TIME && !in_additions) {
        // Every value of the governing type: its permitted values, recurrence ranges and
        // settings, or every TIME value when it has none of them.
        type_info* record = parent_record(governing);
        bool any = false;
        if (record != nullptr) {
            if (record->full_values != nullptr && !range_is_marker(record->full_values)) {
                range_list_union(&info->full_values, record->full_values);
                any = true;
            }
            if (record->full_sizes != nullptr && !range_is_marker(record->full_sizes)) {
                range_list_union(&info->full_sizes, record->full_sizes);
                any = true;
            }
            if (record->time_settings != nullptr) {
                time_kind_set_union(&info->time_settings, record->time_settings);
                if (info->time_settings == nullptr) info->time_settings = time_kind_set_copy(record->time_settings);
                any = true;
            }
        }
        if (!any) time_kind_set_union(&info->time_settings, time_kind_set_full());
    }
    constraint_node except = *element;
    except.kind = CONSTRAINT_EXCEPT;
    except.next = nullptr;
    check_constraint_element(type, &except, name, governing, false, in_additions, user_constraint, root_only);
    return true;
}

// A work copy of the type with the operand of an EXCEPT element applied to it (and the
// EXCEPT elements that follow the operand); the type itself is left as it was.
type_node* except_operand_applied(type_node* type, constraint_node* element, const char* name, type_node* governing,
                                  bool in_additions, bool* user_constraint, bool root_only) {
    type_node* copy = work_copy(type);
    ++constraint_state.except_depth;
    check_constraint_element(copy, element->operand[0].element, name, governing, false, in_additions,
                             user_constraint, root_only);
    for (constraint_node* e = element->operand[0].element != nullptr ? element->operand[0].element->next : nullptr;
         e != nullptr && e->kind == CONSTRAINT_EXCEPT; e = e->next)
        check_constraint_element(copy, e, name, governing, false, in_additions, user_constraint, root_only);
    --constraint_state.except_depth;
    return copy;
}

// EXCEPT: the operand's values, applied to a copy, join the record's excluded values.
bool apply_except(type_node* type, constraint_node* element, const char* name, type_node* governing,
                  bool in_additions, bool* user_constraint, bool root_only) {
    type_info* info = type->info;
    int32_t form = governing_form(governing);
    range_cell* root_sizes = info->root_sizes;
    range_cell* root_values = range_list_copy(info->root_values);
    if (form == FORM_INTEGER || form == FORM_REAL) {
        type_node* copy = except_operand_applied(type, element, name, governing, in_additions, user_constraint,
                                                 root_only);
        range_cell* removed = copy->info->full_values;
        if (form == FORM_INTEGER && copy->info->excluded_values != nullptr && removed != nullptr)
            range_list_subtract(&removed, copy->info->excluded_values);
        if (removed != nullptr && !range_is_marker(removed)) {
            if (form == FORM_INTEGER)
                range_list_union(&info->excluded_values, removed);
            else if (info->excluded_values == nullptr)
                info->excluded_values = range_list_copy(removed);
        }
    } else if (form == FORM_TIME && !in_additions) {
        // The values before EXCEPT: all TIME values when nothing came before.
        if (info->time_settings == nullptr && info->full_values == nullptr && info->full_sizes == nullptr)
            info->time_settings = time_kind_set_full();
        type_node* copy = except_operand_applied(type, element, name, governing, in_additions, user_constraint,
                                                 root_only);
        time_summary_except(info, copy->info);
    } else {
        check_constraint_element_plain(type, element->operand[0].element, name, governing, user_constraint);
    }
    info->root_sizes = root_sizes;
    if (!is_restricted_string(governing)) info->root_values = root_values;
    return false;
}

// A union on a TIME type: the summaries of the members united (settings, permitted
// values and recurrence ranges; the values that a member excluded stay excluded unless
// another member admits them).
bool apply_time_union(type_node* type, constraint_node* element, const char* name, type_node* governing,
                      bool in_additions, bool* user_constraint, bool root_only) {
    type_info* info = type->info;
    type_info kept{};
    bool first = true;
    for (constraint_node* m = element->operand[0].element; m != nullptr;) {
        type_node* copy = work_copy(type);
        constraint_node* next = apply_member(copy, m, name, governing, in_additions, user_constraint, root_only);
        type_info* got = copy->info;
        if (first) {
            kept.time_settings = got->time_settings;
            kept.full_values = range_list_copy(got->full_values);
            kept.excluded_values = range_list_copy(got->excluded_values);
            kept.full_sizes = range_list_copy(got->full_sizes);
            first = false;
        } else if (!in_additions) {
            time_summary_union(&kept, got);
        }
        info->attributes |= got->attributes & (ATTR_HAS_FROM | ATTR_HAS_PATTERN);
        m = next;
    }
    if (!in_additions) time_summary_union(info, &kept);
    return true;
}

bool apply_union(type_node* type, constraint_node* element, const char* name, type_node* governing,
                 bool in_additions, bool* user_constraint, bool root_only) {
    type_info* info = type->info;
    int32_t form = governing_form(governing);
    if (form == FORM_TIME) return apply_time_union(type, element, name, governing, in_additions, user_constraint, root_only);
    bool saved_has_size = constraint_state.union_has_size;
    for (constraint_node* m = element->operand[0].element; m != nullptr; m = m->next)
        if (constraint_has_size(m)) constraint_state.union_has_size = true;
    range_cell* noted_root_sizes = range_list_copy(info->root_sizes);
    range_cell* noted_root_values = range_list_copy(info->root_values);
    bool exact = form == FORM_INTEGER;
    type_info kept{};
    bool first = true;
    for (constraint_node* m = element->operand[0].element; m != nullptr;) {
        type_node* copy = work_copy(type);
        constraint_node* next = apply_member(copy, m, name, governing, in_additions, user_constraint, root_only);
        type_info* got = copy->info;
        range_cell* root = exact ? values_left(got->root_values, got->excluded_values) : got->root_values;
        range_cell* full = exact ? values_left(got->full_values, got->excluded_values) : got->full_values;
        if (first) {
            kept.root_values = range_list_copy(root);
            kept.full_values = range_list_copy(full);
            kept.excluded_values = exact ? nullptr : range_list_copy(got->excluded_values);
            kept.root_sizes = range_list_copy(got->root_sizes);
            kept.full_sizes = range_list_copy(got->full_sizes);
            kept.directives[0] = got->directives[0];
            first = false;
        } else {
            range_list_union(&kept.root_values, root);
            range_list_union(&kept.full_values, full);
            if (!exact) range_list_union(&kept.excluded_values, got->excluded_values);
            range_list_union(&kept.root_sizes, got->root_sizes);
            range_list_union(&kept.full_sizes, got->full_sizes);
        }
        info->attributes |= got->attributes & (ATTR_HAS_FROM | ATTR_HAS_PATTERN);
        // A set of values or objects that takes in an extensible set is extensible too.
        if ((got->directives[0] & DIRECTIVE1_EXTENSIBLE) && !in_additions && is_value_set(type))
            info->directives[0] |= DIRECTIVE1_EXTENSIBLE;
        m = next;
    }
    add_value_lists(info, &kept, form);
    if (kept.root_sizes != nullptr) apply_range_list(&info->root_sizes, kept.root_sizes, FORM_INTEGER);
    if (kept.full_sizes != nullptr) apply_range_list(&info->full_sizes, kept.full_sizes, FORM_INTEGER);
    // A union that is not PER-visible as a whole leaves the root lists as they were.
    bool listed_form = form == FORM_BOOLEAN || form == FORM_INTEGER || form == FORM_BIT_STRING ||
                       form == FORM_OCTET_STRING || form == FORM_STRING || form == FORM_ENUMERATED ||
                       form == FORM_SEQUENCE_OF || form == FORM_SET_OF;
    if (listed_form && !element_is_effective(governing, element)) {
        info->root_sizes = noted_root_sizes;
        if (form != FORM_STRING) info->root_values = noted_root_values;
    }
    constraint_state.union_has_size = saved_has_size;
    return true;
}

bool apply_intersection(type_node* type, constraint_node* element, const char* name, type_node* governing,
                        bool in_additions, bool* user_constraint, bool root_only) {
    type_info* info = type->info;
    int32_t form = governing_form(governing);
    type_info* first = nullptr;
    for (constraint_node* m = element->operand[0].element; m != nullptr;) {
        type_node* copy = work_copy(type);
        constraint_node* next = apply_member(copy, m, name, governing, in_additions, user_constraint, root_only);
        constraint_state.nested_contained = true;
        type_info* got = copy->info;
        info->directives[0] = got->directives[0];
        if (form == FORM_INTEGER) {
            got->root_values = values_left(got->root_values, got->excluded_values);
            got->full_values = values_left(got->full_values, got->excluded_values);
            got->excluded_values = nullptr;
        }
        if (first == nullptr) {
            first = got;
        } else if (form == FORM_TIME) {
            time_summary_intersect(first, got);
            first->attributes |= got->attributes & (ATTR_HAS_FROM | ATTR_HAS_PATTERN);
        } else {
            range_list_intersect(&first->root_values, got->root_values);
            range_list_intersect(&first->full_values, got->full_values);
            range_list_intersect(&first->root_sizes, got->root_sizes);
            range_list_intersect(&first->full_sizes, got->full_sizes);
            if (got->excluded_values != nullptr) range_list_union(&first->excluded_values, got->excluded_values);
            first->attributes |= got->attributes & (ATTR_HAS_FROM | ATTR_HAS_PATTERN);
            if (first->alphabet == nullptr) first->alphabet = got->alphabet;
        }
        m = next;
    }
    if (first == nullptr) return true;
    if (form == FORM_TIME) {
        if (!in_additions) time_summary_union(info, first);
        return true;
    }
    auto take = [form](range_cell** slot, range_cell* list, int32_t list_form) {
        if (list == nullptr) return;
        if (range_is_marker(list)) {
            if (*slot == nullptr) *slot = range_marker();
            return;
        }
        apply_range_list(slot, range_list_copy(list), list_form);
        (void)form;
    };
    take(&info->root_values, first->root_values, form);
    take(&info->full_values, first->full_values, form);
    take(&info->excluded_values, first->excluded_values, form);
    take(&info->root_sizes, first->root_sizes, FORM_INTEGER);
    take(&info->full_sizes, first->full_sizes, FORM_INTEGER);
    info->attributes |= first->attributes & (ATTR_HAS_FROM | ATTR_HAS_PATTERN);
    if (info->alphabet == nullptr) info->alphabet = first->alphabet;
    return true;
}

bool apply_extensible(type_node* type, constraint_node* element, const char* name, type_node* governing,
                      bool in_additions, bool* user_constraint, bool root_only) {
    type_info* info = type->info;
    constraint_node* root = element->operand[0].element;
    constraint_node* additions = element->operand[1].element;
    // Only a value set or object set may be empty in its root ({ ... }); a constraint may not.
    if (root == nullptr && !is_value_set(type)) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0419E, name);
        return false;
    }
    if (!in_additions) info->directives[0] |= DIRECTIVE1_EXTENSIBLE;
    for (constraint_node* m = root; m != nullptr; m = m->next)
        check_constraint_element(type, m, name, governing, false, in_additions, user_constraint, root_only);
    if (!root_only && additions != nullptr) {
        for (constraint_node* m = additions; m != nullptr; m = m->next)
            check_constraint_element(type, m, name, governing, false, true, user_constraint, root_only);
    } else {
        if (range_is_marker(info->full_values)) info->full_values = nullptr;
        if (range_is_marker(info->full_sizes)) info->full_sizes = nullptr;
        if (root_only) return !in_additions;
    }
    // An extensible constraint has no permitted alphabet.
    info->alphabet = nullptr;
    return !in_additions;
}

// True when the element holds a value range (in it or in the elements it combines).
bool holds_value_range(const constraint_node* element, int depth = 0) {
    for (const constraint_node* e = element; e != nullptr && depth < 10000; e = e->next) {
        if (e->kind == CONSTRAINT_VALUE_RANGE) return true;
        if (e->kind == CONSTRAINT_ALL_EXCEPT || e->kind == CONSTRAINT_UNION || e->kind == CONSTRAINT_INTERSECTION ||
            e->kind == CONSTRAINT_EXCEPT || e->kind == CONSTRAINT_PARENTHESISED || e->kind == CONSTRAINT_EXTENSIBLE)
            for (int i = 0; i < (e->kind == CONSTRAINT_EXTENSIBLE ? 2 : 1); ++i)
                if (holds_value_range(e->operand[i].element, depth + 1)) return true;
    }
    return false;
}

bool apply_from(type_node* type, constraint_node* element, const char* name, bool in_additions, bool root_only) {
    type_info* info = type->info;
    constraint_node* operand = element->operand[0].element;
    // FROM belongs to the restricted character strings; a value range in it to those
    // whose characters have an order of their own.
    if (check_from_allowed(type, holds_value_range(operand), name)) return false;
    info->attributes |= ATTR_HAS_FROM;
    bool extensible = operand != nullptr && operand->kind == CONSTRAINT_EXTENSIBLE;
    if (extensible && operand->operand[0].element == nullptr) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0419E, name);
        return false;
    }
    range_list* ranges = nullptr;
    // The alphabet is the FROM operand's (of its root when the operand is extensible).
    int failed = permitted_alphabet_of(type, extensible ? operand->operand[0].element : operand, &ranges, name);
    if (failed != 0 || (extensible && !root_only) || in_additions) {
        info->alphabet = nullptr;
        if (failed != 0) info->attributes &= ~ATTR_HAS_FROM;
        return failed == 0;
    }
    if (info->alphabet == nullptr) info->alphabet = alphabet_record_for(ranges);
    return true;
}

// The type that a CONSTRAINED BY parameter names: through references, parameterized
// references and dummy references.
type_node* parameter_type(type_node* type) {
    for (int guard = 0; type != nullptr && guard < 10000; ++guard) {
        if (type->form == FORM_PARAMETERIZED && type->payload[0].type != nullptr)
            type = type->payload[0].type;
        else if (type->form == FORM_DUMMY_REFERENCE && type->payload[0].type != nullptr)
            type = type->payload[0].type;
        else
            return type;
    }
    return type;
}

bool apply_user_defined(type_info* info, constraint_node* element, const char* name, bool* user_constraint) {
    if (user_constraint != nullptr) *user_constraint = true;
    for (user_constraint_cell* c = info->user_constraints; c != nullptr; c = c->next)
        if (c->element == element) return true;
    user_constraint_cell* cell = new_record<user_constraint_cell>();
    cell->element = element;
    cell->next = info->user_constraints;
    info->user_constraints = cell;
    if (compat_flag_on(compat::nouserconstraintpdus)) return true;
    // Each parameter's type becomes a PDU of its own.
    for (user_constraint_parameter* p = element->operand[2].parameters; p != nullptr; p = p->next) {
        if (p->governor != nullptr && p->flag == 1) continue;
        type_node* t = p->governor != nullptr ? p->governor : (p->flag == 1 ? static_cast<type_node*>(p->item) : nullptr);
        if (t == nullptr) continue;
        check_type(t, name, false);
        t = parameter_type(t);
        type_node* pdu = type_for_value(t, nullptr);
        if (pdu == nullptr) continue;
        if (p->governor != nullptr)
            p->governor = pdu;
        else
            p->item = pdu;
    }
    return true;
}

// WITH COMPONENTS: on a SEQUENCE, SET or CHOICE (or the structure of EXTERNAL), the
// named constraints against its components; on a REAL, against the components of its
// associated SEQUENCE { mantissa, base, exponent }; on a TIME, as a DURATION.
bool apply_with_components(type_node* type, constraint_node* element, const char* name, type_node* governing,
                           bool in_additions) {
    type_node* base = resolve_type(governing);
    if (base != nullptr && base->form == FORM_EXTERNAL) base = resolve_type(base->payload[0].type);
    int32_t form = base != nullptr ? base->form : -1;
    if (form == FORM_TIME) {
        rewrite_duration_components(element);
        return check_constraint_element(type, element, name, governing, false, false, nullptr, false);
    }
    type_node* real_sequence =
        form == FORM_REAL && predefined_real_sequence != nullptr ? resolve_type(predefined_real_sequence) : nullptr;
    if (real_sequence != nullptr) {
        // The value lists cannot express what the components admit: the element keeps
        // every value the governing type has (the values are checked component by
        // component), or, as the operand of an odd number of EXCEPTs, the marker that
        // stands for values not known.
        range_cell* cell = constraint_state.except_depth % 2 != 0 ? range_cell_make(nullptr, nullptr, RANGE_MARKER)
                                                                  : real_bounds_cell(governing);
        add_value_cell(type->info, cell, FORM_REAL, in_additions, nullptr);
        check_with_components(type, element->operand[1].full_specification != 0 ? uint32_t(WITH_COMPONENTS_FULL) : 0u,
                              element->operand[0].named, real_sequence->payload[0].component, name, true, governing,
                              type);
        return true;
    }
    if (form != FORM_SEQUENCE && form != FORM_SET && form != FORM_CHOICE) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0035E, name);
        return false;
    }
    component_record* components = base->payload[0].component;
    if (components == nullptr) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0496E, name);
        return false;
    }
    if (form == FORM_SEQUENCE)
        check_with_components(type, element->operand[1].full_specification != 0 ? uint32_t(WITH_COMPONENTS_FULL) : 0u,
                              element->operand[0].named, components, name, true, governing, type);
    else
        check_set_with_components(element, components, name, element->operand[1].full_specification != 0,
                                  governing, form);
    return true;
}

bool apply_with_component(type_node* type, constraint_node* element, const char* name, type_node* governing) {
    type_node* base = resolve_type(governing);
    int32_t form = base != nullptr ? base->form : -1;
    if (form != FORM_SEQUENCE_OF && form != FORM_SET_OF) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0034E, name);
        return false;
    }
    type_node* element_type = base->payload[0].type;
    if (element_type == nullptr || resolve_type(element_type) == nullptr) return false;
    bool user = false;
    for (constraint_node* e = element->operand[0].element; e != nullptr; e = e->next)
        check_constraint_element_plain(type, e, name, element_type, &user);
    return true;
}

bool apply_table(type_node* type, constraint_node* element, const char* name, type_node* governing) {
    type_node* t = governing;
    while (t != nullptr && (t->form == FORM_CONSTRAINED || t->form == FORM_TAGGED))
        t = t->payload[1].type;
    type_node* field = t != nullptr ? resolve_type_keep_field_types(t) : nullptr;
    if (field != nullptr && field->form == FORM_INSTANCE_OF) return false;
    if (field == nullptr || field->form != FORM_CLASS_FIELD_TYPE) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0373E, name);
        return false;
    }
    return check_table_constraint(type, element, name, field);
}

} // namespace

bool user_function_in_effect(const constraint_node* element) {
    return element != nullptr && element->kind == CONSTRAINT_USER_DEFINED &&
           ((element->flags & CONSTRAINT_FLAG_MULTIPLE_USER_FUNCTIONS) == 0 ||
            compat_flag_on(compat::multipleuserfunctions));
}

void settle_first_user_function(type_info* info) {
    if (info == nullptr) return;
    constraint_node* first = nullptr;
    for (user_constraint_cell* c = info->user_constraints; c != nullptr; c = c->next) {
        if (c->element == nullptr || c->element->kind != CONSTRAINT_USER_DEFINED) continue;
        if ((c->element->flags & CONSTRAINT_FLAG_MULTIPLE_USER_FUNCTIONS) == 0) return;
        first = c->element;
    }
    if (first != nullptr) first->flags &= ~CONSTRAINT_FLAG_MULTIPLE_USER_FUNCTIONS;
}

bool check_constraint_list(type_node* type, const char* name, bool root_only) {
    type_info* info = type->info;
    constraint_state.except_depth = 0;
    constraint_state.size_and_from = 0;
    type_node* parent = type->payload[1].type;
    bool took_effect = false;
    constraint_node** slot = &type->payload[0].constraint;
    while (*slot != nullptr) {
        constraint_node* element = *slot;
        constraint_state.drop_element = false;
        bool user = false;
        if (check_constraint_element(type, element, name, parent, true, false, &user, root_only)) took_effect = true;
        if (constraint_state.drop_element) {
            if (element == type->payload[0].constraint && element->next == nullptr) {
                element->later_3 = 0;
                break;
            }
            *slot = element->next;
            continue;
        }
        slot = &element->next;
    }
    constraint_node* first = type->payload[0].constraint;
    if (first == nullptr || (first->later_3 == 0 && first->next == nullptr && constraint_state.drop_element))
        return took_effect;
    if (constraint_state.size_and_from == 3) info->attributes |= ATTR_SIZE_AND_FROM;
    if (constraint_state.size_and_from != 0) info->root_sizes = info->full_sizes = nullptr;
    bool directive_first = first->kind == CONSTRAINT_DIRECTIVES;
    if (contents_constraint_mark != 0 && !directive_first) check_type_contents_constraint_last(type, name);
    if ((info->directives[0] & DIRECTIVE1_ENCODABLE) || (info->directives[1] & DIRECTIVE2_DEFER_DECODING)) {
        if (!directive_first || info->constraints != nullptr) {
            report_warning(0, checker.line, msg::C0495W, name);
            info->constraints = nullptr;
            info->user_constraints = nullptr;
        }
        return took_effect;
    }
    if (!directive_first) {
        if (info->constraints == nullptr || info->constraints == first) {
            info->constraints = first;
        } else {
            // The record already has an expression (which may be shared with another
            // record): both together, without changing the old chain.
            constraint_node* old = new_constraint(CONSTRAINT_PARENTHESISED);
            old->operand[0].element = info->constraints;
            constraint_node* added = new_constraint(CONSTRAINT_PARENTHESISED);
            added->operand[0].element = first;
            old->next = added;
            constraint_node* both = new_constraint(CONSTRAINT_INTERSECTION);
            both->operand[0].element = old;
            info->constraints = both;
        }
    }
    return took_effect;
}

bool check_constraint_element(type_node* type, constraint_node* element, const char* name, type_node* governing,
                              bool top_level, bool in_additions, bool* user_constraint, bool root_only) {
    (void)top_level;
    if (element == nullptr || type == nullptr || type->info == nullptr) return false;
    if (constraint_state.depth >= CONSTRAINT_DEPTH_LIMIT)
        report_error(ERROR_FATAL, 0, checker.line, msg::C0299S_constraints, int(CONSTRAINT_DEPTH_LIMIT));
    element_state_guard guard;
    switch (element->kind) {
    case CONSTRAINT_SINGLE_VALUE:
        return apply_single_value(type, element, name, governing, in_additions);
    case CONSTRAINT_CONTAINED_SUBTYPE:
        return apply_contained_subtype(type, element, name, governing, in_additions, user_constraint, root_only);
    case CONSTRAINT_VALUE_RANGE:
        return apply_value_range_element(type, element, name, governing, in_additions);
    case CONSTRAINT_SIZE:
        return apply_size_element(type, element, name, governing, in_additions);
    case CONSTRAINT_FROM:
        return apply_from(type, element, name, in_additions, root_only);
    case CONSTRAINT_WITH_COMPONENT:
        return apply_with_component(type, element, name, governing);
    case CONSTRAINT_WITH_COMPONENTS:
        return apply_with_components(type, element, name, governing, in_additions);
    case CONSTRAINT_ALL_EXCEPT:
        return apply_all_except(type, element, name, governing, in_additions, user_constraint, root_only);
    case CONSTRAINT_UNION:
        return apply_union(type, element, name, governing, in_additions, user_constraint, root_only);
    case CONSTRAINT_INTERSECTION:
        return apply_intersection(type, element, name, governing, in_additions, user_constraint, root_only);
    case CONSTRAINT_EXCEPT:
        return apply_except(type, element, name, governing, in_additions, user_constraint, root_only);
    case CONSTRAINT_PARENTHESISED: {
        bool any = false;
        for (constraint_node* m = element->operand[0].element; m != nullptr; m = m->next)
            any = check_constraint_element(type, m, name, governing, false, in_additions, user_constraint,
                                           root_only) ||
                  any;
        return any;
    }
    case CONSTRAINT_USER_DEFINED:
        return apply_user_defined(type->info, element, name, user_constraint);
    case CONSTRAINT_TABLE:
        return apply_table(type, element, name, governing);
    case CONSTRAINT_COMPONENT_RELATION:
        if (element->operand[0].element != nullptr && !apply_table(type, element->operand[0].element, name, governing))
            return false;
        check_component_relation(type, element, name);
        return true;
    case CONSTRAINT_EXTENSIBLE:
        return apply_extensible(type, element, name, governing, in_additions, user_constraint, root_only);
    case CONSTRAINT_EXCEPTION:
        if (element->operand[0].type != nullptr) check_type(element->operand[0].type, name, false);
        if (element->operand[1].value != nullptr) {
            type_node* value_type = element->operand[0].type != nullptr ? element->operand[0].type : predefined_integer;
            check_value(&element->operand[1].value, value_type, false, name);
        }
        return false;
    case CONSTRAINT_TYPE: {
        type_node* constraining = element->operand[0].type;
        if (constraining == nullptr || resolve_type(constraining) == nullptr) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::C0471E, name);
            return false;
        }
        if (!type_is_open_type(governing)) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0472E, name);
            return false;
        }
        if (check_type(constraining, name, false) == nullptr) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::C0471E, name);
            return false;
        }
        type_node* pdu = type_for_value(element->operand[0].type, nullptr);
        if (pdu != nullptr) element->operand[0].type = pdu;
        return true;
    }
    case CONSTRAINT_CONTENTS:
        return check_contents_constraint(type, element, name) != 0;
    case CONSTRAINT_PATTERN:
        check_pattern_constraint(type, element, name);
        type->info->attributes |= ATTR_HAS_PATTERN;
        return true;
    case CONSTRAINT_SETTINGS:
        if (governing_form(governing) != FORM_TIME) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A1222E, name);
            return false;
        }
        if (!in_additions) time_kind_set_from_settings(&type->info->time_settings, element->operand[0].settings);
        return true;
    case CONSTRAINT_DIRECTIVES:
        return apply_directive_element(type, element, name, governing);
    default:
        report_error(ERROR_PLAIN, 0, checker.line, msg::C0225E);
        return false;
    }
}

void check_constraint_element_plain(type_node* type, constraint_node* element, const char* name,
                                    type_node* governing, bool* user_constraint) {
    if (element == nullptr) return;
    // The checks run on a copy whose record is thrown away, so that no effective
    // constraint is built for the type.
    type_node* copy = nullptr;
    if (type != nullptr && type->info != nullptr) {
        copy = work_copy(type);
    } else {
        type_node* wrapper = new_type(FORM_CONSTRAINED);
        wrapper->payload[1].type = governing;
        copy = copy_type_node(wrapper);
    }
    ++constraint_state.except_depth;
    check_constraint_element(copy, element, name, governing, false, false, user_constraint, false);
    --constraint_state.except_depth;
}

bool check_size_element(type_node* type, constraint_node* element, const char* name, type_node* governing) {
    range_cell* sizes = nullptr;
    if (!size_ranges_of(&sizes, element, name)) return false;
    type_info* record = parent_record(governing);
    range_cell* parent = record != nullptr ? record->root_sizes : nullptr;
    if (sizes != nullptr && parent != nullptr && !range_is_marker(parent))
        illegal_subset_value(sizes, parent, FORM_INTEGER, true);
    (void)type;
    return true;
}

type_node* copy_type_node(type_node* type) {
    type_node* copy = new_record<type_node>();
    *copy = *type;
    type_info* info = new_record<type_info>();
    if (type->info != nullptr) *info = *type->info;
    info->root_values = info->full_values = info->excluded_values = nullptr;
    info->root_sizes = info->full_sizes = nullptr;
    info->alphabet = nullptr;
    info->constraints = nullptr;
    info->user_constraints = nullptr;
    info->time_settings = nullptr;
    copy->info = info;
    return copy;
}

type_node* copy_constrained_type(type_node* type) {
    type_node* copy = copy_type_node(type);
    constraint_node* first = nullptr;
    constraint_node** tail = &first;
    for (constraint_node* e = type->payload[0].constraint; e != nullptr; e = e->next) {
        constraint_node* c = new_record<constraint_node>();
        *c = *e;
        c->next = nullptr;
        if (e->kind == CONSTRAINT_COMPONENT_RELATION) {
            at_notation* list = nullptr;
            at_notation** at_tail = &list;
            for (at_notation* a = e->operand[1].at_list; a != nullptr; a = a->next) {
                at_notation* n = new_record<at_notation>();
                *n = *a;
                n->next = nullptr;
                *at_tail = n;
                at_tail = &n->next;
            }
            c->operand[1].at_list = list;
        }
        *tail = c;
        tail = &c->next;
    }
    copy->payload[0].constraint = first;
    return copy;
}

component_record* copy_component(component_record* component) {
    component_record* copy = new_record<component_record>();
    *copy = *component;
    copy->next = nullptr;
    return copy;
}

char* contained_type_text(type_node* type) {
    type_node* constrained = resolve_to_constrained_type(type);
    if (constrained == nullptr) return nullptr;
    constraint_node* element = constrained->payload[0].constraint;
    type_node* contained = element != nullptr ? element->operand[0].type : nullptr;
    std::string text = std::string(type_name_for_messages(type)) + " CONTAINING " +
                       (contained != nullptr ? type_name_for_messages(contained) : "");
    return dupstr(text.c_str());
}
