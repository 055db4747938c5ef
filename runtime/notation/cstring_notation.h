// Character strings of value notation: quoted cstrings (doubled quotes, folded line breaks,
// "\x" escapes) and CharacterStringLists ("{" cstrings, {column, row} tuples, {group, plane,
// row, cell} quadruples and value references "}"), measured first and then written into a
// value's storage. Results are value/type API codes (23 invalid value notation, 40 invalid
// CharacterStringList, 20 wrong kind, 1 no memory).
#pragma once

#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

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
