// Marking the relation keys of open types on the generated fields.
#include "javagen/metadata/java_relation_keys.h"

#include <unordered_set>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/type_info.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/check/table_constraints.h"

namespace {

// Bound of the constraint and at-notation lists read (front-end lists are finite; the
// bound keeps a damaged list from hanging the run).
constexpr int LIST_GUARD = 65536;

bool structure_kind(int32_t kind) {
    return kind == GK_SET || kind == GK_SEQUENCE || kind == GK_CHOICE;
}

bool list_kind(int32_t kind) {
    return (kind >= GK_SET_OF_ARRAY && kind <= GK_SEQUENCE_OF_UNBOUNDED) || kind == GK_SET_OF_DLINKED ||
           kind == GK_SEQUENCE_OF_DLINKED || kind == GK_STORED_SET_OF || kind == GK_STORED_SEQUENCE_OF;
}

bool open_type_kind(int32_t kind) {
    return kind == GK_OPEN_TYPE || kind == GK_STORED_OPEN_TYPE;
}

void mark_keys_of(const gen_type* open_type) {
    const type_info* info = open_type->info;
    int guard = 0;
    for (const constraint_node* e = info != nullptr ? info->constraints : nullptr; e != nullptr && guard < LIST_GUARD;
         e = e->next, ++guard) {
        if (e->kind != CONSTRAINT_COMPONENT_RELATION) continue;
        int count = 0;
        for (const at_notation* at = e->operand[1].at_list; at != nullptr && count < LIST_GUARD;
             at = at->next, ++count) {
            const at_notation_target* target = at_notation_target_of(at);
            gen_field* field = target != nullptr && target->component != nullptr ? gen_field_of(target->component)
                                                                                   : nullptr;
            if (field != nullptr) field->flags |= JAVA_FIELD_RELATION_KEY;
        }
    }
}

// An explicit stack instead of recursion: recursive types nest without bound in the
// model's graph, the visited set cuts the cycles.
void walk(const gen_type* top, std::unordered_set<const gen_type*>& visited) {
    std::vector<const gen_type*> pending{top};
    while (!pending.empty()) {
        const gen_type* type = pending.back();
        pending.pop_back();
        if (type == nullptr || !visited.insert(type).second) continue;
        if (open_type_kind(type->kind)) {
            mark_keys_of(type);
        } else if (list_kind(type->kind)) {
            pending.push_back(static_cast<const gen_type*>(type->detail));
        } else if (structure_kind(type->kind)) {
            const auto* fields = static_cast<const structure_info*>(type->detail);
            for (int32_t i = 0; fields != nullptr && fields->fields != nullptr && i < fields->field_count; ++i)
                pending.push_back(fields->fields[i].type);
        }
    }
}

void walk_list(const slot_vector* types, std::unordered_set<const gen_type*>& visited) {
    for (int32_t i = 0; types != nullptr && i < types->count; ++i)
        walk(static_cast<const gen_type*>(types->slots[i]), visited);
}

} // namespace

void java_mark_relation_keys(codegen_model* model) {
    if (model == nullptr) return;
    std::unordered_set<const gen_type*> visited;
    walk_list(model->types, visited);
    walk_list(model->alt_types, visited);
}
