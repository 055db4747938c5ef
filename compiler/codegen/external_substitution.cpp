// EXTERNAL substitution: the built-in EXTERNAL of the associated-type shape is replaced,
// wherever the working set uses it, by the built-in EXTERNAL of the shape X.690 encodes.
// Values are rewritten first (they still see the associated layout), then types and
// their WITH COMPONENTS constraints, following the correspondence X.690 gives for
// encoding EXTERNAL values: identification's syntax becomes direct-reference, its
// presentation-context-id indirect-reference, context-negotiation both of them; the
// data-value becomes the octet-aligned alternative of encoding.
#include "compiler/codegen/external_substitution.h"

#include <cstring>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/pointer_table.h"
#include "compiler/codegen/generated_values.h"

namespace {

// Nesting deeper than this is not followed (the parts below stay as they are).
constexpr int DEPTH_LIMIT = 2000;

bool is_type_assignment(const module_assignment* cell) {
    return cell->binding != nullptr && cell->binding->kind == BIND_TYPEREFERENCE && cell->binding->definition != nullptr;
}
bool is_value_assignment(const module_assignment* cell) {
    return cell->binding != nullptr && cell->binding->kind == BIND_VALUEREFERENCE &&
           cell->binding->definition != nullptr;
}

const char* component_name(const component_record* c) {
    return c != nullptr ? atom_text(c->name) : "";
}

component_record* find_component(type_node* structure, const char* name) {
    type_node* resolved = structure != nullptr ? resolve_type(structure) : nullptr;
    if (resolved == nullptr) return nullptr;
    component_record* first = resolved->form == FORM_SEQUENCE || resolved->form == FORM_SET
                                  ? (resolved->payload[3].component != nullptr ? resolved->payload[3].component
                                                                               : resolved->payload[0].component)
                                  : resolved->payload[0].component;
    for (component_record* c = first; c != nullptr; c = c->next)
        if (std::strcmp(component_name(c), name) == 0) return c;
    return nullptr;
}

// The components of the encoding definition that the rewrite uses.
struct encoding_parts {
    component_record* direct_reference;
    component_record* indirect_reference;
    component_record* descriptor;
    component_record* encoding;
    component_record* single_type;
    component_record* octet_aligned;
};

// One substitution: the two definitions and what the walks have seen.
struct substitution {
    type_node* associated = nullptr;
    type_node* encoding = nullptr;
    encoding_parts parts{};
    pointer_table<void, bool> seen;
};

// Whether the walks of the substitution meet the record for the first time (it is noted).
bool first_sight(substitution& s, const void* record) {
    bool added = false;
    s.seen.find_or_add(record, true, &added);
    return added;
}

// The encoding definition's components; the fatal C0322E when it does not start with
// direct-reference.
encoding_parts parts_of(type_node* encoding) {
    type_node* resolved = resolve_type(encoding);
    component_record* first = resolved != nullptr ? resolved->payload[0].component : nullptr;
    if (first == nullptr || std::strcmp(component_name(first), "direct-reference") != 0)
        report_error(ERROR_FATAL, 0, 0, "%s", msg::C0322E);
    encoding_parts parts{};
    parts.direct_reference = first;
    parts.indirect_reference = find_component(encoding, "indirect-reference");
    parts.descriptor = find_component(encoding, "data-value-descriptor");
    parts.encoding = find_component(encoding, "encoding");
    if (parts.encoding != nullptr) {
        parts.single_type = find_component(parts.encoding->type, "single-ASN1-type");
        parts.octet_aligned = find_component(parts.encoding->type, "octet-aligned");
    }
    return parts;
}

// Whether the type reaches the associated definition through references, tags,
// constraints and the EXTERNAL keyword node.
bool reaches(type_node* type, const type_node* target) {
    for (int hops = 0; type != nullptr && hops < DEPTH_LIMIT; ++hops) {
        if (type == target) return true;
        switch (type->form) {
        case FORM_EXTERNAL:
            type = type->payload[0].type;
            break;
        case FORM_REFERENCE:
        case FORM_TAGGED:
        case FORM_CONSTRAINED:
            type = type->payload[1].type;
            break;
        default:
            return false;
        }
    }
    return false;
}

// The value of a named component in a SEQUENCE value's chain.
value_node* component_value(value_node* sequence, const char* name) {
    for (named_value* nv = sequence->payload[0].components; nv != nullptr; nv = nv->next)
        if (nv->component != nullptr && std::strcmp(component_name(nv->component), name) == 0)
            return nv->value;
    return nullptr;
}

// Rewrites an EXTERNAL value of the associated shape into the encoding shape.
void rewrite_external_value(substitution& s, value_node* value) {
    value_node* v = value_strip_refs(value);
    if (v == nullptr || (v->flags & VALUE_FLAG_DEFERRED) != 0 || !first_sight(s, v)) return;
    value_node* direct = nullptr;
    value_node* indirect = nullptr;
    value_node* descriptor = nullptr;
    value_node* data = nullptr;
    int32_t line = v->line;
    for (named_value* nv = v->payload[0].components; nv != nullptr; nv = nv->next) {
        const char* name = component_name(nv->component);
        if (std::strcmp(name, "identification") == 0) {
            value_node* choice = value_strip_refs(nv->value);
            if (choice == nullptr) continue;
            const char* alternative = component_name(choice->payload[1].component);
            value_node* chosen = choice->payload[0].value;
            if (std::strcmp(alternative, "syntax") == 0) {
                direct = chosen;
            } else if (std::strcmp(alternative, "presentation-context-id") == 0) {
                indirect = chosen;
            } else if (std::strcmp(alternative, "context-negotiation") == 0) {
                value_node* negotiation = value_strip_refs(chosen);
                if (negotiation != nullptr) {
                    indirect = component_value(negotiation, "presentation-context-id");
                    direct = component_value(negotiation, "transfer-syntax");
                }
            } else {
                report_error(ERROR_PLAIN, 0, line, "%s", msg::A0449E);
                return;
            }
        } else if (std::strcmp(name, "data-value-descriptor") == 0) {
            descriptor = nv->value;
        } else if (std::strcmp(name, "data-value") == 0) {
            data = nv->value;
        }
    }
    const encoding_parts& p = s.parts;
    named_value* chain = nullptr;
    if (data != nullptr && p.encoding != nullptr && p.octet_aligned != nullptr) {
        value_node* choice = new_value(p.encoding->type, nullptr);
        choice->line = line;
        choice->payload[0].value = data;
        choice->payload[1].component = p.octet_aligned;
        choice->payload[2].number32 = line;
        chain = new_named_value(choice, line, p.encoding, chain);
    }
    if (descriptor != nullptr && p.descriptor != nullptr) chain = new_named_value(descriptor, line, p.descriptor, chain);
    if (indirect != nullptr && p.indirect_reference != nullptr)
        chain = new_named_value(indirect, line, p.indirect_reference, chain);
    if (direct != nullptr) chain = new_named_value(direct, line, p.direct_reference, chain);
    v->payload[0].components = chain;
    v->type = s.encoding;
}

void rewrite_values_of(substitution& s, value_node* value, type_node* type, int depth);

// The component values of a SET, SEQUENCE, CHOICE or list value of the type, rewritten
// where their types reach the associated definition.
void rewrite_inner_values(substitution& s, value_node* value, type_node* type, int depth) {
    type_node* resolved = resolve_type(type);
    if (resolved == nullptr) return;
    switch (resolved->form) {
    case FORM_SEQUENCE:
    case FORM_SET:
        for (named_value* nv = value->payload[0].components; nv != nullptr; nv = nv->next)
            if (nv->component != nullptr) rewrite_values_of(s, nv->value, nv->component->type, depth + 1);
        break;
    case FORM_CHOICE:
        if (value->payload[1].component != nullptr)
            rewrite_values_of(s, value->payload[0].value, value->payload[1].component->type, depth + 1);
        break;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        for (list_cell* cell = value->payload[0].elements; cell != nullptr; cell = cell->next)
            rewrite_values_of(s, static_cast<value_node*>(cell->item), resolved->payload[0].type, depth + 1);
        break;
    default:
        break;
    }
}

void rewrite_values_of(substitution& s, value_node* value, type_node* type, int depth) {
    if (value == nullptr || type == nullptr || depth > DEPTH_LIMIT) return;
    if (reaches(type, s.associated)) {
        rewrite_external_value(s, value);
        return;
    }
    value_node* v = value_strip_refs(value);
    if (v == nullptr || (v->flags & VALUE_FLAG_DEFERRED) != 0 || !first_sight(s, v)) return;
    rewrite_inner_values(s, v, type, depth);
}

// The named constraint of a WITH COMPONENTS list with the name, or none.
named_constraint* named_item(named_constraint* first, const char* name) {
    for (named_constraint* item = first; item != nullptr; item = item->next)
        if (item->name != nullptr && std::strcmp(atom_text(item->name), name) == 0) return item;
    return nullptr;
}

named_constraint* new_item(const char* name, constraint_node* constraint, int32_t presence, named_constraint* next) {
    named_constraint* item = new_named_constraint();
    item->name = intern_name(name);
    item->constraint = constraint;
    item->presence = presence;
    item->next = next;
    return item;
}

// The inner WITH COMPONENT(S) items of a component constraint list (the first kind-6
// element), or none.
named_constraint* inner_items(constraint_node* list) {
    for (constraint_node* e = list; e != nullptr; e = e->next)
        if (e->kind == CONSTRAINT_WITH_COMPONENTS) return e->operand[0].named;
    return nullptr;
}

// Translates the items of a WITH COMPONENTS constraint on the associated shape into
// items on the encoding shape.
named_constraint* translate_items(named_constraint* items) {
    named_constraint* direct = nullptr;
    named_constraint* indirect = nullptr;
    named_constraint* result_tail = nullptr;
    named_constraint* identification = named_item(items, "identification");
    if (identification != nullptr) {
        named_constraint* alternatives = inner_items(identification->constraint);
        if (named_constraint* syntax = named_item(alternatives, "syntax"))
            direct = new_item("direct-reference", syntax->constraint, syntax->presence, nullptr);
        if (named_constraint* id = named_item(alternatives, "presentation-context-id"))
            indirect = new_item("indirect-reference", id->constraint, id->presence, nullptr);
        if (named_constraint* negotiation = named_item(alternatives, "context-negotiation")) {
            named_constraint* parts = inner_items(negotiation->constraint);
            if (named_constraint* transfer = named_item(parts, "transfer-syntax"))
                direct = new_item("direct-reference", transfer->constraint, transfer->presence, nullptr);
            if (named_constraint* id = named_item(parts, "presentation-context-id"))
                indirect = new_item("indirect-reference", id->constraint, id->presence, nullptr);
        }
    }
    named_constraint* head = nullptr;
    auto append = [&](named_constraint* item) {
        if (item == nullptr) return;
        item->next = nullptr;
        if (head == nullptr)
            head = item;
        else
            result_tail->next = item;
        result_tail = item;
    };
    append(direct);
    append(indirect);
    if (named_constraint* descriptor = named_item(items, "data-value-descriptor"))
        append(new_item("data-value-descriptor", descriptor->constraint, descriptor->presence, nullptr));
    if (named_constraint* data = named_item(items, "data-value")) {
        constraint_node* on_choice = new_constraint(CONSTRAINT_WITH_COMPONENTS);
        on_choice->operand[0].named = new_item("octet-aligned", data->constraint, data->presence, nullptr);
        append(new_item("encoding", on_choice, data->presence, nullptr));
    }
    return head;
}

// Rewrites (or, under -compat ignore1994ExternalConstr, drops) the WITH COMPONENTS
// elements of a constraint list on a retargeted type, nested lists included.
void rewrite_constraints(constraint_node** slot, int depth) {
    if (depth > DEPTH_LIMIT) return;
    bool drop = compat_flag_on(compat::ignore1994ExternalConstr);
    while (*slot != nullptr) {
        constraint_node* e = *slot;
        if (e->kind == CONSTRAINT_WITH_COMPONENTS) {
            if (drop) {
                *slot = e->next;
                continue;
            }
            e->operand[0].named = translate_items(e->operand[0].named);
        } else if (e->kind == CONSTRAINT_UNION || e->kind == CONSTRAINT_INTERSECTION ||
                   e->kind == CONSTRAINT_PARENTHESISED || e->kind == CONSTRAINT_EXCEPT ||
                   e->kind == CONSTRAINT_ALL_EXCEPT) {
            rewrite_constraints(&e->operand[0].element, depth + 1);
        } else if (e->kind == CONSTRAINT_EXTENSIBLE) {
            rewrite_constraints(&e->operand[0].element, depth + 1);
            rewrite_constraints(&e->operand[1].element, depth + 1);
        }
        slot = &e->next;
    }
}

void walk_type(substitution& s, type_node* t, int depth);

// A slot that holds the associated definition gets the encoding definition.
bool retarget_slot(substitution& s, type_node** slot) {
    if (*slot != s.associated) return false;
    *slot = s.encoding;
    return true;
}

void walk_components(substitution& s, component_record* first, int depth) {
    for (component_record* c = first; c != nullptr; c = c->next) {
        if (c->type == nullptr) continue;
        retarget_slot(s, &c->type);
        if (c->default_value != nullptr) rewrite_values_of(s, c->default_value, c->type, depth + 1);
        walk_type(s, c->type, depth + 1);
    }
}

void walk_type(substitution& s, type_node* t, int depth) {
    if (t == nullptr || depth > DEPTH_LIMIT || (t->flags2 & TYPE_FLAG2_BUILTIN) != 0) return;
    if (t == s.associated || t == s.encoding || !first_sight(s, t)) return;

    // The contained type of a contents constraint.
    for (constraint_node* e = t->form == FORM_CONSTRAINED ? t->payload[0].constraint : nullptr; e != nullptr;
         e = e->next) {
        if (e->kind != CONSTRAINT_CONTENTS || e->operand[0].type == nullptr) continue;
        if (!retarget_slot(s, &e->operand[0].type)) walk_type(s, e->operand[0].type, depth + 1);
    }

    bool retargeted = false;
    switch (t->form) {
    case FORM_EXTERNAL:
        retargeted = retarget_slot(s, &t->payload[0].type);
        break;
    case FORM_REFERENCE:
        retargeted = retarget_slot(s, &t->payload[1].type);
        if (retargeted && t->info != nullptr && s.encoding->info != nullptr) t->info->derived_from = s.encoding->info;
        break;
    case FORM_SELECTION:
    case FORM_TAGGED:
    case FORM_CONSTRAINED:
    case FORM_CLASS_FIELD_TYPE:
    case FORM_INSTANCE_OF:
        retargeted = retarget_slot(s, &t->payload[1].type);
        break;
    default:
        break;
    }
    if (t->form == FORM_CONSTRAINED && reaches(t->payload[1].type, s.encoding) &&
        (retargeted || reaches(t->payload[1].type, s.encoding)))
        rewrite_constraints(&t->payload[0].constraint, depth + 1);

    switch (t->form) {
    case FORM_SEQUENCE:
    case FORM_SET:
        walk_components(s, t->payload[0].component, depth);
        if (t->payload[3].component != t->payload[0].component) walk_components(s, t->payload[3].component, depth);
        break;
    case FORM_CHOICE:
    case FORM_CLASS:
        walk_components(s, t->payload[0].component, depth);
        break;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
    case FORM_PARAMETERIZED:
        retarget_slot(s, &t->payload[0].type);
        walk_type(s, t->payload[0].type, depth + 1);
        break;
    case FORM_REFERENCE:
    case FORM_SELECTION:
    case FORM_TAGGED:
    case FORM_CONSTRAINED:
    case FORM_VALUE_SET:
        walk_type(s, t->payload[1].type, depth + 1);
        break;
    case FORM_ENCODING_PREFIXED:
        retarget_slot(s, &t->payload[4].type);
        walk_type(s, t->payload[4].type, depth + 1);
        break;
    default:
        break;
    }
}

// Whether the assignment is the compiler's own assignment of the associated definition
// (the definition itself, or the built-in reference the working set lists it under). A
// specification's type defined as EXTERNAL is a reference to the same definition but is
// an assignment of its own: it stays, retargeted to the encoding definition.
bool is_associated_assignment(const substitution& s, type_node* type) {
    if (type == s.associated) return true;
    return type->form == FORM_REFERENCE && (type->flags2 & TYPE_FLAG2_BUILTIN) != 0 &&
           type->payload[1].type == s.associated;
}

void run_values(substitution& s, module_record* modules) {
    s.parts = parts_of(s.encoding);
    for (module_assignment* cell = modules->assignments; cell != nullptr; cell = cell->next) {
        if (!is_value_assignment(cell)) continue;
        value_node* value = static_cast<value_node*>(cell->binding->definition);
        type_node* type = value->type;
        if (type == nullptr) continue;
        if (reaches(type, s.associated)) {
            rewrite_external_value(s, value);
            if (type == s.associated || type->form == FORM_EXTERNAL) value->type = s.encoding;
        } else {
            rewrite_values_of(s, value, type, 0);
        }
        if (type->form != FORM_REFERENCE) walk_type(s, type, 0);
    }
}

void run_types(substitution& s, module_record* modules) {
    module_assignment** link = &modules->assignments;
    while (*link != nullptr) {
        module_assignment* cell = *link;
        if (is_type_assignment(cell)) {
            type_node* type = static_cast<type_node*>(cell->binding->definition);
            if (is_associated_assignment(s, type)) {
                *link = cell->next;
                continue;
            }
            walk_type(s, type, 0);
        }
        link = &cell->next;
    }
}

} // namespace

void substitute_in_values(module_record* modules, type_node* associated, type_node* encoding) {
    if (modules == nullptr || associated == nullptr || encoding == nullptr) return;
    substitution s;
    s.associated = associated;
    s.encoding = encoding;
    run_values(s, modules);
}

void substitute_in_types(module_record* modules, type_node* associated, type_node* encoding) {
    if (modules == nullptr || associated == nullptr || encoding == nullptr) return;
    substitution s;
    s.associated = associated;
    s.encoding = encoding;
    run_types(s, modules);
}

void substitute_external_types(module_record* modules) {
    const struct {
        type_node* associated;
        type_node* encoding;
        bool may_be_used;
    } variants[] = {{predefined_external, predefined_external_encoded, predefined_external_given},
                    {predefined_external_structure_objhandle, predefined_external_encoded_objhandle,
                     predefined_external_structure_objhandle_given}};
    for (const auto& variant : variants) {
        // Nothing changes where the associated definition is not used. It is used only where
        // it was handed out: the plain one by the parser for the EXTERNAL keyword, the
        // object-handle one by an OBJHANDLE directive. Without that, the walks over the whole
        // working set would find nothing.
        if (variant.associated == nullptr || variant.encoding == nullptr || !variant.may_be_used) continue;
        substitute_in_values(modules, variant.associated, variant.encoding);
        substitute_in_types(modules, variant.associated, variant.encoding);
    }
}
