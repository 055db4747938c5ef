// The shared interface of the BER, CER and DER decoder: the per-value decode context, the
// input window and its readers, the identifier, length and end-of-contents readers, the
// dispatcher by type kind and the signatures of every kind decoder, the allocation helpers and
// the small routines that the kind decoders, the TLV readers and the tracer share.
//
// One decode runs as: ber_decode (the entry, ber_decode_entry.cpp) sets up the call, opens the
// input (ber_decode_input.cpp) and calls ber_dec_pdu, which identifies the PDU and hands the
// top value to ber_dec_value (ber_decode_dispatch.cpp); the dispatcher reads the further
// tags, enters a nesting level and calls the decoder of the type kind, which recurses through
// ber_dec_value for components. Every error leaves through raise_error, whose VyrError the
// entry catches; readers that may go on after a non-fatal row (a decode that prints its
// diagnostics) say with what value they go on.
//
// Widths: a tag word is the control table's u16 (class in bits 14-15, number in bits 0-13);
// lengths are i32 with -1 for the indefinite form; octet counts returned by the readers are
// i32 (an encoding never exceeds 2^31 - 1 octets).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/codecs/common/codec_octets.h"   // ber_get_byte: the next input octet of the running decode
#include "runtime/codecs/common/structure_readings.h"
#include "runtime/core/control_table.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"
#include "runtime/core/world.h"

// --- The decode context ---------------------------------------------------------------------

// `decode_context::flags` bits.
enum : uint32_t {
    DC_DEFINITE = 0x1,               // the enclosing length is definite: `remaining` bounds the value
};

// The decoder's record of the value being decoded. The top value's context is built by
// ber_dec_pdu, a component's by the constructed-type decoders (a copy of their own context with
// the component's type, block, offset and remaining length). The value lies at
// mm_block_address(block) + offset.
struct decode_context {
    void* block;                     // the memory manager's handle of the block holding the value
    VyrGlobal* world;
    const ct_type_entry* type;
    int32_t unit_count;              // units decoded so far (string decoders)
    int32_t remaining;               // octets left in the enclosing definite encoding, -1 when indefinite
    uint32_t offset;                 // offset of the value inside its block
    uint8_t node_offset;             // list-node data offset set by the dispatcher for the list forms
    uint8_t unit_kind;               // string decoders' unit kind
    uint8_t storage_form;            // 0 length and pointer, 1 inline, 2 NUL-terminated
    uint8_t spare;
    uint32_t flags;                  // DC_* bits
};
static_assert(sizeof(decode_context) == 48 && offsetof(decode_context, world) == 8 &&
              offsetof(decode_context, type) == 16 && offsetof(decode_context, unit_count) == 24 &&
              offsetof(decode_context, remaining) == 28 && offsetof(decode_context, offset) == 32 &&
              offsetof(decode_context, node_offset) == 36 && offsetof(decode_context, flags) == 40);

// The address of the context's value (mm_block_address of the block plus the offset).
unsigned char* ber_dec_value_address_general(const decode_context* context);
// (Inline: the run-time's own memory manager hands out blocks that are their own address, so
// every value of a decode under it is found without the call.)
inline unsigned char* ber_dec_value_address(const decode_context* context) {
    if (!mm_is_own(context->world))
        return ber_dec_value_address_general(context);
    auto* base = static_cast<unsigned char*>(context->block);
    return base ? base + context->offset : nullptr;
}

// --- Option bits of the running decode (`internalFlags`) -------------------------------------
// The world's `internalFlags` carries them; the named ones of world.h (IF_TRACING,
// IF_PRINT_DIAGNOSTICS, IF_RELAXED, IF_CHECKER_RUNNING ...) keep their names.
enum : uint32_t {
    IF_BER_RECORD_HEADER = 0x100,    // identifier and length octets read are also recorded
    IF_BER_SAVE_MARK = 0x800,        // an input save mark is active
    IF_BER_DEBUG_GIVEN = 0x40,       // DEBUGPDU was given
    IF_BER_OBJECT_HANDLE_SAVE = 0x8000,   // the save mark keeps its octets as a marked object
    // A decode that pushes no error-context frames and names no components: the entry sets it
    // for a first attempt that nothing can observe but its value, and decodes again with
    // frames (the same message and path) when that attempt fails.
    IF_BER_DEC_NO_FRAMES = 0x1000000,
};

// `containedValueBits` of the inner record as the BER decoder reads them.
enum : uint32_t {
    CV_TEMP_STORAGE = 0x1,           // decoded values go to temporary storage (mm_alloc_tracked)
    CV_OPEN_TYPE_INPUT = 0x2,        // open-type input in progress / container being read
    CV_HELD_BY_POINTER = 0x100,      // the value being decoded is held by pointer
    CV_NOT_HELD_BY_POINTER = 0x400,
};

// The `compatFlags` bit that identifies the PDU by its tag even when a number is given.
constexpr uint32_t COMPAT_PDU_BY_TAG = 0x1000000;
// The control table's flag: a PDU number given by the caller is used as it stands.
constexpr uint16_t CT_PDU_NUMBER_AS_GIVEN = 0x0020;

// The size of the recorded-header array: the 131st recorded octet raises row 123.
constexpr uint32_t BER_HEADER_RECORD_SIZE = 130;

// Message rows raised by the decoder.
enum : int32_t {
    MSG_PDU_NOT_IN_RANGE = 3,
    MSG_TABLE_VERSION = 5,
    MSG_INTEGER_TOO_LONG = 10,
    MSG_UNSIGNED_TOO_LONG = 11,
    MSG_NEGATIVE_UNSIGNED = 40,
    MSG_OPEN_TYPE_PDU_NOT_IN_RANGE = 43,
    MSG_ALLOCATION_FAILED = 48,
    MSG_REAL_NOT_LINKED = 61,
    MSG_TAG_NEEDLESSLY_LONG = 91,
    MSG_TAG_TOO_LONG = 92,
    MSG_INTEGER_NEEDLESSLY_LONG = 95,
    MSG_SUBID_NEEDLESSLY_LONG = 96,
    MSG_SUBID_TOO_LONG = 97,
    MSG_LENGTH_TOO_LONG = 98,
    MSG_NON_STANDARD_EOC = 100,
    MSG_INCONSISTENT_LENGTHS = 102,
    MSG_TAG_MISMATCH = 103,
    MSG_PDU_TAG_MISMATCH = 104,
    MSG_EXPECTED_EOC = 118,
    MSG_PRIMITIVE_INDEFINITE = 119,
    MSG_EXPECTED_CONSTRUCTED = 120,
    MSG_EXPECTED_PRIMITIVE_FORM = 121,
    MSG_PDU_TAG_UNKNOWN = 122,
    MSG_HEADER_TOO_LONG = 123,
    MSG_CANNOT_HAPPEN = 124,
    MSG_NEGATIVE_LENGTH = 125,
    MSG_EOC_FOR_TAG = 126,
    MSG_OID_TOO_MANY = 129,
    MSG_PDU_END_REACHED = 138,
    MSG_OID_CONSTRUCTED = 141,
    MSG_OBJHANDLE_FRAGMENTED = 153,
};

// --- The BER decoder's words in the world -----------------------------------------------------
// They live in `world->codecs.berDecoder` (world.h). The input is read through the codecs'
// input window (`world->codecs.input`, codecs/common/byte_window.h); the absolute input
// position is world->inputOffset plus the window's index (the memory manager advances
// inputOffset when it hands out the next input block).

// --- Entries (ber_decode_entry.cpp) -----------------------------------------------------------

// Decodes one PDU from `input` (see vyrDecode): 0 on success with *pdunum, *output,
// `decodingLength` and `decodedByteCount` set, else the return code of the first message.
int32_t ber_decode(VyrGlobal* world, int32_t* pdunum, VyrBuf* input, void** output, uint32_t flags);
// Decodes one complete encoding held in memory as PDU *pdunum inside a running decode; *data
// moves past the octets consumed and *length holds what is left. Errors reach the running
// call's trap (VyrError is thrown through). Returns the world's last return code.
int32_t ber_decode_open_type(VyrGlobal* world, int32_t* pdunum, unsigned char** data, int32_t* length,
                             void** output, uint32_t flags);
// Identifies the PDU (by number, or by its first tag), allocates its top value into *output,
// decodes it and returns the PDU number. With `by_type_index` (a nested decode of a contained
// type that no PDU names) `pdunum` is the type's index and is returned as it is.
int32_t ber_dec_pdu(VyrGlobal* world, int32_t pdunum, void** output, bool by_type_index = false);
// Registers the BER codec module (decode entry, open-type decoder, the input octet reader of
// the REAL codec, the REAL pair). Runs once at start-up; calling it again does no harm.
void ber_codec_register();

// --- Input (ber_decode_input.cpp) -------------------------------------------------------------

// Opens the input window on *data / *length (a buffer, or a marked input file).
void ber_dec_input_begin(VyrGlobal* world, unsigned char** data, int32_t* length);
// Closes it; *data moves past the octets consumed. Returns the remaining length (-1: unknown).
int32_t ber_dec_input_end(VyrGlobal* world, unsigned char** data);
// Replaces an exhausted input block with the next one (the memory manager reports the end).
// Under an input save mark the octets of the block from the saved point on are handed to the
// memory manager first.
void ber_dec_input_refill(VyrGlobal* world);
// Input save marks (values kept by object handle): from ber_dec_save_begin on, every octet
// read from the input is also kept by the memory manager (its deferred-value operations: in
// memory, or in a temporary file of its own once they pass its size limit), block by block as
// the input moves on. ber_dec_save_octets hands it octets that do not come from the input
// (a rebuilt header, end-of-contents octets) at the point where they belong. ber_dec_save_end
// ends the mark and returns what the memory manager made of the kept octets: a decoded-value
// block, the handle of a marked temporary file, or null when nothing was kept; *length
// receives their count.
void ber_dec_save_begin(VyrGlobal* world);
void ber_dec_save_octets(VyrGlobal* world, const unsigned char* octets, uint32_t n);
void* ber_dec_save_end(VyrGlobal* world, uint32_t* length);
// The next input octet, counted off the PDU's definite length. The core's ber_get_byte
// (codec_octets.h) reaches this reader while a BER decode runs.
int32_t ber_dec_get_byte(VyrGlobal* world);
// Counts n octets off the PDU's definite length: row 138 when fewer are left.
void ber_dec_consume(VyrGlobal* world, int32_t n);
// Copies n octets into `destination` block by block, counting them off the PDU's definite
// length itself; returns n.
int32_t ber_dec_copy_octets_blocks(VyrGlobal* world, unsigned char* destination, int32_t n);
// The next input octet without consuming it (refilling the window first when needed).
int32_t ber_dec_peek_byte(VyrGlobal* world);
// True when the current input block holds the next n octets and the PDU's definite length
// (if any) allows them: reading them then cannot fail. (Inline: every string and every kept
// element asks it.)
inline bool ber_dec_window_holds(const VyrGlobal* world, int32_t n) {
    const VyrCodecWindow& in = world->codecs.input;
    if (n < 0 || in.pos > in.length || in.length - in.pos < uint32_t(n))
        return false;
    const int32_t remaining = world->codecs.berDecoder.pduRemaining;
    return remaining == -1 || remaining >= n;
}
// The same copy (ber_dec_copy_octets_blocks), in one step when the current block holds the n
// octets inside the PDU's definite length (if any). Inline: every string and kept element
// copies its contents here.
inline int32_t ber_dec_copy_octets(VyrGlobal* world, unsigned char* destination, int32_t n) {
    if (!destination || n <= 0 || !ber_dec_window_holds(world, n))
        return ber_dec_copy_octets_blocks(world, destination, n);
    VyrCodecWindow& window = world->codecs.input;
    std::memcpy(destination, window.block + window.pos, uint32_t(n));
    window.pos += uint32_t(n);
    if (world->codecs.berDecoder.pduRemaining != -1)
        world->codecs.berDecoder.pduRemaining -= n;
    return n;
}
// The absolute input position of the next octet.
uint32_t ber_dec_input_position(const VyrGlobal* world);

// --- Allocation (ber_decode_input.cpp) --------------------------------------------------------

// Zeroed decoded-value memory (temporary storage while CV_TEMP_STORAGE is set).
void* ber_dec_alloc(VyrGlobal* world, uint32_t size, uint32_t flag);
// Allocates `size` zeroed octets and stores their address into the value of `block` at
// `offset`; returns the new block.
void* ber_dec_alloc_at(VyrGlobal* world, void* block, uint32_t offset, uint32_t size);
// n zeroed octets of the call's temporary-block chain, 8-octet aligned.
void* ber_dec_temp_alloc(VyrGlobal* world, uint32_t n);
// The same octets left as they are, for a caller that writes them before it reads them.
void* ber_dec_temp_take(VyrGlobal* world, uint32_t n);
// The current cursor of the temporary-block chain (to hand back to ber_dec_temp_release).
void* ber_dec_temp_cursor(VyrGlobal* world);
// Frees the empty newer temporary blocks and sets the newest block's cursor back to `cursor`.
void ber_dec_temp_release(VyrGlobal* world, void* cursor);
// Ends the call's use of the temporary-block chain.
void ber_dec_temp_end(VyrGlobal* world);
// A zeroed list node of `size` octets through the world's allocator (row 48 on failure).
void* alloc_list_node(VyrGlobal* world, size_t size);

// --- Tags, lengths and dispatch (ber_decode_tags.cpp, ber_decode_dispatch.cpp) -----------------

// `ber_dec_tag_length` options.
enum : uint32_t {
    TL_KEEP_EOC = 0x1,               // add to *eoc instead of starting it at 0
    TL_NO_TRACE = 0x2,               // keep the header out of the trace
    TL_SEGMENT = 0x4,                // a segment of a constructed string: recorded as a sub-part entry
};

// One identifier; returns the identifier octets.
int32_t ber_dec_identifier(VyrGlobal* world, uint16_t* tag, uint8_t* constructed);
// One length (*length -1 and *indefinite 1 for the indefinite form); returns the length octets.
int32_t ber_dec_length(VyrGlobal* world, int32_t* length, uint8_t* indefinite);
// One identifier and length, with the checks of a header; returns the octets read.
int32_t ber_dec_tag_length_general(VyrGlobal* world, uint16_t* tag, int32_t* length, int32_t* eoc,
                                   uint8_t* constructed, uint32_t options);
// (Inline: every element passes here. The usual header, a one-octet identifier that is not an
// end-of-contents octet and a short, one- or two-octet long length or the indefinite length of
// a constructed encoding, with four octets in the window, inside the PDU's definite length (if
// any), with room in the recorded header array (when one is being filled), and neither a trace
// nor positions to write, is read here; every other header by the general reader.)
inline int32_t ber_dec_tag_length(VyrGlobal* world, uint16_t* tag, int32_t* length, int32_t* eoc,
                                  uint8_t* constructed, uint32_t options) {
    VyrCodecWindow& w = world->codecs.input;
    VyrBerDecoderFields& f = world->codecs.berDecoder;
    const uint32_t flags = world->internalFlags;
    // (A decode without frames writes neither a trace nor positions: its entry refuses both.)
    if (w.length < 4 || w.pos > w.length - 4 ||
        (!(flags & IF_BER_DEC_NO_FRAMES) &&
         ((flags & IF_TRACING) || (!(world->extendedFlags & 0x80) && world->inner &&
                                   world->inner->positionContext && world->inner->positionContext->root))))
        return ber_dec_tag_length_general(world, tag, length, eoc, constructed, options);
    const unsigned char* next = w.block + w.pos;
    const uint32_t first = next[0], second = next[1];
    uint32_t n = 2;
    int32_t value = int32_t(second);
    if (second >= 0x80) {
        if (second == 0x81) {
            n = 3;
            value = next[2];
        } else if (second == 0x82) {
            n = 4;
            value = int32_t((uint32_t(next[2]) << 8) | next[3]);
        } else if (second == 0x80 && (first & 0x20)) {
            value = -1;
        } else {
            return ber_dec_tag_length_general(world, tag, length, eoc, constructed, options);
        }
    }
    const bool recording = (flags & IF_BER_RECORD_HEADER) && f.headerOctets;
    const int32_t remaining = f.pduRemaining;
    if ((first & 0x1F) == 0x1F || (first & 0xDF) == 0 || (remaining != -1 && remaining < int32_t(n)) ||
        (recording && f.headerCount + n > BER_HEADER_RECORD_SIZE))
        return ber_dec_tag_length_general(world, tag, length, eoc, constructed, options);
    w.pos += n;
    if (remaining != -1)
        f.pduRemaining = remaining - int32_t(n);
    if (recording) {
        // The four octets in the window, where the array has room for them (only n count).
        unsigned char* kept = f.headerOctets + f.headerCount;
        if (f.headerCount + 4 <= BER_HEADER_RECORD_SIZE) {
            std::memcpy(kept, next, 4);
        } else {
            for (uint32_t i = 0; i < n; ++i)
                kept[i] = next[i];
        }
        f.headerCount += n;
    }
    *constructed = (first & 0x20) ? 1 : 0;
    *tag = uint16_t(((first >> 6) << 14) | (first & 0x1F));
    *length = value;
    if (!(options & TL_KEEP_EOC))
        *eoc = 0;
    if (value < 0)
        ++*eoc;
    return int32_t(n);
}
// The second and further tags of `type`, leaving out its last `skip` tags; returns the octets read.
int32_t ber_dec_inner_tags(VyrGlobal* world, int32_t* length, int32_t* eoc, uint8_t* constructed,
                           const ct_type_entry* type, int32_t skip);
// End-of-contents pairs that follow, at most *eoc of them; returns the octets consumed.
// (Inline when none is owed, as after every element of a definite-length value.)
int32_t ber_dec_owed_eocs(VyrGlobal* world, int32_t* eoc);
inline int32_t ber_dec_eocs(VyrGlobal* world, int32_t* eoc) { return *eoc >= 1 ? ber_dec_owed_eocs(world, eoc) : 0; }
// Passes over n octets, counting them off the PDU's definite length itself; returns n.
int32_t ber_dec_skip_octets(VyrGlobal* world, int32_t n);
// Passes over one complete encoding (its header already read when `header_read`); returns the
// octets consumed after that header.
int32_t ber_dec_skip_tlv(VyrGlobal* world, bool header_read, int32_t length, int32_t eoc);
// Decodes one value of the context's type whose first identifier and length were read; returns
// the octets consumed after that first header.
int32_t ber_dec_value(decode_context* context, uint16_t tag, int32_t length, int32_t eoc, uint8_t constructed);
// 1 when a type kind is encoded in the constructed form, 0 for the primitive form.
int ber_dec_kind_constructed(const ct_type_entry* type);

// Whether a component's value may take ber_dec_leaf_value: a number, string or time of one
// tag, held in place without marked objects, under a definite length with no end-of-contents
// pair owed, in a decode that writes neither a trace nor positions (the caller knows it
// records none). (Inline: every component of a SET or SEQUENCE asks it.)
inline bool ber_dec_leaf_possible(const VyrGlobal* world, const ct_type_entry* type, int32_t length, int32_t eoc,
                                  uint8_t constructed) {
    if (length < 0 || eoc != 0 || (type->type_flags & (TF_POINTER | TF_MARKED_OBJECTS)) ||
        (world->internalFlags & IF_TRACING) || !world->controlTable->tag_table ||
        world->controlTable->tag_table[type->tag_index] != 1)
        return false;
    switch (type->kind) {
    case K_INTEGER: case K_NULL: case K_ENUMERATED: case K_BOOLEAN: case K_INTEGER_UNSIGNED:
    case K_ENUMERATED_UNSIGNED:
    case K_BIT_STRING_POINTER: case K_OCTET_STRING_POINTER: case K_CHAR_STRING_POINTER: case K_HUGE_INTEGER:
    case K_UTC_TIME: case K_GENERALIZED_TIME:
        return true;
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        return !constructed && !(type->type_flags & TF_UPPER_BOUND);
    default:
        return false;
    }
}
// ber_dec_value for a value that ber_dec_leaf_possible admits: the same level of the error
// path, length checks and decoder of its kind, without the steps that such a value never
// takes (inner tags, nesting, deferred forms, trace, positions, end-of-contents pairs).
int32_t ber_dec_leaf_value(decode_context* context, int32_t length, uint8_t constructed);

// The type entry of PDU n, or null when n names none.
const ct_type_entry* ber_dec_pdu_type(const VyrGlobal* world, int32_t n);
// The type entry that a decode call is given: PDU n, or with `by_type_index` the type entry of
// index n (counted from 0); null when n names none.
const ct_type_entry* ber_dec_entry_type(const VyrGlobal* world, int32_t n, bool by_type_index);
// Range check of an open-type PDU number (from the position queue or an information object):
// raises row 43 with the number when it names no PDU of the table; returns its type entry.
const ct_type_entry* ber_dec_checked_open_type_pdu(VyrGlobal* world, int32_t n);

// Small routines for the kind decoders.
int ber_dec_mask_bit(const void* mask, uint32_t i);
uint64_t ber_dec_size_bound(VyrGlobal* world, const ct_type_entry* type);
void ber_dec_replace_nuls(unsigned char* octets, uint32_t n);
// Writes identifier and length octets of `tag` so that they end at `end` (exclusive) inside
// `buffer`; returns the octet count.
int32_t ber_dec_build_header(VyrGlobal* world, uint16_t tag, int32_t length, unsigned char* buffer,
                             unsigned char* end, uint8_t constructed, uint8_t indefinite);
// While tracing: puts one identifier and length into the trace record of the value being
// decoded (the record that ber_dec_value opened with one pair per tag).
void ber_trace_header(VyrGlobal* world, uint16_t tag, int32_t length, uint8_t constructed);
// A node of the decode-with-positions tree that becomes the current node (row 48 on failure).
VyrPositionRecord* ber_dec_position_node(VyrGlobal* world);
// Closes a position record at the input position: its length becomes that of its whole
// encoding (end-of-contents octets included) and the contents lengths of its explicit tag
// layers left open by indefinite lengths are filled in from it.
void ber_dec_close_position(VyrGlobal* world, VyrPositionRecord* record);

// Switches the position context of the world off while it lives, when `aside` is set (a value
// whose records are not wanted); inline, for every list element and open type.
class ber_dec_positions_aside {
public:
    ber_dec_positions_aside(VyrGlobal* world, bool aside) {
        if (aside && world->inner) {
            inner_ = world->inner;
            saved_ = inner_->positionContext;
            inner_->positionContext = nullptr;
        }
    }
    ~ber_dec_positions_aside() {
        if (saved_)
            inner_->positionContext = saved_;
    }
    ber_dec_positions_aside(const ber_dec_positions_aside&) = delete;
    ber_dec_positions_aside& operator=(const ber_dec_positions_aside&) = delete;

private:
    VyrInnerGlobal* inner_ = nullptr;
    VyrPositionContext* saved_ = nullptr;
};

// --- Numbers (ber_decode_simple.cpp) -----------------------------------------------------------

// INTEGER, ENUMERATED, BOOLEAN and NULL (kinds 0, 5, 6, 8, 55, 58); returns max(length, 0).
int32_t ber_dec_simple(decode_context* context, int32_t length, uint8_t constructed);
// The signed value of n contents octets; the two rows are raised for a redundant leading octet
// and for more than 8 significant octets.
int64_t ber_dec_integer_octets(VyrGlobal* world, int32_t n, int32_t m_needless, int32_t m_long);
// The unsigned value of n contents octets.
uint64_t ber_dec_unsigned_octets(VyrGlobal* world, int32_t n, int32_t m_needless, int32_t m_long);
// One subidentifier of at most n octets; returns the octets consumed. Mode 0 splits the first
// subidentifier of an OBJECT IDENTIFIER into *value (first arc) and *second; mode 1 returns
// *second in *value; any other mode reads a plain subidentifier.
int32_t ber_dec_subid(VyrGlobal* world, int32_t mode, int32_t n, uint32_t* value, uint32_t* second);

// Shared number helpers (also used by the TLV readers and the tracer).
// The two's-complement value of `n` big-endian octets (n 1 to 8; 0 gives 0).
int64_t read_signed_be(const unsigned char* octets, uint32_t n);
// The number of significant bits of v (0 for 0).
uint32_t bit_length(uint64_t v);

// --- Kind decoders of the other decoder files ---------------------------------------------------
// Each returns the octets consumed after the header that the dispatcher read.

// SET OF and SEQUENCE OF (ber_decode_lists.cpp).
int32_t ber_dec_list_array(decode_context* context, int32_t length, int32_t eoc, uint8_t constructed);
int32_t ber_dec_list_pointer(decode_context* context, int32_t length, int32_t eoc, uint8_t constructed);
int32_t ber_dec_list_linked(decode_context* context, int32_t length, int32_t eoc, uint8_t constructed);

// Bit, octet and character strings (ber_decode_strings.cpp).
int32_t ber_dec_fixed_string(decode_context* context, int32_t length, int32_t eoc, uint8_t constructed);
int32_t ber_dec_pointer_string(decode_context* context, int32_t length, int32_t eoc, uint8_t constructed,
                               uint32_t node_size);
int32_t ber_dec_inline_string(decode_context* context, int32_t length, int32_t eoc, uint8_t constructed,
                              uint32_t node_size);
int32_t ber_dec_nul_string(decode_context* context, int32_t length, int32_t eoc, uint8_t constructed,
                           uint32_t node_size);
int32_t ber_dec_segment_list(decode_context* context, int32_t length, int32_t eoc, uint8_t constructed);

// OBJECT IDENTIFIER and time types (ber_decode_oid_time.cpp).
int32_t ber_dec_oid_array(decode_context* context, int32_t length, uint8_t constructed);
int32_t ber_dec_oid_linked(decode_context* context, int32_t length, uint8_t constructed);
int32_t ber_dec_oid_counted(decode_context* context, int32_t length, uint8_t constructed);
int32_t ber_dec_utc_gen_time(decode_context* context, int32_t length, int32_t eoc, uint8_t constructed);

// SEQUENCE and SET (ber_decode_sequence.cpp).
int32_t ber_dec_sequence(decode_context* context, int32_t length, int32_t eoc, uint8_t constructed);
int32_t ber_dec_set(decode_context* context, int32_t length, int32_t eoc, uint8_t constructed);

// CHOICE, open types and contents constraints (ber_decode_choice.cpp, ber_decode_open.cpp).
int32_t ber_dec_choice(decode_context* context, uint16_t tag, int32_t length, int32_t eoc, uint8_t constructed);
// `constructed` is the form bit of the header that the dispatcher read.
int32_t ber_dec_open_type_value(decode_context* context, int32_t length, int32_t eoc, uint8_t constructed);
int32_t ber_dec_containing(decode_context* context, int32_t length, int32_t eoc, uint8_t constructed);
