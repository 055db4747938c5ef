// The octet writers and readers of the BER and PER codecs as their REAL contents codecs
// (real_ber.cpp, real_per.cpp) call them. Each codec fills its process-wide table when it
// registers (every context writes the same functions); the REAL codecs call through the
// checked wrappers below, which raise row 53 ("The requested encoding rules were not linked")
// when a table is still empty. The codecs keep their own input and output state in the world.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/world.h"

// The BER codec's octet operations.
struct VyrBerOctetOps {
    // Writes one octet; in back-to-front output (internalFlags without IF_FRONT_TO_BACK) in
    // front of what is written so far. Returns 1.
    int32_t (*put_byte)(VyrGlobal* world, unsigned char octet);
    // Writes `count` octets in their order, respecting the output direction. Returns count.
    int32_t (*put_octets)(VyrGlobal* world, uint32_t count, const unsigned char* octets, int32_t flag);
    // Writes a definite length; returns the octets written.
    int32_t (*put_length)(VyrGlobal* world, uint32_t length);
    // The next contents octet of the input; reports a premature end itself.
    int32_t (*get_byte)(VyrGlobal* world);
};

// The PER codec's octet operations (at the current bit position of the aligned or unaligned
// variant in effect).
struct VyrPerOctetOps {
    // Writes an unconstrained length determinant.
    void (*enc_length)(VyrGlobal* world, uint32_t length);
    // Appends `bit_count` bits of `bits`, first bit the top bit of the first octet.
    void (*put_bits)(VyrGlobal* world, const unsigned char* bits, uint64_t bit_count);
    // Reads an unconstrained length determinant.
    uint32_t (*dec_length)(VyrGlobal* world);
    // Reads the next octet.
    int32_t (*dec_octet)(VyrGlobal* world);
    // Reads `count` octets into `buffer`.
    void (*dec_octets)(VyrGlobal* world, unsigned char* buffer, uint64_t count);
};

extern VyrBerOctetOps ber_octet_ops;
extern VyrPerOctetOps per_octet_ops;

// Checked calls: each raises row 53 with the rule's name when its operation is not there.
int32_t ber_put_byte(VyrGlobal* world, unsigned char octet);
int32_t ber_put_octets(VyrGlobal* world, uint32_t count, const unsigned char* octets);
int32_t ber_put_length(VyrGlobal* world, uint32_t length);
int32_t ber_get_byte(VyrGlobal* world);
void per_enc_length(VyrGlobal* world, uint32_t length);
void per_put_octets(VyrGlobal* world, const unsigned char* octets, uint32_t count);
uint32_t per_dec_length(VyrGlobal* world);
int32_t per_dec_octet(VyrGlobal* world);
void per_dec_octets(VyrGlobal* world, unsigned char* buffer, uint32_t count);
