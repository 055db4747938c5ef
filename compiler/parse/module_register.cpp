// The register of parsed modules and the comparison of module object identifiers: two
// modules are the same module when their names and identifiers agree; imports find their
// module by name and identifier; a module-qualified reference finds its module by
// identifier alone.
#include <string>
#include <vector>

#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/imports_exports.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/oid_arcs.h"

registered_module* module_register = nullptr;

namespace {

bool same_text(const name_atom* a, const name_atom* b) {
    return a == b || (a != nullptr && b != nullptr && a->text != nullptr && b->text != nullptr &&
                      std::string(a->text) == b->text);
}

// The synonyms of the top arcs, row by row: names in one row name the same arc.
const char* const top_arc_synonyms[][2] = {
    /* 0 */ {"itu-t", "ccitt"},
    /* 1 */ {"joint-iso-itu-t", "joint-iso-ccitt"},
};

bool top_arc_synonym(const char* a, const char* b) {
    for (const auto& row : top_arc_synonyms) {
        bool a_in = std::string(a) == row[0] || std::string(a) == row[1];
        bool b_in = std::string(b) == row[0] || std::string(b) == row[1];
        if (a_in && b_in) return true;
    }
    return false;
}

} // namespace

bool compare_module_oids(value_node* a, value_node* b, const module_record* reporting, bool* names_differ) {
    if (names_differ != nullptr) *names_differ = false;
    if (a == nullptr || b == nullptr) return false;
    std::vector<oid_arc> arcs_a;
    std::vector<oid_arc> arcs_b;
    if (!collect_oid_arcs(a, arcs_a) || !collect_oid_arcs(b, arcs_b)) return false;
    if (arcs_a.size() != arcs_b.size()) return false;
    for (size_t i = 0; i < arcs_a.size(); ++i)
        if (!arcs_a[i].has_number || !arcs_b[i].has_number ||
            !num_equal(&arcs_a[i].number, &arcs_b[i].number))
            return false;
    for (size_t i = 0; i < arcs_a.size(); ++i) {
        const name_atom* name_a = arcs_a[i].name;
        const name_atom* name_b = arcs_b[i].name;
        if (name_a == nullptr || name_b == nullptr || same_text(name_a, name_b)) continue;
        if (i == 0 && top_arc_synonym(name_a->text, name_b->text)) continue;
        if (names_differ != nullptr) *names_differ = true;
        if (reporting != nullptr) {
            uint32_t flags = current_token.code == TK_SEMICOLON ? 0u : uint32_t(PRINT_AT_PREVIOUS_TOKEN);
            report_warning(flags, current_token.line, msg::A0252W, name_a->text, module_name_text(reporting),
                           name_b->text);
        }
    }
    return true;
}

module_record* module_name_by_oid(value_node* oid) {
    if (oid == nullptr) return nullptr;
    for (registered_module* entry = module_register; entry != nullptr; entry = entry->next)
        if (entry->oid != nullptr && compare_module_oids(entry->oid, oid, nullptr, nullptr))
            return entry->module;
    return nullptr;
}

module_record* find_registered_module(name_atom* name, value_node* oid) {
    for (registered_module* entry = module_register; entry != nullptr; entry = entry->next) {
        if (entry->module == nullptr || entry->module->name != name) continue;
        if (oid == nullptr || entry->oid == nullptr) return entry->module;
        if (compare_module_oids(entry->oid, oid, entry->module, nullptr)) return entry->module;
    }
    return nullptr;
}

void register_module(value_node* oid, module_record* module) {
    if (module == nullptr) return;
    registered_module** link = &module_register;
    for (; *link != nullptr; link = &(*link)->next) {
        registered_module* entry = *link;
        module_record* known = entry->module;
        if (known == nullptr || known == module) continue;
        if (known->name == module->name) {
            if (oid == nullptr || entry->oid == nullptr ||
                compare_module_oids(entry->oid, oid, nullptr, nullptr))
                report_warning(0, current_token.line, msg::A0205W, module_name_text(module));
        } else if (oid != nullptr && entry->oid != nullptr &&
                   compare_module_oids(entry->oid, oid, nullptr, nullptr)) {
            report_error(ERROR_PLAIN, 0, 0, msg::A0261E, module_name_text(known), module_name_text(module));
        }
    }
    registered_module* entry = new_record<registered_module>();
    entry->oid = oid;
    entry->module = module;
    *link = entry;
}

const char* oid_value_text(value_node* oid) {
    std::vector<oid_arc> arcs;
    collect_oid_arcs(oid, arcs);
    std::string text;
    for (const oid_arc& arc : arcs) {
        if (!text.empty()) text += ' ';
        if (arc.name != nullptr && arc.name->text != nullptr) text += arc.name->text;
        if (arc.has_number) {
            if (arc.name != nullptr) text += '(';
            text += num_to_text(&arc.number);
            if (arc.name != nullptr) text += ')';
        }
    }
    return dupstr(text.c_str());
}
