// The PER codec (ALIGNED and UNALIGNED) of the string kinds counted in bits or octets: BIT
// STRING in its four forms (kinds 1-4, X.691 16), OCTET STRING (20, 21, 68, X.691 17), the
// OBJECT IDENTIFIER and RELATIVE-OID kinds that keep their encoded contents (63, 74), the huge
// INTEGER without PER-visible range (62, X.691 11.8), and BMPString and UniversalString (53,
// 54), whose characters per_char_strings.cpp writes and reads.
//
// Every kind shares one skeleton: the extension bit of an extensible size constraint, then
// the size cases (nothing for SIZE(0); the units alone for a fixed size below 64K; otherwise
// length determinants, in 16K fragments from 16K units on when the upper bound allows 64K or
// more). A value is never changed: what must be adjusted (trailing zero bits, cleared unused
// bits) is written from a copy.
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "runtime/codecs/common/codec_marked.h"
#include "runtime/codecs/common/size_marker.h"
#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dec_short.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/per/per_enc_leaves.h"
#include "runtime/codecs/per/per_positions.h"
#include "runtime/codecs/per/per_proof.h"
#include "runtime/codecs/per/per_strings.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/huge_integer.h"
#include "runtime/core/presence_mask.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/type_facts.h"
#include "runtime/values/constraint_readers.h"

namespace {

// Message rows of this file.
enum : int32_t {
    ROW_SIZE = 27,
    ROW_OID_TOO_LONG = 44,
    ROW_NULL_VALUE = 71,
    ROW_NEEDLESSLY_LONG = 95,
    ROW_COUNT_TOO_LONG = 99,
    ROW_TOO_MANY_SUBIDS = 129,
    ROW_HUGE_TOO_LONG = 148,
    ROW_MISGROUPED = 255,
    ROW_TIME_FRAGMENTS = 259,
};

constexpr uint64_t FRAGMENT_THRESHOLD = 16384;   // units from which a value is fragmented
constexpr uint64_t LARGE_BOUND = 65536;          // fixed sizes and bounds from 64K on take lengths
constexpr uint32_t OID_MAX_OCTETS = 225;
constexpr uint32_t HUGE_MAX_OCTETS = 4096;

bool strict(const VyrGlobal* world) { return (world->operationFlags & STRICT_ENCODING_DECODING_RULES) != 0; }
bool unchecked(const VyrGlobal* world) { return (world->operationFlags & CONSTRAIN) != 0; }
bool relaxed(const VyrGlobal* world) { return (world->internalFlags & IF_RELAXED) != 0; }
uint64_t octets_of_bits(uint64_t bits) { return (bits + 7) / 8; }

// The value's place in the record being decoded (ROW_NULL_VALUE when there is none).
unsigned char* value_place(VyrGlobal* world) {
    unsigned char* place = per_value_address(world);
    if (!place) raise_error(world, ROW_NULL_VALUE, nullptr);
    return place;
}
// Octets held in a value after `offset`, 0 when the record is smaller.
uint64_t room_after(const ct_type_entry* type, uint32_t offset) {
    return type->c_size > offset ? type->c_size - offset : 0;
}

// The extension bit: written as the root test of `n` says (an undecided test counts as
// inside); a 1 drops the bounds. Returns the bit.
int put_extension_bit(VyrGlobal* world, const ct_type_entry* type, uint64_t n, per_size_plan* plan) {
    bool bounded = (type->type_flags & TF_BOUND_ENTRY) != 0;
    int bit = bounded && per_visible_constraint(world, type, n) == 0 ? 1 : 0;
    unsigned char octet = uint8_t(bit << 7);
    per_put_bits(world, &octet, 1, 0);
    if (bit) {
        plan->lb = 0;
        plan->ub = PER_NO_UPPER_BOUND;
    }
    return bit;
}

// Reads the extension bit; a 1 drops the bounds.
int get_extension_bit(VyrGlobal* world, per_size_plan* plan) {
    int bit = per_dec_extension_bit(world);
    if (bit) {
        plan->lb = 0;
        plan->ub = PER_NO_UPPER_BOUND;
    }
    return bit;
}

// Under STRICT_ENCODING_DECODING_RULES: an extension bit that contradicts the root test of the
// decoded size raises row 27.
void check_extension_bit(VyrGlobal* world, const ct_type_entry* type, uint64_t total, int bit) {
    if (!strict(world) || !(type->type_flags & TF_BOUND_ENTRY)) return;
    bool inside = per_visible_constraint(world, type, total) != 0;
    if (inside == (bit == 1)) per_raise_number(world, ROW_SIZE, int64_t(total));
}

// Reads `count` bits into `out` as a bit string (first bit the top bit of out[0]).
void read_bit_string(VyrGlobal* world, unsigned char* out, uint64_t count, int align) {
    if (count == 0) return;
    per_dec_bit_field(world, out, count, align);
    uint32_t rest = uint32_t(count % 8);
    if (rest != 0) shift_bits_left(out, uint32_t(octets_of_bits(count)), 8 - rest);
}

// The trace line of one field: its octets in hexadecimal.
void trace_octets_field(VyrGlobal* world, const unsigned char* data, uint64_t octets, uint64_t bits, bool has_length,
                        int32_t fragment, bool finish) {
    trace_fmt_hex(world, data, uint32_t(std::min<uint64_t>(octets, UINT32_MAX)));
    per_trace_string_field(world, bits, has_length, fragment, finish);
}

} // namespace

// --- The shared skeleton ---------------------------------------------------------------------

void per_raise_number(VyrGlobal* world, int32_t row, int64_t number) {
    raise_error(world, row, &number);
}

bool per_size_extensible_worked_out(VyrGlobal* world, const ct_type_entry* type) {
    return codec_size_extensible(world, type);
}

namespace {

void size_bounds_of(VyrGlobal* world, const ct_type_entry* type, uint64_t* lb, uint64_t* ub) {
    uint64_t lower = 0;
    uint64_t upper = 0;
    int answer = per_constraint_bounds(world, type->constraint_index, &lower, &upper, 4);
    if (answer == PER_BOUNDS_NONE) return;
    *lb = lower;
    *ub = answer == PER_BOUNDS_LOWER || upper >= PER_NO_UPPER_BOUND ? PER_NO_UPPER_BOUND : upper;
}

} // namespace

void per_size_bounds_worked_out(VyrGlobal* world, const ct_type_entry* type, uint64_t* lb, uint64_t* ub) {
    type_facts* facts = type_facts_of(world, type);
    if (!facts) return size_bounds_of(world, type, lb, ub);
    // Worked out once per type into the world's record.
    if (!(facts->known & TYF_PER_SIZE_BOUNDS)) {
        size_bounds_of(world, type, &facts->sizeLower, &facts->sizeUpper);
        facts->known |= TYF_PER_SIZE_BOUNDS;
    }
    *lb = facts->sizeLower;
    *ub = facts->sizeUpper;
}

void per_trace_string_field(VyrGlobal* world, uint64_t bits, bool has_length, int32_t fragment, bool finish) {
    VyrPerCodecFields& per = per_state(world);
    per.traceBits = uint32_t(std::min<uint64_t>(bits, INT32_MAX));
    per.traceHasLength = has_length ? 1 : 0;
    VyrTraceRecordFields& f = world->inner->traceRecords;
    f.traceItemKind = TI_LENGTH;
    f.traceItemValue = int32_t(per.traceBits);
    f.traceItemEncoded = has_length ? 1 : 0;
    f.traceItemFragment = fragment;
    if (!finish) return;
    // Every fragment repeats the value's item.
    const char* name = f.traceItemName;
    int32_t number = f.traceItemNumber;
    const ct_type_entry* type = f.traceItemType;
    trace_field_done(world);
    f.traceItemName = name;
    f.traceItemNumber = number;
    f.traceItemType = type;
}

bool per_string_finishes_field(uint32_t kind, bool decoding, bool last) {
    if (!last) return true;
    switch (kind) {
    case K_BMP_STRING: case K_UNIVERSAL_STRING:
        return false;
    case K_OCTET_STRING_POINTER: case K_CHAR_STRING_PADDED:
        return decoding;
    default:
        return true;
    }
}

void per_put_sized(VyrGlobal* world, uint64_t n, const per_size_plan& plan, const per_unit_writer& put,
                   const per_field_report& report) {
    if (plan.ub == 0) {
        // SIZE(0): nothing goes out, so nothing may be lost.
        if (n != 0) per_raise_number(world, ROW_SIZE, int64_t(n));
        if (report) report(0, 0, false, TRACE_NO_FRAGMENT, true);
        return;
    }
    if (plan.lb == plan.ub && plan.ub < LARGE_BOUND) {
        if (n != plan.lb) per_raise_number(world, ROW_SIZE, int64_t(n));
        put(0, n, plan.fixed_align);
        if (report) report(0, n, false, TRACE_NO_FRAGMENT, true);
        return;
    }
    if (n > INT32_MAX || n < plan.lb || (plan.ub != PER_NO_UPPER_BOUND && n > plan.ub))
        per_raise_number(world, ROW_SIZE, int64_t(std::min<uint64_t>(n, INT64_MAX)));
    int64_t ub = plan.ub >= PER_NO_UPPER_BOUND ? -1 : int64_t(plan.ub);
    bool fragmenting = n >= FRAGMENT_THRESHOLD && plan.ub >= LARGE_BOUND;
    uint64_t done = 0;
    int32_t fragment = 0;
    for (;;) {
        uint64_t rest = n - done;
        uint32_t k = per_enc_length(world, int32_t(rest), int64_t(plan.lb), ub);
        put(done, k, plan.length_align);
        ++fragment;
        bool last = !fragmenting || rest < FRAGMENT_THRESHOLD;
        if (report) report(done, k, true, fragmenting ? fragment : TRACE_NO_FRAGMENT, last);
        done += k;
        if (last) break;
    }
}

namespace {

// per_get_sized with its steps as callables of any type (the decoders of this file call it
// without the function wrappers); `report` null: no report.
template <typename Check, typename Get, typename Report>
uint64_t get_sized(VyrGlobal* world, const per_size_plan& plan, const Check& check, const Get& get,
                   const Report* report, bool single_fragment) {
    if (plan.ub == 0) {
        if (report) (*report)(0, 0, false, TRACE_NO_FRAGMENT, true);
        return 0;
    }
    if (plan.lb == plan.ub && plan.ub < LARGE_BOUND) {
        check(plan.lb);
        get(0, plan.lb, plan.fixed_align);
        if (report) (*report)(0, plan.lb, false, TRACE_NO_FRAGMENT, true);
        return plan.lb;
    }
    uint32_t lb = uint32_t(std::min<uint64_t>(plan.lb, UINT32_MAX));
    uint32_t ub = uint32_t(std::min<uint64_t>(plan.ub, UINT32_MAX));
    uint64_t total = 0;
    bool after_fragment = false;
    uint32_t previous = 0;
    int32_t fragment = 0;
    for (;;) {
        uint32_t count = 0;
        uint16_t kind = PER_LENGTH_COMPLETE;
        per_dec_length(world, &count, lb, ub, &kind);
        bool is_fragment = kind == PER_LENGTH_FRAGMENT;
        if (is_fragment)
            per_mark_unproved(world);
        if (is_fragment && strict(world)) {
            if (single_fragment) raise_error(world, ROW_TIME_FRAGMENTS, nullptr);
            if (after_fragment && previous < LARGE_BOUND) raise_error(world, ROW_MISGROUPED, nullptr);
        }
        total += count;
        check(total);
        get(total - count, count, plan.length_align);
        ++fragment;
        if (report)
            (*report)(total - count, count, true, is_fragment || after_fragment ? fragment : TRACE_NO_FRAGMENT,
                      !is_fragment);
        if (!is_fragment) break;
        after_fragment = true;
        previous = count;
    }
    return total;
}

} // namespace

uint64_t per_get_sized(VyrGlobal* world, const per_size_plan& plan, const per_total_check& check,
                       const per_unit_reader& get, const per_field_report& report, bool single_fragment) {
    return get_sized(world, plan, check, get, report ? &report : nullptr, single_fragment);
}

// --- BIT STRING ----------------------------------------------------------------------------

namespace {

// per_enc_bit_string's common case, outside a trace: a BIT STRING (a native integer, a fixed
// array, counted bits behind a pointer or in place) without named bits, whose type's record holds a
// fixed size of 1-64 bits without extension marker that the value meets: its bits as one field
// (on an octet boundary above 16 bits in the ALIGNED variant). False (nothing written) for
// anything else, which the general path then encodes or refuses with its messages.
inline bool enc_fixed_bit_string(VyrGlobal* world, const ct_type_entry* type) {
    if (type->kind - K_BIT_STRING_WORD > K_BIT_STRING_INLINE - K_BIT_STRING_WORD || per_tracing(world))
        return false;
    const type_facts* facts = type_facts_of(world, type);
    const unsigned char* value = per_value_address(world);
    unsigned char bits[8];
    uint64_t n = 0;
    if (!facts || !value || !per_enc_fixed_bits(type, *facts, value, bits, &n))
        return false;
    per_put_bits(world, bits, n, n > 16 ? 1 : 0);
    return true;
}

// per_enc_bit_string for any value, out of line.
__attribute__((noinline)) void enc_bit_string_general(VyrGlobal* world, const ct_type_entry* type);

} // namespace

void per_enc_bit_string(VyrGlobal* world, const ct_type_entry* type) {
    if (enc_fixed_bit_string(world, type))
        return;
    enc_bit_string_general(world, type);
}

namespace {

void enc_bit_string_general(VyrGlobal* world, const ct_type_entry* type) {
    const unsigned char* value = per_value_address(world);
    if (value == nullptr) raise_error(world, ROW_NULL_VALUE, nullptr);
    uint32_t kind = type->kind;
    uint16_t flags = type->type_flags;
    uint64_t n = 0;
    uint64_t capacity = 0;        // bits that the value holds
    const unsigned char* data = nullptr;
    unsigned char image[8] = {};
    switch (kind) {
    case K_BIT_STRING_WORD: {
        // A native integer whose most significant bit is the first bit.
        uint32_t width = std::min<uint32_t>(std::max<uint32_t>(type->c_size, 1), 8);
        uint64_t v = get_uint_sized(value, width);
        for (uint32_t i = 0; i < width; ++i)
            image[i] = uint8_t(v >> (8 * (width - 1 - i)));
        data = image;
        capacity = 8ull * width;
        n = type->upper_bound == 0xFFFFFFFFu ? capacity : type->upper_bound;
        break;
    }
    case K_BIT_STRING_ARRAY:
        data = value;
        capacity = 8ull * type->c_size;
        n = type->upper_bound == 0xFFFFFFFFu ? capacity : type->upper_bound;
        break;
    case K_BIT_STRING_POINTER:
        n = get_uint_sized(value, type->aux_word);
        data = codec_memory_data(world, type, load_pointer(value + type->optional_count));
        if (data == nullptr && n != 0) raise_error(world, ROW_NULL_VALUE, nullptr);
        capacity = n;
        break;
    default:
        n = get_uint_sized(value, type->aux_word);
        data = value + type->optional_count;
        capacity = 8 * room_after(type, type->optional_count);
        break;
    }
    // Never read past the value.
    if (n > capacity) per_raise_number(world, ROW_SIZE, int64_t(std::min<uint64_t>(n, INT64_MAX)));

    per_size_plan plan;
    per_size_bounds(world, type, &plan.lb, &plan.ub);
    bool extensible = per_size_extensible(world, type);
    // Named bits (X.691 16.2, 16.3): trailing zero bits go, down to the lower bound at most;
    // a value shorter than the lower bound gets zero bits added.
    uint64_t sent = n;
    if (bit_string_has_named_bits(world, type->first_index)) {
        if (!(flags & (TF_BOUND_ENTRY | TF_UPPER_BOUND))) {
            if (!(per_compat_flags(world) & PER_COMPAT_KEEP_TRAILING_ZEROS)) sent = bits_used_length(data, n);
        } else if (n < plan.lb) {
            sent = plan.lb;
        } else if (n > plan.lb) {
            sent = std::max(plan.lb, bits_used_length(data, n));
        }
        if (kind != K_BIT_STRING_WORD && !extensible && plan.ub != PER_NO_UPPER_BOUND && sent > plan.ub)
            per_raise_number(world, ROW_SIZE, int64_t(sent));
    }
    if (flags & TF_UPPER_BOUND) {
        if (!(kind == K_BIT_STRING_POINTER && extensible) && sent > type->upper_bound)
            per_raise_number(world, ROW_SIZE, int64_t(sent));
        if (!extensible && sent < plan.lb) per_raise_number(world, ROW_SIZE, int64_t(sent));
    }
    // The bits to send, with the added bits and the unused bits of the last octet zero: on the
    // stack up to 256 bits, else in a block of their own.
    constexpr uint64_t STACK_OCTETS = 32;
    unsigned char stack_bits[STACK_OCTETS];
    std::vector<unsigned char> heap_bits;
    uint64_t size = octets_of_bits(sent);
    unsigned char* bits = stack_bits;
    if (size > STACK_OCTETS) {
        heap_bits.assign(size_t(size), 0);
        bits = heap_bits.data();
    }
    uint64_t copied = std::min(n, sent);
    uint64_t copied_octets = octets_of_bits(copied);
    if (copied > 0) {
        std::memcpy(bits, data, size_t(copied_octets));
        if (copied % 8) bits[copied / 8] &= uint8_t(0xFF << (8 - copied % 8));
    }
    if (size > copied_octets) std::memset(bits + copied_octets, 0, size_t(size - copied_octets));

    if (extensible) put_extension_bit(world, type, sent, &plan);
    plan.fixed_align = plan.ub > 16 ? 1 : 0;
    if (!per_tracing(world) && plan.ub != 0 && plan.ub < LARGE_BOUND) {
        // Below 64K bits outside a trace: per_put_sized's fixed size or its one length
        // determinant and the bits, without the writers it is handed.
        if (plan.lb == plan.ub) {
            if (sent != plan.lb) per_raise_number(world, ROW_SIZE, int64_t(sent));
            per_put_bits(world, bits, sent, plan.fixed_align);
            return;
        }
        if (sent < plan.lb || sent > plan.ub) per_raise_number(world, ROW_SIZE, int64_t(sent));
        per_enc_length(world, int32_t(sent), int64_t(plan.lb), int64_t(plan.ub));
        per_put_bits(world, bits, sent, plan.length_align);
        return;
    }
    auto put = [&](uint64_t first, uint64_t count, int align) {
        per_put_bits(world, bits + first / 8, count, align);
    };
    auto report = [&](uint64_t first, uint64_t count, bool has_length, int32_t fragment, bool last) {
        if (per_tracing(world))
            trace_octets_field(world, bits + first / 8, octets_of_bits(count), count, has_length, fragment,
                               per_string_finishes_field(kind, false, last));
    };
    // The callbacks go by reference: the function wrappers then hold no copy on the heap.
    per_put_sized(world, sent, plan, std::cref(put), std::cref(report));
}

} // namespace

void per_dec_bits_size_check(VyrGlobal* world, const ct_type_entry* type, bool extensible, int bit,
                             uint64_t total) {
    uint32_t kind = type->kind;
    bool pointer = (type->type_flags & TF_POINTER) != 0;
    // The bits that the storage can take: kinds 1 and 2 and kind 4 in place hold a fixed number,
    // whatever the bound flag says.
    uint64_t room = UINT64_MAX;
    if (kind == K_BIT_STRING_WORD) room = 8ull * std::min<uint32_t>(std::max<uint32_t>(type->c_size, 1), 4);
    if (kind == K_BIT_STRING_ARRAY) room = 8ull * type->c_size;
    if (kind == K_BIT_STRING_INLINE && !pointer) room = 8 * room_after(type, type->optional_count);
    if (total > room) per_raise_number(world, ROW_SIZE, int64_t(total));
    if (!(type->type_flags & TF_UPPER_BOUND) || total <= type->upper_bound) return;
    if (kind == K_BIT_STRING_POINTER && extensible && bit == 1) return;
    // A block of its own (kind 4 held by pointer) takes any size when constraints are off.
    if (kind == K_BIT_STRING_INLINE && pointer && unchecked(world) &&
        !(per_compat_flags(world) & PER_COMPAT_EXACT_BLOCKS))
        return;
    per_raise_number(world, ROW_SIZE, int64_t(total));
}

void per_dec_store_bits(VyrGlobal* world, const ct_type_entry* type, const per_size_plan& plan, int bit,
                        per_octet_buffer& bits, uint64_t total) {
    uint32_t kind = type->kind;
    bool pointer = (type->type_flags & TF_POINTER) != 0;
    bool bounded = (type->type_flags & TF_UPPER_BOUND) != 0;
    if (bounded && total < plan.lb && bit == 0) per_raise_number(world, ROW_SIZE, int64_t(total));
    bits.resize(std::max<uint64_t>(octets_of_bits(total), 1), 0);
    if (total % 8) bits[total / 8] &= uint8_t(0xFF << (8 - total % 8));
    uint64_t octets = octets_of_bits(total);

    switch (kind) {
    case K_BIT_STRING_WORD: {
        unsigned char* place = pointer ? per_dec_get_block(world, nullptr, nullptr, type->c_size, true, false)
                                       : value_place(world);
        uint32_t width = std::min<uint32_t>(std::max<uint32_t>(type->c_size, 1), 4);
        uint32_t taken = octets <= 1 ? 1 : (octets == 2 ? 2 : 4);
        bits.resize(std::max<size_t>(bits.size(), taken), 0);
        uint64_t v = 0;
        for (uint32_t i = 0; i < taken; ++i)
            v = v << 8 | bits[i];
        if (taken < width) v <<= 8 * (width - taken);
        store_uint_sized(world, place, width, v, ROW_COUNT_TOO_LONG);
        break;
    }
    case K_BIT_STRING_ARRAY: {
        unsigned char* place = pointer ? per_dec_get_block(world, nullptr, nullptr, type->c_size, true, false)
                                       : value_place(world);
        std::memset(place, 0, type->c_size);
        if (octets) std::memcpy(place, bits.data(), octets);
        break;
    }
    case K_BIT_STRING_POINTER: {
        unsigned char* record = value_place(world);
        void* block = nullptr;
        if (octets > 0) {
            unsigned char* place = per_dec_get_block(world, nullptr, &block, uint32_t(octets), true, true);
            std::memcpy(place, bits.data(), octets);
        }
        store_pointer(record + type->optional_count, block);
        store_uint_sized(world, record, type->aux_word, total, ROW_COUNT_TOO_LONG);
        break;
    }
    default: {
        unsigned char* record;
        if (pointer) {
            uint64_t size = type->optional_count + std::max<uint64_t>(octets, 1);
            if (plan.ub != PER_NO_UPPER_BOUND && !unchecked(world) && !(per_compat_flags(world) & PER_COMPAT_EXACT_BLOCKS))
                size = std::max<uint64_t>(size, type->optional_count + octets_of_bits(plan.ub));
            record = per_dec_get_block(world, nullptr, nullptr, uint32_t(size), true, false);
        } else {
            record = value_place(world);
        }
        std::memcpy(record + type->optional_count, bits.data(), octets);
        store_uint_sized(world, record, type->aux_word, total, ROW_COUNT_TOO_LONG);
        break;
    }
    }
}

namespace {

// The record of a string type of `kind` held in place (the short roads of the BIT STRING and
// OCTET STRING decoders), on the lean road (no trace, positions or strict rules) and when the
// record holds the type's PER size bounds without extension marker; null otherwise.
inline const type_facts* short_road_facts(VyrGlobal* world, const ct_type_entry* type, uint32_t kind) {
    if (type->kind != kind || (type->type_flags & TF_POINTER) || !per_dec_lean_possible(world))
        return nullptr;
    const type_facts* facts = type_facts_of(world, type);
    constexpr uint32_t NEEDED = TYF_PER_SIZE_BOUNDS | TYF_SIZE_MARKER;
    if (!facts || (facts->known & NEEDED) != NEEDED || facts->sizeExtensible)
        return nullptr;
    return facts;
}

// The value's record for a short road whose largest size is `largest`: null when that size
// passes the storage's bound, the content is read in fragments or there is no value.
inline unsigned char* short_road_record(VyrGlobal* world, const ct_type_entry* type, uint64_t largest) {
    if ((type->type_flags & TF_UPPER_BOUND) && largest > type->upper_bound)
        return nullptr;
    if ((world->internalFlags & IF_PER_FRAG_READING) && per_state(world).fragStack)
        return nullptr;
    return per_value_address(world);
}

// Stores the top 8 x `octets` bits of `word` (1 to 7 octets) at `place`, the top octet first,
// in at most three stores of 4, 2 and 1 octets.
inline void store_top_octets(unsigned char* place, uint64_t word, uint32_t octets) {
    if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
        uint64_t order = __builtin_bswap64(word);   // the top octet lowest, as memory holds it
        if (octets & 4) {
            const uint32_t four = uint32_t(order);
            std::memcpy(place, &four, 4);
            order >>= 32;
            place += 4;
        }
        if (octets & 2) {
            const uint16_t two = uint16_t(order);
            std::memcpy(place, &two, 2);
            order >>= 16;
            place += 2;
        }
        if (octets & 1)
            *place = uint8_t(order);
    } else {
        for (uint32_t i = 0; i < octets; ++i)
            place[i] = uint8_t(word >> (56 - 8 * i));
    }
}

// per_dec_bit_string's common case, on the lean road (no trace, positions or strict rules):
// counted bits behind a pointer, whose
// type's record holds a fixed size of 1-56 bits without extension marker within the storage's
// bound: its bits as one field (on an octet boundary above 16 bits in the ALIGNED variant), a
// block of their octets, the pointer and the count stored as the general road stores them.
// False, with nothing read, for anything else and for a field that reaches past the input's
// block: the general road then reads it and says what is wrong with it.
inline bool dec_fixed_bit_string(VyrGlobal* world, const ct_type_entry* type);

// dec_fixed_bit_string with the type's record `facts` at hand, on the lean road.
inline __attribute__((always_inline)) bool dec_fixed_bits_known(VyrGlobal* world, const ct_type_entry* type,
                                                                const type_facts* facts) {
    const uint64_t size = facts->sizeLower;
    if (size != facts->sizeUpper || size - 1 >= 56)
        return false;
    unsigned char* record = short_road_record(world, type, size);
    if (!record)
        return false;
    VyrCodecWindow& w = world->codecs.input;
    const uint32_t pos = w.pos, bit = w.bitPos;
    bit_input in(world);
    if (size > 16 && per_is_aligned(world))
        in.finish_octet();
    uint64_t field = 0;
    if (!in.take_field(size, &field)) {
        w.pos = pos;
        w.bitPos = bit;
        return false;
    }
    // As the bit-field reader leaves it: the alignment step ends the state of a length just read.
    per_state(world).stateBits &= ~PER_STATE_AFTER_LENGTH;
    const uint32_t octets = uint32_t((size + 7) / 8);
    void* block = nullptr;
    unsigned char* place = per_dec_get_block(world, nullptr, &block, octets, true, true);
    // The first bit on top of the first octet, the unused bits of the last one zero.
    store_top_octets(place, field << (64 - size), octets);
    store_pointer(record + type->optional_count, block);
    store_uint_sized(world, record, type->aux_word, size, ROW_COUNT_TOO_LONG);
    return true;
}

inline bool dec_fixed_bit_string(VyrGlobal* world, const ct_type_entry* type) {
    const type_facts* facts = short_road_facts(world, type, K_BIT_STRING_POINTER);
    return facts && dec_fixed_bits_known(world, type, facts);
}

// per_dec_bit_string past its short road: every form through the size cases (out of line, so
// that the short road saves no registers for it).
__attribute__((noinline)) void dec_bit_string_general(VyrGlobal* world, const ct_type_entry* type) {
    uint32_t kind = type->kind;
    per_size_plan plan;
    per_size_bounds(world, type, &plan.lb, &plan.ub);
    bool extensible = per_size_extensible(world, type);
    int bit = extensible ? get_extension_bit(world, &plan) : 0;
    plan.fixed_align = plan.ub > 16 ? 1 : 0;

    auto check = [&](uint64_t total) { per_dec_bits_size_check(world, type, extensible, bit, total); };
    per_octet_buffer bits;
    auto get = [&](uint64_t first, uint64_t count, int align) {
        bits.resize(octets_of_bits(first + count), 0);
        read_bit_string(world, bits.data() + first / 8, count, align);
    };
    auto report = [&](uint64_t first, uint64_t count, bool has_length, int32_t fragment, bool last) {
        if (per_tracing(world))
            trace_octets_field(world, bits.data() + first / 8, octets_of_bits(count), count, has_length, fragment,
                               per_string_finishes_field(kind, true, last));
    };
    uint64_t total = get_sized(world, plan, check, get, &report, false);
    if (bit || total < plan.lb || total > plan.ub)
        per_mark_unproved(world);
    per_dec_store_bits(world, type, plan, bit, bits, total);
    if (extensible) check_extension_bit(world, type, total, bit);
}

} // namespace

void per_dec_bit_string(VyrGlobal* world, const ct_type_entry* type) {
    if (dec_fixed_bit_string(world, type))
        return;
    dec_bit_string_general(world, type);
}

void per_dec_bit_string_known(VyrGlobal* world, const ct_type_entry* type, const type_facts* facts) {
    constexpr uint32_t NEEDED = TYF_PER_SIZE_BOUNDS | TYF_SIZE_MARKER;
    if ((facts->known & NEEDED) == NEEDED && !facts->sizeExtensible && dec_fixed_bits_known(world, type, facts))
        return;
    dec_bit_string_general(world, type);
}

// --- OCTET STRING, encoded OBJECT IDENTIFIER, huge INTEGER, BMPString, UniversalString -------

namespace {

bool wide_kind(uint32_t kind) { return kind == K_BMP_STRING || kind == K_UNIVERSAL_STRING; }
uint32_t unit_of(uint32_t kind) { return kind == K_BMP_STRING ? 2 : (kind == K_UNIVERSAL_STRING ? 4 : 1); }
bool encoded_oid(uint32_t kind) { return kind == K_OID_ENCODED || kind == K_RELATIVE_OID_ENCODED; }
bool inline_oid(const ct_type_entry* type) { return encoded_oid(type->kind) && type->upper_bound != 0xFFFFFFFFu; }
// Kinds whose octets lie inside the value record.
bool inline_octets(const ct_type_entry* type) {
    return type->kind == K_OCTET_STRING_INLINE || type->kind == K_OCTET_STRING_ARRAY || inline_oid(type);
}

// The alignment of wide characters: none for a fixed size of at most 16 bits (X.691 30.5.6),
// none after a length when ub and ub x b are below 16 (30.5.7).
void wide_alignment(per_size_plan* plan, uint32_t b) {
    plan->fixed_align = plan->ub * b > 16 ? 1 : 0;
    plan->length_align = plan->ub < 16 && plan->ub * b < 16 ? 0 : 1;
}

} // namespace

void per_enc_octet_string(VyrGlobal* world, const ct_type_entry* type) {
    const unsigned char* value = per_value_address(world);
    if (value == nullptr) raise_error(world, ROW_NULL_VALUE, nullptr);
    uint32_t kind = type->kind;
    uint16_t flags = type->type_flags;
    bool wide = wide_kind(kind);
    if (wide && type->kind_datum == 12) {
        per_enc_utf8_units(world, type);
        return;
    }
    uint32_t unit = unit_of(kind);
    uint64_t n = kind == K_OCTET_STRING_ARRAY ? type->upper_bound : get_uint_sized(value, type->aux_word);
    const unsigned char* data;
    if (inline_octets(type)) {
        data = value + type->optional_count;
        // Never read past the value.
        if (n > room_after(type, type->optional_count))
            per_raise_number(world, inline_oid(type) ? ROW_OID_TOO_LONG : ROW_SIZE, int64_t(n));
    } else {
        data = codec_memory_data(world, type, load_pointer(value + type->optional_count));
        if (data == nullptr && n != 0) raise_error(world, ROW_NULL_VALUE, nullptr);
    }

    per_size_plan plan;
    per_size_bounds(world, type, &plan.lb, &plan.ub);
    if (kind == K_OCTET_STRING_ARRAY) plan.lb = plan.ub = type->upper_bound;
    bool extensible = per_size_extensible(world, type);
    bool fixed = plan.lb == plan.ub && plan.ub < LARGE_BOUND;

    if (kind == K_HUGE_INTEGER && !fixed) {
        // X.691 11.8: the minimal two's-complement (or unsigned) octets.
        if (n == 0) raise_error(world, MSG_MISENCODED, nullptr);
        bool is_unsigned = type->upper_bound == 0;
        while (n > 1 && ((data[0] == 0x00 && (is_unsigned || !(data[1] & 0x80))) ||
                         (!is_unsigned && data[0] == 0xFF && (data[1] & 0x80)))) {
            ++data;
            --n;
        }
        if (n > HUGE_MAX_OCTETS) per_raise_number(world, ROW_HUGE_TOO_LONG, int64_t(n));
    }
    if ((flags & TF_UPPER_BOUND) && kind != K_HUGE_INTEGER) {
        if (inline_oid(type) && n > type->upper_bound) per_raise_number(world, ROW_OID_TOO_LONG, int64_t(n));
        if (!extensible && (n > type->upper_bound || n < plan.lb)) per_raise_number(world, ROW_SIZE, int64_t(n));
        if (extensible && kind == K_OCTET_STRING_INLINE && n > type->upper_bound)
            per_raise_number(world, ROW_SIZE, int64_t(n));
    }
    int bit = extensible ? put_extension_bit(world, type, n, &plan) : 0;

    if (!wide) {
        plan.fixed_align = plan.ub > 2 ? 1 : 0;
        if (!per_tracing(world) && plan.ub != 0 && plan.ub < LARGE_BOUND) {
            // Below 64K octets outside a trace: per_put_sized's fixed size or its one length
            // determinant and the octets, without the writers it is handed.
            if (plan.lb == plan.ub) {
                if (n != plan.lb) per_raise_number(world, ROW_SIZE, int64_t(n));
                per_put_bits(world, data, 8 * n, plan.fixed_align);
                return;
            }
            if (n < plan.lb || n > plan.ub) per_raise_number(world, ROW_SIZE, int64_t(n));
            per_enc_length(world, int32_t(n), int64_t(plan.lb), int64_t(plan.ub));
            per_put_bits(world, data, 8 * n, plan.length_align);
            return;
        }
        if (!per_tracing(world) && plan.ub >= LARGE_BOUND && n < FRAGMENT_THRESHOLD) {
            // Without an upper bound below 64K, fewer octets than a fragment outside a trace:
            // per_put_sized's one unconstrained length determinant and the octets.
            if (n < plan.lb || (plan.ub != PER_NO_UPPER_BOUND && n > plan.ub))
                per_raise_number(world, ROW_SIZE, int64_t(n));
            per_enc_length(world, int32_t(n), int64_t(plan.lb),
                           plan.ub >= PER_NO_UPPER_BOUND ? -1 : int64_t(plan.ub));
            per_put_bits(world, data, 8 * n, plan.length_align);
            return;
        }
        auto put = [&](uint64_t first, uint64_t count, int align) {
            per_put_bits(world, data + first, 8 * count, align);
        };
        auto report = [&](uint64_t first, uint64_t count, bool has_length, int32_t fragment, bool last) {
            if (!per_tracing(world)) return;
            if (encoded_oid(kind) && fragment == TRACE_NO_FRAGMENT) {
                (kind == K_OID_ENCODED ? ber_trace_fmt_objid : ber_trace_fmt_reloid)(world, data,
                                                                                     uint32_t(count));
                per_trace_string_field(world, 8 * count, has_length, fragment,
                                   per_string_finishes_field(kind, false, last));
            } else {
                trace_octets_field(world, data + first, count, 8 * count, has_length, fragment,
                               per_string_finishes_field(kind, false, last));
            }
        };
        // The callbacks go by reference: the function wrappers then hold no copy on the heap.
        per_put_sized(world, n, plan, std::cref(put), std::cref(report));
        return;
    }
    bool full_width = bit == 1 && (per_compat_flags(world) & PER_COMPAT_OUTSIDE_ROOT_FULL_WIDTH);
    uint32_t b = full_width ? 8 * unit : per_string_char_bits(world, type);
    wide_alignment(&plan, b);
    auto put = [&](uint64_t first, uint64_t count, int align) {
        per_enc_alphabet_char(world, type, data + first * unit, count * unit, align, full_width);
    };
    auto report = [&](uint64_t first, uint64_t count, bool has_length, int32_t fragment, bool last) {
        if (!per_tracing(world)) return;
        trace_fmt_wide_string(world, data + first * unit, uint32_t(count), unit);
        per_trace_string_field(world, b * count, has_length, fragment,
                                   per_string_finishes_field(kind, false, last));
    };
    // The callbacks go by reference: the function wrappers then hold no copy on the heap.
    per_put_sized(world, n, plan, std::cref(put), std::cref(report));
}

void per_dec_octets_size_check(VyrGlobal* world, const ct_type_entry* type, bool extensible, int bit,
                               uint64_t total) {
    uint32_t kind = type->kind;
    bool pointer = (type->type_flags & TF_POINTER) != 0;
    bool bounded = (type->type_flags & TF_UPPER_BOUND) != 0;
    bool in_place = inline_octets(type) && !pointer;
    uint64_t room = in_place ? room_after(type, type->optional_count) : UINT64_MAX;
    bool whole_new_block = (kind == K_OCTET_STRING_INLINE || inline_oid(type)) && pointer;
    if (encoded_oid(kind) && !inline_oid(type) && total > OID_MAX_OCTETS)
        raise_error(world, ROW_TOO_MANY_SUBIDS, nullptr);
    if (inline_oid(type) && total > std::min<uint64_t>(type->upper_bound, room))
        per_raise_number(world, ROW_OID_TOO_LONG, int64_t(total));
    if (encoded_oid(kind) && total > OID_MAX_OCTETS) raise_error(world, ROW_TOO_MANY_SUBIDS, nullptr);
    if (total > room) per_raise_number(world, ROW_SIZE, int64_t(total));
    if (kind == K_OCTET_STRING_ARRAY && total > type->upper_bound)
        per_raise_number(world, ROW_SIZE, int64_t(total));
    if (!bounded || kind == K_HUGE_INTEGER || inline_oid(type) || total <= type->upper_bound) return;
    if (extensible && kind != K_OCTET_STRING_INLINE && !encoded_oid(kind) && bit == 1) return;
    if (whole_new_block && unchecked(world) && !(per_compat_flags(world) & PER_COMPAT_EXACT_BLOCKS)) return;
    per_raise_number(world, ROW_SIZE, int64_t(total));
}

uint64_t per_dec_store_octets(VyrGlobal* world, const ct_type_entry* type, const per_size_plan& plan, int bit,
                              bool full_width, per_octet_buffer& octets, uint64_t total) {
    uint32_t kind = type->kind;
    bool pointer = (type->type_flags & TF_POINTER) != 0;
    bool bounded = (type->type_flags & TF_UPPER_BOUND) != 0;
    bool wide = wide_kind(kind);
    uint32_t unit = unit_of(kind);
    bool in_place = inline_octets(type) && !pointer;
    bool whole_new_block = (kind == K_OCTET_STRING_INLINE || inline_oid(type)) && pointer;
    if (bounded && kind != K_HUGE_INTEGER && total < plan.lb && bit == 0)
        per_raise_number(world, ROW_SIZE, int64_t(total));
    if (kind == K_OCTET_STRING_ARRAY && total != type->upper_bound)
        per_raise_number(world, ROW_SIZE, int64_t(total));
    if (kind == K_HUGE_INTEGER) {
        if (total < 1) raise_error(world, MSG_MISENCODED, nullptr);
        bool is_unsigned = type->upper_bound == 0;
        bool redundant = total > 1 && ((octets[0] == 0x00 && (is_unsigned || !(octets[1] & 0x80))) ||
                                       (!is_unsigned && octets[0] == 0xFF && (octets[1] & 0x80)));
        if (redundant) {
            if (!relaxed(world)) raise_error(world, ROW_NEEDLESSLY_LONG, nullptr);
            uint32_t kept = hugeint_trim(octets.data(), uint32_t(total), is_unsigned ? 1 : 0);
            total = kept;
        }
        if (total > HUGE_MAX_OCTETS) per_raise_number(world, ROW_HUGE_TOO_LONG, int64_t(total));
    }
    if (encoded_oid(kind) && total == 0 && !relaxed(world)) raise_error(world, MSG_MISENCODED, nullptr);
    if (wide && (type->first_index == 0 || full_width)) {
        // Characters without an alphabet arrive big-endian.
        for (uint64_t i = 0; i < total; ++i)
            be_bytes_to_native(world, octets.data() + i * unit, unit);
    }

    uint64_t size = total * unit;
    unsigned char* record;
    if (in_place || kind == K_OCTET_STRING_ARRAY || whole_new_block) {
        if (in_place) {
            record = value_place(world);
        } else {
            uint64_t block = std::max<uint64_t>(type->c_size, type->optional_count + std::max<uint64_t>(size, 1));
            if (kind != K_OCTET_STRING_ARRAY && plan.ub != PER_NO_UPPER_BOUND && !unchecked(world) &&
                !(per_compat_flags(world) & PER_COMPAT_EXACT_BLOCKS))
                block = std::max<uint64_t>(block, type->optional_count + plan.ub);
            record = per_dec_get_block(world, nullptr, nullptr, uint32_t(block), true, false);
        }
        if (size) std::memcpy(record + type->optional_count, octets.data(), size);
    } else {
        record = value_place(world);
        void* block = nullptr;
        if (size > 0) {
            unsigned char* place = per_dec_get_block(world, nullptr, &block, uint32_t(size), true, true);
            std::memcpy(place, octets.data(), size);
        }
        store_pointer(record + type->optional_count, block);
    }
    if (kind != K_OCTET_STRING_ARRAY)
        store_uint_sized(world, record, type->aux_word, total, ROW_COUNT_TOO_LONG);
    return total;
}

namespace {

// The length determinant of an OCTET STRING without an upper bound below 64K, read from the
// block on the short road: one octet below 128, two below 16K (on an octet boundary in the
// ALIGNED variant). False, with the window where it stood, for a fragment header, a two-octet
// form below 128 and a determinant that reaches past the block: the general road then reads
// it and says what is wrong with it.
inline bool short_counted_length(VyrGlobal* world, bit_input& in, uint64_t* n) {
    if (per_is_aligned(world))
        in.finish_octet();
    uint64_t first = 0;
    if (!in.take_field(8, &first))
        return false;
    if (first < 0x80) {
        *n = first;
        return true;
    }
    uint64_t second = 0;
    if (first >= 0xC0 || !in.take_field(8, &second))
        return false;
    *n = ((first & 0x3F) << 8) | second;
    return *n >= 128;
}

// per_dec_octet_string's common case, on the lean road (no trace, positions or strict rules):
// octets behind a pointer, whose type's record holds a size without extension marker within the
// storage's bound that is fixed (1 to 65535 octets), of 2 to 255 lengths, or without an upper
// bound below 64K or without a size constraint (a length determinant of its own, up to 16383
// octets here): the length, then
// the octets (on an octet boundary in the ALIGNED variant after a length or for a fixed size
// above two octets), a block of them, the pointer and the count stored as the general road
// stores them. False, with nothing read, for anything else and for octets that reach past the
// input's block: the general road then reads them and says what is wrong.
// With `known` the caller holds the type's record (the world's) and found the lean road for an
// OCTET STRING behind a pointer, not by pointer itself.
inline __attribute__((always_inline)) bool dec_short_octet_string(VyrGlobal* world, const ct_type_entry* type,
                                                                  const type_facts* known = nullptr) {
    // A type without a size constraint (neither a constraint run nor a bound entry) has no
    // bounds and no extension marker, which its record then does not keep.
    uint64_t lb = 0, ub = PER_NO_UPPER_BOUND;
    if (type->type_flags & (TF_CONSTRAINT_RUN | TF_BOUND_ENTRY)) {
        constexpr uint32_t NEEDED = TYF_PER_SIZE_BOUNDS | TYF_SIZE_MARKER;
        const type_facts* facts =
            !known ? short_road_facts(world, type, K_OCTET_STRING_POINTER)
                   : (known->known & NEEDED) == NEEDED && !known->sizeExtensible ? known : nullptr;
        if (!facts)
            return false;
        lb = facts->sizeLower;
        ub = facts->sizeUpper;
    } else if (!known && (type->kind != K_OCTET_STRING_POINTER || (type->type_flags & TF_POINTER) ||
                          !per_dec_lean_possible(world))) {
        return false;
    }
    const bool fixed = lb == ub;
    const bool counted = ub >= LARGE_BOUND;
    if (ub < lb || (!counted && (fixed ? lb - 1 >= 65535 : ub - lb - 1 >= 254)))
        return false;
    // A counted length is tested against the storage's bound once it is read.
    unsigned char* record = short_road_record(world, type, counted ? 0 : ub);
    if (!record)
        return false;
    VyrCodecWindow& w = world->codecs.input;
    const uint32_t pos = w.pos, bit = w.bitPos;
    bit_input in(world);
    uint64_t n = lb;
    if (counted) {
        if (!short_counted_length(world, in, &n) || n < lb ||
            ((type->type_flags & TF_UPPER_BOUND) && n > type->upper_bound)) {
            w.pos = pos;
            w.bitPos = bit;
            return false;
        }
    } else if (!fixed) {
        const uint64_t range = ub - lb + 1;
        uint64_t field = 0;
        if (!in.take_field_below(64 - uint32_t(__builtin_clzll(range - 1)), range, &field))
            return false;
        n = lb + field;
    }
    if (n == 0) {
        // No octets: nothing aligned or read after the length.
        per_state(world).stateBits |= PER_STATE_AFTER_LENGTH;
        store_pointer(record + type->optional_count, nullptr);
        store_uint_sized(world, record, type->aux_word, 0, ROW_COUNT_TOO_LONG);
        return true;
    }
    if (per_is_aligned(world) && (!fixed || ub > 2))
        in.finish_octet();
    // The octets lie in the block: from an octet boundary n octets, else n + 1 that they touch.
    const uint32_t p = w.bitPos;
    if (uint64_t(w.pos) + n + (p ? 1 : 0) > w.length) {
        w.pos = pos;
        w.bitPos = bit;
        return false;
    }
    // As the octets' reader leaves it: the alignment step ends the state of a length just read.
    per_state(world).stateBits &= ~PER_STATE_AFTER_LENGTH;
    const unsigned char* from = w.block + w.pos;
    void* block = nullptr;
    unsigned char* place = per_dec_get_block(world, nullptr, &block, uint32_t(n), true, true);
    if (n < 8 && uint64_t(w.pos) + 8 <= w.length) {
        // Up to seven octets, and the one they end in, from one load of eight.
        uint64_t word;
        std::memcpy(&word, from, 8);
        if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)
            word = __builtin_bswap64(word);
        store_top_octets(place, word << p, uint32_t(n));
    } else if (p == 0) {
        std::memcpy(place, from, size_t(n));
    } else {
        for (uint64_t i = 0; i < n; ++i)
            place[i] = uint8_t((from[i] << p) | (from[i + 1] >> (8 - p)));
    }
    w.pos += uint32_t(n);
    store_pointer(record + type->optional_count, block);
    store_uint_sized(world, record, type->aux_word, n, ROW_COUNT_TOO_LONG);
    return true;
}

// per_dec_octet_string past its short road: every kind and form through the size cases (out
// of line, so that the short road saves no registers for it).
__attribute__((noinline)) void dec_octet_string_general(VyrGlobal* world, const ct_type_entry* type) {
    uint32_t kind = type->kind;
    bool wide = wide_kind(kind);
    if (wide && type->kind_datum == 12) {
        per_dec_utf8_units(world, type);
        return;
    }
    uint32_t unit = unit_of(kind);
    per_size_plan plan;
    per_size_bounds(world, type, &plan.lb, &plan.ub);
    if (kind == K_OCTET_STRING_ARRAY) plan.lb = plan.ub = type->upper_bound;
    bool extensible = per_size_extensible(world, type);
    int bit = extensible ? get_extension_bit(world, &plan) : 0;
    bool full_width = bit == 1 && (per_compat_flags(world) & PER_COMPAT_OUTSIDE_ROOT_FULL_WIDTH);
    uint32_t b = 8;
    if (wide) {
        b = full_width ? 8 * unit : per_string_char_bits(world, type);
        wide_alignment(&plan, b);
    } else {
        plan.fixed_align = plan.ub > 2 ? 1 : 0;
    }

    auto check = [&](uint64_t total) { per_dec_octets_size_check(world, type, extensible, bit, total); };
    per_octet_buffer octets;
    auto get = [&](uint64_t first, uint64_t count, int align) {
        octets.resize((first + count) * unit, 0);
        if (wide)
            per_dec_alphabet_chars(world, type, octets.data() + first * unit, count * unit, align, full_width);
        else
            per_dec_octets(world, octets.data() + first, count, align);
    };
    auto report = [&](uint64_t first, uint64_t count, bool has_length, int32_t fragment, bool last) {
        if (!per_tracing(world)) return;
        if (wide) {
            trace_fmt_wide_string(world, octets.data() + first * unit, uint32_t(count), unit);
            per_trace_string_field(world, b * count, has_length, fragment, per_string_finishes_field(kind, true, last));
        } else if (encoded_oid(kind) && fragment == TRACE_NO_FRAGMENT) {
            (kind == K_OID_ENCODED ? ber_trace_fmt_objid : ber_trace_fmt_reloid)(world, octets.data() + first,
                                                                               uint32_t(count));
            per_trace_string_field(world, 8 * count, has_length, fragment, per_string_finishes_field(kind, true, last));
        } else {
            trace_octets_field(world, octets.data() + first, count, 8 * count, has_length, fragment,
                               per_string_finishes_field(kind, true, last));
        }
    };
    uint64_t total = get_sized(world, plan, check, get, &report, false);
    total = per_dec_store_octets(world, type, plan, bit, full_width, octets, total);
    if (bit || total < plan.lb || total > plan.ub)
        per_mark_unproved(world);
    if (extensible) check_extension_bit(world, type, total, bit);
}

} // namespace

void per_dec_octet_string(VyrGlobal* world, const ct_type_entry* type) {
    if (dec_short_octet_string(world, type))
        return;
    dec_octet_string_general(world, type);
}

void per_dec_octet_string_known(VyrGlobal* world, const ct_type_entry* type, const type_facts* facts) {
    if (dec_short_octet_string(world, type, facts))
        return;
    dec_octet_string_general(world, type);
}

unsigned char* sized_int_to_be(unsigned char* buffer, const void* field, uint32_t size) {
    if (size < 2 || size > 4) return buffer;
    uint64_t v = uint64_t(get_int_sized(field, size));
    for (uint32_t i = 0; i < size; ++i)
        buffer[i] = uint8_t(v >> (8 * (size - 1 - i)));
    return buffer;
}
