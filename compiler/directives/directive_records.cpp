// Directive records, the directive tree and the removal tree: filing a record under the
// steps of its absolute reference, and finding the directives aimed at a definition
// path.
#include "compiler/directives/directive_records.h"

#include <charconv>

#include "compiler/directives/definition_paths.h"
#include "compiler/directives/directive_state.h"
#include "compiler/check/semantic_resets.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/compile_state.h"
#include "compiler/lex/token_state.h"

directive_node* directive_tree = nullptr;
directive_node* removal_tree = nullptr;
actual_parameter* directive_parameter_context = nullptr;
uint8_t instance_directives_exist = 0;
uint8_t path_derived_names_wanted = 0;
directive_node* actual_parameter_directives = nullptr;

namespace {

// Whether the applying-directives phase runs.
bool in_directive_phase() {
    return directive_state.phase_running;
}

// The atom of a number's decimal text.
name_atom* number_atom(int32_t number) {
    char digits[16];
    auto result = std::to_chars(digits, digits + sizeof digits - 1, number);
    *result.ptr = '\0';
    return intern_name(digits);
}

name_atom* star_atom() {
    return intern_name("*");
}

// The key under which a step of a target is filed.
name_atom* step_key(const path_step* step) {
    switch (step->kind) {
    case PATH_STEP_NUMBER:
        return number_atom(step->number);
    case PATH_STEP_STAR:
        return star_atom();
    default:
        return step->name;
    }
}

// The child of `parent_level` (a sibling list, by its slot) keyed `key`, appended at the
// end of the level when there is none yet.
directive_node* find_or_add(directive_node** level, name_atom* key) {
    directive_node** end = level;
    for (; *end != nullptr; end = &(*end)->next_sibling)
        if ((*end)->key == key) return *end;
    directive_node* node = new_record<directive_node>();
    node->key = key;
    *end = node;
    return node;
}

// Whether a directive of the record's name is already at the node or in its chain.
bool name_filed_at(const directive_node* node, const name_atom* name) {
    if (node->directive != nullptr && node->directive->name == name) return true;
    for (const directive_node* cell = node->next_cell; cell != nullptr; cell = cell->next_cell)
        if (cell->directive != nullptr && cell->directive->name == name) return true;
    return false;
}

// Whether a tree key matches a step of the path being looked up.
bool key_matches(const name_atom* key, const path_step* step) {
    switch (step->kind) {
    case PATH_STEP_NAME:
    case PATH_STEP_NAMED_POSITION:
        if (step->name != nullptr) {
            if (key == step->name) return true;
            const char* text = step->name->text;
            if (text[0] == '&' && key == intern_name(text + 1)) return true;
        }
        return step->kind == PATH_STEP_NAMED_POSITION && key == number_atom(step->number);
    case PATH_STEP_NUMBER:
        return key == number_atom(step->number);
    case PATH_STEP_STAR:
        return key == star_atom();
    default:
        return false;
    }
}

// The next step that takes part in matching: none steps contribute nothing.
const path_step* significant(const path_step* step) {
    while (step != nullptr && step->kind == PATH_STEP_NONE)
        step = step->next;
    return step;
}

// The result at a node reached with every step matched: the node when its own
// directive is not local, else the first cell whose directive is not local; none when
// neither qualifies.
directive_node* result_at(directive_node* node) {
    if (in_directive_phase()) {
        directive_node* child = node->first_child;
        name_atom* key = intern_name(ACTUAL_PARAMETER_LIST_KEY);
        while (child != nullptr && child->key != key)
            child = child->next_sibling;
        actual_parameter_directives = child;
    }
    const directive_record* own = node->directive;
    if (own != nullptr && !own->local) return node;
    if (own != nullptr && own->state != DIRECTIVE_NOT_APPLIED && own->name != nullptr &&
        own->name == kw_ENCODABLE && in_directive_phase())
        path_derived_names_wanted = 1;
    for (directive_node* cell = node->next_cell; cell != nullptr; cell = cell->next_cell)
        if (cell->directive != nullptr && !cell->directive->local) return cell;
    return nullptr;
}

// Matches the steps from `step` on against the children in `level`, depth first and in
// sibling order: a failure further down goes back to the next sibling that matches the
// step as well.
directive_node* search(directive_node* level, const path_step* step) {
    step = significant(step);
    for (directive_node* node = level; node != nullptr; node = node->next_sibling) {
        if (!key_matches(node->key, step)) continue;
        const path_step* rest = significant(step->next);
        directive_node* found = rest == nullptr ? result_at(node) : search(node->first_child, rest);
        if (found != nullptr) return found;
    }
    return nullptr;
}

// Marking mode: the deepest node reached by an unmarked step, with its depth.
void deepest_unmarked(directive_node* level, const path_step* step, int depth, directive_node** best,
                      int* best_depth) {
    step = significant(step);
    if (step == nullptr) return;
    for (directive_node* node = level; node != nullptr; node = node->next_sibling) {
        if (!key_matches(node->key, step)) continue;
        if (!step->marked && depth > *best_depth) {
            *best = node;
            *best_depth = depth;
        }
        deepest_unmarked(node->first_child, step->next, depth + 1, best, best_depth);
    }
}

} // namespace

directive_record* new_directive() {
    directive_record* record = new_record<directive_record>();
    record->line = current_token.line;
    return record;
}

void set_directive(directive_record* record, uint32_t scope, name_atom* name, def_path* target,
                   value_node* module_oid) {
    record->scope = scope;
    record->name = name;
    record->target = target;
    record->module_oid = module_oid;
}

void directive_tree_insert(directive_node** root, directive_record* record) {
    if (root == nullptr || record == nullptr) return;
    const def_path* target = record->target;
    name_atom* first_key = target != nullptr && target->module != nullptr
                               ? target->module
                               : intern_name(DIRECTIVES_WITHOUT_TARGET_KEY);
    if (directive_parameter_context != nullptr) {
        record->instance_context = directive_parameter_context;
        record->instance = 1;
        instance_directives_exist = 1;
    }
    directive_node* node = find_or_add(root, first_key);
    if (target != nullptr && target->module != nullptr)
        for (const path_step* step = target->first; step != nullptr; step = step->next)
            node = find_or_add(&node->first_child, step_key(step));
    if (node->directive == nullptr) {
        node->directive = record;
        return;
    }
    bool keep_first = record->name != nullptr && (record->name == kw_TYPENAME || in_directive_phase());
    if (keep_first && name_filed_at(node, record->name)) return;
    directive_node** end = &node->next_cell;
    while (*end != nullptr)
        end = &(*end)->next_cell;
    directive_node* cell = new_record<directive_node>();
    cell->directive = record;
    *end = cell;
}

void file_directive(directive_record* record) {
    directive_tree_insert(&directive_tree, record);
}

directive_node* path_directives_in(directive_node* tree, const def_path* path) {
    if (path == nullptr || path->module == nullptr) return nullptr;
    if (in_directive_phase()) actual_parameter_directives = nullptr;
    directive_node* module = tree;
    while (module != nullptr && module->key != path->module)
        module = module->next_sibling;
    if (module == nullptr) return nullptr;
    if (path_marking) {
        directive_node* best = nullptr;
        int best_depth = 0;
        deepest_unmarked(module->first_child, path->first, 1, &best, &best_depth);
        return best;
    }
    const path_step* first = significant(path->first);
    return first == nullptr ? result_at(module) : search(module->first_child, first);
}

directive_node* path_directives(const def_path* path) {
    return path_directives_in(directive_tree, path);
}

void directive_records_reset() {
    directive_tree = nullptr;
    removal_tree = nullptr;
    directive_parameter_context = nullptr;
    instance_directives_exist = 0;
    path_derived_names_wanted = 0;
    actual_parameter_directives = nullptr;
}
