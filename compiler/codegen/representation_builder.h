// The representation builder: the generated type (`gen_type`) of a type node, with the
// type-kind code that names its C representation, its length and count fields, its
// named-item table and, for structured types, its structure information and field
// array. The codegen phase calls it for every type assignment, the value builder for the
// types of values, and it calls itself for component and element types.
#pragma once

#include <cstdint>

struct type_node;
struct gen_type;

// The generated type of the node, built on first use (`name` names an anonymous inner
// type in messages); unless `only_build`, registered with the E-XER analysis. None for
// no node, and for a form that has no representation (after C0322E).
gen_type* gen_type_for(type_node* type, const char* name, bool only_build);

// Under -helperNames: whether a record was linked to the helper type (one of the
// predefined "_OctStr", "_BitStr", "_UnbCharStr", "_UTF8Str", "_BmpStr", "_UnivStr",
// "_HugeInt"), which marks it as used (bit TYPE_ATTR2_HELPER_USED of its type_info).
constexpr uint32_t TYPE_ATTR2_HELPER_USED = 0x20000000;
bool helper_type_used(const type_node* helper);

// The generated type that a field whose decoding is deferred (kinds 64 and 65) holds: the
// field's own type, which the type check keeps below the open type it makes of the field
// (through the field's own reference and directive wrappers that have none).
// None for other types and while that type has no generated type.
const gen_type* deferred_field_type(const gen_type* type);

// Walks a generated type and its fields (guarded against cycles) and sets `*flag` when
// it meets a kind that the run-time marks for special handling.
void mark_special_field_kinds(gen_type* type, uint8_t* flag);

// Clears the per-compilation state of the codegen phase and of the generated-model
// builders (counters, queues, tag-set sentinels) and makes the shared placeholder
// constraint of the REAL analysis.
void codegen_reset();
