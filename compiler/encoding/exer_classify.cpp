// Classifications of generated types for the E-XER analysis and the services through
// which later phases read the analysis' results.
#include "compiler/encoding/exer_classify.h"

#include <cstring>
#include <vector>

#include "compiler/ast/predefined_types.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/tag_list.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/check/range_lists.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "compiler/encoding/exer_instructions.h"
#include "compiler/encoding/use_union_overlap.h"
#include "compiler/encoding/xer_pool.h"

namespace {

// The generated value's mark "the value node is marked as used".
constexpr uint32_t VALUE_MARKED_USED = 0x8;

enum : int32_t {
    CHECK_TYPE_WITHOUT_RECORD = 107001,
    CHECK_RECORD_INDEX = 107002,
};

// The E-XER value category of each type kind 0-84.
constexpr int8_t kind_categories[GK_RUNTIME_KIND_COUNT] = {
    /*  0 */ 3,  5,  5,  5,  5,  1,  4,  11, 2,  17,
    /* 10 */ 17, 13, 12, 14, 16, 16, 16, 15, 15, 15,
    /* 20 */ 6,  6,  7,  7,  7,  7,  9,  9,  9,  19,
    /* 30 */ 19, 6,  6,  5,  5,  7,  7,  7,  6,  6,
    /* 40 */ 5,  5,  7,  7,  7,  17, 17, 16, 15, 20,
    /* 50 */ 21, 17, 22, 8,  8,  3,  12, 12, 4,  11,
    /* 60 */ 11, 8,  3,  9,  17, 17, 16, 15, 6,  5,
    /* 70 */ 7,  7,  7,  9,  10, 18, 16, 15, 7,  0,
    /* 80 */ 0,  0,  0,  0,  24,
};

// The code of the string or time type that a generated type was built from (0 when it
// is none).
uint16_t string_code_of(const gen_type* type) {
    const type_node* node = type->node;
    for (int guard = 0; node && guard < 64; ++guard) {
        if (node->form == FORM_STRING || node->form == FORM_USEFUL_TIME || node->form == FORM_TIME)
            return node->payload[0].code;
        const type_node* next = node->target ? node->target : node->resolved;
        if (next == node) break;
        node = next;
    }
    return 0;
}

// True for the categories whose XML content is character data.
bool simple_category(int32_t c) {
    return (c >= EXER_CAT_NULL && c <= EXER_CAT_REAL) || c == EXER_CAT_TIME;
}

// Lower and upper bounds of the root value constraint of an INTEGER, when it has both
// and is not extensible.
bool integer_bounds(const gen_type* type, num_value** low, num_value** high) {
    if (!type->info || !type->info->root_values) return false;
    num_value* rl = nullptr;
    num_value* rh = nullptr;
    uint16_t marks = int_ranges_bounds(type->info->root_values, &rl, &rh);
    if (!rl || !rh || (marks & (RANGE_LOWER_MIN | RANGE_UPPER_MAX))) return false;
    if (type->info->full_values && type->info->full_values != type->info->root_values) {
        num_value* fl = nullptr;
        num_value* fh = nullptr;
        uint16_t full_marks = int_ranges_bounds(type->info->full_values, &fl, &fh);
        if (!fl || !fh || (full_marks & (RANGE_LOWER_MIN | RANGE_UPPER_MAX)) || !num_equal(fl, rl) ||
            !num_equal(fh, rh))
            return false; // an extensible constraint
    }
    *low = rl;
    *high = rh;
    return true;
}

// The class of an INTEGER-like kind by its C size.
int32_t fi_class_by_size(const gen_type* type, bool in_list, bool plain_kind) {
    if (plain_kind) return type->c_size == 4 ? EXER_FI_INT : EXER_FI_LONG;
    if (in_list && type->c_size == 8) return EXER_FI_NONE;
    return EXER_FI_LONG;
}

// True when the component carries ATTRIBUTE.
bool is_attribute_field(const gen_field& f) {
    return f.type && exer_carries(f.type, INSTRUCTION_ATTRIBUTE);
}

// Combines two Fast Infoset classes of USE-UNION alternatives.
int32_t combine_fi(int32_t a, int32_t b) {
    if (a == -1) return b;
    if (a == b) return a;
    bool ai = a >= EXER_FI_SHORT && a <= EXER_FI_LONG;
    bool bi = b >= EXER_FI_SHORT && b <= EXER_FI_LONG;
    if (ai && bi) return a > b ? a : b;
    return EXER_FI_NONE;
}

// Walks the type and the types the mask selects, once each.
bool walk_has(gen_type* type, exer_type_predicate predicate, uint32_t mask, std::vector<gen_type*>& visited,
              bool is_top) {
    if (!type) return false;
    for (gen_type* v : visited)
        if (v == type) return false;
    visited.push_back(type);
    if ((!is_top || (mask & EXER_WALK_SELF)) && predicate(type)) return true;
    int32_t c = exer_kind_category(type->kind);
    bool enter_fields = ((c == EXER_CAT_SEQUENCE || c == EXER_CAT_SET) && (mask & EXER_WALK_COMPONENTS)) ||
                        (c == EXER_CAT_CHOICE && (mask & EXER_WALK_ALTERNATIVES));
    if (enter_fields) {
        if (structure_info* s = exer_structure_of(type)) {
            for (int32_t i = 0; i < s->field_count; ++i) {
                if (exer_type_excluded(s->fields[i].type)) continue;
                if (walk_has(s->fields[i].type, predicate, mask, visited, false)) return true;
            }
        }
    }
    if ((c == EXER_CAT_SEQUENCE_OF || c == EXER_CAT_SET_OF) && (mask & EXER_WALK_ELEMENTS))
        if (walk_has(exer_element_of(type), predicate, mask, visited, false)) return true;
    if (c == EXER_CAT_CONTENTS && (mask & EXER_WALK_CONTENTS))
        if (walk_has(exer_contained_of(type), predicate, mask, visited, false)) return true;
    return false;
}

} // namespace

structure_info* exer_structure_of(const gen_type* type) {
    switch (type->kind) {
    case GK_SET:
    case GK_SEQUENCE:
    case GK_CHOICE:
    case GK_EMBEDDED_PDV:
    case GK_CHARACTER_STRING:
    case GK_CONTENTS_WRAPPER:
    case GK_CLASS:
        return static_cast<structure_info*>(type->detail);
    default:
        return nullptr;
    }
}

gen_type* exer_element_of(const gen_type* type) {
    return type && kind_is_list(type->kind) ? static_cast<gen_type*>(type->detail) : nullptr;
}

gen_type* exer_contained_of(const gen_type* type) {
    if (type->kind != GK_CONTENTS_WRAPPER) return nullptr;
    structure_info* s = exer_structure_of(type);
    if (!s || s->field_count < 2 || !s->fields) return nullptr;
    return s->fields[1].type;
}

bool exer_type_excluded(const gen_type* type) {
    return !type || (type->info && type->info->excluded_from_output);
}

int32_t exer_kind_category(int32_t kind) {
    if (kind < 0 || kind >= GK_RUNTIME_KIND_COUNT) return EXER_CAT_NONE;
    return kind_categories[kind];
}

int32_t exer_category(const gen_type* type) {
    int32_t c = exer_kind_category(type->kind);
    if (c == EXER_CAT_SEQUENCE && exer_carries(type, INSTRUCTION_USE_ORDER)) return EXER_CAT_SET;
    return c;
}

const char* kind_asn1_name(int32_t kind) {
    switch (kind) {
    case GK_INTEGER: case GK_INTEGER_UNSIGNED: case GK_HUGE_INTEGER: return "INTEGER";
    case GK_BIT_STRING_PADDED_INT:
    case GK_BIT_STRING_PADDED:
    case GK_BIT_STRING_UNBOUNDED:
    case GK_BIT_STRING_VARYING:
        return "BIT STRING";
    case GK_NULL: return "NULL";
    case GK_ENUMERATED: case GK_ENUMERATED_UNSIGNED: return "ENUMERATED";
    case GK_REAL: case GK_REAL_DECIMAL: case GK_REAL_MIXED: return "REAL";
    case GK_BOOLEAN: return "BOOLEAN";
    case GK_ANY: return "ANY";
    case GK_SET: return "SET";
    case GK_SEQUENCE: return "SEQUENCE";
    case GK_CHOICE: return "CHOICE";
    case GK_SET_OF_ARRAY:
    case GK_SET_OF_LINKED:
    case GK_SET_OF_UNBOUNDED:
    case GK_SET_OF_DLINKED:
    case GK_SET_OF_DLINKED_PLUS:
        return "SET OF";
    case GK_SEQUENCE_OF_ARRAY:
    case GK_SEQUENCE_OF_LINKED:
    case GK_SEQUENCE_OF_UNBOUNDED:
    case GK_SEQUENCE_OF_DLINKED:
    case GK_SEQUENCE_OF_DLINKED_PLUS:
        return "SEQUENCE OF";
    case GK_OCTET_STRING_UNBOUNDED:
    case GK_OCTET_STRING_VARYING:
    case GK_OCTET_STRING_PADDED:
        return "OCTET STRING";
    case GK_CHAR_STRING_PADDED:
    case GK_CHAR_STRING_VARYING:
    case GK_CHAR_STRING_NULLTERM:
    case GK_CHAR_STRING_UNBOUNDED:
    case GK_BMP_STRING:
    case GK_UNIVERSAL_STRING:
        return "Character String";
    case GK_OID_ARRAY:
    case GK_OID_LINKED:
    case GK_OID_UNBOUNDED:
    case GK_OID_ENCODED:
        return "OBJECT IDENTIFIER";
    case GK_UTC_TIME: return "UTCTime";
    case GK_GENERALIZED_TIME: return "GeneralizedTime";
    case GK_OPEN_TYPE: return "OpenType";
    case GK_EMBEDDED_PDV: return "EMBEDDED PDV";
    case GK_CHARACTER_STRING: return "CHARACTER STRING";
    case GK_OPEN_TYPE_DEFER: case GK_OPEN_TYPE_OBJHANDLE: return "DEFEREDTYPE";
    case GK_RELATIVE_OID_ENCODED: return "RELATIVE-OID";
    case GK_CONTENTS_WRAPPER: return "ContentsConstraint";
    case GK_TIME: return "Time";
    default: return "UNKNOWN TYPE";
    }
}

const char* exer_builtin_xml_name(gen_type* type) {
    for (int guard = 0; type && type->kind == GK_CONTENTS_WRAPPER && guard < 64; ++guard) {
        gen_type* contained = exer_contained_of(type);
        if (!contained) break;
        type = contained;
    }
    if (!type) return nullptr;
    if (type->info && type->info->assigned_name) return nullptr;
    if (type->kind == GK_EMBEDDED_PDV || type->kind == GK_CHARACTER_STRING) return "SEQUENCE";
    switch (exer_kind_category(type->kind)) {
    case EXER_CAT_SEQUENCE_OF: return "SEQUENCE_OF";
    case EXER_CAT_SET_OF: return "SET_OF";
    case EXER_CAT_OPEN_TYPE: return "OPEN_TYPE";
    case EXER_CAT_RELATIVE_OID: return "RELATIVE_OID";
    case EXER_CAT_BIT_STRING: return "BIT_STRING";
    case EXER_CAT_OCTET_STRING: return "OCTET_STRING";
    case EXER_CAT_OBJECT_IDENTIFIER: return "OBJECT_IDENTIFIER";
    case EXER_CAT_RESTRICTED_STRING:
    case EXER_CAT_WIDE_STRING: {
        uint16_t code = string_code_of(type);
        switch (code) {
        case 32: return "TIME_OF_DAY";
        case 33: return "DATE_TIME";
        case 35: return "OID_IRI";
        case 36: return "RELATIVE_OID_IRI";
        case 0: return nullptr;
        default: return string_type_name(code);
        }
    }
    default: return nullptr;
    }
}

int32_t exer_value_class(const gen_type* type) {
    switch (exer_kind_category(type->kind)) {
    case 1: case 2: case 4: case 14:
        return 1;
    case 3: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13:
    case 15: case 16: case 17: case 18: case 19:
        return 3;
    default:
        break;
    }
    int32_t k = type->kind;
    if (k == 9 || (k >= 31 && k <= 46) || k == 49 || k == 50 || k == 52 || k == 61 || (k >= 64 && k <= 67) ||
        (k >= 69 && k <= 73) || k >= 79)
        return 1;
    report_error(ERROR_PLAIN, 0, 0, msg::C0829E, flag_on(flag::zdebug) ? ": undefined XML Value category" : "");
    return 1;
}

bool exer_type_is_restricted(const gen_type* type) {
    exer_union.constraints_evaluated = true;
    if (type->info && (type->info->constraints || type->info->alphabet)) return true;
    int32_t c = exer_kind_category(type->kind);
    if (c != EXER_CAT_RESTRICTED_STRING && c != EXER_CAT_WIDE_STRING) return false;
    uint16_t code = string_code_of(type);
    return code == 18 || code == 19 || code == 22 || code == 26;
}

bool exer_needs_copy(const gen_type* type) {
    if (exer_type_excluded(type)) return false;
    if (type->by_pointer || kind_is_pointer_form(type->kind)) return true;
    switch (type->kind) {
    case GK_BIT_STRING_UNBOUNDED:
    case GK_ANY:
    case GK_SET_OF_LINKED:
    case GK_SET_OF_UNBOUNDED:
    case GK_SEQUENCE_OF_LINKED:
    case GK_SEQUENCE_OF_UNBOUNDED:
    case GK_OCTET_STRING_UNBOUNDED:
    case GK_CHAR_STRING_UNBOUNDED:
    case GK_OID_LINKED:
    case GK_OID_UNBOUNDED:
    case GK_SET_OF_DLINKED:
    case GK_SEQUENCE_OF_DLINKED:
    case GK_OPEN_TYPE:
    case GK_BMP_STRING:
    case GK_UNIVERSAL_STRING:
    case GK_REAL_MIXED:
    case GK_HUGE_INTEGER:
    case GK_OPEN_TYPE_DEFER:
    case GK_OPEN_TYPE_OBJHANDLE:
    case GK_CONTENTS_WRAPPER:
    case GK_SET_OF_DLINKED_PLUS:
    case GK_SEQUENCE_OF_DLINKED_PLUS:
        return true;
    case GK_OID_ENCODED: case GK_RELATIVE_OID_ENCODED:
        return type->tags && (type->tags->count_word & 0x80000000u);
    default:
        return false;
    }
}

bool exer_tree_has(gen_type* type, exer_type_predicate predicate, uint32_t walk_mask, uint32_t cache_bit) {
    auto* record = static_cast<exer_type_record*>(type->exer_record);
    if (record && cache_bit && (record->walk_computed & cache_bit)) return (record->walk_result & cache_bit) != 0;
    std::vector<gen_type*> visited;
    bool result = walk_has(type, predicate, walk_mask, visited, true);
    if (record && cache_bit) {
        record->walk_computed |= cache_bit;
        if (result) record->walk_result |= cache_bit;
        else record->walk_result &= ~cache_bit;
    }
    return result;
}

int32_t exer_fi_class_of_bounds(const num_value* low, const num_value* high, bool in_list) {
    num_value* min64 = num_from_int64_tmp(INT64_MIN);
    bool beyond64 = num_compare(low, min64) < 0;
    num_value* max64 = num_from_int64_tmp(INT64_MAX);
    beyond64 = beyond64 || num_compare(high, max64) > 0;
    if (in_list && beyond64) return EXER_FI_NONE;
    num_value* lo32 = num_from_int64(INT32_MIN);
    num_value* hi32 = num_from_int64(INT32_MAX);
    num_value* lo16 = num_from_int64(-32768);
    num_value* hi16 = num_from_int64(32767);
    int32_t result;
    if (num_compare(low, lo32) < 0 || num_compare(high, hi32) > 0) result = EXER_FI_LONG;
    else if (num_compare(low, lo16) < 0) result = EXER_FI_INT;
    else if (num_compare(high, hi16) <= 0) result = EXER_FI_SHORT;
    else result = EXER_FI_INT;
    freemem(lo32);
    freemem(hi32);
    freemem(lo16);
    freemem(hi16);
    return result;
}

int32_t exer_fi_class(const gen_type* type, bool in_list) {
    switch (exer_kind_category(type->kind)) {
    case EXER_CAT_INTEGER: {
        num_value* low = nullptr;
        num_value* high = nullptr;
        if (integer_bounds(type, &low, &high)) return exer_fi_class_of_bounds(low, high, in_list);
        return fi_class_by_size(type, in_list, type->kind == GK_INTEGER);
    }
    case EXER_CAT_ENUMERATED: {
        if (!exer_carries(type, INSTRUCTION_USE_NUMBER)) return EXER_FI_NONE;
        auto* table = static_cast<named_item_table*>(type->detail);
        bool extensible = (type->flags & GEN_TYPE_EXTENSIBLE) || (table && table->extension_count > 0);
        if (!extensible && table && table->count > 0) {
            const num_value* low = &table->items[0].value;
            const num_value* high = low;
            for (uint16_t i = 1; i < table->count; ++i) {
                if (num_compare(&table->items[i].value, low) < 0) low = &table->items[i].value;
                if (num_compare(&table->items[i].value, high) > 0) high = &table->items[i].value;
            }
            return exer_fi_class_of_bounds(low, high, in_list);
        }
        return fi_class_by_size(type, in_list, type->kind == GK_ENUMERATED);
    }
    case EXER_CAT_REAL:
        if (in_list && exer_carries(type, INSTRUCTION_DECIMAL)) return EXER_FI_NONE;
        return type->c_size == 4 && type->kind != GK_REAL_DECIMAL ? EXER_FI_FLOAT : EXER_FI_DOUBLE;
    case EXER_CAT_BOOLEAN:
        return EXER_FI_BOOLEAN;
    case EXER_CAT_OCTET_STRING:
        if (in_list) return EXER_FI_NONE;
        return exer_carries(type, INSTRUCTION_BASE64) ? EXER_FI_BASE64 : EXER_FI_HEXADECIMAL;
    case EXER_CAT_SEQUENCE: {
        if (exer_carries(type, INSTRUCTION_USE_QNAME)) return EXER_FI_NONE;
        structure_info* s = exer_structure_of(type);
        if (!s) return EXER_FI_NONE;
        bool nil = exer_carries(type, INSTRUCTION_USE_NIL);
        for (int32_t i = 0; i < s->field_count; ++i) {
            const gen_field& f = s->fields[i];
            if (exer_type_excluded(f.type) || is_attribute_field(f)) continue;
            if (nil && !(f.flags & GEN_FIELD_OPTIONAL)) continue;
            if (!simple_category(exer_kind_category(f.type->kind))) return EXER_FI_NONE;
            return exer_fi_class(f.type, false);
        }
        return EXER_FI_NONE;
    }
    case EXER_CAT_CHOICE: {
        if (!exer_carries(type, INSTRUCTION_USE_UNION)) return EXER_FI_NONE;
        structure_info* s = exer_structure_of(type);
        int32_t common = -1;
        for (int32_t i = 0; s && i < s->field_count; ++i) {
            if (exer_type_excluded(s->fields[i].type)) continue;
            common = combine_fi(common, exer_fi_class(s->fields[i].type, false));
        }
        return common;
    }
    case EXER_CAT_SEQUENCE_OF:
    case EXER_CAT_SET_OF:
        if (exer_carries(type, INSTRUCTION_LIST) && exer_element_of(type)) return exer_fi_class(exer_element_of(type), true);
        return EXER_FI_NONE;
    default:
        return EXER_FI_NONE;
    }
}

void exer_fi_flags(exer_type_record* record, const gen_type* type) {
    uint32_t fi = static_cast<uint32_t>(exer_fi_class(type, false)) & 0xF;
    record->property_flags |= fi << EXER_FI_CLASS_SHIFT;
    bool untagged = exer_carries(type, INSTRUCTION_UNTAGGED);
    bool handle = false;
    int32_t c = exer_kind_category(type->kind);
    if (c == EXER_CAT_SEQUENCE && !exer_instruction_set(type)) handle = true;
    else if (c == EXER_CAT_SEQUENCE && !exer_carries(type, INSTRUCTION_USE_QNAME) && !untagged) handle = true;
    else if (c == EXER_CAT_CHOICE &&
             (exer_carries(type, INSTRUCTION_USE_TYPE) || exer_carries(type, INSTRUCTION_USE_UNION)) && !untagged)
        handle = true;
    else if (exer_carries(type, INSTRUCTION_ANY_ELEMENT) && !untagged) handle = true;
    if (handle) record->property_flags |= FI_HANDLE_ATTR_IN_DECODER;
}

bool exer_summary_has_root_table() {
    return (exer_summary.flags & EXER_SUMMARY_ROOT_TABLE) != 0;
}

bool exer_decoder_needs_copies() {
    if (!flag_on(flag::exer) || flag_on(flag::encodeonly)) return false;
    xer_pool* pool = exer_pools.type_records;
    if (!pool) return false;
    pool_rewind(pool);
    for (void* r = pool_next(pool); r; r = pool_next(pool)) {
        auto* record = static_cast<exer_type_record*>(r);
        gen_type* type = record->type;
        if (!type || !exer_carries(type, INSTRUCTION_DEFAULT_FOR_EMPTY)) continue;
        int32_t c = exer_kind_category(type->kind);
        if (c == EXER_CAT_SEQUENCE || c == EXER_CAT_SET || c == EXER_CAT_CHOICE || c == EXER_CAT_SEQUENCE_OF ||
            c == EXER_CAT_SET_OF)
            return true;
        if (c == EXER_CAT_CONTENTS && record->value_texts && record->value_texts->default_value) {
            gen_type* contained = exer_contained_of(type);
            if (contained && contained->info && contained->info->assigned_name == nullptr) return true;
        }
    }
    return false;
}

const char* exer_instruction_name(const exer_type_record* record) {
    if (!record || !record->type) return nullptr;
    if (exer_carries(record->type, INSTRUCTION_USE_NIL)) return nullptr;
    return (record->property_flags & EXER_USE_TYPENAME) ? record->name : nullptr;
}

const char* exer_value_name(const exer_type_record* record, const num_value* number) {
    if (!record || record->content_kind != EXER_CONTENT_NAMED_VALUES || !record->content_table) return nullptr;
    const auto* content = static_cast<const exer_simple_content*>(record->content_table);
    for (uint32_t i = 0; i < content->table.count; ++i)
        if (num_equal(content->table.values[i].number, number)) return content->table.values[i].name;
    return nullptr;
}

bool exer_is_attribute(const gen_type* type) {
    return type && exer_carries(type, INSTRUCTION_ATTRIBUTE);
}

gen_value* exer_default_value_of(const exer_value_texts* texts) {
    if (!texts) return nullptr;
    if (texts->default_value) return texts->default_value;
    return texts->default_slot ? *texts->default_slot : nullptr;
}

void exer_mark_default_values() {
    xer_pool* pool = exer_pools.value_texts;
    if (!pool) return;
    pool_rewind(pool);
    for (void* r = pool_next(pool); r; r = pool_next(pool)) {
        auto* texts = static_cast<exer_value_texts*>(r);
        if (gen_value* value = exer_default_value_of(texts)) value->flags |= VALUE_MARKED_USED;
    }
}

void exer_walk_type_records(codegen_model* model, void (*visit)(gen_type* type, const exer_type_record* record)) {
    if (!model || !model->types) return;
    for (int32_t i = 0; i < model->types->count; ++i) {
        auto* type = static_cast<gen_type*>(model->types->slots[i]);
        if (!type) continue;
        if (type->kind == GK_SKIPPED) {
            exer_type_record placeholder{};
            placeholder.content_kind = EXER_CONTENT_NONE;
            placeholder.type = type;
            visit(type, &placeholder);
            continue;
        }
        auto* record = static_cast<exer_type_record*>(type->exer_record);
        if (!record) exer_internal_error(EXER_FILE_CODE, CHECK_TYPE_WITHOUT_RECORD);
        if (record->index != i) exer_internal_error(EXER_FILE_CODE, CHECK_RECORD_INDEX);
        visit(type, record);
    }
}
