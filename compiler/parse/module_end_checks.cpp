// The checks at the end of a module body: the export list, the typereferences still
// unresolved, the imports that the module passes on, the imports that earlier modules
// made from it before it was read, and the names that stay undefined when the module's
// scope is closed.
#include <string>

#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/parse/deferred_values.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/reserved_words.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/parse/imports_exports.h"
#include "compiler/ast/module_record.h"

namespace {

// Counts how often the module imports the name, and gives the first symbol cell.
int import_count(const module_record* module, const name_atom* name, symbol_cell** first) {
    int count = 0;
    for (import_group* group = module->imports; group != nullptr; group = group->next)
        for (symbol_cell* symbol = group->symbols; symbol != nullptr; symbol = symbol->next)
            if (symbol->name == name) {
                if (count++ == 0 && first != nullptr) *first = symbol;
            }
    return count;
}

module_assignment* assignment_named(const module_record* module, const name_atom* name) {
    for (module_assignment* a = module->assignments; a != nullptr; a = a->next)
        if (a->name == name) return a;
    return nullptr;
}

bool imported_binding(const module_record* module, const name_binding* binding) {
    for (import_group* group = module->imports; group != nullptr; group = group->next)
        for (symbol_cell* symbol = group->symbols; symbol != nullptr; symbol = symbol->next)
            if (symbol->binding == binding) return true;
    return false;
}

bool on_export_list(const module_record* module, const name_atom* name) {
    for (const symbol_cell* cell = module->exports; cell != nullptr; cell = cell->next)
        if (cell->name == name) return true;
    return false;
}

bool exported_earlier(const symbol_cell* list, const symbol_cell* cell) {
    for (; list != cell; list = list->next)
        if (list->name == cell->name) return true;
    return false;
}

int incomplete_items_kind() {
    return flag_on(flag::ignoreIncompleteItems) ? int(ERROR_AS_WARNING) : int(ERROR_PLAIN);
}

// The built-in type that an undefined typereference may be a misspelling of: a name
// equal, apart from letter case, to BOOLEAN, INTEGER, NULL or a built-in string or time
// type (those newer than 1990 only without an explicit -1990). Sets `builtin_name`.
type_node* builtin_type_spelled(const char* text, const char** builtin_name) {
    struct keyword_type {
        const char* name;
        type_node* type;
    };
    const keyword_type keyword_types[] = {
        /* 0 */ {"BOOLEAN", predefined_boolean},
        /* 1 */ {"INTEGER", predefined_integer},
        /* 2 */ {"NULL", predefined_null},
    };
    for (const keyword_type& row : keyword_types)
        if (row.type != nullptr && texts_differ_ignoring_case(row.name, text) == 0) {
            *builtin_name = row.name;
            return row.type;
        }
    for (int row = 0; row < STRING_TYPE_ROWS; ++row) {
        if (syntax_1990_given() && string_type_rows[row].newer) continue;
        type_node* reference = string_type_row_reference(row);
        if (reference != nullptr && texts_differ_ignoring_case(string_type_rows[row].name, text) == 0) {
            *builtin_name = string_type_rows[row].name;
            return reference;
        }
    }
    return nullptr;
}

bool misspelt_builtins_accepted() {
    return flag_on(flag::relaxedMode) ||
           ((options.allow_bits >> allow::mixedCaseForSomeBuiltInTypesNames) & 1u) != 0;
}

} // namespace

void check_exports(module_record* module) {
    bool later = using_2008_syntax();
    for (symbol_cell* cell = module->exports; cell != nullptr; cell = cell->next) {
        if (exported_earlier(module->exports, cell)) {
            report_warning(0, cell->line, msg::C0088W, cell->name->text);
            continue;
        }
        module_assignment* own = assignment_named(module, cell->name);
        int imports = import_count(module, cell->name, nullptr);
        if (own == nullptr && imports == 0) {
            report_downgradable_error(incomplete_items_kind(), 0, cell->line, msg::A0203E, cell->name->text);
            continue;
        }
        if (imports > 0) {
            cell->exported_import = 1;
            if (!later && own == nullptr)
                report_error(ERROR_PLAIN, 0, cell->line, msg::A0227E, cell->name->text);
            else if (later && (imports > 1 || own != nullptr))
                report_error(ERROR_PLAIN, 0, cell->line, msg::A0382E, cell->name->text);
            continue;
        }
        if (own->binding != nullptr) own->binding->module = module->name;
    }
}

void check_unresolved_types(module_record* module) {
    for (module_assignment* a = module->assignments; a != nullptr; a = a->next) {
        name_binding* binding = a->binding;
        if (binding == nullptr || imported_binding(module, binding)) continue;
        binding->module = module->name;
        if (binding->kind != BIND_TYPEREFERENCE || binding->definition == nullptr) continue;
        auto* type = static_cast<type_node*>(binding->definition);
        if (type->form == FORM_REFERENCE && type->payload[1].type == nullptr &&
            (type->flags & TYPE_FLAG_UNBOUND) && !(type->flags & TYPE_FLAG_IMPORTED))
            report_error(ERROR_PLAIN, 0, type->line, msg::A0091E, a->name->text);
    }
}

void collect_reexported_imports(module_record* module) {
    module_assignment** tail = &module->reexported;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    for (import_group* group = module->imports; group != nullptr; group = group->next)
        for (symbol_cell* symbol = group->symbols; symbol != nullptr; symbol = symbol->next) {
            if (symbol->binding == nullptr) continue;
            if (!module->exports_all && !on_export_list(module, symbol->name)) continue;
            if (module->exports_all && assignment_named(module, symbol->name) != nullptr) continue;
            module_assignment* cell = new_record<module_assignment>();
            cell->name = symbol->name;
            cell->binding = symbol->binding;
            *tail = cell;
            tail = &cell->next;
        }
}

void check_import_export_use(module_record* module) {
    int32_t exports_line = module->exports != nullptr ? module->exports->line : 0;
    for (forward_reference* reference = forward_references; reference != nullptr;
         reference = reference->next) {
        if (reference->module != module) continue;
        for (forward_symbol* symbol = reference->symbols; symbol != nullptr; symbol = symbol->next) {
            if (symbol->line == 0) continue;
            bool defined = assignment_named(module, symbol->name) != nullptr;
            bool passed_on = false;
            for (module_assignment* a = module->reexported; a != nullptr && !passed_on; a = a->next)
                passed_on = a->name == symbol->name;
            if (module->exports_all) {
                if (defined || passed_on) continue;
                report_warning(0, symbol->line, msg::A0257W, symbol->name->text, module_name_text(module),
                               module_name_text(module));
            } else if (!defined && !passed_on) {
                report_warning(0, symbol->line, msg::A0295W, symbol->name->text, module_name_text(module));
            } else if (!on_export_list(module, symbol->name)) {
                report_warning(0, exports_line, msg::A0090W, symbol->name->text);
            } else {
                continue;
            }
            symbol->line = 0; // reported: checkfwd does not report it again
        }
    }
}

void check_unbound_name(name_atom* atom, name_binding* binding) {
    if (atom == nullptr || binding == nullptr || binding->definition == nullptr) return;
    if (binding->kind == BIND_TYPEREFERENCE) {
        auto* type = static_cast<type_node*>(binding->definition);
        if (type->form != FORM_REFERENCE || type->payload[1].type != nullptr ||
            !(type->flags & TYPE_FLAG_UNBOUND) || (type->flags & TYPE_FLAG_IMPORTED))
            return;
        const char* builtin_name = nullptr;
        type_node* builtin =
            misspelt_builtins_accepted() ? builtin_type_spelled(atom->text, &builtin_name) : nullptr;
        // Every value already read with the name must fit the built-in type before the
        // name is taken for it.
        if (builtin != nullptr && deferred_values_fit(type, builtin)) {
            type->payload[1].type = builtin;
            report_warning(0, type->line, msg::A1277W, atom->text, builtin_name);
            return;
        }
        report_warning(0, type->line, msg::A0256W, "", atom->text);
    } else if (binding->kind == BIND_VALUEREFERENCE) {
        auto* value = static_cast<value_node*>(binding->definition);
        if (!(value->flags & (VALUE_FLAG_ASSIGNED | VALUE_FLAG_IMPORTED | VALUE_FLAG_DEFERRED)) &&
            value->payload[0].value == nullptr)
            report_warning(0, value->line, msg::A0256W, "", atom->text);
    }
}
