// Speed of the BER decoder's frame and readers: a whole vyrDecode call of small INTEGER and
// explicitly tagged BOOLEAN PDUs (the cost of one call: checks, input window, storage, the
// dispatcher), and the skipping of an encoding nested through many indefinite lengths, which
// walks headers without recursion.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "compiler/testing/ctable_fixture.h"
#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"

namespace {

const char* const MODULE =
    "Bench DEFINITIONS ::= BEGIN\n"
    "Int ::= INTEGER\n"
    "Twice ::= [APPLICATION 2] EXPLICIT [3] EXPLICIT BOOLEAN\n"
    "END\n";

// One compilation and a world over it, for the whole program.
struct Setup {
    ctable_compilation compilation{MODULE, "-ber"};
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

void decode_pdu(benchmark::State& state, int32_t pdu, std::vector<unsigned char> octets) {
    VyrGlobal* world = &setup().world;
    for (auto _ : state) {
        int32_t number = pdu;
        VyrBuf input{int32_t(octets.size()), octets.data()};
        void* value = nullptr;
        int32_t rc = vyrDecode(world, &number, &input, &value);
        benchmark::DoNotOptimize(rc);
        VyrFreePDU(world, number, value);
    }
}

void BM_DecodeInteger(benchmark::State& state) {
    decode_pdu(state, 1, {0x02, 0x04, 0x12, 0x34, 0x56, 0x78});
}
BENCHMARK(BM_DecodeInteger);

void BM_DecodeExplicitTags(benchmark::State& state) {
    decode_pdu(state, 2, {0x62, 0x80, 0xA3, 0x80, 0x01, 0x01, 0xFF, 0x00, 0x00, 0x00, 0x00});
}
BENCHMARK(BM_DecodeExplicitTags);

// Skipping an element nested `depth` times through indefinite lengths.
void BM_SkipNested(benchmark::State& state) {
    VyrGlobal* world = &setup().world;
    std::vector<unsigned char> octets;
    for (int64_t i = 0; i < state.range(0); ++i)
        octets.insert(octets.end(), {0x30, 0x80});
    octets.insert(octets.end(), {0x04, 0x01, 0xAA});
    for (int64_t i = 0; i < state.range(0); ++i)
        octets.insert(octets.end(), {0x00, 0x00});
    world->errorHandler = raise_error;
    world->currentMessage = world->message;
    for (auto _ : state) {
        unsigned char* data = octets.data();
        int32_t length = int32_t(octets.size());
        world->codecs.berDecoder.pduRemaining = -1;
        ber_dec_input_begin(world, &data, &length);
        int32_t skipped = ber_dec_skip_tlv(world, false, 0, 0);
        benchmark::DoNotOptimize(skipped);
        ber_dec_input_end(world, &data);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(octets.size()));
}
BENCHMARK(BM_SkipNested)->Arg(16)->Arg(1024)->Arg(65536);

} // namespace
