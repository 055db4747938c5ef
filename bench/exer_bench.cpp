// Speed of the E-XER encoder and decoder on lists of records: SEQUENCE OF a SEQUENCE of an
// attribute, an INTEGER, a BOOLEAN and an ENUMERATED with a DEFAULT, and [LIST] SEQUENCE OF
// INTEGER, with 10, 1,000 and 100,000 items (testdata/values/exer_bench.asn). Each benchmark
// decodes its document once to get the value; then the encoding of that value (output freed
// each time) or the decoding of the document (value freed each time). The octets per second
// count the XML text's length. Benchmarks report an error when the module does not compile or
// a codec fails.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "compiler/testing/ctable_fixture.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"

namespace {

struct Setup {
    std::unique_ptr<ctable_compilation> compilation;
    VyrGlobal world{};
    bool ready = false;
    Setup() {
        std::ifstream in(std::string(TESTDATA_DIR) + "/values/exer_bench.asn");
        std::stringstream text;
        text << in.rdbuf();
        if (text.str().empty()) return;
        compilation = std::make_unique<ctable_compilation>(text.str(), "-exer -debug");
        if (compilation->table == nullptr) return;
        exer_codec_register();
        if (vyrinit(&world, compilation->table) != 0) return;
        world.decodingFlags = TRAPPING;
        ready = vyrSetEncodingRules(&world, VYR_EXER) == 0;
    }
    ~Setup() {
        if (compilation && compilation->table != nullptr) vyrterm(&world);
    }
    int32_t pdu(const char* name) {
        int index = compilation->type_index_named(name);
        for (int n = 1; n <= compilation->table->pdu_count; ++n)
            if (compilation->pdu_type(n) == index) return n;
        return 0;
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

// The document of `count` records or numbers.
std::string document(bool records, int count) {
    std::string text = records ? "<Records>\n" : "<Numbers>";
    for (int i = 0; i < count; ++i) {
        if (records) {
            text += "  <Record id=\"" + std::to_string(i) + "\"><value>" + std::to_string(i * 37 - 5000) +
                    "</value><flag><" + (i % 2 ? "true" : "false") + "/></flag>";
            if (i % 3) text += std::string("<colour><") + (i % 3 == 1 ? "green" : "blue") + "/></colour>";
            text += "</Record>\n";
        } else {
            text += (i ? " " : "") + std::to_string(i * 1013 - 70000);
        }
    }
    return text + (records ? "</Records>" : "</Numbers>");
}

void* decode(benchmark::State& state, int32_t pdu, std::string& text) {
    Setup& s = setup();
    int32_t number = pdu;
    VyrBuf input{int32_t(text.size()), reinterpret_cast<unsigned char*>(text.data())};
    void* value = nullptr;
    if (vyrDecode(&s.world, &number, &input, &value) != 0) {
        state.SkipWithError(vyrGetErrorMsg(&s.world));
        return nullptr;
    }
    return value;
}

void BM_Encode(benchmark::State& state, bool records) {
    Setup& s = setup();
    if (!s.ready) return state.SkipWithError("exer_bench.asn did not compile into a world");
    int32_t pdu = s.pdu(records ? "Records" : "Numbers");
    std::string text = document(records, int(state.range(0)));
    void* value = decode(state, pdu, text);
    if (!value) return;
    size_t length = 0;
    for (auto _ : state) {
        VyrBuf out{0, nullptr};
        if (vyrEncode(&s.world, pdu, value, &out) != 0) {
            state.SkipWithError(vyrGetErrorMsg(&s.world));
            break;
        }
        length = size_t(out.length);
        vyrFreeBuf(&s.world, out.value);
    }
    VyrFreePDU(&s.world, pdu, value);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(length));
}

void BM_Decode(benchmark::State& state, bool records) {
    Setup& s = setup();
    if (!s.ready) return state.SkipWithError("exer_bench.asn did not compile into a world");
    int32_t pdu = s.pdu(records ? "Records" : "Numbers");
    std::string text = document(records, int(state.range(0)));
    for (auto _ : state) {
        std::string copy = text;
        void* value = decode(state, pdu, copy);
        if (!value) break;
        VyrFreePDU(&s.world, pdu, value);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

BENCHMARK_CAPTURE(BM_Encode, Records, true)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Decode, Records, true)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Encode, Numbers, false)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Decode, Numbers, false)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
