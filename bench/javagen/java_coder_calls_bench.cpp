// The cost of one call of the Java run-time's project coder (Coder.decode, Coder.encode)
// beside the generated PDU method called directly, on the RRC messages of the shared
// benchmark folder: rrc_8_6_0.asn compiled by jalvern with -toed -root -uper, javac 17, and
// the Java harness javagen/tests/java/CoderCallBench run by the JVM (its own warmed loop,
// one JVM per message). Each benchmark is one message and direction; its time is the
// coder's nanoseconds per call, its counters the direct call's and their ratio. Benchmarks
// report an error without a JDK 17, without the inputs, or when the harness fails.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "javagen/driver/jalvern.h"

namespace {

const std::string bench_dir = BENCH_DIR;
const std::string messages_file = bench_dir + "/rrc_8_6_0.uper.msgs";

struct figures {
    double coder_ns = 0;
    double direct_ns = 0;
};

struct measured {
    bool ok = false;
    std::string error;
    std::map<std::string, figures> by_direction; // "decode", "encode"
};

// The PDU type name of each line of the messages file (empty when it is missing).
std::vector<std::string> message_types() {
    std::vector<std::string> types;
    std::ifstream in(messages_file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string type, hex;
        if (words >> type >> hex) types.push_back(type);
    }
    return types;
}

std::string run_output(const std::string& command, int* status) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        *status = -1;
        return text;
    }
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    *status = pclose(pipe);
    return text;
}

// The temporary directory of the generated tree, removed when the program ends.
struct scratch_directory {
    std::string path;
    ~scratch_directory() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};
scratch_directory scratch;

// The generated classes and the harness, compiled once per process; the directory, or an
// error text starting with "!".
std::string compiled_tree() {
    static const std::string result = []() -> std::string {
        if (std::string(JAVAC_BENCH).empty() || std::string(JAVA_BENCH).empty() || !std::filesystem::exists(JAVART_JAR))
            return "!no JDK 17 (javac, java) or no javart.jar in this build";
        if (!std::filesystem::exists(bench_dir + "/rrc_8_6_0.asn") || !std::filesystem::exists(messages_file))
            return "!no RRC benchmark inputs in " + bench_dir;
        std::filesystem::path directory =
            std::filesystem::temp_directory_path() / ("java_coder_calls_" + std::to_string(getpid()));
        std::filesystem::create_directories(directory);
        std::string path = directory.string();
        scratch.path = path;
        std::vector<std::string> words = {"jalvern", "-toed", "-root", "-uper", "-output", "rrc.x",
                                          "-path", path, bench_dir + "/rrc_8_6_0.asn"};
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        FILE* messages = std::tmpfile();
        int status = jalvern_run(int(words.size()), argv.data(), messages);
        std::fclose(messages);
        if (status != 0) return "!jalvern failed on rrc_8_6_0.asn";
        std::ofstream sources(path + "/sources.txt");
        for (auto& entry : std::filesystem::recursive_directory_iterator(path + "/rrc"))
            if (entry.path().extension() == ".java") sources << entry.path().string() << "\n";
        sources << JAVA_TESTS_DIR << "/CoderCallBench.java\n";
        sources.close();
        std::string javac = std::string(JAVAC_BENCH) + " --release 17 -nowarn -d " + path + "/classes -cp " +
                            JAVART_JAR + " @" + path + "/sources.txt > " + path + "/javac.log 2>&1";
        if (std::system(javac.c_str()) != 0) return "!javac failed (" + path + "/javac.log)";
        return path;
    }();
    return result;
}

// The harness's figures for the message of line `number` (from 1), measured once.
const measured& figures_of(int number) {
    static std::map<int, measured> cache;
    auto found = cache.find(number);
    if (found != cache.end()) return found->second;
    measured& m = cache[number];
    std::string tree = compiled_tree();
    if (!tree.empty() && tree[0] == '!') {
        m.error = tree.substr(1);
        return m;
    }
    int status = 0;
    std::string output = run_output(std::string(JAVA_BENCH) + " -cp " + JAVART_JAR + ":" + tree +
                                        "/classes CoderCallBench " + messages_file + " " + std::to_string(number),
                                    &status);
    if (status != 0) {
        m.error = "the harness failed: " + output;
        return m;
    }
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        // decode <PDU> <hex> coder <ns> direct <ns>
        std::istringstream words(line);
        std::string direction, type, hex, coder_word, direct_word;
        figures f;
        if (words >> direction >> type >> hex >> coder_word >> f.coder_ns >> direct_word >> f.direct_ns &&
            coder_word == "coder" && direct_word == "direct")
            m.by_direction[direction] = f;
    }
    m.ok = m.by_direction.count("decode") == 1 && m.by_direction.count("encode") == 1;
    if (!m.ok) m.error = "the harness printed no figures: " + output;
    return m;
}

void coder_call(benchmark::State& state, int number, const std::string& direction) {
    const measured& m = figures_of(number);
    if (!m.ok) {
        state.SkipWithError(m.error.c_str());
        for (auto _ : state) {
        }
        return;
    }
    const figures& f = m.by_direction.at(direction);
    for (auto _ : state)
        state.SetIterationTime(f.coder_ns * 1e-9);
    state.counters["direct_ns"] = f.direct_ns;
    state.counters["coder_ns"] = f.coder_ns;
    state.counters["ratio"] = f.direct_ns > 0 ? f.coder_ns / f.direct_ns : 0;
}

// One benchmark per message and direction, named by the line's number and PDU type.
const int registered = [] {
    std::vector<std::string> types = message_types();
    if (types.empty()) types.push_back("(no messages)");
    for (size_t i = 0; i < types.size(); ++i)
        for (const char* direction : {"decode", "encode"}) {
            std::string name = std::string("java_coder_") + direction + "/" + std::to_string(i + 1) + "-" + types[i];
            int number = int(i + 1);
            std::string which = direction;
            benchmark::RegisterBenchmark(name.c_str(), [number, which](benchmark::State& state) {
                coder_call(state, number, which);
            })->Iterations(1)->UseManualTime()->Unit(benchmark::kNanosecond);
        }
    return 0;
}();

} // namespace
