// The E-XER instruction tables: the flattening of the E-XER analysis's records into the
// converted arrays of ctable_exer.h and the instruction record that the init routine hands
// to the E-XER codecs.
//
// The flattening runs in three passes so that no reference depends on the order in which
// pools are converted: the analysis's pool walks and the content tables of the types collect
// the source records of each pool (in index order), then every array is allocated, then
// every record is converted, references becoming the addresses of converted elements.
#include "compiler/outputs/ctable_exer.h"
#include "compiler/outputs/ctable_values_internal.h"

#include <cstring>
#include <string_view>

#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/generated_model.h"
#include "compiler/encoding/exer_analysis.h"
#include "compiler/encoding/exer_classify.h"
#include "compiler/encoding/exer_content_model.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "compiler/encoding/exer_records.h"
#include "compiler/encoding/use_union_overlap.h"
#include "compiler/encoding/xer_pool.h"
#include "compiler/outputs/ctable_builder.h"

namespace {

// File code and lines of the flattening's internal errors.
constexpr char FLATTEN_FILE_CODE[] = "0003";
enum : int32_t {
    LINE_POOL_WITHOUT_HOOK = 136,
    LINE_POOL_WITHOUT_ARRAY = 137,
    LINE_RECORD_OUTSIDE_POOL = 138,
    LINE_TYPE_CONTENT_FORM = 336,
    LINE_LOOKUP_FORM = 360,
    LINE_TEXTS_VARIANT = 387,
    LINE_SIMPLE_RANGE_FORM = 420,
    LINE_NAMED_WITHOUT_TEXT = 452,
    LINE_NAMES_FORM = 485,
};

exer_flat_pool pools[EXER_FLAT_POOL_COUNT + 1]; // 1-25; 0 unused

// The text copies: contents -> copy (the key views the copy, which lives in the heap).
std::unordered_map<std::string_view, const char*> text_copies;

// The converted element of a source record in pool `number`.
const void* ref(int number, const void* source) {
    return exer_flat_reference(&pools[number], source);
}

// The in-place form of a name lookup.
exer_flat_lookup lookup_pair(const exer_name_lookup* lookup) {
    exer_flat_lookup pair{};
    if (!lookup) return pair;
    pair.form = uint16_t(lookup->form);
    switch (lookup->form) {
    case EXER_LOOKUP_SINGLE:
        pair.table = ref(FLAT_LOOKUP_ENTRIES, lookup->table);
        break;
    case EXER_LOOKUP_LINEAR:
        pair.table = ref(FLAT_LOOKUP_LISTS, lookup->table);
        break;
    case EXER_LOOKUP_HASHED:
        pair.table = ref(FLAT_HASH_TABLES, lookup->table);
        break;
    default:
        exer_internal_error(FLATTEN_FILE_CODE, LINE_LOOKUP_FORM);
    }
    return pair;
}

// The index of a namespace entry in pool 2, 65535 for none.
uint16_t namespace_index(const exer_namespace_entry* entry) {
    if (!entry) return 0xFFFF;
    const exer_flat_pool& p = pools[FLAT_NAMESPACES];
    auto found = p.index_of.find(entry);
    if (found == p.index_of.end()) exer_internal_error(FLATTEN_FILE_CODE, LINE_RECORD_OUTSIDE_POOL);
    return uint16_t(found->second);
}

// The content part in its three-word form.
exer_flat_part part_triple(const exer_content_part* part) {
    exer_flat_part out{};
    if (!part) return out;
    out.flags = part->flags;
    out.names = ref(FLAT_CONTENT_NAMES, part->names);
    out.position = part->no_tags_position;
    return out;
}

// ---------------------------------------------------------------------------------------
// Converters, one per pool (source record -> converted element).

void convert_type(const void* s, void* o) {
    const auto* r = static_cast<const exer_type_record*>(s);
    auto* out = static_cast<exer_flat_type*>(o);
    out->instructions = r->instruction_flags;
    out->properties = r->property_flags;
    out->name = exer_flat_text(r->name);
    out->namespace_index = namespace_index(r->ns);
    switch (r->content_kind) {
    case 0: // a record that the analysis never reached holds no content
    case EXER_CONTENT_NONE:
        break;
    case EXER_CONTENT_NAMED_VALUES:
        out->content = ref(FLAT_SIMPLE_CONTENT, r->content_table);
        break;
    case EXER_CONTENT_ALTERNATIVES:
        out->content = ref(FLAT_CONTENT_PARTS, static_cast<const exer_content_record*>(r->content_table)->elements);
        break;
    case EXER_CONTENT_SEQUENCE:
        out->content = ref(FLAT_SEQUENCE_CONTENT, r->content_table);
        break;
    case EXER_CONTENT_SET:
        out->content = ref(FLAT_SET_CONTENT, r->content_table);
        break;
    case EXER_CONTENT_WILDCARD:
        out->content = ref(FLAT_WILDCARDS, r->content_table);
        break;
    default:
        exer_internal_error(FLATTEN_FILE_CODE, LINE_TYPE_CONTENT_FORM);
    }
    out->texts = ref(FLAT_VALUE_TEXTS, r->value_texts);
}

// The element of a type slot without E-XER record (the placeholder): no content, no namespace.
void convert_empty_type(const void*, void* o) {
    static_cast<exer_flat_type*>(o)->namespace_index = 0xFFFF;
}

// A namespace entry: flags, URI and prefix.
void convert_namespace(const void* s, void* o) {
    const auto* e = static_cast<const exer_namespace_entry*>(s);
    auto* out = static_cast<exer_flat_namespace*>(o);
    out->flags = e->flags;
    out->uri = exer_flat_text(e->uri);
    out->prefix = exer_flat_text(e->prefix);
}

// A name lookup record: its form and table.
void convert_lookup(const void* s, void* o) {
    *static_cast<exer_flat_lookup*>(o) = lookup_pair(static_cast<const exer_name_lookup*>(s));
}

// A lookup entry: name and value.
void convert_lookup_entry(const void* s, void* o) {
    const auto* e = static_cast<const exer_lookup_entry*>(s);
    auto* out = static_cast<exer_flat_entry*>(o);
    out->name = exer_flat_text(e->name);
    out->value = e->value;
}

// A linear lookup list: count and first entry.
void convert_lookup_list(const void* s, void* o) {
    const auto* l = static_cast<const exer_lookup_list*>(s);
    auto* out = static_cast<exer_flat_list*>(o);
    out->count = l->count;
    out->entries = ref(FLAT_LOOKUP_ENTRIES, l->entries);
}

// A hashed lookup: slots, seed and slot count.
void convert_hash_table(const void* s, void* o) {
    const auto* h = static_cast<const exer_hash_table*>(s);
    auto* out = static_cast<exer_flat_hash_table*>(o);
    out->slots = ref(FLAT_HASH_SLOTS, h->slots);
    out->seed = h->seed;
    out->slot_count = h->slot_count;
}

// A hash slot: name, value and the next slot of its chain.
void convert_hash_slot(const void* s, void* o) {
    const auto* h = static_cast<const exer_hash_slot*>(s);
    auto* out = static_cast<exer_flat_slot*>(o);
    out->name = exer_flat_text(h->name);
    out->value = h->value;
    out->next = h->next;
}

// The encoded DEFAULT-FOR-EMPTY value (encoded now when the value builder has not yet).
const void* encoded_default(gen_value* value) {
    if (!value) return nullptr;
    const void* address = encoded_value_address(value);
    if (!address) {
        value_encode_unlisted(value);
        address = encoded_value_address(value);
    }
    return address;
}

bool list_kind(int32_t kind) {
    switch (kind) {
    case GK_SET_OF_ARRAY: case GK_SET_OF_LINKED: case GK_SET_OF_UNBOUNDED: case GK_SEQUENCE_OF_ARRAY:
    case GK_SEQUENCE_OF_LINKED: case GK_SEQUENCE_OF_UNBOUNDED: case GK_SET_OF_DLINKED: case GK_SEQUENCE_OF_DLINKED:
    case GK_SET_OF_DLINKED_PLUS: case GK_SEQUENCE_OF_DLINKED_PLUS:
        return true;
    default:
        return false;
    }
}

// The layout for a DEFAULT-FOR-EMPTY value of kind `kind` given to a SEQUENCE: the value is
// that of a component (the one that supports USE-NIL, or an UNTAGGED character component) or of
// the embedded strings of EMBED-VALUES (the elements of the first component), so the type of a
// component, or of a list component's elements, of that kind lends its layout. Taken only when
// every such type has the same layout, so that the value is never laid out as another
// component's; none otherwise.
gen_type* component_layout(const gen_type* owner, int32_t kind) {
    if (!owner || owner->kind != GK_SEQUENCE || !owner->detail) return nullptr;
    const auto* info = static_cast<const structure_info*>(owner->detail);
    gen_type* found = nullptr;
    for (int32_t i = 0; info->fields && i < info->field_count; ++i) {
        gen_type* t = info->fields[i].type;
        if (t && list_kind(t->kind)) t = static_cast<gen_type*>(t->detail);
        if (!t || t->kind != kind || t->c_size <= 0) continue;
        if (found && (found->c_size != t->c_size || found->int_size != t->int_size ||
                      found->data_offset != t->data_offset || found->count != t->count ||
                      found->bound != t->bound || found->by_pointer != t->by_pointer || found->flags != t->flags))
            return nullptr;
        found = t;
    }
    return found;
}

// A value-text record: the PI-OR-COMMENT texts, the encoded DEFAULT-FOR-EMPTY value, the
// USE-UNION or USE-ORDER table by variant, the positions and the type-identification entries.
void convert_value_texts(const void* s, void* o) {
    const auto* v = static_cast<const exer_value_texts*>(s);
    auto* out = static_cast<exer_flat_texts*>(o);
    for (int i = 0; i < 4; ++i) out->pi_texts[i] = exer_flat_text(v->pi_texts[i]);
    // The value is built for the type it was written with; one without a layout of its own
    // (a builtin type that no assignment names) is encoded in the layout of the type that
    // carries the instruction, which is of the same kind.
    gen_value* value = exer_default_value_of(v);
    if (value && value->type && value->type->c_size <= 0 && v->default_owner &&
        v->default_owner->kind == value->type->kind && v->default_owner->c_size > 0)
        value->type = v->default_owner;
    if (value && value->type && value->type->c_size <= 0)
        if (gen_type* layout = component_layout(v->default_owner, value->type->kind)) value->type = layout;
    out->default_value = encoded_default(value);
    switch (v->variant) {
    case EXER_TEXTS_PLAIN:
        break;
    case EXER_TEXTS_USE_UNION:
        out->variant = ref(FLAT_USE_UNION, v->variant_table);
        break;
    case EXER_TEXTS_USE_ORDER:
        out->variant = ref(FLAT_USE_ORDER, v->variant_table);
        break;
    default:
        exer_internal_error(FLATTEN_FILE_CODE, LINE_TEXTS_VARIANT);
    }
    out->nil_position = v->nil_position;
    out->any_attributes_position = v->any_attributes_position;
    const exer_position_list* list = v->type_identification;
    out->type_identification = list && list->count > 0 ? ref(FLAT_POSITIONS, list->entries) : nullptr;
}

// A simple-content table: range form, count, values by range form, lookup, longest name.
void convert_simple_content(const void* s, void* o) {
    const auto* c = static_cast<const exer_simple_content*>(s);
    auto* out = static_cast<exer_flat_simple*>(o);
    out->range_form = uint16_t(c->table.range_form);
    out->count = uint16_t(c->table.count);
    switch (c->table.range_form) {
    case 0:
        out->values = ref(FLAT_NAMED_SMALL, c->table.values);
        break;
    case 1:
        out->values = ref(FLAT_NAMED_32, c->table.values);
        break;
    case 2:
        out->values = ref(FLAT_NAMED_64, c->table.values);
        break;
    default:
        exer_internal_error(FLATTEN_FILE_CODE, LINE_SIMPLE_RANGE_FORM);
    }
    out->lookup = lookup_pair(c->lookup);
    out->longest_name = c->longest_name;
}

// The number of a named value, in two's complement.
uint64_t named_number(const exer_named_value* v) {
    return v->number ? uint64_t(num_to_int64(v->number, 0, 0)) : 0;
}

// A named value of the 32-bit range form.
void convert_named32(const void* s, void* o) {
    const auto* v = static_cast<const exer_named_value*>(s);
    auto* out = static_cast<exer_flat_named32*>(o);
    out->number = uint32_t(named_number(v));
    out->name = exer_flat_text(v->name);
}

// A named value of the wide range form.
void convert_named64(const void* s, void* o) {
    const auto* v = static_cast<const exer_named_value*>(s);
    auto* out = static_cast<exer_flat_named64*>(o);
    out->number = named_number(v);
    out->name = exer_flat_text(v->name);
}

// A named value numbered by its position: the name alone, which it must have.
void convert_named_small(const void* s, void* o) {
    const auto* v = static_cast<const exer_named_value*>(s);
    if (!v->name) exer_internal_error(FLATTEN_FILE_CODE, LINE_NAMED_WITHOUT_TEXT);
    static_cast<exer_flat_named_small*>(o)->name = exer_flat_text(v->name);
}

// A content name table: kind and table by lookup form, common URI, the two positions.
void convert_content_names(const void* s, void* o) {
    const auto* n = static_cast<const exer_content_names*>(s);
    auto* out = static_cast<exer_flat_names*>(o);
    switch (n->form) {
    case EXER_NAMES_NONE:
        out->kind = 1;
        break;
    case EXER_NAMES_QUALIFIED:
        out->kind = 1;
        out->table = ref(FLAT_QUALIFIED_NAMES, n);
        break;
    case EXER_NAMES_ONE_NAMESPACE:
        out->kind = 2;
        out->table = ref(FLAT_LOOKUPS, n->lookup);
        out->common_uri = exer_flat_text(n->common_uri);
        break;
    case EXER_NAMES_DISTINCT:
        out->kind = 0;
        out->table = ref(FLAT_DISTINCT_NAMES, n);
        break;
    default:
        exer_internal_error(FLATTEN_FILE_CODE, LINE_NAMES_FORM);
    }
    out->other_position = n->other_position;
    out->character_position = n->character_position;
}

// The root-element names of the analysis's summary, as a one-namespace names record.
void convert_root_names(const void*, void* o) {
    auto* out = static_cast<exer_flat_names*>(o);
    out->kind = 2;
    out->table = ref(FLAT_LOOKUPS, exer_summary.root_table);
    out->other_position = 0xFFFF;
    out->character_position = 0xFFFF;
}

// Pool 14 is made from the names records of qualified lookups (the analysis keeps no
// per-namespace slot lists, so the slots stay none).
void convert_qualified(const void* s, void* o) {
    const auto* n = static_cast<const exer_content_names*>(s);
    auto* out = static_cast<exer_flat_qualified*>(o);
    out->time_optimized = n->time_optimized;
    out->lookup = ref(FLAT_LOOKUPS, n->lookup);
}

// Pool 16 is made from the names records of distinct-name lookups (no entry list of its own).
void convert_distinct(const void* s, void* o) {
    const auto* n = static_cast<const exer_content_names*>(s);
    static_cast<exer_flat_distinct*>(o)->lookup = lookup_pair(n->lookup);
}

// A wildcard namespace list: the EXCEPT mark and the lookup of the URIs.
void convert_wildcard(const void* s, void* o) {
    const auto* w = static_cast<const exer_wildcard_list*>(s);
    auto* out = static_cast<exer_flat_wildcard*>(o);
    out->except = w->except;
    out->lookup = lookup_pair(w->lookup);
}

// A SET content table: the attribute names and the element part.
void convert_set_content(const void* s, void* o) {
    const auto* c = static_cast<const exer_content_record*>(s);
    auto* out = static_cast<exer_flat_set*>(o);
    out->attribute_names = c->attributes ? ref(FLAT_CONTENT_NAMES, c->attributes->names) : nullptr;
    out->elements = part_triple(c->elements);
}

// A SEQUENCE content table: the attribute names and the first component entry.
void convert_sequence_content(const void* s, void* o) {
    const auto* c = static_cast<const exer_content_record*>(s);
    auto* out = static_cast<exer_flat_sequence*>(o);
    out->attribute_names = c->attributes ? ref(FLAT_CONTENT_NAMES, c->attributes->names) : nullptr;
    out->entries = c->entry_count > 0 ? ref(FLAT_CONTENT_PARTS, &c->entries[0]) : nullptr;
}

// A content part: flags, names and no-tags position.
void convert_part(const void* s, void* o) {
    *static_cast<exer_flat_part*>(o) = part_triple(static_cast<const exer_content_part*>(s));
}

// A SEQUENCE entry in the layout of a part: position and flags, the names of its part and
// the part's no-tags position.
void convert_sequence_entry(const void* s, void* o) {
    const auto* e = static_cast<const exer_content_entry*>(s);
    auto* out = static_cast<exer_flat_part*>(o);
    out->flags = uint32_t(e->position) | uint32_t(e->flags) << 16;
    out->names = e->part ? ref(FLAT_CONTENT_NAMES, e->part->names) : nullptr;
    out->position = e->part ? e->part->no_tags_position : 0xFFFF;
}

// A position entry as a 16-bit position.
void convert_position(const void* s, void* o) {
    static_cast<exer_flat_position*>(o)->position = uint16_t(static_cast<const exer_position_entry*>(s)->number);
}

// A USE-UNION table: count and first position entry.
void convert_use_union(const void* s, void* o) {
    const auto* t = static_cast<const exer_use_union_table*>(s);
    auto* out = static_cast<exer_flat_use_union*>(o);
    out->count = t->count;
    out->entries = ref(FLAT_POSITIONS, t->entries);
}

// A USE-ORDER number.
void convert_use_order_number(const void* s, void* o) {
    static_cast<exer_flat_number*>(o)->number = uint32_t(static_cast<const exer_position_entry*>(s)->number);
}

// A USE-ORDER table: count, position, unordered count and first number.
void convert_use_order(const void* s, void* o) {
    const auto* t = static_cast<const exer_use_order_table*>(s);
    auto* out = static_cast<exer_flat_use_order*>(o);
    out->count = t->count;
    out->position = t->position;
    out->unordered = uint32_t(t->unordered);
    out->entries = ref(FLAT_USE_ORDER_NUMBERS, t->entries);
}

// The conversion hooks, by pool number: converted element size and converter.
struct hook_row {
    int pool;
    uint32_t size;
    void (*convert)(const void*, void*);
};
const hook_row hook_rows[] = {
    {FLAT_TYPES, sizeof(exer_flat_type), convert_type},
    {FLAT_NAMESPACES, sizeof(exer_flat_namespace), convert_namespace},
    {FLAT_LOOKUPS, sizeof(exer_flat_lookup), convert_lookup},
    {FLAT_LOOKUP_ENTRIES, sizeof(exer_flat_entry), convert_lookup_entry},
    {FLAT_LOOKUP_LISTS, sizeof(exer_flat_list), convert_lookup_list},
    {FLAT_HASH_TABLES, sizeof(exer_flat_hash_table), convert_hash_table},
    {FLAT_HASH_SLOTS, sizeof(exer_flat_slot), convert_hash_slot},
    {FLAT_VALUE_TEXTS, sizeof(exer_flat_texts), convert_value_texts},
    {FLAT_SIMPLE_CONTENT, sizeof(exer_flat_simple), convert_simple_content},
    {FLAT_NAMED_32, sizeof(exer_flat_named32), convert_named32},
    {FLAT_NAMED_64, sizeof(exer_flat_named64), convert_named64},
    {FLAT_NAMED_SMALL, sizeof(exer_flat_named_small), convert_named_small},
    {FLAT_CONTENT_NAMES, sizeof(exer_flat_names), convert_content_names},
    {FLAT_QUALIFIED_NAMES, sizeof(exer_flat_qualified), convert_qualified},
    {FLAT_QUALIFIED_SLOTS, sizeof(exer_flat_slot), convert_hash_slot},
    {FLAT_DISTINCT_NAMES, sizeof(exer_flat_distinct), convert_distinct},
    {FLAT_DISTINCT_ENTRIES, sizeof(exer_flat_entry), convert_lookup_entry},
    {FLAT_WILDCARDS, sizeof(exer_flat_wildcard), convert_wildcard},
    {FLAT_SET_CONTENT, sizeof(exer_flat_set), convert_set_content},
    {FLAT_SEQUENCE_CONTENT, sizeof(exer_flat_sequence), convert_sequence_content},
    {FLAT_CONTENT_PARTS, sizeof(exer_flat_part), convert_part},
    {FLAT_POSITIONS, sizeof(exer_flat_position), convert_position},
    {FLAT_USE_UNION, sizeof(exer_flat_use_union), convert_use_union},
    {FLAT_USE_ORDER_NUMBERS, sizeof(exer_flat_number), convert_use_order_number},
    {FLAT_USE_ORDER, sizeof(exer_flat_use_order), convert_use_order},
};
static_assert(sizeof(hook_rows) / sizeof(hook_rows[0]) == EXER_FLAT_POOL_COUNT, "one hook per pool");

// Per-source converters that differ from their pool's (SEQUENCE entries in pool 21, the
// root names in pool 13, the placeholder in pool 1), by pool and source.
std::unordered_map<const void*, void (*)(const void*, void*)> special_converters[EXER_FLAT_POOL_COUNT + 1];

// Adds a source with a converter of its own.
void add_special(int number, const void* source, void (*convert)(const void*, void*)) {
    exer_flat_add(&pools[number], source);
    special_converters[number][source] = convert;
}

// The analysis's pools and the flat pools they fill (position lists are reached through the
// entries they hold; the copy tables have no converted form).
int flat_number_of(const xer_pool* source) {
    const exer_pool_set& p = exer_pools;
    const std::pair<const xer_pool*, int> rows[] = {
        {p.namespaces, FLAT_NAMESPACES},        {p.lookups, FLAT_LOOKUPS},
        {p.lookup_entries, FLAT_LOOKUP_ENTRIES}, {p.lookup_lists, FLAT_LOOKUP_LISTS},
        {p.hash_tables, FLAT_HASH_TABLES},       {p.hash_slots, FLAT_HASH_SLOTS},
        {p.value_texts, FLAT_VALUE_TEXTS},       {p.simple_content, FLAT_SIMPLE_CONTENT},
        {p.named_values[1], FLAT_NAMED_32},      {p.named_values[2], FLAT_NAMED_64},
        {p.named_values[0], FLAT_NAMED_SMALL},   {p.wildcard_lists, FLAT_WILDCARDS},
        {p.position_entries, FLAT_POSITIONS},    {p.use_union_tables, FLAT_USE_UNION},
        {p.use_order_entries, FLAT_USE_ORDER_NUMBERS}, {p.use_order_tables, FLAT_USE_ORDER},
    };
    for (const auto& row : rows)
        if (row.first && row.first == source) return row.second;
    return 0;
}

// The pool walker's visit callback: keeps every live record (index word not negative) as
// a source of its flat pool.
void collect_record(xer_pool* source, void* record) {
    int number = flat_number_of(source);
    if (number == 0) return;
    if (source->numbered && *static_cast<const int32_t*>(record) < 0) return;
    exer_flat_add(&pools[number], record);
}

// Collects the names record of a content part and what it leads to.
void collect_names(const exer_content_names* names) {
    if (!names) return;
    exer_flat_add(&pools[FLAT_CONTENT_NAMES], names);
    if (names->form == EXER_NAMES_QUALIFIED) exer_flat_add(&pools[FLAT_QUALIFIED_NAMES], names);
    if (names->form == EXER_NAMES_DISTINCT) exer_flat_add(&pools[FLAT_DISTINCT_NAMES], names);
}

void collect_part(const exer_content_part* part) {
    if (part) collect_names(part->names);
}

// Collects the content table of a type record by its content kind.
void collect_content(const exer_type_record* record) {
    if (!record->content_table) return;
    const auto* content = static_cast<const exer_content_record*>(record->content_table);
    switch (record->content_kind) {
    case EXER_CONTENT_NAMED_VALUES:
        exer_flat_add(&pools[FLAT_SIMPLE_CONTENT], record->content_table);
        break;
    case EXER_CONTENT_WILDCARD:
        exer_flat_add(&pools[FLAT_WILDCARDS], record->content_table);
        break;
    case EXER_CONTENT_ALTERNATIVES:
        collect_part(content->elements);
        if (content->elements) exer_flat_add(&pools[FLAT_CONTENT_PARTS], content->elements);
        break;
    case EXER_CONTENT_SEQUENCE:
        exer_flat_add(&pools[FLAT_SEQUENCE_CONTENT], content);
        collect_part(content->attributes);
        for (uint32_t i = 0; content->entries && i < content->entry_count; ++i) {
            collect_part(content->entries[i].part);
            add_special(FLAT_CONTENT_PARTS, &content->entries[i], convert_sequence_entry);
        }
        break;
    case EXER_CONTENT_SET:
        exer_flat_add(&pools[FLAT_SET_CONTENT], content);
        collect_part(content->attributes);
        collect_part(content->elements);
        break;
    default:
        break;
    }
}

// Pool 1: one element per slot of the model's type list, in slot order.
void collect_types(codegen_model* model) {
    if (!model || !model->types) return;
    for (int32_t i = 0; i < model->types->count; ++i) {
        auto* type = static_cast<gen_type*>(model->types->slots[i]);
        const auto* record = type ? static_cast<const exer_type_record*>(type->exer_record) : nullptr;
        if (!record) {
            // A slot without record (the placeholder) has an element of its own: its key is
            // the slot's address, which no record shares.
            add_special(FLAT_TYPES, &model->types->slots[i], convert_empty_type);
            continue;
        }
        exer_flat_add(&pools[FLAT_TYPES], record);
        collect_content(record);
    }
}

// Converts every source of a pool into its array.
void convert_pool(int number) {
    exer_flat_pool& p = pools[number];
    for (size_t i = 0; i < p.sources.size(); ++i) {
        const void* source = p.sources[i];
        auto special = special_converters[number].find(source);
        auto convert = special != special_converters[number].end() ? special->second : p.convert;
        convert(source, p.base + i * p.element_size);
    }
}

// Registers the hooks into pools that ctable_exer_reset cleared.
void register_hooks() {
    for (const hook_row& row : hook_rows) {
        pools[row.pool].element_size = row.size;
        pools[row.pool].convert = row.convert;
    }
}

} // namespace

uint32_t exer_flat_add(exer_flat_pool* p, const void* source) {
    auto found = p->index_of.find(source);
    if (found != p->index_of.end()) return found->second;
    uint32_t index = uint32_t(p->sources.size());
    p->sources.push_back(source);
    p->index_of.emplace(source, index);
    return index;
}

void exer_flat_allocate(exer_flat_pool* p) {
    uint32_t count = uint32_t(p->sources.size());
    p->base = count > 0 ? static_cast<uint8_t*>(getmem(count * p->element_size)) : nullptr;
}

const void* exer_flat_reference(const exer_flat_pool* p, const void* source) {
    if (!source) return nullptr;
    if (!p->convert) exer_internal_error(FLATTEN_FILE_CODE, LINE_POOL_WITHOUT_HOOK);
    if (!p->base) exer_internal_error(FLATTEN_FILE_CODE, LINE_POOL_WITHOUT_ARRAY);
    auto found = p->index_of.find(source);
    if (found == p->index_of.end()) exer_internal_error(FLATTEN_FILE_CODE, LINE_RECORD_OUTSIDE_POOL);
    return p->base + size_t(found->second) * p->element_size;
}

const char* exer_flat_text(const char* text) {
    if (!text) return nullptr;
    auto found = text_copies.find(std::string_view(text));
    if (found != text_copies.end()) return found->second;
    char* copy = dupstr(text);
    text_copies.emplace(std::string_view(copy), copy);
    return copy;
}

size_t exer_flat_text_count() {
    return text_copies.size();
}

void ctable_exer_reset() {
    for (exer_flat_pool& p : pools) p = exer_flat_pool{};
    for (auto& m : special_converters) m.clear();
    text_copies.clear();
}

const exer_flat_pool* exer_flat_pool_of(int number) {
    return number >= 1 && number <= EXER_FLAT_POOL_COUNT ? &pools[number] : nullptr;
}

const void* ctable_build_exer_instructions(codegen_model* model) {
    // 1. and 2. The text copies and the hooks, with the analysis's preparation: the values
    // of DEFAULT-FOR-EMPTY instructions are marked as used, so that they are encoded.
    ctable_exer_reset();
    register_hooks();
    exer_mark_default_values();
    // The analysis's global summary (record numbers, summary flags, root-element table,
    // namespace lookup, spare prefix), once per compilation.
    if (!exer_summary.done) {
        exer_global_summary(model);
        exer_follow_field_order();
    }
    // 3. The analysis's pools in its walking order, then the records of the types.
    const exer_pool_group groups[] = {EXER_POOLS_NAME_LOOKUPS, EXER_POOLS_NAMED_VALUES, EXER_POOLS_VALUE_TEXTS,
                                      EXER_POOLS_NAMESPACES, EXER_POOLS_WILDCARDS};
    for (exer_pool_group group : groups) exer_walk_pools(group, nullptr, collect_record, nullptr);
    // 4. The per-type step, with the placeholder mark set when the first type is the
    // placeholder. The placeholder's slot has an element of its own (zeroed), so the type
    // array holds exactly one element per slot of the model's type list.
    bool placeholder_first = model && model->types && model->types->count > 0 &&
                             ctable_is_placeholder(static_cast<gen_type*>(model->types->slots[0]));
    if (placeholder_first) ct.table_needs |= TABLE_NEEDS_PLACEHOLDER_MARK;
    collect_types(model);
    if (exer_summary.root_table) add_special(FLAT_CONTENT_NAMES, &exer_summary, convert_root_names);
    for (int number = 1; number <= EXER_FLAT_POOL_COUNT; ++number) exer_flat_allocate(&pools[number]);
    for (int number = 1; number <= EXER_FLAT_POOL_COUNT; ++number) convert_pool(number);

    auto* record = static_cast<exer_instruction_record*>(getmem(sizeof(exer_instruction_record)));
    record->flags = exer_summary.flags;
    record->counters[0] = uint16_t(exer_pools.type_records ? pool_live_count(exer_pools.type_records) : 0);
    record->counters[1] = uint16_t(exer_pools.namespaces ? pool_live_count(exer_pools.namespaces) : 0);
    record->type_count = uint32_t(pools[FLAT_TYPES].sources.size());
    record->types = pools[FLAT_TYPES].base;
    record->namespace_count = uint32_t(pools[FLAT_NAMESPACES].sources.size());
    record->namespaces = pools[FLAT_NAMESPACES].base;
    record->namespace_lookup = ref(FLAT_LOOKUPS, exer_summary.namespace_lookup);
    if (exer_summary.root_table) {
        record->root_names.names = ref(FLAT_CONTENT_NAMES, &exer_summary);
        record->root_names.position = 0xFFFF;
    }
    record->spare_prefix = exer_flat_text(exer_summary.spare_prefix);
    record->designated[0] = namespace_index(exer_summary.control_ns);
    record->designated[1] = namespace_index(exer_summary.asn1_ns);
    record->designated[2] = 0xFFFF;
    for (const auto& entry : pools[FLAT_NAMESPACES].index_of)
        if (static_cast<const exer_namespace_entry*>(entry.first)->flags & EXER_NS_XML)
            record->designated[2] = uint16_t(entry.second);
    ct.table_needs &= ~TABLE_NEEDS_PLACEHOLDER_MARK;
    return record;
}
