// How the E-XER analysis reads the final encoding instructions of a generated type:
// the final instruction set from the type's information record, whether a kind is in
// force, and the first item of a kind that applies to the type itself.
#pragma once

#include <cstdint>

#include "compiler/encoding/instruction_model.h"

struct gen_type;


// The final instruction set of the type (from its type information), or none.
instruction_set* exer_instruction_set(const gen_type* type);
// True when the type's final set holds an item of the kind.
bool exer_carries(const gen_type* type, int32_t kind);
// The kinds word of the type's final set (0 without one).
uint32_t exer_kinds(const gen_type* type);
