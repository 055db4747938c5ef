// Speed of the simple-kind value parsers on big inputs: a long hexadecimal OCTET STRING
// literal with blanks between the digits, the same text cut into segment-list pieces, a long
// bare character string, and a huge INTEGER written with 500 decimal digits. Each reads its
// text once (the huge integer's division is quadratic in its bounded digit count).
#include <string>

#include <benchmark/benchmark.h>

#include "runtime/core/builtin_table.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/notation/simple_value_parsers.h"

namespace {

// A world over the run-time's built-in table, for parsers that need no types of the table.
struct bench_world {
    VyrGlobal w{};
    bench_world() { vyrinit(&w, builtin_control_table()); }
    ~bench_world() { vyrterm(&w); }
};

// An entry of the {length, pointer} kinds (OCTET STRING kind 20, IA5String kind 25).
ct_type_entry pointer_form(uint32_t kind, uint32_t datum = 0) {
    ct_type_entry t{};
    t.kind = kind;
    t.c_size = 16;
    t.aux_word = 4;
    t.optional_count = 8;
    t.kind_datum = datum;
    t.upper_bound = 0xFFFFFFFFu;
    return t;
}

// "'0A1B 2C3D ...'H" of about `size` digits.
std::string hex_literal(size_t size) {
    std::string text = "'";
    while (text.size() < size)
        text += "0A1B 2C3D ";
    return text + "'H";
}

// Parses `text` as a value of `type` once per iteration and frees the value (segment lists
// cut into pieces of `segment_size` octets).
void parse_repeatedly(benchmark::State& state, const ct_type_entry& type, const std::string& text,
                      int32_t segment_size = 0) {
    bench_world world;
    world.w.values.segmentSize = segment_size;
    for (auto _ : state) {
        void* value = nullptr;
        if (vn_text_to_value(&world.w, &type, text.c_str(), &value) != 0) {
            state.SkipWithError("the text was refused");
            break;
        }
        vn_release_value(&world.w, &type, value);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_OctetStringLiteral(benchmark::State& state) {
    parse_repeatedly(state, pointer_form(K_OCTET_STRING_POINTER), hex_literal(size_t(state.range(0))));
}
BENCHMARK(BM_OctetStringLiteral)->Range(1 << 10, 1 << 20);

void BM_SegmentedOctets(benchmark::State& state) {
    ct_type_entry type = pointer_form(K_OCTET_STRING_LINKED_POINTER);
    type.c_size = 8;
    type.optional_count = 16;
    parse_repeatedly(state, type, hex_literal(size_t(state.range(0))), 256);
}
BENCHMARK(BM_SegmentedOctets)->Range(1 << 10, 1 << 20);

void BM_BareCharacterString(benchmark::State& state) {
    parse_repeatedly(state, pointer_form(K_CHAR_STRING_POINTER, 22),
                     std::string(size_t(state.range(0)), 'x'));
}
BENCHMARK(BM_BareCharacterString)->Range(1 << 10, 1 << 20);

void BM_HugeIntegerDecimal(benchmark::State& state) {
    ct_type_entry type = pointer_form(K_HUGE_INTEGER);
    type.aux_word = 2;
    parse_repeatedly(state, type, "-" + std::string(500, '7'));
}
BENCHMARK(BM_HugeIntegerDecimal);

} // namespace
