// The Remove directive checks: a walk of every assignment with the current definition
// path in step, which replaces the types of removed components by removal copies, checks
// every reference that an item that stays makes against the removal tree, reports each
// violation with the absolute references involved, and collects the Remove directives
// that would repair them.
#include "compiler/directives/remove_directives.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/tree_walkers.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/command_line_state.h"
#include "compiler/basic/file_paths.h"
#include "compiler/basic/files.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/recovery.h"
#include "compiler/check/type_targets.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/directives/directive_application.h"
#include "compiler/directives/directive_phase.h"
#include "compiler/directives/directive_records.h"
#include "compiler/directives/directive_state.h"
#include "compiler/parse/parameterized_assignments.h"

remove_file_hooks_table remove_file_hooks = {nullptr, nullptr};

namespace {

// Sets a variable for as long as the holder lives.
template <typename T>
class scoped_value {
public:
    scoped_value(T& variable, T value) : variable_(variable), saved_(variable) { variable_ = value; }
    ~scoped_value() { variable_ = saved_; }
    scoped_value(const scoped_value&) = delete;
    scoped_value& operator=(const scoped_value&) = delete;

private:
    T& variable_;
    T saved_;
};

// The state of one run of the checks.
struct remove_state_record {
    bool value_mode = false;     // a value's contents are being examined
    bool object_mode = false;    // constraints (and the values in them) are being examined
    bool value_set_mode = false; // the members of a value set or object set are being examined
    bool suppressed = false;     // reference errors are not reported
    int32_t line = 0;            // the source line of the item being checked
    // The message of reference errors found in object mode: C0531E for value sets,
    // C0530E for constraints of types.
    const char* object_message = nullptr;
    // The path of the item that a value's contents belong to inside its type (the second
    // path): kept in step with the current path while component values are examined.
    def_path* second = nullptr;
    std::unordered_set<const type_node*> walked;
    int depth = 0;
    int32_t reference_errors = 0; // reference errors reported (they make suggestions)
};
remove_state_record* state = nullptr;

// The suggested Remove targets, newest first, each text once.
std::vector<std::string>& suggestions() {
    static std::vector<std::string> list;
    return list;
}

// Whether a step is a component of a constructed type (named or by position).
bool component_step(uint32_t kind) {
    return kind == PATH_STEP_NAMED_POSITION || kind == PATH_STEP_NUMBER;
}

// A heap text of a path, given back to the heap when the holder goes.
class path_text {
public:
    path_text(const def_path* path, int mode) : text_(path_to_text(path, mode)), last_kind_(path_text_last_kind) {}
    ~path_text() { freemem(text_); }
    path_text(const path_text&) = delete;
    path_text& operator=(const path_text&) = delete;
    const char* c_str() const { return text_ != nullptr ? text_ : ""; }
    uint32_t last_kind() const { return last_kind_; }

private:
    char* text_;
    uint32_t last_kind_;
};

// A step pushed on the current path (and on the second path, when one is kept) for as
// long as it lives.
class remove_step {
public:
    remove_step(uint32_t kind, uint32_t level, name_atom* name, int32_t number, bool both = false)
        : both_(both && state != nullptr && state->second != nullptr) {
        path_push(current_path, kind, level, name, number);
        if (both_) path_push(state->second, kind, level, name, number);
    }
    ~remove_step() {
        path_pop(current_path);
        if (both_) path_pop(state->second);
    }
    remove_step(const remove_step&) = delete;
    remove_step& operator=(const remove_step&) = delete;
    path_step* step() const { return path_last_step(current_path); }

private:
    bool both_;
};

// Whether a Remove directive aims exactly at the path.
bool removal_aimed(const def_path* path) {
    if (path == nullptr || path->module == nullptr || removal_tree == nullptr) return false;
    return path_directives_in(removal_tree, path) != nullptr;
}

// The first Remove record aimed at the path, or none.
directive_record* removal_record(const def_path* path) {
    if (path == nullptr || path->module == nullptr) return nullptr;
    directive_node* node = path_directives_in(removal_tree, path);
    return node != nullptr ? node->directive : nullptr;
}

// Adds the text of an item that must go to the suggestions (under -gendirectives or
// -keepnames), unless it is there already.
void note_suggestion(const char* text) {
    if (!flag_on(flag::gendirectives) && !flag_on(flag::keepnames)) return;
    std::vector<std::string>& list = suggestions();
    for (const std::string& existing : list)
        if (existing == text) return;
    list.insert(list.begin(), text);
}

// Writes the suggestions before the error that would end the run is reported.
void write_before_error_limit() {
    if (counters.error_count + 1 > ERROR_LIMIT) write_remove_suggestions();
}

// Reports a placement error naming the current item.
void report_placement(const char* message, int32_t line) {
    if (state != nullptr && state->suppressed) return;
    path_text item(current_path, PATH_TEXT_FULL);
    write_before_error_limit();
    report_error(ERROR_PLAIN, 0, line, message, item.c_str());
}

// Reports a reference error: `removed` names the removed item that the item being
// checked (at the current path) references.
void report_reference(const char* message, const char* removed) {
    if (state == nullptr || state->suppressed) return;
    bool value_like = state->value_mode || state->object_mode;
    path_text item(current_path, value_like ? PATH_TEXT_ASSIGNMENT : PATH_TEXT_TO_REMOVABLE);
    path_text whole(current_path, PATH_TEXT_FULL);
    note_suggestion(item.c_str());
    ++state->reference_errors;
    write_before_error_limit();
    int32_t line = state->line;
    if (message == msg::C0528E) {
        report_error(ERROR_PLAIN, 0, line, message, item.c_str(), whole.c_str(), removed);
        return;
    }
    if (message == msg::C0530E) {
        report_error(ERROR_PLAIN, 0, line, message, item.c_str(), removed);
        return;
    }
    const char* kind = state->value_set_mode   ? "information object set or value set"
                       : value_like            ? "value or information object"
                       : component_step(item.last_kind()) ? "component"
                                                         : "type";
    const char* third = message == msg::C0523E && value_like ? whole.c_str() : removed;
    report_error(ERROR_PLAIN, 0, line, message, kind, item.c_str(), third);
}

// The remove_state_record of a run, installed for as long as it lives.
class remove_run {
public:
    remove_run() : saved_(state) { state = &record_; }
    ~remove_run() { state = saved_; }
    remove_run(const remove_run&) = delete;
    remove_run& operator=(const remove_run&) = delete;

private:
    remove_state_record record_;
    remove_state_record* saved_;
};

// The module and name of the assignment that a reference node stands for, or false.
bool reference_assignment(const type_node* reference, name_atom** module, name_atom** name) {
    if (reference == nullptr || reference->form != FORM_REFERENCE) return false;
    if ((reference->flags2 & TYPE_FLAG2_BUILTIN) != 0) return false;
    if (reference->module == nullptr || reference->payload[0].name == nullptr) return false;
    *module = reference->module->name;
    *name = reference->payload[0].name;
    return true;
}

// The module and name of the value assignment that a value node stands for, or false.
bool value_assignment(const value_node* value, name_atom** module, name_atom** name) {
    if (value == nullptr || (value->flags & VALUE_FLAG_ASSIGNED) == 0 || value->name == nullptr) return false;
    const module_record* owner = value->payload[1].module != nullptr ? value->payload[1].module : value->module;
    if (owner == nullptr) return false;
    *module = owner->name;
    *name = value->name;
    return true;
}

// The value that a named value other than a value assignment stands for, held in its
// first payload word: an imported name's value in the exporting module (or the
// placeholder of one that module lacks), the value a resolved identifier names, the value
// an open type's wrapper holds. None for unnamed values, value assignments, identifiers
// still waiting for their type, entries of named-number lists and values with a
// reference record.
value_node* value_held_by_name(const value_node* value) {
    if (value->name == nullptr || (value->flags & (VALUE_FLAG_ASSIGNED | VALUE_FLAG_IDENTIFIER)) != 0) return nullptr;
    if (value_reference_of(value) != nullptr || is_named_number_entry(value)) return nullptr;
    return value->payload[0].value;
}

// A path of the module and one assignment step (a local record; pop with clear_path).
void set_assignment_path(def_path* path, name_atom* module, name_atom* name) {
    path_push(path, PATH_STEP_NAME, PATH_LEVEL_MODULE, module, 0);
    path_push(path, PATH_STEP_NAME, PATH_LEVEL_ASSIGNMENT, name, 0);
}

// Pops every step and the module name of a local path.
void clear_path(def_path* path) {
    while (path->first != nullptr || path->module != nullptr)
        path_pop(path);
}

// The defined type behind a type for the second path: the assignment of the first
// reference passed, or false.
bool type_assignment_of(type_node* type, name_atom** module, name_atom** name) {
    for (int i = 0; i < DIRECTIVE_WALK_DEPTH_LIMIT; ++i) {
        type = type_strip_wrappers(type);
        if (type == nullptr || type->form != FORM_REFERENCE) return false;
        if (reference_assignment(type, module, name) && (type->flags & TYPE_FLAG_TYPE_ASSIGNMENT) != 0) return true;
        type = type->payload[1].type;
    }
    return false;
}

// A second path set to the item of a value's type for as long as it lives.
class second_path_scope {
public:
    explicit second_path_scope(type_node* type) : saved_(state->second) {
        name_atom* module = nullptr;
        name_atom* name = nullptr;
        if (type_assignment_of(type, &module, &name)) {
            set_assignment_path(&path_, module, name);
            state->second = &path_;
        } else {
            state->second = nullptr;
        }
    }
    ~second_path_scope() {
        clear_path(&path_);
        state->second = saved_;
    }
    second_path_scope(const second_path_scope&) = delete;
    second_path_scope& operator=(const second_path_scope&) = delete;

private:
    def_path path_{};
    def_path* saved_;
};

// The constrained type of the wrapper being checked (for WITH COMPONENTS).
type_node* constrained_parent = nullptr;

void check_type_structure(type_node** slot);
directive_node* tree_node_of(directive_node* tree, const def_path* path);

// The 1-based position of a component in a list, 0 when it is not there.
int32_t component_position(const component_record* list, const component_record* component) {
    int32_t position = 0;
    for (const component_record* c = list; c != nullptr; c = c->next) {
        ++position;
        if (c == component) return position;
    }
    return 0;
}

// The components of SEQUENCE, SET, CHOICE and CLASS: the component rules.
void check_components(type_node* parent) {
    int32_t alternatives = 0;
    int32_t removed_alternatives = 0;
    int32_t position = 0;
    for (component_record* component = parent->payload[0].component; component != nullptr;
         component = component->next) {
        ++position;
        if (parent->form == FORM_CHOICE) ++alternatives;
        uint32_t kind = component->name != nullptr ? PATH_STEP_NAMED_POSITION : PATH_STEP_NUMBER;
        remove_step step(kind, PATH_LEVEL_COMPONENT, component->name, position);
        bool optional = (component->flags & COMPONENT_OPTIONAL) != 0 || component->default_value != nullptr;
        bool sequence_or_set = parent->form == FORM_SEQUENCE || parent->form == FORM_SET;
        path_step* last = step.step();
        if (parent->form == FORM_CLASS || parent->form == FORM_CHOICE || (sequence_or_set && optional))
            last->removable = 1;
        scoped_value<int32_t> line(state->line, component->line != 0 ? component->line : state->line);
        if (removal_aimed(current_path)) {
            // The directives aimed inside the component go with its old type: they are
            // applied again to the copy.
            if (directive_node* node = tree_node_of(directive_tree, current_path)) clear_applied_marks(node->first_child);
            last->removable = 1;
            if (component->kind == COMPONENT_COMPONENTS_OF || parent->form == FORM_CLASS ||
                (sequence_or_set && !optional)) {
                report_remove_error(msg::C0520E, nullptr);
                continue;
            }
            if (make_removal_copy(&component->type, component)) {
                component->flags |= COMPONENT_OPTIONAL;
                component->default_value = nullptr;
                parent->flags2 |= TYPE_FLAG2_REMOVED_COMPONENTS;
            }
            if (parent->form == FORM_CHOICE) ++removed_alternatives;
            continue;
        }
        if (component->default_value != nullptr) check_value_references(component->default_value, true);
        check_type_structure(&component->type);
    }
    if (parent->form == FORM_CHOICE && alternatives > 0 && removed_alternatives == alternatives)
        report_placement(msg::C0521E, parent->line != 0 ? parent->line : state->line);
}

// The element of SEQUENCE OF and SET OF, and the contained type of a contents
// constraint: a star step, which may not carry the Remove directive.
void check_star_item(type_node** slot, const char* message) {
    remove_step step(PATH_STEP_STAR, PATH_LEVEL_ASSIGNMENT, nullptr, 0);
    step.step()->removable = 1;
    if (removal_aimed(current_path)) {
        report_remove_error(message, nullptr);
        return;
    }
    check_type_structure(slot);
}

// The contents constraints of a constraint wrapper: the `encoded` reference and the
// contained type.
void check_contents_constraints(constraint_node* elements) {
    for (constraint_node* e = elements; e != nullptr; e = e->next) {
        if (e->kind != CONSTRAINT_CONTENTS) continue;
        if (e->operand[2].type != nullptr) {
            remove_step step(PATH_STEP_NAME, PATH_LEVEL_COMPONENT, kw_encoded, 0);
            check_type_structure(&e->operand[2].type);
        }
        if (e->operand[0].type != nullptr) check_star_item(&e->operand[0].type, msg::C1009E);
    }
}

// The object of object.&Type (form 28), or of a value taken from an object: C0531E when
// it is a removed object, and its class with C0522E.
void check_defined_item(value_node* object) {
    name_atom* module = nullptr;
    name_atom* name = nullptr;
    if (value_assignment(object, &module, &name)) check_reference_removed(module, name, msg::C0531E);
    if (object != nullptr) check_type_removed(object->type, msg::C0522E);
}

// The component rules and reference checks of the type in the slot and of its parts,
// each under its path step; a structure is walked once per run, a reference at every use.
void check_type_structure(type_node** slot) {
    type_node* type = slot != nullptr ? *slot : nullptr;
    if (type == nullptr || (type->flags2 & TYPE_FLAG2_BUILTIN) != 0) return;
    if (state->depth >= DIRECTIVE_WALK_DEPTH_LIMIT) return;
    // A reference is checked at every use; the structure of a type once.
    if (type->form == FORM_REFERENCE) {
        check_type_removed(type, msg::C0522E);
        return;
    }
    if (type->form == FORM_PARAMETERIZED) {
        check_parameterized_reference(type, true);
        return;
    }
    if (!state->walked.insert(type).second) return;
    scoped_value<int> depth(state->depth, state->depth + 1);
    if (type->line != 0) state->line = type->line;
    switch (type->form) {
    case FORM_SELECTION:
    case FORM_TAGGED:
        check_type_structure(&type->payload[1].type);
        break;
    case FORM_CONSTRAINED: {
        check_type_structure(&type->payload[1].type);
        check_contents_constraints(type->payload[0].constraint);
        scoped_value<const char*> message(state->object_message, msg::C0530E);
        scoped_value<type_node*> parent(constrained_parent, type->payload[1].type);
        check_constraint_references(type->payload[0].constraint);
        break;
    }
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE:
    case FORM_CLASS:
        check_components(type);
        break;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        check_star_item(&type->payload[0].type, msg::C0527E);
        break;
    case FORM_VALUE_SET: {
        check_type_structure(&type->payload[1].type);
        scoped_recovery_flag set_mode(state->value_set_mode, true);
        scoped_value<const char*> message(state->object_message, msg::C0531E);
        int32_t member = 0;
        for (constraint_node* e = type->payload[0].constraint; e != nullptr; e = e->next) {
            remove_step step(PATH_STEP_NUMBER, PATH_LEVEL_COMPONENT, nullptr, ++member);
            constraint_node* saved_next = e->next;
            e->next = nullptr;
            check_constraint_references(e);
            e->next = saved_next;
        }
        break;
    }
    case FORM_CLASS_FIELD_TYPE:
        check_type_removed(type->payload[0].type, msg::C0522E);
        break;
    case FORM_TYPE_FROM_OBJECT:
        check_defined_item(type->payload[0].value);
        break;
    case FORM_INSTANCE_OF:
        check_type_removed(type->payload[0].type, msg::C0522E);
        break;
    case FORM_ENCODING_PREFIXED:
        check_type_structure(&type->payload[4].type);
        break;
    default:
        break;
    }
}

// A WITH COMPONENTS entry aimed at a removed component: the path of the constrained
// type (its assignment when it is a defined type, the current item otherwise) with the
// entry's component.
bool with_components_entry_removed(type_node* constrained, name_atom* component, std::string* removed) {
    def_path path{};
    name_atom* module = nullptr;
    name_atom* name = nullptr;
    if (type_assignment_of(constrained, &module, &name)) {
        set_assignment_path(&path, module, name);
    } else {
        path.module = current_path->module;
        for (const path_step* s = current_path->first; s != nullptr; s = s->next)
            path_push(&path, s->kind, s->level, s->name, s->number);
    }
    path_push(&path, PATH_STEP_NAME, PATH_LEVEL_COMPONENT, component, 0);
    bool hit = removal_aimed(&path);
    if (hit) {
        path_text text(&path, PATH_TEXT_FULL);
        *removed = text.c_str();
    }
    clear_path(&path);
    return hit;
}

void check_elements(constraint_node* elements);

// The references that one constraint element makes (elements nested in it included).
void check_element(constraint_node* e) {
    switch (e->kind) {
    case CONSTRAINT_SINGLE_VALUE:
    case CONSTRAINT_PATTERN:
        check_value_references(e->operand[0].value, false);
        break;
    case CONSTRAINT_VALUE_RANGE:
        for (int i = 0; i < 2; ++i)
            if (e->operand[i].endpoint != nullptr) check_value_references(e->operand[i].endpoint->value, false);
        break;
    case CONSTRAINT_CONTAINED_SUBTYPE:
    case CONSTRAINT_TYPE:
        check_type_removed(e->operand[0].type, state->object_message);
        break;
    case CONSTRAINT_SIZE:
    case CONSTRAINT_FROM:
    case CONSTRAINT_WITH_COMPONENT:
    case CONSTRAINT_ALL_EXCEPT:
    case CONSTRAINT_PARENTHESISED:
    case CONSTRAINT_UNION:
    case CONSTRAINT_INTERSECTION:
    case CONSTRAINT_EXCEPT:
        check_elements(e->operand[0].element);
        break;
    case CONSTRAINT_WITH_COMPONENTS:
        for (named_constraint* entry = e->operand[0].named; entry != nullptr; entry = entry->next) {
            std::string removed;
            if (!directive_state.constraints_off && constrained_parent != nullptr &&
                with_components_entry_removed(constrained_parent, entry->name, &removed)) {
                scoped_value<const char*> message(state->object_message, msg::C0530E);
                report_remove_error(msg::C0530E, removed.c_str());
                continue;
            }
            check_elements(entry->constraint);
        }
        break;
    case CONSTRAINT_USER_DEFINED: {
        bool quiet = directive_state.constraints_off ||
                     (flag_explicit(flag::userconstraints) && !flag_on(flag::userconstraints));
        scoped_recovery_flag suppressed(state->suppressed, state->suppressed || quiet);
        for (user_constraint_parameter* p = e->operand[2].parameters; p != nullptr; p = p->next) {
            if (p->governor != nullptr) check_type_removed(p->governor, state->object_message);
            if (p->flag == 1)
                check_type_removed(static_cast<type_node*>(p->item), state->object_message);
            else
                check_value_references(static_cast<value_node*>(p->item), false);
        }
        break;
    }
    case CONSTRAINT_TABLE:
    case CONSTRAINT_COMPONENT_RELATION:
        if (!directive_state.constraints_off) check_elements(e->operand[0].element);
        break;
    case CONSTRAINT_EXTENSIBLE:
        check_elements(e->operand[0].element);
        check_elements(e->operand[1].element);
        break;
    case CONSTRAINT_EXCEPTION:
        check_type_removed(e->operand[0].type, state->object_message);
        check_value_references(e->operand[1].value, false);
        break;
    case CONSTRAINT_CONTENTS:
        check_value_references(e->operand[1].value, false);
        break;
    default:
        break;
    }
}

// check_element over a list of elements, the nesting bounded.
void check_elements(constraint_node* elements) {
    if (state->depth >= DIRECTIVE_WALK_DEPTH_LIMIT) return;
    scoped_value<int> depth(state->depth, state->depth + 1);
    for (constraint_node* e = elements; e != nullptr; e = e->next)
        check_element(e);
}

// The type-field settings and component values of a SEQUENCE, SET or CLASS value.
void check_component_values(value_node* value, type_node* resolved) {
    for (named_value* setting = value->payload[0].components; setting != nullptr; setting = setting->next) {
        component_record* component = setting->component;
        if (component == nullptr) continue;
        remove_step step(PATH_STEP_NAMED_POSITION, PATH_LEVEL_COMPONENT, component->name,
                         component_position(resolved->payload[0].component, component), true);
        scoped_value<int32_t> line(state->line, setting->line != 0 ? setting->line : state->line);
        bool mandatory = (component->flags & COMPONENT_OPTIONAL) == 0 && component->default_value == nullptr;
        if (removal_aimed(current_path) && (resolved->form == FORM_CLASS || mandatory))
            report_remove_error(msg::C0520E, nullptr);
        if (component->kind == FIELD_TYPE) {
            if (setting->value != nullptr)
                check_type_removed(setting->value->payload[0].type,
                                   state->object_mode ? state->object_message : msg::C0528E);
            continue;
        }
        check_value_references(setting->value, false);
    }
}

} // namespace

void report_remove_error(const char* message, const char* removed_item) {
    if (removed_item == nullptr)
        report_placement(message, state != nullptr ? state->line : 0);
    else
        report_reference(message, removed_item);
}

bool check_reference_removed(name_atom* module, name_atom* name, const char* message) {
    if (module == nullptr || name == nullptr) return false;
    def_path path{};
    set_assignment_path(&path, module, name);
    bool removed = removal_aimed(&path);
    if (removed && message != nullptr && state != nullptr) {
        path_text text(&path, PATH_TEXT_FULL);
        report_remove_error(message, text.c_str());
    }
    clear_path(&path);
    return removed;
}

void check_type_removed(type_node* type, const char* message) {
    std::unordered_set<const type_node*> passed;
    for (int i = 0; i < DIRECTIVE_WALK_DEPTH_LIMIT; ++i) {
        type = type_strip_wrappers(type);
        if (type == nullptr || !passed.insert(type).second) return; // the end, or a circular chain
        if (type->form == FORM_PARAMETERIZED) {
            check_parameterized_reference(type, true);
            return;
        }
        if (type->form != FORM_REFERENCE) return;
        name_atom* module = nullptr;
        name_atom* name = nullptr;
        if (reference_assignment(type, &module, &name) && check_reference_removed(module, name, message)) return;
        type = type->payload[1].type;
    }
}

void check_parameterized_reference(type_node* instance, bool with_self) {
    if (instance == nullptr || instance->form != FORM_PARAMETERIZED) return;
    parameterized_assignment* assignment = instance->payload[1].assignment;
    if (with_self && assignment != nullptr && assignment->module != nullptr &&
        check_reference_removed(assignment->module->name, assignment->name, msg::C0522E))
        return;
    for (actual_parameter* actual = instance->payload[2].actuals; actual != nullptr; actual = actual->next) {
        if (actual->kind == ACTUAL_TYPE)
            check_type_removed(actual->type, msg::C0522E);
        else if (actual->kind == ACTUAL_VALUE)
            check_value_references(actual->value, false);
    }
}

void check_constraint_references(constraint_node* elements) {
    if (state == nullptr || elements == nullptr) return;
    scoped_recovery_flag object_mode(state->object_mode, true);
    if (state->object_message == nullptr) state->object_message = msg::C0530E;
    check_elements(elements);
}

void check_value_references(value_node* value, bool in_default) {
    if (state == nullptr || value == nullptr) return;
    if ((value->flags & VALUE_FLAG_DEFERRED) != 0 || value->type == nullptr) return;
    if (state->depth >= DIRECTIVE_WALK_DEPTH_LIMIT) return;
    scoped_value<int> depth(state->depth, state->depth + 1);
    scoped_recovery_flag value_mode(state->value_mode, true);
    // A name that stands for a value held elsewhere (an imported name for the exporting
    // module's value, a resolved identifier or an open type's wrapper for the value it
    // holds): that value is checked in its place, under the line of the use.
    if (value_node* held = value_held_by_name(value)) {
        check_value_references(held, in_default);
        return;
    }
    name_atom* module = nullptr;
    name_atom* name = nullptr;
    bool names_another = value_assignment(value, &module, &name);
    // A value that names another carries the line of that one's definition.
    if (value->line != 0 && !in_default && !names_another) state->line = value->line;
    // Values for an item that is removed from the value's type.
    if (state->second != nullptr && state->second->first != nullptr && state->second->first->next != nullptr &&
        removal_aimed(state->second)) {
        path_text removed(state->second, PATH_TEXT_FULL);
        report_remove_error(in_default ? msg::C0522E : msg::C0523E, removed.c_str());
        return;
    }
    const char* type_message = state->object_mode ? state->object_message : in_default ? msg::C0522E : msg::C0528E;
    check_type_removed(value->type, type_message);
    const char* value_message = state->object_mode ? state->object_message : msg::C0524E;
    // A parameterized value reference: its assignment and its actual parameters.
    if (parameterized_value_reference* reference = parameterized_reference_of(value)) {
        if (reference->assignment != nullptr) {
            parameterized_assignment* assignment = reference->assignment;
            if (assignment->module != nullptr &&
                check_reference_removed(assignment->module->name, assignment->name, value_message))
                return;
            for (actual_parameter* actual = reference->actuals; actual != nullptr; actual = actual->next) {
                if (actual->kind == ACTUAL_TYPE)
                    check_type_removed(actual->type, msg::C0522E);
                else if (actual->kind == ACTUAL_VALUE)
                    check_value_references(actual->value, false);
            }
        }
    }
    // A value that names another value: the named assignment is checked, not its contents.
    if (names_another) {
        check_reference_removed(module, name, value_message);
        return;
    }
    // Only an unnamed value holds contents of its own: a named one that is left (a reference
    // to a dummy, to an object's field, or a parameterized value reference) keeps its
    // reference record, not component values, in its payload.
    if (value->name != nullptr) return;
    type_node* resolved = resolve_type(value->type);
    if (resolved == nullptr) return;
    switch (resolved->form) {
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CLASS:
        check_component_values(value, resolved);
        break;
    case FORM_CHOICE: {
        component_record* alternative = value->payload[1].component;
        if (alternative == nullptr) break;
        remove_step step(PATH_STEP_NAMED_POSITION, PATH_LEVEL_COMPONENT, alternative->name,
                         component_position(resolved->payload[0].component, alternative), true);
        check_value_references(value->payload[0].value, false);
        break;
    }
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        for (list_cell* cell = value->payload[0].elements; cell != nullptr; cell = cell->next) {
            remove_step step(PATH_STEP_STAR, PATH_LEVEL_ASSIGNMENT, nullptr, 0, true);
            check_value_references(static_cast<value_node*>(cell->item), false);
        }
        break;
    case FORM_TYPE_FIELD:
        check_type_removed(value->payload[0].type, state->object_mode ? state->object_message : msg::C0528E);
        break;
    default:
        break;
    }
}

namespace {

// A minimal copy of a type for a removed component: the same form (SEQUENCE OF becomes
// SEQUENCE, SET OF becomes SET, ANY DEFINED BY becomes ANY), tags over a copy of their
// inner type, SEQUENCE and SET with copies of their components, named numbers and the
// string kind carried over. Copies already made are reused, so that cycles end.
type_node* copy_for_removal(type_node* type, std::unordered_map<const type_node*, type_node*>& made, int depth) {
    if (type == nullptr || depth >= DIRECTIVE_WALK_DEPTH_LIMIT) return nullptr;
    if (type->form == FORM_TAGGED) {
        auto found = made.find(type);
        if (found != made.end()) return found->second;
        type_node* copy = new_type(FORM_TAGGED);
        made[type] = copy;
        copy->payload[0].tag = type->payload[0].tag;
        copy->payload[1].type = copy_for_removal(type->payload[1].type, made, depth + 1);
        copy->module = type->module;
        copy->flags2 |= TYPE_FLAG2_REMOVAL_COPY;
        return copy;
    }
    type_node* resolved = resolve_type(type);
    if (resolved == nullptr) return nullptr;
    auto found = made.find(resolved);
    if (found != made.end()) return found->second;
    type_form form = resolved->form;
    if (form == FORM_SEQUENCE_OF) form = FORM_SEQUENCE;
    else if (form == FORM_SET_OF) form = FORM_SET;
    else if (form == FORM_ANY_DEFINED_BY) form = FORM_ANY;
    type_node* copy = new_type(form);
    made[resolved] = copy;
    copy->module = resolved->module;
    copy->line = resolved->line;
    copy->flags2 |= TYPE_FLAG2_REMOVAL_COPY;
    switch (resolved->form) {
    case FORM_SEQUENCE:
    case FORM_SET: {
        component_record** tail = &copy->payload[0].component;
        for (const component_record* c = resolved->payload[0].component; c != nullptr; c = c->next) {
            component_record* component = new_component();
            component->name = c->name;
            component->kind = c->kind;
            component->flags = c->flags;
            component->line = c->line;
            component->type = copy_for_removal(c->type, made, depth + 1);
            *tail = component;
            tail = &component->next;
        }
        copy->payload[2].number = resolved->payload[2].number;
        break;
    }
    case FORM_INTEGER:
    case FORM_BIT_STRING:
    case FORM_ENUMERATED:
        copy->payload[0].named_numbers = resolved->payload[0].named_numbers;
        break;
    case FORM_STRING:
    case FORM_USEFUL_TIME:
    case FORM_TIME:
        copy->payload[0].code = resolved->payload[0].code;
        break;
    default:
        break;
    }
    return copy;
}

// Clears the applied state of every directive of a subtree (its siblings included).
void clear_subtree(directive_node* node) {
    for (; node != nullptr; node = node->next_sibling) {
        for (directive_node* cell = node; cell != nullptr; cell = cell->next_cell)
            if (cell->directive != nullptr) cell->directive->state = DIRECTIVE_NOT_APPLIED;
        clear_subtree(node->first_child);
    }
}

// The node of the directive tree reached by every step of the path (names, position
// numbers, "*"), or none.
directive_node* tree_node_of(directive_node* tree, const def_path* path) {
    directive_node* node = nullptr;
    for (directive_node* n = tree; n != nullptr; n = n->next_sibling)
        if (n->key == path->module) node = n;
    for (const path_step* s = path->first; s != nullptr && node != nullptr; s = s->next) {
        if (s->kind == PATH_STEP_NONE) continue;
        name_atom* by_name = s->name;
        name_atom* by_number = nullptr;
        if (s->kind == PATH_STEP_NUMBER || s->kind == PATH_STEP_NAMED_POSITION)
            by_number = intern_name(std::to_string(s->number).c_str());
        name_atom* star = s->kind == PATH_STEP_STAR ? intern_name("*") : nullptr;
        directive_node* found = nullptr;
        for (directive_node* child = node->first_child; child != nullptr && found == nullptr;
             child = child->next_sibling)
            if ((by_name != nullptr && child->key == by_name) || (by_number != nullptr && child->key == by_number) ||
                (star != nullptr && child->key == star))
                found = child;
        node = found;
    }
    return node;
}

// Walks one module's assignments.
void check_module(module_record* module) {
    remove_step module_step(PATH_STEP_NAME, PATH_LEVEL_MODULE, module->name, 0);
    for (module_assignment* cell = module->assignments; cell != nullptr; cell = cell->next) {
        name_binding* binding = cell->binding;
        if (binding == nullptr || binding->definition == nullptr) continue;
        if (binding->module != nullptr && binding->module != module->name) continue; // another module's
        remove_step step(PATH_STEP_NAME, PATH_LEVEL_ASSIGNMENT, cell->name, 0);
        if (removal_aimed(current_path)) continue; // the whole assignment goes
        state->line = 0;
        state->second = nullptr;
        state->object_message = nullptr;
        if (binding->kind == BIND_TYPEREFERENCE) {
            auto* reference = static_cast<type_node*>(binding->definition);
            state->line = reference->line;
            if (reference->form == FORM_REFERENCE)
                check_type_structure(&reference->payload[1].type);
            else
                check_type_structure(reinterpret_cast<type_node**>(&binding->definition));
        } else if (binding->kind == BIND_VALUEREFERENCE) {
            auto* named = static_cast<value_node*>(binding->definition);
            value_node* value = (named->flags & VALUE_FLAG_ASSIGNED) != 0 ? named->payload[0].value : named;
            if (value == nullptr) continue;
            state->line = named->line;
            second_path_scope second(named->type != nullptr ? named->type : value->type);
            check_value_references(value, false);
        } else if (binding->kind == BIND_PARAMETERIZED_TYPEREFERENCE) {
            auto* assignment = static_cast<parameterized_assignment*>(binding->definition);
            state->line = assignment->line;
            for (dummy_parameter* d = assignment->dummies; d != nullptr; d = d->next)
                check_type_removed(d->governor, msg::C0522E);
            check_type_structure(&assignment->right_side);
        } else if (binding->kind == BIND_PARAMETERIZED_VALUEREFERENCE) {
            auto* assignment = static_cast<parameterized_assignment*>(binding->definition);
            state->line = assignment->line;
            for (dummy_parameter* d = assignment->dummies; d != nullptr; d = d->next)
                check_type_removed(d->governor, msg::C0522E);
            check_type_removed(assignment->governor, msg::C0528E);
            second_path_scope second(assignment->governor);
            check_value_references(assignment->value, false);
        }
    }
}

} // namespace

bool make_removal_copy(type_node** slot, component_record* component) {
    if (slot == nullptr || *slot == nullptr || resolve_type(*slot) == nullptr) {
        report_remove_error(msg::C0533E, nullptr);
        return false;
    }
    std::unordered_map<const type_node*, type_node*> made;
    type_node* copy = copy_for_removal(*slot, made, 0);
    if (copy == nullptr) {
        report_remove_error(msg::C0533E, nullptr);
        return false;
    }
    if (component != nullptr) {
        if (directive_record* record = removal_record(current_path); record != nullptr) {
            scoped_recovery_flag removal(directive_state.removal_context, directive_state.removal_context);
            scoped_recovery_flag element(directive_state.element_context, true);
            record->state = DIRECTIVE_NOT_APPLIED;
            copy = apply_directive(copy, record);
        }
    }
    *slot = copy;
    return true;
}

void clear_applied_marks(directive_node* node) {
    clear_subtree(node);
}

void write_remove_suggestions() {
    std::vector<std::string>& list = suggestions();
    if (list.empty()) {
        report_warning(0, 0, "%s", ide_mode() ? msg::C0526I_gui : msg::C0526I);
        return;
    }
    const char* name = removal_file_name;
    FILE* file = nullptr;
    if (name != nullptr && std::strcmp(name, NOT_CREATED_NAME) != 0) {
        if (std::strcmp(name, STDOUT_NAME) == 0) {
            file = stdout;
        } else {
            errno = 0;
            file = open_file(name, "w");
            if (file != nullptr && options.file_list_name != nullptr) add_produced_file(name);
        }
    }
    if (file == nullptr) {
        // The suggestions are kept: a later attempt may still write them.
        report_downgradable_error(ERROR_AS_WARNING, 0, 0, msg::L0272S, name != nullptr ? name : "",
                                  errno != 0 ? std::strerror(errno) : "no file name");
        return;
    }
    if (flag_on(flag::ztimestamp)) {
        const char* stamp = remove_file_hooks.time_stamp != nullptr ? remove_file_hooks.time_stamp() : "";
        file_printf(file, "--\n-- Created: %s \n", stamp);
    }
    const char* version = remove_file_hooks.version_text != nullptr ? remove_file_hooks.version_text() : "";
    file_printf(file, "-- ASN.1 compiler version: %s \n--\n\n", version);
    for (const std::string& text : list)
        file_printf(file, "--<ASN1.Remove %s>--\n", text.c_str());
    list.clear();
    report_warning(0, 0, msg::C0525I, name);
    if (file != stdout) close_file(file);
}

void remove_directive_checks(module_list_cell* modules) {
    remove_run run;
    scoped_current_path walk_path;
    for (module_list_cell* m = modules; m != nullptr; m = m->next)
        check_module(m->module);
    if (state->reference_errors != 0) write_remove_suggestions();
}

void remove_directives_reset() {
    suggestions().clear();
    state = nullptr;
}
