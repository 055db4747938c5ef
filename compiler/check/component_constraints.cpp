// The constraint elements that speak about the structure of a type rather than its
// values: WITH COMPONENTS on SEQUENCE, SET and CHOICE types (components found by name,
// their presence rules, their inner value constraints), contents constraints on BIT
// STRING and OCTET STRING (the contained type and the representation it leaves), the
// value sets given for value-set dummy parameters, and the private copies of type trees.
#include "compiler/check/component_constraints.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/encoding_oids.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/constraint_element_checks.h"
#include "compiler/check/object_check_services.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/type_check.h"
#include "compiler/parse/parameterized_assignments.h"

namespace {

constexpr int CHAIN_LIMIT = 1024;

const char* text_or_empty(const char* text) {
    return text != nullptr ? text : "";
}

// Mandatory (neither OPTIONAL nor DEFAULT) or with a DEFAULT value: the components whose
// presence WITH COMPONENTS may not take away.
bool presence_is_fixed(const component_record* c) {
    return (c->flags & COMPONENT_OPTIONAL) == 0 || c->default_value != nullptr;
}

// The attribute record along the chain of a component's type (the first one met).
type_info* record_along(type_node* type) {
    type_node* t = type;
    for (int guard = 0; t != nullptr && guard < CHAIN_LIMIT; ++guard) {
        if (t->info != nullptr) return t->info;
        if (t->form != FORM_REFERENCE && t->form != FORM_TAGGED && t->form != FORM_CONSTRAINED) break;
        t = t->payload[1].type;
    }
    return nullptr;
}

// The time components of a DURATION value, in the order of the structure.
constexpr int TIME_COMPONENTS[] = {DURATION_YEARS, DURATION_MONTHS, DURATION_WEEKS, DURATION_DAYS,
                                   DURATION_HOURS, DURATION_MINUTES, DURATION_SECONDS};

bool is_duration_list(const component_record* components) {
    return components != nullptr && components == duration_components[DURATION_YEARS];
}

// The presence rules of a duration subtype: some time component must stay possibly
// present, and a present weeks component excludes the other time components.
void check_duration_presence(const std::vector<const named_constraint*>& by_component,
                             const component_record* components, bool full, const char* name) {
    bool possibly_present = false;
    bool weeks_present = false;
    bool other_present = false;
    for (int index : TIME_COMPONENTS) {
        const component_record* c = duration_components[index];
        size_t position = 0;
        for (const component_record* k = components; k != nullptr && k != c; k = k->next)
            ++position;
        const named_constraint* item = position < by_component.size() ? by_component[position] : nullptr;
        int32_t presence = item != nullptr ? item->presence : PRESENCE_NONE;
        bool absent = item != nullptr ? presence == PRESENCE_ABSENT : full;
        if (!absent) possibly_present = true;
        if (presence == PRESENCE_PRESENT) {
            if (index == DURATION_WEEKS)
                weeks_present = true;
            else
                other_present = true;
        }
    }
    if (!possibly_present) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A1237E, name);
        return;
    }
    if (weeks_present && other_present) report_error(ERROR_PLAIN, 0, checker.line, msg::A1238E, name);
}

// --- Copies of type trees ------------------------------------------------------------------

struct tree_copy {
    std::unordered_map<const type_node*, type_node*> made;
    int depth = 0;
};

type_node* copy_tree(tree_copy& copy, type_node* type);

component_record* copy_components(tree_copy& copy, component_record* list) {
    component_record* first = nullptr;
    component_record** tail = &first;
    int count = 0;
    for (component_record* c = list; c != nullptr && count < 65536; c = c->next, ++count) {
        component_record* made = new_record<component_record>();
        *made = *c;
        made->next = nullptr;
        made->type = copy_tree(copy, c->type);
        *tail = made;
        tail = &made->next;
    }
    return first;
}

type_node* copy_tree(tree_copy& copy, type_node* type) {
    if (type == nullptr) return nullptr;
    auto found = copy.made.find(type);
    if (found != copy.made.end()) return found->second;
    if (copy.depth >= CHAIN_LIMIT || (type->flags2 & TYPE_FLAG2_BUILTIN) != 0) return type;
    ++copy.depth;
    type_node* node = new_record<type_node>();
    *node = *type;
    node->visit = VISIT_IDLE;
    copy.made[type] = node;
    if (type->info != nullptr) node->info = derive_type_attributes(type->info, type->tags, node);
    switch (type->form) {
    case FORM_REFERENCE:
    case FORM_TAGGED:
    case FORM_CONSTRAINED:
        node->payload[1].type = copy_tree(copy, type->payload[1].type);
        break;
    case FORM_ENCODING_PREFIXED:
        node->payload[4].type = copy_tree(copy, type->payload[4].type);
        break;
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE: {
        component_record* written = type->payload[0].component;
        component_record* expanded = type->payload[3].component;
        node->payload[0].component = copy_components(copy, written);
        node->payload[3].component =
            expanded == written ? node->payload[0].component : copy_components(copy, expanded);
        break;
    }
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        node->payload[0].type = copy_tree(copy, type->payload[0].type);
        break;
    case FORM_EXTERNAL:
        // The built-in encoding structure is copied for this type alone and checked.
        if (predefined_external_structure != nullptr) {
            type_node* structure = copy_tree(copy, predefined_external_structure);
            check_type(structure, "EXTERNAL", false);
            node->payload[0].type = structure;
        }
        break;
    default:
        break;
    }
    // The copy stands for itself where the original did, and for the copy of the type
    // the original was resolved to.
    if (type->resolved == type) {
        node->resolved = node;
    } else if (type->resolved != nullptr) {
        auto resolved = copy.made.find(type->resolved);
        node->resolved = resolved != copy.made.end() ? resolved->second : type->resolved;
    }
    --copy.depth;
    return node;
}

// --- Contents constraints ------------------------------------------------------------------

// The type a contents constraint constrains: the constrained type's parent, taken through
// an ENCODABLE open-type wrapper to the type it holds.
type_node* contents_subject(type_node* type) {
    type_node* parent = type->form == FORM_CONSTRAINED ? type->payload[1].type : type;
    type_node* resolved = parent != nullptr ? resolve_type(parent) : nullptr;
    if (resolved != nullptr && resolved->form == FORM_OPEN_TYPE && resolved->payload[0].type != nullptr)
        resolved = resolve_type(resolved->payload[0].type);
    return resolved;
}

// The contained type's PDU mark: off with NOPDU written on it.
bool marked_no_pdu(type_node* type) {
    type_info* info = record_along(type);
    return info != nullptr && (info->explicit_directives[0] & DIR1_PDU) != 0 && (info->directives[0] & DIR1_PDU) == 0;
}

// The representation directives that a BIT STRING or OCTET STRING with a contents
// constraint cannot have, with their names.
struct removed_directive {
    uint32_t bit;
    const char* name;
};
constexpr removed_directive REMOVED_DIRECTIVES[] = {
    {DIR1_LINKED, "LINKED"},
    {DIR1_DLINKED, "DLINKED"},
    {DIR1_VARYING, "VARYING"},
    {DIR1_PADDED, "PADDED"},
};

// The value set node that an actual parameter stands for (through references), or none.
type_node* value_set_behind(type_node* type) {
    type_node* t = type;
    for (int guard = 0; t != nullptr && guard < CHAIN_LIMIT; ++guard) {
        if (t->form == FORM_VALUE_SET) return t;
        if (t->form != FORM_REFERENCE) return nullptr;
        t = t->payload[1].type;
    }
    return nullptr;
}

// The first node that is not a reference.
type_node* below_references(type_node* type) {
    type_node* t = type;
    for (int guard = 0; t != nullptr && t->form == FORM_REFERENCE && guard < CHAIN_LIMIT; ++guard) {
        if (t->payload[1].type == nullptr) return t;
        t = t->payload[1].type;
    }
    return t;
}

// The type of a value set given by its constraint: a contained subtype's type (unless
// `keep_subtype` is off), or that of the root's (else the additions') contained subtype
// of an extensible constraint; none for any other constraint.
type_node* value_set_type(type_node* set, bool take_subtype) {
    constraint_node* c = set->payload[0].constraint;
    if (c == nullptr) return nullptr;
    if (c->kind == CONSTRAINT_CONTAINED_SUBTYPE) return take_subtype ? c->operand[0].type : nullptr;
    if (c->kind == CONSTRAINT_EXTENSIBLE) {
        constraint_node* part = c->operand[0].element != nullptr ? c->operand[0].element : c->operand[1].element;
        if (part != nullptr && part->kind == CONSTRAINT_CONTAINED_SUBTYPE) return part->operand[0].type;
    }
    return nullptr;
}

} // namespace

// --- WITH COMPONENTS ---------------------------------------------------------------------------

void check_with_components(type_node* type, uint32_t flags, named_constraint* items, component_record* components,
                           const char* name, bool ordered, type_node* governing, type_node* owner) {
    (void)type;
    (void)governing;
    (void)owner;
    name = text_or_empty(name);
    const bool duration = is_duration_list(components);
    const bool full = (flags & WITH_COMPONENTS_FULL) != 0;
    const bool strict_order = ordered && flag_explicit(flag::syntax2008) && !flag_on(flag::syntax2008);
    std::vector<const named_constraint*> by_component;
    for (component_record* c = components; c != nullptr && by_component.size() < 65536; c = c->next)
        by_component.push_back(nullptr);
    component_record* cursor = components;
    int count = 0;
    for (named_constraint* item = items; item != nullptr && count < 65536; item = item->next, ++count) {
        if (item->name == nullptr) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0058E, name);
            return;
        }
        component_record* found = nullptr;
        for (component_record* c = cursor; c != nullptr; c = c->next) {
            if (c->name == item->name) {
                found = c;
                break;
            }
            if (strict_order && (c->flags & COMPONENT_OPTIONAL) == 0) {
                report_error(ERROR_PLAIN, 0, checker.line, msg::A0060E, name, atom_text(item->name));
                return;
            }
        }
        if (found == nullptr) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0059E, atom_text(item->name), name);
            return;
        }
        cursor = found->next;
        size_t position = 0;
        for (component_record* c = components; c != found; c = c->next)
            ++position;
        if (position < by_component.size()) by_component[position] = item;

        const char* component_name = atom_text(found->name);
        if (presence_is_fixed(found)) {
            if (item->presence == PRESENCE_ABSENT || item->presence == PRESENCE_OPTIONAL) {
                const char* what = item->presence == PRESENCE_ABSENT ? "absence" : "optional";
                if (found->default_value == nullptr || flag_on(flag::designerWarnings)) {
                    report_error(ERROR_PLAIN, 0, checker.line, msg::A0061E, name, component_name, what);
                    return;
                }
                report_warning(0, checker.line, msg::A0420W, name, what, component_name);
            } else if (item->presence == PRESENCE_PRESENT) {
                report_warning(0, checker.line, msg::A0062W, name, component_name);
            }
        }
        type_info* record = record_along(found->type);
        if (record != nullptr && (record->directives[0] & DIR1_USERFIELD) != 0) {
            item->later_6 = 1;
            continue;
        }
        if (found->type == nullptr || resolve_type(found->type) == nullptr) {
            item->later_4 = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(item->later_4) |
                                                    NAMED_CONSTRAINT_UNRESOLVED);
            continue;
        }
        if (item->presence == PRESENCE_ABSENT || item->constraint == nullptr) continue;
        if (record != nullptr && (record->directives[0] & DIR1_ENCODABLE) != 0) {
            report_warning(0, checker.line, msg::C0494W, name, component_name);
            item->constraint = nullptr;
            continue;
        }
        // The value constraint is checked on a throwaway copy of the component type's
        // record, so a contents constraint in it leaves the shared component type as it is.
        bool user = false;
        for (constraint_node* e = item->constraint; e != nullptr; e = e->next)
            check_constraint_element_plain(nullptr, e, name, found->type, &user);
    }
    if (duration) check_duration_presence(by_component, components, full, name);
}

void check_set_with_components(constraint_node* element, component_record* components, const char* name,
                               bool full_specification, type_node* governing, int32_t owner_form) {
    name = text_or_empty(name);
    size_t count = 0;
    for (component_record* c = components; c != nullptr && count < 65536; c = c->next)
        ++count;
    std::vector<unsigned char> seen(count + 1, 0);
    check_with_components_items(element->operand[0].named, components, name, seen.data(), owner_form, false,
                                governing, nullptr);
    if (owner_form != FORM_SET || !full_specification) return;
    size_t position = 0;
    for (component_record* c = components; c != nullptr && position < count; c = c->next, ++position) {
        if (seen[position] != 0 || (c->flags & COMPONENT_OPTIONAL) != 0) continue;
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0046E, name, atom_text(c->name));
    }
}

// --- Contents constraints ------------------------------------------------------------------

contents_record* contents_record_of(const type_info* info) {
    return info != nullptr ? static_cast<contents_record*>(info->contents) : nullptr;
}

int check_contents_constraint(type_node* type, constraint_node* element, const char* name) {
    name = text_or_empty(name);
    const int32_t errors_before = counters.error_count;
    type_node* subject = contents_subject(type);
    bool fits = subject != nullptr &&
                (subject->form == FORM_OCTET_STRING ||
                 (subject->form == FORM_BIT_STRING && subject->payload[0].named_numbers == nullptr));
    if (!fits) report_error(ERROR_PLAIN, 0, checker.line, msg::A0677E, name);

    type_node* governing = element->operand[2].type;
    if (governing != nullptr) check_type(governing, name, false);

    type_node* contained = element->operand[0].type;
    uint32_t flags = 0;
    if (contained != nullptr) {
        const char* contained_name = "the Type specified in the ContentsConstraint";
        if (contained->form == FORM_CONSTRAINED && contained->payload[1].type != nullptr)
            check_type(contained->payload[1].type, contained_name, false);
        if (check_type(contained, contained_name, false) == nullptr) return 0;
        object_check_services.apply_representation_defaults(contained, contained_name, false);
        flags |= CONTENTS_CHECKED;
        type_node* candidate = type_for_value(contained, nullptr);
        if (candidate == nullptr) candidate = contained;
        bool automatic = true;
        bool option_given = flag_explicit(flag::pdusforcontainingtypes);
        if ((marked_no_pdu(contained) && !option_given) || (option_given && !flag_on(flag::pdusforcontainingtypes))) {
            report_warning(0, checker.line, msg::C0595W, name);
            automatic = false;
        } else if (type->info != nullptr && (type->info->directives[1] & DIR2_NO_CONSTRAIN) != 0) {
            automatic = false;
        }
        if (candidate->info != nullptr) {
            if (automatic) {
                candidate->info->directives[0] |= DIR1_PDU;
                candidate->info->alternate_directives[0] |= DIR1_PDU;
                if (candidate != contained) candidate->info->relation_word |= TYPE_RELATION_CONTAINED;
            } else {
                candidate->info->directives[0] &= ~DIR1_PDU;
                candidate->info->alternate_directives[0] &= ~DIR1_PDU;
                candidate->flags &= ~TYPE_FLAG_REFERENCE;
            }
        }
        if (automatic) flags |= CONTENTS_AUTOMATIC;
        element->operand[0].type = candidate;
        contained = candidate;
    }
    encoding_oid* rule = nullptr;
    if (element->operand[1].value != nullptr) {
        object_check_services.check_value(&element->operand[1].value, predefined_object_identifier, false, name);
        rule = object_check_services.check_encoded_by(element, name, true);
    }

    type_info* info = type->info;
    if (info == nullptr) return 0;
    if (counters.error_count == errors_before) {
        if (contents_record_of(info) != nullptr && name[0] != '(')
            report_error(ERROR_PLAIN, 0, checker.line, msg::A1214E, name);
        contents_record* record = new_record<contents_record>();
        record->contained = contained;
        record->governing = governing;
        record->encoding_rule = rule;
        record->flags = flags;
        info->contents = record;
    }
    int removed = 0;
    for (const removed_directive& d : REMOVED_DIRECTIVES) {
        if ((info->directives[0] & d.bit) == 0) continue;
        if ((info->explicit_directives[0] & d.bit) != 0) report_warning(0, checker.line, msg::C0696W, d.name);
        info->directives[0] &= ~d.bit;
        info->explicit_directives[0] &= ~d.bit;
        if (d.bit == DIR1_VARYING || d.bit == DIR1_PADDED) info->directives[0] |= DIR1_UNBOUNDED;
        removed = 1;
    }
    return removed;
}

// --- Value sets of value-set dummy parameters ---------------------------------------------------

const char* first_unmapped_value(type_info* actual, type_info* governor, int32_t form) {
    if (actual == nullptr || governor == nullptr) return nullptr;
    range_cell* values = actual->full_values != nullptr ? actual->full_values : actual->root_values;
    range_cell* permitted = governor->full_values != nullptr ? governor->full_values : governor->root_values;
    if (values == nullptr || permitted == nullptr || range_is_marker(values)) return nullptr;
    if (form == FORM_INTEGER) {
        // The lowest value of the actual set that the governor's set leaves out.
        range_cell* left = range_list_copy(values);
        range_list_subtract(&left, permitted);
        if (left == nullptr || range_is_marker(left)) return nullptr;
        num_value* lowest = nullptr;
        num_value* highest = nullptr;
        int_ranges_bounds(left, &lowest, &highest);
        if (lowest == nullptr) return nullptr;
        return dupstr((std::string("'") + num_to_text(lowest) + "'").c_str());
    }
    if (form != FORM_REAL && form != FORM_ENUMERATED) return nullptr;
    char* text = illegal_subset_value(values, permitted, form, false);
    return text != nullptr && *text != '\0' ? text : nullptr;
}

void check_parameter_governor(actual_parameter* actual, dummy_parameter* dummy, const char* type_name,
                              const char* instance_name) {
    if (actual == nullptr || dummy == nullptr || actual->kind != ACTUAL_TYPE) return;
    type_node* set = value_set_behind(actual->type);
    type_node* governor = dummy->governor;
    if (set == nullptr || governor == nullptr) return;
    type_node* set_type = value_set_type(set, governor->form != FORM_DUMMY_REFERENCE);
    if (set_type == nullptr) return;
    const char* actual_name =
        actual->type->form == FORM_REFERENCE ? atom_text(actual->type->payload[0].name) : "inline";
    const char* governor_name = governor->form == FORM_REFERENCE ? atom_text(governor->payload[0].name) : "inline";
    const char* dummy_name = atom_text(dummy->name);
    type_name = text_or_empty(type_name);
    instance_name = text_or_empty(instance_name);
    type_node* actual_type = below_references(set_type);
    type_node* governor_type = below_references(governor);
    type_node* governor_class = resolve_type(governor);
    if (governor_class != nullptr && governor_class->form == FORM_CLASS) {
        // A set of objects for a class governor: the set must hold objects of that class.
        type_node* set_node = resolve_type(set_type);
        type_node* set_class = set_node != nullptr && set_node->form == FORM_VALUE_SET
                                   ? resolve_type(set_node->payload[1].type)
                                   : set_node;
        if (set_class != nullptr && set_class->form == FORM_CLASS && set_class != governor_class)
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0998E, governor_name, dummy_name, actual_name,
                         instance_name, type_name);
        return;
    }
    if (!object_check_services.types_compatible(actual_type, governor_type, false)) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0998E, governor_name, dummy_name, actual_name,
                     instance_name, type_name);
        return;
    }
    // A governor that is itself a set of values: every value of the actual must be one.
    type_info* governor_info = check_type(governor, governor_name, false);
    type_info* actual_info = check_type(set_type, actual_name, false);
    if (governor_info == nullptr || actual_info == nullptr) return;
    if (governor_info->root_values == nullptr && governor_info->full_values == nullptr) return;
    type_node* base = resolve_type(governor);
    if (base == nullptr) return;
    if (const char* value = first_unmapped_value(actual_info, governor_info, base->form))
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0999E, value, actual_name, dummy_name, instance_name,
                     type_name);
}

// --- Small services ------------------------------------------------------------------------------

void push_marked_directive_element(type_node* holder) {
    if (holder == nullptr || holder->form != FORM_CONSTRAINED) return;
    constraint_node* element = new_constraint(CONSTRAINT_DIRECTIVES);
    element->operand[1].directive_word = DIR2_NO_CONSTRAIN;
    element->directive.given[1] = DIR2_NO_CONSTRAIN;
    element->next = holder->payload[0].constraint;
    holder->payload[0].constraint = element;
}

type_node* copy_type_tree(type_node* type) {
    tree_copy copy;
    return copy_tree(copy, type);
}
