// Character-string conversions of the value layer: UTF-8 reading and writing, the storage
// widths of character-string types, "\x" escapes in texts, the UTF-16 to Windows-1252 octet of
// the environment's editor, and the escaped text of the TLV listing ("\x", "\u", "\U"). (The
// quoted cstrings and CharacterStringLists of value notation are notation/cstring_notation.h.)
//
// Every reader is bounded: NUL-terminated texts stop at their NUL, counted data at its
// length.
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

// ---- Escaped text of the TLV listing -----------------------------------------------------------

// The room (NUL included) of the escaped text of `length` units (octets for code 40) of `data`.
size_t escaped_text_length(VyrGlobal* world, const unsigned char* data, uint32_t type_code, uint32_t length);
// Writes the escaped text into a new block of vyrGetMemory in *text (null and code 1 raised when
// memory runs out). Returns 0 or 1.
int32_t escaped_text(VyrGlobal* world, char** text, const unsigned char* data, uint32_t type_code, uint32_t length);
