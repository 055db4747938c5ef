// INTEGER values held as octet strings ("huge integers"): the big-endian two's-complement
// octets of a signed value, or the plain octets of an unsigned one. Sums, differences,
// minimal forms and hexadecimal texts of such values, and the bounds of a huge INTEGER type.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/world.h"

// Removes redundant leading octets of the `length` octets at `data` (unsigned: 0x00; signed:
// a 0x00 before an octet below 0x80, a 0xFF before one of 0x80 or above), keeping at least
// one, and moves the rest to the front. Returns the new length (0 stays 0).
uint32_t hugeint_trim(unsigned char* data, uint32_t length, int is_unsigned);

// Adds two huge integers. `*length_out` gives the size of `buffer` on entry; the trimmed sum
// is written at the buffer's end, *length_out receives its length and its start is returned.
// Null (nothing written) when the sum does not fit the buffer or an operand is missing.
unsigned char* hugeint_add(uint32_t length_a, const unsigned char* a, uint32_t length_b, const unsigned char* b,
                           uint32_t* length_out, unsigned char* buffer, int is_unsigned);

// The subtrahend and the result area of hugeint_sub.
struct VyrHugeIntWork {
    uint32_t lengthB;
    const unsigned char* b;         // the subtrahend
    unsigned char* buffer;          // where the difference is written (at its end)
    uint32_t capacity;              // the buffer's size
    uint32_t resultLength;          // out: the difference's length
    int32_t isUnsigned;             // unsigned operands and an unsigned difference (a >= b)
};

// a - b, trimmed, at the end of the work record's buffer; returns its start and sets
// `resultLength`. Null when the difference does not fit the buffer, an operand is missing,
// or unsigned operands would give a negative difference.
unsigned char* hugeint_sub(uint32_t length_a, const unsigned char* a, VyrHugeIntWork* work);

// "0x" and two upper-case hexadecimal digits per octet (after a "0" when the value is
// unsigned and its top bit is set), in a tracked block of the memory manager (2 x length + 4
// octets); the manager raises when the block cannot be had.
char* hugeint_to_hex_text(VyrGlobal* world, uint32_t length, const unsigned char* data, int is_unsigned);

// The bounds of a huge INTEGER type from its constraint entry (kind 14: both bounds, kind 15:
// the lower bound only). Each bound is {length, data}; bounds that are absent stay 0.
void ctl_integer_bounds(VyrGlobal* world, const ct_type_entry* type, uint32_t* lower_length,
                        const unsigned char** lower_data, uint32_t* upper_length, const unsigned char** upper_data);
