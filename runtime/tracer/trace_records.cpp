// Traced-field records: the growable texts, the bit runs that the readers append to the
// current record, the standalone records that belong to no field (padding, trailing bits,
// PDU begin and end, total length), the hand-over of a record to the printer (a copy that
// takes the runs, prepared, shown to the hook, printed and freed) and the deferred list of
// open-type records.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/tracer/trace_ops.h"

namespace {

constexpr uint32_t TEXT_STEP = 50;

// The run-kind names; an empty row prints as an empty name.
const char* const RUN_KIND_NAMES[RUN_KIND_ROWS] = {
    /*  0 */ "contents",
    /*  1 */ "length",
    /*  2 */ "padding",
    /*  3 */ "",
    /*  4 */ "extension length",
    /*  5 */ "extension range",
    /*  6 */ "choice index",
    /*  7 */ "",
    /*  8 */ "PDU padding",
    /*  9 */ "type of real number encoding",
    /* 10 */ "exponent length",
    /* 11 */ "exponent",
    /* 12 */ "mantissa",
    /* 13 */ "unknown extension (skipped)",
    /* 14 */ "length type bit",
    /* 15 */ "extension flag",
    /* 16 */ "extension preamble length",
    /* 17 */ "extension preamble",
    /* 18 */ "preamble",
    /* 19 */ "trailing bits",
    /* 20 */ "", "", "", "", "", "", "",
    /* 27 */ "extension preamble size flag",
    /* 28 */ "extension preamble length",
    /* 29 */ "choice index size flag",
    /* 30 */ "choice index length",
    /* 31 */ "open type length",
    /* 32 */ "", "", "", "", "", "", "", "", "",
};

// The static level number of a top record.
bool static_level(const char* text);

} // namespace

extern const char TRACE_TOP_LEVEL[];
const char TRACE_TOP_LEVEL[] = "1";

namespace {
bool static_level(const char* text) { return text == TRACE_TOP_LEVEL; }
} // namespace

const char* trace_run_kind_name(uint32_t kind) { return kind < RUN_KIND_ROWS ? RUN_KIND_NAMES[kind] : nullptr; }

void* per_trace_alloc(VyrGlobal* world, uint32_t size) {
    void* block = vyrGetMemory(world, size == 0 ? 1 : size);
    if (!block) {
        int64_t requested = size;
        raise_error(world, MSG_OUT_OF_MEMORY, &requested);
    }
    return block;
}

void per_trace_free(VyrGlobal* world, void* block) {
    if (block) vyrFreeMemory(world, block);
}

// ---- Texts ------------------------------------------------------------------------------------

void trace_text_append(VyrGlobal* world, TraceText* text, const char* s) {
    if (!text || !s) return;
    size_t old = text->text ? std::strlen(text->text) : 0;
    size_t add = std::strlen(s);
    size_t need = old + add + 1;
    if (!text->text || need > text->size) {
        uint32_t room = uint32_t((need + TEXT_STEP - 1) / TEXT_STEP * TEXT_STEP);
        char* bigger = static_cast<char*>(per_trace_alloc(world, room));
        if (old) std::memcpy(bigger, text->text, old);
        bigger[old] = '\0';
        per_trace_free(world, text->text);
        text->text = bigger;
        text->size = room;
    }
    std::memcpy(text->text + old, s, add + 1);
}

void trace_text_indent(VyrGlobal* world, TraceText* text, const TraceRecord* record) {
    int32_t depth = record ? std::max(record->depth, 0) : 0;
    for (int32_t i = 0; i < 2 * depth + 4; ++i) trace_text_append(world, text, " ");
}

void trace_text_number(VyrGlobal* world, TraceText* text, uint64_t v, bool is_signed) {
    char digits[24];
    if (is_signed)
        std::snprintf(digits, sizeof digits, "%" PRId64, int64_t(v));
    else
        std::snprintf(digits, sizeof digits, "%" PRIu64, v);
    trace_text_append(world, text, digits);
}

void trace_text_free(VyrGlobal* world, TraceText* text) {
    if (!text) return;
    per_trace_free(world, text->text);
    text->text = nullptr;
    text->size = 0;
}

// ---- Bit runs ---------------------------------------------------------------------------------

void trace_add_bits(VyrGlobal* world, TraceRecord* record, uint64_t count, uint8_t run_kind) {
    TracerState* state = trace_state(world);
    if (!record || !state || !state->window) return;
    TraceInputWindow* w = state->window;
    TracePrintState* print = state->print;
    record->bit_length += uint32_t(count);
    uint32_t shown = uint32_t(std::min<uint64_t>(count, w->bits_uncovered));
    if (record->run_count == 0) record->bit_offset = print->bit_position;
    print->bit_position += uint32_t(count);
    TraceBitRun* last = record->run_count ? &record->runs[record->run_count - 1] : nullptr;
    if (last && last->run_kind == run_kind) {
        last->bit_count += shown;
    } else {
        if (record->run_count % 2 == 0) {
            auto* bigger = static_cast<TraceBitRun*>(per_trace_alloc(world, (record->run_count + 2) * sizeof(TraceBitRun)));
            if (record->run_count) std::memcpy(bigger, record->runs, record->run_count * sizeof(TraceBitRun));
            std::memset(bigger + record->run_count, 0, 2 * sizeof(TraceBitRun));
            per_trace_free(world, record->runs);
            record->runs = bigger;
        }
        TraceBitRun& run = record->runs[record->run_count++];
        uint32_t covered = 8 * w->length - w->bits_uncovered;
        run.run_kind = run_kind;
        run.bit_count = shown;
        run.description = nullptr;
        run.first_octet = w->octets + covered / 8;
        run.first_bit = uint8_t(covered % 8);
    }
    if (TraceRecord* aggregate = state->aggregate; aggregate && aggregate->run_count) {
        if (!aggregate->runs[0].first_octet) aggregate->runs[0].first_octet = record->runs[record->run_count - 1].first_octet;
        aggregate->runs[0].bit_count += shown;
    }
    w->bits_uncovered -= shown;
}

void trace_emit_bits(VyrGlobal* world, uint64_t count, uint8_t run_kind) {
    TraceRecord record{};
    record.kind = TR_BITS;
    record.bits_per_group = 8;
    trace_add_bits(world, &record, count, run_kind);
    trace_print_record(world, &record);
    trace_record_free_runs(world, &record);
}

void trace_emit_pdu_begin(VyrGlobal* world, const ct_type_entry* type) {
    TraceRecord record{};
    record.kind = TR_PDU_BEGIN;
    record.bits_per_group = 8;
    record.type_name = type->name && !(type->type_flags & TF_ANONYMOUS) ? name_prefix_skip(type->name)
                                                                        : type_kind_name(type);
    trace_print_record(world, &record);
}

void trace_emit_pdu_end(VyrGlobal* world) { trace_emit_kind(world, TR_PDU_END, 0); }

void trace_emit_kind(VyrGlobal* world, uint8_t kind, uint32_t bit_length) {
    TraceRecord record{};
    record.kind = kind;
    record.bits_per_group = 8;
    record.is_last = 1;
    record.bit_length = bit_length;
    trace_print_record(world, &record);
}

// ---- Printing ---------------------------------------------------------------------------------

void trace_record_free_runs(VyrGlobal* world, TraceRecord* record) {
    if (!record || !record->runs) {
        if (record) record->run_count = 0;
        return;
    }
    for (uint32_t i = 0; i < record->run_count; ++i) {
        TraceText* d = record->runs[i].description;
        if (!d) continue;
        if (d->owned) per_trace_free(world, d->text);
        per_trace_free(world, d);
    }
    per_trace_free(world, record->runs);
    record->runs = nullptr;
    record->run_count = 0;
}

void trace_record_prepare(VyrGlobal* world, TraceRecord* copy) {
    TracerState* state = trace_state(world);
    switch (copy->kind) {
    case TR_FIELD:
    case TR_TIME_END:
        break;
    default:
        // only fields carry a value text; a dropped owned text is freed with the source
        copy->value_text = nullptr;
        copy->value_text_owned = 0;
        copy->bits_per_group = 8;
        break;
    }
    if (copy->kind == TR_BITS) {
        copy->type_name = nullptr;
        copy->identifier = nullptr;
        copy->full_name = nullptr;
        copy->level_number = nullptr;
    }
    switch (copy->kind) {
    case TR_GROUP_BEGIN:
    case TR_GROUP_END:
    case TR_ADDITION_BEGIN:
    case TR_ADDITION_END:
    case TR_EXTENSIONS_BEGIN:
    case TR_EXTENSIONS_END:
    case TR_PDU_END:
    case TR_CONTAINED_END:
        copy->bit_length = 0;
        [[fallthrough]];
    case TR_TOTAL_LENGTH:
        copy->bits_per_group = 0;
        copy->run_count = 0;
        copy->bit_offset = state->print->bit_position;
        break;
    default:
        break;
    }
    if (state->hook && copy->run_count) {
        copy->first_octet = copy->runs[0].first_octet;
        copy->first_bit = copy->runs[0].first_bit;
        uint32_t sum = 0;
        for (uint32_t i = 0; i < copy->run_count; ++i) sum += copy->runs[i].bit_count;
        copy->bit_length = sum;
    } else {
        copy->first_octet = nullptr;
        copy->first_bit = 0;
        if (copy->kind != TR_TOTAL_LENGTH && copy->kind != TR_SKIPPED) copy->bit_length = 0;
    }
}

void trace_record_free(VyrGlobal* world, TraceRecord* copy) {
    TracerState* state = trace_state(world);
    copy->bit_length = 0;
    if (copy->value_text_owned && copy->value_text) {
        TraceRecord* current = state ? state->current : nullptr;
        if (current && current->value_text == copy->value_text) {
            current->value_text = nullptr;
            current->value_text_owned = 0;
        }
        per_trace_free(world, const_cast<char*>(copy->value_text));
        copy->value_text = nullptr;
        copy->value_text_owned = 0;
    }
    if (copy->note && copy->note->type_info.text) trace_text_free(world, &copy->note->type_info);
    if (copy->kind != TR_CHOICE_END && copy->kind != TR_CONSTRUCTED_END && copy->kind != TR_CONTAINED_END)
        trace_record_free_runs(world, copy);
    else
        copy->runs = nullptr, copy->run_count = 0;
}

void trace_print_record(VyrGlobal* world, TraceRecord* record) {
    TracerState* state = trace_state(world);
    if (!state || !state->printer || !record) return;
    state->printer(world, record);
}

void trace_record_release_chain(VyrGlobal* world, TraceRecord* record) {
    if (!record) return;
    if (record->kind == TR_FIELD && record->value_text_owned && record->value_text) {
        per_trace_free(world, const_cast<char*>(record->value_text));
    }
    record->value_text = nullptr;
    record->value_text_owned = 0;
    if (record->note && record->note->type_info.text) trace_text_free(world, &record->note->type_info);
    for (TraceRecord* r = record; r; r = r->note ? r->note->parent : nullptr) {
        trace_record_release_names(world, r);
        if (r->depth == 0) break;
    }
}

// ---- Deferred open-type records ---------------------------------------------------------------

namespace {
char* copy_text(VyrGlobal* world, const char* text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text);
    char* copy = static_cast<char*>(per_trace_alloc(world, uint32_t(n + 1)));
    std::memcpy(copy, text, n + 1);
    return copy;
}
} // namespace

void trace_defer_record(VyrGlobal* world, const unsigned char* key, const TraceRecord* record) {
    TracerState* state = trace_state(world);
    auto* node = static_cast<TraceDeferred*>(per_trace_alloc(world, sizeof(TraceDeferred)));
    auto* copy = static_cast<TraceRecord*>(per_trace_alloc(world, sizeof(TraceRecord)));
    *copy = *record;
    copy->full_name = copy_text(world, record->full_name);
    copy->level_number = static_level(record->level_number) ? const_cast<char*>(TRACE_TOP_LEVEL)
                                                            : copy_text(world, record->level_number);
    copy->parent_full_name = nullptr;
    copy->parent_level_number = nullptr;
    copy->bit_length = 0;
    copy->run_count = 0;
    copy->runs = nullptr;
    copy->note = nullptr;
    copy->value_text = nullptr;
    copy->value_text_owned = 0;
    if (record->run_count) copy->bit_offset = record->bit_offset + record->runs[0].bit_count;
    node->key = key;
    node->record = copy;
    node->next = nullptr;
    if (state->deferred_tail)
        state->deferred_tail->next = node;
    else
        state->deferred_head = node;
    state->deferred_tail = node;
}

TraceRecord* trace_deferred_find(VyrGlobal* world, const unsigned char* key) {
    TracerState* state = trace_state(world);
    for (TraceDeferred* n = state ? state->deferred_head : nullptr; n; n = n->next)
        if (n->key == key) return n->record;
    return nullptr;
}

void trace_deferred_free(VyrGlobal* world) {
    TracerState* state = trace_state(world);
    if (!state) return;
    for (TraceDeferred* n = state->deferred_head; n;) {
        TraceDeferred* next = n->next;
        trace_record_free_runs(world, n->record);
        trace_record_release_names(world, n->record);
        per_trace_free(world, n->record);
        per_trace_free(world, n);
        n = next;
    }
    state->deferred_head = state->deferred_tail = nullptr;
}

bool trace_record_take(VyrGlobal* world, TraceRecord* record, TraceRecord* copy) {
    TracerState* state = trace_state(world);
    *copy = *record;
    record->run_count = 0;
    record->runs = nullptr;
    trace_record_prepare(world, copy);
    if (copy->value_text != record->value_text) {
        // an owned text that preparation dropped is freed here, the source keeps none
        if (record->value_text_owned && record->value_text && !copy->value_text)
            per_trace_free(world, const_cast<char*>(record->value_text));
        record->value_text = copy->value_text;
        record->value_text_owned = copy->value_text_owned;
    }
    if (state->hook && state->hook(world, copy) != 0) return true;
    return false;
}

// ---- Truncated lists --------------------------------------------------------------------------

void trace_emit_truncated(VyrGlobal* world) {
    TracerState* state = trace_state(world);
    TracePrintState& p = *state->print;
    per_dec_scratch_begin(world);
    if (p.hook_form || p.no_truncation_notes || !state->current) return;
    state->current->kind = TR_TRUNCATED;
    trace_print_record(world, state->current);
    p.truncated = 1;
}

void trace_emit_skipped(VyrGlobal* world, uint64_t count) {
    TracerState* state = trace_state(world);
    TracePrintState& p = *state->print;
    if (!p.hook_form && !p.no_truncation_notes && state->current) {
        TraceRecord* r = state->current;
        r->bit_length = uint32_t(std::min<uint64_t>(count, UINT32_MAX));
        r->kind = TR_SKIPPED;
        trace_print_record(world, r);
        r->bit_length = 0;
    }
    p.truncated = 0;
    per_dec_scratch_end(world);
}
