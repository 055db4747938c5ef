// The bookkeeping around the final instructions of pass 2: the distinct instructions
// met along an assignment and the lists saved for shared instances (whose control-section
// targets are retargeted to the types that copy them), the copies of the instructions of
// parameterized instances, the re-check of the components that COMPONENTS OF brought in,
// and the clean-up at the end of pass 2.
#include <string>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/encoding/final_instructions.h"
#include "compiler/encoding/instruction_checks.h"
#include "compiler/encoding/instruction_gathering.h"
#include "compiler/encoding/instruction_model.h"

namespace {

// A list of distinct instructions saved for a shared instance: the names its targets
// are recognised by (those of the instance, or those they were rewritten to).
struct saved_list {
    type_node* type;
    std::vector<encoding_instruction*> instructions;
    name_atom* module_name;
    name_atom* type_name;
};

std::vector<encoding_instruction*> current_list;
std::vector<saved_list*> saved_lists;

// Reference chains are short; the bound only protects against a cycle.
constexpr int CHAIN_LIMIT = 256;

// The instance a parameterized reference or a shared-instance reference stands for.
type_node* instance_of(type_node* node) {
    if (node == nullptr) return nullptr;
    if (node->form == FORM_PARAMETERIZED) return node->payload[0].type;
    return node->payload[1].type;
}

// The saved list of the node, or of a parameterized reference to the same instance.
saved_list* saved_list_of(type_node* node) {
    for (saved_list* s : saved_lists)
        if (s->type == node) return s;
    type_node* instance = instance_of(node);
    if (instance == nullptr) return nullptr;
    for (saved_list* s : saved_lists)
        if (s->type != nullptr && s->type->form == FORM_PARAMETERIZED && instance_of(s->type) == instance) return s;
    return nullptr;
}

// The name a type is known by in its module (its reference name, or its name for
// messages).
name_atom* type_name_atom(type_node* type) {
    if (type->form == FORM_REFERENCE && type->payload[0].name != nullptr) return type->payload[0].name;
    const char* text = type_name_for_messages(type);
    return intern_name(text != nullptr ? text : "");
}

// True when the identification's path starts with the module and the type.
bool path_names(const def_path* path, const name_atom* module, const name_atom* type) {
    return path != nullptr && path->module == module && path->first != nullptr && path->first->name == type;
}

// A copy of the identification whose path starts with the module and type, the later
// steps copied.
type_identification* identification_for(const type_identification* id, name_atom* module, name_atom* type) {
    auto* copy = new_record<type_identification>();
    *copy = *id;
    copy->path = path_copy(id->path);
    copy->path->module = module;
    if (copy->path->first != nullptr) copy->path->first->name = type;
    return copy;
}

// The identification of a target that may name a type (TypeIdentification, or the
// context of IdentifiersInContext), or none.
type_identification** identification_slot(encoding_target* target) {
    if (target->form == TARGET_TYPE) return &target->data1.identification;
    if (target->form == TARGET_IN_CONTEXT) return &target->data3.identification;
    return nullptr;
}

// A copy of the instruction set (or none), for a copied node.
instruction_set* set_copy(instruction_set* set) {
    if (set == nullptr || set == empty_instruction_set()) return set;
    instruction_set* copy = copy_instruction_set(set, false);
    copy->flags = set->flags;
    copy->name_word = set->name_word;
    return copy;
}

// The DEFAULT-FOR-EMPTY items of the set whose value is still deferred point to copies
// of their instructions; a copied prefix instruction is marked as the instance's, with
// the substitution keys, and replaces the prefix instruction along the copied chain.
void copy_deferred_defaults(type_node* node, instruction_set* set, actual_parameter* actuals,
                            dummy_parameter* dummies) {
    if (set == nullptr || set == empty_instruction_set()) return;
    for (instruction_item* item = set->items; item != nullptr; item = item->next) {
        encoding_instruction* original = item->instruction;
        if (original->kind != INSTRUCTION_DEFAULT_FOR_EMPTY) continue;
        value_node* value = instruction_default_value(original);
        if (value == nullptr || !(value->flags & VALUE_FLAG_DEFERRED)) continue;
        auto* copy = new_record<encoding_instruction>();
        *copy = *original;
        if (original->targets == nullptr) {
            copy->flags |= INSTRUCTION_FLAG_INSTANCE_COPY;
            copy->b.word = actuals;
            copy->c.word = dummies;
            for (type_node* t = node; t != nullptr && t->form == FORM_ENCODING_PREFIXED; t = t->payload[4].type)
                if (t->payload[1].word == original) t->payload[1].word = copy;
        }
        item->instruction = copy;
    }
}

// The walk of the re-check: the types of an assignment, through instances, wrappers,
// elements and alternatives; SEQUENCE and SET components under a name step.
struct recheck_walk {
    module_record* module;
    std::vector<instruction_path_step> steps;
    int depth = 0;

    void walk(type_node* t, type_node* parent);
    void sequence(type_node* type, type_node* resolved);
};

void recheck_walk::walk(type_node* t, type_node* parent) {
    if (t == nullptr || depth > CHAIN_LIMIT || t->visit == VISIT_PROBING) return;
    int8_t saved = t->visit;
    t->visit = VISIT_PROBING;
    ++depth;
    switch (t->form) {
    case FORM_PARAMETERIZED:
        walk(t->payload[0].type, parent);
        break;
    case FORM_REFERENCE:
        if (t->flags & TYPE_FLAG_SHARED_INSTANCE) walk(t->payload[1].type, parent);
        break;
    case FORM_TAGGED:
    case FORM_CONSTRAINED:
        walk(t->payload[1].type, parent);
        break;
    case FORM_ENCODING_PREFIXED:
        walk(t->payload[4].type, parent);
        break;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        steps.push_back(instruction_path_step{PATH_STEP_STAR, nullptr, 0});
        walk(t->payload[0].type, t);
        steps.pop_back();
        break;
    case FORM_CHOICE:
        for (component_record* c = t->payload[0].component; c != nullptr; c = c->next) {
            if (c->kind != COMPONENT_NAMED_TYPE || c->type == nullptr) continue;
            steps.push_back(instruction_path_step{PATH_STEP_NAME, c->name, 0});
            walk(c->type, t);
            steps.pop_back();
        }
        break;
    case FORM_SEQUENCE:
    case FORM_SET:
        sequence(t, t);
        break;
    default:
        break;
    }
    --depth;
    t->visit = saved;
}

// True when the component is one of the list as written.
bool written_component(const type_node* resolved, const component_record* c) {
    for (component_record* w = resolved->payload[0].component; w != nullptr; w = w->next)
        if (w == c) return true;
    return false;
}

void recheck_walk::sequence(type_node* type, type_node* resolved) {
    component_record* expanded = resolved->payload[3].component;
    if (expanded == nullptr) expanded = resolved->payload[0].component;
    bool differs = false;
    for (component_record* c = expanded; c != nullptr; c = c->next) {
        if (c->kind != COMPONENT_NAMED_TYPE || c->type == nullptr) continue;
        if (c->type->flags & TYPE_FLAG_NOT_ENCODED) continue;
        steps.push_back(instruction_path_step{PATH_STEP_NAME, c->name, 0});
        if (!written_component(resolved, c)) {
            differs = true;
            std::string text = atom_text(c->name);
            instruction_set* recomputed = component_set_in_context(module, steps, &c->type, type, text.c_str());
            if (recomputed != nullptr && !instruction_sets_equal(recomputed, final_instruction_set(c->type), true))
                attach_final_set(&c->type, recomputed);
        }
        walk(c->type, type);
        instruction_set* own = final_instruction_set(c->type);
        std::string text = atom_text(c->name);
        if (check_instruction_set(c->type, type, own, text.c_str(), c->line) && set_has(own, INSTRUCTION_DEFAULT_FOR_EMPTY))
            parse_default_for_empty_value(c->type, own);
        steps.pop_back();
    }
    if (differs) {
        instruction_set* own = final_instruction_set(type);
        const char* name = type_name_for_messages(type);
        if (check_instruction_set(type, nullptr, own, name != nullptr ? name : "", type->line) &&
            set_has(own, INSTRUCTION_DEFAULT_FOR_EMPTY))
            parse_default_for_empty_value(type, own);
    }
}

} // namespace

void xer_item_list_add(encoding_instruction* instruction) {
    if (instruction == nullptr) return;
    for (encoding_instruction* i : current_list)
        if (i == instruction) return;
    current_list.push_back(instruction);
}

void xer_item_list_save(type_node* type) {
    if (saved_list_of(type) == nullptr) {
        auto* s = new saved_list{type, current_list, nullptr, nullptr};
        saved_lists.push_back(s);
    }
    current_list.clear();
}

void xer_item_set_clear(bool) {
    current_list.clear();
}

void xer_item_sets_release() {
    for (saved_list* s : saved_lists) delete s;
    saved_lists.clear();
}

void retarget_instance_targets(type_node* node, type_node* type) {
    saved_list* record = saved_list_of(node);
    if (record == nullptr) {
        record = new saved_list{node, current_list, nullptr, nullptr};
        saved_lists.push_back(record);
        current_list.clear();
    }
    if (record->module_name == nullptr) {
        record->module_name = node->module != nullptr ? node->module->name : nullptr;
        record->type_name = type_name_atom(node);
    }
    name_atom* new_module = type->module != nullptr ? type->module->name : nullptr;
    name_atom* new_type = type_name_atom(type);
    for (encoding_instruction* instruction : record->instructions) {
        for (target_cell* cell = instruction->targets; cell != nullptr; cell = cell->next) {
            encoding_target* target = cell->target;
            type_identification** slot = identification_slot(target);
            if (slot == nullptr || *slot == nullptr || !path_names((*slot)->path, record->module_name, record->type_name))
                continue;
            if (!(target->state & TARGET_REWRITTEN)) {
                (*slot)->path->module = new_module;
                if ((*slot)->path->first != nullptr) (*slot)->path->first->name = new_type;
                target->state |= TARGET_REWRITTEN;
                continue;
            }
            // Rewritten for an earlier type already: a copy names this one.
            auto* copy = new_record<encoding_target>();
            *copy = *target;
            *identification_slot(copy) = identification_for(*slot, new_module, new_type);
            auto* head = new_record<target_cell>();
            head->target = copy;
            head->next = instruction->targets;
            instruction->targets = head;
        }
    }
    record->module_name = new_module;
    record->type_name = new_type;
}

void copy_instructions_for_instance(type_node* node, actual_parameter* actuals, dummy_parameter* dummies) {
    if (node == nullptr || node->form != FORM_ENCODING_PREFIXED) return;
    node->payload[2].word = set_copy(prefix_final_set(node));
    node->payload[3].word = set_copy(prefix_pending_set(node));
    copy_deferred_defaults(node, prefix_final_set(node), actuals, dummies);
    copy_deferred_defaults(node, prefix_pending_set(node), actuals, dummies);
}

void copy_encoding_instructions(type_node* from, type_node* to) {
    if (from == nullptr || to == nullptr || from->form != FORM_ENCODING_PREFIXED || to->form != FORM_ENCODING_PREFIXED)
        return;
    to->payload[0] = from->payload[0];
    to->payload[1] = from->payload[1];
    to->payload[2].word = set_copy(prefix_final_set(from));
    to->payload[3].word = set_copy(prefix_pending_set(from));
    to->flags |= from->flags & (TYPE_FLAG_INSTRUCTIONS_SETTLED | TYPE_FLAG_FINAL_INSTRUCTIONS);
}

void recheck_components_of(module_record* combined) {
    if (combined == nullptr) return;
    for (module_assignment* a = combined->assignments; a != nullptr; a = a->next) {
        name_binding* binding = a->binding;
        if (binding == nullptr || binding->kind != BIND_TYPEREFERENCE) continue;
        auto* reference = static_cast<type_node*>(binding->definition);
        if (reference == nullptr || reference->form != FORM_REFERENCE) continue;
        if (reference->flags & TYPE_FLAG_SHARED_INSTANCE) continue;
        module_record* module = reference->module;
        if (module == nullptr || module_xer_section(module) == nullptr) continue;
        recheck_walk walk{module, {}};
        walk.steps.push_back(instruction_path_step{PATH_STEP_NAME, a->name, 0});
        walk.walk(reference->payload[1].type, nullptr);
    }
}

void finish_encoding_instructions() {
    for (namespace_spec* entry = namespace_registry(); entry != nullptr; entry = entry->next_entry)
        if (entry->prefix == nullptr) entry->prefix = unique_prefix(xer_string_value("ns"));
    release_default_for_empty_values();
    for (module_list_cell* m = module_list; m != nullptr; m = m->next)
        if (m->module != nullptr)
            for (encoding_control_section* s = m->module->encoding_control; s != nullptr; s = s->next)
                free_target_index(s);
}

void final_instructions_reset() {
    current_list.clear();
    xer_item_sets_release();
    release_default_for_empty_values();
}
