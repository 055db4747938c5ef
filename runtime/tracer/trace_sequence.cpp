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
    ROW_MANDATORY_ADDITION = 68,
    ROW_NULL_INPUT = 71,
    ROW_TOO_MANY_OPTIONALS = 130,
    ROW_TOO_MANY_ADDITIONS = 131,
    ROW_TOO_MANY_IN_GROUP = 132,
    ROW_REMOVED_FIELD = 137,
};
bool strict(const VyrGlobal* world) { return (world->decodingFlags & STRICT_ENCODING_DECODING_RULES) != 0; }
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

// The end (exclusive) of the extension item that starts at field i: a single addition, or
// the run of group members with equal extension marks.
uint32_t item_end(VyrGlobal* world, const ct_type_entry* type, uint32_t i) {
    const ct_field_entry* f = table_component(world, type, i + 1);
    if (!(f->field_flags & FF_GROUP_MEMBER)) return i + 1;
    uint16_t mark = f->field_flags & FF_AFTER_EXTENSION_MARKER;
    uint32_t j = i + 1;
    while (j < type->count && (table_component(world, type, j + 1)->field_flags & FF_AFTER_EXTENSION_MARKER) == mark)
        ++j;
    return j;
}

// Row 68 for the first absent mandatory addition in [from, to).
void check_mandatory_additions(VyrGlobal* world, const ct_type_entry* type, const unsigned char* value,
                               uint32_t from, uint32_t to) {
    for (uint32_t i = from; i < to; ++i) {
        const ct_field_entry* f = table_component(world, type, i + 1);
        if (!is_addition(f)) return;
        if (field_mandatory(f) && !component_present(type, f, value)) {
            name_component(world, i + 1, table_field_name(world, f));
            int64_t position = i + 1;
            raise_error(world, ROW_MANDATORY_ADDITION, &position);
        }
    }
}

// The walk of one component of an addition with `child` as its record.
void walk_addition_component(VyrGlobal* world, const ct_type_entry* type, uint32_t i, TraceRecord* parent,
                             TraceRecord* child, unsigned char* value, uint32_t* counter) {
    TracerState* state = trace_state(world);
    const ct_field_entry* f = table_component(world, type, i + 1);
    const char* name = table_field_name(world, f);
    name_component(world, i + 1, name);
    if (field_removed(f)) {
        int64_t position = i + 1;
        raise_error(world, ROW_REMOVED_FIELD, &position);
    }
    if (f->presence_bit >= 0) set_bit_sized(value, uint32_t(f->presence_bit), type->aux_word);
    child->bit_offset = state->print->bit_position;
    child->identifier = name;
    if (child->note) child->note->field = f;
    trace_record_free_runs(world, child);
    child->depth = parent->depth + 1;
    per_trace_record_names(world, child, parent, (*counter)++, 0);
    state->current = child;
    walk_component(world, type, i, f, child);
    trace_record_release_names(world, child);
    if (child->note) child->note->field = nullptr;
    child->kind = TR_FIELD;
}

} // namespace

// The bits of an extension bitmap: a normally small length (X.691 19.8).
uint32_t per_trace_preamble_size(VyrGlobal* world) {
    TracerState* state = trace_state(world);
    TraceRecord* record = state->current;
    int bit = per_trace_bit(world, 0, 0, RUN_PREAMBLE_SIZE_FLAG);
    bool xml = state->print->xml != 0;
    if (xml)
        per_trace_describe_text(world, record,
                                bit ? "<description>(preamble size is MORE than 64)</description>\n"
                                    : "<description>(preamble size is EQUAL or LESS than 64)</description>\n");
    else
        per_trace_describe_text(world, record, bit ? " (preamble size > 64)" : " (preamble size <= 64)");
    if (bit == 0) {
        uint32_t n = per_trace_small_bits(world, 6, RUN_EXTENSION_PREAMBLE_LENGTH) + 1;
        per_trace_describe_decoded(world, record, n);
        return n;
    }
    uint32_t n = 0;
    uint16_t flags = 0;
    per_trace_length(world, &n, 1, 0, &flags);
    if (!(flags & TRACE_LENGTH_COMPLETE)) {
        int64_t count = n;
        raise_error(world, ROW_TOO_MANY_ADDITIONS, &count);
    }
    return n;
}

uint32_t per_trace_extension_addition(VyrGlobal* world, const ct_type_entry* type, const ct_field_entry* field,
                                      uint32_t first, uint32_t end, uint32_t* counter) {
    TracerState* state = trace_state(world);
    TraceRecord* addition = state->current;
    TraceRecord* parent = addition->note ? addition->note->parent : nullptr;
    if (!parent) raise_error(world, 124, nullptr);
    uint8_t is_last = addition->is_last;
    unsigned char* value = per_value_address(world);
    trace_record_free_runs(world, parent);
    bool group = (field->field_flags & FF_GROUP_MEMBER) != 0;
    if (group) {
        parent->depth += 1;
        parent->kind = TR_GROUP_BEGIN;
        trace_print_record(world, parent);
    } else {
        trace_emit_kind(world, TR_ADDITION_BEGIN, 0);
    }
    // the wrapping length, on the parent's line of bits
    state->current = parent;
    parent->kind = TR_BITS;
    parent->bit_length = 0;
    uint32_t length = 0;
    uint16_t flags = 0;
    per_trace_length(world, &length, 1, 0, &flags);
    if (length == 0 && strict(world)) raise_error(world, MSG_MISENCODED, nullptr);
    parent->runs[parent->run_count - 1].run_kind = RUN_EXTENSION_LENGTH;
    trace_print_record(world, parent);
    trace_record_free_runs(world, parent);
    frag_reader frame;
    per_trace_segment_begin(world, &frame, length, flags);

    uint32_t walked = 1;
    if (group) {
        uint32_t last = first;
        uint32_t k = 0;
        for (uint32_t j = first; j < end; ++j, ++last)
            if (has_presence_bit(table_component(world, type, j + 1))) ++k;
        walked = last - first;
        if (k > MAX_MAP_BITS) {
            int64_t count = k;
            raise_error(world, ROW_TOO_MANY_IN_GROUP, &count);
        }
        presence_map map;
        if (k > 0) {
            per_trace_bits(world, map.bits, k, 0, 0, RUN_PREAMBLE);
            if (k % 8) shift_bits_left(map.bits, (k + 7) / 8, 8 - k % 8);
            if (TraceText* text = per_trace_run_text(world, parent)) {
                uint32_t b = 0;
                for (uint32_t j = first; j < end; ++j) {
                    const ct_field_entry* m = table_component(world, type, j + 1);
                    if (!has_presence_bit(m)) continue;
                    per_trace_describe_presence(world, parent, text, b, table_field_name(world, m), map.at(b));
                    ++b;
                }
            }
            trace_print_record(world, parent);
            trace_record_free_runs(world, parent);
        }
        uint32_t b = 0;
        for (uint32_t j = first; j < end; ++j) {
            const ct_field_entry* m = table_component(world, type, j + 1);
            addition->is_last = j + 1 == end ? is_last : 0;
            if (addition->note) addition->note->optional = has_presence_bit(m) ? 1 : 0;
            if (has_presence_bit(m) && !map.at(b++)) continue;
            walk_addition_component(world, type, j, parent, addition, value, counter);
        }
    } else {
        walk_addition_component(world, type, first, parent, addition, value, counter);
    }

    state->current = parent;
    parent->kind = TR_BITS;
    parent->bit_length = 0;
    if (!group) parent->depth += 1;
    per_trace_segment_end(world, length == 1 && (flags & TRACE_LENGTH_COMPLETE));
    trace_print_record(world, parent);
    trace_record_free_runs(world, parent);
    if (!group) parent->depth -= 1;
    if (group) {
        parent->kind = TR_GROUP_END;
        trace_print_record(world, parent);
        parent->depth -= 1;
    } else {
        trace_emit_kind(world, TR_ADDITION_END, 0);
    }
    parent->kind = TR_BITS;
    state->current = addition;
    return walked;
}

namespace {

// Reads one unknown extension into the holder: its record is a child of the SET or SEQUENCE,
// the last one with `is_last`.
struct keep_reader {
    TraceRecord* child;
    TraceTypeNote* note;
    TraceRecord* parent;
    uint32_t counter;
    uint32_t remaining;
};
unsigned char* read_kept(VyrGlobal* world, uint64_t* length, void* context) {
    auto* r = static_cast<keep_reader*>(context);
    trace_record_init(world, r->child, r->parent, r->note);
    r->child->is_last = --r->remaining == 0 ? 1 : 0;
    trace_state(world)->current = r->child;
    *length = 0;
    return per_trace_open_contents(world, length, true, &r->counter);
}

// The extension bitmap and the additions of a SET or SEQUENCE whose extension bit is set.
void walk_extensions(VyrGlobal* world, const ct_type_entry* type, TraceRecord* record, unsigned char* value,
                     uint32_t holder, uint32_t counter) {
    TracerState* state = trace_state(world);
    state->current = record;
    uint32_t n = per_trace_preamble_size(world);
    if (n == 0 && strict(world)) raise_error(world, MSG_MISENCODED, nullptr);
    if (n > MAX_MAP_BITS) {
        int64_t count = n;
        raise_error(world, ROW_TOO_MANY_ADDITIONS, &count);
    }
    presence_map map;
    per_trace_bits(world, map.bits, n, 0, 1, RUN_EXTENSION_PREAMBLE);
    if (n % 8) shift_bits_left(map.bits, n / 8 + 1, 8 - n % 8);
    if (TraceText* text = per_trace_run_text(world, record)) {
        bool xml = state->print->xml != 0;
        uint32_t bit = 0;
        for (uint32_t i = 0; i < type->count && bit < n;) {
            const ct_field_entry* f = table_component(world, type, i + 1);
            if (!is_addition(f) || i == holder) {
                ++i;
                continue;
            }
            uint32_t end = item_end(world, type, i);
            bool on = map.at(bit);
            if (xml) {
                trace_text_append(world, text, "<description>bit #");
            } else {
                trace_text_append(world, text, "\n");
                trace_text_indent(world, text, record);
                trace_text_append(world, text, "--bit #");
            }
            trace_text_number(world, text, bit, false);
            trace_text_append(world, text, on ? " = 1: " : " = 0: ");
            if (!(f->field_flags & FF_GROUP_MEMBER)) {
                trace_text_append(world, text, "extension '");
                trace_text_append(world, text, table_field_name(world, f));
                trace_text_append(world, text, "' is");
            } else {
                trace_text_append(world, text, "version brackets that contain:");
                record->depth += 2;
                for (uint32_t j = i; j < end; ++j) {
                    if (xml) {
                        if (j > i) trace_text_append(world, text, j + 1 < end ? "," : " and");
                        trace_text_append(world, text, " ");
                    } else {
                        trace_text_append(world, text, "\n");
                        trace_text_indent(world, text, record);
                        trace_text_append(world, text, "--");
                    }
                    trace_text_append(world, text, "'");
                    trace_text_append(world, text, table_field_name(world, table_component(world, type, j + 1)));
                    trace_text_append(world, text, "'");
                }
                if (xml) {
                    trace_text_append(world, text, " ");
                    record->depth -= 2;
                } else {
                    record->depth -= 1;
                    trace_text_append(world, text, "\n");
                    trace_text_indent(world, text, record);
                    trace_text_append(world, text, "--");
                    record->depth -= 1;
                }
                trace_text_append(world, text, "are");
            }
            trace_text_append(world, text, on ? " present" : " absent");
            if (xml) trace_text_append(world, text, "</description>\n");
            ++bit;
            i = end;
        }
    }
    trace_emit_kind(world, TR_EXTENSIONS_BEGIN, 0);
    trace_print_record(world, record);
    record->run_count = 0;
    record->kind = TR_BITS;
    uint32_t remaining = 0;
    for (uint32_t b = 0; b < n; ++b)
        if (map.at(b)) ++remaining;
    if (remaining == 0 && strict(world)) raise_error(world, MSG_MISENCODED, nullptr);

    TraceRecord child{};
    TraceTypeNote note{};
    uint32_t b = 0;
    uint32_t absent_mandatory = UINT32_MAX;
    uint32_t i = 0;
    while (i < type->count && !is_addition(table_component(world, type, i + 1))) ++i;
    while (i < type->count && i != holder && b < n && is_addition(table_component(world, type, i + 1))) {
        uint32_t end = item_end(world, type, i);
        if (!map.at(b++)) {
            for (uint32_t j = i; j < end && absent_mandatory == UINT32_MAX; ++j)
                if (field_mandatory(table_component(world, type, j + 1))) absent_mandatory = j;
            i = end;
            continue;
        }
        if (absent_mandatory < i) check_mandatory_additions(world, type, value, absent_mandatory, i);
        --remaining;
        trace_record_init(world, &child, record, &note);
        child.is_last = remaining == 0 ? 1 : 0;
        child.type_name = nullptr;
        child.bit_length = 0;
        state->current = &child;
        per_trace_extension_addition(world, type, table_component(world, type, i + 1), i, end, &counter);
        state->current = record;
        i = end;
    }
    if (record->kind == TR_BITS && record->run_count) {
        trace_print_record(world, record);
        record->run_count = 0;
    }
    for (; b < n; ++b) {
        if (!map.at(b)) continue;
        if (absent_mandatory != UINT32_MAX) check_mandatory_additions(world, type, value, absent_mandatory, type->count);
        if (holder != UINT32_MAX) {
            // Kept in the holder of a relay-safe table for relaying, each one listed.
            trace_record_init(world, &child, record, &note);
            child.type_name = nullptr;
            child.bit_length = 0;
            state->current = &child;
            keep_reader reader{&child, &note, record, counter, remaining};
            per_keep_unknown_extensions(world, type, holder, value, map.bits, n, b, read_kept, &reader);
            trace_record_free_runs(world, &child);
            state->current = record;
            record->kind = TR_BITS;
            break;
        }
        --remaining;
        trace_record_init(world, &child, record, &note);
        child.is_last = remaining == 0 ? 1 : 0;
        child.type_name = nullptr;
        child.bit_length = 0;
        state->current = &child;
        per_trace_unknown_extensions(world, 1, &counter);
        trace_record_free_runs(world, &child);
        state->current = record;
        record->kind = TR_BITS;
    }
    trace_emit_kind(world, TR_EXTENSIONS_END, 0);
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
    if (ext) walk_extensions(world, type, record, value, holder, counter);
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
