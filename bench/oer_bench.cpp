// Speed of the OER codec, basic and canonical, on the personnel record of X.696 Annex A (a SET
// with nested SEQUENCEs, a SEQUENCE OF and VisibleStrings): whole vyrDecode and vyrEncode
// calls; the same for a name whose VisibleStrings have a permitted alphabet and for a list of
// VisibleStrings; and the decode and encode of a long SEQUENCE OF, whose time should grow with
// the number of elements, not with its square.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "compiler/testing/ctable_fixture.h"
#include "compiler/testing/testdata_text.h"
#include "runtime/api/value_api.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"

namespace {

// The record's encoding (X.696 A.3), the same under both rules.
const std::vector<unsigned char> RECORD = {
    0x80, 0x04, 0x4A, 0x6F, 0x68, 0x6E, 0x01, 0x50, 0x05, 0x53, 0x6D, 0x69, 0x74, 0x68, 0x01, 0x33, 0x08, 0x44,
    0x69, 0x72, 0x65, 0x63, 0x74, 0x6F, 0x72, 0x08, 0x31, 0x39, 0x37, 0x31, 0x30, 0x39, 0x31, 0x37, 0x04, 0x4D,
    0x61, 0x72, 0x79, 0x01, 0x54, 0x05, 0x53, 0x6D, 0x69, 0x74, 0x68, 0x01, 0x02, 0x05, 0x52, 0x61, 0x6C, 0x70,
    0x68, 0x01, 0x54, 0x05, 0x53, 0x6D, 0x69, 0x74, 0x68, 0x08, 0x31, 0x39, 0x35, 0x37, 0x31, 0x31, 0x31, 0x31,
    0x05, 0x53, 0x75, 0x73, 0x61, 0x6E, 0x01, 0x42, 0x05, 0x4A, 0x6F, 0x6E, 0x65, 0x73, 0x08, 0x31, 0x39, 0x35,
    0x39, 0x30, 0x37, 0x31, 0x37};

// A name whose strings have a permitted alphabet, "John" "P" "Smith": each string a length
// octet and its characters (X.696 27.3), the SEQUENCE without preamble.
const std::vector<unsigned char> NAMES = {0x04, 0x4A, 0x6F, 0x68, 0x6E, 0x01, 0x50,
                                          0x05, 0x53, 0x6D, 0x69, 0x74, 0x68};

// A list of four VisibleStrings, "John" "Mary" "Ralph" "Susan": the quantity field (a length
// octet and the count, X.696 21) and each string a length octet and its characters.
const std::vector<unsigned char> NAME_LIST = {0x01, 0x04, 0x04, 0x4A, 0x6F, 0x68, 0x6E, 0x04, 0x4D, 0x61, 0x72,
                                              0x79, 0x05, 0x52, 0x61, 0x6C, 0x70, 0x68, 0x05, 0x53, 0x75, 0x73,
                                              0x61, 0x6E};

// The record's module with a long list type, the name of permitted alphabets and the list of
// names added.
std::string with_list(std::string module) {
    module.insert(module.rfind("END"),
                  "Bytes ::= SEQUENCE OF INTEGER (0..255)\n\n"
                  "Names ::= SEQUENCE { givenName NameString, initial NameString, familyName NameString }\n"
                  "NameString ::= VisibleString (FROM (\"a\"..\"z\" | \"A\"..\"Z\" | \"-.\"))\n\n"
                  "NameList ::= SEQUENCE OF VisibleString\n\n");
    return module;
}

// One compilation and a world over it, for the whole program; the constraint checker is the
// value API's, as in a program that links it.
struct Setup {
    ctable_compilation compilation{with_list(testdata_text("values/oer_personnel.asn")), "-oer -coer"};
    VyrGlobal world{};
    int32_t record = 0;
    int32_t bytes = 0;
    int32_t names = 0;
    int32_t nameList = 0;
    Setup() {
        oer_codec_register();
        link_value_api();
        vyrinit(&world, compilation.table);
        world.decodingFlags = TRAPPING;
        world.encodingFlags = TRAPPING;
        record = compilation.pdu_named("PersonnelRecord");
        bytes = compilation.pdu_named("Bytes");
        names = compilation.pdu_named("Names");
        nameList = compilation.pdu_named("NameList");
    }
    ~Setup() { vyrterm(&world); }
};

Setup& setup() {
    static Setup s;
    return s;
}

void decode(benchmark::State& state, int32_t rules, int32_t pdu, std::vector<unsigned char> octets) {
    Setup& s = setup();
    vyrSetEncodingRules(&s.world, rules);
    for (auto _ : state) {
        int32_t number = pdu;
        VyrBuf input{int32_t(octets.size()), octets.data()};
        void* value = nullptr;
        if (vyrDecode(&s.world, &number, &input, &value) != 0) {
            state.SkipWithError(vyrGetErrorMsg(&s.world));
            break;
        }
        VyrFreePDU(&s.world, number, value);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(octets.size()));
}

void encode(benchmark::State& state, int32_t rules, int32_t pdu, std::vector<unsigned char> octets) {
    Setup& s = setup();
    vyrSetEncodingRules(&s.world, rules);
    int32_t number = pdu;
    VyrBuf input{int32_t(octets.size()), octets.data()};
    void* value = nullptr;
    if (vyrDecode(&s.world, &number, &input, &value) != 0) {
        state.SkipWithError(vyrGetErrorMsg(&s.world));
        return;
    }
    for (auto _ : state) {
        VyrBuf output{0, nullptr};
        if (vyrEncode(&s.world, pdu, value, &output) != 0) {
            state.SkipWithError(vyrGetErrorMsg(&s.world));
            break;
        }
        benchmark::DoNotOptimize(output.value);
        vyrFreeBuf(&s.world, output.value);
    }
    VyrFreePDU(&s.world, number, value);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(octets.size()));
}

// SEQUENCE OF INTEGER (0..255) of n elements: the quantity field (X.696 clause 21) and one
// octet each.
std::vector<unsigned char> byte_list(int64_t n) {
    std::vector<unsigned char> octets;
    unsigned char count[8];
    int k = 0;
    for (int64_t rest = n; rest > 0 || k == 0; rest >>= 8)
        count[k++] = uint8_t(rest & 0xFF);
    octets.push_back(uint8_t(k));
    for (int i = k - 1; i >= 0; --i)
        octets.push_back(count[i]);
    for (int64_t i = 0; i < n; ++i)
        octets.push_back(uint8_t(i));
    return octets;
}

void BM_DecodeRecordBasic(benchmark::State& state) { decode(state, VYR_OER, setup().record, RECORD); }
BENCHMARK(BM_DecodeRecordBasic);
void BM_DecodeRecordCanonical(benchmark::State& state) { decode(state, VYR_COER, setup().record, RECORD); }
BENCHMARK(BM_DecodeRecordCanonical);
void BM_EncodeRecordBasic(benchmark::State& state) { encode(state, VYR_OER, setup().record, RECORD); }
BENCHMARK(BM_EncodeRecordBasic);
void BM_EncodeRecordCanonical(benchmark::State& state) { encode(state, VYR_COER, setup().record, RECORD); }
BENCHMARK(BM_EncodeRecordCanonical);

void BM_DecodeNamesFrom(benchmark::State& state) { decode(state, VYR_OER, setup().names, NAMES); }
BENCHMARK(BM_DecodeNamesFrom);
void BM_EncodeNamesFrom(benchmark::State& state) { encode(state, VYR_OER, setup().names, NAMES); }
BENCHMARK(BM_EncodeNamesFrom);
void BM_DecodeNameList(benchmark::State& state) { decode(state, VYR_OER, setup().nameList, NAME_LIST); }
BENCHMARK(BM_DecodeNameList);
void BM_EncodeNameList(benchmark::State& state) { encode(state, VYR_OER, setup().nameList, NAME_LIST); }
BENCHMARK(BM_EncodeNameList);

void BM_DecodeList(benchmark::State& state) {
    decode(state, VYR_OER, setup().bytes, byte_list(state.range(0)));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DecodeList)->RangeMultiplier(10)->Range(100, 100000)->Complexity();
void BM_EncodeList(benchmark::State& state) {
    encode(state, VYR_OER, setup().bytes, byte_list(state.range(0)));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_EncodeList)->RangeMultiplier(10)->Range(100, 100000)->Complexity();

} // namespace
