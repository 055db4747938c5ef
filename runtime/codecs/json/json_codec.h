// The JSON codec (JSON encoding rules, ITU-T X.697): the shared records of its encoder and
// decoder, the writer operations through which all JSON text leaves the encoder, the input
// and token state of the decoder with its tokenizer and lexical readers, and the per-kind
// functions of both directions. The family registers itself with json_codec_register.
//
// The encoder walks the value representation (values/value_representation.h) and writes
// through the output window of codecs/common/byte_window.h. The decoder reads its input octet
// by octet through the input window; member names, identifiers and number texts go into the
// fixed name buffer of the input state, never into a growing block.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "runtime/codecs/common/byte_window.h"
#include "runtime/codecs/json/json_family.h"
#include "runtime/core/control_table.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/positions.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world.h"

// ---- Encoder ------------------------------------------------------------------------------------

// The output state of one encode.
struct json_output {
    VyrGlobal* world;
    int32_t step;                   // spaces per nesting level (0 when compact)
    uint32_t options;               // JSON_* bits
    bool compact;
    bool proving;                   // the encode tests the value's constraints as it writes it and has
                                    // met nothing outside them (json_proof.h)
    uint64_t written;               // octets written (or counted) so far
    unsigned char work[257];        // REAL texts are normalised here
};

// What every per-kind encoder receives: the type, the value's form (behind any pointer flag),
// the indentation of the value's line and the output. `direct` marks a value that the control
// table holds (a DEFAULT value), whose pointers are read as they stand.
struct json_enc_frame {
    const ct_type_entry* type;
    const unsigned char* form;
    int32_t indent;
    json_output* out;
};

using json_enc_fn = void (*)(json_enc_frame& frame);

// The JSON encode entry (rule id 11).
int32_t json_encode(VyrGlobal* world, int32_t pdu, void* value, VyrBuf* output, uint32_t flags);

// Encodes the value in `slot` (the place of a value of `type`, before any pointer flag) at
// indentation `indent`: a null pointer of a pointer-held type raises row 71.
void json_encode_component(json_output* out, const ct_type_entry* type, const void* slot, int32_t indent);

// Writer operations. Text that fits the current output block is written in line; the rest
// goes through the window (json_put_text_across, json_put_char_across).
void json_put_text_across(json_output* out, const char* text, size_t length);
void json_put_char_across(json_output* out, char octet);
inline void json_put_text(json_output* out, const char* text, size_t length = 0) {
    if (length == 0)
        length = std::strlen(text);
    VyrCodecWindow& w = out->world->codecs.output;
    if (w.mode == WINDOW_FORWARD && length <= size_t(w.length - w.pos)) {
        std::memcpy(w.block + w.pos, text, length);
        w.pos += uint32_t(length);
        out->written += length;
        return;
    }
    json_put_text_across(out, text, length);
}
inline void json_put_char(json_output* out, char octet) {
    VyrCodecWindow& w = out->world->codecs.output;
    if (w.mode == WINDOW_FORWARD && w.pos < w.length) {
        w.block[w.pos++] = uint8_t(octet);
        ++out->written;
        return;
    }
    json_put_char_across(out, octet);
}
void json_newline_indent(json_output* out, int32_t indent);
void json_put_hex(json_output* out, const unsigned char* octets, uint64_t count);
void json_put_unicode_escape(json_output* out, uint32_t unit);
// Writes the escaped content (no quotes) of an 8-bit (`utf8` false) or UTF-8 string.
void json_put_string_content(json_output* out, const unsigned char* text, uint64_t length, bool utf8);
// Writes the decimal digits of a 64-bit value backwards from `end`; returns the first
// character. `is_signed` reads the value as signed.
char* json_int_to_decimal(uint64_t value, char* end, bool is_signed);
// Normalises a decimal REAL text into the output's work area: "-1.25E-3" style, "0" for zero;
// null for minus zero. Rows 83, 94, 107, 108 for a text that is no decimal number.
const char* json_real_decimal_text(json_output* out, const char* text);
// A REAL object {"base":B,"value":text} (base 0: no base member) and a special-value object
// (REAL_PLUS_INFINITY ... REAL_MINUS_ZERO).
void json_put_real_object(json_output* out, int32_t indent, const char* text, int32_t base);
void json_put_real_special(json_output* out, int32_t indent, int32_t code);
// Writes the UTCTime (`utc_time`) or GeneralizedTime text of a time record into `buffer` (at
// least 32 octets); returns its length. Rows 8 and 72-78.
size_t json_format_time_text(VyrGlobal* world, const VyrTimeRecord& record, bool utc_time, char* buffer);
// The length of a bit string without its trailing 0 bits.
uint64_t json_bits_used(const unsigned char* bits, uint64_t count);

// The SIZE bounds in force on a string or list type: lower, upper (IA_NO_SIZE_BOUND: none)
// and whether the constraint is extensible. A lower bound alone (SIZE (n..MAX)) gives no upper
// bound. The encoder writes the plain hexadecimal form of a BIT STRING of one fixed size, and
// the decoder reads it, by these bounds.
struct size_bounds {
    uint32_t lower;
    uint32_t upper;
    bool extensible;
    bool fixed() const { return !extensible && upper != 0xFFFFFFFFu && lower == upper; }
};
size_bounds bounds_of(VyrGlobal* world, const ct_type_entry* type);
// True when the size bound is to be enforced on encoding.
bool enforce_size(VyrGlobal* world, const size_bounds& b);
// True when a BIT STRING type has named bits.
bool has_named_bits(VyrGlobal* world, const ct_type_entry* type);

// Raises row `row` with a number argument.
[[noreturn]] void json_raise(VyrGlobal* world, int32_t row, int64_t number);
[[noreturn]] void json_raise_text(VyrGlobal* world, int32_t row, const char* text);
// Refuses the stored encoding of the component of type `type` (an open type or ANY) that is no
// JSON text: row 106, with the component in the message's path.
[[noreturn]] void json_refuse_stored_encoding(VyrGlobal* world, const ct_type_entry* type);

// Trace lines of an encode (DEBUGPDU): the value text of the line being prepared, in the
// run-time's trace text (cut to the world's chop length); nothing without a trace.
void json_trace_text(VyrGlobal* world, const char* text, size_t length = 0);

// The JSON REAL form code of a REAL type (the top octet of its element-size word).
inline uint32_t json_real_form(const ct_type_entry* type) { return (type->count >> 24) & 0xFF; }

// The per-kind encoders of the simple kinds (json_encode_simple.cpp) and of the constructed
// kinds (json_encode_constructed.cpp).
void json_enc_unsupported(json_enc_frame& frame);
void json_enc_integer(json_enc_frame& frame);
void json_enc_huge_integer(json_enc_frame& frame);
void json_enc_null(json_enc_frame& frame);
void json_enc_boolean(json_enc_frame& frame);
void json_enc_enumerated(json_enc_frame& frame);
void json_enc_real(json_enc_frame& frame);
void json_enc_real_text(json_enc_frame& frame);
void json_enc_mixed_real(json_enc_frame& frame);
void json_enc_bits(json_enc_frame& frame);
void json_enc_octets(json_enc_frame& frame);
void json_enc_encoded_text(json_enc_frame& frame);
void json_enc_chars(json_enc_frame& frame);
void json_enc_wide_chars(json_enc_frame& frame);
void json_enc_oid_arcs(json_enc_frame& frame);
void json_enc_encoded_oid(json_enc_frame& frame);
void json_enc_time_record(json_enc_frame& frame);
void json_enc_sequence(json_enc_frame& frame);
void json_enc_choice(json_enc_frame& frame);
void json_enc_list(json_enc_frame& frame);
void json_enc_open_type(json_enc_frame& frame);
void json_enc_containing(json_enc_frame& frame);

// ---- Decoder ------------------------------------------------------------------------------------

// Token kinds of the tokenizer.
enum json_token : int32_t {
    JT_NONE = 0, JT_UNKNOWN = 1, JT_BEGIN_OBJECT = 2, JT_END_OBJECT = 3, JT_BEGIN_ARRAY = 4, JT_END_ARRAY = 5,
    JT_COMMA = 6, JT_COLON = 7, JT_STRING = 8, JT_NUMBER = 9, JT_TRUE = 10, JT_FALSE = 11, JT_NULL = 12,
    JT_END = 13, JT_BOOLEAN = 14, JT_DIGITS = 15,
};

// Positions in the name buffer.
constexpr uint32_t JSON_NAME_SIZE = 256;        // octets of text; a NUL follows
constexpr uint32_t JSON_BASE_AT = 13;           // the digits of a REAL "base" member
constexpr uint32_t JSON_NUMBER_AT = 16;         // a number text

// The position record that a decode with positions fills now: the record of the value being
// decoded, the last of its sub-part entries and of its children, the absolute offset up to
// which its pieces are recorded and the number of its sub-part entries. A null record: no
// positions are recorded.
struct json_pos_cursor {
    VyrPositionRecord* record;
    VyrPositionPart* tail;
    VyrPositionRecord* lastChild;
    uint64_t covered;
    uint32_t parts;
};

// The input and token state of one decode.
struct json_input {
    VyrGlobal* world;
    int32_t token;                  // json_token of the current token
    bool endIsEof;                  // the input's end is the end of the value (a top-level number)
    int32_t lastOctet;              // the octet the tokenizer consumed last (names an unknown token)
    uint32_t nameLength;
    VyrInnerGlobal* inner;          // its line and column counters place messages in the input
    uint64_t tokenStart;            // absolute offset of the white space in front of the current token
    uint64_t tokenOffset;           // absolute offset of the current token's first octet
    bool posDetails;                // positions record the pieces of each value, not only its extent
    bool proving;                   // the decode proves the value's constraints and has not given up
                                    // (json_proof.h)
    json_pos_cursor pos;
    unsigned char name[JSON_NAME_SIZE + 1];
};

// What every per-kind decoder receives: the type, the slot its value goes into and the input.
struct json_dec_frame {
    const ct_type_entry* type;
    unsigned char* slot;
    json_input* in;
};

using json_dec_fn = void (*)(json_dec_frame& frame);

// The JSON decode entry (rule id 11).
int32_t json_decode(VyrGlobal* world, int32_t* pdu, VyrBuf* input, void** output, uint32_t flags);

// Decodes the value of the frame's type into its slot, the value's first token current.
void json_dec_component(json_dec_frame& frame);
// The slot of the frame's value: the frame's slot, or for a pointer-held type a new zeroed
// block of the type's size whose address the slot receives.
unsigned char* json_dec_value_place(json_dec_frame& frame);

// Character input: the next octet, or -1 at the end of the input when the end is the end of
// the value; otherwise the end of the input raises row 45. An octet of the current block is
// taken in line; json_get_char_next_block moves to the next block first.
int32_t json_get_char_next_block(json_input* in);
inline int32_t json_get_char(json_input* in) {
    VyrCodecWindow& w = in->world->codecs.input;
    if (w.pos < w.length) {
        ++in->inner->errorPosition;
        return w.block[w.pos++];
    }
    return json_get_char_next_block(in);
}
void json_unget_char(json_input* in);
// Reads the next token and makes it current. A token of one octet (a brace, a bracket, a comma,
// a colon, a quote) or the first octet of a number right at the current octet of the block is
// taken in line; white space, literals and block ends go through json_next_token_scan.
int32_t json_next_token_scan(json_input* in);
// The token of each octet that starts one by itself (0: none); JSON_TOKEN_KEEP marks a number's
// first octet, which stays to be read.
constexpr int32_t JSON_TOKEN_KEEP = 0x100;
extern const std::array<int16_t, 256> json_octet_tokens;
inline int32_t json_next_token(json_input* in) {
    VyrCodecWindow& w = in->world->codecs.input;
    if (w.pos < w.length) {
        uint8_t c = w.block[w.pos];
        int32_t token = json_octet_tokens[c];
        if (token != 0) {
            uint64_t at = uint64_t(in->world->inputOffset) + w.pos;
            in->tokenStart = at;
            in->tokenOffset = at;
            in->lastOctet = c;
            if (!(token & JSON_TOKEN_KEEP)) {
                ++w.pos;
                ++in->inner->errorPosition;
            }
            token &= ~JSON_TOKEN_KEEP;
            in->token = token;
            return token;
        }
    }
    return json_next_token_scan(in);
}
// Raises row 312: expecting `expected` (a token kind), having the current token.
[[noreturn]] void json_token_error(json_input* in, int32_t expected);
// Skips the value that starts with the current token.
void json_skip_value(json_input* in);
// Skips to the matching close octet (depth 1 on entry); returns it.
int32_t json_skip_nested(json_input* in, int32_t open, int32_t close);
// Skips the rest of a string up to and including its closing quote; returns the quote.
int32_t json_skip_string(json_input* in);

// Lexical readers (json_readers.cpp).
// Reads the rest of a string into the name buffer: 0 when it fitted, else the length it
// would have needed (the text cut and NUL-terminated, the rest of the string not read).
uint32_t json_read_short_string(json_input* in);
// The code point of the escape after a backslash; a surrogate that is not half of a pair is
// refused.
uint32_t json_read_escape(json_input* in);
// True when `text` is one JSON value with nothing but white space around it (strings with
// well-formed UTF-8 and no raw control character): the test of a stored encoding that the
// encoder writes as it stands.
bool json_text_is_one_value(const unsigned char* text, size_t length);
// Refuses the octet `c` read inside a string when it is a control character (below 0x20):
// JSON writes those only as escapes.
void json_string_octet_check(json_input* in, int32_t c);
// Reads the rest of the UTF-8 sequence that starts with the octet `first` (read already) into
// `out` (room for 4) and its code point into *code; returns its length. Row 135 for a sequence
// that is not well-formed UTF-8.
uint32_t json_read_utf8(json_input* in, int32_t first, unsigned char* out, uint32_t* code);
// 0-15 for a hexadecimal digit, else -1.
// The value of each octet as a hexadecimal digit, -1 for an octet that is none.
extern const std::array<int8_t, 256> json_hex_digits;
inline int32_t json_hex_value(int32_t octet) {
    return octet >= 0 && octet < 256 ? json_hex_digits[size_t(octet)] : -1;
}
// Reads the sign and the leading zero of an integer (the current token must be a number, row
// 312): true for a minus sign; *zero is set for a lone 0. Row 316 for a 0 followed by a digit.
bool json_read_integer_start(json_input* in, bool* zero);
// Reads the digits of an integer into 64 bits: row 11 beyond 18446744073709551615, row 316
// without a digit. The first other octet is stepped back.
uint64_t json_read_magnitude(json_input* in);
// Reads an unsigned number (the current token a number): its whole 64-bit value.
uint64_t json_read_uint(json_input* in);
// Reads the text of a number into the name buffer from JSON_NUMBER_AT.
void json_read_number_text(json_input* in);
// Checks the number text at JSON_NUMBER_AT; raises row 316 ("REAL") when it is none.
void json_check_number(json_input* in);
// Reads a REAL (a number or an object); returns the form (0-3) and the text's length.
int32_t json_read_real(json_input* in, uint32_t* length, uint32_t form_code);

// Modes of json_read_string.
enum : uint32_t {
    JSON_STRING_UTF8 = 0x1,         // the value is kept as UTF-8
    JSON_STRING_NUL_TERMINATED = 0x2, // a NUL follows; the value may hold none
    JSON_STRING_PADDED = 0x4,       // spaces up to the maximum (with an area only)
    JSON_STRING_SKIP_EXCESS = 0x8,  // octets beyond the maximum are skipped instead of failing
};
// Reads the rest of a string (the opening quote consumed) into `area` at `offset`, or without an
// area into a new block of the decoded value (its address returned, the offset's octets in
// front left free). *count holds the most octets on entry (0x7FFFFFFF: no limit) and the octets
// stored on return. Rows 27, 114, 135, 258, 318.
unsigned char* json_read_string(json_input* in, unsigned char* area, uint32_t* count, uint32_t offset,
                                uint32_t mode);
// Reads a string of hexadecimal digit pairs (the opening quote consumed) into `area` at
// `offset`, or into a new block. *expected: the octets the value must have (negative: any; -8
// names OCTET STRING in messages, any other BIT STRING), on return the octets stored (zero
// octets added up to an expected count). *maximum: the most octets to store, on return the
// count including trailing "00" pairs beyond it. Rows 27, 316.
unsigned char* json_read_hex_octets(json_input* in, unsigned char* area, int32_t* expected, uint32_t* maximum,
                                    uint32_t offset);
// Copies the raw text of the value that starts with the current token (a member name in the
// name buffer comes first as "name":) into a new block of the decoded value; returns its
// length (0: no block) and the block in *block. Row 318 for an unknown token.
uint32_t json_capture_value(json_input* in, unsigned char** block);
// Reads one arc of a dotted OBJECT IDENTIFIER string into the name buffer. Row 315.
void json_read_oid_node(json_input* in);
// Reads and evaluates the next arc: position 0 first arc, 1 second under 0, 2 second under 1,
// 3 third under 0.0, 4 any other. name[0] then holds the octet that ended the arc ('.' or 0).
// Rows 11, 180, 316.
uint64_t json_read_oid_arc(json_input* in, int32_t position);
// The decimal digits of the name buffer from *index; *index moves past them. Row 11.
uint64_t json_read_arc_digits(json_input* in, uint32_t* index);

// Trace lines of a decode (DEBUGPDU): whether the trace is on; the line of a constructed value,
// printed before its parts (`kind` a TI_* of core/trace.h, `value` its count or -1); the name
// and number (from 1) of the component or element decoded next; the parts one level deeper.
// A call without a trace answers from its flags alone, in line.
bool json_tracing_on(const VyrGlobal* world);
inline bool json_tracing(const VyrGlobal* world) {
    return (world->internalFlags & IF_TRACING) && json_tracing_on(world);
}
void json_trace_header_on(VyrGlobal* world, int32_t kind, int64_t value);
void json_trace_name_on(VyrGlobal* world, const char* name, uint32_t number);
inline void json_trace_header(VyrGlobal* world, int32_t kind, int64_t value) {
    if (json_tracing(world))
        json_trace_header_on(world, kind, value);
}
inline void json_trace_name(VyrGlobal* world, const char* name, uint32_t number) {
    if (json_tracing(world))
        json_trace_name_on(world, name, number);
}
class json_trace_deeper {
public:
    explicit json_trace_deeper(VyrGlobal* world) : world_(world), on_(json_tracing(world)) {
        if (on_)
            ++world_->inner->traceRecords.traceLevel;
    }
    ~json_trace_deeper() {
        if (on_)
            --world_->inner->traceRecords.traceLevel;
    }
    json_trace_deeper(const json_trace_deeper&) = delete;
    json_trace_deeper& operator=(const json_trace_deeper&) = delete;

private:
    VyrGlobal* world_;
    bool on_;
};

// Positions of a decode with positions (json_positions.cpp). Every value gets a record (family
// POS_FAMILY_JSON) that covers its text from the white space in front of its first token to
// its last octet; a member or alternative record also covers the member's name and colon. A
// record's own first piece is the white space in front of it and its own second piece its
// first token (a member name, a brace or a bracket); its sub-part entries follow in text order, each with the white space in front of it as its first piece and either one
// syntax octet or the member name as its second piece (JSON_POS_* kinds), or a stretch of
// value text (JSON_POS_CONTENT). The text of the members or elements of an object or array is
// one content entry per child between the syntax entries. A simple value inside a record
// that holds other pieces is a content entry too; otherwise it is the rest of the record.
enum : uint32_t {
    JSON_POS_BEGIN_OBJECT = 0x1, JSON_POS_SPACE = 0x2, JSON_POS_END = 0x4, JSON_POS_BEGIN_ARRAY = 0x8,
    JSON_POS_END_EMPTY_LIST = 0x10, JSON_POS_CONTENT = 0x20, JSON_POS_COMMA = 0x40, JSON_POS_COLON = 0x80,
    JSON_POS_NAME = 0x100,
    JSON_POS_SECOND_PIECES = 0x1DD,     // the kinds of a second piece
};
// Record flags of the JSON records beside the pieces.
enum : uint32_t {
    JSON_POS_OPEN = 0x100000,               // the record's extent is not known yet
    JSON_POS_NULL_MEMBER = 0x80000,         // an OPTIONAL member given as null
    JSON_POS_PDU = 0x4000000,               // the record of a PDU
    JSON_POS_NAMED = 0x8000000,             // a member or alternative
    JSON_POS_ELEMENT = 0x10000000,          // a list element
    JSON_POS_UNKNOWN = 0x20000000,          // an unknown member or alternative
    JSON_POS_SKIPPED = 0x20080000,          // a value passed over
    JSON_POS_CONTAINED = 0x40000000,        // a contained value (hidden from the searches)
};
// The lists of the position context in which an encode with positions tells the decode that
// rebuilds its positions how it wrote open types (the PDU number of a value written from its
// decoded form, 0 for stored text) and contents-constrained strings (1: from the decoded
// contained value, 0: from the stored octets).
constexpr int JSON_POS_OPEN_TYPE_LIST = 1;
constexpr int JSON_POS_CONTAINED_LIST = 2;

// Starts the positions of a decode: the root record becomes the PDU's record, its extent from
// the current (first) token on. Nothing when no tree is built.
void json_pos_decode_begin(json_input* in, int32_t pdu, const ct_type_entry* type);
// Adds a piece at the current token: `kind` a JSON_POS_* syntax kind of `length` octets. A
// decode without positions passes these calls in line (the *_recorded forms do the work).
void json_pos_item_recorded(json_input* in, uint32_t kind, uint64_t length);
inline void json_pos_item(json_input* in, uint32_t kind, uint64_t length) {
    if (in->pos.record)
        json_pos_item_recorded(in, kind, length);
}
// Adds the value text from absolute offset `from` to `to` as a content entry.
void json_pos_content(json_input* in, uint64_t from, uint64_t to);
// Makes a record for a member, alternative or element that starts at the current token, a
// child of the current record, and makes it current; returns the cursor to go back to.
json_pos_cursor json_pos_child_recorded(json_input* in, uint32_t flags, uint32_t number, const ct_type_entry* type);
inline json_pos_cursor json_pos_child(json_input* in, uint32_t flags, uint32_t number, const ct_type_entry* type) {
    if (!in->pos.record)
        return in->pos;
    return json_pos_child_recorded(in, flags, number, type);
}
// Adds the member name just read (the current token, its quotes included) as a piece.
void json_pos_name_recorded(json_input* in);
inline void json_pos_name(json_input* in) {
    if (in->pos.record)
        json_pos_name_recorded(in);
}
// Adds a record for the value contained in the string text from `from` to `to` (hidden from the
// searches, of no family) and returns it, null without positions. The nested decode of the
// contained encoding builds its tree below it (json_pos_contained_root).
VyrPositionRecord* json_pos_contained(json_input* in, const ct_type_entry* type, uint64_t from, uint64_t to);
// The record that a nested decode of the encoding in a string makes its tree in: the first
// child of `contained` (json_pos_contained), null without one.
VyrPositionRecord* json_pos_contained_root(VyrGlobal* world, VyrPositionRecord* contained);
// Moves the tree that the nested decode built at `root` (offsets counted in the string's
// octets) to the string's hexadecimal text in the JSON input, whose first digit is at absolute
// offset `digits`: octet k of the encoding is the two digits from digits + 2k.
void json_pos_contained_moved(VyrGlobal* world, VyrPositionRecord* root, uint64_t digits);
// Ends the child that json_pos_child made at the current offset and goes back to `parent`,
// which gets the child's text as a content entry.
void json_pos_child_end_recorded(json_input* in, const json_pos_cursor& parent);
inline void json_pos_child_end(json_input* in, const json_pos_cursor& parent) {
    if (parent.record)
        json_pos_child_end_recorded(in, parent);
}
// Sets the extent of the current record: from its start to absolute offset `end`.
void json_pos_close(json_input* in, uint64_t end);
// The next word of the position context's list `list` that an encode with positions queued:
// true and the word, or false when none is queued.
bool json_pos_queued(json_input* in, int list, uintptr_t* word);
// Queues a word for the decode that rebuilds the positions of an encode (an outermost encode
// with positions only).
void json_pos_queue(VyrGlobal* world, int list, uintptr_t word);

// The per-kind decoders of this codec (json_decode_simple.cpp).
void json_dec_unsupported(json_dec_frame& frame);
void json_dec_integer(json_dec_frame& frame);
void json_dec_huge_integer(json_dec_frame& frame);
void json_dec_null(json_dec_frame& frame);
void json_dec_boolean(json_dec_frame& frame);
void json_dec_enumerated(json_dec_frame& frame);
void json_dec_real(json_dec_frame& frame);
void json_dec_real_text(json_dec_frame& frame);
void json_dec_real_mixed(json_dec_frame& frame);
// Bit, octet and character strings, times and object identifiers (json_decode_strings.cpp).
void json_dec_bits_fixed(json_dec_frame& frame);
void json_dec_bits(json_dec_frame& frame);
void json_dec_octets(json_dec_frame& frame);
void json_dec_octets_fixed(json_dec_frame& frame);
void json_dec_padded_string(json_dec_frame& frame);
void json_dec_string(json_dec_frame& frame);
void json_dec_string_pointer(json_dec_frame& frame);
void json_dec_time(json_dec_frame& frame);
void json_dec_wide_string(json_dec_frame& frame);
void json_dec_oid_arcs(json_dec_frame& frame);
void json_dec_encoded_oid(json_dec_frame& frame);
// The constructed kinds, open types and contents constraints (json_decode_constructed.cpp).
void json_dec_sequence(json_dec_frame& frame);
void json_dec_choice(json_dec_frame& frame);
void json_dec_list(json_dec_frame& frame);
void json_dec_array(json_dec_frame& frame);
void json_dec_open_type(json_dec_frame& frame);
void json_dec_containing(json_dec_frame& frame);
