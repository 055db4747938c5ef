// Checking values against constraints: the evaluator that decides whether a value
// written in a specification belongs to the value set of a constrained type, by walking
// the constraint tree of the type, and the checks that report a value that does not.
#include "compiler/check/value_constraints.h"

#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/real_value.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_queries.h"
#include "compiler/basic/range_list.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/constraint_state.h"
#include "compiler/check/effective_constraints.h"
#include "compiler/check/alphabet_constraints.h"
#include "compiler/check/pattern_expressions.h"
#include "compiler/check/open_type_values.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/range_lists_internal.h"
#include "compiler/check/string_values.h"
#include "compiler/check/time_constraints.h"
#include "compiler/check/type_targets.h"
#include "compiler/check/value_equality.h"

namespace {

// Run-wide state of the evaluator.
struct evaluator_state {
    bool inside_contained; // a contained subtype's constraint is being evaluated
    int32_t depth;         // nesting of evaluations, bounded
};
evaluator_state evaluator = {};

constexpr int32_t EVALUATION_DEPTH_LIMIT = 200;

struct evaluation_guard {
    evaluation_guard() { ++evaluator.depth; }
    ~evaluation_guard() { --evaluator.depth; }
};

// The type inside constrained wrappers that only carry directives.
type_node* unwrap_directives(type_node* type) {
    for (int guard = 0; type != nullptr && guard < 10000; ++guard) {
        if (type->form != FORM_CONSTRAINED) return type;
        constraint_node* e = type->payload[0].constraint;
        if (e == nullptr || e->kind != CONSTRAINT_DIRECTIVES || e->next != nullptr) return type;
        type = type->payload[1].type;
    }
    return type;
}

int32_t base_form(type_node* type) {
    return governing_form(type);
}

// The constraint list of a type: its record's effective expression, or the elements of
// its constrained layers when it has no record.
constraint_node* constraints_of(type_node* type) {
    type_info* record = parent_record(type);
    if (record != nullptr) return record->constraints;
    return nullptr;
}

// True when some member of a union's chain holds: a member followed by EXCEPT elements
// counts only when they hold too.
bool some_member_holds(value_node* value, type_node* type, constraint_node* first, const char* name) {
    for (constraint_node* m = first; m != nullptr; m = m->next) {
        if (m->kind == CONSTRAINT_EXCEPT) continue;
        bool holds = value_meets_constraint(value, type, m, name);
        for (constraint_node* e = m->next; holds && e != nullptr && e->kind == CONSTRAINT_EXCEPT; e = e->next)
            holds = value_meets_constraint(value, type, e, name);
        if (holds) return true;
    }
    return false;
}

// Evaluates a chain: each element in order, EXCEPT elements negating their operand.
bool chain_holds(value_node* value, type_node* type, constraint_node* first, const char* name) {
    for (constraint_node* e = first; e != nullptr; e = e->next)
        if (!value_meets_constraint(value, type, e, name)) return false;
    return true;
}

// A value bound of a MIN or MAX end of an INTEGER range: the full list's bound, else the
// target's limits.
range_cell* integer_range_for_value(constraint_node* element, type_node* type, const char* name) {
    range_endpoint* lower = element->operand[0].endpoint;
    range_endpoint* upper = element->operand[1].endpoint;
    type_info* record = parent_record(type);
    num_value* full_low = nullptr;
    num_value* full_high = nullptr;
    if (record != nullptr && record->full_values != nullptr) int_ranges_bounds(record->full_values, &full_low, &full_high);
    int long_bytes = current_target != nullptr ? current_target->long_size : 4;
    num_value* low = nullptr;
    num_value* high = nullptr;
    uint16_t flags = RANGE_IS_RANGE;
    if (lower->kind == ENDPOINT_UNBOUNDED) {
        low = full_low != nullptr ? full_low : num_copy(num_signed_min(long_bytes));
    } else {
        low = bound_number(lower->value);
        if (lower->open) flags |= RANGE_LOWER_OPEN;
    }
    if (upper->kind == ENDPOINT_UNBOUNDED) {
        if (full_high != nullptr)
            high = full_high;
        else if (low != nullptr && !low->sign && !compat_flag_on(compat::nouint))
            high = num_copy(num_unsigned_max(long_bytes));
        else
            high = num_copy(num_signed_max(long_bytes));
    } else {
        high = bound_number(upper->value);
        if (upper->open) flags |= RANGE_UPPER_OPEN;
    }
    (void)name;
    if (low == nullptr || high == nullptr) return nullptr;
    return int_cell(low, high, flags);
}

range_cell* real_range_for_value(constraint_node* element, type_node* type) {
    type_info* record = parent_record(type);
    range_cell* cell = real_range_cell(element, record != nullptr ? record->full_values : nullptr, false);
    if (cell == nullptr) return nullptr;
    cell->lower = defining_value(cell->lower);
    cell->upper = defining_value(cell->upper);
    return cell;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string string_digits(const string_piece* text) {
    std::string digits;
    if (text == nullptr) return digits;
    for (const char* p = piece_bytes(text); *p != '\0'; ++p)
        if (hex_value(*p) >= 0) digits += *p;
    return digits;
}

// The largest upper bound of a size list, or none.
num_value* largest_size(range_cell* sizes) {
    num_value* low = nullptr;
    num_value* high = nullptr;
    int_ranges_bounds(sizes, &low, &high);
    return high;
}

// The named bits of a value above the largest size: A0139W for each.
void check_named_bits_against_size(value_node* value, range_cell* sizes, const char* name) {
    num_value* highest = largest_size(sizes);
    if (highest == nullptr) return;
    for (list_cell* c = value->payload[1].elements; c != nullptr; c = c->next) {
        value_node* bit = static_cast<value_node*>(c->item);
        num_value* n = bound_number(bit);
        if (n == nullptr || num_compare(n, highest) <= 0) continue;
        report_warning(0, checker.line, msg::A0139W, bit->name != nullptr ? bit->name->text : "", num_to_text(n),
                       name);
    }
}

bool size_in(int64_t size, range_cell* sizes) {
    num_value* n = num_from_int64(size);
    return range_list_position(n, sizes) == 0;
}

bool size_holds(value_node* value, type_node* type, constraint_node* element, const char* name) {
    int32_t form = base_form(type);
    bool sized = form == FORM_BIT_STRING || form == FORM_OCTET_STRING || form == FORM_SEQUENCE_OF ||
                 form == FORM_SET_OF || form == FORM_STRING || form == FORM_USEFUL_TIME || form == FORM_TIME;
    if (!sized) {
        if (element->operand[0].element != nullptr) report_error(ERROR_PLAIN, 0, checker.line, msg::C0323E);
        return false;
    }
    range_cell* sizes = nullptr;
    for (constraint_node* e = element->operand[0].element; e != nullptr; e = e->next)
        if (!size_ranges_of(&sizes, e, name)) return false;
    if (sizes == nullptr || range_is_marker(sizes)) return sizes == nullptr;
    int64_t size = -1;
    switch (form) {
    case FORM_BIT_STRING: {
        if (value->payload[2].value != nullptr) return true;
        int32_t kind = value->payload[0].number32;
        if (kind == BIT_STRING_NAMED_BITS) {
            check_named_bits_against_size(value, sizes, name);
            return true;
        }
        std::string digits = string_digits(value->payload[1].text);
        if (kind == BIT_STRING_BSTRING) {
            size = int64_t(digits.size());
            break;
        }
        size = 4 * int64_t(digits.size());
        // Trailing zero bits of the last hex digit may be dropped.
        int droppable = 0;
        if (!digits.empty()) {
            int last = hex_value(digits.back());
            droppable = last == 0 || last == 8 ? 3 : last == 4 || last == 12 ? 2 : (last % 2 == 0) ? 1 : 0;
        }
        for (int d = 0; d <= droppable && size - d >= 0; ++d)
            if (size_in(size - d, sizes)) return true;
        if (range_list_position(num_from_int64(size - droppable), sizes) > 0) value->check_flags |= VALUE_SIZE_TOO_LARGE;
        return false;
    }
    case FORM_OCTET_STRING: {
        if (value->payload[2].value != nullptr) return true;
        std::string digits = string_digits(value->payload[0].text);
        size = value->payload[1].number32 == 1 ? (int64_t(digits.size()) + 7) / 8 : int64_t(digits.size()) / 2;
        break;
    }
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        size = 0;
        for (list_cell* c = value->payload[0].elements; c != nullptr; c = c->next)
            ++size;
        break;
    default:
        if (value->payload[0].string == nullptr) return true;
        size = string_value_length(value->payload[0].string);
        break;
    }
    if (size_in(size, sizes)) return true;
    if (range_list_position(num_from_int64(size), sizes) > 0) value->check_flags |= VALUE_SIZE_TOO_LARGE;
    return false;
}

bool alphabet_holds(value_node* value, type_node* type, constraint_node* element) {
    range_list* alphabet = static_cast<range_list*>(element->operand[1].word);
    if (alphabet == nullptr) return true;
    if (base_form(type) != FORM_STRING) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::C0323E);
        return false;
    }
    if (value->payload[0].string == nullptr) return true;
    char* mark = arena_alloc(&compiler_string_arena, 4);
    uint32_t* codes = nullptr;
    int32_t count = 0;
    string_value_chars(value->payload[0].string, &codes, &count);
    bool inside = true;
    for (int32_t i = 0; i < count && inside; ++i)
        inside = ranges_contain(codes[i], alphabet);
    arena_release_to(&compiler_string_arena, mark);
    return inside;
}

// The component value of a SEQUENCE or SET value named like the component, or none.
value_node* named_component_value(value_node* value, name_atom* name) {
    for (named_value* nv = value->payload[0].components; nv != nullptr; nv = nv->next)
        if (nv->component != nullptr && nv->component->name == name) return nv->value;
    return nullptr;
}

// WITH COMPONENTS on a SEQUENCE or SET value: presence and value constraints by name.
bool with_components_structured(value_node* value, type_node* base, constraint_node* element, const char* name) {
    bool full = element->operand[1].full_specification != 0;
    for (component_record* c = base->payload[0].component; c != nullptr; c = c->next) {
        if (c->kind == COMPONENT_COMPONENTS_OF) continue;
        named_constraint* item = nullptr;
        for (named_constraint* n = element->operand[0].named; n != nullptr && item == nullptr; n = n->next)
            if (n->name == c->name) item = n;
        value_node* component_value = named_component_value(value, c->name);
        if (item == nullptr) {
            if (full && component_value != nullptr && (c->flags & COMPONENT_OPTIONAL) && c->default_value == nullptr)
                return false;
            continue;
        }
        int32_t presence = item->presence;
        if (presence == PRESENCE_PRESENT && component_value == nullptr) return false;
        if (presence == PRESENCE_ABSENT && component_value != nullptr) return false;
        if (presence == PRESENCE_NONE && full && component_value == nullptr && c->default_value == nullptr) return false;
        if (component_value != nullptr && item->constraint != nullptr &&
            !chain_holds(defining_value(component_value), c->type, item->constraint, name))
            return false;
    }
    return true;
}

// WITH COMPONENTS on a CHOICE value.
bool with_components_choice(value_node* value, type_node* base, constraint_node* element, const char* name) {
    bool full = element->operand[1].full_specification != 0;
    component_record* chosen = value->payload[1].component;
    if (chosen == nullptr || chosen->name == nullptr) return !full;
    for (named_constraint* n = element->operand[0].named; n != nullptr; n = n->next) {
        if (n->name != chosen->name) {
            if (n->presence == PRESENCE_PRESENT) return false;
            continue;
        }
        if (n->presence == PRESENCE_ABSENT) return false;
        if (n->constraint != nullptr)
            return chain_holds(defining_value(value->payload[0].value), chosen->type, n->constraint, name);
        return true;
    }
    (void)base;
    return !full;
}

// An INTEGER value of a number (zero when there is none), for checking one part of a
// REAL value against its component's constraint.
value_node* integer_part(const num_value* number) {
    value_node* part = new_value(predefined_integer, nullptr);
    part->payload[0].number = number != nullptr ? const_cast<num_value*>(number) : num_from_int64(0);
    return part;
}

// WITH COMPONENTS on a REAL value: the mantissa, the base (2 or 10) and the exponent of a
// value in base-2 or base-10 form, each an INTEGER, against the constraint named for that
// component of the associated SEQUENCE. Zeros and the special values have no such parts
// and are not restricted here. An entry that names no component of that SEQUENCE (the
// type check reported it) is an internal error.
bool with_components_real(value_node* value, constraint_node* element, const char* name) {
    type_node* sequence = resolve_type(predefined_real_sequence);
    if (sequence == nullptr) return true;
    value_node* defining = defining_value(value);
    const real_value* real = defining != nullptr ? defining->payload[0].real : nullptr;
    if (real == nullptr || (real->form != REAL_BASE_2 && real->form != REAL_BASE_10)) return true;
    for (named_constraint* n = element->operand[0].named; n != nullptr; n = n->next) {
        component_record* component = nullptr;
        for (component_record* c = sequence->payload[0].component; c != nullptr; c = c->next)
            if (n->name != nullptr && c->name == n->name) component = c;
        const char* part_name = component != nullptr ? atom_text(component->name) : "";
        value_node* part = nullptr;
        if (std::strcmp(part_name, "mantissa") == 0)
            part = integer_part(real->mantissa != nullptr ? real->mantissa->payload[0].number : nullptr);
        else if (std::strcmp(part_name, "base") == 0)
            part = integer_part(num_from_int64(real->form == REAL_BASE_2 ? 2 : 10));
        else if (std::strcmp(part_name, "exponent") == 0)
            part = integer_part(real->exponent != nullptr ? real->exponent->payload[0].number : nullptr);
        if (part == nullptr) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::C0323E);
            return false;
        }
        if (n->constraint != nullptr && !chain_holds(part, component->type, n->constraint, name)) return false;
    }
    return true;
}

bool with_components_holds(value_node* value, type_node* type, constraint_node* element, const char* name) {
    type_node* base = resolve_type(type);
    if (base == nullptr) return false;
    switch (base->form) {
    case FORM_SEQUENCE:
    case FORM_SET:
        return with_components_structured(value, base, element, name);
    case FORM_CHOICE:
        return with_components_choice(value, base, element, name);
    case FORM_REAL:
        if (predefined_real_sequence != nullptr) return with_components_real(value, element, name);
        report_error(ERROR_PLAIN, 0, checker.line, msg::C0323E);
        return false;
    default:
        report_error(ERROR_PLAIN, 0, checker.line, msg::C0323E);
        return false;
    }
}

bool contained_holds(value_node* value, type_node* type, constraint_node* element, const char* name) {
    type_node* included = element->operand[0].type;
    if (included == nullptr) return false;
    if (included->form == FORM_TYPE_FROM_OBJECT && included->info == nullptr) return false;
    if (resolve_type(included) == nullptr) return false;
    constraint_node* list = constraints_of(included);
    if (list == nullptr) {
        constraint_node* first = constraints_of(type);
        if (first != nullptr && first->kind == CONSTRAINT_ALL_EXCEPT) report_at_least_one_value(type_name_for_messages(type));
        return true;
    }
    bool saved = evaluator.inside_contained;
    evaluator.inside_contained = true;
    struct restore {
        bool saved;
        ~restore() { evaluator.inside_contained = saved; }
    } restore_flag{saved};
    return value_meets_constraint(value, included, list, name) &&
           (list->next == nullptr || value_meets_constraint(value, included, list->next, name));
}

bool pattern_holds(value_node* value, type_node* type, constraint_node* element, const char* name) {
    if (element->operand[0].value != nullptr) element->operand[0].value->check_flags |= 0x40;
    if (base_form(type) != FORM_STRING) report_error(ERROR_FATAL, 0, checker.line, msg::C0323E);
    if (value->payload[0].string == nullptr) return false;
    char* mark = arena_alloc(&compiler_string_arena, 4);
    uint32_t* codes = nullptr;
    int32_t count = 0;
    string_value_chars(value->payload[0].string, &codes, &count);
    // A value the matcher gave up on (its step limit) is reported there and not taken
    // as violating the constraint.
    int result = pattern_element_admits(element, codes, count, name, checker.line);
    arena_release_to(&compiler_string_arena, mark);
    return result != 0;
}

} // namespace

void value_constraints_reset() {
    evaluator = evaluator_state{};
}

bool value_satisfies_constraints(value_node* value, type_node* type, const char* name) {
    type = unwrap_directives(type);
    constraint_node* list = constraints_of(type);
    return chain_holds(value, type, list, name);
}

bool value_meets_constraint(value_node* value, type_node* type, constraint_node* element, const char* name) {
    if (element == nullptr) return true;
    if (evaluator.depth >= EVALUATION_DEPTH_LIMIT) return true;
    evaluation_guard guard;
    type = unwrap_directives(type);
    value = defining_value(value);
    if (value == nullptr) return false;
    switch (element->kind) {
    case CONSTRAINT_SINGLE_VALUE: {
        range_cell* cell = range_cell_new(element->operand[0].value, nullptr, 0, type, name);
        if (cell == nullptr) return false;
        return value_in_cells(value, cell, type);
    }
    case CONSTRAINT_CONTAINED_SUBTYPE:
        return contained_holds(value, type, element, name);
    case CONSTRAINT_VALUE_RANGE: {
        if (element->operand[0].endpoint == nullptr || element->operand[1].endpoint == nullptr) return false;
        int32_t form = base_form(type);
        range_cell* cell = nullptr;
        if (form == FORM_INTEGER)
            cell = integer_range_for_value(element, type, name);
        else if (form == FORM_REAL)
            cell = real_range_for_value(element, type);
        else if (form == FORM_TIME)
            cell = range_cell_make(defining_value(element->operand[0].endpoint->value),
                                   defining_value(element->operand[1].endpoint->value), RANGE_IS_RANGE);
        else {
            report_error(ERROR_PLAIN, 0, checker.line, msg::C0323E);
            return false;
        }
        if (cell == nullptr) return false;
        return value_in_cells(value, cell, type);
    }
    case CONSTRAINT_SIZE:
        return size_holds(value, type, element, name);
    case CONSTRAINT_FROM:
        return alphabet_holds(value, type, element);
    case CONSTRAINT_WITH_COMPONENT: {
        type_node* base = resolve_type(type);
        type_node* element_type = base != nullptr ? base->payload[0].type : nullptr;
        for (list_cell* c = value->payload[0].elements; c != nullptr; c = c->next)
            if (!chain_holds(static_cast<value_node*>(c->item), element_type, element->operand[0].element, name))
                return false;
        return true;
    }
    case CONSTRAINT_WITH_COMPONENTS:
        return with_components_holds(value, type, element, name);
    case CONSTRAINT_ALL_EXCEPT:
    case CONSTRAINT_EXCEPT:
        return !value_meets_constraint(value, type, element->operand[0].element, name);
    case CONSTRAINT_UNION:
        return some_member_holds(value, type, element->operand[0].element, name);
    case CONSTRAINT_INTERSECTION:
    case CONSTRAINT_PARENTHESISED:
        return chain_holds(value, type, element->operand[0].element, name);
    case CONSTRAINT_EXTENSIBLE: {
        constraint_node* root = element->operand[0].element;
        if (root != nullptr && chain_holds(value, type, root, name)) return true;
        if (evaluator.inside_contained) return false;
        return some_member_holds(value, type, element->operand[1].element, name);
    }
    case CONSTRAINT_USER_DEFINED:
    case CONSTRAINT_EXCEPTION:
    case CONSTRAINT_CONTENTS:
    case CONSTRAINT_DIRECTIVES:
    case CONSTRAINT_TABLE:
        return true;
    case CONSTRAINT_COMPONENT_RELATION: {
        // While the value checks know the enclosing SEQUENCE or SET value, the values of
        // the referenced components are looked up in it (one that is absent is reported);
        // the table itself restricts nothing more here.
        std::vector<relation_value> related;
        if (open_type_values.enclosing_value != nullptr && open_type_values.components != nullptr)
            collect_relation_values(element, related, name);
        return true;
    }
    case CONSTRAINT_TYPE: {
        type_node* a = value->type != nullptr ? resolve_type(value->type) : nullptr;
        type_node* b = element->operand[0].type != nullptr ? resolve_type(element->operand[0].type) : nullptr;
        if (a == nullptr || a != b) return false;
        constraint_node* list = constraints_of(element->operand[0].type);
        return list == nullptr || value_meets_constraint(value, element->operand[0].type, list, name);
    }
    case CONSTRAINT_PATTERN:
        return pattern_holds(value, type, element, name);
    case CONSTRAINT_SETTINGS:
        return time_value_fits_settings(element->operand[0].settings, value);
    default:
        report_error(ERROR_PLAIN, 0, checker.line, msg::C0323E);
        return true;
    }
}

bool value_in_cells(value_node* value, range_cell* cells, type_node* type) {
    value = defining_value(value);
    if (value == nullptr || cells == nullptr) return false;
    int32_t form = base_form(type);
    if (form == FORM_OPEN_TYPE && value->type != nullptr) form = base_form(value->type);
    if ((cells->flags & ~RANGE_MARKER) != 0 && form != FORM_INTEGER && form != FORM_REAL && form != FORM_TIME) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::C0323E);
        return true;
    }
    switch (form) {
    case FORM_INTEGER: {
        num_value* n = value->payload[0].number;
        return n != nullptr && range_list_position(n, cells) == 0;
    }
    case FORM_REAL:
        return value->payload[0].real != nullptr && real_value_in_ranges(value->payload[0].real, cells);
    case FORM_BOOLEAN:
    case FORM_ENUMERATED:
    case FORM_BIT_STRING:
    case FORM_OCTET_STRING:
    case FORM_SEQUENCE:
    case FORM_SEQUENCE_OF:
    case FORM_SET:
    case FORM_SET_OF:
    case FORM_CHOICE:
    case FORM_OBJECT_IDENTIFIER:
    case FORM_RELATIVE_OID:
    case FORM_STRING:
    case FORM_USEFUL_TIME:
        for (range_cell* c = cells; c != nullptr; c = c->next)
            if (!(c->flags & RANGE_MARKER) && values_equal_by_kind(value, c->lower, form)) return true;
        return false;
    case FORM_TIME:
        return time_value_in_cells(value, cells);
    default:
        return true;
    }
}

void check_value_constraints_reported(value_node* value, type_node* type, const char* name) {
    type_info* record = parent_record(type);
    if (record != nullptr && (record->directives[1] & DIRECTIVE2_NO_CONSTRAIN)) return;
    bool fits = value_satisfies_constraints(value, type, name);
    value_node* target = defining_value(value);
    if (target == nullptr) target = value;
    if (!fits) {
        bool import = name != nullptr && std::string(name) == "(valueOfImport)";
        if (!import) {
            uint32_t flags = value->check_flags | target->check_flags;
            if ((flags & VALUE_IS_DEFAULT) && (flags & VALUE_SIZE_TOO_LARGE) &&
                !compat_flag_on(compat::allowBadDEFAULTValues))
                report_error(ERROR_PLAIN, 0, checker.line, msg::A1317E, name);
            else
                report_warning(0, checker.line, msg::A0327W, name);
        }
        for (value_node* v : {value, target})
            v->check_flags = (v->check_flags & ~(VALUE_SIZE_TOO_LARGE | VALUE_TABLE_CHECKED)) | VALUE_CHECKED;
    }
}

bool check_named_number_values(type_node* type, const char* name) {
    // The named numbers are checked where they are written: on the type of their own
    // assignment (the assignment's reference is stepped into) or of a component, not on a
    // reference to that type constrained anew.
    type_node* written = type;
    if (written != nullptr && written->form == FORM_REFERENCE && name != nullptr &&
        written->payload[0].name != nullptr && std::strcmp(written->payload[0].name->text, name) == 0)
        written = written->payload[1].type;
    type_node* base = type_strip_wrappers(written);
    if (base == nullptr || base->form != FORM_INTEGER) return true;
    bool all = true;
    for (named_number_cell* c = base->payload[0].named_numbers; c != nullptr; c = c->next) {
        if (c->entry == nullptr) continue;
        if (value_satisfies_constraints(c->entry, type, name)) continue;
        report_warning(0, checker.line, msg::A0754W, c->entry->name != nullptr ? c->entry->name->text : "");
        all = false;
    }
    return all;
}

void check_some_single_value_fits(type_node* type, const char* name) {
    type_info* record = parent_record(type);
    if (record == nullptr) return;
    if ((record->directives[1] & DIRECTIVE2_NO_CONSTRAIN) || (record->directives[0] & DIRECTIVE1_EXTENSIBLE)) return;
    if (base_form(type) != FORM_STRING) return;
    if (record->root_values == nullptr || range_is_marker(record->root_values)) return;
    bool failed = false;
    for (range_cell* c = record->root_values; c != nullptr; c = c->next) {
        if (c->flags != 0) continue;
        if (value_satisfies_constraints(c->lower, type, name)) return;
        failed = true;
    }
    if (failed) report_at_least_one_value(name);
}
