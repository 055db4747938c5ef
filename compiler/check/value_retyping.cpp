// Values written for one type and used for another: whether a value must be copied to
// stand for the other type (value_needs_retyping), the copy re-targeted to the type's
// components (copy_value_for_type), and the binding of component values to the
// components of their own type (retype_component_values).
//
// Values are followed through value references quietly (the value checks report broken
// references); every walk is bounded in depth and stops at a value it is already inside.
#include <cstdio>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/check/check_marks.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/recursive_types.h"
#include "compiler/check/tree_lookups.h"
#include "compiler/check/type_targets.h"

namespace {

// The deepest nesting of values that the walks of this file enter; deeper values are
// left as they are (the value checks bound their own walks).
constexpr int32_t VALUE_DEPTH_LIMIT = 1024;
// Most value references followed in one chain.
constexpr int32_t CHAIN_LIMIT = 4096;

// Whether a named value is a named-number or enumeration entry, which holds its number
// and stands for itself.
bool is_number_entry(const value_node* value) {
    return (value->flags & (VALUE_FLAG_ASSIGNED | VALUE_FLAG_IMPORTED)) == 0 && value->type == predefined_integer;
}

// The value that a chain of value references stands for: a named-number or enumeration
// entry stands for itself; none when the chain ends at a reference without a value, a
// value whose text was set aside, or comes back on itself.
value_node* followed(value_node* value) {
    // A value whose text is still set aside has no parts to compare (its payloads hold the
    // saved text's position).
    if (value != nullptr && (value->flags & VALUE_FLAG_DEFERRED) != 0) return nullptr;
    for (int32_t steps = 0; value != nullptr && value->name != nullptr; ++steps) {
        if (steps > CHAIN_LIMIT || (value->flags & VALUE_FLAG_DEFERRED) != 0) return nullptr;
        if (is_number_entry(value)) return value;
        value = value->payload[0].value;
    }
    return value;
}

// The built-in type that decides how a value is built: the resolved type, an open type
// that holds a type taken for that type.
type_node* builtin_of(type_node* type) {
    type_node* resolved = type != nullptr ? resolve_type(type) : nullptr;
    if (resolved != nullptr && resolved->form == FORM_OPEN_TYPE && resolved->payload[0].type != nullptr)
        resolved = resolve_type(resolved->payload[0].type);
    return resolved;
}

// The contained type of the contents constraint that the type carries, or none.
type_node* contained_type_of(type_node* type) {
    type_node* constrained = type != nullptr ? resolve_to_constrained_type(type) : nullptr;
    if (constrained == nullptr) return nullptr;
    constraint_node* contents = constraint_find(constrained->payload[0].constraint, CONSTRAINT_CONTENTS);
    return contents != nullptr ? contents->operand[0].type : nullptr;
}

// The components of a SEQUENCE or SET (with COMPONENTS OF expanded when it was), the
// alternatives of a CHOICE.
component_record* components_of(type_node* builtin) {
    if (builtin->form != FORM_CHOICE && builtin->payload[3].component != nullptr) return builtin->payload[3].component;
    return builtin->payload[0].component;
}

// The 0-based position of the component in the list, -1 when absent.
int32_t position_in(component_record* list, const component_record* component) {
    int32_t i = 0;
    for (component_record* c = list; c != nullptr; c = c->next, ++i)
        if (c == component) return i;
    return -1;
}

// The component at the 0-based position, or none.
component_record* at_position(component_record* list, int32_t position) {
    for (component_record* c = list; c != nullptr && position >= 0; c = c->next, --position)
        if (position == 0) return c;
    return nullptr;
}

// The component of the name, or none (a missing name names nothing).
component_record* named_in(component_record* list, const name_atom* name) {
    if (name == nullptr) return nullptr;
    for (component_record* c = list; c != nullptr; c = c->next)
        if (c->name == name) return c;
    return nullptr;
}

// The name of the component that a component value was read for (the value's own name,
// when it has one, is that of the value it refers to).
const name_atom* component_name_of(const named_value* cell) {
    return cell->component != nullptr ? cell->component->name : nullptr;
}

// The component of `list` that a component value (at 0-based `index` of its value)
// pairs with: the component of its name, else the one at its component's position in
// `source` (the list it was written for), else the one at its own position.
component_record* paired_component(component_record* list, component_record* source, const named_value* cell,
                                   int32_t index) {
    if (component_record* named = named_in(list, component_name_of(cell))) return named;
    int32_t position = cell->component != nullptr ? position_in(source, cell->component) : -1;
    return at_position(list, position >= 0 ? position : index);
}

// Types being compared inside CONTAINING values.
struct retyping_walk {
    std::vector<const type_node*> marked;
    bool is_marked(const type_node* t) const {
        for (const type_node* m : marked)
            if (m == t) return true;
        return false;
    }
};

bool needs_retyping(type_node* target, type_node* value_type, value_node* value, bool nested, int32_t depth,
                    retyping_walk& walk) {
    value = followed(value);
    if (value == nullptr || depth > VALUE_DEPTH_LIMIT) return false;
    type_node* t = builtin_of(target);
    type_node* v = builtin_of(value_type);
    if (t == nullptr || v == nullptr || t->form != v->form) return false;
    // The parts of the value are read by the form of its own type.
    type_node* own = builtin_of(value->type);
    if (own == nullptr || own->form != v->form) return false;
    switch (t->form) {
    case FORM_BIT_STRING:
    case FORM_OCTET_STRING: {
        value_node* contained = value->payload[2].value;
        if (contained == nullptr) return false;
        type_node* target_contained = contained_type_of(target);
        type_node* value_contained = contained_type_of(value_type);
        if (target_contained == nullptr || value_contained == nullptr) return false;
        if (walk.is_marked(t) && walk.is_marked(v)) return false;
        size_t mark = walk.marked.size();
        walk.marked.push_back(t);
        walk.marked.push_back(v);
        bool answer = needs_retyping(target_contained, value_contained, contained, true, depth + 1, walk);
        walk.marked.resize(mark);
        return answer;
    }
    case FORM_SEQUENCE:
    case FORM_SET: {
        if (nested && depth >= 2) return true;
        component_record* target_list = components_of(t);
        component_record* value_list = components_of(v);
        int32_t index = 0;
        for (named_value* cell = value->payload[0].components; cell != nullptr; cell = cell->next, ++index) {
            component_record* mine = paired_component(value_list, value_list, cell, index);
            int32_t position = position_in(value_list, mine);
            component_record* pair = at_position(target_list, position);
            if (mine != nullptr && pair != nullptr &&
                needs_retyping(pair->type, mine->type, cell->value, nested, depth + 1, walk))
                return true;
        }
        return false;
    }
    case FORM_CHOICE: {
        if (nested && depth >= 2) return true;
        component_record* chosen = value->payload[1].component;
        int32_t position = position_in(components_of(v), chosen);
        component_record* pair = at_position(components_of(t), position);
        return chosen != nullptr && pair != nullptr &&
               needs_retyping(pair->type, chosen->type, value->payload[0].value, nested, depth + 1, walk);
    }
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        if (nested && depth >= 2) return true;
        for (list_cell* cell = value->payload[0].elements; cell != nullptr; cell = cell->next)
            if (needs_retyping(t->payload[0].type, v->payload[0].type, static_cast<value_node*>(cell->item), nested,
                               depth + 1, walk))
                return true;
        return false;
    default:
        return false;
    }
}

// --- Copies ----------------------------------------------------------------------------------

struct copy_walk {
    std::vector<const value_node*> inside;
};

value_node* copy_for(value_node* value, type_node* type, int32_t depth, copy_walk& walk);

named_value* copy_components(named_value* cells, type_node* builtin, type_node* source_builtin, int32_t depth,
                             copy_walk& walk) {
    component_record* list = components_of(builtin);
    component_record* source = source_builtin != nullptr ? components_of(source_builtin) : nullptr;
    named_value* head = nullptr;
    named_value** tail = &head;
    int32_t index = 0;
    for (named_value* cell = cells; cell != nullptr; cell = cell->next, ++index) {
        component_record* component = paired_component(list, source, cell, index);
        named_value* copy = new_record<named_value>();
        copy->line = cell->line;
        copy->component = component != nullptr ? component : cell->component;
        copy->value = component != nullptr ? copy_for(cell->value, component->type, depth + 1, walk) : cell->value;
        *tail = copy;
        tail = &copy->next;
    }
    return head;
}

// Copies of the element cells, each element copied for the element type.
list_cell* copy_elements(list_cell* cells, type_node* element_type, int32_t depth, copy_walk& walk) {
    list_cell* head = nullptr;
    list_cell** tail = &head;
    for (list_cell* cell = cells; cell != nullptr; cell = cell->next) {
        list_cell* copy = new_record<list_cell>();
        *copy = *cell;
        copy->next = nullptr;
        copy->item = copy_for(static_cast<value_node*>(cell->item), element_type, depth + 1, walk);
        *tail = copy;
        tail = &copy->next;
    }
    return head;
}

// copy_value_for_type at a depth (bounded); a value the copy is already inside is
// given back as it is.
value_node* copy_for(value_node* value, type_node* type, int32_t depth, copy_walk& walk) {
    value_node* source = followed(value);
    if (source == nullptr || type == nullptr || depth > VALUE_DEPTH_LIMIT) return value;
    for (const value_node* v : walk.inside)
        if (v == source) return value;
    type_node* builtin = builtin_of(type);
    if (builtin == nullptr) return value;
    // The parts of a value are read by the form of its own type: a value of another form
    // is copied as it is, for the value checks to report.
    type_node* source_builtin = builtin_of(source->type);
    int32_t form = source_builtin != nullptr && source_builtin->form == builtin->form ? builtin->form : -1;
    walk.inside.push_back(source);
    value_node* copy = new_record<value_node>();
    *copy = *source;
    copy->type = type;
    switch (form) {
    case FORM_SEQUENCE:
    case FORM_SET:
        copy->payload[0].components =
            copy_components(source->payload[0].components, builtin, source_builtin, depth, walk);
        break;
    case FORM_CHOICE: {
        component_record* chosen = source->payload[1].component;
        component_record* alternatives = components_of(builtin);
        component_record* pair = chosen != nullptr ? named_in(alternatives, chosen->name) : nullptr;
        if (pair == nullptr && chosen != nullptr)
            pair = at_position(alternatives, position_in(components_of(source_builtin), chosen));
        if (pair != nullptr) {
            copy->payload[1].component = pair;
            copy->payload[0].value = copy_for(source->payload[0].value, pair->type, depth + 1, walk);
        }
        break;
    }
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        copy->payload[0].elements = copy_elements(source->payload[0].elements, builtin->payload[0].type, depth, walk);
        break;
    case FORM_BIT_STRING:
    case FORM_OCTET_STRING:
        if (source->payload[2].value != nullptr) {
            type_node* contained = contained_type_of(type);
            if (contained == nullptr) contained = source->payload[3].type;
            copy->payload[2].value = copy_for(source->payload[2].value, contained, depth + 1, walk);
            copy->payload[3].type = contained;
        }
        break;
    default:
        break;
    }
    walk.inside.pop_back();
    return copy;
}

// --- Component values bound to their components ------------------------------------------

struct retype_walk {
    std::vector<const value_node*> inside;
};

// The type of a value, followed through tags, constraints and encoding prefixes (not
// through references).
type_node* below_wrappers(type_node* type) {
    return type_strip_wrappers(type);
}

void retype(value_node* value, int32_t depth, retype_walk& walk);

// Binds the component values of a SEQUENCE or SET value to the components of its type.
void retype_components(value_node* value, type_node* builtin, int32_t depth, retype_walk& walk) {
    component_record* list = components_of(builtin);
    int32_t position = 0;
    for (named_value* cell = value->payload[0].components; cell != nullptr; cell = cell->next) {
        ++position;
        component_record key{};
        key.name = const_cast<name_atom*>(component_name_of(cell));
        key.type = cell->component != nullptr ? cell->component->type : nullptr;
        int32_t found_at = 0;
        component_record* component = key.name != nullptr || key.type != nullptr
                                          ? component_lookup(list, &key, &found_at)
                                          : nullptr;
        if (component == nullptr) {
            int32_t line = cell->line > 0 ? cell->line : checker.line;
            if (key.name != nullptr) {
                report_error(ERROR_PLAIN, 0, line, msg::A1209E, atom_text(key.name));
            } else {
                char text[32];
                std::snprintf(text, sizeof text, "Field #%d", int(position));
                report_error(ERROR_PLAIN, 0, line, msg::A1209E, text);
            }
            continue;
        }
        cell->component = component;
        type_node* component_type = builtin_of(component->type);
        if (component_type != nullptr && component_type->form == FORM_OPEN_TYPE && cell->value != nullptr &&
            cell->value->type != nullptr) {
            type_node* value_type = below_wrappers(cell->value->type);
            if (value_type != nullptr && value_type->form != FORM_TYPE_FROM_OBJECT) {
                mark_recursive_components(value_type, RECURSION_FIRST_MARK, false, false, false);
                clear_visit_marks(value_type);
            }
        }
        if (component->type != nullptr && component->type->form == FORM_CONSTRAINED &&
            (component->type->flags2 & TYPE_FLAG2_CONTENTS_COPY) != 0)
            cell->value = copy_value_for_type(cell->value, component->type);
        retype(cell->value, depth + 1, walk);
    }
}

// retype_component_values at a depth (bounded): each value of the walk is entered once.
void retype(value_node* value, int32_t depth, retype_walk& walk) {
    if (value == nullptr || depth > VALUE_DEPTH_LIMIT) return;
    // Follow the chain of references, each value of it entered once.
    for (int32_t steps = 0; value != nullptr && value->name != nullptr; ++steps) {
        if (steps > CHAIN_LIMIT || (value->flags & VALUE_FLAG_DEFERRED) != 0 || is_number_entry(value)) return;
        for (const value_node* v : walk.inside)
            if (v == value) return;
        walk.inside.push_back(value);
        value = value->payload[0].value;
    }
    if (value == nullptr) return;
    for (const value_node* v : walk.inside)
        if (v == value) return;
    walk.inside.push_back(value);
    type_node* builtin = builtin_of(value->type);
    if (builtin == nullptr) return;
    switch (builtin->form) {
    case FORM_SEQUENCE:
    case FORM_SET:
        retype_components(value, builtin, depth, walk);
        break;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        for (list_cell* cell = value->payload[0].elements; cell != nullptr; cell = cell->next)
            retype(static_cast<value_node*>(cell->item), depth + 1, walk);
        break;
    case FORM_CHOICE:
        retype(value->payload[0].value, depth + 1, walk);
        break;
    case FORM_CLASS:
        if (counters.error_count != 0) break;
        for (named_value* setting = value->payload[0].components; setting != nullptr; setting = setting->next)
            retype(setting->value, depth + 1, walk);
        break;
    default:
        break;
    }
}

} // namespace

bool value_needs_retyping(type_node* target, type_node* value_type, value_node* value, bool nested,
                          int32_t depth) {
    retyping_walk walk;
    return needs_retyping(target, value_type, value, nested, depth, walk);
}

value_node* copy_value_for_type(value_node* value, type_node* type) {
    copy_walk walk;
    return copy_for(value, type, 0, walk);
}

void retype_component_values(value_node* value) {
    retype_walk walk;
    retype(value, 0, walk);
}
