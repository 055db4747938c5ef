// Speed of the BER decoder on big lists and strings: a SEQUENCE OF INTEGER of n elements in a
// linked list and in an array made to measure (elements gathered in 64-element chunks and moved
// once), and an OCTET STRING of n octets in one primitive encoding and in 1000-octet segments
// (contents gathered in 1024-octet chunks and joined once).
#include <vector>

#include <benchmark/benchmark.h>

#include "compiler/testing/ctable_fixture.h"
#include "runtime/ber/ber_decoder.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"

namespace {

const char* const MODULE =
    "Bench DEFINITIONS ::= BEGIN\n"
    "Linked ::= SEQUENCE OF INTEGER\n"
    "Array ::= SEQUENCE --<UNBOUNDED>-- OF INTEGER\n"
    "Octets ::= OCTET STRING\n"
    "END\n";
enum : int32_t { PDU_LINKED = 1, PDU_ARRAY = 2, PDU_OCTETS = 3 };

// One compilation and a world over it, for the whole program.
struct Setup {
    ctable_compilation compilation{MODULE, "-ber -zemulatecompiler"};
    VyrGlobal world{};
    Setup() {
        ber_codec_register();
        vyrinit(&world, compilation.table);
        world.decodingFlags = TRAPPING;
    }
    ~Setup() { vyrterm(&world); }
};

Setup& setup() {
    static Setup s;
    return s;
}

// Identifier `identifier` and a definite length of `n` in the long form, then room for n.
std::vector<unsigned char> header(unsigned char identifier, size_t n) {
    return {identifier, 0x84, uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
}

// Decodes and frees the PDU once per iteration; counts the octets decoded.
void decode_pdu(benchmark::State& state, int32_t pdu, std::vector<unsigned char>& octets) {
    VyrGlobal* world = &setup().world;
    for (auto _ : state) {
        int32_t number = pdu;
        VyrBuf input{int32_t(octets.size()), octets.data()};
        void* value = nullptr;
        int32_t rc = vyrDecode(world, &number, &input, &value);
        benchmark::DoNotOptimize(rc);
        VyrFreePDU(world, number, value);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(octets.size()));
}

// A SEQUENCE OF with `state.range(0)` INTEGER elements of one contents octet each.
std::vector<unsigned char> integer_list(int64_t n) {
    std::vector<unsigned char> octets = header(0x30, size_t(n) * 3);
    for (int64_t i = 0; i < n; ++i)
        octets.insert(octets.end(), {0x02, 0x01, uint8_t(i & 0x7F)});
    return octets;
}

void BM_LinkedList(benchmark::State& state) {
    std::vector<unsigned char> octets = integer_list(state.range(0));
    decode_pdu(state, PDU_LINKED, octets);
}
BENCHMARK(BM_LinkedList)->Arg(100)->Arg(100000);

void BM_ArrayMadeToMeasure(benchmark::State& state) {
    std::vector<unsigned char> octets = integer_list(state.range(0));
    decode_pdu(state, PDU_ARRAY, octets);
}
BENCHMARK(BM_ArrayMadeToMeasure)->Arg(100)->Arg(100000);

void BM_PrimitiveOctets(benchmark::State& state) {
    size_t n = size_t(state.range(0));
    std::vector<unsigned char> octets = header(0x04, n);
    octets.resize(octets.size() + n, 0x5A);
    decode_pdu(state, PDU_OCTETS, octets);
}
BENCHMARK(BM_PrimitiveOctets)->Arg(1000)->Arg(1 << 20);

// `state.range(0)` octets in segments of 1000 octets inside an indefinite constructed form.
void BM_SegmentedOctets(benchmark::State& state) {
    size_t n = size_t(state.range(0));
    std::vector<unsigned char> octets = {0x24, 0x80};
    for (size_t done = 0; done < n; done += 1000) {
        std::vector<unsigned char> segment = {0x04, 0x82, 0x03, 0xE8};
        octets.insert(octets.end(), segment.begin(), segment.end());
        octets.resize(octets.size() + 1000, 0xA5);
    }
    octets.insert(octets.end(), {0x00, 0x00});
    decode_pdu(state, PDU_OCTETS, octets);
}
BENCHMARK(BM_SegmentedOctets)->Arg(100000)->Arg(1000000);

} // namespace
