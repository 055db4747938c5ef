// The CHOICE walker of the encoding-details tracer: the extension bit, the choice index (a
// constrained whole number in the root, a normally small number among the extensions), the
// chosen alternative as a child record (an extension alternative inside its length-wrapped
// contents), and the record that closes the CHOICE; and the listing of unknown extensions,
// whose octets are skipped and shown in hexadecimal.
#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/table_access.h"
#include "runtime/tracer/trace_ops.h"

namespace {

enum : int32_t {
    ROW_CHOICE_SELECTOR = 7,
    ROW_NULL_INPUT = 71,
    ROW_SIZE_TOO_LONG = 99,
    ROW_REMOVED_FIELD = 137,
    ROW_FRAGMENT_GROUPING = 255,
    ROW_EMPTY_OPEN_TYPE = 82,
};

bool strict(const VyrGlobal* world) { return (world->decodingFlags & STRICT_ENCODING_DECODING_RULES) != 0; }

const char* unknown_label(const VyrGlobal* world) {
    return trace_state(world)->print->xml ? "[unknown extension]" : "--<unknown extension>";
}

void describe_index(VyrGlobal* world, TraceRecord* record, uint64_t index) {
    TraceText* text = per_trace_run_text(world, record);
    if (!text) return;
    bool xml = trace_state(world)->print->xml != 0;
    trace_text_append(world, text, xml ? "<description>(index = " : " (index = ");
    trace_text_number(world, text, index, false);
    trace_text_append(world, text, xml ? ")</description>\n" : ")");
}

[[noreturn]] void raise_number(VyrGlobal* world, int32_t row, int64_t n) { raise_error(world, row, &n); }

// The hexadecimal text of the octets of a run, assembled across octet boundaries when the run
// does not start on one.
char* run_hex_text(VyrGlobal* world, const TraceBitRun* run) {
    if (!run || !run->first_octet) return trace_hex_text(world, nullptr, 0);
    uint32_t n = run->bit_count / 8;
    uint32_t shown = world->chopLength ? std::min<uint32_t>(n, uint32_t(world->chopLength / 2) + 1) : n;
    std::vector<unsigned char> octets(shown);
    for (uint32_t i = 0; i < shown; ++i) {
        const unsigned char* at = run->first_octet + i;
        octets[i] = run->first_bit ? uint8_t((at[0] << run->first_bit) | (at[1] >> (8 - run->first_bit))) : at[0];
    }
    // the text is cut as a text of all n octets would be
    char* text = trace_hex_text(world, octets.data(), shown);
    if (shown < n && !std::strstr(text, " ...'H")) {
        size_t length = std::strlen(text);
        char* longer = static_cast<char*>(per_trace_alloc(world, uint32_t(length + 5)));
        std::memcpy(longer, text, length - 2);
        std::memcpy(longer + length - 2, " ...'H", 7);
        per_trace_free(world, text);
        text = longer;
    }
    return text;
}

} // namespace

unsigned char* per_trace_open_contents(VyrGlobal* world, uint64_t* length, bool listed, uint32_t* position);

namespace {
// The reader that keeps an unknown extension in a holder: the octets listed as an unknown
// extension, numbered from `position`.
struct open_reader {
    uint32_t position;
};
unsigned char* read_open(VyrGlobal* world, uint64_t* length, void* context) {
    return per_trace_open_contents(world, length, true, &static_cast<open_reader*>(context)->position);
}
} // namespace

void per_trace_unknown_extensions(VyrGlobal* world, uint32_t count, uint32_t* position) {
    TracerState* state = trace_state(world);
    TraceRecord* record = state->current;
    trace_emit_kind(world, TR_ADDITION_BEGIN, 0);
    TraceRecord* parent = record->note ? record->note->parent : nullptr;
    record->identifier = unknown_label(world);
    record->kind = TR_FIELD;
    trace_record_free_runs(world, record);
    per_trace_record_names(world, record, parent, (*position)++, 0);
    bool nonzero = false;
    for (uint32_t e = 0; e < count; ++e) {
        uint32_t units = 0;
        bool first = true;
        for (;;) {
            uint32_t length = 0;
            uint16_t flags = 0;
            per_trace_length(world, &length, 1, 0, &flags);
            record->runs[record->run_count - 1].run_kind = RUN_EXTENSION_LENGTH;
            if (strict(world)) {
                if (length == 0 && !nonzero) raise_error(world, MSG_MISENCODED, nullptr);
                if (!first && !(flags & TRACE_LENGTH_COMPLETE) && units < PER_FRAGMENT_MAX_STEPS * PER_FRAGMENT_UNIT)
                    raise_error(world, ROW_FRAGMENT_GROUPING, nullptr);
            }
            nonzero = nonzero || length != 0;
            first = false;
            units = length;
            uint32_t contents = record->run_count;
            per_trace_skip_octets(world, length);
            if (record->run_count > contents) record->runs[contents].run_kind = RUN_CONTENTS;
            const TraceBitRun* run = record->run_count > contents ? &record->runs[contents] : nullptr;
            if (record->value_text_owned) per_trace_free(world, const_cast<char*>(record->value_text));
            record->value_text = nullptr;
            record->value_text = run_hex_text(world, run);
            record->value_text_owned = 1;
            record->bits_per_group = 8;
            trace_print_record(world, record);
            trace_record_free_runs(world, record);
            if (flags & TRACE_LENGTH_COMPLETE) break;
        }
    }
    trace_record_release_names(world, record);
    trace_emit_kind(world, TR_ADDITION_END, 0);
}

unsigned char* per_trace_open_contents(VyrGlobal* world, uint64_t* length, bool listed, uint32_t* position) {
    TracerState* state = trace_state(world);
    TraceRecord* record = state->current;
    TraceTypeNote note{};
    if (listed && record) {
        TraceRecord* parent = record->note ? record->note->parent : nullptr;
        trace_record_init(world, record, parent, &note);
        record->identifier = unknown_label(world);
        per_trace_record_names(world, record, parent, (*position)++, 0);
    }
    // the pieces are read first: no block is taken ahead of the input
    std::vector<unsigned char> octets;
    uint32_t previous = 0;
    bool first = true;
    for (;;) {
        uint32_t count = 0;
        uint16_t flags = 0;
        per_trace_length(world, &count, 1, 0, &flags);
        if (listed && record && record->run_count) record->runs[record->run_count - 1].run_kind = RUN_EXTENSION_LENGTH;
        bool fragment = !(flags & TRACE_LENGTH_COMPLETE);
        if (!first && fragment && previous < PER_FRAGMENT_MAX_STEPS * PER_FRAGMENT_UNIT && strict(world))
            raise_error(world, ROW_FRAGMENT_GROUPING, nullptr);
        if (octets.size() + count > INT32_MAX) raise_error(world, MSG_MISENCODED, nullptr);
        size_t at = octets.size();
        octets.resize(at + count);
        per_trace_octets(world, octets.data() + at, count, 1, 1, RUN_CONTENTS);
        if (!fragment) break;
        previous = count;
        first = false;
    }
    unsigned char* block = nullptr;
    if (octets.empty()) {
        if (*length == 0) raise_error(world, MSG_MISENCODED, nullptr);
        if (strict(world) || (world->decodingFlags & AUTOMATIC_ENCDEC)) raise_error(world, ROW_EMPTY_OPEN_TYPE, nullptr);
    } else {
        block = per_dec_get_block(world, nullptr, nullptr, uint32_t(octets.size()), true, true);
        if (block) std::memcpy(block, octets.data(), octets.size());
    }
    if (listed && record) {
        trace_emit_kind(world, TR_ADDITION_BEGIN, 0);
        const TraceBitRun* run = nullptr;
        for (uint32_t i = 0; i < record->run_count && !run; ++i)
            if (record->runs[i].run_kind == RUN_CONTENTS) run = &record->runs[i];
        if (record->value_text_owned) per_trace_free(world, const_cast<char*>(record->value_text));
        record->value_text = run_hex_text(world, run);
        record->value_text_owned = 1;
        record->bits_per_group = 8;
        trace_print_record(world, record);
        trace_record_free_runs(world, record);
        trace_record_release_names(world, record);
        record->note = nullptr;
        trace_emit_kind(world, TR_ADDITION_END, 0);
    }
    *length = octets.size();
    return block;
}

void per_trace_choice(VyrGlobal* world, const ct_type_entry* type) {
    TracerState* state = trace_state(world);
    TraceRecord* record = state->current;
    unsigned char* value = per_value_address(world);
    if (!value) raise_error(world, ROW_NULL_INPUT, nullptr);
    TraceRecord closing{};
    closing.is_last = record->is_last;
    closing.type_name = record->type_name;
    closing.identifier = record->identifier;
    closing.full_name = record->full_name;
    closing.parent_full_name = record->parent_full_name;
    closing.level_number = record->level_number;
    closing.parent_level_number = record->parent_level_number;
    closing.depth = record->depth;
    closing.note = record->note;
    closing.kind = TR_CHOICE_END;
    record->kind = TR_CHOICE_BEGIN;
    bool framed = per_relation_frame_begin(world, type);

    uint32_t known = 0;
    uint32_t n_root = per_choice_alternatives(world, type, &known);
    uint32_t n_ext = known - n_root;
    bool extensible = structure_extensible(type);
    int ext = extensible ? per_trace_bit(world, 0, 0, RUN_EXTENSION_FLAG) : 0;
    uint64_t number = 0;
    if (!ext) {
        uint32_t range = extensible ? n_root : type->count;
        if (range == 0) raise_number(world, ROW_CHOICE_SELECTOR, 0);
        uint64_t index = 0;
        if (per_trace_constrained_whole(world, &index, range, 0, 2)) {
            record->runs[record->run_count - 1].run_kind = RUN_CHOICE_INDEX;
            describe_index(world, record, index);
        }
        number = index + 1;
        if (number > range) raise_number(world, ROW_CHOICE_SELECTOR, int64_t(number));
    } else {
        uint64_t index = 0;
        per_trace_small_whole(world, &index, 0);
        describe_index(world, record, index);
        if (index >= n_ext) {
            if (known < type->count) {
                // An alternative of a later version, kept in the holder for relaying, and listed.
                uint64_t shown = index;
                trace_set_value_text(world, record, TV_UNSIGNED, 8, &shown, type);
                trace_print_record(world, record);
                TraceRecord child{};
                TraceTypeNote note{};
                trace_record_init(world, &child, record, &note);
                child.is_last = record->is_last;
                state->current = &child;
                open_reader reader{1};
                per_keep_unknown_alternative(world, type, known, index, value, read_open, &reader);
                trace_record_free_runs(world, &child);
                state->current = record;
                trace_print_record(world, &closing);
                if (framed) per_relation_frame_end(world, type);
                return;
            }
            // An alternative of a later version: listed and skipped, no alternative stays.
            uint64_t shown = index;
            trace_set_value_text(world, record, TV_UNSIGNED, 8, &shown, type);
            trace_print_record(world, record);
            TraceRecord child{};
            TraceTypeNote note{};
            trace_record_init(world, &child, record, &note);
            child.is_last = record->is_last;
            state->current = &child;
            uint32_t position = 1;
            per_trace_unknown_extensions(world, 1, &position);
            state->current = record;
            store_uint_sized(world, value, type->aux_word, 0, ROW_SIZE_TOO_LONG);
            trace_print_record(world, &closing);
            if (framed) per_relation_frame_end(world, type);
            return;
        }
        number = index + n_root + 1;
    }
    if (number < 1 || number > known) raise_number(world, ROW_CHOICE_SELECTOR, int64_t(number));
    if (!record->value_text) trace_set_value_text(world, record, TV_UNSIGNED, 8, &number, type);
    trace_print_record(world, record);
    store_uint_sized(world, value, type->aux_word, number, ROW_SIZE_TOO_LONG);

    const ct_field_entry* f = table_component(world, type, uint32_t(number));
    const char* name = table_field_name(world, f);
    if (error_context_node* node = world->contextChain) {
        node->number = intptr_t(number);
        node->name = name;
    }
    if (field_removed(f)) raise_number(world, ROW_REMOVED_FIELD, int64_t(number));
    TraceRecord child{};
    TraceTypeNote note{};
    trace_record_init(world, &child, record, &note);
    child.identifier = name;
    note.field = f;
    child.is_last = record->is_last;
    uint32_t saved = world->perValue.offset;
    world->perValue.offset = saved + type->optional_count;
    if (!ext) {
        per_trace_record_names(world, &child, record, 1, 0);
        state->current = &child;
        per_trace_value(world, table_field_type(world, f), &child);
    } else {
        // The alternative's length-wrapped contents: the length on a line of its own, then the
        // alternative read inside them.
        TraceRecord length_line{};
        length_line.kind = TR_BITS;
        length_line.depth = child.depth;
        length_line.bits_per_group = 8;
        state->current = &length_line;
        uint32_t length = 0;
        uint16_t flags = 0;
        per_trace_length(world, &length, 1, 0, &flags);
        length_line.runs[length_line.run_count - 1].run_kind = RUN_EXTENSION_LENGTH;
        if (length == 0 && strict(world)) raise_error(world, MSG_MISENCODED, nullptr);
        trace_print_record(world, &length_line);
        trace_record_free_runs(world, &length_line);
        frag_reader frame;
        per_trace_segment_begin(world, &frame, length, flags);
        per_trace_record_names(world, &child, record, 1, 0);
        state->current = &child;
        per_trace_value(world, table_field_type(world, f), &child);
        // the alternative is done: its names go now, so that a failure at the end of the
        // contents (the trailing-bits line is then the current record) leaves none behind
        trace_record_release_names(world, &child);
        // the trailing bits of the contents are a line of their own
        length_line = TraceRecord{};
        length_line.kind = TR_BITS;
        length_line.depth = child.depth;
        length_line.bits_per_group = 8;
        state->current = &length_line;
        per_trace_segment_end(world, length == 1 && (flags & TRACE_LENGTH_COMPLETE));
        trace_print_record(world, &length_line);
        trace_record_free_runs(world, &length_line);
    }
    trace_record_release_names(world, &child);
    trace_record_free_runs(world, &child);
    per_relation_key(world, type, uint32_t(number - 1));
    world->perValue.offset = saved;
    state->current = record;
    trace_print_record(world, &closing);
    if (framed) per_relation_frame_end(world, type);
}
