// The compiler's integers: construction, arithmetic, comparison, sizing, fitting into
// the target's C integer types and decimal text. The limbs are kept as the record
// describes them; the arithmetic works on the magnitude gathered into one 64-bit word,
// which gives the same results as limb-by-limb carries and borrows.
#include "compiler/basic/num_value.h"

#include <charconv>
#include <cstring>
#include <string>

#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"

namespace {

constexpr uint64_t LARGEST_MAGNITUDE = ~uint64_t(0);

constexpr num_value make_value(bool negative, uint64_t magnitude) {
    num_value n{};
    for (int i = 0; i < 4; ++i)
        n.limbs[i] = uint16_t(magnitude >> (16 * i));
    n.sign = negative && magnitude != 0 ? 1 : 0;
    n.overflow = 0;
    return n;
}

uint64_t magnitude_of(const num_value* n) {
    uint64_t m = 0;
    for (int i = 3; i >= 0; --i)
        m = (m << 16) | n->limbs[i];
    return m;
}

// Writes a magnitude and a sign into n (a zero magnitude is stored positive); the
// overflow flag is left alone.
void store(num_value* n, bool negative, uint64_t magnitude) {
    for (int i = 0; i < 4; ++i)
        n->limbs[i] = uint16_t(magnitude >> (16 * i));
    n->sign = negative && magnitude != 0 ? 1 : 0;
}

num_value* new_value(bool negative, uint64_t magnitude) {
    num_value* n = new_record<num_value>();
    *n = make_value(negative, magnitude);
    return n;
}

// The three limit tables, indexed by a size in bytes (index 0 unused). Sizes other than
// 1, 2, 4 and 8 start as zero.
struct limit_tables {
    num_value min[9];
    num_value max[9];
    num_value umax[9];
};

constexpr limit_tables initial_limits() {
    limit_tables t{};
    for (int size = 1; size <= 8; size *= 2) {
        uint64_t half = uint64_t(1) << (8 * size - 1); // 2^(bits-1)
        t.min[size] = make_value(true, half);
        t.max[size] = make_value(false, half - 1);
        t.umax[size] = make_value(false, half - 1 + half);
    }
    return t;
}

limit_tables limits = initial_limits();

// Decimal digits of 2^64 + low, for the message about a sum that left 64 bits.
std::string text_beyond_64_bits(bool negative, uint64_t low) {
    static const char two_to_64[] = "18446744073709551616";
    char digits[24];
    auto done = std::to_chars(digits, digits + sizeof digits, low);
    std::string a(two_to_64), b(digits, done.ptr);
    std::string sum;
    int carry = 0;
    for (size_t i = 0; i < a.size() || i < b.size() || carry; ++i) {
        int d = carry;
        if (i < a.size()) d += a[a.size() - 1 - i] - '0';
        if (i < b.size()) d += b[b.size() - 1 - i] - '0';
        sum.insert(sum.begin(), char('0' + d % 10));
        carry = d / 10;
    }
    return negative ? "-" + sum : sum;
}

// Signed sum of (sign a, magnitude a) and (sign b, magnitude b) into out, with C0267E
// and saturation when the magnitude leaves 64 bits.
void add_signed(bool a_negative, uint64_t a, bool b_negative, uint64_t b, num_value* out) {
    *out = num_value{};
    if (a_negative == b_negative) {
        uint64_t sum = a + b;
        if (sum < a) {
            std::string text = text_beyond_64_bits(a_negative, sum);
            report_error(ERROR_PLAIN, 0, 0, msg::C0267E, text.c_str());
            store(out, a_negative, LARGEST_MAGNITUDE);
            out->overflow = 1;
            return;
        }
        store(out, a_negative, sum);
    } else if (a >= b) {
        store(out, a_negative, a - b);
    } else {
        store(out, b_negative, b - a);
    }
}

// Reads decimal text; false when the magnitude exceeds 64 bits (the result is then zero).
bool parse_decimal(const char* text, num_value* out) {
    *out = num_value{};
    if (text == nullptr) return true;
    const char* p = text;
    bool negative = *p == '-';
    if (negative) ++p;
    uint64_t m = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        unsigned d = unsigned(*p - '0');
        if (m > (LARGEST_MAGNITUDE - d) / 10) return false;
        m = m * 10 + d;
    }
    store(out, negative, m);
    return true;
}

// Fits n as num_fit does and writes the result (n or the limit) into out.
void fit_into(num_value* n, int size, uint32_t report_flags, int32_t line, bool is_unsigned, num_value* out) {
    if (num_byte_size(n, is_unsigned) <= size) {
        *out = *n;
        return;
    }
    num_value limit = num_zero;
    if (size >= 1 && size <= 8)
        limit = n->sign ? limits.min[size] : is_unsigned ? limits.umax[size] : limits.max[size];
    if (!n->overflow && !flag_on(flag::syntaxonly)) {
        report_warning(report_flags, line, msg::C0255W, num_to_text(n), size, num_to_text(&limit));
        n->overflow = 1;
    }
    *out = limit;
}

// The 64-bit pattern of a value fitted for the 64-bit conversions.
uint64_t pattern_64(const num_value* fitted) {
    uint64_t m = magnitude_of(fitted);
    if (num_longlong_size <= 4) m &= 0xFFFFFFFFu;
    return fitted->sign ? 0 - m : m;
}

} // namespace

const num_value num_zero = make_value(false, 0);
const num_value num_one = make_value(false, 1);
const num_value num_minus_one = make_value(true, 1);

int num_longlong_size = 8;
int32_t num_int_min32 = INT32_MIN;
int32_t num_int_max32 = INT32_MAX;
int32_t num_long_min32 = INT32_MIN;
int32_t num_long_max32 = INT32_MAX;

void num_limits_reset() {
    limits = initial_limits();
    num_int_min32 = num_long_min32 = INT32_MIN;
    num_int_max32 = num_long_max32 = INT32_MAX;
    num_longlong_size = 8;
}

const num_value* num_signed_min(int size) {
    return size >= 1 && size <= 8 ? &limits.min[size] : nullptr;
}
const num_value* num_signed_max(int size) {
    return size >= 1 && size <= 8 ? &limits.max[size] : nullptr;
}
const num_value* num_unsigned_max(int size) {
    return size >= 1 && size <= 8 ? &limits.umax[size] : nullptr;
}

void num_set_size_limits(int size, const num_value* min, const num_value* max,
                         const num_value* unsigned_max) {
    if (size < 1 || size > 8) return;
    if (min) integer_copy(min, &limits.min[size]);
    if (max) integer_copy(max, &limits.max[size]);
    if (unsigned_max) integer_copy(unsigned_max, &limits.umax[size]);
}

void num_set_limit_words(int32_t int_min, int32_t int_max, int32_t long_min, int32_t long_max) {
    num_int_min32 = int_min;
    num_int_max32 = int_max;
    num_long_min32 = long_min;
    num_long_max32 = long_max;
}

num_value* num_copy(const num_value* n) {
    num_value* copy = new_record<num_value>();
    *copy = *n;
    return copy;
}

void integer_copy(const num_value* n, num_value* destination) {
    *destination = *n;
}

num_value* num_from_int64(int64_t v) {
    return new_value(v < 0, v < 0 ? 0 - uint64_t(v) : uint64_t(v));
}

num_value* num_from_int64_tmp(int64_t v) {
    static num_value temporary;
    temporary = make_value(v < 0, v < 0 ? 0 - uint64_t(v) : uint64_t(v));
    return &temporary;
}

num_value* num_from_uint64(uint64_t v) {
    return new_value(false, v);
}

num_value* num_from_text(const char* text) {
    num_value* n = new_record<num_value>();
    if (!parse_decimal(text, n)) report_error(ERROR_PLAIN, 0, 0, msg::C0267E, text);
    return n;
}

num_value* num_from_digits(const char* text, bool* fits) {
    num_value* n = new_record<num_value>();
    bool ok = parse_decimal(text, n);
    if (fits) *fits = ok;
    return n;
}

num_value* num_add(const num_value* a, const num_value* b) {
    num_value* sum = new_record<num_value>();
    add_signed(a->sign, magnitude_of(a), b->sign, magnitude_of(b), sum);
    return sum;
}

num_value* num_subtract(const num_value* a, const num_value* b) {
    num_value* difference = new_record<num_value>();
    add_signed(a->sign, magnitude_of(a), !b->sign, magnitude_of(b), difference);
    return difference;
}

void num_increment(num_value* n, int delta) {
    if (delta == 0) return;
    uint64_t m = magnitude_of(n);
    bool negative = n->sign != 0;
    if (delta > 0 && negative && m == 1) {
        store(n, false, 0);
        return;
    }
    if (delta < 0 && m == 0) {
        store(n, true, 1);
        return;
    }
    bool grows = (delta > 0) != negative; // the magnitude moves away from zero
    if (grows && m == LARGEST_MAGNITUDE) {
        report_error(ERROR_FATAL, 0, 0, msg::C0267E, num_to_text(n));
        n->overflow = 1; // only reached if the reporter returns: the value stays at its limit
        return;
    }
    store(n, negative, grows ? m + 1 : m - 1);
}

num_value* num_plus(const num_value* n, int delta) {
    num_value* result = num_copy(n);
    num_increment(result, delta);
    return result;
}

num_value* num_plus_tmp(const num_value* n, int delta) {
    static num_value temporaries[2];
    static int next = 0;
    num_value* result = &temporaries[next];
    next ^= 1;
    *result = *n;
    num_increment(result, delta);
    return result;
}

num_value* num_negate(const num_value* n) {
    num_value* result = num_copy(n);
    num_negate_in_place(result);
    return result;
}

void num_negate_in_place(num_value* n) {
    store(n, !n->sign, magnitude_of(n));
}

num_value* num_abs(const num_value* n) {
    num_value* result = num_copy(n);
    result->sign = 0;
    return result;
}

num_value* num_abs_tmp(const num_value* n) {
    static num_value temporary;
    temporary = *n;
    temporary.sign = 0;
    return &temporary;
}

num_value* num_shift_left(const num_value* n, int bits) {
    num_value* result = num_copy(n);
    if (bits <= 0) return result;
    uint64_t m = magnitude_of(n);
    if (bits >= 64) {
        store(result, false, 0);
        if (m != 0) result->overflow = 1;
        return result;
    }
    while (bits >= 16) {
        if (result->limbs[3] != 0) {
            result->overflow = 1;
            return result;
        }
        result->limbs[3] = result->limbs[2];
        result->limbs[2] = result->limbs[1];
        result->limbs[1] = result->limbs[0];
        result->limbs[0] = 0;
        bits -= 16;
    }
    if (bits > 0) {
        m = magnitude_of(result);
        if ((m >> (64 - bits)) != 0) result->overflow = 1;
        store(result, result->sign, m << bits);
    }
    return result;
}

void num_shift_right(num_value* n, int bits) {
    if (bits <= 0) return;
    if (bits >= 64) {
        store(n, false, 0);
        n->overflow = 0;
        return;
    }
    store(n, n->sign, magnitude_of(n) >> bits);
}

bool num_equal(const num_value* a, const num_value* b) {
    return a->sign == b->sign && std::memcmp(a->limbs, b->limbs, sizeof a->limbs) == 0;
}

int num_compare(const num_value* a, const num_value* b) {
    if (a->sign && !b->sign) return -1;
    if (!a->sign && b->sign) return 1;
    uint64_t ma = magnitude_of(a), mb = magnitude_of(b);
    int order = ma < mb ? -1 : ma > mb ? 1 : 0;
    return a->sign ? -order : order;
}

int num_byte_size(const num_value* n, bool is_unsigned) {
    uint64_t m = magnitude_of(n);
    if (n->sign && m != 0) m -= 1;
    int k = 3;
    while (k > 0 && uint16_t(m >> (16 * k)) == 0)
        --k;
    unsigned v = uint16_t(m >> (16 * k));
    if (is_unsigned) return v < 256 ? 2 * k + 1 : 2 * k + 2;
    if (v > 32767) return 2 * k + 3;
    if (v > 127) return 2 * k + 2;
    return 2 * k + 1;
}

int8_t num_low_byte(const num_value* n) {
    return int8_t(uint8_t(n->limbs[0]));
}

num_value* num_fit(num_value* n, int size, uint32_t report_flags, int32_t line, bool is_unsigned) {
    if (num_byte_size(n, is_unsigned) <= size) return n;
    num_value* limit = new_record<num_value>();
    fit_into(n, size, report_flags, line, is_unsigned, limit);
    return limit;
}

num_value* num_fit_tmp(num_value* n, int size, uint32_t report_flags, int32_t line, bool is_unsigned) {
    static num_value temporaries[2];
    static int next = 0;
    if (num_byte_size(n, is_unsigned) <= size) return n;
    num_value* limit = &temporaries[next];
    next ^= 1;
    fit_into(n, size, report_flags, line, is_unsigned, limit);
    return limit;
}

int32_t num_to_int32(num_value* n, uint32_t report_word, int32_t line) {
    num_value fitted;
    fit_into(n, 4, report_word & ~NUM_REPORT_UNSIGNED, line, (report_word & NUM_REPORT_UNSIGNED) != 0,
             &fitted);
    return num_low32(&fitted);
}

int64_t num_to_int64(num_value* n, uint32_t report_flags, int32_t line) {
    num_value fitted;
    fit_into(n, 8, report_flags, line, !n->sign, &fitted);
    return int64_t(pattern_64(&fitted));
}

uint64_t num_to_uint64(num_value* n, uint32_t report_flags, int32_t line) {
    num_value fitted;
    fit_into(n, 8, report_flags, line, true, &fitted);
    return pattern_64(&fitted);
}

int32_t num_low32(const num_value* n) {
    uint32_t low = uint32_t(magnitude_of(n));
    return int32_t(n->sign ? 0 - low : low);
}

const char* num_to_text(const num_value* n) {
    static char buffers[2][32];
    static int next = 0;
    char* text = buffers[next];
    next ^= 1;
    // Digits from the right by repeated division of the magnitude by 10.
    char* end = text + sizeof buffers[0] - 1;
    char* p = end;
    *p = '\0';
    uint64_t m = magnitude_of(n);
    do {
        *--p = char('0' + m % 10);
        m /= 10;
    } while (m != 0);
    if (n->sign) *--p = '-';
    std::memmove(text, p, size_t(end - p) + 1);
    return text;
}

char* num_to_text_copy(const num_value* n) {
    return dupstr(num_to_text(n));
}
