// REAL values as text for people: the value printer's value notation, the display text of
// simple values, and the trace texts of the codecs. Also the small REAL operations that the
// rule linking installs (bound check, double formatter) and two context accessors.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/world.h"

// The size of the value printer's text buffer and of a display text.
constexpr size_t REAL_PRINT_SIZE = 196;
constexpr size_t REAL_DISPLAY_SIZE = 112;
// The room real_format_double needs ("%f" of the largest double).
constexpr size_t REAL_FORMAT_DOUBLE_SIZE = 320;
// The size of a decimal trace text (real_fmt_decimal_text).
constexpr size_t REAL_DECIMAL_TRACE_SIZE = 80;

// The REAL print hook: prints the value notation of the value at `value` through the world's
// print routing. The value of kind 7 is the float or double, of kind 59 the text itself, of
// kind 60 the MixedReal record.
void real_print(VyrGlobal* world, const ct_type_entry* type, const void* value);
// Writes the value notation of a REAL value of any kind into `out` (REAL_PRINT_SIZE octets);
// returns the characters written (0 for a kind that is no REAL). The brace flag puts a decimal
// text between "{ " and " }".
size_t real_to_text_by_kind(VyrGlobal* world, char* out, const ct_type_entry* type, const void* value,
                            bool braces);
size_t real_binary_text(VyrGlobal* world, char* out, double v, uint32_t size);
size_t real_decimal_print_text(VyrGlobal* world, char* out, const char* text, bool braces);
size_t real_mixed_print_text(VyrGlobal* world, char* out, const ct_type_entry* type, const void* record,
                             bool braces);

// The display text of a REAL value: a new block of REAL_DISPLAY_SIZE octets from the world's
// allocator, or null (not a number the display knows, or no memory).
char* real_display_text(VyrGlobal* world, const ct_type_entry* type, const void* value);

// Writes the trace text of binary contents into the world's trace text: the mantissa octets in
// decimal (a minus sign first when negative), then " * 2^" and the exponent.
void real_fmt_binary_text(VyrGlobal* world, bool negative, const unsigned char* octets, uint32_t count,
                          int64_t exponent);
// Writes the trace text of a decimal text into `out` (REAL_DECIMAL_TRACE_SIZE octets): integer
// mantissa and the exponent as "E" and a number, or with `power` "*10^" and a number.
void real_fmt_decimal_text(char* out, const char* text, size_t length, bool power);

// Puts real_bound_check into the inner record's bound-check hook.
void real_link_bound_check(VyrGlobal* world);
// The inner record's double formatter: "%f" into REAL_FORMAT_DOUBLE_SIZE octets.
void real_format_double(char* out, const double* value);
// The inner record's trace block size; 0 for a missing world.
uint32_t vyrGetTraceBlockSize(VyrGlobal* world);
// The two compression hooks of the inner record: 6 for a missing world, else 0.
int32_t vyrGetCompressionHooks(VyrGlobal* world, void** first, void** second);
