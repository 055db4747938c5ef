// REAL values of value notation: the number text scanner, the recognition of the REAL forms
// (special words, braced {mantissa, base, exponent}, decimal numbers), the split of a decimal
// number into an integer mantissa and a power of ten, and the parsers of the three REAL
// representations (kind 7 float or double, kind 59 text, kind 60 selector and double or text).
// Numbers become text and back in the "C" locale through the core's number_text.
#include <cmath>
#include <cstring>
#include <string>

#include "runtime/core/api_frame.h"
#include "runtime/core/char_classes.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/number_text.h"
#include "runtime/core/real_values.h"
#include "runtime/notation/number_notation.h"
#include "runtime/notation/value_loader.h"

namespace {

// The special words, tested as prefixes in this order.
struct real_keyword {
    const char* text;
    int32_t form;
};
constexpr real_keyword REAL_KEYWORDS[] = {
    {"PLUS-INFINITY", VN_REAL_PLUS_INFINITY},   {"PLUS_INFINITY", VN_REAL_PLUS_INFINITY},
    {"1.#INF00E+000", VN_REAL_PLUS_INFINITY},   {"inf", VN_REAL_PLUS_INFINITY},
    {"INF", VN_REAL_PLUS_INFINITY},             {"MINUS-INFINITY", VN_REAL_MINUS_INFINITY},
    {"MINUS_INFINITY", VN_REAL_MINUS_INFINITY}, {"-1.#INF00E+000", VN_REAL_MINUS_INFINITY},
    {"-inf", VN_REAL_MINUS_INFINITY},           {"-INF", VN_REAL_MINUS_INFINITY},
    {"NOT-A-NUMBER", VN_REAL_NOT_A_NUMBER},     {"NOT_A_NUMBER", VN_REAL_NOT_A_NUMBER},
};

// True while a CSV conversion runs (then any character may follow a REAL value).
bool csv_rules_on(VyrGlobal* world) {
    return world && world->inner && (world->inner->apiStateBits & IA_EXTRA_CSV);
}

// True when a keyword (a run of letters) follows at p, whole.
bool keyword_at(const char* p, const char* word) {
    size_t n = std::strlen(word);
    return std::strncmp(p, word, n) == 0 && !cc_is_letter(p[n]) && !cc_is_digit(p[n]) && p[n] != '-' &&
           p[n] != '_';
}

// A number of a double holding a whole number, "%.0f" in the "C" locale.
std::string fixed0(double v) {
    char text[400];
    c_format_fixed(text, sizeof text, v, 0);
    return text;
}

// The decimal text "M.E" and E of M x 10^E, M given by its digits (after a "-" when negative).
std::string exact_decimal_text(const std::string& digits, double exponent) {
    return digits + ".E" + fixed0(exponent);
}

// An exponent held in a double as a 32-bit shift count (saturated).
int32_t exponent_shift(double e) {
    if (e > 1e9)
        return 1000000000;
    if (e < -1e9)
        return -1000000000;
    return int32_t(e);
}

// A new NUL-terminated block holding `length` characters of `text`.
char* new_text(VyrGlobal* world, const char* text, size_t length) {
    auto* block = static_cast<char*>(vyrGetMemory(world, length + 1));
    if (!block)
        return nullptr;
    std::memcpy(block, text, length);
    block[length] = '\0';
    return block;
}

// A new zeroed block of `size` bytes (at least one), or null.
void* new_zeroed(VyrGlobal* world, size_t size) {
    void* block = vyrGetMemory(world, size ? size : 1);
    if (block)
        std::memset(block, 0, size ? size : 1);
    return block;
}

// Consumes a keyword ("mantissa", "base", "exponent") and the white space after it.
bool take_keyword(const char** cursor, const char* word) {
    if (!keyword_at(*cursor, word))
        return false;
    *cursor += std::strlen(word);
    vn_skip_blanks(cursor);
    return true;
}

// Reads ", keyword n" of the braced form: the keyword stands exactly when `keywords` is set.
bool braced_part(const char** cursor, const char* keyword, bool keywords, int64_t* n) {
    vn_skip_blanks(cursor);
    if (**cursor != ',')
        return false;
    ++*cursor;
    vn_skip_blanks(cursor);
    if (take_keyword(cursor, keyword) != keywords)
        return false;
    return vn_parse_int64(*cursor, cursor, n);
}

} // namespace

// Scans a number text (see the header): one optional sign, digits, and under full syntax one
// point (or decimal comma) and the exponent marks, each at most once.
size_t vn_scan_number(const char** cursor, bool full_syntax, bool decimal_comma) {
    const char* start = *cursor;
    const char* p = start;
    while (cc_is_space(*p))
        ++p;
    if (*p == '-' || *p == '+')
        ++p;
    bool plus = false, minus = false, big_e = false, small_e = false, point = false;
    bool any_digit = false;
    for (;;) {
        char c = *p;
        char previous = p > start ? p[-1] : '\0';
        bool is_point = c == '.' || (decimal_comma && c == ',');
        if (cc_is_digit(c)) {
            any_digit = true;
        } else if ((c == '+' && !plus) || (c == '-' && !minus)) {
            if (previous != 'E' && previous != 'e')
                break;
            (c == '+' ? plus : minus) = true;
        } else if (full_syntax && is_point && !point) {
            if (big_e || small_e)
                break;
            if (!cc_is_digit(previous) && !cc_is_digit(p[1]))
                break;
            point = true;
        } else if (full_syntax && ((c == 'E' && !big_e) || (c == 'e' && !small_e))) {
            bool after_ok = cc_is_digit(previous) || previous == '.' || (decimal_comma && previous == ',');
            if (!after_ok)
                break;
            (c == 'E' ? big_e : small_e) = true;
        } else {
            break;
        }
        ++p;
    }
    // Give back trailing characters that are no digits, except a final point and a final
    // decimal comma at the end of the text or before a double quote.
    while (p > start && !cc_is_digit(p[-1])) {
        char last = p[-1];
        if (full_syntax && last == '.')
            break;
        if (full_syntax && decimal_comma && last == ',' && (*p == '\0' || *p == '"'))
            break;
        if (cc_is_space(last))
            break;
        --p;
    }
    if (!any_digit || p == start) {
        *cursor = start;
        return 0;
    }
    // A sign given back leaves no digit before the cursor when the text was only a sign.
    bool digit_taken = false;
    for (const char* q = start; q < p; ++q)
        digit_taken |= cc_is_digit(*q);
    if (!digit_taken) {
        *cursor = start;
        return 0;
    }
    *cursor = p;
    return size_t(p - start);
}

// Recognises the REAL form at the cursor (see the header).
int32_t vn_real_form(VyrGlobal* world, const char** cursor) {
    const char* p = *cursor;
    if (*p == '{') {
        const char* close = std::strchr(p, '}');
        if (!close)
            return VN_REAL_INVALID;
        *cursor = close + 1;
        return VN_REAL_BRACED;
    }
    int32_t form = VN_REAL_INVALID;
    const char* end = p;
    for (const real_keyword& k : REAL_KEYWORDS) {
        size_t n = std::strlen(k.text);
        if (std::strncmp(p, k.text, n) == 0) {
            form = k.form;
            end = p + n;
            break;
        }
    }
    if (form == VN_REAL_INVALID) {
        const char* q = p;
        size_t n = vn_scan_number(&q, true, vn_decimal_comma_ok(world));
        if (n == 0)
            return VN_REAL_INVALID;
        const char* text = p;
        while (cc_is_space(*text))
            ++text;
        size_t length = size_t(q - text);
        if (length == 1 && text[0] == '0')
            form = VN_REAL_ZERO;
        else if (length == 2 && text[0] == '-' && text[1] == '0')
            form = VN_REAL_MINUS_ZERO;
        else
            form = VN_REAL_DECIMAL;
        end = q;
    }
    *cursor = end;
    char next = *end;
    bool ends = next == '\0' || cc_is_space(next) || next == ',' || next == '}' || next == '.' || next == '"' ||
                (next == '-' && end[1] == '-');
    if (!ends && !csv_rules_on(world))
        return VN_REAL_INVALID;
    return form;
}

// Splits a decimal number into M and E (see the header).
int32_t vn_decimal_parts(VyrGlobal* world, const char** cursor, double* mantissa, double* exponent, bool braced,
                         std::string* digits_out) {
    *mantissa = 0;
    *exponent = 0;
    if (**cursor == '{')
        return VN_INVALID_REAL;
    vn_skip_blanks(cursor);
    bool comma = vn_decimal_comma_ok(world);
    const char* start = *cursor;
    size_t n = vn_scan_number(cursor, !braced, comma);
    if (n == 0)
        return VN_INVALID_REAL;
    const char* p = start;
    const char* end = start + n;
    while (p < end && cc_is_space(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    // The mantissa part runs up to the exponent mark.
    const char* mark = p;
    while (mark < end && *mark != 'E' && *mark != 'e')
        ++mark;
    std::string integer, fraction;
    bool has_point = false;
    for (const char* q = p; q < mark; ++q) {
        if (cc_is_digit(*q))
            (has_point ? fraction : integer) += *q;
        else if (*q == '.' || *q == ',')
            has_point = true;
        else
            return VN_INVALID_REAL;       // a sign inside the mantissa
    }
    bool has_exponent = mark < end;
    double e = 0;
    std::string exponent_text;
    if (has_exponent) {
        const char* q = mark + 1;
        if (q < end && (*q == '+' || *q == '-'))
            exponent_text += *q++;
        if (q == end)
            return VN_INVALID_REAL;
        for (; q < end; ++q) {
            if (!cc_is_digit(*q))
                return VN_INVALID_REAL;
            exponent_text += *q;
        }
        c_parse_double(exponent_text.c_str(), exponent_text.size(), &e);
    }
    if (!has_point) {
        // Trailing zeros of a whole number go into the exponent; a single "0" stays.
        while (integer.size() > 1 && integer.back() == '0') {
            integer.pop_back();
            e += 1;
        }
    } else {
        while (!fraction.empty() && fraction.back() == '0')
            fraction.pop_back();
    }
    std::string digits = integer + fraction;
    e -= double(fraction.size());
    if (!has_exponent) {
        size_t zeros = 0;
        while (zeros + 1 < digits.size() && digits[zeros] == '0')
            ++zeros;
        digits.erase(0, zeros);
    }
    if (digits.empty())
        digits = "0";
    if (digits.size() > VN_DECIMAL_DIGIT_LIMIT)
        return VN_LIMIT;
    // With an exponent part, the digits and the exponent (as written, and E as a whole number)
    // must stay under 80 characters together.
    if (has_exponent && (digits.size() + exponent_text.size() > VN_DECIMAL_DIGIT_LIMIT ||
                         digits.size() + fixed0(e).size() > VN_DECIMAL_DIGIT_LIMIT))
        return VN_LIMIT;
    double m = 0;
    c_parse_double(digits.c_str(), digits.size(), &m);
    *mantissa = negative ? -m : m;
    *exponent = e;
    if (digits_out)
        *digits_out = negative ? "-" + digits : digits;
    return 0;
}

// Reads a plain decimal number or the braced form (see the header).
int32_t vn_real_mbe(VyrGlobal* world, const char** cursor, double* mantissa, int32_t* base, double* exponent,
                    std::string* digits) {
    *base = 10;
    bool braced = **cursor == '{';
    bool keywords = false;
    if (braced) {
        ++*cursor;
        vn_skip_blanks(cursor);
        keywords = take_keyword(cursor, "mantissa");
    }
    int32_t rc = vn_decimal_parts(world, cursor, mantissa, exponent, braced, digits);
    if (rc != 0 || !braced)
        return rc;
    int64_t b = 0;
    if (!braced_part(cursor, "base", keywords, &b) || (b != 2 && b != 10))
        return VN_INVALID_REAL;
    *base = int32_t(b);
    if (b == 2 && *exponent > 0) {
        *mantissa *= std::pow(10.0, *exponent);
        *exponent = 0;
    }
    int64_t e = 0;
    if (!braced_part(cursor, "exponent", keywords, &e))
        return VN_INVALID_REAL;
    *exponent += double(e);
    vn_skip_blanks(cursor);
    if (**cursor != '}')
        return VN_INVALID_REAL;
    ++*cursor;
    return 0;
}

// M x 2^e for a double or a float: the correctly rounded result of ldexp (exact whenever the
// result is representable; rounded once in the subnormal range and for mantissas wider than the
// format). Results beyond the format, and infinite mantissas, are infinities of their sign.
double vn_real_from_binary(double mantissa, int32_t e) {
    return std::ldexp(mantissa, e);
}

float vn_real_from_binary_float(float mantissa, int32_t e) {
    return std::ldexp(mantissa, e);
}

namespace {
// The REAL form at the cursor and, for the braced and decimal forms, their M, base and E
// (read again from the value's start). 0, or the code of the invalid text.
int32_t read_real_notation(VyrGlobal* world, const char** cursor, int32_t* form, double* m, int32_t* base,
                           double* e, std::string* digits) {
    const char* start = *cursor;
    *form = vn_real_form(world, cursor);
    if (*form == VN_REAL_INVALID)
        return VN_INVALID_REAL;
    if (*form == VN_REAL_BRACED || *form == VN_REAL_DECIMAL) {
        *cursor = start;
        return vn_real_mbe(world, cursor, m, base, e, digits);
    }
    return 0;
}
} // namespace

namespace {
// The number of a braced or decimal form in the binary width `size` (8 double, 4 float), as
// kind 7 stores it. False when the number lies beyond the width's finite range: it would be
// stored as an infinity, which is the value PLUS-INFINITY (or MINUS-INFINITY), not the number
// written, so it is refused. The largest finite value of the width is an ordinary number.
// A base-10 number is read from its exact digits, so that it is rounded once.
bool binary_number(double m, int32_t base, double e, const std::string& digits, uint32_t size, double* out) {
    if (size == 8) {
        double v;
        if (base == 2) {
            v = vn_real_from_binary(m, exponent_shift(e));
        } else {
            std::string text = exact_decimal_text(digits, e);
            c_parse_double(text.c_str(), text.size(), &v);
        }
        *out = v;
        return std::isfinite(v);
    }
    float v;
    if (base == 2) {
        v = vn_real_from_binary_float(float(m), exponent_shift(e));
    } else {
        std::string text = exact_decimal_text(digits, e);
        double d = 0;
        c_parse_double(text.c_str(), text.size(), &d);
        v = float(d);
    }
    *out = v;
    return std::isfinite(v);
}
} // namespace

// Kind 7: a zeroed float or double block. A finite number beyond the width's range gives
// code 6.
int32_t vn_parse_real(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    *value = nullptr;
    uint32_t size = type->c_size;
    if (size != 8 && size != 4)
        return VN_INVALID_REAL;
    int32_t form;
    double m = 0, e = 0;
    int32_t base = 10;
    std::string digits;
    int32_t rc = read_real_notation(world, cursor, &form, &m, &base, &e, &digits);
    if (rc != 0)
        return rc;
    double number = 0;
    if ((form == VN_REAL_BRACED || form == VN_REAL_DECIMAL) && !binary_number(m, base, e, digits, size, &number))
        return VN_INVALID_REAL;
    void* block = new_zeroed(world, size);
    if (!block)
        return VN_NO_MEMORY;
    switch (form) {
    case VN_REAL_ZERO: break;
    case VN_REAL_MINUS_ZERO: real_set_special(block, size, REAL_MINUS_ZERO); break;
    case VN_REAL_NOT_A_NUMBER: real_set_special(block, size, REAL_NOT_A_NUMBER); break;
    case VN_REAL_PLUS_INFINITY: real_set_special(block, size, REAL_PLUS_INFINITY); break;
    case VN_REAL_MINUS_INFINITY: real_set_special(block, size, REAL_MINUS_INFINITY); break;
    default:
        if (size == 8) {
            std::memcpy(block, &number, sizeof number);
        } else {
            float v = float(number);
            std::memcpy(block, &v, sizeof v);
        }
        break;
    }
    *value = block;
    return 0;
}

// Kind 59: the text as written, or the braced form's decimal text.
int32_t vn_parse_real_text(VyrGlobal* world, const ct_type_entry*, const char** cursor, void** value) {
    *value = nullptr;
    const char* start = *cursor;
    int32_t form = vn_real_form(world, cursor);
    if (form == VN_REAL_INVALID || form == VN_REAL_MINUS_ZERO || form == VN_REAL_NOT_A_NUMBER)
        return VN_INVALID_REAL;
    std::string text;
    if (form == VN_REAL_BRACED) {
        *cursor = start;
        double m = 0, e = 0;
        int32_t base = 10;
        std::string digits;
        int32_t rc = vn_real_mbe(world, cursor, &m, &base, &e, &digits);
        if (rc != 0)
            return rc;
        if (e == 0 && base == 10) {
            text = digits;
        } else if (e == 0) {
            text = fixed0(m);
        } else if (base == 10) {
            text = exact_decimal_text(digits, e);
        } else {
            double v = vn_real_from_binary(m, exponent_shift(e));
            if (!std::isfinite(v))
                return VN_INVALID_REAL;
            char general[64];
            c_format_general(general, sizeof general, v, 6);
            text = general;
        }
    } else {
        text.assign(start, size_t(*cursor - start));
    }
    char* block = new_text(world, text.data(), text.size());
    if (!block)
        return VN_NO_MEMORY;
    *value = block;
    return 0;
}

// Kind 60: a zeroed record of the selector (`aux_word` bytes) and, at `optional_count`, a
// double (selector 0) or a text pointer (selector 1).
int32_t vn_parse_real_mixed(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    *value = nullptr;
    uint32_t at = type->optional_count;
    if (type->c_size < at + sizeof(void*) || type->c_size < at + sizeof(double))
        return VN_INVALID_REAL;
    const char* start = *cursor;
    int32_t form;
    double m = 0, e = 0;
    int32_t base = 10;
    std::string digits;
    int32_t rc = read_real_notation(world, cursor, &form, &m, &base, &e, &digits);
    if (rc != 0)
        return rc;
    auto* block = static_cast<unsigned char*>(new_zeroed(world, type->c_size));
    if (!block)
        return VN_NO_MEMORY;
    std::string text;
    int64_t selector = 1;
    double number = 0;
    switch (form) {
    case VN_REAL_ZERO: selector = 0; break;
    case VN_REAL_MINUS_ZERO: text = "-0"; break;
    case VN_REAL_NOT_A_NUMBER: text = REAL_WORD_NOT_A_NUMBER; break;
    case VN_REAL_PLUS_INFINITY: text = REAL_WORD_PLUS_INFINITY; break;
    case VN_REAL_MINUS_INFINITY: text = REAL_WORD_MINUS_INFINITY; break;
    default:
        if (base == 2) {
            selector = 0;
            if (!binary_number(m, base, e, digits, 8, &number)) {
                vyrFreeMemory(world, block);
                return VN_INVALID_REAL;
            }
        } else if (form == VN_REAL_BRACED || (world->valueApi.optionBits & 0x10000)) {
            text = exact_decimal_text(digits, e);
        } else {
            const char* from = start;
            while (cc_is_space(*from))
                ++from;
            text.assign(from, size_t(*cursor - from));
        }
        break;
    }
    vn_store_signed(world, block, type->aux_word, selector);
    if (selector == 0) {
        std::memcpy(block + at, &number, sizeof number);
    } else {
        char* copy = new_text(world, text.data(), text.size());
        if (!copy) {
            vyrFreeMemory(world, block);
            return VN_NO_MEMORY;
        }
        std::memcpy(block + at, &copy, sizeof copy);
    }
    *value = block;
    return 0;
}
