// The compiler's integers: a sign and a 64-bit magnitude in four 16-bit limbs, with an
// overflow flag. Every integer of a specification (numbers, tags, bounds, named numbers,
// REAL mantissas and exponents, OID arcs) is held this way, independent of the host's
// integer types. The operations convert, compare, add, shift, size and print such
// integers and fit them into the C integer types of the target, whose limits live in
// three tables indexed by a size in bytes.
//
// Results are new records from the pooled heap unless a function says it works in place
// or into a static temporary (the functions whose names end in _tmp): such a temporary
// is overwritten by a later call of the same function (by the second call after it for
// the functions that alternate between two temporaries).
#pragma once

#include <cstdint>

struct num_value {
    uint16_t limbs[4]; // the magnitude, least significant limb first
    uint8_t sign;      // 1 when negative; zero is always stored with sign 0
    uint8_t overflow;  // a shift lost bits, the value saturated, or C0255W was given for it
};
static_assert(sizeof(num_value) == 10, "num_value is copied as one unit of limbs, sign and overflow");

extern const num_value num_zero;
extern const num_value num_one;
extern const num_value num_minus_one;

// Size in bytes of the target's long long. It decides how much of the magnitude the
// 64-bit conversions use (the low 32 bits when it is 4 or less). Default 8; the target
// description sets it after the global directives are read.
extern int num_longlong_size;

// The four 32-bit limit words of the target: INTMIN and INTMAX, and the 32-bit minimum
// and maximum of long (those of int when long is wider than 4 bytes).
extern int32_t num_int_min32;
extern int32_t num_int_max32;
extern int32_t num_long_min32;
extern int32_t num_long_max32;

// --- Limit tables ---------------------------------------------------------------------

// Smallest signed, largest signed and largest unsigned value of a size in bytes (1 to
// 8), or null for any other size. Sizes 3, 5, 6 and 7 hold zero unless a target type of
// that size was set.
const num_value* num_signed_min(int size);
const num_value* num_signed_max(int size);
const num_value* num_unsigned_max(int size);

// Replaces the three limit entries of a size (1 to 8; any other size is ignored).
void num_set_size_limits(int size, const num_value* min, const num_value* max, const num_value* unsigned_max);
// Sets the four 32-bit limit words.
void num_set_limit_words(int32_t int_min, int32_t int_max, int32_t long_min, int32_t long_max);
// Puts back the initial limit tables (1, 2, 4 and 8 bytes of the usual C types), the
// initial limit words and a long long of 8 bytes.
void num_limits_reset();

// --- Construction and copying ---------------------------------------------------------

num_value* num_copy(const num_value* n);
// Copies n into an existing record, limbs, sign and overflow together.
void integer_copy(const num_value* n, num_value* destination);
num_value* num_from_int64(int64_t v);
num_value* num_from_int64_tmp(int64_t v);
num_value* num_from_uint64(uint64_t v);
// Decimal text with an optional leading '-'; reading stops at the first character that
// is not a digit. Beyond 64 bits: the error C0267E with the text, and the result zero.
num_value* num_from_text(const char* text);
// As num_from_text, but beyond 64 bits sets *fits to false and gives zero without a
// message; otherwise *fits is true.
num_value* num_from_digits(const char* text, bool* fits);

// --- Arithmetic and sign --------------------------------------------------------------

// a + b and a - b. A result whose magnitude would exceed 2^64-1 is the error C0267E with
// the exact decimal text of the true result; the result then saturates at the magnitude
// 2^64-1, with the true result's sign and the overflow flag set.
num_value* num_add(const num_value* a, const num_value* b);
num_value* num_subtract(const num_value* a, const num_value* b);

// Adds delta (+1 or -1) in place. A carry out of the magnitude is the fatal error C0267E.
void num_increment(num_value* n, int delta);
num_value* num_plus(const num_value* n, int delta);
num_value* num_plus_tmp(const num_value* n, int delta); // two alternating temporaries

num_value* num_negate(const num_value* n);
void num_negate_in_place(num_value* n);
num_value* num_abs(const num_value* n);
num_value* num_abs_tmp(const num_value* n);

// n shifted left by bits (a negative count shifts nothing). Lost bits set the overflow
// flag; a shift by 64 or more gives zero, with the overflow flag unless n is zero.
num_value* num_shift_left(const num_value* n, int bits);
// Shifts the magnitude right in place, the sign unchanged (zero becomes positive); by 64
// or more bits n becomes zero with sign and overflow cleared.
void num_shift_right(num_value* n, int bits);

// --- Comparison and size --------------------------------------------------------------

bool num_equal(const num_value* a, const num_value* b);
// -1, 0 or 1 as a is less than, equal to or greater than b.
int num_compare(const num_value* a, const num_value* b);
// Bytes (1 to 9) that n needs in two's complement (is_unsigned false) or as an unsigned
// number; a negative n is sized by its two's complement pattern in both cases.
int num_byte_size(const num_value* n, bool is_unsigned);
// Lowest byte of the magnitude as a signed 8-bit number.
int8_t num_low_byte(const num_value* n);

// --- Conversions to host and target integers ------------------------------------------

// n itself when it fits in size bytes; otherwise a new copy of the limit (the minimum
// signed value when n is negative, else the maximum unsigned or signed value) after the
// warning C0255W, given once per integer and never under -syntaxonly.
num_value* num_fit(num_value* n, int size, uint32_t report_flags, int32_t line, bool is_unsigned);
// As num_fit, but the limit goes into one of two alternating temporaries.
num_value* num_fit_tmp(num_value* n, int size, uint32_t report_flags, int32_t line, bool is_unsigned);

constexpr uint32_t NUM_REPORT_UNSIGNED = 0x8000; // bit of num_to_int32's report word

// Fits n into 4 bytes (unsigned when the report word has NUM_REPORT_UNSIGNED; its other
// bits are the warning's report flags) and returns the low 32 bits in two's complement.
int32_t num_to_int32(num_value* n, uint32_t report_word, int32_t line);
// Fits a negative n to 8 bytes signed and any other to 8 bytes unsigned and returns the
// 64-bit two's complement pattern (of the low 32 bits of the magnitude only, when the
// target's long long has 4 bytes or fewer).
int64_t num_to_int64(num_value* n, uint32_t report_flags, int32_t line);
// Fits n to 8 bytes unsigned; otherwise as num_to_int64.
uint64_t num_to_uint64(num_value* n, uint32_t report_flags, int32_t line);
// The low 32 bits in two's complement, without fitting.
int32_t num_low32(const num_value* n);

// Decimal text of n in one of two alternating static buffers, so that two texts can be
// used in one message.
const char* num_to_text(const num_value* n);
// The decimal text of n in a new pooled block.
char* num_to_text_copy(const num_value* n);
