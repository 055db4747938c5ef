// The E-XER analysis pass: its per-compilation reset, the registration of generated
// types while the model is built, the analysis of each type (XML name, namespace,
// instruction and property flags, content kind and tables), the deferred flags, the
// empty-content propagation, the control and ASN.1 namespaces, the USE-UNION report and
// the global summary that the control-table writer reads.
#include "compiler/encoding/exer_analysis.h"

#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/codegen_constraint_values.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/encoding/exer_classify.h"
#include "compiler/encoding/exer_content_model.h"
#include "compiler/encoding/exer_determinism.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "compiler/encoding/exer_instructions.h"
#include "compiler/encoding/encoding_prefixes.h"
#include "compiler/encoding/exer_records.h"
#include "compiler/encoding/instruction_model.h"
#include "compiler/encoding/use_union_overlap.h"
#include "compiler/encoding/xer_pool.h"
#include "compiler/encoding/xml_name_rules.h"
#include "compiler/encoding/xml_names.h"

exer_summary_record exer_summary;

namespace {

enum : int32_t {
    CHECK_NEGATING_IN_FINAL_SET = 101001,
    CHECK_CONTENTS_WITHOUT_STRUCTURE = 101002,
    CHECK_ATTRIBUTE_UNTAGGED = 101003,
    CHECK_ALTERNATIVE_WITHOUT_IDENTIFIER = 101004,
    CHECK_MODULE_ENTRY_WITHOUT_MODULE = 101005,
    CHECK_USE_UNION_NOT_CHOICE = 101007,
};

// The ASN.1 namespace of E-XER.
constexpr char ASN1_NAMESPACE_URI[] = "urn:oid:2.1.5.2.0.1";

// The text that names the governor type of a DEFAULT-FOR-EMPTY value when it is built.
constexpr char DEFAULT_GOVERNOR_NAME[] = "the governor type of the value in \t\t\tthe DEFAULT-FOR-EMPTY encoding instruction";
constexpr char DEFAULT_VALUE_NAME[] = "the value in the DEFAULT-FOR-EMPTY encoding instruction";

// Flags of the running pass.
struct analysis_state {
    bool asn1_namespace_needed;
    bool type_identification_used;
    bool empty_untagged_reachable;
    bool control_name_known; // control_name is cached
    const char* control_name;
};
analysis_state state;

// Instruction kind -> run-time instruction bit (0: the kind adds none).
constexpr uint32_t instruction_bits[INSTRUCTION_KIND_COUNT] = {
    /* ANY-ATTRIBUTES */ EXER_ANY_ATTRIBUTES,
    /* ANY-ELEMENT */ EXER_ANY_ELEMENT,
    /* ATTRIBUTE */ EXER_ATTRIBUTE,
    /* BASE64 */ EXER_BASE64,
    /* DECIMAL */ EXER_DECIMAL,
    /* DEFAULT-FOR-EMPTY */ 0,
    /* EMBED-VALUES */ EXER_EMBED_VALUES,
    /* GLOBAL-DEFAULTS */ 0,
    /* LIST */ EXER_LIST,
    /* NAME */ 0,
    /* NAMESPACE */ 0,
    /* PI-OR-COMMENT */ 0,
    /* TEXT */ 0,
    /* UNTAGGED */ EXER_UNTAGGED,
    /* USE-NIL */ EXER_USE_NIL,
    /* USE-NUMBER */ EXER_USE_NUMBER,
    /* USE-ORDER */ EXER_USE_ORDER,
    /* USE-QNAME */ EXER_USE_QNAME,
    /* USE-TYPE */ EXER_USE_TYPE,
    /* USE-UNION */ EXER_USE_UNION,
    /* WHITESPACE */ 0, // by its action
};

// The E-XER record of a generated type, or none.
exer_type_record* record_of(const gen_type* type) {
    return type ? static_cast<exer_type_record*>(type->exer_record) : nullptr;
}

// Predicates of the tree walks: a SEQUENCE carrying USE-QNAME, a type carrying
// USE-UNION, a type the decoder copies, a restricted type.
bool is_qname_sequence(const gen_type* t) {
    return exer_kind_category(t->kind) == EXER_CAT_SEQUENCE && exer_carries(t, INSTRUCTION_USE_QNAME);
}
bool carries_use_union(const gen_type* t) {
    return exer_carries(t, INSTRUCTION_USE_UNION);
}
bool needs_copy(const gen_type* t) {
    return exer_needs_copy(t);
}
bool is_restricted(const gen_type* t) {
    return exer_type_is_restricted(t);
}

// True for the categories whose XML content is character data.
bool simple_category(int32_t c) {
    return (c >= EXER_CAT_NULL && c <= EXER_CAT_REAL) || c == EXER_CAT_TIME;
}

// True when the component's content is character data (an UNTAGGED simple type).
bool character_content(const gen_type* t) {
    return exer_carries(t, INSTRUCTION_UNTAGGED) && simple_category(exer_kind_category(t->kind));
}

// True when the component is an attribute or the ANY-ATTRIBUTES wildcard.
bool is_attribute(const gen_type* t) {
    return exer_carries(t, INSTRUCTION_ATTRIBUTE) || exer_carries(t, INSTRUCTION_ANY_ATTRIBUTES);
}

// True when white space in the type's text is significant for the nil decision.
bool whitespace_sensitive(const gen_type* t, int depth) {
    if (!t || depth > 32) return false;
    int32_t c = exer_kind_category(t->kind);
    if (c == EXER_CAT_BOOLEAN || c == EXER_CAT_INTEGER || c == EXER_CAT_ENUMERATED)
        return exer_carries(t, INSTRUCTION_TEXT);
    if (c == EXER_CAT_RESTRICTED_STRING || c == EXER_CAT_WIDE_STRING) return !exer_carries(t, INSTRUCTION_WHITESPACE);
    structure_info* s = exer_structure_of(t);
    if (c == EXER_CAT_CHOICE && exer_carries(t, INSTRUCTION_USE_UNION)) {
        bool any = false;
        for (int32_t i = 0; s && i < s->field_count; ++i) {
            if (exer_type_excluded(s->fields[i].type)) continue;
            if (!whitespace_sensitive(s->fields[i].type, depth + 1)) return false;
            any = true;
        }
        return any;
    }
    if (c == EXER_CAT_SEQUENCE) {
        bool any = false;
        for (int32_t i = 0; s && i < s->field_count; ++i) {
            const gen_type* f = s->fields[i].type;
            if (exer_type_excluded(f) || !character_content(f)) continue;
            if (!whitespace_sensitive(f, depth + 1)) return false;
            any = true;
        }
        return any;
    }
    return false;
}

// The property flags of a type.
void exer_type_flags(exer_type_record* record, gen_type* type) {
    uint32_t& p = record->property_flags;
    int32_t c = exer_kind_category(type->kind);
    structure_info* s = exer_structure_of(type);
    if (exer_tree_has(type, is_qname_sequence, 126, EXER_CACHE_QNAME)) p |= EXER_CONTAINS_QNAME;
    if (exer_tree_has(type, needs_copy, 3, EXER_CACHE_COPY)) p |= EXER_COPY_NEEDED;
    if (exer_tree_has(type, is_restricted, 3, EXER_CACHE_CONSTRAINTS)) p |= EXER_CC_NEEDED;
    if (c == EXER_CAT_SEQUENCE || c == EXER_CAT_SET) {
        for (int32_t i = 0; s && i < s->field_count; ++i) {
            const gen_field& f = s->fields[i];
            if (exer_type_excluded(f.type)) continue;
            if (is_attribute(f.type)) {
                if (exer_carries(f.type, INSTRUCTION_UNTAGGED)) exer_internal_error(EXER_FILE_CODE, CHECK_ATTRIBUTE_UNTAGGED);
                p |= EXER_HAS_ATTRIBUTES;
            }
            if (f.flags & GEN_FIELD_HAS_DEFAULT) p |= EXER_HAS_DEFAULT;
            if (exer_carries(f.type, INSTRUCTION_ANY_ATTRIBUTES)) p |= EXER_CONTAINS_ANY_ATTR;
        }
        if (exer_tree_has(type, carries_use_union, 86, EXER_CACHE_NESTED_USE_UNION)) p |= EXER_NESTED_SPEC_ATTRIBUTES;
    }
    if (c == EXER_CAT_CHOICE && exer_carries(type, INSTRUCTION_USE_TYPE)) {
        for (int32_t i = 0; s && i < s->field_count; ++i) {
            const gen_type* a = s->fields[i].type;
            if (exer_type_excluded(a)) continue;
            int32_t ac = exer_kind_category(a->kind);
            if (exer_carries(a, INSTRUCTION_USE_UNION)) {
                if (ac != EXER_CAT_CHOICE) exer_internal_error(EXER_FILE_CODE, CHECK_USE_UNION_NOT_CHOICE);
                p |= EXER_NESTED_SPEC_ATTRIBUTES;
            } else if ((ac == EXER_CAT_SEQUENCE || ac == EXER_CAT_SET) &&
                       (exer_carries(a, INSTRUCTION_USE_NIL) || exer_carries(a, INSTRUCTION_USE_QNAME))) {
                p |= EXER_NESTED_SPEC_ATTRIBUTES;
            } else if ((ac == EXER_CAT_SEQUENCE_OF || ac == EXER_CAT_SET_OF) && exer_carries(a, INSTRUCTION_LIST) &&
                       exer_element_of(a) && exer_carries(exer_element_of(a), INSTRUCTION_USE_QNAME)) {
                p |= EXER_NESTED_SPEC_ATTRIBUTES;
            }
        }
    }
    if ((type->info && (type->info->attributes2 & (1u << 18))) || (type->flags & GEN_TYPE_PDU)) p |= EXER_ROOT;
    if (c == EXER_CAT_SEQUENCE_OF || c == EXER_CAT_SET_OF) {
        p |= EXER_SOF_TYPE;
        if (type->flags2 & GEN_TYPE2_FIXED_LENGTH) p |= EXER_FIXED_SIZE;
        gen_type* element = exer_element_of(type);
        instruction_set* own = exer_instruction_set(type);
        instruction_set* elements = exer_instruction_set(element);
        bool modified = (own && (own->flags & SET_MODIFIED_ENCODINGS)) || (elements && (elements->flags & SET_MODIFIED_ENCODINGS));
        if (element && !modified && !set_has(own, INSTRUCTION_LIST) && exer_value_class(element) == 1 &&
            !set_has(elements, INSTRUCTION_TEXT) && !set_has(elements, INSTRUCTION_USE_NUMBER))
            exer_defer_flags(element, EXER_VALUELIST_ITEM, 0);
    }
    if (exer_carries(type, INSTRUCTION_USE_NIL)) {
        bool forbidden = exer_carries(type, INSTRUCTION_EMBED_VALUES);
        for (int32_t i = 0; !forbidden && s && i < s->field_count; ++i) {
            const gen_field& f = s->fields[i];
            if (exer_type_excluded(f.type) || !(f.flags & GEN_FIELD_OPTIONAL) || is_attribute(f.type)) continue;
            forbidden = whitespace_sensitive(f.type, 0);
            break;
        }
        if (forbidden) p |= EXER_WS_FORBIDDEN;
    }
    if (c == EXER_CAT_SEQUENCE) {
        for (int32_t i = 0; s && i < s->field_count; ++i)
            if (!exer_type_excluded(s->fields[i].type) && character_content(s->fields[i].type)) p |= EXER_CHAR_ENC_SEQ;
    }
    instruction_item* name_item = encinstr_find_active(exer_instruction_set(type), nullptr, INSTRUCTION_NAME);
    if (!(name_item && xml_name_is_empty(instruction_new_name(name_item->instruction)))) p |= EXER_TYPE_ALLOWED;
    if (c == EXER_CAT_SEQUENCE && !exer_carries(type, INSTRUCTION_USE_TYPE) && !(p & EXER_CONTAINS_QNAME) && s) {
        bool embed = exer_carries(type, INSTRUCTION_EMBED_VALUES);
        int32_t first = embed ? 1 : 0;
        bool begins_with_attributes = false;
        bool attribute_after_element = false;
        bool element_seen = false;
        for (int32_t i = first; i < s->field_count; ++i) {
            const gen_type* f = s->fields[i].type;
            if (exer_type_excluded(f)) continue;
            bool attribute = is_attribute(f);
            if (i == first && attribute) begins_with_attributes = true;
            if (!attribute) element_seen = true;
            else if (element_seen) attribute_after_element = true;
        }
        if ((embed || exer_carries(type, INSTRUCTION_USE_NIL) || begins_with_attributes) && !attribute_after_element)
            p |= EXER_NO_SAX_DEFERRED_FIELDS;
    }
}

// The record of the contained type of a contents-constraint wrapper takes over bit
// 0x8 (BASE64) of the owner's instruction flags.
void hand_over_contents(exer_type_record* owner, gen_type* type) {
    structure_info* s = exer_structure_of(type);
    if (!s || s->field_count < 2 || !s->fields || !s->fields[1].type) {
        if (!s) exer_internal_error(EXER_FILE_CODE, CHECK_CONTENTS_WITHOUT_STRUCTURE);
        return; // no contained type: nothing to hand over
    }
    gen_type* contained = s->fields[1].type;
    exer_type_record* target = record_of(contained);
    if (!target) {
        target = exer_record_new(contained, false);
        target->name = exer_intern(exer_type_xml_name(contained, exer_instruction_set(contained), false));
        target->content_kind = EXER_CONTENT_NONE;
    }
    target->instruction_flags |= owner->instruction_flags & EXER_BASE64;
    owner->instruction_flags &= ~EXER_BASE64;
}

// Analyses one type.
void exer_analyse_type(gen_type* type) {
    exer_type_record* record = record_of(type);
    if (!record) record = exer_record_new(type, true);
    if (record->index == -1) pool_unmark(exer_pools.type_records, record);
    record->type = type;
    record->first_component = 0;
    instruction_set* set = exer_instruction_set(type);
    if (set && (set->flags & SET_USE_QNAME_COMPONENT)) {
        record->content_kind = EXER_CONTENT_NONE;
        return;
    }
    record->name = exer_intern(exer_type_xml_name(type, set, false));
    record->ns = exer_type_namespace(type);
    record->value_texts = exer_value_texts_of(type, record);
    exer_type_flags(record, type);
    for (instruction_item* item = set ? set->items : nullptr; item; item = item->next) {
        const encoding_instruction* i = item->instruction;
        if (!i || i->kind >= INSTRUCTION_KIND_COUNT || !set_has(set, i->kind)) continue;
        if (instruction_negating(i)) exer_internal_error(EXER_FILE_CODE, CHECK_NEGATING_IN_FINAL_SET);
        if (item->qualifiers) {
            if (i->kind == INSTRUCTION_NAMESPACE) record->property_flags |= EXER_QUALIFIED_TAGS;
            if (i->kind == INSTRUCTION_TEXT) record->property_flags |= EXER_TEXT_ENCODING;
            continue;
        }
        if (i->kind == INSTRUCTION_NAME) record->property_flags |= EXER_USE_TYPENAME;
        if (i->kind == INSTRUCTION_WHITESPACE)
            record->instruction_flags |=
                instruction_whitespace_action(i) == WHITESPACE_COLLAPSE ? EXER_WS_COLLAPSE : EXER_WS_REPLACE;
        else record->instruction_flags |= instruction_bits[i->kind];
        if (i->kind == INSTRUCTION_ANY_ELEMENT) exer_any_element_check(i->line);
    }
    if (set && (set->flags & SET_MODIFIED_ENCODINGS)) record->instruction_flags |= EXER_MODIFIED_ENCODING;
    if (set_has(set, INSTRUCTION_USE_ORDER) &&
        !(record->value_texts && record->value_texts->variant == EXER_TEXTS_USE_ORDER))
        record->property_flags |= EXER_NATURAL_ORDER;
    exer_representation_checks(type, record->name);
    switch (exer_category(type)) {
    case EXER_CAT_BOOLEAN:
    case EXER_CAT_INTEGER:
    case EXER_CAT_ENUMERATED:
    case EXER_CAT_BIT_STRING: {
        bool named = exer_kind_category(type->kind) == EXER_CAT_BOOLEAN || type->detail;
        if (!named || (set_has(set, INSTRUCTION_USE_NUMBER) && !flag_on(flag::codefile))) {
            record->content_kind = EXER_CONTENT_NONE;
            break;
        }
        record->content_table = exer_named_values(type);
        record->content_kind = record->content_table ? EXER_CONTENT_NAMED_VALUES : EXER_CONTENT_NONE;
        break;
    }
    case EXER_CAT_RESTRICTED_STRING:
    case EXER_CAT_WIDE_STRING:
        record->content_table = set_has(set, INSTRUCTION_ANY_ELEMENT) ? exer_wildcard_list_of(type) : nullptr;
        record->content_kind = record->content_table ? EXER_CONTENT_WILDCARD : EXER_CONTENT_NONE;
        break;
    case EXER_CAT_SEQUENCE:
    case EXER_CAT_SET:
    case EXER_CAT_CHOICE:
        record->content_table = exer_content_table(record);
        if (!record->content_table) record->content_kind = EXER_CONTENT_NONE;
        break;
    case EXER_CAT_SEQUENCE_OF:
    case EXER_CAT_SET_OF:
        if (set_has(set, INSTRUCTION_ANY_ATTRIBUTES)) {
            record->content_table = exer_wildcard_list_of(type);
            record->content_kind = record->content_table ? EXER_CONTENT_WILDCARD : EXER_CONTENT_NONE;
        } else {
            record->content_table = exer_content_table(record);
            if (!record->content_table) record->content_kind = EXER_CONTENT_NONE;
        }
        break;
    case EXER_CAT_CONTENTS:
        hand_over_contents(record, type);
        record->content_kind = EXER_CONTENT_NONE;
        break;
    default:
        record->content_kind = EXER_CONTENT_NONE;
        break;
    }
    exer_check_content_model(record, false);
}

// Walks a root type for the empty-content propagation.
void exer_mark_empty(gen_type* type, bool propagate, std::vector<gen_type*>& active) {
    exer_type_record* record = record_of(type);
    if (!type || !record || record->empty_checked) return;
    if (exer_carries(type, INSTRUCTION_ANY_ATTRIBUTES) || exer_carries(type, INSTRUCTION_ANY_ELEMENT)) return;
    for (gen_type* t : active)
        if (t == type) return;
    active.push_back(type);
    int32_t c = exer_kind_category(type->kind);
    structure_info* s = exer_structure_of(type);
    if (c < EXER_CAT_SEQUENCE || c == EXER_CAT_OPEN_TYPE || c >= EXER_CAT_TIME) {
        if (propagate && exer_carries(type, INSTRUCTION_UNTAGGED) && !exer_carries(type, INSTRUCTION_ATTRIBUTE) &&
            (record->property_flags & EXER_ALLOWS_EMPTY))
            state.empty_untagged_reachable = true;
    } else if (c == EXER_CAT_CHOICE) {
        if (!exer_carries(type, INSTRUCTION_USE_UNION)) {
            bool on = propagate && !exer_carries(type, INSTRUCTION_USE_TYPE);
            for (int32_t i = 0; s && i < s->field_count; ++i) exer_mark_empty(s->fields[i].type, on, active);
        }
    } else if (c == EXER_CAT_SEQUENCE || c == EXER_CAT_SET) {
        if (!exer_carries(type, INSTRUCTION_USE_QNAME) && s) {
            bool embed = exer_carries(type, INSTRUCTION_EMBED_VALUES);
            bool order = exer_carries(type, INSTRUCTION_USE_ORDER);
            int32_t skip = embed && order ? 2 : (embed || order ? 1 : 0);
            bool on = propagate && !exer_carries(type, INSTRUCTION_USE_NIL);
            for (int32_t i = skip; i < s->field_count; ++i) exer_mark_empty(s->fields[i].type, on, active);
        }
    } else if (c == EXER_CAT_SEQUENCE_OF || c == EXER_CAT_SET_OF) {
        if (!exer_carries(type, INSTRUCTION_LIST)) exer_mark_empty(exer_element_of(type), propagate, active);
    } else if (c == EXER_CAT_CONTENTS) {
        if (s && s->field_count >= 2) exer_mark_empty(s->fields[1].type, propagate, active);
    }
    active.pop_back();
    if (propagate || exer_carries(type, INSTRUCTION_ATTRIBUTE)) record->empty_checked = 1;
}

// The GLOBAL-DEFAULTS CONTROL-NAMESPACE instruction of the first module that has one,
// or none.
encoding_instruction* first_control_namespace() {
    for (module_list_cell* cell = module_list; cell; cell = cell->next) {
        if (!cell->module) exer_internal_error(EXER_FILE_CODE, CHECK_MODULE_ENTRY_WITHOUT_MODULE);
        encoding_control_section* section = module_xer_section(cell->module);
        if (!section) continue;
        for (instruction_cell* ic = section->instructions; ic; ic = ic->next) {
            encoding_instruction* i = ic->instruction;
            if (i && i->kind == INSTRUCTION_GLOBAL_DEFAULTS && i->a.number == GLOBAL_DEFAULTS_CONTROL_NAMESPACE &&
                i->b.name_space)
                return i;
        }
    }
    return nullptr;
}

// The control-namespace entry of the summary, from the first module that defines one.
void make_control_namespace() {
    encoding_instruction* i = first_control_namespace();
    if (!i) return;
    namespace_spec* spec = i->b.name_space;
    std::string uri = xer_string_text(spec->uri);
    std::string prefix = spec->prefix ? xer_string_text(spec->prefix) : std::string();
    uint16_t flags = state.type_identification_used ? 0 : EXER_NS_FIXED;
    const char* p = spec->prefix ? prefix.c_str() : nullptr;
    exer_summary.control_ns = exer_namespace_entry_for(p, p, uri.c_str(), flags, i->line);
}

// The identifier of a USE-UNION alternative for the report.
const char* alternative_identifier(const gen_field* f) {
    if (!f || !f->name) exer_internal_error(EXER_FILE_CODE, CHECK_ALTERNATIVE_WITHOUT_IDENTIFIER);
    return f->name;
}

// Queues C1291W for the USE-UNION types whose alternatives cannot be told apart.
void report_use_union(exer_type_record* record) {
    gen_type* type = record->type;
    if (!type) return;
    gen_type* looked_at = nullptr;
    if (exer_carries(type, INSTRUCTION_LIST)) looked_at = exer_element_of(type);
    else if (exer_carries(type, INSTRUCTION_ATTRIBUTE)) looked_at = type;
    exer_type_record* target = record_of(looked_at);
    if (!target || target->use_union_result < 1) return;
    std::string detail = "'";
    detail += alternative_identifier(target->use_union_pair[0]);
    detail += "' and '";
    detail += alternative_identifier(target->use_union_pair[1]);
    switch (target->use_union_result) {
    case 1:
        detail += "', that may not be distinguished unless a SOED constraint checker is linked (LED E-XER implementation restriction)";
        break;
    case 2:
        detail += "', that possibly allow the same encoded value";
        break;
    default:
        detail += "', that allow the same encoded value";
        if (target->use_union_text) {
            detail += ", '";
            detail += target->use_union_text;
            detail += "'";
        }
        break;
    }
    exer_queue_diag(EXER_DIAG_USE_UNION_FIELDS, looked_at->line, target->name, dupstr(detail.c_str()), true, false);
    target->use_union_result = -1;
}

// Recreates one plain registry pool.
void renew_plain_pool(xer_pool*& pool, uint32_t size) {
    pool_clear(pool);
    pool_create(&pool, size, false, nullptr, nullptr, false, 0, 0);
}

} // namespace

const char* exer_control_namespace_name() {
    if (!state.control_name_known) {
        encoding_instruction* i = first_control_namespace();
        state.control_name = i ? exer_intern(xer_string_text(i->b.name_space->uri).c_str()) : nullptr;
        state.control_name_known = true;
    }
    return state.control_name;
}

void exer_reset() {
    state = analysis_state{};
    exer_summary = exer_summary_record{};
    exer_union = exer_union_state{};
    for (bool& skip : exer_lookup_skip) skip = false;
    exer_intern_reset();
    exer_pools_reset();
    exer_diagnostics_reset();
    xml_name_rules_reset();
}

exer_type_record* exer_record_new(gen_type* type, bool registered) {
    auto* record = static_cast<exer_type_record*>(pool_alloc_checked(exer_pools.type_records, 1));
    record = static_cast<exer_type_record*>(pool_commit(exer_pools.type_records, record, 1));
    record->content_kind = EXER_CONTENT_NONE;
    if (registered) pool_mark_deleted(exer_pools.type_records, record);
    else record->type = type;
    type->exer_record = record;
    return record;
}

// The generated type of a registered node.
static gen_type* registered_type(const type_node* node) {
    if (!node) return nullptr;
    if (node->generated) return node->generated;
    return node->info ? node->info->generated : nullptr;
}

bool exer_analysis_wanted() {
    return flag_on(flag::exer) || xer_instruction_mark != 0;
}

void exer_register_type(type_node* node, const char* identifier) {
    if (!exer_analysis_wanted()) return;
    gen_type* type = registered_type(node);
    if (!type) return;
    auto* entry = static_cast<exer_registry_entry*>(pool_alloc_checked(exer_pools.type_registry, 1));
    entry->node = node;
    entry->identifier = identifier;
    pool_commit(exer_pools.type_registry, entry, 1);
    if (exer_carries(type, INSTRUCTION_DEFAULT_FOR_EMPTY)) {
        encoding_instruction* i = xer_instruction_value(exer_instruction_set(type), INSTRUCTION_DEFAULT_FOR_EMPTY);
        value_node* value = i ? instruction_default_value(i) : nullptr;
        auto* d = static_cast<exer_default_entry*>(pool_alloc_checked(exer_pools.default_registry, 1));
        d->owner = type;
        d = static_cast<exer_default_entry*>(pool_commit(exer_pools.default_registry, d, 1));
        // The value is one of the type that carries the instruction; a value written without
        // a type of its own is built for that type.
        if (value && !value->type) value->type = node;
        type_node* governor = value ? value->type : nullptr;
        // An enumerator stands as the list's own entry, which carries the built-in INTEGER
        // type; its value is one of the ENUMERATED type that carries the instruction (the
        // entry itself is shared by every use and keeps its type).
        if (value && value->name && governor != node) {
            type_node* own = resolve_type(node);
            type_node* given = resolve_type(governor);
            if (own && given && own->form == FORM_ENUMERATED && given->form == FORM_INTEGER) governor = node;
        }
        if (governor && !registered_type(governor)) {
            if (codegen_preparation_hooks.gen_type_for)
                codegen_preparation_hooks.gen_type_for(governor, DEFAULT_GOVERNOR_NAME, false);
        }
        d->governor = registered_type(governor);
        // The value builder fills the generated value in later, after the registry is gone: it
        // gets a cell of its own in the compiler heap, which the value-text record keeps.
        d->value_slot = static_cast<gen_value**>(getmem(sizeof(gen_value*)));
        *d->value_slot = nullptr;
        if (value && codegen_preparation_hooks.defer_value)
            codegen_preparation_hooks.defer_value(value, d->value_slot, DEFAULT_VALUE_NAME, governor, 0);
    }
    if (!type->exer_record) exer_record_new(type, true);
}

void exer_defer_flags(gen_type* type, uint32_t property_bits, uint32_t clear_bits) {
    if (exer_type_excluded(type)) return;
    exer_type_record* record = record_of(type);
    if (record && record->type && record->index != -1) {
        record->property_flags |= property_bits;
        record->clear_mask |= clear_bits;
        return;
    }
    auto* entry = static_cast<exer_deferred_flags*>(pool_alloc_checked(exer_pools.deferred_flags, 1));
    entry->type = type;
    entry->property_bits = property_bits;
    entry->clear_bits = clear_bits;
    pool_commit(exer_pools.deferred_flags, entry, 1);
}

void exer_analysis_phase() {
    if (!exer_analysis_wanted()) return;
    // 1. Every registered type, in registration order.
    xer_pool* registry = exer_pools.type_registry;
    pool_rewind(registry);
    for (void* r = pool_next(registry); r; r = pool_next(registry)) {
        auto* entry = static_cast<exer_registry_entry*>(r);
        gen_type* type = registered_type(entry->node);
        if (!type || exer_type_excluded(type)) continue;
        exer_type_record* record = record_of(type);
        if (record && record->type) continue;
        exer_current_identifier = entry->identifier;
        exer_analyse_type(type);
        int32_t c = exer_kind_category(type->kind);
        instruction_set* set = exer_instruction_set(type);
        if (c == EXER_CAT_RESTRICTED_STRING || c == EXER_CAT_WIDE_STRING) {
            for (instruction_item* item = set ? set->items : nullptr; item; item = item->next)
                if (item->instruction && item->instruction->kind == INSTRUCTION_NAMESPACE && item->qualifiers)
                    state.asn1_namespace_needed = true;
        }
        if (set_has(set, INSTRUCTION_USE_TYPE) || set_has(set, INSTRUCTION_USE_UNION) || set_has(set, INSTRUCTION_USE_NIL))
            state.type_identification_used = true;
    }
    exer_current_identifier = nullptr;
    // 2. The deferred flags.
    xer_pool* deferred = exer_pools.deferred_flags;
    pool_rewind(deferred);
    for (void* r = pool_next(deferred); r; r = pool_next(deferred)) {
        auto* entry = static_cast<exer_deferred_flags*>(r);
        exer_type_record* record = record_of(entry->type);
        if (!record) continue;
        record->property_flags |= entry->property_bits;
        record->clear_mask |= entry->clear_bits;
    }
    // 3. Empty content below the roots.
    pool_rewind(registry);
    for (void* r = pool_next(registry); r; r = pool_next(registry)) {
        auto* entry = static_cast<exer_registry_entry*>(r);
        gen_type* type = registered_type(entry->node);
        exer_type_record* record = record_of(type);
        if (!record || !record->type || !(record->property_flags & EXER_ROOT)) continue;
        std::vector<gen_type*> active;
        exer_mark_empty(type, true, active);
    }
    // 4. Clear masks and copy-table fields.
    xer_pool* records = exer_pools.type_records;
    pool_rewind(records);
    for (void* r = pool_next(records); r; r = pool_next(records)) {
        auto* record = static_cast<exer_type_record*>(r);
        record->property_flags &= ~record->clear_mask;
        record->copy_present = record->copy_index = record->copy_entry = 0;
    }
    // 5. The registries are done with.
    renew_plain_pool(exer_pools.type_registry, sizeof(exer_registry_entry));
    renew_plain_pool(exer_pools.default_registry, sizeof(exer_default_entry));
    renew_plain_pool(exer_pools.deferred_flags, sizeof(exer_deferred_flags));
    // 6. and 7. The control namespace and the ASN.1 namespace.
    make_control_namespace();
    if (state.asn1_namespace_needed) {
        const char* prefix = exer_unique_prefix("asn1", true);
        exer_summary.asn1_ns = exer_namespace_entry_for(prefix, prefix, ASN1_NAMESPACE_URI, 0, 0);
    }
    // 8. The USE-UNION report.
    pool_rewind(records);
    for (void* r = pool_next(records); r; r = pool_next(records)) report_use_union(static_cast<exer_type_record*>(r));
    // 9. Every queued finding.
    exer_flush_diags();
}

void exer_global_summary(codegen_model* model) {
    // 1. Records numbered in model order; records of types outside the model stay deleted.
    xer_pool* records = exer_pools.type_records;
    pool_rewind(records);
    std::vector<exer_type_record*> live;
    for (void* r = pool_next(records); r; r = pool_next(records)) live.push_back(static_cast<exer_type_record*>(r));
    for (exer_type_record* record : live) pool_mark_deleted(records, record);
    // A record's number is its type's position in the model's type list, which is the type index
    // of the control table (the table gives every slot an element). The summary may run again
    // for the same model.
    if (model && model->types) {
        for (int32_t i = 0; i < model->types->count; ++i) {
            auto* type = static_cast<gen_type*>(model->types->slots[i]);
            if (!type || type->kind == GK_SKIPPED) continue;
            exer_type_record* record = record_of(type);
            // Types built only for a value or a constraint, and the placeholder, have no
            // record; the table gives their slots an empty element.
            if (!record) continue;
            if (record->index == -1) pool_unmark(records, record);
            record->index = i;
        }
    }
    // The PDU number of a type: its position in the model's PDU list, from 1 (0: no PDU).
    auto pdu_number = [model](const gen_type* type) -> uint16_t {
        if (!model || !model->pdus) return 0;
        for (int32_t n = 0; n < model->pdus->count; ++n)
            if (model->pdus->slots[n] == type) return static_cast<uint16_t>(n + 1);
        return 0;
    };
    // 2. Summary flags and the root elements.
    exer_summary.done = true;
    exer_summary.flags = EXER_SUMMARY_INITIAL;
    struct root_item {
        const char* uri;
        const char* name;
        uint16_t pdu;
    };
    std::vector<root_item> roots;
    // The copies of contained types, PDUs for the decode of a contained value alone, each
    // named as its contained type: one root element per such name, none beside a PDU of
    // the contained type itself (the types are alike).
    std::vector<root_item> copies;
    bool absent_attribute_namespace = false;
    for (exer_type_record* record : live) {
        if (record->index < 0 || !record->type) continue;
        gen_type* type = record->type;
        if (record->property_flags & EXER_ROOT) {
            if (record->instruction_flags & EXER_ANY_ELEMENT) exer_summary.flags &= ~EXER_SUMMARY_ROOT_TABLE;
            else if (uint16_t pdu = pdu_number(type)) {
                root_item item{record->ns ? record->ns->uri : nullptr, record->name, pdu};
                (exer_contained_copy_name(type) ? copies : roots).push_back(item);
            }
        }
        if (record->instruction_flags & EXER_ANY_ELEMENT) exer_summary.flags |= EXER_SUMMARY_ANY_ELEMENT;
        if (record->instruction_flags & EXER_USE_QNAME) exer_summary.flags |= EXER_SUMMARY_USE_QNAME;
        if ((record->instruction_flags & EXER_ATTRIBUTE) && record->ns) exer_summary.flags |= EXER_SUMMARY_NS_ATTRIBUTES;
        if ((record->instruction_flags & EXER_ATTRIBUTE) && !record->ns) absent_attribute_namespace = true;
        if (record->instruction_flags & EXER_ANY_ATTRIBUTES) {
            encoding_instruction* i = xer_instruction_value(exer_instruction_set(type), INSTRUCTION_ANY_ATTRIBUTES);
            wildcard_restriction* w = i ? instruction_wildcard(i) : nullptr;
            bool only_absent = w && w->from && w->from->absent && !w->from->next;
            if (!only_absent) exer_summary.flags |= EXER_SUMMARY_NS_ATTRIBUTES;
        }
        bool constraint_checking = (flag_on(flag::constraints)) || flag_explicit(flag::userconstraints);
        if (!constraint_checking) record->property_flags &= ~EXER_CC_NEEDED;
        if (record->empty_checked && !(exer_carries(type, INSTRUCTION_NAMESPACE) && record->ns))
            exer_summary.flags &= ~EXER_SUMMARY_EMPTY_OK;
    }
    auto same_root = [](const root_item& a, const root_item& b) {
        return std::strcmp(a.uri ? a.uri : "", b.uri ? b.uri : "") == 0 &&
               std::strcmp(a.name ? a.name : "", b.name ? b.name : "") == 0;
    };
    for (const root_item& copy : copies) {
        bool taken = false;
        for (const root_item& r : roots) taken = taken || same_root(r, copy);
        if (!taken) roots.push_back(copy);
    }
    // 3. An empty UNTAGGED type below a root.
    if (state.empty_untagged_reachable) exer_summary.flags &= ~EXER_SUMMARY_EMPTY_OK;
    // 4. The root-element table when the content checks' same-name rule tells the roots apart.
    std::vector<exer_xml_item> root_items;
    for (const root_item& r : roots) root_items.push_back({r.uri, r.name, r.pdu, 0});
    bool distinct = exer_items_distinct(root_items);
    if (distinct && !roots.empty() && (exer_summary.flags & EXER_SUMMARY_ROOT_TABLE)) {
        std::vector<exer_name_item> names;
        for (const root_item& r : roots) names.push_back({r.name ? r.name : exer_intern(""), r.pdu});
        exer_summary.root_table = exer_name_lookup_build(nullptr, names.data(), static_cast<uint32_t>(names.size()), true);
    } else {
        exer_summary.flags &= ~EXER_SUMMARY_ROOT_TABLE;
    }
    // 5. The lookup of the namespace URIs.
    std::vector<exer_name_item> uris;
    pool_rewind(exer_pools.namespaces);
    for (void* r = pool_next(exer_pools.namespaces); r; r = pool_next(exer_pools.namespaces)) {
        auto* e = static_cast<exer_namespace_entry*>(r);
        if (!(e->flags & EXER_NS_PROVISIONAL)) uris.push_back({e->uri, static_cast<uint16_t>(uris.size())});
    }
    if (uris.size() >= 6)
        exer_summary.namespace_lookup = exer_name_lookup_build(nullptr, uris.data(), static_cast<uint32_t>(uris.size()), true);
    // 6. A spare prefix.
    exer_summary.spare_prefix = exer_unique_prefix("", true);
    // 7. Wildcards that cannot match a namespace in use.
    for (exer_type_record* record : live) {
        if (record->index < 0 || !record->type || !(record->instruction_flags & EXER_ANY_ATTRIBUTES)) continue;
        encoding_instruction* i = xer_instruction_value(exer_instruction_set(record->type), INSTRUCTION_ANY_ATTRIBUTES);
        wildcard_restriction* w = i ? instruction_wildcard(i) : nullptr;
        if (exer_wildcard_is_safe(w ? w->from : nullptr, w ? w->except : nullptr, absent_attribute_namespace))
            record->property_flags |= EXER_SAFE_ANY_ATTR;
    }
}
