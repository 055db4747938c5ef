// Contained values: the nested decode of an encoding that a value carries inside it (a BIT
// STRING or OCTET STRING with a contents constraint, an open type whose actual type is known) on
// the same world, and the nested encode of a contained value with a second world copied from
// the first. Both may use other encoding rules than the outer call and keep the outer value's
// error path in their messages.
#pragma once

#include <cstdint>

#include "runtime/core/world.h"

// The input fields of the calling decoder that a contained-value decode hands back: the data
// pointer, the input-position word (octets consumed so far) and the remaining length.
struct VyrDecoderInput {
    unsigned char** data;
    uint32_t* position;
    int32_t* remaining;
};

// The descriptor that a contained-value decode or encode is given for the kind-75 entry `type`:
// `type` itself when it names the contained PDU in its width word; otherwise (tables whose
// builder leaves that word 0) `copy`, a copy that names the PDU whose type is the contained
// type's field entry; when no PDU has that type, `type` itself (PDU 0: the nested calls name the
// contained type by its type index). Null when the entry names no contained type.
const ct_type_entry* contained_pdu_descriptor(const VyrGlobal* world, const ct_type_entry* type, ct_type_entry* copy);

// The descriptor for decoding the contained value of the kind-75 entry `type`, as
// contained_pdu_descriptor gives it, or null when the contents constraint gives the string no
// type to decode now: its contained type is an open type whose component relation selects an
// object without a type in that field, selects none in an extensible set, or is not followed
// (see relation_type_now). The string then keeps its octets or bits as received.
const ct_type_entry* contained_decode_descriptor(VyrGlobal* world, const ct_type_entry* type, ct_type_entry* copy);

// Decodes the contained encoding of the contents-constrained value at `block` + `offset`
// (descriptor: its type entry, kind 75; one naming PDU 0 has the contained type decoded by its
// type index) and stores the decoded value in the field after the string. `line` and `position` place the encoding in the outer input for XER messages.
// Returns 0 on success; a failure of the nested decode leaves as VyrError with the nested code,
// except that a BER-family decode that continues after errors gets the code back. An empty
// encoding raises row 257 (not under OER, nor for a BIT STRING under PER); under
// STRICT_ENCODING_DECODING_RULES a length that differs from the consumed one raises row 307.
int32_t decode_contained_value(VyrGlobal* world, const ct_type_entry* descriptor, const VyrDecoderInput& input,
                               void* block, uintptr_t offset, int32_t line, int32_t position);

// Runs vyrDecode on the same world for PDU `pdu` (a type index with `by_type_index`) under
// `rules` (-1: the world's rules) with the operation flags `flags`, and puts the world back as it was afterwards except for its message,
// the memory manager's state, the BER decoder's counters and the relation bookkeeping. Reports
// the consumed length, the decoder-state nibble and the decoded value. Returns the nested code.
int32_t nested_decode(VyrGlobal* world, int32_t rules, int32_t pdu, unsigned char* input, int32_t length,
                      int32_t* consumed, uint32_t* state, uint32_t flags, void** decoded,
                      bool by_type_index = false);
// Copies back from `saved` every field of the world but the message, the memory manager's
// private area, the XML decoders' fields and the BER decoder's counters.
void restore_after_nested_decode(VyrGlobal* world, const VyrGlobal& saved);

// Encodes the value that the field after the string of the contents-constrained value at
// `value` points at, as the descriptor's PDU under its rules, with `second` (caller storage) as
// a copy of `world`; stores the encoding (a block of `world`, also kept in
// lastContainedEncoding) and its length (in bits for a BIT STRING) in the string. A failure of
// the nested encode leaves as VyrError with its code; a length too wide for the string's length
// field raises row 99.
void encode_contained_value(VyrGlobal* world, VyrGlobal* second, const ct_type_entry* descriptor,
                            unsigned char* value);

// Encodes `value` of PDU `pdu` under the rules and encoding flags of `world` with a second world
// copied from it (an encode of `world` may be in progress), into *out: a block of `world` that
// the caller frees with world_free. An XML text carries no XML declaration, a JSON text is
// compact, and neither keeps the white space that ends a document. A failure of the nested
// encode leaves as VyrError with its code, its message in `world`'s.
void encode_nested_value(VyrGlobal* world, int32_t pdu, void* value, VyrBuf* out);

// Hands the outer input back after a nested decode: re-opens it through the memory manager,
// stores the data and the length into the decoder's input fields, adds `consumed` to its
// position and clears `consumed`, and forgets a parked pending input. Returns 0.
int32_t contained_input_restore(VyrGlobal* world, const VyrDecoderInput& input, unsigned char* data,
                                int32_t length, int32_t* consumed, bool parked);
// Disposes of a contained encoding once its value is decoded: a deferred region that clears
// the string at the end of the decode (constraint checking compiled in and not asked for in
// this call), or else the string cleared and its octets' block freed at once.
void contained_region_record(VyrGlobal* world, void* block, uintptr_t offset, const ct_type_entry* string_type);

// Whether a failed nested decode under `rules` lets the outer call go on: a BER, DER or CER
// decode that continues after errors (IF_PRINT_DIAGNOSTICS, the checker not running, the last
// message not fatal) with BER, DER or CER named explicitly. Never for code 18.
bool continues_after_error(const VyrGlobal* world, int32_t rules);
