// REAL value records and their making from realnumber texts and C double constants.
#include "compiler/ast/real_value.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/value_node.h"

real_value* new_real_value(int32_t form, value_node* mantissa, value_node* exponent) {
    real_value* r = new_record<real_value>();
    r->form = form;
    r->mantissa = mantissa;
    r->exponent = exponent;
    return r;
}

real_text_parts scan_real_text(const char* text, size_t length) {
    real_text_parts parts{};
    enum { INTEGRAL, FRACTION, EXPONENT } part = INTEGRAL;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        parts.text += c;
        if (part == EXPONENT) {
            parts.exponent_digits += c;
        } else if (c == 'E' || c == 'e') {
            part = EXPONENT;
        } else if (c == '.' && part == INTEGRAL) {
            part = FRACTION;
        } else if (c >= '0' && c <= '9') {
            parts.mantissa_digits += c;
            if (part == FRACTION) ++parts.fraction_digits;
        } else if (c == '-' && part == INTEGRAL) {
            parts.mantissa_digits += c;
        }
    }
    return parts;
}

// A new value of the predefined INTEGER type holding the number.
static value_node* integer_value(num_value* number) {
    value_node* value = new_value(predefined_integer, nullptr);
    value->payload[0].number = number;
    return value;
}

real_value* real_from_text(const char* text, size_t length) {
    real_text_parts parts = scan_real_text(text, length);
    // The exponent may carry a sign; num_from_text reads '-' but not '+'.
    const char* exponent_text = parts.exponent_digits.c_str();
    if (*exponent_text == '+') ++exponent_text;
    num_value* exponent = num_from_text(exponent_text);
    // Digits that do not fit the mantissa are dropped from its end, each one raising the
    // exponent; at most all of them go, and no digits at all read as zero.
    std::string digits = parts.mantissa_digits;
    num_value* mantissa = nullptr;
    for (;;) {
        bool fits = true;
        mantissa = num_from_digits(digits.c_str(), &fits);
        if (fits || digits.empty()) break;
        digits.pop_back();
        exponent = num_add(exponent, &num_one);
    }
    if (parts.fraction_digits > 0) {
        num_value* fraction = num_from_int64(-int64_t(parts.fraction_digits));
        exponent = num_add(exponent, fraction);
    }
    real_value* real = new_real_value(REAL_BASE_10, integer_value(mantissa), integer_value(exponent));
    real->text = dupstr(parts.text.c_str());
    return real;
}

double_parts split_double_text(const char* text) {
    double d = 0;
    const char* end = text + std::strlen(text);
    const char* start = text;
    while (start < end && (*start == ' ' || *start == '\t'))
        ++start;
    if (start < end && *start == '+') ++start;
    if (std::from_chars(start, end, d).ec != std::errc()) d = 0;
    if (!std::isfinite(d)) return {0, 0};
    int e = 0;
    double f = std::frexp(d, &e);
    int steps = 0;
    // Magnitudes are compared, so that a negative fraction is scaled like a positive one.
    while (steps < 32) {
        double integral;
        double fractional = std::modf(f, &integral);
        if (std::fabs(fractional) < 1e-8 * std::fabs(f)) break;
        f *= 2;
        ++steps;
    }
    return {int64_t(f), int32_t(e - steps)};
}

real_value* real_from_double_text(const char* text) {
    double_parts parts = split_double_text(text);
    real_value* real = new_real_value(REAL_BASE_2, integer_value(num_from_int64(parts.mantissa)),
                                      integer_value(num_from_int64(parts.exponent)));
    real->text = dupstr(text);
    return real;
}

real_value* real_from_number(const num_value* number) {
    if (number == nullptr || num_compare(number, &num_zero) == 0) return new_real_value(REAL_ZERO, nullptr, nullptr);
    const char* text = num_to_text(number);
    return real_from_text(text, std::strlen(text));
}
