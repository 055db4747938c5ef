// The OER decoder entry and its value dispatcher. oer_decode runs one decode in the codecs'
// call frame: the PDU number checked (a table of one PDU decodes it whatever number the caller
// gave), the decoded value's storage and the input window begun, the PDU's top block
// allocated and the value decoded, the input ended (octets after the PDU stay unread for the
// caller), the open types that component relations resolved decoded, the constraints of the
// value checked (after a decode that proved them, oer_proof.h, the check only leaves its end
// state) and the storage ended. A call that nothing but its value sees runs first on the road
// without frames (oer_decode_frameless.h); when that attempt is given up, the call runs again
// from the same octets the usual way. oer_dec_value decodes one value: it names the value's
// level of the error path, prepares its trace line, counts the nesting depth and calls its
// kind's decoder from the world's linked table.
#include "runtime/codecs/common/byte_window.h"
#include "runtime/codecs/common/codec_call.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/oer/oer_decode_frameless.h"
#include "runtime/codecs/oer/oer_positions.h"
#include "runtime/codecs/oer/oer_proof.h"
#include "runtime/core/relations.h"
#include "runtime/core/codec_words.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"

namespace {

constexpr uint32_t PRINT_DIAGNOSTICS_FLAG = 0x4000;

struct decode_record {
    oer_input in;
    decode_frame root;
    // The position record current at entry, put back on every way out.
    VyrPositionRecord* entryRecord;
    // The attempt on the road without frames (oer_decode_frameless.h).
    bool frameless;
};

// The kinds whose decoders allocate their own block at top level, their size being what the
// input decides.
bool allocates_own_block(const ct_type_entry* type) {
    switch (type->kind) {
    case K_BIT_STRING_INLINE: case K_ANY_INLINE: case K_SET_OF_INLINE: case K_SEQUENCE_OF_INLINE: case K_OCTET_STRING_INLINE:
    case K_CHAR_STRING_INLINE: case K_CHAR_STRING_NULLTERM: case K_OID_ARCS:
        return true;
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        return (type->type_flags & TF_UPPER_BOUND) != 0;
    default:
        return false;
    }
}

// The kinds whose position record ends with contents of their own (a primitive value, an open
// type, a contained value, a TIME value); NULL has none, constructed values have their parts.
bool position_marks_contents(uint32_t kind) {
    switch (kind) {
    case K_NULL: case K_SET: case K_SEQUENCE: case K_EMBEDDED_PDV: case K_CHARACTER_STRING: case K_CHOICE:
    case K_SET_OF_INLINE: case K_SET_OF_LINKED: case K_SET_OF_POINTER: case K_SEQUENCE_OF_INLINE:
    case K_SEQUENCE_OF_LINKED: case K_SEQUENCE_OF_POINTER: case K_SET_OF_DLINKED: case K_SEQUENCE_OF_DLINKED:
    case K_SET_OF_DLINKED_HEAD: case K_SEQUENCE_OF_DLINKED_HEAD:
        return false;
    default:
        return true;
    }
}

// The string kinds whose size the proof of a decode tests after their decoder has stored them.
bool sized_string(uint32_t kind) {
    return kind == K_BIT_STRING_POINTER || kind == K_BIT_STRING_INLINE || kind == K_OCTET_STRING_POINTER ||
           kind == K_OCTET_STRING_INLINE;
}

void end_trace(VyrGlobal* world) {
    if (!(world->internalFlags & IF_TRACING))
        return;
    release_temp_block(world);
    world->internalFlags &= ~IF_TRACING;
}

// Decodes the PDU's value into the root frame and hands its block to *output.
void decode_pdu(decode_record& record, int32_t pdu, const ct_type_entry* type, void** output) {
    decode_frame& root = record.root;
    VyrGlobal* world = record.in.world;
    root.type = type;
    if (type->type_flags & TF_POINTER)
        root.block = oer_dec_alloc(&root, sizeof(void*), true);
    else if (!allocates_own_block(type) && type->c_size != 0)
        root.block = oer_dec_alloc(&root, type->c_size, true);
    root.offset = 0;
    if (root.block)
        *output = world->memoryManager->mm_block_address(world, root.block);
    record.entryRecord = oer_pos_decode_begin(world, pdu, type);
    if (record.frameless)
        oer_frameless_decode_root(&root);
    else
        oer_dec_value(&root);
    if (!*output && root.block)
        *output = world->memoryManager->mm_block_address(world, root.block);
}

// The end-of-decode check of a proved decode: true when it is left out, the world as a passing
// check leaves it; false (nothing changed) for the check to run.
bool proved_check(VyrGlobal* world, codec_call& call, uint32_t index, void* value) {
    world->contextChain = &call.frame;
    world->internalFlags |= IF_CHECKER_RUNNING;
    bool passed = oer_check_proved(world, index, value);
    world->internalFlags &= ~IF_CHECKER_RUNNING;
    if (passed)
        codec_free_relation_state(world);
    return passed;
}

int32_t decode_body(VyrGlobal* world, codec_call& call) {
    decode_record& record = *static_cast<decode_record*>(call.family);
    const control_table* table = world->controlTable;
    codec_call_enter(world, call, *call.pdu);
    world->pduNumber = *call.pdu;
    if (table->format_version != CT_FORMAT_VERSION)
        oer_raise_number(world, OER_MSG_TABLE_VERSION, CT_FORMAT_VERSION);
    bool by_index = (world->extendedFlags & XF_TYPE_INDEX) != 0;
    if ((by_index && table->type_count == 2) || (!by_index && table->pdu_count == 1))
        *call.pdu = 1;
    const ct_type_entry* type = codec_pdu_type(world, *call.pdu);
    if (!type)
        oer_raise_number(world, OER_MSG_PDU_NOT_IN_RANGE, *call.pdu);
    world->pduNumber = *call.pdu;
    call.frame.number = *call.pdu;

    uint32_t flags = call.flags;
    if (!(table->flags & (CT_AUTOENCDEC | CT_CONSTRAINTS)))
        flags &= ~AUTOMATIC_ENCDEC;
    call.flags = flags;
    world->operationFlags = flags & ~STRICT_CONSTRAINT_CHECKING;
    if (flags & (DEBUGPDU | PRINT_DIAGNOSTICS_FLAG))
        world->internalFlags |= IF_PRINT_DIAGNOSTICS;

    if (!call.nested)
        codec_storage_begin(world, call);
    codec_input_begin(world, call);
    if (flags & DEBUGPDU) {
        world->internalFlags |= IF_TRACING;
        trace_reset(world);
        trace_set_item(world, nullptr, *call.pdu, 0);
    }

    record.in = oer_input{world, flags, world->inner->linkTables.oerTables[1], 0, 0, 0, 0, false, false};
    uint32_t index = uint32_t(type - table->type_table);
    bool checked =
        !call.nested && !(flags & CONSTRAIN) && world->inner->checker.check && (table->flags & CT_CONSTRAINTS);
    record.in.proving = checked && oer_proof_applies(world, index, call.flags);
    decode_frame& root = record.root;
    root = decode_frame{};
    root.context.outer = &call.frame;
    root.context.kind = FRAME_COMPONENT;
    root.world = world;
    root.input = &record.in;
    world->contextChain = &root.context;
    decode_pdu(record, *call.pdu, type, call.output);
    world->contextChain = &root.context;

    uint64_t consumed = byte_input(world).position();
    codec_input_end(world, call);
    codec_decode_pending(world, call);
    if ((world->internalFlags & IF_TRACING) && !call.nested) {
        VyrTraceRecordFields& f = world->inner->traceRecords;
        f.traceItemType = type;
        f.traceItemKind = TI_TOTAL_LENGTH;
        f.traceItemValue = int32_t(consumed);
        trace_field_done(world);
    }
    if (record.in.proving && !record.in.unproved && proved_check(world, call, index, *call.output)) {
        call.finished = true;
    } else {
        world->contextChain = &root.context;
        codec_value_complete(world, call, 0, *call.pdu, *call.output);
    }
    end_trace(world);
    codec_storage_end(world, call, 0);
    oer_pos_set_current(world, record.entryRecord);
    return 0;
}

// The family's part of a failed decode: the trace ends and the position record current at
// entry is current again.
void decode_failed(VyrGlobal* world, codec_call& call, int32_t) {
    end_trace(world);
    oer_pos_set_current(world, static_cast<decode_record*>(call.family)->entryRecord);
}

const codec_call_steps decode_steps{decode_body, decode_failed};

} // namespace

namespace {

// One decode call; `frameless` makes it an attempt on the road without frames.
int32_t run_decode(VyrGlobal* world, int32_t* pdu, VyrBuf* input, void** output, uint32_t flags, bool frameless) {
    decode_record record{};
    record.frameless = frameless;
    codec_call call;
    codec_call_open(world, call, &decode_steps, true, flags);
    call.family = &record;
    call.pdu = pdu;
    call.output = output;
    codec_call_input(call, input, false);
    world->decodedByteCount = 0;
    if (!call.nested)
        nesting_reset(world);
    return codec_call_run(world, call);
}

} // namespace

int32_t oer_decode(VyrGlobal* world, int32_t* pdu, VyrBuf* input, void** output, uint32_t flags) {
    if (!world || !world->inner || !world->controlTable || !world->memoryManager)
        return 6;
    if (!pdu || !output)
        return format_diagnostic(world, world->message, VYR_MESSAGE_SIZE, MSG_NULL_ARGUMENT, 'D', nullptr);
    if (oer_frameless_decode_possible(world, input, flags)) {
        // The words that an attempt given up changes, for the decode that follows it.
        const int32_t number = *pdu;
        const int32_t length = world->decodingLength;
        const int32_t last_message = world->inner->lastMessageNumber;
        if (run_decode(world, pdu, input, output, flags, true) == 0)
            return 0;
        oer_frameless_count_given_up();
        *pdu = number;
        world->decodingLength = length;
        world->inner->lastMessageNumber = last_message;
    }
    return run_decode(world, pdu, input, output, flags, false);
}

void oer_dec_value_lean(decode_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    oer_input* in = static_cast<oer_input*>(frame->input);
    const uint32_t kind = type->kind;
    oer_name_level(&frame->context, type);
    in->pointerMarks = (type->type_flags & TF_POINTER) ? (OER_IN_POINTER_VALUE | OER_IN_POINTER_BLOCK) : 0;
    bool entered = nesting_enter(world, kind);
    oer_dec_fn decoder = codec_slot<oer_dec_fn>(in->table, kind < CT_KIND_COUNT - 1 ? kind : CT_KIND_COUNT - 1);
    if (!decoder)
        oer_dec_unsupported(frame);
    decoder(frame);
    if (in->proving && !in->unproved && sized_string(kind))
        oer_prove_size(frame);
    if (entered)
        nesting_leave(world);
}

void oer_dec_value(decode_frame* frame) {
    VyrGlobal* world = frame->world;
    if (oer_dec_lean_possible(world)) {
        oer_dec_value_lean(frame);
        return;
    }
    const ct_type_entry* type = frame->type;
    oer_input* in = static_cast<oer_input*>(frame->input);
    uint32_t slot = type->kind < CT_KIND_COUNT - 1 ? type->kind : CT_KIND_COUNT - 1;
    bool tracing = oer_tracing(world);
    if (tracing) {
        VyrTraceRecordFields& f = world->inner->traceRecords;
        f.traceItemValue = -1;
        f.traceItemType = type;
        f.traceItemKind = TI_LENGTH;
    }
    oer_name_level(&frame->context, type);
    in->pointerMarks = (type->type_flags & TF_POINTER) ? (OER_IN_POINTER_VALUE | OER_IN_POINTER_BLOCK) : 0;
    bool entered = nesting_enter(world, type->kind);
    oer_dec_fn decoder = codec_slot<oer_dec_fn>(in->table, slot);
    if (!decoder)
        oer_dec_unsupported(frame);
    // Keys of component relations are recorded in the frame of their SET, SEQUENCE or CHOICE
    // while open types are decoded from their values.
    bool framed = (world->operationFlags & AUTOMATIC_ENCDEC) &&
                  (type->kind == K_SET || type->kind == K_SEQUENCE || type->kind == K_CHOICE ||
                   type->kind == K_EMBEDDED_PDV || type->kind == K_CHARACTER_STRING);
    if (framed)
        relation_push_frame(world, type);
    oer_pos_value position(world);
    if (oer_pos_asked(world) && position_marks_contents(type->kind))
        oer_pos_mark(world, OER_POS_CONTENTS);
    decoder(frame);
    if (oer_proving(frame) && sized_string(type->kind))
        oer_prove_size(frame);
    position.done();
    if (framed)
        relation_pop_frame(world, type);
    if (entered)
        nesting_leave(world);
    // A constructed value printed its own line before its parts; its item is done.
    if (tracing && world->inner->traceRecords.traceItemType)
        trace_field_done(world);
}

void oer_dec_unsupported(decode_frame* frame) {
    oer_raise_number(frame->world, OER_MSG_NOT_IMPLEMENTED, int64_t(frame->type->kind));
}
