// Speed of the TLV listing on big encodings: the hexadecimal, decomposed and syntax forms of
// a long definite-length SEQUENCE OF INTEGER (the decomposed and syntax forms write a contents
// text for every element), and the hexadecimal form of a CER constructed OCTET STRING in
// 1000-octet segments. The printed text goes to a hook that only counts it.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "runtime/core/builtin_table.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/tlv/tlv_listing.h"
#include "bench/tlv_bench_encodings.h"

namespace {

using namespace tlv_bench;

size_t printed_characters = 0;

int count_print(VyrGlobal*, const char* text) {
    size_t n = std::strlen(text);
    printed_characters += n;
    return int(n);
}

void list(benchmark::State& state, Octets (*make)(size_t), uint32_t flags) {
    VyrGlobal world{};
    vyrinit(&world, builtin_control_table());
    world.printHook = count_print;
    Octets octets = make(size_t(state.range(0)));
    for (auto _ : state) {
        tlv_input input{int32_t(octets.size()), octets.data(), 0};
        vyrIaPrintTlv(&world, flags | TLV_NO_CDR_DETECTION, &input);
        benchmark::DoNotOptimize(printed_characters);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(octets.size()));
    vyrterm(&world);
}

void BM_HexLongSequence(benchmark::State& state) {
    list(state, long_sequence, 0);
}
void BM_DecomposedLongSequence(benchmark::State& state) {
    list(state, long_sequence, TLV_DECOMPOSED_FORM);
}
void BM_SyntaxLongSequence(benchmark::State& state) {
    list(state, long_sequence, TLV_SYNTAX_FORM);
}
void BM_HexCerSegments(benchmark::State& state) {
    list(state, cer_segments, 0);
}

BENCHMARK(BM_HexLongSequence)->RangeMultiplier(10)->Range(100, 100000);
BENCHMARK(BM_DecomposedLongSequence)->RangeMultiplier(10)->Range(100, 10000);
BENCHMARK(BM_SyntaxLongSequence)->RangeMultiplier(10)->Range(100, 10000);
BENCHMARK(BM_HexCerSegments)->RangeMultiplier(10)->Range(10, 1000);

} // namespace
