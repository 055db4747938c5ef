// Speed of the pooled heap against the C run-time for the compiler's typical pattern:
// many small zero-filled records, freed one by one or released all at once.
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

#include "compiler/basic/heap.h"

namespace {

constexpr int BATCH = 1000;

// A batch of small blocks from getmem, then each given back with freemem.
void getmem_freemem(benchmark::State& state) {
    const auto size = uint32_t(state.range(0));
    std::vector<void*> blocks(BATCH);
    for (auto _ : state) {
        for (void*& b : blocks)
            b = getmem(size);
        benchmark::DoNotOptimize(blocks.data());
        for (void* b : blocks)
            freemem(b);
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
    free_all_memory();
}

// The same batch with calloc and free (zero-filled, as getmem's blocks are).
void calloc_free(benchmark::State& state) {
    const auto size = size_t(state.range(0));
    std::vector<void*> blocks(BATCH);
    for (auto _ : state) {
        for (void*& b : blocks)
            b = std::calloc(1, size);
        benchmark::DoNotOptimize(blocks.data());
        for (void* b : blocks)
            std::free(b);
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
}

// A batch of small blocks from getmem released at once with free_all_memory, as at
// the end of a compilation.
void getmem_free_all(benchmark::State& state) {
    const auto size = uint32_t(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < BATCH; ++i)
            benchmark::DoNotOptimize(getmem(size));
        free_all_memory();
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
}

// Blocks freed in an order that keeps moving pages: every other block of a batch that
// spans several pages, then the rest.
void getmem_freemem_interleaved(benchmark::State& state) {
    const auto size = uint32_t(state.range(0));
    std::vector<void*> blocks(BATCH);
    for (auto _ : state) {
        for (void*& b : blocks)
            b = getmem(size);
        for (size_t i = 0; i < blocks.size(); i += 2)
            freemem(blocks[i]);
        for (size_t i = 1; i < blocks.size(); i += 2)
            freemem(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
    free_all_memory();
}

} // namespace

BENCHMARK(getmem_freemem)->Arg(8)->Arg(24)->Arg(48)->Arg(80);
BENCHMARK(calloc_free)->Arg(8)->Arg(24)->Arg(48)->Arg(80);
BENCHMARK(getmem_free_all)->Arg(8)->Arg(24)->Arg(48)->Arg(80);
BENCHMARK(getmem_freemem_interleaved)->Arg(80);
