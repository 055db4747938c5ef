// Resolving absolute references: from a written reference to the item it names, one
// path step at a time through the module's assignments and the type structure; the
// numbering of user-defined constraints whose parameters steps address; and the target
// of the UseThis directive.
#include "compiler/directives/absolute_references.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/directives/directive_records.h"
#include "compiler/directives/directive_state.h"
#include "compiler/parse/parameterized_assignments.h"

namespace {

// How many steps and wrappers a resolution follows before it gives up (a chain of that
// length can only be a cycle).
constexpr int RESOLUTION_LIMIT = 10000;

// The UseThis targets worked out for parameterized assignments.
std::unordered_map<const parameterized_assignment*, type_node**>& use_this_cache() {
    static std::unordered_map<const parameterized_assignment*, type_node**> cache;
    return cache;
}

const path_step* significant(const path_step* step) {
    while (step != nullptr && step->kind == PATH_STEP_NONE)
        step = step->next;
    return step;
}

module_record* module_named(const name_atom* name) {
    for (module_list_cell* m = module_list; m != nullptr; m = m->next)
        if (m->module->name == name) return m->module;
    return nullptr;
}

// The module's own assignment of the name, or none.
module_assignment* own_assignment(module_record* module, const name_atom* name) {
    for (module_assignment* cell = module->assignments; cell != nullptr; cell = cell->next) {
        if (cell->name != name || cell->binding == nullptr) continue;
        if (cell->binding->module != nullptr && cell->binding->module != module->name) continue;
        return cell;
    }
    return nullptr;
}

// Whether a step names the name, or the name without its leading "&".
bool step_names(const path_step* step, const name_atom* name) {
    if (step->name == nullptr || name == nullptr) return false;
    if (step->name == name) return true;
    const char* text = name->text;
    return text[0] == '&' && std::strcmp(step->name->text, text + 1) == 0;
}

bool is_name_step(const path_step* step) {
    return step->kind == PATH_STEP_NAME || step->kind == PATH_STEP_NAMED_POSITION;
}

// "$n:m": the constraint's number and the parameter's position; false for other names.
bool parameter_step(const path_step* step, int32_t* n, int32_t* m) {
    if (!is_name_step(step) || step->name == nullptr || step->name->text[0] != '$') return false;
    char* end = nullptr;
    long number = std::strtol(step->name->text + 1, &end, 10);
    if (end == nullptr || *end != ':') return false;
    long position = std::strtol(end + 1, &end, 10);
    if (*end != '\0' || number <= 0 || position <= 0) return false;
    *n = int32_t(number);
    *m = int32_t(position);
    return true;
}

// The chain of a type's constraint wrappers, tags and references, as far as the
// numbering of user-defined constraints goes.
type_node* next_in_chain(type_node* type) {
    switch (type->form) {
    case FORM_CONSTRAINED:
    case FORM_TAGGED:
    case FORM_REFERENCE:
        return type->payload[1].type;
    case FORM_ENCODING_PREFIXED:
        return type->payload[4].type;
    default:
        return nullptr;
    }
}

// The slot of the type of the alternative that a selection type names, quietly; none
// when it names none.
type_node** selected_slot(type_node* selection) {
    type_node* choice = resolve_type(selection->payload[1].type);
    if (choice == nullptr || choice->form != FORM_CHOICE) return nullptr;
    for (component_record* c = choice->payload[0].component; c != nullptr; c = c->next)
        if (c->name == selection->payload[0].name) return &c->type;
    return nullptr;
}

// Puts a number step (kind 1, level 3) with the position in front of the step: the step
// becomes the number step and a copy of it follows; returns the copy.
path_step* insert_position_step(path_step* before, int32_t position) {
    path_step* copy = new_record<path_step>();
    *copy = *before;
    before->next = copy;
    before->kind = PATH_STEP_NUMBER;
    before->level = PATH_LEVEL_COMPONENT;
    before->name = nullptr;
    before->number = position;
    return copy;
}

type_node** search_components(component_record* components, path_step** step, int depth) {
    if (depth > RESOLUTION_LIMIT) return nullptr;
    path_step* wanted = *step;
    int32_t position = 0;
    for (component_record* c = components; c != nullptr; c = c->next) {
        ++position;
        if (c->kind == COMPONENT_COMPONENTS_OF) {
            type_node* included = resolve_type(c->type);
            if (included == nullptr || (included->form != FORM_SEQUENCE && included->form != FORM_SET)) continue;
            path_step* inner = wanted;
            bool named_position = wanted->kind == PATH_STEP_NUMBER && wanted->number == position;
            if (named_position) {
                inner = const_cast<path_step*>(significant(wanted->next));
                if (inner == nullptr) continue;
            }
            type_node** found = search_components(included->payload[0].component, &inner, depth + 1);
            if (found == nullptr) continue;
            // Reached without the entry's position, the path gets it in front of the step.
            *step = named_position || inner != wanted ? inner : insert_position_step(wanted, position);
            return found;
        }
        bool by_name = is_name_step(wanted) && step_names(wanted, c->name);
        bool by_position = (wanted->kind == PATH_STEP_NUMBER || wanted->kind == PATH_STEP_NAMED_POSITION) &&
                           wanted->number == position && !(wanted->kind == PATH_STEP_NAMED_POSITION && by_name);
        if (by_name || (wanted->kind == PATH_STEP_NUMBER && by_position)) {
            if (by_name && wanted->name != c->name) wanted->name = c->name; // the field's full name
            return &c->type;
        }
    }
    return nullptr;
}

// The object that a value stands for: the value a value assignment's node holds,
// followed through assignments.
value_node* object_of(value_node* value) {
    for (int i = 0; value != nullptr && i < RESOLUTION_LIMIT; ++i) {
        if ((value->flags & VALUE_FLAG_ASSIGNED) == 0 || value->payload[0].value == nullptr) return value;
        value = value->payload[0].value;
    }
    return nullptr;
}

bool resolve_in_module(const def_path* path, resolved_item* out, uint32_t flags, module_record* module);

// The steps after the assignment's, from the type reached; the item reached in `item`.
bool resolve_steps(const path_step* step, resolved_item* item, uint32_t flags) {
    // Moves on to the type held in a slot.
    auto go_to = [item](type_node** slot) {
        item->slot = slot;
        item->type = slot != nullptr ? *slot : nullptr;
    };
    int guard = 0;
    while (step != nullptr) {
        if (++guard > RESOLUTION_LIMIT) return false;
        type_node* type = item->type;
        if (type == nullptr) return false;
        switch (type->form) {
        case FORM_REFERENCE:
            if ((flags & RESOLVE_THROUGH_REFERENCES) == 0 && (type->flags & TYPE_FLAG_CREATED) == 0) return false;
            if ((flags & RESOLVE_FOLLOW_USE_THIS) != 0 && (flags & RESOLVE_THROUGH_REFERENCES) != 0) return true;
            go_to(&type->payload[1].type);
            break;
        case FORM_SELECTION:
            go_to(selected_slot(type));
            break;
        case FORM_TAGGED:
            go_to(&type->payload[1].type);
            break;
        case FORM_ENCODING_PREFIXED:
            go_to(&type->payload[4].type);
            break;
        case FORM_CONSTRAINED: {
            int32_t n = 0;
            int32_t m = 0;
            bool consumed = false;
            for (constraint_node* e = type->payload[0].constraint; e != nullptr && !consumed; e = e->next) {
                if (e->kind == CONSTRAINT_USER_DEFINED && parameter_step(step, &n, &m)) {
                    if (e->operand[3].number < 0) number_user_constraints(type);
                    if (e->operand[3].number != n) continue;
                    const path_step* rest = significant(step->next);
                    type_node** slot = user_constraint_parameter_slot(e->operand[2].parameters, m, rest != nullptr);
                    if (slot == nullptr) return false;
                    go_to(slot);
                    step = rest;
                    consumed = true;
                } else if (e->kind == CONSTRAINT_CONTENTS) {
                    bool star = step->kind == PATH_STEP_STAR;
                    bool encoded = is_name_step(step) && step->name != nullptr &&
                                   std::strcmp(step->name->text, "encoded") == 0;
                    if (!star && !encoded) continue;
                    go_to(star ? &e->operand[0].type : &e->operand[2].type);
                    step = significant(step->next);
                    consumed = true;
                }
            }
            if (!consumed) go_to(&type->payload[1].type);
            break;
        }
        case FORM_INTEGER:
        case FORM_BIT_STRING:
        case FORM_ENUMERATED: {
            if ((flags & RESOLVE_ANY_ITEM) != 0 || !is_name_step(step)) return false;
            named_number_cell* cell = find_named_number(step->name, type->payload[0].named_numbers);
            if (cell == nullptr) return false;
            *item = {nullptr, cell->entry, nullptr};
            step = significant(step->next);
            break;
        }
        case FORM_SEQUENCE:
        case FORM_SET:
        case FORM_CHOICE:
        case FORM_CLASS: {
            path_step* moving = const_cast<path_step*>(step);
            type_node** slot = component_by_step(type->payload[0].component, &moving);
            if (slot == nullptr) return false;
            go_to(slot);
            step = significant(moving->next);
            break;
        }
        case FORM_SEQUENCE_OF:
        case FORM_SET_OF: {
            type_node* element = type->payload[0].type;
            bool by_star = step->kind == PATH_STEP_STAR;
            bool by_name = (flags & RESOLVE_ANY_ITEM) != 0 && is_name_step(step) && element != nullptr &&
                           element->form == FORM_REFERENCE && element->payload[0].name == step->name;
            if (!by_star && !by_name) return false;
            go_to(&type->payload[0].type);
            step = significant(step->next);
            break;
        }
        case FORM_VALUE_SET: {
            path_step* moving = const_cast<path_step*>(step);
            type_node** slot = value_set_object_field(type, &moving);
            if (slot == nullptr) return false;
            go_to(slot);
            step = significant(moving->next);
            break;
        }
        case FORM_PARAMETERIZED:
            if ((flags & RESOLVE_ANY_ITEM) != 0) {
                if ((flags & RESOLVE_THROUGH_REFERENCES) == 0 || type->payload[1].assignment == nullptr) return false;
                go_to(&type->payload[1].assignment->right_side);
            } else {
                go_to(&type->payload[0].type);
            }
            break;
        case FORM_DUMMY_REFERENCE: {
            if ((flags & RESOLVE_ANY_ITEM) != 0 && !path_marking) return false;
            actual_parameter* actual = type->payload[0].actuals;
            if (actual == nullptr || actual->kind != ACTUAL_TYPE) return false;
            go_to(&actual->type);
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

bool resolve_in_module(const def_path* path, resolved_item* out, uint32_t flags, module_record* module) {
    if (module == nullptr || path == nullptr) return false;
    const path_step* step = significant(path->first);
    if (step == nullptr || !is_name_step(step)) return false;
    module_assignment* cell = own_assignment(module, step->name);
    if (cell == nullptr || cell->binding->definition == nullptr) return false;
    const path_step* rest = significant(step->next);
    resolved_item item{};
    switch (cell->binding->kind) {
    case BIND_TYPEREFERENCE: {
        type_node* reference = static_cast<type_node*>(cell->binding->definition);
        item.slot = reference->form == FORM_REFERENCE ? &reference->payload[1].type
                                                      : reinterpret_cast<type_node**>(&cell->binding->definition);
        item.type = *item.slot;
        break;
    }
    case BIND_VALUEREFERENCE: {
        value_node* value = static_cast<value_node*>(cell->binding->definition);
        if (rest == nullptr) {
            item.value = value;
            break;
        }
        type_node** slot = object_type_field(object_of(value), rest);
        if (slot == nullptr) return false;
        item.slot = slot;
        item.type = *slot;
        rest = significant(rest->next);
        break;
    }
    case BIND_PARAMETERIZED_TYPEREFERENCE: {
        auto* assignment = static_cast<parameterized_assignment*>(cell->binding->definition);
        if ((flags & RESOLVE_ANY_ITEM) == 0) return rest == nullptr;
        type_node* governor = resolve_type(assignment->governor);
        type_node* right = resolve_type(assignment->right_side);
        if ((governor != nullptr && governor->form == FORM_CLASS) || (right != nullptr && right->form == FORM_CLASS))
            return false;
        item.slot = &assignment->right_side;
        item.type = assignment->right_side;
        break;
    }
    default:
        return false;
    }
    resolved_item assignment_item = item;
    if (!resolve_steps(rest, &item, flags)) return false;
    if (out != nullptr) {
        if ((flags & RESOLVE_FOLLOW_USE_THIS) != 0)
            *out = {follow_use_this(item.type), item.value, item.slot};
        else if ((flags & (RESOLVE_ITEM | RESOLVE_ANY_ITEM)) != 0)
            *out = item;
        else
            *out = assignment_item;
    }
    return true;
}

// The directive element that gives UseThis in the chain of constraint wrappers of a type,
// or none.
constraint_node* use_this_element(type_node* type) {
    for (int i = 0; type != nullptr && type->form == FORM_CONSTRAINED && i < RESOLUTION_LIMIT; ++i) {
        for (constraint_node* e = type->payload[0].constraint; e != nullptr; e = e->next)
            if (e->kind == CONSTRAINT_DIRECTIVES && (e->directive.given[1] & DIR2_USE_THIS) != 0 &&
                e->directive.use_this_path != nullptr)
                return e;
        type = type->payload[1].type;
    }
    return nullptr;
}

// The parameterized assignment that a type reaches through constraint wrappers as a
// parameterized reference, or none.
parameterized_assignment* instance_assignment(type_node* type) {
    for (int i = 0; type != nullptr && i < RESOLUTION_LIMIT; ++i) {
        if (type->form == FORM_PARAMETERIZED) return type->payload[1].assignment;
        if (type->form != FORM_CONSTRAINED) return nullptr;
        type = type->payload[1].type;
    }
    return nullptr;
}

type_node** resolve_use_this_in(module_assignment* assignments, type_node* type, int depth);

// The UseThis target of a parameterized assignment's own type, worked out once.
type_node** parameterized_target(module_assignment* assignments, parameterized_assignment* assignment, int depth) {
    auto found = use_this_cache().find(assignment);
    if (found != use_this_cache().end()) return found->second;
    use_this_cache()[assignment] = nullptr; // a cycle finds nothing
    type_node** target = nullptr;
    type_node* right = assignment->right_side;
    if (use_this_element(right) != nullptr) target = resolve_use_this_in(assignments, right, depth + 1);
    if (target == nullptr) target = &assignment->right_side;
    use_this_cache()[assignment] = target;
    return target;
}

type_node** resolve_use_this_in(module_assignment* assignments, type_node* type, int depth) {
    constraint_node* element = use_this_element(type);
    if (element == nullptr || depth > RESOLUTION_LIMIT) return nullptr;
    const def_path* target = element->directive.use_this_path;
    directive_record* directive = element->directive.use_this_record;
    const path_step* step = significant(target->first);
    if (step == nullptr || !is_name_step(step)) return nullptr;
    module_assignment* cell = nullptr;
    for (module_assignment* c = assignments; c != nullptr && cell == nullptr; c = c->next)
        if (c->name == step->name && c->binding != nullptr && c->binding->module == target->module) cell = c;
    if (cell == nullptr || cell->binding->definition == nullptr) return nullptr;
    const path_step* rest = significant(step->next);
    if (cell->binding->kind == BIND_PARAMETERIZED_TYPEREFERENCE && rest == nullptr) {
        auto* assignment = static_cast<parameterized_assignment*>(cell->binding->definition);
        const directive_record* use_this = directive;
        if (!use_this_applicable(type, use_this, directive)) return nullptr;
        return parameterized_target(assignments, assignment, depth);
    }
    if (cell->binding->kind != BIND_TYPEREFERENCE) return nullptr;
    type_node* reference = static_cast<type_node*>(cell->binding->definition);
    type_node** slot = reference->form == FORM_REFERENCE ? &reference->payload[1].type : nullptr;
    if (slot == nullptr) return nullptr;
    resolved_item item{*slot, nullptr, slot};
    if (rest != nullptr) {
        if (!resolve_steps(rest, &item, RESOLVE_ITEM) || item.type == nullptr || item.slot == nullptr) return nullptr;
        slot = item.slot;
    }
    if (constraint_node* further = use_this_element(*slot); further != nullptr) {
        directive_record* next = further->directive.use_this_record;
        if (!use_this_applicable(*slot, next, nullptr)) return nullptr;
    }
    return slot;
}

} // namespace

bool path_resolve(const def_path* path, resolved_item* out, uint32_t flags) {
    if (path == nullptr) return false;
    return resolve_in_module(path, out, flags, module_named(path->module));
}

bool path_resolvable(const def_path* path, uint32_t flags) {
    resolved_item scratch{};
    return path_resolve(path, &scratch, flags);
}

bool path_resolve_in_module(const def_path* path, resolved_item* out, uint32_t flags, module_record* module) {
    return resolve_in_module(path, out, flags, module);
}

type_node** component_by_step(component_record* components, path_step** step) {
    if (step == nullptr || *step == nullptr) return nullptr;
    path_step* start = const_cast<path_step*>(significant(*step));
    if (start == nullptr) return nullptr;
    *step = start;
    return search_components(components, step, 0);
}

value_node* value_set_member(constraint_node* elements, int32_t n, int32_t* counter) {
    for (constraint_node* e = elements; e != nullptr; e = e->next) {
        switch (e->kind) {
        case CONSTRAINT_SINGLE_VALUE:
            if (++*counter == n) return e->operand[0].value;
            break;
        case CONSTRAINT_UNION:
        case CONSTRAINT_PARENTHESISED:
            if (value_node* v = value_set_member(e->operand[0].element, n, counter)) return v;
            break;
        case CONSTRAINT_EXTENSIBLE:
            if (value_node* v = value_set_member(e->operand[0].element, n, counter)) return v;
            if (value_node* v = value_set_member(e->operand[1].element, n, counter)) return v;
            break;
        default:
            break;
        }
    }
    return nullptr;
}

type_node** object_type_field(value_node* object, const path_step* step) {
    if (object == nullptr || step == nullptr || !is_name_step(step)) return nullptr;
    type_node* class_type = resolve_type(object->type);
    if (class_type == nullptr || class_type->form != FORM_CLASS) return nullptr;
    for (named_value* setting = object->payload[0].components; setting != nullptr; setting = setting->next) {
        component_record* field = setting->component;
        if (field == nullptr || field->kind != FIELD_TYPE || !step_names(step, field->name)) continue;
        value_node* value = setting->value;
        if (value == nullptr) return nullptr;
        return &value->payload[0].type;
    }
    return nullptr;
}

type_node** value_set_object_field(type_node* value_set, path_step** step) {
    if (value_set == nullptr || step == nullptr || *step == nullptr) return nullptr;
    const path_step* number = significant(*step);
    if (number == nullptr || number->kind != PATH_STEP_NUMBER) return nullptr;
    int32_t counter = 0;
    value_node* member = value_set_member(value_set->payload[0].constraint, number->number, &counter);
    const path_step* field = significant(number->next);
    if (member == nullptr || field == nullptr) return nullptr;
    type_node** slot = object_type_field(object_of(member), field);
    if (slot != nullptr) *step = const_cast<path_step*>(field);
    return slot;
}

type_node** user_constraint_parameter_slot(user_constraint_parameter* parameters, int32_t m, bool path_goes_on) {
    int32_t position = 0;
    for (user_constraint_parameter* p = parameters; p != nullptr; p = p->next) {
        if (++position != m) continue;
        type_node** slot = nullptr;
        if (p->flag == 1)
            slot = reinterpret_cast<type_node**>(&p->item);
        else if (p->item != nullptr)
            slot = &static_cast<value_node*>(p->item)->type;
        if (slot != nullptr && *slot != nullptr && path_goes_on && (*slot)->form == FORM_REFERENCE)
            slot = &(*slot)->payload[1].type;
        return slot;
    }
    return nullptr;
}

void number_user_constraints(type_node* type) {
    std::vector<constraint_node*> unnumbered; // outermost first
    int32_t base = 0;
    for (int i = 0; type != nullptr && i < RESOLUTION_LIMIT; ++i, type = next_in_chain(type)) {
        if (type->form != FORM_CONSTRAINED) continue;
        bool stop = false;
        for (constraint_node* e = type->payload[0].constraint; e != nullptr && !stop; e = e->next) {
            if (e->kind != CONSTRAINT_USER_DEFINED) continue;
            if (e->operand[3].number >= 0) {
                base = e->operand[3].number;
                stop = true;
            } else {
                unnumbered.push_back(e);
            }
        }
        if (stop) break;
    }
    int32_t number = base;
    for (auto e = unnumbered.rbegin(); e != unnumbered.rend(); ++e)
        (*e)->operand[3].number = ++number;
}

type_node* follow_use_this(type_node* type) {
    for (int i = 0; type != nullptr && i < RESOLUTION_LIMIT; ++i) {
        type_node* t = type;
        type_node* target = nullptr;
        for (int j = 0; t != nullptr && j < RESOLUTION_LIMIT && target == nullptr; ++j) {
            if (t->form == FORM_TAGGED) {
                t = t->payload[1].type;
            } else if (t->form == FORM_ENCODING_PREFIXED) {
                t = t->payload[4].type;
            } else if (t->form == FORM_CONSTRAINED) {
                for (constraint_node* e = t->payload[0].constraint; e != nullptr; e = e->next)
                    if (e->kind == CONSTRAINT_DIRECTIVES && (e->directive.given[1] & DIR2_USE_THIS) != 0 &&
                        e->directive.use_this_target != nullptr)
                        target = *static_cast<type_node**>(e->directive.use_this_target);
                t = t->payload[1].type;
            } else {
                break;
            }
        }
        if (target == nullptr || target == type) return type;
        type = target;
    }
    return type;
}

actual_parameter* instance_actual_for(type_node* instance, type_node* dummy) {
    if (instance == nullptr || instance->form != FORM_PARAMETERIZED || dummy == nullptr ||
        dummy->form != FORM_DUMMY_REFERENCE)
        return nullptr;
    parameterized_assignment* assignment = instance->payload[1].assignment;
    dummy_parameter* wanted = dummy->payload[1].dummy;
    if (assignment == nullptr || wanted == nullptr) return nullptr;
    actual_parameter* actual = instance->payload[2].actuals;
    for (dummy_parameter* d = assignment->dummies; d != nullptr && actual != nullptr;
         d = d->next, actual = actual->next) {
        if (d != wanted) continue;
        // An actual that is itself a dummy is looked up once more in the same instance.
        if (actual->kind == ACTUAL_TYPE && actual->type != nullptr && actual->type->form == FORM_DUMMY_REFERENCE &&
            actual->type != dummy)
            return instance_actual_for(instance, actual->type);
        return actual;
    }
    return nullptr;
}

bool use_this_applicable(type_node* type, const directive_record* use_this, directive_record* directive) {
    if (use_this == nullptr || use_this->value.word == nullptr) return false;
    const def_path* target = static_cast<const def_path*>(use_this->value.word);
    const path_step* step = significant(target->first);
    parameterized_assignment* reached = instance_assignment(type);
    bool same = reached != nullptr && step != nullptr && reached->name == step->name &&
                (reached->module == nullptr || reached->module->name == target->module);
    if (same) return true;
    if (directive != nullptr) {
        report_warning(0, directive->line, msg::C0592W, path_to_text(directive->target, 0),
                       step != nullptr ? atom_text(step->name) : "");
        directive->state = DIRECTIVE_NOT_APPLIED;
    }
    return false;
}

void resolve_use_this_target(module_assignment* assignments, type_node* type, type_node*** target) {
    if (target == nullptr) return;
    *target = resolve_use_this_in(assignments, type, 0);
    if (*target != nullptr) {
        if (constraint_node* element = use_this_element(type)) element->directive.use_this_target = *target;
    }
}

void use_this_cache_reset() {
    use_this_cache().clear();
}
