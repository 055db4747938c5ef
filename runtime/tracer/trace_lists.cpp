// The SET OF and SEQUENCE OF walkers of the encoding-details tracer, array and linked forms:
// the extension bit of an extensible SIZE constraint, the element count (none for a fixed
// count, else a length determinant, fragmented in blocks of 16K to 64K elements), and every
// element as a child record named [0], [1], ... The value is built as the PER decoder builds
// it: an array that grows as elements arrive (never ahead of the input), or linked nodes.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/per/per_strings.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/tracer/trace_ops.h"

namespace {

enum : int32_t {
    ROW_SIZE = 27,
    ROW_NULL_INPUT = 71,
    ROW_FRAGMENT_GROUPING = 255,
};
constexpr uint64_t FIRST_ARRAY_ROOM = 16;

bool strict(const VyrGlobal* world) { return (world->decodingFlags & STRICT_ENCODING_DECODING_RULES) != 0; }

[[noreturn]] void raise_size(VyrGlobal* world, uint64_t n) {
    int64_t count = int64_t(std::min<uint64_t>(n, INT64_MAX));
    raise_error(world, ROW_SIZE, &count);
}

const ct_type_entry* element_type_of(VyrGlobal* world, const ct_type_entry* type) {
    const control_table* table = world->controlTable;
    if (!table || type->first_index >= table->type_count) raise_error(world, 124, nullptr);
    return &table->type_table[type->first_index];
}

uint32_t element_size(VyrGlobal* world, const ct_type_entry* type) {
    return type->count ? type->count : element_type_of(world, type)->c_size;
}

// The identifier of the elements (the field of the per-kind datum), or null.
const char* element_identifier(VyrGlobal* world, const ct_type_entry* type) {
    const control_table* table = world->controlTable;
    if (type->kind_datum == 0 || !table || !table->field_table) return nullptr;
    return table_field_name(world, &table->field_table[type->kind_datum - 1]);
}

// Reads the count block by block; `place(k)` gives the address of element k (0-based) before
// it is walked. Returns the total. `capacity` bounds the elements the value can hold: a count
// beyond it is refused before any element past it is read.
template <typename F>
uint64_t walk_elements(VyrGlobal* world, const ct_type_entry* type, uint64_t capacity, F place) {
    TracerState* state = trace_state(world);
    TraceRecord* record = state->current;
    record->kind = TR_CONSTRUCTED_BEGIN;
    uint8_t is_last = record->is_last;
    uint64_t lb = 0, ub = PER_NO_UPPER_BOUND;
    bool ext = false;
    int bit = 0;
    if (type->type_flags & TF_BOUND_ENTRY) {
        per_size_bounds(world, type, &lb, &ub);
        ext = per_size_extensible(world, type);
    }
    if (ext) {
        bit = per_trace_bit(world, 0, 0, RUN_EXTENSION_RANGE);
        if (bit) {
            lb = 0;
            ub = PER_NO_UPPER_BOUND;
        }
    }
    // A list that keeps only its first elements (VYR.Truncate) still reads and lists the rest.
    uint64_t keep = truncation_count(world, type);
    bool truncating = false;        // this call started the scratch mode
    uint64_t skipped = 0;
    auto check = [&](uint64_t total) {
        if (std::min(total, keep) > capacity) raise_size(world, total);
        if ((type->type_flags & TF_BOUND_ENTRY) && !bit && total > ub) raise_size(world, total);
    };
    const ct_type_entry* element_type = element_type_of(world, type);
    const char* identifier = element_identifier(world, type);
    TraceRecord child{};
    TraceTypeNote note{};
    uint64_t total = 0;
    auto take = [&](uint64_t count) {
        for (uint64_t i = 0; i < count; ++i) {
            uint64_t k = total + i;
            if (error_context_node* node = world->contextChain) {
                node->number = intptr_t(k + 1);
                node->name = identifier;
            }
            bool dropped = k >= keep;
            if (dropped && !truncating && !world->inner->perMemory.scratchMode) {
                state->current = record;
                trace_emit_truncated(world);
                truncating = true;
                // a later length shows as a plain length line: the note appears once
                record->kind = TR_BITS;
            }
            trace_record_init(world, &child, record, &note);
            child.identifier = identifier;
            child.is_last = (k + 1 == keep || i + 1 == count) ? 1 : 0;
            per_trace_record_names(world, &child, record, uint32_t(k + 1), uint32_t(k + 1));
            VyrPerValueFields saved = world->perValue;
            world->perValue.base =
                dropped ? static_cast<unsigned char*>(get_scratch_buffer(world, element_size(world, type))) : place(k);
            if (dropped) ++skipped;
            world->perValue.offset = 0;
            state->current = &child;
            per_trace_value(world, element_type, &child);
            world->perValue.base = saved.base;
            world->perValue.offset = saved.offset;
            state->current = record;
            trace_record_release_names(world, &child);
        }
        total += count;
    };
    auto print_line = [&]() {
        // the begin line first, then the line of each further length
        if (record->kind == TR_CONSTRUCTED_BEGIN || record->run_count) trace_print_record(world, record);
        record->run_count = 0;
        record->kind = TR_BITS;
        record->bit_length = 0;
    };
    if (ub == 0 || (lb == ub && ub < 65536)) {
        check(lb);
        print_line();
        take(ub == 0 ? 0 : lb);
    } else {
        uint32_t previous = 0;
        bool first = true;
        for (;;) {
            uint32_t count = 0;
            uint16_t flags = 0;
            if (ub < 65536)
                per_trace_length(world, &count, lb, ub, &flags);
            else
                per_trace_length(world, &count, 1, 0, &flags);
            bool fragment = !(flags & TRACE_LENGTH_COMPLETE);
            if (!first && fragment && previous < PER_FRAGMENT_MAX_STEPS * PER_FRAGMENT_UNIT && strict(world))
                raise_error(world, ROW_FRAGMENT_GROUPING, nullptr);
            check(total + count);
            print_line();
            take(count);
            if (!fragment) break;
            previous = count;
            first = false;
        }
    }
    if (!bit && (type->type_flags & TF_BOUND_ENTRY) && total < lb) raise_size(world, total);
    if (truncating) {
        state->current = record;
        trace_emit_skipped(world, skipped);
    }
    record->kind = TR_CONSTRUCTED_END;
    record->is_last = is_last;
    trace_print_record(world, record);
    if (ext && strict(world) && bit == (per_visible_constraint(world, type, total) != 0 ? 1 : 0))
        raise_size(world, total);
    return total;
}

} // namespace

void per_trace_list_array(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* value = per_value_address(world);
    if (!value) raise_error(world, ROW_NULL_INPUT, nullptr);
    uint32_t size = element_size(world, type);
    bool in_place = type->kind == K_SET_OF_INLINE || type->kind == K_SEQUENCE_OF_INLINE;
    uint64_t capacity = in_place ? type->upper_bound : UINT32_MAX;
    unsigned char* array = in_place ? value + type->optional_count : nullptr;
    uint64_t room = in_place ? capacity : 0;
    uint64_t total = walk_elements(world, type, capacity, [&](uint64_t k) {
        if (k >= room) {
            // the array grows as elements arrive, never ahead of the input
            uint64_t grown = std::max<uint64_t>(FIRST_ARRAY_ROOM, room * 2);
            if (grown * size > UINT32_MAX) raise_size(world, k + 1);
            unsigned char* block = per_dec_get_block(world, nullptr, nullptr, uint32_t(grown * size), true, true);
            if (array && block && array != block) std::memcpy(block, array, room * size);
            array = block;
            room = grown;
            store_pointer(value + type->optional_count, array);
        }
        return array + k * size;
    });
    uint64_t keep = truncation_count(world, type);
    // nothing is stored inside an element that an enclosing list drops
    if (!world->inner->perMemory.scratchMode)
        store_uint_sized(world, value, type->aux_word, std::min(total, keep), ROW_SIZE);
}

void per_trace_list_linked(VyrGlobal* world, const ct_type_entry* type, bool back_links, bool list_head) {
    unsigned char* value = per_value_address(world);
    if (!value) raise_error(world, ROW_NULL_INPUT, nullptr);
    uint32_t size = element_size(world, type);
    uint32_t node_size = type->optional_count + size;
    constexpr uint32_t back_offset = offsetof(VyrDListNode, prev);
    unsigned char* last = nullptr;
    store_pointer(value, nullptr);
    uint64_t total = walk_elements(world, type, UINT32_MAX, [&](uint64_t) {
        unsigned char* node = per_dec_get_block(world, nullptr, nullptr, node_size, true, true);
        store_pointer(last ? last : value, node);
        if (back_links && node) store_pointer(node + back_offset, last);
        last = node;
        return node + type->optional_count;
    });
    if (list_head && !world->inner->perMemory.scratchMode) {
        uint64_t keep = truncation_count(world, type);
        auto* head = reinterpret_cast<VyrListHeader*>(value);
        head->last = last;
        head->count = int32_t(std::min<uint64_t>(std::min(total, keep), INT32_MAX));
    }
}
