// The run-wide state of the directive readers and the directive application, its reset,
// and the names of the directive words kept in the target and module records.
#include "compiler/directives/directive_state.h"

#include "compiler/ast/target_sizes.h"
#include "compiler/basic/heap.h"
#include "compiler/check/semantic_resets.h"
#include "compiler/directives/incomplete_definitions.h"
#include "compiler/directives/remove_directives.h"
#include "compiler/directives/absolute_references.h"
#include "compiler/directives/directive_application.h"
#include "compiler/parse/constraint_parser.h"

directive_globals directive_state;

namespace {

// A cell of the list of working-set modules.
struct module_name_cell {
    module_name_cell* next;
    name_atom* name;
};
module_name_cell* working_set_modules = nullptr;

} // namespace

uint32_t& global_word(directive_word_index word) {
    return word == WORD_A ? current_target->representation_flags : current_target->later_flags[word - 1];
}

uint32_t& global_given(directive_word_index word) {
    return current_target->later_words[word];
}

uint32_t& module_word(module_attributes* attributes, directive_word_index word) {
    return word == WORD_A ? attributes->representation_flags : attributes->later_flags[word - 1];
}

uint32_t& module_given(module_attributes* attributes, directive_word_index word) {
    return attributes->later_words[word];
}

bool module_in_directive_working_set(const name_atom* module) {
    for (const module_name_cell* cell = working_set_modules; cell != nullptr; cell = cell->next)
        if (cell->name == module) return true;
    return false;
}

void add_module_to_directive_working_set(name_atom* module) {
    if (module == nullptr || module_in_directive_working_set(module)) return;
    module_name_cell* cell = new_record<module_name_cell>();
    cell->name = module;
    cell->next = working_set_modules;
    working_set_modules = cell;
}

void drop_module_from_directive_working_set(const name_atom* module) {
    for (module_name_cell** link = &working_set_modules; *link != nullptr;) {
        if ((*link)->name == module) {
            module_name_cell* gone = *link;
            *link = gone->next;
            freemem(gone);
        } else {
            link = &(*link)->next;
        }
    }
}

void directives_reset() {
    directive_state = directive_globals{};
    directive_state.real_representation = -1;
    directive_state.working_set_mode = WORKING_SET_PLAIN;
    working_set_modules = nullptr; // the cells went with the heap
    value_nicknames_reset();
    remove_directives_reset();
    incomplete_definitions_reset();
    use_this_cache_reset();
    constraint_parser_reset();
}
