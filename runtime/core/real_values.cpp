// REAL values: classification of binary values, special values, the binary split and the
// canonical binary contents octets that every codec family writes, the store into a field's
// own width, text to double, comparison and the bound check.
#include "runtime/core/real_values.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/number_text.h"
#include "runtime/core/real_text.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_layout.h"

const char REAL_WORD_PLUS_INFINITY[] = "PLUS_INFINITY";
const char REAL_WORD_MINUS_INFINITY[] = "MINUS_INFINITY";
const char REAL_WORD_NOT_A_NUMBER[] = "NOT_A_NUMBER";

namespace {

const char* pointer_text(const void* address) {
    return static_cast<const char*>(load_pointer(address));
}

// One side of a bound check read into a double: `size` 4 or 8 for binary values, 8 for texts.
// A kind-59 value is the text itself, a kind-59 bound the address of a text pointer. False
// when a text cannot be read.
bool read_operand(VyrGlobal* world, const void* address, const ct_type_entry* type, bool bound, double* out,
                  uint32_t* size, const char** text) {
    *text = nullptr;
    uint32_t kind = type->kind;
    if (kind == K_REAL_MIXED) {
        auto* record = static_cast<const unsigned char*>(address);
        uint64_t selector = get_uint_sized(record, type->aux_word);
        address = record + type->optional_count;
        if (selector == 0) {
            *size = 8;
            *out = real_read_binary(address, 8);
            return true;
        }
        *text = pointer_text(address);
        *size = 8;
        return *text && real_text_to_double(world, *text, out);
    }
    if (kind == K_REAL_DECIMAL) {
        *text = bound ? pointer_text(address) : static_cast<const char*>(address);
        *size = 8;
        return *text && real_text_to_double(world, *text, out);
    }
    *size = real_binary_width(type);
    *out = real_read_binary(address, *size);
    return true;
}

int32_t compare_as(double a, double b, bool as_double) {
    return as_double ? real_compare_double(a, b) : real_compare_float(float(a), float(b));
}

} // namespace

double real_read_binary(const void* address, uint32_t size) {
    if (size == 4) {
        float f;
        std::memcpy(&f, address, sizeof f);
        return f;
    }
    double d;
    std::memcpy(&d, address, sizeof d);
    return d;
}

int32_t real_special_kind(const void* address, uint32_t size) {
    double v = real_read_binary(address, size);
    if (std::isnan(v))
        return REAL_NOT_A_NUMBER;
    if (v == 0.0)
        return std::signbit(v) ? REAL_MINUS_ZERO : REAL_ZERO;
    if (std::isinf(v))
        return v > 0 ? REAL_PLUS_INFINITY : REAL_MINUS_INFINITY;
    return REAL_ORDINARY;
}

bool real_finite_storable(double v, uint32_t size) {
    return size == 4 ? std::isfinite(float(v)) : std::isfinite(v);
}

bool real_is_special(const void* address, uint32_t size, int32_t code) {
    return real_special_kind(address, size) == code;
}

bool real_set_special(void* address, uint32_t size, int32_t code) {
    static const uint64_t double_bits[] = {0x7FF0000000000000ull, 0xFFF0000000000000ull, 0xFFF8000000000000ull,
                                           0x8000000000000000ull};
    static const uint32_t float_bits[] = {0x7F800000u, 0xFF800000u, 0xFFC00000u, 0x80000000u};
    if (code < REAL_PLUS_INFINITY || code > REAL_MINUS_ZERO)
        return false;
    if (size >= 8)
        std::memcpy(address, &double_bits[code - REAL_PLUS_INFINITY], 8);
    else
        std::memcpy(address, &float_bits[code - REAL_PLUS_INFINITY], 4);
    return true;
}

void real_set_extreme(void* address, uint32_t size, bool negative) {
    if (size == 8 || size == 4)
        real_set_special(address, size, negative ? REAL_MINUS_INFINITY : REAL_PLUS_INFINITY);
}

const char* real_special_name(int32_t code, bool underscore) {
    switch (code) {
    case REAL_PLUS_INFINITY: return underscore ? REAL_WORD_PLUS_INFINITY : "PLUS-INFINITY";
    case REAL_MINUS_INFINITY: return underscore ? REAL_WORD_MINUS_INFINITY : "MINUS-INFINITY";
    case REAL_NOT_A_NUMBER: return underscore ? REAL_WORD_NOT_A_NUMBER : "NOT-A-NUMBER";
    case REAL_MINUS_ZERO: return "-0";
    case REAL_ZERO: return "0";
    default: return nullptr;
    }
}

const char* real_value_special_name(const void* address, uint32_t size, bool underscore) {
    return real_special_name(real_special_kind(address, size), underscore);
}

int32_t real_word_code(const char* text) {
    if (!text)
        return -1;
    for (int32_t code = REAL_PLUS_INFINITY; code <= REAL_MINUS_ZERO; ++code)
        if (std::strcmp(text, real_special_name(code, true)) == 0 ||
            std::strcmp(text, real_special_name(code, false)) == 0)
            return code;
    return -1;
}

void real_split_binary(double v, int32_t* exponent, uint32_t* count, unsigned char octets[8]) {
    int e = 0;
    double f = std::frexp(std::fabs(v), &e);
    if (f == 1.0) {
        f = 0.5;
        ++e;
    }
    int32_t E = e - 64;
    // Eight octets hold f scaled by 2^64: every bit of the double.
    for (int i = 0; i < 8; ++i) {
        f *= 256.0;
        double digit = std::floor(f);
        octets[i] = static_cast<unsigned char>(digit);
        f -= digit;
    }
    uint32_t n = 8;
    while (n > 1 && octets[n - 1] == 0) {
        --n;
        E += 8;
    }
    unsigned s = 0;
    while (s < 7 && !(octets[n - 1] & (1u << s)))
        ++s;
    if (s != 0) {
        for (uint32_t i = n; i-- > 0;) {
            unsigned carry = i > 0 ? (octets[i - 1] << (8 - s)) & 0xFF : 0;
            octets[i] = static_cast<unsigned char>((octets[i] >> s) | carry);
        }
        E += int32_t(s);
    }
    *exponent = E;
    *count = n;
}

uint32_t real_exponent_octet_count(int32_t exponent) {
    uint32_t magnitude = exponent < 0 ? ~uint32_t(exponent) : uint32_t(exponent);
    uint32_t bits = 0;
    while (magnitude) {
        ++bits;
        magnitude >>= 1;
    }
    return bits / 8 + 1;
}

void real_store_local(VyrGlobal* world, void* field, uint32_t size, double v) {
    if (size == 4) {
        // An infinity stays one; a finite number that rounds beyond the largest float does
        // not fit.
        if (std::isfinite(v) && !std::isfinite(float(v))) {
            world->internalFlags &= ~(IF_TRACING | IF_PRINT_DIAGNOSTICS);
            raise_through(world, MSG_REAL_TOO_LARGE, nullptr);
            return;
        }
        float f = static_cast<float>(v);
        std::memcpy(field, &f, sizeof f);
        return;
    }
    if (size == 8) {
        std::memcpy(field, &v, sizeof v);
        return;
    }
    int64_t number = size;
    raise_through(world, MSG_UNKNOWN_SIZE, &number);
}

uint32_t real_binary_width(const ct_type_entry* type) {
    if (type->aux_word == 4 || type->aux_word == 8)
        return type->aux_word;
    return type->c_size < 5 ? 4 : 8;
}

int32_t real_bound_check(VyrGlobal* world, const void* value, const void* bound, const ct_type_entry* value_type,
                         const ct_type_entry* bound_type, uint32_t flags) {
    if (!world || !value || !bound || !value_type || !bound_type)
        return 4;
    bool range = (flags & 1) != 0;
    double v = 0;
    uint32_t value_size = 0;
    const char* value_text = nullptr;
    bool readable = read_operand(world, value, value_type, false, &v, &value_size, &value_text);
    if (flags & 2) {
        bool is_text = value_type->kind == K_REAL_DECIMAL || (value_type->kind == K_REAL_MIXED && value_text);
        if (is_text) {
            world->memoryErrorCode = range ? 25 : 18;
            world->errorValuePointer = value_text;
        } else {
            world->memoryErrorCode = range ? 24 : 17;
            world->errorRealValue = v;
            world->errorValuePointer = &world->errorRealValue;
        }
    }
    if (!readable)
        return 4;

    double low = 0, high = 0;
    uint32_t bound_size = 0, high_size = 0;
    const char* ignored = nullptr;
    if (!read_operand(world, bound, bound_type, true, &low, &bound_size, &ignored))
        return 4;
    if (range) {
        const unsigned char* upper = static_cast<const unsigned char*>(bound);
        if (bound_type->kind == K_REAL_DECIMAL)
            upper += bound_type->aux_word ? bound_type->aux_word : sizeof(char*);
        else if (bound_type->kind == K_REAL_MIXED)
            upper += bound_type->c_size;
        else
            upper += bound_size;
        if (!read_operand(world, upper, bound_type, true, &high, &high_size, &ignored))
            return 4;
    }
    bool as_double = value_size == bound_size;
    int32_t c = compare_as(v, low, as_double);
    if (!range)
        return c == 0 ? 0 : 1;
    if (c < 0)
        return 1;
    return compare_as(v, high, as_double) > 0 ? 1 : 0;
}

bool real_text_to_double(VyrGlobal*, const char* text, double* out) {
    if (!text || !out)
        return false;
    size_t length = std::strlen(text);
    for (size_t i = 0; i < length; ++i)
        if (text[i] == 'x' || text[i] == 'X')
            return false;
    double v = 0;
    size_t used = c_parse_double(text, length, &v);
    size_t rest = used;
    while (rest < length && text[rest] == ' ')
        ++rest;
    if (used == 0 || rest != length) {
        static const int32_t words[] = {REAL_PLUS_INFINITY, REAL_MINUS_INFINITY, REAL_NOT_A_NUMBER};
        for (int32_t code : words)
            if (std::strcmp(text, real_special_name(code, true)) == 0)
                return real_set_special(out, 8, code);
        return false;
    }
    *out = v;
    return true;
}

int32_t real_compare_double(double a, double b) {
    bool nan_a = std::isnan(a), nan_b = std::isnan(b);
    if (nan_a || nan_b)
        return nan_a == nan_b ? 0 : (nan_a ? 1 : -1);
    if (a == 0.0 && b == 0.0) {
        bool minus_a = std::signbit(a), minus_b = std::signbit(b);
        return minus_a == minus_b ? 0 : (minus_a ? -1 : 1);
    }
    return a < b ? -1 : (a > b ? 1 : 0);
}

int32_t real_compare_float(float a, float b) {
    return real_compare_double(double(a), double(b));
}

bool real_tracing(const VyrGlobal* world) {
    return world && (world->internalFlags & IF_TRACING) && world->inner && !world->inner->tracerActive &&
           world->inner->traceRecords.traceText && world->inner->traceRecords.traceTextCapacity > 0;
}

void real_trace_text(VyrGlobal* world, const char* text, bool quoted) {
    if (text)
        real_trace_text_n(world, text, std::strlen(text), quoted);
}

void real_trace_text_n(VyrGlobal* world, const char* text, size_t length, bool quoted) {
    if (!real_tracing(world) || !text)
        return;
    // Room for the text, its quotation marks and the terminator; an area that cannot grow
    // keeps what fits.
    trace_text_room(world, uint64_t(length) + (quoted ? 2 : 0) + 1);
    char* out = world->inner->traceRecords.traceText;
    size_t room = world->inner->traceRecords.traceTextCapacity;
    size_t n = 0;
    if (quoted && n + 1 < room)
        out[n++] = '"';
    for (size_t i = 0; i < length && n + 1 < room; ++i)
        out[n++] = text[i];
    if (quoted && n + 1 < room)
        out[n++] = '"';
    out[n] = '\0';
}

char* real_alloc_text(VyrGlobal* world, const char* text, size_t length) {
    auto* block = static_cast<char*>(world->memoryManager->mm_alloc_value(world, length + 1, 0));
    if (length)
        std::memcpy(block, text, length);
    block[length] = '\0';
    return block;
}

double real_mantissa_value(const unsigned char* octets, uint32_t count, int64_t exponent) {
    while (count > 0 && octets[count - 1] == 0) {
        --count;
        exponent += 8;
    }
    // The octets summed from the first; once the sum is far beyond any double's mantissa the
    // further octets only scale it, so a long mantissa does not overflow the sum.
    double sum = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (sum >= 0x1p960)
            exponent += 8;
        else
            sum = sum * 256.0 + octets[i];
    }
    if (exponent > std::numeric_limits<int>::max())
        exponent = std::numeric_limits<int>::max();
    if (exponent < std::numeric_limits<int>::min())
        exponent = std::numeric_limits<int>::min();
    return std::ldexp(sum, int(exponent));
}

uint32_t real_binary_contents(double v, unsigned char* out, int32_t* exponent, uint32_t* mantissa_count) {
    unsigned char mantissa[8];
    uint32_t n = 0;
    int32_t e = 0;
    real_split_binary(v, &e, &n, mantissa);
    uint32_t k = real_exponent_octet_count(e);
    uint32_t length = 0;
    out[length++] = static_cast<unsigned char>(0x80 | (std::signbit(v) ? 0x40 : 0) | (k <= 3 ? k - 1 : 3));
    if (k >= 4)
        out[length++] = static_cast<unsigned char>(k);
    for (uint32_t i = k; i-- > 0;)
        out[length++] = static_cast<unsigned char>(uint32_t(e) >> (8 * i));
    std::memcpy(out + length, mantissa, n);
    length += n;
    *exponent = e;
    *mantissa_count = n;
    return length;
}

uint32_t real_binary_encoding(VyrGlobal* world, const void* field, uint32_t size, unsigned char* contents) {
    int32_t code = real_special_kind(field, size);
    if (code >= REAL_PLUS_INFINITY) {
        contents[0] = static_cast<unsigned char>(code);
        real_trace_text(world, real_special_name(code, false), false);
        return 1;
    }
    if (code == REAL_ZERO) {
        real_trace_text(world, "0", false);
        return 0;
    }
    double v = real_read_binary(field, size);
    int32_t exponent = 0;
    uint32_t mantissa_count = 0;
    uint32_t length = real_binary_contents(v, contents, &exponent, &mantissa_count);
    if (real_tracing(world))
        real_fmt_binary_text(world, v < 0, contents + length - mantissa_count, mantissa_count, exponent);
    return length;
}
