// Speed of jalvern over generated specifications: N groups of five types each (a
// SEQUENCE with an OPTIONAL and a DEFAULT component, a CHOICE, an ENUMERATED, a SEQUENCE
// OF and a constrained IA5String) and one value reference per group, compiled to a Java
// tree with "-per". jalvern_types/N with N groups; the time should grow linearly with the
// number of types. Counter: the number of ASN.1 types of the specification.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "javagen/driver/jalvern.h"

namespace {

std::string specification(int groups) {
    std::string text = "Gen DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n";
    for (int i = 0; i < groups; ++i) {
        std::string n = std::to_string(i);
        text += "Rec" + n + " ::= SEQUENCE { id INTEGER (0..65535), name Name" + n +
                " OPTIONAL, kind Kind" + n + " DEFAULT first, items List" + n + " }\n";
        text += "Alt" + n + " ::= CHOICE { rec Rec" + n + ", code INTEGER, text IA5String }\n";
        text += "Kind" + n + " ::= ENUMERATED { first, second, third }\n";
        text += "List" + n + " ::= SEQUENCE (SIZE (0..16)) OF INTEGER\n";
        text += "Name" + n + " ::= IA5String (SIZE (1..32))\n";
        text += "rec" + n + " Rec" + n + " ::= { id " + n + ", name \"n" + n + "\", items { 1, 2 } }\n";
    }
    return text + "END\n";
}

void jalvern_types(benchmark::State& state) {
    int groups = int(state.range(0));
    std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("jalvern_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(directory);
    std::string input = (directory / "gen.asn").string();
    {
        FILE* file = std::fopen(input.c_str(), "w");
        std::string text = specification(groups);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    std::string output = (directory / "out").string();
    std::filesystem::create_directories(output); // -path names a directory that exists
    for (auto _ : state) {
        std::vector<std::string> words = {"jalvern", "-per", "-output", "gen.app", "-path", output, input};
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        FILE* messages = std::tmpfile();
        int status = jalvern_run(int(words.size()), argv.data(), messages);
        std::fclose(messages);
        if (status != 0) state.SkipWithError("jalvern failed");
    }
    state.counters["types"] = double(groups) * 5;
    std::filesystem::remove_all(directory);
}
BENCHMARK(jalvern_types)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
