// The octet forms of whole numbers that the octet-oriented codec families share: the number of
// octets of the shortest two's-complement and unsigned forms of a 64-bit number, big-endian
// octets written and read back, and the X.696 length determinant (one octet up to 127, else
// 0x80 | n followed by the n octets of the length).
#pragma once

#include <cstdint>

// The octets of the shortest two's-complement form of `value`: 1 for -128..127, 2 for
// -32768..32767, ... 8 for the whole 64-bit range.
uint32_t signed_octets(int64_t value);
// The octets of the shortest unsigned form of `value`: 1 for 0..255, 2 up to 65535, ... 8.
uint32_t unsigned_octets(uint64_t value);

// Writes the low `count` (0-8) octets of `value` at `out`, most significant first.
void put_octets_be(unsigned char* out, uint32_t count, uint64_t value);
// The `count` (0-8) octets at `octets` as a big-endian unsigned number; 0 for no octets.
uint64_t unsigned_from_octets(const unsigned char* octets, uint32_t count);
// The `count` (0-8) octets at `octets` as a big-endian two's-complement number, the first
// octet sign-extended; 0 for no octets.
int64_t signed_from_octets(const unsigned char* octets, uint32_t count);

// The largest length determinant: the octet 0x84 and four length octets.
constexpr uint32_t LENGTH_DETERMINANT_MAX = 5;
// Writes the length determinant of `length` at `out` (room for LENGTH_DETERMINANT_MAX octets)
// and returns its octet count: 1 for 0-127, else 1 + the octets of the length's unsigned form.
uint32_t length_determinant_form(uint32_t length, unsigned char* out);
