// Speed of reading value notation on big inputs: measuring and filling a long cstring with
// folded lines, escapes and doubled quotes, skipping long comment runs, and splitting long
// decimal numbers. Each reads its text once, so the time should grow linearly with the size.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "runtime/notation/cstring_notation.h"
#include "runtime/notation/number_notation.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/char_string_conversions.h"

namespace {

// A cstring of about `size` characters: words, a doubled quote, an escaped UTF-8 character
// and a folded line break in each piece.
std::string long_cstring(size_t size) {
    std::string text = "\"";
    while (text.size() < size)
        text += "value text \"\" \\xC3\\xA9  \n   more ";
    return text + "\"";
}

void BM_CstringMeasureAndFill(benchmark::State& state) {
    ct_type_entry utf8{};
    utf8.kind_datum = 12;
    utf8.kind = K_CHAR_STRING_POINTER;
    std::string text = long_cstring(size_t(state.range(0)));
    std::vector<unsigned char> storage(text.size() * 4);
    for (auto _ : state) {
        const char* end = nullptr;
        uint32_t characters = 0, units = 0;
        cstring_measure(&utf8, text.c_str(), &end, &characters, &units);
        unsigned char* out = storage.data();
        cstring_fill(&utf8, &out, text.c_str(), units, &end);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_CstringMeasureAndFill)->Range(1 << 10, 1 << 20);

// A cstring that is one long run of blanks: each blank is copied once.
void BM_CstringBlankRun(benchmark::State& state) {
    ct_type_entry ia5{};
    ia5.kind_datum = 22;
    ia5.kind = K_CHAR_STRING_POINTER;
    std::string text = "\"a" + std::string(size_t(state.range(0)), ' ') + "b\"";
    for (auto _ : state) {
        const char* end = nullptr;
        uint32_t characters = 0, units = 0;
        benchmark::DoNotOptimize(cstring_measure(&ia5, text.c_str(), &end, &characters, &units));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_CstringBlankRun)->Range(1 << 10, 1 << 20);

void BM_SkipComments(benchmark::State& state) {
    std::string text;
    while (text.size() < size_t(state.range(0)))
        text += "  -- a line comment\n /* a block -- comment */\t";
    text += "x";
    for (auto _ : state) {
        const char* cursor = text.c_str();
        vn_skip_blanks(&cursor);
        benchmark::DoNotOptimize(cursor);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_SkipComments)->Range(1 << 10, 1 << 20);

void BM_DecimalParts(benchmark::State& state) {
    const char* numbers[] = {"1200", "12.5E3", "0.00123", "-987654321.123456789e-12", "{ 125, 10, 2 }"};
    for (auto _ : state) {
        for (const char* number : numbers) {
            const char* cursor = number;
            double m, e;
            int32_t base;
            benchmark::DoNotOptimize(vn_real_mbe(nullptr, &cursor, &m, &base, &e));
        }
    }
}
BENCHMARK(BM_DecimalParts);

} // namespace
