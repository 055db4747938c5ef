// The mark of the types that a GDMO input refers to: the module
// "GDMO-Referenced-Types-And-Values" that opens a GDMO input imports every ASN.1 type
// that the GDMO definitions use; once the working set is known, each of those types that
// is in it is marked in its attribute record, so that later phases know that names
// outside the ASN.1 text refer to it.
#include <unordered_set>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/parse/imports_exports.h"

namespace {

// The definition of the type assignment of the name in the module of the name, or none.
// An import of a module parsed later is bound to a placeholder in the importing module,
// so the definition is looked up where it is made.
const void* exported_type(const name_atom* module_name, const name_atom* name) {
    for (module_list_cell* m = module_list; m != nullptr; m = m->next) {
        if (m->module->name != module_name) continue;
        for (module_assignment* cell = m->module->assignments; cell != nullptr; cell = cell->next)
            if (cell->name == name && cell->binding != nullptr && cell->binding->kind == BIND_TYPEREFERENCE)
                return cell->binding->definition;
    }
    return nullptr;
}

} // namespace

void mark_gdmo_imported_types(module_record* gdmo_module, module_assignment* working_set) {
    if (gdmo_module == nullptr) return;
    // The definitions of the working set's type assignments.
    std::unordered_set<const void*> in_working_set;
    for (module_assignment* cell = working_set; cell != nullptr; cell = cell->next)
        if (cell->binding != nullptr && cell->binding->kind == BIND_TYPEREFERENCE &&
            cell->binding->definition != nullptr)
            in_working_set.insert(cell->binding->definition);
    for (import_group* group = gdmo_module->imports; group != nullptr; group = group->next)
        for (symbol_cell* symbol = group->symbols; symbol != nullptr; symbol = symbol->next) {
            const void* definition = exported_type(group->module_name, symbol->name);
            if (definition == nullptr || in_working_set.count(definition) == 0) continue;
            auto* type = static_cast<type_node*>(const_cast<void*>(definition));
            if (type->info == nullptr) type->info = type_info_new(0, 0);
            type->info->attributes2 |= TYPE_ATTR2_GDMO_IMPORTED;
        }
}
