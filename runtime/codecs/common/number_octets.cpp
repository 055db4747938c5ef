// Shortest octet forms of whole numbers, big-endian octets and the length determinant of the
// octet-oriented codecs (see number_octets.h).
#include "runtime/codecs/common/number_octets.h"

uint32_t signed_octets(int64_t value) {
    // The complement of a negative number has the same number of significant bits as the
    // magnitude that the sign bit must clear.
    uint64_t w = value < 0 ? ~uint64_t(value) : uint64_t(value);
    uint32_t count = 1;
    w >>= 7;
    while (w != 0) {
        ++count;
        w >>= 8;
    }
    return count;
}

uint32_t unsigned_octets(uint64_t value) {
    uint32_t count = 1;
    value >>= 8;
    while (value != 0) {
        ++count;
        value >>= 8;
    }
    return count;
}

void put_octets_be(unsigned char* out, uint32_t count, uint64_t value) {
    for (uint32_t i = 0; i < count; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * (count - 1 - i)));
}

uint64_t unsigned_from_octets(const unsigned char* octets, uint32_t count) {
    uint64_t value = 0;
    for (uint32_t i = 0; i < count; ++i)
        value = (value << 8) | octets[i];
    return value;
}

int64_t signed_from_octets(const unsigned char* octets, uint32_t count) {
    if (count == 0)
        return 0;
    uint64_t value = (octets[0] & 0x80) ? ~uint64_t(0) : 0;
    for (uint32_t i = 0; i < count; ++i)
        value = (value << 8) | octets[i];
    return int64_t(value);
}

uint32_t length_determinant_form(uint32_t length, unsigned char* out) {
    if (length <= 127) {
        out[0] = static_cast<unsigned char>(length);
        return 1;
    }
    uint32_t n = unsigned_octets(length);
    out[0] = static_cast<unsigned char>(0x80 | n);
    put_octets_be(out + 1, n, length);
    return n + 1;
}
