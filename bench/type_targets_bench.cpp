// Speed of the type-target resolution over a large generated specification: structures
// with tagged, constrained and list components, CHOICE types, selections and long
// chains of aliases. Each iteration parses the specification (not timed) and then times
// the resolution of every type assignment, as the global check runs it.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "compiler/ast/module_record.h"
#include "compiler/check/module_check.h"
#include "compiler/check/semantic_resets.h"
#include "compiler/driver/compile_through_imports.h"

namespace {

// A temporary file holding one module with `count` blocks of assignments; removed at the
// end.
class sample_specification {
public:
    explicit sample_specification(int count) {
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
        const char* dir = std::getenv("TMPDIR");
        path_ = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/targetsbenchXXXXXX.asn";
        int fd = mkstemps(&path_[0], 4);
        if (fd < 0) return;
        FILE* out = fdopen(fd, "w");
        std::fputs("Bench DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n", out);
        for (int i = 0; i < count; ++i)
            std::fprintf(out, block, i, i, i, i, i, i, i, i, i, i, i, i);
        std::fputs("END\n", out);
        std::fclose(out);
    }
    ~sample_specification() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

double resolution_seconds = 0;

void resolve_every_module(module_list_cell* modules) {
    auto start = std::chrono::steady_clock::now();
    for (module_list_cell* m = modules; m != nullptr; m = m->next)
        resolve_module_references(m->module->assignments);
    resolution_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TypeTargets(benchmark::State& state) {
    sample_specification spec(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        resolution_seconds = -1;
        imports_check_result result =
            compile_through_imports({"-norelaxedMode", "-ber", spec.path()}, true, resolve_every_module);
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
