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
// Stores a decoded double into a 4- or 8-byte field; beyond the largest float a 4-byte field
// raises row 128; other sizes store nothing.
void per_real_store_local(VyrGlobal* world, void* field, uint32_t size, double v);
