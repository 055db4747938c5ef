// REAL value records and their making from realnumber texts and C double constants.
#include "compiler/core/real_value.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "compiler/core/heap.h"
#include "compiler/core/unavailable_service.h"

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

real_value* real_from_text(const char* text, size_t length) {
    real_text_parts parts = scan_real_text(text, length);
    // PENDING: num_value: the exponent digits become a number (num_from_text), the
    // mantissa digits an integer that loses trailing digits (each raising the exponent)
    // while the conversion overflows; the exponent is then lowered by the fraction
    // digits, and both become values of the predefined INTEGER type.
    (void)parts;
    service_not_available("multi-limb integers (real_from_text)");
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
    // PENDING: num_value: mantissa and exponent become values of the predefined INTEGER
    // type holding them as num_values; form 32; the text is kept in the record.
    (void)parts;
    service_not_available("multi-limb integers (real_from_double_text)");
}
