// The value-notation parsers of the simple kinds: the per-kind dispatch (parse_value_by_kind),
// BOOLEAN, NULL, INTEGER and ENUMERATED (all widths, huge integers, named numbers), BIT STRING
// and OCTET STRING in every storage form, ANY and open types held encoded, OBJECT IDENTIFIER
// and RELATIVE-OID (arc and encoded forms), the useful times, TIME and the character strings.
//
// Every parser takes the address of a cursor into NUL-terminated text, leaves it where it
// stopped (also on failure), returns a value/type API code and sets *value to a new value
// (null on failure). The per-kind parsers run quiet: only parse_value_by_kind reports.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"
#include "runtime/notation/value_loader.h"

// The API codes of the simple-kind and character-string parsers.
enum : int32_t {
    VN_BAD_NULL = 4,
    VN_TOO_LONG = 5,
    VN_BAD_TIME = 7,
    VN_BAD_OID = 8,
    VN_BAD_ENCODED = 9,
    VN_BAD_NAME = 10,
    VN_BAD_NAMED_BITS = 11,
    VN_BAD_NUMBER = 13,
    VN_EMPTY_RUN = 17,
    VN_BAD_HUGE = 29,
    VN_BAD_ENCODED_OID = 30,
    VN_BAD_BITS = 33,
    VN_BAD_BOOLEAN = 34,
    VN_BAD_RELATIVE_OID = 57,
    VN_BAD_OID_IRI = 75,
    VN_BAD_RELATIVE_IRI = 76,
    VN_BAD_STRING = 77,
};

// API flag word bits the parsers read or set.
constexpr uint32_t VN_QUIET = 0x100;               // failures are not reported by nested calls
constexpr uint32_t VN_IGNORE_SIZE = 0x8000;        // SIZE bounds and TIME syntax are not checked
constexpr uint32_t VN_IN_STRUCTURE = 0x20000000;   // the value stands inside a structured value

// ---- Dispatch -----------------------------------------------------------------------------------

// parse_value_by_kind (value_loader.h) reports a failure once, with the text from the value's
// start, unless the caller's flags ask for quiet. vn_text_to_value is it over a NUL-terminated text.
int32_t vn_text_to_value(VyrGlobal* world, const ct_type_entry* type, const char* text, void** value);

// ---- Per-kind parsers ---------------------------------------------------------------------------

int32_t vn_parse_boolean(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t vn_parse_null(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t vn_parse_integer(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t vn_parse_unsigned_integer(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t vn_parse_huge_integer(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t vn_parse_fixed_bits(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t vn_parse_bits_octets(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t vn_parse_segmented_bits(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t vn_parse_any(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t vn_parse_segmented_any(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t vn_parse_open_hex(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t vn_parse_oid_arcs(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t vn_parse_oid_list(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t vn_parse_oid_encoded(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t vn_parse_time(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t vn_parse_iso_time(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t vn_parse_string(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t vn_parse_wide_string(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t vn_parse_segmented_string(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t vn_parse_containing(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);

// ---- Literals ('...'B, '...'H and bare digit runs) ----------------------------------------------

// Counts the hexadecimal (binary) digits of a run at `text`, white space between digits skipped;
// *end receives the position after the last digit.
void vn_count_hex(VyrGlobal* world, const char* text, uint32_t* count, const char** end);
void vn_count_bits(VyrGlobal* world, const char* text, uint32_t* count, const char** end);
// Writes `count` hexadecimal (binary) digits of `text` into `destination` from its first octet's
// top; the destination has room for ceil(count / 2) (ceil(count / 8)) octets and is zeroed.
void vn_hex_to_octets(VyrGlobal* world, unsigned char* destination, const char* text, uint32_t count,
                      const char** end);
void vn_bits_to_octets(VyrGlobal* world, unsigned char* destination, const char* text, uint32_t count,
                       const char** end);
// A new block with the octets of `count` hexadecimal (binary) digits; 17 for no digits, 1.
struct vn_octets {
    uint32_t length;
    unsigned char* data;
};
int32_t vn_hex_octets(VyrGlobal* world, const char* text, uint32_t count, vn_octets* out);
int32_t vn_bit_octets(VyrGlobal* world, const char* text, uint32_t count, vn_octets* out);
// 0 when the literal whose digits start at `text` ends in "'B", 1 for "'H", else `fallback`.
int32_t vn_literal_kind(const char* text, int32_t fallback);

// ---- Shared services ----------------------------------------------------------------------------

// A new zeroed block of `size` bytes from vyrGetMemory (at least one byte), or null.
unsigned char* vn_zeroed_block(VyrGlobal* world, size_t size);
// True while a CSV conversion runs.
bool vn_csv_rules(VyrGlobal* world);
// The SIZE upper bound the parsers check (IA_NO_SIZE_BOUND when none applies).
uint32_t vn_size_limit(VyrGlobal* world, const ct_type_entry* type);
// Frees a form that a parser built (before any pointer holder), by kind.
void vn_release_value(VyrGlobal* world, const ct_type_entry* type, void* form);
// Stores `length` octets as the contents of a kind 62, 63 or 74 value: a new zeroed block of
// `c_size` bytes with the length field and the octets inline (encoded OIDs with a bound) or in
// a copy behind the pointer at `data_offset`. 0, 1, or 20 when the form cannot hold them.
int32_t vn_store_value_octets(VyrGlobal* world, const ct_type_entry* type, const unsigned char* octets,
                              uint32_t length, void** value);
// Writes the next (and, for doubly linked kinds, previous) link of a segment node.
void vn_link_segment(const ct_type_entry* type, void* previous, void* node);
// ISO 8601 syntax of a TIME-kind text for the API type code of the type (36 TIME, 8 DATE,
// 37 TIME-OF-DAY, 9 DATE-TIME, 10 DURATION); *count receives the characters accepted.
bool vn_iso_check(VyrGlobal* world, const ct_type_entry* type, const char* text, uint32_t* count);

// ---- Character strings --------------------------------------------------------------------------

// The number of characters (plus one for kind 24) a string of kind 22-25 may hold.
uint64_t vn_string_capacity(VyrGlobal* world, const ct_type_entry* type, uint64_t length);
// Links the pieces of a string value named by a value reference (its cell `referenced`) behind
// `last` (null: none yet) and frees the holder cell; returns the new last piece.
void* vn_append_pieces(VyrGlobal* world, const ct_type_entry* type, void* referenced, void* last);
// The number of double quotes in the first `length` characters of `text`, or with `doubled`
// the number of doubled double quotes.
uint32_t vn_count_quotes(const char* text, size_t length, bool doubled);
