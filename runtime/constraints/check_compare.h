// The small comparisons on which single value constraints and value ranges rest: order and
// normal form of huge INTEGER octets, equality of BIT STRING values of any representation,
// equality of character strings across 8-, 16- and 32-bit forms, arc-by-arc equality of
// OBJECT IDENTIFIER values across their forms (with a reader of BER subidentifiers), the texts
// that describe a value in a constraint violation report, and the reader of open-type records
// with a custom layout. None of them allocates; none raises.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world.h"

// Order of two huge integers of `length` octets each (big-endian; two's complement unless
// `is_unsigned`): negative when a < b, 0 when equal, positive when a > b. Exact for operands
// without redundant leading octets; in unsigned mode b may carry one extra leading 0x00.
int32_t hugeint_compare(uint32_t length_a, const unsigned char* a, uint32_t length_b, const unsigned char* b,
                        int is_unsigned);

// Drops the redundant leading octets of a huge integer by advancing *data and shortening
// *length (never below 1; nothing is moved). Unsigned: leading 0x00 octets. Signed: a 0x00
// before an octet below 0x80, a 0xFF before one of 0x80 or above.
void hugeint_skip_redundant(uint32_t* length, const unsigned char** data, int is_unsigned);

// Whether two bit strings differ (0 equal, 1 different). Bit 0 is the top bit of the first
// octet. Of different lengths they are equal only when one of the types has named bits
// (`first_index` not 0) and every surplus bit of the longer one is 0.
int bit_strings_differ(const unsigned char* a, uint64_t bits_a, const ct_type_entry* type_a, const unsigned char* b,
                       uint64_t bits_b, const ct_type_entry* type_b);

// Compares a BIT STRING value of K_BIT_STRING_WORD or K_BIT_STRING_ARRAY (its form) with a
// constraint value of any of the kinds K_BIT_STRING_WORD to K_BIT_STRING_INLINE (its form)
// through bit_strings_differ. A K_BIT_STRING_WORD integer is read as its c_size octets most
// significant first; the length of those two kinds is their fixed SIZE, else 8 x c_size.
int fixed_bits_differ(VyrGlobal* world, const void* value, const ct_type_entry* value_type, const void* constraint,
                      const ct_type_entry* constraint_type);

// The characters of one string form of K_CHAR_STRING_PADDED to K_CHAR_STRING_POINTER,
// K_BMP_STRING and K_UNIVERSAL_STRING: `count` units of `unit` octets (1, 2 or 4). A
// K_CHAR_STRING_PADDED string loses its trailing blanks. False for a null form, a
// null data pointer with a non-zero length, or another kind.
struct string_units {
    const unsigned char* data;
    uint64_t count;
    uint32_t unit;
};
bool read_string_units(const ct_type_entry* type, const void* form, string_units* out);

// Unit i of a string of `unit`-octet units (1, 2 or 4, in the host's order) as an unsigned code.
uint32_t string_unit(const unsigned char* data, uint32_t unit, uint64_t i);

// Compares a K_CHAR_STRING_PADDED string form with another string form (of the kinds that
// read_string_units reads): 0 equal, non-zero different (also when either side cannot be read).
int fixed_string_differ(const void* fixed, const ct_type_entry* fixed_type, const void* other,
                        const ct_type_entry* other_type);

// Compares an 8-bit string (`octets` octets; UTF-8 when its type's universal tag is 12, 35
// or 36 and it holds an octet of 0x80 or above) with a string of `count` 16-bit (K_BMP_STRING) or
// 32-bit units: 0 equal, 1 different (also for a malformed UTF-8 sequence).
int narrow_wide_differ(const unsigned char* narrow, uint64_t octets, const ct_type_entry* narrow_type,
                       const void* wide, uint64_t count, const ct_type_entry* wide_type);

// Compares `count` 16-bit units with `count` 32-bit units: 0 equal, 1 different.
int wide_units_differ(const uint16_t* units16, const uint32_t* units32, uint64_t count);

// Reads the next arc of BER OBJECT IDENTIFIER or RELATIVE-OID contents at *position
// (`left` octets). Arc index 0 of an OBJECT IDENTIFIER reads the first subidentifier and splits
// it into two arcs, keeping the second in *second for index 1 (which consumes nothing). A
// non-minimal subidentifier (leading 0x80) is an error unless the relaxed option is on; so are
// more than 32 significant bits and contents that end inside a subidentifier. Returns the
// octets consumed and advances *position; on an error returns 0 and sets *error.
uint32_t oid_next_arc(VyrGlobal* world, const unsigned char** position, uint32_t arc_index, uint64_t left,
                      uint64_t* arc, uint64_t* second, int* error);

// Compares two OBJECT IDENTIFIER or RELATIVE-OID values (forms after the pointer flag) of any
// of the kinds K_OID_ARCS, K_OID_LINKED, K_OID_ARCS_POINTER, K_OID_ENCODED and
// K_RELATIVE_OID_ENCODED arc by arc: 0 equal, 1 different (also when either side
// holds a malformed subidentifier or cannot be read). The arcs of a RELATIVE-OID first
// operand are never split.
int oid_arcs_differ(VyrGlobal* world, const void* form_a, const ct_type_entry* type_a, const void* form_b,
                    const ct_type_entry* type_b);

// Writes "0x" and the huge integer's octets in upper-case hexadecimal into the world's
// violation text (a "0" first when it is unsigned and its top bit is set; the first 8 octets
// and "..." when there are more than 10) and returns that text.
const char* set_violation_hex(VyrGlobal* world, uint32_t length, const unsigned char* data, int is_unsigned);

// Copies up to 20 characters of `text` (`length` of them; a longer text gets "...") into the
// world's violation text, which becomes the pending argument of message `row`.
void set_violation_text(VyrGlobal* world, int32_t row, const char* text, uint64_t length);

// Prepares row 20 with the dotted arcs of the OBJECT IDENTIFIER form `form` as its argument
// (while encoding or decoding; otherwise with no argument). The text is cut with " ..." when
// fewer than 21 characters of the world's OID buffer are left.
void set_violation_oid(VyrGlobal* world, const ct_type_entry* type, const void* form);

// Writes one BER subidentifier at *position (within *left octets) in decimal at `out`, at
// most `room` characters, and advances past it. One that does not fit 160 bits is written as
// "?". Returns the characters written.
uint32_t big_arc_to_decimal(char* out, uint32_t room, const unsigned char** position, uint64_t* left);

// Fills the standard open-type record (PDU number, encoding {length, address}, decoded-value
// address) from an open-type form of K_OPEN_TYPE, K_OPEN_TYPE_DEFERRED or K_OPEN_TYPE_HANDLE,
// custom layouts (`count` not 0) included; returns the decoded-value address (null when there
// is none or the form cannot be read).
void* open_type_fields(const void* form, const ct_type_entry* type, VyrOpenType* out);
