// Finding what an exporting module gives an imported symbol: at once when the module was
// parsed before, through a forward reference and its placeholders otherwise; external
// references «Module.symbol»; and checkfwd, which links the placeholders after pass 1.
#include <string>

#include "compiler/parse/deferred_values.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/parse/imports_exports.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/parameterized_assignments.h"

forward_reference* forward_references = nullptr;

namespace {

// Whether a binding of the kind can stand for a symbol imported as `wanted` (a name
// written without "{}" may name a parameterized definition, an upper-case one a MACRO).
bool kind_fits(int32_t wanted, int32_t kind) {
    switch (wanted) {
    case BIND_TYPEREFERENCE:
        return kind == BIND_TYPEREFERENCE || kind == BIND_MACROREFERENCE ||
               kind == BIND_PARAMETERIZED_TYPEREFERENCE;
    case BIND_VALUEREFERENCE:
        return kind == BIND_VALUEREFERENCE || kind == BIND_PARAMETERIZED_VALUEREFERENCE;
    default:
        return kind == wanted;
    }
}

bool on_export_list(const module_record* module, const name_atom* symbol) {
    for (const symbol_cell* cell = module->exports; cell != nullptr; cell = cell->next)
        if (cell->name == symbol) return true;
    return false;
}

// The binding that the module gives the symbol when it exports it: one of its own
// assignments (every one when it exports all), else one of its re-exported imports.
name_binding* exported_binding(const module_record* module, const name_atom* symbol, int32_t kind) {
    if (module == nullptr) return nullptr;
    if (module->exports_all || on_export_list(module, symbol))
        for (const module_assignment* a = module->assignments; a != nullptr; a = a->next)
            if (a->name == symbol && a->binding != nullptr && kind_fits(kind, a->binding->kind))
                return a->binding;
    for (const module_assignment* a = module->reexported; a != nullptr; a = a->next)
        if (a->name == symbol && a->binding != nullptr && kind_fits(kind, a->binding->kind))
            return a->binding;
    return nullptr;
}

// A placeholder definition of the kind named by the symbol.
void* new_placeholder(name_atom* symbol, int32_t kind, int32_t line) {
    if (kind == BIND_VALUEREFERENCE) {
        value_node* value = new_value(nullptr, symbol);
        value->flags |= VALUE_FLAG_IMPORTED;
        value->line = line;
        return value;
    }
    if (kind == BIND_PARAMETERIZED_TYPEREFERENCE || kind == BIND_PARAMETERIZED_VALUEREFERENCE) {
        parameterized_assignment* record = new_parameterized_assignment(kind, symbol, nullptr);
        record->flags |= PARAMETERIZED_FOR_IMPORTED_NAME | PARAMETERIZED_IMPORTED;
        record->line = line;
        return record;
    }
    type_node* reference = new_type(FORM_REFERENCE);
    reference->payload[0].name = symbol;
    reference->flags |= TYPE_FLAG_IMPORTED;
    reference->line = line;
    return reference;
}

imported_entry* new_entry(int32_t kind, void* definition) {
    imported_entry* entry = new_record<imported_entry>();
    entry->kind = kind;
    entry->definition = definition;
    return entry;
}

// The module's name for messages, as the importer wrote it: "Other (Alias Real)" when
// the module was reached under another name.
std::string module_text_as_named(const name_atom* named, const module_record* module) {
    std::string real = module_name_text(module);
    if (named == nullptr || named->text == nullptr || named == module->name) return real;
    return std::string(named->text) + " (Alias " + real + ")";
}

bool same_identifier(value_node* a, value_node* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return compare_module_oids(a, b, nullptr, nullptr);
}

// The registered module that a forward reference stands for: the one of its name and
// identifier, else the one module of its name that no reference was resolved to yet,
// else the only module of its name (which another reference, written with the module's
// own identifier, may have been resolved to first: a module imported by an older
// identifier by one module and by its own by another).
module_record* module_for_reference(const forward_reference* reference) {
    registered_module* by_name = nullptr;
    registered_module* only = nullptr;
    int unmatched = 0;
    int named = 0;
    for (registered_module* entry = module_register; entry != nullptr; entry = entry->next) {
        if (entry->module == nullptr || entry->module->name != reference->module_name) continue;
        if (reference->assigned_identifier == nullptr || entry->oid == nullptr ||
            compare_module_oids(entry->oid, reference->assigned_identifier, nullptr, nullptr)) {
            entry->matched = 1;
            return entry->module;
        }
        if (only == nullptr || only->module != entry->module) {
            only = entry;
            ++named;
        }
        if (!entry->matched) {
            by_name = entry;
            ++unmatched;
        }
    }
    if (unmatched == 1) {
        by_name->matched = 1;
        return by_name->module;
    }
    return unmatched == 0 && named == 1 ? only->module : nullptr;
}

std::string symbol_text(const forward_symbol* symbol) {
    std::string text = symbol->name->text;
    int32_t kind = symbol->entry->kind;
    if (kind == BIND_PARAMETERIZED_TYPEREFERENCE || kind == BIND_PARAMETERIZED_VALUEREFERENCE) text += "{}";
    return text;
}

// Links the placeholder of a forward entry to the definition that the module gives.
void link_placeholder(forward_symbol* symbol, name_binding* binding, const module_record* module) {
    imported_entry* entry = symbol->entry;
    switch (entry->kind) {
    case BIND_TYPEREFERENCE: {
        auto* placeholder = static_cast<type_node*>(entry->definition);
        if (binding->kind == BIND_TYPEREFERENCE) {
            placeholder->payload[1].type = static_cast<type_node*>(binding->definition);
        } else if (binding->kind == BIND_MACROREFERENCE) {
            report_error(ERROR_PLAIN, 0, symbol->line, msg::C0093E, symbol->name->text);
        } else if (binding->kind == BIND_PARAMETERIZED_TYPEREFERENCE) {
            // A parameterized definition imported by a name written without "{}".
            link_parameterized_import(placeholder,
                                      static_cast<parameterized_assignment*>(binding->definition));
        }
        break;
    }
    case BIND_VALUEREFERENCE: {
        auto* placeholder = static_cast<value_node*>(entry->definition);
        if (binding->kind == BIND_VALUEREFERENCE) {
            auto* value = static_cast<value_node*>(binding->definition);
            placeholder->payload[0].value = value;
            if (placeholder->type == nullptr && value != nullptr) placeholder->type = value->type;
        }
        break;
    }
    case BIND_PARAMETERIZED_TYPEREFERENCE:
    case BIND_PARAMETERIZED_VALUEREFERENCE:
        if (binding->kind == entry->kind)
            link_parameterized_placeholder(static_cast<parameterized_assignment*>(entry->definition),
                                           static_cast<parameterized_assignment*>(binding->definition));
        break;
    default:
        report_error(ERROR_PLAIN, 0, symbol->line, msg::C0451E, symbol->name->text, module_name_text(module));
        break;
    }
}

// Names of modules for which A1130E was given.
struct reported_name {
    name_atom* name;
    reported_name* next;
};

} // namespace

forward_reference* forward_reference_for(name_atom* module_name, value_node* assigned_identifier,
                                         int32_t line) {
    forward_reference** link = &forward_references;
    for (; *link != nullptr; link = &(*link)->next) {
        forward_reference* reference = *link;
        if (reference->module_name == module_name &&
            same_identifier(reference->assigned_identifier, assigned_identifier))
            return reference;
    }
    forward_reference* reference = new_record<forward_reference>();
    reference->module_name = module_name;
    reference->assigned_identifier = assigned_identifier;
    reference->line = line;
    reference->importer = module_being_parsed;
    *link = reference;
    return reference;
}

imported_entry* forward_entry(forward_reference* reference, name_atom* symbol, int32_t kind, int32_t line) {
    forward_symbol** link = &reference->symbols;
    for (; *link != nullptr; link = &(*link)->next)
        if ((*link)->name == symbol && (*link)->entry->kind == kind) return (*link)->entry;
    forward_symbol* cell = new_record<forward_symbol>();
    cell->name = symbol;
    cell->line = line;
    cell->entry = new_entry(kind, new_placeholder(symbol, kind, line));
    *link = cell;
    return cell->entry;
}

imported_entry* find_exported(name_atom* module_name, name_atom* symbol, int32_t kind,
                              module_record* exporter, int32_t line) {
    if (name_binding* binding = exported_binding(exporter, symbol, kind))
        return new_entry(binding->kind, binding->definition);
    std::string module_text = module_text_as_named(module_name, exporter);
    int report_kind = flag_on(flag::ignoreIncompleteItems) ? int(ERROR_AS_WARNING) : int(ERROR_PLAIN);
    report_downgradable_error(report_kind, 0, line, msg::A0089E, symbol->text, module_text.c_str());
    return new_entry(kind, new_placeholder(symbol, kind, line));
}

imported_entry* external_reference(name_atom* module_name, name_atom* symbol, int32_t kind,
                                   value_node* assigned_identifier, int32_t line) {
    module_record* current = module_being_parsed;
    if (current != nullptr && module_name == current->name &&
        (assigned_identifier == nullptr || same_identifier(assigned_identifier, current->oid)))
        report_error(ERROR_SYNTAX, 0, line, msg::A0248E, module_name->text);

    import_group* group = nullptr;
    if (current != nullptr)
        for (import_group* g = current->imports; g != nullptr && group == nullptr; g = g->next)
            if (g->module_name == module_name) group = g;
    if (current != nullptr && current->imports_present) {
        bool listed = false;
        for (import_group* g = current->imports; g != nullptr && !listed; g = g->next)
            if (g->module_name == module_name)
                for (symbol_cell* cell = g->symbols; cell != nullptr && !listed; cell = cell->next)
                    listed = cell->name == symbol;
        if (!listed) {
            int report_kind = flag_on(flag::ignoreIncompleteItems) ? int(ERROR_AS_WARNING) : int(ERROR_PLAIN);
            report_downgradable_error(report_kind, 0, line, msg::A0482E, symbol->text, module_name->text);
        }
    }

    value_node* identifier = assigned_identifier;
    if (identifier == nullptr && group != nullptr) identifier = group->assigned_identifier;
    module_record* exporter = group != nullptr ? group->exporter : nullptr;
    if (exporter == nullptr) exporter = find_registered_module(module_name, identifier);
    if (exporter != nullptr) return find_exported(module_name, symbol, kind, exporter, line);
    return forward_entry(forward_reference_for(module_name, identifier, line), symbol, kind, line);
}

void check_forward_references_to(module_record* module) {
    for (forward_reference* reference = forward_references; reference != nullptr;
         reference = reference->next) {
        if (reference->module != nullptr || reference->module_name != module->name) continue;
        if (reference->assigned_identifier != nullptr && module->oid != nullptr &&
            !compare_module_oids(reference->assigned_identifier, module->oid, nullptr, nullptr))
            continue;
        reference->module = module;
    }
}

void checkfwd(bool final) {
    reported_name* a1130_reported = nullptr;
    for (forward_reference* reference = forward_references; reference != nullptr;
         reference = reference->next) {
        module_record* module = module_for_reference(reference);
        if (module == nullptr) {
            if (final) report_warning(0, reference->line, msg::A0204W, reference->module_name->text);
            continue;
        }
        reference->module = module;
        for (forward_symbol* symbol = reference->symbols; symbol != nullptr; symbol = symbol->next) {
            name_binding* binding = exported_binding(module, symbol->name, symbol->entry->kind);
            if (binding != nullptr) {
                link_placeholder(symbol, binding, module);
            } else if (final && symbol->line != 0) {
                report_warning(0, symbol->line, msg::A0295W, symbol_text(symbol).c_str(),
                               module_name_text(module));
            }
        }
        if (final && reference->assigned_identifier != nullptr &&
            module_name_by_oid(reference->assigned_identifier) == nullptr) {
            bool reported = false;
            for (reported_name* cell = a1130_reported; cell != nullptr && !reported; cell = cell->next)
                reported = cell->name == reference->module_name;
            if (!reported) {
                report_downgradable_error(ERROR_PLAIN, 0, reference->line, msg::A1130E,
                                          reference->module_name->text,
                                          module_name_text(reference->importer));
                reported_name* cell = new_record<reported_name>();
                cell->name = reference->module_name;
                cell->next = a1130_reported;
                a1130_reported = cell;
            }
        }
    }
    // The values that waited for imported types whose modules were read later.
    if (final)
        for (registered_module* entry = module_register; entry != nullptr; entry = entry->next)
            if (entry->module != nullptr && module_value_queue(entry->module) != nullptr)
                resolve_module_values(entry->module);
    // Values of variable-type fields of information objects need no step here: the
    // object parser completes them before it leaves the object (the pending settings are
    // retyped by the type field's setting in resolve_variable_type_settings), and a field
    // value whose own type is not defined yet waits on that type's list of deferred
    // values like any other value. No object value is left with its text saved for this
    // point: defer_value_text is never asked to keep an object's value.
}

module_record* missing_module_importer(const type_node* placeholder, int32_t* line, name_atom** missing) {
    for (forward_reference* reference = forward_references; reference != nullptr; reference = reference->next) {
        if (reference->module != nullptr) continue;
        for (forward_symbol* symbol = reference->symbols; symbol != nullptr; symbol = symbol->next) {
            if (symbol->entry == nullptr || symbol->entry->kind != BIND_TYPEREFERENCE ||
                symbol->entry->definition != placeholder)
                continue;
            if (line != nullptr) *line = symbol->line != 0 ? symbol->line : reference->line;
            if (missing != nullptr) *missing = reference->module_name;
            return reference->importer;
        }
    }
    return nullptr;
}

void imports_exports_reset() {
    module_register = nullptr;
    forward_references = nullptr;
}
