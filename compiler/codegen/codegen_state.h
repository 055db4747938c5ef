// The per-compilation state of the codegen phase beside the representation builder's
// (representation_builder.h: the counter of built records, the switches around a build
// and the flags it finds): the queue of constrained types whose constraint processing
// waits until every record is built, the code-file and SOED modes, the flags that become
// the other model flag bytes, and the message context. codegen_reset
// (representation_builder.h) clears both for every compilation.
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
    constraint_work_entry* constraint_work;      // the queue, in queue order
    constraint_work_entry** constraint_work_end; // where the next entry goes
    const target_sizes* target;     // the target description the builders size by
    bool code_file;                 // -codefile: a code file is generated
    bool soed;                      // -controlfile without -lean
    bool per_soed;                  // SOED with -per or -uper
    bool xer_soed;                  // SOED with -xer or -cxer
    bool naming_value;              // -helperNames: a value of a non-reference type is being built
    // The flags that become model flag bytes (codegen_model) besides the builder's.
    uint8_t pdu_via_objects_only;
    uint8_t has_real;
    uint8_t has_embedded_pdv;
    uint8_t nested_kind;
    uint8_t simple_form;
    uint8_t nested_kind_algebra;
    uint8_t removed_type;
    uint8_t integer_resized;
    const char* context_name;       // the assignment being built, for messages
    int32_t context_line;
};
extern codegen_phase_state codegen_state;
