// The applying-directives phase and the driver's queries about directives: the walk of
// every assignment with the current definition path in step, the working-set mode, the
// directives aimed at modules that no input defines, and the index pass.
#include "compiler/directives/directive_phase.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/record_children.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/recovery.h"
#include "compiler/check/semantic_phases.h"
#include "compiler/directives/absolute_references.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/directives/directive_application.h"
#include "compiler/directives/directive_records.h"
#include "compiler/directives/directive_state.h"
#include "compiler/directives/incomplete_definitions.h"
#include "compiler/directives/remove_directives.h"
#include "compiler/parse/constraint_parser.h"
#include "compiler/parse/parameter_substitution.h"
#include "compiler/parse/parameterized_assignments.h"

namespace {

// The nodes that the phase's walk entered.
std::unordered_set<const type_node*>* walked = nullptr;
int walk_depth = 0;

// The records that were applied before the phase began: the instances of parameterized
// types copied the wrappers they gave.
std::unordered_set<const directive_record*>* applied_before_phase = nullptr;

// While the walk is inside instances of parameterized types: for each instance, the path
// of the same item inside the parameterized assignment (the second path), kept in step
// with the current path.
std::vector<def_path*> instance_paths;

// A step of the current path, and of the paths inside the parameterized assignments
// being walked, for as long as it lives.
class phase_step {
public:
    phase_step(uint32_t kind, uint32_t level, name_atom* name, int32_t number) {
        path_push(current_path, kind, level, name, number);
        for (def_path* path : instance_paths)
            path_push(path, kind, level, name, number);
    }
    ~phase_step() {
        path_pop(current_path);
        for (def_path* path : instance_paths)
            path_pop(path);
    }
    phase_step(const phase_step&) = delete;
    phase_step& operator=(const phase_step&) = delete;
};

// Notes every record of a tree that is applied already.
void note_applied(const directive_node* node, std::unordered_set<const directive_record*>& out) {
    for (; node != nullptr; node = node->next_sibling) {
        for (const directive_node* cell = node; cell != nullptr; cell = cell->next_cell)
            if (cell->directive != nullptr && cell->directive->state != DIRECTIVE_NOT_APPLIED)
                out.insert(cell->directive);
        note_applied(node->first_child, out);
    }
}

// Inside an instance: the directives aimed below the parameterized assignment at the
// item that the second path names, which the instance did not copy (they were filed or
// applied after the instance was made), are applied to the instance's node through
// copies of their records; the records stay for the assignment's own type. Returns the
// new top of the type.
type_node* apply_instance_directives(type_node* type, const def_path* second) {
    const path_step* first = second->first;
    if (first == nullptr || first->next == nullptr) return type; // the assignment itself
    for (directive_node* node = path_directives(second); node != nullptr; node = node->next_cell) {
        directive_record* record = node->directive;
        if (record == nullptr || record->local || applied_before_phase->count(record) != 0) continue;
        const name_atom* name = record->name;
        if (name == kw_Stylesheet || name == kw_DTD || name == kw_XSD) continue; // reported for the assignment
        directive_record* copy = new_record<directive_record>();
        *copy = *record;
        copy->state = DIRECTIVE_NOT_APPLIED;
        type = apply_directive(type, copy);
    }
    return type;
}

// The named numbers of INTEGER, BIT STRING and ENUMERATED: their Nickname directives.
void walk_named_numbers(type_node* type) {
    for (named_number_cell* cell = type->payload[0].named_numbers; cell != nullptr; cell = cell->next) {
        if (cell->entry == nullptr || cell->entry->name == nullptr) continue;
        phase_step step(PATH_STEP_NAME, PATH_LEVEL_NAMED_NUMBER, cell->entry->name, 0);
        apply_named_number_directives(cell->entry);
    }
}

void walk_components(component_record* first) {
    int32_t position = 0;
    for (component_record* component = first; component != nullptr; component = component->next) {
        ++position;
        uint32_t kind = component->name != nullptr ? PATH_STEP_NAMED_POSITION : PATH_STEP_NUMBER;
        phase_step step(kind, PATH_LEVEL_COMPONENT, component->name, position);
        scoped_recovery_flag element(directive_state.element_context, true);
        directive_walk(&component->type, false);
    }
}

void walk_contents_constraints(constraint_node* elements) {
    for (constraint_node* e = elements; e != nullptr; e = e->next) {
        if (e->kind != CONSTRAINT_CONTENTS) continue;
        if (e->operand[2].type != nullptr) {
            phase_step step(PATH_STEP_NAME, PATH_LEVEL_COMPONENT, kw_encoded, 0);
            scoped_recovery_flag encoded(directive_state.encoded_context, true);
            directive_walk(&e->operand[2].type, false);
        }
        if (e->operand[0].type != nullptr) {
            phase_step step(PATH_STEP_STAR, PATH_LEVEL_ASSIGNMENT, nullptr, 0);
            scoped_recovery_flag contained(directive_state.contained_context, true);
            directive_walk(&e->operand[0].type, false);
        }
    }
}

// The module whose assignments the walk is in.
module_record* walked_module = nullptr;
// The user-defined constraints noted by the phase's walk.
std::unordered_set<const constraint_node*>* noted_constraints = nullptr;

// Under -userconstraints: notes each user-defined constraint of the element chain (nested
// ones included) with the current path as its absolute reference, once per constraint.
void note_user_constraints(constraint_node* elements, int depth) {
    if (depth > DIRECTIVE_WALK_DEPTH_LIMIT) return;
    for (constraint_node* e = elements; e != nullptr; e = e->next) {
        if (e->kind == CONSTRAINT_USER_DEFINED) {
            if (noted_constraints == nullptr || !noted_constraints->insert(e).second) continue;
            auto* reference = new_record<constraint_reference>();
            reference->element = e;
            reference->path = path_to_text(current_path, PATH_TEXT_FULL);
            reference->module = walked_module;
            reference->next = directive_state.constraint_references;
            directive_state.constraint_references = reference;
            continue;
        }
        for (const record_child& child : children_of_element(e))
            if (child.kind == CHILD_CONSTRAINTS) note_user_constraints(*child.slot.constraints, depth + 1);
    }
}

void descend(type_node* type);

// A parameterized reference: its instance is walked under the path of the use, so that
// directives aimed inside the instance at this use reach it. An instance that took
// directives of its own keeps its expansion: its uses no longer all agree, and the
// working set does not share it with the others (unless -compat
// v8.1.2ParamRefSharingWithDirectives asks for the sharing of old).
void walk_instance(type_node* instance) {
    if (instance->payload[0].type == nullptr) return;
    parameterized_assignment* assignment = instance->payload[1].assignment;
    uint32_t before = directive_state.wrappers_added;
    def_path second{};
    if (assignment != nullptr && assignment->module != nullptr && assignment->name != nullptr) {
        path_push(&second, PATH_STEP_NAME, PATH_LEVEL_MODULE, assignment->module->name, 0);
        path_push(&second, PATH_STEP_NAME, PATH_LEVEL_ASSIGNMENT, assignment->name, 0);
    }
    instance_paths.push_back(&second);
    struct leave_instance {
        def_path* path;
        ~leave_instance() {
            instance_paths.pop_back();
            while (path->first != nullptr || path->module != nullptr)
                path_pop(path);
        }
    } leave{&second};
    directive_walk(&instance->payload[0].type, false);
    if (directive_state.wrappers_added != before && instance->payload[1].assignment != nullptr &&
        !compat_flag_on(compat::v8_1_2ParamRefSharingWithDirectives))
        parameterized_instances_of(instance);
}

// Descends into the parts of a type that was walked.
void descend(type_node* type) {
    switch (type->form) {
    case FORM_SELECTION:
    case FORM_TAGGED:
        directive_walk(&type->payload[1].type, false);
        break;
    case FORM_CONSTRAINED:
        number_user_constraints(type);
        directive_walk(&type->payload[1].type, false);
        // Noted after the constraints below them, so that they follow the order of the text.
        if (flag_on(flag::userconstraints)) note_user_constraints(type->payload[0].constraint, 0);
        walk_contents_constraints(type->payload[0].constraint);
        break;
    case FORM_INTEGER:
    case FORM_BIT_STRING:
    case FORM_ENUMERATED:
        walk_named_numbers(type);
        break;
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE:
    case FORM_CLASS:
        walk_components(type->payload[0].component);
        break;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF: {
        phase_step step(PATH_STEP_STAR, PATH_LEVEL_ASSIGNMENT, nullptr, 0);
        scoped_recovery_flag element(directive_state.element_context, true);
        directive_walk(&type->payload[0].type, false);
        break;
    }
    case FORM_VALUE_SET:
        directive_walk(&type->payload[1].type, false);
        break;
    case FORM_CLASS_FIELD_TYPE:
        directive_walk(&type->payload[0].type, false);
        break;
    case FORM_ENCODING_PREFIXED:
        directive_walk(&type->payload[4].type, false);
        break;
    case FORM_PARAMETERIZED:
        walk_instance(type);
        break;
    default:
        // References are walked with their own assignments; ANY DEFINED BY and the
        // other forms hold nothing for the walk.
        break;
    }
}

// The text of a record's target for messages: the absolute reference, or the module
// name of a target without steps.
std::string target_text(const directive_record* record) {
    if (record->target == nullptr) return "";
    if (record->target->first == nullptr) return atom_text(record->target->module);
    return path_to_text(record->target, 0);
}

// Reports and frees every directive of a subtree (its nodes and cells included).
void drop_subtree(directive_node* node, const name_atom* module) {
    while (node != nullptr) {
        directive_node* next_sibling = node->next_sibling;
        drop_subtree(node->first_child, module);
        for (directive_node* cell = node; cell != nullptr;) {
            directive_node* next_cell = cell->next_cell;
            if (directive_record* record = cell->directive; record != nullptr) {
                std::string prefix = record->scope == DIRECTIVE_STANDARD ? "ASN1." : "VYR.";
                const char* name = atom_text(record->name);
                if (record->name == kw_WorkingSet) {
                    prefix = "ASN1.WorkingSet ";
                    name = record->value.text != nullptr ? record->value.text : "";
                    if (directive_state.working_set_entries > 0) --directive_state.working_set_entries;
                }
                report_warning(0, record->line, msg::C1290W, prefix.c_str(), name, target_text(record).c_str(),
                               atom_text(module));
                path_free(record->target);
                freemem(record);
            }
            if (cell != node) freemem(cell);
            cell = next_cell;
        }
        freemem(node);
        node = next_sibling;
    }
}

// Takes the first-level node of a module out of a tree; none when there is none.
directive_node* cut_module(directive_node** tree, const name_atom* module) {
    for (directive_node** link = tree; *link != nullptr; link = &(*link)->next_sibling) {
        if ((*link)->key != module) continue;
        directive_node* node = *link;
        *link = node->next_sibling;
        node->next_sibling = nullptr;
        return node;
    }
    return nullptr;
}

// Removes from the removal tree the nodes of a module without reporting (the records are
// the directive tree's too).
void forget_removals(const name_atom* module) {
    cut_module(&removal_tree, module);
}

// Whether an input defined the module: the module list also holds the records that
// references to modules never read made.
bool module_parsed(module_list_cell* modules, const name_atom* name) {
    for (module_list_cell* m = modules; m != nullptr; m = m->next)
        if (m->module->name == name && (m->module->end_line != 0 || m->module->assignments != nullptr)) return true;
    return false;
}

// Whether a record of the vendor scope other than ROOT is in the subtree.
bool vendor_record_in(const directive_node* node) {
    for (; node != nullptr; node = node->next_sibling) {
        for (const directive_node* cell = node; cell != nullptr; cell = cell->next_cell)
            if (cell->directive != nullptr && cell->directive->scope == DIRECTIVE_VENDOR &&
                cell->directive->name != kw_ROOT)
                return true;
        if (vendor_record_in(node->first_child)) return true;
    }
    return false;
}

// Marks the modules whose subtree of the removal tree holds directives.
void mark_modules_with_removals(module_list_cell* modules) {
    for (const directive_node* node = removal_tree; node != nullptr; node = node->next_sibling)
        for (module_list_cell* m = modules; m != nullptr; m = m->next)
            if (m->module->name == node->key && m->module->attributes != nullptr) m->module->attributes->holds_remove = 1;
}

// The type-field settings of an information object, each under its field's step.
void walk_object_fields(value_node* value) {
    for (int i = 0; value != nullptr && (value->flags & VALUE_FLAG_ASSIGNED) != 0 && i < DIRECTIVE_WALK_DEPTH_LIMIT;
         ++i) {
        if (value->payload[0].value == nullptr) break;
        value = value->payload[0].value;
    }
    if (value == nullptr || (value->flags & VALUE_FLAG_REMOVED) != 0) return;
    type_node* class_type = resolve_type(value->type);
    if (class_type == nullptr || class_type->form != FORM_CLASS) return;
    for (named_value* setting = value->payload[0].components; setting != nullptr; setting = setting->next) {
        if (setting->component == nullptr || setting->component->kind != FIELD_TYPE || setting->value == nullptr)
            continue;
        phase_step step(PATH_STEP_NAME, PATH_LEVEL_COMPONENT, setting->component->name, 0);
        scoped_recovery_flag element(directive_state.element_context, true);
        directive_walk(&setting->value->payload[0].type, false);
    }
}

// Walks the assignments of one module.
void walk_module(module_record* module) {
    walked_module = module;
    phase_step module_step(PATH_STEP_NAME, PATH_LEVEL_MODULE, module->name, 0);
    apply_module_directives(module);
    for (module_assignment* cell = module->assignments; cell != nullptr; cell = cell->next) {
        name_binding* binding = cell->binding;
        if (binding == nullptr || binding->definition == nullptr) continue;
        if (binding->module != nullptr && binding->module != module->name) continue; // another module's
        phase_step step(PATH_STEP_NAME, PATH_LEVEL_ASSIGNMENT, cell->name, 0);
        directive_state.element_context = false;
        directive_state.removal_context = false;
        directive_state.constraints_off = false;
        if (binding->kind == BIND_TYPEREFERENCE) {
            type_node* reference = static_cast<type_node*>(binding->definition);
            if (reference->form == FORM_REFERENCE)
                directive_walk(&reference->payload[1].type, true);
            else
                directive_walk(reinterpret_cast<type_node**>(&binding->definition), true);
        } else if (binding->kind == BIND_VALUEREFERENCE) {
            apply_value_directives(static_cast<value_node*>(binding->definition));
            walk_object_fields(static_cast<value_node*>(binding->definition));
        } else if (binding->kind == BIND_PARAMETERIZED_TYPEREFERENCE) {
            auto* assignment = static_cast<parameterized_assignment*>(binding->definition);
            if (assignment->right_side != nullptr) directive_walk(&assignment->right_side, true);
        } else if (binding->kind == BIND_PARAMETERIZED_VALUEREFERENCE) {
            // A parameterized value: the directives aimed inside it reach its type.
            auto* assignment = static_cast<parameterized_assignment*>(binding->definition);
            if (assignment->governor != nullptr) directive_walk(&assignment->governor, true);
        }
    }
}

// The index directives of a subtree for the index pass.
void prepare_indexes(directive_node* node, int depth, uint8_t* type_marks, uint8_t* set_marks,
                     void (*reserve_name)(const char*)) {
    for (; node != nullptr; node = node->next_sibling) {
        for (directive_node* cell = node; cell != nullptr; cell = cell->next_cell) {
            directive_record* record = cell->directive;
            if (record == nullptr) continue;
            const name_atom* name = record->name;
            bool index = name == kw_TypeIndex || name == kw_ObjectSetIndex;
            if (index && flag_on(flag::splitForSharing) && record->state == DIRECTIVE_NOT_APPLIED && depth == 1) {
                int32_t number = record->value.number;
                uint8_t* marks = name == kw_TypeIndex ? type_marks : set_marks;
                if (number >= 0 && number <= DIRECTIVE_INDEX_LIMIT) marks[number] = 2;
                record->state = DIRECTIVE_INDEXED;
            } else if ((name == kw_Nickname || name == kw_TYPENAME || name == kw_VALNAME || name == kw_DefineName) &&
                       reserve_name != nullptr && record->value.text != nullptr) {
                reserve_name(record->value.text);
            } else if (name == kw_Preserve) {
                record->state = DIRECTIVE_APPLIED;
            }
        }
        prepare_indexes(node->first_child, depth + 1, type_marks, set_marks, reserve_name);
    }
}

} // namespace

void directive_walk(type_node** slot, bool forced) {
    if (slot == nullptr || *slot == nullptr || walked == nullptr) return;
    type_node* type = *slot;
    // Types that the compiler made itself are shared by every use: a directive wraps the
    // slot that holds one, and nothing is applied inside them.
    bool shared = (type->flags2 & TYPE_FLAG2_BUILTIN) != 0;
    if (!shared && !walked->insert(type).second && !forced) return;
    if (walk_depth >= DIRECTIVE_WALK_DEPTH_LIMIT) return;
    if (type->form != FORM_TAGGED && type->form != FORM_ENCODING_PREFIXED) {
        *slot = apply_path_directives(type);
        for (const def_path* second : instance_paths)
            if (second->module != nullptr) *slot = apply_instance_directives(*slot, second);
    }
    if (shared) return;
    ++walk_depth;
    descend(type);
    --walk_depth;
}

void apply_directives_phase(module_list_cell* modules) {
    scoped_recovery_flag running(directive_state.phase_running, true);
    if (flag_on(flag::ignoreIncompleteItems)) incomplete_definitions_pass(modules);
    // Directives aimed at modules that no input defines are dropped.
    for (directive_node* node = directive_tree; node != nullptr;) {
        directive_node* next = node->next_sibling;
        if (node->key != nullptr && node->key != intern_name(DIRECTIVES_WITHOUT_TARGET_KEY) &&
            !module_parsed(modules, node->key))
            report_absent_module(node->key);
        node = next;
    }
    if (directive_tree == nullptr && user_constraints_mark == 0) return;
    if (removal_tree != nullptr) remove_directive_checks(modules);

    std::unordered_set<const type_node*> entered;
    walked = &entered;
    std::unordered_set<const constraint_node*> noted;
    noted_constraints = &noted;
    std::unordered_set<const directive_record*> applied;
    note_applied(directive_tree, applied);
    applied_before_phase = &applied;
    def_path phase_path{};
    def_path* saved_path = current_path;
    current_path = &phase_path;
    struct restore {
        def_path* saved;
        ~restore() {
            while (current_path->first != nullptr || current_path->module != nullptr)
                path_pop(current_path);
            current_path = saved;
            walked = nullptr;
            walked_module = nullptr;
            noted_constraints = nullptr;
            applied_before_phase = nullptr;
            instance_paths.clear();
            walk_depth = 0;
        }
    } restore_on_exit{saved_path};
    for (module_list_cell* m = modules; m != nullptr; m = m->next)
        walk_module(m->module);
    mark_modules_with_removals(modules);
}

void working_set_mode() {
    bool root = directive_state.root_given || flag_on(flag::root);
    bool standard = directive_state.standard_seen;
    bool other = directive_state.other_seen || vendor_record_in(directive_tree);
    int32_t mode;
    if (directive_state.working_set_entries > 0)
        mode = WORKING_SET_DIRECTIVES;
    else if (root)
        mode = standard && !other ? WORKING_SET_DIRECTIVES : WORKING_SET_ROOT_DIRECTIVE;
    else
        mode = standard && !other ? WORKING_SET_ALL_MODULES : WORKING_SET_PLAIN;
    directive_state.working_set_mode = mode;
}

bool global_short_names_requested() {
    return directive_state.short_names_requested;
}

void report_absent_module(name_atom* module_name) {
    forget_removals(module_name);
    directive_node* node = cut_module(&directive_tree, module_name);
    if (node != nullptr) drop_subtree(node, module_name);
    drop_module_from_directive_working_set(module_name);
}

bool generated_type_directives_pending() {
    return directive_tree != nullptr || user_constraints_mark != 0;
}

bool schema_output_requested_by_directives() {
    return directive_state.schema_requested;
}

int32_t index_pass_array_size(int32_t count, bool object_sets) {
    int32_t highest = object_sets ? directive_state.highest_object_set_index : directive_state.highest_type_index;
    return (count < 0 ? 0 : count) + 1 + (highest < 0 ? 0 : highest);
}

void index_pass_prepare(int32_t type_count, int32_t object_set_count, uint8_t** type_marks, uint8_t** set_marks,
                        void (*reserve_name)(const char* name)) {
    uint32_t type_size = uint32_t(index_pass_array_size(type_count, false));
    uint32_t set_size = uint32_t(index_pass_array_size(object_set_count, true));
    *type_marks = static_cast<uint8_t*>(getmem(type_size));
    *set_marks = static_cast<uint8_t*>(getmem(set_size));
    for (uint32_t i = 0; i < type_size; ++i)
        (*type_marks)[i] = 0;
    for (uint32_t i = 0; i < set_size; ++i)
        (*set_marks)[i] = 0;
    prepare_indexes(directive_tree, 0, *type_marks, *set_marks, reserve_name);
}

bool type_has_userfield_or_remove(type_node* type, const def_path* path) {
    for (directive_node* node = path_directives(path); node != nullptr; node = node->next_cell)
        if (node->directive != nullptr && (node->directive->name == kw_USERFIELD || node->directive->name == kw_Remove))
            return true;
    for (int i = 0; type != nullptr && i < DIRECTIVE_WALK_DEPTH_LIMIT; ++i) {
        if (type->form == FORM_TAGGED) {
            type = type->payload[1].type;
        } else if (type->form == FORM_ENCODING_PREFIXED) {
            type = type->payload[4].type;
        } else if (type->form == FORM_CONSTRAINED) {
            const constraint_node* first = type->payload[0].constraint;
            if (first != nullptr && first->kind == CONSTRAINT_DIRECTIVES &&
                (first->directive.given[0] & first->operand[0].directive_word & DIR1_USERFIELD) != 0)
                return true;
            type = type->payload[1].type;
        } else {
            break;
        }
    }
    return false;
}
