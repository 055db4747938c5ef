// REAL under BER, CER and DER (X.690 8.5, with the canonical restrictions of 11.3): the
// contents encoder and decoder that the BER codec calls for every type of kind 7, 59 or 60.
// The identifier and length octets are the codec's; the contents go through its octet
// operations (codec_octets.h). Binary values are always written in the canonical form (base
// 2, scaling factor 0, odd mantissa, shortest exponent); decimal texts are rewritten in the
// canonical NR3 form under CER and DER.
#pragma once

#include <cstdint>

#include "runtime/core/real_decimal.h"
#include "runtime/core/world.h"

// The BER decoder's record of the field being decoded: the block that holds the decoded value,
// the world, the field's type entry and its offset in the block.
struct VyrBerFieldRecord {
    void* block;
    VyrGlobal* world;
    const ct_type_entry* type;
    uint32_t offset;
};

// Encodes the REAL value at `value` (kind 59: the text itself) as contents octets. In
// back-to-front output only the contents are written and their count returned; in
// front-to-back output (internalFlags IF_FRONT_TO_BACK) the definite length goes first and
// the count includes it.
uint32_t ber_real_encode(VyrGlobal* world, const ct_type_entry* type, const void* value);
uint32_t ber_real_enc_binary(VyrGlobal* world, const ct_type_entry* type, const void* value);
uint32_t ber_real_enc_decimal(VyrGlobal* world, const ct_type_entry* type, const char* text);
uint32_t ber_real_enc_mixed(VyrGlobal* world, const ct_type_entry* type, const void* record);

// Decodes `length` contents octets (negative: indefinite length) into the field; returns the
// octets consumed. `thread_list` is the codec's registry head; the REAL decoders need no
// signal handler of their own (conversions never trap), so it is not used.
int32_t ber_real_decode(void* thread_list, VyrBerFieldRecord* field, int32_t length, int32_t constructed);
int32_t ber_real_dec_binary(VyrBerFieldRecord* field, int32_t length);
int32_t ber_real_dec_decimal(VyrBerFieldRecord* field, int32_t length);
int32_t ber_real_dec_mixed(VyrBerFieldRecord* field, int32_t length);

// Reads `length` contents octets as a double for a binary field of `c_size` octets, raising
// the recorded errors.
double ber_real_contents_to_double(VyrGlobal* world, int32_t length, uint32_t c_size);
// The value of binary contents: `first` is the first octet without its top bit (0x40 sign,
// 0x30 base, 0x0C scaling factor, 0x03 exponent format), `octets` the `count` octets after it.
// Records errors as real_decimal_to_double does and returns their count.
int real_binary_to_double(VyrGlobal* world, double* value, uint32_t count, const unsigned char* octets,
                          real_error* errors, uint32_t first);

// Raises recorded errors from the last to the first; the first ends the call unless the
// decode goes on after errors (raise_through_or_go_on), which then raises them all.
void real_raise_errors(VyrGlobal* world, const real_error* errors, int count);
