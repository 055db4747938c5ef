// Decimal REAL text: parsing, canonical and scientific rewriting, checked conversion to a
// double, and the two comparisons (by value for kind-59 values, exactly for the encoders).
#include "runtime/core/real_decimal.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/number_text.h"
#include "runtime/core/real_values.h"
#include "runtime/core/table_access.h"

namespace {

constexpr int32_t ROW_ALLOCATION_FAILED = 48;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_mark(char c) {
    return c == '.' || c == ',';
}
const char* skip_spaces(const char* p) {
    while (*p == ' ')
        ++p;
    return p;
}

// Raises the row of a failed parse (see real_decimal_check).
void raise_parse_result(VyrGlobal* world, int32_t result) {
    int64_t zero = 0;
    switch (result) {
    case RDP_OK: return;
    case RDP_NO_MANTISSA: raise_through(world, MSG_EXPECTED_MANTISSA_DIGITS, nullptr); return;
    case RDP_NO_EXPONENT_DIGITS: raise_through(world, MSG_EXPECTED_EXPONENT_DIGITS, nullptr); return;
    case RDP_EXPONENT_TOO_LARGE: raise_through(world, MSG_EXPONENT_TOO_LONG, &zero); return;
    default: raise_through(world, MSG_INVALID_DECIMAL_REAL, nullptr); return;
    }
}

// Records an error in the next free slot; a pending first-slot error counts from then on.
void record(real_error* errors, int* count, bool* pending, int32_t row, int64_t argument) {
    int slot = *count;
    if (*pending && slot == 0)
        slot = 1;
    if (slot >= REAL_ERROR_SLOTS)
        slot = REAL_ERROR_SLOTS - 1;
    errors[slot] = real_error{row, argument};
    *count = slot + 1;
    *pending = false;
}

// The special code of a text that real_parse_decimal does not read as a number, or -1.
int32_t word_of(const char* text) {
    int32_t code = real_word_code(text);
    return code == REAL_MINUS_ZERO ? -1 : code;
}

// The heap behind the digit strings: the world's allocate and free functions (the process heap
// by default), the C heap without a world.
void* heap_allocate(VyrGlobal* world, size_t size) {
    return world && world->allocate ? world->allocate(size) : std::malloc(size);
}
void heap_free(VyrGlobal* world, void* block) {
    if (world && world->free)
        world->free(block);
    else
        std::free(block);
}

void free_digits(VyrGlobal* world, decimal_digits* d) {
    if (d->digits)
        heap_free(world, d->digits);
    d->digits = nullptr;
}

} // namespace

int32_t real_parse_exponent(const char* text, int32_t* value) {
    const char* p = skip_spaces(text);
    if (*p == '\0')
        return -RDP_NO_EXPONENT_DIGITS;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        p = skip_spaces(p + 1);
        if (!is_digit(*p)) {
            *value = 0;
            return int32_t(p - text);
        }
    }
    if (!is_digit(*p))
        return -RDP_INVALID;
    int64_t v = 0;
    bool too_large = false;
    while (is_digit(*p)) {
        if (!too_large) {
            v = v * 10 + (*p - '0');
            if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1)
                too_large = true;
        }
        ++p;
    }
    if (negative)
        v = -v;
    if (too_large || v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min())
        return -RDP_EXPONENT_TOO_LARGE;
    *value = int32_t(v);
    return int32_t(p - text);
}

int32_t real_parse_decimal(const char* text, real_decimal_record* record) {
    bool canonical = (record->flags & RD_CANONICAL) != 0;
    const char* p = skip_spaces(text);
    if (*p == '\0')
        return RDP_EMPTY;
    if (*p == '-' || *p == '+') {
        record->negative = *p == '-';
        p = skip_spaces(p + 1);
    }
    bool digit_seen = false;
    const char* mark = nullptr;
    int64_t exponent = 0;
    for (;; ++p) {
        char c = *p;
        if (is_digit(c)) {
            digit_seen = true;
            if (record->first)
                record->last = p;
            else if (c != '0')
                record->first = record->last = p;
            else if (!canonical && mark)
                --exponent;             // a zero after the mark, before the first digit
            continue;
        }
        if (is_mark(c) && !mark) {
            mark = p;
            if (record->first) {
                if (!canonical)
                    exponent = record->last - record->first;
                record->last = p;
            } else if (!canonical) {
                exponent = -1;
            }
            continue;
        }
        break;
    }
    if (!mark) {
        if (!canonical && record->first)
            exponent = record->last - record->first;
    } else if (canonical) {
        exponent = record->first ? -(record->last - mark) : 0;
    }
    if (record->first) {
        while (record->last > record->first && (*record->last == '0' || is_mark(*record->last))) {
            if (canonical && *record->last == '0')
                ++exponent;
            --record->last;
        }
    }
    p = skip_spaces(p);
    if (*p == 'E' || *p == 'e') {
        record->flags |= RD_HAS_EXPONENT;
        int32_t value = 0;
        int32_t used = real_parse_exponent(p + 1, &value);
        if (used < 0)
            return -used;
        exponent += value;
        p += 1 + used;
    }
    if (exponent > std::numeric_limits<int32_t>::max() || exponent < std::numeric_limits<int32_t>::min())
        return RDP_EXPONENT_TOO_LARGE;
    record->exponent = int32_t(exponent);
    p = skip_spaces(p);
    if (*p != '\0')
        return RDP_INVALID;
    if (!record->first)
        record->flags |= record->negative ? RD_MINUS_ZERO : RD_PLUS_ZERO;
    if (digit_seen)
        return RDP_OK;
    return (record->flags & RD_HAS_EXPONENT) ? RDP_NO_MANTISSA : RDP_INVALID;
}

int32_t real_decimal_check(void* encoder_state, const char* text, real_decimal_record* record) {
    VyrGlobal* world = *static_cast<VyrGlobal**>(encoder_state);
    raise_parse_result(world, real_parse_decimal(text, record));
    return 0;
}

size_t real_format_size(const real_decimal_record* record, size_t length) {
    size_t room = real_format_room(length);
    if ((record->flags & RD_POSITIONAL) && record->first) {
        int64_t e = record->exponent;
        room += size_t(e < 0 ? -e : e);
    }
    return room;
}

void real_format_decimal(const real_decimal_record* record, char* out) {
    real_format_decimal_bounded(record, out, SIZE_MAX);
}

void real_format_decimal_bounded(const real_decimal_record* record, char* out, size_t size) {
    TextBuffer w(out, size);
    if (record->negative)
        w.put('-');
    if (!record->first) {
        w.put('0');
        return;
    }
    // The significant digits without marks.
    auto next_digit = [&](const char*& p) -> char {
        while (p <= record->last && is_mark(*p))
            ++p;
        return p <= record->last ? *p++ : '\0';
    };
    const char* p = record->first;
    int64_t e = record->exponent;
    if (record->flags & RD_POSITIONAL) {
        if (e < 0) {
            w.put("0.");
            for (int64_t i = 0; i < -e - 1; ++i)
                w.put('0');
            for (char c = next_digit(p); c; c = next_digit(p))
                w.put(c);
        } else {
            w.put(next_digit(p));
            for (int64_t i = 0; i < e; ++i) {
                char c = next_digit(p);
                w.put(c ? c : '0');
            }
            bool any = false;
            for (char c = next_digit(p); c; c = next_digit(p)) {
                if (!any)
                    w.put('.');
                any = true;
                w.put(c);
            }
        }
    } else if (record->flags & RD_CANONICAL) {
        for (char c = next_digit(p); c; c = next_digit(p))
            w.put(c);
        w.put(".E");
        if (e == 0)
            w.put("+0");
        else
            w.put_int(e);
    } else {
        w.put(next_digit(p));
        w.put('.');
        char c = next_digit(p);
        if (!c)
            w.put('0');
        for (; c; c = next_digit(p))
            w.put(c);
        w.put('E');
        w.put_int(e);
    }
}

void real_decimal_reformat(void* output_state, const char* text,
                           void (*put_text)(void* output_state, const char* text, int32_t flag)) {
    VyrGlobal* world = *static_cast<VyrGlobal**>(output_state);
    real_decimal_record record{};
    real_decimal_check(output_state, text, &record);
    size_t room = real_format_size(&record, std::strlen(text));
    auto* block = static_cast<char*>(world->memoryManager->mm_alloc_tracked(world, room));
    real_format_decimal_bounded(&record, block, room);
    put_text(output_state, block, 0);
    world->memoryManager->mm_free_tracked(world, block, 1);
}

int real_decimal_to_double(VyrGlobal* world, double* value, size_t length, const char* text, real_error* errors,
                           int32_t expected_form, int32_t* form) {
    int count = 0;
    bool pending = false;
    for (int i = 0; i < REAL_ERROR_SLOTS; ++i)
        errors[i] = real_error{0, 0};
    const char* p = text;
    const char* end = text + length;
    while (p < end && *p == ' ')
        ++p;
    if (p == end) {
        if (form)
            *form = 0;
        return 0;
    }
    if (real_tracing(world))
        real_trace_text_n(world, p, size_t(end - p), true);
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    bool digits = false;
    while (p < end && *p == '0') {
        digits = true;
        ++p;
    }
    // The significant part: integer digits, then an optional mark and fraction digits.
    const char* integer = p;
    while (p < end && is_digit(*p))
        ++p;
    const char* integer_end = p;
    const char* fraction = nullptr;
    const char* fraction_end = nullptr;
    if (p < end && is_mark(*p)) {
        digits = true;                  // a mark counts as giving digits
        fraction = ++p;
        while (p < end && is_digit(*p))
            ++p;
        fraction_end = p;
    }
    if (integer_end > integer)
        digits = true;
    bool exponent_part = false;
    int64_t exponent = 0;
    if (p < end) {
        if (*p == 'E' || *p == 'e') {
            exponent_part = true;
            ++p;
            bool exponent_negative = false;
            if (p < end && (*p == '+' || *p == '-')) {
                exponent_negative = *p == '-';
                ++p;
            }
            const char* exponent_digits = p;
            while (p < end && is_digit(*p)) {
                if (exponent < 1000000000)
                    exponent = exponent * 10 + (*p - '0');
                ++p;
            }
            if (exponent_negative)
                exponent = -exponent;
            if (p == exponent_digits) {
                errors[0] = real_error{MSG_EXPECTED_EXPONENT_DIGITS, 0};
                count = 1;
            } else if (p < end) {
                errors[0] = real_error{MSG_MISENCODED, 0};
                pending = count == 0;
            }
        } else {
            errors[0] = real_error{MSG_MISENCODED, 0};
            pending = true;
        }
    }

    if (value) {
        // The significant digits D and their power of ten X, value D x 10^X: at most 20 digits
        // are used, the digits left out only scale the value.
        char used[24];
        size_t n = 0;
        int64_t scale = exponent;
        bool nonzero = false;
        for (const char* q = integer; q < integer_end; ++q) {
            nonzero = nonzero || *q != '0';
            if (n < 20)
                used[n++] = *q;
            else
                ++scale;
        }
        if (fraction) {
            for (const char* q = fraction; q < fraction_end; ++q) {
                if (!nonzero && n == 0 && *q == '0') {
                    --scale;            // a zero before the first significant digit
                    continue;
                }
                nonzero = nonzero || *q != '0';
                if (n < 20) {
                    used[n++] = *q;
                    --scale;
                }
            }
        }
        while (n > 0 && used[n - 1] == '0') {
            --n;
            ++scale;
        }
        double v = 0;
        if (!nonzero || n == 0) {
            record(errors, &count, &pending, digits ? MSG_REAL_ZERO_WITH_CONTENTS : MSG_EXPECTED_MANTISSA_DIGITS, 0);
        } else {
            // Correctly rounded: the digits and the power of ten read back as one number.
            char number[48];
            std::memcpy(number, used, n);
            number[n] = 'e';
            int64_t shown = scale > 99999999 ? 99999999 : (scale < -99999999 ? -99999999 : scale);
            size_t k = n + 1 + c_format_int(number + n + 1, sizeof number - n - 1, shown);
            c_parse_double(number, k, &v);
            if (!real_finite_storable(v, 8)) {
                record(errors, &count, &pending, MSG_REAL_TOO_LARGE, 0);
                v = 0;
            }
        }
        *value = negative ? -v : v;
    }

    int32_t found;
    if (exponent_part)
        found = digits ? 3 : 0;
    else if (fraction)
        found = 2;
    else
        found = digits ? 1 : 0;
    if (pending && count == 0) {
        count = 1;
    } else if (expected_form >= 1 && expected_form <= 3 && found != expected_form) {
        record(errors, &count, &pending, MSG_EXPECTED_EXPONENT_DIGITS + expected_form, found);
    }
    if (form)
        *form = found;
    return count;
}

namespace {

// True when the text after its spaces and one sign of `signs` is a zero without exponent.
bool zero_without_exponent(const char* text, const char* signs) {
    const char* p = skip_spaces(text);
    if (*p && std::strchr(signs, *p))
        ++p;
    bool zero = false;
    while (*p == '0') {
        zero = true;
        ++p;
    }
    if (is_mark(*p)) {
        ++p;
        while (*p == '0') {
            zero = true;
            ++p;
        }
    }
    return zero && *p == '\0';
}

} // namespace

int real_text_is_zero(const char* text) {
    return zero_without_exponent(text, "+") ? 1 : 0;
}

int decimal_text_is_zero(const char* text) {
    return zero_without_exponent(text, "+-") ? 1 : 0;
}

int decimal_text_is_negative(const char* text) {
    return *skip_spaces(text) == '-' ? 1 : 0;
}

int decimal_zero_kind(const char* text) {
    real_decimal_record record{};
    if (!text || real_parse_decimal(text, &record) != RDP_OK || record.first)
        return 0;
    return record.negative ? 2 : 1;
}

int32_t real_text_compare(VyrGlobal*, const char* a, const char* b) {
    if (!a || !b)
        return 4;
    if (a == b || std::strcmp(a, b) == 0)
        return 0;
    real_decimal_record ra{}, rb{};
    int32_t pa = real_parse_decimal(a, &ra);
    int32_t pb = real_parse_decimal(b, &rb);
    // Words rank NOT-A-NUMBER above PLUS-INFINITY above every number above MINUS-INFINITY.
    auto rank = [](int32_t result, const char* text) -> int {
        if (result == RDP_OK)
            return 0;
        switch (result == RDP_INVALID ? word_of(text) : -1) {
        case REAL_NOT_A_NUMBER: return 3;
        case REAL_PLUS_INFINITY: return 2;
        case REAL_MINUS_INFINITY: return -2;
        default: return 9;      // not comparable
        }
    };
    int ka = rank(pa, a), kb = rank(pb, b);
    if (ka == 9 || kb == 9)
        return 4;
    if (ka != 0 || kb != 0)
        return ka == kb ? 0 : (ka < kb ? 2 : 3);
    if (ra.negative != rb.negative)
        return ra.negative ? 2 : 3;
    // Same sign: the magnitude decides, reversed for negative numbers.
    int magnitude;
    if (!ra.first || !rb.first) {
        magnitude = (!ra.first && !rb.first) ? 0 : (!ra.first ? -1 : 1);
    } else if (ra.exponent != rb.exponent) {
        magnitude = ra.exponent < rb.exponent ? -1 : 1;
    } else {
        magnitude = 0;
        const char* x = ra.first;
        const char* y = rb.first;
        for (;;) {
            while (x <= ra.last && is_mark(*x))
                ++x;
            while (y <= rb.last && is_mark(*y))
                ++y;
            bool x_end = x > ra.last, y_end = y > rb.last;
            if (x_end || y_end) {
                magnitude = x_end == y_end ? 0 : (x_end ? -1 : 1);
                break;
            }
            if (*x != *y) {
                magnitude = *x < *y ? -1 : 1;
                break;
            }
            ++x;
            ++y;
        }
    }
    if (ra.negative)
        magnitude = -magnitude;
    return magnitude == 0 ? 0 : (magnitude < 0 ? 2 : 3);
}

bool decimal_to_digits(VyrGlobal* world, const char* text, decimal_digits* out) {
    out->digits = nullptr;
    out->exponent = 0;
    const char* p = skip_spaces(text);
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    while (*p == '0')
        ++p;
    const char* start = p;
    size_t fraction_digits = 0;
    bool in_fraction = false;
    for (; is_digit(*p) || (is_mark(*p) && !in_fraction); ++p) {
        if (is_mark(*p))
            in_fraction = true;
        else if (in_fraction)
            ++fraction_digits;
    }
    const char* stop = p;
    int64_t exponent = 0;
    if (*p == 'E' || *p == 'e') {
        int32_t value = 0;
        if (real_parse_exponent(p + 1, &value) > 0)
            exponent = value;
    }
    auto* digits = static_cast<char*>(heap_allocate(world, size_t(stop - start) + 2));
    if (!digits)
        return false;
    size_t n = 0;
    if (negative)
        digits[n++] = '-';
    size_t sign = n;
    for (const char* q = start; q < stop; ++q)
        if (!is_mark(*q) && (n > sign || *q != '0'))
            digits[n++] = *q;
    exponent -= int64_t(fraction_digits);
    while (n > sign && digits[n - 1] == '0') {
        --n;
        ++exponent;
    }
    digits[n] = '\0';
    out->digits = digits;
    out->exponent = n > sign ? exponent : 0;
    return true;
}

bool decimal_align(VyrGlobal* world, decimal_digits* a, decimal_digits* b) {
    decimal_digits* wider = a->exponent > b->exponent ? a : b;
    decimal_digits* other = wider == a ? b : a;
    int64_t zeros = wider->exponent - other->exponent;
    if (zeros <= 0)
        return true;
    size_t length = std::strlen(wider->digits);
    auto* grown = static_cast<char*>(heap_allocate(world, length + size_t(zeros) + 1));
    if (!grown)
        return false;
    std::memcpy(grown, wider->digits, length);
    heap_free(world, wider->digits);
    std::memset(grown + length, '0', size_t(zeros));
    grown[length + size_t(zeros)] = '\0';
    wider->digits = grown;
    wider->exponent = other->exponent;
    return true;
}

int32_t digits_compare(const char* a, const char* b) {
    if (*a == '-')
        ++a;
    if (*b == '-')
        ++b;
    while (*a == '0')
        ++a;
    while (*b == '0')
        ++b;
    size_t la = std::strlen(a), lb = std::strlen(b);
    if (la != lb)
        return la < lb ? -1 : 1;
    int c = std::strcmp(a, b);
    return c == 0 ? 0 : (c < 0 ? -1 : 1);
}

int32_t decimal_compare_magnitude(VyrGlobal* world, const char* a, const char* b) {
    decimal_digits da{}, db{};
    bool ok = decimal_to_digits(world, a, &da) && decimal_to_digits(world, b, &db);
    int32_t result = 0;
    if (ok) {
        bool negative = da.digits[0] == '-' && db.digits[0] == '-';
        size_t ca = std::strlen(da.digits) - (da.digits[0] == '-');
        size_t cb = std::strlen(db.digits) - (db.digits[0] == '-');
        if (ca == 0 || cb == 0) {
            result = ca == cb ? 0 : (ca == 0 ? -1 : 1);
        } else if (int64_t(ca) + da.exponent != int64_t(cb) + db.exponent) {
            result = int64_t(ca) + da.exponent < int64_t(cb) + db.exponent ? -1 : 1;
        } else {
            ok = decimal_align(world, &da, &db);
            if (ok)
                result = digits_compare(da.digits, db.digits);
        }
        if (negative)
            result = -result;
    }
    size_t wanted = (std::strlen(a) > std::strlen(b) ? std::strlen(a) : std::strlen(b)) + 2;
    free_digits(world, &da);
    free_digits(world, &db);
    if (!ok) {
        int64_t bytes = int64_t(wanted);
        raise_through_and_leave(world, ROW_ALLOCATION_FAILED, &bytes);
    }
    return result;
}

int32_t decimal_compare(VyrGlobal* world, const char* a, const char* b) {
    if (std::strcmp(b, "0") == 0 && !decimal_text_is_zero(a))
        return decimal_text_is_negative(a) ? -1 : 1;
    if (std::strcmp(a, "0") == 0 && !decimal_text_is_zero(b))
        return decimal_text_is_negative(b) ? 1 : -1;
    if (a == b)
        return 0;
    if (std::strcmp(a, REAL_WORD_MINUS_INFINITY) == 0)
        return -1;
    if (std::strcmp(a, REAL_WORD_PLUS_INFINITY) == 0 || std::strcmp(b, REAL_WORD_MINUS_INFINITY) == 0)
        return 1;
    if (std::strcmp(b, REAL_WORD_PLUS_INFINITY) == 0)
        return -1;
    bool na = decimal_text_is_negative(a), nb = decimal_text_is_negative(b);
    if (na != nb)
        return na ? -1 : 1;
    return decimal_compare_magnitude(world, a, b);
}

char* real_decimal_to_send(VyrGlobal* world, const char* text, bool canonical, bool compare_zero, int* zero,
                           int32_t* form) {
    const VyrMemoryManager* mm = world->memoryManager;
    size_t length = std::strlen(text);
    char* sent = nullptr;
    *form = 0;
    try {
        if (canonical) {
            real_decimal_record record{};
            record.flags = RD_CANONICAL;
            real_decimal_check(&world, text, &record);
            size_t room = real_format_size(&record, length);
            sent = static_cast<char*>(mm->mm_alloc_tracked(world, room));
            real_format_decimal_bounded(&record, sent, room);
            *zero = std::strcmp(sent, "0") == 0 ? 1 : (std::strcmp(sent, "-0") == 0 ? 2 : 0);
        } else {
            sent = static_cast<char*>(mm->mm_alloc_tracked(world, length + 1));
            std::memcpy(sent, text, length + 1);
            bool plain_zero = compare_zero ? decimal_compare(world, sent, "0") == 0 : real_text_is_zero(sent) != 0;
            *zero = plain_zero ? 1 : decimal_zero_kind(sent);
        }
        if (*zero == 0) {
            real_error errors[REAL_ERROR_SLOTS];
            int recorded = real_decimal_to_double(world, nullptr, std::strlen(sent), sent, errors, 0, form);
            if (recorded != 0 || *form < 1 || *form > 3) {
                raise_through_and_leave(world, MSG_INVALID_DECIMAL_REAL, nullptr);
            }
        }
    } catch (...) {
        if (sent)
            mm->mm_free_tracked(world, sent, 1);
        throw;
    }
    return sent;
}
