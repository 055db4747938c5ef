// The constraint element checks that look into components and classes: the items of
// WITH COMPONENTS (names, presence and value constraints), the class of the object set
// of a table constraint, and the WITH COMPONENTS of a TIME type rewritten as an inner
// subtype of the DURATION-EQUIVALENT structure.
#include <string>
#include <vector>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/constraint_element_checks.h"
#include "compiler/check/constraint_state.h"
#include "compiler/check/object_lookups.h"

namespace {

// The component of the list named by the atom and its 0-based position, or none.
component_record* component_named(component_record* list, const name_atom* name, int32_t* position) {
    int32_t index = 0;
    for (component_record* c = list; c != nullptr; c = c->next, ++index)
        if (c->name == name) {
            *position = index;
            return c;
        }
    return nullptr;
}

// The directive word 1 of a component's type record (0 without one).
uint32_t component_directives(component_record* component) {
    type_node* t = component->type;
    for (int guard = 0; t != nullptr && guard < 10000; ++guard) {
        if (t->info != nullptr) return t->info->directives[0];
        if (t->form != FORM_REFERENCE && t->form != FORM_TAGGED && t->form != FORM_CONSTRAINED) break;
        t = t->payload[1].type;
    }
    return 0;
}

// The class that a value set of objects or a Class.&field type is of, resolved.
type_node* class_of(type_node* type) {
    if (type_node* set = object_set_node(type)) {
        type_node* c = resolve_type(set->payload[1].type);
        return c != nullptr && c->form == FORM_CLASS ? c : nullptr;
    }
    type_node* base = type != nullptr ? resolve_type_keep_field_types(type) : nullptr;
    if (base == nullptr) return nullptr;
    if (base->form == FORM_VALUE_SET || base->form == FORM_CLASS_FIELD_TYPE) {
        type_node* c = base->form == FORM_VALUE_SET ? base->payload[1].type : base->payload[0].type;
        return c != nullptr ? resolve_type(c) : nullptr;
    }
    return base->form == FORM_CLASS ? base : nullptr;
}

// The name of the class for messages: the last reference that led to it.
const char* class_name(type_node* type) {
    if (type_node* set = object_set_node(type)) return type_name_for_messages(set->payload[1].type);
    type_node* base = type != nullptr ? resolve_type_keep_field_types(type) : nullptr;
    if (base == nullptr) return "";
    type_node* c = base->form == FORM_VALUE_SET ? base->payload[1].type
                   : base->form == FORM_CLASS_FIELD_TYPE ? base->payload[0].type
                                                         : type;
    return c != nullptr ? type_name_for_messages(c) : "";
}

} // namespace

void check_with_components_items(named_constraint* items, component_record* components, const char* name,
                                 unsigned char* seen, int form, bool choice_present, type_node* governing,
                                 type_node* type) {
    (void)governing;
    (void)type;
    std::vector<named_constraint*> order;
    for (named_constraint* item = items; item != nullptr; item = item->next)
        order.push_back(item);
    bool present_seen = choice_present;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        named_constraint* item = *it;
        if (item->name == nullptr) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0058E, name);
            continue;
        }
        int32_t position = 0;
        component_record* component = component_named(components, item->name, &position);
        if (component == nullptr) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0063E, name, atom_text(item->name));
            continue;
        }
        if (seen != nullptr) seen[position] = 1;
        bool mandatory = !(component->flags & COMPONENT_OPTIONAL) || component->default_value != nullptr;
        if (form == FORM_SET && mandatory) {
            if (item->presence == PRESENCE_ABSENT || item->presence == PRESENCE_OPTIONAL) {
                const char* what = item->presence == PRESENCE_ABSENT ? "absence" : "optional";
                if (component->default_value == nullptr || flag_on(flag::designerWarnings))
                    report_error(ERROR_PLAIN, 0, checker.line, msg::A0061E, name, atom_text(component->name), what);
                else
                    report_warning(0, checker.line, msg::A0420W, name, what, atom_text(component->name));
            } else if (item->presence == PRESENCE_PRESENT) {
                report_warning(0, checker.line, msg::A0062W, name, atom_text(component->name));
            }
        }
        if (form == FORM_CHOICE && item->presence == PRESENCE_PRESENT) {
            if (present_seen)
                report_error(ERROR_PLAIN, 0, checker.line, msg::A0431E, name, atom_text(component->name));
            present_seen = true;
        }
        if (item->presence == PRESENCE_ABSENT || item->constraint == nullptr) continue;
        if (component_directives(component) & DIRECTIVE1_ENCODABLE) {
            report_warning(0, checker.line, msg::C0494W, name, atom_text(component->name));
            item->constraint = nullptr;
            continue;
        }
        bool user = false;
        for (constraint_node* e = item->constraint; e != nullptr; e = e->next)
            check_constraint_element_plain(nullptr, e, name, component->type, &user);
    }
}

bool check_table_class(type_node* object_set, type_node* class_field_type) {
    type_node* set_class = class_of(object_set);
    type_node* field_class = class_of(class_field_type);
    if (set_class == nullptr || field_class == nullptr || set_class == field_class) return true;
    const char* set_name = class_name(object_set);
    const char* field_name = class_name(class_field_type);
    bool same_name = std::string(set_name) == field_name && set_class->module == field_class->module;
    if (same_name) return true;
    report_error(ERROR_PLAIN, 0, checker.line, msg::A0875E, field_name, set_name);
    return false;
}

void rewrite_duration_components(constraint_node* element) {
    if (predefined_duration_equivalent == nullptr) make_duration_type();
    constraint_node* components = new_constraint(CONSTRAINT_WITH_COMPONENTS);
    components->operand[0].named = element->operand[0].named;
    components->operand[1].full_specification = element->operand[1].full_specification;
    type_node* constrained = new_type(FORM_CONSTRAINED);
    constrained->payload[0].constraint = components;
    constrained->payload[1].type = predefined_duration_equivalent;
    element->kind = CONSTRAINT_CONTAINED_SUBTYPE;
    element->operand[0].type = constrained;
    element->operand[1].word = nullptr;
    constraint_state.except_depth = 0;
}
