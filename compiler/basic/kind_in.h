// A test of a kind code against a set of constants known when compiling: a chain of
// comparisons that the compiler folds into a few range and bit tests. The passes that
// sort records by kind (the control-table builder, the naming registry's conflict rules)
// run it for every record they meet.
#pragma once

#include <cstdint>

// Whether the kind is one of the listed ones.
template <int32_t... Kinds>
inline bool kind_in(int32_t kind) {
    return ((kind == Kinds) || ...);
}
