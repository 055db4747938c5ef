// Names that live inside a type: fields and presence members of structures, the
// alternatives of a CHOICE with their "_chosen" constants, "_present" and
// "_present_byte" constants of optional components, enumerators, named numbers and named
// bits (with -useQualifiedNames), and the members of unnamed nested types.
#include "compiler/naming/member_names.h"

#include <string>
#include <vector>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/naming/name_registry.h"
#include "compiler/naming/naming_kinds.h"
#include "compiler/naming/naming_model.h"
#include "compiler/naming/naming_state.h"
#include "compiler/naming/representation_names.h"

namespace {

// Whether the type has a name of its own (a reference name or a typedef name that was
// not generated: the members of a type with a generated name are named through its
// parent).
bool has_own_name(const gen_type* type) {
    if (type == nullptr || type->info == nullptr) return false;
    if (type->info->assigned_name != nullptr && type->info->assigned_name[0] != '\0') return true;
    return type->info->c_name != nullptr && type->info->c_name[0] != '\0' &&
           (naming_of(type)->phase_flags & NAMING_NAME_GENERATED) == 0;
}

// The scopes that -useQualifiedNames puts in front of a named item: up to `depth`
// enclosing non-empty scopes (all for a negative depth), innermost first in the result;
// `next` receives the scope beyond the last one used.
std::vector<naming_scope*> qualifying_scopes(naming_scope* scope, int32_t depth, naming_scope** next) {
    std::vector<naming_scope*> used;
    naming_scope* s = scope;
    while (s != nullptr && (depth < 0 || int32_t(used.size()) < depth)) {
        if (s->name[0] != '\0') used.push_back(s);
        s = s->outer;
    }
    *next = s;
    return used;
}

// Registers one named item (enumerator, named number or bit) with the -useQualifiedNames
// rule; returns the node.
name_node* register_named_item(const char* text, const char** slot, int32_t kind, naming_scope* scope,
                               int32_t secondary) {
    if (!flag_on(flag::useQualifiedNames))
        return register_name(text, slot, kind, scope, true, true, secondary);
    naming_scope* next = nullptr;
    std::vector<naming_scope*> used = qualifying_scopes(scope, options.qualified_names_depth, &next);
    std::string qualified;
    for (auto it = used.rbegin(); it != used.rend(); ++it)
        qualified += std::string((*it)->name) + "_";
    qualified += text;
    name_node* node = register_name(qualified.c_str(), slot, kind, scope, true, true, secondary);
    node->qualifier = next; // the scopes used are not used again as qualifiers
    return node;
}

// The E-XER-free text of a component: its identifier, or none.
const char* component_text(const gen_field& field) {
    return field.name;
}

// Names the members of the component's type in a scope named after the component, when
// the type has no name of its own.
void name_nested_members(const gen_field& field) {
    gen_type* type = field.type;
    if (type == nullptr || has_own_name(type)) return;
    naming_scope_push(field.name != nullptr ? field.name : "");
    name_type_members(type);
    naming_list_advance();
}

// Registers the field and member names of a structure's components (a CHOICE's
// alternatives with `choice`) with their derived constants, and names their unnamed types.
void name_struct_fields_in(gen_type* type, naming_scope* scope, bool choice) {
    structure_info* s = static_cast<structure_info*>(type->detail);
    if (s == nullptr || s->fields == nullptr) return;
    bool shared = s->share_count > 1;
    int32_t optional_count = 0;
    for (int32_t i = 0; i < s->field_count; ++i)
        if (s->fields[i].slot != GEN_FIELD_NO_SLOT) ++optional_count;
    if (!choice && optional_count > 0) {
        register_name(representation_names[REPR_BIT_MASK], nullptr, NAME_FIELD, scope, false, false, 0, type, -1);
    }
    bool decoupled = compat_flag_on(compat::nodecouplednames);
    int32_t member_kind = compat_flag_on(compat::v5_0_0namesprefixes) ? NAME_MEMBER : NAME_FIELD;
    bool ignore_nick = compat_flag_on(compat::ignoreNicknamesInConflictResolution);
    for (int32_t i = 0; i < s->field_count; ++i) {
        gen_field& field = s->fields[i];
        if ((field.flags & GEN_FIELD_EXTENSION_MARKER) != 0 && field.type == nullptr) continue;
        bool own_name = (field.flags & GEN_FIELD_OWN_C_NAME) != 0 && field.c_name != nullptr;
        bool own_member = (field.flags & GEN_FIELD_OWN_C_NAME2) != 0 && field.c_name2 != nullptr;
        const char* text = own_name ? field.c_name : component_text(field);
        const char* member_text = own_member ? field.c_name2 : text;
        if (text == nullptr) continue;
        uint32_t extra = shared ? uint32_t(NAME_SHARED_MEMBER) : 0u;
        name_node* member;
        if (decoupled) {
            member = register_name(member_text, &field.c_name2, NAME_MEMBER, scope, true, false, 0, type, i);
            field.c_name = field.c_name2;
        } else {
            name_node* f = register_name(text, &field.c_name, NAME_FIELD, scope, true, false, 0, type, i);
            f->flags |= extra;
            if (own_name && !ignore_nick) name_add_flags(f, NAME_BY_DIRECTIVE);
            member = register_name(member_text, &field.c_name2, member_kind, scope, true, false, 0, type, i);
        }
        member->flags |= extra;
        if (own_member && !ignore_nick) name_add_flags(member, NAME_BY_DIRECTIVE);
        if (choice) {
            add_derived_name(representation_names[REPR_SUFFIX_CHOSEN], NAME_CONSTANT, scope, member);
        } else if (field.slot != GEN_FIELD_NO_SLOT) {
            add_derived_name(representation_names[REPR_SUFFIX_PRESENT], NAME_CONSTANT, scope, member);
            if (optional_count > 32)
                add_derived_name(representation_names[REPR_SUFFIX_PRESENT_BYTE], NAME_CONSTANT, scope, member);
        }
        check_helper_macro(field, type, scope != nullptr ? scope->name : nullptr);
        name_nested_members(field);
    }
}

// Registers the named items of the type with the kind, with "_byte" constants for a
// bit string longer than a bit mask.
void name_named_items_in(gen_type* type, naming_scope* scope, int32_t kind) {
    named_item_table* table = static_cast<named_item_table*>(type->detail);
    if (table == nullptr || table->items == nullptr) return;
    bool add_byte = kind == NAME_CONSTANT && type->kind != 0 && type->kind != 55 && type->bound > 32;
    for (uint16_t i = 0; i < table->count; ++i) {
        named_item& item = table->items[i];
        if (item.name == nullptr) continue;
        // The unknown-enumerator item appended to an extensible enumeration is not named.
        if (std::string(item.name) == representation_names[REPR_UNKNOWN_ENUMERATOR]) continue;
        name_node* node = register_named_item(item.name, &item.name, kind, scope, 0);
        if (add_byte) add_derived_name(representation_names[REPR_SUFFIX_BYTE], NAME_CONSTANT, scope, node);
    }
}

} // namespace

void name_struct_fields(gen_type* type, naming_scope* scope) {
    name_struct_fields_in(type, scope, false);
}

void name_choice_alternatives(gen_type* type, naming_scope* scope) {
    name_struct_fields_in(type, scope, true);
}

void name_enumerators(gen_type* type, naming_scope* scope) {
    name_named_items_in(type, scope, NAME_GLOBAL);
}

void name_named_numbers(gen_type* type, naming_scope* scope) {
    name_named_items_in(type, scope, NAME_CONSTANT);
}

void name_type_members(gen_type* type) {
    if (type == nullptr) return;
    naming_info* n = naming_of(type);
    if (n->members_named) return;
    n->members_named = true;
    naming_scope* scope = naming_scope_top();
    if (n->representative != nullptr && n->representative != type && !kind_has_named_items(type)) {
        // A shared member's members are the representative's.
        naming_info* r = naming_of(n->representative);
        if (!r->members_named && r->saved_scopes.empty() && scope != nullptr) {
            for (naming_scope* s = scope; s != nullptr; s = s->outer)
                r->saved_scopes.insert(r->saved_scopes.begin(), s);
            naming_state.scope_chains_saved = true;
        }
        return;
    }
    int32_t kind = type->kind;
    if (kind == 13) {
        name_choice_alternatives(type, scope);
    } else if (kind_has_structure_info(kind)) {
        name_struct_fields(type, scope);
    } else if (kind == 6 || kind == 58) {
        name_enumerators(type, scope);
    } else if (kind_has_named_items(type)) {
        name_named_numbers(type, scope);
    } else if (kind_is_list(kind)) {
        gen_type* element = static_cast<gen_type*>(type->detail);
        if (element != nullptr && element != type && !has_own_name(element)) {
            const char* scope_name = "";
            bool pass_through = false;
            if (flag_on(flag::helperNames)) {
                scope_name = kind_word(element, false);
                pass_through = true;
            }
            naming_scope* inner = naming_scope_push(scope_name);
            if (pass_through) inner->flags |= SCOPE_PASS_THROUGH;
            name_type_members(element);
            naming_list_advance();
        }
    }
}

void check_helper_macro(const gen_field& field, const gen_type* parent, const char* scope_name) {
    if (!flag_on(flag::helperNames) || field.type == nullptr || field.type->info == nullptr) return;
    type_info* info = field.type->info;
    bool on_field = (info->directives[1] & DIR2_HELPER_MACRO) != 0;
    bool on_parent = parent != nullptr && parent->info != nullptr && (parent->info->directives[1] & DIR2_HELPER_MACRO) != 0;
    bool defined = (field.type->flags & GEN_TYPE_NAMED_REFERENCE) != 0;
    if (!on_field || on_parent || defined) return;
    report_warning(0, field.line, msg::C1154W, field.name != nullptr ? field.name : "unnamed",
                   scope_name != nullptr && scope_name[0] != '\0' ? scope_name : "undefined");
    info->directives[1] &= ~DIR2_HELPER_MACRO;
    info->explicit_directives[1] &= ~DIR2_HELPER_MACRO;
}
