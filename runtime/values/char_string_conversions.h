// Character-string conversions of the value layer: UTF-8 reading and writing, the storage
// widths of character-string types, "\x" escapes in texts, quoted cstrings and
// CharacterStringLists of value notation (measured, then filled into a value's storage), the
// UTF-16 to Windows-1252 octet of the environment's editor, and the escaped text of the TLV
// listing ("\x", "\u", "\U").
//
// Every reader is bounded: NUL-terminated texts stop at their NUL, counted data at its
// length. Results of the notation functions are value/type API codes (23 invalid value
// notation, 40 invalid CharacterStringList, 20 wrong kind, 1 no memory).
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

// ---- UTF-8 -------------------------------------------------------------------------------------

// No limit on the octets available: the text is NUL-terminated (a NUL ends every sequence).
constexpr size_t UTF8_NUL_TERMINATED = SIZE_MAX;

// Decodes one multi-octet sequence at `text` (at most `available` octets are read). False for
// a first octet below 0x80 or a lone continuation octet, a missing continuation octet, a result
// below 0x80 or a surrogate (0xD800-0xDFFF); longer overlong forms and values above 0x10FFFF
// are accepted. First octets 0xFE and 0xFF start sequences of 7 and 8 octets.
bool utf8_decode_seq(const unsigned char* text, uint32_t* length, uint32_t* code,
                     size_t available = UTF8_NUL_TERMINATED);
// Decodes one character leniently and advances *cursor: an octet below 0x80 is itself; a bad
// first octet gives 0 (advance 1); a broken sequence gives 0. The cursor never passes `end`
// (or, without one, the text's NUL).
uint32_t utf8_next_code_point(const unsigned char** cursor, const unsigned char* end = nullptr);
// The sequence's code point, or the first octet itself with length 1 when no sequence decodes.
uint32_t utf8_char_or_byte(const unsigned char* text, uint32_t* length, size_t available = UTF8_NUL_TERMINATED);
// The number of octets utf8_encode writes for `code` (1-6).
uint32_t utf8_length(uint32_t code);
// Writes the UTF-8 octets of `code` at *cursor and advances it.
void utf8_encode(unsigned char** cursor, uint32_t code);

// ---- Widths of character-string types ---------------------------------------------------------

// The storage unit width of a character-string type: 1, 2 or 4 octets.
uint32_t char_unit_width(const ct_type_entry* type);
// True when the type keeps its characters as UTF-8 octets (lengths then count octets).
bool char_keeps_utf8(const ct_type_entry* type);
// True when the type's datum names a type whose text is UTF-8 (UTF8String and the OID-IRI
// types), whatever its storage; false for a null type.
bool utf8_datum(const ct_type_entry* type);
// The character width of an API type code (VyrIaTypeCode): 2, 4 or 1.
uint32_t char_code_width(uint32_t type_code);
// Reads the next character of a value of API type code `type_code` and advances *cursor (one
// UTF-8 sequence for codes 25, 30 and 40, else one unit in machine order); never passes `end`.
uint32_t next_char(const unsigned char** cursor, const unsigned char* end, uint32_t type_code);

// ---- The environment's editor characters -------------------------------------------------------

// One UTF-16 code unit (high octet, low octet) as a Windows-1252 octet; "?" when it has none.
unsigned char vyrIaMnemonicToChar(unsigned char high, unsigned char low);

// ---- Escapes -----------------------------------------------------------------------------------

// Reads one escape "\x" and two hexadecimal digits at `text`.
bool hex_escape_octet(const char* text, unsigned char* octet);
// Reads one escaped character: one escape, or a UTF-8 sequence of 2-6 consecutive escapes.
// `octets` receives up to 6 octets, `count` their number (= the escapes read).
bool escaped_utf8_char(const char* text, unsigned char octets[6], uint32_t* count, uint32_t* code);
// True when the NUL-terminated text holds an escaped character (the world is not used).
bool vyrIaNeedsEscapes(VyrGlobal* world, const char* text);

// The result of vyrIaUnescapeText: the octets in a block of vyrGetMemory (zero-filled beyond
// them), freed by the caller with vyrFreeMemory.
struct VyrIaUnescaped {
    uint32_t length;
    unsigned char* octets;
};
static_assert(sizeof(VyrIaUnescaped) == 16);
// Replaces the escapes of `text` by their octets (a UTF-8 byte-order mark first with
// `with_bom`). 0, or 1 for an empty result or no memory (then out holds nothing).
int32_t vyrIaUnescapeText(VyrGlobal* world, const char* text, VyrIaUnescaped* out, bool with_bom);

// ---- Quoted cstrings and CharacterStringLists of value notation --------------------------------

// Measures the cstring that starts at `text` (its opening quote): the characters, the storage
// units (octets for UTF-8 storage) and the position after the closing quote. 0 or 23.
int32_t cstring_measure(const ct_type_entry* type, const char* text, const char** end, uint32_t* characters,
                        uint32_t* units);
// Writes the cstring's characters at *out (advanced), at most `limit` units (octets for UTF-8
// storage). 0, or 23 (longer than the limit, no closing quote).
int32_t cstring_fill(const ct_type_entry* type, unsigned char** out, const char* text, uint32_t limit,
                     const char** end);
// Measures a CharacterStringList ("{" items "}") or one {tuple} / {quadruple}. 0, 40, or a
// value reference's code.
int32_t cslist_measure(VyrGlobal* world, const ct_type_entry* type, const char* text, const char** end,
                       uint32_t* characters, uint32_t* units);
// Writes the list's characters at *out: `characters` and `units` are what the measure pass
// found (the storage has room for `units` units); *end is the end position it found and
// receives where the fill stopped. 0, 23 or a value reference's code.
int32_t cslist_fill(VyrGlobal* world, const ct_type_entry* type, unsigned char** out, const char* text,
                    uint32_t characters, uint32_t units, const char** end);
// Reads the numbers of one tuple or quadruple up to its closing brace: at most 3 numbers for a
// unit width of 1, 5 otherwise, each below 0x90000000, into `numbers` (room for 5). *cursor
// moves past the brace. 0 or 23.
int32_t parse_char_tuple(const char** cursor, uint32_t numbers[5], uint32_t unit_width, uint32_t* count);
// The character of a tuple (2 numbers) or quadruple (4) for the type, within the limits of
// its form; false when a limit is violated or the type does not take that form.
bool char_tuple_code(const ct_type_entry* type, const uint32_t* numbers, uint32_t count, uint32_t* code);

// Forms of put_string_chars' source.
enum : int32_t { PSC_TEXT = 1, PSC_TUPLE = 2, PSC_QUADRUPLE = 4 };
// Writes the n characters of one item (a text, or the numbers of a tuple or quadruple) at *out as
// units of the type's width, or as UTF-8 octets; *count (units written so far) advances and may
// not pass `limit` (23). With `raw` a text's characters are taken as they are (no escapes).
int32_t put_string_chars(VyrGlobal* world, const ct_type_entry* type, unsigned char** out, uint32_t* count,
                         uint32_t limit, const void* source, uint32_t n, int32_t form, bool raw);
// The length of a character-string value (characters, or octets for UTF-8 storage). 0 or 20.
int32_t value_ref_char_length(VyrGlobal* world, const ct_type_entry* type, const void* value, uint32_t* length);
// Copies the value's characters at *out (room up to `limit` units) and advances *count; then
// frees the value. 0, 20 or 23.
int32_t value_ref_chars_copy(VyrGlobal* world, const ct_type_entry* type, uint32_t unit_width, void* value,
                             unsigned char** out, uint32_t* count, uint32_t limit);

// ---- Escaped text of the TLV listing -----------------------------------------------------------

// The room (NUL included) of the escaped text of `length` units (octets for code 40) of `data`.
size_t escaped_text_length(VyrGlobal* world, const unsigned char* data, uint32_t type_code, uint32_t length);
// Writes the escaped text into a new block of vyrGetMemory in *text (null and code 1 raised when
// memory runs out). Returns 0 or 1.
int32_t escaped_text(VyrGlobal* world, char** text, const unsigned char* data, uint32_t type_code, uint32_t length);
