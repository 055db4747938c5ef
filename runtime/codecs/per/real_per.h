// REAL under PER, aligned and unaligned (X.691: an unconstrained length determinant, then the
// contents octets of the X.690 canonical encoding). The PER codec calls these for every type of
// kind 7, 59 or 60; the field lies at the world's PER value position (value base plus field
// offset): the float or double (kind 7), the MixedReal record (kind 60), for kind 59 the text
// itself when encoding and the text pointer's slot when decoding. Unlike the BER decoder, the
// PER decoder enforces the canonical restrictions and raises each error as soon as it is found.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/world.h"

void per_real_encode(VyrGlobal* world, const ct_type_entry* type);
void per_real_enc_binary(VyrGlobal* world, const ct_type_entry* type);
void per_real_enc_decimal(VyrGlobal* world, const ct_type_entry* type);
void per_real_enc_mixed(VyrGlobal* world, const ct_type_entry* type);

void per_real_decode(VyrGlobal* world, const ct_type_entry* type);
void per_real_dec_binary(VyrGlobal* world, const ct_type_entry* type);
void per_real_dec_decimal(VyrGlobal* world, const ct_type_entry* type);
void per_real_dec_mixed(VyrGlobal* world, const ct_type_entry* type);

// Reads the rest of binary contents (`count` octets after the first octet `first`).
double per_real_binary_to_double(VyrGlobal* world, uint32_t first, uint32_t count);
// Reads `count` characters of decimal contents whose first octet said `expected_form`, copying
// them with a NUL into `text` (count + 1 octets) and computing their value when asked.
void per_real_read_decimal(VyrGlobal* world, int32_t expected_form, uint32_t count, double* value, char* text);
// The checks and value of binary contents whose exponent (`exponent_length` octets) and
// mantissa octets have been read: rows 93, 106 (even or zero-led mantissa), 112 and 128 unless
// relaxed where the canonical form asks it.
double per_real_binary_value(VyrGlobal* world, uint32_t first, const unsigned char* exponent,
                             uint32_t exponent_length, const unsigned char* mantissa, uint32_t mantissa_count);
// The ISO 6093 reader of decimal contents, fed one character at a time: leading blanks, a
// sign, integer digits, a decimal mark, fraction digits, an exponent mark, its sign and digits.
// `feed` is false from the first character that does not fit; `finish` raises the message of
// a malformed text (106-111), of zero (112) or of a value beyond a double (128) and gives the
// value when asked.
struct per_real_decimal_scan {
    enum { START, INTEGER, FRACTION, EXPONENT_SIGN, EXPONENT } state = START;
    bool negative = false, digits = false, mark = false, exponent_mark = false, exponent_digits = false;
    bool exponent_negative = false, invalid = false, nonzero = false;
    int64_t exponent = 0, scale = 0;
    char used[24] = {};
    size_t n = 0;
    bool feed(char c);
    void finish(VyrGlobal* world, int32_t expected_form, double* value);
};
// Stores a decoded double into a 4- or 8-byte field; beyond the largest float a 4-byte field
// raises row 128; other sizes store nothing.
void per_real_store_local(VyrGlobal* world, void* field, uint32_t size, double v);
