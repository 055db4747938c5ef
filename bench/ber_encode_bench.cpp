// Speed of the BER codec on real data: every certificate of the machine's certificate store
// (/etc/ssl/certs/*.pem, PEM to DER) as `Certificate` of the corpus's X.509 module
// (rfc5280.asn). Per certificate: the decode of its DER octets (value freed each time), the
// DER encoding of the decoded value (output freed each time), and the three in a row. The
// octets per second count the certificate's DER length. Benchmarks report an error when the
// store, the corpus or the encoder is missing.
//
// With BENCH_CERT_LIST naming a file of DER file paths (one a line), the Listed/ rows run the
// whole-store work over those certificates only: bench/peer_compare.sh hands it the
// certificates that a peer decodes, so that both figures are over the same certificates.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "compiler/testing/ctable_fixture.h"
#include "integration/common/pem_certificates.h"
#include "runtime/api/value_api.h"
#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"

namespace {

// The compiled module and a DER world over it, made on first use (the compiler's state is
// not ready before main runs).
struct Setup {
    std::unique_ptr<ctable_compilation> compilation;
    VyrGlobal world{};
    int32_t certificate = 0;
    bool ready = false;
    Setup() {
        std::string module = x509_module_text(std::string(CORPUS_DIR) + "/asn1/rfc5280.asn");
        if (module.empty()) return;
        compilation = std::make_unique<ctable_compilation>(module, "-ber -der -root");
        if (compilation->table == nullptr) return;
        ber_codec_register();
        link_value_api();  // the constraint checker that runs before each encode
        if (vyrinit(&world, compilation->table) != 0) return;
        int index = compilation->type_index_named("Certificate");
        for (int n = 1; n <= compilation->table->pdu_count; ++n)
            if (compilation->pdu_type(n) == index) certificate = n;
        vyrSetEncodingRules(&world, VYR_DER);
        world.decodingFlags = TRAPPING;
        ready = certificate != 0;
    }
    ~Setup() {
        if (compilation && compilation->table != nullptr) vyrterm(&world);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

// Decodes `der`; null (and the benchmark stopped with the message) on failure.
void* decode(benchmark::State& state, std::vector<unsigned char>& der) {
    Setup& s = setup();
    int32_t number = s.certificate;
    VyrBuf input{int32_t(der.size()), der.data()};
    void* value = nullptr;
    if (vyrDecode(&s.world, &number, &input, &value) != 0) {
        state.SkipWithError(vyrGetErrorMsg(&s.world));
        return nullptr;
    }
    return value;
}

// Encodes `value` in DER and frees the output; false (benchmark stopped) on failure.
bool encode(benchmark::State& state, void* value) {
    Setup& s = setup();
    VyrBuf out{0, nullptr};
    if (vyrEncode(&s.world, s.certificate, value, &out) != 0) {
        state.SkipWithError(vyrGetErrorMsg(&s.world));
        return false;
    }
    benchmark::DoNotOptimize(out.value);
    vyrFreeBuf(&s.world, out.value);
    return true;
}

bool ready(benchmark::State& state) {
    if (!setup().ready) state.SkipWithError("the corpus module rfc5280.asn did not compile into a world");
    return setup().ready;
}

void BM_Decode(benchmark::State& state, std::vector<unsigned char> der) {
    if (!ready(state)) return;
    for (auto _ : state) {
        void* value = decode(state, der);
        if (value == nullptr) break;
        VyrFreePDU(&setup().world, setup().certificate, value);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(der.size()));
}

void BM_DerEncode(benchmark::State& state, std::vector<unsigned char> der) {
    if (!ready(state)) return;
    void* value = decode(state, der);
    if (value == nullptr) return;
    for (auto _ : state)
        if (!encode(state, value)) break;
    VyrFreePDU(&setup().world, setup().certificate, value);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(der.size()));
}

void BM_DecodeEncodeFree(benchmark::State& state, std::vector<unsigned char> der) {
    if (!ready(state)) return;
    for (auto _ : state) {
        void* value = decode(state, der);
        if (value == nullptr) break;
        bool encoded = encode(state, value);
        VyrFreePDU(&setup().world, setup().certificate, value);
        if (!encoded) break;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(der.size()));
}

// The certificates of a whole-store row: every certificate of the store, or those of the
// BENCH_CERT_LIST file (a file that cannot be read or is empty gives none).
using certificate_source = std::vector<std::vector<unsigned char>> (*)();

std::vector<std::vector<unsigned char>> store_certificates() {
    std::vector<std::vector<unsigned char>> all;
    for (const std::string& file : certificate_store_files())
        for (std::vector<unsigned char>& der : pem_certificates(file))
            if (!der.empty()) all.push_back(std::move(der));
    return all;
}

std::vector<std::vector<unsigned char>> listed_certificates() {
    std::vector<std::vector<unsigned char>> all;
    const char* list = std::getenv("BENCH_CERT_LIST");
    if (list == nullptr) return all;
    std::ifstream paths(list);
    for (std::string path; std::getline(paths, path);) {
        if (path.empty()) continue;
        std::ifstream in(path, std::ios::binary);
        std::vector<unsigned char> der((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!der.empty()) all.push_back(std::move(der));
    }
    return all;
}

void per_certificate(benchmark::State& state, size_t count) {
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
    state.counters["per_certificate"] = benchmark::Counter(double(state.iterations()) * double(count),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every certificate of the source in turn, decoded (checked: the decoder's constraint check
// on; unchecked: CONSTRAIN) and freed; the time per certificate.
void BM_StoreDecode(benchmark::State& state, certificate_source source, bool checked) {
    if (!ready(state)) return;
    std::vector<std::vector<unsigned char>> all = source();
    if (all.empty()) {
        state.SkipWithError("no certificates in the store or the BENCH_CERT_LIST file");
        return;
    }
    Setup& s = setup();
    s.world.decodingFlags = TRAPPING | (checked ? 0u : uint32_t(CONSTRAIN));
    bool ok = true;
    for (auto _ : state) {
        for (std::vector<unsigned char>& der : all) {
            void* value = decode(state, der);
            if (value == nullptr) {
                ok = false;
                break;
            }
            VyrFreePDU(&s.world, s.certificate, value);
        }
        if (!ok) break;
    }
    s.world.decodingFlags = TRAPPING;
    per_certificate(state, all.size());
}
BENCHMARK_CAPTURE(BM_StoreDecode, checked, store_certificates, true)->Name("Store/Decode/checked");
BENCHMARK_CAPTURE(BM_StoreDecode, unchecked, store_certificates, false)->Name("Store/Decode/unchecked");

// The DER encoding of every decoded certificate of the source in turn; the time per certificate.
void BM_StoreDerEncode(benchmark::State& state, certificate_source source) {
    if (!ready(state)) return;
    std::vector<std::vector<unsigned char>> all = source();
    std::vector<void*> values;
    for (std::vector<unsigned char>& der : all) {
        void* value = decode(state, der);
        if (value == nullptr) break;
        values.push_back(value);
    }
    if (all.empty())
        state.SkipWithError("no certificates in the store or the BENCH_CERT_LIST file");
    else if (values.size() == all.size())
        for (auto _ : state) {
            bool ok = true;
            for (void* value : values)
                if (!(ok = encode(state, value))) break;
            if (!ok) break;
        }
    for (void* value : values)
        VyrFreePDU(&setup().world, setup().certificate, value);
    per_certificate(state, all.size());
}
BENCHMARK_CAPTURE(BM_StoreDerEncode, checked, store_certificates)->Name("Store/DerEncode/checked");

// One benchmark of each kind per certificate, named by the file and the DER length.
struct Registration {
    Registration() {
        if (std::getenv("BENCH_CERT_LIST") != nullptr) {
            benchmark::RegisterBenchmark("Listed/Decode/checked", BM_StoreDecode, listed_certificates, true);
            benchmark::RegisterBenchmark("Listed/Decode/unchecked", BM_StoreDecode, listed_certificates, false);
            benchmark::RegisterBenchmark("Listed/DerEncode/checked", BM_StoreDerEncode, listed_certificates);
        }
        for (const std::string& file : certificate_store_files()) {
            std::string name = file.substr(file.rfind('/') + 1);
            for (const std::vector<unsigned char>& der : pem_certificates(file)) {
                if (der.empty()) continue;
                std::string tag = name + "/" + std::to_string(der.size()) + "B";
                benchmark::RegisterBenchmark(("Decode/" + tag).c_str(), BM_Decode, der);
                benchmark::RegisterBenchmark(("DerEncode/" + tag).c_str(), BM_DerEncode, der);
                benchmark::RegisterBenchmark(("DecodeEncodeFree/" + tag).c_str(), BM_DecodeEncodeFree, der);
            }
        }
    }
} registration;

} // namespace
