// Whole numbers of value notation: signed and unsigned 64-bit readers that saturate (and say
// when they did, so that a store can refuse a number that does not fit), the bit
// length of a mantissa, the decimal-comma rule, the REAL values of an unset-value marker and
// the world's pair table of referencing fields. (The stores into integer fields are the value
// layer's, value_representation.h.)
#include <cstring>
#include <limits>

#include "runtime/core/api_frame.h"
#include "runtime/core/char_classes.h"
#include "runtime/core/number_text.h"
#include "runtime/csv/csv_options.h"
#include "runtime/notation/number_notation.h"
#include "runtime/notation/value_loader.h"

namespace {

// Reads digits after an optional sign; `limit` is the magnitude at which it saturates.
// `negative_limit` is the limit after a minus sign (signed readers only). *saturated (when
// given) tells whether the number went beyond the limit.
bool parse_digits(const char* text, const char** end, uint64_t positive_limit, uint64_t negative_limit,
                  bool allow_sign, bool* negative, uint64_t* magnitude, bool* saturated_out) {
    const char* p = text;
    *negative = false;
    if (allow_sign && *p == '-') {
        *negative = true;
        ++p;
    }
    uint64_t limit = *negative ? negative_limit : positive_limit;
    if (!cc_is_digit(*p)) {
        if (end)
            *end = p;
        return false;
    }
    uint64_t v = 0;
    bool saturated = false;
    for (; cc_is_digit(*p); ++p) {
        unsigned d = unsigned(*p - '0');
        if (!saturated && (v > (limit - d) / 10))
            saturated = true;
        if (saturated)
            v = limit;
        else
            v = v * 10 + d;
    }
    if (cc_is_letter(*p))
        return false;
    if (end)
        *end = p;
    *magnitude = v;
    if (saturated_out)
        *saturated_out = saturated;
    return true;
}


} // namespace

// Reads "-"? digits; saturates at the signed 64-bit limits.
bool vn_parse_int64(const char* text, const char** end, int64_t* out) {
    bool saturated = false;
    return vn_parse_int64(text, end, out, &saturated);
}

// Reads "-"? digits; saturates at the signed 64-bit limits and says so in *saturated.
bool vn_parse_int64(const char* text, const char** end, int64_t* out, bool* saturated) {
    bool negative;
    uint64_t magnitude = 0;
    if (!text || !parse_digits(text, end, uint64_t(INT64_MAX), uint64_t(INT64_MAX) + 1, true, &negative, &magnitude,
                               saturated))
        return false;
    *out = negative ? (magnitude == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -int64_t(magnitude)) : int64_t(magnitude);
    return true;
}

// Reads digits; saturates at the unsigned 64-bit limit.
bool vn_parse_uint64(const char* text, const char** end, uint64_t* out) {
    bool saturated = false;
    return vn_parse_uint64(text, end, out, &saturated);
}

// Reads digits; saturates at the unsigned 64-bit limit and says so in *saturated.
bool vn_parse_uint64(const char* text, const char** end, uint64_t* out, bool* saturated) {
    bool negative;
    uint64_t magnitude = 0;
    if (!text || !parse_digits(text, end, UINT64_MAX, UINT64_MAX, false, &negative, &magnitude, saturated))
        return false;
    *out = magnitude;
    return true;
}

// The binary digits of |x| - 1 (0 for 0 and +-1): the bits a mantissa needs.
uint32_t vn_bit_length(int64_t x) {
    uint64_t magnitude = x < 0 ? uint64_t(0) - uint64_t(x) : uint64_t(x);
    if (magnitude <= 1)
        return 0;
    uint64_t v = magnitude - 1;
    uint32_t bits = 0;
    while (v) {
        ++bits;
        v >>= 1;
    }
    return bits;
}

// A comma is a decimal comma unless a CSV conversion with a comma as column separator runs.
bool vn_decimal_comma_ok(VyrGlobal* world) {
    if (!world || !world->inner || !(world->inner->apiStateBits & IA_EXTRA_CSV))
        return true;
    const auto* context = static_cast<const VyrCsvContext*>(world->inner->csvContext);
    return !(context && char(context->options.separators & 0xFF) == ',');
}

// The double of the marker's double text (1.111121 for a text that starts at "A" or above).
double vn_unset_real_double(const char* double_text) {
    if (double_text && static_cast<unsigned char>(double_text[0]) >= 'A')
        return 1.111121;
    double v = 0;
    if (double_text)
        c_parse_double(double_text, std::strlen(double_text), &v);
    return v;
}

// The float of the marker's float text, with the double text's test for letters.
float vn_unset_real_float(const char* float_text, const char* double_text) {
    if (double_text && static_cast<unsigned char>(double_text[0]) >= 'A')
        return 1.111121f;
    return float(float_text ? c_atof(float_text) : 0.0);
}

// Bisects the sorted pairs, then tests the two candidates left.
uint16_t vn_pair_lookup(VyrGlobal* world, uint16_t key) {
    const uint16_t* table = world && world->inner ? world->inner->notationPairs : nullptr;
    if (!table || table[0] == 0)
        return 0;
    uint32_t low = 1, high = table[0];
    while (high - low > 1) {
        uint32_t middle = (low + high) / 2;
        if (table[2 * middle - 1] <= key)
            low = middle;
        else
            high = middle;
    }
    if (table[2 * low - 1] == key)
        return table[2 * low];
    if (table[2 * high - 1] == key)
        return table[2 * high];
    return 0;
}
