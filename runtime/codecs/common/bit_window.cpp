// The out-of-line parts of the bit windows: reads that cross octets or blocks (whole octets
// are moved with block copies on a boundary and combined two at a time off it) and the writer
// that appends bit fields block by block.
#include "runtime/codecs/common/bit_window.h"

#include <algorithm>
#include <cstring>

void bit_input::take_across(bit_sink& sink, uint64_t nbits) {
    byte_input in(world_);
    while (nbits > 0) {
        in.ready();
        uint32_t p = w_.bitPos;
        if (nbits >= 8 && sink.at % 8 == 0) {
            uint64_t available = w_.length - w_.pos;
            if (p == 0) {
                uint64_t n = std::min<uint64_t>(nbits / 8, available);
                if (sink.out)
                    std::memcpy(sink.out + sink.at / 8, w_.block + w_.pos, size_t(n));
                w_.pos += uint32_t(n);
                sink.at += 8 * n;
                nbits -= 8 * n;
                continue;
            }
            if (available >= 2) {
                // each result octet joins the low bits of one octet and the high bits of the next
                uint64_t n = std::min<uint64_t>(nbits / 8, available - 1);
                for (uint64_t i = 0; i < n; ++i) {
                    if (sink.out)
                        sink.out[sink.at / 8] = uint8_t((w_.block[w_.pos] << p) | (w_.block[w_.pos + 1] >> (8 - p)));
                    ++w_.pos;
                    sink.at += 8;
                }
                nbits -= 8 * n;
                continue;
            }
        }
        uint32_t left = 8 - p;
        uint32_t take = uint32_t(std::min<uint64_t>(left, nbits));
        sink.put(uint32_t(w_.block[w_.pos]) >> (left - take), take);
        w_.bitPos = p + take;
        if (w_.bitPos == 8) {
            w_.bitPos = 0;
            ++w_.pos;
        }
        nbits -= take;
    }
}

// Only the length of the encoding is wanted: count octets and move the bit position.
void bit_output::count(uint64_t nbits) {
    uint64_t total = w_.bitPos + nbits;
    w_.counted += total / 8;
    w_.bitPos = uint32_t(total % 8);
}

// Copies n whole octets from an octet boundary, block by block.
void bit_output::put_octets_on_boundary(const unsigned char* data, uint64_t n) {
    while (n > 0) {
        ensure_octet();
        uint64_t step = std::min<uint64_t>(n, w_.length - w_.pos);
        std::memcpy(w_.block + w_.pos, data, size_t(step));
        w_.pos += uint32_t(step);
        data += step;
        n -= step;
    }
}

void bit_output::put_any(const unsigned char* data, uint64_t nbits) {
    if (nbits == 0)
        return;
    if (counting()) {
        count(nbits);
        return;
    }
    uint64_t whole = nbits / 8;
    uint32_t rest = uint32_t(nbits % 8);
    uint8_t last = rest ? uint8_t(data[whole] & (0xFF << (8 - rest))) : 0;
    uint32_t p = w_.bitPos;
    if (p == 0) {
        put_octets_on_boundary(data, whole);
        if (rest) {
            ensure_octet();
            w_.block[w_.pos] = last;
            w_.bitPos = rest;
        }
        return;
    }
    // Off a boundary: each source octet completes the current octet and begins the next.
    uint64_t i = 0;
    while (i < whole) {
        // the octets whose next octet still lies in this block go without a block check
        uint64_t room = w_.length - w_.pos - 1;
        uint64_t n = std::min<uint64_t>(whole - i, room);
        unsigned char* o = w_.block + w_.pos;
        for (uint64_t k = 0; k < n; ++k, ++i) {
            o[k] = uint8_t(o[k] | (data[i] >> p));
            o[k + 1] = uint8_t(data[i] << (8 - p));
        }
        w_.pos += uint32_t(n);
        if (i < whole) {
            w_.block[w_.pos] = uint8_t(w_.block[w_.pos] | (data[i] >> p));
            ++w_.pos;
            ensure_octet();
            w_.block[w_.pos] = uint8_t(data[i] << (8 - p));
            ++i;
        }
    }
    if (rest) {
        w_.block[w_.pos] = uint8_t(w_.block[w_.pos] | (last >> p));
        if (p + rest >= 8) {
            ++w_.pos;
            if (p + rest > 8) {
                ensure_octet();
                w_.block[w_.pos] = uint8_t(last << (8 - p));
            }
        }
        w_.bitPos = (p + rest) % 8;
    }
    if (w_.bitPos != 0)
        w_.block[w_.pos] = uint8_t(w_.block[w_.pos] & (0xFF << (8 - w_.bitPos)));
}
