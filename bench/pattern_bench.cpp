// Speed of the PATTERN matcher on long values: simple loops, alternatives, counted
// repetitions and a class of wide characters, for values of growing length. The matcher
// reads the value one position at a time, so the time should grow linearly.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "compiler/basic/heap.h"
#include "compiler/check/pattern_expressions.h"
#include "compiler/check/semantic_resets.h"

namespace {

// The flat form of an expression given in ASCII.
std::vector<uint32_t> flat_form(const char* expression) {
    std::vector<uint32_t> codes;
    for (const char* c = expression; *c != '\0'; ++c)
        codes.push_back(uint8_t(*c));
    pattern_reset();
    pattern_state* start = nullptr;
    bool negated = false;
    compile_pattern(codes.data(), int32_t(codes.size()), &start, true, 0, "T", &negated);
    uint32_t count = 0;
    uint32_t* words = flatten_pattern(start, &count);
    std::vector<uint32_t> flat(words, words + count);
    free_all_memory();
    return flat;
}

// A value of `length` characters cycling through `alphabet`.
std::vector<uint32_t> value_of(size_t length, const std::u32string& alphabet) {
    std::vector<uint32_t> value(length);
    for (size_t i = 0; i < length; ++i)
        value[i] = alphabet[i % alphabet.size()];
    return value;
}

void run(benchmark::State& state, const char* expression, const std::u32string& alphabet) {
    const std::vector<uint32_t> flat = flat_form(expression);
    const std::vector<uint32_t> value = value_of(size_t(state.range(0)), alphabet);
    for (auto _ : state) {
        int result = pattern_match_flat(flat.data(), flat.size(), value.data(), value.size(), 0);
        benchmark::DoNotOptimize(result);
        if (result != PATTERN_MATCHES) state.SkipWithError("the value should match");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void class_loop(benchmark::State& state) {
    run(state, "[a-z]*", U"abcxyz");
}
void alternatives(benchmark::State& state) {
    run(state, "(ab|cd|e)*", U"abcde");
}
void counted_words(benchmark::State& state) {
    run(state, "([a-z]#(1,8)-)*", U"abcd-");
}
void wide_class(benchmark::State& state) {
    run(state, "[{0,0,4,0}-{0,0,4,255}{0,1,0,0}-{0,1,255,255} ]+", U"\u0410\U00010000 \u044F");
}
void any_then_end(benchmark::State& state) {
    run(state, ".*z", U"abcz");
}

} // namespace

BENCHMARK(class_loop)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(alternatives)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(counted_words)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(wide_class)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(any_then_end)->RangeMultiplier(10)->Range(1000, 1000000);
