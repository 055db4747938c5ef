// REAL constraint analysis: WITH COMPONENTS constraints on the associated SEQUENCE
// { mantissa, base, exponent } of a REAL are evaluated into one range per component;
// the ranges decide the DECIMAL representation (every value has base 10) and the IEEE
// 754 forms that the OER and JSON encoders may use. Component constraints that generated
// code need not check are removed from the type.
#include "compiler/codegen/real_constraints.h"

#include <cstring>
#include <set>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/real_value.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_queries.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/generated_values.h"

namespace {

// Constraint lists nested deeper than this give no information.
constexpr int DEPTH_LIMIT = 1000;

// A bound that is a number (not open).
real_bound closed(const num_value& value) {
    return {false, value};
}

num_value number_of(int64_t v) {
    return *num_from_int64_tmp(v);
}

// The INTEGER a component value holds (through references), or none.
const num_value* integer_of(value_node* value) {
    value_node* v = value_strip_refs(value);
    return v != nullptr ? v->payload[0].number : nullptr;
}

// Ranges with every end open and no flags.
real_ranges open_ranges(int32_t part) {
    real_ranges r{};
    r.part = part;
    for (int i = 0; i < 4; ++i) {
        r.low[i].open = true;
        r.high[i].open = true;
    }
    return r;
}

bool is_empty_range(const real_ranges& r, int part) {
    return !r.low[part].open && !r.high[part].open && num_compare(&r.low[part].value, &r.high[part].value) > 0;
}

void check_empty(real_ranges& r) {
    for (int part = REAL_PART_MANTISSA; part <= REAL_PART_EXPONENT; ++part)
        if (is_empty_range(r, part)) r.state |= REAL_RANGES_EMPTY;
}

// Narrows `into` by `by`: the larger lower and the smaller upper bound of each part.
void intersect(real_ranges& into, const real_ranges& by) {
    for (int part = REAL_PART_MANTISSA; part <= REAL_PART_EXPONENT; ++part) {
        if (!by.low[part].open && (into.low[part].open || num_compare(&by.low[part].value, &into.low[part].value) > 0))
            into.low[part] = by.low[part];
        if (!by.high[part].open &&
            (into.high[part].open || num_compare(&by.high[part].value, &into.high[part].value) < 0))
            into.high[part] = by.high[part];
    }
    into.flags |= by.flags;
    into.state |= by.state & REAL_RANGES_EMPTY;
    if ((by.state & REAL_RANGES_SPECIAL) != 0) into.state |= REAL_RANGES_SPECIAL;
    check_empty(into);
}

// Widens `into` by `by`: the smaller lower and the larger upper bound (an open end stays
// open). An alternative that admits no value does not widen.
void unite(real_ranges& into, const real_ranges& by) {
    if ((by.state & REAL_RANGES_EMPTY) != 0) return;
    if ((into.state & REAL_RANGES_EMPTY) != 0) {
        uint16_t flags = into.flags;
        into = by;
        into.flags |= flags;
        return;
    }
    for (int part = REAL_PART_MANTISSA; part <= REAL_PART_EXPONENT; ++part) {
        if (by.low[part].open || (!into.low[part].open && num_compare(&by.low[part].value, &into.low[part].value) < 0))
            into.low[part] = by.low[part];
        if (by.high[part].open ||
            (!into.high[part].open && num_compare(&by.high[part].value, &into.high[part].value) > 0))
            into.high[part] = by.high[part];
    }
    into.flags |= by.flags;
    if ((by.state & REAL_RANGES_SPECIAL) == 0) into.state &= ~REAL_RANGES_SPECIAL;
}

void evaluate(type_node* type, constraint_node* element, real_ranges& out, int depth);

// The intersection of a chain of elements (a constraint list) into `out`.
void evaluate_list(type_node* type, constraint_node* first, real_ranges& out, int depth) {
    for (constraint_node* e = first; e != nullptr; e = e->next) {
        real_ranges r = open_ranges(out.part);
        evaluate(type, e, r, depth + 1);
        intersect(out, r);
    }
}

int32_t part_named(const char* name) {
    if (std::strcmp(name, "mantissa") == 0) return REAL_PART_MANTISSA;
    if (std::strcmp(name, "base") == 0) return REAL_PART_BASE;
    if (std::strcmp(name, "exponent") == 0) return REAL_PART_EXPONENT;
    report_error(ERROR_FATAL, 0, 0, "%s", msg::C0102S);
    return REAL_PART_NONE;
}

// The bound of a range endpoint: open for MIN and MAX, one step inwards when excluded.
real_bound endpoint_bound(const range_endpoint* endpoint, int inwards) {
    const num_value* n = endpoint != nullptr ? integer_of(endpoint->value) : nullptr;
    if (n == nullptr) return {true, num_zero};
    num_value value = *n;
    if (endpoint->open != 0) value = *num_plus_tmp(&value, inwards);
    return closed(value);
}

void evaluate(type_node* type, constraint_node* element, real_ranges& out, int depth) {
    if (element == nullptr || depth > DEPTH_LIMIT) return;
    int32_t part = out.part;
    switch (element->kind) {
    case CONSTRAINT_SINGLE_VALUE: {
        if (part != REAL_PART_NONE) {
            const num_value* n = integer_of(element->operand[0].value);
            if (n == nullptr) break;
            out.low[part] = closed(*n);
            out.high[part] = closed(*n);
            check_empty(out);
            break;
        }
        value_node* v = value_strip_refs(element->operand[0].value);
        real_value* real = v != nullptr ? v->payload[0].real : nullptr;
        if (real == nullptr) break;
        out.flags |= uint16_t(real->form & 0x1F);
        bool number = real->form == REAL_BASE_2 || real->form == REAL_BASE_10 || real->form == REAL_ZERO;
        if (!number) out.state |= REAL_RANGES_SPECIAL;
        break;
    }
    case CONSTRAINT_VALUE_RANGE:
        if (part == REAL_PART_NONE) break;
        out.low[part] = endpoint_bound(element->operand[0].endpoint, 1);
        out.high[part] = endpoint_bound(element->operand[1].endpoint, -1);
        check_empty(out);
        break;
    case CONSTRAINT_WITH_COMPONENTS:
        for (named_constraint* item = element->operand[0].named; item != nullptr; item = item->next) {
            int32_t selected = part_named(atom_text(item->name));
            real_ranges r = open_ranges(selected);
            evaluate_list(type, item->constraint, r, depth);
            r.part = out.part;
            intersect(out, r);
        }
        out.flags |= REAL_RANGES_COMPONENTS;
        break;
    case CONSTRAINT_INTERSECTION:
    case CONSTRAINT_PARENTHESISED:
        evaluate_list(type, element->operand[0].element, out, depth);
        break;
    case CONSTRAINT_UNION: {
        constraint_node* first = element->operand[0].element;
        if (first == nullptr) break;
        real_ranges all = open_ranges(part);
        evaluate(type, first, all, depth + 1);
        for (constraint_node* e = first->next; e != nullptr; e = e->next) {
            real_ranges r = open_ranges(part);
            evaluate(type, e, r, depth + 1);
            unite(all, r);
        }
        intersect(out, all);
        break;
    }
    case CONSTRAINT_CONTAINED_SUBTYPE: {
        type_node* inner = element->operand[0].type;
        if (inner != nullptr && inner->info != nullptr) evaluate_list(inner, inner->info->constraints, out, depth);
        break;
    }
    default:
        if (element->kind < 0 || element->kind >= CONSTRAINT_KIND_COUNT)
            report_error(ERROR_FATAL, 0, 0, "%s", msg::C0102S);
        break; // no information
    }
}

// The ranges that every constraint of the record's type admits together.
real_ranges ranges_of(gen_type* record) {
    real_ranges r = open_ranges(REAL_PART_NONE);
    if (record == nullptr || record->info == nullptr) return r;
    type_node* type = record->node;
    evaluate_list(type, record->info->constraints, r, 0);
    return r;
}

bool fixed_to(const real_ranges& r, int part, int64_t value) {
    num_value n = number_of(value);
    return !r.low[part].open && !r.high[part].open && num_compare(&r.low[part].value, &n) == 0 &&
           num_compare(&r.high[part].value, &n) == 0;
}

bool bounded(const real_ranges& r, int part) {
    return !r.low[part].open && !r.high[part].open;
}

// Whether both bounds of the part lie within low..high.
bool within(const real_ranges& r, int part, int64_t low, int64_t high) {
    if (!bounded(r, part)) return false;
    num_value lo = number_of(low);
    num_value hi = number_of(high);
    return num_compare(&r.low[part].value, &lo) >= 0 && num_compare(&r.high[part].value, &hi) <= 0;
}

constexpr int64_t FLOAT_MANTISSA = 16777215;
constexpr int64_t DOUBLE_MANTISSA = 9007199254740991;
constexpr int64_t DECIMAL_MANTISSA = 17976931348623157;

// The type's constraints were folded (removed as needing no check).
constexpr uint32_t TYPE_ATTR2_REAL_FOLDED = 0x40000000;

// Whether the constraint element (and what it names) can be removed; sets `*decimal`
// when it fixes base 10 or names a DECIMAL value set.
bool removable(constraint_node* element, bool* decimal, int depth);

// Removes the removable elements of a list; true when nothing is left.
bool reduce_list(constraint_node** slot, bool* decimal, int depth) {
    while (*slot != nullptr) {
        constraint_node* e = *slot;
        if (removable(e, decimal, depth + 1))
            *slot = e->next;
        else
            slot = &e->next;
    }
    return true;
}

bool removable(constraint_node* element, bool* decimal, int depth) {
    if (element == nullptr || depth > DEPTH_LIMIT) return false;
    switch (element->kind) {
    case CONSTRAINT_WITH_COMPONENTS:
        for (named_constraint* item = element->operand[0].named; item != nullptr; item = item->next) {
            if (std::strcmp(atom_text(item->name), "base") != 0) continue;
            constraint_node* c = item->constraint;
            const num_value* n =
                c != nullptr && c->kind == CONSTRAINT_SINGLE_VALUE && c->next == nullptr ? integer_of(c->operand[0].value)
                                                                                         : nullptr;
            num_value ten = number_of(10);
            if (n != nullptr && num_compare(n, &ten) == 0) *decimal = true;
        }
        return true;
    case CONSTRAINT_CONTAINED_SUBTYPE: {
        type_node* inner = element->operand[0].type;
        if (inner == nullptr || inner->info == nullptr) return false;
        gen_type* record = inner->info->generated;
        if (record != nullptr && record->kind == GK_REAL_DECIMAL) {
            *decimal = true;
            return true;
        }
        if ((inner->info->attributes2 & TYPE_ATTR2_REAL_FOLDED) != 0) return true;
        bool all = true;
        for (constraint_node* e = inner->info->constraints; e != nullptr; e = e->next)
            if (!removable(e, decimal, depth + 1)) all = false;
        return all;
    }
    case CONSTRAINT_UNION:
    case CONSTRAINT_INTERSECTION:
    case CONSTRAINT_PARENTHESISED:
        reduce_list(&element->operand[0].element, decimal, depth);
        return element->operand[0].element == nullptr;
    default:
        if (element->kind < 0 || element->kind >= CONSTRAINT_KIND_COUNT)
            report_error(ERROR_FATAL, 0, 0, "%s", msg::C0102S);
        return false;
    }
}

// The constraint lists already reported as admitting no value.
std::set<const constraint_node*> reported_empty;

// Whether the record's constraints were folded by real_is_decimal_only.
bool folded(const gen_type* record) {
    return record != nullptr && record->info != nullptr && (record->info->attributes2 & TYPE_ATTR2_REAL_FOLDED) != 0;
}

} // namespace

void real_constraints_reset() {
    reported_empty.clear();
}

void real_component_ranges(type_node* type, constraint_node* constraint, real_ranges* out) {
    if (out == nullptr) return;
    int32_t part = out->part;
    real_ranges r = open_ranges(part);
    evaluate(type, constraint, r, 0);
    *out = r;
}

int32_t real_oer_form(gen_type* record) {
    if (folded(record)) return (uint32_t(record->count) >> 16) & 0xFF;
    real_ranges r = ranges_of(record);
    int32_t form = 0;
    if (fixed_to(r, REAL_PART_BASE, 2) && bounded(r, REAL_PART_MANTISSA) && bounded(r, REAL_PART_EXPONENT)) {
        int32_t mantissa = within(r, REAL_PART_MANTISSA, -FLOAT_MANTISSA, FLOAT_MANTISSA)     ? 4
                           : within(r, REAL_PART_MANTISSA, -DOUBLE_MANTISSA, DOUBLE_MANTISSA) ? 8
                                                                                              : 0;
        int32_t exponent = within(r, REAL_PART_EXPONENT, -149, 104)     ? 4
                           : within(r, REAL_PART_EXPONENT, -1074, 971) ? 8
                                                                        : 0;
        form = mantissa == 0 || exponent == 0 ? 0 : (mantissa > exponent ? mantissa : exponent);
    }
    if (record != nullptr && (flag_on(flag::oer) || flag_on(flag::coer)))
        record->count = int32_t((uint32_t(record->count) & ~0xFF0000u) | (uint32_t(form) << 16));
    return form;
}

int32_t real_json_form(gen_type* record) {
    if (folded(record)) return (uint32_t(record->count) >> 24) & 0xFF;
    real_ranges r = ranges_of(record);
    // Reported once per constraint list (types derived from one share it).
    if ((r.state & REAL_RANGES_EMPTY) != 0 && reported_empty.insert(record->info->constraints).second) {
        const char* name = codegen_state.context_name != nullptr ? codegen_state.context_name : "";
        int kind = bad_values_allowed() ? int(ERROR_AS_RELAXED_WARNING) : flag_on(flag::ztest) ? int(ERROR_AS_WARNING) : int(ERROR_PLAIN);
        report_downgradable_error(kind, 0, codegen_state.context_line, msg::A0365E, name);
    }
    bool special = (r.state & REAL_RANGES_SPECIAL) != 0 || (r.flags & 0xF) != 0;
    int32_t form = 0;
    if (!r.low[REAL_PART_BASE].open || !r.high[REAL_PART_BASE].open) {
        if (fixed_to(r, REAL_PART_BASE, 2)) {
            form = !special && within(r, REAL_PART_MANTISSA, -DOUBLE_MANTISSA, DOUBLE_MANTISSA) &&
                           within(r, REAL_PART_EXPONENT, -1074, 971)
                       ? 2
                       : 1;
        } else if (fixed_to(r, REAL_PART_BASE, 10)) {
            form = !special && within(r, REAL_PART_MANTISSA, -DECIMAL_MANTISSA, DECIMAL_MANTISSA) &&
                           within(r, REAL_PART_EXPONENT, -323, 292)
                       ? 6
                       : 5;
        }
    }
    if (record != nullptr && flag_on(flag::json))
        record->count = int32_t((uint32_t(record->count) & 0x00FFFFFFu) | (uint32_t(form) << 24));
    return form;
}

bool real_is_decimal_only(gen_type* record) {
    if (record == nullptr || record->info == nullptr) return false;
    type_info* info = record->info;
    if (folded(record)) return (info->directives[0] & DIR1_DECIMAL) != 0;
    bool decimal = false;
    bool all = true;
    for (constraint_node* e = info->constraints; e != nullptr; e = e->next)
        if (!removable(e, &decimal, 0)) all = false;
    if (all && info->constraints != nullptr) {
        // The encoders' forms are decided while the constraints are still there.
        real_oer_form(record);
        if (flag_on(flag::json)) real_json_form(record);
        info->constraints = nullptr;
        info->attributes2 |= TYPE_ATTR2_REAL_FOLDED;
    }
    return decimal;
}
