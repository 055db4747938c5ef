// Speed of the display texts on big values: the hexadecimal text of a long OCTET STRING, the
// quoted text of a long printable IA5String, the list form of one in which every tenth
// character is a control character, and the CSV escapes of the same. The environment asks for
// a display text for every cell it shows and the CSV converter for every simple value.
#include <cstddef>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "runtime/core/api_frame.h"
#include "runtime/core/builtin_table.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/notation/display_text.h"

namespace {

// A {length, pointer} value of an OCTET STRING or character string.
struct length_pointer {
    uint32_t length;
    const void* data;
};

// A world over the built-in table, and a type entry laid out as length_pointer.
struct World {
    VyrGlobal w{};
    World() { vyrinit(&w, builtin_control_table()); }
    ~World() { vyrterm(&w); }
};

ct_type_entry string_type(uint32_t kind, uint32_t datum) {
    ct_type_entry t{};
    t.upper_bound = 0xFFFFFFFFu;
    t.kind = kind;
    t.c_size = sizeof(length_pointer);
    t.aux_word = 4;
    t.optional_count = offsetof(length_pointer, data);
    t.kind_datum = datum;
    t.type_flags = TF_ANONYMOUS;
    return t;
}

// Shows `value` of `type` once per iteration; the text's length is the bytes processed.
void show(benchmark::State& state, const ct_type_entry& type, const std::string& octets, bool csv) {
    World world;
    if (csv)
        vyrIaSetExtraFlags(&world.w, IA_EXTRA_CSV);
    length_pointer value{uint32_t(octets.size()), octets.data()};
    for (auto _ : state) {
        char* text = vyrIaValueToDisplay(&world.w, &type, &value);
        benchmark::DoNotOptimize(text);
        vyrIaFreeText(&world.w, text);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(octets.size()));
}

std::string printable(size_t n) {
    std::string s(n, 'a');
    for (size_t i = 0; i < n; ++i)
        s[i] = char('a' + i % 26);
    return s;
}

std::string with_controls(size_t n) {
    std::string s = printable(n);
    for (size_t i = 9; i < n; i += 10)
        s[i] = '\r';
    return s;
}

void BM_OctetStringHex(benchmark::State& state) {
    show(state, string_type(K_OCTET_STRING_POINTER, 0), printable(size_t(state.range(0))), false);
}
void BM_PrintableIa5String(benchmark::State& state) {
    show(state, string_type(K_CHAR_STRING_POINTER, 22), printable(size_t(state.range(0))), false);
}
void BM_Ia5StringWithControls(benchmark::State& state) {
    show(state, string_type(K_CHAR_STRING_POINTER, 22), with_controls(size_t(state.range(0))), false);
}
void BM_Ia5StringWithControlsCsv(benchmark::State& state) {
    show(state, string_type(K_CHAR_STRING_POINTER, 22), with_controls(size_t(state.range(0))), true);
}

BENCHMARK(BM_OctetStringHex)->Arg(64)->Arg(1 << 20);
BENCHMARK(BM_PrintableIa5String)->Arg(64)->Arg(1 << 20);
BENCHMARK(BM_Ia5StringWithControls)->Arg(64)->Arg(1 << 20);
BENCHMARK(BM_Ia5StringWithControlsCsv)->Arg(64)->Arg(1 << 20);

} // namespace
