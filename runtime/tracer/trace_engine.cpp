// The entry points and the engine of the encoding-details tracer. vyrPrintPER checks its
// arguments and runs the PER decoder's entry sequence in the run-time's one call frame
// (codec_call.h): the PDU is decoded by the tracer's walker instead of the plain value
// decoder, every record being printed the moment its line is due. A failure ends the listing
// with the field being decoded marked "<value not decoded>" (trace_on_error, which raise_error
// calls before it formats its message); the decoded value goes to the caller or is freed.
#include <cstdio>
#include <cstring>

#include "runtime/api/test_driver.h"
#include "runtime/codecs/common/codec_call.h"
#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/relations.h"
#include "runtime/tracer/per_tracer.h"
#include "runtime/tracer/trace_ops.h"
#include "runtime/tracer/trace_walkers.h"

namespace {

enum : int32_t {
    ROW_PDU_NOT_IN_RANGE = 3,
    ROW_TABLE_VERSION = 5,
    ROW_NEGATIVE_LENGTH = 125,
    ROW_PDU_PADDING = 262,
};

// The print flags of the running engine call (the walk reads them from the print state).
struct trace_call {
    uint32_t print_flags;
};

void trace_on_error(VyrGlobal* world, int32_t, const void*);

void trace_state_create(VyrGlobal* world, VyrTraceHook hook, TracePrinter printer, int32_t xml) {
    auto* state = static_cast<TracerState*>(per_trace_alloc(world, sizeof(TracerState)));
    std::memset(state, 0, sizeof(TracerState));
    auto* print = static_cast<TracePrintState*>(per_trace_alloc(world, sizeof(TracePrintState)));
    std::memset(print, 0, sizeof(TracePrintState));
    print->xml = xml;
    state->hooks.onError = trace_on_error;
    state->print = print;
    state->hook = hook;
    state->printer = printer;
    state->window_owned = 1;
    trace_install_nested_hooks(state);
    world->tracerHooks = &state->hooks;
}

void trace_state_free(VyrGlobal* world) {
    TracerState* state = trace_state(world);
    if (!state) return;
    per_trace_window_free(world);
    trace_deferred_free(world);
    if (state->print->open_type_record) {
        trace_record_free_runs(world, state->print->open_type_record);
        per_trace_free(world, state->print->open_type_record);
    }
    if (world->inner && world->inner->nestedCall) return;
    world->tracerHooks = nullptr;
    per_trace_free(world, state->print);
    per_trace_free(world, state);
}

void trace_on_error(VyrGlobal* world, int32_t, const void*) {
    TracerState* state = trace_state(world);
    if (!state) return;
    // The hook runs once: a raise during the release below goes straight on.
    world->tracerHooks = nullptr;
    if (TraceRecord* aggregate = state->aggregate) {
        trace_record_free_runs(world, aggregate);
        state->aggregate = nullptr;
    }
    world->tracerHooks = &state->hooks;
    TraceRecord* record = state->current;
    if (record && record->run_count) {
        if (record->kind == TR_FIELD && record->value_text_owned) per_trace_free(world, const_cast<char*>(record->value_text));
        record->value_text = state->print->xml ? "[value not decoded]" : "<value not decoded>";
        record->value_text_owned = 0;
        record->kind = TR_FIELD;
        record->is_last = 1;
        try {
            trace_print_record(world, record);
        } catch (const VyrError&) {
            // the listing ends here whatever the printer met
        }
    }
    if (record) {
        trace_record_free_runs(world, record);
        trace_record_release_chain(world, record);
    }
    if (state->spare_record && state->spare_record != record) trace_record_release_chain(world, state->spare_record);
    state->current = nullptr;
    trace_state_free(world);
}

void trace_set_options(VyrGlobal* world, uint32_t flags) {
    TracePrintState& p = *trace_state(world)->print;
    auto on = [&](uint32_t bit) { return uint8_t((flags & bit) ? 1 : 0); };
    p.values_only = on(VYR_ASN_ONLY);
    p.hex_bytes = on(VYR_HEXBYTES);
    p.full_name = on(VYR_PRINT_ABSREF);
    p.offset = on(VYR_PRINT_OFFSET);
    p.separate_lines = on(VYR_SEPARATE_ASN);
    p.level_number = on(VYR_PRINT_NUMBERS);
    p.no_braces = on(VYR_NOBRACES);
    p.print_nothing = on(VYR_PRINT_NOTHING);
    p.type_info = on(VYR_PRINT_TYPE_INFO);
    p.comments = on(VYR_PRINT_COMMENTS);
    p.user_functions = on(VYR_PRINT_USER_FUNCTIONS);
    p.hook_form = on(VYR_PRINT_FOR_HOOK);
    p.xml_header = on(VYR_PRINT_XML_HEADER);
    p.time_encoding = on(VYR_PRINT_TIME_ENCODING);
    p.no_contained_alt = on(VYR_PRINT_NO_CONTAINED_ALT);
    p.no_contained_trace = on(VYR_NO_CONTAINED_TYPE_TRACE);
    p.no_truncation_notes = on(VYR_NO_TRUNCATION_NOTES);
    p.stop_after_truncation = on(VYR_STOP_AFTER_TRUNCATION);
    if (p.hook_form) {
        p.no_truncation_notes = 1;
        p.time_encoding = 1;
        p.no_contained_alt = 1;
        p.no_contained_trace = 1;
    }
    if (p.no_contained_alt) p.no_contained_trace = 1;
    trace_state(world)->trace_other_rules = p.no_contained_trace ? 0 : 1;
    trace_install_nested_hooks(trace_state(world));
    p.capture_size = p.user_functions ? 0 : 4096;
    p.depth = 0;
}

void per_trace_pdu(VyrGlobal* world, const ct_type_entry* type, uint32_t flags) {
    TracerState* state = trace_state(world);
    TracePrintState& p = *state->print;
    if (world->inner->nestedCall) {
        // A contained value: the options stay as the outer trace set them, and the value is
        // walked from the nested input under the current record, numbered on from the global
        // position as the outer walker left it. The bits of the contents that the value leaves
        // unread are its trailing bits.
        TraceRecord* record = state->current;
        per_trace_window_start(world);
        per_trace_value(world, type, record);
        if (p.expected_bits > p.bit_position) {
            TraceRecord trailing{};
            trailing.kind = TR_BITS;
            trailing.bits_per_group = 8;
            trailing.depth = record ? record->depth : 0;
            state->current = &trailing;
            trace_add_bits(world, &trailing, p.expected_bits - p.bit_position, RUN_TRAILING_BITS);
            trace_print_record(world, &trailing);
            trace_record_free_runs(world, &trailing);
            state->current = record;
        }
        per_trace_window_free(world);
        return;
    }
    p.octet_shift = 0;
    trace_set_options(world, flags);
    state->current = nullptr;
    per_trace_window_start(world);
    p.bit_position = 0;
    trace_emit_pdu_begin(world, type);
    per_trace_value(world, type, nullptr);
    if (p.bit_position % 8) trace_emit_bits(world, 8 - p.bit_position % 8, RUN_PDU_PADDING);
    // A value of no bits is encoded as the single octet 00 (X.691 11.1), which the decode
    // consumes: the listing shows it as the PDU's padding and counts it in the total length.
    const VyrCodecWindow& in = per_input(world);
    if (p.bit_position == 0 && world->inputOffset == 0 && in.pos == 0 && in.length > 0)
        trace_emit_bits(world, 8, RUN_PDU_PADDING);
    if (p.offset && !p.print_nothing) trace_emit_kind(world, TR_TOTAL_LENGTH, (p.bit_position + 7) / 8);
    state->current = nullptr;
    per_trace_window_free(world);
}

// The option bits of a PER call, as the PER decoder's entry sets them.
void set_call_bits(VyrGlobal* world, uint32_t flags) {
    uint32_t& bits = world->internalFlags;
    bits &= ~(IF_PER_ALIGNED | IF_PER_FRAG_READING | IF_TRACING | IF_PRINT_DIAGNOSTICS | IF_RELAXED |
              IF_CHECKER_RUNNING | 0x100u);
    bits |= IF_FRONT_TO_BACK;
    if (world->encodingRules != VYR_PER_UNALIGNED) bits |= IF_PER_ALIGNED;
    if (flags & VYR_RELAXED) bits |= IF_RELAXED;
    per_state(world).fragStack = nullptr;
    per_state(world).stateBits = 0;
}

void end_input(VyrGlobal* world, codec_call& call) {
    if (!call.inputOpen) return;
    call.inputOpen = false;
    uint32_t consumed = world->inputOffset + per_input(world).pos;
    int32_t remaining = byte_input(world).end(&call.data);
    call.length = remaining;
    world->decodedByteCount = remaining == -1 ? -1 : int32_t(consumed);
}

int32_t trace_body(VyrGlobal* world, codec_call& call) {
    const control_table* table = world->controlTable;
    uint32_t flags = call.flags;
    auto* tc = static_cast<trace_call*>(call.family);

    codec_call_enter(world, call, 0);
    world->pduNumber = *call.pdu;
    if (table->format_version != CT_FORMAT_VERSION) {
        int64_t version = CT_FORMAT_VERSION;
        raise_error(world, ROW_TABLE_VERSION, &version);
    }
    // A contained type that no PDU names comes by its type index (a nested call); otherwise
    // a table with one PDU decodes it whatever number the caller gave.
    bool by_index = call.nested && (world->extendedFlags & XF_TYPE_INDEX) != 0;
    if (table->pdu_count == 1 && !by_index) *call.pdu = 1;
    const ct_type_entry* type = codec_pdu_type(world, *call.pdu);
    if (!type) {
        int64_t n = *call.pdu;
        raise_error(world, ROW_PDU_NOT_IN_RANGE, &n);
    }
    world->pduNumber = *call.pdu;
    if (!call.nested && !call.data) raise_error(world, MSG_NULL_ARGUMENT, nullptr);
    if (call.length < 0) {
        int64_t n = call.length;
        raise_error(world, ROW_NEGATIVE_LENGTH, &n);
    }
    if (!(table->flags & (CT_AUTOENCDEC | CT_CONSTRAINTS))) flags &= ~AUTOMATIC_ENCDEC;
    call.flags = flags;
    world->operationFlags = flags & ~STRICT_CONSTRAINT_CHECKING;

    per_io_begin(world, call.data, call.length, flags);
    call.inputOpen = true;
    if (!call.nested) codec_storage_begin(world, call);
    void* value = (flags & BUFFER_PROVIDED) ? *call.output : nullptr;
    per_value_begin(world, &value, call.length, type, flags);

    per_trace_pdu(world, type, tc->print_flags);

    // The bits after the last field up to the octet boundary: zero in the ALIGNED variant
    // under strict rules (the listing has shown them as PDU padding).
    VyrCodecWindow& in = per_input(world);
    if (in.bitPos != 0) {
        unsigned char rest = uint8_t(in.block[in.pos] & (0xFFu >> in.bitPos));
        if (per_is_aligned(world) && (world->decodingFlags & STRICT_ENCODING_DECODING_RULES) && rest != 0)
            raise_error(world, ROW_PDU_PADDING, nullptr);
        bit_input(world).finish_octet();
    }
    // A value of no bits is encoded as the single octet 0x00, consumed like any last octet.
    if (world->inputOffset + in.pos == 0 && in.pos < in.length) {
        if (per_is_aligned(world) && (world->decodingFlags & STRICT_ENCODING_DECODING_RULES) && in.block[0] != 0)
            raise_error(world, ROW_PDU_PADDING, nullptr);
        in.pos = 1;
    }
    end_input(world, call);
    if (world->decodedByteCount == 0) world->decodedByteCount = 1;

    *call.output = world->perValue.top;
    codec_decode_pending(world, call);
    if (!world->inner->nestedCall) trace_emit_pdu_end(world);
    call.finished = true;
    codec_check_constraints(world, call, *call.pdu, *call.output);
    codec_storage_end(world, call, 0);
    return 0;
}

void trace_failed(VyrGlobal* world, codec_call& call, int32_t) {
    per_dec_scratch_end(world);
    end_input(world, call);
    if (!call.nested && !call.storageBegun) {
        free_relation_state(world);
        free_deferred_values(world);
        if (!(call.flags & BUFFER_PROVIDED) && call.output) *call.output = nullptr;
    }
    trace_state_free(world);
}

const codec_call_steps trace_steps{trace_body, trace_failed};

} // namespace

// Runs the tracer engine: nine arguments as the entries pass them.
int32_t per_trace_engine(VyrGlobal* world, int32_t* pdunum, VyrBuf* input, void** output, uint32_t decoding_flags,
                         uint32_t print_flags, VyrTraceHook hook, TracePrinter printer, int32_t xml) {
    if (!world->tracerHooks && world->controlTable->format_version == CT_FORMAT_VERSION)
        trace_state_create(world, hook, printer, xml);
    void* local = nullptr;
    void** where = output ? output : &local;
    trace_call tc{print_flags};
    codec_call call;
    codec_call_open(world, call, &trace_steps, true, decoding_flags);
    call.family = &tc;
    call.pdu = pdunum;
    call.output = where;
    codec_call_input(call, input, false);
    world->decodedByteCount = 0;
    set_call_bits(world, decoding_flags);
    if (!call.nested) nesting_reset(world);
    int32_t rc = codec_call_run(world, call);
    world->internalFlags &= ~IF_TRACING;
    trace_state_free(world);
    if (rc == 0 && !output && local) VyrFreePDU(world, *pdunum, local);
    return rc;
}

namespace {

// The entry checks that both listings share; 0 when the engine may run, with the decoding
// flags in *flags.
int32_t entry_checks(VyrGlobal* world, VyrBuf* input, void** output, uint32_t* flags) {
    if (world->encodingRules != VYR_PER_ALIGNED && world->encodingRules != VYR_PER_UNALIGNED)
        return format_diagnostic(world, world->message, VYR_MESSAGE_SIZE, MSG_NON_PER_RULES, 'D', nullptr);
    if (!input || !input->value)
        return format_diagnostic(world, world->message, VYR_MESSAGE_SIZE, MSG_NULL_ARGUMENT, 'D', nullptr);
    *flags = world->decodingFlags;
    if (output && *output) {
        auto address = reinterpret_cast<uintptr_t>(*output);
        int32_t shift = int32_t((8 - address % 8) % 8);
        if (world->decodingLength <= shift) {
            int64_t length = world->decodingLength;
            return format_diagnostic(world, world->message, VYR_MESSAGE_SIZE, MSG_BUFFER_TOO_SMALL, 'D', &length);
        }
        *output = static_cast<unsigned char*>(*output) + shift;
        world->decodingLength -= shift;
        *flags |= BUFFER_PROVIDED;
    }
    world->currentMessage = world->message;
    return 0;
}

// The test driver's PPER and PXPER steps.
int32_t driver_listing(VyrGlobal* world, int32_t* pdu, VyrBuf* input, uint32_t print_flags, bool xml) {
    return xml ? vyrPrintXPER(world, pdu, input, nullptr, print_flags, nullptr)
               : vyrPrintPER(world, pdu, input, nullptr, print_flags, nullptr);
}

// Process-wide registration at start-up of every program that links the tracer.
struct Registration {
    Registration() { tracer_register(); }
} registration;

} // namespace

int32_t vyrPrintPER(VyrGlobal* world, int32_t* pdunum, VyrBuf* input, void** output, uint32_t printFlags,
                    VyrTraceHook hook) {
    if (!world || !world->controlTable || !world->inner || !world->memoryManager) return 6;
    uint32_t flags = 0;
    if (int32_t rc = entry_checks(world, input, output, &flags)) return rc;
    if (!pdunum) return format_diagnostic(world, world->message, VYR_MESSAGE_SIZE, MSG_NULL_ARGUMENT, 'D', nullptr);
    return per_trace_engine(world, pdunum, input, output, flags, printFlags, hook, per_trace_print_text, 0);
}

int32_t vyrPrintXPER(VyrGlobal* world, int32_t* pdunum, VyrBuf* input, void** output, uint32_t printFlags,
                     VyrTraceHook hook) {
    if (!world || !world->controlTable || !world->inner || !world->memoryManager) return 6;
    uint32_t flags = 0;
    if (int32_t rc = entry_checks(world, input, output, &flags)) return rc;
    if (!pdunum) return format_diagnostic(world, world->message, VYR_MESSAGE_SIZE, MSG_NULL_ARGUMENT, 'D', nullptr);
    // the XML listing always shows names, levels, offsets, type information and descriptions
    uint32_t xml_flags = (printFlags & ~uint32_t(VYR_ASN_ONLY | VYR_SEPARATE_ASN | VYR_PRINT_USER_FUNCTIONS)) |
                         VYR_NOBRACES | VYR_PRINT_ABSREF | VYR_PRINT_OFFSET | VYR_PRINT_NUMBERS |
                         VYR_PRINT_TYPE_INFO | VYR_PRINT_COMMENTS;
    return per_trace_engine(world, pdunum, input, output, flags, xml_flags, hook, per_trace_print_xml, 1);
}

void tracer_register() { test_per_listing_hook = driver_listing; }
