// The checks of user functions: which declared functions the working set uses, the
// formatter used with and without a parameter, and NOCOPY under a function's owner.
#include "compiler/naming/user_functions.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>
#include <unordered_set>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/pointer_table.h"
#include "compiler/check/constraint_element_checks.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/representation_directives.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/directives/directive_records.h"
#include "compiler/naming/naming_kinds.h"
#include "compiler/naming/type_sharing.h"

namespace {

// The word a kind is called by in messages, or none.
const char* kind_text(int32_t kind) {
    switch (kind) {
    case 0: return "user-defined XER encoding formatter";
    case 1: return "user-defined XER encoding formatter parameter";
    case 2: return "user function parameter";
    case 4: return "user-defined print function";
    case 7: return "user-defined data callback function";
    case 8: return "user-defined info callback function";
    default: return nullptr;
    }
}

// Whether the functions of the kind have an owner type (formatters, parameters, callbacks).
bool owned_kind(int32_t kind) {
    return kind == 0 || kind == 2 || kind == 7 || kind == 8;
}

// Whether the type or (for structures and lists) a component or element type carries
// NOCOPY; a type met again answers false, so that cycles end.
bool carries_nocopy(const gen_type* type, pointer_table<gen_type, bool>& visited) {
    if (type == nullptr || !visited.insert(type)) return false;
    if (kind_has_structure_info(type->kind) && type->kind != GK_CLASS && type->kind != GK_EMBEDDED_PDV &&
        type->kind != GK_CHARACTER_STRING) {
        const structure_info* s = static_cast<const structure_info*>(type->detail);
        if (s == nullptr || s->fields == nullptr) return false;
        for (int32_t i = 0; i < s->field_count; ++i)
            if (carries_nocopy(s->fields[i].type, visited)) return true;
        return false;
    }
    if (kind_is_list(type->kind)) return carries_nocopy(static_cast<const gen_type*>(type->detail), visited);
    return type->info != nullptr && (type->info->directives[0] & DIR1_OBJHANDLE) != 0;
}

} // namespace

void check_user_functions(codegen_model* model) {
    if (model == nullptr || model->types == nullptr) return;
    std::unordered_set<const user_function_entry*> used;
    std::unordered_map<const user_function_entry*, uint32_t> parameter_marks;
    std::unordered_map<const user_function_entry*, gen_type*> owners;
    std::unordered_map<const user_function_entry*, int32_t> parameter_numbers;
    int32_t next_parameter = 0;
    for (int32_t i = 0; i < model->types->count; ++i) {
        gen_type* type = static_cast<gen_type*>(model->types->slots[i]);
        if (type == nullptr || type->info == nullptr || type->info->user_functions == nullptr) continue;
        const user_function_record* record = type->info->user_functions;
        for (int32_t kind = 0; kind < USER_FUNCTION_KINDS; ++kind) {
            const user_function_entry* entry = record->entries[kind];
            if (entry == nullptr) continue;
            used.insert(entry);
            if (owned_kind(kind)) {
                auto owner = owners.find(entry);
                bool named = type->info->assigned_name != nullptr;
                if (owner == owners.end())
                    owners[entry] = type;
                else if (named && owner->second->info->assigned_name == nullptr)
                    owner->second = type;
            }
            if (kind == 2 && parameter_numbers.find(entry) == parameter_numbers.end())
                parameter_numbers[entry] = next_parameter++;
            if (kind == 0) {
                uint32_t& marks = parameter_marks[entry];
                marks |= record->entries[1] != nullptr ? 1u : 2u;
                if ((marks & 3u) == 3u && (marks & 4u) == 0) {
                    marks |= 4u;
                    report_error(ERROR_PLAIN, 0, type->line, msg::C1135E, kind_text(0),
                                 entry->function_name != nullptr ? entry->function_name : "");
                }
            }
        }
    }
    model->user_function_parameters = next_parameter;
    user_function_entry** link = &user_function_list;
    while (*link != nullptr) {
        user_function_entry* entry = *link;
        const char* word = kind_text(entry->kind);
        const char* name = entry->function_name != nullptr ? entry->function_name : "";
        if (used.find(entry) == used.end()) {
            if (word != nullptr) report_warning(PRINT_NO_LOCATION, 0, msg::C1132W, word, name, word);
            *link = entry->next;
            continue;
        }
        auto owner = owners.find(entry);
        if (word != nullptr && owner != owners.end()) {
            pointer_table<gen_type, bool> visited;
            if (carries_nocopy(owner->second, visited))
                report_error(ERROR_PLAIN, 0, owner->second->line, msg::C1134E, word);
        }
        link = &entry->next;
    }
}

namespace {

// Whether two types' C representations agree for a shared user function.
bool same_representation(gen_type* a, gen_type* b) {
    return a == b || same_c_representation(a, b, SHARE_USE_THIS, true, true);
}

// The parameter function (kind 2) of the shared list named like the formatter's
// parameter entry, or none.
const user_function_entry* parameter_function_named(const char* name) {
    if (name == nullptr) return nullptr;
    for (const user_function_entry* entry = user_function_list; entry != nullptr; entry = entry->next)
        if (entry->kind == 2 && entry->function_name != nullptr && std::strcmp(entry->function_name, name) == 0)
            return entry;
    return nullptr;
}

// C1131E for two types of one function: at the smaller line, the lines smaller first.
void report_representation_clash(const char* word, const char* function_name, const gen_type* first,
                                 const gen_type* later) {
    int32_t low = std::min(first->line, later->line);
    int32_t high = std::max(first->line, later->line);
    if (function_name != nullptr)
        report_error(ERROR_PLAIN, 0, low, msg::C1131E, word, function_name, low, high);
    else
        report_error(ERROR_PLAIN, 0, low, msg::C1131E_unnamed, word, low, high);
}

} // namespace

void check_user_function_use(codegen_model* model) {
    if (model == nullptr || model->types == nullptr) return;
    // The first type that used each function, and the parameter type of each formatter.
    std::unordered_map<const user_function_entry*, gen_type*> first_user;
    std::unordered_map<const user_function_entry*, gen_type*> formatter_parameter;
    std::unordered_set<const user_function_entry*> parameters_present;
    for (int32_t i = 0; i < model->types->count; ++i) {
        gen_type* type = static_cast<gen_type*>(model->types->slots[i]);
        if (type == nullptr || type->info == nullptr || type->info->user_functions == nullptr) continue;
        const user_function_record* record = type->info->user_functions;
        if (record->entries[2] != nullptr) parameters_present.insert(record->entries[2]);
    }
    for (int32_t i = 0; i < model->types->count; ++i) {
        gen_type* type = static_cast<gen_type*>(model->types->slots[i]);
        if (type == nullptr || type->info == nullptr || type->info->user_functions == nullptr) continue;
        const user_function_record* record = type->info->user_functions;
        // The formatter's parameter: the parameter function of that name and the type
        // that uses it; two parameter types of one formatter must agree.
        const user_function_entry* formatter = record->entries[0];
        if (formatter != nullptr && record->entries[1] != nullptr && record->entries[1]->function_name != nullptr) {
            const user_function_entry* parameter = parameter_function_named(record->entries[1]->function_name);
            gen_type* parameter_type = nullptr;
            for (int32_t j = 0; parameter != nullptr && j < model->types->count && parameter_type == nullptr; ++j) {
                gen_type* candidate = static_cast<gen_type*>(model->types->slots[j]);
                if (candidate != nullptr && candidate->info != nullptr && candidate->info->user_functions != nullptr &&
                    candidate->info->user_functions->entries[2] == parameter)
                    parameter_type = candidate;
            }
            auto known = formatter_parameter.find(formatter);
            if (known != formatter_parameter.end() && known->second != nullptr && parameter_type != nullptr &&
                !same_representation(known->second, parameter_type)) {
                int32_t low = std::min(known->second->line, parameter_type->line);
                int32_t high = std::max(known->second->line, parameter_type->line);
                report_error(ERROR_PLAIN, 0, low, msg::C1136E, kind_text(0),
                             formatter->function_name != nullptr ? formatter->function_name : "(unnamed)", low,
                             high);
            } else if (known == formatter_parameter.end() || known->second == nullptr) {
                formatter_parameter[formatter] = parameter_type;
            }
        }
        // One formatter, parameter, print or callback function for types of different
        // C representations.
        for (int32_t kind : {0, 2, 4, 7, 8}) {
            const user_function_entry* entry = record->entries[kind];
            if (entry == nullptr) continue;
            auto first = first_user.find(entry);
            if (first == first_user.end()) {
                first_user[entry] = type;
            } else if (!same_representation(first->second, type)) {
                const char* name = kind == 0 || kind == 4 ? entry->function_name : nullptr;
                report_representation_clash(kind_text(kind), name != nullptr ? name : "(unnamed)", first->second,
                                            type);
            }
        }
    }
    // Under -userconstraints, one user-defined constraint function in effect for types of
    // different C representations.
    if (flag_explicit(flag::userconstraints) && flag_on(flag::userconstraints)) {
        std::unordered_map<const constraint_node*, gen_type*> first_checker;
        for (int32_t i = 0; i < model->types->count; ++i) {
            gen_type* type = static_cast<gen_type*>(model->types->slots[i]);
            if (type == nullptr || type->info == nullptr) continue;
            for (const user_constraint_cell* cell = type->info->user_constraints; cell != nullptr; cell = cell->next) {
                const constraint_node* element = cell->element;
                if (element == nullptr || !user_function_in_effect(element)) continue;
                auto first = first_checker.find(element);
                if (first == first_checker.end()) {
                    first_checker[element] = type;
                } else if (!same_representation(first->second, type)) {
                    report_representation_clash("user-defined constraint function", element->operand[0].text,
                                                first->second, type);
                }
            }
        }
    }
    // A formatter's named parameter that names no parameter function used in the working set.
    bool reported = false;
    for (int32_t i = 0; i < model->types->count; ++i) {
        gen_type* type = static_cast<gen_type*>(model->types->slots[i]);
        if (type == nullptr || type->info == nullptr || type->info->user_functions == nullptr) continue;
        const user_function_record* record = type->info->user_functions;
        if (record->entries[0] == nullptr || record->entries[1] == nullptr) continue;
        if (record->entries[1]->function_name == nullptr) continue; // a parameter given by reference
        const user_function_entry* parameter = parameter_function_named(record->entries[1]->function_name);
        if (parameter == nullptr || parameters_present.count(parameter) == 0) {
            const char* name = record->entries[0]->function_name;
            report_error(ERROR_PLAIN, 0, type->line, msg::C1133E, kind_text(0), name != nullptr ? name : "(unnamed)");
            reported = true;
        }
    }
    if (reported) return;
    // A formatter's parameter given by reference whose target never took the parameter
    // (its reference names no type of the working set).
    std::vector<const directive_node*> pending = {directive_tree};
    while (!pending.empty()) {
        const directive_node* node = pending.back();
        pending.pop_back();
        for (; node != nullptr; node = node->next_sibling) {
            for (const directive_node* cell = node; cell != nullptr; cell = cell->next_cell) {
                const directive_record* record = cell->directive;
                if (record != nullptr && record->name == kw_FunctionParameter && record->state == DIRECTIVE_NOT_APPLIED &&
                    record->target != nullptr)
                    report_error(ERROR_PLAIN, 0, record->line, msg::C1133E_parameter,
                                 path_to_text(record->target, PATH_TEXT_FULL));
            }
            if (node->first_child != nullptr) pending.push_back(node->first_child);
        }
    }
}
