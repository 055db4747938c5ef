// Speed of the whole front end (lexer, type, value, class, object and parameterization
// parsers, the imports check, parameter substitution, the working set, the second-pass
// walks with type sharing and the global semantic check) over a large generated
// specification of typical protocol assignments: every block uses one shared instance of
// a parameterized type and one instance of its own. A build that does not have every
// service of the global check yet reports the one the run reached instead of a time.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "compiler/driver/compile_through_imports.h"

namespace {

// A temporary file holding one module with `count` copies of a block of assignments;
// removed at the end.
class sample_specification {
public:
    explicit sample_specification(int count) {
        const char* header = "Bench { iso(1) identified-organization(3) bench(7) } DEFINITIONS\n"
                             "AUTOMATIC TAGS ::= BEGIN\n"
                             "OP ::= CLASS { &code INTEGER UNIQUE, &Argument OPTIONAL }\n"
                             "    WITH SYNTAX { CODE &code [ARGUMENT &Argument] }\n"
                             "Labelled { Text } ::= SEQUENCE { label Text, count INTEGER (0..255) }\n";
        const char* block = "Record-%d ::= SEQUENCE {\n"
                            "    id INTEGER (0..65535),\n"
                            "    name UTF8String (SIZE (1..64)) DEFAULT \"none\",\n"
                            "    flags BIT STRING { a(0), b(1), c(2) } DEFAULT { a, c },\n"
                            "    kind ENUMERATED { small, medium, large, ... } DEFAULT medium,\n"
                            "    label Labelled { IA5String },\n"
                            "    tag Labelled { IA5String (SIZE (1..%d)) } OPTIONAL,\n"
                            "    choice CHOICE { n NULL, r REAL, o OBJECT IDENTIFIER },\n"
                            "    items SEQUENCE (SIZE (0..16)) OF INTEGER OPTIONAL,\n"
                            "    ...\n"
                            "}\n"
                            "record-%d Record-%d ::= { id %d, name \"r\", label { label \"x\", count 3 },\n"
                            "    choice o : { iso(1) identified-organization(3) bench(7) %d } }\n"
                            "op-%d OP ::= { CODE %d ARGUMENT Record-%d }\n";
        const char* dir = std::getenv("TMPDIR");
        path_ = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/parsebenchXXXXXX.asn";
        int fd = mkstemps(&path_[0], 4);
        if (fd < 0) return;
        FILE* out = fdopen(fd, "w");
        std::fputs(header, out);
        for (int i = 0; i < count; ++i)
            std::fprintf(out, block, i, i + 1, i, i, i, i, i, i, i);
        std::fputs("END\n", out);
        std::fclose(out);
    }
    ~sample_specification() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

void parse_specification(benchmark::State& state) {
    sample_specification specification(int(state.range(0)));
    for (auto _ : state) {
        imports_check_result result = compile_through_global_check({"-norelaxedMode", specification.path()});
        if (result.messages.find("not available in this build") != std::string::npos) {
            state.SkipWithError(("reaches a service not built yet: " + result.messages).c_str());
            break;
        }
        if (result.errors != 0) {
            state.SkipWithError(result.messages.c_str());
            break;
        }
        benchmark::DoNotOptimize(result.status);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(parse_specification)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
