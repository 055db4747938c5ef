// The walks of the analysis' pools for the control-table writer: each pool of a group is
// numbered and visited in index order with the writer's callbacks.
#include <vector>

#include "compiler/encoding/exer_classify.h"
#include "compiler/encoding/exer_records.h"
#include "compiler/encoding/xer_pool.h"

bool exer_lookup_skip[5];

namespace {

// Numbers the pool's records and visits them with the callbacks.
void walk(xer_pool* pool, void (*begin)(xer_pool*), void (*visit)(xer_pool*, void*), void (*end)(xer_pool*)) {
    if (!pool) return;
    if (pool->numbered) pool_renumber(pool);
    pool->begin = begin;
    pool->visit = visit;
    pool->end = end;
    pool_for_each(pool);
    pool->begin = nullptr;
    pool->visit = nullptr;
    pool->end = nullptr;
}

} // namespace

void exer_walk_pools(exer_pool_group group, void (*begin)(xer_pool*), void (*visit)(xer_pool*, void*),
                     void (*end)(xer_pool*)) {
    std::vector<xer_pool*> pools;
    switch (group) {
    case EXER_POOLS_COPY_TABLES:
        pools = {exer_pools.copy_index, exer_pools.copy_lists};
        break;
    case EXER_POOLS_NAME_LOOKUPS: {
        xer_pool* lookup_pools[5] = {exer_pools.lookup_entries, exer_pools.lookup_lists, exer_pools.hash_slots,
                                     exer_pools.hash_tables, exer_pools.lookups};
        for (int i = 0; i < 5; ++i)
            if (!exer_lookup_skip[i]) pools.push_back(lookup_pools[i]);
        break;
    }
    case EXER_POOLS_NAMED_VALUES:
        pools = {exer_pools.named_values[1], exer_pools.named_values[2], exer_pools.named_values[0],
                 exer_pools.simple_content};
        break;
    case EXER_POOLS_VALUE_TEXTS:
        pools = {exer_pools.use_order_entries, exer_pools.position_entries, exer_pools.use_order_tables,
                 exer_pools.position_lists, exer_pools.use_union_tables, exer_pools.value_texts};
        break;
    case EXER_POOLS_NAMESPACES:
        pools = {exer_pools.namespaces};
        break;
    case EXER_POOLS_WILDCARDS:
        pools = {exer_pools.wildcard_lists};
        break;
    }
    for (xer_pool* pool : pools) walk(pool, begin, visit, end);
}
