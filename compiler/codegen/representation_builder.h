// The generated type of a type node: the representation builder makes it on first use
// and hands it to the E-XER analysis.
#pragma once

#include <cstdint>

struct type_node;
struct gen_type;

// The generated type of the node, built on first use (`name` names an anonymous inner
// type in messages); unless `only_build`, registered with the E-XER analysis.
gen_type* gen_type_for(type_node* type, const char* name, bool only_build);

// Walks a generated type and its fields (guarded against cycles) and sets `*flag` when
// it meets a kind that the run-time marks for special handling.
void mark_special_field_kinds(gen_type* type, uint8_t* flag);

// Clears the per-compilation state of the codegen phase and of the generated-model
// builders (counters, queues, tag-set sentinels) and makes the shared placeholder
// constraint of the REAL analysis.
void codegen_reset();
