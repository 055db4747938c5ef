// Cost of a decode with positions and of the leaf listing over it as the list grows: a
// `SEQUENCE OF INTEGER` and a `SEQUENCE OF Row` (each row a SEQUENCE of two INTEGERs) of 16,000
// to 1,000,000 elements, encoded once under BER, PER (unaligned), OER, JSON and XER. Per
// iteration: the decode with positions (vyrDecodeWithPositions), then every leaf
// (vyrPositionLeaves) with its path text (vyrPositionPathText) and extent, as asncheck's
// --decode lists them, and the value and tree freed. The decode without positions is the
// reference. Time per element should stay flat from row to row (the complexity fit reports
// it as O(N)); a path that walked over the siblings before it made the listing quadratic. The
// rows "DecodeWithCompactLeaves" build the tree as asncheck does, with a store of compact
// leaves (the leaf elements of a list held as 16-octet entries, not records), and list the
// leaves from it; their counters give the records left in the tree and the entries of the
// store per element.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_world.h"
#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/codecs/json/json_family.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/xer/xer_encoder.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"
#include "runtime/core/world_options.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/position_index.h"
#include "runtime/values/whole_values.h"

namespace {

const char* const MODULE = R"(Lists DEFINITIONS AUTOMATIC TAGS ::= BEGIN
List ::= SEQUENCE OF INTEGER
Rows ::= SEQUENCE OF Row
Row ::= SEQUENCE { a INTEGER, b INTEGER }
END
)";

struct Rules {
    const char* name;
    int32_t id;
};
const Rules RULES[] = {
    {"BER", VYR_BER}, {"UPER", VYR_PER_UNALIGNED}, {"OER", VYR_OER}, {"JSON", VYR_JSON}, {"XER", VYR_XER},
};

struct Setup {
    std::unique_ptr<ctable_compilation> compilation;
    VyrGlobal world{};
    std::string problem;
    Setup() {
        ber_codec_register();
        per_codec_register();
        oer_codec_register();
        json_codec_register();
        xer_codec_register();
        compilation = std::make_unique<ctable_compilation>(MODULE, "-ber -uper -oer -json -xer");
        problem = bench_world_init(*compilation, &world);
        world.encodingFlags = 0;
    }
    ~Setup() {
        if (problem.empty()) vyrterm(&world);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

// The encoding of a list of `n` elements of PDU `pdu` under `rules` (made once per row).
std::vector<unsigned char> encoding(benchmark::State& state, const char* pdu_name, int32_t rules, int64_t n) {
    Setup& s = setup();
    int32_t pdu = s.compilation->pdu_named(pdu_name);
    bool rows = std::string(pdu_name) == "Rows";
    std::string text = "{";
    for (int64_t i = 0; i < n; ++i) {
        text += i ? ", " : " ";
        text += rows ? "{ a " + std::to_string(i % 10) + ", b " + std::to_string(i % 7) + " }" : std::to_string(i % 10);
    }
    text += " }";
    vn_source source{0, reinterpret_cast<intptr_t>(text.c_str())};
    void* value = nullptr;
    const ct_type_entry* type = s.compilation->type_named(pdu_name);
    if (vyrIaLoadValueNotation(&s.world, type, &source, &value) != 0) {
        state.SkipWithError("the list's value notation was not read");
        return {};
    }
    vyrSetEncodingRules(&s.world, rules);
    VyrBuf out{0, nullptr};
    std::vector<unsigned char> octets;
    if (vyrEncode(&s.world, pdu, value, &out) == 0)
        octets.assign(out.value, out.value + out.length);
    else
        state.SkipWithError(vyrGetErrorMsg(&s.world));
    vyrFreeBuf(&s.world, out.value);
    vyrIaFreeValue(&s.world, type, value);
    return octets;
}

// What a leaf costs asncheck's listing: its path text and its extent.
void list_leaf(VyrGlobal* world, const VyrPositionLeaf* leaf, void* user) {
    char* path = nullptr;
    vyrPositionPathText(world, leaf->record, &path);
    uint32_t start = 0, end = 0;
    vyrPositionExtent(world, leaf->record, &start, nullptr, &end, nullptr);
    *static_cast<uint64_t*>(user) += start + end + (path ? path[0] : 0);
    vyrFreeMemory(world, path);
}

// The records of a tree.
uint64_t records_of(const VyrPositionRecord* r) {
    uint64_t n = 0;
    for (; r; r = r->next)
        n += 1 + records_of(r->firstChild);
    return n;
}

enum class Mode { plain, positions, compact };

void BM_Positions(benchmark::State& state, const char* pdu_name, Rules rules, Mode mode) {
    Setup& s = setup();
    if (!s.problem.empty()) {
        state.SkipWithError(s.problem.c_str());
        return;
    }
    std::vector<unsigned char> octets = encoding(state, pdu_name, rules.id, state.range(0));
    if (octets.empty()) return;
    vyrSetEncodingRules(&s.world, rules.id);
    const ct_type_entry* type = s.compilation->type_named(pdu_name);
    uint64_t sum = 0, records = 0, entries = 0;
    for (auto _ : state) {
        int32_t pdu = s.compilation->pdu_named(pdu_name);
        VyrBuf input{int32_t(octets.size()), octets.data()};
        void* value = nullptr;
        VyrPositionRecord* tree = nullptr;
        VyrPositionContext context{};
        VyrCompactLeaves* store = nullptr;
        if (mode == Mode::compact) {
            context.fullList = true;
            context.compactLeaves = store = position_compact_leaves_new(&s.world);
            s.world.inner->positionContext = &context;
        }
        int32_t rc = mode != Mode::plain ? vyrDecodeWithPositions(&s.world, &pdu, &input, &value, &tree)
                                         : vyrDecode(&s.world, &pdu, &input, &value);
        s.world.inner->positionContext = nullptr;
        if (rc != 0) {
            state.SkipWithError(vyrGetErrorMsg(&s.world));
            position_compact_leaves_free(store);
            break;
        }
        if (tree) {
            vyrPositionLeavesCompact(&s.world, tree, type, value, store, list_leaf, &sum);
            state.PauseTiming();
            records = records_of(tree);
            entries = position_compact_count(store, tree);
            state.ResumeTiming();
            vyrFreePositionTree(&s.world, tree);
        }
        position_compact_leaves_free(store);
        VyrFreePDU(&s.world, pdu, value);
    }
    benchmark::DoNotOptimize(sum);
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    if (mode != Mode::plain) {
        state.counters["records/elt"] = double(records) / double(state.range(0));
        state.counters["entries/elt"] = double(entries) / double(state.range(0));
    }
}

struct Registration {
    Registration() {
        for (const char* pdu : {"List", "Rows"}) {
            for (const Rules& rules : RULES) {
                for (Mode mode : {Mode::positions, Mode::compact, Mode::plain}) {
                    const char* row = mode == Mode::positions ? "DecodeWithLeafPaths/"
                                      : mode == Mode::compact ? "DecodeWithCompactLeaves/"
                                                              : "Decode/";
                    std::string name = std::string(row) + pdu + "/" + rules.name;
                    benchmark::RegisterBenchmark(name.c_str(), BM_Positions, pdu, rules, mode)
                        ->Arg(16000)
                        ->Arg(64000)
                        ->Arg(256000)
                        ->Arg(1000000)
                        ->Unit(benchmark::kMillisecond)
                        ->Complexity(benchmark::oN);
                }
            }
        }
    }
} registration;

} // namespace
