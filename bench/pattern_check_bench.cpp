// Speed of the run-time's PATTERN check: a value's characters checked against a PATTERN
// constraint entry through the matcher that rule linking installs in a world, as the
// constraint check does for every value it meets. Short values show the cost of one call (the
// flat form is read and decoded on every call); long values show the matching itself.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "runtime/core/builtin_table.h"
#include "runtime/core/pattern_constraint.h"
#include "runtime/core/pattern_matcher.h"
#include "runtime/core/rule_linking.h"
#include "runtime/core/world_lifecycle.h"

namespace {

constexpr uint32_t A = PATTERN_ACCEPT;

// [a-z]*
const uint32_t letters[] = {2, PATTERN_EMPTY, 1, PATTERN_EMPTY, A, 0, PATTERN_RANGE, 0, 'a', 'z', 0};
// ([a-z]#(1,8)-)*: the loop (state 0), the counted repetition (1) of a letter (3, ending a
// pass in 2), then the dash (4) back to the loop.
const uint32_t words[] = {5,
                          PATTERN_EMPTY, 1, PATTERN_EMPTY, A, 0,
                          PATTERN_REPEAT_HEAD, 3, 4, 1, 8, 0,
                          PATTERN_REPEAT_TAIL, 1, 0,
                          PATTERN_RANGE, 2, 'a', 'z', 0,
                          PATTERN_CHARACTER, 0, '-', 0};

// A world over the built-in table with the PATTERN matcher linked.
struct World {
    VyrGlobal w{};
    World() {
        vyrinit(&w, builtin_control_table());
        link_pattern_matcher(&w);
    }
    ~World() { vyrterm(&w); }
};

void run(benchmark::State& state, const uint32_t* flat, const std::string& unit) {
    World world;
    const ct_constraint_entry entry{CL_LAST, CK_PATTERN, 0, reinterpret_cast<uintptr_t>(flat)};
    std::string value;
    while (value.size() < size_t(state.range(0)))
        value += unit;
    value.resize(size_t(state.range(0)));
    for (auto _ : state) {
        int32_t result = pattern_constraint_check_text(&world.w, &entry, value.data(), value.size(), 1, false);
        benchmark::DoNotOptimize(result);
        if (result != 0)
            state.SkipWithError("the value should match");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void letter_loop(benchmark::State& state) {
    run(state, letters, "abcxyz");
}
// Lengths that are whole numbers of "abcd-".
void counted_words(benchmark::State& state) {
    run(state, words, "abcd-");
}

} // namespace

BENCHMARK(letter_loop)->Arg(16)->Arg(256)->Arg(100000);
BENCHMARK(counted_words)->Arg(15)->Arg(255)->Arg(100000);
