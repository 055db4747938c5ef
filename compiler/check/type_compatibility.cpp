// Type compatibility of values: the structural comparison of two types (forms, component
// names, OPTIONAL, tags, DEFAULT values, enumerations, string types), the check that a
// value written with one type may stand where another is expected (with the conversions
// of INTEGER to REAL and BIT STRING to OCTET STRING values, and the contained types of
// contents constraints), and the reporting of a mismatch in the words of the value checks.
//
// Recursive types end the comparison through the visit byte of the two type nodes, which
// holds VISIT_PROBING while their components, elements or contained types are compared
// and gets its old value back afterwards.
#include "compiler/check/type_compatibility.h"

#include <string>
#include <vector>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/encoding_oids.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/real_value.h"
#include "compiler/ast/tag_list.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_queries.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/tags_and_identifiers.h"
#include "compiler/check/tree_lookups.h"
#include "compiler/check/type_check.h"
#include "compiler/check/value_check.h"
#include "compiler/check/value_equality.h"
#include "compiler/parse/oid_arcs.h"
#include "compiler/parse/oid_values.h"
#include "compiler/parse/structured_values.h"

compatibility_state value_compatibility = {false, nullptr, true, false, false, false};

void type_compatibility_reset() {
    value_compatibility = compatibility_state{false, nullptr, true, false, false, false};
}

namespace {

// Nested comparisons deeper than this are not followed further (a type tree that deep
// can only be built on purpose); the comparison then counts as compatible.
constexpr int32_t DEPTH_LIMIT = 2048;
int32_t depth = 0;

struct depth_guard {
    depth_guard() { ++depth; }
    ~depth_guard() { --depth; }
    depth_guard(const depth_guard&) = delete;
    depth_guard& operator=(const depth_guard&) = delete;
};

bool same_name(const name_atom* a, const name_atom* b) {
    return a == b;
}

// Marks two type nodes as compared (VISIT_PROBING) for as long as it lives; `repeated`
// tells that both carried the mark already: the comparison is under way further up.
class probe_marks {
public:
    probe_marks(type_node* a, type_node* b) : a_(a), b_(b), saved_a_(a->visit), saved_b_(b->visit) {
        repeated_ = a->visit == VISIT_PROBING && b->visit == VISIT_PROBING;
        a->visit = VISIT_PROBING;
        b->visit = VISIT_PROBING;
    }
    ~probe_marks() {
        a_->visit = saved_a_;
        b_->visit = saved_b_;
    }
    probe_marks(const probe_marks&) = delete;
    probe_marks& operator=(const probe_marks&) = delete;
    bool repeated() const { return repeated_; }

private:
    type_node* a_;
    type_node* b_;
    int8_t saved_a_;
    int8_t saved_b_;
    bool repeated_;
};

// The alternative type that a selection type selects, without messages; none when it
// cannot be found.
type_node* selected_alternative(type_node* selection) {
    type_node* base = resolve_type(selection->payload[1].type);
    if (base == nullptr || base->form != FORM_CHOICE) return nullptr;
    component_record* alternative = find_component(selection->payload[0].name, base->payload[0].component);
    return alternative != nullptr ? alternative->type : nullptr;
}

// The node reached through references, tags, selections, encoding prefixes and the
// ObjectClassFieldTypes of value fields; none when a reference or selection leads nowhere.
type_node* strip_references(type_node* type) {
    for (int guard = 0; type != nullptr && guard < 10000; ++guard) {
        switch (type->form) {
        case FORM_REFERENCE:
        case FORM_TAGGED:
            type = type->payload[1].type;
            break;
        case FORM_ENCODING_PREFIXED:
            type = type->payload[4].type;
            break;
        case FORM_SELECTION:
            type = selected_alternative(type);
            break;
        case FORM_CLASS_FIELD_TYPE: {
            // CLASS.&field of a fixed-type value field is the field's type (a value of
            // AttributeType ::= ATTRIBUTE.&id is an OBJECT IDENTIFIER value).
            type_node* field = type->payload[1].type != nullptr ? type->payload[1].type : resolve_type(type);
            if (field == nullptr || field == type) return type;
            type = field;
            break;
        }
        default:
            return type;
        }
    }
    return nullptr;
}

bool is_structure(const type_node* type) {
    return type->form == FORM_SEQUENCE || type->form == FORM_SET || type->form == FORM_CHOICE;
}

bool is_extensible(const type_node* structure) {
    return structure->payload[2].number != EXTENSIBILITY_NONE;
}

bool is_addition(const component_record* c) {
    return (c->flags & COMPONENT_EXTENSION_ADDITION) != 0;
}

// A component that the compiler added to an extensible type for relayed unknown
// extensions: not part of the type as written, so never compared.
bool compiler_added(const component_record* c) {
    return (predefined_unknown_ext != nullptr && c->name == predefined_unknown_ext->name) ||
           (predefined_unknown_alt != nullptr && c->name == predefined_unknown_alt->name);
}

// The next component written from `c` on.
component_record* written_from(component_record* c) {
    while (c != nullptr && compiler_added(c))
        c = c->next;
    return c;
}

// A difference that -allowbadvalues or -allow BadValues lets through: true when it is let
// through.
bool relaxed_mismatch() {
    value_compatibility.relaxed_mismatch = true;
    return bad_values_allowed();
}

// The component list of a SEQUENCE or SET with COMPONENTS OF expanded (the written list
// when there is none), or the alternatives of a CHOICE.
component_record* components_of(type_node* structure) {
    if (structure->form != FORM_CHOICE && structure->payload[3].component != nullptr)
        return structure->payload[3].component;
    return structure->payload[0].component;
}

// The tag lists of two types are equal (a list not made yet compares equal to any).
bool same_tags(type_node* a, type_node* b) {
    if (a == nullptr || b == nullptr) return a == b;
    const short_array* x = a->tags;
    const short_array* y = b->tags;
    if (x == nullptr || y == nullptr) return true;
    const uint32_t count = short_array_count(x);
    if (count != short_array_count(y)) return false;
    for (uint32_t i = 0; i < count; ++i)
        if (x->slots[i] != y->slots[i]) return false;
    return true;
}

// The component of a list with the name, or none.
component_record* component_named(component_record* list, const name_atom* name) {
    if (name == nullptr) return nullptr;
    for (component_record* c = list; c != nullptr; c = c->next)
        if (c->name == name) return c;
    return nullptr;
}

// The next component of the pass from `c` on (root components, or extension additions).
component_record* next_of_pass(component_record* c, bool extension_pass) {
    while (c != nullptr && (is_addition(c) != extension_pass || compiler_added(c)))
        c = c->next;
    return c;
}

// Two DEFAULT values: both absent, or both present and equal.
bool same_defaults(value_node* a, value_node* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return values_equal(a, b);
}

bool compare_structures(type_node* a, type_node* b) {
    if (a->form != b->form) return false;
    if (is_extensible(a) != is_extensible(b) && !relaxed_mismatch()) return false;
    probe_marks marks(a, b);
    if (marks.repeated()) return true;
    if (a->form == FORM_CHOICE) {
        component_record* cb_list = b->payload[0].component;
        int32_t count_a = 0;
        int32_t count_b = 0;
        for (component_record* c = written_from(cb_list); c != nullptr; c = written_from(c->next))
            ++count_b;
        for (component_record* ca = written_from(a->payload[0].component); ca != nullptr;
             ca = written_from(ca->next), ++count_a) {
            component_record* cb = nullptr;
            if (is_addition(ca)) {
                cb = written_from(cb_list);
                for (int32_t i = 0; cb != nullptr && i < count_a; ++i)
                    cb = written_from(cb->next);
            } else {
                cb = component_named(cb_list, ca->name);
                if (cb != nullptr && is_addition(cb)) return false;
            }
            if (cb == nullptr) return false;
            if (is_addition(ca) != is_addition(cb) && !relaxed_mismatch()) return false;
            if (!same_tags(ca->type, cb->type) && !relaxed_mismatch()) return false;
            if (!types_compatible(ca->type, cb->type, true)) return false;
        }
        return count_a == count_b;
    }
    component_record* list_a = components_of(a);
    component_record* list_b = components_of(b);
    return component_lists_compatible(list_a, list_b, false, a->form) &&
           component_lists_compatible(list_a, list_b, true, a->form);
}

bool compare_string_types(const type_node* a, const type_node* b) {
    auto interchangeable = [](uint16_t code) {
        return code == 0 || code == 12 || code == 18 || code == 19 || code == 22 || code == 26 || code == 28 ||
               code == 30;
    };
    uint16_t ca = a->payload[0].code;
    uint16_t cb = b->payload[0].code;
    if (ca == cb) return true;
    return interchangeable(ca) && interchangeable(cb);
}

} // namespace

bool types_compatible(type_node* a, type_node* b, bool structural) {
    depth_guard guard;
    if (depth > DEPTH_LIMIT) return true;
    for (int steps = 0; steps < 10000; ++steps) {
        if (a == b) return true;
        a = strip_references(a);
        b = strip_references(b);
        if (a == nullptr || b == nullptr) return false;
        if (a == b) return true;
        if (b->form == FORM_CONSTRAINED || b->form == FORM_VALUE_SET) {
            if (value_compatibility.governor == nullptr && !structural) value_compatibility.governor = b;
            if (b->form == FORM_VALUE_SET && structural) return false;
            if (is_structure(a)) structural = true;
            b = b->payload[1].type;
            continue;
        }
        switch (a->form) {
        case FORM_CONSTRAINED:
            a = a->payload[1].type;
            continue;
        case FORM_BOOLEAN:
        case FORM_BIT_STRING:
        case FORM_OCTET_STRING:
        case FORM_NULL:
        case FORM_OBJECT_IDENTIFIER:
        case FORM_REAL:
        case FORM_USEFUL_TIME:
        case FORM_RELATIVE_OID:
            return a->form == b->form;
        case FORM_INTEGER:
            return b->form == FORM_INTEGER || b->form == FORM_ENUMERATED;
        case FORM_SEQUENCE:
        case FORM_SET:
        case FORM_CHOICE:
            return compare_structures(a, b);
        case FORM_SEQUENCE_OF:
        case FORM_SET_OF: {
            if (a->form != b->form) return false;
            probe_marks marks(a, b);
            if (marks.repeated()) return true;
            return types_compatible(a->payload[0].type, b->payload[0].type, structural);
        }
        case FORM_STRING:
            return b->form == FORM_STRING && compare_string_types(a, b);
        case FORM_ENUMERATED:
            return b->form == FORM_ENUMERATED &&
                   enumerations_equal(a->payload[0].named_numbers, b->payload[0].named_numbers);
        case FORM_VALUE_SET:
            if (structural) return false;
            a = a->payload[1].type;
            continue;
        case FORM_TIME:
            return b->form == FORM_TIME || (b->form == FORM_STRING && b->payload[0].code == 0);
        default:
            return true;
        }
    }
    return true;
}

bool component_lists_compatible(component_record* a, component_record* b, bool extension_pass, int32_t form) {
    component_record* whole_b = b;
    component_record* ca = next_of_pass(a, extension_pass);
    component_record* cb = next_of_pass(b, extension_pass);
    for (; ca != nullptr && cb != nullptr;
         ca = next_of_pass(ca->next, extension_pass), cb = next_of_pass(cb->next, extension_pass)) {
        component_record* match = cb;
        if (!same_name(ca->name, cb->name)) {
            if (form != FORM_SET || extension_pass) return false;
            match = component_named(whole_b, ca->name);
            if (match == nullptr || is_addition(match)) return false;
        }
        if ((ca->flags & COMPONENT_OPTIONAL) != (match->flags & COMPONENT_OPTIONAL)) return false;
        if (!same_tags(ca->type, match->type) && !relaxed_mismatch()) return false;
        if (!types_compatible(ca->type, match->type, true)) return false;
        if (!same_defaults(ca->default_value, match->default_value)) return false;
    }
    return ca == nullptr && cb == nullptr;
}

bool enumerations_equal(named_number_cell* a, named_number_cell* b) {
    auto count = [](named_number_cell* list) {
        int32_t n = 0;
        for (named_number_cell* c = list; c != nullptr; c = c->next)
            if (c->entry != nullptr) ++n;
        return n;
    };
    if (count(a) != count(b)) return false;
    // The number of an entry: written, or a defined value followed to its number.
    auto number_of = [](value_node* entry) -> const num_value* {
        if (entry->payload[0].number != nullptr) return entry->payload[0].number;
        value_node* defined = resolve_defining_value(entry->payload[1].value);
        return defined != nullptr ? defined->payload[0].number : nullptr;
    };
    for (named_number_cell* ca = a; ca != nullptr; ca = ca->next) {
        if (ca->entry == nullptr) continue;
        named_number_cell* cb = find_named_number(ca->entry->name, b);
        if (cb == nullptr || cb->entry == nullptr) return false;
        const num_value* na = number_of(ca->entry);
        const num_value* nb = number_of(cb->entry);
        if (na == nullptr || nb == nullptr ? na != nb : !num_equal(na, nb)) return false;
    }
    return true;
}

bool check_assignment_compatible(type_node* a, type_node* b, bool structural, const char* value_name) {
    if (value_name == nullptr) value_name = "";
    value_compatibility.relaxed_mismatch = false;
    if (types_compatible(a, b, structural)) {
        if (value_compatibility.relaxed_mismatch && value_compatibility.warnings_allowed) {
            report_warning(0, checker.line, msg::A1007W, value_name);
            value_compatibility.warned = true;
            if (flag_on(flag::relaxedMode)) counters.relaxed_suppression_seen = true;
        }
        return true;
    }
    report_error(ERROR_PLAIN, 0, checker.line, msg::A1006E, value_name);
    return false;
}

namespace {

// The contents constraint of a type (the first constrained type on its way whose element
// is one), or none.
constraint_node* contents_constraint_of(type_node* type) {
    if (type == nullptr) return nullptr;
    type_node* constrained = resolve_to_constrained_type(type);
    if (constrained == nullptr) return nullptr;
    for (constraint_node* e = constrained->payload[0].constraint; e != nullptr; e = e->next)
        if (e->kind == CONSTRAINT_CONTENTS) return e;
    return nullptr;
}

// The arcs of an encoding rule's identifier (its first component first, each leading
// to the next).
std::vector<num_value> encoding_rule_arcs(const encoding_oid* row) {
    std::vector<num_value> arcs;
    for (value_node* c = row->oid; c != nullptr && arcs.size() < 64; c = c->payload[OID_PAYLOAD_PREVIOUS].value) {
        value_node* number = c->payload[OID_PAYLOAD_NUMBER].value;
        if (number == nullptr || number->payload[0].number == nullptr) break;
        arcs.push_back(*number->payload[0].number);
    }
    return arcs;
}

// Whether ENCODED BY names an encoding rule known to the compiler.
bool names_known_rule(const constraint_node* contents) {
    value_node* encoded = contents != nullptr ? contents->operand[1].value : nullptr;
    if (encoded == nullptr) return false;
    std::vector<oid_arc> arcs;
    if (!collect_oid_arcs(encoded, arcs)) return false;
    for (const encoding_oid* row = encoding_oids; row != nullptr; row = row->next) {
        std::vector<num_value> known = encoding_rule_arcs(row);
        if (known.size() != arcs.size()) continue;
        bool same = true;
        for (size_t i = 0; i < arcs.size() && same; ++i)
            same = arcs[i].has_number && num_equal(&arcs[i].number, &known[i]);
        if (same) return true;
    }
    return false;
}

// The contained type of a contents constraint that counts here: one with a contained type
// whose ENCODED BY (if any) does not name a known rule.
type_node* counted_contained_type(const constraint_node* contents) {
    if (contents == nullptr || contents->operand[0].type == nullptr) return nullptr;
    return contents->operand[0].type;
}

// A value in the slot that has no name, whose type is the value's type itself, while
// the target does not carry the contained-type mark.
bool plain_value(value_node** slot, type_node* value_type, const type_node* target) {
    return slot != nullptr && *slot != nullptr && (*slot)->name == nullptr && (*slot)->type == value_type &&
           (target->flags2 & TYPE_FLAG2_CONTAINED_TYPE) == 0;
}

// The value that named value references stand for (the value itself when unnamed).
value_node* followed(value_node* value) {
    for (int guard = 0; value != nullptr && value->name != nullptr && guard < 10000; ++guard) {
        if ((value->flags & VALUE_FLAG_UNDEFINED) != 0) return nullptr;
        value_node* next = value->payload[0].value;
        if (next == nullptr) return value;
        if (next->name == nullptr) return next;
        value = next;
    }
    return value;
}

// An INTEGER value written where a REAL is expected becomes a REAL value in place.
void integer_to_real(value_node* value, type_node* target) {
    value->payload[0].real = real_from_number(value->payload[0].number);
    value->type = target;
}

// A bstring or hstring BIT STRING value written where an OCTET STRING is expected takes
// the OCTET STRING layout: the text first, then 1 for a bstring or 0 for an hstring.
bool bits_to_octets(value_node* value, type_node* target) {
    int32_t kind = value->payload[0].number32;
    if (kind != BIT_STRING_BSTRING && kind != BIT_STRING_HSTRING) return false;
    string_piece* text = value->payload[1].text;
    value->payload[0].text = text;
    value->payload[1].word = nullptr;
    value->payload[1].number32 = kind == BIT_STRING_BSTRING ? 1 : 0;
    value->type = target;
    return true;
}

// The slot of the component value that a SEQUENCE or SET value gives for the component.
value_node** component_value_slot(value_node* value, component_record* component) {
    if (value == nullptr) return nullptr;
    for (named_value* nv = value->payload[0].components; nv != nullptr; nv = nv->next) {
        if (nv->component == component) return &nv->value;
        if (nv->component != nullptr && component->name != nullptr && nv->component->name == component->name)
            return &nv->value;
    }
    return nullptr;
}

// Whether a component or element type takes the value down with it: a BIT STRING, OCTET
// STRING or structured type.
bool takes_value_down(type_node* type) {
    type_node* resolved = type != nullptr ? resolve_type(type) : nullptr;
    return resolved != nullptr && is_string_or_structured_form(resolved->form);
}

struct assignment_check {
    type_node* target;      // T as given
    type_node* value_type;  // V as given
    const char* value_name; // none: no name
    const char* type_name;

    bool mismatch(type_node* resolved_target, bool contents_name) {
        const char* shown = type_name != nullptr && type_name[0] != '\0' ? type_name : nullptr;
        if (shown == nullptr && contents_name) shown = contents_type_text(target);
        const char* named = value_name != nullptr && value_name[0] != '\0' ? value_name : nullptr;
        report_type_value_mismatch(resolved_target, named, shown, false);
        value_compatibility.mismatch_reported = true;
        return false;
    }
};

bool strings_and_contents(assignment_check& c, type_node* rt, type_node* rv, value_node** slot) {
    if (c.target != c.value_type && rt->form != rv->form) {
        if (rt->form == FORM_CHOICE && slot != nullptr)
            return guess_choice_alternative(c.target, c.value_type, rt->payload[0].component, c.value_name, slot,
                                            true);
        if (!(rt->form == FORM_OCTET_STRING && rv->form == FORM_BIT_STRING && plain_value(slot, c.value_type, c.target) &&
              bits_to_octets(*slot, c.target)))
            return c.mismatch(rt, true);
    } else if (c.target == c.value_type) {
        return true;
    }
    if (slot == nullptr || *slot == nullptr) return true;
    constraint_node* target_contents = contents_constraint_of(c.target);
    constraint_node* value_contents = contents_constraint_of(c.value_type);
    type_node* target_contained = names_known_rule(target_contents) ? nullptr : counted_contained_type(target_contents);
    type_node* value_contained = counted_contained_type(value_contents);
    if (target_contained == nullptr && value_contained == nullptr) return true;
    value_node* value = followed(*slot);
    value_node* contained_value = value != nullptr && value->payload[3].type != nullptr ? value->payload[2].value : nullptr;
    value_node** contained_slot = contained_value != nullptr ? &value->payload[2].value : nullptr;
    if (target_contained != nullptr) {
        if (value_contained != nullptr && contained_value != nullptr) {
            if (target_contained->visit == VISIT_PROBING && value_contained->visit == VISIT_PROBING) return true;
            if (resolve_type(target_contained) == nullptr || resolve_type(value_contained) == nullptr) return true;
            probe_marks marks(target_contained, value_contained);
            target_contained->flags2 |= TYPE_FLAG2_CONTAINED_TYPE;
            return check_value_assignment_types(target_contained, value_contained, c.value_name, c.type_name,
                                                contained_slot);
        }
        if (names_known_rule(target_contents) || value_compatibility.xml_notation || contained_value != nullptr)
            return true;
        return c.mismatch(rt, true);
    }
    if (contained_value != nullptr) return c.mismatch(rt, true);
    return true;
}

bool structured_values(assignment_check& c, type_node* rt, type_node* rv, value_node** slot) {
    if (rt == rv) return true;
    if (rt->form != rv->form) return c.mismatch(rt, false);
    probe_marks marks(rt, rv);
    if (marks.repeated()) return true;
    value_node* value = slot != nullptr ? followed(*slot) : nullptr;

    if (rv->form == FORM_SEQUENCE_OF || rv->form == FORM_SET_OF) {
        type_node* element_t = rt->payload[0].type;
        type_node* element_v = rv->payload[0].type;
        const bool down = takes_value_down(element_t);
        bool any = false;
        if (value != nullptr && down) {
            for (list_cell* e = value->payload[0].elements; e != nullptr; e = e->next) {
                any = true;
                value_node** element_slot = reinterpret_cast<value_node**>(&e->item);
                if (!check_value_assignment_types(element_t, element_v, nullptr, c.type_name, element_slot))
                    return false;
            }
        }
        if (!any && !check_value_assignment_types(element_t, element_v, nullptr, c.type_name, nullptr)) return false;
        return true;
    }

    if (is_extensible(rt) != is_extensible(rv) && !relaxed_mismatch()) return c.mismatch(rt, false);
    component_record* list_t = components_of(rt);
    component_record* list_v = components_of(rv);
    if (written_from(list_v) == nullptr) return written_from(list_t) == nullptr ? true : c.mismatch(rt, false);
    const bool by_name = rv->form == FORM_SET || rv->form == FORM_CHOICE;
    component_record* ct = written_from(list_t);
    for (component_record* cv = written_from(list_v); cv != nullptr; cv = written_from(cv->next)) {
        component_record* match = ct;
        if (by_name && !is_addition(cv)) {
            match = component_named(list_t, cv->name);
            if (match == nullptr) return false;
        }
        if (match == nullptr) return c.mismatch(rt, false);
        if (is_addition(cv) != is_addition(match) && !relaxed_mismatch()) return false;
        if (!same_tags(cv->type, match->type) && !relaxed_mismatch()) return false;
        value_node** down = nullptr;
        if (value != nullptr && takes_value_down(match->type)) {
            if (rv->form == FORM_CHOICE) {
                if (value->payload[1].component == cv) down = &value->payload[0].value;
            } else {
                down = component_value_slot(value, cv);
            }
        }
        if (!check_value_assignment_types(match->type, cv->type, nullptr, c.type_name, down)) return false;
        if (ct != nullptr) ct = written_from(ct->next);
    }
    if (!by_name && ct != nullptr) return c.mismatch(rt, false);
    return true;
}

bool time_values(assignment_check& c, type_node* rt, type_node* rv, value_node** slot) {
    type_node* compared = rv;
    if (slot != nullptr && *slot != nullptr && (*slot)->name != nullptr) {
        value_node* reached = followed(*slot);
        type_node* reached_type = reached != nullptr ? resolve_type(reached->type) : nullptr;
        if (reached_type != nullptr) compared = reached_type;
    }
    if (rt->form != FORM_TIME) return c.mismatch(rt, false);
    uint16_t target_code = rt->payload[0].code;
    uint16_t code = compared->form == FORM_TIME || compared->form == FORM_STRING ? compared->payload[0].code : 0;
    if (target_code == 14 || code == 14 || code == 0 || code == target_code) return true;
    return c.mismatch(rt, false);
}

// The resolved side of a comparison: an open type by the type it holds, a value set by
// its governing type.
type_node* comparison_side(type_node* resolved) {
    for (int guard = 0; resolved != nullptr && guard < 64; ++guard) {
        if (resolved->form == FORM_OPEN_TYPE && resolved->payload[0].type != nullptr)
            resolved = resolve_type(resolved->payload[0].type);
        else if (resolved->form == FORM_VALUE_SET && resolved->payload[1].type != nullptr)
            resolved = resolve_type(resolved->payload[1].type);
        else
            break;
    }
    return resolved;
}

bool is_parameterized_instance(type_node* type) {
    if (type == nullptr) return false;
    if (type->form == FORM_PARAMETERIZED) return true;
    return type->form == FORM_REFERENCE && type->payload[1].type != nullptr &&
           type->payload[1].type->form == FORM_PARAMETERIZED;
}

} // namespace

bool check_value_assignment_types(type_node* target, type_node* value_type, const char* value_name,
                                  const char* target_name, value_node** slot) {
    if (target == nullptr || value_type == nullptr) return true;
    depth_guard guard;
    if (depth > DEPTH_LIMIT) return true;
    type_node* rt = resolve_type(target);
    type_node* rv = resolve_type(value_type);
    if (rt == nullptr || rv == nullptr) return true;
    if (rt->form == FORM_ANY || rt->form == FORM_ANY_DEFINED_BY) return true;
    if (rt->form == FORM_OPEN_TYPE && rt->payload[0].type == nullptr) return true;
    rt = comparison_side(rt);
    rv = comparison_side(rv);
    if (rt == nullptr || rv == nullptr) return true;
    assignment_check c{target, value_type, value_name, target_name};

    if (value_name != nullptr && value_name[0] != '\0') {
        const bool same_reference = target->form == FORM_REFERENCE && value_type->form == FORM_REFERENCE &&
                                    target->payload[0].name == value_type->payload[0].name;
        const bool plain = plain_value(slot, value_type, target);
        const bool exempt = same_reference || is_parameterized_instance(target) ||
                            is_parameterized_instance(value_type) ||
                            (rt->form == FORM_CHOICE && rv->form != FORM_CHOICE) || rt->form == FORM_ENUMERATED ||
                            (value_type->flags2 & 0x2) != 0 ||
                            (plain && rt->form == FORM_OCTET_STRING && rv->form == FORM_BIT_STRING) ||
                            (plain && rt->form == FORM_REAL && rv->form == FORM_INTEGER);
        if (!exempt && !check_assignment_compatible(target, value_type, false, value_name)) return false;
    }

    switch (rv->form) {
    case FORM_INTEGER:
        if (rt->form == FORM_REAL && plain_value(slot, value_type, target)) {
            integer_to_real(*slot, target);
            return true;
        }
        [[fallthrough]];
    case FORM_ENUMERATED:
        if (rt->form == FORM_INTEGER || rt->form == FORM_ENUMERATED) return true;
        break;
    case FORM_BIT_STRING:
    case FORM_OCTET_STRING:
        return strings_and_contents(c, rt, rv, slot);
    case FORM_SEQUENCE:
    case FORM_SEQUENCE_OF:
    case FORM_SET:
    case FORM_SET_OF:
    case FORM_CHOICE:
        return structured_values(c, rt, rv, slot);
    case FORM_CLASS:
        if (rt == rv || (rt->form == FORM_CLASS && rt->payload[2].syntax == rv->payload[2].syntax)) return true;
        return c.mismatch(rt, false);
    case FORM_TIME:
        return time_values(c, rt, rv, slot);
    default:
        break;
    }
    if (rv->form == FORM_STRING && rv->payload[0].code == 0 && rt->form == FORM_TIME) return true;
    if (rt->form == rv->form) return true;
    if (rt->form == FORM_CHOICE && slot != nullptr)
        return guess_choice_alternative(target, value_type, rt->payload[0].component, value_name, slot, true);
    return c.mismatch(rt, false);
}

char* contents_type_text(type_node* type) {
    if (type == nullptr || type->info == nullptr) return nullptr;
    constraint_node* contents = contents_constraint_of(type);
    type_node* contained = contents != nullptr ? contents->operand[0].type : nullptr;
    if (contained == nullptr) return nullptr;
    std::string text = std::string(type_name_for_messages(type)) + " CONTAINING " + type_name_for_messages(contained);
    return dupstr(text.c_str());
}

int32_t check_contained_value(type_node* outer, value_node** slot, type_node* type, uint32_t flags, const char* name) {
    (void)flags;
    if (slot == nullptr || *slot == nullptr || type == nullptr) return 0;
    type_node* fit = type;
    constraint_node* contents = contents_constraint_of(outer);
    if (contents != nullptr && contents->operand[0].type != nullptr) fit = contents->operand[0].type;
    value_node* value = *slot;
    const bool compare = outer != nullptr && outer->info != nullptr && resolve_type(fit) != nullptr &&
                         value->type != nullptr && resolve_type(value->type) != nullptr;
    if (compare && !check_value_assignment_types(fit, value->type, nullptr, name, slot)) return 1;
    if (type->resolved == nullptr) check_type(type, name, false);
    check_value(slot, type, false, name);
    return 0;
}

value_node* check_range_bound_value(value_node* bound, type_node* target, const char* name) {
    if (bound == nullptr) return nullptr;
    type_node* own = bound->type != nullptr ? bound->type : target;
    if (own == nullptr) return nullptr;
    if (check_type(own, name, true) == nullptr) return nullptr;
    value_node* slot = bound;
    value_node* checked = check_value(&slot, own, false, name);
    if (checked == nullptr) return nullptr;
    if (target != nullptr && bound->type != nullptr &&
        !check_value_assignment_types(target, bound->type, nullptr, name, &slot))
        return nullptr;
    type_node* resolved = resolve_type(own);
    if (resolved != nullptr && (resolved->form == FORM_INTEGER || resolved->form == FORM_ENUMERATED)) return checked;
    return slot;
}
