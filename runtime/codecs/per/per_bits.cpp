// The PER bit layer: the writer that appends bit fields to the encoder's output, block by
// block, and the readers that take bits, octets and fields from the decoder's input. The
// readers go through the open fragmented contents (frag_reader) so that a content split by
// length determinants reads as if it were contiguous. Octet alignment happens only in the
// ALIGNED variant. Also a few operations on bit strings in memory and the subidentifier reader
// of the OBJECT IDENTIFIER decoders.
#include <algorithm>
#include <cstring>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_positions.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"

namespace {

// Message rows raised here.
enum : int32_t {
    ROW_SUBIDENTIFIER_TOO_LONG = 97,
    ROW_FRAGMENTS_NOT_GROUPED = 255,
    ROW_PADDING_NOT_ZERO = MSG_PADDING_NOT_ZERO,
    ROW_PADDING_AFTER_LENGTH = 261,
};

bool strict_decoding(const VyrGlobal* world) { return (world->decodingFlags & STRICT_ENCODING_DECODING_RULES) != 0; }

// --- Writer ---

// Makes the octet at outPos writable: when it lies past the current block, the full block is
// handed to the memory manager, which returns the next one (or raises when the caller's
// buffer cannot grow).
void ensure_output_octet(VyrGlobal* world) {
    VyrPerCodecFields& s = per_state(world);
    if (s.outPos < s.outBlockLen && s.block)
        return;
    if (s.stateBits & PER_STATE_BOUNDED_OUTPUT)
        mm_raise(world, MMK_BUFFER_TOO_SMALL, s.outBlockLen);
    uint32_t size = 0;
    unsigned char* next = world->memoryManager->mm_next_output_block(world, s.outBuffer, s.outPos, &size);
    s.block = next;
    s.outBlockLen = size;
    s.outPos = 0;
    if (!next || size == 0)
        mm_raise(world, MMK_BUFFER_TOO_SMALL, 0);
}

// Only the length of the encoding is wanted: count octets and move the bit position.
void count_bits(VyrGlobal* world, uint64_t nbits, int align) {
    VyrPerCodecFields& s = per_state(world);
    if (align && per_is_aligned(world) && s.bitPos != 0) {
        ++s.lengthCount;
        s.bitPos = 0;
    }
    uint64_t total = s.bitPos + nbits;
    s.lengthCount += total / 8;
    s.bitPos = uint32_t(total % 8);
    ++s.outPos;
}

// Copies n whole octets from an octet boundary, block by block.
void put_octets_on_boundary(VyrGlobal* world, const unsigned char* data, uint64_t n) {
    VyrPerCodecFields& s = per_state(world);
    while (n > 0) {
        ensure_output_octet(world);
        uint64_t step = std::min<uint64_t>(n, s.outBlockLen - s.outPos);
        std::memcpy(s.block + s.outPos, data, size_t(step));
        s.outPos += uint32_t(step);
        data += step;
        n -= step;
    }
}

// --- Readers: the input level ---

// Makes the octet at inPos readable, taking the next input block from the memory manager
// (which adds the passed block to `inputOffset` and raises the end of the input).
void ensure_input_octet(VyrGlobal* world) {
    VyrPerCodecFields& s = per_state(world);
    if (s.inPos < s.inBlockLen)
        return;
    int32_t size = 0;
    s.inPos = 0;
    s.inBlockLen = 0;
    s.block = world->memoryManager->mm_next_input_block(world, &s.inData, &size);
    s.inBlockLen = size > 0 ? uint32_t(size) : 0;
    if (!s.block || s.inBlockLen == 0)
        mm_raise(world, MMK_END_OF_INPUT, 0);
}

// Where the bits that a reader takes go: a bit string in memory filled from bit `at` on, or
// nowhere (a skip).
struct BitSink {
    unsigned char* out;
    uint64_t at;

    // Appends the low n bits (1-8) of v. An octet that the sink enters is assigned, so the
    // destination needs no clearing and its unused bits end up zero.
    void put(uint32_t v, uint32_t n) {
        if (out) {
            uint32_t used = uint32_t(at % 8);
            unsigned char* o = out + at / 8;
            uint32_t bits = (v & ((1u << n) - 1)) << (16 - used - n);    // placed in a 16-bit window
            if (used == 0)
                o[0] = uint8_t(bits >> 8);
            else
                o[0] = uint8_t(o[0] | (bits >> 8));
            if (used + n > 8)
                o[1] = uint8_t(bits);
        }
        at += n;
    }
};

// Takes nbits bits from the input blocks: whole octets are moved with block copies on a
// boundary and combined two at a time off it.
void take_from_input(VyrGlobal* world, BitSink& sink, uint64_t nbits) {
    VyrPerCodecFields& s = per_state(world);
    while (nbits > 0) {
        ensure_input_octet(world);
        uint32_t p = s.bitPos;
        if (nbits >= 8 && sink.at % 8 == 0) {
            uint64_t available = s.inBlockLen - s.inPos;
            if (p == 0) {
                uint64_t n = std::min<uint64_t>(nbits / 8, available);
                if (sink.out)
                    std::memcpy(sink.out + sink.at / 8, s.block + s.inPos, size_t(n));
                s.inPos += uint32_t(n);
                sink.at += 8 * n;
                nbits -= 8 * n;
                continue;
            }
            if (available >= 2) {
                // each result octet joins the low bits of one octet and the high bits of the next
                uint64_t n = std::min<uint64_t>(nbits / 8, available - 1);
                for (uint64_t i = 0; i < n; ++i) {
                    if (sink.out)
                        sink.out[sink.at / 8] =
                            uint8_t((s.block[s.inPos] << p) | (s.block[s.inPos + 1] >> (8 - p)));
                    ++s.inPos;
                    sink.at += 8;
                }
                nbits -= 8 * n;
                continue;
            }
        }
        uint32_t left = 8 - p;
        uint32_t take = uint32_t(std::min<uint64_t>(left, nbits));
        sink.put(uint32_t(s.block[s.inPos]) >> (left - take), take);
        s.bitPos = p + take;
        if (s.bitPos == 8) {
            s.bitPos = 0;
            ++s.inPos;
        }
        nbits -= take;
    }
}

// --- Readers: fragmented contents ---

// Puts the innermost open content back on the stack when the reads below it are done.
struct FragmentTaken {
    VyrPerCodecFields& s;
    frag_reader* reader;
    ~FragmentTaken() { s.fragStack = reader; }
};

void take_bits(VyrGlobal* world, BitSink& sink, uint64_t nbits);

// Takes nbits bits of the innermost open content R: what its current fragment holds is read
// at the enclosing level (which may itself be a fragmented content); when the fragment ends
// first, the next length determinant is read there and the rest comes from the new fragment.
void take_from_fragments(VyrGlobal* world, BitSink& sink, uint64_t nbits) {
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

void take_bits(VyrGlobal* world, BitSink& sink, uint64_t nbits) {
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

// --- Writer ---

void per_put_bits(VyrGlobal* world, const unsigned char* data, uint64_t nbits, int align) {
    if (nbits == 0)
        return;
    if (world->encodingFlags & DETERMINE_ENC_LENGTH) {
        count_bits(world, nbits, align);
        return;
    }
    VyrPerCodecFields& s = per_state(world);
    if (align && per_is_aligned(world) && s.bitPos != 0) {
        ++s.outPos;                 // the rest of the partial octet stays zero
        s.bitPos = 0;
    }
    uint64_t whole = nbits / 8;
    uint32_t rest = uint32_t(nbits % 8);
    uint8_t last = rest ? uint8_t(data[whole] & (0xFF << (8 - rest))) : 0;
    uint32_t p = s.bitPos;
    if (p == 0) {
        put_octets_on_boundary(world, data, whole);
        if (rest) {
            ensure_output_octet(world);
            s.block[s.outPos] = last;
            s.bitPos = rest;
        }
        return;
    }
    // Off a boundary: each source octet completes the current octet and begins the next.
    uint64_t i = 0;
    while (i < whole) {
        // the octets whose next octet still lies in this block go without a block check
        uint64_t room = s.outBlockLen - s.outPos - 1;
        uint64_t n = std::min<uint64_t>(whole - i, room);
        unsigned char* o = s.block + s.outPos;
        for (uint64_t k = 0; k < n; ++k, ++i) {
            o[k] = uint8_t(o[k] | (data[i] >> p));
            o[k + 1] = uint8_t(data[i] << (8 - p));
        }
        s.outPos += uint32_t(n);
        if (i < whole) {
            s.block[s.outPos] = uint8_t(s.block[s.outPos] | (data[i] >> p));
            ++s.outPos;
            ensure_output_octet(world);
            s.block[s.outPos] = uint8_t(data[i] << (8 - p));
            ++i;
        }
    }
    if (rest) {
        s.block[s.outPos] = uint8_t(s.block[s.outPos] | (last >> p));
        if (p + rest >= 8) {
            ++s.outPos;
            if (p + rest > 8) {
                ensure_output_octet(world);
                s.block[s.outPos] = uint8_t(last << (8 - p));
            }
        }
        s.bitPos = (p + rest) % 8;
    }
    if (s.bitPos != 0)
        s.block[s.outPos] = uint8_t(s.block[s.outPos] & (0xFF << (8 - s.bitPos)));
}

// --- Readers ---

uint64_t per_dec_position(const VyrGlobal* world) {
    return uint64_t(world->inputOffset) + world->codecs.per.inPos;
}

void per_dec_align(VyrGlobal* world, int align) {
    VyrPerCodecFields& s = per_state(world);
    bool after_length = (s.stateBits & PER_STATE_AFTER_LENGTH) != 0;
    s.stateBits &= ~PER_STATE_AFTER_LENGTH;
    if (!align || !per_is_aligned(world) || s.bitPos == 0)
        return;
    uint32_t padding = 8 - s.bitPos;
    if (strict_decoding(world) && s.inPos < s.inBlockLen && (s.block[s.inPos] & ((1u << padding) - 1)) != 0)
        raise_error(world, after_length ? ROW_PADDING_AFTER_LENGTH : ROW_PADDING_NOT_ZERO, nullptr);
    BitSink skip{nullptr, 0};
    take_bits(world, skip, padding);
    per_pos_padding(world, padding);
}

int per_dec_bit(VyrGlobal* world, int align) {
    per_dec_align(world, align);
    unsigned char octet = 0;
    BitSink sink{&octet, 0};
    take_bits(world, sink, 1);
    return octet >> 7;
}

uint8_t per_dec_bits(VyrGlobal* world, uint32_t n) {
    if (n == 0)
        return 0;
    n = std::min<uint32_t>(n, 8);
    unsigned char octet = 0;
    BitSink sink{&octet, 0};
    take_bits(world, sink, n);
    return uint8_t(octet >> (8 - n));
}

uint8_t per_dec_octet(VyrGlobal* world, int align) {
    per_dec_align(world, align);
    unsigned char octet = 0;
    BitSink sink{&octet, 0};
    take_bits(world, sink, 8);
    return octet;
}

void per_dec_octets(VyrGlobal* world, unsigned char* out, uint64_t n, int align) {
    if (n == 0)
        return;
    per_dec_align(world, align);
    BitSink sink{out, 0};
    take_bits(world, sink, 8 * n);
}

void per_dec_bit_field(VyrGlobal* world, unsigned char* out, uint64_t nbits, int align) {
    if (nbits == 0)
        return;
    per_dec_align(world, align);
    uint32_t r = uint32_t(nbits % 8);
    uint64_t q = nbits / 8;
    if (r) {
        *out++ = per_dec_bits(world, r);
    }
    if (q) {
        BitSink sink{out, 0};
        take_bits(world, sink, 8 * q);
    }
}

void per_dec_skip_bits(VyrGlobal* world, uint64_t nbits) {
    BitSink skip{nullptr, 0};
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
