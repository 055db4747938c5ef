// Speed of the OER codec beside this project's own UNALIGNED PER on the same values: the LTE RRC
// module of the shared benchmark folder compiled with -root -uper -oer, the messages of
// rrc_8_6_0.uper.msgs decoded once from UNALIGNED PER and their values encoded in BASIC-OER at
// set-up. For each rule (UPER, OER) and each direction (decode, encode), with the constraint
// check on and off (CONSTRAIN), one benchmark handles every message in turn and reports the time
// per message (the figures bench/peer_compare.sh divides for its "OER decode / encode vs own
// UPER" row). The set-up refuses to run when an OER encoding does not decode back to a value
// whose UNALIGNED PER encoding is the message's own.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "compiler/testing/ctable_fixture.h"
#include "runtime/api/value_api.h"
#include "runtime/codecs/oer/oer_codec.h"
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
    int32_t pdu = 0;
    std::vector<unsigned char> uper, oer;
};

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The messages of `path` (UNALIGNED PER octets only); empty when the file is missing or a line
// is not "name hex".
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
            m.uper.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        list.push_back(std::move(m));
    }
    return list;
}

int32_t pdu_of(const ctable_compilation& compilation, std::string type) {
    if (int32_t pdu = compilation.pdu_named(type.c_str()))
        return pdu;
    for (char& c : type)
        if (c == '-') c = '_';
    return compilation.pdu_named(type.c_str());
}

enum rule { UPER, OER };

struct Setup {
    std::unique_ptr<ctable_compilation> compilation;
    VyrGlobal world{};
    std::vector<message> messages;
    std::string why;

    void use(rule r, bool checked) {
        vyrSetEncodingRules(&world, r == UPER ? VYR_PER_UNALIGNED : VYR_OER);
        uint32_t check = checked ? 0u : uint32_t(CONSTRAIN);
        world.decodingFlags = TRAPPING | check;
        world.encodingFlags = TRAPPING | check;
    }
    // The value of `octets` under the rule in use, or null with `why` set.
    void* decode(const message& m, const std::vector<unsigned char>& octets) {
        int32_t number = m.pdu;
        VyrBuf input{int32_t(octets.size()), const_cast<unsigned char*>(octets.data())};
        void* value = nullptr;
        if (vyrDecode(&world, &number, &input, &value) != 0) {
            why = m.type + ": " + vyrGetErrorMsg(&world);
            return nullptr;
        }
        return value;
    }
    // The encoding of `value` under the rule in use; false with `why` set.
    bool encode(const message& m, void* value, std::vector<unsigned char>& octets) {
        VyrBuf output{0, nullptr};
        if (vyrEncode(&world, m.pdu, value, &output) != 0) {
            why = m.type + ": " + vyrGetErrorMsg(&world);
            return false;
        }
        octets.assign(output.value, output.value + output.length);
        vyrFreeBuf(&world, output.value);
        return true;
    }

    Setup() {
        std::string module = file_text(bench_dir + "/rrc_8_6_0.asn");
        messages = read_messages(bench_dir + "/rrc_8_6_0.uper.msgs");
        if (module.empty() || messages.empty()) {
            why = "no RRC module or messages in " + bench_dir;
            return;
        }
        std::string directives;
        for (message& m : messages)
            directives += "--<ASN1.PDU EUTRA-RRC-Definitions." + m.type + ">--\n";
        compilation = std::make_unique<ctable_compilation>(directives + module, "-root -uper -oer");
        if (compilation->table == nullptr) {
            why = "the RRC module did not compile: " + compilation->messages;
            return;
        }
        per_codec_register();
        oer_codec_register();
        link_value_api();  // the constraint checker
        if (vyrinit(&world, compilation->table) != 0) {
            why = "vyrinit failed";
            compilation.reset();
            return;
        }
        for (message& m : messages) {
            if ((m.pdu = pdu_of(*compilation, m.type)) == 0) {
                why = "no PDU " + m.type;
                return;
            }
            use(UPER, true);
            void* value = decode(m, m.uper);
            use(OER, true);
            bool ok = value && encode(m, value, m.oer);
            if (value) VyrFreePDU(&world, m.pdu, value);
            if (!ok) return;
            // The OER encoding holds the same value: back through OER, out through UPER.
            void* back = decode(m, m.oer);
            use(UPER, true);
            std::vector<unsigned char> again;
            ok = back && encode(m, back, again);
            if (back) VyrFreePDU(&world, m.pdu, back);
            if (!ok) return;
            if (again != m.uper) {
                why = m.type + ": the OER encoding does not decode to the UPER message's value";
                return;
            }
        }
    }
    ~Setup() {
        if (compilation) vyrterm(&world);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

const std::vector<unsigned char>& octets_of(const message& m, rule r) { return r == UPER ? m.uper : m.oer; }

void per_message(benchmark::State& state, size_t count) {
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
    state.counters["per_message"] = benchmark::Counter(double(state.iterations()) * double(count),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DecodeAll(benchmark::State& state, rule r, bool checked) {
    Setup& s = setup();
    if (!s.why.empty()) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    s.use(r, checked);
    for (auto _ : state)
        for (const message& m : s.messages) {
            void* value = s.decode(m, octets_of(m, r));
            if (!value) {
                state.SkipWithError(s.why.c_str());
                return;
            }
            VyrFreePDU(&s.world, m.pdu, value);
        }
    per_message(state, s.messages.size());
}

void BM_EncodeAll(benchmark::State& state, rule r, bool checked) {
    Setup& s = setup();
    if (!s.why.empty()) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    s.use(r, checked);
    std::vector<void*> values;
    for (const message& m : s.messages)
        values.push_back(s.decode(m, octets_of(m, r)));
    bool ok = true;
    for (void* value : values)
        ok = ok && value;
    for (auto _ : state) {
        for (size_t i = 0; ok && i < s.messages.size(); ++i) {
            VyrBuf output{0, nullptr};
            ok = vyrEncode(&s.world, s.messages[i].pdu, values[i], &output) == 0;
            benchmark::DoNotOptimize(output.value);
            if (ok) vyrFreeBuf(&s.world, output.value);
        }
        if (!ok) break;
    }
    if (!ok) state.SkipWithError(vyrGetErrorMsg(&s.world));
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i]) VyrFreePDU(&s.world, s.messages[i].pdu, values[i]);
    per_message(state, s.messages.size());
}

// Names: Decode/OER/checked/all, Encode/UPER/unchecked/all, ...
struct Registration {
    Registration() {
        for (rule r : {UPER, OER})
            for (bool checked : {true, false}) {
                std::string tail = std::string(r == UPER ? "UPER" : "OER") + (checked ? "/checked" : "/unchecked") +
                                   "/all";
                benchmark::RegisterBenchmark(("Decode/" + tail).c_str(), BM_DecodeAll, r, checked);
                benchmark::RegisterBenchmark(("Encode/" + tail).c_str(), BM_EncodeAll, r, checked);
            }
    }
} registration;

} // namespace
