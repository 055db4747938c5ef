// XML names, namespaces, named values, wildcard lists and value texts of generated
// types as their final encoding instructions decide them.
#include "compiler/encoding/xml_name_rules.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/encoding/exer_classify.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "compiler/encoding/exer_instructions.h"
#include "compiler/encoding/instruction_model.h"
#include "compiler/encoding/xer_pool.h"
#include "compiler/encoding/use_union_overlap.h"
#include "compiler/encoding/xml_names.h"

const char* exer_current_identifier = nullptr;

namespace {

enum : int32_t {
    CHECK_SECOND_NAME_ITEM = 103101,
    CHECK_NAMESPACE_WITHOUT_DEFINITION = 103102,
    CHECK_WILDCARD_WITHOUT_INSTRUCTION = 103103,
    CHECK_USE_ORDER_SHAPE = 103104,
    CHECK_USE_ORDER_ITEM = 103105,
};

// NAMESPACE definitions already entered in the namespace table, with their entries.
std::vector<std::pair<const namespace_spec*, exer_namespace_entry*>> namespace_cache;

// The first field of a structured type that is not excluded and carries the kind, or -1.
int32_t first_field_with(const gen_type* type, uint32_t kind) {
    auto* s = static_cast<structure_info*>(type->detail);
    if (!s) return -1;
    for (int32_t i = 0; i < s->field_count; ++i) {
        const gen_type* t = s->fields[i].type;
        if (!exer_type_excluded(t) && exer_carries(t, kind)) return i;
    }
    return -1;
}

// The text of a URI cell's value (none for ABSENT).
const char* uri_text(const uri_cell* cell) {
    if (cell->absent || !cell->uri) return nullptr;
    return exer_intern(xer_string_text(cell->uri).c_str());
}

// True when the list names the URI (none: the absent namespace).
bool list_names(const uri_cell* list, const char* uri) {
    for (const uri_cell* c = list; c; c = c->next) {
        const char* t = uri_text(c);
        if ((!t && !uri) || (t && uri && std::strcmp(t, uri) == 0)) return true;
    }
    return false;
}

// True when the field is a live component: its type is generated.
bool live_field(const gen_field& f) {
    return !exer_type_excluded(f.type);
}

// True when the component is not an element of the content: an attribute, or a
// component that is not encoded.
bool outside_content(const gen_field& f) {
    return exer_carries(f.type, INSTRUCTION_ATTRIBUTE) || exer_carries(f.type, INSTRUCTION_ANY_ATTRIBUTES) ||
           (f.type->node && (f.type->node->flags & TYPE_FLAG_NOT_ENCODED));
}

// The USE-ORDER table of a type carrying USE-ORDER, or none when its order is the
// natural one.
exer_use_order_table* use_order_table(const gen_type* type) {
    auto* s = static_cast<structure_info*>(type->detail);
    if (!s) exer_internal_error(EXER_FILE_CODE, CHECK_USE_ORDER_SHAPE);
    int32_t order_index = exer_carries(type, INSTRUCTION_EMBED_VALUES) ? 1 : 0;
    int32_t seen = -1;
    int32_t order_position = -1;
    for (int32_t i = 0; i < s->field_count; ++i) {
        if (!live_field(s->fields[i])) continue;
        if (++seen == order_index) {
            order_position = i;
            break;
        }
    }
    if (order_position < 0) exer_internal_error(EXER_FILE_CODE, CHECK_USE_ORDER_SHAPE);
    const gen_type* list = s->fields[order_position].type;
    const gen_type* enumeration =
        kind_is_list(list->kind) ? static_cast<const gen_type*>(list->detail) : nullptr;
    if (!enumeration || exer_kind_category(enumeration->kind) != EXER_CAT_ENUMERATED)
        exer_internal_error(EXER_FILE_CODE, CHECK_USE_ORDER_SHAPE);
    auto* items = static_cast<const named_item_table*>(enumeration->detail);
    // The unordered number: the smallest integer >= 0 that no enumeration item has.
    int32_t unordered = 0;
    for (bool taken = true; taken; ) {
        taken = false;
        for (uint16_t k = 0; items && k < items->count; ++k)
            if (num_equal(&items->items[k].value, num_from_int64_tmp(unordered))) taken = true;
        if (taken) ++unordered;
    }
    // The components that the list orders: those after the USE-ORDER component, or
    // those of the nil component's SEQUENCE.
    const structure_info* ordered = s;
    int32_t first = order_position + 1;
    if (exer_carries(type, INSTRUCTION_USE_NIL)) {
        const gen_type* nil = nullptr;
        for (int32_t i = first; i < s->field_count && !nil; ++i)
            if (live_field(s->fields[i]) && (s->fields[i].flags & GEN_FIELD_OPTIONAL) && !outside_content(s->fields[i]))
                nil = s->fields[i].type;
        if (!nil || exer_kind_category(nil->kind) != EXER_CAT_SEQUENCE || !nil->detail)
            exer_internal_error(EXER_FILE_CODE, CHECK_USE_ORDER_SHAPE);
        ordered = static_cast<const structure_info*>(nil->detail);
        first = 0;
    }
    std::vector<int32_t> numbers;
    bool natural = true;
    int32_t expected = 0;
    for (int32_t i = first; i < ordered->field_count; ++i) {
        const gen_field& f = ordered->fields[i];
        if (!live_field(f)) continue;
        if (outside_content(f)) {
            numbers.push_back(unordered);
            natural = false;
            continue;
        }
        int32_t number = -1;
        for (uint16_t k = 0; items && k < items->count && number < 0; ++k)
            if (f.name && items->items[k].name && std::strcmp(f.name, items->items[k].name) == 0)
                number = num_low32(&items->items[k].value);
        if (number < 0) exer_internal_error(EXER_FILE_CODE, CHECK_USE_ORDER_ITEM);
        if (number != expected++) natural = false;
        numbers.push_back(number);
    }
    if (natural || numbers.empty()) return nullptr;
    auto* run = static_cast<exer_position_entry*>(
        pool_alloc_checked(exer_pools.use_order_entries, static_cast<int32_t>(numbers.size())));
    for (size_t i = 0; i < numbers.size(); ++i) run[i].number = numbers[i];
    auto* entries = static_cast<exer_position_entry*>(
        pool_commit(exer_pools.use_order_entries, run, static_cast<int32_t>(numbers.size())));
    auto* table = static_cast<exer_use_order_table*>(pool_alloc_checked(exer_pools.use_order_tables, 1));
    table->count = static_cast<uint16_t>(numbers.size());
    table->position = static_cast<uint16_t>(order_position);
    table->unordered = unordered;
    table->entries = entries;
    return static_cast<exer_use_order_table*>(pool_commit(exer_pools.use_order_tables, table, 1));
}

// The type-identification table of a USE-TYPE or USE-UNION type: the generated positions
// of its live components, when one of them differs from the component's place among the
// live components; else none.
exer_position_list* type_identification_table(const gen_type* type) {
    auto* s = static_cast<structure_info*>(type->detail);
    if (!s) return nullptr;
    std::vector<int32_t> positions;
    bool differs = false;
    for (int32_t i = 0; i < s->field_count; ++i) {
        if (!live_field(s->fields[i])) continue;
        if (i != static_cast<int32_t>(positions.size())) differs = true;
        positions.push_back(i);
    }
    if (!differs) return nullptr;
    exer_position_entry* entries = exer_position_run(positions.data(), static_cast<uint32_t>(positions.size()));
    auto* list = static_cast<exer_position_list*>(pool_alloc_checked(exer_pools.position_lists, 1));
    list->entries = entries;
    list->count = static_cast<uint32_t>(positions.size());
    return static_cast<exer_position_list*>(pool_commit(exer_pools.position_lists, list, 1));
}

} // namespace

namespace {

// A position list of the given positions, pooled (none for an empty list).
exer_position_list* position_list_of(const std::vector<int32_t>& positions) {
    if (positions.empty()) return nullptr;
    exer_position_entry* entries = exer_position_run(positions.data(), static_cast<uint32_t>(positions.size()));
    auto* list = static_cast<exer_position_list*>(pool_alloc_checked(exer_pools.position_lists, 1));
    list->entries = entries;
    list->count = static_cast<uint32_t>(positions.size());
    return static_cast<exer_position_list*>(pool_commit(exer_pools.position_lists, list, 1));
}

// The type-identification and USE-UNION positions of one USE-TYPE or USE-UNION CHOICE whose
// alternatives the control-table builder has put into canonical tag order: each field keeps
// its declaration position (`number`), so every position the analysis gave is moved to the
// field's place now. The record gets value texts of its own (value texts are shared by the
// types whose texts were equal, and their fields may have moved differently).
void follow_field_order(exer_type_record* record) {
    gen_type* type = record->type;
    auto* s = type ? static_cast<structure_info*>(type->detail) : nullptr;
    if (!s || !s->fields || !(s->flags & STRUCTURE_REORDERED)) return;
    auto place_of = [&](int32_t declared) {
        for (int32_t k = 0; k < s->field_count; ++k)
            if (s->fields[k].number == declared) return k;
        return declared;
    };
    // The live alternatives in declaration order, by their places now.
    std::vector<std::pair<int32_t, int32_t>> live; // declaration position, place
    for (int32_t k = 0; k < s->field_count; ++k)
        if (live_field(s->fields[k])) live.emplace_back(s->fields[k].number, k);
    std::sort(live.begin(), live.end());
    std::vector<int32_t> identification;
    bool differs = false;
    for (size_t i = 0; i < live.size(); ++i) {
        if (live[i].second != static_cast<int32_t>(i)) differs = true;
        identification.push_back(live[i].second);
    }
    exer_value_texts* old = record->value_texts;
    auto* texts = static_cast<exer_value_texts*>(pool_alloc_checked(exer_pools.value_texts, 1));
    if (old) {
        int32_t index = texts->index;
        *texts = *old;
        texts->index = index;
    } else {
        texts->nil_position = EXER_NO_POSITION;
        texts->any_attributes_position = EXER_NO_POSITION;
    }
    texts->type_identification = differs ? position_list_of(identification) : nullptr;
    if (differs) record->property_flags |= EXER_HAS_FIELD_ORDER;
    else record->property_flags &= ~EXER_HAS_FIELD_ORDER;
    if (texts->variant == EXER_TEXTS_USE_UNION && texts->variant_table) {
        auto* table = static_cast<const exer_use_union_table*>(texts->variant_table);
        std::vector<int32_t> moved;
        for (uint32_t i = 0; i < table->count; ++i) moved.push_back(place_of(table->entries[i].number));
        exer_position_entry* entries = exer_position_run(moved.data(), static_cast<uint32_t>(moved.size()));
        auto* copy = static_cast<exer_use_union_table*>(pool_alloc_checked(exer_pools.use_union_tables, 1));
        copy->count = table->count;
        copy->entries = entries;
        texts->variant_table = pool_commit(exer_pools.use_union_tables, copy, 1);
    }
    record->value_texts = static_cast<exer_value_texts*>(pool_commit(exer_pools.value_texts, texts, 1));
}

} // namespace

void exer_follow_field_order() {
    xer_pool* pool = exer_pools.type_records;
    if (!pool) return;
    std::vector<exer_type_record*> records;
    pool_rewind(pool);
    for (void* r = pool_next(pool); r; r = pool_next(pool)) records.push_back(static_cast<exer_type_record*>(r));
    for (exer_type_record* record : records)
        if (record->type && record->type->kind == GK_CHOICE &&
            (record->instruction_flags & (EXER_USE_TYPE | EXER_USE_UNION)))
            follow_field_order(record);
}

exer_position_entry* exer_position_run(const int32_t* positions, uint32_t count) {
    auto* run = static_cast<exer_position_entry*>(pool_alloc_checked(exer_pools.position_entries, static_cast<int32_t>(count)));
    for (uint32_t i = 0; i < count; ++i) run[i].number = positions[i];
    return static_cast<exer_position_entry*>(pool_commit(exer_pools.position_entries, run, static_cast<int32_t>(count)));
}

void xml_name_rules_reset() {
    namespace_cache.clear();
    exer_current_identifier = nullptr;
}

char* xml_name_value_text(const value_node* value) {
    if (!value) return nullptr;
    return dupstr(xer_string_text(value).c_str());
}

bool xml_name_is_empty(const value_node* value) {
    return value && xer_string_text(value).empty();
}

const char* exer_apply_name(const instruction_set* set, const char* name, bool by_target) {
    if (!set || !name) return name;
    const encoding_instruction* chosen = nullptr;
    // The NAME items first, then (by target) the TEXT items; at most one may apply.
    for (uint32_t kind : {uint32_t{INSTRUCTION_NAME}, uint32_t{INSTRUCTION_TEXT}}) {
        if (kind == INSTRUCTION_TEXT && !by_target) break;
        if (!set_has(set, kind)) continue;
        for (const instruction_item* item = set->items; item; item = item->next) {
            const encoding_instruction* i = item->instruction;
            if (!i || i->kind != kind) continue;
            bool applies = !by_target && !item->qualifiers;
            for (const name_cell* q = by_target ? item->qualifiers : nullptr; q && !applies; q = q->next)
                applies = std::strcmp(atom_text(q->name), name) == 0;
            if (!applies) continue;
            // A TEXT instruction that gives neither a value nor AS is ignored.
            if (kind == INSTRUCTION_TEXT && !instruction_text_has_as(i) && !instruction_new_name(i)) continue;
            if (chosen) exer_internal_error(EXER_FILE_CODE, CHECK_SECOND_NAME_ITEM);
            chosen = i;
        }
    }
    if (!chosen) return name;
    if (value_node* text = instruction_new_name(chosen)) return exer_intern(xml_name_value_text(text));
    return exer_intern(exer_convert_name(name, instruction_new_name_keyword(chosen)));
}

namespace {

// The type reference that a type node stands for when its own type information names none:
// below tags and encoding prefixes (which do not change an XML name), a reference gives its
// name. A record made for an encoding-prefixed use of a reference ("SEQUENCE OF Colour", the
// reference given a TEXT instruction) is named by that reference. Null when there is none.
const char* referenced_name(const type_node* node) {
    for (int hops = 0; node && hops < 64; ++hops) {
        if (node->form == FORM_REFERENCE) return node->payload[0].name ? atom_text(node->payload[0].name) : nullptr;
        if (node->form == FORM_TAGGED) node = node->payload[1].type;
        else if (node->form == FORM_ENCODING_PREFIXED) node = node->payload[4].type;
        else return nullptr;
    }
    return nullptr;
}

} // namespace

// The name of the contained type that a contents constraint's generated copy stands for:
// the checks wrap the contained type in a constrained node (which carries the directives
// given to it) and register that node under a generated name, which names no XML element.
// The copy is named by the contained type: its reference, or none ("") for a built-in
// type, which the run-time names by its built-in name. Null for any other type.
const char* exer_contained_copy_name(const gen_type* type) {
    const type_info* info = type->info;
    if (!info || !(info->check_flags & TYPE_CHECK_GENERATED) || !(info->relation_word & TYPE_RELATION_CONTAINED))
        return nullptr;
    const type_node* node = type->node;
    if (!node || node->form != FORM_REFERENCE) return nullptr;
    const type_node* wrapper = node->payload[1].type;
    if (!wrapper || wrapper->form != FORM_CONSTRAINED) return nullptr;
    const char* name = referenced_name(wrapper->payload[1].type);
    return name ? name : "";
}

const char* exer_type_xml_name(const gen_type* type, const instruction_set* set, bool use_identifier) {
    bool has_name = encinstr_find_active(set, nullptr, INSTRUCTION_NAME) != nullptr;
    // The code generator registers an inner type without identifier under the text that its
    // messages name it by ("the Type specified in SEQUENCE OF Type"); such a text names no XML
    // element, so the type is named as one without identifier.
    bool identifier = exer_current_identifier && *exer_current_identifier &&
                      !std::strpbrk(exer_current_identifier, " \t");
    if (identifier && (has_name || use_identifier)) return exer_apply_name(set, exer_current_identifier, false);
    const char* base;
    switch (type->kind) {
    case GK_CLASS:
    case GK_TYPE_FIELD_SETTING:
    case GK_VALUE_SET:
    case GK_OPEN_TYPE_DEFER:
    case GK_OPEN_TYPE_OBJHANDLE:
        base = "fake";
        break;
    default: {
        base = exer_contained_copy_name(type);
        type_info* named = !base && type->info ? find_named_type_info(type->info) : nullptr;
        if (!base) base = named && named->assigned_name ? named->assigned_name : nullptr;
        if (!base) base = referenced_name(type->node);
        if (!base) base = "";
        break;
    }
    }
    return exer_apply_name(set, base, false);
}

exer_namespace_entry* exer_type_namespace(const gen_type* type) {
    instruction_set* set = exer_instruction_set(type);
    instruction_item* item = encinstr_find_active(set, nullptr, INSTRUCTION_NAMESPACE);
    if (!item) return nullptr;
    namespace_spec* spec = instruction_namespace(item->instruction);
    if (!spec) exer_internal_error(EXER_FILE_CODE, CHECK_NAMESPACE_WITHOUT_DEFINITION);
    for (auto& cached : namespace_cache)
        if (cached.first == spec) return cached.second;
    const namespace_spec* defining = spec->registered ? spec->registered : spec;
    std::string uri = xer_string_text(defining->uri);
    std::string prefix = defining->prefix ? xer_string_text(defining->prefix) : std::string();
    std::string given = spec->prefix ? xer_string_text(spec->prefix) : std::string();
    exer_namespace_entry* entry =
        exer_namespace_entry_for(defining->prefix ? prefix.c_str() : nullptr, spec->prefix ? given.c_str() : nullptr,
                                 uri.c_str(), 0, item->instruction->line);
    namespace_cache.emplace_back(spec, entry);
    return entry;
}

namespace {

// Whether a named number of an INTEGER held in a C integer fits that integer (`size` bytes,
// unsigned for kind 55). One too large gets C0255W and no entry: saturated to the integer's
// limit it would give a value of the type the name of a number it does not hold. A negative
// one of an unsigned integer (chosen because no value of the type is negative) names no value
// and has no entry either, without a message.
bool named_number_fits(const gen_type* type, const num_value* number) {
    if (type->kind != GK_INTEGER && type->kind != GK_INTEGER_UNSIGNED) return true;
    int size = type->int_size;
    if (size < 1 || size > 8) return true;
    bool is_unsigned = type->kind == GK_INTEGER_UNSIGNED;
    if (is_unsigned && number->sign) return false;
    if (num_byte_size(number, is_unsigned) <= size) return true;
    num_value copy = *number;
    copy.overflow = 0;
    num_fit_tmp(&copy, size, 0, type->line, is_unsigned);
    return false;
}

} // namespace

exer_simple_content* exer_named_values(const gen_type* type) {
    instruction_set* set = exer_instruction_set(type);
    std::vector<exer_named_input> values;
    uint32_t numbers_kind = EXER_NUMBERS_PLAIN;
    int32_t category = exer_kind_category(type->kind);
    if (category == EXER_CAT_BOOLEAN) {
        const exer_named_input* b = exer_boolean_names();
        values.assign(b, b + 2);
    } else {
        auto* table = static_cast<named_item_table*>(type->detail);
        if (!table || table->marker != -1 || table->count == 0) return nullptr;
        for (uint16_t i = 0; i < table->count; ++i)
            if (named_number_fits(type, &table->items[i].value))
                values.push_back({table->items[i].name, num_copy(&table->items[i].value)});
        if (values.empty()) return nullptr;
        if (category == EXER_CAT_ENUMERATED) numbers_kind = EXER_NUMBERS_ENUMERATED;
        else if (category == EXER_CAT_INTEGER && type->info && (type->info->directives[0] & DIR1_LONGLONG))
            numbers_kind = EXER_NUMBERS_WIDE_INTEGER;
    }
    for (auto& v : values) v.name = exer_apply_name(set, v.name, true);
    std::vector<exer_name_item> names(values.size());
    exer_named_value_table table =
        exer_named_value_table_build(values.data(), static_cast<uint32_t>(values.size()), numbers_kind, names.data());
    auto* content = static_cast<exer_simple_content*>(pool_alloc_checked(exer_pools.simple_content, 1));
    content->table = table;
    content->lookup = exer_name_lookup_build(nullptr, names.data(), static_cast<uint32_t>(names.size()), true);
    for (const auto& n : names) {
        uint32_t length = static_cast<uint32_t>(std::strlen(n.name));
        if (length > content->longest_name) content->longest_name = length;
    }
    return static_cast<exer_simple_content*>(pool_commit(exer_pools.simple_content, content, 1));
}

exer_wildcard_list* exer_wildcard_list_of(const gen_type* type) {
    instruction_set* set = exer_instruction_set(type);
    uint32_t kind = set_has(set, INSTRUCTION_ANY_ELEMENT) ? INSTRUCTION_ANY_ELEMENT : INSTRUCTION_ANY_ATTRIBUTES;
    encoding_instruction* instruction = xer_instruction_value(set, kind);
    if (!instruction) exer_internal_error(EXER_FILE_CODE, CHECK_WILDCARD_WITHOUT_INSTRUCTION);
    wildcard_restriction* restriction = instruction_wildcard(instruction);
    if (!restriction) return nullptr;
    const uri_cell* list = restriction->from ? restriction->from : restriction->except;
    std::vector<exer_name_item> names;
    for (const uri_cell* c = list; c; c = c->next) {
        const char* uri = uri_text(c);
        if (uri) exer_namespace_entry_for(nullptr, nullptr, uri, EXER_NS_PROVISIONAL | EXER_NS_FIXED, instruction->line);
        names.push_back({uri, static_cast<uint16_t>(names.size())});
    }
    if (names.empty()) return nullptr;
    auto* w = static_cast<exer_wildcard_list*>(pool_alloc_checked(exer_pools.wildcard_lists, 1));
    w->except = restriction->except ? 1 : 0;
    w->lookup = exer_name_lookup_build(nullptr, names.data(), static_cast<uint32_t>(names.size()), false);
    return static_cast<exer_wildcard_list*>(pool_commit(exer_pools.wildcard_lists, w, 1));
}

bool exer_wildcard_is_safe(const uri_cell* from, const uri_cell* except, bool absent_namespace_used) {
    xer_pool* pool = exer_pools.namespaces;
    if (from) {
        if (absent_namespace_used && list_names(from, nullptr)) return false;
        pool_rewind(pool);
        for (void* r = pool_next(pool); r; r = pool_next(pool)) {
            auto* e = static_cast<exer_namespace_entry*>(r);
            if (!(e->flags & EXER_NS_PROVISIONAL) && e->uri && list_names(from, e->uri)) return false;
        }
        return true;
    }
    if (absent_namespace_used && !list_names(except, nullptr)) return false;
    pool_rewind(pool);
    for (void* r = pool_next(pool); r; r = pool_next(pool)) {
        auto* e = static_cast<exer_namespace_entry*>(r);
        if (!(e->flags & EXER_NS_PROVISIONAL) && e->uri && !list_names(except, e->uri)) return false;
    }
    return true;
}

exer_value_texts* exer_value_texts_of(gen_type* type, exer_type_record* record) {
    instruction_set* set = exer_instruction_set(type);
    auto* texts = static_cast<exer_value_texts*>(pool_alloc_checked(exer_pools.value_texts, 1));
    texts->nil_position = EXER_NO_POSITION;
    texts->any_attributes_position = EXER_NO_POSITION;
    bool any = false;
    for (instruction_item* item = encinstr_find_active(set, nullptr, INSTRUCTION_PI_OR_COMMENT); item;
         item = encinstr_find_active(set, item, INSTRUCTION_PI_OR_COMMENT)) {
        static const int slot_of_position[4] = {EXER_PI_BEFORE_TAG, EXER_PI_AFTER_TAG, EXER_PI_BEFORE_VALUE,
                                                EXER_PI_AFTER_VALUE};
        uint32_t position = instruction_pi_position(item->instruction);
        if (position > 3) continue;
        texts->pi_texts[slot_of_position[position]] = xml_name_value_text(instruction_pi_text(item->instruction));
        any = true;
    }
    xer_pool* defaults = exer_pools.default_registry;
    if (defaults) {
        pool_rewind(defaults);
        for (void* r = pool_next(defaults); r; r = pool_next(defaults)) {
            auto* entry = static_cast<exer_default_entry*>(r);
            if (entry->owner == type && (entry->value || entry->value_slot)) {
                texts->default_value = entry->value;
                texts->default_slot = entry->value_slot;
                texts->default_owner = entry->owner;
                any = true;
            }
        }
    }
    int32_t category = exer_category(type);
    if (category == EXER_CAT_SEQUENCE || category == EXER_CAT_SET) {
        if (set_has(set, INSTRUCTION_USE_NIL)) {
            auto* s = static_cast<structure_info*>(type->detail);
            for (int32_t i = 0; s && i < s->field_count; ++i) {
                const gen_field& f = s->fields[i];
                if ((f.flags & GEN_FIELD_OPTIONAL) && f.type && !exer_carries(f.type, INSTRUCTION_ATTRIBUTE)) {
                    texts->nil_position = static_cast<uint16_t>(i);
                    any = true;
                    break;
                }
            }
        }
        int32_t any_attributes = first_field_with(type, INSTRUCTION_ANY_ATTRIBUTES);
        if (any_attributes >= 0) {
            texts->any_attributes_position = static_cast<uint16_t>(any_attributes);
            any = true;
        }
    }
    if (set_has(set, INSTRUCTION_USE_ORDER)) {
        if (exer_use_order_table* table = use_order_table(type)) {
            texts->variant = EXER_TEXTS_USE_ORDER;
            texts->variant_table = table;
            any = true;
        }
    } else if (set_has(set, INSTRUCTION_USE_UNION)) {
        if (exer_use_union_table* table = exer_union_table(type)) {
            texts->variant = EXER_TEXTS_USE_UNION;
            texts->variant_table = table;
            any = true;
        }
    }
    if (set_has(set, INSTRUCTION_USE_TYPE) || set_has(set, INSTRUCTION_USE_UNION)) {
        if (exer_position_list* positions = type_identification_table(type)) {
            texts->type_identification = positions;
            record->property_flags |= EXER_HAS_FIELD_ORDER;
            any = true;
        }
    }
    uint32_t word2 = type->info ? type->info->directives[1] : 0;
    if (set_has(set, INSTRUCTION_ANY_ELEMENT) && (word2 & DIR2_SELF_COMPLETE_WILDCARD))
        record->property_flags |= EXER_SELF_COMPLETE_WILDCARD;
    if (set_has(set, INSTRUCTION_USE_TYPE) && (type->flags & GEN_TYPE_EXTENSIBLE) && (word2 & DIR2_EXTENSIBLE_USE_TYPE))
        record->property_flags |= EXER_EXTENSIBLE_USE_TYPE;
    if (exer_kind_category(type->kind) == EXER_CAT_BOOLEAN && (word2 & DIR2_EXER_NUMERIC_BOOLEAN))
        record->property_flags |= EXER_NUMERIC_BOOLEAN;
    if (!any) {
        pool_commit(exer_pools.value_texts, texts, 0);
        return nullptr;
    }
    return static_cast<exer_value_texts*>(pool_commit(exer_pools.value_texts, texts, 1));
}
