// The entry of the BER, CER and DER encoder: ber_encode, which vyrEncode reaches through the
// world's BER encoder slot, with its per-call state, the choice of the writing direction and
// of the place of the encoding in a caller's buffer, the constraint check before encoding, and
// the clean-up that a failing call runs.
//
// A call passes through: flags and trap; per-call words; table version; PDU number; temporary
// blocks; direction and alignment; trace; constraint check; output set up; value encoded;
// output completed; temporary blocks freed. The error path frees the partial output and the
// temporary blocks and leaves output->length 0.
#include <cstring>

#include "runtime/codecs/ber/ber_decoder.h"   // IF_BER_DEBUG_GIVEN
#include "runtime/codecs/ber/ber_encoder.h"
#include "runtime/core/fault_trap.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/relations.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_layout.h"

namespace {

// Flag-word bit that also prints every message of the call.
constexpr uint32_t PRINT_MESSAGES = 0x4000;
// The value API's option bit: PDU numbers are type indexes counted from 1.
constexpr uint32_t API_PDU_IS_TYPE_INDEX = 0x2;
// `decodingFlags` bit set while the outermost call consults the memory manager.
constexpr uint32_t MM_CONSULTED = 0x200000;
// The type flag that asks BER for definite lengths when the caller asks for neither form.
constexpr uint16_t TF_DEFINITE_LENGTH = TF_ATTR_BIT3;

VyrBerEncoderFields& out(VyrGlobal* world) { return world->codecs.berEncoder; }

// The state of one ber_encode call (on the entry's stack).
struct CallState {
    int32_t pdunum;
    void* value;
    VyrBuf* output;
    uint32_t flags;
    bool nested;                     // a nested encoding of a contained value
    bool derAsBer;                   // a DER length count that runs as BER
    bool discard;                    // the error path frees the partial output
    error_context_node pduFrame;
    error_context_node* outerChain;
};

// The type entry of PDU `pdunum`: a type index under the world's index options, else the PDU
// table's entry. Row 3 when the number names no type.
const ct_type_entry* pdu_type(VyrGlobal* world, int32_t pdunum) {
    const control_table* table = world->controlTable;
    int64_t index = -1;
    if (world->extendedFlags & XF_TYPE_INDEX) {
        index = pdunum;
    } else if (pdunum >= 1) {
        if (world->valueApi.optionBits & API_PDU_IS_TYPE_INDEX)
            index = pdunum;
        else if (pdunum <= table->pdu_count && table->pdu_table && table->pdu_table[pdunum - 1] != CT_NO_TYPE)
            index = table->pdu_table[pdunum - 1];
    }
    if (index < 0 || index >= table->type_count)
        ber_enc_raise(world, MSG_ENC_PDU_NOT_IN_RANGE, pdunum);
    return &table->type_table[index];
}

// Whether the call writes forward (indefinite lengths).
bool writes_forward(const VyrGlobal* world, const CallState& call, const ct_type_entry* type) {
    if (world->encodingRules == VYR_DER || call.derAsBer)
        return false;
    if (world->encodingRules == VYR_CER)
        return true;
    if (call.flags & INDEFINITE)
        return true;
    if (call.flags & DEFINITE)
        return false;
    return !(type->type_flags & TF_DEFINITE_LENGTH);
}

// Moves the finished encoding inside the caller's buffer to its front or to its end.
void align_in_buffer(VyrGlobal* world, VyrBuf* output) {
    VyrBerEncoderFields& f = out(world);
    if (f.bufferMode == 0 || !f.callerBuffer || output->length <= 0)
        return;
    auto length = uint32_t(output->length);
    unsigned char* target = f.bufferMode == 1 ? f.callerBuffer : f.callerBuffer + (f.callerLength - length);
    if (output->value != target) {
        std::memmove(target, output->value, length);
        output->value = target;
    }
}

// The encode itself; returns 0.
int32_t encode_call(VyrGlobal* world, CallState& call) {
    VyrInnerGlobal* inner = world->inner;
    const control_table* table = world->controlTable;
    const VyrMemoryManager* mm = world->memoryManager;
    VyrBerEncoderFields& f = out(world);
    VyrBuf* output = call.output;
    uint32_t flags = call.flags;

    // 4: the words of the call.
    world->internalFlags &= ~(IF_TRACING | IF_PRINT_DIAGNOSTICS | IF_CHECKER_RUNNING | IF_FRONT_TO_BACK);
    f.callActive = 0;
    f.outputBegun = 0;
    f.groupDepth = 0;
    f.heldString = nullptr;
    nesting_reset(world);
    world->errorHandler = raise_error;
    if (flags & (DEBUGPDU | PRINT_MESSAGES))
        world->internalFlags |= IF_PRINT_DIAGNOSTICS;
    world->contextChain = nullptr;
    world->typeTable = table;
    f.bufferMode = (flags & BUFFER_PROVIDED) ? 3 : 0;
    world->operation = OP_ENCODE;
    world->direction = 0;

    // 6: the caller's buffer and the PDU-level frame.
    f.outBlockLen = f.bufferMode != 0 ? uint32_t(output->length) : 0;
    call.pduFrame = error_context_node{};
    call.pduFrame.kind = CTX_BOTTOM;
    call.pduFrame.number = call.pdunum;
    world->contextChain = &call.pduFrame;

    // 7-8: the table's format and the call's PDU number.
    if (table->format_version != CT_FORMAT_VERSION)
        ber_enc_raise(world, MSG_ENC_TABLE_VERSION, CT_FORMAT_VERSION);
    world->pduNumber = call.nested && inner->relations.outerPduNumber ? *inner->relations.outerPduNumber
                                                                      : call.pdunum;
    f.callActive = 1;

    // 9: the PDU's type.
    const ct_type_entry* type = pdu_type(world, call.pdunum);

    // 10: temporary blocks; the caller's buffer.
    mm->mm_init_blocks(world);
    if (!output->value || f.bufferMode == 0) {
        output->value = nullptr;
        f.bufferMode = 0;
    }
    if (output->value && output->length < 0)
        ber_enc_raise(world, MSG_ENC_OUTPUT_TOO_SMALL, output->length);
    f.callerBuffer = output->value;
    f.callerLength = f.bufferMode != 0 ? uint32_t(output->length) : 0;
    f.outBlock = output->value;

    // 11-12: direction and alignment.
    const bool forward = writes_forward(world, call, type);
    if (forward)
        world->internalFlags |= IF_FRONT_TO_BACK;
    if (f.bufferMode != 0) {
        if (forward)
            f.bufferMode = (flags & BACK_ALIGN) ? 2 : 1;
        else
            f.bufferMode = (flags & FRONT_ALIGN) ? 1 : 2;
    }
    f.outBuffer = f.bufferMode != 0 ? output->value : nullptr;
    // An output file given as a marked-object handle is no buffer of the caller's: the memory
    // manager writes it block by block (the length is the offset to start at).
    if (f.bufferMode != 0 && mm->mm_marked_kind(world, reinterpret_cast<VyrHandle>(output->value)) != 0) {
        f.callerBuffer = nullptr;
        f.callerLength = 0;
    }

    // 13: trace.
    if (flags & DEBUGPDU) {
        world->internalFlags |= IF_TRACING | IF_BER_DEBUG_GIVEN;
        ber_trace_start(world);
    }

    // 14: the flags of the call.
    if (!(table->flags & (CT_AUTOENCDEC | CT_CONSTRAINTS)))
        flags &= ~AUTOMATIC_ENCDEC;
    call.flags = flags;
    world->operationFlags = flags;

    // 15: constraints, before anything is written.
    if (!call.nested && !(flags & CONSTRAIN) && inner->checker.check && (table->flags & CT_CONSTRAINTS)) {
        world->internalFlags |= IF_CHECKER_RUNNING;
        // A checker reports a violation through raise_error; one that answers with a code
        // instead (a checker that is not available) ends the call with that code too.
        int32_t checked = inner->checker.check(world, call.pdunum, call.value, table);
        if (checked != 0)
            throw VyrError{checked};
        f.outBlock = output->value;
        f.outBlockLen = f.bufferMode != 0 ? uint32_t(output->length) : 0;
        f.outBuffer = f.bufferMode != 0 ? output->value : nullptr;
        free_relation_state(world);
        world->internalFlags &= ~IF_CHECKER_RUNNING;
    }

    // 16: the output.
    if (!call.nested)
        world->decodingFlags |= MM_CONSULTED;
    int32_t block_length = int32_t(f.outBlockLen);
    f.outputBegun = 1;
    call.discard = true;
    f.outBlock = mm->mm_begin_encode_output(world, &f.outBuffer, &block_length, forward ? 1 : 0);
    world->decodingFlags &= ~MM_CONSULTED;
    f.outBlockLen = f.outBlock ? uint32_t(block_length) : 0;
    f.outPos = forward ? 0 : f.outBlockLen;
    f.lengthCount = 0;

    // 17: the value.
    uint32_t size = (type->type_flags & TF_POINTER) ? uint32_t(sizeof(void*)) : type->c_size;
    ber_enc_context context{world, static_cast<unsigned char*>(mm->mm_map_value(world, call.value, size)),
                            call.value, 0, size};
    ber_enc_value(type, &context);

    // 18: trace.
    if (world->internalFlags & IF_TRACING) {
        ber_trace_flush(world);
        ber_trace_release(world);
        world->internalFlags &= ~IF_TRACING;
    }

    // 19-20: the finished output.
    if (ber_enc_counting(world)) {
        output->length = int32_t(f.lengthCount);
    } else {
        unsigned char* buffer = f.outBuffer;
        int32_t length = 0;
        mm->mm_end_encode_output(world, ber_out_used(world), &buffer, &length, 0);
        f.outputBegun = 0;
        output->length = length;
        output->value = buffer;
        align_in_buffer(world, output);
    }
    f.outBlock = nullptr;

    // 21: temporary blocks.
    mm->mm_free_all_blocks(world);
    f.callActive = 0;
    return 0;
}

// The error path. Returns the code the call ends with.
int32_t clean_up_after(VyrGlobal* world, CallState& call, int32_t code) {
    VyrBerEncoderFields& f = out(world);
    try {
        world->contextChain = &call.pduFrame;
        if (world->internalFlags & IF_TRACING) {
            if (!ber_enc_forward(world) && code != 39)
                ber_trace_flush(world);
            ber_trace_release(world);
            world->internalFlags &= ~IF_TRACING;
        }
        call.output->length = 0;
        bool checker = (world->internalFlags & IF_CHECKER_RUNNING) != 0;
        bool early = code == 3 || code == 6 || code == 7 || code == 19;
        if (early && !checker) {
            f.outBlock = nullptr;
            return code;
        }
        bool discard = code != 17;
        free_relation_state(world);
        const VyrMemoryManager* mm = world->memoryManager;
        if (f.heldString)
            ber_enc_release_string(world);
        if (discard && f.outputBegun) {
            mm->mm_release_encode_output(world);
            f.outputBegun = 0;
        }
        if (f.callActive) {
            mm->mm_free_all_blocks(world);
            f.callActive = 0;
        }
        if (f.bufferMode == 0 && !ber_enc_counting(world))
            call.output->value = nullptr;
        f.outBlock = nullptr;
        return code;
    } catch (const VyrError&) {
        f.outBlock = nullptr;
        return code == 19 ? 19 : 18;
    }
}

int32_t trapped_call(VyrGlobal* world, void* argument) {
    CallState& call = *static_cast<CallState*>(argument);
    int32_t rc;
    try {
        rc = encode_call(world, call);
    } catch (const VyrError& e) {
        rc = clean_up_after(world, call, e.code);
    }
    world->internalFlags &= ~IF_CHECKER_RUNNING;
    return rc;
}

} // namespace

int32_t ber_encode(VyrGlobal* world, int32_t pdunum, void* value, VyrBuf* output, uint32_t flags) {
    if (!world || !world->inner || !world->controlTable || !world->memoryManager)
        return 6;
    if (!value || !output)
        return 4;
    CallState call{};
    call.pdunum = pdunum;
    call.value = value;
    call.output = output;
    call.nested = world->inner->nestedCall != 0;
    call.outerChain = world->contextChain;

    // 1: the trap.
    flags = (flags & ARM_TRAP) ? flags & ~TRAPPING : flags | TRAPPING;
    call.flags = flags;

    // 2: a DER length count runs as BER.
    world->internalFlags &= ~IF_DER_THROUGH_BER;
    if (world->encodingFlags & DETERMINE_ENC_LENGTH) {
        if (world->encodingRules == VYR_DER) {
            call.derAsBer = true;
            world->internalFlags |= IF_DER_THROUGH_BER;
            world->encodingRules = VYR_BER;
        }
        out(world).lengthCount = 0;
    }
    const uint32_t saved_direction = world->internalFlags & IF_FRONT_TO_BACK;

    int32_t rc = run_trapped(world, flags, trapped_call, &call);
    if (world->internalFlags & IF_FAULT_HANDLED)
        rc = clean_up_after(world, call, rc);

    if (call.derAsBer)
        world->encodingRules = VYR_DER;
    world->internalFlags &= ~(IF_DER_THROUGH_BER | IF_CHECKER_RUNNING | IF_FAULT_HANDLED | IF_FRONT_TO_BACK |
                              IF_BER_DEBUG_GIVEN);
    world->internalFlags |= saved_direction;
    world->contextChain = call.outerChain;
    out(world).outBlock = nullptr;
    return rc;
}

void ber_enc_hold_string(VyrGlobal* world, unsigned char* string, const ct_type_entry* string_type) {
    VyrBerEncoderFields& f = out(world);
    f.heldString = string;
    f.heldLengthWidth = string_type->aux_word;
    f.heldDataOffset = string_type->optional_count;
    f.heldLength = get_uint_sized(string, string_type->aux_word);
    const bool pointed = string_type->kind == K_BIT_STRING_3 || string_type->kind == K_OCTET_STRING_20;
    f.heldData = pointed ? load_pointer(string + string_type->optional_count) : nullptr;
    if (!pointed)
        f.heldDataOffset = UINT32_MAX;
}

void ber_enc_release_string(VyrGlobal* world) {
    VyrBerEncoderFields& f = out(world);
    VyrContainedEncoding& pending = world->inner->relations.lastContainedEncoding;
    if (f.heldString) {
        if (f.heldDataOffset != UINT32_MAX)
            store_pointer(f.heldString + f.heldDataOffset, f.heldData);
        uint64_t length = f.heldLength;
        switch (f.heldLengthWidth) {
        case 1: { auto v = uint8_t(length); std::memcpy(f.heldString, &v, 1); break; }
        case 2: { auto v = uint16_t(length); std::memcpy(f.heldString, &v, 2); break; }
        case 8: std::memcpy(f.heldString, &length, 8); break;
        default: { auto v = uint32_t(length); std::memcpy(f.heldString, &v, 4); break; }
        }
        f.heldString = nullptr;
    }
    if (pending.place) {
        world_free(world, pending.place);
        pending = VyrContainedEncoding{};
    }
}
