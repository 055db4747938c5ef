// REAL values as text: value notation for the printer, display texts, and the trace texts of
// binary and decimal contents. Every number is written in the "C" locale.
#include "runtime/core/real_text.h"

#include <cmath>
#include <cstring>

#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/number_text.h"
#include "runtime/core/real_values.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world_options.h"

namespace {

const char* text_at(const void* slot) {
    return static_cast<const char*>(load_pointer(slot));
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// True when the character ends a displayed number or word.
bool ends_word(const char* p) {
    return *p == '\0' || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == ',' || *p == '}' ||
           *p == '"' || (p[0] == '-' && p[1] == '-');
}

// The display conversion of a text (see real_display_text). False when the text is not a
// number or word the display knows.
bool display_from_text(VyrGlobal* world, const char* text, char* out, size_t size) {
    TextBuffer w(out, size);
    static const struct {
        const char* hyphen;
        const char* underscore;
        int32_t code;
    } words[] = {
        {"PLUS-INFINITY", REAL_WORD_PLUS_INFINITY, REAL_PLUS_INFINITY},
        {"MINUS-INFINITY", REAL_WORD_MINUS_INFINITY, REAL_MINUS_INFINITY},
        {"NOT-A-NUMBER", REAL_WORD_NOT_A_NUMBER, REAL_NOT_A_NUMBER},
    };
    for (const auto& word : words) {
        size_t n = std::strlen(word.hyphen);
        if (std::strncmp(text, word.hyphen, n) == 0 || std::strncmp(text, word.underscore, n) == 0) {
            if (!ends_word(text + n))
                return false;
            w.put(real_special_name(word.code, false));
            return true;
        }
    }
    if (text[0] == '-' && text[1] == '0' && ends_word(text + 2)) {
        w.put('0');
        return true;
    }
    if (text[0] == '{')
        return false;
    // The number: an optional sign, then digits and at most one each of E, e, +, - and '.'.
    const char* p = text;
    if (*p == '+' || *p == '-')
        ++p;
    const char* body = p;
    bool seen_E = false, seen_e = false, seen_plus = false, seen_minus = false, seen_point = false;
    const char* last_digit = nullptr;
    for (;; ++p) {
        char c = *p;
        bool* seen = c == 'E' ? &seen_E : c == 'e' ? &seen_e : c == '+' ? &seen_plus : c == '-' ? &seen_minus
                   : c == '.' ? &seen_point : nullptr;
        if (is_digit(c)) {
            last_digit = p;
        } else if (seen && !*seen) {
            *seen = true;
        } else {
            break;
        }
    }
    if (!last_digit)
        return false;
    const char* end = last_digit + 1;
    if (!ends_word(end))
        return false;
    if (end - text == 1 && text[0] == '0') {
        w.put('0');
        return true;
    }
    // Mantissa and exponent parts.
    const char* mark = body;
    while (mark < end && *mark != 'E' && *mark != 'e')
        ++mark;
    double exponent = 0;
    size_t exponent_chars = 0;
    if (mark < end) {
        char exponent_text[32];
        exponent_chars = size_t(end - mark - 1);
        if (exponent_chars >= sizeof exponent_text)
            return false;
        std::memcpy(exponent_text, mark + 1, exponent_chars);
        exponent_text[exponent_chars] = '\0';
        exponent = c_atof(exponent_text);
    }
    const char* m_begin = body;
    const char* m_end = mark;
    const char* point = static_cast<const char*>(std::memchr(m_begin, '.', size_t(m_end - m_begin)));
    // Trailing zeros go; those of the integer part raise the exponent. The point stops it.
    while (m_end > m_begin && m_end[-1] == '0') {
        --m_end;
        if (!point || m_end < point)
            exponent += 1;
    }
    while (m_begin < m_end && *m_begin == '0')
        ++m_begin;
    char digits[81];
    size_t n = 0;
    if (text[0] == '-')
        digits[n++] = '-';
    for (const char* q = m_begin; q < m_end; ++q) {
        if (*q == '.')
            continue;
        if (point && q > point)
            exponent -= 1;
        if (n >= 80)
            return false;
        digits[n++] = *q;
    }
    if (n > 79 || n + exponent_chars > 79)
        return false;
    digits[n] = '\0';
    double mantissa = c_atof(digits);
    if (world && (world->behaviourFlags & BF_BRACED_DISPLAY)) {
        w.put("{mantissa ");
        w.put_fixed0(mantissa);
        w.put(", base 10, exponent ");
        w.put_fixed0(exponent);
        w.put('}');
    } else {
        w.put_fixed0(mantissa);
        w.put('E');
        w.put_fixed0(exponent);
    }
    return true;
}

// The display text of a double: "0" for a zero, else its "%.15E" (size 8) or "%.7E" form
// converted as a text.
bool display_from_double(VyrGlobal* world, double v, uint32_t size, char* out) {
    if (v == 0.0) {
        std::strcpy(out, "0");
        return true;
    }
    auto* scratch = static_cast<char*>(vyrGetMemory(world, REAL_DISPLAY_SIZE));
    if (!scratch)
        return false;
    c_format_exponent(scratch, REAL_DISPLAY_SIZE, v, size == 4 ? 7 : 15, true);
    bool ok = display_from_text(world, scratch, out, REAL_DISPLAY_SIZE);
    vyrFreeMemory(world, scratch);
    return ok;
}

} // namespace

void real_print(VyrGlobal* world, const ct_type_entry* type, const void* value) {
    char text[REAL_PRINT_SIZE];
    real_to_text_by_kind(world, text, type, value, false);
    vyrPrint(world, "%s", text);
}

size_t real_to_text_by_kind(VyrGlobal* world, char* out, const ct_type_entry* type, const void* value,
                            bool braces) {
    out[0] = '\0';
    switch (type->kind) {
    case K_REAL: {
        uint32_t size = type->c_size < 5 ? 4 : 8;
        double v = real_read_binary(value, size);
        return real_binary_text(world, out, v, size);
    }
    case K_REAL_DECIMAL:
        return real_decimal_print_text(world, out, static_cast<const char*>(value), braces);
    case K_REAL_MIXED:
        return real_mixed_print_text(world, out, type, value, braces);
    default:
        return 0;
    }
}

size_t real_binary_text(VyrGlobal*, char* out, double v, uint32_t size) {
    TextBuffer w(out, REAL_PRINT_SIZE);
    int32_t code = real_special_kind(&v, 8);
    if (size == 4 && code == REAL_ORDINARY) {
        float f = float(v);
        code = real_special_kind(&f, 4);
    }
    if (code != REAL_ORDINARY) {
        w.put(real_special_name(code, false));
        return w.n;
    }
    unsigned char octets[8];
    uint32_t count = 0;
    int32_t exponent = 0;
    real_split_binary(v, &exponent, &count, octets);
    int64_t mantissa = 0;
    for (uint32_t i = 0; i < count; ++i)
        mantissa = mantissa * 256 + octets[i];
    if (v < 0)
        mantissa = -mantissa;
    w.put("{ mantissa ");
    w.put_int(mantissa);
    w.put(", base 2, exponent ");
    w.put_int(exponent);
    w.put(" }");
    return w.n;
}

size_t real_decimal_print_text(VyrGlobal*, char* out, const char* text, bool braces) {
    TextBuffer w(out, REAL_PRINT_SIZE);
    if (!text) {
        w.put("NULL");
        return w.n;
    }
    int32_t code = real_word_code(text);
    if (code >= 0) {
        w.put(real_special_name(code, false));
        return w.n;
    }
    if (std::strcmp(text, "0") == 0) {
        w.put('0');
        return w.n;
    }
    char number[REAL_DECIMAL_TRACE_SIZE];
    real_fmt_decimal_text(number, text, std::strlen(text), false);
    if (braces)
        w.put("{ ");
    w.put(number);
    if (braces)
        w.put(" }");
    return w.n;
}

size_t real_mixed_print_text(VyrGlobal* world, char* out, const ct_type_entry* type, const void* record,
                             bool braces) {
    out[0] = '\0';
    auto* base = static_cast<const unsigned char*>(record);
    uint64_t selector = get_uint_sized(base, type->aux_word);
    const unsigned char* data = base + type->optional_count;
    if (selector == 1)
        return real_decimal_print_text(world, out, text_at(data), braces);
    if (selector == 0) {
        double v;
        std::memcpy(&v, data, sizeof v);
        return real_binary_text(world, out, v, 8);
    }
    return 0;
}

char* real_display_text(VyrGlobal* world, const ct_type_entry* type, const void* value) {
    if (!world || !type || !value)
        return nullptr;
    auto* out = static_cast<char*>(vyrGetMemory(world, REAL_DISPLAY_SIZE));
    if (!out)
        return nullptr;
    bool ok = false;
    switch (type->kind) {
    case K_REAL: {
        uint32_t size = type->c_size < 5 ? 4 : 8;
        double v = real_read_binary(value, size);
        ok = display_from_double(world, v, size, out);
        break;
    }
    case K_REAL_DECIMAL:
        ok = display_from_text(world, static_cast<const char*>(value), out, REAL_DISPLAY_SIZE);
        break;
    case K_REAL_MIXED: {
        auto* base = static_cast<const unsigned char*>(value);
        uint64_t selector = get_uint_sized(base, type->aux_word);
        const unsigned char* data = base + type->optional_count;
        if (selector == 0) {
            double v;
            std::memcpy(&v, data, sizeof v);
            ok = display_from_double(world, v, 8, out);
        } else if (selector == 1) {
            const char* text = text_at(data);
            ok = text && display_from_text(world, text, out, REAL_DISPLAY_SIZE);
        }
        break;
    }
    default:
        break;
    }
    if (!ok) {
        vyrFreeMemory(world, out);
        return nullptr;
    }
    return out;
}

void real_fmt_binary_text(VyrGlobal* world, bool negative, const unsigned char* octets, uint32_t count,
                          int64_t exponent) {
    if (!real_tracing(world))
        return;
    // Room for the digits and 15 characters more; an area that cannot grow leaves the digits
    // its capacity less 15.
    size_t needed = size_t(count) * 5 / 2 + 1;
    bool cannot_grow = trace_text_room(world, uint64_t(needed) + 15);
    size_t capacity = world->inner->traceRecords.traceTextCapacity;
    size_t limit = !cannot_grow ? needed : (capacity > 15 ? capacity - 15 : 0);
    // The digits in a scratch copy of the octets divided by ten again and again.
    char small_digits[48];
    unsigned char small_octets[16];
    char* digits = small_digits;
    unsigned char* work = small_octets;
    bool heap = count > sizeof small_octets;
    if (heap) {
        work = static_cast<unsigned char*>(world->blockAllocate ? world->blockAllocate(world, count) : nullptr);
        digits = static_cast<char*>(world->blockAllocate && work ? world->blockAllocate(world, needed + 2) : nullptr);
    }
    size_t n = 0;
    bool available = work && digits;
    if (available && count > 0) {
        std::memcpy(work, octets, count);
        uint32_t start = 0;
        while (start < count) {
            unsigned remainder = 0;
            for (uint32_t i = start; i < count; ++i) {
                unsigned current = remainder * 256 + work[i];
                work[i] = static_cast<unsigned char>(current / 10);
                remainder = current % 10;
            }
            digits[n++] = char('0' + remainder);
            while (start < count && work[start] == 0)
                ++start;
        }
        for (size_t i = 0; i < n / 2; ++i)
            std::swap(digits[i], digits[n - 1 - i]);
    }
    // Write the trace text directly: sign, the leading digits that fit, the power of two.
    char* out = world->inner->traceRecords.traceText;
    TextBuffer t(out, capacity);
    if (negative)
        t.put('-');
    if (count == 0)
        t.put('0');
    else if (available)
        t.put(digits, n < limit ? n : limit);
    t.put(" * 2^");
    t.put_int(exponent);
    if (heap) {
        if (work && world->blockFree)
            world->blockFree(world, work);
        if (digits && world->blockFree)
            world->blockFree(world, digits);
    }
}

void real_fmt_decimal_text(char* out, const char* text, size_t length, bool power) {
    const size_t room = REAL_DECIMAL_TRACE_SIZE - 1;
    TextBuffer w(out, REAL_DECIMAL_TRACE_SIZE);
    const char* p = text;
    const char* end = text + length;
    while (p < end && *p == ' ')
        ++p;
    if (power && p < end && !(is_digit(*p) || *p == '-' || *p == '+')) {
        size_t n = size_t(end - p);
        if (n >= REAL_DECIMAL_TRACE_SIZE) {
            w.put(p, 76);
            w.put("...");
        } else {
            w.put(p, n);
        }
        return;
    }
    // The mantissa: integer digits without leading zeros, then fraction digits without the mark
    // and without trailing zeros.
    char mantissa[REAL_DECIMAL_TRACE_SIZE * 2];
    size_t m = 0;
    size_t full = 0;
    auto add = [&](char c) {
        if (m < sizeof mantissa)
            mantissa[m++] = c;
        ++full;
    };
    if (p < end && (*p == '-' || *p == '+')) {
        if (*p == '-')
            add('-');
        ++p;
    }
    while (p < end && *p == '0' && p + 1 < end && is_digit(p[1]))
        ++p;
    const char* integer = p;
    while (p < end && is_digit(*p))
        ++p;
    if (p == integer)
        add('0');
    for (const char* q = integer; q < p; ++q)
        add(*q);
    int64_t fraction_digits = 0;
    if (p < end && (*p == '.' || *p == ',')) {
        ++p;
        const char* fraction = p;
        while (p < end && is_digit(*p))
            ++p;
        const char* fraction_end = p;
        while (fraction_end > fraction && fraction_end[-1] == '0')
            --fraction_end;
        for (const char* q = fraction; q < fraction_end; ++q)
            add(*q);
        fraction_digits = fraction_end - fraction;
    }
    // The exponent: at most 7 characters after the mark, else its first 4 and a cut mark.
    int64_t exponent = 0;
    bool exponent_cut = false;
    if (p < end && (*p == 'E' || *p == 'e')) {
        ++p;
        size_t available = size_t(end - p);
        if (available > 7) {
            exponent = c_atoi(p, 4);
            exponent_cut = true;
        } else {
            exponent = c_atoi(p, available);
        }
    }
    if (!exponent_cut)
        exponent -= fraction_digits;
    char tail[40];
    TextBuffer e(tail, sizeof tail);
    e.put(power ? "*10^" : "E");
    e.put_int(exponent);
    if (exponent_cut)
        e.put("...");
    if (full + e.n <= room) {
        w.put(mantissa, m);
    } else {
        size_t keep = room > e.n + 6 ? room - e.n - 6 : 0;
        w.put(mantissa, keep < m ? keep : m);
        w.put("...");
    }
    w.put(tail);
}

void real_link_bound_check(VyrGlobal* world) {
    if (world && world->inner)
        world->inner->realBoundCheck = reinterpret_cast<void*>(&real_bound_check);
}

void real_format_double(char* out, const double* value) {
    c_format_fixed(out, REAL_FORMAT_DOUBLE_SIZE, *value, 6);
}

uint32_t vyrGetTraceBlockSize(VyrGlobal* world) {
    return world && world->inner ? world->inner->traceBlockSize : 0;
}

int32_t vyrGetCompressionHooks(VyrGlobal* world, void** first, void** second) {
    if (!world)
        return 6;
    if (first)
        *first = world->inner ? world->inner->compressionHooks[0] : nullptr;
    if (second)
        *second = world->inner ? world->inner->compressionHooks[1] : nullptr;
    return 0;
}
