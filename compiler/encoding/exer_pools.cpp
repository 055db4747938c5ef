// The pools of the E-XER analysis: their record sizes, merge modes, equalities and the
// interning of texts when records are committed.
#include <cstring>

#include "compiler/basic/num_value.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "compiler/encoding/exer_records.h"
#include "compiler/encoding/use_union_overlap.h"
#include "compiler/encoding/xer_pool.h"
#include "compiler/encoding/xml_names.h"

exer_pool_set exer_pools;

namespace {

enum : int32_t {
    CHECK_NAMED_VALUE_SIZE = 102101,
    CHECK_VALUE_TEXTS_SIZE = 102102,
    CHECK_USE_ORDER_SIZE = 102103,
};

// On-commit interning of the texts of each record kind.
void intern_type_record(xer_pool*, void* r) {
    auto* t = static_cast<exer_type_record*>(r);
    t->name = exer_intern(t->name);
}
void intern_namespace(xer_pool*, void* r) {
    auto* e = static_cast<exer_namespace_entry*>(r);
    e->uri = exer_intern(e->uri);
    e->prefix = exer_intern(e->prefix);
}
void intern_value_texts(xer_pool*, void* r) {
    auto* v = static_cast<exer_value_texts*>(r);
    for (const char*& text : v->pi_texts) text = exer_intern(text);
}
void intern_named_value(xer_pool*, void* r) {
    auto* v = static_cast<exer_named_value*>(r);
    v->name = exer_intern(v->name);
}
void intern_lookup_entry(xer_pool*, void* r) {
    auto* e = static_cast<exer_lookup_entry*>(r);
    e->name = exer_intern(e->name);
}
void intern_hash_slot(xer_pool*, void* r) {
    auto* s = static_cast<exer_hash_slot*>(r);
    s->name = exer_intern(s->name);
}

// Named values are equal when their names (interned) and numbers are equal.
bool named_values_equal(xer_pool* pool, const void* a, const void* b) {
    if (pool->element_size != sizeof(exer_named_value)) exer_internal_error(EXER_FILE_CODE, CHECK_NAMED_VALUE_SIZE);
    const auto* x = static_cast<const exer_named_value*>(a);
    const auto* y = static_cast<const exer_named_value*>(b);
    if (x->name != y->name) return false;
    if (!x->number || !y->number) return x->number == y->number;
    return num_equal(x->number, y->number);
}

// USE-ORDER entries are equal when their numbers are.
bool use_order_entries_equal(xer_pool* pool, const void* a, const void* b) {
    if (pool->element_size != sizeof(exer_position_entry)) exer_internal_error(EXER_FILE_CODE, CHECK_USE_ORDER_SIZE);
    return static_cast<const exer_position_entry*>(a)->number == static_cast<const exer_position_entry*>(b)->number;
}

// USE-ORDER tables are equal when their counts, positions, unordered numbers and entry
// runs are equal.
bool use_order_tables_equal(xer_pool* pool, const void* a, const void* b) {
    if (pool->element_size != sizeof(exer_use_order_table)) exer_internal_error(EXER_FILE_CODE, CHECK_USE_ORDER_SIZE);
    const auto* x = static_cast<const exer_use_order_table*>(a);
    const auto* y = static_cast<const exer_use_order_table*>(b);
    return x->count == y->count && x->position == y->position && x->unordered == y->unordered &&
           x->entries == y->entries;
}

// Value-text records are equal when their texts, variants, tables and positions are
// equal and their DEFAULT-FOR-EMPTY values are the same value.
bool value_texts_equal(xer_pool* pool, const void* a, const void* b) {
    if (pool->element_size != sizeof(exer_value_texts)) exer_internal_error(EXER_FILE_CODE, CHECK_VALUE_TEXTS_SIZE);
    const auto* x = static_cast<const exer_value_texts*>(a);
    const auto* y = static_cast<const exer_value_texts*>(b);
    for (int i = 0; i < 4; ++i)
        if (x->pi_texts[i] != y->pi_texts[i]) return false;
    return x->variant == y->variant && x->variant_table == y->variant_table && x->nil_position == y->nil_position &&
           x->any_attributes_position == y->any_attributes_position &&
           x->type_identification == y->type_identification && x->default_value == y->default_value &&
           x->default_slot == y->default_slot && x->default_owner == y->default_owner;
}

// A numbered, merging pool with byte equality.
xer_pool* merging_pool(uint32_t size, xer_pool_record_fn on_commit) {
    xer_pool* pool = nullptr;
    pool_create(&pool, size, true, pool_bytes_equal, on_commit, true, 0, 4);
    return pool;
}

// A plain pool: not numbered, not merging.
xer_pool* plain_pool(uint32_t size) {
    xer_pool* pool = nullptr;
    pool_create(&pool, size, false, nullptr, nullptr, false, 0, 0);
    return pool;
}

} // namespace

void exer_pools_reset() {
    exer_pools = exer_pool_set{};
    pool_create(&exer_pools.type_records, sizeof(exer_type_record), false, nullptr, intern_type_record, true, 0, 4);
    exer_pools.namespaces = merging_pool(sizeof(exer_namespace_entry), intern_namespace);
    pool_create(&exer_pools.value_texts, sizeof(exer_value_texts), true, value_texts_equal, intern_value_texts, true, 0,
                4);
    for (xer_pool*& pool : exer_pools.named_values)
        pool_create(&pool, sizeof(exer_named_value), true, named_values_equal, intern_named_value, true, 0, 4);
    exer_pools.simple_content = merging_pool(sizeof(exer_simple_content), nullptr);
    exer_pools.lookups = merging_pool(sizeof(exer_name_lookup), nullptr);
    exer_pools.lookup_entries = merging_pool(sizeof(exer_lookup_entry), intern_lookup_entry);
    exer_pools.lookup_lists = merging_pool(sizeof(exer_lookup_list), nullptr);
    exer_pools.hash_tables = merging_pool(sizeof(exer_hash_table), nullptr);
    exer_pools.hash_slots = merging_pool(sizeof(exer_hash_slot), intern_hash_slot);
    exer_pools.wildcard_lists = merging_pool(sizeof(exer_wildcard_list), nullptr);
    exer_pools.position_entries = merging_pool(sizeof(exer_position_entry), nullptr);
    exer_pools.position_lists = merging_pool(sizeof(exer_position_list), nullptr);
    pool_create(&exer_pools.use_order_entries, sizeof(exer_position_entry), true, use_order_entries_equal, nullptr,
                true, 0, 4);
    pool_create(&exer_pools.use_order_tables, sizeof(exer_use_order_table), true, use_order_tables_equal, nullptr,
                true, 0, 4);
    exer_pools.use_union_tables = merging_pool(sizeof(exer_use_union_table), nullptr);
    exer_pools.copy_index = merging_pool(8, nullptr);
    exer_pools.copy_lists = merging_pool(12, nullptr);
    exer_pools.type_registry = plain_pool(sizeof(exer_registry_entry));
    exer_pools.default_registry = plain_pool(sizeof(exer_default_entry));
    exer_pools.deferred_flags = plain_pool(sizeof(exer_deferred_flags));
}
