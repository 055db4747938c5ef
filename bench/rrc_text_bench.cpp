// Speed of the text codecs (basic XER, canonical XER, JSON) on real protocol messages: the LTE
// RRC module and its UNALIGNED PER messages of the shared benchmark folder (rrc_8_6_0.asn
// compiled with -root -uper -xer -cxer -json; rrc_8_6_0.uper.msgs, one message a line: PDU type
// name, a space, hexadecimal octets; each message type made a PDU by a global directive). Each
// message is decoded from its PER octets once; then, per rule, with the constraint check on and
// off (CONSTRAIN): the encoding of every value in turn (output freed each time) and the decoding
// of every text that the encoder wrote (value freed each time), timed per message (the figures
// that bench/peer_compare.sh sets beside asn1c's xer_encode/xer_decode and Erlang's JER).
// Benchmarks report an error when the files are missing or a message does not decode. With
// BENCH_TEXT_OUT naming a folder, the decode benchmarks also write there the texts they decode,
// one file per message (<type>.<number>.xer, .cxer, .json), for a comparison with a peer's.
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "compiler/testing/ctable_fixture.h"
#include "runtime/api/value_api.h"
#include "runtime/codecs/json/json_family.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/xer/xer_encoder.h"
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

// The compilation, a world over it and the decoded messages, made on first use; `why` says
// what is missing.
struct Setup {
    std::unique_ptr<ctable_compilation> compilation;
    VyrGlobal world{};
    std::vector<message> messages;
    std::vector<void*> values;
    std::string why;
    Setup() {
        std::string module = file_text(bench_dir + "/rrc_8_6_0.asn");
        messages = read_messages(bench_dir + "/rrc_8_6_0.uper.msgs");
        if (module.empty() || messages.empty()) {
            why = "no " + bench_dir + "/rrc_8_6_0.asn or rrc_8_6_0.uper.msgs";
            return;
        }
        std::string directives;
        for (const message& m : messages)
            directives += "--<ASN1.PDU EUTRA-RRC-Definitions." + m.type + ">--\n";
        // The control table copies the JSON family's kind tables: registered first.
        per_codec_register();
        xer_codec_register();
        json_codec_register();
        compilation = std::make_unique<ctable_compilation>(directives + module, "-root -uper -xer -cxer -json");
        if (compilation->table == nullptr) {
            why = "the RRC module did not compile: " + compilation->messages;
            return;
        }
        link_value_api();  // the constraint checker
        if (vyrinit(&world, compilation->table) != 0) {
            why = "vyrinit failed";
            compilation.reset();
            return;
        }
        world.decodingFlags = TRAPPING;
        world.encodingFlags = TRAPPING;
        vyrSetEncodingRules(&world, VYR_PER_UNALIGNED);
        for (message& m : messages) {
            std::string type = m.type;
            if ((m.pdu = compilation->pdu_named(type.c_str())) == 0) {
                for (char& c : type)
                    if (c == '-') c = '_';
                m.pdu = compilation->pdu_named(type.c_str());
            }
            if (m.pdu == 0) {
                why = "no PDU " + m.type;
                return;
            }
            int32_t number = m.pdu;
            VyrBuf input{int32_t(m.octets.size()), m.octets.data()};
            void* value = nullptr;
            if (vyrDecode(&world, &number, &input, &value) != 0) {
                why = m.type + ": " + vyrGetErrorMsg(&world);
                return;
            }
            values.push_back(value);
        }
    }
    ~Setup() {
        if (!compilation) return;
        for (size_t i = 0; i < values.size(); ++i)
            VyrFreePDU(&world, messages[i].pdu, values[i]);
        vyrterm(&world);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

// Selects the rules and the check; false (benchmark stopped) when the set-up failed.
bool prepare(benchmark::State& state, int32_t rules, bool checked) {
    Setup& s = setup();
    if (!s.why.empty()) {
        state.SkipWithError(s.why.c_str());
        return false;
    }
    vyrSetEncodingRules(&s.world, rules);
    if (rules == VYR_JSON) json_set_options(&s.world, -1, 0);  // compact
    uint32_t check = checked ? 0u : uint32_t(CONSTRAIN);
    s.world.decodingFlags = TRAPPING | check;
    s.world.encodingFlags = TRAPPING | check;
    return true;
}

// The encoding of message `i` (kept in `text` when given); false (benchmark stopped) on failure.
bool encode_one(benchmark::State& state, size_t i, std::string* text) {
    Setup& s = setup();
    VyrBuf output{0, nullptr};
    if (vyrEncode(&s.world, s.messages[i].pdu, s.values[i], &output) != 0) {
        state.SkipWithError((s.messages[i].type + ": " + vyrGetErrorMsg(&s.world)).c_str());
        return false;
    }
    benchmark::DoNotOptimize(output.value);
    if (text) text->assign(reinterpret_cast<const char*>(output.value), size_t(output.length));
    vyrFreeBuf(&s.world, output.value);
    return true;
}

bool decode_one(benchmark::State& state, size_t i, std::string& text) {
    Setup& s = setup();
    int32_t number = s.messages[i].pdu;
    VyrBuf input{int32_t(text.size()), reinterpret_cast<unsigned char*>(text.data())};
    void* value = nullptr;
    if (vyrDecode(&s.world, &number, &input, &value) != 0) {
        state.SkipWithError((s.messages[i].type + ": " + vyrGetErrorMsg(&s.world)).c_str());
        return false;
    }
    VyrFreePDU(&s.world, number, value);
    return true;
}

void per_message(benchmark::State& state) {
    double n = double(state.iterations()) * double(setup().messages.size());
    state.SetItemsProcessed(int64_t(n));
    state.counters["per_message"] = benchmark::Counter(n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EncodeAll(benchmark::State& state, int32_t rules, bool checked) {
    if (!prepare(state, rules, checked)) return;
    size_t count = setup().messages.size();
    for (auto _ : state)
        for (size_t i = 0; i < count; ++i)
            if (!encode_one(state, i, nullptr)) return;
    per_message(state);
}

void BM_DecodeAll(benchmark::State& state, int32_t rules, bool checked) {
    if (!prepare(state, rules, checked)) return;
    size_t count = setup().messages.size();
    std::vector<std::string> texts(count);
    for (size_t i = 0; i < count; ++i)
        if (!encode_one(state, i, &texts[i])) return;
    const char* suffix = rules == VYR_XER ? ".xer" : rules == VYR_CXER ? ".cxer" : ".json";
    if (const char* folder = std::getenv("BENCH_TEXT_IN"))
        for (size_t i = 0; i < count; ++i) {
            std::string path = std::string(folder) + "/" + setup().messages[i].type + "." + std::to_string(i) + suffix;
            texts[i] = file_text(path);
            if (texts[i].empty()) {
                state.SkipWithError(("no " + path).c_str());
                return;
            }
        }
    if (const char* folder = std::getenv("BENCH_TEXT_OUT")) {
        for (size_t i = 0; i < count; ++i)
            std::ofstream(std::string(folder) + "/" + setup().messages[i].type + "." + std::to_string(i) + suffix,
                          std::ios::binary)
                << texts[i];
    }
    for (auto _ : state)
        for (size_t i = 0; i < count; ++i)
            if (!decode_one(state, i, texts[i])) return;
    per_message(state);
}

// Names: Encode/XER/checked/all, Decode/CXER/unchecked/all, Encode/JSON/checked/all, ...
struct Registration {
    Registration() {
        const std::pair<const char*, int32_t> rules[] = {{"XER", VYR_XER}, {"CXER", VYR_CXER}, {"JSON", VYR_JSON}};
        for (const auto& [name, id] : rules)
            for (bool checked : {true, false}) {
                std::string tail = std::string(name) + (checked ? "/checked" : "/unchecked") + "/all";
                benchmark::RegisterBenchmark(("Encode/" + tail).c_str(), BM_EncodeAll, id, checked);
                benchmark::RegisterBenchmark(("Decode/" + tail).c_str(), BM_DecodeAll, id, checked);
            }
    }
} registration;

} // namespace
