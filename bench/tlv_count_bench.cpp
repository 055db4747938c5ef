// Speed of the TLV queries on big encodings: counting the TLVs of a long definite-length
// SEQUENCE OF, of a CER constructed OCTET STRING in 1000-octet segments, and of deeply nested
// indefinite-length TLVs. Each TLV is read a bounded number of times, so the time should grow
// linearly with the size of the encoding in all three.
#include <vector>

#include <benchmark/benchmark.h>

#include "runtime/core/builtin_table.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/tlv/tlv_reader.h"
#include "bench/tlv_bench_encodings.h"

namespace {

using namespace tlv_bench;

void count_tlvs(benchmark::State& state, Octets (*make)(size_t)) {
    VyrGlobal world{};
    vyrinit(&world, builtin_control_table());
    Octets octets = make(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(vyrIaCountTlvs(&world, octets.data(), int32_t(octets.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(octets.size()));
    vyrterm(&world);
}

void BM_CountLongSequence(benchmark::State& state) {
    count_tlvs(state, long_sequence);
}
void BM_CountCerSegments(benchmark::State& state) {
    count_tlvs(state, cer_segments);
}
void BM_CountNestedIndefinite(benchmark::State& state) {
    count_tlvs(state, nested_indefinite);
}

BENCHMARK(BM_CountLongSequence)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(BM_CountCerSegments)->RangeMultiplier(10)->Range(10, 10000);
BENCHMARK(BM_CountNestedIndefinite)->RangeMultiplier(10)->Range(100, 100000);

} // namespace
