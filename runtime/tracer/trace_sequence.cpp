// The SET and SEQUENCE walker of the encoding-details tracer (also EMBEDDED PDV and CHARACTER
// STRING): the extension bit, the presence bit-map of the root's OPTIONAL and DEFAULT
// components with a description of each bit, and every root component as a child record,
// building the value as the PER decoder does (presence bits, DEFAULT values, relation keys).
#include <cstring>

#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/table_access.h"
#include "runtime/tracer/trace_ops.h"

namespace {

enum : int32_t {
    ROW_NULL_INPUT = 71,
    ROW_TOO_MANY_OPTIONALS = 130,
    ROW_REMOVED_FIELD = 137,
};
constexpr uint32_t MAX_MAP_BITS = 800;

bool is_addition(const ct_field_entry* f) { return (f->field_flags & FF_AFTER_EXTENSION_MARKER) != 0; }
bool has_presence_bit(const ct_field_entry* f) { return (f->field_flags & (FF_OPTIONAL | FF_DEFAULT)) != 0; }

struct presence_map {
    unsigned char bits[MAX_MAP_BITS / 8] = {};
    bool at(uint32_t i) const { return (bits[i / 8] & (0x80 >> (i % 8))) != 0; }
};

// Names the component in the error context.
void name_component(VyrGlobal* world, uint32_t number, const char* name) {
    if (error_context_node* node = world->contextChain) {
        node->number = intptr_t(number);
        node->name = name;
    }
}

// Walks one component at its offset with `child` as its record.
void walk_component(VyrGlobal* world, const ct_type_entry* type, uint32_t i, const ct_field_entry* f,
                    TraceRecord* child) {
    uint32_t saved = world->perValue.offset;
    world->perValue.offset = saved + f->offset;
    per_trace_value(world, table_field_type(world, f), child);
    per_relation_key(world, type, i);
    world->perValue.offset = saved;
}

} // namespace

void per_trace_sequence(VyrGlobal* world, const ct_type_entry* type) {
    TracerState* state = trace_state(world);
    TraceRecord* record = state->current;
    unsigned char* value = per_value_address(world);
    if (!value) raise_error(world, ROW_NULL_INPUT, nullptr);
    record->kind = TR_CONSTRUCTED_BEGIN;
    uint8_t is_last = record->is_last;
    bool framed = per_relation_frame_begin(world, type);

    // The identification that a constraint fixes takes no bits: the encoding is the data
    // value's alone.
    if (per_fixed_identification(type) && type->count > 0) {
        per_fixed_identification_fill(world, type, value);
        trace_print_record(world, record);
        record->kind = TR_BITS;
        TraceRecord child{};
        TraceTypeNote note{};
        trace_record_init(world, &child, record, &note);
        const ct_field_entry* f = table_component(world, type, type->count);
        child.identifier = table_field_name(world, f);
        note.field = f;
        child.is_last = 1;
        per_trace_record_names(world, &child, record, 1, 0);
        name_component(world, type->count, child.identifier);
        state->current = &child;
        walk_component(world, type, type->count - 1, f, &child);
        trace_record_release_names(world, &child);
        state->current = record;
        if (framed) per_relation_frame_end(world, type);
        record->kind = TR_CONSTRUCTED_END;
        record->is_last = is_last;
        trace_print_record(world, record);
        return;
    }

    bool extensible = structure_extensible(type);
    int ext = extensible ? per_trace_bit(world, 0, 0, RUN_EXTENSION_FLAG) : 0;
    uint32_t holder = per_unknown_holder(world, type);
    uint32_t descriptor = per_left_out_descriptor(world, type);
    auto in_root = [&](uint32_t i, const ct_field_entry* f) { return !is_addition(f) && i != holder && i != descriptor; };

    uint32_t r = 0;
    for (uint32_t i = 0; i < type->count; ++i) {
        const ct_field_entry* f = table_component(world, type, i + 1);
        if (in_root(i, f) && has_presence_bit(f)) ++r;
    }
    if (r > MAX_MAP_BITS) {
        int64_t count = r;
        raise_error(world, ROW_TOO_MANY_OPTIONALS, &count);
    }
    presence_map root;
    if (r > 0) {
        per_trace_bits(world, root.bits, r, 0, 0, RUN_PREAMBLE);
        if (r % 8) shift_bits_left(root.bits, (r + 7) / 8, 8 - r % 8);
    }
    if (TraceText* text = r > 0 ? per_trace_run_text(world, record) : nullptr) {
        uint32_t j = 0;
        for (uint32_t i = 0; i < type->count; ++i) {
            const ct_field_entry* f = table_component(world, type, i + 1);
            if (!in_root(i, f) || !has_presence_bit(f)) continue;
            per_trace_describe_presence(world, record, text, j, table_field_name(world, f), root.at(j));
            ++j;
        }
    }
    trace_print_record(world, record);
    record->run_count = 0;
    record->kind = TR_BITS;
    record->bit_length = 0;

    // Whether a component after field i is encoded.
    auto later_held = [&](uint32_t i, uint32_t bit) {
        for (uint32_t k = i + 1; k < type->count; ++k) {
            const ct_field_entry* f = table_component(world, type, k + 1);
            if (!in_root(k, f)) continue;
            if (!has_presence_bit(f)) return true;
            if (root.at(bit++)) return true;
        }
        return false;
    };

    TraceRecord child{};
    TraceTypeNote note{};
    uint32_t bit = 0;
    uint32_t counter = 1;
    for (uint32_t i = 0; i < type->count; ++i) {
        const ct_field_entry* f = table_component(world, type, i + 1);
        if (!in_root(i, f)) continue;
        bool optional = has_presence_bit(f);
        if (optional && !root.at(bit++)) continue;
        trace_record_init(world, &child, record, &note);
        child.identifier = table_field_name(world, f);
        note.field = f;
        child.is_last = later_held(i, bit) ? 0 : (ext ? 0 : 1);
        child.bit_length = 0;
        per_trace_record_names(world, &child, record, counter, 0);
        name_component(world, i + 1, child.identifier);
        if (optional) {
            if (field_removed(f)) {
                int64_t position = i + 1;
                raise_error(world, ROW_REMOVED_FIELD, &position);
            }
            if (f->presence_bit >= 0) set_bit_sized(value, uint32_t(f->presence_bit), type->aux_word);
            note.optional = 1;
        }
        state->current = &child;
        walk_component(world, type, i, f, &child);
        ++counter;
        trace_record_release_names(world, &child);
        state->current = record;
    }
    if (ext) {
        // PENDING: per_trace_preamble_size and per_trace_extension_addition, the walkers of
        // extension additions and unknown extensions, replace this refusal.
        raise_error(world, MSG_NOT_IMPLEMENTED, nullptr);
    }
    fill_default_values(world, type, value, 0);
    if (record->kind == TR_BITS && record->run_count) {
        trace_print_record(world, record);
        record->run_count = 0;
    }
    if (framed) per_relation_frame_end(world, type);
    record->kind = TR_CONSTRUCTED_END;
    record->is_last = is_last;
    trace_print_record(world, record);
}
