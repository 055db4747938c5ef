// Reading BER identifier and length octets over a buffer of known size, stepping over whole
// TLVs (indefinite-length ones up to their end-of-contents octets), finding the TLVs nested in
// a constructed TLV, and the TLV queries of the value/type API (how many TLVs an encoding has,
// and the class, tag number and tag text of the n-th one in pre-order). These know no ASN.1
// type; the TLV listing and its contents text are built on them.
//
// A TLV is given by the address of its first identifier octet and its *remaining* count, the
// number of octets from there to the end of the data; nothing here reads beyond it. Findings
// go through the value API's error exit (api_raise_error) with the API codes 1, 17, 19 and
// 35-38; callers that only probe set API flag 0x100 around the call.
#pragma once

#include <cstdint>

#include "runtime/core/world.h"

// The result of the length readers for the indefinite form, and for data that ends inside
// the identifier or length octets.
constexpr int32_t BER_INDEFINITE = -1;
constexpr int32_t BER_INCOMPLETE = -2;
// The value of a length that does not fit 31 bits.
constexpr int32_t BER_LENGTH_TOO_LONG = 0x7FFFFFFF;
// The tag class returned for a refused query.
constexpr uint32_t BER_NO_CLASS = 4;

// Skips the identifier octets at *cursor: returns their number with cursor and remaining
// moved past them; 0 when the cursor is null or nothing remains; -2 (cursor unmoved) when no
// octet is left after the identifier. Under the OER rules the low six bits of the first
// octet, else the low five, all ones announce further identifier octets.
int32_t ber_skip_tag(VyrGlobal* world, const unsigned char** cursor, uint32_t* remaining);

// Reads the length octets at *cursor: -1 for the indefinite form (cursor left on its octet),
// a short-form length (cursor left on it), or a long-form length (cursor left on its last
// octet) with a value beyond 31 bits read as 0x7FFFFFFF; -2 (cursor unmoved) when the data ends
// inside the length octets.
int32_t ber_read_length(VyrGlobal* world, const unsigned char** cursor, uint32_t* remaining);

// Reads identifier and length and returns the contents length with the cursor after the
// length octets: -1 indefinite; 0 when nothing remains at the start; -2 (or the identifier's
// 0) on truncated octets. A length longer than the octets that follow sets remaining to 0.
int32_t ber_read_tag_length(VyrGlobal* world, const unsigned char** cursor, uint32_t* remaining);

// The address of the TLV after `tlv`, or null at the end of the data; *remaining is reduced by
// the TLV's size. Code 17 for a truncated header with data left, 36 for indefinite-length
// contents without their end-of-contents octets (both give null and remaining 0).
const unsigned char* ber_skip_tlv(VyrGlobal* world, const unsigned char* tlv, uint32_t* remaining);

// The number of identifier and length octets of `tlv`: 0 for no data, -2 (code 17) for a
// truncated identifier; a header longer than the data raises code 38 and is still returned.
int32_t ber_header_length(VyrGlobal* world, const unsigned char* tlv, uint32_t remaining);

// The contents length of `tlv`: -1 indefinite; -2 for a truncated header; 0 when the header is
// longer than the data; a definite length longer than the data after the header raises code 35
// and is still returned.
int32_t ber_contents_length(VyrGlobal* world, const unsigned char* tlv, uint32_t remaining);

// True when `remaining` is not 0 and the first identifier octet has the constructed bit.
bool ber_is_constructed(VyrGlobal* world, const unsigned char* tlv, uint32_t remaining);

// The first TLV nested in the constructed `tlv`, with *remaining set to the length of the
// contents (end-of-contents octets excluded); null when there is none.
const unsigned char* ber_first_child(VyrGlobal* world, const unsigned char* tlv, uint32_t* remaining);

// The tag class (0-3) and the tag number of TLV *n (1-based, pre-order) of an encoding; *n is
// counted down on the way. Class 4 and number -1 when there is no such TLV; number -2 for a
// truncated identifier or a number beyond 31 bits.
uint32_t ber_nth_tag_class(VyrGlobal* world, const unsigned char* octets, uint32_t length, int32_t* n);
int32_t ber_nth_tag_number(VyrGlobal* world, const unsigned char* octets, uint32_t length, int32_t* n);

// The API queries. vyrIaCountTlvs: the number of TLVs of the encoding in pre-order (0 for a
// null pointer or no octets); end-of-contents octets are not TLVs.
int32_t vyrIaCountTlvs(VyrGlobal* world, const unsigned char* octets, int32_t length);
// The class 0-3 of TLV n; 4 for a null pointer or no octets, or (code 19) n outside 1 to the
// number of TLVs.
uint32_t vyrIaGetTlvClass(VyrGlobal* world, const unsigned char* octets, int32_t length, int32_t n);
// The tag number of TLV n; -1 with code 17 for a null pointer, no octets or a truncated
// identifier, with code 19 for n out of range.
int32_t vyrIaGetTlvTagNumber(VyrGlobal* world, const unsigned char* octets, int32_t length, int32_t n);
// The tag of the first TLV as a new text block (freed with vyrIaFreeText): the universal type's
// name ("INTEGER") or "[APPLICATION 5]", "[PRIVATE 3]", "[2]". Null for no octets, a bad
// identifier, an end-of-contents identifier whose second octet is not 00 (code 37) or no memory
// (code 1).
char* vyrIaGetTlvTagText(VyrGlobal* world, const unsigned char* octets, int32_t length);
