// Open-type values and the values that component relation constraints relate. A value of
// an open type constrained by {ObjectSet}{@id} takes its actual type from the object of
// the set whose identifying field holds the value of the component @id names; without
// such a relation the type that the value's own notation ("Type : value") names is
// looked for among the objects of the set and the types generated for them.
#include "compiler/check/open_type_values.h"

#include <cctype>
#include <string>

#include "compiler/ast/class_syntax.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/constraint_element_checks.h"
#include "compiler/check/information_object_fields.h"
#include "compiler/check/member_checks.h"
#include "compiler/check/object_check_services.h"
#include "compiler/check/object_lookups.h"
#include "compiler/check/table_constraints.h"
#include "compiler/check/type_equality.h"
#include "compiler/check/value_equality.h"

open_type_context open_type_values = {};

namespace {

constexpr int CHAIN_LIMIT = 1024;

bool is_structure(const type_node* t) {
    return t != nullptr && (t->form == FORM_SEQUENCE || t->form == FORM_SET || t->form == FORM_CHOICE);
}

// A reference to a type of its own on the chain of tags and constrained types of a
// component's type, or none.
type_node* defined_reference_below(type_node* type) {
    type_node* t = type;
    for (int guard = 0; t != nullptr && guard < CHAIN_LIMIT; ++guard) {
        if (t->form == FORM_REFERENCE) return t;
        t = next_in_type_chain(t, false);
    }
    return nullptr;
}


// The first component relation (kind 14) or, failing that, table constraint (kind 13)
// on the chain of constrained types of the type.
constraint_node* table_element_of(type_node* type) {
    constraint_node* table = nullptr;
    type_node* t = type;
    for (int guard = 0; t != nullptr && guard < CHAIN_LIMIT; ++guard) {
        if (t->form == FORM_CONSTRAINED) {
            for (constraint_node* e = t->payload[0].constraint; e != nullptr; e = e->next) {
                if (e->kind == CONSTRAINT_COMPONENT_RELATION) return e;
                if (e->kind == CONSTRAINT_TABLE && table == nullptr) table = e;
            }
        }
        t = t->form == FORM_REFERENCE ? t->payload[1].type : next_in_type_chain(t, false);
    }
    return table;
}

// Whether a table or component relation constraint lies on the type's chain.
bool carries_table_constraint(type_node* type) {
    return table_element_of(type) != nullptr;
}

// The value that a chain of value references stands for, quietly (none when it ends in
// nothing or comes back on itself).
value_node* value_behind(value_node* value) {
    value_node* v = value;
    for (int guard = 0; v != nullptr && guard < CHAIN_LIMIT; ++guard) {
        if ((v->flags & VALUE_FLAG_DEFERRED) != 0) return nullptr;
        if (v->name == nullptr && (v->flags & VALUE_FLAG_IMPORTED) == 0) return v;
        value_node* next = v->payload[0].value;
        if (next == nullptr || next == v) return v;
        v = next;
    }
    return nullptr;
}

// The component value of a SEQUENCE or SET value for the component, or none.
value_node* component_value(value_node* structure, component_record* component) {
    for (named_value* c = structure->payload[0].components; c != nullptr; c = c->next) {
        if (c->component == component) return c->value;
        if (c->component != nullptr && component->name != nullptr && c->component->name == component->name)
            return c->value;
    }
    return nullptr;
}

// The objects of an object set, in order: the objects its elements name and those of the
// sets its contained subtypes name.
void collect_objects(type_node* set, std::vector<value_node*>& objects, std::vector<const type_node*>& open) {
    type_node* node = object_set_node(set);
    if (node == nullptr || open.size() >= size_t(CHAIN_LIMIT)) return;
    for (const type_node* t : open)
        if (t == node) return;
    open.push_back(node);
    std::vector<constraint_node*> pending{node->payload[0].constraint};
    while (!pending.empty()) {
        constraint_node* chain = pending.back();
        pending.pop_back();
        for (constraint_node* e = chain; e != nullptr; e = e->next) {
            switch (e->kind) {
            case CONSTRAINT_SINGLE_VALUE: {
                bool deferred = false;
                if (value_node* object = object_behind(e->operand[0].value, &deferred)) objects.push_back(object);
                break;
            }
            case CONSTRAINT_CONTAINED_SUBTYPE:
                collect_objects(e->operand[0].type, objects, open);
                break;
            case CONSTRAINT_UNION:
            case CONSTRAINT_INTERSECTION:
            case CONSTRAINT_PARENTHESISED:
                pending.push_back(e->operand[0].element);
                break;
            case CONSTRAINT_EXTENSIBLE:
                pending.push_back(e->operand[0].element);
                pending.push_back(e->operand[1].element);
                break;
            default:
                break;
            }
        }
    }
    open.pop_back();
}

// The type that an object's type field setting along the path holds, or none.
type_node* type_setting(value_node* object, const field_name_cell* path) {
    value_node* setting = object_field_path_lookup(path, object, false);
    return setting != nullptr ? setting->payload[0].type : nullptr;
}

// Whether two types are the same type: the same node after references to the same
// definition, or structurally equal.
bool same_type(type_node* a, type_node* b) {
    if (a == nullptr || b == nullptr) return false;
    if (a == b) return true;
    type_node* ra = resolve_type(a);
    type_node* rb = resolve_type(b);
    if (ra != nullptr && ra == rb) return true;
    return types_equal(a, b, true);
}

// The literal words of the class's defined syntax that stand right before the field,
// joined with hyphens; none when the class has no such phrase.
const char* phrase_before_field(type_node* class_type, const name_atom* field_name) {
    type_node* cls = resolve_type(class_type);
    if (cls == nullptr || cls->form != FORM_CLASS) return nullptr;
    // The items in order, groups opened in place.
    std::vector<const syntax_item*> items;
    std::vector<const syntax_item*> pending{static_cast<const syntax_item*>(cls->payload[2].syntax)};
    while (!pending.empty() && items.size() < size_t(CHAIN_LIMIT)) {
        const syntax_item* item = pending.back();
        pending.pop_back();
        if (item == nullptr) continue;
        if (item->next != nullptr) pending.push_back(item->next);
        if (item->kind == SYNTAX_OPTIONAL_GROUP)
            pending.push_back(item->datum.group);
        else
            items.push_back(item);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->kind != SYNTAX_FIELD_NAME || items[i]->datum.name != field_name) continue;
        size_t first = i;
        while (first > 0 && items[first - 1]->kind == SYNTAX_LITERAL)
            --first;
        if (first == i) return nullptr;
        return syntax_phrase_name(class_type, atom_text(items[first]->datum.name));
    }
    return nullptr;
}

// The name with its first letter upper-cased (unless -compat v4.2namesforopentypes).
std::string open_type_name(std::string text) {
    if (!text.empty() && !compat_flag_on(compat::v4_2namesforopentypes))
        text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// The type of the object of the set whose identifying fields hold the relation values,
// or none.
type_node* type_by_relation(constraint_node* relation, constraint_node* table, const char* name) {
    std::vector<relation_value> values;
    if (!collect_relation_values(relation, values, name)) return nullptr;
    std::vector<value_node*> objects;
    std::vector<const type_node*> open;
    collect_objects(table_type_of(table), objects, open);
    const field_name_cell* type_path = field_path_of_table(table);
    for (value_node* object : objects) {
        bool matches = true;
        size_t index = 0;
        for (at_notation* at = relation->operand[1].at_list; at != nullptr && matches; at = at->next, ++index) {
            const at_notation_target* target = at_notation_target_of(at);
            if (target == nullptr || target->field_type == nullptr || index >= values.size()) {
                matches = false;
                break;
            }
            const field_name_cell* id_path = static_cast<const field_name_cell*>(target->field_type->payload[3].word);
            value_node* id = object_field_path_lookup(id_path, object, false);
            matches = id != nullptr && values_equal(id, values[index].value);
        }
        if (matches) return type_setting(object, type_path);
    }
    return nullptr;
}

// The type the value's notation names, found through the table's object set.
type_node* type_by_name(type_node* named, constraint_node* table) {
    type_node* set = table_type_of(table);
    const field_name_cell* path = field_path_of_table(table);
    component_record* field = table_class_field(table);
    if (set == nullptr || path == nullptr) return nullptr;
    // 1. Among the objects of a set written out.
    std::vector<value_node*> objects;
    std::vector<const type_node*> open;
    collect_objects(set, objects, open);
    for (value_node* object : objects)
        if (type_node* held = type_setting(object, path); held != nullptr && same_type(held, named)) return held;
    // 2. A type generated for the set: "<set>-<phrase or category word>".
    type_node* set_node = object_set_node(set);
    type_node* class_type = set_node != nullptr ? set_node->payload[1].type : nullptr;
    const char* set_name = set->form == FORM_REFERENCE ? atom_text(set->payload[0].name) : "";
    if (*set_name != '\0') {
        std::vector<std::string> words;
        if (const char* phrase = field != nullptr ? phrase_before_field(class_type, field->name) : nullptr)
            words.emplace_back(phrase);
        if (const char* category = object_check_services.type_category_word(named)) words.emplace_back(category);
        for (const std::string& word : words) {
            std::string text = open_type_name(std::string(set_name) + "-" + word);
            name_binding* binding = find_binding(intern_name(text.c_str()), BIND_TYPEREFERENCE);
            type_node* bound = binding != nullptr ? static_cast<type_node*>(binding->definition) : nullptr;
            if (bound != nullptr && types_equal(bound, named, true)) return bound;
        }
    }
    // 3. The DEFAULT setting of the class's type field.
    if (!compat_flag_on(compat::noPdusForDefaultSettingsOfTypeFields) && field != nullptr &&
        field->default_value != nullptr) {
        type_node* held = field->default_value->payload[0].type;
        if (held != nullptr && types_equal(held, named, true)) return held;
    }
    return nullptr;
}

} // namespace

component_record* resolve_at_notation(const at_name_cell* names, component_record* components, bool report) {
    component_record* found = nullptr;
    int steps = 0;
    for (const at_name_cell* cell = names; cell != nullptr && steps < CHAIN_LIMIT; cell = cell->next, ++steps) {
        found = find_component(cell->name, components);
        if (found == nullptr) {
            if (report) report_error(ERROR_PLAIN, 0, checker.line, msg::A0461E, atom_text(cell->name));
            return nullptr;
        }
        if (cell->next == nullptr) break;
        if (type_node* reference = defined_reference_below(found->type); reference != nullptr && report)
            report_warning(0, checker.line, msg::A0208W, atom_text(cell->name), atom_text(reference->payload[0].name));
        type_node* inner = resolve_type(found->type);
        if (!is_structure(inner)) {
            if (report) report_error(ERROR_PLAIN, 0, checker.line, msg::A0462E, atom_text(cell->name));
            return nullptr;
        }
        components = inner->payload[0].component;
    }
    if (found != nullptr && report && !carries_table_constraint(found->type))
        report_warning(0, checker.line, msg::A0239W, atom_text(found->name));
    return found;
}

bool collect_relation_values(constraint_node* relation, std::vector<relation_value>& out, const char* name) {
    if (relation == nullptr || relation->kind != CONSTRAINT_COMPONENT_RELATION) return false;
    if (open_type_values.enclosing_value == nullptr || open_type_values.components == nullptr) return false;
    if (name == nullptr) name = "";
    const char* reference = checker.assignment_name != nullptr ? checker.assignment_name : "";
    int count = 0;
    for (at_notation* at = relation->operand[1].at_list; at != nullptr && count < CHAIN_LIMIT; at = at->next, ++count) {
        value_node* value = value_behind(open_type_values.enclosing_value);
        component_record* components = open_type_values.components;
        component_record* component = nullptr;
        int steps = 0;
        for (const at_name_cell* cell = at->names; cell != nullptr && steps < CHAIN_LIMIT; cell = cell->next, ++steps) {
            component = find_component(cell->name, components);
            if (component == nullptr || value == nullptr) return false;
            type_node* holder = resolve_type(value->type);
            value_node* next = nullptr;
            if (holder == nullptr) return false;
            if (holder->form == FORM_SEQUENCE || holder->form == FORM_SET) {
                next = component_value(value, component);
            } else if (holder->form == FORM_CHOICE) {
                component_record* chosen = value->payload[1].component;
                if (chosen == component ||
                    (chosen != nullptr && chosen->name != nullptr && chosen->name == component->name))
                    next = value->payload[0].value;
                else
                    return false; // another alternative was chosen: nothing to relate
            } else {
                report_error(ERROR_PLAIN, 0, checker.line, msg::A0992E, name);
                return false;
            }
            if (next == nullptr) {
                if ((component->flags & COMPONENT_OPTIONAL) == 0)
                    report_error(ERROR_PLAIN, 0, checker.line, msg::A0991E, atom_text(component->name), name,
                                 reference);
                return false;
            }
            value = value_behind(next);
            if (cell->next != nullptr) {
                type_node* inner = resolve_type(component->type);
                if (!is_structure(inner)) {
                    report_error(ERROR_FATAL, 0, checker.line, msg::A0992E, name);
                    return false;
                }
                components = inner->payload[0].component;
            }
        }
        if (component == nullptr || value == nullptr) return false;
        out.push_back(relation_value{component, value});
    }
    return true;
}

type_node* resolve_open_type_value(value_node* value, type_node* governing) {
    if (governing == nullptr) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::C0473E, "OpenType");
        return nullptr;
    }
    if (value == nullptr) return nullptr;
    type_node* named = value->type != nullptr && value->type != governing &&
                               !type_is_open_type(value->type)
                           ? value->type
                           : nullptr;
    constraint_node* element = table_element_of(governing);
    constraint_node* table = element != nullptr && element->kind == CONSTRAINT_COMPONENT_RELATION
                                 ? element->operand[0].element
                                 : element;
    const char* name = checker.assignment_name != nullptr ? checker.assignment_name : "";
    if (element != nullptr && element->kind == CONSTRAINT_COMPONENT_RELATION && table_type_of(table) != nullptr)
        if (type_node* found = type_by_relation(element, table, name)) return found;
    if (named == nullptr) return nullptr;
    if (table != nullptr && table_type_of(table) != nullptr)
        if (type_node* found = type_by_name(named, table)) return found;
    if (resolve_type(named) != nullptr) return named;
    // A type that is not known yet becomes a PDU of its own, named after the assignment.
    const char* saved = checker.assignment_name;
    const char* upper = dupstr(open_type_name(saved != nullptr ? saved : "").c_str());
    checker.assignment_name = upper;
    type_node* wrapper = nullptr;
    try {
        wrapper = type_for_value(named, upper);
    } catch (...) {
        checker.assignment_name = saved;
        throw;
    }
    checker.assignment_name = saved;
    if (wrapper != nullptr) value->type = wrapper;
    return wrapper;
}

void open_type_values_reset() {
    open_type_values = open_type_context{};
    table_constraints_reset();
}
