// The PER bit layer: the writer that appends bit fields to the encoder's output, and the
// readers that take bits, octets and fields from the decoder's input, both through the
// codecs' bit windows (which move from block to block and keep the bounds). The
// readers go through the open fragmented contents (frag_reader) so that a content split by
// length determinants reads as if it were contiguous. Octet alignment happens only in the
// ALIGNED variant. Also a few operations on bit strings in memory and the subidentifier reader
// of the OBJECT IDENTIFIER decoders.
#include <algorithm>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_positions.h"
#include "runtime/core/diagnostics.h"

namespace {

// Message rows raised here.
enum : int32_t {
    ROW_SUBIDENTIFIER_TOO_LONG = 97,
    ROW_FRAGMENTS_NOT_GROUPED = 255,
    ROW_PADDING_NOT_ZERO = MSG_PADDING_NOT_ZERO,
    ROW_PADDING_AFTER_LENGTH = 261,
};

bool strict_decoding(const VyrGlobal* world) { return (world->decodingFlags & STRICT_ENCODING_DECODING_RULES) != 0; }

// --- Readers: the input level ---

// Takes nbits bits from the input window, block by block.
void take_from_input(VyrGlobal* world, bit_sink& sink, uint64_t nbits) { bit_input(world).take(sink, nbits); }

// --- Readers: fragmented contents ---

// Puts the innermost open content back on the stack when the reads below it are done.
struct FragmentTaken {
    VyrPerCodecFields& s;
    frag_reader* reader;
    ~FragmentTaken() { s.fragStack = reader; }
};

void take_bits(VyrGlobal* world, bit_sink& sink, uint64_t nbits);

// Takes nbits bits of the innermost open content R: what its current fragment holds is read
// at the enclosing level (which may itself be a fragmented content); when the fragment ends
// first, the next length determinant is read there and the rest comes from the new fragment.
void take_from_fragments(VyrGlobal* world, bit_sink& sink, uint64_t nbits) {
    VyrPerCodecFields& s = per_state(world);
    frag_reader* r = s.fragStack;
    FragmentTaken restore{s, r};
    s.fragStack = r->outer;
    while (nbits > 0) {
        uint64_t left = r->bitsLeft > 0 ? uint64_t(r->bitsLeft) : 0;
        if (nbits <= left) {
            take_bits(world, sink, nbits);
            r->bitsLeft = int32_t(left - nbits);
            return;
        }
        if (r->lastFragment)
            raise_error(world, MSG_MISENCODED, nullptr);
        take_bits(world, sink, left);
        nbits -= left;
        r->bitsLeft = 0;
        uint32_t count = 0;
        uint16_t kind = PER_LENGTH_COMPLETE;
        // The header is a piece of the content's own position record.
        VyrPositionRecord* current = per_pos_swap_current(world, r->position);
        per_dec_length(world, &count, 1, 0, &kind);
        per_pos_swap_current(world, current);
        // A fragment shorter than 64K is the last fragment header of a content; only its
        // remainder (a complete length) may follow it.
        if (strict_decoding(world) && kind == PER_LENGTH_FRAGMENT && r->units < PER_FRAGMENT_MAX_STEPS * PER_FRAGMENT_UNIT)
            raise_error(world, ROW_FRAGMENTS_NOT_GROUPED, nullptr);
        r->units = count;
        r->lastFragment = kind != PER_LENGTH_FRAGMENT;
        r->bitsLeft = int32_t(std::min<uint64_t>(8ull * count, INT32_MAX));
        // A complete length too short for the bits still wanted is caught at the loop's top;
        // further fragment headers simply continue the content.
    }
}

void take_bits(VyrGlobal* world, bit_sink& sink, uint64_t nbits) {
    if (nbits == 0)
        return;
    VyrPerCodecFields& s = per_state(world);
    if ((world->internalFlags & IF_PER_FRAG_READING) && s.fragStack)
        take_from_fragments(world, sink, nbits);
    else
        take_from_input(world, sink, nbits);
}

} // namespace

// --- Fragmented contents ---

void per_put_low_bits_general(VyrGlobal* world, uint32_t v, uint32_t n) { bit_output(world).put_low(v, n); }

void per_put_top_bits_general(VyrGlobal* world, uint64_t bits, uint32_t n) {
    for (; n >= 8; n -= 8, bits <<= 8)
        per_put_low_bits(world, uint32_t(bits >> 56), 8);
    if (n)
        per_put_low_bits(world, uint32_t(bits >> (64 - n)), n);
}

void per_put_bits_general(VyrGlobal* world, const unsigned char* data, uint64_t nbits, int align) {
    bit_output out(world);
    if (align && (world->internalFlags & IF_PER_ALIGNED))
        out.align();
    out.put(data, nbits);
}

void per_frag_push(VyrGlobal* world, frag_reader* reader, uint32_t count, uint16_t kind) {
    VyrPerCodecFields& s = per_state(world);
    frag_reader* outer = (world->internalFlags & IF_PER_FRAG_READING) ? s.fragStack : nullptr;
    reader->outer = outer;
    reader->inner = nullptr;
    reader->lastFragment = kind != PER_LENGTH_FRAGMENT;
    reader->bitsLeft = int32_t(std::min<uint64_t>(8ull * count, INT32_MAX));
    reader->units = count;
    // The fragment headers met later are pieces of the record current at the push: the
    // content's own (null when no positions are recorded).
    reader->position = per_pos_current(world);
    if (outer)
        outer->inner = reader;
    s.fragStack = reader;
    world->internalFlags |= IF_PER_FRAG_READING;
}

void per_frag_pop(VyrGlobal* world) {
    VyrPerCodecFields& s = per_state(world);
    frag_reader* r = s.fragStack;
    if (!r)
        return;
    s.fragStack = r->outer;
    if (r->outer)
        r->outer->inner = nullptr;
    else
        world->internalFlags &= ~IF_PER_FRAG_READING;
}

// --- Readers ---

uint64_t per_dec_position(const VyrGlobal* world) {
    return uint64_t(world->inputOffset) + per_input(world).pos;
}

namespace {

// per_dec_align's road through the general reader: inside a fragmented content (where the
// padding counts against the fragment) or while positions may be recorded.
void per_dec_align_general(VyrGlobal* world, uint32_t padding) {
    bit_sink skip{nullptr, 0};
    take_bits(world, skip, padding);
    if (per_pos_possible(world))
        per_pos_padding(world, padding);
}

} // namespace

void per_dec_align(VyrGlobal* world, int align) {
    VyrPerCodecFields& s = per_state(world);
    bool after_length = (s.stateBits & PER_STATE_AFTER_LENGTH) != 0;
    s.stateBits &= ~PER_STATE_AFTER_LENGTH;
    VyrCodecWindow& w = per_input(world);
    if (!align || !per_is_aligned(world) || w.bitPos == 0)
        return;
    // Off a boundary the current octet lies in the block (a reader leaves a partly read
    // octet only inside it), so its padding bits can be tested there.
    uint32_t padding = 8 - w.bitPos;
    if (strict_decoding(world) && w.pos < w.length && (w.block[w.pos] & ((1u << padding) - 1)) != 0)
        raise_error(world, after_length ? ROW_PADDING_AFTER_LENGTH : ROW_PADDING_NOT_ZERO, nullptr);
    // The common road: the rest of the current octet passed in one step.
    if (!((world->internalFlags & IF_PER_FRAG_READING) && s.fragStack) && !per_pos_possible(world) &&
        w.pos < w.length) {
        w.bitPos = 0;
        ++w.pos;
        return;
    }
    per_dec_align_general(world, padding);
}

int per_dec_bit_general(VyrGlobal* world, int align) {
    per_dec_align(world, align);
    uint64_t bit = 0;
    if (per_dec_short_field(world, 1, &bit))
        return int(bit);
    unsigned char octet = 0;
    bit_sink sink{&octet, 0};
    take_bits(world, sink, 1);
    return octet >> 7;
}

uint8_t per_dec_bits(VyrGlobal* world, uint32_t n) {
    if (n == 0)
        return 0;
    n = std::min<uint32_t>(n, 8);
    uint64_t bits = 0;
    if (per_dec_short_field(world, n, &bits))
        return uint8_t(bits);
    unsigned char octet = 0;
    bit_sink sink{&octet, 0};
    take_bits(world, sink, n);
    return uint8_t(octet >> (8 - n));
}

uint8_t per_dec_octet(VyrGlobal* world, int align) {
    per_dec_align(world, align);
    uint64_t field = 0;
    if (per_dec_short_field(world, 8, &field))
        return uint8_t(field);
    unsigned char octet = 0;
    bit_sink sink{&octet, 0};
    take_bits(world, sink, 8);
    return octet;
}

void per_dec_octets(VyrGlobal* world, unsigned char* out, uint64_t n, int align) {
    if (n == 0)
        return;
    per_dec_align(world, align);
    // Octets that lie in the current block outside fragmented contents: straight from it.
    if (!((world->internalFlags & IF_PER_FRAG_READING) && per_state(world).fragStack) &&
        bit_input(world).take_octets(out, n))
        return;
    bit_sink sink{out, 0};
    take_bits(world, sink, 8 * n);
}

void per_dec_bit_field(VyrGlobal* world, unsigned char* out, uint64_t nbits, int align) {
    if (nbits == 0)
        return;
    per_dec_align(world, align);
    // A short field in the current block: the number, big-endian in its (nbits + 7) / 8 octets,
    // which is the layout below (the leading nbits % 8 bits right-aligned in the first octet).
    uint64_t bits = 0;
    if (per_dec_short_field(world, nbits, &bits)) {
        for (uint32_t i = uint32_t((nbits + 7) / 8); i-- > 0; bits >>= 8)
            out[i] = uint8_t(bits);
        return;
    }
    uint32_t r = uint32_t(nbits % 8);
    uint64_t q = nbits / 8;
    if (r) {
        *out++ = per_dec_bits(world, r);
    }
    if (q) {
        bit_sink sink{out, 0};
        take_bits(world, sink, 8 * q);
    }
}

// A field number that is not read in one go: its bits through the general reader.
uint64_t per_dec_field_number_general(VyrGlobal* world, uint32_t nbits) {
    nbits = std::min<uint32_t>(nbits, 64);
    unsigned char octets[8] = {};
    per_dec_bit_field(world, octets, nbits, 0);
    uint64_t value = 0;
    for (uint32_t i = 0; i < (nbits + 7) / 8; ++i)
        value = (value << 8) | octets[i];
    return value;
}

void per_dec_skip_bits(VyrGlobal* world, uint64_t nbits) {
    bit_sink skip{nullptr, 0};
    take_bits(world, skip, nbits);
}

void per_dec_skip_octets(VyrGlobal* world, uint64_t n) {
    per_dec_skip_bits(world, 8 * n);
}

uint32_t per_dec_subidentifier(VyrGlobal* world, uint32_t arc_index, uint32_t max_octets, uint32_t* out_arc,
                               uint32_t* pending_arc) {
    if (arc_index == 1) {
        *out_arc = *pending_arc;
        *pending_arc = 0;
        return 0;
    }
    uint64_t value = 0;
    uint64_t size = 0;
    uint32_t read = 0;
    uint8_t octet = 0x80;
    while ((octet & 0x80) && read < max_octets) {
        octet = per_dec_octet(world, 1);
        uint32_t group = octet & 0x7Fu;
        if (read == 0)
            size = group ? bit_length(group) : 1;
        else
            size += 7;
        // once above 32 bits the value is refused; the shift only keeps it defined meanwhile
        value = (value << 7) | group;
        ++read;
    }
    if (size > 32) {
        int64_t bits = int64_t(size);
        raise_error(world, ROW_SUBIDENTIFIER_TOO_LONG, &bits);
    }
    if (octet & 0x80)
        raise_error(world, MSG_MISENCODED, nullptr);
    uint32_t v = uint32_t(value);
    if (arc_index == 0) {
        uint32_t first = v < 40 ? 0 : v < 80 ? 1 : 2;
        *out_arc = first;
        *pending_arc = v - 40 * first;
    } else {
        *out_arc = v;
    }
    return read;
}

// --- Operations on memory ---

int64_t read_signed_be(const unsigned char* octets, int32_t n) {
    if (n <= 0)
        return 0;
    uint64_t v = uint64_t(int64_t(int8_t(octets[0])));
    for (int32_t i = 1; i < n; ++i)
        v = (v << 8) | octets[i];
    return int64_t(v);
}

void shift_bits_left(unsigned char* octets, uint32_t n, uint32_t shift) {
    if (n == 0 || shift == 0 || shift > 7)      // only 1-7 is a shift within an octet
        return;
    for (uint32_t i = 0; i + 1 < n; ++i)
        octets[i] = uint8_t((octets[i] << shift) | (octets[i + 1] >> (8 - shift)));
    octets[n - 1] = uint8_t(octets[n - 1] << shift);
}

uint64_t count_zero_bits(const unsigned char* octets, uint64_t n) {
    uint64_t ones = 0;
    uint64_t whole = n / 8;
    for (uint64_t i = 0; i < whole; ++i)
        ones += uint64_t(__builtin_popcount(octets[i]));
    uint32_t rest = uint32_t(n % 8);
    if (rest)
        ones += uint64_t(__builtin_popcount(octets[whole] & (0xFF << (8 - rest)) & 0xFF));
    return n - ones;
}
