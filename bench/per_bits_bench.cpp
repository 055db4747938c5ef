// Speed of the PER bit layer: fields packed off octet boundaries (the UNALIGNED variant's
// common case), whole-octet runs on and off a boundary (block copies and the two-octet
// combination), and a fragmented content of 70000 octets read as one.
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/core/tests/test_world.h"

namespace {

// Starts an encoding into the memory manager's blocks.
void begin_output(TestWorld& world) {
    world->codecs.per = VyrPerCodecFields{};
    world->codecs.output = VyrCodecWindow{};
    unsigned char* buffer = nullptr;
    int32_t length = 0;
    unsigned char* block = world.mm().mm_begin_encode_output(world.get(), &buffer, &length, 1);
    byte_output(world.get()).start(block, uint32_t(length), WINDOW_FORWARD);
}

void end_output(TestWorld& world) {
    const VyrCodecWindow& out = world->codecs.output;
    unsigned char* buffer = nullptr;
    int32_t length = 0;
    world.mm().mm_end_encode_output(world.get(), out.pos + (out.bitPos ? 1 : 0), &buffer, &length, 0);
    if (buffer)
        vyrFreeBuf(world.get(), buffer);
}

// Starts a decode of `input` (one block).
void begin_input(TestWorld& world, std::vector<unsigned char>& input) {
    world->codecs.per = VyrPerCodecFields{};
    VyrCodecWindow& in = world->codecs.input;
    in = VyrCodecWindow{};
    world->inputOffset = 0;
    int32_t length = int32_t(input.size());
    in.block = world.mm().mm_begin_decode_input(world.get(), input.data(), &length);
    in.length = uint32_t(length);
}

// 10000 fields of 13 bits each, unaligned.
void BM_PutThirteenBitFields(benchmark::State& state) {
    TestWorld world;
    const unsigned char field[] = {0xA5, 0x5A};
    for (auto _ : state) {
        begin_output(world);
        for (int i = 0; i < 10000; ++i)
            per_put_bits(world.get(), field, 13, 0);
        end_output(world);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 10000 * 13 / 8);
}
BENCHMARK(BM_PutThirteenBitFields);

// A 64K run of octets written after `state.range(0)` bits (0: on a boundary).
void BM_PutOctetRun(benchmark::State& state) {
    TestWorld world;
    std::vector<unsigned char> run(65536, 0x3C);
    // Two octets, so that the writer's reach for up to sixteen bits stays inside the array.
    const unsigned char lead[2] = {0xFF, 0xFF};
    for (auto _ : state) {
        begin_output(world);
        per_put_bits(world.get(), lead, uint64_t(state.range(0)), 0);
        per_put_bits(world.get(), run.data(), 8 * run.size(), 0);
        end_output(world);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(run.size()));
}
BENCHMARK(BM_PutOctetRun)->Arg(0)->Arg(3);

// A 64K run of octets read after `state.range(0)` bits.
void BM_ReadOctetRun(benchmark::State& state) {
    TestWorld world;
    std::vector<unsigned char> input(65537, 0xC3);
    std::vector<unsigned char> out(65536);
    for (auto _ : state) {
        begin_input(world, input);
        per_dec_skip_bits(world.get(), uint64_t(state.range(0)));
        per_dec_octets(world.get(), out.data(), out.size(), 0);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_ReadOctetRun)->Arg(0)->Arg(3);

// 70000 octets in a 64K fragment and a remainder, read as one content.
void BM_ReadFragmentedContent(benchmark::State& state) {
    TestWorld world;
    world->internalFlags |= IF_PER_ALIGNED;
    std::vector<unsigned char> input;
    input.push_back(0xC4);
    input.insert(input.end(), 65536, 0x11);
    input.push_back(0x91);
    input.push_back(0x70);
    input.insert(input.end(), 4464, 0x22);
    std::vector<unsigned char> out(70000);
    for (auto _ : state) {
        begin_input(world, input);
        uint32_t count = 0;
        uint16_t kind = 0;
        per_dec_length(world.get(), &count, 1, 0, &kind);
        frag_reader reader{};
        per_frag_push(world.get(), &reader, count, kind);
        per_dec_octets(world.get(), out.data(), out.size(), 1);
        per_frag_pop(world.get());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_ReadFragmentedContent);

} // namespace
