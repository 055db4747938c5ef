// The XER and canonical XER encoder (X.693 basic and canonical XML encoding rules, rule ids 5
// and 6): the state of one call (the writer), the frame of one value, the output writer with
// its layout rules, the value walk that writes one value's element around the encoder of its
// type kind, and the per-kind encoders.
//
// One encode runs as: xer_encode (xer_encode_entry.cpp) opens the codec call frame, checks the
// PDU, runs the constraint check, opens the output through the byte window, writes the prolog
// and hands the PDU's frame to xer_encode_value (xer_value_walk.cpp). The walk names the
// element, writes the start tag, calls the kind's encoder from the world's linked table and
// writes the end tag; the encoders of constructed kinds (xer_encode_constructed.cpp) call the
// walk again for each component and element with a child frame of their own, except for the
// INTEGER, ENUMERATED and BOOLEAN components of compact output, whose elements
// xer_encode_leaf writes straight from the component (the same text and messages).
//
// Every per-kind encoder takes the frame and nothing else, writes only the element's content,
// keeps the writer's column up to date (the sum of what xer_put_text returned), breaks lines
// only through xer_newline, puts back every frame field it changes, and fails only through
// raise_error, which never returns while encoding.
//
// Layout: two spaces of indentation per level, one "\n" per line, a line width of 80 (or the
// world's chopLength when larger). COMPACT_XER_ENCODING, and always CXER, write no line breaks
// and no indentation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/codecs/common/byte_window.h"
#include "runtime/codecs/common/kind_table.h"
#include "runtime/core/control_table.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/world.h"

// The flag that leaves the XML declaration out (the world's flag word 0x4000000).
constexpr uint32_t NO_XML_DECLARATION = _XML_DECLARATION;
// The flag under which an ANY or open-type encoding that is not well-formed XML is written in
// hexadecimal (XER only).
constexpr uint32_t XER_HEX_FOR_ILL_FORMED = 0x10000000;
// The decoding-flag bit that tells the memory manager that an outermost encode consults it.
constexpr uint32_t XER_MM_CONSULTED = 0x200000;

// The run-time message rows that the encoder raises.
enum : int32_t {
    XER_ROW_OUTPUT_TOO_SMALL = 1,
    XER_ROW_NOT_IMPLEMENTED = 2,
    XER_ROW_PDU_NOT_IN_RANGE = 3,
    XER_ROW_TABLE_VERSION = 5,
    XER_ROW_OUT_OF_MEMORY = 6,
    XER_ROW_CHOICE_SELECTOR = 7,
    XER_ROW_TIME_NOT_UTC = 8,
    XER_ROW_ENUMERATED = 36,
    XER_ROW_OPEN_TYPE_PDU = 43,
    XER_ROW_ALLOCATION = 48,
    XER_ROW_EXTENSION_MISSING = 68,
    XER_ROW_NULL_POINTER = 71,
    XER_ROW_TIME_RANGE = 72,
    XER_ROW_SIZE_EXCEEDED = 79,
    XER_ROW_EMPTY_ANY = 81,
    XER_ROW_EMPTY_OPEN_TYPE = 82,
    XER_ROW_INVALID_DECIMAL = 83,
    XER_ROW_MIXED_REAL = 84,
    XER_ROW_GROUP_MISSING = 86,
    XER_ROW_DECODED_WITHOUT_AUTO = 88,
    XER_ROW_AUTO_WITHOUT_PDU = 89,
    XER_ROW_DEFERRED_NO_LENGTH = 90,
    XER_ROW_SUBIDENTIFIER = 97,
    XER_ROW_MISENCODED = 106,
    XER_ROW_TABLE_CORRUPTED = 124,
    XER_ROW_BAD_UTF8 = 135,
    XER_ROW_INTEGER_TOO_LONG = 148,
    XER_ROW_ILLEGAL_CHARACTER = 174,
    XER_ROW_BAD_OID = 180,
    XER_ROW_USER_FUNCTION = 256,
    XER_ROW_EMPTY_CONTAINED = 257,
};

struct xer_enc_frame;

// A per-kind encoder.
using xer_enc_fn = void (*)(xer_enc_frame* frame);

// One context slot of the user encoding functions: where the value that names it lies.
struct xer_user_slot {
    void* handle;
    uint32_t offset;
};

// A user encoding function, named by a type's name prefix (value 0 of the world's prefix list),
// writes the value's content itself: it fills the result record with its text, allocated
// through the allocator it is handed (the run-time frees it), and a code (above 0: a failure
// of the application, reported with row 256). The form with a context also receives the
// address of the value last stored in the context slot that prefix value 1 names (null when
// none was), which a type with prefix value 2 fills when it is written.
struct xer_user_result {
    uint32_t length;
    char* text;
    int32_t code;
};
using xer_user_alloc_fn = void (*)(VyrGlobal* world, xer_user_result* result);
using xer_user_function = void (*)(VyrGlobal* world, void* value, xer_user_result* result, xer_user_alloc_fn alloc);
using xer_user_context_function = void (*)(VyrGlobal* world, void* value, void* context, xer_user_result* result,
                                           xer_user_alloc_fn alloc);

// The state of one xer_encode call (on the entry's stack).
struct xer_writer {
    VyrGlobal* world;
    uint32_t flags;                 // the call's flags, COMPACT_XER_ENCODING added under CXER
    bool canonical;                 // CXER
    bool counting;                  // DETERMINE_ENC_LENGTH: nothing is stored
    uint64_t total;                 // characters written by the call (counted too)
    uint32_t column;                // length of the current output line
    uint32_t lineWidth;             // 80, or chopLength when larger
    const void* kinds;              // the world's linked table of per-kind encoders (85 words)
    unsigned char* callerBuffer;    // the caller's buffer, or null (run-time blocks)
    uint32_t callerLength;
    uint32_t openSegments;          // CXER SET OF orderings in progress
    xer_user_slot* userSlots;       // the user-encoder context table, or null
    uint32_t userSlotCount;
};

// Frame markers.
enum : uint8_t { XER_MARK_NONE = 0, XER_MARK_LIST = 1, XER_MARK_TOP = 2, XER_MARK_OPEN_TYPE = 3 };
// Frame flags.
enum : uint8_t {
    XER_FRAME_CONTENTS = 0x2,       // the frame holds the contained value of a contents constraint
    XER_FRAME_DIRECT = 0x4,         // the value is addressed directly (no memory-manager mapping)
    XER_FRAME_LIST_ELEMENT = 0x8,   // the frame is an element of a list
};

// The frame of one value being written. Its error-context node is the value's level of the
// error path: `node.name` and `node.number` name the component that the value's encoder is
// walking (the child's element takes that name), `node.typeName` is the element name that the
// type yields.
struct xer_enc_frame {
    xer_enc_frame* parent;          // the enclosing frame (the top-level marker for the PDU)
    error_context_node node;
    VyrGlobal* world;
    xer_writer* writer;
    unsigned char* base;            // the value is at base + offset
    void* handle;                   // the block the base was mapped from
    uint32_t offset;
    uint32_t size;                  // the value's size in octets
    uint8_t marker;                 // XER_MARK_*
    uint8_t flags;                  // XER_FRAME_*
    const ct_type_entry* type;
    const ct_field_entry* field;    // the component's field entry (SET, SEQUENCE), or null
    uint32_t indent;                // the indentation of the line of the start tag
    const char* elementName;        // the enclosing element, or null (no tags are written)
    uint64_t scratch;               // bit count or length for the hexadecimal and bit writers
    const unsigned char* textCursor;// the text for the escape writer
};

// The address of the frame's value.
inline unsigned char* xer_value(const xer_enc_frame* frame) {
    return frame->base ? frame->base + frame->offset : nullptr;
}
inline bool xer_compact(const xer_writer* writer) {
    return (writer->flags & COMPACT_XER_ENCODING) != 0;
}
// Whether NOCONSTRAIN turns the encoder's own checks off.
inline bool xer_no_checks(const xer_writer* writer) {
    return (writer->flags & CONSTRAIN) != 0;
}
inline bool xer_tracing(const VyrGlobal* world) {
    return (world->internalFlags & IF_TRACING) != 0;
}

// Raises `row` with a 64-bit number as its argument. Never returns.
[[noreturn]] void xer_raise(VyrGlobal* world, int32_t row, int64_t number);
// Raises `row` without an argument. Never returns.
[[noreturn]] void xer_raise_plain(VyrGlobal* world, int32_t row);

// --- Entry (xer_encode_entry.cpp) --------------------------------------------------------------

// Encodes PDU `pdu` (see vyrEncode) under the world's rules, XER or CXER: 0 with output->length
// and output->value set (under DETERMINE_ENC_LENGTH only the length), else the return code of
// the message with output->length 0.
int32_t xer_encode(VyrGlobal* world, int32_t pdu, void* value, VyrBuf* output, uint32_t flags);
// Registers the family (its entries and its master table of encoders) with the run-time.
void xer_codec_register();

// The per-kind encoders in kind order (the master table that the control table copies from).
extern const kind_table<xer_enc_fn> xer_enc_table;

// --- Output (xer_output.cpp) -------------------------------------------------------------------

// Writes `length` characters of `text` (0: up to its NUL) and returns the count; under
// DETERMINE_ENC_LENGTH only counts. Every character reaches the output through these two or
// xer_write_tag. What fits in the window's current block is copied in place (the encoders
// write many short pieces); the rest, and the counting, go through xer_put_across.
uint32_t xer_put_across(xer_writer* writer, const unsigned char* octets, size_t length);
inline uint32_t xer_put_octets(xer_writer* writer, const unsigned char* octets, size_t length) {
    VyrCodecWindow& w = writer->world->codecs.output;
    if (length == 0)
        return 0;
    if (!writer->counting && w.mode == WINDOW_FORWARD && length <= size_t(w.length - w.pos)) {
        std::memcpy(w.block + w.pos, octets, length);
        w.pos += uint32_t(length);
        writer->total += length;
        return uint32_t(length);
    }
    return xer_put_across(writer, octets, length);
}
inline uint32_t xer_put_text(xer_writer* writer, const char* text, size_t length) {
    if (length == 0)
        length = std::strlen(text);
    return xer_put_octets(writer, reinterpret_cast<const unsigned char*>(text), length);
}
// The tag forms of xer_write_tag.
enum : int32_t { XER_START_TAG = 0, XER_END_TAG = 1, XER_EMPTY_TAG = 2 };
// Writes "<" name ">", "</" name ">" or "<" name "/>"; returns the characters written.
uint32_t xer_write_tag(xer_writer* writer, const char* name, int32_t form);
// xer_write_tag for a name whose length n is known, through the window when the tag does not
// fit its current block or only counts.
uint32_t xer_write_tag_across(xer_writer* writer, const char* name, size_t n, int32_t form);
// Copies the n octets at `from` to `to` by moves of a fixed size (at most two of 1, 4, 8 or 16
// octets, four of 16 up to 64 octets; element names are short), longer ones by memcpy. Reads
// and writes only those n octets.
inline void xer_copy_name(unsigned char* to, const char* from, size_t n) {
    if (n >= 16) {
        if (n > 64) {
            std::memcpy(to, from, n);
            return;
        }
        unsigned char a[16], b[16];
        if (n > 32) {
            unsigned char c[16], d[16];
            std::memcpy(a, from, 16);
            std::memcpy(b, from + 16, 16);
            std::memcpy(c, from + n - 32, 16);
            std::memcpy(d, from + n - 16, 16);
            std::memcpy(to, a, 16);
            std::memcpy(to + 16, b, 16);
            std::memcpy(to + n - 32, c, 16);
            std::memcpy(to + n - 16, d, 16);
            return;
        }
        std::memcpy(a, from, 16);
        std::memcpy(b, from + n - 16, 16);
        std::memcpy(to, a, 16);
        std::memcpy(to + n - 16, b, 16);
    } else if (n >= 8) {
        uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4) {
        uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + n - 4, &tail, 4);
    } else if (n > 0) {
        to[0] = static_cast<unsigned char>(from[0]);
        to[n / 2] = static_cast<unsigned char>(from[n / 2]);
        to[n - 1] = static_cast<unsigned char>(from[n - 1]);
    }
}
// Inline: two tags a value. The whole tag at once when it fits the current block, as most do.
inline uint32_t xer_write_tag_n(xer_writer* writer, const char* name, size_t n, int32_t form) {
    const size_t length = n + (form == XER_START_TAG ? 2 : 3);
    VyrCodecWindow& w = writer->world->codecs.output;
    if (writer->counting || w.mode != WINDOW_FORWARD || length > size_t(w.length - w.pos))
        return xer_write_tag_across(writer, name, n, form);
    unsigned char* at = w.block + w.pos;
    *at++ = '<';
    if (form == XER_END_TAG)
        *at++ = '/';
    xer_copy_name(at, name, n);
    at += n;
    if (form == XER_EMPTY_TAG)
        *at++ = '/';
    *at = '>';
    w.pos += uint32_t(length);
    writer->total += length;
    return uint32_t(length);
}
// Unless compact: "\n" and the frame's indent in spaces; the column becomes the indent.
void xer_newline_laid_out(xer_enc_frame* frame);
inline void xer_newline(xer_enc_frame* frame) {
    if (!xer_compact(frame->writer))
        xer_newline_laid_out(frame);
}
// True when not compact and column + n passes the larger of indent + 40 and the line width.
bool xer_line_overflows(const xer_enc_frame* frame, uint64_t n);
// Writes a value that XER spells as an empty element (BOOLEAN, ENUMERATED, REAL specials):
// on a line of its own two spaces deeper when it would pass the line, with the end tag on the
// next line then.
void xer_write_empty_value(xer_enc_frame* frame, const char* name);
// Writes content text (a number, a REAL text) with the placement of xer_write_empty_value.
void xer_write_content_text(xer_enc_frame* frame, const char* text, size_t length);
// Makes the block that the pointer at the value points to the frame's value (offset 0, `size`
// octets, mapped unless XER_FRAME_DIRECT); false, changing nothing, for a null pointer.
bool frame_follow_pointer(xer_enc_frame* frame, uint32_t size);
// A frame's value location, to be put back after frame_follow_pointer.
struct xer_value_location {
    unsigned char* base;
    void* handle;
    uint32_t offset;
    uint32_t size;
};
inline xer_value_location frame_save_value(const xer_enc_frame* frame) {
    return {frame->base, frame->handle, frame->offset, frame->size};
}
void frame_restore_value(xer_enc_frame* frame, const xer_value_location& saved);
// Copies the `length` octets of a marked object (the handle at the value) into the output;
// row 71 for a null handle; under DETERMINE_ENC_LENGTH only counts.
void xer_copy_marked_data(xer_enc_frame* frame, void* handle, uint32_t length);
// The separately buffered encodings of the CXER SET OF order: begin before the first element,
// next between elements, finish after the last (sorts them by their octets, shorter prefixes
// first, and writes them back in that order). Nothing happens while only counting.
void xer_segments_begin(xer_writer* writer);
void xer_segments_next(xer_writer* writer);
void xer_segments_finish(xer_writer* writer);
// A temporary block of the call (freed when the call ends, or earlier with xer_free_temp).
void* xer_temp(VyrGlobal* world, size_t size);
void xer_free_temp(VyrGlobal* world, void* block);

// --- Text writers that need a frame (xer_text_writers.cpp) -------------------------------------

// Writes `length` octets of character-string text from the frame's text cursor, escaped;
// returns the characters written.
uint32_t xer_write_escaped(xer_enc_frame* frame, uint64_t length);
// Writes the frame's scratch count of octets at the value address in hexadecimal, laid out in
// groups of four octets (one run when compact); checks the size bound.
void xer_write_hex(xer_enc_frame* frame);
// The same for octets at `octets`.
void xer_write_hex_octets(xer_enc_frame* frame, const unsigned char* octets, uint64_t count);
// Writes the frame's scratch count of bits at `bits` as '0' and '1', laid out in groups of
// eight (one run when compact).
void xer_write_bits(xer_enc_frame* frame, const unsigned char* bits);
// Writes the stored encoding of an ANY or open-type value. An XML element (the XER encoding of
// the contained value) is written as it stands; other octets (say the BER encoding that a
// decoder of another rule stored) only in the one other form that the decoder reads back: in
// hexadecimal, under basic XER with XER_HEX_FOR_ILL_FORMED. Without that form they are refused
// with row 106 before anything is written, rather than put raw into the document, which they
// would make ill-formed. Under CXER the white space around the element is left out (the
// canonical form has none there, and the CXER decoder refuses it). Returns true when the octets
// were written as an element.
bool xer_write_stored_encoding(xer_enc_frame* frame, const unsigned char* octets, uint64_t length);

// --- The value walk (xer_value_walk.cpp) --------------------------------------------------------

// Writes the value of the frame with its element through the per-kind encoder.
void xer_encode_value(xer_enc_frame* frame);
// True when the value is written as an empty element.
bool xer_value_is_empty(xer_enc_frame* frame);
// Raises the row of a kind whose value may not be empty.
void xer_check_empty_allowed(xer_enc_frame* frame);
// Sets the frame's type name text and element name.
void xer_choose_element_name(xer_enc_frame* frame);
// True when the value's element starts on a line of its own.
bool xer_needs_own_line(const xer_enc_frame* frame);
// Prepares `child` as a frame of the value at `offset` octets into the parent's value: the
// parent's writer, world and direct flag, the child's type, the parent's indent; every other
// field zero. Inline: one frame a value.
inline void xer_child_frame(xer_enc_frame* parent, xer_enc_frame* child, const ct_type_entry* type, uint32_t offset) {
    child->parent = parent;
    child->node = error_context_node{};
    child->world = parent->world;
    child->writer = parent->writer;
    child->base = parent->base;
    child->handle = parent->handle;
    child->offset = parent->offset + offset;
    child->size = (type->type_flags & TF_POINTER) ? uint32_t(sizeof(void*)) : type->c_size;
    child->marker = XER_MARK_NONE;
    child->flags = uint8_t(parent->flags & XER_FRAME_DIRECT);
    child->type = type;
    child->field = nullptr;
    child->indent = parent->indent;
    child->elementName = nullptr;
    child->scratch = 0;
    child->textCursor = nullptr;
}
// The value/type API option under which PDU numbers are type indexes.
constexpr uint32_t XER_API_TYPE_INDEXES = 0x2;
// The type of the value that a deferred-decoding open type (K_OPEN_TYPE_DEFERRED,
// K_OPEN_TYPE_HANDLE) names by its first-field word (a PDU number, or a type index under the
// value API's option); row 43 when it names none.
const ct_type_entry* xer_deferred_type(VyrGlobal* world, const ct_type_entry* type);
// The type that an open type's PDU number `n` names (a type index under the value API's
// option); row 43 when it names none.
const ct_type_entry* xer_open_type_target(VyrGlobal* world, int64_t n);
// Prepares `inner` as the frame of the value that a deferred-decoding open type keeps in place
// of its encoding: the value of the named type that the record's decoded pointer addresses,
// as a PDU of that type is held (a type held by pointer through its pointer cell). `copy`
// receives the entry the frame walks (the named type's, read through the pointer); it must
// outlive the frame. False when the pointer to a pointer cell is null.
bool xer_deferred_value_frame(xer_enc_frame* frame, xer_enc_frame* inner, ct_type_entry* copy);
// The type entry of a type index; row 124 when the table has none.
const ct_type_entry* xer_type_at(VyrGlobal* world, uint32_t index);
// The identifier of a component's field entry, or null (a table without names).
const char* xer_field_name(VyrGlobal* world, const ct_field_entry* field);
// Names component `number` (1-based) with `name` in the frame, for the child's element, the
// error path and the trace.
void xer_name_component(xer_enc_frame* frame, uint32_t number, const char* name);

// Writes a component of the parent's value that is an INTEGER, ENUMERATED or BOOLEAN in place
// (at `offset` octets into the parent's value), named by the parent's component name, as
// xer_encode_value would with a child frame, when the walk would write its element with
// nothing around it (compact output without trace, no user function or context slot); false,
// writing nothing, for every other value.
bool xer_encode_leaf(xer_enc_frame* parent, const ct_type_entry* type, uint32_t offset);
// The kinds that xer_encode_leaf may write.
constexpr bool xer_leaf_kind(uint32_t kind) {
    return kind == K_INTEGER || kind == K_INTEGER_UNSIGNED || kind == K_ENUMERATED || kind == K_ENUMERATED_UNSIGNED ||
           kind == K_BOOLEAN;
}

// --- Per-kind encoders --------------------------------------------------------------------------

// xer_encode_simple.cpp: numbers, REAL, BOOLEAN, ENUMERATED, OBJECT IDENTIFIER, times.
void xer_enc_integer(xer_enc_frame* frame);
void xer_enc_enumerated(xer_enc_frame* frame);
void xer_enc_boolean(xer_enc_frame* frame);
void xer_enc_real(xer_enc_frame* frame);
void xer_enc_real_text(xer_enc_frame* frame);
void xer_enc_real_mixed(xer_enc_frame* frame);
void xer_enc_huge_integer(xer_enc_frame* frame);
void xer_enc_oid_arcs(xer_enc_frame* frame);
void xer_enc_oid_encoded(xer_enc_frame* frame);
void xer_enc_time_record(xer_enc_frame* frame);
void xer_enc_unsupported(xer_enc_frame* frame);
// xer_encode_strings.cpp: bit, octet and character strings, ANY.
void xer_enc_bit_string(xer_enc_frame* frame);
void xer_enc_octet_string(xer_enc_frame* frame);
void xer_enc_char_string(xer_enc_frame* frame);
void xer_enc_wide_string(xer_enc_frame* frame);
void xer_enc_any(xer_enc_frame* frame);
// xer_encode_constructed.cpp: SET, SEQUENCE, CHOICE, lists, open types, contents constraints.
void xer_enc_structure(xer_enc_frame* frame);
void xer_enc_choice(xer_enc_frame* frame);
void xer_enc_list(xer_enc_frame* frame);
void xer_enc_open_type(xer_enc_frame* frame);
void xer_enc_deferred_open_type(xer_enc_frame* frame);
void xer_enc_containing(xer_enc_frame* frame);

// The REAL text of a double (`is_float`: a float widened) in the normalised decimal form, into
// `out` (at least 40 octets): "%.15E" ("%.7E" for a float) when that text reads back to the
// same value, else more digits (up to 17, 9 for a float). Returns the text's length. Not for
// NaN, the infinities, minus zero or zero.
size_t xer_real_text(double value, bool is_float, char* out);
