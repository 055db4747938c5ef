// The per-compilation state of the codegen phase that the builders of the generated
// model share with it: counters of built records and reserved values, the queue of
// constrained types whose constraint processing waits until every record is built, the
// code-file and SOED modes, the flags that become the model's flag bytes, and the
// message context. codegen_reset (representation_builder.h) clears it for every
// compilation.
#pragma once

#include <cstdint>

struct type_node;
struct gen_type;
struct target_sizes;

// One entry of the queue of deferred constraint work.
struct constraint_work_entry {
    type_node* type;
    gen_type* record;
    const char* name;
    constraint_work_entry* next;
};

struct codegen_phase_state {
    int32_t built_types;            // gen_type records built (dropped ones subtracted)
    int32_t generated_values;       // value assignments that get a generated value
    int32_t reserved_flagged;       // deferred values queued with a flag
    int32_t reserved_unflagged;     // deferred values queued without one
    constraint_work_entry* constraint_work;      // the queue, in queue order
    constraint_work_entry** constraint_work_end; // where the next entry goes
    const target_sizes* target;     // the target description the builders size by
    bool code_file;                 // -codefile: a code file is generated
    bool soed;                      // -controlfile without -lean
    bool per_soed;                  // SOED with -per or -uper
    bool xer_soed;                  // SOED with -xer or -cxer
    bool prefix_suppression;        // named items of ENUMERATED types get no module
    bool building_value;            // a generated value is being built
    bool naming_value;              // -helperNames: a value of a non-reference type is being built
    bool nested_in_constructed;     // the builder is inside a constructed type
    // The flags that become the model's flag bytes and flag word (codegen_model).
    uint8_t constraint_checking;
    uint8_t pdu_via_objects_only;
    uint8_t has_real;
    uint8_t has_embedded_pdv;
    uint8_t has_extension_marker;
    uint8_t nested_kind_components;
    uint8_t nested_kind;
    uint8_t simple_form;
    uint8_t nested_kind_algebra;
    uint8_t removed_type;
    uint8_t integer_resized;
    uint32_t model_flags;           // MODEL_*
    const char* context_name;       // the assignment being built, for messages
    int32_t context_line;
};
extern codegen_phase_state codegen_state;
