// The BOOLEAN, INTEGER (C integer and huge) and ENUMERATED walkers of the encoding-details
// tracer: each reads its value with the tracer's readers, stores it at the value position
// in the decoder's value representation, sets the record's value text and prints the record.
#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/constraints/check_compare.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/huge_integer.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/tracer/trace_ops.h"

namespace {

enum : int32_t {
    ROW_INTEGER_TOO_LONG = 10,
    ROW_UNSIGNED_TOO_LONG = 11,
    ROW_RANGE = 22,
    ROW_RANGE_UNSIGNED = 23,
    ROW_RANGE_HUGE = 25,
    ROW_NULL_INPUT = 71,
    ROW_SIZE_TOO_LONG = 99,
    ROW_HUGE_TOO_LONG = 148,
};
constexpr uint32_t HUGE_MAX_OCTETS = 4096;

bool strict(const VyrGlobal* world) { return (world->decodingFlags & STRICT_ENCODING_DECODING_RULES) != 0; }

TraceRecord* current(const VyrGlobal* world) { return trace_state(world)->current; }

unsigned char* value_or_raise(VyrGlobal* world) {
    unsigned char* p = per_value_address(world);
    if (!p) raise_error(world, ROW_NULL_INPUT, nullptr);
    return p;
}

[[noreturn]] void raise_range(VyrGlobal* world, uint64_t v, bool is_unsigned) {
    if (is_unsigned) raise_error(world, ROW_RANGE_UNSIGNED, &v);
    int64_t s = int64_t(v);
    raise_error(world, ROW_RANGE, &s);
}

void check_huge_length(VyrGlobal* world, uint32_t n) {
    if (n < 1) raise_error(world, MSG_MISENCODED, nullptr);
    if (n > HUGE_MAX_OCTETS) {
        int64_t length = n;
        raise_error(world, ROW_HUGE_TOO_LONG, &length);
    }
}

} // namespace

void per_trace_boolean(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* p = value_or_raise(world);
    *p = uint8_t(per_trace_bit(world, 0, 0, RUN_CONTENTS) ? 1 : 0);
    TraceRecord* record = current(world);
    trace_set_value_text(world, record, TV_BOOLEAN, 8, p, type);
    trace_print_record(world, record);
}

void per_trace_integer(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* p = value_or_raise(world);
    bool is_unsigned = type->kind == K_INTEGER_UNSIGNED;
    bool ext_range = per_integer_extensible(world, type);
    int extension = ext_range ? per_trace_bit(world, 0, 0, RUN_EXTENSION_RANGE) : 0;
    uint64_t v = 0;
    bool checked = false;
    uint64_t lower = 0, upper = 0;
    int answer = PER_BOUNDS_NONE;
    if ((type->type_flags & TF_BOUND_ENTRY) && !extension) {
        if (is_unsigned) {
            answer = per_constraint_bounds(world, type->constraint_index, &lower, &upper, type->aux_word);
        } else {
            int64_t lo = 0, hi = 0;
            answer = per_constraint_bounds_signed(world, type->constraint_index, &lo, &hi, type->aux_word);
            lower = uint64_t(lo);
            upper = uint64_t(hi);
        }
    }
    if (answer == PER_BOUNDS_BOTH) {
        checked = true;
        per_trace_constrained_whole(world, &v, upper - lower + 1, lower, 1);
    } else if (answer == PER_BOUNDS_LOWER) {
        checked = true;
        per_trace_semi_constrained(world, &v, lower, 1);
    } else {
        int64_t s = 0;
        per_trace_unconstrained(world, &s);
        if (is_unsigned && s < 0) raise_error(world, ROW_INTEGER_TOO_LONG, &s);
        v = uint64_t(s);
    }
    if (checked) {
        bool below = is_unsigned ? v < lower : int64_t(v) < int64_t(lower);
        bool above = answer == PER_BOUNDS_BOTH && (is_unsigned ? v > upper : int64_t(v) > int64_t(upper));
        if (below || above) raise_range(world, v, is_unsigned);
    }
    if (is_unsigned)
        store_uint_sized(world, p, type->aux_word, v, ROW_UNSIGNED_TOO_LONG);
    else
        store_int_sized(world, p, type->aux_word, int64_t(v), ROW_INTEGER_TOO_LONG);
    TraceRecord* record = current(world);
    trace_set_value_text(world, record, is_unsigned ? TV_UNSIGNED : TV_SIGNED, 8, &v, type);
    trace_print_record(world, record);
    if (strict(world) && ext_range) {
        bool in_root = per_visible_constraint(world, type, v) != 0;
        if (extension == int(in_root)) raise_range(world, v, is_unsigned);
    }
}

void per_trace_enumerated(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* p = value_or_raise(world);
    bool is_unsigned = type->kind == K_ENUMERATED_UNSIGNED;
    int extension = (type->type_flags & TF_EXTENSIBLE) ? per_trace_bit(world, 0, 0, RUN_EXTENSION_RANGE) : 0;
    uint64_t index = 0;
    if (!extension) {
        uint32_t count = per_enum_root_count(world, type);
        if (count == 0) {
            int64_t none = 0;
            raise_error(world, 36, &none);
        }
        per_trace_constrained_whole(world, &index, count, 0, 1);
    } else {
        per_trace_small_whole(world, &index, 1);
    }
    int64_t value = per_enum_value(world, type, index, extension);
    if (is_unsigned)
        store_uint_sized(world, p, type->aux_word, uint32_t(value), ROW_INTEGER_TOO_LONG);
    else
        store_int_sized(world, p, type->aux_word, value, ROW_INTEGER_TOO_LONG);
    TraceRecord* record = current(world);
    trace_set_value_text(world, record, is_unsigned ? TV_UNSIGNED : TV_SIGNED, 8, &value, type);
    trace_print_record(world, record);
}

void per_trace_huge_integer(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* p = value_or_raise(world);
    bool is_unsigned = type->upper_bound == 0;
    bool ext_range = per_integer_extensible(world, type);
    int extension = ext_range ? per_trace_bit(world, 0, 0, RUN_EXTENSION_RANGE) : 0;
    uint32_t lower_length = 0, upper_length = 0;
    const unsigned char* lower = nullptr;
    const unsigned char* upper = nullptr;
    bool bounded = (type->type_flags & TF_BOUND_ENTRY) && !extension;
    if (bounded) {
        ctl_integer_bounds(world, type, &lower_length, &lower, &upper_length, &upper);
        if (lower) hugeint_skip_redundant(&lower_length, &lower, is_unsigned);
        if (upper) hugeint_skip_redundant(&upper_length, &upper, is_unsigned);
    }
    std::vector<unsigned char> octets;
    // Reads an offset of n octets behind one 0x00 (a non-negative number).
    auto read_offset = [&](uint32_t n) {
        octets.assign(size_t(n) + 1, 0);
        per_trace_octets(world, octets.data() + 1, n, 1, 1, RUN_CONTENTS);
    };
    auto add_lower = [&]() {
        uint32_t room = uint32_t(std::max<size_t>(octets.size(), lower_length)) + 2;
        std::vector<unsigned char> sum(room);
        uint32_t length = room;
        unsigned char* start =
            hugeint_add(lower_length, lower, uint32_t(octets.size()), octets.data(), &length, sum.data(), is_unsigned);
        if (!start) raise_error(world, MSG_MISENCODED, nullptr);
        octets.assign(start, start + length);
    };
    auto read_length = [&](uint64_t most) {
        uint32_t n = 0;
        uint16_t flags = 0;
        per_trace_length(world, &n, 1, most, &flags);
        check_huge_length(world, n);
        if (!(flags & TRACE_LENGTH_COMPLETE)) check_huge_length(world, HUGE_MAX_OCTETS + 1);
        return n;
    };
    if (!bounded || !lower) {
        uint32_t n = read_length(0);
        octets.assign(n, 0);
        per_trace_octets(world, octets.data(), n, 1, 1, RUN_CONTENTS);
    } else if (!upper) {
        read_offset(read_length(0));
        add_lower();
    } else {
        uint32_t bits = per_huge_range_bits(world, type);
        if (bits == 0) {
            octets.assign(lower, lower + lower_length);
        } else {
            if (per_is_aligned(world) && bits <= 8) {
                octets.assign(2, 0);
                per_trace_bits(world, octets.data() + 1, bits, 0, 1, RUN_CONTENTS);
            } else if (per_is_aligned(world) && bits == 256) {
                read_offset(1);
            } else if (per_is_aligned(world) && bits <= 16) {
                read_offset(2);
            } else if (per_is_aligned(world)) {
                read_offset(read_length((bits + 7) / 8));
            } else {
                uint32_t width = bits == 256 ? 8 : bits;
                octets.assign(size_t((width + 7) / 8) + 1, 0);
                // right-aligned over the octets after the leading 0x00
                per_trace_bits(world, octets.data() + 1, width, 0, 0, RUN_CONTENTS);
            }
            add_lower();
        }
    }
    uint32_t length = uint32_t(octets.size());
    const unsigned char* data = octets.data();
    hugeint_skip_redundant(&length, &data, is_unsigned);
    if (length > HUGE_MAX_OCTETS) {
        int64_t n = length;
        raise_error(world, ROW_HUGE_TOO_LONG, &n);
    }
    auto outside = [&]() {
        if (lower && hugeint_compare(length, data, lower_length, lower, is_unsigned) < 0) return true;
        if (upper && hugeint_compare(length, data, upper_length, upper, is_unsigned) > 0) return true;
        return false;
    };
    if (bounded && outside()) raise_error(world, ROW_RANGE_HUGE, hugeint_to_hex_text(world, length, data, is_unsigned));
    auto* block = static_cast<unsigned char*>(world->memoryManager->mm_alloc_value(world, length, 0));
    std::memcpy(block, data, length);
    store_pointer(p + type->optional_count, block);
    store_uint_sized(world, p, type->aux_word, length, ROW_SIZE_TOO_LONG);
    TraceRecord* record = current(world);
    record->kind = TR_FIELD;
    trace_octets_value huge_value{length, block};
    trace_set_value_text(world, record, TV_HUGE, 8, &huge_value, type);
    trace_print_record(world, record);
    if (strict(world) && ext_range) {
        bool in_root = per_visible_constraint_huge(world, type, length, block) != 0;
        if (extension == int(in_root))
            raise_error(world, ROW_RANGE_HUGE, hugeint_to_hex_text(world, length, block, is_unsigned));
    }
}
