// Speed of the PER codec on real protocol messages: the LTE RRC module and its messages in the
// shared benchmark folder (rrc_8_6_0.asn compiled with -root -per -uper; rrc_8_6_0.uper.msgs
// and rrc_8_6_0.per.msgs, one message a line: PDU type name, a space, hexadecimal octets; each
// message type made a PDU by a global directive).
// For each variant (ALIGNED, UNALIGNED) and each direction (decode, encode), with the
// constraint check on and off (CONSTRAIN): one benchmark per message, and one that handles
// every message of the file in turn and reports the time per message (the figure
// bench/peer_compare.sh sets beside the peers'). Benchmarks report an error when the files are
// missing or a message does not decode.
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "compiler/testing/ctable_fixture.h"
#include "runtime/api/value_api.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"

namespace {

const std::string bench_dir = BENCH_DIR;

struct message {
    std::string type;
    std::vector<unsigned char> octets;
    int32_t pdu = 0;
};

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The messages of `path`; empty when the file is missing or a line is not "name hex".
std::vector<message> read_messages(const std::string& path) {
    std::vector<message> list;
    std::istringstream lines(file_text(path));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        message m;
        std::string hex;
        if (!(words >> m.type >> hex) || hex.size() % 2 != 0)
            return {};
        for (size_t i = 0; i < hex.size(); i += 2)
            m.octets.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        list.push_back(std::move(m));
    }
    return list;
}

// The PDU number of the type named `type` in the ASN.1 text (the table may hold the name with
// '_' for '-'), or 0.
int32_t pdu_of(const ctable_compilation& compilation, std::string type) {
    if (int32_t pdu = compilation.pdu_named(type.c_str()))
        return pdu;
    for (char& c : type)
        if (c == '-') c = '_';
    return compilation.pdu_named(type.c_str());
}

// The compilation and a world over it, made on first use; `why` says what is missing.
struct Setup {
    std::unique_ptr<ctable_compilation> compilation;
    VyrGlobal world{};
    std::vector<message> aligned, unaligned;
    std::string why;
    Setup() {
        std::string module = file_text(bench_dir + "/rrc_8_6_0.asn");
        if (module.empty()) {
            why = "no " + bench_dir + "/rrc_8_6_0.asn";
            return;
        }
        // A message type that another type holds (DL-DCCH-Message inside a CONTAINING
        // constraint) is no PDU by itself: a global directive makes each message type one.
        aligned = read_messages(bench_dir + "/rrc_8_6_0.per.msgs");
        unaligned = read_messages(bench_dir + "/rrc_8_6_0.uper.msgs");
        std::string directives;
        for (std::vector<message>* list : {&aligned, &unaligned})
            for (message& m : *list)
                directives += "--<ASN1.PDU EUTRA-RRC-Definitions." + m.type + ">--\n";
        compilation = std::make_unique<ctable_compilation>(directives + module, "-root -per -uper");
        if (compilation->table == nullptr) {
            why = "the RRC module did not compile: " + compilation->messages;
            return;
        }
        per_codec_register();
        link_value_api();  // the constraint checker
        if (vyrinit(&world, compilation->table) != 0) {
            why = "vyrinit failed";
            compilation.reset();
            return;
        }
        world.decodingFlags = TRAPPING;
        world.encodingFlags = TRAPPING;
        if (aligned.empty() || unaligned.empty())
            why = "the message files are missing or unreadable";
        for (std::vector<message>* list : {&aligned, &unaligned})
            for (message& m : *list)
                if ((m.pdu = pdu_of(*compilation, m.type)) == 0)
                    why = "no PDU " + m.type;
    }
    ~Setup() {
        if (compilation) vyrterm(&world);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

enum variant { ALIGNED, UNALIGNED };

// Selects the rules and the check; the messages of the variant, or null (benchmark stopped).
const std::vector<message>* prepare(benchmark::State& state, variant v, bool checked) {
    Setup& s = setup();
    if (!s.why.empty()) {
        state.SkipWithError(s.why.c_str());
        return nullptr;
    }
    vyrSetEncodingRules(&s.world, v == ALIGNED ? VYR_PER_ALIGNED : VYR_PER_UNALIGNED);
    uint32_t check = checked ? 0u : uint32_t(CONSTRAIN);
    s.world.decodingFlags = TRAPPING | check;
    s.world.encodingFlags = TRAPPING | check;
    return v == ALIGNED ? &s.aligned : &s.unaligned;
}

bool decode_once(benchmark::State& state, const message& m) {
    VyrGlobal* world = &setup().world;
    int32_t number = m.pdu;
    VyrBuf input{int32_t(m.octets.size()), const_cast<unsigned char*>(m.octets.data())};
    void* value = nullptr;
    if (vyrDecode(world, &number, &input, &value) != 0) {
        state.SkipWithError(vyrGetErrorMsg(world));
        return false;
    }
    VyrFreePDU(world, number, value);
    return true;
}

// The decoded values of `list` (null entries and the benchmark stopped on a failure).
std::vector<void*> decode_all(benchmark::State& state, const std::vector<message>& list) {
    VyrGlobal* world = &setup().world;
    std::vector<void*> values;
    for (const message& m : list) {
        int32_t number = m.pdu;
        VyrBuf input{int32_t(m.octets.size()), const_cast<unsigned char*>(m.octets.data())};
        void* value = nullptr;
        if (vyrDecode(world, &number, &input, &value) != 0) {
            state.SkipWithError(vyrGetErrorMsg(world));
            value = nullptr;
        }
        values.push_back(value);
    }
    return values;
}

void free_all(const std::vector<message>& list, std::vector<void*>& values) {
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i]) VyrFreePDU(&setup().world, list[i].pdu, values[i]);
}

bool encode_once(benchmark::State& state, const message& m, void* value) {
    VyrGlobal* world = &setup().world;
    VyrBuf output{0, nullptr};
    if (vyrEncode(world, m.pdu, value, &output) != 0) {
        state.SkipWithError(vyrGetErrorMsg(world));
        return false;
    }
    benchmark::DoNotOptimize(output.value);
    vyrFreeBuf(world, output.value);
    return true;
}

// Every message of the variant in turn; the time is reported per message.
void BM_DecodeAll(benchmark::State& state, variant v, bool checked) {
    const std::vector<message>* list = prepare(state, v, checked);
    if (!list) return;
    for (auto _ : state)
        for (const message& m : *list)
            if (!decode_once(state, m)) return;
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(list->size()));
    state.counters["per_message"] = benchmark::Counter(double(state.iterations()) * double(list->size()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EncodeAll(benchmark::State& state, variant v, bool checked) {
    const std::vector<message>* list = prepare(state, v, checked);
    if (!list) return;
    std::vector<void*> values = decode_all(state, *list);
    bool ok = true;
    for (auto _ : state) {
        for (size_t i = 0; ok && i < list->size(); ++i)
            ok = values[i] && encode_once(state, (*list)[i], values[i]);
        if (!ok) break;
    }
    free_all(*list, values);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(list->size()));
    state.counters["per_message"] = benchmark::Counter(double(state.iterations()) * double(list->size()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DecodeOne(benchmark::State& state, variant v, bool checked, size_t index) {
    const std::vector<message>* list = prepare(state, v, checked);
    if (!list) return;
    const message& m = (*list)[index];
    for (auto _ : state)
        if (!decode_once(state, m)) break;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(m.octets.size()));
}

void BM_EncodeOne(benchmark::State& state, variant v, bool checked, size_t index) {
    const std::vector<message>* list = prepare(state, v, checked);
    if (!list) return;
    std::vector<message> one{(*list)[index]};
    std::vector<void*> values = decode_all(state, one);
    if (values[0])
        for (auto _ : state)
            if (!encode_once(state, one[0], values[0])) break;
    free_all(one, values);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(one[0].octets.size()));
}

// Names: Decode/UNALIGNED/checked/all, Decode/UNALIGNED/checked/3-BCCH-DL-SCH-Message-71B, ...
// The per-message benchmarks are registered after the set-up has read the files (the message
// count is known only then); without the files only the "all" benchmarks exist, and say why.
struct Registration {
    Registration() {
        for (variant v : {ALIGNED, UNALIGNED})
            for (bool checked : {true, false}) {
                std::string tail = std::string(v == ALIGNED ? "ALIGNED" : "UNALIGNED") +
                                   (checked ? "/checked" : "/unchecked");
                benchmark::RegisterBenchmark(("Decode/" + tail + "/all").c_str(), BM_DecodeAll, v, checked);
                benchmark::RegisterBenchmark(("Encode/" + tail + "/all").c_str(), BM_EncodeAll, v, checked);
                std::vector<message> list =
                    read_messages(bench_dir + (v == ALIGNED ? "/rrc_8_6_0.per.msgs" : "/rrc_8_6_0.uper.msgs"));
                for (size_t i = 0; i < list.size(); ++i) {
                    std::string name = tail + "/" + std::to_string(i) + "-" + list[i].type + "-" +
                                       std::to_string(list[i].octets.size()) + "B";
                    benchmark::RegisterBenchmark(("Decode/" + name).c_str(), BM_DecodeOne, v, checked, i);
                    benchmark::RegisterBenchmark(("Encode/" + name).c_str(), BM_EncodeOne, v, checked, i);
                }
            }
    }
} registration;

} // namespace
