// -splitForSharing: the output of each module goes to files of its own, which works only
// when no two modules need each other. The dependencies are the modules whose types a
// module's definitions use; an import cycle among them turns the option off.
#include <unordered_set>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/tree_walkers.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/file_paths.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/driver/compile_main.h"
#include "compiler/driver/working_set.h"
#include "compiler/parse/imports_exports.h"

namespace {

// The state of one assignment's walk.
module_record* walked_module = nullptr;         // the module that holds the assignment
std::unordered_set<const void*> walked_nodes;   // nodes already entered in this walk

bool depends_on(const module_record* module, const module_record* other) {
    for (const module_list_cell* cell = module->split_dependencies; cell != nullptr; cell = cell->next)
        if (cell->module == other) return true;
    return false;
}

void add_dependency(module_record* module, module_record* other) {
    if (module == nullptr || other == nullptr || other == module || depends_on(module, other)) return;
    module_list_cell* cell = new_record<module_list_cell>();
    cell->module = other;
    module_list_cell** tail = &module->split_dependencies;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = cell;
}

// A type of another module is a dependency and ends the descent there: what it uses in
// turn belongs to that module's own dependencies. An imported reference is only the way
// to the definition (another importer's reference to the same symbol may be met on the
// way), so the walk goes through it to the module that defines the type.
int dependency_type_visitor(type_node** slot) {
    type_node* type = *slot;
    if (type == nullptr || !walked_nodes.insert(type).second) return 1;
    if (type->form == FORM_REFERENCE && (type->flags & TYPE_FLAG_IMPORTED) != 0) return 0;
    if (type->module != nullptr && type->module != walked_module) {
        add_dependency(walked_module, type->module);
        return 1;
    }
    return 0;
}

int dependency_value_visitor(value_node** slot) {
    value_node* value = *slot;
    if (value == nullptr || !walked_nodes.insert(value).second) return 1;
    return 0;
}

// Puts the visitors back on every exit.
class saved_visitors {
public:
    saved_visitors() : saved_(walk_visitors) {}
    ~saved_visitors() {
        walk_visitors = saved_;
        walked_module = nullptr;
        walked_nodes.clear();
    }
    saved_visitors(const saved_visitors&) = delete;
    saved_visitors& operator=(const saved_visitors&) = delete;

private:
    walk_visitor saved_;
};

const char* name_text(const name_atom* atom) {
    return atom != nullptr && atom->text != nullptr ? atom->text : "";
}

// The module that an import group names: the exporting module when the group was linked
// to it, else the parsed module of that name.
module_record* source_of(const import_group* group) {
    if (group->exporter != nullptr) return group->exporter;
    for (module_list_cell* cell = module_list; cell != nullptr; cell = cell->next)
        if (cell->module->name == group->module_name) return cell->module;
    return nullptr;
}

// Drops the import groups of modules that the module does not depend on.
void keep_dependency_imports(module_record* module) {
    import_group** link = &module->imports;
    while (*link != nullptr) {
        if (depends_on(module, source_of(*link)))
            link = &(*link)->next;
        else
            *link = (*link)->next;
    }
}

} // namespace

void mark_split_dependencies(module_assignment* list) {
    saved_visitors restore;
    walk_visitors = {dependency_type_visitor, nullptr, dependency_value_visitor, nullptr, nullptr};
    for (module_assignment* cell = list; cell != nullptr; cell = cell->next) {
        if (cell->binding == nullptr || cell->binding->definition == nullptr) continue;
        walked_nodes.clear();
        current_item_name = name_text(cell->name);
        if (cell->binding->kind == BIND_TYPEREFERENCE) {
            type_node* type = static_cast<type_node*>(cell->binding->definition);
            walked_module = type->module;
            walk_type(&type);
        } else if (cell->binding->kind == BIND_VALUEREFERENCE) {
            value_node* value = static_cast<value_node*>(cell->binding->definition);
            walked_module = value->module;
            walk_value(&value);
        }
    }
    current_item_name = nullptr;
}

module_record* find_import_cycle(module_record* module) {
    if (module == nullptr) return nullptr;
    for (module_list_cell* cell = module_list; cell != nullptr; cell = cell->next) cell->module->split_visit = 0;
    // A depth-first search with a stack of its own, so that a long chain of modules
    // cannot exhaust the call stack.
    struct frame {
        module_record* module;
        module_list_cell* next_dependency;
    };
    std::vector<frame> stack{{module, module->split_dependencies}};
    module->split_visit = 1;
    while (!stack.empty()) {
        frame& top = stack.back();
        if (top.next_dependency == nullptr) {
            stack.pop_back();
            continue;
        }
        module_record* dependency = top.next_dependency->module;
        top.next_dependency = top.next_dependency->next;
        if (dependency == module) return top.module;
        if (dependency->split_visit != 0) continue;
        dependency->split_visit = 1;
        stack.push_back({dependency, dependency->split_dependencies});
    }
    return nullptr;
}

void split_header_check() {
    for (module_list_cell* cell = module_list; cell != nullptr; cell = cell->next) {
        module_record* back = find_import_cycle(cell->module);
        if (back == nullptr) continue;
        // -splitHeaders has no flag of its own in this program: clearing -splitForSharing
        // turns the split off.
        set_flag(flag::splitForSharing, false);
        report_warning(DRIVER_MESSAGE_FLAGS, 0, flag_on(flag::zgui) ? msg::C0593W_gui : msg::C0593W,
                       module_name_text(cell->module), module_name_text(back));
        break;
    }
    for (module_list_cell* cell = module_list; cell != nullptr; cell = cell->next)
        header_name_of_module(module_name_text(cell->module), &cell->module->header_name, nullptr,
                              flag_on(flag::splitForSharing));
    for (module_list_cell* cell = module_list; cell != nullptr; cell = cell->next) keep_dependency_imports(cell->module);
}
