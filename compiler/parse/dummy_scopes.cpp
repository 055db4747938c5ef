// The scopes of dummy parameters: the bindings of a ParameterList live from the list to
// the end of the assignment's right side, and again whenever saved text of the assignment
// is read; names that other parsers bind while the right side is read stay visible after
// the scope ends. Also the bindings set aside while the Type before "::=" is read, and
// the list of a module's bindings for the end of the module.
#include "compiler/parse/dummy_scopes.h"

#include <unordered_map>

#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/lex/input_stack.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/imports_exports.h"
#include "compiler/parse/parameterized_assignments.h"

namespace {

// A binding taken off the chain, with the module word that rebind_name clears.
struct held_binding {
    name_atom* atom;
    name_binding* binding;
    name_atom* module;
    held_binding* next;
};

// Bindings popped by the scope being closed, newest first while collected.
held_binding* collected = nullptr;
// The bindings set aside while the Type before "::=" is read, oldest first.
held_binding* set_aside = nullptr;

void collect_popped(name_atom* atom, name_binding* popped) {
    held_binding* cell = new_record<held_binding>();
    cell->atom = atom;
    cell->binding = popped;
    cell->module = popped->module;
    cell->next = collected; // popped newest first: the list ends up oldest first
    collected = cell;
}

// Pops down to the mark and returns what was popped, oldest first.
held_binding* pop_and_collect(const name_binding* mark) {
    collected = nullptr;
    pop_scope(mark, collect_popped, nullptr);
    held_binding* list = collected;
    collected = nullptr;
    return list;
}

// Binds the held bindings again, oldest first; with `drop_dummies` the dummy parameter
// bindings are left out. The cells are released.
void rebind_held(held_binding* list, bool drop_dummies) {
    while (list != nullptr) {
        held_binding* next = list->next;
        if (!(drop_dummies && list->binding->kind == BIND_DUMMY_PARAMETER)) {
            rebind_name(list->atom, list->binding);
            list->binding->module = list->module;
        }
        freemem(list);
        list = next;
    }
}

} // namespace

namespace {

// Walks the scope chain from its head, newest binding first, until `visit` answers true;
// gives whether it did. The chain passes each atom once per binding of it in scope: the
// first time through the atom's current binding, then through the ones that shadows.
template <typename Visit>
bool walk_scope_chain(Visit visit) {
    std::unordered_map<name_atom*, name_binding*> next_of;
    name_atom* sentinel = scope_sentinel();
    for (name_atom* atom = scope_head; atom != nullptr && atom != sentinel;) {
        auto seen = next_of.find(atom);
        name_binding* binding = seen != next_of.end() ? seen->second : atom->binding;
        if (binding == nullptr) return false;
        if (visit(binding)) return true;
        next_of[atom] = binding->shadowed;
        atom = binding->previous;
    }
    return false;
}

} // namespace

bool binding_on_scope_chain(const name_binding* mark) {
    if (mark == nullptr) return true; // the sentinel ends every chain
    return walk_scope_chain([mark](const name_binding* binding) { return binding == mark; });
}

bool binding_made_since(const name_binding* binding, const name_binding* mark) {
    if (binding == nullptr || binding == mark) return false;
    bool above_mark = false;
    walk_scope_chain([&](const name_binding* passed) {
        if (passed == binding) above_mark = true;
        return passed == binding || passed == mark;
    });
    return above_mark;
}

name_binding* current_scope_mark() {
    return scope_head != nullptr ? scope_head->binding : nullptr;
}

void end_dummy_scope(name_binding* mark) {
    if (!binding_on_scope_chain(mark)) return; // the scope is gone already
    rebind_held(pop_and_collect(mark), true);
}

void set_aside_bindings_since(const name_binding* mark) {
    rebind_set_aside();
    if (binding_on_scope_chain(mark)) set_aside = pop_and_collect(mark);
}

void rebind_set_aside() {
    held_binding* list = set_aside;
    set_aside = nullptr;
    rebind_held(list, false);
}

void rebind_dummy_parameters(dummy_parameter* dummies) {
    for (dummy_parameter* dummy = dummies; dummy != nullptr; dummy = dummy->next) {
        name_binding* current = dummy->name != nullptr ? dummy->name->binding : nullptr;
        if (current != nullptr && current->kind == BIND_DUMMY_PARAMETER && current->definition == dummy)
            continue;
        if (dummy->name == nullptr) continue;
        name_binding* binding = bind_name(dummy->name, BIND_DUMMY_PARAMETER);
        binding->definition = dummy;
    }
}

void end_open_dummy_scope() {
    // The bindings set aside for a governing Type are bound again first (the dummies among
    // them go with the scope).
    held_binding* list = set_aside;
    set_aside = nullptr;
    if (current_dummy_list != nullptr || current_dummy_mark != nullptr) {
        rebind_held(list, false);
        end_dummy_scope(static_cast<name_binding*>(current_dummy_mark));
    } else {
        rebind_held(list, true);
    }
    current_dummy_list = nullptr;
    current_dummy_mark = nullptr;
}

module_assignment* collect_module_bindings(const name_binding* mark) {
    if (!binding_on_scope_chain(mark)) return nullptr;
    held_binding* list = pop_and_collect(mark);
    module_assignment* first = nullptr;
    module_assignment** tail = &first;
    for (held_binding* cell = list; cell != nullptr; cell = cell->next) {
        module_assignment* pair = new_record<module_assignment>();
        pair->name = cell->atom;
        pair->binding = cell->binding;
        *tail = pair;
        tail = &pair->next;
    }
    rebind_held(list, false);
    return first;
}

void dummy_scopes_reset() {
    collected = nullptr;
    set_aside = nullptr;
}
