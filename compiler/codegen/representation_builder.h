// The representation builder: the generated type (`gen_type`) of a type node, with the
// type-kind code that names its C representation, its length and count fields, its
// named-item table and, for structured types, its structure information and field
// array. The codegen phase calls it for every type assignment, the value builder for the
// types of values, and it calls itself for component and element types.
#pragma once

#include <cstdint>

struct type_node;
struct gen_type;
struct structure_info;
struct codegen_model;

// The generated type of the node, built on first use (`name` names an anonymous inner
// type in messages); unless `only_build`, registered with the E-XER analysis. None for
// no node, and for a form that has no representation (after C0322E).
gen_type* gen_type_for(type_node* type, const char* name, bool only_build);

// Walks a generated type and its fields (guarded against cycles) and sets `*flag` when
// it meets a kind that the run-time marks for special handling.
void mark_special_field_kinds(gen_type* type, uint8_t* flag);

// The check run at the end of every build: the LINKED and DLINKED kinds (31-46) and
// ONECHAR (61) report C0310E when a code file is generated (an error; the type is
// flagged GEN_TYPE2_NOT_SUPPORTED), or when PER or XER SOED code is generated (a
// downgradable error).
void check_unsupported_representation(gen_type* type);

// Clears the per-compilation state of the codegen phase and of the generated-model
// builders (counters, queues, tag-set sentinels) and makes the shared placeholder
// constraint of the REAL analysis.
void codegen_reset();

// The builder's per-compilation state, which the codegen phase reads and sets: the
// counter of built records, the switches it sets around a build, and the flags that
// become the model's flag bytes and flag word at the end of the phase.
struct representation_builder_state {
    int32_t built_count;            // gen_type records made
    bool prefix_suppression;        // named-item entries of ENUMERATED kinds get no module
    bool building_value;            // a value is being built (no implicit POINTER)
    bool nested_in_constructed;     // saved and restored around every gen_type_for
    uint8_t constraint_checking;    // model flag byte: constraint checking needed
    uint8_t has_extension_marker;   // model flag byte: a SET, SEQUENCE or CHOICE has one
    uint8_t nested_kind_components; // model flag byte of the components flagged for the scan
    uint32_t model_flags;           // MODEL_* bits of the model's flag word
};
extern representation_builder_state representation_builder;

// Clears the builder's state (called by codegen_reset).
void representation_builder_reset();
