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
#include "runtime/codecs/common/codec_call.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/relations.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_layout.h"

namespace {

// Flag-word bit that also prints every message of the call.
constexpr uint32_t PRINT_MESSAGES = 0x4000;
// `decodingFlags` bit set while the outermost call consults the memory manager.
constexpr uint32_t MM_CONSULTED = 0x200000;

VyrBerEncoderFields& out(VyrGlobal* world) { return world->codecs.berEncoder; }

// BER's own words of one ber_encode call (the family record of its codec_call).
struct ber_encode_words {
    bool derAsBer;                   // a DER length count that runs as BER
};

bool der_as_ber(const codec_call& call) { return static_cast<const ber_encode_words*>(call.family)->derAsBer; }

// The type entry of PDU `pdunum`: a type index under the world's index options, else the PDU
// table's entry. Row 3 when the number names no type.
const ct_type_entry* pdu_type(VyrGlobal* world, int32_t pdunum) {
    const ct_type_entry* type = codec_pdu_type(world, pdunum);
    if (!type)
        ber_enc_raise(world, MSG_ENC_PDU_NOT_IN_RANGE, pdunum);
    return type;
}

// Whether the call writes forward (indefinite lengths).
bool writes_forward(const VyrGlobal* world, const codec_call& call, const ct_type_entry* type) {
    if (world->encodingRules == VYR_DER || der_as_ber(call))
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

// The encode itself (the body of the call frame); returns 0.
int32_t encode_body(VyrGlobal* world, codec_call& call) {
    VyrInnerGlobal* inner = world->inner;
    const control_table* table = world->controlTable;
    const VyrMemoryManager* mm = world->memoryManager;
    VyrBerEncoderFields& f = out(world);
    VyrBuf* output = call.buffer;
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
    world->typeTable = table;
    f.bufferMode = (flags & BUFFER_PROVIDED) ? 3 : 0;
    world->operation = OP_ENCODE;
    world->direction = 0;

    // 6: the caller's buffer and the PDU-level frame (the last return code stays the running
    // call's in a nested encode).
    f.outBlockLen = f.bufferMode != 0 ? uint32_t(output->length) : 0;
    call.frame = error_context_node{};
    call.frame.kind = CTX_BOTTOM;
    call.frame.number = call.number;
    world->contextChain = &call.frame;

    // 7-8: the table's format and the call's PDU number.
    if (table->format_version != CT_FORMAT_VERSION)
        ber_enc_raise(world, MSG_ENC_TABLE_VERSION, CT_FORMAT_VERSION);
    world->pduNumber = call.nested && inner->relations.outerPduNumber ? *inner->relations.outerPduNumber
                                                                      : call.number;
    f.callActive = 1;

    // 9: the PDU's type.
    const ct_type_entry* type = pdu_type(world, call.number);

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
        int32_t checked = inner->checker.check(world, call.number, call.value, table);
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
        release_temp_block(world);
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

// BER's clean-up of a failed call, which leaves the frame nothing more to free: the trace
// (flushed unless the output overflowed, code 39), a held string, the partial output (kept for
// a user constraint function's failure, code 17), the temporary blocks and the output pointer
// of run-time blocks. A failure before anything was begun (codes 3, 6, 7 and 19 outside the
// checker) frees nothing.
void encode_failed(VyrGlobal* world, codec_call& call, int32_t code) {
    VyrBerEncoderFields& f = out(world);
    try {
        if (world->internalFlags & IF_TRACING) {
            if (!ber_enc_forward(world) && code != 39)
                ber_trace_flush(world);
            release_temp_block(world);
            world->internalFlags &= ~IF_TRACING;
        }
        call.buffer->length = 0;
        bool checker = (world->internalFlags & IF_CHECKER_RUNNING) != 0;
        bool early = code == 3 || code == 6 || code == 7 || code == 19;
        if (early && !checker) {
            f.outBlock = nullptr;
            return;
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
            call.buffer->value = nullptr;
        f.outBlock = nullptr;
    } catch (...) {
        f.outBlock = nullptr;
        throw;
    }
}

const codec_call_steps ber_encode_steps{encode_body, encode_failed};

} // namespace

int32_t ber_encode(VyrGlobal* world, int32_t pdunum, void* value, VyrBuf* output, uint32_t flags) {
    if (!world || !world->inner || !world->controlTable || !world->memoryManager)
        return 6;
    if (!value || !output)
        return 4;
    ber_encode_words words{};
    codec_call call;
    // 1: the trap.
    codec_call_open(world, call, &ber_encode_steps, false, flags);
    call.family = &words;
    call.number = pdunum;
    call.value = value;
    call.buffer = output;

    // 2: a DER length count runs as BER.
    world->internalFlags &= ~IF_DER_THROUGH_BER;
    if (world->encodingFlags & DETERMINE_ENC_LENGTH) {
        if (world->encodingRules == VYR_DER) {
            words.derAsBer = true;
            world->internalFlags |= IF_DER_THROUGH_BER;
            world->encodingRules = VYR_BER;
        }
        out(world).lengthCount = 0;
    }

    int32_t rc = codec_call_run(world, call);

    if (words.derAsBer)
        world->encodingRules = VYR_DER;
    world->internalFlags &= ~(IF_DER_THROUGH_BER | IF_BER_DEBUG_GIVEN);
    out(world).outBlock = nullptr;
    return rc;
}

void ber_enc_hold_string(VyrGlobal* world, unsigned char* string, const ct_type_entry* string_type) {
    VyrBerEncoderFields& f = out(world);
    f.heldString = string;
    f.heldLengthWidth = string_type->aux_word;
    f.heldDataOffset = string_type->optional_count;
    f.heldLength = get_uint_sized(string, string_type->aux_word);
    const bool pointed = string_type->kind == K_BIT_STRING_POINTER || string_type->kind == K_OCTET_STRING_POINTER;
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
