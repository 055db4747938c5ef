// Context-based names (-helperNames): nested types without a name of their own are
// named after their place, the enclosing type's name followed by '_' and the component's
// identifier (Person_addr, Person_addr_street), and, with -helperDefineNames or
// -helperEnumNames, named items and member names get the same kind of prefix.
#include "compiler/naming/context_names.h"

#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/naming/name_registry.h"
#include "compiler/naming/name_registry_state.h"
#include "compiler/naming/naming_kinds.h"
#include "compiler/naming/naming_model.h"

namespace {

// Whether the type has a reference name of its own.
bool has_reference_name(const gen_type* type) {
    return type != nullptr && type->info != nullptr && type->info->assigned_name != nullptr &&
           type->info->assigned_name[0] != '\0';
}


void visit_type(gen_type* type, const std::string& prefix, int depth);

// Names the nested types and items of a structure or list after the prefix.
void visit_members(gen_type* type, const std::string& prefix, int depth) {
    if (kind_has_structure_info(type->kind)) {
        structure_info* s = static_cast<structure_info*>(type->detail);
        if (s == nullptr || s->fields == nullptr) return;
        for (int32_t i = 0; i < s->field_count; ++i) {
            gen_field& f = s->fields[i];
            if (f.name == nullptr) continue;
            if (flag_on(flag::helperDefineNames) && f.c_name2 != nullptr)
                give_context_name(&f.c_name2, prefix.c_str(), f.name, NAME_FIELD);
            gen_type* t = f.type;
            if (t == nullptr || t->info == nullptr || has_reference_name(t) || t->info->c_name == nullptr) continue;
            std::string name = prefix + "_" + f.name;
            give_context_name(const_cast<const char**>(&t->info->c_name), prefix.c_str(), f.name, NAME_TYPE);
            visit_type(t, name, depth + 1);
        }
    } else if (kind_is_list(type->kind)) {
        gen_type* element = static_cast<gen_type*>(type->detail);
        if (element == nullptr || element == type || element->info == nullptr || has_reference_name(element) ||
            element->info->c_name == nullptr)
            return;
        const char* word = kind_word(element, false);
        give_context_name(const_cast<const char**>(&element->info->c_name), prefix.c_str(), word, NAME_TYPE);
        visit_type(element, prefix + "_" + word, depth + 1);
    }
    bool enumerated = type->kind == GK_ENUMERATED || type->kind == GK_ENUMERATED_UNSIGNED;
    if (kind_has_named_items(type) &&
        ((enumerated && flag_on(flag::helperEnumNames)) || (!enumerated && flag_on(flag::helperDefineNames)))) {
        named_item_table* table = static_cast<named_item_table*>(type->detail);
        for (uint16_t i = 0; i < table->count; ++i)
            if (table->items[i].name != nullptr)
                give_context_name(&table->items[i].name, prefix.c_str(), table->items[i].name, NAME_GLOBAL);
    }
}

// Gives the members of the type their context names once (a type met again is passed).
void visit_type(gen_type* type, const std::string& prefix, int depth) {
    if (depth > 10000) return; // deeper than this is a cycle
    naming_info* n = naming_of(type);
    if ((n->phase_flags & NAMING_CONTEXT_DONE) != 0) return;
    n->phase_flags |= NAMING_CONTEXT_DONE;
    visit_members(type, prefix, depth);
}

} // namespace

void give_context_name(const char** slot, const char* prefix, const char* name, int32_t kind) {
    if (slot == nullptr || *slot == nullptr || prefix == nullptr || name == nullptr) return;
    name_node* old = find_registered_name(slot);
    if (old != nullptr && (old->flags & NAME_BY_DIRECTIVE) != 0) return;
    std::string text = std::string(prefix) + "_" + name;
    char* identifier = c_identifier_dup(text.c_str());
    name_node* node = name_node_new(identifier, slot, kind, old != nullptr ? node_scope(old) : nullptr, false);
    freemem(identifier);
    if (old != nullptr) {
        node->scope_serial = old->scope_serial;
        node->owner = old->owner;
        node->index = old->index;
    }
    registry_insert(node);
    if (old == nullptr) return;
    // Every member of the old family is derived again from the new text.
    size_t old_length = std::strlen(old->text);
    for (name_node* m : name_family(old)) {
        node_leaves_use(m);
        if (m == old) continue;
        size_t own = std::strlen(m->text);
        if (own > old_length && std::strncmp(m->text, old->text, old_length) == 0)
            add_derived_name(m->text + old_length, m->kind, node_scope(m), node);
    }
}

void give_context_names(codegen_model* model) {
    if (model == nullptr || model->types == nullptr) return;
    for (int32_t i = 0; i < model->types->count; ++i) {
        gen_type* type = static_cast<gen_type*>(model->types->slots[i]);
        if (type == nullptr || type->info == nullptr || type->info->c_name == nullptr) continue;
        if (type->info->derived_from != nullptr || (type->info->directives[1] & DIR2_REMOVE) != 0) continue;
        naming_info* n = naming_of(type);
        if (n->representative != nullptr && n->representative != type) continue;
        if (!has_reference_name(type)) continue;
        std::string prefix = type->info->c_name;
        // The struct tags of the built-in structures give their prefix without the '_'.
        if (prefix.rfind("_External", 0) == 0 || prefix.rfind("_EmbeddedPDV", 0) == 0 ||
            prefix.rfind("_UnrestrictedChar", 0) == 0)
            prefix.erase(0, 1);
        visit_type(type, prefix, 0);
    }
}
