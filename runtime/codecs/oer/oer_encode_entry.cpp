// The OER encoder entry and its value dispatcher. oer_encode runs one encode in the codecs'
// call frame: the PDU number resolved to its type, the constraint check of an outermost call
// (for a value of a proved type, the encoders' own tests during a first attempt, the check
// following only when that attempt gives up), the output window started over the caller's
// buffer or the memory manager's blocks (or only counting when the length alone is wanted), the
// value encoded (by the walk without frames of oer_encode_lean.h when nothing watches the call,
// else, or when that walk fails, from the root frame), the output closed, the trace's total
// line. oer_enc_value encodes one value: it names the value's level of the error path, prepares
// its trace line, follows a value held by pointer and calls its kind's encoder from the world's
// linked table.
#include <cstring>

#include "runtime/codecs/common/byte_window.h"
#include "runtime/codecs/common/codec_call.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/oer/oer_encode_lean.h"
#include "runtime/codecs/oer/oer_proof.h"
#include "runtime/core/codec_words.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"

namespace {

// Flag-word bit that makes diagnostics print as they are raised.
constexpr uint32_t PRINT_DIAGNOSTICS_FLAG = 0x4000;

// What one encode keeps beside the call frame.
struct encode_record {
    oer_output out;
    encode_frame root;
};

void end_trace(VyrGlobal* world) {
    if (!(world->internalFlags & IF_TRACING))
        return;
    release_temp_block(world);
    world->internalFlags &= ~IF_TRACING;
}

// The output: the caller's buffer with BUFFER_PROVIDED, else the memory manager's blocks; only
// counted when the length alone is wanted.
void begin_output(VyrGlobal* world, encode_record& record, codec_call& call, uint32_t flags) {
    record.out = oer_output{world, flags, 0, world->inner->linkTables.oerTables[0]};
    byte_output out(world);
    if (world->encodingFlags & DETERMINE_ENC_LENGTH) {
        out.start(nullptr, 0, WINDOW_COUNT);
        return;
    }
    unsigned char* start = (flags & BUFFER_PROVIDED) ? call.buffer->value : nullptr;
    int32_t size = (flags & BUFFER_PROVIDED) ? call.buffer->length : 0;
    unsigned char* block = world->memoryManager->mm_begin_encode_output(world, &start, &size, 1);
    call.outputBegun = true;
    out.start(block, block && size > 0 ? uint32_t(size) : 0, WINDOW_FORWARD);
}

// Whether the encode may run before the check: an outermost call of the world's own memory
// manager that the check would check, traces nothing, prints no diagnostic, tells no handler,
// tracer or position context, and encodes no open type from its value.
bool proof_first(const VyrGlobal* world, const codec_call& call) {
    const VyrInnerGlobal* inner = world->inner;
    uint32_t bits = world->internalFlags;
    return !call.nested && !(call.flags & (CONSTRAIN | AUTOMATIC_ENCDEC)) && inner->checker.check &&
           (world->controlTable->flags & CT_CONSTRAINTS) &&
           !(bits & (IF_TRACING | IF_PRINT_DIAGNOSTICS | IF_HANDLER_INSTALLED)) &&
           !(world->tracerHooks && world->tracerHooks->onError) && !world->mm.targetStream &&
           !inner->positionContext && mm_is_own(world);
}

// Before an encode of a value of the type of index `index`: whether the type is proved and the
// check may be left to the encoders' tests, the world left as that check passing leaves it.
bool check_later(VyrGlobal* world, codec_call& call, uint32_t index) {
    if (!oer_proof_applies(world, index, world->encodingFlags))
        return false;
    world->contextChain = &call.frame;
    world->internalFlags |= IF_CHECKER_RUNNING;
    bool later = oer_check_proved(world, index, call.value);
    world->internalFlags &= ~IF_CHECKER_RUNNING;
    if (later)
        codec_free_relation_state(world);
    return later;
}

// The encode of a proved value with the encoders testing it: false when a value outside their
// tests was met or the attempt raised, its output then given up for an encode after the check.
bool encode_proving(VyrGlobal* world, codec_call& call, encode_record& record, const ct_type_entry* type,
                    int32_t pdu) {
    int32_t last_message = world->inner->lastMessageNumber;
    try {
        encode_root_frame(world, &record.root, &call.frame, type, pdu, call.value, &record.out);
        oer_enc_value(&record.root);
        if (!record.out.unproved)
            return true;
    } catch (const VyrError&) {
        world->inner->lastMessageNumber = last_message;
    }
    world->contextChain = &call.frame;
    world->operationFlags = call.flags;
    if (call.outputBegun) {
        call.outputBegun = false;
        world->memoryManager->mm_release_encode_output(world);
    }
    return false;
}

// The walk without frames (oer_encode_lean.h) of the value: false when the proof's tests met a
// value outside them or the walk raised (*raised then true), its output then given up (as
// encode_proving gives it up) for an encode with frames.
bool encode_lean(VyrGlobal* world, codec_call& call, encode_record& record, const ct_type_entry* type, int32_t pdu,
                 bool* raised) {
    int32_t last_message = world->inner->lastMessageNumber;
    *raised = false;
    try {
        oer_enc_lean(world, &record.out, &call.frame, type, pdu, call.value);
        if (!record.out.unproved) {
            // The root's level of the error path, as a framed encode leaves it (the level alone:
            // nothing reads the rest of the root frame after the encode).
            record.root.context = error_context_node{};
            record.root.context.outer = &call.frame;
            record.root.context.kind = FRAME_COMPONENT;
            oer_name_level(&record.root.context, type);
            return true;
        }
    } catch (const VyrError&) {
        world->inner->lastMessageNumber = last_message;
        *raised = true;
    }
    world->contextChain = &call.frame;
    world->operationFlags = call.flags;
    if (call.outputBegun) {
        call.outputBegun = false;
        world->memoryManager->mm_release_encode_output(world);
    }
    return false;
}

int32_t encode_body(VyrGlobal* world, codec_call& call) {
    encode_record& record = *static_cast<encode_record*>(call.family);
    const control_table* table = world->controlTable;
    int32_t pdu = call.number;
    codec_call_enter(world, call, pdu);
    world->pduNumber = pdu;
    if (table->format_version != CT_FORMAT_VERSION)
        oer_raise_number(world, OER_MSG_TABLE_VERSION, CT_FORMAT_VERSION);
    const ct_type_entry* type = codec_pdu_type(world, pdu);
    if (!type)
        oer_raise_number(world, OER_MSG_PDU_NOT_IN_RANGE, pdu);

    uint32_t flags = call.flags;
    if (!(table->flags & (CT_AUTOENCDEC | CT_CONSTRAINTS)))
        flags &= ~AUTOMATIC_ENCDEC;
    call.flags = flags;
    world->operationFlags = flags;
    // The output is written front to back; the position context's lists follow it.
    world->internalFlags |= IF_FRONT_TO_BACK;
    // Diagnostics print as they are raised for this call's flags alone: a bit left by an earlier
    // traced call would keep every later call of the world off its fast roads.
    if (!call.nested)
        world->internalFlags &= ~IF_PRINT_DIAGNOSTICS;
    if (flags & (DEBUGPDU | PRINT_DIAGNOSTICS_FLAG))
        world->internalFlags |= IF_PRINT_DIAGNOSTICS;
    if (flags & DEBUGPDU) {
        world->internalFlags |= IF_TRACING;
        trace_reset(world);
        trace_set_item(world, nullptr, pdu, 0);
    }
    // A value of a proved type is encoded first without the check, the encoders testing what
    // the check would test; a value outside those tests, or anything that attempt raises, gives
    // its output up, and the value is checked and encoded as usual, which reports the failure
    // with its full message.
    // A call that nothing watches is encoded first without frames; when that walk raises, its
    // output is given up and the value encoded again with frames, which raises the same row
    // with its full path.
    // A walk that raised while proving raises again after the check: the value then goes
    // straight to the framed encode.
    uint32_t index = uint32_t(type - table->type_table);
    bool lean = oer_enc_lean_possible(world, call);
    bool raised = false;
    bool encoded = proof_first(world, call) && check_later(world, call, index);
    if (encoded) {
        begin_output(world, record, call, flags);
        record.out.proving = true;
        encoded = lean ? encode_lean(world, call, record, type, pdu, &raised)
                       : encode_proving(world, call, record, type, pdu);
        lean = lean && !raised;
    }
    if (!encoded) {
        codec_check_constraints(world, call, pdu, call.value);
        begin_output(world, record, call, flags);
        if (!lean || !encode_lean(world, call, record, type, pdu, &raised)) {
            if (lean)
                begin_output(world, record, call, flags);
            encode_root_frame(world, &record.root, &call.frame, type, pdu, call.value, &record.out);
            oer_enc_value(&record.root);
        }
    }
    bool counting = (world->encodingFlags & DETERMINE_ENC_LENGTH) != 0;
    byte_output out(world);
    world->contextChain = &record.root.context;
    world->memoryManager->mm_release_mapping(world, call.value);

    if (counting) {
        call.buffer->length = int32_t(out.counted());
    } else {
        unsigned char* encoding = nullptr;
        int32_t length = 0;
        world->memoryManager->mm_end_encode_output(world, out.used(), &encoding, &length, 0);
        call.outputBegun = false;
        // BACK_ALIGN places the encoding at the end of the caller's buffer.
        if ((flags & BUFFER_PROVIDED) && (flags & BACK_ALIGN) && encoding == call.buffer->value &&
            length < call.buffer->length) {
            unsigned char* end = encoding + (call.buffer->length - length);
            std::memmove(end, encoding, size_t(length));
            encoding = end;
        }
        call.buffer->value = encoding;
        call.buffer->length = length;
    }
    if (world->internalFlags & IF_TRACING) {
        VyrTraceRecordFields& f = world->inner->traceRecords;
        f.traceItemType = type;
        f.traceItemKind = TI_TOTAL_LENGTH;
        f.traceItemValue = call.buffer->length;
        if (!call.nested)
            trace_field_done(world);
    }
    end_trace(world);
    return 0;
}

// The family's part of a failed encode: the trace line pending is printed, the trace ends.
void encode_failed(VyrGlobal* world, codec_call&, int32_t code) {
    if ((world->internalFlags & IF_TRACING) && code != 18 && code != 39)
        trace_field_done(world);
    end_trace(world);
}

const codec_call_steps encode_steps{encode_body, encode_failed};

} // namespace

int32_t oer_encode(VyrGlobal* world, int32_t pdu, void* value, VyrBuf* output, uint32_t flags) {
    if (!world || !world->inner || !world->controlTable || !world->memoryManager)
        return 6;
    if (!output)
        return format_diagnostic(world, world->message, VYR_MESSAGE_SIZE, MSG_NULL_ARGUMENT, 'E', nullptr);
    // Left unset: begin_output sets the output state, and the root frame is set before the
    // world's chain of levels ever names it.
    encode_record record;
    codec_call call;
    codec_call_open(world, call, &encode_steps, false, flags);
    call.family = &record;
    call.number = pdu;
    call.value = value;
    call.buffer = output;
    return codec_call_run(world, call);
}

void oer_enc_value(encode_frame* frame) {
    VyrGlobal* world = frame->value.world;
    const ct_type_entry* type = frame->type;
    frame->context.name = nullptr;
    frame->context.number = 0;
    frame->context.kind = FRAME_COMPONENT;
    oer_name_level(&frame->context, type);
    if (!(type->type_flags & TF_POINTER) && !(world->internalFlags & IF_TRACING)) {
        // A value in place in a call without a trace: the kind's encoder alone.
        const uint32_t kind = type->kind;
        oer_enc_fn encoder = codec_slot<oer_enc_fn>(static_cast<const oer_output*>(frame->output)->table,
                                                    kind < CT_KIND_COUNT - 1 ? kind : CT_KIND_COUNT - 1);
        if (!encoder)
            oer_enc_unsupported(frame);
        encoder(frame);
        return;
    }
    encode_value_part saved = frame->value;
    bool tracing = oer_tracing(world);
    if (tracing) {
        VyrTraceRecordFields& f = world->inner->traceRecords;
        f.traceItemValue = -1;
        f.traceItemType = type;
        f.traceItemKind = TI_LENGTH;
    }
    bool followed = false;
    if (type->type_flags & TF_POINTER) {
        if (!encode_enter_pointer(frame, type->c_size))
            oer_raise(world, OER_MSG_NULL_POINTER);
        followed = true;
    }
    const oer_output* out = static_cast<const oer_output*>(frame->output);
    uint32_t slot = type->kind < CT_KIND_COUNT - 1 ? type->kind : CT_KIND_COUNT - 1;
    oer_enc_fn encoder = codec_slot<oer_enc_fn>(out->table, slot);
    if (!encoder)
        oer_enc_unsupported(frame);
    encoder(frame);
    // A constructed value printed its own line before its parts; its item is done.
    if (tracing && world->inner->traceRecords.traceItemType)
        trace_field_done(world);
    if (followed)
        encode_leave_pointer(frame, saved);
}

void oer_enc_unsupported(encode_frame* frame) {
    oer_raise_number(frame->value.world, OER_MSG_NOT_IMPLEMENTED, int64_t(frame->type->kind));
}

