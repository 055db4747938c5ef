// The per-type content-model check of the E-XER analysis (which parts of a SEQUENCE,
// SET or list content can meet at one place) and the content tables of SEQUENCE, SET,
// CHOICE and list types that the run-time coder uses to find components by name.
#include "compiler/encoding/exer_content_model.h"

#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/name_table.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/encoding/exer_analysis.h"
#include "compiler/encoding/exer_classify.h"
#include "compiler/encoding/exer_determinism.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "compiler/encoding/exer_instructions.h"
#include "compiler/encoding/exer_records.h"
#include "compiler/encoding/xer_pool.h"
#include "compiler/encoding/xml_name_rules.h"
#include "compiler/encoding/xml_names.h"

namespace {

// Internal-error checks of this file.
enum : int32_t {
    CHECK_ENTRY_COUNT = 104101, // a SEQUENCE table whose entries do not match its live components
};

// True when something was added to the scope since the counts were taken.
bool grew(const exer_name_scope& scope, size_t items, uint32_t flags) {
    const uint32_t special = EXER_SCOPE_CHARACTERS | EXER_SCOPE_OTHER_NAME | EXER_SCOPE_NO_TAGS;
    return scope.items.size() != items || (scope.flags & special) != (flags & special);
}

// Collects the parts of the component's UNTAGGED content that can end it (a SEQUENCE's
// trailing components that may be absent and, with `with_last`, the one before them that
// cannot), or all of a SET's or CHOICE's components, or a list's element; true when
// something was added.
bool collect_untagged(exer_name_scope& scope, gen_field& f, bool with_last) {
    gen_type* t = f.type;
    if (!t || !exer_carries(t, INSTRUCTION_UNTAGGED)) return false;
    for (const gen_type* a : scope.active)
        if (a == t) return false;
    size_t items = scope.items.size();
    uint32_t flags = scope.flags;
    uint16_t at = exer_field_position(f);
    scope.active.push_back(t);
    int32_t c = exer_category(t);
    structure_info* s = exer_structure_of(t);
    if (c == EXER_CAT_SEQUENCE && s) {
        for (int32_t i = s->field_count - 1; i >= 0; --i) {
            gen_field& g = s->fields[i];
            if (!exer_content_field(g)) continue;
            bool optional = g.flags & GEN_FIELD_OPTIONAL;
            if (!optional && !with_last) break;
            bool empty = exer_collect_component(scope, g, at,
                                                optional ? static_cast<uint16_t>(EXER_ITEM_OPTIONAL) : uint16_t{0},
                                                EXER_CAT_SEQUENCE);
            if (!optional && !empty) break;
        }
    } else if ((c == EXER_CAT_SET || c == EXER_CAT_CHOICE) && s) {
        for (int32_t i = 0; i < s->field_count; ++i)
            if (exer_content_field(s->fields[i])) exer_collect_component(scope, s->fields[i], at, 0, c);
    } else if (c == EXER_CAT_SEQUENCE_OF || c == EXER_CAT_SET_OF) {
        exer_collect_type(scope, t, at, EXER_ITEM_CONTENT);
    }
    scope.active.pop_back();
    return grew(scope, items, flags);
}

// True when some component of the structure is UNTAGGED character content.
bool has_character_component(const structure_info* s) {
    for (int32_t i = 0; s && i < s->field_count; ++i)
        if (!exer_type_excluded(s->fields[i].type) && exer_is_character_content(s->fields[i].type, nullptr, false))
            return true;
    return false;
}

// The scope flags a check of the type starts with.
uint32_t initial_flags(const gen_type* type, bool alternative) {
    (void)type;
    return alternative ? uint32_t{EXER_SCOPE_DEFER_EMPTY} : 0u;
}

// Applies the pending property changes of a kept reading.
void apply_pending(const exer_name_scope& scope) {
    for (const exer_pending_flag& p : scope.pending) exer_defer_flags(p.type, p.property_bits, p.clear_bits);
}

// The content-model check of a SEQUENCE: each component's UNTAGGED end against what can
// follow it.
void check_sequence(gen_type* type, structure_info* s, uint32_t flags) {
    for (int32_t i = 0; i < s->field_count; ++i) {
        if (!exer_content_field(s->fields[i])) continue;
        exer_name_scope scope;
        exer_name_scope_init(scope, type, flags);
        if (!collect_untagged(scope, s->fields[i], true)) continue;
        exer_collect_components(scope, type, s, i + 1, nullptr, EXER_NO_ITEM_POSITION, EXER_CAT_SEQUENCE, 0);
        if (exer_scope_check(scope)) apply_pending(scope);
    }
}

// The content-model check of a SET (or SEQUENCE with USE-ORDER): each component's
// UNTAGGED content against every other component.
void check_set(gen_type* type, structure_info* s, uint32_t flags) {
    if (has_character_component(s)) return;
    for (int32_t i = 0; i < s->field_count; ++i) {
        if (!exer_content_field(s->fields[i])) continue;
        exer_name_scope scope;
        exer_name_scope_init(scope, type, flags);
        if (!collect_untagged(scope, s->fields[i], true)) continue;
        for (int32_t j = 0; j < s->field_count; ++j) {
            if (j == i || !exer_content_field(s->fields[j])) continue;
            exer_name_scope copy;
            exer_name_scope_init(copy, type, scope.flags & EXER_SCOPE_INHERITED);
            copy.items = scope.items;
            exer_collect_component(copy, s->fields[j], exer_field_position(s->fields[j]), 0, EXER_CAT_SET);
            if (exer_scope_check(copy)) apply_pending(copy);
        }
    }
}

// The content-model check of a list: the end of one element against the start of the
// next.
void check_list(gen_type* type, uint32_t flags) {
    if (exer_carries(type, INSTRUCTION_LIST) || exer_carries(type, INSTRUCTION_ANY_ATTRIBUTES)) return;
    if (type->bound == 0 || type->bound == 1) return;
    gen_type* element = exer_element_of(type);
    if (!element || !exer_carries(element, INSTRUCTION_UNTAGGED)) return;
    gen_field f{};
    f.type = element;
    f.number = 0;
    f.line = type->line;
    if (type->element_struct && type->element_struct->field_count > 0) f.name = type->element_struct->fields[0].name;
    exer_name_scope scope;
    exer_name_scope_init(scope, type, flags);
    if (!collect_untagged(scope, f, false)) return;
    exer_collect_type(scope, element, 1, 0);
    if (exer_scope_check(scope)) apply_pending(scope);
}

// The part record of a checked scope, or none when it holds no names, wildcards or
// positions.
exer_content_part* make_part(exer_name_scope& scope, bool passed) {
    bool special = scope.flags & (EXER_SCOPE_CHARACTERS | EXER_SCOPE_OTHER_NAME | EXER_SCOPE_NO_TAGS);
    if (scope.items.empty() && !special) return nullptr;
    auto* part = new_record<exer_content_part>();
    part->index = -1;
    part->no_tags_position = scope.no_tags_position;
    if (scope.flags & EXER_SCOPE_CHARACTERS_EMPTY) part->flags |= EXER_PART_CHARACTERS_EMPTY;
    if (scope.flags & EXER_SCOPE_POSSIBLE) part->flags |= EXER_PART_POSSIBLE;
    bool optional = false;
    for (const exer_xml_item& i : scope.items) optional = optional || (i.flags & EXER_ITEM_OPTIONAL);
    bool needs = scope.items.size() >= 6 || special || (scope.flags & EXER_SCOPE_WILDCARDS) || optional ||
                 (scope.flags & EXER_SCOPE_OPTIONALITY);
    bool toed = flag_on(flag::codefile); // the time-optimized code file is generated
    bool possible = scope.flags & EXER_SCOPE_POSSIBLE;
    if (!((passed && !possible && needs) || (toed && (scope.flags & EXER_SCOPE_DISTINCT)))) return part;
    auto* names = new_record<exer_content_names>();
    names->index = -1;
    names->time_optimized = toed ? 1 : 0;
    names->other_position = scope.other_position;
    names->character_position = scope.character_position;
    if (toed && exer_category(scope.type) == EXER_CAT_SEQUENCE && !scope.wildcard)
        names->other_position = EXER_NO_ITEM_POSITION;
    std::vector<exer_name_item> list;
    bool one_namespace = true;
    bool distinct = true;
    for (size_t i = 0; i < scope.items.size(); ++i) {
        const exer_xml_item& a = scope.items[i];
        const exer_xml_item& first = scope.items[0];
        bool same = (!a.uri && !first.uri) || (a.uri && first.uri && std::strcmp(a.uri, first.uri) == 0);
        if (!same || ((a.flags & EXER_ITEM_WILDCARD) && a.position != EXER_NO_ITEM_POSITION)) one_namespace = false;
        if (a.flags & EXER_ITEM_WILDCARD) continue;
        for (size_t j = 0; j < i; ++j)
            if (scope.items[j].local && std::strcmp(scope.items[j].local, a.local) == 0) distinct = false;
    }
    for (const exer_xml_item& a : scope.items) {
        if (a.flags & EXER_ITEM_WILDCARD) continue;
        std::string key = a.local;
        if (!one_namespace && !distinct) key = std::string(a.uri ? a.uri : "##") + " " + a.local;
        bool seen = false;
        for (const exer_name_item& n : list) seen = seen || key == n.name;
        if (!seen) list.push_back({exer_intern(key.c_str()), a.position});
    }
    if (list.empty()) {
        names->form = EXER_NAMES_NONE;
    } else {
        names->form = one_namespace ? EXER_NAMES_ONE_NAMESPACE : distinct ? EXER_NAMES_DISTINCT : EXER_NAMES_QUALIFIED;
        if (one_namespace) names->common_uri = scope.items[0].uri;
        names->lookup = exer_name_lookup_build(nullptr, list.data(), static_cast<uint32_t>(list.size()), true);
    }
    part->names = names;
    return part;
}

// The name by which an alternative's type is identified: the name of the first type
// assignment along its derivation, else its builtin XML name.
const char* type_identification_name(gen_type* type) {
    const type_node* node = type->node;
    for (int depth = 0; node && depth < 1000 && (node->form == FORM_TAGGED || node->form == FORM_CONSTRAINED); ++depth)
        node = node->payload[1].type;
    if (node && node->form == FORM_REFERENCE && node->payload[0].name)
        return exer_apply_name(exer_instruction_set(type), node->payload[0].name->text, false);
    int guard = 0;
    for (type_info* i = type->info; i && guard < 1000; i = i->derived_from, ++guard)
        if (i->assigned_name && *i->assigned_name)
            return exer_apply_name(exer_instruction_set(type), i->assigned_name, false);
    return exer_builtin_xml_name(type);
}

// Collects the element content of the type (from the component `first` of a SEQUENCE
// when it is not negative) into the scope.
// Returns whether the whole collected content may be absent.
bool collect_elements(exer_name_scope& scope, gen_type* type, int32_t first) {
    if (first >= 0) {
        int32_t last = 0;
        return exer_collect_components(scope, type, exer_structure_of(type), first, &last, EXER_NO_ITEM_POSITION,
                                       EXER_CAT_SEQUENCE, 0);
    }
    structure_info* s = exer_structure_of(type);
    bool identification = exer_carries(type, INSTRUCTION_USE_TYPE) || exer_carries(type, INSTRUCTION_USE_UNION);
    if (identification && s) {
        // The alternatives are told apart by their type-identification names.
        const char* saved = exer_current_identifier;
        exer_current_identifier = nullptr;
        for (int32_t i = 0; i < s->field_count; ++i) {
            gen_field& f = s->fields[i];
            if (exer_type_excluded(f.type)) continue;
            const char* name = type_identification_name(f.type);
            if (!name) continue;
            const char* uri = nullptr;
            if (exer_namespace_entry* ns = exer_type_namespace(f.type)) uri = ns->uri;
            scope.items.push_back({uri, exer_intern(name), exer_field_position(f), EXER_ITEM_POSITIONED});
        }
        exer_current_identifier = saved;
        return false;
    }
    return exer_collect_type(scope, type, EXER_NO_ITEM_POSITION, EXER_ITEM_CONTENT);
}

// Collects the extension additions of an extensible SEQUENCE into the scope of an entry
// whose content may reach the end of the root components, and checks it again, so that
// an addition that can stand where a root element stands is reported.
bool check_extension_additions(exer_name_scope& scope, gen_type* type) {
    structure_info* s = exer_structure_of(type);
    scope.flags |= EXER_SCOPE_EXTENSIBLE;
    for (int32_t i = 0; s && i < s->field_count; ++i) {
        gen_field& f = s->fields[i];
        if (!(f.flags & GEN_FIELD_EXTENSION) || !exer_content_field(f)) continue;
        uint16_t flags = (f.flags & GEN_FIELD_OPTIONAL) ? uint16_t{EXER_ITEM_OPTIONAL} : uint16_t{0};
        exer_collect_component(scope, f, exer_field_position(f), flags, EXER_CAT_SEQUENCE);
    }
    return exer_scope_check(scope);
}

// Builds one element part: the first reading, and the alternative one when the first
// needs it; the pending flags of the reading used are applied.
exer_content_part* element_part(gen_type* type, int32_t first, uint32_t extra_flags) {
    exer_name_scope scope;
    exer_name_scope_init(scope, type, extra_flags);
    bool reaches_end = collect_elements(scope, type, first);
    bool passed = exer_scope_check(scope);
    if (passed && reaches_end && first >= 0 && (type->flags & GEN_TYPE_EXTENSIBLE))
        passed = check_extension_additions(scope, type);
    if (scope.flags & EXER_SCOPE_NEEDS_SECOND) {
        exer_name_scope second;
        exer_name_scope_init(second, type, extra_flags | EXER_SCOPE_DEFER_EMPTY);
        exer_speculate_begin();
        collect_elements(second, type, first);
        bool second_passed = exer_scope_check(second);
        bool fresh = exer_speculate_end();
        if (fresh) {
            for (const exer_pending_flag& p : second.pending)
                if (p.property_bits & EXER_ALLOWS_EMPTY) exer_defer_flags(p.type, 0, EXER_ALLOWS_EMPTY);
        } else {
            // The alternative reading holds: the findings it makes are stored for good.
            exer_name_scope again;
            exer_name_scope_init(again, type, extra_flags | EXER_SCOPE_DEFER_EMPTY);
            collect_elements(again, type, first);
            second_passed = exer_scope_check(again);
            scope = std::move(again);
            passed = second_passed;
        }
    }
    apply_pending(scope);
    return make_part(scope, passed);
}

// Builds the attribute part of the type.
exer_content_part* attribute_part(gen_type* type) {
    exer_name_scope scope;
    exer_name_scope_init(scope, type, EXER_SCOPE_ATTRIBUTES);
    structure_info* s = exer_structure_of(type);
    int32_t c = exer_category(type);
    if ((c == EXER_CAT_SEQUENCE || c == EXER_CAT_SET) && s)
        for (int32_t i = 0; i < s->field_count; ++i)
            if (!exer_type_excluded(s->fields[i].type))
                exer_collect_component(scope, s->fields[i], exer_field_position(s->fields[i]), 0, c);
    bool passed = exer_scope_check(scope);
    apply_pending(scope);
    return make_part(scope, passed);
}

// The SEQUENCE table: one entry per live component.
exer_content_record* sequence_table(exer_type_record* record, exer_content_record* table) {
    gen_type* type = record->type;
    structure_info* s = exer_structure_of(type);
    std::vector<exer_content_entry> entries;
    int32_t live = 0;
    bool first_set = false;
    for (int32_t i = 0; s && i < s->field_count; ++i) {
        gen_field& f = s->fields[i];
        if (exer_type_excluded(f.type)) continue;
        ++live;
        exer_content_entry e{};
        if (!exer_content_field(f)) {
            e.position = EXER_NO_ITEM_POSITION;
            entries.push_back(e);
            continue;
        }
        e.position = exer_field_position(f);
        uint32_t flags = 0;
        e.part = element_part(type, i, flags);
        if (!first_set && e.part) {
            table->first_component = e.position;
            first_set = true;
        }
        entries.push_back(e);
    }
    if (static_cast<int32_t>(entries.size()) != live) exer_internal_error(EXER_FILE_CODE, CHECK_ENTRY_COUNT);
    table->entry_count = static_cast<uint32_t>(entries.size());
    if (!entries.empty()) {
        table->entries = static_cast<exer_content_entry*>(getmem(sizeof(exer_content_entry) * entries.size()));
        std::memcpy(table->entries, entries.data(), sizeof(exer_content_entry) * entries.size());
    }
    record->first_component = table->first_component;
    return table;
}

} // namespace

void* exer_content_table(exer_type_record* record) {
    gen_type* type = record ? record->type : nullptr;
    if (!type) return nullptr;
    auto* table = new_record<exer_content_record>();
    table->index = -1;
    switch (exer_category(type)) {
    case EXER_CAT_CHOICE:
    case EXER_CAT_SEQUENCE_OF:
    case EXER_CAT_SET_OF:
        table->kind = EXER_CONTENT_ALTERNATIVES;
        table->elements = element_part(type, -1, 0);
        break;
    case EXER_CAT_SEQUENCE:
        table->kind = EXER_CONTENT_SEQUENCE;
        table->attributes = attribute_part(type);
        sequence_table(record, table);
        break;
    case EXER_CAT_SET:
        table->kind = EXER_CONTENT_SET;
        table->attributes = attribute_part(type);
        table->elements = element_part(type, -1, 0);
        break;
    default:
        return nullptr;
    }
    record->content_kind = table->kind;
    return table;
}

void exer_check_content_model(exer_type_record* record, bool alternative) {
    gen_type* type = record ? record->type : nullptr;
    if (!type || pool_live_count(exer_diag_pool()) > 0) return;
    uint32_t flags = initial_flags(type, alternative);
    structure_info* s = exer_structure_of(type);
    switch (exer_category(type)) {
    case EXER_CAT_SEQUENCE:
        if (!s || exer_carries(type, INSTRUCTION_USE_NIL) || exer_carries(type, INSTRUCTION_USE_QNAME) ||
            has_character_component(s))
            return;
        check_sequence(type, s, flags);
        break;
    case EXER_CAT_SET:
        if (s) check_set(type, s, flags);
        break;
    case EXER_CAT_SEQUENCE_OF:
    case EXER_CAT_SET_OF:
        check_list(type, flags);
        break;
    default:
        break;
    }
}
