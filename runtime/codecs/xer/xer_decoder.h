// The XER and canonical XER decoder (X.693 basic and canonical XML encoding rules, rule ids 5
// and 6): the frame of one value being decoded, the tag reader over the input window, the
// content readers (references, UTF-8 tails, control-character elements, the capture of a
// whole element), the value dispatch and the per-kind decoders.
//
// One decode runs as: xer_decode (xer_decode_entry.cpp) opens the codec call frame, checks the
// PDU, begins the storage and the input, reads the document's start (the declaration under
// XER), finds the PDU's element and hands its frame to xer_decode_value, which calls the
// decoder of the type's kind from the world's linked table.
//
// Contract of every per-kind decoder: on entry the reader's current tag is the value's own
// element (its start tag or its empty-element tag; for a list item of a kind that a value list
// writes without an element of its own, the value's first tag); the decoder stores the value
// at its place and returns with the end tag that closes the value's element current (not yet
// compared with any name), or still on the value's empty-element tag. A decoder that took its
// value's own tag as a list item reads one tag more, so that the tag after its item is current.
// Every failure leaves through raise_error, which throws.
//
// The decoder reads 8-bit input without an XML parser of its own: start tags, end tags,
// empty-element tags, character content and references; comments, processing instructions,
// declarations and CDATA sections are skipped under XER and refused under CXER. Attributes and
// namespace prefixes are no part of XER and are refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/codecs/common/kind_table.h"
#include "runtime/constraints/xer_oid_arcs.h"
#include "runtime/core/control_table.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/positions.h"
#include "runtime/core/world.h"

// The run-time message rows that the decoder raises.
enum : int32_t {
    XER_ROW_INTEGER_TOO_LONG_SIGNED = 10,
    XER_ROW_INTEGER_TOO_LONG_UNSIGNED = 11,
    XER_ROW_SIZE_VIOLATED = 27,
    XER_ROW_PDU_NOT_FOUND = 43,
    XER_ROW_NEGATIVE_UNSIGNED = 40,
    XER_ROW_END_OF_INPUT = 45,
    XER_ROW_SIZE_TOO_LONG = 99,
    XER_ROW_MANDATORY_ADDITION = 68,
    XER_ROW_GROUP_MEMBER_MISSING = 86,
    XER_ROW_UNKNOWN_SIZE = 101,
    XER_ROW_FIELD_REPEATED = 116,
    XER_ROW_FIELD_OMITTED = 117,
    XER_ROW_REAL_TOO_LARGE = 128,
    XER_ROW_REMOVED_FIELD = 136,
    XER_ROW_START_TAG = 154,
    XER_ROW_PDU_NAME = 156,
    XER_ROW_PDU_UNRECOGNIZED = 157,
    XER_ROW_END_TAG_NAME = 158,
    XER_ROW_END_TAG = 159,
    XER_ROW_VALUE_EXPECTED = 160,
    XER_ROW_TRUE_OR_FALSE = 161,
    XER_ROW_UNKNOWN_COMPONENT = 162,
    XER_ROW_UNKNOWN_NAMED_VALUE = 163,
    XER_ROW_TABLE_WITHOUT_NAMES = 165,
    XER_ROW_TAG_NAME_EXPECTED = 166,
    XER_ROW_TAG_SYNTAX = 167,
    XER_ROW_TAG_NAME_INVALID = 168,
    XER_ROW_TAG_NAME_TOO_LONG = 169,
    XER_ROW_COMMENT_EXPECTED = 170,
    XER_ROW_ESCAPE = 171,
    XER_ROW_UNEXPECTED_COMMENT = 172,
    XER_ROW_CANONICAL = 173,
    XER_ROW_LIST_ITEM_NAME = 175,
    XER_ROW_STRICT_LENGTH = 307,
};

// The reasons of XER_ROW_CANONICAL.
namespace cxer_reason {
constexpr const char* whitespace = "whitespace not allowed";
constexpr const char* prolog = "XML prolog not allowed";
constexpr const char* empty_element = "empty-element tag expected";
constexpr const char* escape = "invalid escape sequence";
constexpr const char* upper_case_hex = "uppercase hexadecimal digits should have been used";
constexpr const char* trailing_zero_bits = "no trailing zeroes allowed for this BIT STRING type";
constexpr const char* default_present = "default value encoding should have been present";
constexpr const char* plus_sign = "REAL value may not contain plus sign(s)";
constexpr const char* fraction_zeros = "REAL value may not contain trailing zeroes in fractional part";
constexpr const char* fraction_missing = "REAL value must contain fractional part";
constexpr const char* exponent_mark = "REAL value must contain uppercase E followed by exponent";
constexpr const char* real_zero = "REAL zero must consist of the single digit 0";
constexpr const char* integer_part = "integer part of REAL must consist of a single non-zero digit";
} // namespace cxer_reason

// Tag kinds of the reader (xer_reader::tagKind).
enum : uint8_t { XER_TAG_NONE = 0, XER_TAG_START = 1, XER_TAG_EMPTY = 2, XER_TAG_END = 4 };

// Modes of xer_read_tag.
enum : int {
    XER_READ_CONTENT = 0,           // the next character; a comment is refused (row 172)
    XER_READ_CHARACTER = 1,         // the next character; a comment reads as a space
    XER_READ_SKIP = 2,              // whitespace and markup skipped, then a tag or a character
    XER_READ_NAME = 8,              // the lookahead is the first character of a start tag's name
};

// The reader of one decoding as the decoder makes it: the record that the arc reader shares,
// and where the tags lie in the input, for the position records.
struct xer_dec_reader : xer_reader {
    uint64_t tagStart;              // input offset of the current tag's "<"
    uint64_t tagEnd;                // input offset just after its ">"
    uint64_t previousTagStart;      // the same of the tag before it
    uint64_t previousTagEnd;
    uint64_t pendingStart;          // the "<" of the tag being read
    uint8_t nested;                 // a contained value's decoding (its PDU is no root)
    uint8_t declared;               // the input began with an XML declaration
};
// The decoder's reader of `reader` (every reader that the tag reader is given is one).
inline xer_dec_reader* xer_dec_reader_of(xer_reader* reader) {
    return static_cast<xer_dec_reader*>(reader);
}

// The longest tag name accepted.
constexpr uint32_t XER_NAME_LIMIT = 256;

// Frame markers.
enum : uint8_t { XER_DEC_PLAIN = 0, XER_DEC_LIST = 1, XER_DEC_CONTAINED = 3 };

// The frame of one value being decoded (on the stack of the decoder that makes it). Its
// context node is the value's level of the error path: `context.name` and `context.number`
// name the component or element being decoded inside it.
struct xer_dec_frame {
    error_context_node context;
    xer_dec_frame* parent;
    VyrGlobal* world;
    xer_reader* reader;
    void* block;                    // handle of the block holding the value's slot, or null
    uint32_t offset;                // the slot's offset in `block`
    const ct_type_entry* type;
    const char* elementName;        // the element name that the type yields
    uint8_t listItem;               // the value is an item of a SET OF or SEQUENCE OF
    uint8_t marker;                 // XER_DEC_*
};

// The address of the frame's slot (null without a block).
unsigned char* xer_slot(const xer_dec_frame* frame);
// Whether NOCONSTRAIN turns the decoder's own checks off.
inline bool xer_dec_unchecked(const xer_dec_frame* frame) {
    return (frame->world->operationFlags & CONSTRAIN) != 0;
}
inline bool xer_dec_canonical(const xer_dec_frame* frame) {
    return frame->reader->canonical != 0;
}

// Raising: a row with a 64-bit signed or unsigned number, a text, or no argument.
[[noreturn]] void xer_dec_raise(VyrGlobal* world, int32_t row, int64_t number);
[[noreturn]] void xer_dec_raise_unsigned(VyrGlobal* world, int32_t row, uint64_t number);
[[noreturn]] void xer_dec_raise_text(VyrGlobal* world, int32_t row, const char* text);
[[noreturn]] void xer_dec_raise_plain(VyrGlobal* world, int32_t row);
// Raises "0174E: Canonical XER restrictions violated: " with `reason`.
[[noreturn]] void xer_cxer_violation(VyrGlobal* world, const char* reason);
// Raises "0155E: Expecting XML value of type " with the frame's element name.
[[noreturn]] void xer_value_expected(const xer_dec_frame* frame);

// --- Entry (xer_decode_entry.cpp) --------------------------------------------------------------

// Decodes a PDU (see vyrDecode) under the world's rules, XER or CXER. PDU number 0 asks for the
// PDU that the element names. Returns 0, or the return code of the message that stopped it.
int32_t xer_decode(VyrGlobal* world, int32_t* pdu, VyrBuf* input, void** output, uint32_t flags);

// The per-kind decoders in kind order (the master table that the control table copies from).
extern const kind_table<void (*)(xer_dec_frame*)> xer_dec_table;

// Decodes the value of the frame with its kind's decoder (nesting counted).
void xer_decode_value(xer_dec_frame* frame);
// Prepares `child` as the frame of a value of `type` at `offset` of `block` under `parent`:
// the reader and world of the parent, the element name of the type, no list item.
void xer_child_frame(xer_dec_frame* parent, xer_dec_frame* child, const ct_type_entry* type, void* block,
                     uint32_t offset);
// The element name that a type yields: its reference name, or its builtin name.
const char* xer_type_element_name(const VyrGlobal* world, const ct_type_entry* type);
// Consumes the current element with all its content (nothing for an empty-element tag); the
// element's end tag is current afterwards. Row 159 for text between child elements.
void xer_skip_element(xer_reader* reader);
// The frame's value of fixed C size: its slot, or (held by pointer, or without a block) a new
// zero-filled block of the type's C size that the frame then names.
unsigned char* xer_fixed_storage(xer_dec_frame* frame);
// The value whose record holds `size` octets: in place at its slot when the frame has a block
// and the type holds the value in place (row 27 with `reported` when `size` passes the slot's C
// size), else a new zero-filled block linked into the slot or made the frame's block.
unsigned char* xer_sized_storage(xer_dec_frame* frame, uint64_t size, uint64_t reported);
// A new zero-filled block of the decoded value of `size` octets; returns its address.
unsigned char* xer_new_value_block(xer_dec_frame* frame, uint64_t size);

// --- Trace lines (xer_decode_trace.cpp) ---------------------------------------------------------

// Whether the decode writes trace lines (DEBUGPDU).
inline bool xer_dec_tracing(const VyrGlobal* world) {
    return (world->internalFlags & IF_TRACING) != 0;
}
// Before a value is decoded: its item (component name and number, type); a value with parts
// has its line now, and its parts go one level deeper.
void xer_trace_value_begin(xer_dec_frame* frame);
// After the value was decoded into the slot at `offset` of `block` (null when the value made
// its own block, which the frame names then): the line with its text, or the level back.
void xer_trace_value_end(xer_dec_frame* frame, void* block, uint32_t offset);

// --- Position records (xer_decode_positions.cpp) ------------------------------------------------

// Whether the decode builds a position tree (in line: asked for every value).
inline bool xer_dec_positions_on(const VyrGlobal* world) {
    const VyrInnerGlobal* inner = world->inner;
    return inner && inner->positionContext && inner->positionContext->root;
}
// Before a value is decoded (its tag current): its record, under the record of the value that
// holds it (the PDU's is the tree's root), made the current one. Returns the record that was
// current before, to be handed to xer_position_end.
struct VyrPositionRecord* xer_position_begin(xer_dec_frame* frame);
// After the value was decoded: the record's extent through the value's end tag (or its
// empty-element tag), and the record before it current again.
void xer_position_end(xer_dec_frame* frame, struct VyrPositionRecord* outer);
// After the value's decoder failed: its record keeps what it has (its gap entries put in
// order), and the record current before is current again.
void xer_position_abandon(xer_dec_frame* frame, struct VyrPositionRecord* outer);

// --- Tag and content readers (xer_tag_reader.cpp) ------------------------------------------------

// Reads the next tag or character in `mode` (XER_READ_*): the tag becomes the reader's current
// tag (its name in `name`), or a character the lookahead (`current`) with tag kind 0.
void xer_read_tag(xer_reader* reader, int mode);
// The next input character (the pushed-back one first). The end of the input raises row 45.
uint8_t xer_next_char(xer_reader* reader);
// Skips the rest of a comment, CDATA section, declaration or processing instruction after
// "<!" or "<?" (`first` is the character after the "<").
void xer_skip_markup(xer_reader* reader, uint8_t first);
// The code of the reference whose "&" is the lookahead; the lookahead becomes its low octet.
uint32_t xer_read_reference(xer_reader* reader);
// Consumes the continuation octets of the UTF-8 sequence whose lead octet is the lookahead,
// storing the whole sequence at `out` (room for 4) when given and its code point at *code;
// returns its length. Row 135 for a sequence that is not well-formed UTF-8.
uint32_t xer_read_utf8_tail(xer_reader* reader, unsigned char* out, uint32_t* code);
// The code of a control-character name ("bel" 7), or -1.
int32_t xer_control_char_code(const char* name);
// Captures the current element's text (its start tag rebuilt from its name) into a new block
// of the decoded value; returns the length and stores the block's address at *text.
uint32_t xer_capture_element(xer_reader* reader, unsigned char** text);
// The same text, kept by the caller.
std::string xer_capture_element_text(xer_reader* reader);
// Reads the next document's start: the declaration (XER, outermost) and the first tag.
void xer_read_prolog(xer_reader* reader, bool nested);

// --- Per-kind decoders ---------------------------------------------------------------------------

// xer_decode_simple.cpp
void xer_dec_unsupported(xer_dec_frame* frame);
void xer_dec_integer(xer_dec_frame* frame);
void xer_dec_enumerated(xer_dec_frame* frame);
void xer_dec_boolean(xer_dec_frame* frame);
void xer_dec_null(xer_dec_frame* frame);
void xer_dec_bit_string(xer_dec_frame* frame);
void xer_dec_octet_string_inline(xer_dec_frame* frame);
void xer_dec_real(xer_dec_frame* frame);
// xer_decode_strings.cpp
void xer_dec_string_fixed(xer_dec_frame* frame);
void xer_dec_string_nul(xer_dec_frame* frame);
void xer_dec_string_ptr(xer_dec_frame* frame);
void xer_dec_wide_string(xer_dec_frame* frame);
void xer_dec_real_text(xer_dec_frame* frame);
void xer_dec_real_mixed(xer_dec_frame* frame);
void xer_dec_huge_integer(xer_dec_frame* frame);
void xer_dec_oid(xer_dec_frame* frame);
void xer_dec_encoded_oid(xer_dec_frame* frame);
void xer_dec_time_record(xer_dec_frame* frame);
void xer_dec_open_type(xer_dec_frame* frame);
// Kinds 64 and 65: a field of a fixed type whose decoding is deferred. Its element is that of a
// value of the type it names; the value is kept as the named type's XER encoding (the element's
// content inside an element of the named type's name), or decoded at once as the named type
// under IGNORE_DEFER_DECODING.
void xer_dec_deferred_open_type(xer_dec_frame* frame);
// The type that a deferred-decoding open type names by its first-field word (a PDU number);
// row 43 when it names none.
const ct_type_entry* xer_deferred_named_type(VyrGlobal* world, const ct_type_entry* type);
void xer_dec_any(xer_dec_frame* frame);
void xer_dec_contents(xer_dec_frame* frame);
// xer_decode_constructed.cpp
void xer_dec_sequence(xer_dec_frame* frame);
void xer_dec_choice(xer_dec_frame* frame);
void xer_dec_linked_list(xer_dec_frame* frame);
void xer_dec_array_list(xer_dec_frame* frame);

// The address of the 32-bit value of an ENUMERATED identifier, or null when the type is not
// extensible and knows no such identifier (an extensible one answers with its last extension
// entry's value).
const int32_t* xer_enum_lookup(VyrGlobal* world, const ct_type_entry* type, const char* identifier);

// A REAL element's content as read.
struct xer_real_content {
    int32_t kind;                   // 0 nothing, 1 PLUS-INFINITY, 2 MINUS-INFINITY, 3 NOT-A-NUMBER, 4 text
    uint32_t length;
    char text[256];                 // kind 4: the number text, NUL-terminated
};
enum : int32_t { XER_REAL_NONE = 0, XER_REAL_PLUS_INFINITY = 1, XER_REAL_MINUS_INFINITY = 2, XER_REAL_NAN = 3,
                 XER_REAL_TEXT = 4 };
// Reads the content of the REAL element whose start tag is current; leaves its end tag current.
void xer_read_real(xer_dec_frame* frame, xer_real_content* content);
// Stores the content into a float (size 4) or a double field.
void xer_real_to_binary(xer_dec_frame* frame, const xer_real_content* content, unsigned char* field,
                        uint32_t size);
// Stores the infinity of a float (size 4) or a double (size 8), the negative one on asking.
void xer_real_extreme(unsigned char* field, uint32_t size, bool negative);
