// The call frame of every codec family's encode and decode entry: what one call sets up in the
// world, the trap it runs under, the end-of-call constraint check, and the clean-up that every
// way out runs (normal end, a raised row, a trapped memory fault).
//
// An entry fills a codec_call on its stack with codec_call_open, names its body and its own
// clean-up steps (codec_call_steps), and runs it with codec_call_run. The body marks its
// progress in the record as it goes (input open, storage begun, value complete, output begun);
// those marks tell the clean-up what to free when the call fails:
//   - decoding: the family's own words first; then the input is ended (the octets consumed are
//     reported); a value that was complete (or was being checked) is freed by walking it, an
//     incomplete one by freeing every block of the call; relation state, deferred values, the
//     call's blocks and temporary values are freed; the output pointer is null unless the
//     caller gave the buffer;
//   - encoding: the family's own words first; the output length is 0, the output begun is
//     released and the relation state freed.
// A failure before anything was begun (codes 3, 6, 7 and 19 outside the checker) frees
// nothing. A failure of the clean-up itself gives code 18 (19 stays 19).
//
// The body must keep objects with non-trivial destructors out of its frames: a trapped fault
// leaves them without running their destructors (fault_trap.h).
#pragma once

#include <cstdint>

#include "runtime/core/diagnostics.h"
#include "runtime/core/fault_trap.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/relations.h"
#include "runtime/core/world.h"

struct codec_call;

// What a family adds to the frame.
struct codec_call_steps {
    // The encode or decode. Returns the call's code: 0, or (a decode that goes on after
    // non-fatal rows) the first error's code.
    int32_t (*body)(VyrGlobal* world, codec_call& call);
    // The family's part of the clean-up of a failed call, run first (its trace, its own input
    // or output words); null for none.
    void (*failed)(VyrGlobal* world, codec_call& call, int32_t code);
};

// One encode or decode call.
struct codec_call {
    const codec_call_steps* steps;
    void* family;                   // the family's own record of the call, for its steps
    bool decoding;
    bool nested;                    // a nested call (contained value, open type) of a running one
    uint32_t flags;                 // the flags of the call (TRAPPING derived from ARM_TRAP)

    // encoding: the PDU number, the value and the output record
    int32_t number;
    void* value;
    // decoding: the PDU number (in and out), where the value goes, and the input's words: the
    // length and data words that the input is read through (the caller's record or the copies
    // below)
    int32_t* pdu;
    void** output;
    VyrBuf* buffer;                 // encoding: the output; decoding: the input
    int32_t length;
    unsigned char* data;
    int32_t* lengthWord;
    unsigned char** dataWord;

    // progress marks
    bool inputOpen;
    bool storageBegun;
    bool finished;                  // the decoded value is complete
    bool outputBegun;

    error_context_node frame;       // the bottom frame of the call's error path

    // what the call puts back at its end
    error_context_node* outerChain;
    uint32_t outerDirection;        // the world's IF_FRONT_TO_BACK
};

// The type entry of PDU `number` of the world's control table: a type index counted from 0
// under the world's XF_TYPE_INDEX, or from 1 under the value API's option 0x2, else the PDU
// table's entry (from 1). Null when the number names no type (CT_NO_TYPE, or an index outside
// the type table); the entry raises row 3 then.
const ct_type_entry* codec_pdu_type(const VyrGlobal* world, int32_t number);

// Fills `call` for one call of `world` with `flags`: the steps, the direction, nested or not
// (a nested call runs inside a running one), TRAPPING set exactly when ARM_TRAP is clear, and
// what the call puts back at its end.
// Every member is given its value here, one by one (a new member of codec_call must be added
// here): clearing the whole record first would write it twice over. `Outermost` for a caller
// that has found the world's inner record present and no call running in it.
template <bool Outermost = false>
inline void codec_call_open(VyrGlobal* world, codec_call& call, const codec_call_steps* steps, bool decoding,
                            uint32_t flags) {
    call.steps = steps;
    call.family = nullptr;
    call.decoding = decoding;
    call.nested = !Outermost && world->inner && world->inner->nestedCall != 0;
    call.flags = (flags & ARM_TRAP) ? flags & ~TRAPPING : flags | TRAPPING;
    call.number = 0;
    call.value = nullptr;
    call.pdu = nullptr;
    call.output = nullptr;
    call.buffer = nullptr;
    call.length = 0;
    call.data = nullptr;
    call.lengthWord = nullptr;
    call.dataWord = nullptr;
    call.inputOpen = false;
    call.storageBegun = false;
    call.finished = false;
    call.outputBegun = false;
    call.frame = error_context_node{};
    call.outerChain = world->contextChain;
    call.outerDirection = world->internalFlags & IF_FRONT_TO_BACK;
}
// A decode's input: the words of the caller's record `input` itself when `in_place` (the
// record then moves as octets are consumed), else copies of them. A null record leaves no
// words.
inline void codec_call_input(codec_call& call, VyrBuf* input, bool in_place) {
    call.buffer = input;
    call.length = input ? input->length : 0;
    call.data = input ? input->value : nullptr;
    if (!input) {
        call.lengthWord = nullptr;
        call.dataWord = nullptr;
    } else if (in_place) {
        call.lengthWord = &input->length;
        call.dataWord = &input->value;
    } else {
        call.lengthWord = &call.length;
        call.dataWord = &call.data;
    }
}

// The clean-up of a failed call (the family's step first); returns the code the call ends
// with.
int32_t codec_call_failed(VyrGlobal* world, codec_call& call, int32_t code);
// codec_call_run for a call under the trap (ARM_TRAP).
int32_t codec_call_run_trapped(VyrGlobal* world, codec_call& call);

// Runs the call: the body under the trap of the call's flags; the clean-up when it raises or
// a fault is trapped; then the world's error chain and direction are put back and the per-call
// bits cleared. Returns the call's code. A call without the trap runs its body in this frame,
// set up as run_trapped would set it up.
inline int32_t codec_call_run(VyrGlobal* world, codec_call& call) {
    if (call.flags & ARM_TRAP)
        return codec_call_run_trapped(world, call);
    untrapped_call_setup(world);
    int32_t code;
    try {
        try {
            code = call.steps->body(world, call);
        } catch (const VyrError& e) {
            code = codec_call_failed(world, call, e.code);
        }
        world->internalFlags &= ~IF_CHECKER_RUNNING;
    } catch (const VyrError& e) {
        code = e.code;
    }
    // A trapped fault left the body without its clean-up.
    if (world->internalFlags & IF_FAULT_HANDLED)
        code = codec_call_failed(world, call, code);
    world->contextChain = call.outerChain;
    world->internalFlags &= ~(IF_CHECKER_RUNNING | IF_FAULT_HANDLED | IF_FRONT_TO_BACK);
    world->internalFlags |= call.outerDirection;
    return code;
}

// codec_call_run for a call without the trap (ARM_TRAP clear) whose body is `Body`, called
// directly (the steps' body is not read).
template <int32_t (*Body)(VyrGlobal*, codec_call&)>
inline int32_t codec_call_run_untrapped(VyrGlobal* world, codec_call& call) {
    untrapped_call_setup(world);
    int32_t code;
    try {
        try {
            code = Body(world, call);
        } catch (const VyrError& e) {
            code = codec_call_failed(world, call, e.code);
        }
        world->internalFlags &= ~IF_CHECKER_RUNNING;
    } catch (const VyrError& e) {
        code = e.code;
    }
    // A trapped fault left the body without its clean-up.
    if (world->internalFlags & IF_FAULT_HANDLED)
        code = codec_call_failed(world, call, code);
    world->contextChain = call.outerChain;
    world->internalFlags &= ~(IF_CHECKER_RUNNING | IF_FAULT_HANDLED | IF_FRONT_TO_BACK);
    world->internalFlags |= call.outerDirection;
    return code;
}

// The start of a body: the call's operation and direction, no first error yet, and the
// bottom frame of the error chain with `number` (the PDU number, 0 while unknown).
void codec_call_enter(VyrGlobal* world, codec_call& call, int32_t number);

// Decoding: opens the input through the input window (byte_window.h).
void codec_input_begin(VyrGlobal* world, codec_call& call);
// Decoding: ends an open input after the octets read; the remaining length goes into the
// length word and the octets consumed into `decodedByteCount` (-1 when unknown).
void codec_input_end(VyrGlobal* world, codec_call& call);
// Decoding: the value is complete. Outermost call: with `code` 0 the constraints of the value
// are checked (codec_check_constraints); otherwise (a decode that went on after errors) the
// value's blocks are freed and the output pointer is null unless the caller gave the buffer.
void codec_value_complete(VyrGlobal* world, codec_call& call, int32_t code, int32_t pdu, void* value);
// The end-of-call constraint check of an outermost call, for tables that carry constraints
// and unless CONSTRAIN is set: runs the linked checker over the value with IF_CHECKER_RUNNING
// set, then frees the relation state. A violation raises; a checker that answers with a code
// instead ends the call with that code.
void codec_check_constraints(VyrGlobal* world, codec_call& call, int32_t pdu, void* value);

// The clean-ups of a call's relation state and deferred values (free_relation_state,
// free_deferred_values), run only when the call left something in them: a call that followed
// no relation and deferred nothing finds them clean and is spared the walk.
inline void codec_free_relation_state(VyrGlobal* world) {
    const VyrInnerGlobal* inner = world->inner;
    if (inner && !inner->firstRelationFrame && !world->relationFrames && !inner->relations.relationFrameCounter &&
        !inner->relations.relationMarker && !inner->relations.lastPoppedFrame)
        return;
    free_relation_state(world);
}
inline void codec_free_deferred_values(VyrGlobal* world) {
    const VyrInnerGlobal* inner = world->inner;
    if (inner && !inner->call.deferredRegions &&
        !(inner->containedValueBits & (CV_DEFER_STATE_1 | CV_CONTAINED | CV_DEFER_STATE_10000)))
        return;
    free_deferred_values(world);
}

// Decoding, outermost call: begins the storage of the decoded value: the caller's buffer with
// BUFFER_PROVIDED, else blocks of the memory manager (with RESTRAIN limited to
// `decodingLength`). `OwnBlocks` for a caller that knows the call outermost, without
// BUFFER_PROVIDED, in a world of the run-time's own manager (the same steps, untested).
template <bool OwnBlocks = false>
inline void codec_storage_begin(VyrGlobal* world, codec_call& call) {
    const VyrMemoryManager* mm = world->memoryManager;
    bool provided = !OwnBlocks && (call.flags & BUFFER_PROVIDED) != 0;
    unsigned char* buffer = provided ? static_cast<unsigned char*>(*call.output) : nullptr;
    uint32_t size = uint32_t(provided ? world->decodingLength : *call.lengthWord);
    uint32_t limit = (call.flags & RESTRAIN) ? uint32_t(world->decodingLength) : 0;
    if (OwnBlocks || mm_is_own(world)) {
        mm_own_begin_decode_storage(world, buffer, size, limit);
    } else {
        mm->mm_begin_decode_output(world, buffer, size, limit);
        mm->mm_init_blocks(world);
    }
    if (!provided)
        *call.output = nullptr;
    world->decodingLength = 0;
    call.storageBegun = true;
}

// codec_decode_pending's work: the open types that component relations resolved are decoded
// (their records go where the decoders noted them, nothing else is recorded) and the relation
// state is freed.
void codec_decode_pending_open_types(VyrGlobal* world);
// Decoding, outermost call, AUTOMATIC_ENCDEC: decodes the open types that component relations
// resolved and frees the relation state.
inline void codec_decode_pending(VyrGlobal* world, codec_call& call) {
    if (!call.nested && (call.flags & AUTOMATIC_ENCDEC))
        codec_decode_pending_open_types(world);
}

// Decoding, outermost call: ends the storage: deferred values, the memory manager's output
// (its size into `decodingLength`), the call's blocks and, under AUTOMATIC_ENCDEC, the
// temporary values. With a non-zero `code` the output pointer is null unless the caller gave
// the buffer. `OwnBlocks` as for codec_storage_begin.
template <bool OwnBlocks = false>
inline void codec_storage_end(VyrGlobal* world, codec_call& call, int32_t code) {
    if (!OwnBlocks && call.nested)
        return;
    const VyrMemoryManager* mm = world->memoryManager;
    codec_free_deferred_values(world);
    if (OwnBlocks || mm_is_own(world)) {
        world->decodingLength = int32_t(mm_own_end_decode_storage(world));
    } else {
        world->decodingLength = int32_t(mm->mm_end_decode_output(world, nullptr));
        mm->mm_free_all_blocks(world);
    }
    call.storageBegun = false;
    if (code != 0 && (OwnBlocks || !(call.flags & BUFFER_PROVIDED)))
        *call.output = nullptr;
    // The encodings of open types decoded after their late keys, which the value no longer
    // holds, go with the call.
    if (call.flags & AUTOMATIC_ENCDEC)
        free_temp_values(world, true);
}
