// The entry of the BER, CER and DER decoder: ber_decode, which vyrDecode reaches through the
// world's BER decoder slot and which runs as one codec call frame (codec_call.h); ber_dec_pdu,
// which identifies the PDU and allocates its top value; the nested entry ber_decode_open_type;
// and the registration of the BER codec module.
//
// A call passes through: arguments and PDU number checked; input open; output storage begun
// (not nested); value decoded; pending open types decoded (AUTOMATIC_ENCDEC); value complete;
// constraints checked; input ended; storage ended. The frame's marks of that progress tell
// the error path what to free: a complete value is freed by walking it, an incomplete one by
// freeing every block of the call.
#include <cstring>

#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/codecs/ber/ber_encoder.h"
#include "runtime/codecs/ber/real_ber.h"
#include "runtime/codecs/common/codec_call.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/relations.h"
#include "runtime/core/rule_linking.h"
#include "runtime/core/tag_lookup.h"
#include "runtime/core/trace.h"

namespace {

// The smallest `vyrblock` the decoder works with.
constexpr uint32_t VYRBLOCK_MINIMUM = 40;
// Flag-word bit that makes a decode go on after non-fatal messages (printing them).
constexpr uint32_t CONTINUE_AFTER_ERRORS = 0x4000;

VyrBerDecoderFields& fields(VyrGlobal* world) { return world->codecs.berDecoder; }

[[noreturn]] void raise_number(VyrGlobal* world, int32_t message, int64_t number) {
    raise_error(world, message, &number);
}

// BER's own words of one ber_decode call (the family record of its codec_call): what the call
// changes in the decoder's fields and puts back, and the call's recorded-header array.
struct ber_call_words {
    uint32_t savedCompress;
    VyrPositionRecord* savedRoot;
    unsigned char* outerHeader;
    uint32_t outerHeaderCount;
    int32_t outerRemaining;
    unsigned char header[BER_HEADER_RECORD_SIZE];
};

ber_call_words& call_words(codec_call& call) { return *static_cast<ber_call_words*>(call.family); }

VyrPositionRecord* position_root(VyrGlobal* world) {
    VyrInnerGlobal* inner = world->inner;
    return inner && inner->positionContext ? inner->positionContext->root : nullptr;
}
void set_position_root(VyrGlobal* world, VyrPositionRecord* root) {
    VyrInnerGlobal* inner = world->inner;
    if (inner && inner->positionContext)
        inner->positionContext->root = root;
}

// Ends the input and reports the octets consumed (the remaining length goes back into the
// input's length word).
void end_input(VyrGlobal* world, codec_call& call) {
    if (!call.inputOpen)
        return;
    call.inputOpen = false;
    // The octets consumed are the absolute input position: for a buffer the distance between
    // the length given and the length left, for an input file the octets of all blocks read.
    uint32_t consumed = ber_dec_input_position(world);
    int32_t remaining = ber_dec_input_end(world, call.dataWord);
    *call.lengthWord = remaining;
    world->decodedByteCount = remaining == -1 ? -1 : int32_t(consumed);
}

// The arguments of an outermost call; raises the row of the first that is wrong.
void check_arguments(VyrGlobal* world, const codec_call& call) {
    if (!call.output)
        raise_error(world, MSG_NULL_ARGUMENT, nullptr);
    if ((call.flags & BUFFER_PROVIDED) && world->decodingLength < 0)
        raise_number(world, MSG_NEGATIVE_LENGTH, world->decodingLength);
    if (!call.dataWord || !*call.dataWord)
        raise_error(world, MSG_NULL_ARGUMENT, nullptr);
    if (!call.lengthWord)
        raise_error(world, MSG_END_OF_INPUT, nullptr);
    if (*call.lengthWord < 0)
        raise_number(world, MSG_NEGATIVE_LENGTH, *call.lengthWord);
}

void end_trace(VyrGlobal* world) {
    if (world->internalFlags & IF_TRACING) {
        release_temp_block(world);
        world->internalFlags &= ~IF_TRACING;
    }
}

// The decode (the body of the call frame). Returns the last return code (non-zero when
// messages that did not end the call were raised).
int32_t decode_body(VyrGlobal* world, codec_call& call) {
    VyrInnerGlobal* inner = world->inner;
    const control_table* table = world->controlTable;
    uint32_t flags = call.flags;

    // 5: the option bits of the call.
    world->internalFlags &= ~(IF_TRACING | IF_PRINT_DIAGNOSTICS | IF_RELAXED | IF_FAULT_HANDLED | IF_CHECKER_RUNNING);
    if (flags & (DEBUGPDU | CONTINUE_AFTER_ERRORS))
        world->internalFlags |= IF_PRINT_DIAGNOSTICS;
    if ((flags & VYR_RELAXED) && world->encodingRules != VYR_DER && world->encodingRules != VYR_CER)
        world->internalFlags |= IF_RELAXED;
    world->pduNumber = 0;
    world->contextChain = nullptr;
    world->errorHandler = raise_error;
    world->lastReturnCode = 0;
    world->operation = OP_DECODE;
    world->direction = 1;

    // 7: the PDU number.
    // A nested decode of a contained type that no PDU names is given its type index, as the
    // nested encode is; otherwise a table with one PDU decodes it whatever number was given.
    bool has_tag_list = table->pdu_tag_list_start > 0;
    bool by_index = call.nested && (world->extendedFlags & XF_TYPE_INDEX) != 0;
    if (table->pdu_count == 1 && !by_index)
        *call.pdu = 1;
    int32_t n = *call.pdu;
    if (!(ber_dec_entry_type(world, n, by_index) || (n == 0 && has_tag_list && !by_index)))
        raise_number(world, MSG_PDU_NOT_IN_RANGE, n);

    // 8: the PDU-level context frame and the table's format.
    call.frame = error_context_node{};
    call.frame.kind = CTX_BOTTOM;
    world->contextChain = &call.frame;
    if (table->format_version != CT_FORMAT_VERSION)
        raise_number(world, MSG_TABLE_VERSION, CT_FORMAT_VERSION);

    // 9-10: the arguments and the input.
    if (!call.nested)
        check_arguments(world, call);
    bool smart = !call.nested || ((inner->containedValueBits & 0x10000) && (flags & SMART_POINTER));
    uint32_t saved_smart = world->decodingFlags & SMART_POINTER;
    if (smart)
        world->decodingFlags |= SMART_POINTER;
    ber_dec_input_begin(world, call.dataWord, call.lengthWord);
    world->decodingFlags = (world->decodingFlags & ~SMART_POINTER) | saved_smart;
    call.inputOpen = true;

    // 11: the storage of the decoded value.
    if (!call.nested)
        codec_storage_begin(world, call);

    // 12-13: block size, temporary blocks, trace.
    if (world->vyrblock != 0 && world->vyrblock < VYRBLOCK_MINIMUM)
        raise_number(world, MSG_ABOVE_VYRBLOCK, VYRBLOCK_MINIMUM);
    fields(world).tempUseCount++;
    if (flags & DEBUGPDU) {
        world->internalFlags |= IF_TRACING | IF_FRONT_TO_BACK;
        world->internalFlags &= ~IF_BER_DEBUG_GIVEN;
        ber_trace_start(world);
    }

    // 14-15: the flags of the call and the value.
    if (!(table->flags & (CT_AUTOENCDEC | CT_CONSTRAINTS)))
        flags &= ~AUTOMATIC_ENCDEC;
    call.flags = flags;
    world->operationFlags = flags & ~STRICT_CONSTRAINT_CHECKING;
    *call.pdu = ber_dec_pdu(world, *call.pdu, call.output, by_index);
    // The value is decoded: what follows runs as in a decode with frames.
    world->internalFlags &= ~IF_BER_DEC_NO_FRAMES;

    // 16: open types that component relations resolved (their positions are not recorded).
    bool automatic = (flags & AUTOMATIC_ENCDEC) != 0;
    if (automatic && !call.nested) {
        end_input(world, call);
        VyrPositionRecord* root = position_root(world);
        set_position_root(world, nullptr);
        decode_pending_open_types(world);
        set_position_root(world, root);
        free_relation_state(world);
    }

    // 17: the value is complete; its constraints.
    int32_t rc = world->lastReturnCode;
    codec_value_complete(world, call, rc, *call.pdu, *call.output);
    // 18: the input.
    if (!automatic || call.nested)
        end_input(world, call);

    // 19: what every call does at its end (success, or messages that did not end it).
    end_trace(world);
    ber_dec_temp_end(world);
    codec_storage_end(world, call, rc);
    return rc;
}

// BER's part of the clean-up of a failed call, before the frame's: the trace, an open type's
// input, the words the call changed, the input and the temporary blocks. A trapped memory
// fault (code 9) frees the value's blocks without walking the value, whatever was complete.
void decode_failed(VyrGlobal* world, codec_call& call, int32_t code) {
    VyrInnerGlobal* inner = world->inner;
    ber_call_words& words = call_words(call);
    end_trace(world);
    VyrBerDecoderFields& f = fields(world);
    if (f.openTypeInput) {
        f.openTypeInput = nullptr;
        f.openTypeCompanion = nullptr;
        world->decodingFlags &= ~COMPRESS;
        inner->containedValueBits &= ~CV_OPEN_TYPE_INPUT;
        unsigned char* ignored = nullptr;
        decoder_input_end(world, &ignored, int32_t(world->codecs.input.pos));
    }
    world->decodingFlags = (world->decodingFlags & ~COMPRESS) | words.savedCompress;
    set_position_root(world, words.savedRoot);

    bool checker_running = (world->internalFlags & IF_CHECKER_RUNNING) != 0;
    // Failures before any input was opened have nothing to free.
    bool early = code == 3 || code == 6 || code == 7 || code == 19;
    if (early && !checker_running && !call.inputOpen && !call.storageBegun)
        return;
    if (code == 9 && !checker_running) {
        const VyrMemoryManager* mm = world->memoryManager;
        if (!call.nested) {
            free_relation_state(world);
            free_deferred_values(world);
            mm->mm_free_value_lists(world, 0, 0, 0);
            mm->mm_end_decode_output(world, nullptr);
            free_temp_values(world, false);
            world->decodingLength = 0;
        }
        end_input(world, call);
        ber_dec_temp_end(world);
        if (!call.nested)
            mm->mm_free_all_blocks(world);
        if (!(call.flags & BUFFER_PROVIDED) && !call.nested)
            *call.output = nullptr;
        // Nothing of the storage is left for the frame to free.
        call.storageBegun = false;
        return;
    }
    end_input(world, call);
    ber_dec_temp_end(world);
}

const codec_call_steps ber_decode_steps{decode_body, decode_failed};

// Identifies the PDU by its first tag through the table's (tag, PDU) list.
int32_t pdu_by_tag(const VyrGlobal* world, uint16_t tag) {
    const control_table* table = world->controlTable;
    return tag_index_lookup(tag, table->pdu_tag_list_start, table->tag_table);
}

// Kinds whose storage their decoder allocates once it knows the size.
bool allocated_by_decoder(const ct_type_entry* type) {
    switch (type->kind) {
    case K_BIT_STRING_INLINE:
    case K_ANY_INLINE:
    case K_SET_OF_INLINE:
    case K_SEQUENCE_OF_INLINE:
    case K_OCTET_STRING_INLINE:
    case K_CHAR_STRING_INLINE: case K_CHAR_STRING_NULLTERM: case K_OID_ARCS:
        return true;
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        return (type->type_flags & TF_UPPER_BOUND) != 0;
    default:
        return false;
    }
}

// Untagged ANY and open-type kinds: the whole input is their encoding, no header is read.
bool reads_no_header(const VyrGlobal* world, const ct_type_entry* type) {
    switch (type->kind) {
    case K_ANY_POINTER: case K_ANY_LINKED: case K_ANY_DLINKED: case K_OPEN_TYPE: case K_OPEN_TYPE_DEFERRED:
    case K_OPEN_TYPE_HANDLE:
        return type_tag_count(world, type) == 0;
    default:
        return false;
    }
}

const VyrCodecModule ber_module{ber_encode, ber_decode, nullptr, nullptr,
                                ber_decode_open_type};

// Process-wide registration at start-up of every program that links the decoder.
struct Registration {
    Registration() { ber_codec_register(); }
} registration;

} // namespace

void ber_codec_register() {
    register_codec_module(CODEC_BER, &ber_module);
    register_ber_real_pair(ber_real_encode, ber_real_decode);
    ber_octet_ops.get_byte = ber_dec_get_byte;
    ber_encoder_register();
}

namespace {

// Whether a decode may make its first attempt without frames: nothing but its value (and its
// return code, which is 0 whenever it is kept) may see the attempt, and the decode may run
// again from the same octets. An outermost call without trace, positions, strict rules or
// relations followed, which neither prints its diagnostics nor hands them or the value to a
// tracer, runs under no fault trap, fills no caller buffer, leaves the caller's input record
// as it is, and reads octets in memory under the run-time's own manager (no marked object, no
// compression).
bool frameless_decode(const VyrGlobal* world, const VyrBuf* input, uint32_t flags) {
    const VyrInnerGlobal* inner = world->inner;
    constexpr uint32_t REFUSED = DEBUGPDU | CONTINUE_AFTER_ERRORS | ARM_TRAP | BUFFER_PROVIDED | AUTOMATIC_ENCDEC |
                                 STRICT_ENCODING_DECODING_RULES | COMPRESS;
    if (inner->nestedCall || inner->positionContext || world->tracerHooks || (flags & REFUSED) ||
        (world->decodingFlags & (STRICT_ENCODING_DECODING_RULES | COMPRESS)) ||
        world->codecs.berDecoder.legacyBuffer || !mm_is_own(world) || !input || !input->value)
        return false;
    auto handle = reinterpret_cast<intptr_t>(input->value);
    return !(world->mm.marks && handle > 0 && uintptr_t(handle) < world->mm.markCapacity);
}

int32_t run_decode(VyrGlobal* world, int32_t* pdunum, VyrBuf* input, void** output, uint32_t flags);

} // namespace

int32_t ber_decode(VyrGlobal* world, int32_t* pdunum, VyrBuf* input, void** output, uint32_t flags) {
    if (!world || !world->inner || !world->controlTable || !world->memoryManager)
        return 6;
    if (!pdunum) {
        return format_diagnostic(world, world->message, VYR_MESSAGE_SIZE, MSG_NULL_ARGUMENT, 'D', nullptr);
    }
    if (!(world->internalFlags & IF_BER_DEC_NO_FRAMES) && frameless_decode(world, input, flags)) {
        // The words a failed attempt changes, for the decode with frames that follows it.
        const int32_t number = *pdunum;
        const int32_t length = world->decodingLength;
        const auto nesting_base = world->inner->call.valueNestingBase;
        world->internalFlags |= IF_BER_DEC_NO_FRAMES;
        int32_t rc = run_decode(world, pdunum, input, output, flags);
        // The attempt ends its frameless part once the value is complete: a failure after that
        // (the constraint check) is the decode's own outcome, frames or not.
        const bool value_complete = !(world->internalFlags & IF_BER_DEC_NO_FRAMES);
        world->internalFlags &= ~IF_BER_DEC_NO_FRAMES;
        if (rc == 0 || value_complete)
            return rc;
        *pdunum = number;
        world->decodingLength = length;
        world->inner->call.valueNestingBase = nesting_base;
        return run_decode(world, pdunum, input, output, flags);
    }
    // A call nested in an attempt without frames (a contained value) keeps its own frames: a
    // failure inside it fails the attempt, which then decodes again with frames.
    const uint32_t frameless = world->internalFlags & IF_BER_DEC_NO_FRAMES;
    world->internalFlags &= ~IF_BER_DEC_NO_FRAMES;
    int32_t rc = run_decode(world, pdunum, input, output, flags);
    world->internalFlags |= frameless;
    return rc;
}

namespace {

// One decode call (ber_decode); IF_BER_DEC_NO_FRAMES makes it a first attempt without frames.
int32_t run_decode(VyrGlobal* world, int32_t* pdunum, VyrBuf* input, void** output, uint32_t flags) {
    VyrBerDecoderFields& f = fields(world);
    ber_call_words words{};
    codec_call call;
    codec_call_open(world, call, &ber_decode_steps, true, flags);
    call.family = &words;
    call.pdu = pdunum;
    call.output = output;
    if (!call.nested)
        f.headerRecord = nullptr;

    // 1-2: the recorded-header array and the words put back at the end.
    world->decodedByteCount = 0;
    world->internalFlags &= ~IF_BER_RECORD_HEADER;
    words.outerHeader = f.headerOctets;
    words.outerHeaderCount = f.headerCount;
    words.outerRemaining = f.pduRemaining;
    f.openTypeInput = nullptr;
    f.headerOctets = words.header;
    f.headerCount = 0;
    nesting_reset(world);
    words.savedCompress = world->decodingFlags & COMPRESS;
    words.savedRoot = position_root(world);

    // 4: the input words (the caller's record itself with `legacyBuffer`).
    codec_call_input(call, input, f.legacyBuffer != 0);

    int32_t rc = codec_call_run(world, call);

    f.headerOctets = words.outerHeader;
    f.headerCount = words.outerHeaderCount;
    if (call.nested)
        f.pduRemaining = words.outerRemaining;
    return rc;
}

} // namespace

int32_t ber_dec_pdu(VyrGlobal* world, int32_t n, void** output, bool by_type_index) {
    VyrBerDecoderFields& f = fields(world);
    const control_table* table = world->controlTable;
    VyrInnerGlobal* inner = world->inner;
    bool nested = inner->nestedCall != 0;
    bool has_tag_list = table->pdu_tag_list_start > 0;
    f.pduRemaining = -1;
    decode_context context{};
    context.world = world;
    context.remaining = -1;

    uint16_t tag = 0;
    int32_t length = 0;
    int32_t eoc = 0;
    uint8_t constructed = 0;
    int32_t header = 0;
    uint32_t start = ber_dec_input_position(world);
    const ct_type_entry* type = nullptr;
    bool header_read = true;
    if (!has_tag_list || nested) {
        type = ber_dec_entry_type(world, n, by_type_index);
        if (!type)
            raise_number(world, MSG_PDU_NOT_IN_RANGE, n);
        world->pduNumber = n;
        header_read = !reads_no_header(world, type);
    }
    if (header_read) {
        world->internalFlags |= IF_BER_RECORD_HEADER;
        f.headerCount = 0;
        header = ber_dec_tag_length(world, &tag, &length, &eoc, &constructed, 0);
        world->internalFlags &= ~IF_BER_RECORD_HEADER;
        if (length >= 0) {
            f.pduRemaining = length;
            context.flags |= DC_DEFINITE;
            context.remaining = length;
        }
    }

    // 4: the PDU number.
    int32_t pdu;
    if (by_type_index)
        pdu = n;
    else if ((table->flags & CT_PDU_NUMBER_AS_GIVEN) && n != 0)
        pdu = n;
    else if (nested || !has_tag_list || (n > 0 && !(f.compatFlags & COMPAT_PDU_BY_TAG)))
        pdu = n;
    else
        pdu = pdu_by_tag(world, tag);
    world->pduNumber = pdu;
    if (VyrPositionRecord* root = position_root(world)) {
        root->start = start;
        root->number = uint32_t(pdu);
        root->family = POS_FAMILY_BER;
    }
    type = ber_dec_entry_type(world, pdu, by_type_index);
    if ((pdu < 1 && !by_type_index) || !type) {
        uint16_t pair[2] = {tag, 0};
        raise_error(world, MSG_PDU_TAG_UNKNOWN, pair);
        return pdu;
    }
    // The PDU-level frame of the call gets the number (not the frame of an enclosing field
    // when an open type is decoded inside a call).
    if (world->contextChain && world->contextChain->kind == CTX_BOTTOM)
        world->contextChain->number = pdu;

    // 7: the first tag against the PDU type's.
    f.ignoredTagType = nullptr;
    uint16_t tag_count = type_tag_count(world, type);
    if (header_read && tag_count > 0) {
        uint16_t expected = type_tags(world, type)[0];
        if (world->decodingFlags & IGNORE_PDU_TAG) {
            f.ignoredTagType = type;
            if (tag_count == 1)
                constructed = uint8_t(ber_dec_kind_constructed(type));
        } else if (expected != tag) {
            uint16_t pair[2] = {tag, expected};
            raise_error(world, MSG_PDU_TAG_MISMATCH, pair);
        }
    }

    // 8: the top value's storage.
    void* storage = nullptr;
    if (type->type_flags & TF_POINTER)
        storage = ber_dec_alloc(world, uint32_t(sizeof(void*)), 1);
    else if (!allocated_by_decoder(type) && type->c_size != 0)
        storage = ber_dec_alloc(world, type->c_size, 1);
    *output = storage;

    // 9: the value.
    context.block = storage;
    context.type = type;
    // Without frames the value's decoders find no level to name their parts in.
    error_context_node* chain = world->contextChain;
    if (world->internalFlags & IF_BER_DEC_NO_FRAMES)
        world->contextChain = nullptr;
    int32_t consumed = ber_dec_value(&context, tag, length, eoc, constructed);
    world->contextChain = chain;
    world->decodedByteCount = consumed + header;
    if (!*output)
        *output = context.block;
    f.ignoredTagType = nullptr;
    return pdu;
}

int32_t ber_decode_open_type(VyrGlobal* world, int32_t* pdunum, unsigned char** data, int32_t* length,
                             void** output, uint32_t flags) {
    VyrBerDecoderFields& f = fields(world);
    VyrInnerGlobal* inner = world->inner;
    // The number may come from a position queue or an information object: checked first.
    ber_dec_checked_open_type_pdu(world, *pdunum);
    uint32_t saved_offset = world->inputOffset;
    const VyrCodecWindow saved_input = world->codecs.input;
    int32_t saved_remaining = f.pduRemaining;
    int32_t saved_count = world->decodedByteCount;   // the outer call's count stays its own
    uint32_t saved_smart = world->decodingFlags & SMART_POINTER;
    world->decodingFlags = (world->decodingFlags & ~SMART_POINTER) | (flags & SMART_POINTER);
    f.openTypeInput = *data;
    uint32_t saved_compress = world->decodingFlags & COMPRESS;
    uint32_t saved_state = inner->containedValueBits & CV_OPEN_TYPE_INPUT;
    if (saved_compress) {
        world->decodingFlags &= ~COMPRESS;
        inner->containedValueBits |= CV_OPEN_TYPE_INPUT;
    }
    ber_dec_input_begin(world, data, length);
    world->decodingFlags = (world->decodingFlags & ~SMART_POINTER) | saved_smart;
    *pdunum = ber_dec_pdu(world, *pdunum, output);
    f.openTypeInput = nullptr;
    *length = ber_dec_input_end(world, data);
    world->decodingFlags |= saved_compress;
    inner->containedValueBits = (inner->containedValueBits & ~CV_OPEN_TYPE_INPUT) | saved_state;
    world->inputOffset = saved_offset;
    world->codecs.input = saved_input;
    f.pduRemaining = saved_remaining;
    world->decodedByteCount = saved_count;
    return world->lastReturnCode;
}
