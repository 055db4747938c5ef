// The collection of the XML items that can occur at one place of an E-XER content model
// and the checks that a decoder can tell them apart: same names, wildcards, character
// content, empty alternatives and recursion with empty content.
#include "compiler/basic/option_queries.h"
#include "compiler/encoding/exer_determinism.h"

#include <cstring>
#include <string>

#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/string_values.h"
#include "compiler/encoding/exer_classify.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "compiler/encoding/exer_instructions.h"
#include "compiler/encoding/exer_records.h"
#include "compiler/encoding/instruction_model.h"
#include "compiler/encoding/xml_name_rules.h"
#include "compiler/encoding/xml_names.h"

namespace {

// Internal-error checks of this file.
enum : int32_t {
    CHECK_POSSIBLE_UNDER_DECODER = 104001, // a C1068W finding under -lean or the time-optimized code file
};

// Nested UNTAGGED content deeper than this is not entered (as if it were recursive), so
// a long chain of types cannot exhaust the stack.
constexpr size_t MAX_COLLECT_DEPTH = 256;

const char OPTIONAL_SUFFIX[] = " (optionality determination requirement is violated)";

// True when -lean is given or the time-optimized code file is generated.
bool lean_or_toed() {
    return lean_in_force() || flag_on(flag::codefile);
}

// True when the type carries ATTRIBUTE or ANY-ATTRIBUTES.
bool attribute_type(const gen_type* t) {
    return exer_carries(t, INSTRUCTION_ATTRIBUTE) || exer_carries(t, INSTRUCTION_ANY_ATTRIBUTES);
}

// True when the constraint list holds a WITH COMPONENTS or user-defined element at any
// depth (bounded: constraint trees are finite and acyclic).
bool holds_dependent(const constraint_node* c, int depth) {
    for (; c && depth < 64; c = c->next) {
        if (c->kind == CONSTRAINT_WITH_COMPONENTS || c->kind == CONSTRAINT_USER_DEFINED) return true;
        switch (c->kind) {
        case CONSTRAINT_ALL_EXCEPT:
        case CONSTRAINT_UNION:
        case CONSTRAINT_INTERSECTION:
        case CONSTRAINT_EXCEPT:
        case CONSTRAINT_PARENTHESISED:
        case CONSTRAINT_SIZE:
            if (holds_dependent(c->operand[0].element, depth + 1)) return true;
            break;
        case CONSTRAINT_EXTENSIBLE:
            if (holds_dependent(c->operand[0].element, depth + 1) || holds_dependent(c->operand[1].element, depth + 1))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// True when only a decoder that checks constraints can tell the type's components apart.
bool constraint_dependent(const gen_type* t) {
    return t && t->info && holds_dependent(t->info->constraints, 0);
}

// The text of a URI cell (none for ABSENT).
const char* cell_uri(const uri_cell* c) {
    if (c->absent || !c->uri) return nullptr;
    return exer_intern(xer_string_text(c->uri).c_str());
}

bool same_uri(const char* a, const char* b) {
    return (!a && !b) || (a && b && std::strcmp(a, b) == 0);
}

// True when the list names the namespace.
bool list_names(const uri_cell* list, const char* uri) {
    for (const uri_cell* c = list; c; c = c->next)
        if (same_uri(cell_uri(c), uri)) return true;
    return false;
}

const char* uri_or_absent(const char* uri) {
    return uri ? uri : "ABSENT";
}

// Queues a finding with an owned copy of the detail.
void queue(uint32_t code, const exer_name_scope& scope, const std::string& detail, bool downgradable) {
    exer_queue_diag(code, scope.line, scope.name, dupstr(detail.c_str()), true, downgradable);
}

// Adds a property change that applies when the scope's reading is kept.
void defer(exer_name_scope& scope, gen_type* type, uint32_t set_bits, uint32_t clear_bits) {
    scope.pending.push_back({type, set_bits, clear_bits});
}

// Takes a special alternative (character content or any other tag name) at the position;
// `taken` is the scope flag, `position` the slot of the scope that records it.
void take_special(exer_name_scope& scope, uint32_t taken, uint16_t* slot, uint16_t position, uint16_t flags,
                  const char* what, uint32_t extra) {
    if (!(scope.flags & EXER_SCOPE_ATTRIBUTES) && (scope.flags & taken) && *slot != position &&
        !(flags & EXER_ITEM_OPTIONAL)) {
        bool dep = flags & EXER_ITEM_CONSTRAINED;
        if (dep && !lean_or_toed()) {
            scope.flags |= EXER_SCOPE_POSSIBLE;
        } else {
            std::string d = "two different ASN.1 components match '";
            d += what;
            d += "' alternative";
            queue(dep ? EXER_DIAG_RESTRICTION_6 : EXER_DIAG_NON_DETERMINISTIC, scope, d, false);
        }
    }
    scope.flags |= taken | extra;
    if (*slot == EXER_NO_ITEM_POSITION) *slot = position;
}

// Takes the no-tags alternative (an empty alternative of a CHOICE) for the component.
void take_no_tags(exer_name_scope& scope, uint16_t position, uint16_t flags, const char* identifier) {
    bool clash = (scope.flags & EXER_SCOPE_CHARACTERS) ||
                 ((scope.flags & EXER_SCOPE_NO_TAGS) && scope.no_tags_position != position);
    if (clash && !(scope.flags & EXER_SCOPE_NO_TAGS_REPORTED) && !(flags & EXER_ITEM_OPTIONAL)) {
        bool dep = flags & EXER_ITEM_CONSTRAINED;
        if (dep && !lean_or_toed()) {
            scope.flags |= EXER_SCOPE_POSSIBLE;
        } else {
            std::string d = "two different ASN.1 components match 'no tags' alternative (E-XER decoder will assume '";
            d += identifier ? identifier : "";
            d += "' in this case)";
            queue(dep ? EXER_DIAG_RESTRICTION_7 : EXER_DIAG_NON_DETERMINISTIC_WARN, scope, d, false);
            scope.flags |= EXER_SCOPE_NO_TAGS_REPORTED;
        }
    }
    scope.flags |= EXER_SCOPE_NO_TAGS;
    if (scope.no_tags_position == EXER_NO_ITEM_POSITION) scope.no_tags_position = position;
}

// Adds the wildcard items of the type's ANY-ELEMENT instruction.
void add_wildcards(exer_name_scope& scope, const gen_type* type, uint16_t position, uint16_t flags) {
    scope.flags |= EXER_SCOPE_WILDCARDS;
    instruction_set* set = exer_instruction_set(type);
    encoding_instruction* instruction = xer_instruction_value(set, INSTRUCTION_ANY_ELEMENT);
    wildcard_restriction* r = instruction ? instruction_wildcard(instruction) : nullptr;
    if (!r || !r->from) {
        if (!scope.wildcard) {
            scope.wildcard = true;
            scope.wildcard_flags = flags;
            scope.except = r ? r->except : nullptr;
        }
        take_special(scope, EXER_SCOPE_OTHER_NAME, &scope.other_position, position, flags, "any other tag name", 0);
    }
    const uri_cell* list = r ? (r->from ? r->from : r->except) : nullptr;
    uint16_t at = r && r->from ? position : EXER_NO_ITEM_POSITION;
    for (const uri_cell* c = list; c; c = c->next) {
        const char* uri = cell_uri(c);
        bool seen = false;
        for (const uri_cell* e = list; e != c; e = e->next) seen = seen || same_uri(cell_uri(e), uri);
        if (!seen) scope.items.push_back({uri, nullptr, at, static_cast<uint16_t>(flags | EXER_ITEM_WILDCARD)});
    }
}

// The identifiers of an untagged BOOLEAN or ENUMERATED, after TEXT conversion.
void add_value_names(exer_name_scope& scope, const gen_type* type, uint16_t position, uint16_t flags) {
    instruction_set* set = exer_instruction_set(type);
    const char* uri = nullptr;
    if (exer_namespace_entry* ns = exer_type_namespace(type)) uri = ns->uri;
    if (exer_kind_category(type->kind) == EXER_CAT_BOOLEAN) {
        for (const char* n : {"false", "true"})
            scope.items.push_back({uri, exer_intern(exer_apply_name(set, n, true)), position, flags});
        return;
    }
    auto* table = static_cast<const named_item_table*>(type->detail);
    if (!table || table->marker != -1) return;
    for (uint16_t i = 0; i < table->count; ++i)
        scope.items.push_back({uri, exer_intern(exer_apply_name(set, table->items[i].name, true)), position, flags});
}

// True when the type admits the empty value of its kind: without any constraint it
// always does; constraints are evaluated by the string-value service.
bool accepts_empty(gen_type* type) {
    if (!type->info || (!type->info->constraints && !type->info->root_sizes)) return true;
    return type_accepts_empty_value(type);
}

// Collects the element of an untagged list; returns whether the list may be empty.
bool collect_list(exer_name_scope& scope, gen_type* list, uint16_t position, uint16_t flags) {
    gen_type* element = exer_element_of(list);
    if (!element || list->bound == 0) return true;
 instruction_set* ls = exer_instruction_set(list);
    instruction_set* es = exer_instruction_set(element);
    bool modified = (ls && (ls->flags & SET_MODIFIED_ENCODINGS)) || (es && (es->flags & SET_MODIFIED_ENCODINGS));
    bool is_null = exer_kind_category(element->kind) == EXER_CAT_NULL;
    uint16_t f = static_cast<uint16_t>(flags & ~(EXER_ITEM_UNTAGGED | EXER_ITEM_CONTENT | EXER_ITEM_POSITIONED));
    if (!modified && !is_null && exer_value_class(element) == 1 && !exer_carries(element, INSTRUCTION_TEXT))
        f |= EXER_ITEM_UNTAGGED;
    bool untagged_list = exer_carries(list, INSTRUCTION_UNTAGGED);
    if (!(scope.flags & EXER_SCOPE_ATTRIBUTES) && untagged_list) scope.flags |= EXER_SCOPE_OPTIONALITY;
    const char* saved = exer_current_identifier;
    if (list->element_struct && list->element_struct->field_count > 0 && list->element_struct->fields[0].name &&
        !(is_null && !modified))
        exer_current_identifier = list->element_struct->fields[0].name;
    bool element_empty = exer_collect_type(scope, element, position, f);
    exer_current_identifier = saved;
    if (element_empty && !(scope.flags & EXER_SCOPE_ATTRIBUTES)) {
        exer_queue_diag(EXER_DIAG_UNTAGGED_PERMITTED, scope.line, scope.name,
                        const_cast<char*>(": the encoding instruction is applied to the component of a sequence-of or "
                                          "set-of type that has an empty 'ExtendedXMLValue' encoding for one of its "
                                          "abstract values"),
                        false, true);
        defer(scope, element, EXER_ALLOWS_EMPTY, 0);
    }
    // The list's own emptiness matters only where its content stands among other
    // content, not for the list's own content table.
    if (!untagged_list && (flags & EXER_ITEM_CONTENT)) return false;
    if (accepts_empty(list)) return true;
    if (untagged_list) {
        if (scope.flags & EXER_SCOPE_DEFER_EMPTY) scope.pending.push_back({list, EXER_ALLOWS_EMPTY, EXER_ALLOWS_EMPTY});
        else scope.flags |= EXER_SCOPE_NEEDS_SECOND;
    }
    return false;
}

} // namespace

bool exer_content_field(const gen_field& f) {
    if (exer_type_excluded(f.type)) return false;
    if (attribute_type(f.type)) return false;
    return !(f.type->node && (f.type->node->flags & TYPE_FLAG_NOT_ENCODED));
}

uint16_t exer_field_position(const gen_field& f) {
    return f.number >= 0 && f.number < 0xFFFF ? static_cast<uint16_t>(f.number) : 0;
}

void exer_name_scope_init(exer_name_scope& scope, gen_type* type, uint32_t flags) {
    scope = exer_name_scope();
    scope.flags = flags;
    scope.type = type;
    scope.line = type ? type->line : 0;
    if (type && !scope.line && type->info) scope.line = type->info->line;
    if (type && exer_carries(type, INSTRUCTION_UNTAGGED)) {
        scope.name = "untagged component";
    } else {
        auto* record = type ? static_cast<exer_type_record*>(type->exer_record) : nullptr;
        scope.name = record && record->name ? record->name : "";
    }
}

bool exer_is_character_content(const gen_type* type, bool* keeps_space, bool force) {
    if (keeps_space) *keeps_space = false;
    if (!type || attribute_type(type)) return false;
    if (!force && !exer_carries(type, INSTRUCTION_UNTAGGED)) return false;
    instruction_set* set = exer_instruction_set(type);
    bool modified = set && (set->flags & SET_MODIFIED_ENCODINGS);
    bool text = exer_carries(type, INSTRUCTION_TEXT);
    bool collapse = false;
    if (encoding_instruction* w = xer_instruction_value(set, INSTRUCTION_WHITESPACE))
        collapse = instruction_whitespace_action(w) == WHITESPACE_COLLAPSE;
    switch (exer_kind_category(type->kind)) {
    case EXER_CAT_NULL:
    case EXER_CAT_BIT_STRING:
    case EXER_CAT_OCTET_STRING:
    case EXER_CAT_OBJECT_IDENTIFIER:
    case EXER_CAT_RELATIVE_OID:
    case EXER_CAT_TIME:
        return true;
    case EXER_CAT_INTEGER:
        if (!type->detail) return true;
        [[fallthrough]];
    case EXER_CAT_BOOLEAN:
    case EXER_CAT_ENUMERATED:
        if (!modified && !text) return false;
        if (keeps_space) *keeps_space = text && !collapse;
        return true;
    case EXER_CAT_REAL:
        return modified || (type->info && !real_type_allows_special(type->info));
    case EXER_CAT_RESTRICTED_STRING:
    case EXER_CAT_WIDE_STRING:
        if (keeps_space) *keeps_space = !collapse;
        return true;
    case EXER_CAT_SEQUENCE:
        return exer_carries(type, INSTRUCTION_USE_QNAME);
    case EXER_CAT_CHOICE:
        if (!exer_carries(type, INSTRUCTION_USE_UNION)) return false;
        if (keeps_space) *keeps_space = true;
        return true;
    case EXER_CAT_SEQUENCE_OF:
    case EXER_CAT_SET_OF:
        return exer_carries(type, INSTRUCTION_LIST);
    case EXER_CAT_CONTENTS:
        return !exer_contained_of(type);
    default:
        return false;
    }
}

bool exer_may_be_empty_text(gen_type* type, bool as_text) {
    switch (exer_kind_category(type->kind)) {
    case EXER_CAT_NULL:
        return true;
    case EXER_CAT_BOOLEAN:
    case EXER_CAT_INTEGER:
    case EXER_CAT_ENUMERATED: {
        // An empty text is given only by a TEXT instruction whose new name is empty.
        instruction_set* set = exer_instruction_set(type);
        for (instruction_item* i = set ? set->items : nullptr; i; i = i->next)
            if (i->instruction && i->instruction->kind == INSTRUCTION_TEXT && instruction_new_name(i->instruction) &&
                xml_name_is_empty(instruction_new_name(i->instruction)))
                return true;
        return false;
    }
    case EXER_CAT_SEQUENCE:
        return false;
    case EXER_CAT_CHOICE: {
        structure_info* s = exer_structure_of(type);
        for (int32_t i = 0; s && i < s->field_count; ++i)
            if (!exer_type_excluded(s->fields[i].type) && exer_is_character_content(s->fields[i].type, nullptr, true) &&
                exer_may_be_empty_text(s->fields[i].type, as_text))
                return true;
        return false;
    }
    case EXER_CAT_TIME:
    case EXER_CAT_OBJECT_IDENTIFIER:
    case EXER_CAT_RELATIVE_OID:
    case EXER_CAT_REAL:
        return false;
    default:
        return accepts_empty(type);
    }
}

bool exer_collect_type(exer_name_scope& scope, gen_type* type, uint16_t position, uint16_t flags) {
    if (!type || exer_type_excluded(type)) return true;
    bool untagged = exer_carries(type, INSTRUCTION_UNTAGGED) || (flags & (EXER_ITEM_UNTAGGED | EXER_ITEM_CONTENT));
    bool attribute = attribute_type(type);
    bool attribute_scope = scope.flags & EXER_SCOPE_ATTRIBUTES;
    if (position != EXER_NO_ITEM_POSITION) flags |= EXER_ITEM_POSITIONED;
    if (!untagged) {
        if (!attribute_scope && exer_carries(type, INSTRUCTION_ANY_ELEMENT)) {
            add_wildcards(scope, type, position, flags);
            return false;
        }
        if (attribute_scope && exer_carries(type, INSTRUCTION_ANY_ATTRIBUTES)) return false;
        if (attribute != attribute_scope) return true;
        instruction_set* set = exer_instruction_set(type);
        const char* uri = nullptr;
        if (exer_namespace_entry* ns = exer_type_namespace(type)) uri = ns->uri;
        scope.items.push_back({uri, exer_intern(exer_type_xml_name(type, set, true)), position, flags});
        return false;
    }
    // Untagged content is entered: a type already being entered is not entered again.
    bool entered = false;
    for (const gen_type* t : scope.active) entered = entered || t == type;
    if (entered || scope.active.size() >= MAX_COLLECT_DEPTH) {
        if (entered && scope.items.empty()) {
            std::string d = "recursively defined type with empty content found";
            if (flags & EXER_ITEM_OPTIONAL) d += OPTIONAL_SUFFIX;
            queue(EXER_DIAG_NON_DETERMINISTIC_WARN, scope, d, false);
        }
        return untagged;
    }
    uint16_t inner = static_cast<uint16_t>(flags & ~(EXER_ITEM_UNTAGGED | EXER_ITEM_CONTENT));
    bool force = (flags & (EXER_ITEM_UNTAGGED | EXER_ITEM_CONTENT)) != 0;
    int32_t c = exer_kind_category(type->kind);
    if (c != EXER_CAT_CONTENTS && exer_is_character_content(type, nullptr, force)) {
        bool empty = exer_may_be_empty_text(type, true);
        if (!attribute_scope)
            take_special(scope, EXER_SCOPE_CHARACTERS, &scope.character_position, position, inner, "character content",
                         empty ? uint32_t{EXER_SCOPE_CHARACTERS_EMPTY} : 0u);
        return empty;
    }
    scope.active.push_back(type);
    bool result = false;
    switch (c) {
    case EXER_CAT_OPEN_TYPE:
        if (!attribute_scope) {
            scope.flags |= EXER_SCOPE_WILDCARDS;
            if (!scope.wildcard) {
                scope.wildcard = true;
                scope.wildcard_flags = static_cast<uint16_t>(inner | EXER_ITEM_OPEN_TYPE);
            }
            take_special(scope, EXER_SCOPE_OTHER_NAME, &scope.other_position, position, inner, "any other tag name", 0);
        }
        result = true;
        break;
    case EXER_CAT_CONTENTS: {
        if (gen_type* contained = exer_contained_of(type)) exer_collect_type(scope, contained, position, inner);
        bool empty = accepts_empty(type);
        if (!attribute_scope)
            take_special(scope, EXER_SCOPE_CHARACTERS, &scope.character_position, position, inner, "character content",
                         empty ? uint32_t{EXER_SCOPE_CHARACTERS_EMPTY} : 0u);
        result = empty;
        break;
    }
    case EXER_CAT_SEQUENCE_OF:
    case EXER_CAT_SET_OF:
        result = collect_list(scope, type, position, flags);
        break;
    case EXER_CAT_SEQUENCE:
    case EXER_CAT_SET:
    case EXER_CAT_CHOICE:
        result = exer_collect_components(scope, type, exer_structure_of(type), 0, nullptr, position,
                                         exer_category(type), inner);
        break;
    case EXER_CAT_BOOLEAN:
    case EXER_CAT_ENUMERATED:
        if (!attribute_scope) add_value_names(scope, type, position, inner);
        result = false;
        break;
    default:
        result = false;
        break;
    }
    scope.active.pop_back();
    return result;
}

bool exer_collect_components(exer_name_scope& scope, gen_type* type, structure_info* s, int32_t first, int32_t* last,
                             uint16_t position, int32_t kind, uint16_t flags) {
    if (last) *last = first;
    if (!s || !s->fields) return kind != EXER_CAT_CHOICE;
    bool extensible = type->flags & GEN_TYPE_EXTENSIBLE;
    bool attribute_scope = scope.flags & EXER_SCOPE_ATTRIBUTES;
    if (extensible && kind != EXER_CAT_SEQUENCE && !attribute_scope)
        take_special(scope, EXER_SCOPE_OTHER_NAME, &scope.other_position, EXER_NO_ITEM_POSITION, flags,
                     "any other tag name", 0);
    if (constraint_dependent(type)) flags |= EXER_ITEM_CONSTRAINED;
    int32_t skip_embed = exer_carries(type, INSTRUCTION_EMBED_VALUES) ? 0 : -1;
    int32_t skip_order = -1;
    if (exer_carries(type, INSTRUCTION_USE_ORDER)) skip_order = skip_embed == 0 ? 1 : 0;
    bool some_empty = false;
    bool all_empty = true;
    int32_t i = first;
    for (; i < s->field_count; ++i) {
        gen_field& f = s->fields[i];
        if (exer_type_excluded(f.type) || (f.type->node && (f.type->node->flags & TYPE_FLAG_NOT_ENCODED))) continue;
        if (f.number == skip_embed || f.number == skip_order) continue;
        // A SEQUENCE walk ends with its root components; unknown extensions may follow.
        if (kind == EXER_CAT_SEQUENCE && extensible && (f.flags & GEN_FIELD_EXTENSION)) break;
        uint16_t at = position != EXER_NO_ITEM_POSITION ? position : exer_field_position(f);
        uint16_t fflags = flags;
        if (kind != EXER_CAT_CHOICE && (f.flags & GEN_FIELD_OPTIONAL)) fflags |= EXER_ITEM_OPTIONAL;
        bool empty = exer_collect_component(scope, f, at, fflags, kind);
        if (kind == EXER_CAT_CHOICE && empty && scope.type == type && !attribute_scope)
            take_no_tags(scope, at, fflags, f.name);
        bool absent = empty || (kind == EXER_CAT_SEQUENCE && (f.flags & GEN_FIELD_OPTIONAL));
        some_empty = some_empty || empty;
        all_empty = all_empty && absent;
        if (kind == EXER_CAT_SEQUENCE && !absent) {
            ++i;
            break;
        }
    }
    if (kind == EXER_CAT_SEQUENCE && extensible && all_empty && !attribute_scope)
        take_special(scope, EXER_SCOPE_OTHER_NAME, &scope.other_position, EXER_NO_ITEM_POSITION, flags,
                     "any other tag name", 0);
    if (last) *last = i;
    return kind == EXER_CAT_CHOICE ? some_empty : all_empty;
}

bool exer_collect_component(exer_name_scope& scope, gen_field& f, uint16_t position, uint16_t flags, int32_t kind) {
    const char* saved = exer_current_identifier;
    exer_current_identifier = f.name;
    bool empty = exer_collect_type(scope, f.type, position, flags);
    exer_current_identifier = saved;
    if ((scope.flags & EXER_SCOPE_ATTRIBUTES) || !empty || !exer_carries(f.type, INSTRUCTION_UNTAGGED)) return empty;
    const char* detail = nullptr;
    if (kind == EXER_CAT_CHOICE) {
        if (!(scope.flags & EXER_SCOPE_EMPTY_UNTAGGED)) scope.flags |= EXER_SCOPE_EMPTY_UNTAGGED;
        else
            detail = ": the encoding instruction is applied to an alternative of a choice type that may have an empty "
                     "'ExtendedXMLValue' encoding for one of its abstract values and another alternative of the same "
                     "choice type may have an empty 'ExtendedXMLValue' encoding for one of its abstract values and has "
                     "a final UNTAGGED encoding instruction";
    } else if (f.flags & GEN_FIELD_EXTENSION) {
        detail = ": the encoding instruction is applied to an extension addition component of a sequence or set type "
                 "that may have an empty 'ExtendedXMLValue' encoding for one of its abstract values";
    } else if (f.flags & GEN_FIELD_OPTIONAL) {
        detail = ": the encoding instruction is applied to a component of a sequence or set type with OPTIONAL or "
                 "DEFAULT that may have an empty 'ExtendedXMLValue' encoding for one of its abstract values";
    }
    if (detail)
        exer_queue_diag(EXER_DIAG_UNTAGGED_PERMITTED, f.line, f.name, const_cast<char*>(detail), false, true);
    return empty;
}

void exer_scope_merge(exer_name_scope& into, exer_name_scope& from) {
    into.items.insert(into.items.end(), from.items.begin(), from.items.end());
    into.pending.insert(into.pending.end(), from.pending.begin(), from.pending.end());
    uint32_t special = EXER_SCOPE_CHARACTERS | EXER_SCOPE_CHARACTERS_EMPTY | EXER_SCOPE_OTHER_NAME |
                       EXER_SCOPE_WILDCARDS | EXER_SCOPE_NO_TAGS | EXER_SCOPE_POSSIBLE | EXER_SCOPE_NEEDS_SECOND;
    into.flags |= from.flags & special;
    if (into.character_position == EXER_NO_ITEM_POSITION) into.character_position = from.character_position;
    if (into.other_position == EXER_NO_ITEM_POSITION) into.other_position = from.other_position;
    if (into.no_tags_position == EXER_NO_ITEM_POSITION) into.no_tags_position = from.no_tags_position;
    if (!into.wildcard && from.wildcard) {
        into.wildcard = true;
        into.wildcard_flags = from.wildcard_flags;
        into.except = from.except;
    }
    from = exer_name_scope();
}

namespace {

// The class of two same-named items (see exer_scope_check).
int32_t same_name_class(uint16_t a, uint16_t b, bool decoder, bool ordered, exer_name_scope& scope) {
    bool dep = (a | b) & EXER_ITEM_CONSTRAINED;
    int32_t opt = ((a & EXER_ITEM_OPTIONAL) ? 1 : 0) + ((b & EXER_ITEM_OPTIONAL) ? 1 : 0);
    if (!dep && opt == 0) return 6;
    if (ordered && dep && opt == 0) return 5;
    if (decoder && dep && opt < 2) return 4;
    if (!dep && opt == 1) return 3;
    if (!decoder && ordered && dep && opt == 1) {
        scope.flags |= EXER_SCOPE_POSSIBLE;
        return 2;
    }
    if (!decoder && !ordered && dep && opt < 2) {
        scope.flags |= EXER_SCOPE_POSSIBLE;
        return 1;
    }
    return 0;
}

std::string optional_suffix(uint16_t a, uint16_t b) {
    return ((a | b) & EXER_ITEM_OPTIONAL) ? OPTIONAL_SUFFIX : "";
}

} // namespace

bool exer_scope_check(exer_name_scope& scope) {
    bool decoder = lean_or_toed();
    bool found = false;
    bool attribute_scope = scope.flags & EXER_SCOPE_ATTRIBUTES;
    uint32_t plain_code =
        (scope.flags & EXER_SCOPE_EXTENSIBLE) ? EXER_DIAG_EXTENSIBLE_AMBIGUOUS : EXER_DIAG_NON_DETERMINISTIC;
    // 1. The element wildcard without FROM against every item.
    if (scope.wildcard) {
        for (const exer_xml_item& item : scope.items) {
            if ((item.flags & EXER_ITEM_OPTIONAL) && (scope.wildcard_flags & EXER_ITEM_OPTIONAL)) continue;
            if (item.flags & EXER_ITEM_WILDCARD) continue;
            if (list_names(scope.except, item.uri)) continue;
            bool dep = (item.flags | scope.wildcard_flags) & EXER_ITEM_CONSTRAINED;
            if (dep && !decoder) {
                scope.flags |= EXER_SCOPE_POSSIBLE;
                continue;
            }
            std::string d = (scope.wildcard_flags & EXER_ITEM_OPEN_TYPE)
                                 ? "both UNTAGGED Open Type and another XML component match '"
                                 : "both element wildcard without FROM and another XML component match '";
            d += uri_or_absent(item.uri);
            d += "' namespace";
            d += optional_suffix(item.flags, scope.wildcard_flags);
            queue(dep ? EXER_DIAG_RESTRICTION_6 : EXER_DIAG_NON_DETERMINISTIC, scope, d, false);
            found = true;
            break;
        }
    }
    // 2. Wildcards with namespaces against each other and against single elements.
    if (scope.flags & EXER_SCOPE_WILDCARDS) {
        const size_t n = scope.items.size();
        for (size_t i = 0; i < n && !found; ++i) {
            const exer_xml_item& w = scope.items[i];
            if (!(w.flags & EXER_ITEM_WILDCARD) || w.position == EXER_NO_ITEM_POSITION) continue;
            for (size_t j = 0; j < n && !found; ++j) {
                const exer_xml_item& o = scope.items[j];
                if (j == i || !same_uri(w.uri, o.uri)) continue;
                bool wild = o.flags & EXER_ITEM_WILDCARD;
                if (wild && (o.position == EXER_NO_ITEM_POSITION || j < i || o.position == w.position)) continue;
                exer_name_scope probe;
                int32_t cls = same_name_class(w.flags, o.flags, lean_in_force(), false, probe);
                // Under the time-optimized decoder alone a possible finding has no reading.
                if (!decoder) scope.flags |= probe.flags & EXER_SCOPE_POSSIBLE;
                if (cls < 2) continue;
                std::string d = wild ? "two element wildcards match '" : "both element wildcard and a single element match '";
                d += uri_or_absent(w.uri);
                d += "' namespace";
                d += optional_suffix(w.flags, o.flags);
                queue(cls == 4 ? EXER_DIAG_RESTRICTION_6 : plain_code, scope, d, cls == 3);
                found = true;
            }
        }
    }
    // 3. Same names.
    bool ordered = scope.type &&
                   (exer_carries(scope.type, INSTRUCTION_EMBED_VALUES) || exer_carries(scope.type, INSTRUCTION_USE_ORDER));
    bool type_ids = scope.type && exer_carries(scope.type, INSTRUCTION_USE_TYPE);
    bool step3 = false;
    for (size_t j = 1; j < scope.items.size() && !found; ++j) {
        const exer_xml_item& b = scope.items[j];
        if (b.flags & EXER_ITEM_WILDCARD) continue;
        int32_t worst = 0;
        size_t worst_at = 0;
        for (size_t i = 0; i < j; ++i) {
            const exer_xml_item& a = scope.items[i];
            if ((a.flags & EXER_ITEM_WILDCARD) || !same_uri(a.uri, b.uri) || std::strcmp(a.local, b.local) != 0) continue;
            if (a.position == b.position && a.position != EXER_NO_ITEM_POSITION) continue;
            int32_t cls = same_name_class(a.flags, b.flags, decoder, ordered, scope);
            if (cls > worst) {
                worst = cls;
                worst_at = i;
            }
            if (cls >= 4) break;
        }
        if (worst < 2) continue;
        const exer_xml_item& a = scope.items[worst_at];
        std::string d;
        if (worst == 2 || worst == 5) {
            d = exer_carries(scope.type, INSTRUCTION_EMBED_VALUES) ? "[EMBED-VALUES]" : "[USE-ORDER]";
            d += attribute_scope ? " SEQUENCE contains two attributes from the same namespace '"
                                 : " SEQUENCE contains two elements from the same namespace '";
        } else if (type_ids) {
            d = ": there are two type identification attributes from the same namespace '";
        } else {
            d = attribute_scope ? "there are two attributes from the same namespace '"
                                : "there are two elements from the same namespace '";
        }
        d += uri_or_absent(b.uri);
        d += "' with the same local name '";
        d += b.local;
        d += "'";
        d += optional_suffix(a.flags, b.flags);
        uint32_t code = plain_code;
        bool downgradable = false;
        switch (worst) {
        case 2:
            code = EXER_DIAG_MAY_BE_ERROR;
            downgradable = true;
            break;
        case 3:
            code = type_ids ? EXER_DIAG_USE_TYPE_PERMITTED : plain_code;
            downgradable = true;
            break;
        case 4:
            code = type_ids ? EXER_DIAG_USE_TYPE_PERMITTED : EXER_DIAG_RESTRICTION_6;
            break;
        case 5:
            code = EXER_DIAG_MAY_BE_ERROR;
            break;
        default:
            code = type_ids ? EXER_DIAG_USE_TYPE_PERMITTED : plain_code;
            break;
        }
        queue(code, scope, d, downgradable);
        found = step3 = true;
    }
    // 4. A pending possible finding.
    if (!step3 && !found && (scope.flags & EXER_SCOPE_POSSIBLE)) {
        if (decoder) exer_internal_error(EXER_FILE_CODE, CHECK_POSSIBLE_UNDER_DECODER);
        exer_queue_diag(EXER_DIAG_MAY_BE_WARNING, scope.line, scope.name, nullptr, false, false);
    }
    return !found;
}

bool exer_items_distinct(const std::vector<exer_xml_item>& items) {
    const bool decoder = lean_or_toed();
    exer_name_scope probe;
    for (size_t j = 1; j < items.size(); ++j) {
        const exer_xml_item& b = items[j];
        if (b.flags & EXER_ITEM_WILDCARD) continue;
        for (size_t i = 0; i < j; ++i) {
            const exer_xml_item& a = items[i];
            if ((a.flags & EXER_ITEM_WILDCARD) || !same_uri(a.uri, b.uri)) continue;
            if (std::strcmp(a.local ? a.local : "", b.local ? b.local : "") != 0) continue;
            if (a.position == b.position && a.position != EXER_NO_ITEM_POSITION) continue;
            // Classes 2 and above are findings of the content checks: such items clash.
            if (same_name_class(a.flags, b.flags, decoder, false, probe) >= 2) return false;
        }
    }
    return true;
}
