// Equality of generated values (the shapes of the value builder).
#pragma once

struct gen_value;

// Whether two generated values are equal: the same record is; a missing one, or one
// flagged 0x8, is not; both types must have the same value category and C
// representation; then by category (numbers, bits, texts, arcs, components, elements,
// the chosen alternative ...). Times, information objects (their "_vyr_unique_index"
// component skipped) and type settings are compared only when `strict`; object sets
// never compare equal.
bool gen_values_equal(const gen_value* a, const gen_value* b, bool strict);
