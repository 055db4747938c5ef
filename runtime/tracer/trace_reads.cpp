// Bit-field reading primitives of the encoding-details tracer. Every read goes through the PER
// decoder's own readers (per_codec.h) on the world's decoder input, so that the tracer takes
// the bits in the same order and with the same checks as a plain decode; each read first
// appends its bits as a run of the current record (trace_add_bits) and then, once the reader
// has moved on, brings the input window up to the octets the reader has reached.
//
// Length determinants and constrained whole numbers are assembled here from single reads, so
// that each part of them becomes a run of its own kind.
#include <algorithm>
#include <cstring>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/core/diagnostics.h"
#include "runtime/tracer/trace_ops.h"

namespace {

enum : int32_t {
    ROW_PADDING_AFTER_LENGTH = 261,
};

bool relaxed(const VyrGlobal* world) { return (world->internalFlags & IF_RELAXED) != 0; }

TraceRecord* current(const VyrGlobal* world) {
    TracerState* state = trace_state(world);
    return state ? state->current : nullptr;
}

// Appends the run of a read about to be made.
void add(VyrGlobal* world, uint64_t count, uint8_t kind) { trace_add_bits(world, current(world), count, kind); }

// The big-endian value of n octets.
uint64_t be_value(const unsigned char* octets, uint32_t n) {
    uint64_t v = 0;
    for (uint32_t i = 0; i < n; ++i) v = (v << 8) | octets[i];
    return v;
}

// The fewest bits that hold v (1 for 0).
uint32_t bits_for(uint64_t v) {
    uint32_t n = 1;
    while (n < 64 && (v >> n) != 0) ++n;
    return n;
}

} // namespace

uint64_t per_trace_input_bit(const VyrGlobal* world) {
    const VyrCodecWindow& in = per_input(world);
    return 8 * (uint64_t(world->inputOffset) + in.pos) + in.bitPos;
}

// The window holds the input from its start (window_base octets before it are none): when the
// reader's current block reaches past the window's end, the new octets are copied in, and
// the runs that point into the old copy are moved to the new one.
void per_trace_input_append(VyrGlobal* world) {
    TracerState* state = trace_state(world);
    if (!state || !state->window) return;
    TraceInputWindow* w = state->window;
    const VyrCodecWindow& in = per_input(world);
    if (!in.block) return;
    uint64_t block_start = world->inputOffset;
    uint64_t block_end = block_start + in.length;
    uint64_t window_end = uint64_t(state->window_base) + w->length;
    if (block_end <= window_end) return;
    if (block_end - state->window_base > UINT32_MAX / 8) raise_error(world, MSG_MISENCODED, nullptr);
    ++state->fetch_count;
    uint32_t new_length = uint32_t(block_end - state->window_base);
    auto* octets = static_cast<unsigned char*>(per_trace_alloc(world, new_length));
    if (w->length) std::memcpy(octets, w->octets, w->length);
    // octets of blocks that no read stopped in (a long skip) stay zero
    std::memset(octets + w->length, 0, new_length - w->length);
    uint64_t from = std::max(block_start, window_end);
    std::memcpy(octets + (from - state->window_base), in.block + (from - block_start), size_t(block_end - from));
    auto rebase = [&](TraceRecord* r) {
        if (!r) return;
        for (uint32_t i = 0; i < r->run_count; ++i)
            if (r->runs[i].first_octet) r->runs[i].first_octet = octets + (r->runs[i].first_octet - w->octets);
    };
    rebase(state->current);
    rebase(state->aggregate);
    rebase(state->print->open_type_record);
    if (state->window_owned) per_trace_free(world, w->octets);
    uint32_t added = new_length - w->length;
    w->octets = octets;
    w->length = new_length;
    w->bits_uncovered += 8 * added;
    state->window_owned = 1;
    // A run that was cut at the old window's end gets its missing bits.
    if (TraceRecord* r = state->current; r && r->run_count) {
        uint32_t covered = 0;
        for (uint32_t i = 0; i < r->run_count; ++i) covered += r->runs[i].bit_count;
        if (covered < r->bit_length) {
            uint32_t missing = std::min(r->bit_length - covered, w->bits_uncovered);
            r->runs[r->run_count - 1].bit_count += missing;
            w->bits_uncovered -= missing;
            if (state->aggregate && state->aggregate->run_count) state->aggregate->runs[0].bit_count += missing;
        }
    }
}

void per_trace_align(VyrGlobal* world, int align) {
    const VyrCodecWindow& in = per_input(world);
    uint32_t padding = (align && per_is_aligned(world) && in.bitPos != 0) ? 8 - in.bitPos : 0;
    // the decoder's alignment makes the padding check (260, or 261 right after a length) and
    // clears the after-length mark in every case
    per_dec_align(world, padding ? 1 : 0);
    if (padding) add(world, padding, RUN_PADDING);
    per_trace_input_append(world);
}

int per_trace_bit(VyrGlobal* world, int align, int do_align, uint8_t run_kind) {
    if (do_align) per_trace_align(world, align);
    add(world, 1, run_kind);
    int bit = per_dec_bit(world, 0);
    per_trace_input_append(world);
    return bit;
}

uint32_t per_trace_small_bits(VyrGlobal* world, uint32_t n, uint8_t run_kind) {
    if (n == 0) return 0;
    n = std::min<uint32_t>(n, 8);
    add(world, n, run_kind);
    uint32_t v = per_dec_bits(world, n);
    per_trace_input_append(world);
    return v;
}

uint8_t per_trace_octet(VyrGlobal* world, int align, int do_align, uint8_t run_kind) {
    if (do_align) per_trace_align(world, align);
    add(world, 8, run_kind);
    uint8_t v = per_dec_octet(world, 0);
    per_trace_input_append(world);
    return v;
}

void per_trace_octets(VyrGlobal* world, unsigned char* out, uint64_t count, int align, int do_align,
                      uint8_t run_kind) {
    if (count == 0) return;
    if (do_align) per_trace_align(world, align);
    add(world, 8 * count, run_kind);
    per_dec_octets(world, out, count, 0);
    per_trace_input_append(world);
}

void per_trace_bits(VyrGlobal* world, unsigned char* out, uint64_t nbits, int align, int do_align,
                    uint8_t run_kind) {
    if (do_align) per_trace_align(world, align);
    uint32_t r = uint32_t(nbits % 8);
    uint64_t q = nbits / 8;
    if (r) *out++ = uint8_t(per_trace_small_bits(world, r, run_kind));
    if (q == 1)
        *out = per_trace_octet(world, 0, 0, run_kind);
    else if (q > 1)
        per_trace_octets(world, out, q, 0, 0, run_kind);
}

void per_trace_skip_bits(VyrGlobal* world, uint64_t nbits) {
    if (nbits == 0) return;
    add(world, nbits, nbits < 8 ? RUN_PADDING : RUN_CONTENTS);
    per_dec_skip_bits(world, nbits);
    per_trace_input_append(world);
}

void per_trace_skip_octets(VyrGlobal* world, uint64_t n) { per_trace_skip_bits(world, 8 * n); }

uint32_t per_trace_range_bits(uint64_t range) {
    if (range <= 2) return 1;
    if (range > 255) return 8;
    return bits_for(range - 1);
}

int per_trace_constrained_whole(VyrGlobal* world, uint64_t* value, uint64_t range, uint64_t lower, int selector) {
    uint8_t kind = selector == 1 ? RUN_CONTENTS : RUN_UNCLASSIFIED;
    if (range == 1) {
        *value = lower;
        return 0;
    }
    uint64_t offset = 0;
    if (per_is_aligned(world)) {
        if (range >= 2 && range <= 255) {
            per_trace_align(world, 0);
            offset = per_trace_small_bits(world, per_trace_range_bits(range), kind);
        } else if (range == 256) {
            offset = per_trace_octet(world, 1, 1, kind);
        } else if (range > 256 && range <= 65536) {
            unsigned char two[2] = {0, 0};
            per_trace_octets(world, two, 2, 1, 1, kind);
            offset = be_value(two, 2);
        } else {
            uint32_t most = range == 0 ? 8 : std::max<uint32_t>((bits_for(range - 1) + 7) / 8, 3);
            uint32_t n = 0;
            uint16_t flags = 0;
            per_trace_length(world, &n, 1, most, &flags);
            unsigned char octets[8] = {};
            if (n < 1 || n > 8) raise_error(world, MSG_MISENCODED, nullptr);
            per_trace_octets(world, octets, n, 1, 1, kind);
            offset = be_value(octets, n);
            if (!relaxed(world) && ((offset != 0 && octets[0] == 0) || (offset == 0 && n > 1)))
                raise_error(world, MSG_MISENCODED, nullptr);
        }
    } else {
        uint32_t bits = range == 0 ? 64 : bits_for(range - 1);
        unsigned char octets[8] = {};
        per_trace_bits(world, octets, bits, 0, 0, kind);
        offset = be_value(octets, (bits + 7) / 8);
    }
    *value = offset + lower;
    return 1;
}

void per_trace_length(VyrGlobal* world, uint32_t* length, uint64_t lower, uint64_t upper, uint16_t* flags) {
    TraceRecord* record = current(world);
    bool read = true;
    if (lower <= upper && upper < 65536) {
        uint64_t v = 0;
        read = per_trace_constrained_whole(world, &v, upper - lower + 1, lower, 2) != 0;
        if (read && record && record->run_count) record->runs[record->run_count - 1].run_kind = RUN_LENGTH;
        *length = uint32_t(v);
        *flags = TRACE_LENGTH_COMPLETE;
    } else {
        uint8_t kind = RUN_LENGTH;
        if (record && record->run_count) {
            uint8_t last = record->runs[record->run_count - 1].run_kind;
            if (last == RUN_CHOICE_SIZE_FLAG) kind = RUN_CHOICE_SIZE_LENGTH;
            if (last == RUN_PREAMBLE_SIZE_FLAG) kind = RUN_PREAMBLE_SIZE_LENGTH;
        }
        uint8_t first = per_trace_octet(world, 1, 1, kind);
        if ((first & 0x80) == 0) {
            *length = first;
            *flags = TRACE_LENGTH_COMPLETE;
        } else if ((first & 0x40) == 0) {
            uint8_t second = per_trace_octet(world, 1, 1, kind);
            *length = uint32_t(first & 0x3F) * 256 + second;
            *flags = TRACE_LENGTH_COMPLETE;
            if (!relaxed(world) && *length < 128) raise_error(world, MSG_MISENCODED, nullptr);
        } else {
            uint32_t m = first & 0x1F;
            if (!relaxed(world) && (m == 0 || m > 4)) raise_error(world, MSG_MISENCODED, nullptr);
            *length = m * PER_FRAGMENT_UNIT;
            *flags = 0;
        }
    }
    if (read) per_trace_describe_decoded(world, record, *length);
    per_state(world).stateBits |= PER_STATE_AFTER_LENGTH;
}

// ---- Length-wrapped contents ------------------------------------------------------------------

// The PER decoder's fragment reader is the segment frame: while it is pushed, the readers take
// their bits from the contents' fragments.
void per_trace_segment_begin(VyrGlobal* world, frag_reader* frame, uint32_t length, uint16_t flags) {
    *frame = frag_reader{};
    per_frag_push(world, frame, length, (flags & TRACE_LENGTH_COMPLETE) ? PER_LENGTH_COMPLETE : PER_LENGTH_FRAGMENT);
}

void per_trace_segment_end(VyrGlobal* world, int lenient) {
    VyrPerCodecFields& s = per_state(world);
    frag_reader* frame = (world->internalFlags & IF_PER_FRAG_READING) ? s.fragStack : nullptr;
    if (!frame) return;
    if (!relaxed(world) && !lenient && frame->bitsLeft >= 8) raise_error(world, MSG_MISENCODED, nullptr);
    for (;;) {
        if (frame->bitsLeft > 0) {
            per_trace_skip_bits(world, uint64_t(frame->bitsLeft));
            if (TraceRecord* record = current(world); record && record->run_count)
                record->runs[record->run_count - 1].run_kind = RUN_TRAILING_BITS;
        }
        if (frame->lastFragment) break;
        // the next fragment's length, read outside the contents
        s.fragStack = frame->outer;
        uint32_t length = 0;
        uint16_t flags = 0;
        per_trace_length(world, &length, 1, 0, &flags);
        s.fragStack = frame;
        if ((world->decodingFlags & STRICT_ENCODING_DECODING_RULES) && !(flags & TRACE_LENGTH_COMPLETE) &&
            frame->units < PER_FRAGMENT_MAX_STEPS * PER_FRAGMENT_UNIT)
            raise_error(world, 255, nullptr);
        frame->units = length;
        frame->lastFragment = (flags & TRACE_LENGTH_COMPLETE) != 0;
        if (length != 0 && !relaxed(world)) raise_error(world, MSG_MISENCODED, nullptr);
        frame->bitsLeft = int32_t(std::min<uint64_t>(8ull * length, INT32_MAX));
    }
    per_frag_pop(world);
}
