// REAL values: the record of a REAL value and its making from the text of a realnumber
// (base 10) or of a C double constant (base 2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct value_node;
struct num_value;

// Forms of REAL values.
enum : int32_t {
    REAL_NOT_A_NUMBER = 1,
    REAL_MINUS_INFINITY = 2,
    REAL_MINUS_ZERO = 4,
    REAL_PLUS_INFINITY = 8,
    REAL_ZERO = 16,
    REAL_BASE_2 = 32,  // mantissa * 2^exponent
    REAL_BASE_10 = 64, // mantissa * 10^exponent
};

struct real_value {
    int32_t form;
    value_node* mantissa; // a value holding a num_value
    value_node* exponent; // a value holding a num_value
    const char* text;     // the notation as written, for decimal forms
};
static_assert(sizeof(real_value) == 32, "real_value layout");

// A REAL value record without text.
real_value* new_real_value(int32_t form, value_node* mantissa, value_node* exponent);

// The parts of a realnumber's text: white space (blank, tab, line feed, carriage return)
// is dropped and everything else kept in `text`. Digits (and '-') before the '.' and the
// digits after it go to the mantissa digits, the latter also counted as fraction
// digits; the characters after 'E' or 'e' go to the exponent digits.
struct real_text_parts {
    std::string mantissa_digits;
    std::string exponent_digits;
    int32_t fraction_digits;
    std::string text;
};
real_text_parts scan_real_text(const char* text, size_t length);

// A base-10 REAL (form 64) from the text of a realnumber: the mantissa digits as an
// integer (dropping trailing digits, each raising the exponent by 1, while they do not
// fit) times 10 to the exponent less the fraction digits.
real_value* real_from_text(const char* text, size_t length);

// The REAL value of an INTEGER number: the REAL zero for zero (or no number), else a
// base-10 REAL read from the number's decimal text.
real_value* real_from_number(const num_value* number);

// A C double constant split into an integral mantissa and a base-2 exponent: the
// fraction f in [0.5, 1) is doubled (at most 32 times) until its fractional part is
// below 1e-8 of it. Text that is no number, or lies outside the range of a double,
// counts as 0; an infinite or NaN value gives mantissa 0 and exponent 0.
struct double_parts {
    int64_t mantissa;
    int32_t exponent;
};
double_parts split_double_text(const char* text);

// A base-2 REAL (form 32) from the text of a C double constant, keeping the text.
real_value* real_from_double_text(const char* text);
