// The Java fix-name phase: what is entered into the Java name table, in which order and
// with which flags, which types get classes, and the marks left on the types.
#include "javagen/driver/java_fix_names.h"

#include <cctype>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/tag_list.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/naming/name_registry.h"
#include "compiler/naming/naming_model.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_name_table.h"
#include "javagen/driver/java_options.h"

namespace {

// The definition nodes of the named types of the model, mapped to their generated types.
std::unordered_map<const type_node*, gen_type*> named_definitions;

// The walk state of the members of one structure: the classes it refers to and the
// nested classes entered in it.
struct member_lists {
    std::vector<gen_type*> referenced;
    std::vector<gen_type*> nested;
};

int32_t count_of(const slot_vector* types) {
    return types != nullptr && types->slots != nullptr ? types->count : 0;
}

gen_type* type_at(const slot_vector* types, int32_t i) {
    return static_cast<gen_type*>(types->slots[i]);
}

// The node below tags and constrained wrappers.
const type_node* stripped(const type_node* node) {
    for (int depth = 0; node != nullptr && depth < 64; ++depth) {
        if (node->form != FORM_TAGGED && node->form != FORM_CONSTRAINED) return node;
        node = node->payload[1].type;
    }
    return node;
}

// The ASN.1 name of a generated type's assignment, or null.
const char* assigned_name(const gen_type* type) {
    return type != nullptr && type->info != nullptr && type->info->assigned_name != nullptr &&
                   type->info->assigned_name[0] != '\0'
               ? type->info->assigned_name
               : nullptr;
}

// The class name the shared phases proposed (the C name), or null.
const char* proposed_name(const gen_type* type) {
    return type != nullptr && type->info != nullptr && type->info->c_name != nullptr && type->info->c_name[0] != '\0'
               ? type->info->c_name
               : nullptr;
}

const named_item_table* named_items_of(const gen_type* type) {
    if (!java_kind_is(type->kind, KIND_NAMED_ITEMS)) return nullptr;
    const named_item_table* table = static_cast<const named_item_table*>(type->detail);
    return table != nullptr && table->marker == -1 && table->count > 0 ? table : nullptr;
}

const structure_info* structure_of(const gen_type* type) {
    bool structured = java_kind_is(type->kind, KIND_STRUCTURE) || type->kind == GK_CHOICE ||
                      type->kind == GK_CONTENTS_WRAPPER;
    return structured ? static_cast<const structure_info*>(type->detail) : nullptr;
}

gen_type* element_of(const gen_type* type) {
    return java_kind_is(type->kind, KIND_LIST) ? static_cast<gen_type*>(type->detail) : nullptr;
}

// The type inside a deferred-component wrapper, or the type itself.
gen_type* unwrapped(gen_type* type) {
    const gen_type* content = java_deferred_content(type);
    return content != nullptr ? const_cast<gen_type*>(content) : type;
}

bool is_enumerated(const gen_type* type) {
    return java_kind_is(type->kind, KIND_ENUMERATED);
}

// A linked list (singly or doubly) is always held through its head pointer in the C
// layout; that says nothing about how the type is reached, and Java holds every value
// by reference anyway, so such a list still gets its class and its element's class.
bool linked_list(const gen_type* type) {
    return type->kind == GK_SET_OF_LINKED || type->kind == GK_SEQUENCE_OF_LINKED || type->kind == GK_SET_OF_DLINKED ||
           type->kind == GK_SEQUENCE_OF_DLINKED;
}

bool held_only_by_pointer(const gen_type* type) {
    return type->info != nullptr && type->info->held_by_pointer && !type->info->held_by_value && !linked_list(type);
}

bool removed(const gen_type* type) {
    return type->info != nullptr && (type->info->directives[1] & 0x4u) != 0;
}

bool is_shared(const gen_type* type) {
    const naming_info* naming = naming_of(type);
    return naming != nullptr && naming->representative != nullptr && naming->representative != type;
}

bool has_class_name(const gen_type* type) {
    return java_marks_of(type).class_name != nullptr;
}

bool is_pdu(const gen_type* type) {
    return (type->flags & GEN_TYPE_PDU) != 0;
}

bool has_user_functions(const gen_type* type) {
    return type->info != nullptr && type->info->user_constraints != nullptr;
}

bool user_constraints_given() {
    return flag_explicit(flag::userconstraints) && flag_on(flag::userconstraints);
}

std::string upper_first(const char* text) {
    std::string name = text != nullptr ? text : "";
    for (char& c : name)
        if (c == '-') c = '_';
    if (!name.empty()) name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

module_record* module_of(const gen_type* type) {
    const java_type_marks& marks = java_marks_of(type);
    return marks.module != nullptr ? marks.module : type->module;
}

const char* module_text(const module_record* module) {
    return module != nullptr ? module_name_text(module) : "";
}

// The prefix in force for a type: its module's PREFIX, else the -prefix identifier.
void take_module_prefix(const module_record* module) {
    const char* prefix = module != nullptr && module->attributes != nullptr ? module->attributes->prefix : nullptr;
    java_name_set_prefix(prefix != nullptr ? prefix : java_options.variable_prefix);
}

// --- Inner types --------------------------------------------------------------------

// Gives an inner type its class name from the component (or the default class name of
// its kind for an element).
void give_inner_class_name(gen_type* inner, const gen_field* component) {
    java_type_marks& marks = java_marks_of(inner);
    marks.has_class = true;
    if (component != nullptr && component->name != nullptr) {
        const char* field_name = inner->info != nullptr && inner->info->fieldname != nullptr ? inner->info->fieldname
                                                                                             : component->name;
        marks.class_name = dupstr(upper_first(field_name).c_str());
    } else {
        marks.class_name = java_kind(inner->kind).default_class;
        marks.default_class_name = true;
    }
    if (inner->info != nullptr && inner->info->typename_text != nullptr) {
        marks.class_name = inner->info->typename_text;
        marks.given_name = true;
        marks.default_class_name = false;
    }
}

enum candidate_kind { CANDIDATE_COMPONENT, CANDIDATE_ALTERNATIVE, CANDIDATE_UNBOUNDED_ELEMENT, CANDIDATE_ELEMENT };

// The rule that decides whether an inner type gets a class name.
bool inner_type_wants_class(const gen_type* outer, const gen_type* inner, const gen_field* component,
                            candidate_kind kind) {
    const java_type_marks& marks = java_marks_of(inner);
    bool needs = java_needs_class(inner);
    bool requested = marks.class_requested;
    switch (kind) {
    case CANDIDATE_COMPONENT: {
        bool defaulted = component != nullptr && (component->flags & GEN_FIELD_HAS_DEFAULT) != 0;
        return inner->order >= outer->order || needs || requested || (defaulted && (needs || is_enumerated(inner))) ||
               (user_constraints_given() && needs && has_user_functions(inner));
    }
    case CANDIDATE_ALTERNATIVE:
        return inner->order >= outer->order || needs || requested || is_enumerated(inner);
    case CANDIDATE_UNBOUNDED_ELEMENT:
        return inner->order > outer->order || needs || requested || is_enumerated(inner);
    case CANDIDATE_ELEMENT:
        return inner->order > outer->order || needs || requested ||
               (marks.visited && (needs || is_enumerated(inner))) ||
               (user_constraints_given() && needs && has_user_functions(inner));
    }
    return false;
}

void consider_inner(gen_type* outer, gen_type* inner, const gen_field* component, candidate_kind kind) {
    if (inner == nullptr || inner == outer) return;
    if (kind != CANDIDATE_ELEMENT) java_marks_of(inner).visited = true;
    bool eligible = !has_class_name(inner) && assigned_name(inner) == nullptr &&
                    java_reference_target(inner) == nullptr && !is_shared(inner);
    if (eligible && inner_type_wants_class(outer, inner, component, kind)) give_inner_class_name(inner, component);
    if (kind == CANDIDATE_ELEMENT) java_marks_of(inner).visited = true;
}

void name_inner_types(gen_type* outer) {
    if (const structure_info* structure = structure_of(outer)) {
        candidate_kind kind = outer->kind == GK_CHOICE ? CANDIDATE_ALTERNATIVE : CANDIDATE_COMPONENT;
        for (int32_t i = 0; structure->fields != nullptr && i < structure->field_count; ++i) {
            const gen_field& field = structure->fields[i];
            if (field.type == nullptr || held_only_by_pointer(field.type) || removed(field.type)) continue;
            consider_inner(outer, unwrapped(field.type), &field, kind);
        }
    } else if (gen_type* element = element_of(outer)) {
        bool unbounded = outer->kind == GK_SET_OF_UNBOUNDED || outer->kind == GK_SEQUENCE_OF_UNBOUNDED ||
                         outer->kind == JK_HUGE_SET_OF || outer->kind == JK_HUGE_SEQUENCE_OF;
        consider_inner(outer, unbounded ? unwrapped(element) : element, nullptr,
                       unbounded ? CANDIDATE_UNBOUNDED_ELEMENT : CANDIDATE_ELEMENT);
    }
}

// --- Members ------------------------------------------------------------------------

void name_members(gen_type* type);

// The class-holding type of a component type: the named type it refers to, else itself.
gen_type* class_carrier(gen_type* type) {
    gen_type* target = const_cast<gen_type*>(java_reference_target(type));
    return target != nullptr ? target : type;
}

// Whether a member's type is held by a class written elsewhere: the named type it refers
// to, a shared type, or a named type itself (the element of "SEQUENCE OF B" is B's own
// type), as opposed to an inner type whose class is nested here.
bool referenced_class(gen_type* inner, gen_type* carrier) {
    return carrier != inner || is_shared(inner) || java_marks_of(inner).top_level_class;
}

// Compares a referenced class with the classes of the enclosing scopes: one with the
// same name in the same module makes the reference qualified.
bool clashes_with_enclosing(gen_type* carrier) {
    const char* name = java_marks_of(carrier).class_name;
    if (name == nullptr) return false;
    for (java_name_scope* scope = java_name_current_scope(); scope != nullptr; scope = scope->next) {
        gen_type* owner = scope->owner;
        if (owner == nullptr || owner == carrier || !java_marks_of(owner).has_class) continue;
        const char* other = java_marks_of(owner).class_name;
        if (other == nullptr || std::strlen(other) != std::strlen(name)) continue;
        bool same = true;
        for (size_t i = 0; name[i] != '\0' && same; ++i) {
            char a = name[i] == '-' ? '_' : name[i];
            char b = other[i] == '-' ? '_' : other[i];
            same = a == b;
        }
        if (same && module_of(owner) == module_of(carrier)) return true;
    }
    return false;
}

// The enclosing-class entries: the class of every enclosing scope's owner once more, so
// that a nested class named like one of them takes a number.
void enter_enclosing_classes(int32_t scope_number) {
    std::vector<java_name_scope*> scopes;
    for (java_name_scope* scope = java_name_current_scope(); scope != nullptr; scope = scope->next)
        if (scope->owner != nullptr) scopes.push_back(scope);
    for (size_t i = 0; i < scopes.size(); ++i) {
        gen_type* owner = scopes[i]->owner;
        java_type_marks& marks = java_marks_of(owner);
        if (marks.class_name == nullptr) continue;
        // A class name that carries the prefix already is entered as it stands.
        bool outermost_two = i + 2 >= scopes.size() && !java_name_slot_prefixed(&marks.class_name);
        java_name_entry* entry = java_name_enter(marks.class_name, &marks.class_name, JAVA_NAME_TOP_CLASS,
                                                 !marks.given_name, outermost_two);
        entry->scope_number = scope_number;
    }
}

// Step 4 of a component: its class as a nested class of the structure.
bool enter_nested_class(gen_type* owner, gen_type* inner, const gen_field* component, bool element,
                        member_lists* lists) {
    java_type_marks& marks = java_marks_of(inner);
    bool wanted = marks.has_class && !is_shared(inner) && (java_needs_class(inner) || marks.class_name != nullptr);
    if (!wanted || marks.class_name == nullptr) return false;
    if (component != nullptr && java_field_of(component).reuses_class) return false;
    java_name_entry* entry = java_name_enter(marks.class_name, &marks.class_name, JAVA_NAME_NESTED_CLASS, true, element);
    entry->default_name = marks.default_class_name;
    if (is_pdu(owner)) entry->owner = owner;
    if (marks.enclosing_class == nullptr || java_options.compat_old_inner_classes) marks.enclosing_class = owner;
    marks.module = module_of(owner);
    if (element) enter_enclosing_classes(entry->scope_number);
    java_name_scope* scope = java_name_push_scope(marks.class_name, inner);
    name_members(inner);
    java_name_pop_scope(scope);
    if (lists != nullptr) lists->nested.push_back(inner);
    return true;
}

// The members of a SET, SEQUENCE, information object, EMBEDDED PDV, CHARACTER STRING,
// contents constraint or CHOICE.
void name_structure_members(gen_type* type, const structure_info* structure) {
    bool choice = type->kind == GK_CHOICE;
    member_lists lists;
    int32_t scope_number = java_name_current_scope() != nullptr ? java_name_current_scope()->number : 0;
    bool nested_entered = false;
    for (int32_t i = 0; structure->fields != nullptr && i < structure->field_count; ++i) {
        gen_field* field = &structure->fields[i];
        if (field->name == nullptr || field->type == nullptr) continue;
        java_field_names& names = java_field_of(field);
        const char* source = flag_on(flag::toed) && names.java_name != nullptr ? names.java_name : field->name;
        bool slot_empty = names.java_name == nullptr;
        java_name_entry* entry = java_name_enter(source, &names.java_name, JAVA_NAME_MEMBER, slot_empty, false);
        entry->owner = type;
        entry->ordinal = i + 1;
        if (!slot_empty) names.java_name = dupstr(entry->text.c_str());
        names.default_name = nullptr;
        if (!choice && (field->flags & GEN_FIELD_HAS_DEFAULT) != 0) {
            std::string text = std::string(names.java_name != nullptr ? names.java_name : field->name) + "__default";
            java_name_enter(text.c_str(), &names.default_name, JAVA_NAME_MEMBER, true, false)->owner = type;
        }
        gen_type* inner = unwrapped(field->type);
        gen_type* carrier = class_carrier(inner);
        if (referenced_class(inner, carrier)) {
            if (clashes_with_enclosing(carrier))
                java_marks_of(carrier).refer_by_qualified_name = true;
            else
                lists.referenced.push_back(carrier);
        }
        if (!choice && (field->flags & GEN_FIELD_OPTIONAL) != 0 && java_marks_of(inner).enclosing_class != nullptr)
            names.reuses_class = true;
        nested_entered = enter_nested_class(type, inner, field, false, &lists) || nested_entered;
    }
    for (gen_type* referenced : lists.referenced)
        for (gen_type* nested : lists.nested) {
            const char* a = java_marks_of(referenced).class_name;
            const char* b = java_marks_of(nested).class_name;
            if (a != nullptr && b != nullptr && std::strcmp(a, b) == 0 && module_of(referenced) == module_of(nested))
                java_marks_of(referenced).refer_by_qualified_name = true;
        }
    if (nested_entered) enter_enclosing_classes(scope_number);
}

void name_members(gen_type* type) {
    java_type_marks& marks = java_marks_of(type);
    if (marks.members_named) return;
    marks.members_named = true;
    if (const named_item_table* table = named_items_of(type)) {
        bool enumeration = is_enumerated(type);
        for (uint16_t i = 0; i < table->count; ++i) {
            named_item* item = &table->items[i];
            const char*& slot = java_item_name(item);
            const char* source = enumeration && slot != nullptr ? slot : item->name;
            java_name_enter(source, &slot, JAVA_NAME_MEMBER, true, !enumeration)->owner = type;
        }
        return;
    }
    if (const structure_info* structure = structure_of(type)) {
        name_structure_members(type, structure);
        return;
    }
    if (gen_type* element = element_of(type)) {
        gen_type* inner = unwrapped(element);
        if (inner == type) return;
        gen_type* carrier = class_carrier(inner);
        if (referenced_class(inner, carrier) && clashes_with_enclosing(carrier))
            java_marks_of(carrier).refer_by_qualified_name = true;
        enter_nested_class(type, inner, nullptr, true, nullptr);
    }
}

// --- The type walk ------------------------------------------------------------------

void walk_type(gen_type* type) {
    java_type_marks& marks = java_marks_of(type);
    take_module_prefix(module_of(type));
    if (type->kind == GK_VALUE_SET && marks.class_name != nullptr) {
        std::string name = marks.class_name;
        name[0] = char(std::tolower(static_cast<unsigned char>(name[0])));
        java_name_entry* entry = java_name_enter(name.c_str(), &marks.class_name, JAVA_NAME_MEMBER, true, true);
        entry->owner = type;
        if (gen_type* element = static_cast<gen_type*>(type->detail)) java_marks_of(element).used_as_object_set = true;
        module_record* module = module_of(type);
        entry->module_name = module_text(module);
        entry->module_oid = module != nullptr ? module->oid : nullptr;
    }
    if (marks.class_name == nullptr || !marks.top_level_class ||
        (marks.has_class && !is_pdu(type) && !marks.derived_type))
        return;
    module_record* module = module_of(type);
    java_name_scope* module_scope = java_name_push_scope(module_text(module), nullptr);
    bool may_rename = true;
    java_name_entry* entry =
        java_name_enter(marks.class_name, &marks.class_name, JAVA_NAME_TOP_CLASS, may_rename, true);
    entry->owner = type;
    if (type->kind == GK_CLASS) {
        java_name_add_derived(entry, "_OSET", JAVA_NAME_TOP_CLASS);
        marks.used_as_object_set = true;
    }
    if (is_pdu(type)) java_name_add_derived(entry, "_PDU", JAVA_NAME_MEMBER);
    if (type->kind == GK_VALUE_SET) java_name_add_derived(entry, "_OSET", JAVA_NAME_MEMBER);
    const char* class_name = marks.class_name;
    bool own_members = java_derived_from(type) == nullptr && (class_name[0] != '_' || std::strncmp(class_name, "_E", 2) == 0 ||
                       std::strncmp(class_name, "_U", 2) == 0);
    if (own_members) {
        java_name_scope* class_scope = java_name_push_scope(class_name, type);
        name_members(type);
        java_name_pop_scope(class_scope);
    }
    java_name_pop_scope(module_scope);
}

// --- Values -------------------------------------------------------------------------

void name_value(gen_value* value) {
    if (value->name == nullptr) return;
    const char*& slot = java_value_name(value);
    gen_type* type = value->type;
    module_record* module = type != nullptr ? type->module : nullptr;
    java_name_scope* scope = java_name_push_scope(module_text(module), nullptr);
    const char* source = slot != nullptr ? slot : value->name;
    java_name_entry* entry = java_name_enter(source, &slot, JAVA_NAME_MEMBER, true, true);
    entry->module_name = module_text(module);
    entry->module_oid = module != nullptr ? module->oid : nullptr;
    java_name_pop_scope(scope);
    if (type == nullptr || has_class_name(type) || java_reference_target(type) != nullptr) return;
    const short_array* tags = type->info != nullptr ? type->info->tags : nullptr;
    bool tagged_twice = tags != nullptr && (tags->count_word & SHORT_ARRAY_COUNT_MASK) > 1;
    bool constrained = type->info != nullptr && (type->info->constraints != nullptr || type->info->root_values != nullptr);
    if (!java_needs_class(type) && !constrained && !tagged_twice) return;
    java_type_marks& marks = java_marks_of(type);
    std::string name = upper_first(slot) + "_" + java_kind(type->kind).default_class;
    marks.class_name = dupstr(name.c_str());
    marks.value_class = true;
    marks.has_class = true;
    if (type->kind != GK_VALUE_SET) marks.top_level_class = true;
    marks.module = module;
    name_inner_types(type);
    java_name_entry* class_entry = java_name_enter(marks.class_name, &marks.class_name, JAVA_NAME_TOP_CLASS, true, true);
    class_entry->owner = type;
    java_name_scope* class_scope = java_name_push_scope(marks.class_name, type);
    name_members(type);
    java_name_pop_scope(class_scope);
}

// Whether a type belongs to the model's vectors as a named type (not one of the built-in
// representation types that the compiler makes itself).
bool is_named_model_type(const gen_type* type) {
    return type != nullptr && assigned_name(type) != nullptr && proposed_name(type) != nullptr &&
           !java_is_builtin_representation(type);
}

void build_named_definitions(const slot_vector* types) {
    for (int32_t i = 0; i < count_of(types); ++i) {
        gen_type* type = type_at(types, i);
        if (type == nullptr || type->node == nullptr || type->node->form != FORM_REFERENCE) continue;
        if (!is_named_model_type(type)) continue;
        const type_node* definition = type->node->payload[1].type;
        if (definition != nullptr && named_definitions.count(definition) == 0) named_definitions[definition] = type;
    }
}


} // namespace

int java_string_code(const gen_type* type) {
    const type_node* node = type != nullptr ? type->node : nullptr;
    bool resolved = false;
    for (int depth = 0; node != nullptr && depth < 64; ++depth) {
        if (node->form == FORM_TAGGED || node->form == FORM_CONSTRAINED || node->form == FORM_REFERENCE) {
            const type_node* next = node->payload[1].type;
            if (next == nullptr && !resolved) {
                // a reference without its definition (a formal parameter of a parameterized
                // type's instance): the type it resolves to
                resolved = true;
                next = resolve_type(const_cast<type_node*>(node));
                if (next == node) next = nullptr;
            }
            node = next;
            continue;
        }
        bool coded = node->form == FORM_STRING || node->form == FORM_USEFUL_TIME || node->form == FORM_TIME;
        if (!coded && !resolved) {
            resolved = true;
            const type_node* target = resolve_type(const_cast<type_node*>(node));
            if (target != nullptr && target != node) {
                node = target;
                continue;
            }
        }
        return coded ? int(node->payload[0].code) : 0;
    }
    return 0;
}

bool java_is_builtin_representation(const gen_type* type) {
    return type != nullptr && type->node != nullptr && (type->node->flags2 & TYPE_FLAG2_BUILTIN) != 0;
}

const char* java_assigned_name(const gen_type* type) {
    return assigned_name(type);
}

// An import from a module read later is bound to a placeholder reference in the importing
// module, which the linking of forward references points at the definition. The
// placeholder shares the definition's type information and may have a generated type of
// its own: it stands for the definition and gets no class.
static bool linked_placeholder(const type_node* node) {
    if (node == nullptr || node->form != FORM_REFERENCE || node->info == nullptr) return false;
    const type_node* linked = node->payload[1].type;
    return linked != nullptr && linked != node && linked->form == FORM_REFERENCE && linked->info == node->info;
}

const gen_type* java_import_definition(const gen_type* type) {
    if (type == nullptr || !linked_placeholder(type->node)) return type;
    const gen_type* definition = java_reference_target(type);
    return definition != nullptr ? definition : type;
}

const gen_type* java_reference_target(const gen_type* type) {
    if (type == nullptr || type->node == nullptr) return nullptr;
    const type_node* node = stripped(type->node);
    // A fixed-type field of a class (Class.&field) stands for the field's type: a field of
    // a named type refers to that type as a written reference would.
    if (node != nullptr && node->form == FORM_CLASS_FIELD_TYPE) node = stripped(node->payload[1].type);
    if (node == nullptr || node->form != FORM_REFERENCE) return nullptr;
    const type_node* definition = node->payload[1].type;
    if (definition == nullptr) return nullptr;
    for (int depth = 0; depth < 64 && linked_placeholder(definition); ++depth)
        definition = definition->payload[1].type;
    if (definition->generated != nullptr && definition->generated != type && is_named_model_type(definition->generated))
        return definition->generated;
    auto found = named_definitions.find(definition);
    if (found != named_definitions.end() && found->second != type) return found->second;
    return nullptr;
}

const gen_type* java_derived_from(const gen_type* type) {
    if (type == nullptr) return nullptr;
    const gen_type* base = nullptr;
    if (java_kind_is(type->kind, KIND_STRUCTURE) || type->kind == GK_CHOICE) {
        const structure_info* structure = static_cast<const structure_info*>(type->detail);
        if (structure != nullptr && structure->owner != nullptr && structure->owner != type)
            base = java_import_definition(structure->owner);
    }
    if (base == nullptr) base = java_reference_target(type);
    if (base == nullptr || !java_marks_exist(base)) return nullptr;
    const java_type_marks& marks = java_marks_of(base);
    return marks.class_name != nullptr && (marks.top_level_class || marks.has_class) ? base : nullptr;
}

const gen_type* java_reference_chain_end(const gen_type* type) {
    const gen_type* end = type;
    for (int depth = 0; depth < 64; ++depth) {
        const gen_type* next = java_reference_target(end);
        if (next == nullptr || next == end) break;
        end = next;
    }
    return end;
}

const gen_type* java_class_owner(const gen_type* type) {
    const gen_type* target = java_reference_target(type);
    if (target == nullptr || !java_marks_exist(target)) return nullptr;
    return java_marks_of(target).class_name != nullptr ? target : nullptr;
}

bool java_type_has_extension_marker(const gen_type* type) {
    if (type == nullptr || type->node == nullptr) return false;
    const type_node* node = stripped(type->node);
    if (node != nullptr && node->form == FORM_REFERENCE) node = stripped(node->payload[1].type);
    if (node == nullptr) return false;
    bool structured = node->form == FORM_SEQUENCE || node->form == FORM_SET || node->form == FORM_CHOICE;
    return structured && node->payload[2].number == EXTENSIBILITY_MARKER;
}

const gen_type* java_deferred_content(const gen_type* type) {
    if (type == nullptr || !java_kind_is(type->kind, KIND_DEFERRED)) return nullptr;
    // The open-type record of a deferred type starts with its mark; a generated type starts
    // with its kind.
    if (type->detail != nullptr && *static_cast<const int32_t*>(type->detail) != OPEN_TYPE_RECORD_MARK)
        return static_cast<const gen_type*>(type->detail);
    // The checks made the deferred type an open type that holds a reference to the type it
    // defers: the generated type along that reference.
    const type_node* node = stripped(type->node);
    if (node != nullptr && node->form == FORM_OPEN_TYPE) {
        const type_node* held = node->payload[0].type;
        for (int depth = 0; held != nullptr && depth < 64; ++depth) {
            const gen_type* generated = held->generated != nullptr ? held->generated
                                        : held->info != nullptr ? held->info->generated
                                                                : nullptr;
            if (generated != nullptr && generated != type && !java_kind_is(generated->kind, KIND_DEFERRED))
                return generated;
            if (held->form != FORM_REFERENCE && held->form != FORM_TAGGED && held->form != FORM_CONSTRAINED) break;
            held = held->payload[1].type;
        }
    }
    return java_reference_target(type);
}

bool java_type_is_huge(const gen_type*) {
    return false;
}

bool java_type_is_external(const gen_type* type) {
    const char* name = assigned_name(type);
    return name != nullptr && std::strcmp(name, "EXTERNAL") == 0;
}

const gen_type* java_containing_container(const gen_type* type) {
    const structure_info* structure = static_cast<const structure_info*>(type->detail);
    if (type->kind != GK_CONTENTS_WRAPPER || structure == nullptr || structure->fields == nullptr)
        return nullptr;
    for (int32_t i = 0; i < structure->field_count; ++i) {
        const gen_type* part = structure->fields[i].type;
        if (part != nullptr &&
            (java_kind_is(part->kind, KIND_NAMED_ITEMS) || part->kind == GK_OCTET_STRING_UNBOUNDED ||
             part->kind == JK_HUGE_OCTET_STRING))
            return part;
    }
    return nullptr;
}

bool java_needs_class(const gen_type* type) {
    if (type == nullptr) return false;
    if (java_marks_exist(type)) {
        const java_type_marks& marks = java_marks_of(type);
        if (marks.has_class && marks.class_requested) return true;
    }
    switch (type->kind) {
    case GK_SET:
    case GK_SEQUENCE:
    case GK_CHOICE:
    case GK_SET_OF_ARRAY:
    case GK_SET_OF_LINKED:
    case GK_SET_OF_UNBOUNDED:
    case GK_SEQUENCE_OF_ARRAY:
    case GK_SEQUENCE_OF_LINKED:
    case GK_SEQUENCE_OF_UNBOUNDED:
    case GK_SET_OF_DLINKED:
    case GK_SEQUENCE_OF_DLINKED:
    case JK_HUGE_SET_OF:
    case JK_HUGE_SEQUENCE_OF:
        return true;
    case GK_INTEGER:
    case GK_BIT_STRING_PADDED_INT:
    case GK_BIT_STRING_PADDED:
    case GK_BIT_STRING_UNBOUNDED:
    case GK_BIT_STRING_VARYING:
    case GK_ENUMERATED:
    case GK_BIT_STRING_UNBOUNDED_LINKED:
    case GK_BIT_STRING_VARYING_LINKED:
    case GK_BIT_STRING_UNBOUNDED_DLINKED:
    case GK_BIT_STRING_VARYING_DLINKED:
    case GK_INTEGER_UNSIGNED:
    case GK_ENUMERATED_UNSIGNED:
    case JK_HUGE_BIT_STRING:
        return named_items_of(type) != nullptr;
    case GK_CONTENTS_WRAPPER: {
        const structure_info* structure = static_cast<const structure_info*>(type->detail);
        if (structure == nullptr || structure->field_count != 1) return true;
        return java_needs_class(structure->fields[0].type);
    }
    default:
        return false;
    }
}

void java_fix_names(module_list_cell* modules, codegen_model* model) {
    java_name_table_reset();
    named_definitions.clear();
    build_named_definitions(model->types);
    build_named_definitions(model->alt_types);
    java_name_set_prefix(java_options.variable_prefix);
    java_rename_counter = 0;

    java_register_reserved_names();
    const char* project = java_options.package_name != nullptr ? java_options.package_name : "";
    java_name_entry* project_entry = java_name_enter(project, nullptr, JAVA_NAME_PROJECT, false, false);
    project_entry->project = true;
    for (java_name_entry* older = project_entry->next; older != nullptr; older = older->next) {
        if (!older->active || java_name_conflict(project_entry, older) == 0) continue;
        report_error(ERROR_PLAIN, PRINT_NO_LOCATION, 0, msg::C0538E, project);
        project_entry->active = false;
        break;
    }
    if (project_entry->active && std::isdigit(static_cast<unsigned char>(project[0]))) {
        report_error(ERROR_PLAIN, PRINT_NO_LOCATION, 0, msg::C0539E, project);
        project_entry->active = false;
    }
    java_name_enter(java_options.project_class != nullptr ? java_options.project_class : "", &java_options.project_class,
                    JAVA_NAME_PROJECT_CLASS, false, false);

    const slot_vector* vectors[] = {model->types, model->alt_types};
    for (const slot_vector* types : vectors)
        for (int32_t i = 0; i < count_of(types); ++i)
            if (gen_type* type = type_at(types, i)) {
                java_type_marks& marks = java_marks_of(type);
                marks.visited = false;
                marks.module = type->module;
                if (type->info != nullptr && type->info->typename_text != nullptr) marks.class_requested = true;
            }

    // Inner types; then every named type is a top-level class.
    for (int32_t i = 0; i < count_of(model->types); ++i) {
        gen_type* type = type_at(model->types, i);
        if (type == nullptr || java_reference_target(type) != nullptr || held_only_by_pointer(type) || removed(type))
            continue;
        if (java_derived_from(type) != nullptr) continue;
        name_inner_types(type);
    }
    for (const slot_vector* types : vectors)
        for (int32_t i = 0; i < count_of(types); ++i) {
            gen_type* type = type_at(types, i);
            if (type == nullptr || assigned_name(type) == nullptr || type->kind == GK_VALUE_SET ||
                java_is_builtin_representation(type) || java_marks_of(type).has_class || linked_placeholder(type->node))
                continue;
            java_type_marks& marks = java_marks_of(type);
            if (marks.class_name == nullptr) {
                // A TYPENAME directive names the class; else the ASN.1 name (the C names of the
                // shared phases settle the clashes of C, not those of Java).
                bool given = type->info->typename_text != nullptr && type->info->typename_text[0] != '\0';
                const char* asn1 = assigned_name(type);
                marks.class_name = given ? type->info->typename_text
                                   : asn1 != nullptr ? c_identifier_dup(asn1)
                                                     : proposed_name(type);
                marks.given_name = given;
            }
            marks.top_level_class = true;
        }
    // An information object set is a static field of its module class, named after the
    // set (its first letter in lower case, by the type walk), and no class of its own.
    std::vector<gen_type*> object_sets_outside;
    for (int32_t i = 0; model->object_sets != nullptr && i < model->object_sets->count; ++i) {
        gen_type* set = static_cast<gen_type*>(model->object_sets->slots[i]);
        if (set == nullptr || assigned_name(set) == nullptr) continue;
        java_type_marks& marks = java_marks_of(set);
        if (marks.module == nullptr) marks.module = set->module;
        if (marks.class_name != nullptr) continue;
        marks.class_name = c_identifier_dup(assigned_name(set));
        bool listed = false;
        for (const slot_vector* types : vectors)
            for (int32_t k = 0; k < count_of(types) && !listed; ++k) listed = type_at(types, k) == set;
        if (!listed) object_sets_outside.push_back(set);
    }
    for (const slot_vector* types : vectors)
        for (int32_t i = 0; i < count_of(types); ++i)
            if (gen_type* type = type_at(types, i)) walk_type(type);
    for (gen_type* set : object_sets_outside) walk_type(set);

    if (model->values != nullptr)
        for (int32_t i = 0; i < model->values->count; ++i)
            name_value(&model->values->values[i]);

    for (module_list_cell* cell = modules; cell != nullptr; cell = cell->next) {
        module_record* module = cell->module;
        if (module == nullptr) continue;
        take_module_prefix(module);
        java_module_marks& marks = java_module_of(module);
        const char* identifier = c_identifier_dup(module_name_text(module));
        java_name_entry* entry = java_name_enter(identifier, &marks.package_name, JAVA_NAME_MODULE_PACKAGE,
                                                 marks.package_name == nullptr, true);
        entry->owner_module = module;
        entry->module_name = module_name_text(module);
        entry->module_oid = module->oid;
    }
    java_name_set_prefix(java_options.variable_prefix);
    java_name_sweep();
    java_name_table_reset();
}
