// The small conversions of the value encoder: integers and addresses stored into a value,
// numbers in C widths and in two's-complement octets, REAL values as doubles and as text,
// time texts read into the run-time's time structure, OBJECT IDENTIFIER arcs as BER
// contents octets, and the layout questions about a generated type.
#include "compiler/outputs/ctable_values_internal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/real_value.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/generated_model.h"

void store_integer(uint8_t* at, int64_t number, uint32_t width) {
    uint64_t bits = uint64_t(number);
    for (uint32_t i = 0; i < width; ++i) {
        at[i] = i < 8 ? uint8_t(bits >> (8 * i)) : (number < 0 ? 0xFF : 0);
    }
}

void store_address(uint8_t* at, const void* address) {
    std::memcpy(at, &address, sizeof address);
}

const void* load_address(const void* at) {
    const void* address;
    std::memcpy(&address, at, sizeof address);
    return address;
}

void set_presence_bit(uint8_t* mask, uint32_t bit, uint32_t width) {
    if (width == 1 || width == 2 || width == 4) {
        if (bit >= 8 * width) return;
        uint64_t word = 0;
        for (uint32_t i = 0; i < width; ++i)
            word |= uint64_t(mask[i]) << (8 * i);
        word |= uint64_t(1) << (8 * width - 1 - bit);
        store_integer(mask, int64_t(word), width);
        return;
    }
    if (bit / 8 >= width) return;
    mask[bit / 8] |= uint8_t(0x80 >> (bit % 8));
}

bool value_pointer_held(const gen_type* type) {
    return type != nullptr &&
           (type->by_pointer != 0 || (type->info != nullptr && (type->info->directives[0] & DIR1_POINTER) != 0));
}

bool value_kind_linked(int32_t kind) {
    return kind == GK_SET_OF_LINKED || kind == GK_SEQUENCE_OF_LINKED || kind == GK_OID_LINKED ||
           (kind >= GK_OCTET_STRING_UNBOUNDED_LINKED && kind <= GK_SEQUENCE_OF_DLINKED);
}

bool value_type_removed(const gen_type* type) {
    return type != nullptr && type->info != nullptr && (type->info->directives[1] & DIR2_REMOVE) != 0;
}

namespace {

// The offset of a field of `size` octets placed after `offset` at the alignment of the
// position (as an array element, the row the C layout uses for these records).
uint32_t place_after(uint32_t offset, int position, const target_sizes& t) {
    int32_t a = std::max(target_alignment(&t, position, 1), 1);
    return (offset + uint32_t(a) - 1) / uint32_t(a) * uint32_t(a);
}

} // namespace

uint32_t value_dlinked_plus_count_offset() {
    const target_sizes& t = running_target();
    // {first, last, count}: two pointers, then the count at its own alignment.
    uint32_t second = place_after(t.pointer_size, ALIGN_POINTER, t);
    return second + t.pointer_size;
}

uint32_t value_open_type_decoded_offset() {
    // {int PDU number, {long length, pointer encoding}, pointer decoded}: the encoding is a
    // record of its own, placed at the larger alignment of its two fields (the pointer's on a
    // 64-bit target, which puts it at 8 and the decoded value at 24).
    const target_sizes& t = running_target();
    uint32_t offset = place_after(0, ALIGN_INT, t) + t.int_size;
    offset = place_after(place_after(offset, ALIGN_LONG, t), ALIGN_POINTER, t) + t.long_size;
    offset = place_after(offset, ALIGN_POINTER, t) + t.pointer_size;
    return place_after(offset, ALIGN_POINTER, t);
}

bool target_is_ebcdic(const char* platform) {
    if (platform == nullptr) return false;
    return std::strcmp(platform, "OS400") == 0 || std::strcmp(platform, "MVS") == 0 ||
           std::strcmp(platform, "OMVS") == 0;
}

int64_t num_as_int64(const num_value* number) {
    uint64_t magnitude = uint64_t(number->limbs[0]) | uint64_t(number->limbs[1]) << 16 |
                         uint64_t(number->limbs[2]) << 32 | uint64_t(number->limbs[3]) << 48;
    return number->sign != 0 ? int64_t(0 - magnitude) : int64_t(magnitude);
}

std::vector<uint8_t> num_twos_complement(const num_value* number) {
    // Nine octets hold every 64-bit magnitude with either sign.
    uint64_t magnitude = uint64_t(number->limbs[0]) | uint64_t(number->limbs[1]) << 16 |
                         uint64_t(number->limbs[2]) << 32 | uint64_t(number->limbs[3]) << 48;
    uint8_t octets[9];
    uint64_t bits = number->sign != 0 ? 0 - magnitude : magnitude;
    uint8_t top = number->sign != 0 && magnitude != 0 ? 0xFF : 0x00;
    octets[0] = top;
    for (int i = 0; i < 8; ++i)
        octets[8 - i] = uint8_t(bits >> (8 * i));
    // Leading octets that only repeat the sign go.
    int first = 0;
    while (first < 8) {
        bool redundant = (octets[first] == 0x00 && (octets[first + 1] & 0x80) == 0) ||
                         (octets[first] == 0xFF && (octets[first + 1] & 0x80) != 0);
        if (!redundant) break;
        ++first;
    }
    return std::vector<uint8_t>(octets + first, octets + 9);
}

int64_t integer_width_min(uint32_t width, bool is_unsigned) {
    if (is_unsigned || width == 0) return 0;
    if (width >= 8) return std::numeric_limits<int64_t>::min();
    return -(int64_t(1) << (8 * width - 1));
}

int64_t integer_width_max(uint32_t width, bool is_unsigned) {
    if (width == 0) return 0;
    if (width >= 8) return is_unsigned ? int64_t(-1) : std::numeric_limits<int64_t>::max();
    return is_unsigned ? int64_t((uint64_t(1) << (8 * width)) - 1) : (int64_t(1) << (8 * width - 1)) - 1;
}

value_real real_of(const gen_value* value) {
    value_real real;
    real.form = int32_t(reinterpret_cast<intptr_t>(value->datum));
    real.mantissa = static_cast<const num_value*>(value->data);
    real.exponent = static_cast<const num_value*>(value->data2);
    real.text = value->text;
    return real;
}

namespace {

// The decimal text of a number (C locale).
std::string decimal(const num_value* number) {
    char buffer[32];
    int64_t v = number != nullptr ? num_as_int64(number) : 0;
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    (void)ec;
    return std::string(buffer, end);
}

// mantissa * 2^exponent as a double.
double binary_value(const value_real& real) {
    double mantissa = real.mantissa != nullptr ? double(num_as_int64(real.mantissa)) : 0.0;
    int64_t exponent = real.exponent != nullptr ? num_as_int64(real.exponent) : 0;
    exponent = std::clamp<int64_t>(exponent, -100000, 100000);
    return std::ldexp(mantissa, int(exponent));
}

// The text made of the mantissa digits, ".E" and the exponent, read as a number of the
// form (C locale). A number beyond the form's range reads as an infinity of its sign, one
// too small for it as a zero of its sign, as the C library's reading gives them.
template <class Number>
double read_decimal(const std::string& text, bool negative, bool large) {
    Number v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        double magnitude = large ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -magnitude : magnitude;
    }
    return double(v);
}

double decimal_value(const value_real& real, bool as_double) {
    std::string text = decimal(real.mantissa) + ".E" + decimal(real.exponent);
    bool negative = real.mantissa != nullptr && real.mantissa->sign != 0;
    bool large = real.exponent != nullptr && real.exponent->sign == 0;
    return as_double ? read_decimal<double>(text, negative, large) : read_decimal<float>(text, negative, large);
}

} // namespace

std::string real_text(const value_real& real) {
    if (real.text != nullptr) return real.text;
    switch (real.form) {
    case REAL_NOT_A_NUMBER:
        return "NOT_A_NUMBER";
    case REAL_MINUS_INFINITY:
        return "MINUS_INFINITY";
    case REAL_MINUS_ZERO:
        return "-0";
    case REAL_PLUS_INFINITY:
        return "PLUS_INFINITY";
    case REAL_ZERO:
        return "0";
    case REAL_BASE_2: {
        // "%lg": six significant digits, the shorter of the fixed and exponent forms.
        char buffer[64];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, binary_value(real), std::chars_format::general, 6);
        if (ec != std::errc()) return "0";
        return std::string(buffer, end);
    }
    case REAL_BASE_10:
        return decimal(real.mantissa) + ".E" + decimal(real.exponent);
    default:
        return "0";
    }
}

double real_double(const value_real& real, bool as_double) {
    switch (real.form) {
    case REAL_NOT_A_NUMBER:
        return -std::numeric_limits<double>::quiet_NaN();
    case REAL_MINUS_INFINITY:
        return -std::numeric_limits<double>::infinity();
    case REAL_PLUS_INFINITY:
        return std::numeric_limits<double>::infinity();
    case REAL_MINUS_ZERO:
        return -0.0;
    case REAL_BASE_2:
        return binary_value(real);
    case REAL_BASE_10:
        return decimal_value(real, as_double);
    default:
        return 0.0;
    }
}

void store_real(uint8_t* at, const value_real& real, bool as_double) {
    double v = real_double(real, as_double);
    if (as_double) {
        std::memcpy(at, &v, sizeof v);
        return;
    }
    float f;
    if (real.form == REAL_NOT_A_NUMBER) {
        f = -std::numeric_limits<float>::quiet_NaN();
    } else {
        // A value beyond the float range is stored as the float's largest finite value.
        double limit = double(std::numeric_limits<float>::max());
        f = float(std::isfinite(v) ? std::clamp(v, -limit, limit) : v);
    }
    std::memcpy(at, &f, sizeof f);
}

namespace {

// Reads `count` digits at text[*at]; false (nothing read) when a non-digit comes first.
bool digits(const char* text, size_t length, size_t* at, int count, int32_t* value) {
    int32_t v = 0;
    for (int i = 0; i < count; ++i) {
        size_t k = *at + size_t(i);
        if (k >= length || text[k] < '0' || text[k] > '9') return false;
        v = v * 10 + (text[k] - '0');
    }
    *at += size_t(count);
    *value = v;
    return true;
}

} // namespace

value_time_record parse_time_text(const char* text, bool utc_time) {
    value_time_record r;
    if (text == nullptr) return r;
    size_t length = std::strlen(text);
    size_t at = 0;
    int32_t v = 0;
    if (!digits(text, length, &at, utc_time ? 2 : 4, &v)) return r;
    r.year = int16_t(v);
    int16_t* fields[] = {&r.month, &r.day, &r.hour, &r.minute, &r.second};
    for (int16_t* field : fields) {
        if (!digits(text, length, &at, 2, &v)) break;
        *field = int16_t(v);
    }
    if (at < length && (text[at] == '.' || text[at] == ',')) {
        ++at;
        // The fraction in milliseconds: its first three digits.
        int32_t ms = 0;
        int n = 0;
        while (at < length && text[at] >= '0' && text[at] <= '9') {
            if (n < 3) ms = ms * 10 + (text[at] - '0');
            ++n;
            ++at;
        }
        for (; n < 3; ++n)
            ms *= 10;
        r.millisecond = int16_t(ms);
    }
    if (at < length && text[at] == 'Z') {
        r.utc = 1;
    } else if (at < length && (text[at] == '+' || text[at] == '-')) {
        int sign = text[at] == '-' ? -1 : 1;
        ++at;
        int32_t hours = 0, minutes = 0;
        if (digits(text, length, &at, 2, &hours)) {
            digits(text, length, &at, 2, &minutes);
            r.offset = int16_t(sign * (hours * 60 + minutes));
        }
    }
    return r;
}

std::vector<uint8_t> oid_contents_octets(const uint64_t* arcs, uint32_t count, bool relative) {
    std::vector<uint8_t> octets;
    auto put = [&](uint64_t v) { append_base128(octets, v); };
    uint32_t first = 0;
    if (!relative && count >= 2) {
        // The joined subidentifier 40 * first + second may pass 2^64 - 1 by up to 80.
        unsigned __int128 joined = static_cast<unsigned __int128>(arcs[0]) * 40 + arcs[1];
        if ((joined >> 64) != 0) {
            uint8_t groups[10];
            int n = 0;
            do {
                groups[n++] = uint8_t(joined & 0x7F);
                joined >>= 7;
            } while (joined != 0);
            while (n > 0) {
                --n;
                octets.push_back(uint8_t(groups[n] | (n > 0 ? 0x80 : 0x00)));
            }
        } else {
            put(uint64_t(joined));
        }
        first = 2;
    }
    for (uint32_t i = first; i < count; ++i)
        put(arcs[i]);
    return octets;
}
