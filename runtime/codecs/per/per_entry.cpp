// The entries of the PER codec (X.691 ALIGNED, rules id 1, and UNALIGNED, rules id 2):
// per_encode and per_decode, which vyrEncode and vyrDecode reach through the world's PER
// slots, with the per-call set-up, the trap and the clean-up that decides what to free after
// a failure; per_decode_open_type, which decodes the contents of an open type inside a running
// decode; and the registration of the PER codec module with the rule linking.
//
// An encode passes through: call state set; PDU number mapped to its type; constraints
// checked; output begun; value encoded; final padding (or the single octet of an empty
// encoding); output ended. A decode: call state set; PDU number mapped; input begun; value
// storage begun; value decoded; trailing bits passed; input ended; pending open types and
// constraints; storage ended. The marks of that progress tell the error path what to free.
#include <cstring>

#include "runtime/codecs/common/codec_call.h"
#include "runtime/codecs/common/codec_octets.h"
#include "runtime/codecs/common/memory_input.h"
#include "runtime/codecs/per/per_alphabet_maps.h"
#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/per/per_positions.h"
#include "runtime/codecs/per/per_proof.h"
#include "runtime/codecs/per/real_per.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/relations.h"
#include "runtime/core/rule_linking.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world_lifecycle.h"

namespace {

// Message rows raised by the entries.
enum : int32_t {
    MSG_PDU_NOT_IN_RANGE = 3,
    MSG_TABLE_VERSION = 5,
    MSG_OPEN_TYPE_PDU = 43,
    MSG_NEGATIVE_LENGTH = 125,
    MSG_PDU_PADDING = 262,
};
// Flag-word bit that makes diagnostics print as they are raised.
constexpr uint32_t PRINT_DIAGNOSTICS_FLAG = 0x4000;
// The padding-bit count of the last PER encoding or decoding: the low four bits of the inner
// record's decoder state.
constexpr uint32_t PAD_BITS_MASK = 0xF;

[[noreturn]] void raise_number(VyrGlobal* world, int32_t row, int64_t number) { raise_error(world, row, &number); }

void set_pad_bits(VyrGlobal* world, uint32_t bits) {
    world->inner->decoderState = (world->inner->decoderState & ~PAD_BITS_MASK) | (bits & PAD_BITS_MASK);
}

// The option bits of a PER call: the variant, the trace and print switches, and (decoding) the
// relaxed switch; the fragment reader is closed.
void set_call_bits(VyrGlobal* world, uint32_t flags, bool decoding) {
    static_assert(uint32_t(IF_RELAXED) == uint32_t(VYR_RELAXED), "the relaxed switch keeps its bit");
    uint32_t bits = world->internalFlags;
    bits &= ~(IF_PER_ALIGNED | IF_PER_FRAG_READING | IF_TRACING | IF_PRINT_DIAGNOSTICS | IF_RELAXED |
              IF_CHECKER_RUNNING | IF_PER_ENC_NO_FRAMES | IF_PER_DEC_NO_FRAMES | 0x100u);
    bits |= IF_FRONT_TO_BACK;
    bits |= world->encodingRules != VYR_PER_UNALIGNED ? uint32_t(IF_PER_ALIGNED) : 0u;
    bits |= (flags & DEBUGPDU) ? uint32_t(IF_TRACING) : 0u;
    bits |= (flags & (DEBUGPDU | PRINT_DIAGNOSTICS_FLAG)) ? uint32_t(IF_PRINT_DIAGNOSTICS) : 0u;
    if (decoding)
        bits |= flags & VYR_RELAXED;
    world->internalFlags = bits;
    per_state(world).fragStack = nullptr;
    per_state(world).stateBits = 0;
}

// The index of the type entry of PDU number `n`, or UINT32_MAX when the number names none. With
// `type_indexes` the number is a type-entry index counted from 0.
inline uint32_t pdu_index(const VyrGlobal* world, int32_t n, bool type_indexes) {
    const control_table* table = world->controlTable;
    if (type_indexes)
        return n >= 0 && n < table->type_count ? uint32_t(n) : UINT32_MAX;
    if (n < 1 || n > table->pdu_count || !table->pdu_table)
        return UINT32_MAX;
    uint16_t index = table->pdu_table[n - 1];
    return index == CT_NO_TYPE || index >= table->type_count ? UINT32_MAX : index;
}

// The type entry of PDU number `n` (pdu_index), or null when the number names none.
const ct_type_entry* pdu_type(const VyrGlobal* world, int32_t n, bool type_indexes) {
    uint32_t index = pdu_index(world, n, type_indexes);
    return index == UINT32_MAX ? nullptr : &world->controlTable->type_table[index];
}

// Whether a complete value is checked: the linked constraint checker runs over it outside a
// nested call, without CONSTRAIN, for tables that carry constraints. `Outermost` for a caller
// that knows the call outermost.
template <bool Outermost = false>
inline bool value_checked(const VyrGlobal* world, uint32_t flags) {
    const VyrInnerGlobal* inner = world->inner;
    return (Outermost || !inner->nestedCall) && !(flags & CONSTRAIN) && inner->checker.check &&
           (world->controlTable->flags & CT_CONSTRAINTS);
}

// Runs the linked constraint checker over a complete value (value_checked). A violation raises;
// a code that the checker answers with instead (a checker that is not available) does not end
// a PER call.
void check_constraints(VyrGlobal* world, int32_t pdu, void* value, uint32_t flags) {
    if (!value_checked(world, flags))
        return;
    world->internalFlags |= IF_CHECKER_RUNNING;
    world->inner->checker.check(world, pdu, value, world->controlTable);
    world->internalFlags &= ~IF_CHECKER_RUNNING;
    codec_free_relation_state(world);
}

// check_constraints for a decoded value of the type of index `index` (the entry of PDU `pdu`),
// through per_check_decoded. `Plain` for the first attempt without frames (frameless_decode):
// an outermost call in a world of the run-time's own manager.
template <bool Plain = false>
[[gnu::always_inline]] inline void check_decoded(VyrGlobal* world, int32_t pdu, void* value, uint32_t flags,
                                                 uint32_t index) {
    if (!value_checked<Plain>(world, flags))
        return;
    world->internalFlags |= IF_CHECKER_RUNNING;
    per_check_decoded<Plain>(world, index, pdu, value);
    world->internalFlags &= ~IF_CHECKER_RUNNING;
    codec_free_relation_state(world);
}

// Before an encode of a value of the type of index `index`: whether the check that
// check_constraints would run may follow the encode instead (per_encode_check_later), the world
// left as that check passing leaves it. `Plain` for a caller on the plain road (plain_encode):
// an outermost call under the run-time's own manager, whose bottom frame is the innermost one
// here.
template <bool Plain = false>
[[gnu::always_inline]] inline bool check_later(VyrGlobal* world, void* value, uint32_t flags, uint32_t index) {
    if (!value_checked<Plain>(world, flags))
        return false;
    world->internalFlags |= IF_CHECKER_RUNNING;
    bool later = per_encode_check_later<Plain>(world, index, value);
    world->internalFlags &= ~IF_CHECKER_RUNNING;
    if (later)
        codec_free_relation_state(world);
    return later;
}

// The closing line of a traced call: the total length of the encoding in bits.
void trace_total(VyrGlobal* world, const ct_type_entry* type, int64_t octets, uint32_t pad) {
    if (!(world->internalFlags & IF_TRACING) || octets < 0)
        return;
    VyrTraceRecordFields& f = world->inner->traceRecords;
    f.traceItemType = type;
    f.traceItemKind = TI_TOTAL_LENGTH;
    f.traceItemValue = int32_t(octets * 8 - pad);
    trace_field_done(world);
}

void end_trace(VyrGlobal* world) {
    if (!(world->internalFlags & IF_TRACING))
        return;
    release_temp_block(world);
    world->internalFlags &= ~IF_TRACING;
}

// per_io_begin, inline in the entries' bodies; `decoding` when the caller knows that the world's
// operation is a decode, `own_manager` when it knows that the world uses the run-time's own
// manager.
[[gnu::always_inline]] inline void io_begin(VyrGlobal* world, unsigned char* buffer, int32_t length, uint32_t flags,
                                            bool decoding = false, bool own_manager = false) {
    VyrPerCodecFields& st = per_state(world);
    st.stateBits = 0;
    // A decode of octets in memory under the run-time's own manager, which resolves no marked
    // object there: the window is opened directly.
    if ((decoding || world->operation != OP_ENCODE) && memory_input_begin(world, buffer, length))
        return;
    // The manager resolves marked objects of an outermost call (the run-time's own manager
    // does so whatever the flag says, and leaves the flag alone).
    bool own = own_manager || mm_is_own(world);
    uint32_t saved = world->decodingFlags & SMART_POINTER;
    if (!own && world->inner->nestedCall == 0)
        world->decodingFlags |= SMART_POINTER;
    if (world->operation == OP_ENCODE) {
        unsigned char* start = (flags & BUFFER_PROVIDED) ? buffer : nullptr;
        int32_t size = (flags & BUFFER_PROVIDED) ? length : 0;
        unsigned char* block = world->memoryManager->mm_begin_encode_output(world, &start, &size, 1);
        uint32_t block_length = block ? uint32_t(size) : 0;
        bool counting = (world->encodingFlags & DETERMINE_ENC_LENGTH) != 0;
        per_output(world).list = nullptr;
        byte_output(world).start(block, block_length, counting ? WINDOW_COUNT : WINDOW_FORWARD);
        if (block && block_length > 0)
            block[0] = 0;
    } else {
        unsigned char* data = buffer;
        int32_t size = length;
        byte_input(world).begin(&data, &size);
    }
    if (!own)
        world->decodingFlags = (world->decodingFlags & ~SMART_POINTER) | saved;
}

// per_value_begin, inline in the entries' bodies; `decoding` when the caller knows that the
// world's operation is a decode, `own_manager` when it knows that the world uses the run-time's own
// manager.
[[gnu::always_inline]] inline void value_begin(VyrGlobal* world, void** value, const ct_type_entry* type,
                                               bool decoding = false, bool own_manager = false) {
    VyrPerValueFields& v = world->perValue;
    v.offset = 0;
    const VyrMemoryManager* mm = world->memoryManager;
    if (!decoding && world->operation == OP_ENCODE) {
        v.top = *value;
        if (*value && (own_manager || mm_is_own(world))) {
            // The run-time's own manager maps a value to itself.
            world->mm.errorSubCode = 0;
            v.base = *value;
        } else {
            v.base = *value ? mm->mm_map_value(world, *value, per_value_size(type)) : nullptr;
        }
        return;
    }
    // An inline list of bounded size obtains its block once it knows its count.
    if ((type->kind == K_SET_OF_INLINE || type->kind == K_SEQUENCE_OF_INLINE) && (type->type_flags & TF_UPPER_BOUND) &&
        !(type->type_flags & TF_POINTER)) {
        v.top = v.base = nullptr;
        return;
    }
    // A caller that knows it decodes calls the run-time's own manager directly (the other
    // callers keep the short body of the manager's slot); that manager hands out blocks at
    // their addresses.
    const bool own = own_manager || mm_is_own(world);
    // (The commonest size, of a value held in place that no upper bound sizes, read here.)
    const size_t size =
        (type->type_flags & (TF_POINTER | TF_UPPER_BOUND)) ? per_value_size(type) : size_t(type->c_size);
    void* block = decoding && own ? mm_own_alloc_value(world, size) : mm->mm_alloc_value(world, size, 0);
    v.top = block;
    v.base = own ? block : mm->mm_block_address(world, block);
    *value = block;
}

// ---- Encoding ----------------------------------------------------------------------------------

// The start of a body: the call's operation, no error yet, and the bottom frame of the call's
// error path (cleared when the call was opened). (A PER call leaves the world's direction
// word, which picks the message letter, as it found it.)
void enter_call(VyrGlobal* world, codec_call& call, int32_t operation) {
    world->lastReturnCode = 0;
    world->operation = operation;
    call.frame.kind = CTX_BOTTOM;
    world->contextChain = &call.frame;
}

// Whether an encode may make its first attempt without frames: nothing but its output and
// its message may see the attempt. Not in a nested call, a traced call, one that prints its
// diagnostics or hands them to a tracer, one under the fault trap (whose message is built where
// the fault struck), one that follows component relations (their state keeps the error
// context), nor one whose output goes to a file (the attempt's octets would stay in it).
bool frameless_encode(const VyrGlobal* world, const codec_call& call) {
    uint32_t bits = world->internalFlags;
    return !call.nested && !(bits & (IF_TRACING | IF_PRINT_DIAGNOSTICS | IF_HANDLER_INSTALLED)) &&
           !(call.flags & AUTOMATIC_ENCDEC) && !(world->tracerHooks && world->tracerHooks->onError) &&
           !world->mm.targetStream;
}

// The flags under which an encode takes no plain road (plain_encode): the trace, the printing
// of diagnostics, the trap, a caller's buffer and the open types' own encode.
constexpr uint32_t NOT_PLAIN_ENCODE = DEBUGPDU | PRINT_DIAGNOSTICS_FLAG | ARM_TRAP | BUFFER_PROVIDED | AUTOMATIC_ENCDEC;

// Whether an encode of `world` (whose inner record is present) under `flags` takes the plain
// road: an outermost call without the flags of NOT_PLAIN_ENCODE and without a tracer, in a
// world of the run-time's own manager whose output goes to no file. Such a call is one that
// frameless_encode allows (untrapped_call_setup clears IF_HANDLER_INSTALLED, and the trace and
// print switches come from the flags alone).
bool plain_encode(const VyrGlobal* world, uint32_t flags) {
    return !world->inner->nestedCall && !(flags & NOT_PLAIN_ENCODE) && !world->tracerHooks &&
           !world->mm.targetStream && mm_is_own(world);
}

// Gives up the output and the error of an attempt without frames, as a failed call would,
// so that the value can be encoded again from the start.
void encode_again(VyrGlobal* world, codec_call& call) {
    world->contextChain = &call.frame;
    world->perFirstError = 0;
    per_state(world).fragStack = nullptr;
    per_state(world).stateBits = 0;
    if (call.outputBegun) {
        call.outputBegun = false;
        world->memoryManager->mm_release_encode_output(world);
    }
}

// An encode of the value without error frames: false when it raised, its output then given up
// (encode_again) for an encode with frames.
bool encode_without_frames(VyrGlobal* world, codec_call& call, const ct_type_entry* type) {
    world->internalFlags |= IF_PER_ENC_NO_FRAMES;
    try {
        per_enc_value(world, type);
        world->internalFlags &= ~IF_PER_ENC_NO_FRAMES;
        return true;
    } catch (const VyrError&) {
        world->internalFlags &= ~IF_PER_ENC_NO_FRAMES;
        encode_again(world, call);
        return false;
    }
}

// The encode of one call. `Plain` is an encode on the plain road (plain_encode): an outermost
// call without trace, printed diagnostics, trap, caller's buffer, open types' own encode or
// tracer, under the run-time's own manager and writing no file, for which the tests of those
// cases are left out (every step is the one the general road takes for such a call).
template <bool Plain>
int32_t encode_body(VyrGlobal* world, codec_call& call) {
    const control_table* table = world->controlTable;
    // Clearing the flags that the plain road never has once lets the steps below fold their
    // tests (the word keeps its value: plain_encode found them clear).
    uint32_t flags = Plain ? call.flags & ~NOT_PLAIN_ENCODE : call.flags;
    const bool nested = !Plain && call.nested;

    world->pduNumber = call.number;
    enter_call(world, call, OP_ENCODE);
    if (table->format_version != CT_FORMAT_VERSION)
        raise_number(world, MSG_TABLE_VERSION, CT_FORMAT_VERSION);
    const uint32_t index = pdu_index(world, call.number, (world->extendedFlags & XF_TYPE_INDEX) != 0);
    if (index == UINT32_MAX)
        raise_number(world, MSG_PDU_NOT_IN_RANGE, call.number);
    const ct_type_entry* type = &table->type_table[index];

    if (!(table->flags & (CT_AUTOENCDEC | CT_CONSTRAINTS)))
        flags &= ~AUTOMATIC_ENCDEC;
    call.flags = flags;
    world->operationFlags = flags;
    if (world->internalFlags & IF_TRACING) {
        trace_reset(world);
        trace_set_item(world, nullptr, call.number, 0);
    }

    // The output: the caller's buffer with BUFFER_PROVIDED, else blocks of the memory manager.
    VyrBuf* output = call.buffer;
    auto begin_output = [&] {
        io_begin(world, (flags & BUFFER_PROVIDED) ? output->value : nullptr,
                     (flags & BUFFER_PROVIDED) ? output->length : 0, flags, false, Plain);
        call.outputBegun = true;
        void* value = call.value;
        value_begin(world, &value, type, false, Plain);
    };
    // (The plain road is one on which the attempt without frames is always made.)
    auto first_without_frames = [&] { return Plain || frameless_encode(world, call); };
    // A value of a proved type is encoded first without the check: the encoder refuses every
    // value that the check refuses. Whatever that attempt raises, its output is given up and
    // the value checked and encoded as below, which reports the failure with its full message.
    bool unchecked = first_without_frames() && check_later<Plain>(world, call.value, flags, index);
    if (unchecked) {
        begin_output();
        unchecked = encode_without_frames(world, call, type);
    }
    if (!unchecked) {
        check_constraints(world, call.number, call.value, flags);
        begin_output();
        if (first_without_frames()) {
            // The first attempt names nothing; when it raises, its output is given up and the
            // value encoded again with frames, which raises the same row with its full path.
            if (!encode_without_frames(world, call, type)) {
                begin_output();
                per_enc_value(world, type);
            }
        } else {
            per_enc_value(world, type);
        }
    }

    // The last octet is completed with zero bits (X.691 11.1); an encoding of no bits at all
    // is one zero octet in an outermost call.
    bool counting = (world->encodingFlags & DETERMINE_ENC_LENGTH) != 0;
    uint32_t pad = 0;
    VyrCodecWindow& out = per_output(world);
    if (out.bitPos != 0) {
        pad = 8 - out.bitPos;
        bit_output(world).align();
    }
    bool empty = counting ? out.counted == 0 : out.pos == 0;
    if (empty && !nested) {
        const unsigned char zero = 0;
        per_put_bits(world, &zero, 8, 0);
        pad = 8;
    }
    set_pad_bits(world, pad);

    if (counting) {
        output->length = int32_t(out.counted);
    } else {
        const VyrMemoryManager* mm = world->memoryManager;
        unsigned char* encoding = nullptr;
        int32_t length = 0;
        mm->mm_end_encode_output(world, out.pos, &encoding, &length, 0);
        call.outputBegun = false;
        // BACK_ALIGN places the encoding at the end of the caller's buffer.
        if ((flags & BUFFER_PROVIDED) && (flags & BACK_ALIGN) && encoding == output->value && length < output->length) {
            unsigned char* end = output->value + output->length - length;
            std::memmove(end, encoding, size_t(length));
            encoding = end;
        }
        output->value = encoding;
        output->length = length;
    }
    trace_total(world, type, output->length, pad);
    end_trace(world);
    return 0;
}

// PER's part of the clean-up of a failed encode: the trace, and the relation state also of a
// call that failed before its output was begun.
void encode_failed(VyrGlobal* world, codec_call&, int32_t) {
    end_trace(world);
    free_relation_state(world);
}

const codec_call_steps per_encode_steps{encode_body<false>, encode_failed};
const codec_call_steps per_plain_encode_steps{encode_body<true>, encode_failed};

// ---- Decoding ----------------------------------------------------------------------------------

// Ends the input after the octets read so far; reports the octets consumed.
[[gnu::always_inline]] inline void end_input(VyrGlobal* world, codec_call& call) {
    if (!call.inputOpen)
        return;
    call.inputOpen = false;
    uint32_t consumed = world->inputOffset + per_input(world).pos;
    int32_t remaining;
    if (!memory_input_end(world, &call.data, &remaining))
        remaining = byte_input(world).end(&call.data);
    call.length = remaining;
    world->decodedByteCount = remaining == -1 ? -1 : int32_t(consumed);
}

// The decode of one call. `Plain` is the first attempt without frames (frameless_decode):
// an outermost call without trace, positions, caller buffer, relations or strict rules, reading
// octets in memory under the run-time's own manager, for which the tests of those cases are
// left out. Inline in the frame of the call that runs it directly (the attempt without frames).
template <bool Plain>
[[gnu::always_inline]] inline int32_t decode_body(VyrGlobal* world, codec_call& call) {
    const control_table* table = world->controlTable;
    uint32_t flags = call.flags;
    const bool nested = !Plain && call.nested;

    enter_call(world, call, OP_DECODE);
    world->pduNumber = *call.pdu;
    if (table->format_version != CT_FORMAT_VERSION)
        raise_number(world, MSG_TABLE_VERSION, CT_FORMAT_VERSION);
    // A nested decode of a contained type that no PDU names is given its type index, as the
    // nested encode is. Otherwise a table with one PDU decodes it whatever number the caller
    // gave.
    bool by_index = nested && (world->extendedFlags & XF_TYPE_INDEX) != 0;
    if (table->pdu_count == 1 && !by_index)
        *call.pdu = 1;
    const uint32_t index = pdu_index(world, *call.pdu, by_index);
    if (index == UINT32_MAX)
        raise_number(world, MSG_PDU_NOT_IN_RANGE, *call.pdu);
    const ct_type_entry* type = &table->type_table[index];
    world->pduNumber = *call.pdu;
    // (The attempt without frames is made only for input in memory.)
    if (!Plain && !nested && !call.data)
        raise_error(world, MSG_NULL_ARGUMENT, nullptr);
    if (call.length < 0)
        raise_number(world, MSG_NEGATIVE_LENGTH, call.length);

    if (!Plain && !(table->flags & (CT_AUTOENCDEC | CT_CONSTRAINTS)))
        flags &= ~AUTOMATIC_ENCDEC;
    call.flags = flags;
    world->operationFlags = flags & ~STRICT_CONSTRAINT_CHECKING;

    // The PDU's value fills the root record of a decode with positions.
    if (!Plain && !nested && world->inner->positionContext)
        per_pos_decode_begin(world, *call.pdu);

    if constexpr (Plain) {
        // frameless_decode found the input plain memory under the run-time's own manager.
        per_state(world).stateBits = 0;
        memory_input_open(world, call.data, call.length);
    } else {
        io_begin(world, call.data, call.length, flags, true);
    }
    call.inputOpen = true;
    // (The attempt without frames is an outermost call of the run-time's own manager without a
    // caller's buffer.)
    if (!nested)
        codec_storage_begin<Plain>(world, call);
    void* value = (!Plain && (flags & BUFFER_PROVIDED)) ? *call.output : nullptr;
    value_begin(world, &value, type, true, Plain);
    const bool tracing = !Plain && (world->internalFlags & IF_TRACING);
    if (tracing) {
        trace_reset(world);
        trace_set_item(world, nullptr, *call.pdu, 0);
    }

    // On the lean road the PDU's value goes to its kind's decoder with its record at hand
    // (without frames in the first attempt, which has none, and which frameless_decode allows
    // only where the lean road is open).
    if (const type_facts* facts = world->inner->typeFacts; facts && (Plain || per_dec_lean_possible(world))) {
        if constexpr (Plain)
            per_dec_value_known_bare(world, type, facts + index);
        else
            per_dec_value_known_lean(world, type, facts + index);
    } else {
        per_dec_value(world, type);
    }

    // The bits after the last field up to the octet boundary: zero in the ALIGNED variant
    // under strict rules.
    const bool strict_padding =
        !Plain && per_is_aligned(world) && (world->decodingFlags & STRICT_ENCODING_DECODING_RULES);
    uint32_t pad = 0;
    VyrCodecWindow& in = per_input(world);
    if (in.bitPos != 0) {
        unsigned char rest = uint8_t(in.block[in.pos] & (0xFFu >> in.bitPos));
        if (strict_padding && rest != 0)
            raise_error(world, MSG_PDU_PADDING, nullptr);
        pad = bit_input(world).finish_octet();
    }
    // A value of no bits is encoded as the single octet 0x00: it is consumed like the padding
    // of any other last octet, so that the input after it (the next record of a file or a
    // buffer) starts at the octet that follows.
    if (world->inputOffset + in.pos == 0 && in.pos < in.length) {
        if (strict_padding && in.block[0] != 0)
            raise_error(world, MSG_PDU_PADDING, nullptr);
        in.pos = 1;
        pad = 8;
    }
    end_input(world, call);
    // An encoding of no bits is the single octet 0x00.
    if (world->decodedByteCount == 0) {
        world->decodedByteCount = 1;
        pad = 8;
    }
    set_pad_bits(world, pad);

    *call.output = world->perValue.top;
    if (!Plain)
        codec_decode_pending(world, call);
    call.finished = true;
    // A decode without frames named its parts in the bottom frame (the decoders that name their
    // parts in the innermost frame find no other): the check finds that frame as a decode with
    // frames leaves it.
    if (world->internalFlags & IF_PER_DEC_NO_FRAMES) {
        call.frame.number = 0;
        call.frame.name = nullptr;
    }
    check_decoded<Plain>(world, *call.pdu, *call.output, flags, index);
    codec_storage_end<Plain>(world, call, 0);
    if (tracing) {
        trace_total(world, type, world->decodedByteCount, pad);
        end_trace(world);
    }
    return 0;
}

// PER's part of the clean-up of a failed decode: its scratch blocks, the trace and its own
// input; a call that failed before its storage was begun leaves no relation state, no
// deferred values and a null output pointer (unless the caller gave the buffer).
void decode_failed(VyrGlobal* world, codec_call& call, int32_t) {
    per_dec_scratch_end(world);
    end_trace(world);
    end_input(world, call);
    if (!call.nested && !call.storageBegun) {
        free_relation_state(world);
        free_deferred_values(world);
        if (!(call.flags & BUFFER_PROVIDED) && call.output)
            *call.output = nullptr;
    }
}

const codec_call_steps per_decode_steps{decode_body<false>, decode_failed};
const codec_call_steps per_plain_decode_steps{decode_body<true>, decode_failed};

// ---- Registration ------------------------------------------------------------------------------

// The octet operations through which the PER REAL codec (real_per.cpp) writes and reads.
void ops_enc_length(VyrGlobal* world, uint32_t length) {
    // A REAL's contents are far below the fragmenting size; the one determinant covers them.
    per_enc_length(world, int32_t(length), 1, 0);
}
void ops_put_bits(VyrGlobal* world, const unsigned char* bits, uint64_t count) { per_put_bits(world, bits, count, 1); }
uint32_t ops_dec_length(VyrGlobal* world) {
    uint32_t count = 0;
    uint16_t kind = 0;
    per_dec_length(world, &count, 1, 0, &kind);
    if (kind == PER_LENGTH_FRAGMENT)
        raise_error(world, MSG_MISENCODED, nullptr);
    return count;
}
int32_t ops_dec_octet(VyrGlobal* world) { return per_dec_octet(world, 1); }
void ops_dec_octets(VyrGlobal* world, unsigned char* buffer, uint64_t count) {
    per_dec_octets(world, buffer, count, 1);
}

const VyrCodecModule per_module{per_encode, per_decode, nullptr, nullptr,
                                per_decode_open_type};

// Process-wide registration at start-up of every program that links the PER codec.
struct Registration {
    Registration() { per_codec_register(); }
} registration;

} // namespace

void per_codec_register() {
    register_codec_module(CODEC_PER, &per_module);
    register_per_real_pair(per_real_encode, per_real_decode);
    per_alphabet_map_builder = build_per_alphabet_maps;
    per_octet_ops.enc_length = ops_enc_length;
    per_octet_ops.put_bits = ops_put_bits;
    per_octet_ops.dec_length = ops_dec_length;
    per_octet_ops.dec_octet = ops_dec_octet;
    per_octet_ops.dec_octets = ops_dec_octets;
}

namespace {

// One encode call; `Plain` on the plain road (plain_encode), which runs without the trap in an
// outermost call (so the value words of a running call need no keeping).
template <bool Plain>
[[gnu::always_inline]] inline int32_t run_encode(VyrGlobal* world, int32_t pdu, void* value, VyrBuf* output,
                                                 uint32_t flags) {
    codec_call call;
    codec_call_open<Plain>(world, call, Plain ? &per_plain_encode_steps : &per_encode_steps, false, flags);
    call.number = pdu;
    call.value = value;
    call.buffer = output;
    VyrPerValueFields outer_value{};
    if (!Plain)
        outer_value = world->perValue;
    set_call_bits(world, flags, false);

    int32_t rc = Plain ? codec_call_run_untrapped<encode_body<true>>(world, call) : codec_call_run(world, call);
    if (!Plain && call.nested)
        world->perValue = outer_value;
    world->internalFlags &= ~IF_TRACING;
    return rc;
}

} // namespace

void per_io_begin(VyrGlobal* world, unsigned char* buffer, int32_t length, uint32_t flags) {
    io_begin(world, buffer, length, flags);
}

void per_value_begin(VyrGlobal* world, void** value, int32_t, const ct_type_entry* type, uint32_t) {
    value_begin(world, value, type);
}

int32_t per_encode(VyrGlobal* world, int32_t pdu, void* value, VyrBuf* output, uint32_t flags) {
    if (!world || !world->inner || !world->controlTable || !world->memoryManager)
        return 6;
    if (!output)
        return format_diagnostic(world, world->message, VYR_MESSAGE_SIZE, MSG_NULL_ARGUMENT, 'E', nullptr);
    if (plain_encode(world, flags))
        return run_encode<true>(world, pdu, value, output, flags);
    return run_encode<false>(world, pdu, value, output, flags);
}

namespace {

// The flags under which a decode makes no first attempt without frames (frameless_decode): the
// trace, the printing of diagnostics, the trap, a caller's buffer, the open types' own decode,
// strict rules and compressed input.
constexpr uint32_t NOT_FRAMELESS = DEBUGPDU | PRINT_DIAGNOSTICS_FLAG | ARM_TRAP | BUFFER_PROVIDED | AUTOMATIC_ENCDEC |
                                   STRICT_ENCODING_DECODING_RULES | COMPRESS;

// One decode call; `Frameless` makes it a first attempt without error-context frames (which
// frameless_decode allows only without the trap).
template <bool Frameless>
int32_t run_decode(VyrGlobal* world, int32_t* pdu, VyrBuf* input, void** output, uint32_t flags) {
    // A first attempt is made only without the flags of NOT_FRAMELESS (frameless_decode):
    // clearing them once lets the steps below fold their tests.
    if (Frameless)
        flags &= ~NOT_FRAMELESS;
    codec_call call;
    codec_call_open<Frameless>(world, call, Frameless ? &per_plain_decode_steps : &per_decode_steps, true, flags);
    call.pdu = pdu;
    call.output = output;
    codec_call_input(call, input, false);
    world->decodedByteCount = 0;
    set_call_bits(world, flags, true);
    if (Frameless)
        world->internalFlags |= IF_PER_DEC_NO_FRAMES;
    if (Frameless || !call.nested)
        nesting_reset_inline(world);

    int32_t rc = Frameless ? codec_call_run_untrapped<decode_body<true>>(world, call) : codec_call_run(world, call);
    world->internalFlags &= ~(IF_TRACING | IF_PER_DEC_NO_FRAMES);
    return rc;
}

// Whether a decode may make its first attempt without frames: nothing but its value (and its
// return code, which is 0 whenever it is kept) may see the attempt, and the decode may run
// again from the same octets. An outermost call on the lean road (no trace, no positions, no
// strict rules, no relations followed), which neither prints its diagnostics nor hands them or
// the value to a tracer, runs under no fault trap, fills no caller buffer, and reads octets in
// memory under the run-time's own manager (no marked object, no compression).
bool frameless_decode(const VyrGlobal* world, const VyrBuf* input, uint32_t flags) {
    const VyrInnerGlobal* inner = world->inner;
    if (inner->nestedCall || inner->positionContext || world->tracerHooks || (flags & NOT_FRAMELESS) ||
        (world->decodingFlags & (STRICT_ENCODING_DECODING_RULES | COMPRESS)) || !mm_is_own(world) || !input ||
        !input->value)
        return false;
    auto handle = reinterpret_cast<intptr_t>(input->value);
    return !(world->mm.marks && handle > 0 && uintptr_t(handle) < world->mm.markCapacity);
}

} // namespace

int32_t per_decode(VyrGlobal* world, int32_t* pdu, VyrBuf* input, void** output, uint32_t flags) {
    if (!world || !world->inner || !world->controlTable || !world->memoryManager)
        return 6;
    if (!pdu || !output)
        return format_diagnostic(world, world->message, VYR_MESSAGE_SIZE, MSG_NULL_ARGUMENT, 'D', nullptr);
    if (frameless_decode(world, input, flags)) {
        // The words a failed attempt changes, for the decode with frames that follows it.
        const int32_t number = *pdu;
        const int32_t length = world->decodingLength;
        if (run_decode<true>(world, pdu, input, output, flags) == 0)
            return 0;
        *pdu = number;
        world->decodingLength = length;
    }
    return run_decode<false>(world, pdu, input, output, flags);
}

int32_t per_decode_open_type(VyrGlobal* world, int32_t* pdu, unsigned char** octets, int32_t* length, void** output,
                             uint32_t) {
    const control_table* table = world->controlTable;
    if (table->pdu_count == 1)
        *pdu = 1;
    const ct_type_entry* type = pdu_type(world, *pdu, false);
    if (!type)
        raise_number(world, MSG_OPEN_TYPE_PDU, *pdu);
    if (!octets || !*octets || !length || *length < 0)
        raise_error(world, MSG_MISENCODED, nullptr);

    // The contents are already in memory: they are read as one block, and the reader of the
    // running decode is put back afterwards.
    VyrPerCodecFields saved = per_state(world);
    VyrCodecWindow saved_input = per_input(world);
    uint32_t saved_offset = world->inputOffset;
    uint32_t saved_bits = world->internalFlags & IF_PER_FRAG_READING;
    VyrPerValueFields saved_value = world->perValue;
    auto restore = [&]() {
        per_state(world) = saved;
        per_input(world) = saved_input;
        world->inputOffset = saved_offset;
        world->internalFlags = (world->internalFlags & ~IF_PER_FRAG_READING) | saved_bits;
        world->perValue = saved_value;
    };
    VyrPerCodecFields& st = per_state(world);
    byte_input(world).over(*octets, uint32_t(*length));
    st.fragStack = nullptr;
    world->internalFlags &= ~IF_PER_FRAG_READING;
    try {
        void* block = world->memoryManager->mm_alloc_value(world, per_value_size(type), 0);
        *output = block;
        world->perValue.base = block;
        world->perValue.offset = 0;
        world->perValue.top = block;
        // while a trace runs, the tracer walks the value
        VyrTracerHooks* tracer = world->tracerHooks;
        if (tracer && tracer->openType)
            tracer->openType(world, *octets, type);
        else
            per_dec_value(world, type);
        const VyrCodecWindow& in = per_input(world);
        uint32_t consumed = in.pos + (in.bitPos ? 1 : 0);
        *length -= int32_t(consumed);
        *octets += consumed;
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return 0;
}
