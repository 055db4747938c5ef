// Whole numbers of value notation: signed and unsigned 64-bit readers that saturate, the
// stores into integer fields of 1, 2, 4 or 8 bytes, the bit length of a mantissa, the
// decimal-comma rule, the REAL values of an unset-value marker and the world's pair table of
// referencing fields.
#include <cstring>
#include <limits>

#include "runtime/core/number_text.h"
#include "runtime/csv/csv_options.h"
#include "runtime/core/char_classes.h"
#include "runtime/notation/number_notation.h"
#include "runtime/notation/value_loader.h"
#include "runtime/core/api_frame.h"

namespace {

// Reads digits after an optional sign; `limit` is the magnitude at which it saturates.
// `negative_limit` is the limit after a minus sign (signed readers only).
bool parse_digits(const char* text, const char** end, uint64_t positive_limit, uint64_t negative_limit,
                  bool allow_sign, bool* negative, uint64_t* magnitude) {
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
    return true;
}

// Writes the low `width` bytes of `value` (machine order).
void store_width(void* destination, uint64_t value, uint32_t width) {
    switch (width) {
    case 1: { uint8_t v = uint8_t(value); std::memcpy(destination, &v, 1); break; }
    case 2: { uint16_t v = uint16_t(value); std::memcpy(destination, &v, 2); break; }
    case 4: { uint32_t v = uint32_t(value); std::memcpy(destination, &v, 4); break; }
    case 8: std::memcpy(destination, &value, 8); break;
    default: break;
    }
}

// The limits of a signed field of `width` bytes.
void signed_limits(uint32_t width, int64_t* low, int64_t* high) {
    if (width >= 8) {
        *low = std::numeric_limits<int64_t>::min();
        *high = std::numeric_limits<int64_t>::max();
    } else {
        *high = (int64_t(1) << (8 * width - 1)) - 1;
        *low = -*high - 1;
    }
}

// Clamps a signed value to the width; true when it had to.
bool clamp_signed(int64_t* value, uint32_t width) {
    int64_t low, high;
    signed_limits(width, &low, &high);
    if (*value < low) {
        *value = low;
        return true;
    }
    if (*value > high) {
        *value = high;
        return true;
    }
    return false;
}

// Clamps an unsigned value to the width; true when it had to.
bool clamp_unsigned(uint64_t* value, uint32_t width) {
    uint64_t high = width >= 8 ? std::numeric_limits<uint64_t>::max() : (uint64_t(1) << (8 * width)) - 1;
    if (*value > high) {
        *value = high;
        return true;
    }
    return false;
}

// The integer field widths the stores take.
bool valid_width(uint32_t width) {
    return width == 1 || width == 2 || width == 4 || width == 8;
}


} // namespace

// Reads "-"? digits; saturates at the signed 64-bit limits.
bool vn_parse_int64(const char* text, const char** end, int64_t* out) {
    bool negative;
    uint64_t magnitude = 0;
    if (!text || !parse_digits(text, end, uint64_t(INT64_MAX), uint64_t(INT64_MAX) + 1, true, &negative, &magnitude))
        return false;
    *out = negative ? (magnitude == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -int64_t(magnitude)) : int64_t(magnitude);
    return true;
}

// Reads digits; saturates at the unsigned 64-bit limit.
bool vn_parse_uint64(const char* text, const char** end, uint64_t* out) {
    bool negative;
    uint64_t magnitude = 0;
    if (!text || !parse_digits(text, end, UINT64_MAX, UINT64_MAX, false, &negative, &magnitude))
        return false;
    *out = magnitude;
    return true;
}

// Stores a signed value, clamped to the width: 0, or 50 when it was clamped.
int32_t vn_store_signed(VyrGlobal*, void* destination, uint32_t width, int64_t value) {
    if (!valid_width(width) || !destination)
        return VN_OUT_OF_RANGE;
    bool clamped = clamp_signed(&value, width);
    store_width(destination, uint64_t(value), width);
    return clamped ? VN_OUT_OF_RANGE : 0;
}

// Stores an unsigned value, clamped to the width: 0, or 50 when it was clamped.
int32_t vn_store_unsigned_checked(VyrGlobal*, void* destination, uint32_t width, uint64_t value) {
    if (!valid_width(width) || !destination)
        return VN_OUT_OF_RANGE;
    bool clamped = clamp_unsigned(&value, width);
    store_width(destination, value, width);
    return clamped ? VN_OUT_OF_RANGE : 0;
}

// As vn_store_signed, without a result.
void vn_store_signed_clamped(void* destination, int64_t value, uint32_t width) {
    if (!valid_width(width) || !destination)
        return;
    clamp_signed(&value, width);
    store_width(destination, uint64_t(value), width);
}

// As vn_store_unsigned_checked, without a result.
void vn_store_unsigned_clamped(void* destination, uint64_t value, uint32_t width) {
    if (!valid_width(width) || !destination)
        return;
    clamp_unsigned(&value, width);
    store_width(destination, value, width);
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
