// Speed of the run-time constraint checker on a realistic constrained message: the first
// certificate of the machine's certificate store (/etc/ssl/certs/*.pem) decoded as Certificate
// of the X.509 module of the public corpus (rfc5280.asn, compiled with its constraints), then
// checked by VyrCheckConstraints again and again (SIZE, alphabet, value range and table
// constraints, component relations of the algorithm identifiers and extensions). The
// benchmark is skipped, saying why, without the store or the corpus.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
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
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"

namespace {

const char* const store_dir = "/etc/ssl/certs";
const std::string module_file = std::string(CORPUS_DIR) + "/asn1/rfc5280.asn";

// The DER octets of the first certificate of the store (in file name order), empty when none.
std::vector<unsigned char> first_certificate() {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(store_dir, error))
        if (entry.path().extension() == ".pem")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    for (const std::string& file : files)
        for (auto& der : pem_certificates(file))
            if (!der.empty())
                return der;
    return {};
}

// The compiled module, a world over it and the decoded certificate, for the whole program;
// `why` says what is missing when there is none.
struct Setup {
    std::unique_ptr<ctable_compilation> compilation;
    VyrGlobal world{};
    bool alive = false;
    int32_t pdu = 0;
    void* value = nullptr;
    size_t octets = 0;
    std::string why;

    Setup() {
        if (!std::filesystem::exists(module_file)) {
            why = "no corpus module at " + module_file;
            return;
        }
        std::vector<unsigned char> der = first_certificate();
        if (der.empty()) {
            why = std::string("no certificate in ") + store_dir;
            return;
        }
        octets = der.size();
        std::string module = x509_module_text(module_file);
        ber_codec_register();
        link_value_api();
        compilation = std::make_unique<ctable_compilation>(module, "-ber -der -root -constraints");
        if (!compilation->table || vyrinit(&world, compilation->table) != 0) {
            why = "the module did not compile: " + compilation->messages;
            return;
        }
        alive = true;
        pdu = compilation->pdu_named("Certificate");
        if (!pdu) {
            why = "no Certificate PDU in the compiled module";
            return;
        }
        vyrSetEncodingRules(&world, VYR_DER);
        // Decoded without the decoder's own check, which the benchmark times on its own.
        world.decodingFlags = TRAPPING | CONSTRAIN;
        VyrBuf input{int32_t(der.size()), der.data()};
        int32_t number = pdu;
        if (vyrDecode(&world, &number, &input, &value) != 0) {
            why = std::string("the certificate did not decode: ") + vyrGetErrorMsg(&world);
            value = nullptr;
        }
        world.decodingFlags = 0;
    }
    ~Setup() {
        if (value)
            VyrFreePDU(&world, pdu, value);
        if (alive)
            vyrterm(&world);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_CheckCertificate(benchmark::State& state) {
    Setup& s = setup();
    if (!s.value) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    int32_t first = VyrCheckConstraints(&s.world, s.pdu, s.value);
    if (first != 0) {
        state.SkipWithError((std::string("the certificate breaks a constraint: ") + vyrGetErrorMsg(&s.world)).c_str());
        return;
    }
    for (auto _ : state) {
        int32_t rc = VyrCheckConstraints(&s.world, s.pdu, s.value);
        benchmark::DoNotOptimize(rc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.octets));
    state.counters["octets"] = double(s.octets);
}
BENCHMARK(BM_CheckCertificate);

// The same under STRICT_CONSTRAINT_CHECKING and with the paths of findings asked for.
void BM_CheckCertificateStrict(benchmark::State& state) {
    Setup& s = setup();
    if (!s.value) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    s.world.decodingFlags = STRICT_CONSTRAINT_CHECKING;
    s.world.extendedFlags |= XF_CHECK_PATHS;
    for (auto _ : state) {
        int32_t rc = VyrCheckConstraints(&s.world, s.pdu, s.value);
        benchmark::DoNotOptimize(rc);
    }
    s.world.decodingFlags = 0;
    s.world.extendedFlags &= ~XF_CHECK_PATHS;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.octets));
}
BENCHMARK(BM_CheckCertificateStrict);

} // namespace
