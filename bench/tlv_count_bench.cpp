// Speed of the TLV queries on big encodings: counting the TLVs of a long definite-length
// SEQUENCE OF, of a CER constructed OCTET STRING in 1000-octet segments, and of deeply nested
// indefinite-length TLVs. Each TLV is read a bounded number of times, so the time should grow
// linearly with the size of the encoding in all three.
#include <vector>

#include <benchmark/benchmark.h>

#include "runtime/core/builtin_table.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/tlv/tlv_reader.h"

namespace {

using Octets = std::vector<unsigned char>;

// The length octets of a definite length (short form, or long form of the fewest octets).
void put_length(Octets& out, size_t length) {
    if (length < 0x80) {
        out.push_back(uint8_t(length));
        return;
    }
    unsigned char digits[8];
    int n = 0;
    for (size_t v = length; v; v >>= 8)
        digits[n++] = uint8_t(v & 0xFF);
    out.push_back(uint8_t(0x80 | n));
    while (n)
        out.push_back(digits[--n]);
}

// SEQUENCE OF INTEGER with `count` elements 02 01 05.
Octets long_sequence(size_t count) {
    Octets out{0x30};
    put_length(out, 3 * count);
    for (size_t i = 0; i < count; ++i)
        out.insert(out.end(), {0x02, 0x01, 0x05});
    return out;
}

// A CER constructed OCTET STRING of `segments` primitive segments of 1000 octets.
Octets cer_segments(size_t segments) {
    Octets out{0x24, 0x80};
    for (size_t i = 0; i < segments; ++i) {
        out.insert(out.end(), {0x04, 0x82, 0x03, 0xE8});
        out.insert(out.end(), 1000, 0x5A);
    }
    out.insert(out.end(), {0x00, 0x00});
    return out;
}

// `depth` levels of 30 80 closed by their end-of-contents octets.
Octets nested_indefinite(size_t depth) {
    Octets out;
    for (size_t i = 0; i < depth; ++i)
        out.insert(out.end(), {0x30, 0x80});
    out.insert(out.end(), 2 * depth, 0x00);
    return out;
}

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
