// The text writers of the value layer: a growing text in a block of the world's memory, and
// the writers that the display texts, the simple-value texts of value notation and the TLV
// listing share: hexadecimal octets, decimal arcs, binary REAL values, time records, huge
// INTEGER values and the decimal-comma fix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "runtime/core/control_table.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world.h"

// API codes of the display texts and their writers.
enum : int32_t {
    DT_OK = 0,
    DT_NO_MEMORY = 1,
    DT_BAD_REAL = 6,
    DT_BAD_TIME = 7,
    DT_NO_TEXT_FOR_KIND = 12,
    DT_NULL_VALUE = 15,
    DT_NO_TYPE = 20,
    DT_NO_HUGE_OCTETS = 29,
    DT_BAD_OID = 30,
    DT_BAD_RELATIVE_OID = 57,
    DT_REAL_TOO_LONG = 71,
    DT_BAD_BCD = 87,
    DT_BAD_TBCD = 88,
    DT_BAD_ASCII = 89,
    DT_BAD_IP_ADDRESS = 90,
    DT_BAD_TIME_STAMP = 91,
};

// API flag word bit: REAL values in the {mantissa, base, exponent} form.
constexpr uint32_t IA_REAL_AS_MBE = 0x10000;
// Extended option bit: binary REAL values shown in decimal E-notation.
constexpr uint32_t XF_REAL_DECIMAL_DISPLAY = 0x40;

// ---- A text under construction ----------------------------------------------------------------

// A growing text in a block of the world's memory. Plain data (trivially destructible), so
// that a fault that leaves the trapped call skips no destructor; a block left behind by such a
// fault is lost, never freed twice. A text with a limit keeps only its first `limit`
// characters and counts the rest: a caller that shows the start of a long text needs no room
// for the whole of it.
struct text_block {
    VyrGlobal* world;
    char* data;         // NUL-terminated once anything was put; null before
    size_t used;
    size_t capacity;
    bool failed;        // memory ran out: nothing more is appended
    size_t limit;       // characters kept at most; 0 keeps all
    uint64_t length;    // characters of the whole text, kept or not
    // With a sink, the text is handed to it in pieces of at most TEXT_SINK_PIECE characters as
    // it grows, instead of being kept whole (text_flush hands over the rest).
    void (*sink)(void* context, const char* characters, size_t length);
    void* sink_context;
};
constexpr size_t TEXT_SINK_PIECE = 65536;
static_assert(std::is_trivially_destructible<text_block>::value);

// An empty text of the world.
inline text_block text_start(VyrGlobal* world) {
    return text_block{world, nullptr, 0, 0, false, 0, 0, nullptr, nullptr};
}
// Hands what a text with a sink holds to the sink (nothing for a text without one).
void text_flush(text_block* text);
// True when a text with a limit has all the characters it keeps: a writer may then count
// what it would append (text_count) instead of making it.
inline bool text_full(const text_block* text) {
    return text->limit && text->used >= text->limit;
}
// Counts `length` characters that a full text does not keep.
inline void text_count(text_block* text, uint64_t length) {
    text->length += length;
}
// Makes room for `length` more characters at once (a writer that knows the length of what it
// appends: a long text then grows once, not by doubling and copying).
void text_reserve(text_block* text, size_t length);
// Appends characters (nothing after a failure).
void text_put(text_block* text, const char* characters, size_t length);
void text_put(text_block* text, const char* characters);
void text_put(text_block* text, char c);
// Hands the block over (an empty text becomes a block holding ""); null, with the block
// freed, when memory ran out.
char* text_finish(text_block* text);
// Frees what was built.
void text_discard(text_block* text);
// A new block holding a copy of `characters` (length bytes and a NUL), or null.
char* text_copy(VyrGlobal* world, const char* characters, size_t length);

// ---- Writers other parts reuse --------------------------------------------------------------

// Writes the unsigned integer of `width` bytes (1, 2, 4 or 8) at `address` in decimal into
// `out` (room for 21 characters), NUL-terminated; returns the characters written.
size_t arc_text(char* out, const void* address, uint32_t width);
// Writes two upper-case hexadecimal digits per octet ("0"-"9", "A"-"F") into `out` (room for
// 2 x count characters; no NUL is written).
void octets_to_hex(char* out, const unsigned char* octets, size_t count);
// Appends two upper-case hexadecimal digits per octet to a text.
void octets_hex_append(text_block* text, const unsigned char* octets, uint64_t count);
// A new text of two upper-case hexadecimal digits per octet and a NUL in *text: 0, or 1 (no
// memory, *text null).
int32_t octets_hex_text(VyrGlobal* world, const unsigned char* octets, size_t count, char** text);
// Replaces the first "," of a NUL-terminated text by "." (numbers formatted with a decimal comma).
void decimal_comma_to_point(char* text);

// The room a binary REAL display text needs.
constexpr size_t REAL_DISPLAY_TEXT_SIZE = 112;
// The display text of a binary REAL (a float when `size` is not 8, else a double) at `value`
// into `out` (REAL_DISPLAY_TEXT_SIZE octets). In ordinary mode "{ mantissa M, base 2,
// exponent e }" with an odd M; in CSV mode, or with extended option 0x40 while API flag
// 0x10000 is clear, decimal E-notation such as "1.5E+0". Returns -1 when a number was written,
// 64 after "PLUS-INFINITY", 65 after "MINUS-INFINITY", 66 after "0", "-0" or "NOT-A-NUMBER".
// (The value printer's REAL text of real_text.h, which takes a double, has the same name.)
int32_t real_binary_text(VyrGlobal* world, const void* value, uint32_t size, char* out);

// The room a time record text needs (the quoted form included).
constexpr size_t TIME_RECORD_TEXT_SIZE = 40;
// The text of a UTCTime (`utc_time`) or GeneralizedTime record into `out`
// (TIME_RECORD_TEXT_SIZE octets): "240131235959Z", "20240131235959.000+0130". Returns 0, or 7
// (nothing written) when a field is out of range.
int32_t time_record_text(const VyrTimeRecord* record, bool utc_time, char* out);
// The same between double quotes.
int32_t time_record_quoted_text(const VyrTimeRecord* record, bool utc_time, char* out);

// Appends the text of a huge INTEGER given by its contents octets (big-endian two's
// complement): up to 4 octets, or 5 whose first is 0x00 or 0xFF, in decimal; otherwise
// huge_integer_hex_text. Returns 0, or 29 (nothing appended) without octets.
int32_t huge_integer_text(text_block* text, const unsigned char* octets, size_t length);
// Appends "0x" and two lower-case hexadecimal digits per octet; with 5 or more octets a first
// octet 0xFF is left out.
void huge_integer_hex_text(text_block* text, const unsigned char* octets, size_t length);

// True for the doubly linked segment-list kinds (38 to 44 and 46).
bool is_double_linked_segment_kind(uint32_t kind);
