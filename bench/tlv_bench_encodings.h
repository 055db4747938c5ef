// Encodings that the TLV benchmarks walk: a long definite-length SEQUENCE OF INTEGER, a CER
// constructed OCTET STRING in 1000-octet segments, and deeply nested indefinite-length TLVs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tlv_bench {

using Octets = std::vector<unsigned char>;

// The length octets of a definite length (short form, or long form of the fewest octets).
inline void put_length(Octets& out, size_t length) {
    if (length < 0x80) {
        out.push_back(uint8_t(length));
        return;
    }
    unsigned char digits[8];
    int n = 0;
    for (size_t v = length; v; v >>= 8)
        digits[n++] = uint8_t(v & 0xFF);
    out.push_back(uint8_t(0x80 | n));
    while (n)
        out.push_back(digits[--n]);
}

// SEQUENCE OF INTEGER with `count` elements 02 01 05.
inline Octets long_sequence(size_t count) {
    Octets out{0x30};
    put_length(out, 3 * count);
    for (size_t i = 0; i < count; ++i)
        out.insert(out.end(), {0x02, 0x01, 0x05});
    return out;
}

// A CER constructed OCTET STRING of `segments` primitive segments of 1000 octets.
inline Octets cer_segments(size_t segments) {
    Octets out{0x24, 0x80};
    for (size_t i = 0; i < segments; ++i) {
        out.insert(out.end(), {0x04, 0x82, 0x03, 0xE8});
        out.insert(out.end(), 1000, 0x5A);
    }
    out.insert(out.end(), {0x00, 0x00});
    return out;
}

// `depth` levels of 30 80 closed by their end-of-contents octets.
inline Octets nested_indefinite(size_t depth) {
    Octets out;
    for (size_t i = 0; i < depth; ++i)
        out.insert(out.end(), {0x30, 0x80});
    out.insert(out.end(), 2 * depth, 0x00);
    return out;
}

} // namespace tlv_bench
