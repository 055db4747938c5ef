// Speed of the type-target resolution over a large generated specification: structures
// with tagged, constrained and list components, CHOICE types, selections and long
// chains of aliases. Each iteration parses the specification (not timed) and then times
// the resolution of every type assignment, as the global check runs it.
#include <chrono>
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "compiler/ast/module_record.h"
#include "compiler/check/module_check.h"
#include "compiler/check/semantic_resets.h"
#include "compiler/driver/compile_through_imports.h"
#include "compiler/testing/temp_directory.h"

namespace {

// The text of one module with `count` blocks of assignments.
std::string sample_specification(int count) {
    const char* block = "Record-%d ::= SEQUENCE {\n"
                        "    id [0] INTEGER (0..65535),\n"
                        "    name [1] UTF8String (SIZE (1..64)),\n"
                        "    next Alias-%d-0 OPTIONAL,\n"
                        "    items [2] SEQUENCE (SIZE (0..16)) OF Choice-%d,\n"
                        "    picked b < Choice-%d\n"
                        "}\n"
                        "Choice-%d ::= CHOICE { a INTEGER, b BOOLEAN, c [5] Record-%d }\n"
                        "Alias-%d-0 ::= Alias-%d-1\n"
                        "Alias-%d-1 ::= [3] Alias-%d-2\n"
                        "Alias-%d-2 ::= Record-%d\n";
    std::string text = "Bench DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n";
    char buffer[1024];
    for (int i = 0; i < count; ++i) {
        std::snprintf(buffer, sizeof buffer, block, i, i, i, i, i, i, i, i, i, i, i, i);
        text += buffer;
    }
    return text + "END\n";
}

double resolution_seconds = 0;

void resolve_every_module(module_list_cell* modules) {
    auto start = std::chrono::steady_clock::now();
    for (module_list_cell* m = modules; m != nullptr; m = m->next)
        resolve_module_references(m->module->assignments);
    resolution_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TypeTargets(benchmark::State& state) {
    temp_directory directory("targets_bench");
    temp_directory::write_file("bench.asn", sample_specification(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        resolution_seconds = -1;
        imports_check_result result =
            compile_through_imports({"-norelaxedMode", "-ber", "bench.asn"}, true, resolve_every_module);
        if (result.status != 0 || resolution_seconds < 0) {
            state.SkipWithError(("the compilation failed: " + result.messages.substr(0, 400)).c_str());
            break;
        }
        state.SetIterationTime(resolution_seconds);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 5);
}
BENCHMARK(BM_TypeTargets)->Arg(200)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
