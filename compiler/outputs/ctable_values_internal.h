// What the value encoder's files share (ctable_values.cpp, ctable_value_forms.cpp,
// ctable_value_bounds.cpp, ctable_alphabets.cpp): the stores of integers and addresses into
// a value, the conversions of numbers, REAL values, time texts and OBJECT IDENTIFIER arcs,
// and the layout questions about a generated type. Only the encoder and its tests include it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/outputs/ctable_builder.h"

struct gen_type;
struct gen_value;
struct num_value;
struct range_list;

// --- Stores ------------------------------------------------------------------------------

// Stores the low `width` octets (1 to 8; wider widths are zero-filled above 8) of the
// two's-complement number, least significant first (the host's order).
void store_integer(uint8_t* at, int64_t number, uint32_t width);
// Stores an address (pointer-sized; `at` need not be aligned) and reads one back.
void store_address(uint8_t* at, const void* address);
const void* load_address(const void* at);
// Sets bit `bit` of a presence mask of `width` octets: an integer of that width when the
// width is 1, 2 or 4 (bit 0 its most significant bit), else an octet array (bit 0 the most
// significant bit of the first octet).
void set_presence_bit(uint8_t* mask, uint32_t bit, uint32_t width);

// --- The layout of a generated type ------------------------------------------------------

// True when a value of the type is held through a pointer (the POINTER directive).
bool value_pointer_held(const gen_type* type);
// True for the linked forms, whose values hang from a cell holding their first node.
bool value_kind_linked(int32_t kind);
// True when the type carries the no-representation mark (REMOVE): its values are skipped.
bool value_type_removed(const gen_type* type);
// Encodes the value as value_encode does, also when its type has no type-table entry (a
// constraint value of a type that only a constraint names).
void value_encode_unlisted(gen_value* value);
// The size of the data block of a value (0: no block).
uint32_t value_block_size(const gen_value* value);
// The offset of the count in a DLINKED-PLUS list header, and of the decoded-value pointer
// in an open type's record, as the C layout of the target places them.
uint32_t value_dlinked_plus_count_offset();
uint32_t value_open_type_decoded_offset();
// True when the target platform name is one of the EBCDIC platforms (whole names).
bool target_is_ebcdic(const char* platform);

// --- Numbers -----------------------------------------------------------------------------

// The number as a 64-bit two's-complement integer (the low 64 bits of the magnitude).
int64_t num_as_int64(const num_value* number);
// The number in the fewest two's-complement octets, most significant first (one octet
// for zero).
std::vector<uint8_t> num_twos_complement(const num_value* number);
// The most negative and most positive value of a signed (or unsigned) C integer of `width`
// octets.
int64_t integer_width_min(uint32_t width, bool is_unsigned);
int64_t integer_width_max(uint32_t width, bool is_unsigned);

// --- REAL --------------------------------------------------------------------------------

// A REAL value as the value builder leaves it: its form (REAL_* of real_value.h), mantissa
// and exponent of the base-2 and base-10 forms, and the text it keeps, if any.
struct value_real {
    int32_t form = 0;
    const num_value* mantissa = nullptr;
    const num_value* exponent = nullptr;
    const char* text = nullptr;
};
value_real real_of(const gen_value* value);
// The REAL as the decimal-text form holds it: the kept text; else "NOT_A_NUMBER",
// "MINUS_INFINITY", "-0", "PLUS_INFINITY", "0", a base-2 value printed as "%lg" does, or
// the mantissa digits, ".E" and the exponent.
std::string real_text(const value_real& real);
// The REAL as a C double: NOT-A-NUMBER the quiet NaN with the sign bit set; the
// infinities the IEEE infinities of their sign; minus zero negative zero.
double real_double(const value_real& real, bool as_double);
// Stores the REAL as a double (8 octets) or a float (4 octets).
void store_real(uint8_t* at, const value_real& real, bool as_double);

// --- Time --------------------------------------------------------------------------------

// The fields of a UTCTime or GeneralizedTime text (the time structure of the run-time): a
// field the text lacks is 0; `offset` is minutes east of UTC; `utc` is 1 when the text
// ended in "Z".
struct value_time_record {
    int16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0, offset = 0;
    uint8_t utc = 0;
};
value_time_record parse_time_text(const char* text, bool utc_time);

// --- OBJECT IDENTIFIER -------------------------------------------------------------------

// The contents octets of the BER encoding of the 64-bit arcs (the first two arcs of an
// OBJECT IDENTIFIER share one subidentifier, of up to 65 bits; a RELATIVE-OID encodes each
// arc).
std::vector<uint8_t> oid_contents_octets(const uint64_t* arcs, uint32_t count, bool relative);

// --- Alphabets ---------------------------------------------------------------------------

// The range tree of an alphabet (sorted, merged ranges) as the word array that the
// run-time reads (runtime/core/permitted_alphabet.h), with or without index words.
std::vector<uint32_t> alphabet_range_tree(const range_list* ranges, bool with_indexes);
// The record of a permitted-alphabet constraint entry for the alphabet of a string type,
// as encode_alphabet_entry stores it; *ckind receives its entry kind.
int32_t encode_alphabet_record(gen_type* type, const range_list* ranges, uint8_t* ckind);
