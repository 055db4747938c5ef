// The fix-name phase: gives every generated type, field, named constant, value and
// object set of the model the identifier that generated code uses. Names are registered
// with the model slot that receives them; the registry settles clashes (qualification,
// shortening, numbering) and the final texts end up in the model.
#include "compiler/naming/naming.h"

#include <cctype>
#include <cstring>
#include <string>
#include <unordered_map>

#include "compiler/basic/model_rules.h"
#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/command_line_state.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/naming/constraint_function_names.h"
#include "compiler/naming/context_names.h"
#include "compiler/naming/gdmo_names.h"
#include "compiler/naming/member_names.h"
#include "compiler/naming/name_registry.h"
#include "compiler/naming/naming_kinds.h"
#include "compiler/naming/naming_model.h"
#include "compiler/naming/naming_state.h"
#include "compiler/naming/representation_names.h"
#include "compiler/naming/type_sharing.h"
#include "compiler/naming/user_functions.h"

namespace {

// Per-phase counters of generated type names (each starts at 1).
int32_t name_counters[NAME_COUNTER_COUNT];

// The nesting test chosen for the phase.
bool (*nesting_test)(const gen_type*) = kind_needs_name;

// The slot of the model that receives the type's typedef name.
const char** typedef_slot(gen_type* type) {
    return const_cast<const char**>(&type->info->c_name);
}

// The reference name of the type, or none when it has none or an empty one.
const char* reference_name(const gen_type* type) {
    if (type == nullptr || type->info == nullptr) return nullptr;
    const char* name = type->info->assigned_name;
    return name != nullptr && name[0] != '\0' ? name : nullptr;
}

// Whether the directive word (0-2) of the type has the bit.
bool carries(const gen_type* type, int word, uint32_t bit) {
    return type != nullptr && type->info != nullptr && (type->info->directives[word] & bit) != 0;
}

// The generated type of the record the type was derived from (its parent), or none.
const gen_type* parent_of(const gen_type* type) {
    if (type == nullptr || type->info == nullptr || type->info->derived_from == nullptr) return nullptr;
    return type->info->derived_from->generated;
}

// The name of the type's module, "" without one.
const char* module_text(const gen_type* type) {
    return type != nullptr && type->module != nullptr ? module_name_text(type->module) : "";
}

// The i-th generated type of the vector.
gen_type* type_at(const slot_vector* types, int32_t i) {
    return static_cast<gen_type*>(types->slots[i]);
}

} // namespace

const char* generated_type_name(gen_type* type, bool extracted) {
    (void)extracted;
    name_group group = name_group_of(type->kind);
    std::string base = group.base;
    if (kind_is_list(type->kind) && type->element_struct != nullptr &&
        !compat_flag_on(compat::v8_6namesForSetOfAndSeqOfWithNamedElements)) {
        structure_info* s = type->element_struct;
        if (s->fields != nullptr && s->field_count > 0 && s->fields[0].name != nullptr) {
            char* id = c_identifier_dup(s->fields[0].name);
            naming_of(type)->phase_flags |= NAMING_NAME_GENERATED;
            return id;
        }
    }
    int32_t counter = name_counters[group.counter]++;
    std::string text = base + std::to_string(counter);
    naming_of(type)->phase_flags |= NAMING_NAME_GENERATED;
    if (flag_on(flag::helperNames) && group.counter != COUNTER_STRUCT && group.counter != COUNTER_HUGE)
        naming_of(type)->phase_flags |= NAMING_CONTEXT_NAME;
    return c_identifier_dup(text.c_str());
}

const char* shared_type_name(gen_type* type) {
    name_group group = name_group_of(type->kind);
    int32_t counter = name_counters[group.counter]++;
    return c_identifier_dup((std::string("vyr") + group.base + std::to_string(counter)).c_str());
}

const char* unique_module_prefix(const char* text) {
    std::string candidate = text != nullptr ? text : "";
    auto taken = [](const std::string& name) {
        for (const std::string& issued : naming_state.module_prefixes) {
            if (issued.size() != name.size()) continue;
            bool equal = true;
            for (size_t i = 0; i < name.size() && equal; ++i)
                equal = std::tolower(static_cast<unsigned char>(issued[i])) ==
                        std::tolower(static_cast<unsigned char>(name[i]));
            if (equal) return true;
        }
        return false;
    };
    std::string result = candidate;
    for (int n = 2; taken(result); ++n)
        result = candidate + "_" + std::to_string(n);
    naming_state.module_prefixes.push_back(result);
    return naming_state.module_prefixes.back().c_str();
}

namespace {

void name_nested_types(gen_type* parent, int depth);

// Gives the component or element type T of P (its field F, none for a list element) a
// generated name when it needs one, and goes on into its own nested types.
void name_nested_type(gen_type* parent, gen_type* t, const gen_field* f, int depth, bool cplusplus) {
    naming_info* n = naming_of(t);
    if (t->info == nullptr || reference_name(t) != nullptr || n->named_by_parent) return;
    if ((n->phase_flags & NAMING_EXCLUDED) != 0 || (t->flags & GEN_TYPE_NAMED_REFERENCE) != 0) return;
    n->named_by_parent = true;
    bool comes_before = t->order >= 0 && parent->order >= 0 && t->order < parent->order;
    bool enumerated = t->kind == GK_ENUMERATED || t->kind == GK_ENUMERATED_UNSIGNED;
    bool named;
    if (parent->kind == GK_CHOICE || parent->kind == GK_SET_OF_UNBOUNDED || parent->kind == GK_SEQUENCE_OF_UNBOUNDED)
        named = !comes_before || kind_is_compound(t) || enumerated;
    else
        named = !comes_before || nesting_test(t) || carries(t, 0, DIR1_EXTRACT_TYPE) || enumerated;
    if (cplusplus && ((enumerated && !compat_flag_on(compat::intenums)) ||
                      (t->kind == GK_CHOICE && !compat_flag_on(compat::nestunions))))
        named = true;
    if (!named) {
        name_nested_types(t, depth + 1);
        return;
    }
    if (n->representative != nullptr && n->representative != t) {
        // A shared member takes its representative's name.
        gen_type* r = n->representative;
        naming_info* rn = naming_of(r);
        if (r->info != nullptr && r->info->c_name == nullptr && reference_name(r) == nullptr) {
            r->info->c_name = const_cast<char*>(generated_type_name(r, false));
            rn->phase_flags |= NAMING_TYPEDEF_MARK | NAMING_TYPEDEF_NEEDED;
            rn->named_by_parent = true;
        }
        n->sharing_name = r->info != nullptr ? r->info->c_name : nullptr;
        return;
    }
    if (zfullnames_in_force()) {
        const char* parent_name = parent->info->c_name != nullptr ? parent->info->c_name : reference_name(parent);
        std::string text = std::string(parent_name != nullptr ? parent_name : "") + "_";
        text += f != nullptr && f->name != nullptr ? std::string(f->name) + "_" : "value";
        t->info->c_name = c_identifier_dup(text.c_str());
        n->phase_flags |= NAMING_NAME_GENERATED;
    } else {
        t->info->c_name = const_cast<char*>(generated_type_name(t, carries(t, 0, DIR1_EXTRACT_TYPE)));
    }
    n->phase_flags |= NAMING_TYPEDEF_MARK | NAMING_TYPEDEF_NEEDED;
    name_nested_types(t, depth + 1);
}

// Gives the nested component and element types of P that need one a generated name
// (recursively into the named ones), in the order of its fields.
void name_nested_types(gen_type* parent, int depth) {
    if (depth > 10000) return; // a model deeper than this is a cycle
    bool cplusplus = cplusplus_names_in_force();
    if (kind_has_structure_info(parent->kind)) {
        structure_info* s = static_cast<structure_info*>(parent->detail);
        if (s == nullptr || s->fields == nullptr) return;
        for (int32_t i = 0; i < s->field_count; ++i)
            if (s->fields[i].type != nullptr) name_nested_type(parent, s->fields[i].type, &s->fields[i], depth, cplusplus);
    } else if (kind_is_list(parent->kind)) {
        gen_type* element = static_cast<gen_type*>(parent->detail);
        if (element != nullptr && element != parent) name_nested_type(parent, element, nullptr, depth, cplusplus);
    }
}

// Registers a type's name in a scope named after its module (none with -zfullnames),
// adds the derived names and names its members.
void name_type(gen_type* type) {
    naming_info* n = naming_of(type);
    if (type->info == nullptr || (n->phase_flags & NAMING_NAMED) != 0) return;
    const char* ref = reference_name(type);
    bool generated = ref == nullptr && (n->phase_flags & NAMING_TYPEDEF_MARK) != 0 && type->info->c_name != nullptr;
    bool shared_member = n->representative != nullptr && n->representative != type && ref == nullptr;
    if (shared_member || (ref == nullptr && !generated)) {
        // Without a name of its own the type names only its constraint functions.
        name_unnamed_type_functions(type);
        return;
    }
    n->phase_flags |= NAMING_NAMED;
    bool preset = ref != nullptr && type->info->c_name != nullptr;
    std::string text = ref != nullptr ? ref : type->info->c_name;
    naming_scope* module_scope = nullptr;
    if (zfullnames_in_force() && ref != nullptr && (type->flags & GEN_TYPE_NAMED_REFERENCE) != 0 &&
        type->module != nullptr)
        text = std::string(module_text(type)) + "__" + text;
    else
        module_scope = naming_scope_push(module_text(type));
    name_node* node = register_name(text.c_str(), typedef_slot(type), NAME_TYPE, module_scope, !preset || generated,
                                    true, 0);
    if (preset && !generated) node->slot = nullptr; // the preset typedef name stays
    if ((type->flags & GEN_TYPE_PDU) != 0)
        add_derived_name(representation_names[REPR_PDU_SUFFIX], NAME_RESERVED, module_scope, node);
    else if (type->kind == GK_VALUE_SET)
        add_derived_name("_OSET", NAME_RESERVED, module_scope, node);
    name_derived_type_functions(type, node, module_scope);
    if (type->kind == GK_SET_OF_DLINKED_PLUS || type->kind == GK_SEQUENCE_OF_DLINKED_PLUS)
        add_derived_name("_node", NAME_TYPE, module_scope, node);
    if (parent_of(type) == nullptr && !generated) {
        naming_scope_push(text.c_str());
        name_type_members(type);
        naming_list_advance();
    }
    if (module_scope != nullptr) naming_list_advance();
}

// Values: the C variable name of every named generated value, and a generated typedef
// for an unnamed compound value type.
void name_values(codegen_model* model) {
    if (model->values == nullptr) return;
    for (int32_t i = 0; i < model->values->count; ++i) {
        gen_value& v = model->values->values[i];
        if (v.name == nullptr) continue;
        const char* module = module_text(v.type);
        bool full = zfullnames_in_force();
        naming_scope* scope = nullptr;
        if (!compat_flag_on(compat::badvalueprefix) && !full) scope = naming_scope_push(module);
        if (full && module[0] != '\0') {
            std::string text = std::string(module) + "__" + v.name;
            register_name(text.c_str(), &v.name2, NAME_GLOBAL, scope, true, (v.flags & 0x4) == 0, 0);
        } else {
            register_name(v.name, &v.name2, NAME_VALUE, scope, true, (v.flags & 0x4) == 0, 0);
        }
        gen_type* type = v.type;
        if (type != nullptr && type->info != nullptr && !compat_flag_on(compat::nosharedtypes) &&
            reference_name(type) == nullptr && parent_of(type) == nullptr &&
            (naming_of(type)->phase_flags & NAMING_SHARED_MEMBER) == 0 && naming_of(type)->representative == nullptr &&
            type->info->c_name == nullptr && kind_is_compound(type)) {
            naming_info* n = naming_of(type);
            type->info->c_name = full ? c_identifier_dup((std::string(v.name2) + "_type").c_str())
                                      : const_cast<char*>(generated_type_name(type, false));
            if (type->kind != GK_VALUE_SET) n->phase_flags |= NAMING_TYPEDEF_NEEDED;
            n->phase_flags |= NAMING_NAMED;
            register_name(type->info->c_name, typedef_slot(type), NAME_TYPE, scope, true, true, 0);
            naming_scope_push(type->info->c_name);
            name_type_members(type);
            naming_list_advance();
        }
        if (scope != nullptr) naming_list_advance();
    }
}

// With -splitForSharing: the header's, every module's and the "vyr_" prefix, made unique.
void name_module_prefixes() {
    std::string header = header_file_name != nullptr ? header_file_name : "";
    size_t slash = header.find_last_of("/\\");
    if (slash != std::string::npos) header = header.substr(slash + 1);
    size_t dot = header.find('.');
    if (dot != std::string::npos) header.resize(dot);
    const char* header_prefix = unique_module_prefix(header.c_str());
    std::string header_copy = header_prefix;
    for (module_list_cell* cell = module_list; cell != nullptr; cell = cell->next)
        if (cell->module != nullptr) unique_module_prefix(module_name_text(cell->module));
    unique_module_prefix(("vyr_" + header_copy).c_str());
}

// Entries of the model's list of value references that are not defined take the C name
// of the generated value of the same name.
void settle_value_references(codegen_model* model) {
    if (model->value_references == nullptr || model->values == nullptr) return;
    for (int32_t i = 0; i < model->value_references->count; ++i) {
        gen_value* ref = static_cast<gen_value*>(model->value_references->slots[i]);
        if (ref == nullptr || ref->name == nullptr || ref->name2 != nullptr) continue;
        for (int32_t k = 0; k < model->values->count; ++k) {
            const gen_value& v = model->values->values[k];
            if (v.name != nullptr && std::strcmp(v.name, ref->name) == 0 &&
                module_text(v.type) == module_text(ref->type)) {
                ref->name2 = v.name2;
                break;
            }
        }
    }
}

// The shared members take the final typedef name of their representative.
void copy_representative_names(const slot_vector* types) {
    for (int32_t i = 0; i < types->count; ++i) {
        gen_type* type = type_at(types, i);
        if (type == nullptr || type->info == nullptr) continue;
        naming_info* n = naming_of(type);
        gen_type* r = n->representative;
        if (r == nullptr || r == type || r->info == nullptr || reference_name(type) != nullptr) continue;
        if (r->info->c_name != nullptr) type->info->c_name = r->info->c_name;
    }
}

// Names the members of shared types that saved a scope chain, until nothing changes.
void name_saved_chains(const slot_vector* types) {
    if (!naming_state.scope_chains_saved) return;
    bool changed = true;
    while (changed) {
        changed = false;
        for (int32_t i = 0; i < types->count; ++i) {
            gen_type* type = type_at(types, i);
            if (type == nullptr) continue;
            naming_info* n = naming_of(type);
            if (n->members_named || n->saved_scopes.empty()) continue;
            for (naming_scope* s : n->saved_scopes)
                naming_scope_reenter(s);
            name_type_members(type);
            for (size_t k = 0; k < n->saved_scopes.size(); ++k)
                naming_list_advance();
            changed = true;
        }
    }
}

// Copies the names the source structure got to the target structure where the target
// has none: its typedef name, and its fields' and members' names, for nested SEQUENCE,
// SET and CHOICE components recursively.
void copy_structure_names(gen_type* source, gen_type* target, int depth) {
    if (source == nullptr || target == nullptr || source == target || depth > 100) return;
    if (source->info != nullptr && target->info != nullptr && target->info->c_name == nullptr)
        target->info->c_name = source->info->c_name;
    if (!kind_has_structure_info(source->kind) || !kind_has_structure_info(target->kind)) return;
    structure_info* from = static_cast<structure_info*>(source->detail);
    structure_info* to = static_cast<structure_info*>(target->detail);
    if (from == nullptr || to == nullptr || from->fields == nullptr || to->fields == nullptr) return;
    for (int32_t i = 0; i < from->field_count && i < to->field_count; ++i) {
        gen_field& f = from->fields[i];
        gen_field& t = to->fields[i];
        if (t.c_name == nullptr) t.c_name = f.c_name;
        if (t.c_name2 == nullptr) t.c_name2 = f.c_name2;
        gen_type* ft = f.type;
        gen_type* tt = t.type;
        if (ft == nullptr || tt == nullptr) continue;
        if (ft->kind == GK_SEQUENCE || ft->kind == GK_SET || ft->kind == GK_CHOICE) {
            if (flag_on(flag::helperNames) && tt->info != nullptr && tt->info->c_name == nullptr && ft->info != nullptr)
                tt->info->c_name = ft->info->c_name;
            copy_structure_names(ft, tt, depth + 1);
        }
    }
}

// The generated type of a built-in structure node, or none.
gen_type* builtin_generated(type_node* node) {
    return node != nullptr && node->info != nullptr ? node->info->generated : nullptr;
}

// The OBJHANDLE forms of the built-in structures take the names of the plain forms.
void copy_objhandle_names() {
    if (!compat_flag_on(compat::oldexternobjhdl))
        copy_structure_names(builtin_generated(predefined_external_structure),
                             builtin_generated(predefined_external_structure_objhandle), 0);
    bool syntax_1990 = flag_explicit(flag::syntax2008) && !flag_on(flag::syntax2008);
    if (syntax_1990) return;
    copy_structure_names(builtin_generated(predefined_embedded_pdv_structure),
                         builtin_generated(predefined_embedded_pdv_structure_objhandle), 0);
    copy_structure_names(builtin_generated(predefined_character_string_structure),
                         builtin_generated(predefined_character_string_structure_objhandle), 0);
}

// Without -prefix: the typedef names of the built-in structures, pair by pair.
void settle_builtin_typedef_names() {
    if (registry_prefix()[0] != '\0') return;
    bool helper = flag_on(flag::helperNames);
    struct pair {
        repr_slot name;
        repr_slot tag;
    };
    static const pair pairs[] = {
        {REPR_ANY, REPR_ANY_TAG},
        {REPR_EXTERNAL, REPR_EXTERNAL_TAG},
        {REPR_EXTERNAL_OBJHANDLE, REPR_EXTERNAL_OBJHANDLE_TAG},
        {REPR_OID, REPR_OID_TAG},
        {REPR_RELOID, REPR_RELOID_TAG},
        {REPR_EMBEDDED_PDV, REPR_EMBEDDED_PDV_TAG},
        {REPR_UNRESTRICTED_CHAR, REPR_UNRESTRICTED_CHAR_TAG},
        {REPR_EMBEDDED_PDV_OBJHANDLE, REPR_EMBEDDED_PDV_OBJHANDLE_TAG},
        {REPR_UNRESTRICTED_CHAR_OBJHANDLE, REPR_UNRESTRICTED_CHAR_OBJHANDLE_TAG},
    };
    (void)helper; // the -helperNames spellings are already in the slots
    for (const pair& p : pairs)
        settle_builtin_typedef_pair(representation_names[p.name], representation_names[p.tag], nullptr);
}

} // namespace

bool zfullnames_in_force() {
    return flag_on(flag::zfullnames);
}

void fix_name_phase(codegen_model* model) {
    if (model == nullptr || model->types == nullptr) return;
    naming_reset();
    register_reserved_words();
    for (int32_t& counter : name_counters)
        counter = 1;
    constraint_function_names_reset();
    const slot_vector* types = model->types;

    share_types(model);
    if (model_rules.java_rules) check_user_function_use(model);
    check_user_functions(model);

    bool compound = flag_on(flag::helperNames) ||
                    (cplusplus_names_in_force() && !compat_flag_on(compat::allowunnamed)) ||
                    naming_state.compound_nesting_chosen;
    if (compound) naming_state.compound_nesting_chosen = true;
    nesting_test = compound ? kind_is_compound : kind_needs_name;

    for (int32_t i = 0; i < types->count; ++i) {
        gen_type* type = type_at(types, i);
        if (type == nullptr || type->info == nullptr) continue;
        naming_info* n = naming_of(type);
        if (parent_of(type) == nullptr && (n->phase_flags & NAMING_EXCLUDED) == 0 && !carries(type, 1, DIR2_REMOVE) &&
            (!zfullnames_in_force() || reference_name(type) != nullptr))
            name_nested_types(type, 0);
        if (reference_name(type) != nullptr && type->kind != GK_VALUE_SET) n->phase_flags |= NAMING_TYPEDEF_NEEDED;
    }
    for (int32_t i = 0; i < types->count; ++i)
        if (type_at(types, i) != nullptr) name_type(type_at(types, i));
    if (model->alt_types != nullptr)
        for (int32_t i = 0; i < model->alt_types->count; ++i)
            if (type_at(model->alt_types, i) != nullptr) name_type(type_at(model->alt_types, i));
    name_saved_chains(types);
    name_values(model);
    if (flag_on(flag::splitForSharing)) name_module_prefixes();
    if (options.gdmo_input_name != nullptr) gdmo_read_names();

    qualify_all_names();
    if (flag_on(flag::helperNames)) give_context_names(model);
    if (flag_on(flag::shortenNames)) shorten_all_names();
    number_all_conflicts();
    registry_use_secondary(true);
    qualify_all_names();
    if (flag_on(flag::shortenNames)) shorten_all_names();
    number_all_conflicts();
    registry_use_secondary(false);

    register_builtin_field_names();
    settle_builtin_typedef_names();
    copy_representative_names(types);
    copy_objhandle_names();
    if (options.gdmo_output_name != nullptr && counters.error_count == 0) gdmo_write_names(model);
    settle_value_references(model);
    gdmo_release();
    free_registry();
}
