// The shared interface of the BER, CER and DER encoder: the per-value encoding context, the
// output writer with its two directions, the identifier and length writers, the framing of a
// value (ber_enc_value) and the contents encoders of every type kind.
//
// One encode runs as: ber_encode (the entry, ber_encode_entry.cpp) sets up the call and the
// output (ber_encode_output.cpp) and hands the top value to ber_enc_value
// (ber_encode_simple.cpp), which pushes an error-context frame, writes the identifier and
// length octets around the contents and calls the contents encoder of the type kind; the
// constructed kinds recurse through ber_enc_value for their components.
//
// The whole PDU is written in one direction. Definite lengths (every DER call, BER unless it
// asks for indefinite lengths) are written backward, from the end of the output towards its
// start: a contents encoder writes its contents last octet first and returns their count, and
// the frame then writes the length and the identifier in front of them. Indefinite lengths
// (every CER call, BER on request) are written forward: the frame writes the identifier and
// 0x80 of each constructed level first, a primitive contents encoder writes its definite
// length and then its contents, and the frame closes with the end-of-contents octets.
// `internalFlags` bit IF_FRONT_TO_BACK says which direction the running call writes.
//
// Every primitive writer returns the octets it wrote (or only counted, under
// DETERMINE_ENC_LENGTH); every contents encoder returns the octets it wrote, length octets
// included when it wrote them itself; callers add the counts up. Every error leaves through
// raise_error (a VyrError that the entry catches).
//
// The checked calls ber_put_byte, ber_put_octets and ber_put_length (codec_octets.h) reach the
// writers of this encoder once the BER module is registered; the encoder's own code calls them
// too, so that the REAL contents encoder and the kind encoders write alike.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/codecs/ber/ber_decoder.h"      // the tag-table readers
#include "runtime/codecs/common/codec_octets.h"   // ber_put_byte, ber_put_octets, ber_put_length
#include "runtime/core/control_table.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/world.h"

// --- The encoding context ---------------------------------------------------------------------

// Where the value being encoded lies: base + offset. Following a pointer (a type held by
// pointer, a pointer component) replaces base, raw pointer and size and resets the offset.
struct ber_enc_context {
    VyrGlobal* world;
    unsigned char* base;             // the address through which the enclosing value is read
    void* raw;                       // the raw pointer of that base (before the memory hooks)
    uint32_t offset;                 // offset of the current value inside the base
    uint32_t size;                   // size of the block that the base points at
};
static_assert(sizeof(ber_enc_context) == 32 && offsetof(ber_enc_context, base) == 8 &&
              offsetof(ber_enc_context, raw) == 16 && offsetof(ber_enc_context, offset) == 24 &&
              offsetof(ber_enc_context, size) == 28);

// The address of the context's value.
inline unsigned char* ber_enc_address(const ber_enc_context* context) {
    return context->base + context->offset;
}

// A copy of `context` that addresses the value at `offset` octets into the current value (a
// component at its field offset, an element of an inline array).
inline ber_enc_context ber_enc_at(const ber_enc_context* context, uint32_t offset) {
    ber_enc_context inner = *context;
    inner.offset += offset;
    return inner;
}

// Follows the pointer stored at the context's value: the context then addresses the pointed
// block of `size` octets at offset 0 (through the memory manager's address hook). A null
// pointer raises row 71 ("Unexpected NULL pointer in input").
void ber_enc_deref(ber_enc_context* context, uint32_t size);

// --- Error-context frames ---------------------------------------------------------------------
// The frame of a value is an error_context_node (diagnostics.h) pushed by ber_enc_value while
// the value is encoded: `typeName` is the type's name without its prefix octets (or the ASN.1
// name of its kind, left for the message builder in codec[CTX_KIND_NAME_TYPE]), `codec[0]` the address of the value's ber_enc_context, `kind` 0 (2 for the
// PDU-level frame of the entry). A constructed kind names the component it is working on in its
// own frame (the chain's innermost node while its contents encoder runs).

// Names component `number` (1-based, ASN.1 order) with its identifier (or null) in the frame of
// the value being encoded.
void ber_enc_set_component(VyrGlobal* world, int32_t number, const char* identifier);

// --- Call state in the world ------------------------------------------------------------------
// The encoder's words live in `world->codecs.berEncoder` (VyrBerEncoderFields, world.h).

// The run-time message rows that the encoder raises.
enum : int32_t {
    MSG_ENC_OUTPUT_TOO_SMALL = 1,
    MSG_ENC_NOT_IMPLEMENTED = 2,
    MSG_ENC_PDU_NOT_IN_RANGE = 3,
    MSG_ENC_TABLE_VERSION = 5,
    MSG_ENC_CHOICE_SELECTOR = 7,
    MSG_ENC_TIME_NOT_UTC = 8,
    MSG_ENC_SERIALIZATION = 13,
    MSG_ENC_TABLE_CORRUPTED = 39,
    MSG_ENC_OPEN_TYPE_PDU = 43,
    MSG_ENC_ALLOCATION = 48,
    MSG_ENC_REAL_NOT_LINKED = 61,
    MSG_ENC_EXTENSION_MISSING = 68,
    MSG_ENC_BAD_OID = 70,
    MSG_ENC_NULL_POINTER = 71,
    MSG_ENC_TIME_RANGE = 72,
    MSG_ENC_TIME_MONTH = 73,
    MSG_ENC_TIME_DAY = 74,
    MSG_ENC_TIME_HOUR = 75,
    MSG_ENC_TIME_MINUTE = 76,
    MSG_ENC_TIME_SECOND = 77,
    MSG_ENC_TIME_MILLISECOND = 78,
    MSG_ENC_SIZE_EXCEEDED = 79,
    MSG_ENC_EMPTY_COMPONENT = 80,
    MSG_ENC_EMPTY_ANY = 81,
    MSG_ENC_EMPTY_OPEN_TYPE = 82,
    MSG_ENC_GROUP_MISSING = 86,
    MSG_ENC_UTF8_CONVERSION = 87,
    MSG_ENC_DECODED_WITHOUT_AUTO = 88,
    MSG_ENC_AUTO_WITHOUT_PDU = 89,
    MSG_ENC_DEFERRED_NO_LENGTH = 90,
    MSG_ENC_TAG_TOO_LONG = 92,
    MSG_ENC_LENGTH_TOO_LONG = 98,
    MSG_ENC_MISENCODED = 106,
    MSG_ENC_BAD_UTF8 = 135,
    MSG_ENC_INTEGER_TOO_LONG = 148,
    MSG_ENC_OBJHANDLE_FRAGMENTED = 153,
    MSG_ENC_BITS_NOT_OCTETS = 185,
    MSG_ENC_EMPTY_CONTAINED = 257,
    MSG_ENC_UNKNOWN_MARK = 306,
};

// Raises `row` with a 64-bit number as its argument (rows of argument kinds 3 and 4).
[[noreturn]] void ber_enc_raise(VyrGlobal* world, int32_t row, int64_t number);

// True while the running call writes forward (indefinite lengths).
inline bool ber_enc_forward(const VyrGlobal* world) {
    return (world->internalFlags & IF_FRONT_TO_BACK) != 0;
}
// True while only the length of the encoding is counted (DETERMINE_ENC_LENGTH).
inline bool ber_enc_counting(const VyrGlobal* world) {
    return (world->encodingFlags & DETERMINE_ENC_LENGTH) != 0;
}
// Canonical mode: the rules are DER or CER and only the length is not being counted.
inline bool ber_enc_canonical(const VyrGlobal* world) {
    return (world->encodingRules == VYR_DER || world->encodingRules == VYR_CER) && !ber_enc_counting(world);
}
// Whether NOCONSTRAIN (the flag word's 0x800) switches the codec's own value checks off.
inline bool ber_enc_no_checks(const VyrGlobal* world) {
    return (world->encodingFlags & CONSTRAIN) != 0;
}

// --- Output (ber_encode_output.cpp) -----------------------------------------------------------

// n octets from memory, which appear in the output in their memory order in both directions.
uint32_t ber_put_bytes(VyrGlobal* world, uint32_t n, const unsigned char* source);
// n octets of a marked object of the memory manager (a file), from `offset` octets into it on,
// which appear in the output in their order in both directions: the memory manager copies
// them into the output block by block (a file shorter than that is a read error). Only
// counted under DETERMINE_ENC_LENGTH.
uint32_t ber_put_marked(VyrGlobal* world, const void* handle, uint32_t offset, uint32_t n);
// The data word of a value whose type has marked-object storage, as the encoder reads it:
// 0 for data in memory (`data` is its address), 1 for a marked object of the memory manager
// (`data` is its handle); a word that is neither (a handle that names no live marked object)
// raises row 306 ("Unknown marked object").
int32_t ber_enc_marked_kind(VyrGlobal* world, const void* data);
// The n (1 to 8) low-order octets of `value`, most significant first.
uint32_t ber_put_be_int(VyrGlobal* world, uint32_t n, uint64_t value);
// The identifier octets of one tag word (class in bits 14-15, number in bits 0-13).
uint32_t ber_put_tag(VyrGlobal* world, uint16_t tag, bool constructed);
// An unsigned number in base 128, most significant group first, bit 8 set on all octets but
// the last (OBJECT IDENTIFIER and RELATIVE-OID subidentifiers).
uint32_t ber_put_base128(VyrGlobal* world, uint64_t value);
// The number of octets of a definite length (1 to 5).
uint32_t ber_length_size(uint32_t length);
// Forward writing: the identifier octets of the first `levels` tags of `type` (outermost
// first), each level followed by 0x80 when it is constructed; a level is constructed when it is
// not the innermost tag of the type or when `form` is 2. With `open_type` the innermost written
// level gets no 0x80 (its stored length follows). Returns the octets written.
uint32_t ber_put_leading_tags(VyrGlobal* world, const ct_type_entry* type, uint32_t levels, int32_t form,
                              bool open_type);
// The end-of-contents octets 0x00 0x00, `count` times.
uint32_t ber_put_eocs(VyrGlobal* world, uint32_t count);

// The octets written so far into the current output block (what the memory manager's
// block and group operations are told).
uint32_t ber_out_used(const VyrGlobal* world);
// Continues writing in the block that a memory-manager operation handed back with `size`
// octets of room (forward: from its start; backward: from its end).
void ber_out_resume(VyrGlobal* world, unsigned char* block, uint32_t size);
// Groups of separately buffered encodings (the canonical orders): begin before the first
// item; next after each item but the last; finish after the last, which sorts the items by
// their octets (`mask` 0x20: the constructed bit of the first octet ignored; 0: plain order)
// unless `sort` is false, writes them back as one run and resumes writing after them. The run
// reads in the order of the items after a sort, else in the order in which they were written
// (in both directions: a backward writer that leaves them unsorted reverses them).
void ber_out_group_begin(VyrGlobal* world);
void ber_out_group_next(VyrGlobal* world);
void ber_out_group_finish(VyrGlobal* world, bool sort, uint8_t mask);

// Visits a singly linked list last node first (backward writing): pushes every node from
// `first` (each node's first word links the next) on the memory manager's work stack and
// returns their count; ber_list_pop then hands them back, the last node first.
uint32_t ber_list_push_all(VyrGlobal* world, void* first);
void* ber_list_pop(VyrGlobal* world);

// A temporary block of `size` octets of the running call (freed at the end of the call at the
// latest); ber_enc_free_temp frees one earlier.
void* ber_enc_temp(VyrGlobal* world, uint32_t size);
void ber_enc_free_temp(VyrGlobal* world, void* block);

// Registers the encoder's writers in the core's octet operations (ber_octet_ops).
void ber_encoder_register();

// Contents constraints: before encode_contained_value stores a nested encoding into the string
// at `string` (of type `string_type`), ber_enc_hold_string remembers the string's length and
// data pointer; ber_enc_release_string frees the nested encoding (the inner record's last
// contained encoding) and puts them back. A call that fails while a string is held releases it
// in its clean-up.
void ber_enc_hold_string(VyrGlobal* world, unsigned char* string, const ct_type_entry* string_type);
void ber_enc_release_string(VyrGlobal* world);

// --- Entry (ber_encode_entry.cpp) -------------------------------------------------------------

// Encodes PDU `pdunum` (see vyrEncode): 0 on success with output->length and output->value
// set, else the return code of the message (output->length 0).
int32_t ber_encode(VyrGlobal* world, int32_t pdunum, void* value, VyrBuf* output, uint32_t flags);

// --- Framing and dispatch (ber_encode_simple.cpp) ----------------------------------------------

// Forms of a value.
enum : int32_t { BER_FORM_PER_VALUE = 0, BER_FORM_PRIMITIVE = 1, BER_FORM_CONSTRUCTED = 2 };

// The form of a type kind's encoding: primitive, constructed, or 0 when the contents encoder
// settles it per value (strings under CER).
int32_t ber_form_of_kind(const VyrGlobal* world, const ct_type_entry* type);
// The tag list of a type: its count and its first tag word (outermost first); the decoder's
// readers of the tag table.
inline uint16_t ber_enc_tag_count(const VyrGlobal* world, const ct_type_entry* type) {
    return type_tag_count(world, type);
}
inline const uint16_t* ber_enc_tags(const VyrGlobal* world, const ct_type_entry* type) {
    return type_tags(world, type);
}
// The type entry of a type index.
const ct_type_entry* ber_enc_type(const VyrGlobal* world, uint32_t index);
// Names the type in a context frame for messages: its name without its prefix octets, or its
// kind's name (looked up only when a message is written).
void ber_enc_name_type(error_context_node* frame, const ct_type_entry* type);

// Encodes one value of `type` at the context: identifier and length octets (forward: leading
// identifiers, contents, end-of-contents octets), contents by kind. Returns the octets written.
uint32_t ber_enc_value(const ct_type_entry* type, ber_enc_context* context);

// The contents encoder of a type kind. `form` holds the value's form (ber_form_of_kind): when it
// is BER_FORM_PER_VALUE the encoder settles it and, when writing forward, writes the value's
// leading identifier octets itself (ber_put_leading_tags with `levels`) and stores the form it
// chose. Backward: writes only the contents. Forward, primitive: writes the definite length and
// the contents. Returns the octets written.
struct ber_enc_kind_call {
    const ct_type_entry* type;
    ber_enc_context* context;
    int32_t* form;
    uint32_t levels;                 // tag levels that the frame writes (forward leading tags)
};
using ber_enc_kind_fn = uint32_t (*)(const ber_enc_kind_call& call);

// INTEGER, ENUMERATED, BOOLEAN, NULL, REAL, OBJECT IDENTIFIER arcs, UTCTime and
// GeneralizedTime records, TIME texts (ber_encode_simple.cpp).
uint32_t ber_enc_integer(const ber_enc_kind_call& call);
uint32_t ber_enc_boolean(const ber_enc_kind_call& call);
uint32_t ber_enc_null(const ber_enc_kind_call& call);
uint32_t ber_enc_real(const ber_enc_kind_call& call);
uint32_t ber_enc_oid_arcs(const ber_enc_kind_call& call);
uint32_t ber_enc_time_record(const ber_enc_kind_call& call);
uint32_t ber_enc_time_text(const ber_enc_kind_call& call);

// Bit, octet and character strings, huge INTEGER, encoded OBJECT IDENTIFIER and RELATIVE-OID
// and the segment-list forms: kinds 1-4, 20-25, 31-44, 53, 54, 62, 63, 68, 74
// (ber_encode_strings.cpp).
uint32_t ber_enc_string_kind(const ber_enc_kind_call& call);
// SET, SEQUENCE, EMBEDDED PDV, CHARACTER STRING, CHOICE, SET OF, SEQUENCE OF, ANY, open types
// and contents constraints: kinds 9-19, 45-48, 51, 56, 57, 64, 65, 75-77
// (ber_encode_constructed.cpp).
uint32_t ber_enc_constructed_kind(const ber_enc_kind_call& call);
// Deferred-decoding open types (kinds 64, 65): the number of innermost tag levels of the type
// that its stored encoding brings with it (the frame does not write them), and the value's
// form when the stored identifier settles it (it may change *form). 0 for every other kind.
uint32_t ber_enc_stored_levels(const ct_type_entry* type, ber_enc_context* context, int32_t* form);

// Writes the contents octets of a primitive value from memory: forward, its definite length
// first. Returns the octets written.
uint32_t ber_enc_primitive_octets(VyrGlobal* world, const unsigned char* octets, uint32_t n);

// Trace: while the call traces (IF_TRACING), puts the value's text into the trace record of
// the value being encoded.
void ber_enc_trace_text(VyrGlobal* world, const char* text);
