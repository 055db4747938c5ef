// C-locale number texts built on std::to_chars and std::from_chars, which never look at the
// process locale.
#include "runtime/core/number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Terminates `out` after a to_chars result; a result that did not fit leaves an empty text.
size_t finish(char* out, size_t size, std::to_chars_result r) {
    if (size == 0)
        return 0;
    if (r.ec != std::errc() || size_t(r.ptr - out) >= size) {
        out[0] = '\0';
        return 0;
    }
    *r.ptr = '\0';
    return size_t(r.ptr - out);
}

// Runs a formatter into a large scratch buffer, then copies what fits into `out`.
template <class F>
size_t through_scratch(char* out, size_t size, F format) {
    // Room for the fixed form of the largest double (309 integer digits) and a fraction.
    char scratch[700];
    std::to_chars_result r = format(scratch, scratch + sizeof scratch - 1);
    if (r.ec != std::errc()) {
        if (size)
            out[0] = '\0';
        return 0;
    }
    size_t n = size_t(r.ptr - scratch);
    if (size == 0)
        return 0;
    if (n >= size)
        n = size - 1;
    std::memcpy(out, scratch, n);
    out[n] = '\0';
    return n;
}

bool is_c_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool starts_with_word(const char* p, const char* end, const char* word) {
    size_t n = std::strlen(word);
    if (size_t(end - p) < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char c = p[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

} // namespace

size_t c_format_fixed(char* out, size_t size, double value, int precision) {
    return through_scratch(out, size, [&](char* first, char* last) {
        return std::to_chars(first, last, value, std::chars_format::fixed, precision);
    });
}

size_t c_format_exponent(char* out, size_t size, double value, int precision, bool upper) {
    size_t n = through_scratch(out, size, [&](char* first, char* last) {
        return std::to_chars(first, last, value, std::chars_format::scientific, precision);
    });
    if (upper) {
        for (size_t i = 0; i < n; ++i)
            if (out[i] >= 'a' && out[i] <= 'z')
                out[i] = char(out[i] - 'a' + 'A');
    }
    return n;
}

size_t c_format_general(char* out, size_t size, double value, int precision) {
    return through_scratch(out, size, [&](char* first, char* last) {
        return std::to_chars(first, last, value, std::chars_format::general, precision);
    });
}

size_t c_format_int(char* out, size_t size, int64_t value) {
    return finish(out, size, std::to_chars(out, out + (size ? size - 1 : 0), value));
}

size_t c_format_uint(char* out, size_t size, uint64_t value) {
    return finish(out, size, std::to_chars(out, out + (size ? size - 1 : 0), value));
}

size_t c_parse_double(const char* text, size_t length, double* value) {
    *value = 0.0;
    if (!text)
        return 0;
    const char* p = text;
    const char* end = text + length;
    while (p < end && is_c_space(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    double v;
    const char* stop;
    if (starts_with_word(p, end, "inf") || starts_with_word(p, end, "nan")) {
        bool nan = starts_with_word(p, end, "nan");
        v = nan ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity();
        stop = p + 3;
        if (!nan && starts_with_word(p, end, "infinity"))
            stop = p + 8;
    } else {
        // The decimal number: digits, an optional point and digits, an optional exponent.
        const char* q = p;
        int32_t leading_zeros_after_point = 0;
        int32_t integer_digits = 0;
        bool nonzero = false;
        bool any_digit = false;
        while (q < end && is_digit(*q)) {
            any_digit = true;
            if (*q != '0' || nonzero) {
                nonzero = true;
                ++integer_digits;
            }
            ++q;
        }
        if (q < end && *q == '.') {
            ++q;
            while (q < end && is_digit(*q)) {
                any_digit = true;
                if (*q != '0')
                    nonzero = true;
                else if (!nonzero)
                    ++leading_zeros_after_point;
                ++q;
            }
        }
        if (!any_digit)
            return 0;
        int64_t exponent = 0;
        if (q < end && (*q == 'e' || *q == 'E')) {
            const char* e = q + 1;
            bool exponent_negative = false;
            if (e < end && (*e == '+' || *e == '-')) {
                exponent_negative = *e == '-';
                ++e;
            }
            if (e < end && is_digit(*e)) {
                while (e < end && is_digit(*e)) {
                    if (exponent < 100000000)
                        exponent = exponent * 10 + (*e - '0');
                    ++e;
                }
                if (exponent_negative)
                    exponent = -exponent;
                q = e;
            }
        }
        stop = q;
        std::from_chars_result r = std::from_chars(p, stop, v, std::chars_format::general);
        if (r.ec == std::errc::result_out_of_range) {
            // Out of range: an overflow when the number's decimal magnitude is positive.
            int64_t magnitude = exponent + (integer_digits > 0 ? integer_digits : -leading_zeros_after_point);
            v = (nonzero && magnitude > 0) ? std::numeric_limits<double>::infinity() : 0.0;
        } else if (r.ec != std::errc()) {
            return 0;
        } else {
            stop = r.ptr;
        }
    }
    *value = negative ? -v : v;
    return size_t(stop - text);
}

double c_atof(const char* text) {
    double v = 0;
    if (text)
        c_parse_double(text, std::strlen(text), &v);
    return v;
}

int32_t c_atoi(const char* text, size_t length) {
    if (!text)
        return 0;
    const char* p = text;
    const char* end = text + length;
    while (p < end && is_c_space(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    int64_t v = 0;
    while (p < end && is_digit(*p)) {
        if (v <= int64_t(std::numeric_limits<int32_t>::max()) + 1)
            v = v * 10 + (*p - '0');
        ++p;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}
