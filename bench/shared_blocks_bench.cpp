// Speed of the value API's shared-block set: registering many blocks (the set doubles its
// buckets as it fills) and asking for blocks as the free walk does, for members and strangers.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "runtime/core/builtin_table.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/values/whole_values.h"

namespace {

// Addresses spaced like the blocks of a decoded value (16 octets apart).
std::vector<uintptr_t> addresses(int64_t n, uintptr_t base) {
    std::vector<uintptr_t> out(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        out[size_t(i)] = base + 16 * uintptr_t(i);
    return out;
}

// Registers n blocks in a fresh world's set.
void share_many(benchmark::State& state) {
    std::vector<uintptr_t> blocks = addresses(state.range(0), 0x100000);
    for (auto _ : state) {
        VyrGlobal world{};
        vyrinit(&world, builtin_control_table());
        for (uintptr_t a : blocks)
            share_block(&world, reinterpret_cast<const void*>(a));
        benchmark::DoNotOptimize(world_shared_set(&world));
        vyrterm(&world);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Asks for n members and n strangers of a set of n blocks.
void look_up_many(benchmark::State& state) {
    std::vector<uintptr_t> blocks = addresses(state.range(0), 0x100000);
    std::vector<uintptr_t> strangers = addresses(state.range(0), 0x100008);
    VyrGlobal world{};
    vyrinit(&world, builtin_control_table());
    for (uintptr_t a : blocks)
        share_block(&world, reinterpret_cast<const void*>(a));
    for (auto _ : state) {
        int found = 0;
        for (size_t i = 0; i < blocks.size(); ++i) {
            found += is_shared_block(&world, reinterpret_cast<const void*>(blocks[i]));
            found += is_shared_block(&world, reinterpret_cast<const void*>(strangers[i]));
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
    vyrterm(&world);
}

} // namespace

BENCHMARK(share_many)->Arg(1000)->Arg(100000);
BENCHMARK(look_up_many)->Arg(1000)->Arg(100000);
