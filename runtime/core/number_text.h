// Numbers to text and back in the "C" locale, whatever locale the process has set: the
// run-time's REAL, time and octet texts are data, and a decimal comma of the desktop's
// locale must never reach them. Each formatter prints as the printf conversion named beside
// it would in the "C" locale.
#pragma once

#include <cstddef>
#include <cstdint>

// "%.*f": writes at most size - 1 characters and a NUL; returns the characters written.
size_t c_format_fixed(char* out, size_t size, double value, int precision);
// "%.*e", or "%.*E" with `upper`.
size_t c_format_exponent(char* out, size_t size, double value, int precision, bool upper);
// "%.*g" ("%lg" is precision 6).
size_t c_format_general(char* out, size_t size, double value, int precision);
// "%lld" of a signed and "%llu" of an unsigned 64-bit number.
size_t c_format_int(char* out, size_t size, int64_t value);
size_t c_format_uint(char* out, size_t size, uint64_t value);

// Reads a floating-point number as strtod does in the "C" locale: leading white space, an
// optional sign, then a decimal number (digits with an optional point and exponent) or
// "inf", "infinity", "nan". Hexadecimal forms are not read (their "0" is read alone). Returns
// the characters consumed, 0 when no number starts the text (then *value is 0). A value out of
// range gives an infinity or zero of the right sign, as strtod does.
size_t c_parse_double(const char* text, size_t length, double* value);
// atof of a NUL-terminated text: the leading number, 0 when there is none.
double c_atof(const char* text);
// atoi: leading white space, an optional sign and digits, saturated to the 32-bit range.
int32_t c_atoi(const char* text, size_t length);

// Builds a text in a buffer of `size` octets (at least 1): characters beyond the room are
// dropped, and the text is NUL-terminated after every step.
struct TextBuffer {
    char* out;
    size_t size;
    size_t n = 0;

    TextBuffer(char* buffer, size_t room) : out(buffer), size(room) { out[0] = '\0'; }
    void put(char c) {
        if (n + 1 < size)
            out[n++] = c;
        out[n] = '\0';
    }
    void put(const char* text) {
        while (*text)
            put(*text++);
    }
    void put(const char* text, size_t length) {
        for (size_t i = 0; i < length; ++i)
            put(text[i]);
    }
    void put_int(int64_t v) {
        char digits[24];
        c_format_int(digits, sizeof digits, v);
        put(digits);
    }
    // "%.0f"
    void put_fixed0(double v) {
        char digits[400];
        c_format_fixed(digits, sizeof digits, v, 0);
        put(digits);
    }
};
