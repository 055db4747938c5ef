// Speed of the JSON codec on real data: the certificates that the BER benchmarks use (every
// certificate of the machine's store, /etc/ssl/certs/*.pem, PEM to DER, as `Certificate` of the
// corpus's X.509 module rfc5280.asn). JSON has no form for the DER octets that an ANY keeps, so
// the two ANY types that certificates fill are given the types they hold there: an attribute
// value one of the directory strings, the parameters of an algorithm NULL or an OBJECT
// IDENTIFIER (a certificate with other parameters reports an error). Each certificate is
// decoded from DER once; then, per
// certificate: the JSON encoding of the value (compact, output freed each time), the decoding
// of that JSON text (value freed each time) and the two in a row. The octets per second count
// the JSON text's length. Benchmarks report an error when the store, the corpus or a codec is
// missing.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "compiler/testing/ctable_fixture.h"
#include "integration/common/pem_certificates.h"
#include "runtime/api/value_api.h"
#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/codecs/json/json_family.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"

namespace {

// The X.509 module with the two ANY types that certificates fill replaced by what they hold.
std::string json_x509_module() {
    std::string module = x509_module_text(std::string(CORPUS_DIR) + "/asn1/rfc5280.asn");
    auto replace = [&](const std::string& from, const std::string& to) {
        size_t at = module.find(from);
        if (at != std::string::npos) module.replace(at, from.size(), to);
    };
    replace("AttributeValue          ::= ANY -- DEFINED BY AttributeType",
            "AttributeValue ::= CHOICE { utf8 UTF8String, printable PrintableString, ia5 IA5String, "
            "teletex TeletexString, bmp BMPString, universal UniversalString }");
    replace("parameters              ANY DEFINED BY algorithm OPTIONAL",
            "parameters CHOICE { null NULL, curve OBJECT IDENTIFIER } OPTIONAL");
    return module;
}

// The compiled module and a world over it, made on first use.
struct Setup {
    std::unique_ptr<ctable_compilation> compilation;
    VyrGlobal world{};
    int32_t certificate = 0;
    bool ready = false;
    Setup() {
        std::string module = json_x509_module();
        if (module.empty()) return;
        // The control table copies the JSON family's kind tables: registered first.
        ber_codec_register();
        json_codec_register();
        compilation = std::make_unique<ctable_compilation>(module, "-ber -der -json -root");
        if (compilation->table == nullptr) return;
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

// The compact JSON text of `value`; empty (benchmark stopped) on failure. With `keep` false the
// text is freed at once.
std::vector<unsigned char> encode(benchmark::State& state, void* value, bool keep) {
    Setup& s = setup();
    vyrSetEncodingRules(&s.world, VYR_JSON);
    json_set_options(&s.world, -1, 0);
    VyrBuf out{0, nullptr};
    if (vyrEncode(&s.world, s.certificate, value, &out) != 0) {
        state.SkipWithError(vyrGetErrorMsg(&s.world));
        return {};
    }
    benchmark::DoNotOptimize(out.value);
    std::vector<unsigned char> text;
    if (keep) text.assign(out.value, out.value + out.length);
    else text.push_back(0);
    vyrFreeBuf(&s.world, out.value);
    return text;
}

// The JSON text of a certificate given as DER; empty (benchmark stopped) on failure.
std::vector<unsigned char> json_of(benchmark::State& state, std::vector<unsigned char>& der) {
    void* value = decode(state, VYR_DER, der);
    if (!value) return {};
    std::vector<unsigned char> text = encode(state, value, true);
    VyrFreePDU(&setup().world, setup().certificate, value);
    return text;
}

bool ready(benchmark::State& state) {
    if (!setup().ready) state.SkipWithError("the corpus module rfc5280.asn did not compile into a world");
    return setup().ready;
}

void BM_JsonEncode(benchmark::State& state, std::vector<unsigned char> der) {
    if (!ready(state)) return;
    std::vector<unsigned char> text = json_of(state, der);
    void* value = text.empty() ? nullptr : decode(state, VYR_JSON, text);
    if (!value) return;
    for (auto _ : state)
        if (encode(state, value, false).empty()) break;
    VyrFreePDU(&setup().world, setup().certificate, value);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_JsonDecode(benchmark::State& state, std::vector<unsigned char> der) {
    if (!ready(state)) return;
    std::vector<unsigned char> text = json_of(state, der);
    if (text.empty()) return;
    for (auto _ : state) {
        void* value = decode(state, VYR_JSON, text);
        if (!value) break;
        VyrFreePDU(&setup().world, setup().certificate, value);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_JsonDecodeEncodeFree(benchmark::State& state, std::vector<unsigned char> der) {
    if (!ready(state)) return;
    std::vector<unsigned char> text = json_of(state, der);
    if (text.empty()) return;
    for (auto _ : state) {
        void* value = decode(state, VYR_JSON, text);
        if (!value) break;
        bool encoded = !encode(state, value, false).empty();
        VyrFreePDU(&setup().world, setup().certificate, value);
        if (!encoded) break;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// One benchmark of each kind per certificate, named by the file and the DER length.
struct Registration {
    Registration() {
        for (const std::string& file : certificate_store_files()) {
            std::string name = file.substr(file.rfind('/') + 1);
            for (const std::vector<unsigned char>& der : pem_certificates(file)) {
                if (der.empty()) continue;
                std::string tag = name + "/" + std::to_string(der.size()) + "B";
                benchmark::RegisterBenchmark(("JsonEncode/" + tag).c_str(), BM_JsonEncode, der);
                benchmark::RegisterBenchmark(("JsonDecode/" + tag).c_str(), BM_JsonDecode, der);
                benchmark::RegisterBenchmark(("JsonDecodeEncodeFree/" + tag).c_str(), BM_JsonDecodeEncodeFree, der);
            }
        }
    }
} registration;

} // namespace
