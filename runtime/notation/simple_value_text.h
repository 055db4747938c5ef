// The texts that the value printer hands to a type's own print function: a short value-notation
// text of one value of a simple type (numbers, BOOLEAN, NULL, REAL, bstrings and hstrings with
// their delimiters, quoted or listed character strings, object identifiers in braces, time
// records in quotes, huge INTEGER values), in a new block of the world's memory that the
// printer frees after the call. Also the SIZE tests that choose the bit count of the BIT STRING
// forms held in an integer or an octet array.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world.h"

// The text of the value at `value` (the value's form: a pointer-flag type already followed)
// of type `type`; null for a null address, a kind without a text, a REAL without the world's
// REAL-to-text hook, an empty huge INTEGER or object identifier, a marked object of an
// unknown kind, or no memory.
char* simple_value_text(VyrGlobal* world, const ct_type_entry* type, const void* value);

// Writes "'", the first `bits` bits of `octets` (most significant bit of octet 0 first) with a
// blank before each group of 8 after the first, and "'B" into `out`, which has room for
// bits + bits / 8 + 4 characters (the NUL included).
void bstring_text(const unsigned char* octets, uint64_t bits, char* out);
// The room bstring_text needs for `bits` bits.
constexpr size_t bstring_text_size(uint64_t bits) { return size_t(bits + bits / 8 + 4); }
// Writes "'", two upper-case hexadecimal digits per octet and "'H" into `out` (room for
// 2 x count + 4 characters, the NUL included); no octets give "''H".
void hstring_text(size_t count, const unsigned char* octets, char* out);

// A character string of `length` octets as a new text: the list form of char_cells_text for
// IA5String, TeletexString, VideotexString, GeneralString and GraphicString, else the octets
// in double quotes with double quotes doubled.
char* quoted_string_text(VyrGlobal* world, const ct_type_entry* type, size_t length, const unsigned char* characters);
// The length of the text of `count` cells of `cell_size` octets (1, 2 or 4), the NUL excluded;
// *form receives 0 (all printable), 1 (one lone non-printable character) or 2 (anything else).
size_t char_cells_scan(const unsigned char* cells, uint32_t cell_size, uint64_t count, int* form);
// The text of `count` cells: quoted when all are printable (32 to 126), else a list of quoted
// runs and "{c,r}" tuples (1-octet cells) or "{g,p,r,c}" quadruples, in braces unless it is
// one lone non-printable character. The cell size is 4 for kind 54, 2 for kind 53, else 1.
char* char_cells_text(VyrGlobal* world, const ct_type_entry* type, const unsigned char* cells, uint64_t count);
// The text of a huge INTEGER's contents octets (the display text's form), or null for no octets.
char* huge_integer_value_text(VyrGlobal* world, const unsigned char* octets, size_t length);
// The room time_record_value_text needs.
constexpr size_t TIME_VALUE_TEXT_SIZE = 40;
// Writes the digits of a time record (UTCTime with `utc_time`) and its zone, unchecked, into
// `out` (TIME_VALUE_TEXT_SIZE octets).
void time_record_value_text(const VyrTimeRecord* record, char* out, bool utc_time);
// The text of a marked object: a copy of a file object's name, a socket's number; null for any
// other kind.
char* object_handle_text(VyrGlobal* world, int32_t kind, const void* data);

// The SIZE tests of the type's constraint list.
bool has_size_constraint(VyrGlobal* world, const ct_type_entry* type);
bool size_constraint_extensible(VyrGlobal* world, const ct_type_entry* type);
// The upper SIZE bound of a type whose list starts with a SIZE or effective-bound entry (read
// with no API flags in force); 0xFFFFFFFF otherwise.
uint32_t fixed_size_bound(VyrGlobal* world, const ct_type_entry* type);
