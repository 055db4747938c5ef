// The bit windows of the codecs whose fields are not whole octets (PER): the same window words
// as the byte windows (byte_window.h) plus the bits already used of the current octet, most
// significant bit first. Reading past the input's last block raises the end of the input (row
// 45); writing past a caller's buffer or a bounded output raises "Output buffer too small"
// (row 1); in WINDOW_COUNT mode nothing is written and only the octets are counted.
//
// The bits a reader takes go to a bit_sink: a bit string in memory filled from a bit index on,
// or nowhere (a skip). Short reads inside the current octet and whole-octet runs on a boundary
// are inline; the rest is out of line.
#pragma once

#include <cstdint>
#include <cstring>

#include "runtime/codecs/common/byte_window.h"

// Where the bits that a reader takes go: the bit string at `out` from bit `at` on, or nowhere
// when `out` is null.
struct bit_sink {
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

// The decoders' input window, read bit by bit.
class bit_input {
public:
    explicit bit_input(VyrGlobal* world) : world_(world), w_(world->codecs.input) {}

    // Bits used of the current octet (0-7).
    uint32_t bit_pos() const { return w_.bitPos; }
    // The absolute position in bits.
    uint64_t bit_position() const { return 8 * (uint64_t(world_->inputOffset) + w_.pos) + w_.bitPos; }
    // True when the current octet is in the block (it is whenever bit_pos is not 0).
    bool octet_here() const { return w_.pos < w_.length; }
    // The current octet; octet_here must hold.
    uint8_t octet() const { return w_.block[w_.pos]; }
    // Passes the rest of a partly read current octet (nothing on a boundary) and returns the
    // number of bits passed.
    uint32_t finish_octet() {
        if (w_.bitPos == 0)
            return 0;
        uint32_t rest = 8 - w_.bitPos;
        w_.bitPos = 0;
        ++w_.pos;
        return rest;
    }

    // Takes nbits bits into `sink`, across blocks.
    void take(bit_sink& sink, uint64_t nbits) {
        // Inside the current octet: no block to change.
        if (nbits <= 8 - w_.bitPos && nbits != 0 && w_.pos < w_.length) {
            uint32_t n = uint32_t(nbits);
            uint32_t p = w_.bitPos;
            sink.put(uint32_t(w_.block[w_.pos]) >> (8 - p - n), n);
            w_.bitPos = p + n;
            if (w_.bitPos == 8) {
                w_.bitPos = 0;
                ++w_.pos;
            }
            return;
        }
        take_across(sink, nbits);
    }

    // Takes a field of nbits bits (1-56) that lies wholly in the current block as a number,
    // right-aligned; false (nothing taken) when the field reaches past the block, which the
    // general `take` then reads across blocks.
    __attribute__((always_inline)) bool take_field(uint64_t nbits, uint64_t* value) {
        // Eight octets of the block from the current one: the field lies among them. The
        // window's words are read once and written once.
        const uint32_t at = w_.pos, used = w_.bitPos;
        if (nbits - 1 < 56 && uint64_t(at) + 8 <= w_.length) {
            uint64_t acc;
            std::memcpy(&acc, w_.block + at, 8);
            if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)
                acc = __builtin_bswap64(acc);
            const uint32_t end = used + uint32_t(nbits);
            *value = (acc << used) >> (64 - nbits);
            w_.pos = at + (end >> 3);
            w_.bitPos = end & 7;
            return true;
        }
        uint32_t p = w_.bitPos;
        uint64_t end = p + nbits;                   // in bits from the current octet's top
        uint32_t span = uint32_t((end + 7) / 8);    // octets the field touches
        if (nbits == 0 || nbits > 56 || w_.pos >= w_.length || span > w_.length - w_.pos)
            return false;
        const unsigned char* o = w_.block + w_.pos;
        uint64_t acc = 0;
        if (w_.length - w_.pos >= 8) {
            // eight octets of the block at once, first octet on top (one load), the field's
            // first bit on top after the shift
            std::memcpy(&acc, o, 8);
            if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)
                acc = __builtin_bswap64(acc);
            *value = (acc << p) >> (64 - nbits);
        } else {
            for (uint32_t i = 0; i < span; ++i)
                acc = (acc << 8) | o[i];
            acc >>= 8 * span - end;
            *value = acc & ((uint64_t(1) << nbits) - 1);
        }
        w_.pos += uint32_t(end / 8);
        w_.bitPos = uint32_t(end % 8);
        return true;
    }

    // Takes n whole octets (n at least 1) into out[0..n-1] when every octet they touch lies in
    // the current block (n + 1 of them off an octet boundary); false, with nothing taken,
    // otherwise, and the general `take` then reads them across blocks.
    bool take_octets(unsigned char* out, uint64_t n) {
        const uint32_t p = w_.bitPos;
        if (w_.pos >= w_.length || n > uint64_t(w_.length - w_.pos) - (p ? 1 : 0))
            return false;
        const unsigned char* o = w_.block + w_.pos;
        if (p == 0) {
            std::memcpy(out, o, size_t(n));
        } else {
            for (uint64_t i = 0; i < n; ++i)
                out[i] = uint8_t((o[i] << p) | (o[i + 1] >> (8 - p)));
        }
        w_.pos += uint32_t(n);
        return true;
    }

    // take_field for a field whose number must lie below `limit`: false, with nothing taken,
    // when the field reaches past the block or its number is not below the limit (the caller's
    // general road then reads it again and says what is wrong with it).
    __attribute__((always_inline)) bool take_field_below(uint64_t nbits, uint64_t limit, uint64_t* value) {
        const uint32_t pos = w_.pos, bit = w_.bitPos;
        if (!take_field(nbits, value))
            return false;
        if (*value < limit)
            return true;
        w_.pos = pos;
        w_.bitPos = bit;
        return false;
    }

private:
    void take_across(bit_sink& sink, uint64_t nbits);

    VyrGlobal* world_;
    VyrCodecWindow& w_;
};

// The encoders' output window, written bit by bit (front to back).
class bit_output {
public:
    explicit bit_output(VyrGlobal* world) : world_(world), w_(world->codecs.output) {}

    uint32_t bit_pos() const { return w_.bitPos; }
    bool counting() const { return w_.mode == WINDOW_COUNT; }
    // Bits written into the current block (or counted).
    uint64_t bits_written() const { return 8 * (counting() ? w_.counted : uint64_t(w_.pos)) + w_.bitPos; }

    // Moves to the next octet boundary; the rest of a partial octet stays zero.
    void align() {
        if (w_.bitPos == 0)
            return;
        if (counting())
            ++w_.counted;
        else
            ++w_.pos;
        w_.bitPos = 0;
    }
    // Appends the first nbits bits of `data` (most significant bit of data[0] first). The
    // unused bits of a partial current octet are always zero. A field of one to sixteen bits
    // whose octets lie in this block, the encoders' most frequent call, is put here inline.
    void put(const unsigned char* data, uint64_t nbits) {
        if (nbits - 1 < 8 && !counting() && w_.block && w_.pos + 1 < w_.length) {
            put_short(data[0], uint32_t(nbits));
            return;
        }
        // Nine to sixteen bits (two-octet lengths and numbers) whose octets lie in this block:
        // a whole octet, then the rest.
        if (nbits - 9 < 8 && !counting() && w_.block && w_.pos + 2 < w_.length) {
            put_short(data[0], 8);
            put_short(data[1], uint32_t(nbits) - 8);
            return;
        }
        put_any(data, nbits);
    }

    // Appends the n (1-8) top bits of `field`; the octet after the current one must lie in
    // the block and the window must be writing. The current octet keeps its used bits only,
    // so an octet entered on a boundary is assigned whatever it held.
    void put_short(uint8_t field, uint32_t n) { put_clean(uint8_t(field & (0xFF00u >> n)), n); }
    // put_short for a field whose bits below its top n are zero. The octet after the current
    // one is written only when the field runs into it (a caller's buffer keeps what lies past
    // the encoding).
    void put_clean(uint8_t field, uint32_t n) {
        uint32_t p = w_.bitPos;
        unsigned char* o = w_.block + w_.pos;
        o[0] = uint8_t((o[0] & ~(0xFFu >> p)) | (field >> p));
        uint32_t total = p + n;
        if (total > 8)
            o[1] = uint8_t(field << (8 - p));
        w_.pos += total >> 3;
        w_.bitPos = total & 7;
    }
    // Appends the low n bits (1-8) of v, most significant first.
    void put_low(uint32_t v, uint32_t n) {
        if (!counting() && w_.block && w_.pos + 1 < w_.length) {
            put_clean(uint8_t(v << (8 - n)), n);
            return;
        }
        unsigned char field = uint8_t(v << (8 - n));
        put_any(&field, n);
    }

private:
    void count(uint64_t nbits);
    // Makes the octet at the position writable, moving to the next block when it lies past
    // this one.
    void ensure_octet() {
        if (w_.pos >= w_.length || !w_.block)
            byte_output(world_).next_block();
    }
    void put_octets_on_boundary(const unsigned char* data, uint64_t n);
    // put for any field.
    void put_any(const unsigned char* data, uint64_t nbits);

    VyrGlobal* world_;
    VyrCodecWindow& w_;
};
