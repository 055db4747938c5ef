// The value printer: writes one value of a compiled specification in ASN.1 value notation
// through the world's print channel (vyrPrint). The entry (print_pdu_value) arms the run-time's
// fault trap for a top-level print; the walk (print_value_by_kind) lays out structures, lists
// and CHOICE values with the world's nesting depth; the string and object-identifier forms
// live in value_printer_strings.cpp behind the functions declared at the end.
#pragma once

#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

// Where the value being printed lies. The run-time's memory manager keeps values in memory, so
// the block of a value is always the address through which it was reached.
struct print_cursor {
    VyrGlobal* world;
    const unsigned char* block;     // the block that holds the current value (null: no value)
    uint32_t offset;                // byte offset of the current value inside the block
};

// Prints value `value` of PDU `pdu` (negative only for the printer's own nested open-type
// prints) in value notation. Returns 0, 3 (no such PDU), 6 (null world or value), 20 (no
// control table), or the code of the message that ended the print (14 for a memory fault).
// Saves the world's nesting depth and last indentation level at a top-level entry and
// restores them on every way out.
int32_t print_pdu_value(VyrGlobal* world, int32_t pdu, void* value, const control_table* table);

// Prints the value at the cursor as type `type`. `inline_form` keeps a structure's or list's
// braces on the current line. A type whose name prefix carries item 4 is printed by its own
// print function while the control table keeps those functions by address (header flag 0x0002
// clear): the function at the item's index in the world's print-function table (the name-prefix
// value list that the table's init routine installs with world_set_name_prefixes) is called
// with the world and the value's simple-value text (null when there is none). Without a
// function at that index the printer writes the value itself.
void print_value_by_kind(const control_table* table, const ct_type_entry* type, print_cursor cursor,
                         bool inline_form);

// Writes a line break and 2 x (depth - k) blanks (the last level when that is negative).
void print_newline_indent(VyrGlobal* world, int32_t k);

// ---- String and object-identifier forms (value_printer_strings.cpp) --------------------------

// An hstring: prefix, "%02X" per octet, " ..." when the truncation limit cut it, suffix.
void print_hex_octets(VyrGlobal* world, const char* prefix, const unsigned char* octets, uint64_t count,
                      const char* suffix);
// A bstring of `bits` bits (most significant bit of each octet first), a blank every 8 bits.
void print_bstring(VyrGlobal* world, const char* prefix, const unsigned char* octets, uint64_t bits,
                   const char* suffix);
// The name of a named number, enumerator (value) or named bit (position), or null.
const char* named_number_name(VyrGlobal* world, const ct_type_entry* type, int64_t value);
// True when the control table holds names, the type has a named-bit block and every set bit
// of the string has a name.
bool all_set_bits_named(VyrGlobal* world, const ct_type_entry* type, const unsigned char* octets, uint64_t bits);
// "{ a, c }": the names of the set bits, cut at the truncation limit with "... }".
void print_named_bits(VyrGlobal* world, const ct_type_entry* type, const unsigned char* octets, uint64_t bits);
// An 8-bit character string: quoted text, or a brace list of quoted runs and {col, row} tuples.
void print_char_string(VyrGlobal* world, const unsigned char* text, uint64_t length);
// A UTF-8 string: as above with quadruples; ill-formed text is printed as an hstring.
void print_utf8_string(VyrGlobal* world, const unsigned char* text, uint64_t length);
// A BMPString (cell 2) or UniversalString (cell 4) of `octets` octets in native order.
void print_cell_string(VyrGlobal* world, const unsigned char* units, uint32_t cell, uint64_t octets);
// True when the data of a value of this type may be a marked-object handle that the printer
// shows as such: the type allows marked objects, no contained value is being printed, the
// decoding flags lack COMPRESS and the world's encoding rules keep handles (BER, DER, CER, and
// XER and CXER only for kinds 10 and 51).
bool object_handle_applies(VyrGlobal* world, const ct_type_entry* type);
// Prints the handle form of the data pointer *data when it is a file handle (returns 1: the
// file name, its length and the byte offset). A memory-block handle is replaced by the
// block's data (returns 0: the caller prints the data as usual); any other value returns 0.
int print_object_handle(VyrGlobal* world, const unsigned char** data, uint64_t length, uint64_t byte_offset);

// Prints the forms of the string and object-identifier kinds; false for any other kind.
bool print_string_form(const control_table* table, const ct_type_entry* type, VyrGlobal* world,
                       const unsigned char* value);
