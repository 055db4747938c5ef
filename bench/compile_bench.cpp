// Speed and memory of the whole compilation of a large protocol specification to a control
// table with -root -per -uper: the LTE RRC module set of ../shared/bench/, and
// specifications generated from it with the module set repeated under renamed modules,
// so that the time can be seen to grow linearly with the number of types (a specification
// 10 times larger should take at most 11 times as long):
//   - compile_renamed/N: N copies, every name of a copy (modules, types, values,
//     components, enumerations) given the copy's suffix: the same shape N times over;
//   - compile_shared_component_names/N: N copies with renamed modules, types and values
//     but the component names kept, as in a real release where many structures reuse the
//     same component names; the naming of the generated representation then qualifies
//     the names of nested components across the copies, so there are more names to make.
// Counters: the control table's types, the compiler heap's peak per compilation (bytes,
// every heap of the process) and the process's peak resident size (KiB; it only grows
// within a process, so run one benchmark per process, with --benchmark_filter, to read it
// for one case).
#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include <benchmark/benchmark.h>

#include "compiler/basic/heap.h"
#include "compiler/basic/heap_peak.h"
#include "compiler/testing/ctable_fixture.h"

namespace {

// The RRC module set beside the corpus (../shared/bench/), or "" when it is not there.
std::string rrc_text() {
    std::ifstream in(std::string(CORPUS_DIR) + "/../bench/rrc_8_6_0.asn", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool starts_word(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool in_word(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// The names that the text defines: the first word of every line that starts with a name
// and holds "::=" (assignments, module headers) or "DEFINITIONS".
std::set<std::string> defined_names(const std::string& text) {
    std::set<std::string> names;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && starts_word(line[0]) &&
            (line.find("::=") != std::string::npos || line.find(" DEFINITIONS") != std::string::npos)) {
            size_t w = 0;
            while (w < line.size() && (in_word(line[w]) || (line[w] == '-' && w + 1 < line.size() && in_word(line[w + 1]))))
                ++w;
            names.insert(line.substr(0, w));
        }
        at = end + 1;
    }
    return names;
}

// One copy of the text with `suffix` after every name that `renamed` accepts; comments and
// character strings are copied as they stand.
template <typename Renamed>
std::string renamed_copy(const std::string& text, const std::string& suffix, Renamed renamed) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            size_t end = i + 2;
            while (end < text.size() && text[end] != '\n' && !(text[end] == '-' && end + 1 < text.size() && text[end + 1] == '-'))
                ++end;
            if (end < text.size() && text[end] == '-') end += 2;
            out.append(text, i, end - i);
            i = end;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            size_t end = text.find("*/", i + 2);
            end = end == std::string::npos ? text.size() : end + 2;
            out.append(text, i, end - i);
            i = end;
        } else if (c == '"') {
            size_t end = text.find('"', i + 1);
            end = end == std::string::npos ? text.size() : end + 1;
            out.append(text, i, end - i);
            i = end;
        } else if (starts_word(c)) {
            size_t end = i + 1;
            while (end < text.size() &&
                   (in_word(text[end]) || (text[end] == '-' && end + 1 < text.size() && in_word(text[end + 1]))))
                ++end;
            std::string word = text.substr(i, end - i);
            out += word;
            if (renamed(word)) out += suffix;
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// `copies` renamed copies of the text; with `components_too` every lower-case word (the
// identifiers of components, enumerations and values) is renamed as well.
std::string replicated(const std::string& text, int copies, bool components_too) {
    std::set<std::string> defined = defined_names(text);
    std::string out;
    for (int k = 0; k < copies; ++k) {
        out += renamed_copy(text, "-c" + std::to_string(k), [&](const std::string& word) {
            return defined.count(word) != 0 || (components_too && std::islower(static_cast<unsigned char>(word[0])));
        });
        out += '\n';
    }
    return out;
}

// The specifications of the run, written once into a temporary directory that goes with
// the process.
class specifications {
public:
    specifications() : rrc_(rrc_text()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/compilebenchXXXXXX";
        if (mkdtemp(&pattern[0]) != nullptr) directory_ = pattern;
    }
    ~specifications() {
        for (const std::string& file : files_)
            std::remove(file.c_str());
        if (!directory_.empty()) rmdir(directory_.c_str());
    }
    bool available() const { return !rrc_.empty() && !directory_.empty(); }

    // The path of a specification (made on first use): the RRC module set itself (0
    // copies), or `copies` renamed copies of it.
    std::string path(int copies, bool components_too) {
        std::string name = directory_ + "/rrc_" + (components_too ? "renamed_" : "shared_") + std::to_string(copies) + ".asn";
        if (copies == 0) name = directory_ + "/rrc.asn";
        for (const std::string& file : files_)
            if (file == name) return name;
        std::ofstream out(name, std::ios::binary);
        out << (copies == 0 ? rrc_ : replicated(rrc_, copies, components_too));
        files_.push_back(name);
        return name;
    }

private:
    std::string rrc_;
    std::string directory_;
    std::vector<std::string> files_;
};

specifications& specs() {
    static specifications s;
    return s;
}

// Compiles the specification with -root -per -uper once per iteration.
void compile(benchmark::State& state, int copies, bool components_too) {
    if (!specs().available()) {
        state.SkipWithError("no ../shared/bench/rrc_8_6_0.asn beside the corpus");
        return;
    }
    std::string command = "-root -per -uper " + specs().path(copies, components_too);
    size_t peak = 0;
    int64_t types = 0;
    for (auto _ : state) {
        heap_reset_system_peak();
        ctable_compilation compilation(ctable_compilation::command_text_tag{}, command);
        if (compilation.table == nullptr || compilation.status != 0) {
            state.SkipWithError(("the specification did not compile: " + compilation.messages).c_str());
            break;
        }
        types = compilation.table->type_count;
        if (heap_system_peak_bytes() > peak) peak = heap_system_peak_bytes();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["types"] = double(types);
    state.counters["heap_peak_bytes"] = double(peak);
    state.counters["max_rss_kib"] = double(usage.ru_maxrss);
    state.SetItemsProcessed(state.iterations() * types);
}

void compile_rrc(benchmark::State& state) {
    compile(state, 0, false);
}
void compile_renamed(benchmark::State& state) {
    compile(state, int(state.range(0)), true);
}
void compile_shared_component_names(benchmark::State& state) {
    compile(state, int(state.range(0)), false);
}

BENCHMARK(compile_rrc)->Unit(benchmark::kMillisecond);
BENCHMARK(compile_renamed)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(compile_shared_component_names)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace
