// The OER codec (ITU-T X.696), basic (rules id 9) and canonical (rules id 10): its entries,
// the value dispatchers that every constructed encoder and decoder calls for its parts, the
// output and input states of one call, the octet writers and readers over the byte windows of
// codecs/common, and the per-kind encoders and decoders.
//
// One encode runs as: oer_encode opens the call frame (codec_call.h), resolves the PDU, checks
// the constraints, starts the output window, builds the root frame and calls oer_enc_value,
// which follows a value held by pointer and calls the kind's encoder from the linked table;
// constructed encoders call oer_enc_value again for each part. A decode takes the same road
// through oer_decode and oer_dec_value. The encoders and decoders that differ between basic
// and canonical OER read the world's rules id where the difference lies. Every failure
// leaves through raise_error, which never returns; the call frame catches it.
#pragma once

#include <cstdint>

#include "runtime/codecs/common/value_frames.h"
#include "runtime/core/control_table.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/world.h"

// ---- Per-kind functions ---------------------------------------------------------------------

using oer_enc_fn = void (*)(encode_frame* frame);
using oer_dec_fn = void (*)(decode_frame* frame);

// ---- Message rows -----------------------------------------------------------------------------

enum : int32_t {
    OER_MSG_NOT_IMPLEMENTED = 2,
    OER_MSG_PDU_NOT_IN_RANGE = 3,
    OER_MSG_TABLE_VERSION = 5,
    OER_MSG_CHOICE_SELECTOR = 7,
    OER_MSG_SIGNED_RANGE = 22,
    OER_MSG_UNSIGNED_RANGE = 23,
    OER_MSG_SIZE_VIOLATED = 27,
    OER_MSG_TABLE_CORRUPT = 39,
    OER_MSG_END_OF_INPUT = 45,
    OER_MSG_ALLOCATION_FAILED = 48,
    OER_MSG_NULL_POINTER = 71,
    OER_MSG_SIZE_EXCEEDED = 79,
    OER_MSG_INVALID_MIXED_REAL = 84,
    OER_MSG_UTF8_CONVERSION = 87,
    OER_MSG_SIZE_TOO_LONG = 99,
    OER_MSG_INCONSISTENT_LENGTHS = 102,
    OER_MSG_FIRST_OCTET = 105,
    OER_MSG_RESERVED_REAL = 113,
    OER_MSG_CANNOT_HAPPEN = 124,
    OER_MSG_BAD_UTF8 = 135,
    OER_MSG_CHARACTER_WIDTH = 140,
    OER_MSG_INTEGER_TOO_LONG = 148,
    OER_MSG_CHARACTER_TOO_LONG = 258,
    OER_MSG_PADDING_BITS = 260,
};

// Raises `row` with a signed or unsigned 64-bit argument, or with none. They never return.
[[noreturn]] void oer_raise(VyrGlobal* world, int32_t row);
[[noreturn]] void oer_raise_number(VyrGlobal* world, int32_t row, int64_t value);
[[noreturn]] void oer_raise_unsigned(VyrGlobal* world, int32_t row, uint64_t value);

// Names the error-path level `node` of a value of `type`: the type's own name, or its kind's,
// which is looked up only when a message is written. Inline: every value coded names its level.
inline void oer_name_level(error_context_node* node, const ct_type_entry* type) {
    if (type->name && !(type->type_flags & TF_ANONYMOUS))
        node->typeName = name_prefix_skip(type->name);
    else
        set_kind_name_later(node, type);
}

// True under canonical OER.
inline bool oer_canonical(const VyrGlobal* world) {
    return world->encodingRules == VYR_COER;
}

// ---- Encoding ---------------------------------------------------------------------------------

// The output state of one encode; every frame of the call points at it. The octets go to the
// world's output window (byte_window.h).
struct oer_output {
    VyrGlobal* world;
    uint32_t flags;                 // the call's encoding flags
    uint32_t state;                 // OER_OUT_* bits
    const void* table;              // the linked per-kind encoder table
    bool proving = false;           // the encoders test what the PDU type's proof covers (oer_proof.h)
    bool unproved = false;          // a value outside what the proof covers was met
};
enum : uint32_t {
    OER_OUT_OPEN_DECODED = 0x8,     // an open type is encoded from its decoded value (NULL is one octet)
};

// The OER encoder entry (rules ids 9 and 10): encodes PDU `pdu` at `value` into `output`.
int32_t oer_encode(VyrGlobal* world, int32_t pdu, void* value, VyrBuf* output, uint32_t flags);
// Encodes the value that the frame describes with its kind's encoder.
void oer_enc_value(encode_frame* frame);
// The encoder of kinds that have none; raises row 2.
[[noreturn]] void oer_enc_unsupported(encode_frame* frame);

// Writers of the output window; each returns the octets written (or counted).
uint32_t oer_put_byte(encode_frame* frame, uint8_t octet);
uint32_t oer_put_octets(encode_frame* frame, const unsigned char* octets, uint64_t count);
// The low `count` (1-8) octets of `value`, most significant first.
uint32_t oer_put_uint_octets(encode_frame* frame, uint32_t count, uint64_t value);
// A length determinant; under trace the length becomes the item's length.
uint32_t oer_put_length(encode_frame* frame, uint32_t length);
// The tag of a control-table tag word (CHOICE alternatives, extensions).
uint32_t oer_put_tag(encode_frame* frame, uint16_t tag_word);

// The data that the pointer at `offset` of the frame's value points to, mapped with `size`
// octets; a null pointer with a non-zero size raises row 71 (null for size 0).
const unsigned char* oer_pointed_data(encode_frame* frame, uint32_t offset, uint64_t size);

// ---- Size bounds ------------------------------------------------------------------------------

// Whether the size constraint in force on the type carries an extension marker (read in its
// constraint entries; false when the table keeps none).
bool oer_size_extensible(VyrGlobal* world, const ct_type_entry* type);
// Whether the type's upper size bound is enforced while encoding or decoding: the type has a
// bound and its constraints are read at run time, the call checks constraints, and the size
// constraint is not extensible.
bool oer_bound_enforced(VyrGlobal* world, const ct_type_entry* type);

// ---- Decoding ---------------------------------------------------------------------------------

// The input state of one decode; every frame of the call points at it. The octets come from
// the world's input window (byte_window.h).
struct oer_input {
    VyrGlobal* world;
    uint32_t flags;                 // the call's decoding flags
    const void* table;              // the linked per-kind decoder table
    uint16_t pendingTag;            // a CHOICE tag read and not yet consumed; 0 for none
    uint32_t pendingRaw;            // its octets as read
    uint32_t pointerMarks;          // OER_IN_* bits of the value just decoded
    uint32_t openDepth;             // open types being decoded from their values, around this one
    bool proving;                   // the decoders test what the PDU type's proof covers (oer_proof.h)
    bool unproved;                  // a value outside what the proof covers was met
};
enum : uint32_t {
    OER_IN_POINTER_VALUE = 0x100,   // the value just decoded is held by pointer
    OER_IN_POINTER_BLOCK = 0x400,
};

// The OER decoder entry (rules ids 9 and 10): decodes PDU *pdu from `input` into *output.
int32_t oer_decode(VyrGlobal* world, int32_t* pdu, VyrBuf* input, void** output, uint32_t flags);
// Decodes the value that the frame describes with its kind's decoder.
void oer_dec_value(decode_frame* frame);
// Whether the running decode is free of everything oer_dec_value tests the world for besides
// the value's own type (trace, recorded positions, relations followed automatically); these
// stay as they are for the whole of a call, so a structure asks once for all its parts.
inline bool oer_dec_lean_possible(const VyrGlobal* world) {
    return !(world->internalFlags & IF_TRACING) && !(world->operationFlags & AUTOMATIC_ENCDEC) && world->inner &&
           !world->inner->positionContext;
}
// oer_dec_value for a caller that found oer_dec_lean_possible: the level named, the nesting
// counted, the kind's decoder called.
void oer_dec_value_lean(decode_frame* frame);
// The decoder of kinds that have none; raises row 2.
[[noreturn]] void oer_dec_unsupported(decode_frame* frame);

// Readers of the input window. A read past the end of the input raises row 45.
uint8_t oer_get_byte(decode_frame* frame);
// Copies `count` octets to `destination`.
void oer_get_bytes(decode_frame* frame, unsigned char* destination, uint64_t count);
// An N-octet (0-8) two's-complement or unsigned number; N above 8 raises row 106.
int64_t oer_get_signed(decode_frame* frame, uint32_t count);
uint64_t oer_get_unsigned(decode_frame* frame, uint32_t count);
// A length determinant (rows 95 and 106 as oer_read_length).
uint32_t oer_get_length(decode_frame* frame);
// A tag (rows 91 and 92); *raw receives the octets read.
uint16_t oer_get_tag(decode_frame* frame, uint32_t* raw);
// Reads `count` octets into a new block of the decoded value (oer_dec_alloc) after making
// sure that the input has them: from input in blocks the octets are gathered in working
// blocks that grow with what arrives, so that a long length with little input allocates
// little. Returns the block's handle (null for 0 octets); `extra` zero octets follow the
// octets in the block, `lead` zero octets precede them.
void* oer_get_octets_block(decode_frame* frame, uint64_t count, uint32_t lead, uint32_t extra, bool top_level);
// The same into a working block of the call (freed by the caller with the memory manager's
// mm_free_tracked, or with the call's blocks), zero-filled past the octets.
void* oer_get_octets_temp(decode_frame* frame, uint64_t count, uint32_t extra);

// ---- Storage of decoded values ----------------------------------------------------------------

// A zero-filled block of the decoded value (`top_level`: the PDU's own block).
void* oer_dec_alloc(decode_frame* frame, uint64_t size, bool top_level);
// The address of the frame's slot (frame_slot), read in line: every value decoded asks for it.
inline unsigned char* oer_slot(const decode_frame* frame) {
    if (!frame->block)
        return nullptr;
    VyrGlobal* world = frame->world;
    return static_cast<unsigned char*>(world->memoryManager->mm_block_address(world, frame->block)) + frame->offset;
}
// The address of a value of fixed C size: its slot, or (held by pointer) the block allocated
// for it, which the frame then names. A value in place in a block costs no call.
unsigned char* oer_fixed_storage_apart(decode_frame* frame);
inline unsigned char* oer_fixed_storage(decode_frame* frame) {
    if (frame->block && !(frame->type->type_flags & TF_POINTER))
        return oer_slot(frame);
    return oer_fixed_storage_apart(frame);
}
// The address of a value whose block holds `size` octets: in place at its slot when the
// frame has a block and the type holds the value in place, after checking that `size` fits
// the slot's C size (row 27 with `reported` otherwise); else a new block of `size` octets
// linked into the slot, or made the frame's block for a value that allocates its own.
unsigned char* oer_sized_storage(decode_frame* frame, uint64_t size, uint64_t reported);
// The same for a value whose `count` octets follow in the input: they are read to `lead` of
// the value's place, `extra` zero octets after them (row 27 with `reported` when they do not
// fit an in-place slot; a new block is filled as the octets arrive). Returns the value's
// address.
unsigned char* oer_read_sized(decode_frame* frame, uint32_t lead, uint64_t count, uint32_t extra, uint64_t reported);

// ---- Trace ----------------------------------------------------------------------------------

// True while the call writes trace lines: the status bit tested in line (a call without a trace
// pays no call per value), the rest of the test out of line.
bool oer_tracing_fully(const VyrGlobal* world);
inline bool oer_tracing(const VyrGlobal* world) {
    return (world->internalFlags & IF_TRACING) && oer_tracing_fully(world);
}
// Sets the length of the current trace item (the test in line: a call without a trace pays no
// call per value).
void oer_trace_length_now(VyrGlobal* world, int64_t length);
inline void oer_trace_length(VyrGlobal* world, int64_t length) {
    if (world->internalFlags & IF_TRACING)
        oer_trace_length_now(world, length);
}
// Puts a text as the current item's value text.
void oer_trace_text(VyrGlobal* world, const char* text);

// ---- Registration -----------------------------------------------------------------------------

// Registers the OER family (its module and master tables) with the rule linking; done once
// at start-up, callable again.
void oer_codec_register();
// True when the encoder and decoder tables have a function in every row (0-84).
bool oer_tables_complete();

// ---- Per-kind encoders (oer_encode_simple.cpp, oer_encode_strings.cpp) -----------------------

void oer_enc_integer(encode_frame* frame);          // 0, 55
void oer_enc_huge_integer(encode_frame* frame);     // 62
void oer_enc_enumerated(encode_frame* frame);       // 6, 58
void oer_enc_real(encode_frame* frame);             // 7
void oer_enc_real_text(encode_frame* frame);        // 59
void oer_enc_real_mixed(encode_frame* frame);       // 60
void oer_enc_boolean(encode_frame* frame);          // 8
void oer_enc_null(encode_frame* frame);             // 5
void oer_enc_bit_mask(encode_frame* frame);         // 1, 2
void oer_enc_bit_string(encode_frame* frame);       // 3, 4
void oer_enc_octet_string(encode_frame* frame);     // 10, 20, 21
void oer_enc_fixed_octets(encode_frame* frame);     // 68
void oer_enc_char_array(encode_frame* frame);       // 22
void oer_enc_char_text(encode_frame* frame);        // 24
void oer_enc_char_string(encode_frame* frame);      // 23, 25
void oer_enc_wide_string(encode_frame* frame);      // 53, 54
void oer_enc_encoded_oid(encode_frame* frame);      // 63, 74
void oer_enc_oid_array(encode_frame* frame);        // 26, 28
void oer_enc_oid_list(encode_frame* frame);         // 27
void oer_enc_utc_gen_time(encode_frame* frame);     // 29, 30

// ---- Constructed encoders (oer_encode_constructed.cpp) -----------------------------------------

void oer_enc_sequence(encode_frame* frame);         // 11, 12, 56, 57
void oer_enc_choice(encode_frame* frame);           // 13
void oer_enc_seq_of_inline(encode_frame* frame);    // 14, 17
void oer_enc_seq_of_array(encode_frame* frame);     // 16, 19
void oer_enc_seq_of_chain(encode_frame* frame);     // 15, 18, 47, 48, 76, 77
void oer_enc_open_type(encode_frame* frame);        // 51
void oer_enc_contents(encode_frame* frame);         // 75 (oer_contents.cpp)
void oer_dec_contents(decode_frame* frame);         // 75

// ---- TIME (oer_time.cpp) ---------------------------------------------------------------------

void oer_enc_time_kind(encode_frame* frame);        // 78: by the type's TIME row
void oer_dec_time_kind(decode_frame* frame);        // 78
// Consumes one TIME value: a row of its own form is decoded and dropped, the generic form
// skipped as its length and octets.
void oer_skip_time(decode_frame* frame);

// ---- Per-kind decoders (oer_decode_numbers.cpp, oer_decode_strings.cpp, oer_decode_oid_time.cpp)

void oer_dec_boolean(decode_frame* frame);          // 8
void oer_dec_null(decode_frame* frame);             // 5
void oer_dec_integer(decode_frame* frame);          // 0, 55
void oer_dec_enumerated(decode_frame* frame);       // 6, 58
void oer_dec_huge_integer(decode_frame* frame);     // 62
void oer_dec_real(decode_frame* frame);             // 7
void oer_dec_real_text(decode_frame* frame);        // 59
void oer_dec_real_mixed(decode_frame* frame);       // 60
void oer_dec_char_array(decode_frame* frame);       // 22
void oer_dec_char_string(decode_frame* frame);      // 23, 24
void oer_dec_char_string_ptr(decode_frame* frame);  // 25
void oer_dec_wide_string(decode_frame* frame);      // 53, 54
void oer_dec_bit_mask(decode_frame* frame);         // 1, 2
void oer_dec_bit_string(decode_frame* frame);       // 3, 4
void oer_dec_octet_string(decode_frame* frame);     // 10, 20, 21
void oer_dec_fixed_octets(decode_frame* frame);     // 68
void oer_dec_utc_gen_time(decode_frame* frame);     // 29, 30
void oer_dec_encoded_oid(decode_frame* frame);      // 63, 74
void oer_dec_oid_list(decode_frame* frame);         // 27
void oer_dec_oid_array(decode_frame* frame);        // 28
void oer_dec_oid_inline(decode_frame* frame);       // 26

// ---- Constructed decoders and skipping (oer_decode_constructed.cpp) -----------------------------

void oer_dec_sequence(decode_frame* frame);         // 11, 12, 56, 57
void oer_dec_choice(decode_frame* frame);           // 13
void oer_dec_seq_of_inline(decode_frame* frame);    // 14, 17
void oer_dec_seq_of_array(decode_frame* frame);     // 16, 19
void oer_dec_seq_of_chain(decode_frame* frame);     // 15, 18, 47, 48, 76, 77
void oer_dec_open_type(decode_frame* frame);        // 51: kept as its octets
// Consumes one value of the frame's type without storing it (slot 84: list elements past a
// truncation limit); kinds that have no skip rule raise row 2.
void oer_skip_value(decode_frame* frame);
// Consumes `count` octets of the input (row 45 past its end).
void oer_skip_octets(uint32_t count, decode_frame* frame);

// Raises row 79 with `length` when it is above the type's enforced upper bound (flags 0x10
// and 0x40 without 0x4); the contents-constraint decoder checks a contained encoding so.
void oer_check_size_bound(VyrGlobal* world, const ct_type_entry* type, uint64_t length);
