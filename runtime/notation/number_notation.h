// Numbers in value notation: the text of REAL values in every notation the value-notation
// parser accepts (decimal numbers, the braced {mantissa, base, exponent} form, the special
// values) for the three REAL representations (kind 7 float or double, kind 59 text, kind 60
// selector and double or text), and whole numbers (signed and unsigned 64-bit) with the
// stores that put them into integer fields of 1, 2, 4 or 8 bytes.
//
// Parsers take the address of a text cursor into NUL-terminated text and leave it where they
// stopped, also on failure. Their results are value/type API codes (0 success, 6 invalid REAL,
// 71 implementation limit, 1 no memory, 50 integer out of range).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"
#include "runtime/values/value_representation.h"  // vn_store_*: the integer field stores

// The forms vn_real_form recognises.
enum : int32_t {
    VN_REAL_ZERO = 0,
    VN_REAL_MINUS_ZERO = 1,
    VN_REAL_NOT_A_NUMBER = 2,
    VN_REAL_PLUS_INFINITY = 3,
    VN_REAL_MINUS_INFINITY = 4,
    VN_REAL_BRACED = 5,
    VN_REAL_DECIMAL = 6,
    VN_REAL_INVALID = 7,
};

// The largest number of characters of a decimal number's digits (and of its normalised form).
constexpr size_t VN_DECIMAL_DIGIT_LIMIT = 79;

// Scans a number text at *cursor: white space, one optional sign, then digits with (under
// `full_syntax`) one "." and an exponent part; a comma counts as "." with `decimal_comma`.
// Returns the length of the number text (white space included) and moves the cursor past it;
// 0 with the cursor unchanged when no digit is found.
size_t vn_scan_number(const char** cursor, bool full_syntax, bool decimal_comma);

// The REAL form at *cursor (no white space is skipped before keywords); the cursor moves past
// the recognised text.
int32_t vn_real_form(VyrGlobal* world, const char** cursor);

// Reads a decimal number as an integer mantissa M and a power-of-ten exponent E (value
// M x 10^E, both whole numbers held in doubles). `braced` when it stands inside the braced
// form (then no point or exponent part is read). With `digits`, M is also given exactly: its
// digits, after a "-" when negative (a double holds at most 17 of them). Returns 0, 6 or 71.
int32_t vn_decimal_parts(VyrGlobal* world, const char** cursor, double* mantissa, double* exponent, bool braced,
                         std::string* digits = nullptr);

// Reads a plain decimal number or a braced {mantissa, base, exponent} form: the value is
// M x base^E with base 2 or 10; `digits` as for vn_decimal_parts (for base 10). Returns 0, 6
// or 71.
int32_t vn_real_mbe(VyrGlobal* world, const char** cursor, double* mantissa, int32_t* base, double* exponent,
                    std::string* digits = nullptr);

// The REAL parsers of the three representations: a new zeroed block of the type's `c_size`
// bytes (kinds 7 and 60) or a new NUL-terminated text (kind 59) in *value (null on failure).
int32_t vn_parse_real(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t vn_parse_real_text(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t vn_parse_real_mixed(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);

// M x 2^e, exact when it can be; an infinity of its sign beyond the format's range.
double vn_real_from_binary(double mantissa, int32_t e);
float vn_real_from_binary_float(float mantissa, int32_t e);

// 0 for 0 and +-1; otherwise the number of binary digits of |x| - 1.
uint32_t vn_bit_length(int64_t x);
// True when a comma may stand for the decimal point (not while a CSV conversion whose column
// separator is a comma runs).
bool vn_decimal_comma_ok(VyrGlobal* world);

// Whole numbers: an optional "-" (signed only), then digits; saturates at the 64-bit limits.
// False without a digit (*end after the sign) or with a letter directly after the digits
// (*end not set). `end` may be null.
bool vn_parse_int64(const char* text, const char** end, int64_t* out);
bool vn_parse_uint64(const char* text, const char** end, uint64_t* out);
// The same readers; *saturated is set when the number lies beyond the 64-bit range, which the
// loaders refuse (code 50) rather than store a value that was not written.
bool vn_parse_int64(const char* text, const char** end, int64_t* out, bool* saturated);
bool vn_parse_uint64(const char* text, const char** end, uint64_t* out, bool* saturated);

// The REAL values of an unset-value marker, from its double text and float text: the texts
// converted as numbers, or 1.111121 when the double text begins with a character at or above
// "A". A null text reads as 0.
double vn_unset_real_double(const char* double_text);
float vn_unset_real_float(const char* float_text, const char* double_text);

// The world's pair table of referencing fields (word 0 the pair count n, then n {key, value}
// pairs sorted by key): the value of the pair whose key is `key`, 0 when none or no table.
uint16_t vn_pair_lookup(VyrGlobal* world, uint16_t key);
