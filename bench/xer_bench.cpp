// Speed of the XER and CXER codecs on real data: every certificate of the machine's certificate
// store (/etc/ssl/certs/*.pem, PEM to DER) as `Certificate` of the corpus's X.509 module
// (rfc5280.asn), the certificates that the BER benchmarks use. Each certificate is decoded from
// its DER octets once; then, per rule, the encoding of that value (output freed each time) and
// the decoding of its own text (value freed each time). The octets per second count the XML
// text's length. Benchmarks report an error when the store, the corpus or a codec is missing, and
// the CXER ones report the encoder's refusal of the ANY contents (BER octets, which CXER has no
// form for).
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "compiler/testing/ctable_fixture.h"
#include "integration/common/pem_certificates.h"
#include "runtime/api/value_api.h"
#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/codecs/xer/xer_encoder.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"

namespace {

// The compiled module and a world over it, made on first use.
struct Setup {
    std::unique_ptr<ctable_compilation> compilation;
    VyrGlobal world{};
    int32_t certificate = 0;
    bool ready = false;
    Setup() {
        std::string module = x509_module_text(std::string(CORPUS_DIR) + "/asn1/rfc5280.asn");
        if (module.empty()) return;
        compilation = std::make_unique<ctable_compilation>(module, "-ber -der -xer -cxer -debug -root");
        if (compilation->table == nullptr) return;
        ber_codec_register();
        xer_codec_register();
        link_value_api();
        if (vyrinit(&world, compilation->table) != 0) return;
        int index = compilation->type_index_named("Certificate");
        for (int n = 1; n <= compilation->table->pdu_count; ++n)
            if (compilation->pdu_type(n) == index) certificate = n;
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

// Decodes `octets` under `rules`; null (and the benchmark stopped with the message) on failure.
void* decode(benchmark::State& state, int32_t rules, std::vector<unsigned char>& octets) {
    Setup& s = setup();
    vyrSetEncodingRules(&s.world, rules);
    int32_t number = s.certificate;
    VyrBuf input{int32_t(octets.size()), octets.data()};
    void* value = nullptr;
    if (vyrDecode(&s.world, &number, &input, &value) != 0) {
        state.SkipWithError(vyrGetErrorMsg(&s.world));
        return nullptr;
    }
    return value;
}

// The encoding of `value` under `rules`; empty (benchmark stopped) on failure.
std::vector<unsigned char> encode(benchmark::State& state, int32_t rules, void* value) {
    Setup& s = setup();
    vyrSetEncodingRules(&s.world, rules);
    // The ANY parameters of a certificate hold BER octets, which basic XER writes in hexadecimal
    // (canonical XER has no such form and refuses them).
    vyrSetEncodingFlags(&s.world, rules == VYR_XER ? XER_HEX_FOR_ILL_FORMED : 0);
    VyrBuf out{0, nullptr};
    if (vyrEncode(&s.world, s.certificate, value, &out) != 0) {
        state.SkipWithError(vyrGetErrorMsg(&s.world));
        return {};
    }
    std::vector<unsigned char> text(out.value, out.value + out.length);
    vyrFreeBuf(&s.world, out.value);
    return text;
}

bool ready(benchmark::State& state) {
    if (!setup().ready) state.SkipWithError("the corpus module rfc5280.asn did not compile into a world");
    return setup().ready;
}

void BM_Encode(benchmark::State& state, int32_t rules, std::vector<unsigned char> der) {
    if (!ready(state)) return;
    void* value = decode(state, VYR_DER, der);
    if (value == nullptr) return;
    size_t length = 0;
    for (auto _ : state) {
        std::vector<unsigned char> text = encode(state, rules, value);
        if (text.empty()) break;
        length = text.size();
    }
    VyrFreePDU(&setup().world, setup().certificate, value);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(length));
}

void BM_Decode(benchmark::State& state, int32_t rules, std::vector<unsigned char> der) {
    if (!ready(state)) return;
    void* value = decode(state, VYR_DER, der);
    if (value == nullptr) return;
    std::vector<unsigned char> text = encode(state, rules, value);
    VyrFreePDU(&setup().world, setup().certificate, value);
    if (text.empty()) return;
    for (auto _ : state) {
        void* decoded = decode(state, rules, text);
        if (decoded == nullptr) break;
        VyrFreePDU(&setup().world, setup().certificate, decoded);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// One benchmark of each kind and rule per certificate, named by the file and the DER length.
struct Registration {
    Registration() {
        for (const std::string& file : certificate_store_files()) {
            std::string name = file.substr(file.rfind('/') + 1);
            for (const std::vector<unsigned char>& der : pem_certificates(file)) {
                if (der.empty()) continue;
                std::string tag = name + "/" + std::to_string(der.size()) + "B";
                benchmark::RegisterBenchmark(("XerEncode/" + tag).c_str(), BM_Encode, VYR_XER, der);
                benchmark::RegisterBenchmark(("XerDecode/" + tag).c_str(), BM_Decode, VYR_XER, der);
                benchmark::RegisterBenchmark(("CxerEncode/" + tag).c_str(), BM_Encode, VYR_CXER, der);
                benchmark::RegisterBenchmark(("CxerDecode/" + tag).c_str(), BM_Decode, VYR_CXER, der);
            }
        }
    }
} registration;

} // namespace
