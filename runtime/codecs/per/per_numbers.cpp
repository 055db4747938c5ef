// PER length determinants and whole numbers on top of the bit layer: which of X.691's forms
// the codec writes in the ALIGNED and UNALIGNED variants (constrained, normally small,
// semi-constrained and unconstrained whole numbers, lengths with fragmentation, fragmented
// octet contents), what the decoder accepts and refuses, and what each number field tells
// the trace (its bit length and whether it was octet-counted behind a length determinant).
#include <algorithm>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_positions.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/trace.h"

namespace {

// "0144E: Integer or enumerated value too long: length = " with a signed count.
constexpr int32_t ROW_NUMBER_TOO_LONG = 148;
// The most octets of a length-prefixed number.
constexpr uint32_t MAX_NUMBER_OCTETS = 8;
// Below this a length determinant without an upper bound is one octet; below the second
// limit two octets; the bound below which a length is a constrained whole number.
constexpr uint32_t ONE_OCTET_LENGTHS = 128;
constexpr uint32_t TWO_OCTET_LENGTHS = 16384;
constexpr int64_t CONSTRAINED_LENGTH_LIMIT = 65536;

bool relaxed(const VyrGlobal* world) { return (world->internalFlags & IF_RELAXED) != 0; }

// Records what a number field told the trace, when the caller asked and the call traces.
void trace_field(VyrGlobal* world, int trace, uint64_t bits, bool counted) {
    if (!trace || !(world->internalFlags & IF_TRACING))
        return;
    VyrPerCodecFields& s = per_state(world);
    s.traceBits = uint32_t(bits);
    s.traceHasLength = counted ? 1 : 0;
}

// The number of bits of v (1 for 0 and 1), for 64-bit values.
uint32_t bit_length64(uint64_t v) { return v <= 1 ? 1 : 64 - uint32_t(__builtin_clzll(v)); }

// The bits of the unaligned constrained number for a range (0: the full 64-bit range).
uint32_t range_bits(uint64_t range) { return range == 0 ? 64 : bit_length64(range - 1); }

// The octets of the length prefix's upper bound for a range above 64K (0: the full range).
uint32_t range_octets(uint64_t range) { return range == 0 ? MAX_NUMBER_OCTETS : per_unsigned_octets(range - 1); }

// Writes the low `octets` octets of v, most significant first; octets beyond eight are
// `fill` (the sign or zero extension).
void put_number_octets(VyrGlobal* world, uint64_t v, uint32_t octets, unsigned char fill, int align) {
    unsigned char buffer[MAX_NUMBER_OCTETS];
    for (; octets > MAX_NUMBER_OCTETS; --octets) {
        per_put_bits(world, &fill, 8, align);
        align = 0;
    }
    for (uint32_t i = 0; i < octets; ++i)
        buffer[i] = uint8_t(v >> (8 * (octets - 1 - i)));
    per_put_bits(world, buffer, 8ull * octets, align);
}

// A length determinant with no upper bound for `octets`, then the octets of v.
void put_counted(VyrGlobal* world, uint64_t v, uint32_t octets, unsigned char fill, int trace) {
    per_enc_length(world, int32_t(std::min<uint32_t>(octets, INT32_MAX)), 1, 0);
    if (octets)
        put_number_octets(world, v, octets, fill, 1);
    trace_field(world, trace, 8ull * octets, true);
}

// The unsigned big-endian value of n octets (n at most 8).
uint64_t fold_octets(const unsigned char* octets, uint32_t n) {
    uint64_t v = 0;
    for (uint32_t i = 0; i < n; ++i)
        v = (v << 8) | octets[i];
    return v;
}

// Reads the octet count of a semi-constrained or unconstrained number and its octets.
uint32_t read_counted(VyrGlobal* world, unsigned char* octets) {
    uint32_t count = 0;
    uint16_t kind = PER_LENGTH_COMPLETE;
    per_dec_length(world, &count, 1, 0, &kind);
    if (count > MAX_NUMBER_OCTETS) {
        int64_t n = count;
        raise_error(world, ROW_NUMBER_TOO_LONG, &n);
    }
    per_dec_octets(world, octets, count, 1);
    return count;
}

} // namespace

uint32_t bit_length(uint32_t v) { return v <= 1 ? 1 : 32 - uint32_t(__builtin_clz(v)); }

uint32_t bits_for_range(uint64_t range) {
    if (range < 2 || range > 255)
        return 0;
    return bit_length(uint32_t(range - 1));
}

uint32_t per_signed_octets(int64_t v) {
    uint32_t n = 1;
    while (n < 8) {
        int64_t low = -(int64_t(1) << (8 * n - 1));
        int64_t high = (int64_t(1) << (8 * n - 1)) - 1;
        if (v >= low && v <= high)
            break;
        ++n;
    }
    return n;
}

// --- Encoder ---

uint32_t per_enc_length(VyrGlobal* world, int32_t n, int64_t lb, int64_t ub) {
    uint32_t count = n > 0 ? uint32_t(n) : 0;
    if (lb <= ub && ub < CONSTRAINED_LENGTH_LIMIT) {
        per_enc_constrained_whole_number(world, count, 2, lb, ub, 0);
        return count;
    }
    unsigned char octets[2];
    if (count < ONE_OCTET_LENGTHS) {
        octets[0] = uint8_t(count);
        per_put_bits(world, octets, 8, 1);
        return count;
    }
    if (count < TWO_OCTET_LENGTHS) {
        octets[0] = uint8_t(0x80 | (count >> 8));
        octets[1] = uint8_t(count);
        per_put_bits(world, octets, 16, 1);
        return count;
    }
    uint32_t m = std::min(count / PER_FRAGMENT_UNIT, PER_FRAGMENT_MAX_STEPS);
    octets[0] = uint8_t(0xC0 | m);
    per_put_bits(world, octets, 8, 1);
    return m * PER_FRAGMENT_UNIT;
}

void per_small_range_field(uint64_t range, uint64_t value, unsigned char* field, uint32_t* width) {
    uint32_t w = bits_for_range(range);
    *width = w;
    *field = w ? uint8_t((value & ((1u << w) - 1)) << (8 - w)) : 0;
}

void per_enc_constrained_whole_number_general(VyrGlobal* world, int64_t value, uint32_t octets, int64_t lb,
                                              int64_t ub, int trace) {
    uint64_t range = uint64_t(ub) - uint64_t(lb) + 1;
    uint64_t offset = uint64_t(value) - uint64_t(lb);
    if (range == 1) {
        trace_field(world, trace, 0, false);
        return;
    }
    unsigned char buffer[MAX_NUMBER_OCTETS];
    if (!per_is_aligned(world)) {
        uint32_t k = range_bits(range);
        if (k <= 8) {
            per_put_low_bits(world, uint32_t(offset), k);
            trace_field(world, trace, k, false);
            return;
        }
        uint64_t field = k == 64 ? offset : offset << (64 - k);
        for (uint32_t i = 0; i < 8; ++i)
            buffer[i] = uint8_t(field >> (56 - 8 * i));
        per_put_bits(world, buffer, k, 0);
        trace_field(world, trace, k, false);
        return;
    }
    // a range of 0 is the full 64-bit range, which takes the length-prefixed form
    if (range != 0 && range <= 255) {
        uint32_t width = bits_for_range(range);
        per_put_low_bits(world, uint32_t(offset), width);
        trace_field(world, trace, width, false);
        return;
    }
    if (range == 256) {
        put_number_octets(world, offset, 1, 0, 1);
        trace_field(world, trace, 8, false);
        return;
    }
    if (range != 0 && range <= 65536) {
        put_number_octets(world, offset, 2, 0, 1);
        trace_field(world, trace, 16, false);
        return;
    }
    // Length-prefixed: the octet count as a constrained length 1..(octets of range - 1).
    uint32_t limit = range_octets(range);
    octets = std::clamp<uint32_t>(std::max(octets, per_unsigned_octets(offset)), 1, limit);
    per_enc_length(world, int32_t(octets), 1, limit);
    put_number_octets(world, offset, octets, 0, 1);
    trace_field(world, trace, 8ull * octets, true);
}

void per_enc_normally_small_number(VyrGlobal* world, uint64_t value, int trace) {
    if (value <= 63) {
        unsigned char field = uint8_t(value << 1);     // a 0 bit, then the six bits of the value
        per_put_bits(world, &field, 7, 0);
        trace_field(world, trace, 7, false);
        return;
    }
    unsigned char one = 0x80;
    per_put_bits(world, &one, 1, 0);
    put_counted(world, value, per_unsigned_octets(value), 0, trace);
}

void per_enc_semiconstrained_number(VyrGlobal* world, int64_t value, uint32_t octets, int64_t lb, int trace) {
    put_counted(world, uint64_t(value) - uint64_t(lb), octets, 0, trace);
}

void per_enc_semiconstrained_unsigned(VyrGlobal* world, uint64_t value, uint32_t octets, uint64_t lb, int trace) {
    put_counted(world, value - lb, octets, 0, trace);
}

void per_enc_counted_octets(VyrGlobal* world, int64_t value, uint32_t octets, int trace) {
    put_counted(world, uint64_t(value), octets, value < 0 ? 0xFF : 0, trace);
}

void per_enc_fragmented_octets(VyrGlobal* world, const unsigned char* data, uint64_t n) {
    bool tracing = (world->internalFlags & IF_TRACING) != 0 && world->inner && data;
    const char* name = nullptr;
    int32_t number = 0;
    int32_t hidden = 0;
    if (tracing)
        trace_get_item(world, &name, &number, &hidden);
    bool fragmented = n >= TWO_OCTET_LENGTHS;
    int32_t part_number = 0;
    uint64_t done = 0;
    bool whole_fragment_last = false;
    // An empty content is the length 0 alone (callers normally refuse one before calling).
    do {
        uint64_t remaining = n - done;
        uint32_t units = per_enc_length(world, int32_t(std::min<uint64_t>(remaining, INT32_MAX)), 1, 0);
        per_put_bits(world, data ? data + done : nullptr, 8ull * units, 1);
        whole_fragment_last = remaining >= TWO_OCTET_LENGTHS;
        if (tracing) {
            // Each part is a field line of its own: its octets, its length in bits and, when
            // the content is fragmented, its number from 1; every part repeats the item of
            // the first. The caller's dispatcher finishes the line of the last part.
            ++part_number;
            VyrTraceRecordFields& item = world->inner->traceRecords;
            const ct_type_entry* type = item.traceItemType;
            trace_set_item(world, name, number, hidden);
            item.traceItemType = type;
            item.traceItemKind = TI_LENGTH;
            item.traceItemValue = int32_t(std::min<uint64_t>(8ull * units, INT32_MAX));
            item.traceItemEncoded = 1;
            item.traceItemFragment = fragmented ? part_number : TRACE_NO_FRAGMENT;
            trace_fmt_hex(world, data + done, units);
            trace_field(world, 1, 8ull * units, true);
            world->trace.encodedBits = uint32_t(8ull * units);
            if (done + units < n)
                trace_field_done(world);
        }
        done += units;
    } while (done < n);
    if (whole_fragment_last)
        per_enc_length(world, 0, 1, 0);
}

// --- Decoder ---

namespace {

// per_dec_length's octet forms (no upper bound below 64K): one octet below 128, two below 16K,
// else a fragment header; out of line, so that the constrained form saves no registers for it.
__attribute__((noinline)) void read_length_octets(VyrGlobal* world, uint32_t* count, uint16_t* kind) {
    // The padding before the determinant is skipped first, so that the recorded determinant
    // covers its own bits only.
    per_dec_align(world, 1);
    const bool positions = per_pos_possible(world);
    uint64_t from = positions ? per_pos_bit_position(world) : 0;
    uint8_t first = per_dec_octet(world, 1);
    if (!(first & 0x80)) {
        *count = first;
        *kind = PER_LENGTH_COMPLETE;
    } else if (!(first & 0x40)) {
        uint8_t second = per_dec_octet(world, 1);
        uint32_t n = (uint32_t(first & 0x3F) << 8) | second;
        if (n < ONE_OCTET_LENGTHS && !relaxed(world))
            raise_error(world, MSG_MISENCODED, nullptr);
        *count = n;
        *kind = PER_LENGTH_COMPLETE;
    } else {
        uint32_t m = first & 0x1F;
        if ((m == 0 || m > PER_FRAGMENT_MAX_STEPS) && !relaxed(world))
            raise_error(world, MSG_MISENCODED, nullptr);
        *count = m * PER_FRAGMENT_UNIT;
        *kind = PER_LENGTH_FRAGMENT;
    }
    if (positions)
        per_pos_length(world, from, *kind);
    per_state(world).stateBits |= PER_STATE_AFTER_LENGTH;
}

} // namespace

void per_dec_length(VyrGlobal* world, uint32_t* count, uint32_t lb, uint32_t ub, uint16_t* kind) {
    if (lb > ub || ub >= CONSTRAINED_LENGTH_LIMIT) {
        read_length_octets(world, count, kind);
        return;
    }
    int64_t v = 0;
    // While no positions are recorded, a length of 2-255 values (never aligned) is read as
    // any other constrained number of that range, inline.
    uint64_t range = uint64_t(ub) - lb + 1;
    int role = range - 2 < 254 && !per_pos_possible(world) ? 0 : PER_ROLE_LENGTH;
    per_dec_constrained_whole_number(world, &v, range, lb, 0, role);
    *count = uint32_t(v);
    *kind = PER_LENGTH_COMPLETE;
    per_state(world).stateBits |= PER_STATE_AFTER_LENGTH;
}

namespace {

// per_dec_constrained_whole_number_general past its short road: every form of two values or
// more, through the general readers (out of line, so that the short road saves no registers
// for it).
__attribute__((noinline)) void read_constrained_number(VyrGlobal* world, int64_t* out, uint64_t range, int64_t lb,
                                                       int trace, int role) {
    unsigned char buffer[MAX_NUMBER_OCTETS] = {};
    uint64_t field = 0;
    // A number that is a length determinant is recorded as one, without its padding.
    uint64_t from = 0;
    if (role == PER_ROLE_LENGTH) {
        if (per_is_aligned(world) && range != 0 && range >= 256)
            per_dec_align(world, 1);
        from = per_pos_bit_position(world);
    }
    if (!per_is_aligned(world)) {
        uint32_t k = range_bits(range);
        if (k != 0)
            field = per_dec_field_number(world, k);
        trace_field(world, trace, k, false);
    } else if (range != 0 && range <= 255) {
        uint32_t width = bits_for_range(range);
        field = per_dec_bits(world, width);
        trace_field(world, trace, width, false);
    } else if (range == 256) {
        field = per_dec_octet(world, 1);
        trace_field(world, trace, 8, false);
    } else if (range != 0 && range <= 65536) {
        per_dec_octets(world, buffer, 2, 1);
        field = fold_octets(buffer, 2);
        trace_field(world, trace, 16, false);
    } else {
        uint32_t count = 0;
        uint16_t kind = PER_LENGTH_COMPLETE;
        per_dec_length(world, &count, 1, range_octets(range), &kind);
        if (count > MAX_NUMBER_OCTETS) {
            int64_t n = count;
            raise_error(world, ROW_NUMBER_TOO_LONG, &n);
        }
        per_dec_octets(world, buffer, count, 1);
        if (count > 1 && buffer[0] == 0 && !relaxed(world))
            raise_error(world, MSG_MISENCODED, nullptr);
        field = fold_octets(buffer, count);
        trace_field(world, trace, 8ull * count, true);
    }
    if (role == PER_ROLE_LENGTH)
        per_pos_length(world, from, PER_LENGTH_COMPLETE);
    *out = int64_t(field + uint64_t(lb));
}


} // namespace

void per_dec_constrained_whole_number_general(VyrGlobal* world, int64_t* out, uint64_t range, int64_t lb, int trace,
                                              int role) {
    // The octet-aligned forms of one and two octets (ranges of 256 and of 257 to 64K) outside
    // fragmented contents, without positions and without the strict padding test: the rest of
    // the current octet passed (which ends the state of a length just read, as an alignment
    // does), then the octets straight from the block when it holds them (else the general
    // road reads them from the boundary).
    VyrGlobal& w = *world;
    // One value: no bits at all (a CHOICE of one alternative, an INTEGER of one value).
    if (range == 1) {
        *out = lb;
        trace_field(world, trace, 0, false);
        return;
    }
    // UNALIGNED: the offset in the fewest bits that hold range - 1 (the full 64-bit range: 64),
    // never aligned, unless it is a length determinant whose position may be recorded.
    if (!(w.internalFlags & IF_PER_ALIGNED) && (role != PER_ROLE_LENGTH || !per_pos_possible(world))) {
        const uint32_t k = range_bits(range);
        const uint64_t field = per_dec_field_number(world, k);
        trace_field(world, trace, k, false);
        *out = int64_t(field + uint64_t(lb));
        return;
    }
    if ((w.internalFlags & IF_PER_ALIGNED) && range - 256 <= 65536 - 256 &&
        !((w.internalFlags & IF_PER_FRAG_READING) && per_state(world).fragStack) && !per_pos_possible(world) &&
        !(w.decodingFlags & STRICT_ENCODING_DECODING_RULES)) {
        per_state(world).stateBits &= ~PER_STATE_AFTER_LENGTH;
        bit_input in(world);
        in.finish_octet();
        const uint32_t bits = range == 256 ? 8 : 16;
        uint64_t field = 0;
        if (in.take_field(bits, &field)) {
            trace_field(world, trace, bits, false);
            *out = int64_t(field + uint64_t(lb));
            return;
        }
    }
    read_constrained_number(world, out, range, lb, trace, role);
}

void per_dec_normally_small_number(VyrGlobal* world, uint64_t* out, int trace) {
    int leading = per_dec_bit(world, 0);
    per_pos_leading(world, 1);
    if (leading == 0) {
        *out = per_dec_bits(world, 6);
        trace_field(world, trace, 7, false);
        return;
    }
    per_dec_semiconstrained_number(world, out, 0, trace);
}

void per_dec_semiconstrained_number(VyrGlobal* world, uint64_t* out, int64_t lb, int trace) {
    unsigned char octets[MAX_NUMBER_OCTETS] = {};
    uint32_t count = read_counted(world, octets);
    if (count > 1 && octets[0] == 0 && !relaxed(world))
        raise_error(world, MSG_MISENCODED, nullptr);
    *out = uint64_t(lb) + fold_octets(octets, count);
    trace_field(world, trace, 8ull * count, true);
}

void per_dec_unconstrained_number(VyrGlobal* world, int64_t* out, int trace) {
    unsigned char octets[MAX_NUMBER_OCTETS] = {};
    uint32_t count = read_counted(world, octets);
    if (count > 1 && octets[0] == 0 && !(octets[1] & 0x80) && !relaxed(world))
        raise_error(world, MSG_MISENCODED, nullptr);
    *out = read_signed_be(octets, int32_t(count));
    trace_field(world, trace, 8ull * count, true);
}
