// The codec call frame: set-up, trap, the end-of-call constraint check and the clean-up of
// every way out, shared by the encode and decode entries of every family.
#include "runtime/codecs/common/codec_call.h"

#include "runtime/codecs/common/byte_window.h"
#include "runtime/codecs/common/memory_input.h"
#include "runtime/core/fault_trap.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/positions.h"
#include "runtime/core/relations.h"

namespace {

// The codes of failures that the entries find before anything of the call was begun.
bool early_code(int32_t code) {
    return code == 3 || code == 6 || code == 7 || code == 19;
}

// True when a failure with `code` has nothing of the call to free.
bool nothing_begun(const codec_call& call, int32_t code, bool checker_running) {
    return early_code(code) && !checker_running && !call.inputOpen && !call.storageBegun && !call.outputBegun;
}

// The clean-up of a failed decode. Returns the code the call ends with.
int32_t decode_failed(VyrGlobal* world, codec_call& call, int32_t code) {
    try {
        world->contextChain = &call.frame;
        if (call.steps->failed)
            call.steps->failed(world, call, code);
        bool checker_running = (world->internalFlags & IF_CHECKER_RUNNING) != 0;
        world->internalFlags &= ~IF_CHECKER_RUNNING;
        if (nothing_begun(call, code, checker_running))
            return code;
        codec_input_end(world, call);
        if (call.storageBegun) {
            call.storageBegun = false;
            const VyrMemoryManager* mm = world->memoryManager;
            // A complete value is freed by walking it; the blocks of an incomplete one go
            // with the call's value lists.
            bool complete = checker_running || call.finished;
            free_relation_state(world);
            free_deferred_values(world);
            mm->mm_free_all_blocks(world);
            if (!complete)
                mm->mm_free_value_lists(world, 0, 0, 0);
            world->decodingLength = int32_t(mm->mm_end_decode_output(world, nullptr));
            // The encodings of open types decoded after their late keys are no longer held by
            // the value: a complete value (freed by walking it) leaves them to be freed here, an
            // incomplete one frees them with the call's value lists.
            free_temp_values(world, complete && (call.flags & AUTOMATIC_ENCDEC));
            if (!(call.flags & BUFFER_PROVIDED)) {
                if (complete && *call.output)
                    mm->mm_free_pdu(world, *call.pdu, *call.output, world->controlTable);
                *call.output = nullptr;
            }
        } else if (!call.nested) {
            free_relation_state(world);
            free_deferred_values(world);
            if (!(call.flags & BUFFER_PROVIDED) && call.output)
                *call.output = nullptr;
        }
        return code;
    } catch (const VyrError&) {
        return code == 19 ? 19 : 18;
    }
}

// The clean-up of a failed encode. Returns the code the call ends with.
int32_t encode_failed(VyrGlobal* world, codec_call& call, int32_t code) {
    try {
        world->contextChain = &call.frame;
        if (call.steps->failed)
            call.steps->failed(world, call, code);
        if (call.buffer)
            call.buffer->length = 0;
        bool checker_running = (world->internalFlags & IF_CHECKER_RUNNING) != 0;
        world->internalFlags &= ~IF_CHECKER_RUNNING;
        if (nothing_begun(call, code, checker_running))
            return code;
        free_relation_state(world);
        if (call.outputBegun) {
            call.outputBegun = false;
            world->memoryManager->mm_release_encode_output(world);
        }
        return code;
    } catch (const VyrError&) {
        return code == 19 ? 19 : 18;
    }
}

int32_t failed(VyrGlobal* world, codec_call& call, int32_t code) {
    return call.decoding ? decode_failed(world, call, code) : encode_failed(world, call, code);
}

// The body of the trapped call: the family's body, or the clean-up when it raises.
int32_t trapped_body(VyrGlobal* world, void* argument) {
    codec_call& call = *static_cast<codec_call*>(argument);
    int32_t code;
    try {
        code = call.steps->body(world, call);
    } catch (const VyrError& e) {
        code = failed(world, call, e.code);
    }
    world->internalFlags &= ~IF_CHECKER_RUNNING;
    return code;
}

} // namespace

const ct_type_entry* codec_pdu_type(const VyrGlobal* world, int32_t number) {
    // The value API's option word: PDU numbers are type indexes counted from 1.
    constexpr uint32_t API_PDU_IS_TYPE_INDEX = 0x2;
    const control_table* table = world->controlTable;
    int64_t index = -1;
    if (world->extendedFlags & XF_TYPE_INDEX) {
        index = number;
    } else if (number >= 1) {
        if (world->valueApi.optionBits & API_PDU_IS_TYPE_INDEX)
            index = number;
        else if (number <= table->pdu_count && table->pdu_table && table->pdu_table[number - 1] != CT_NO_TYPE)
            index = table->pdu_table[number - 1];
    }
    if (index < 0 || index >= table->type_count)
        return nullptr;
    return &table->type_table[index];
}

int32_t codec_call_failed(VyrGlobal* world, codec_call& call, int32_t code) {
    return failed(world, call, code);
}

int32_t codec_call_run_trapped(VyrGlobal* world, codec_call& call) {
    int32_t code = run_trapped(world, call.flags, trapped_body, &call);
    // A trapped fault left the body without its clean-up.
    if (world->internalFlags & IF_FAULT_HANDLED)
        code = failed(world, call, code);
    world->contextChain = call.outerChain;
    world->internalFlags &= ~(IF_CHECKER_RUNNING | IF_FAULT_HANDLED | IF_FRONT_TO_BACK);
    world->internalFlags |= call.outerDirection;
    return code;
}

void codec_call_enter(VyrGlobal* world, codec_call& call, int32_t number) {
    world->operation = call.decoding ? OP_DECODE : OP_ENCODE;
    world->direction = call.decoding ? 1 : 0;
    world->lastReturnCode = 0;
    world->perFirstError = 0;
    call.frame = error_context_node{};
    call.frame.kind = CTX_BOTTOM;
    call.frame.number = number;
    world->contextChain = &call.frame;
}

void codec_input_begin(VyrGlobal* world, codec_call& call) {
    // Octets in memory under the run-time's own manager, which resolves no marked object there.
    if (call.dataWord && call.lengthWord && memory_input_begin(world, *call.dataWord, *call.lengthWord)) {
        call.inputOpen = true;
        return;
    }
    // The memory manager resolves marked objects of an outermost call, and of a nested call
    // that decodes a deferred value's handle.
    bool smart = !call.nested || ((world->inner->containedValueBits & CV_DEFER_STATE_10000) &&
                                  (call.flags & SMART_POINTER));
    uint32_t saved_smart = world->decodingFlags & SMART_POINTER;
    if (smart)
        world->decodingFlags |= SMART_POINTER;
    byte_input(world).begin(call.dataWord, call.lengthWord);
    world->decodingFlags = (world->decodingFlags & ~SMART_POINTER) | saved_smart;
    call.inputOpen = true;
}

void codec_input_end(VyrGlobal* world, codec_call& call) {
    if (!call.inputOpen)
        return;
    call.inputOpen = false;
    byte_input in(world);
    uint64_t consumed = in.position();
    int32_t remaining;
    if (!memory_input_end(world, call.dataWord, &remaining))
        remaining = in.end(call.dataWord);
    *call.lengthWord = remaining;
    world->decodedByteCount = remaining == -1 ? -1 : int32_t(consumed);
}


void codec_value_complete(VyrGlobal* world, codec_call& call, int32_t code, int32_t pdu, void* value) {
    call.finished = true;
    if (call.nested)
        return;
    if (code == 0) {
        codec_check_constraints(world, call, pdu, value);
        return;
    }
    free_deferred_values(world);
    world->memoryManager->mm_free_value_lists(world, 0, 0, 0);
    if (!(call.flags & BUFFER_PROVIDED))
        *call.output = nullptr;
}

void codec_decode_pending_open_types(VyrGlobal* world) {
    // Nothing is recorded while the open types are decoded, but into the records that the
    // decoders noted for them (the context stays, without its root).
    VyrPositionContext* positions = world->inner->positionContext;
    VyrPositionRecord* root = positions ? positions->root : nullptr;
    if (positions)
        positions->root = nullptr;
    try {
        decode_pending_open_types(world);
    } catch (...) {
        if (positions)
            positions->root = root;
        throw;
    }
    if (positions)
        positions->root = root;
    free_relation_state(world);
}


void codec_check_constraints(VyrGlobal* world, codec_call& call, int32_t pdu, void* value) {
    VyrInnerGlobal* inner = world->inner;
    const control_table* table = world->controlTable;
    if (call.nested || (call.flags & CONSTRAIN) || !inner->checker.check || !(table->flags & CT_CONSTRAINTS))
        return;
    world->internalFlags |= IF_CHECKER_RUNNING;
    // The checker raises a violation (the clean-up then sees the checker running); one that
    // answers with a code instead ends the call with that code the same way.
    int32_t checked = inner->checker.check(world, pdu, value, table);
    if (checked != 0)
        throw VyrError{checked};
    world->internalFlags &= ~IF_CHECKER_RUNNING;
    codec_free_relation_state(world);
}
