// The BIT STRING, contents-constraint, OBJECT IDENTIFIER and ANY walkers of the encoding-details
// tracer. BIT STRING (kinds 1 to 4) reads the extension bit of an extensible size and the
// bits in the size forms of X.691 16; a contents-constrained value (kind 75) lists its string
// and then marks where the contained value begins and ends around the nested decode of its
// contents, which the tracer walks with the contained value's bits numbered from the string's
// contents (the field after the string keeps the offset after the string); OBJECT IDENTIFIER held as arcs (26, 28) or as a linked list of arcs (27) reads a
// length and the subidentifiers of X.690 8.19 (X.691 24); ANY (9, 10) reads length-prefixed
// octets with 64K fragments. Each stores its value exactly as the PER decoder does.
//
// Storage sized by the C size or the bound (BIT STRING kinds 1, 2 and 4 in place, the arcs of
// kind 26 in place, ANY in place) is never written past: a longer value gives row 27 whatever
// CONSTRAIN, the PER option word or the bound flag say.
#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/core/contained_values.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/tracer/trace_string_ops.h"
#include "runtime/values/value_representation.h"

namespace {

enum : int32_t {
    ROW_SIZE = 27,
    ROW_TABLE_CORRUPT = 39,
    ROW_NULL_VALUE = 71,
    ROW_EMPTY_ANY = 81,
    ROW_ARC_TOO_LONG = 97,
    ROW_COUNT_TOO_LONG = 99,
    ROW_TOO_MANY_ARCS = 129,
    ROW_MISGROUPED = 255,
};

constexpr uint64_t LARGE_BOUND = 65536;
constexpr uint32_t OID_MAX_OCTETS = 225;
constexpr uint32_t OID_MAX_ARCS = 40;
// The arcs of a linked OBJECT IDENTIFIER that its value text shows.
constexpr uint32_t TEXT_ARCS = 20;
// The world's extended-flags bit that keeps contained encodings undecoded.
constexpr uint32_t XF_KEEP_CONTAINED = 0x20;

bool strict(const VyrGlobal* world) {
    return (world->decodingFlags & STRICT_ENCODING_DECODING_RULES) != 0;
}
bool relaxed(const VyrGlobal* world) {
    return (world->internalFlags & IF_RELAXED) != 0;
}
uint64_t octets_of_bits(uint64_t bits) {
    return (bits + 7) / 8;
}
uint64_t room_after(const ct_type_entry* type, uint32_t offset) {
    return type->c_size > offset ? type->c_size - offset : 0;
}

[[noreturn]] void raise_number(VyrGlobal* world, int32_t row, uint64_t number) {
    int64_t n = int64_t(std::min<uint64_t>(number, INT64_MAX));
    raise_error(world, row, &n);
}

TracerState* state_of(const VyrGlobal* world) {
    return trace_state(world);
}
TraceRecord* current(const VyrGlobal* world) {
    return trace_state(world)->current;
}

unsigned char* value_or_raise(VyrGlobal* world) {
    unsigned char* p = per_value_address(world);
    if (!p) raise_error(world, ROW_NULL_VALUE, nullptr);
    return p;
}

void finish_record(VyrGlobal* world, const ct_type_entry* type, uint8_t value_kind, uint64_t length,
                   const void* data) {
    TraceRecord* record = current(world);
    record->kind = TR_FIELD;
    trace_octets_value value{uint32_t(std::min<uint64_t>(length, UINT32_MAX)),
                             static_cast<const unsigned char*>(data)};
    trace_set_value_text(world, record, value_kind, 8, &value, type);
    if (!state_of(world)->containing_mode) trace_print_record(world, record);
}

// The length and subidentifiers of an OBJECT IDENTIFIER; each arc goes to `sink` with its
// position. `limit`: the most arcs the value holds; `forty`: the 40-arc limit of the arrays.
template <typename Sink>
uint32_t read_oid_contents(VyrGlobal* world, uint64_t limit, bool forty, Sink sink) {
    uint32_t n = 0;
    uint16_t flags = 0;
    per_trace_length(world, &n, 1, 0, &flags);
    if (n == 0) {
        if (!relaxed(world)) raise_error(world, MSG_MISENCODED, nullptr);
        return 0;
    }
    if (n > OID_MAX_OCTETS) raise_error(world, ROW_TOO_MANY_ARCS, nullptr);
    per_trace_align(world, 1);
    uint32_t used = 0;
    uint32_t index = 0;
    uint32_t pending = 0;
    while (index == 1 || used < n) {
        if (index >= limit) raise_number(world, ROW_SIZE, uint64_t(index) + 1);
        if (forty && index >= OID_MAX_ARCS) raise_number(world, ROW_TOO_MANY_ARCS, OID_MAX_ARCS);
        uint32_t arc = 0;
        per_trace_measured(world, RUN_CONTENTS, [&] {
            used += per_dec_subidentifier(world, std::min<uint32_t>(index, 2), n - used, &arc, &pending);
        });
        sink(index, arc);
        ++index;
    }
    return index;
}

// The distance between two arcs (the arc part of a node for kind 27).
uint32_t arc_stride(const ct_type_entry* type) {
    return std::max<uint32_t>({type->count, type->aux_word, 1});
}

// The inline ANY keeps its length in a field of `aux_word` octets in front of the octets.
bool inline_any_has_length(const ct_type_entry* type) {
    uint32_t w = type->aux_word;
    return (w == 1 || w == 2 || w == 4 || w == 8) && type->optional_count >= w &&
           type->c_size > type->optional_count;
}

bool bit_string_kind(uint32_t kind) {
    return kind == K_BIT_STRING_WORD || kind == K_BIT_STRING_ARRAY || kind == K_BIT_STRING_POINTER ||
           kind == K_BIT_STRING_INLINE;
}

// Whether the contained encoding is PER (the entry names no rules, or PER ALIGNED or UNALIGNED).
bool contained_per(const ct_type_entry* type) {
    return type->upper_bound == 0xFFFFFFFFu || type->upper_bound == 1 || type->upper_bound == 2;
}

// Prints a contained-value mark carrying the string's type name and identifier.
void emit_contained_mark(VyrGlobal* world, uint8_t kind, const TraceRecord* string_record) {
    TraceRecord record{};
    record.kind = kind;
    record.bits_per_group = 8;
    record.is_last = 1;
    record.depth = string_record->depth;
    record.type_name = string_record->type_name;
    record.identifier = string_record->identifier;
    trace_print_record(world, &record);
}

} // namespace

// ---- BIT STRING --------------------------------------------------------------------------------

void per_trace_bit_string(VyrGlobal* world, const ct_type_entry* type) {
    uint16_t flags = type->type_flags;
    per_size_plan plan;
    per_size_bounds(world, type, &plan.lb, &plan.ub);
    bool extensible = per_size_extensible(world, type);
    int bit = 0;
    if (extensible) {
        bit = per_trace_bit(world, 0, 0, RUN_EXTENSION_RANGE);
        if (bit) {
            plan.lb = 0;
            plan.ub = PER_NO_UPPER_BOUND;
        }
    }
    plan.fixed_align = plan.ub > 16 ? 1 : 0;

    auto check = [&](uint64_t total) { per_dec_bits_size_check(world, type, extensible, bit, total); };
    per_octet_buffer bits;
    uint64_t total = per_trace_sized(world, plan, check, [&](uint64_t first, uint64_t count, int align) {
        if (count == 0) return;
        bits.resize(octets_of_bits(first + count), 0);
        // fragments are whole octets, so every piece starts on an octet of the buffer
        unsigned char* out = bits.data() + first / 8;
        per_trace_bits(world, out, count, align, 1, RUN_CONTENTS);
        uint32_t rest = uint32_t(count % 8);
        if (rest != 0) shift_bits_left(out, uint32_t(octets_of_bits(count)), 8 - rest);
    });
    per_dec_store_bits(world, type, plan, bit, bits, total);
    finish_record(world, type, TV_BITS, total, bits.data());
    if (extensible && strict(world) && (flags & TF_BOUND_ENTRY)) {
        bool inside = per_visible_constraint(world, type, total) != 0;
        if (inside == (bit == 1)) raise_number(world, ROW_SIZE, total);
    }
}

// ---- Contents constraints ----------------------------------------------------------------------

void per_trace_containing(VyrGlobal* world, const ct_type_entry* type) {
    value_or_raise(world);
    TracerState* state = state_of(world);
    const control_table* table = world->controlTable;
    const ct_field_entry* string_field = table ? contained_encoded_field(table, type) : nullptr;
    if (!string_field || string_field->type_index >= table->type_count)
        raise_error(world, ROW_TABLE_CORRUPT, nullptr);
    const ct_type_entry* string_type = &table->type_table[string_field->type_index];
    ct_type_entry copy;
    bool decode = type->count >= 2 && !(world->extendedFlags & XF_KEEP_CONTAINED);
    const ct_type_entry* descriptor = decode ? contained_decode_descriptor(world, type, &copy) : nullptr;

    // The string is walked with the cursor on it.
    uint32_t saved_offset = world->perValue.offset;
    world->perValue.offset = saved_offset + string_field->offset;
    auto walk_string = [&] {
        if (bit_string_kind(string_type->kind))
            per_trace_bit_string(world, string_type);
        else
            per_trace_octet_string(world, string_type);
    };
    if (!descriptor) {
        walk_string();
        world->perValue.offset = saved_offset;
        return;
    }
    // What the walk changes is put back on every way out, a failure's long jump included. The
    // global bit position goes back to the end of the string in every listing form, so that
    // the field after the string keeps its own offset.
    struct restore_guard {
        VyrGlobal* world;
        TracerState* state;
        uint8_t outer;
        uint32_t offset;
        uint32_t expected;
        uint32_t position = 0;
        bool renumbered = false;
        ~restore_guard() {
            state->containing_mode = 0;
            state->containing_outer = outer;
            world->perValue.offset = offset;
            state->print->expected_bits = expected;
            if (renumbered) state->print->bit_position = position;
        }
    } guard{world, state, state->containing_outer, saved_offset, state->print->expected_bits};
    state->containing_outer = 1;
    state->containing_mode = 1;
    TraceRecord* record = current(world);
    walk_string();
    state->containing_mode = 0;
    world->perValue.offset = saved_offset;

    TracePrintState* print = state->print;
    bool hook_form = print->hook_form != 0;
    // The contained encoding's bits: those of the string's "contents" runs.
    uint32_t contents_bits = 0;
    for (uint32_t i = 0; i < record->run_count; ++i)
        if (record->runs[i].run_kind == RUN_CONTENTS) contents_bits += record->runs[i].bit_count;
    guard.position = print->bit_position;
    guard.renumbered = true;
    print->expected_bits = print->bit_position + contents_bits;
    if (!hook_form) emit_contained_mark(world, TR_CONTAINED_BEGIN, record);
    if (!hook_form && !print->no_contained_alt && contained_per(type)) {
        // the contained value's bits are numbered from the first "contents" run on
        uint32_t start = record->bit_offset;
        for (uint32_t i = 0; i < record->run_count && record->runs[i].run_kind != RUN_CONTENTS; ++i)
            start += record->runs[i].bit_count;
        if (record->value_text_owned) per_trace_free(world, const_cast<char*>(record->value_text));
        record->value_text = nullptr;
        record->value_text_owned = 0;
        uint8_t is_last = record->is_last;
        record->is_last = 1;
        trace_print_record(world, record);
        record->is_last = is_last;
        print->bit_position = start;
        print->expected_bits = start + contents_bits;
    } else {
        // contents under other rules (or the hook form): the string as it stands
        trace_print_record(world, record);
    }

    if (!world->inner->perMemory.scratchMode) {
        // The PER reader keeps its own place: the contained decode hands the input word back
        // unchanged for memory input and leaves the reader's words as they are.
        const VyrCodecWindow& in = per_input(world);
        unsigned char* data = in.data;
        uint32_t position = in.pos;
        int32_t remaining = int32_t(in.length);
        VyrDecoderInput input{&data, &position, &remaining};
        decode_contained_value(world, descriptor, input, world->perValue.base, world->perValue.offset, 0, 0);
    }
    if (!hook_form) emit_contained_mark(world, TR_CONTAINED_END, record);
}

// ---- OBJECT IDENTIFIER -------------------------------------------------------------------------

void per_trace_oid_arcs(VyrGlobal* world, const ct_type_entry* type) {
    bool bounded = (type->type_flags & TF_UPPER_BOUND) != 0;
    uint64_t limit = bounded ? type->upper_bound : UINT64_MAX;
    uint32_t stride = arc_stride(type);
    // Kind 26 in place keeps its arcs in the record, never more than the record has room for.
    bool in_place = type->kind == K_OID_ARCS && bounded && !(type->type_flags & TF_POINTER);
    if (in_place) {
        uint64_t room =
            type->c_size > type->optional_count ? (type->c_size - type->optional_count) / stride : 0;
        limit = std::min(limit, room);
    }
    std::vector<uint32_t> arcs;
    read_oid_contents(world, limit, true, [&](uint32_t, uint32_t arc) { arcs.push_back(arc); });
    uint64_t count = arcs.size();

    unsigned char* record = nullptr;
    unsigned char* place = nullptr;
    if (type->kind == K_OID_ARCS_POINTER) {
        record = value_or_raise(world);
        void* block = nullptr;
        if (count > 0)
            place = per_dec_get_block(world, nullptr, &block, uint32_t(count * stride), true, true);
        store_pointer(record + type->optional_count, block);
    } else if (in_place) {
        record = value_or_raise(world);
        place = record + type->optional_count;
    } else {
        uint64_t arcs_room = bounded ? type->upper_bound : count;
        record = per_dec_get_block(world, nullptr, nullptr,
                                   uint32_t(type->optional_count + arcs_room * stride), true, false);
        place = record + type->optional_count;
    }
    for (uint64_t i = 0; i < count; ++i)
        store_uint_sized(world, place + i * stride, type->aux_word, arcs[i], ROW_ARC_TOO_LONG);
    store_uint_sized(world, record, 2, count, ROW_COUNT_TOO_LONG);
    finish_record(world, type, TV_ARCS, count, arcs.data());
}

void per_trace_oid_linked(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* link = value_or_raise(world);
    store_pointer(link, nullptr);
    uint32_t node_size = uint32_t(type->optional_count) + arc_stride(type);
    uint32_t shown[TEXT_ARCS];
    uint32_t count = read_oid_contents(world, UINT64_MAX, false, [&](uint32_t index, uint32_t arc) {
        void* block = nullptr;
        unsigned char* node = per_dec_get_block(world, nullptr, &block, node_size, true, true);
        store_pointer(link, block);
        store_pointer(node, nullptr);
        store_uint_sized(world, node + type->optional_count, type->aux_word, arc, ROW_ARC_TOO_LONG);
        link = node;
        if (index < TEXT_ARCS) shown[index] = arc;
    });
    finish_record(world, type, TV_LINKED_ARCS, std::min<uint32_t>(count, TEXT_ARCS), shown);
}

// ---- ANY ------------------------------------------------------------------------------------------

void per_trace_any(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* p = value_or_raise(world);
    bool inline_form = type->kind == K_ANY_INLINE;
    if (inline_form && (type->type_flags & TF_POINTER)) raise_error(world, MSG_NOT_IMPLEMENTED, nullptr);
    // In place the octets never pass the value's room behind the length.
    uint64_t capacity = inline_form ? room_after(type, type->optional_count) : UINT64_MAX;
    std::vector<unsigned char> octets;
    uint32_t n = 0;
    uint16_t flags = 0;
    per_trace_length(world, &n, 1, 0, &flags);
    if (n == 0 && (flags & TRACE_LENGTH_COMPLETE) && strict(world))
        raise_error(world, ROW_EMPTY_ANY, nullptr);
    for (;;) {
        if (octets.size() + n > capacity) raise_number(world, ROW_SIZE, octets.size() + n);
        size_t at = octets.size();
        octets.resize(at + n);
        per_trace_octets(world, octets.data() + at, n, 1, 1, RUN_CONTENTS);
        if (flags & TRACE_LENGTH_COMPLETE) break;
        uint32_t previous = n;
        per_trace_length(world, &n, 1, 0, &flags);
        if (strict(world) && !(flags & TRACE_LENGTH_COMPLETE) && previous < LARGE_BOUND)
            raise_error(world, ROW_MISGROUPED, nullptr);
    }
    if (octets.size() > UINT32_MAX) raise_number(world, ROW_COUNT_TOO_LONG, octets.size());
    uint32_t total = uint32_t(octets.size());
    if (inline_form) {
        if (total) std::memcpy(p + type->optional_count, octets.data(), total);
        if (inline_any_has_length(type))
            store_uint_sized(world, p, type->aux_word, total, ROW_COUNT_TOO_LONG);
    } else if (total) {
        auto* block = static_cast<unsigned char*>(world->memoryManager->mm_alloc_value(world, total, 0));
        std::memcpy(block, octets.data(), total);
        store_pointer(p + type->optional_count, block);
        store_uint_sized(world, p, type->aux_word, total, ROW_COUNT_TOO_LONG);
    }
    finish_record(world, type, TV_ANY_OCTETS, total, octets.data());
}
