// The module list, the module being parsed and the binding of a module's names.
#include "compiler/ast/module_record.h"

#include "compiler/ast/name_table.h"
#include "compiler/parse/imports_exports.h"

module_list_cell* module_list = nullptr;
module_record* module_being_parsed = nullptr;
name_binding* module_scope_mark = nullptr;

const char* module_name_text(const module_record* module) {
    if (module == nullptr) return "";
    if (module->name_text != nullptr) return module->name_text;
    if (module->name != nullptr && module->name->text != nullptr) return module->name->text;
    return "";
}

void bind_module_names(module_record* module) {
    if (module == nullptr) return;
    rebind_module_imports(module);
    for (module_assignment* a = module->assignments; a != nullptr; a = a->next) {
        if (a->name == nullptr || a->binding == nullptr) continue;
        name_atom* owner = a->binding->module; // rebind_name clears it
        rebind_name(a->name, a->binding);
        a->binding->module = owner;
    }
}

void module_list_reset() {
    module_list = nullptr;
    module_being_parsed = nullptr;
    module_scope_mark = nullptr;
}
