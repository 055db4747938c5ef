// The BER and DER code of contents constraints: an OCTET STRING or BIT STRING
// (CONTAINING T [ENCODED BY rule]) whose run-time value holds the container's octets or
// the contained T value. The encoder encodes the contained value into the container when
// it holds no octets and the coder's option for contained values is on, else it writes
// the stored octets; the decoder reads the container and, with the option on, decodes the
// contained value out of it (which must end exactly at the container's end), else it
// keeps the octets.
#pragma once

struct toed_ctx;

// The contents of the context's CONTAINING value, written backwards; the octet count is
// left as the context's result (the caller writes the container's tags).
void toed_ber_encode_containing(toed_ctx* ctx);

// Reads the contents of the context's CONTAINING value, whose identifier and length the
// tag checks have read, into its value object.
void toed_ber_decode_containing(toed_ctx* ctx);
