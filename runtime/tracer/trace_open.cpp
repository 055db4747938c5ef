// The open-type walker of the encoding-details tracer: an open type's contents are a complete
// encoding wrapped in a length determinant (X.691 11.2). When a component relation names the
// actual type (the decoder identifies open types only under AUTOMATIC_ENCDEC), the length and
// the trailing bits of the wrapped octets are lines of the enclosing value and the contents are
// walked as a value of the identified type inside a segment frame, so that no read leaves the
// wrapped octets. Otherwise the wrapped octets are read whole and listed undecoded.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/per/per_strings.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/relations.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/tracer/trace_ops.h"
#include "runtime/tracer/trace_walkers.h"
#include "runtime/values/value_representation.h"

namespace {

enum : int32_t {
    ROW_TOO_LONG = 11,
    ROW_OPEN_TYPE_PDU = 43,
    ROW_NULL_VALUE = 71,
    ROW_EMPTY_OPEN_TYPE = 82,
    ROW_CORRUPT_TABLE = 39,
};

// The layout of the open-type value; parts beyond the type's storage are a corrupt table.
open_type_layout checked_layout(VyrGlobal* world, const ct_type_entry* type) {
    open_type_layout l = open_type_layout_of(type);
    uint32_t end = l.pdu_width;
    end = std::max<uint32_t>(end, l.encoding_at + uint32_t(sizeof(VyrBuf)));
    end = std::max<uint32_t>(end, l.decoded_at + uint32_t(sizeof(void*)));
    if (l.pdu_width > 8 || end > type->c_size) raise_error(world, ROW_CORRUPT_TABLE, nullptr);
    return l;
}

// The PDU number that the component relation gives now, 0 when none: no relation, no object
// holds the key, or the key comes later (the open type is then left pending, as the decoder
// leaves it, with its error context kept for the later decode).
int32_t related_pdu(VyrGlobal* world, const ct_type_entry* type) {
    auto* frame = static_cast<relation_frame*>(world->relationFrames);
    relation_open_type* pending_before = frame ? frame->pending : nullptr;
    relation_open_type* info = relation_resolve_open_type(world, type, world->perValue.base, world->perValue.offset);
    if (!info) {
        if (frame && frame == world->relationFrames && frame->pending != pending_before) relation_save_context(world);
        return 0;
    }
    int32_t pdu = relation_find_info_object(world, info);
    relation_free_frame_items(world, info);
    return pdu;
}

const ct_type_entry* pdu_type(VyrGlobal* world, int32_t pdu) {
    const control_table* table = world->controlTable;
    uint32_t index = CT_NO_TYPE;
    if (pdu >= 1 && pdu <= table->pdu_count && table->pdu_table) index = table->pdu_table[pdu - 1];
    if (index == CT_NO_TYPE || index >= table->type_count) per_raise_number(world, ROW_OPEN_TYPE_PDU, pdu);
    return &table->type_table[index];
}

// The line that carries the length and the trailing bits: the enclosing value's record made a
// bits line (its runs and length cleared), or a bits line of its own at the open type's depth.
struct carrier_line {
    TraceRecord own{};
    TraceRecord* line = nullptr;
    explicit carrier_line(VyrGlobal* world, TraceRecord* record) {
        TraceRecord* parent = record->note ? record->note->parent : nullptr;
        if (parent) {
            line = parent;
        } else {
            own.depth = record->depth;
            line = &own;
        }
        take(world);
    }
    void take(VyrGlobal* world) {
        trace_record_free_runs(world, line);
        line->kind = TR_BITS;
        line->bit_length = 0;
    }
    void print(VyrGlobal* world) {
        trace_print_record(world, line);
        trace_record_free_runs(world, line);
    }
};

void walk_identified(VyrGlobal* world, const ct_type_entry* type, unsigned char* value, int32_t pdu) {
    TracerState* state = trace_state(world);
    TraceRecord* record = state->current;
    const ct_type_entry* actual = pdu_type(world, pdu);
    open_type_layout l = checked_layout(world, type);
    nested_pdu_frame named(world->contextChain, pdu);

    carrier_line carrier(world, record);
    state->spare_record = record;
    state->current = carrier.line;
    uint32_t length = 0;
    uint16_t flags = 0;
    per_trace_length(world, &length, 1, 0, &flags);
    if (carrier.line->run_count) carrier.line->runs[carrier.line->run_count - 1].run_kind = RUN_OPEN_TYPE_LENGTH;
    carrier.print(world);
    if (length == 0 && (flags & TRACE_LENGTH_COMPLETE)) raise_error(world, ROW_EMPTY_OPEN_TYPE, nullptr);

    frag_reader frame{};
    per_trace_segment_begin(world, &frame, length, flags);
    void* handle = nullptr;
    unsigned char* block = per_dec_get_block(world, nullptr, &handle, per_value_size(actual), true, true);
    if (l.pdu_width) store_int_sized(world, value, l.pdu_width, pdu, ROW_TOO_LONG);
    store_pointer(value + l.decoded_at, handle);

    state->current = record;
    state->spare_record = nullptr;
    if (state->print->type_info && record->note) trace_text_append(world, &record->note->type_info, " - identified as ");
    record->bit_offset = state->print->bit_position;
    VyrPerValueFields saved = world->perValue;
    world->perValue.base = block;
    world->perValue.offset = 0;
    try {
        per_trace_value(world, actual, record);
    } catch (...) {
        world->perValue = saved;
        throw;
    }
    world->perValue = saved;

    carrier.take(world);
    state->spare_record = record;
    state->current = carrier.line;
    per_trace_segment_end(world, length == 1 && (flags & TRACE_LENGTH_COMPLETE) ? 1 : 0);
    if (carrier.line->run_count) carrier.print(world);
    state->current = record;
    state->spare_record = nullptr;
}

} // namespace

void per_trace_open_type(VyrGlobal* world, const ct_type_entry* type) {
    TracerState* state = trace_state(world);
    TraceRecord* record = state->current;
    unsigned char* value = per_value_address(world);
    if (!value) raise_error(world, ROW_NULL_VALUE, nullptr);
    open_type_layout l = checked_layout(world, type);
    std::memset(value, 0, type->c_size);
    int32_t pdu = (world->operationFlags & AUTOMATIC_ENCDEC) ? related_pdu(world, type) : 0;
    if (pdu != 0) {
        walk_identified(world, type, value, pdu);
        return;
    }
    uint64_t total = 1;   // an empty open type is kept (unless strict or automatic)
    unsigned char* block = per_trace_open_contents(world, &total, false, nullptr);
    store_int_sized(world, value + l.encoding_at + offsetof(VyrBuf, length), 4, int64_t(total), MSG_MISENCODED);
    store_pointer(value + l.encoding_at + offsetof(VyrBuf, value), block);
    if (record && !record->value_text) {
        record->value_text = trace_hex_text(world, block, uint32_t(total));
        record->value_text_owned = 1;
        record->bits_per_group = 8;
        if (block) trace_defer_record(world, block, record);
    }
    trace_print_record(world, record);
}

void trace_open_type_contents(VyrGlobal* world, const unsigned char* encoding, const ct_type_entry* type) {
    TracerState* state = trace_state(world);
    TracePrintState* print = state->print;
    // the open type's record, kept when its octets were listed, takes the value at its offset
    TraceRecord* found = trace_deferred_find(world, encoding);
    if (found) {
        if (found->value_text_owned) per_trace_free(world, const_cast<char*>(found->value_text));
        found->value_text = nullptr;
        found->value_text_owned = 0;
        found->is_last = 1;
        found->depth = 0;
        print->bit_position = found->bit_offset;
        print->top_offset = found->bit_offset;
    }
    per_trace_window_start(world);
    try {
        per_trace_value(world, type, found);
    } catch (...) {
        per_trace_window_free(world);
        throw;
    }
    per_trace_window_free(world);
    state->current = nullptr;
}
