// The module list, the module being parsed and the ROOT module list.
#include "compiler/ast/module_record.h"

#include "compiler/ast/name_table.h"

module_list_cell* module_list = nullptr;
module_record* module_being_parsed = nullptr;
name_binding* module_scope_mark = nullptr;
root_cell* root_list = nullptr;

const char* module_name_text(const module_record* module) {
    if (module == nullptr) return "";
    if (module->name_text != nullptr) return module->name_text;
    if (module->name != nullptr && module->name->text != nullptr) return module->name->text;
    return "";
}

void module_list_reset() {
    module_list = nullptr;
    module_being_parsed = nullptr;
    module_scope_mark = nullptr;
}
