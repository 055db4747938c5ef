// Speed of the PER codec on the personnel record of the X.691 annex (a SET with nested
// SEQUENCEs, a SEQUENCE OF and VisibleStrings): whole vyrDecode and vyrEncode calls, ALIGNED
// and UNALIGNED; the decode of a one-octet message (the fixed cost of a call); and a decode with positions of a long SEQUENCE OF, whose time should grow with
// the number of elements, not with its square.
#include <algorithm>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "compiler/testing/ctable_fixture.h"
#include "compiler/testing/testdata_text.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"

namespace {

// The record's encodings (X.691 A.1.3 and A.1.4).
const std::vector<unsigned char> ALIGNED = {
    0x80, 0x04, 0x4A, 0x6F, 0x68, 0x6E, 0x01, 0x50, 0x05, 0x53, 0x6D, 0x69, 0x74, 0x68, 0x01, 0x33, 0x08, 0x44,
    0x69, 0x72, 0x65, 0x63, 0x74, 0x6F, 0x72, 0x08, 0x31, 0x39, 0x37, 0x31, 0x30, 0x39, 0x31, 0x37, 0x04, 0x4D,
    0x61, 0x72, 0x79, 0x01, 0x54, 0x05, 0x53, 0x6D, 0x69, 0x74, 0x68, 0x02, 0x05, 0x52, 0x61, 0x6C, 0x70, 0x68,
    0x01, 0x54, 0x05, 0x53, 0x6D, 0x69, 0x74, 0x68, 0x08, 0x31, 0x39, 0x35, 0x37, 0x31, 0x31, 0x31, 0x31, 0x05,
    0x53, 0x75, 0x73, 0x61, 0x6E, 0x01, 0x42, 0x05, 0x4A, 0x6F, 0x6E, 0x65, 0x73, 0x08, 0x31, 0x39, 0x35, 0x39,
    0x30, 0x37, 0x31, 0x37};
const std::vector<unsigned char> UNALIGNED = {
    0x82, 0x4A, 0xDF, 0xA3, 0x70, 0x0D, 0x00, 0x5A, 0x7B, 0x74, 0xF4, 0xD0, 0x02, 0x66, 0x11, 0x13, 0x4F, 0x2C,
    0xB8, 0xFA, 0x6F, 0xE4, 0x10, 0xC5, 0xCB, 0x76, 0x2C, 0x1C, 0xB1, 0x6E, 0x09, 0x37, 0x0F, 0x2F, 0x20, 0x35,
    0x01, 0x69, 0xED, 0xD3, 0xD3, 0x40, 0x10, 0x2D, 0x2C, 0x3B, 0x38, 0x68, 0x01, 0xA8, 0x0B, 0x4F, 0x6E, 0x9E,
    0x9A, 0x02, 0x18, 0xB9, 0x6A, 0xDD, 0x8B, 0x16, 0x2C, 0x41, 0x69, 0xF5, 0xE7, 0x87, 0x70, 0x0C, 0x20, 0x59,
    0x5B, 0xF7, 0x65, 0xE6, 0x10, 0xC5, 0xCB, 0x57, 0x2C, 0x1B, 0xB1, 0x6E};

// One compilation and a world over it, for the whole program.
struct Setup {
    ctable_compilation compilation{testdata_text("values/per_structures.asn"), "-per -uper"};
    VyrGlobal world{};
    int32_t pdu = 0;
    Setup() {
        per_codec_register();
        vyrinit(&world, compilation.table);
        world.decodingFlags = TRAPPING;
        pdu = compilation.pdu_named("PersonnelRecord");
    }
    ~Setup() { vyrterm(&world); }
};

Setup& setup() {
    static Setup s;
    return s;
}

void decode_record(benchmark::State& state, int32_t rules, std::vector<unsigned char> octets,
                   const char* type = nullptr) {
    Setup& s = setup();
    vyrSetEncodingRules(&s.world, rules);
    const int32_t pdu = type ? s.compilation.pdu_named(type) : s.pdu;
    for (auto _ : state) {
        int32_t number = pdu;
        VyrBuf input{int32_t(octets.size()), octets.data()};
        void* value = nullptr;
        int32_t rc = vyrDecode(&s.world, &number, &input, &value);
        if (rc != 0) {
            state.SkipWithError(vyrGetErrorMsg(&s.world));
            break;
        }
        VyrFreePDU(&s.world, number, value);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(octets.size()));
}

void encode_record(benchmark::State& state, int32_t rules, std::vector<unsigned char> octets) {
    Setup& s = setup();
    vyrSetEncodingRules(&s.world, rules);
    int32_t number = s.pdu;
    VyrBuf input{int32_t(octets.size()), octets.data()};
    void* value = nullptr;
    if (vyrDecode(&s.world, &number, &input, &value) != 0) {
        state.SkipWithError("decode failed");
        return;
    }
    for (auto _ : state) {
        VyrBuf output{0, nullptr};
        if (vyrEncode(&s.world, s.pdu, value, &output) != 0) {
            state.SkipWithError(vyrGetErrorMsg(&s.world));
            break;
        }
        benchmark::DoNotOptimize(output.value);
        vyrFreeBuf(&s.world, output.value);
    }
    VyrFreePDU(&s.world, number, value);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(octets.size()));
}

void BM_DecodeRecordAligned(benchmark::State& state) { decode_record(state, VYR_PER_ALIGNED, ALIGNED); }
BENCHMARK(BM_DecodeRecordAligned);
void BM_DecodeRecordUnaligned(benchmark::State& state) { decode_record(state, VYR_PER_UNALIGNED, UNALIGNED); }
BENCHMARK(BM_DecodeRecordUnaligned);
// A message of one octet, whose decode is nearly all the fixed cost of a call: Opt { a 5 } with b
// and c absent, the two presence bits 00 and a's three bits 101 (X.691 19.2, 13.2.6), then zero
// padding: 0x28 in both variants.
const std::vector<unsigned char> ONE_OCTET = {0x28};
void BM_DecodeOneOctetAligned(benchmark::State& state) { decode_record(state, VYR_PER_ALIGNED, ONE_OCTET, "Opt"); }
BENCHMARK(BM_DecodeOneOctetAligned);
void BM_DecodeOneOctetUnaligned(benchmark::State& state) {
    decode_record(state, VYR_PER_UNALIGNED, ONE_OCTET, "Opt");
}
BENCHMARK(BM_DecodeOneOctetUnaligned);
void BM_EncodeRecordAligned(benchmark::State& state) { encode_record(state, VYR_PER_ALIGNED, ALIGNED); }
BENCHMARK(BM_EncodeRecordAligned);
void BM_EncodeRecordUnaligned(benchmark::State& state) { encode_record(state, VYR_PER_UNALIGNED, UNALIGNED); }
BENCHMARK(BM_EncodeRecordUnaligned);

// Unbounded (SEQUENCE OF INTEGER (0..7)) of n zero elements, ALIGNED: the count as a length
// determinant (fragments of 16K elements and a final length, X.691 11.9.3.8), then 3 bits per
// element. Each decode builds one position record per element.
std::vector<unsigned char> zero_list(int64_t n) {
    std::vector<unsigned char> octets;
    int64_t rest = n;
    int64_t bits = 0;
    auto put_elements = [&](int64_t count) {
        bits = 3 * count;
        octets.insert(octets.end(), size_t((bits + 7) / 8), 0);
    };
    for (;;) {
        if (rest >= 16384) {
            int64_t m = std::min<int64_t>(rest / 16384, 4);
            octets.push_back(uint8_t(0xC0 | m));
            put_elements(m * 16384);
            rest -= m * 16384;
            continue;
        }
        if (rest < 128) {
            octets.push_back(uint8_t(rest));
        } else {
            octets.push_back(uint8_t(0x80 | (rest >> 8)));
            octets.push_back(uint8_t(rest & 0xFF));
        }
        put_elements(rest);
        return octets;
    }
}

void BM_DecodeListWithPositions(benchmark::State& state) {
    Setup& s = setup();
    vyrSetEncodingRules(&s.world, VYR_PER_ALIGNED);
    int32_t pdu = s.compilation.pdu_named("Unbounded");
    std::vector<unsigned char> octets = zero_list(state.range(0));
    for (auto _ : state) {
        int32_t number = pdu;
        VyrBuf input{int32_t(octets.size()), octets.data()};
        void* value = nullptr;
        VyrPositionRecord* tree = nullptr;
        if (vyrDecodeWithPositions(&s.world, &number, &input, &value, &tree) != 0) {
            state.SkipWithError(vyrGetErrorMsg(&s.world));
            break;
        }
        vyrFreePositionTree(&s.world, tree);
        VyrFreePDU(&s.world, number, value);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DecodeListWithPositions)->Arg(1000)->Arg(16384)->Arg(65536);

} // namespace
