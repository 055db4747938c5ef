// The checks of the XER instructions in force on one type occurrence: conflicting
// pairs of kinds, the types each kind may be applied to, the component rules of
// SEQUENCE and SET, USE-ORDER and USE-NIL shapes, and the kinds that need
// GLOBAL-DEFAULTS MODIFIED-ENCODINGS.
#include "compiler/encoding/instruction_checks.h"

#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/encoding/final_instructions.h"
#include "compiler/encoding/instruction_gathering.h"
#include "compiler/encoding/instruction_model.h"

namespace {

struct kind_pair {
    uint32_t first;
    uint32_t second;
};

// Pairs of kinds that may not both be in force; the first of a pair is removed.
const kind_pair conflicts[] = {
    {INSTRUCTION_ANY_ATTRIBUTES, INSTRUCTION_UNTAGGED},    {INSTRUCTION_ANY_ELEMENT, INSTRUCTION_UNTAGGED},
    {INSTRUCTION_ATTRIBUTE, INSTRUCTION_UNTAGGED},         {INSTRUCTION_DEFAULT_FOR_EMPTY, INSTRUCTION_UNTAGGED},
    {INSTRUCTION_EMBED_VALUES, INSTRUCTION_UNTAGGED},      {INSTRUCTION_PI_OR_COMMENT, INSTRUCTION_UNTAGGED},
    {INSTRUCTION_USE_NIL, INSTRUCTION_UNTAGGED},           {INSTRUCTION_USE_TYPE, INSTRUCTION_UNTAGGED},
    {INSTRUCTION_ANY_ATTRIBUTES, INSTRUCTION_LIST},        {INSTRUCTION_ANY_ELEMENT, INSTRUCTION_ATTRIBUTE},
    {INSTRUCTION_ANY_ELEMENT, INSTRUCTION_DEFAULT_FOR_EMPTY}, {INSTRUCTION_ANY_ELEMENT, INSTRUCTION_PI_OR_COMMENT},
    {INSTRUCTION_ANY_ELEMENT, INSTRUCTION_WHITESPACE},     {INSTRUCTION_ATTRIBUTE, INSTRUCTION_DEFAULT_FOR_EMPTY},
    {INSTRUCTION_BASE64, INSTRUCTION_ANY_ELEMENT},         {INSTRUCTION_PI_OR_COMMENT, INSTRUCTION_ANY_ATTRIBUTES},
    {INSTRUCTION_PI_OR_COMMENT, INSTRUCTION_ANY_ELEMENT},  {INSTRUCTION_PI_OR_COMMENT, INSTRUCTION_ATTRIBUTE},
    {INSTRUCTION_USE_NIL, INSTRUCTION_USE_QNAME},          {INSTRUCTION_USE_NUMBER, INSTRUCTION_TEXT},
    {INSTRUCTION_USE_ORDER, INSTRUCTION_UNTAGGED},         {INSTRUCTION_USE_TYPE, INSTRUCTION_USE_UNION},
    {INSTRUCTION_WHITESPACE, INSTRUCTION_ANY_ELEMENT},     {INSTRUCTION_WHITESPACE, INSTRUCTION_BASE64},
};

// Kinds that need GLOBAL-DEFAULTS MODIFIED-ENCODINGS, in the order they are reported.
const uint32_t modified_only[] = {
    INSTRUCTION_ANY_ATTRIBUTES, INSTRUCTION_ANY_ELEMENT, INSTRUCTION_DECIMAL,  INSTRUCTION_DEFAULT_FOR_EMPTY,
    INSTRUCTION_EMBED_VALUES,   INSTRUCTION_NAMESPACE,   INSTRUCTION_UNTAGGED, INSTRUCTION_USE_NIL,
    INSTRUCTION_USE_ORDER,      INSTRUCTION_USE_QNAME,   INSTRUCTION_USE_TYPE, INSTRUCTION_USE_UNION,
};

// Kinds refused on the component that supports USE-NIL.
const uint32_t refused_on_nil_component[] = {
    INSTRUCTION_ANY_ATTRIBUTES, INSTRUCTION_ANY_ELEMENT, INSTRUCTION_DEFAULT_FOR_EMPTY,
    INSTRUCTION_EMBED_VALUES,   INSTRUCTION_PI_OR_COMMENT, INSTRUCTION_UNTAGGED,
    INSTRUCTION_USE_NIL,        INSTRUCTION_USE_ORDER,   INSTRUCTION_USE_TYPE,
};

// The state of one check: the type's name and the line messages are relative to.
struct check_state {
    const char* name;
    int32_t line;
};

// The place suffix of an instruction relative to the line of the check.
std::string place(const check_state& s, const encoding_instruction* i) {
    return instruction_location(i, s.line > 0 ? s.line : (i != nullptr ? i->line : 0));
}

// Messages are placed at the line of the type occurrence (the instruction's own line
// when the occurrence has none); place suffixes are relative to it.
int32_t line_of(const check_state& s, const encoding_instruction* i) {
    return s.line > 0 || i == nullptr ? s.line : i->line;
}

// "A1043E" for the kind (with a reason appended to the place), and the kind removed.
void not_permitted(const check_state& s, instruction_set* set, uint32_t kind, const char* reason = nullptr) {
    encoding_instruction* i = xer_instruction_value(set, kind);
    std::string where = place(s, i);
    if (reason != nullptr) where += std::string(": ") + reason;
    report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1043E, s.name, instruction_kind_keyword(kind), where.c_str());
    remove_kind(set, kind);
}

// True for the restricted character string and time forms.
bool is_restricted_string(const type_node* t) {
    return t != nullptr && (t->form == FORM_STRING || t->form == FORM_USEFUL_TIME || t->form == FORM_TIME);
}

// True for open types (ANY, type fields).
bool is_open_type(const type_node* t) {
    return t != nullptr && (t->form == FORM_OPEN_TYPE || t->form == FORM_ANY || t->form == FORM_ANY_DEFINED_BY ||
                            t->form == FORM_TYPE_FIELD);
}

// True for SEQUENCE, SET, SEQUENCE OF, SET OF and CHOICE.
bool is_constructed(const type_node* t) {
    return t != nullptr && (t->form == FORM_SEQUENCE || t->form == FORM_SET || t->form == FORM_SEQUENCE_OF ||
                            t->form == FORM_SET_OF || t->form == FORM_CHOICE);
}

// The universal tag of a string or time type.
int32_t string_code(const type_node* t) {
    return int32_t(t->payload[0].code);
}

// True when the type resolves to UTF8String.
bool is_utf8_string(type_node* t) {
    type_node* r = resolve_type(t);
    return r != nullptr && r->form == FORM_STRING && string_code(r) == 12;
}

// The constraint elements met from the type through tags, prefixes, constraints and
// references: whether one is user-defined, and whether any is present.
void constraint_facts(type_node* t, bool* user_defined, bool* constrained, const constraint_node** contents) {
    *user_defined = false;
    *constrained = false;
    if (contents != nullptr) *contents = nullptr;
    for (int guard = 0; t != nullptr && guard < 128; ++guard) {
        switch (t->form) {
        case FORM_CONSTRAINED:
            for (const constraint_node* e = t->payload[0].constraint; e != nullptr; e = e->next) {
                *constrained = true;
                if (e->kind == CONSTRAINT_USER_DEFINED) *user_defined = true;
                if (e->kind == CONSTRAINT_CONTENTS && contents != nullptr && *contents == nullptr) *contents = e;
            }
            t = t->payload[1].type;
            break;
        case FORM_TAGGED:
        case FORM_REFERENCE:
            t = t->payload[1].type;
            break;
        case FORM_ENCODING_PREFIXED:
            t = t->payload[4].type;
            break;
        default:
            return;
        }
    }
}

// True when a user-defined constraint is met on the way to the type's base.
bool has_user_constraint(type_node* t) {
    bool user = false, constrained = false;
    constraint_facts(t, &user, &constrained, nullptr);
    return user;
}

// The encoded components of a SEQUENCE, SET or CHOICE, in order; `unexpanded` tells
// that a COMPONENTS OF was met.
struct component_list {
    std::vector<component_record*> items;
    bool unexpanded = false;
};

// The encoded components of a SEQUENCE, SET or CHOICE, in order.
component_list encoded_components(type_node* resolved) {
    component_list list;
    for (component_record* c = resolved->payload[0].component; c != nullptr; c = c->next) {
        if (c->kind == COMPONENT_COMPONENTS_OF) {
            list.unexpanded = true;
            continue;
        }
        if (c->kind != COMPONENT_NAMED_TYPE || c->type == nullptr) continue;
        if (c->type->flags & TYPE_FLAG_NOT_ENCODED) continue;
        list.items.push_back(c);
    }
    return list;
}

// True for a component marked OPTIONAL or given a DEFAULT.
bool optional_or_default(const component_record* c) {
    return (c->flags & COMPONENT_OPTIONAL) != 0 || c->default_value != nullptr;
}

// True when the SEQUENCE, SET or CHOICE is extensible.
bool is_extensible(const type_node* t) {
    return t->payload[2].number != EXTENSIBILITY_NONE || t->word23.extension_state != 0;
}

// The label of the component at `index` (from 0) in messages.
std::string label(const component_record* c, size_t index) {
    return component_label(c->name, int32_t(index + 1));
}

// Conflicting pairs: "A1046E" and the first kind removed.
void check_conflicts(const check_state& s, instruction_set* set) {
    for (const kind_pair& p : conflicts) {
        encoding_instruction* a = nullptr;
        encoding_instruction* b = nullptr;
        if (!both_kinds_present(set, p.first, p.second, &a, &b)) continue;
        report_error(ERROR_PLAIN, 0, line_of(s, a), msg::A1046E, instruction_name(a), place(s, a).c_str(), s.name,
                     instruction_name(b), instruction_location_relative(a, b, s.line).c_str());
        remove_kind(set, p.first);
    }
}

// The UNTAGGED rule: the types it may be applied to, by their parent.
void check_untagged(const check_state& s, type_node* resolved, type_node* parent, instruction_set* set) {
    if (!set_has(set, INSTRUCTION_UNTAGGED)) return;
    bool unconstrained = false;
    bool encodable = is_character_encodable(resolved, set, &unconstrained, true);
    type_node* p = parent != nullptr ? resolve_type(parent) : nullptr;
    bool ok;
    if (encodable)
        ok = p == nullptr || p->form == FORM_SEQUENCE;
    else
        ok = (p == nullptr || is_constructed(p)) &&
             (is_constructed(resolved) || resolved->form == FORM_BIT_STRING || resolved->form == FORM_OCTET_STRING ||
              is_open_type(resolved));
    if (!ok) not_permitted(s, set, INSTRUCTION_UNTAGGED);
}

// True when a TEXT item of the set gives a new name with white space.
bool text_name_has_white_space(const instruction_set* set) {
    for (const instruction_item* item = set != nullptr ? set->items : nullptr; item != nullptr; item = item->next) {
        if (item->instruction->kind != INSTRUCTION_TEXT || !set_has(set, INSTRUCTION_TEXT)) continue;
        for (char32_t c : xer_string_chars(instruction_new_name(item->instruction)))
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') return true;
    }
    return false;
}

// Whether a character-encodable element can be an item of a LIST: no NULL and no list;
// no TEXT new name with white space; a CHOICE whose alternatives can (an unconstrained
// CHOICE is settled in pass 2: `deferred`). Strings wait for their alphabets in pass 2.
bool list_item_passes(type_node* element, const instruction_set* set, bool* deferred, int depth) {
    type_node* r = resolve_type(element);
    if (r == nullptr || depth > 32) return true;
    switch (r->form) {
    case FORM_NULL:
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        return false;
    case FORM_STRING:
    case FORM_USEFUL_TIME:
    case FORM_TIME:
        if (!set_has(set, INSTRUCTION_BASE64)) *deferred = true;
        return true;
    case FORM_BOOLEAN:
    case FORM_INTEGER:
    case FORM_BIT_STRING:
    case FORM_ENUMERATED:
        return !text_name_has_white_space(set);
    case FORM_CHOICE: {
        bool user = false, constrained = false;
        constraint_facts(element, &user, &constrained, nullptr);
        for (component_record* c : encoded_components(r).items) {
            instruction_set* own = final_instruction_set(c->type);
            bool unconstrained = false;
            if (is_character_encodable(c->type, own, &unconstrained, true) &&
                list_item_passes(c->type, own, deferred, depth + 1))
                continue;
            if (constrained) return false;
            *deferred = true;
        }
        return true;
    }
    default:
        return true;
    }
}

// LIST: a SEQUENCE OF or SET OF of a character-encodable element that is no list
// and no NULL.
void check_list(const check_state& s, type_node* resolved, instruction_set* set) {
    if (!set_has(set, INSTRUCTION_LIST)) return;
    if (resolved->form != FORM_SEQUENCE_OF && resolved->form != FORM_SET_OF) {
        not_permitted(s, set, INSTRUCTION_LIST);
        return;
    }
    type_node* element = resolved->payload[0].type;
    instruction_set* element_set = final_instruction_set(element);
    bool unconstrained = false;
    if (!is_character_encodable(element, element_set, &unconstrained, true)) {
        encoding_instruction* i = xer_instruction_value(set, INSTRUCTION_LIST);
        report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1055E, s.name);
        remove_kind(set, INSTRUCTION_LIST);
        return;
    }
    if (unconstrained) set->flags |= SET_DEFERRED;
    bool deferred = false;
    if (!list_item_passes(element, element_set, &deferred, 0)) not_permitted(s, set, INSTRUCTION_LIST);
    if (deferred) set->flags |= SET_DEFERRED;
}

// USE-UNION: a CHOICE of character-encodable alternatives without USE-UNION of their own.
void check_use_union(const check_state& s, type_node* resolved, instruction_set* set) {
    if (!set_has(set, INSTRUCTION_USE_UNION)) return;
    if (resolved->form != FORM_CHOICE) {
        not_permitted(s, set, INSTRUCTION_USE_UNION);
        return;
    }
    component_list alternatives = encoded_components(resolved);
    for (size_t k = 0; k < alternatives.items.size() && set_has(set, INSTRUCTION_USE_UNION); ++k) {
        component_record* c = alternatives.items[k];
        instruction_set* own = final_instruction_set(c->type);
        encoding_instruction* i = xer_instruction_value(set, INSTRUCTION_USE_UNION);
        if (set_has(own, INSTRUCTION_USE_UNION)) {
            encoding_instruction* j = xer_instruction_value(own, INSTRUCTION_USE_UNION);
            report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1057E, "USE-UNION", place(s, i).c_str(), s.name,
                         "USE-UNION", instruction_location_relative(i, j, s.line).c_str(), "alternative",
                         label(c, k).c_str());
            remove_kind(set, INSTRUCTION_USE_UNION);
            return;
        }
        bool unconstrained = false;
        if (!is_character_encodable(c->type, own, &unconstrained, true)) {
            not_permitted(s, set, INSTRUCTION_USE_UNION);
            return;
        }
        if (unconstrained) set->flags |= SET_DEFERRED;
        type_node* r = resolve_type(c->type);
        if (flag_on(flag::exer) && r != nullptr && (r->form == FORM_BIT_STRING || r->form == FORM_OCTET_STRING)) {
            bool user = false, constrained = false;
            const constraint_node* contents = nullptr;
            constraint_facts(c->type, &user, &constrained, &contents);
            if (contents != nullptr && contents->operand[1].value != nullptr)
                report_error(ERROR_PLAIN, 0, c->line > 0 ? c->line : s.line, msg::C1066E,
                             c->name != nullptr ? c->name->text : "(unnamed)", s.name);
        }
    }
}

// USE-QNAME: a SEQUENCE of an optional URI and a name, both UTF8String with
// user-defined constraints; their sets are marked as components of a USE-QNAME sequence.
void check_use_qname(const check_state& s, type_node* resolved, instruction_set* set) {
    if (!set_has(set, INSTRUCTION_USE_QNAME)) return;
    component_list components;
    if (resolved->form == FORM_SEQUENCE) components = encoded_components(resolved);
    if (resolved->form != FORM_SEQUENCE || is_extensible(resolved) || components.items.size() != 2 ||
        !(components.items[0]->flags & COMPONENT_OPTIONAL) || components.items[0]->default_value != nullptr) {
        not_permitted(s, set, INSTRUCTION_USE_QNAME);
        return;
    }
    const char* ordinal[] = {"first", "second"};
    const char* meaning[] = {"represent an URI", "contain a 'NCName'"};
    for (size_t k = 0; k < 2 && set_has(set, INSTRUCTION_USE_QNAME); ++k) {
        type_node* component = components.items[k]->type;
        if (!is_utf8_string(component)) {
            not_permitted(s, set, INSTRUCTION_USE_QNAME);
            return;
        }
        if (!has_user_constraint(component)) {
            encoding_instruction* i = xer_instruction_value(set, INSTRUCTION_USE_QNAME);
            report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1056E, ordinal[k], s.name, meaning[k]);
            remove_kind(set, INSTRUCTION_USE_QNAME);
            return;
        }
    }
    // Each component's set becomes its own copy, marked as that of a component of a
    // USE-QNAME sequence (the set it inherited may serve other types too). The components
    // belong to the one SEQUENCE that every reference to it shares: a component marked by
    // an earlier check keeps its copy (a second prefix over the tag that automatic tagging
    // has put on the component since would hide that tag).
    for (component_record* c : components.items) {
        instruction_set* own = final_instruction_set(c->type);
        if (own == nullptr || own == empty_instruction_set() || (own->flags & SET_USE_QNAME_COMPONENT)) continue;
        instruction_set* copy = copy_instruction_set(own, false);
        copy->flags |= SET_USE_QNAME_COMPONENT | SET_CHECK_DONE;
        attach_final_set(&c->type, copy);
    }
}

// ATTRIBUTE: a character-encodable type, a component of a SEQUENCE or SET.
void check_attribute(const check_state& s, type_node* resolved, type_node* parent, instruction_set* set) {
    if (!set_has(set, INSTRUCTION_ATTRIBUTE)) return;
    encoding_instruction* i = xer_instruction_value(set, INSTRUCTION_ATTRIBUTE);
    bool unconstrained = false;
    if (!is_character_encodable(resolved, set, &unconstrained, true)) {
        report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1064E, s.name, "an", "ATTRIBUTE", place(s, i).c_str());
        remove_kind(set, INSTRUCTION_ATTRIBUTE);
        return;
    }
    if (unconstrained) set->flags |= SET_DEFERRED;
    type_node* p = parent != nullptr ? resolve_type(parent) : nullptr;
    if (p != nullptr && p->form != FORM_SEQUENCE && p->form != FORM_SET) {
        report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1045E, s.name, "ATTRIBUTE", place(s, i).c_str());
        remove_kind(set, INSTRUCTION_ATTRIBUTE);
    }
}

void check_any_attributes(const check_state& s, type_node* type, type_node* resolved, type_node* parent,
                          instruction_set* set) {
    if (!set_has(set, INSTRUCTION_ANY_ATTRIBUTES)) return;
    encoding_instruction* i = xer_instruction_value(set, INSTRUCTION_ANY_ATTRIBUTES);
    bool list = resolved->form == FORM_SEQUENCE_OF || resolved->form == FORM_SET_OF;
    if (!list || !is_utf8_string(resolved->payload[0].type)) {
        not_permitted(s, set, INSTRUCTION_ANY_ATTRIBUTES);
        return;
    }
    type_node* p = parent != nullptr ? resolve_type(parent) : nullptr;
    if (p != nullptr && p->form != FORM_SEQUENCE && p->form != FORM_SET) {
        report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1045E, s.name, "ANY-ATTRIBUTES", place(s, i).c_str());
        remove_kind(set, INSTRUCTION_ANY_ATTRIBUTES);
        return;
    }
    if (!has_user_constraint(type)) {
        report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1044E, s.name, "conform to AnyAttributeFormat");
        remove_kind(set, INSTRUCTION_ANY_ATTRIBUTES);
    }
}

// ANY-ELEMENT: a UTF8String with a user-defined constraint.
void check_any_element(const check_state& s, type_node* type, type_node* resolved, instruction_set* set) {
    if (!set_has(set, INSTRUCTION_ANY_ELEMENT)) return;
    if (!(resolved->form == FORM_STRING && string_code(resolved) == 12)) {
        not_permitted(s, set, INSTRUCTION_ANY_ELEMENT);
        return;
    }
    if (!has_user_constraint(type)) {
        encoding_instruction* i = xer_instruction_value(set, INSTRUCTION_ANY_ELEMENT);
        report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1044E, s.name, "conform to AnyElementFormat");
        remove_kind(set, INSTRUCTION_ANY_ELEMENT);
    }
}

// EMBED-VALUES: a SEQUENCE whose first component is a SEQUENCE OF UTF8String, later
// components with DEFAULT carrying ATTRIBUTE, and a user-defined constraint.
void check_embed_values(const check_state& s, type_node* type, type_node* resolved, instruction_set* set) {
    if (!set_has(set, INSTRUCTION_EMBED_VALUES)) return;
    component_list components;
    if (resolved->form == FORM_SEQUENCE) components = encoded_components(resolved);
    bool ok = resolved->form == FORM_SEQUENCE && !components.items.empty();
    if (ok) {
        component_record* first = components.items[0];
        type_node* list = resolve_type(first->type);
        ok = !(first->flags & COMPONENT_OPTIONAL) && list != nullptr && list->form == FORM_SEQUENCE_OF &&
             is_utf8_string(list->payload[0].type);
        if (ok && set_has(final_instruction_set(first->type), INSTRUCTION_UNTAGGED)) {
            encoding_instruction* i = xer_instruction_value(set, INSTRUCTION_EMBED_VALUES);
            encoding_instruction* j = xer_instruction_value(final_instruction_set(first->type), INSTRUCTION_UNTAGGED);
            report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1057E, "EMBED-VALUES", place(s, i).c_str(), s.name,
                         "UNTAGGED", instruction_location_relative(i, j, s.line).c_str(), "SEQUENCE OF field",
                         label(first, 0).c_str());
            remove_kind(set, INSTRUCTION_EMBED_VALUES);
            return;
        }
        for (size_t k = 1; ok && k < components.items.size(); ++k) {
            component_record* c = components.items[k];
            instruction_set* own = final_instruction_set(c->type);
            bool needs_attribute = c->default_value != nullptr ||
                                   (set_has(own, INSTRUCTION_UNTAGGED) && (own->flags & SET_COMPONENT_DEFAULT));
            if (needs_attribute && !set_has(own, INSTRUCTION_ATTRIBUTE)) ok = false;
        }
    }
    if (!ok) {
        not_permitted(s, set, INSTRUCTION_EMBED_VALUES);
        return;
    }
    if (!has_user_constraint(type)) {
        encoding_instruction* i = xer_instruction_value(set, INSTRUCTION_EMBED_VALUES);
        report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1044E, s.name,
                     "conform to ITU-T Rec. X.693 | ISO/IEC 8825-4, clause 25");
        remove_kind(set, INSTRUCTION_EMBED_VALUES);
    }
}

// USE-NIL: the component that supports it, or none (after reporting and removing).
component_record* check_use_nil(const check_state& s, type_node* resolved, instruction_set* set) {
    if (!set_has(set, INSTRUCTION_USE_NIL)) return nullptr;
    encoding_instruction* i = xer_instruction_value(set, INSTRUCTION_USE_NIL);
    if (resolved->form != FORM_SEQUENCE) {
        not_permitted(s, set, INSTRUCTION_USE_NIL);
        set->flags |= SET_DEFERRED;
        return nullptr;
    }
    component_list components = encoded_components(resolved);
    size_t start = set_has(set, INSTRUCTION_EMBED_VALUES) ? 1 : 0;
    if (set_has(set, INSTRUCTION_USE_ORDER)) ++start;
    if (components.items.size() <= start) {
        report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1060E, s.name, place(s, i).c_str());
        remove_kind(set, INSTRUCTION_USE_NIL);
        return nullptr;
    }
    component_record* supporting = nullptr;
    for (size_t k = start; k < components.items.size(); ++k) {
        component_record* c = components.items[k];
        instruction_set* own = final_instruction_set(c->type);
        if (set_has(own, INSTRUCTION_ATTRIBUTE)) continue;
        if (!(c->flags & COMPONENT_OPTIONAL) || c->default_value != nullptr) {
            if (!set_has(own, INSTRUCTION_ANY_ATTRIBUTES)) {
                not_permitted(s, set, INSTRUCTION_USE_NIL);
                return nullptr;
            }
            continue;
        }
        if (supporting == nullptr) {
            supporting = c;
        } else if (own != nullptr && !set_has(own, INSTRUCTION_ANY_ATTRIBUTES)) {
            report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1061E, label(c, k).c_str(), s.name,
                         place(s, i).c_str());
            remove_kind(set, INSTRUCTION_USE_NIL);
            return nullptr;
        }
    }
    if (supporting == nullptr) {
        not_permitted(s, set, INSTRUCTION_USE_NIL);
        return nullptr;
    }
    instruction_set* own = final_instruction_set(supporting->type);
    bool unconstrained = false;
    if (is_character_encodable(supporting->type, own, &unconstrained, true)) {
        if (set_has(set, INSTRUCTION_EMBED_VALUES)) {
            encoding_instruction* e = xer_instruction_value(set, INSTRUCTION_EMBED_VALUES);
            report_error(ERROR_PLAIN, 0, supporting->line > 0 ? supporting->line : s.line, msg::A1062E, s.name,
                         place(s, e).c_str(), place(s, i).c_str(), atom_text(supporting->name));
        }
    } else {
        type_node* r = resolve_type(supporting->type);
        if (!(is_constructed(r) || (r != nullptr && (r->form == FORM_BIT_STRING || r->form == FORM_OCTET_STRING)) ||
              is_open_type(r))) {
            not_permitted(s, set, INSTRUCTION_USE_NIL);
            return nullptr;
        }
        // A nil SEQUENCE holds no character data of its own before its attributes.
        if (r->form == FORM_SEQUENCE) {
            std::vector<component_record*> inner = encoded_components(r).items;
            for (size_t k = 0; k < inner.size(); ++k) {
                instruction_set* cs = final_instruction_set(inner[k]->type);
                if (set_has(cs, INSTRUCTION_ATTRIBUTE) || set_has(cs, INSTRUCTION_ANY_ATTRIBUTES)) break;
                bool inner_unconstrained = false;
                if (set_has(cs, INSTRUCTION_UNTAGGED) &&
                    is_character_encodable(inner[k]->type, cs, &inner_unconstrained, true)) {
                    encoding_instruction* u = xer_instruction_value(cs, INSTRUCTION_UNTAGGED);
                    report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1057E, "USE-NIL", place(s, i).c_str(), s.name,
                                 "UNTAGGED", instruction_location_relative(i, u, s.line).c_str(), "field",
                                 label(inner[k], k).c_str());
                    remove_kind(cs, INSTRUCTION_UNTAGGED);
                }
            }
        }
    }
    for (uint32_t kind : refused_on_nil_component) {
        if (!set_has(own, kind)) continue;
        encoding_instruction* j = xer_instruction_value(own, kind);
        report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1057E, "USE-NIL", place(s, i).c_str(), s.name,
                     instruction_kind_keyword(kind), instruction_location_relative(i, j, s.line).c_str(),
                     "optional component", supporting->name != nullptr ? supporting->name->text : "");
        remove_kind(set, INSTRUCTION_USE_NIL);
        return nullptr;
    }
    set->flags |= SET_DEFERRED;
    return supporting;
}

// USE-ORDER: a SEQUENCE whose order component is a SEQUENCE OF ENUMERATED whose
// items name the ordered components one to one.
void check_use_order(const check_state& s, type_node* type, type_node* resolved, instruction_set* set) {
    if (!set_has(set, INSTRUCTION_USE_ORDER)) return;
    encoding_instruction* i = xer_instruction_value(set, INSTRUCTION_USE_ORDER);
    if (resolved->form != FORM_SEQUENCE) {
        not_permitted(s, set, INSTRUCTION_USE_ORDER);
        return;
    }
    if (is_extensible(resolved)) {
        not_permitted(s, set, INSTRUCTION_USE_ORDER, "the encoding instruction is applied to an extensible sequence type");
        return;
    }
    component_list components = encoded_components(resolved);
    size_t order_at = set_has(set, INSTRUCTION_EMBED_VALUES) ? 1 : 0;
    if (components.items.size() <= order_at) {
        not_permitted(s, set, INSTRUCTION_USE_ORDER);
        return;
    }
    component_record* order = components.items[order_at];
    type_node* list = resolve_type(order->type);
    type_node* enumeration = list != nullptr && list->form == FORM_SEQUENCE_OF ? resolve_type(list->payload[0].type)
                                                                               : nullptr;
    if ((order->flags & COMPONENT_OPTIONAL) || enumeration == nullptr || enumeration->form != FORM_ENUMERATED) {
        not_permitted(s, set, INSTRUCTION_USE_ORDER);
        return;
    }
    std::vector<component_record*> ordered;
    type_node* ordered_type = resolved;
    bool with_nil = set_has(set, INSTRUCTION_USE_NIL);
    if (with_nil) {
        component_record* nil = check_use_nil(s, resolved, set);
        if (nil != nullptr && set_has(set, INSTRUCTION_USE_NIL)) {
            type_node* inner = resolve_type(nil->type);
            if (inner == nullptr || inner->form != FORM_SEQUENCE) {
                // The order names the nil component's components, so it must be a SEQUENCE:
                // USE-ORDER is named, at the place of USE-NIL, which goes.
                encoding_instruction* n = xer_instruction_value(set, INSTRUCTION_USE_NIL);
                report_error(ERROR_PLAIN, 0, line_of(s, n), msg::A1043E, s.name, "USE-ORDER", place(s, n).c_str());
                remove_kind(set, INSTRUCTION_USE_NIL);
                with_nil = false;
            } else if (set_has(final_instruction_set(nil->type), INSTRUCTION_USE_QNAME)) {
                not_permitted(s, set, INSTRUCTION_USE_ORDER);
                return;
            } else {
                ordered_type = inner;
            }
        }
    }
    if (ordered_type == resolved) {
        for (size_t k = order_at + 1; k < components.items.size(); ++k)
            ordered.push_back(components.items[k]);
    } else {
        ordered = encoded_components(ordered_type).items;
    }
    for (size_t k = 0; k < ordered.size(); ++k) {
        component_record* c = ordered[k];
        instruction_set* own = final_instruction_set(c->type);
        if (set_has(own, INSTRUCTION_UNTAGGED) || (c->default_value != nullptr && !set_has(own, INSTRUCTION_ATTRIBUTE))) {
            not_permitted(s, set, INSTRUCTION_USE_ORDER);
            return;
        }
        if (set_has(own, INSTRUCTION_ANY_ELEMENT)) {
            encoding_instruction* a = xer_instruction_value(own, INSTRUCTION_ANY_ELEMENT);
            report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1057E, "USE-ORDER", place(s, i).c_str(), s.name,
                         "ANY-ELEMENT", instruction_location_relative(i, a, s.line).c_str(), "field",
                         label(c, k).c_str());
            remove_kind(set, INSTRUCTION_USE_ORDER);
            return;
        }
    }
    // Correspondence of the components (those without ATTRIBUTE or ANY-ATTRIBUTES) with
    // the ENUMERATED items, by identifier and position.
    named_number_cell* item = enumeration->payload[0].named_numbers;
    int32_t position = 0;
    bool mismatch = false;
    bool unnumbered_seen = false;
    for (component_record* c : ordered) {
        instruction_set* own = final_instruction_set(c->type);
        if (set_has(own, INSTRUCTION_ATTRIBUTE) || set_has(own, INSTRUCTION_ANY_ATTRIBUTES)) continue;
        if (item == nullptr || item->entry == nullptr || item->entry->name != c->name) {
            mismatch = true;
            break;
        }
        // An item's number, when it has one, is its position counted from 0; no item after one
        // without a number may have one.
        const num_value* number = item->entry->payload[0].number;
        const bool written = number != nullptr && !(item->entry->flags & VALUE_FLAG_NUMBER_IMPLIED);
        if (written && (unnumbered_seen || !num_equal(number, num_from_int64_tmp(position)))) {
            not_permitted(s, set, INSTRUCTION_USE_ORDER);
            return;
        }
        if (!written) unnumbered_seen = true;
        item = item->next;
        ++position;
    }
    if (mismatch || item != nullptr) {
        report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1059E, with_nil ? " in the optional element" : "", s.name,
                     place(s, i).c_str());
        remove_kind(set, INSTRUCTION_USE_ORDER);
        return;
    }
    if (!has_user_constraint(type)) {
        report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1044E, s.name,
                     "conform to ITU-T Rec. X.693 | ISO/IEC 8825-4, clause 36");
        remove_kind(set, INSTRUCTION_USE_ORDER);
    }
}

// USE-TYPE: a CHOICE whose alternatives carry neither UNTAGGED nor USE-TYPE.
void check_use_type(const check_state& s, type_node* resolved, instruction_set* set) {
    if (!set_has(set, INSTRUCTION_USE_TYPE)) return;
    if (resolved->form != FORM_CHOICE) {
        not_permitted(s, set, INSTRUCTION_USE_TYPE);
        return;
    }
    encoding_instruction* i = xer_instruction_value(set, INSTRUCTION_USE_TYPE);
    component_list alternatives = encoded_components(resolved);
    for (size_t k = 0; k < alternatives.items.size(); ++k) {
        instruction_set* own = final_instruction_set(alternatives.items[k]->type);
        for (uint32_t kind : {uint32_t(INSTRUCTION_UNTAGGED), uint32_t(INSTRUCTION_USE_TYPE)}) {
            if (!set_has(own, kind)) continue;
            encoding_instruction* j = xer_instruction_value(own, kind);
            report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1057E, "USE-TYPE", place(s, i).c_str(), s.name,
                         instruction_kind_keyword(kind), instruction_location_relative(i, j, s.line).c_str(),
                         "alternative", label(alternatives.items[k], k).c_str());
            remove_kind(set, INSTRUCTION_USE_TYPE);
            return;
        }
    }
}

// The rules of each NAME item: qualifiers (A1050E, A1077E), empty new names (A1088E).
void check_name_items(const check_state& s, type_node* parent, instruction_set* set) {
    for (instruction_item* item = xer_find_instruction(set, nullptr, INSTRUCTION_NAME);
         item != nullptr && set_has(set, INSTRUCTION_NAME); item = xer_find_instruction(set, item, INSTRUCTION_NAME)) {
        encoding_instruction* i = item->instruction;
        if (item->qualifiers != nullptr && (set->flags & SET_MODIFIED_ENCODINGS)) {
            report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1050E, place(s, i).c_str(), s.name);
            remove_kind(set, INSTRUCTION_NAME);
            return;
        }
        if (item->qualifiers != nullptr && set_has(set, INSTRUCTION_TEXT)) {
            encoding_instruction* t = xer_instruction_value(set, INSTRUCTION_TEXT);
            report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1077E, place(s, i).c_str(),
                         atom_text(item->qualifiers->name), s.name, instruction_location_relative(i, t, s.line).c_str());
        }
        value_node* name = instruction_new_name(i);
        if (name != nullptr && xer_string_chars(name).empty() &&
            !set_has(parent != nullptr ? final_instruction_set(parent) : nullptr, INSTRUCTION_USE_UNION)) {
            report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1088E, place(s, i).c_str(), s.name);
            remove_kind(set, INSTRUCTION_NAME);
            return;
        }
    }
}

// DEFAULT-FOR-EMPTY on a type that is not character-encodable: a SEQUENCE whose
// character data the empty element gives (EMBED-VALUES, the component supporting
// USE-NIL, or a character-encodable UNTAGGED component).
void check_default_for_empty_type(const check_state& s, type_node* resolved, instruction_set* set) {
    if (resolved->form != FORM_SEQUENCE) {
        not_permitted(s, set, INSTRUCTION_DEFAULT_FOR_EMPTY);
        return;
    }
    if (set_has(set, INSTRUCTION_EMBED_VALUES)) return;
    component_list components = encoded_components(resolved);
    bool unconstrained = false;
    if (set_has(set, INSTRUCTION_USE_NIL)) {
        component_record* nil = nullptr;
        for (component_record* c : components.items)
            if ((c->flags & COMPONENT_OPTIONAL) && c->default_value == nullptr &&
                !set_has(final_instruction_set(c->type), INSTRUCTION_ATTRIBUTE)) {
                nil = c;
                break;
            }
        if (nil != nullptr && !is_character_encodable(nil->type, final_instruction_set(nil->type), &unconstrained, true)) {
            encoding_instruction* d = xer_instruction_value(set, INSTRUCTION_DEFAULT_FOR_EMPTY);
            encoding_instruction* n = xer_instruction_value(set, INSTRUCTION_USE_NIL);
            report_error(ERROR_PLAIN, 0, line_of(s, d), msg::A1063E, s.name, place(s, d).c_str(), place(s, n).c_str(),
                         atom_text(nil->name));
            remove_kind(set, INSTRUCTION_DEFAULT_FOR_EMPTY);
        }
        return;
    }
    for (component_record* c : components.items) {
        instruction_set* own = final_instruction_set(c->type);
        if (set_has(own, INSTRUCTION_UNTAGGED) && is_character_encodable(c->type, own, &unconstrained, true)) return;
    }
    not_permitted(s, set, INSTRUCTION_DEFAULT_FOR_EMPTY);
}

// "A1049W" when the element or alternative carries a DEFAULT-FOR-EMPTY that its
// container (LIST, USE-UNION) makes meaningless; the kind is removed from it.
void ignore_default_for_empty(const check_state& s, type_node* element, int32_t line, const char* container,
                              const char* instruction) {
    instruction_set* own = final_instruction_set(element);
    if (!set_has(own, INSTRUCTION_DEFAULT_FOR_EMPTY)) return;
    bool unconstrained = false;
    if (!is_character_encodable(element, own, &unconstrained, true)) return;
    encoding_instruction* d = xer_instruction_value(own, INSTRUCTION_DEFAULT_FOR_EMPTY);
    type_node* t = element;
    while (t != nullptr && (t->form == FORM_ENCODING_PREFIXED || t->form == FORM_TAGGED || t->form == FORM_CONSTRAINED))
        t = t->form == FORM_ENCODING_PREFIXED ? t->payload[4].type : t->payload[1].type;
    bool user_type = t != nullptr && t->form == FORM_REFERENCE && t->module != nullptr;
    int32_t at = line > 0 ? line : s.line;
    if (user_type)
        report_warning(0, at, msg::A1049W_referenced_type, atom_text(t->payload[0].name),
                       instruction_location(d, at).c_str(), s.name, container, instruction);
    else
        report_warning(0, at, msg::A1049W, instruction_location(d, at).c_str(), s.name, container, instruction);
    remove_kind(own, INSTRUCTION_DEFAULT_FOR_EMPTY);
}

void check_per_item_kinds(const check_state& s, type_node* type, type_node* resolved, type_node* parent,
                          instruction_set* set) {
    check_any_element(s, type, resolved, set);
    if (set_has(set, INSTRUCTION_DECIMAL)) {
        if (resolved->form != FORM_REAL)
            not_permitted(s, set, INSTRUCTION_DECIMAL);
        else
            set->flags |= SET_DEFERRED;
    }
    if (set_has(set, INSTRUCTION_DEFAULT_FOR_EMPTY)) {
        bool unconstrained = false;
        if (!is_character_encodable(resolved, set, &unconstrained, true)) check_default_for_empty_type(s, resolved, set);
    }
    check_name_items(s, parent, set);
    check_use_type(s, resolved, set);
    if (set_has(set, INSTRUCTION_WHITESPACE)) {
        if (is_restricted_string(resolved)) {
            set->flags |= SET_DEFERRED;
        } else {
            bool textual = resolved->form == FORM_BOOLEAN || resolved->form == FORM_INTEGER ||
                           resolved->form == FORM_BIT_STRING || resolved->form == FORM_ENUMERATED;
            if (!(textual && set_has(set, INSTRUCTION_TEXT))) not_permitted(s, set, INSTRUCTION_WHITESPACE);
        }
    }
}

// The component rules of a SEQUENCE or SET.
void check_sequence_components(const check_state& s, type_node* resolved, instruction_set* set,
                               const component_list& components) {
    size_t counted = 0;
    size_t any_attributes = 0;
    component_record* character_data = nullptr;
    encoding_instruction* untagged = xer_instruction_value(set, INSTRUCTION_UNTAGGED);
    for (size_t k = 0; k < components.items.size(); ++k) {
        component_record* c = components.items[k];
        instruction_set* cs = final_instruction_set(c->type);
        if (!set_has(cs, INSTRUCTION_ATTRIBUTE) && !set_has(cs, INSTRUCTION_ANY_ATTRIBUTES)) ++counted;
        if (cs == nullptr || cs == empty_instruction_set()) continue;
        std::string c_label = label(c, k);
        bool optional = optional_or_default(c) || (c->flags & COMPONENT_EXTENSION_ADDITION);
        if (set_has(cs, INSTRUCTION_ANY_ATTRIBUTES)) {
            encoding_instruction* i = xer_instruction_value(cs, INSTRUCTION_ANY_ATTRIBUTES);
            if (optional) {
                report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1053E, c_label.c_str(), s.name, "ANY-ATTRIBUTES",
                             place(s, i).c_str());
                remove_kind(cs, INSTRUCTION_ANY_ATTRIBUTES);
            } else if (++any_attributes == 2) {
                report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1052E, s.name, "ANY-ATTRIBUTES");
                remove_kind(cs, INSTRUCTION_ANY_ATTRIBUTES);
            } else if (set_has(set, INSTRUCTION_UNTAGGED)) {
                report_error(ERROR_PLAIN, 0, line_of(s, untagged), msg::A1057E, "UNTAGGED", place(s, untagged).c_str(),
                             s.name, "ANY-ATTRIBUTES", instruction_location_relative(untagged, i, s.line).c_str(),
                             "field", c_label.c_str());
                remove_kind(cs, INSTRUCTION_ANY_ATTRIBUTES);
            }
        }
        if (set_has(cs, INSTRUCTION_ATTRIBUTE) && set_has(set, INSTRUCTION_UNTAGGED)) {
            encoding_instruction* i = xer_instruction_value(cs, INSTRUCTION_ATTRIBUTE);
            report_error(ERROR_PLAIN, 0, line_of(s, untagged), msg::A1057E, "UNTAGGED", place(s, untagged).c_str(),
                         s.name, "ATTRIBUTE", instruction_location_relative(untagged, i, s.line).c_str(), "field",
                         c_label.c_str());
            remove_kind(cs, INSTRUCTION_ATTRIBUTE);
        }
        if (set_has(cs, INSTRUCTION_UNTAGGED)) {
            bool unconstrained = false;
            encoding_instruction* i = xer_instruction_value(cs, INSTRUCTION_UNTAGGED);
            if (is_character_encodable(c->type, cs, &unconstrained, true)) {
                if (optional) {
                    report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1053E, c_label.c_str(), s.name, "UNTAGGED",
                                 place(s, i).c_str());
                    remove_kind(cs, INSTRUCTION_UNTAGGED);
                } else if (set_has(set, INSTRUCTION_UNTAGGED)) {
                    report_error(ERROR_PLAIN, 0, line_of(s, untagged), msg::A1057E, "UNTAGGED",
                                 place(s, untagged).c_str(), s.name, "UNTAGGED",
                                 instruction_location_relative(untagged, i, s.line).c_str(), "field", c_label.c_str());
                    remove_kind(cs, INSTRUCTION_UNTAGGED);
                }
                if (character_data == nullptr) character_data = c;
            } else if (c->flags & COMPONENT_OPTIONAL) {
                set->flags |= SET_DEFERRED;
            }
        }
        if (set_has(cs, INSTRUCTION_DEFAULT_FOR_EMPTY) && c->default_value != nullptr) {
            bool unconstrained = false;
            if (is_character_encodable(c->type, cs, &unconstrained, true)) {
                encoding_instruction* i = xer_instruction_value(cs, INSTRUCTION_DEFAULT_FOR_EMPTY);
                report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1048E, place(s, i).c_str(), c_label.c_str(),
                             resolved->form == FORM_SET ? "SET" : "SEQUENCE", s.name);
                remove_kind(cs, INSTRUCTION_DEFAULT_FOR_EMPTY);
            }
        }
    }
    if (character_data != nullptr && counted >= 2) {
        instruction_set* cs = final_instruction_set(character_data->type);
        if (set_has(cs, INSTRUCTION_UNTAGGED)) {
            encoding_instruction* i = xer_instruction_value(cs, INSTRUCTION_UNTAGGED);
            report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1054E, s.name, atom_text(character_data->name));
            remove_kind(cs, INSTRUCTION_UNTAGGED);
        }
    }
}

} // namespace

bool is_character_encodable(type_node* type, const instruction_set* set, bool* unconstrained, bool assume) {
    *unconstrained = false;
    type_node* r = resolve_type(type);
    if (r == nullptr) return true;
    bool modified = set != nullptr && (set->flags & SET_MODIFIED_ENCODINGS);
    switch (r->form) {
    case FORM_BOOLEAN:
    case FORM_ENUMERATED:
        return modified || set_has(set, INSTRUCTION_TEXT);
    case FORM_INTEGER:
        return r->payload[0].named_numbers == nullptr || modified || set_has(set, INSTRUCTION_TEXT);
    case FORM_BIT_STRING:
    case FORM_OCTET_STRING: {
        bool user = false, constrained = false;
        const constraint_node* contents = nullptr;
        constraint_facts(type, &user, &constrained, &contents);
        return contents == nullptr || contents->operand[0].type == nullptr || contents->operand[1].value != nullptr;
    }
    case FORM_NULL:
    case FORM_OBJECT_IDENTIFIER:
    case FORM_RELATIVE_OID:
    case FORM_USEFUL_TIME:
    case FORM_TIME:
        return true;
    case FORM_SEQUENCE:
        return set_has(set, INSTRUCTION_USE_QNAME);
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        return set_has(set, INSTRUCTION_LIST);
    case FORM_CHOICE:
        return set_has(set, INSTRUCTION_USE_UNION);
    case FORM_STRING: {
        int32_t code = string_code(r);
        if (code == 18 || code == 19 || code == 26 || code == 35 || code == 36) return true;
        if (set_has(set, INSTRUCTION_BASE64)) return true;
        // The permitted alphabet of a constrained string is settled in pass 2: until then
        // the answer is the caller's assumption, and the check is repeated there.
        *unconstrained = true;
        return assume;
    }
    case FORM_REAL:
        if (modified) return true;
        *unconstrained = true;
        return assume;
    default:
        return false;
    }
}

bool check_components_instructions(type_node* type, type_node* resolved, instruction_set* set, const char* name,
                                   int32_t line) {
    check_state s{name, line};
    (void)type;
    switch (resolved->form) {
    case FORM_SEQUENCE:
    case FORM_SET: {
        component_list components = encoded_components(resolved);
        if (components.unexpanded) return false;
        if (set == nullptr) set = empty_instruction_set();
        check_sequence_components(s, resolved, set, components);
        // EMBED-VALUES puts the embedded texts between the components: none of them
        // (but lists) may be character data of its own.
        if (set_has(set, INSTRUCTION_EMBED_VALUES)) {
            for (component_record* c : components.items) {
                type_node* r = resolve_type(c->type);
                if (r != nullptr && r->form == FORM_SEQUENCE_OF) continue;
                instruction_set* own = final_instruction_set(c->type);
                bool unconstrained = false;
                if (set_has(own, INSTRUCTION_UNTAGGED) && is_character_encodable(c->type, own, &unconstrained, true)) {
                    not_permitted(s, set, INSTRUCTION_EMBED_VALUES);
                    break;
                }
            }
        }
        if (set_has(set, INSTRUCTION_DEFAULT_FOR_EMPTY)) {
            bool unconstrained = false;
            if (!is_character_encodable(resolved, set, &unconstrained, true)) check_default_for_empty_type(s, resolved, set);
        }
        return true;
    }
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        if (set_has(set, INSTRUCTION_LIST) && resolved->payload[0].type != nullptr)
            ignore_default_for_empty(s, resolved->payload[0].type, resolved->payload[4].number,
                                     resolved->form == FORM_SEQUENCE_OF ? "SEQUENCE OF" : "SET OF", "LIST");
        return true;
    case FORM_CHOICE:
        if (set_has(set, INSTRUCTION_USE_UNION))
            for (component_record* c : encoded_components(resolved).items)
                ignore_default_for_empty(s, c->type, c->line, "CHOICE", "USE-UNION");
        return true;
    default:
        return true;
    }
}

void recheck_use_nil(type_node* type, type_node* resolved, instruction_set* set, const char* name, int32_t line) {
    (void)type;
    if (!set_has(set, INSTRUCTION_USE_NIL) || set_has(set, INSTRUCTION_USE_ORDER)) return;
    check_state s{name != nullptr ? name : "", line};
    check_use_nil(s, resolved, set);
}

bool check_instruction_set(type_node* type, type_node* parent, instruction_set* set, const char* name,
                           int32_t line) {
    type_node* resolved = resolve_type(type);
    if (resolved == nullptr) {
        type->flags |= TYPE_FLAG_INSTRUCTIONS_SETTLED;
        return false;
    }
    check_state s{name != nullptr ? name : "", line};
    bool with_set = set != nullptr && set != empty_instruction_set();
    if (with_set) {
        check_conflicts(s, set);
        if (set_has(set, INSTRUCTION_BASE64) && resolved->form != FORM_OCTET_STRING && !is_restricted_string(resolved) &&
            !is_open_type(resolved))
            not_permitted(s, set, INSTRUCTION_BASE64);
        check_use_qname(s, resolved, set);
        check_list(s, resolved, set);
        check_use_union(s, resolved, set);
        check_untagged(s, resolved, parent, set);
        set->flags |= SET_CHECK_DONE;
    }
    if (with_set || resolved->form == FORM_SEQUENCE || resolved->form == FORM_SET) {
        if (!check_components_instructions(type, resolved, with_set ? set : nullptr, s.name, line)) return false;
    }
    if (!with_set) return true;
    check_attribute(s, resolved, parent, set);
    check_embed_values(s, type, resolved, set);
    check_any_attributes(s, type, resolved, parent, set);
    if (set_has(set, INSTRUCTION_USE_NUMBER) && resolved->form != FORM_ENUMERATED) {
        encoding_instruction* i = xer_instruction_value(set, INSTRUCTION_USE_NUMBER);
        report_warning(0, line_of(s, i), msg::A1058W, "USE-NUMBER", s.name, "this type is not an enumerated type");
        remove_kind(set, INSTRUCTION_USE_NUMBER);
    }
    check_use_order(s, type, resolved, set);
    if (!set_has(set, INSTRUCTION_USE_ORDER)) check_use_nil(s, resolved, set);
    check_text(type, set, s.name, line);
    check_per_item_kinds(s, type, resolved, parent, set);
    if (!(set->flags & SET_MODIFIED_ENCODINGS)) {
        for (uint32_t kind : modified_only) {
            if (!set_has(set, kind)) continue;
            encoding_instruction* i = xer_instruction_value(set, kind);
            report_error(ERROR_PLAIN, 0, line_of(s, i), msg::A1047E, instruction_name(i), place(s, i).c_str(), s.name);
            remove_kind(set, kind);
        }
    }
    return true;
}
