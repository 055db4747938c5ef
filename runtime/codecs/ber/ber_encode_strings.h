// What the BER encoder's string kinds offer to the constructed kinds: the contents of a BIT
// STRING or OCTET STRING written under the tags of another type (a contents-constrained value,
// kind 75, writes its holder string under its own tags).
#pragma once

#include <cstdint>

#include "runtime/codecs/ber/ber_encoder.h"

// Writes the value of string type `string_type` that `string_context` addresses as the
// contents of `call`: the form and, when the encoder settles it (CER), the leading identifier
// octets come from `call.type`. Returns the octets written.
uint32_t ber_enc_string_as(const ber_enc_kind_call& call, const ct_type_entry* string_type,
                           ber_enc_context* string_context);
