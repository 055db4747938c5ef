// Decimal REAL text: the ISO 6093 numbers (NR1 digits, NR2 with a decimal mark, NR3 with an
// exponent) that kind-59 fields, decimal MixedReal values and the decimal REAL encodings
// carry. Reading and checking them, rewriting them in the X.690 canonical or a scientific
// form, turning them into doubles and comparing them. Both '.' and ',' are decimal marks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/world.h"

// The result of real_parse_decimal.
struct real_decimal_record {
    uint8_t negative;               // the text began with a minus sign
    const char* first;              // first significant digit; null when the number is zero
    const char* last;               // last significant digit (the run may hold the mark)
    int32_t exponent;               // power of ten in the sense chosen by RD_CANONICAL
    uint8_t flags;                  // RD_* bits
};
enum : uint8_t {
    RD_HAS_EXPONENT = 0x01,         // out: an exponent part was present
    RD_POSITIONAL = 0x02,           // in: real_format_decimal writes positional notation
    RD_MINUS_ZERO = 0x04,           // out
    RD_PLUS_ZERO = 0x08,            // out
    RD_CANONICAL = 0x80,            // in: the exponent applies to the integer of all digits
};

// Parse results.
enum : int32_t {
    RDP_OK = 0, RDP_EMPTY = 1, RDP_NO_MANTISSA = 2, RDP_NO_EXPONENT_DIGITS = 3, RDP_INVALID = 4,
    RDP_EXPONENT_TOO_LARGE = 5,
};

// Reads a decimal number (spaces around the parts allowed) into `record`, whose in-flags are
// set and whose other fields are zero. Without RD_CANONICAL the exponent is scientific: the
// value is d.ddd x 10^exponent with d the first digit.
int32_t real_parse_decimal(const char* text, real_decimal_record* record);
// Reads the exponent after the mark: the characters read, or -3 (nothing follows), -4 (no
// digit or sign), -5 (beyond 32 bits).
int32_t real_parse_exponent(const char* text, int32_t* value);
// Parses with the given record and raises the row of a failed parse: 2 -> 107, 3 -> 108,
// 5 -> 94, 1 and 4 -> 83. `encoder_state`'s first word is the world. Returns 0.
int32_t real_decimal_check(void* encoder_state, const char* text, real_decimal_record* record);
// Writes the parsed number with a NUL: canonical ("125.E-1"), scientific ("1.25E1") or
// positional ("12.5"). `out` has real_format_size(record, length of the parsed text) octets;
// the bounded form writes at most `size` - 1 characters.
void real_format_decimal(const real_decimal_record* record, char* out);
void real_format_decimal_bounded(const real_decimal_record* record, char* out, size_t size);
// The room of the canonical and scientific forms of a text of `length` characters (the exponent
// may take eleven characters).
constexpr size_t real_format_room(size_t length) {
    return length + 16;
}
// The room of any form of the parsed text (positional forms write out the exponent's zeros).
size_t real_format_size(const real_decimal_record* record, size_t length);
// Parses `text` in the scientific sense (raising as real_decimal_check), rewrites it in the
// scientific form and hands the result to `put_text` (the XML encoder's text output).
void real_decimal_reformat(void* output_state, const char* text,
                           void (*put_text)(void* output_state, const char* text, int32_t flag));

// One recorded error: message row and its number argument.
struct real_error {
    int32_t row;
    int64_t argument;
};
constexpr int REAL_ERROR_SLOTS = 4;
// Checks `length` characters of decimal text and computes their value when `value` is given.
// Records errors in `errors` (room for REAL_ERROR_SLOTS) and returns their count; callers
// raise them from the last to the first. With `expected_form` (1-3) a different form records
// row 108 + expected form. `form` receives 1 (NR1), 2 (NR2), 3 (NR3) or 0 (none).
int real_decimal_to_double(VyrGlobal* world, double* value, size_t length, const char* text, real_error* errors,
                           int32_t expected_form, int32_t* form);

// 1 when the text is a zero written without exponent (spaces, an optional plus sign, zero
// digits with an optional mark); decimal_text_is_zero accepts a minus sign too.
int real_text_is_zero(const char* text);
int decimal_text_is_zero(const char* text);
// 1 when the text begins (after spaces) with a minus sign.
int decimal_text_is_negative(const char* text);
// 0 when the text is no zero; 1 for a zero, 2 for a zero with a minus sign, in any decimal
// spelling (also with an exponent part).
int decimal_zero_kind(const char* text);

// Compares two decimal texts or stored words: 0 equal, 2 a is less, 3 a is greater, 4 not
// comparable.
int32_t real_text_compare(VyrGlobal* world, const char* a, const char* b);

// Exact comparison of decimal texts of any length (-1, 0, 1); the infinities compare by
// their words. A digit string that cannot be allocated raises row 48 (return code 8) through
// the world.
int32_t decimal_compare(VyrGlobal* world, const char* a, const char* b);
// The helpers of decimal_compare. The digit strings come from the world's allocate function
// (the process heap), or the C heap without a world; false when a string cannot be had.
struct decimal_digits {
    char* digits;                   // NUL-terminated, '-' first for a negative number
    int64_t exponent;               // power of ten of the last digit
};
bool decimal_to_digits(VyrGlobal* world, const char* text, decimal_digits* out);
bool decimal_align(VyrGlobal* world, decimal_digits* a, decimal_digits* b);
int32_t digits_compare(const char* a, const char* b);
int32_t decimal_compare_magnitude(VyrGlobal* world, const char* a, const char* b);

// The decimal text an encoder sends for `text` (not a special word), in a tracked block of the
// memory manager that the caller frees: rewritten in the canonical NR3 form with `canonical`,
// else as it stands. *zero is 1 for a zero (sent without contents), 2 for a zero with a minus
// sign (sent as minus zero), else 0, and then *form is the text's form (1-3); a text that is no
// decimal number raises its row (83 when it parses but does not check). Without `canonical`
// `compare_zero` tells a zero by the exact comparison with "0" (BER), else by
// real_text_is_zero (PER).
char* real_decimal_to_send(VyrGlobal* world, const char* text, bool canonical, bool compare_zero, int* zero,
                           int32_t* form);
