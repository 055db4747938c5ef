// The fixed size of a BIT STRING type as the JSON coders see it (X.697: a SIZE
// constraint of one size that is not extensible makes the value a bare hexadecimal
// string; any other BIT STRING is an object with its value and its length).
#pragma once

#include <cstdint>

struct gen_type;

// The number of bits, or -1 when the size is not fixed.
int32_t toed_json_fixed_bit_size(const gen_type* type);
