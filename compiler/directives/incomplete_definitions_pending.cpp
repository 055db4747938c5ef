// PENDING: ignoring incomplete definitions (the incomplete-definition pass with its Remove
// directives) replaces this file. A specification without incomplete definitions gives
// the pass nothing to do, so it passes; one with a reference that no definition answers
// stops the compilation with C1330S, naming the phase that is not complete.
#include "compiler/directives/incomplete_definitions.h"

#include <unordered_set>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/tree_walkers.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/compile_state.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"

namespace {

// Whether a type reference without definition is reached from an assignment of the
// modules. The walk keeps its own record of the nodes it entered and leaves the nodes'
// marks alone.
std::unordered_set<const void*>* entered_nodes = nullptr;
bool incomplete_found = false;

int enter_type_once(type_node** slot) {
    if (!entered_nodes->insert(*slot).second) return 1;
    const type_node* type = *slot;
    if (type->form == FORM_REFERENCE && type->payload[1].type == nullptr) incomplete_found = true;
    return 0;
}

int enter_value_once(value_node** slot) {
    return entered_nodes->insert(*slot).second ? 0 : 1;
}

bool has_incomplete_definitions(module_list_cell* modules) {
    std::unordered_set<const void*> entered;
    entered_nodes = &entered;
    incomplete_found = false;
    walk_visitor saved = walk_visitors;
    int saved_phase = phase_number;
    phase_number = PHASE_START;
    walk_visitors = {enter_type_once, nullptr, enter_value_once, nullptr, nullptr};
    for (module_list_cell* m = modules; m != nullptr && !incomplete_found; m = m->next)
        for (module_assignment* cell = m->module->assignments; cell != nullptr && !incomplete_found;
             cell = cell->next) {
            if (cell->binding == nullptr || cell->binding->definition == nullptr) continue;
            if (cell->binding->kind == BIND_TYPEREFERENCE) {
                type_node* type = static_cast<type_node*>(cell->binding->definition);
                walk_type(&type);
            } else if (cell->binding->kind == BIND_VALUEREFERENCE) {
                value_node* value = static_cast<value_node*>(cell->binding->definition);
                walk_value(&value);
            }
        }
    walk_visitors = saved;
    phase_number = saved_phase;
    entered_nodes = nullptr;
    return incomplete_found;
}

} // namespace

void incomplete_definitions_pass(module_list_cell* modules) {
    if (has_incomplete_definitions(modules))
        report_error(ERROR_FATAL, PRINT_NO_LOCATION | PRINT_NO_COLUMN, 0, msg::C1330S,
                     "applying directives to generated types");
}
