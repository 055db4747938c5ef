// The checks of user functions: which declared functions the working set uses, the
// formatter used with and without a parameter, and NOCOPY under a function's owner.
#include "compiler/naming/user_functions.h"

#include <unordered_map>
#include <unordered_set>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/representation_directives.h"
#include "compiler/naming/naming_kinds.h"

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
bool carries_nocopy(const gen_type* type, std::unordered_set<const gen_type*>& visited) {
    if (type == nullptr || !visited.insert(type).second) return false;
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
            std::unordered_set<const gen_type*> visited;
            if (carries_nocopy(owner->second, visited))
                report_error(ERROR_PLAIN, 0, owner->second->line, msg::C1134E, word);
        }
        link = &entry->next;
    }
}
