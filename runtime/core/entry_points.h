// The run-time's two doors, vyrEncode and vyrDecode: they check their arguments, pick the
// codec entry that the selected rules name (installed by rule linking), clear the diagnostic,
// run the report sections around the call and restore the flag word they changed. Also the
// length of an encoding, the first BER TLV's length and the decoder's facts.
#pragma once

#include <cstdint>

#include "runtime/core/world.h"

// Encodes PDU `pdu`: 0, 6 null arguments, 22 unknown rules, 23 rules not linked, 20 no control
// table, or the encoder's code. Output with a null `value` is allocated by the run-time.
int32_t vyrEncode(VyrGlobal* world, int32_t pdu, void* value, VyrBuf* output);
// Decodes into *output (null: the run-time allocates the value; else a caller buffer of
// `decodingLength` octets, whose start is moved to the next multiple of 8): as vyrEncode,
// and 1 when the caller buffer is too small for that move.
int32_t vyrDecode(VyrGlobal* world, int32_t* pdu, VyrBuf* input, void** output);
// The length of the encoding of a value, 0 on any failure or for a null world.
int32_t vyrDetermineEncodingLength(VyrGlobal* world, int32_t pdu, void* value);
// The length of the first BER TLV of the buffer (identifier, length and contents octets), or
// 0 for a null or empty buffer, an indefinite length, a length of more than 4 octets, a
// header that runs past the buffer or a total beyond the 32-bit range. Only the identifier
// and length octets are read.
int32_t ber_tlv_total_length(uintptr_t ignored, const VyrBuf* buffer);
// The low four bits of `decoderState`; -1 for a null world.
int32_t vyrGetDecoderState(VyrGlobal* world);
// The octets that the last decode consumed; -1 for a null world.
int32_t vyrGetDecodedByteCount(VyrGlobal* world);
