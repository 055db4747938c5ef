// REAL under PER: the length determinant and X.690 canonical contents octets of the three
// REAL representations, written and read through the PER codec's octet operations.
#include "runtime/codecs/per/real_per.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/codecs/common/codec_octets.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/number_text.h"
#include "runtime/core/real_decimal.h"
#include "runtime/core/real_text.h"
#include "runtime/core/real_values.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"

namespace {

unsigned char* position(VyrGlobal* world) {
    auto* base = static_cast<unsigned char*>(world->perValue.base);
    return base ? base + world->perValue.offset : nullptr;
}


// Sets the trace fields of the PER line: the encoding's length in bits and a value text.
void trace_bits(VyrGlobal* world, uint32_t bits) {
    if (!real_tracing(world))
        return;
    world->trace.encodedBits = bits;
    world->trace.valueTextPresent = 1;
}

// Writes a length determinant and the contents octets `head` then `tail`.
void put_contents(VyrGlobal* world, const unsigned char* head, uint32_t head_count, const unsigned char* tail,
                  uint32_t tail_count) {
    per_enc_length(world, head_count + tail_count);
    if (head_count)
        per_put_octets(world, head, head_count);
    if (tail_count)
        per_put_octets(world, tail, tail_count);
}

[[noreturn]] void raise_fatal(VyrGlobal* world, int32_t row, const void* argument = nullptr) {
    raise_through_and_leave(world, row, argument);
}

// The decoded special value `code` for a kind-59 or kind-60 field: its stored word.
char* word_text(VyrGlobal* world, int32_t code) {
    const char* word = real_special_name(code, true);
    return real_alloc_text(world, word, std::strlen(word));
}

} // namespace

void per_real_encode(VyrGlobal* world, const ct_type_entry* type) {
    switch (type->kind) {
    case K_REAL: per_real_enc_binary(world, type); break;
    case K_REAL_DECIMAL: per_real_enc_decimal(world, type); break;
    case K_REAL_MIXED: per_real_enc_mixed(world, type); break;
    default: break;
    }
}

void per_real_enc_binary(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* field = position(world);
    if (!field)
        raise_fatal(world, MSG_NULL_IN_INPUT);
    unsigned char contents[16];
    uint32_t length = real_binary_encoding(world, field, real_binary_width(type), contents);
    put_contents(world, contents, length, nullptr, 0);
    trace_bits(world, 8 * length);
}

void per_real_enc_decimal(VyrGlobal* world, const ct_type_entry*) {
    auto* text = reinterpret_cast<const char*>(position(world));
    if (!text)
        raise_fatal(world, MSG_INVALID_DECIMAL_REAL);
    unsigned char octet;
    int32_t word = real_word_code(text);
    if (word >= REAL_PLUS_INFINITY) {
        octet = static_cast<unsigned char>(word);
        put_contents(world, &octet, 1, nullptr, 0);
        trace_bits(world, 8);
        real_trace_text(world, real_special_name(word, false), true);
        return;
    }
    int zero = 0;
    int32_t form = 0;
    bool keep = (world->behaviourFlags & BF_KEEP_DECIMAL_TEXT) != 0;
    char* sent = real_decimal_to_send(world, text, !keep, false, &zero, &form);
    try {
        if (zero == 1) {
            put_contents(world, nullptr, 0, nullptr, 0);
            trace_bits(world, 0);
            real_trace_text(world, "0", false);
        } else if (zero == 2) {
            octet = REAL_MINUS_ZERO;
            put_contents(world, &octet, 1, nullptr, 0);
            trace_bits(world, 8);
            real_trace_text(world, "-0", true);
        } else {
            uint32_t count = uint32_t(std::strlen(sent));
            octet = static_cast<unsigned char>(form);
            put_contents(world, &octet, 1, reinterpret_cast<const unsigned char*>(sent), count);
            trace_bits(world, 8 * (count + 1));
        }
    } catch (...) {
        world->memoryManager->mm_free_tracked(world, sent, 1);
        throw;
    }
    world->memoryManager->mm_free_tracked(world, sent, 1);
}

void per_real_enc_mixed(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* record = position(world);
    if (!record)
        raise_fatal(world, MSG_NULL_IN_INPUT);
    uint64_t selector = get_uint_sized(record, type->aux_word);
    if (selector > 1) {
        int64_t number = int64_t(selector);
        raise_fatal(world, MSG_INVALID_MIXED_REAL, &number);
    }
    void* base = world->perValue.base;
    uint32_t offset = world->perValue.offset;
    try {
        if (selector == 0) {
            ct_type_entry binary = *type;
            binary.kind = K_REAL;
            binary.c_size = 8;
            binary.aux_word = 8;
            world->perValue.offset = offset + type->optional_count;
            per_real_enc_binary(world, &binary);
        } else {
            void* text = load_pointer(record + type->optional_count);
            world->perValue.base = text ? world->memoryManager->mm_map_address(world, 0, text, 0) : nullptr;
            world->perValue.offset = 0;
            per_real_enc_decimal(world, type);
        }
    } catch (...) {
        world->perValue.base = base;
        world->perValue.offset = offset;
        throw;
    }
    world->perValue.base = base;
    world->perValue.offset = offset;
}

void per_real_decode(VyrGlobal* world, const ct_type_entry* type) {
    switch (type->kind) {
    case K_REAL: per_real_dec_binary(world, type); break;
    case K_REAL_DECIMAL: per_real_dec_decimal(world, type); break;
    case K_REAL_MIXED: per_real_dec_mixed(world, type); break;
    default: break;
    }
}

namespace {

// The decoded contents of one PER REAL: the length and the first octet read, the rest read
// by the caller's kind.
struct PerContents {
    uint32_t length;
    uint32_t first;
};

// Reads the length and, for a length of 1, classifies the lone octet (64-67 or raises 106).
PerContents read_head(VyrGlobal* world) {
    PerContents c{per_dec_length(world), 0};
    trace_bits(world, 8 * c.length);
    if (c.length == 0) {
        real_trace_text(world, "0", false);
        return c;
    }
    c.first = uint32_t(per_dec_octet(world)) & 0xFF;
    if (c.length == 1) {
        if (c.first < REAL_PLUS_INFINITY || c.first > REAL_MINUS_ZERO)
            raise_fatal(world, MSG_MISENCODED);
        real_trace_text(world, real_special_name(int32_t(c.first), false), true);
        return c;
    }
    if (c.first & 0x80)
        return c;
    if (c.first >= 0x01 && c.first <= 0x03)
        return c;
    int32_t row = (c.first == 0x40 || c.first == 0x41) ? int32_t(MSG_MISENCODED) : int32_t(MSG_RESERVED_REAL_ENCODING);
    raise_fatal(world, row);
}

// The double of binary or decimal contents of two or more octets.
double read_number(VyrGlobal* world, const PerContents& c) {
    if (c.first & 0x80)
        return per_real_binary_to_double(world, c.first, c.length - 1);
    double v = 0;
    per_real_read_decimal(world, int32_t(c.first), c.length - 1, &v, nullptr);
    return v;
}

} // namespace

void per_real_dec_binary(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* field = position(world);
    if (!field)
        raise_fatal(world, MSG_NULL_IN_INPUT);
    uint32_t size = real_binary_width(type);
    PerContents c = read_head(world);
    if (c.length == 0)
        per_real_store_local(world, field, size, 0.0);
    else if (c.length == 1)
        real_set_special(field, size, int32_t(c.first));
    else
        per_real_store_local(world, field, size, read_number(world, c));
}

void per_real_dec_decimal(VyrGlobal* world, const ct_type_entry*) {
    unsigned char* slot = position(world);
    if (!slot)
        raise_fatal(world, MSG_NULL_IN_INPUT);
    PerContents c = read_head(world);
    char* text;
    if (c.length == 0) {
        text = real_alloc_text(world, "0", 1);
    } else if (c.length == 1) {
        text = word_text(world, int32_t(c.first));
    } else if (c.first & 0x80) {
        double v = per_real_binary_to_double(world, c.first, c.length - 1);
        text = static_cast<char*>(world->memoryManager->mm_alloc_value(world, 24, 0));
        c_format_general(text, 24, v, 6);
    } else {
        text = static_cast<char*>(world->memoryManager->mm_alloc_value(world, c.length, 0));
        store_pointer(slot, text);
        per_real_read_decimal(world, int32_t(c.first), c.length - 1, nullptr, text);
    }
    store_pointer(slot, text);
}

void per_real_dec_mixed(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* record = position(world);
    if (!record)
        raise_fatal(world, MSG_NULL_IN_INPUT);
    unsigned char* data = record + type->optional_count;
    PerContents c = read_head(world);
    bool text_form = c.length == 1 || (c.length >= 2 && !(c.first & 0x80));
    if (text_form) {
        char* text;
        if (c.length == 1) {
            text = word_text(world, int32_t(c.first));
        } else {
            text = static_cast<char*>(world->memoryManager->mm_alloc_value(world, c.length, 0));
            per_real_read_decimal(world, int32_t(c.first), c.length - 1, nullptr, text);
        }
        store_uint_sized(world, record, type->aux_word, 1, MSG_INVALID_MIXED_REAL);
        store_pointer(data, text);
        return;
    }
    double v = c.length == 0 ? 0.0 : per_real_binary_to_double(world, c.first, c.length - 1);
    store_uint_sized(world, record, type->aux_word, 0, MSG_INVALID_MIXED_REAL);
    std::memcpy(data, &v, sizeof v);
}

double per_real_binary_to_double(VyrGlobal* world, uint32_t first, uint32_t count) {
    if (first & 0x3C)
        raise_fatal(world, MSG_MISENCODED);
    uint32_t at = 0;
    uint32_t exponent_length = (first & 0x03) + 1;
    if ((first & 0x03) == 3) {
        if (count == 0)
            raise_fatal(world, MSG_MISENCODED);
        exponent_length = uint32_t(per_dec_octet(world)) & 0xFF;
        at = 1;
        if (exponent_length == 0)
            raise_fatal(world, MSG_MISENCODED);
        if (exponent_length > 4) {
            int64_t zero = 0;
            raise_fatal(world, MSG_EXPONENT_TOO_LONG, &zero);
        }
    }
    uint32_t remaining = count - at;
    if (exponent_length >= remaining)
        raise_fatal(world, MSG_MISENCODED);
    unsigned char e[4];
    per_dec_octets(world, e, exponent_length);
    uint32_t mantissa_count = remaining - exponent_length;
    const VyrMemoryManager* mm = world->memoryManager;
    auto* mantissa = static_cast<unsigned char*>(mm->mm_alloc_tracked(world, mantissa_count));
    double v;
    try {
        per_dec_octets(world, mantissa, mantissa_count);
        v = per_real_binary_value(world, first, e, exponent_length, mantissa, mantissa_count);
    } catch (...) {
        mm->mm_free_tracked(world, mantissa, 1);
        throw;
    }
    mm->mm_free_tracked(world, mantissa, 1);
    return v;
}

double per_real_binary_value(VyrGlobal* world, uint32_t first, const unsigned char* e, uint32_t exponent_length,
                             const unsigned char* mantissa, uint32_t mantissa_count) {
    if (exponent_length >= 2 && !(world->internalFlags & IF_RELAXED) &&
        ((e[0] == 0x00 && e[1] < 0x80) || (e[0] == 0xFF && e[1] >= 0x80)))
        raise_fatal(world, MSG_EXPONENT_NEEDLESSLY_LONG);
    int64_t exponent = (e[0] & 0x80) ? -1 : 0;
    for (uint32_t i = 0; i < exponent_length; ++i)
        exponent = int64_t(uint64_t(exponent) << 8) | e[i];
    if (!(world->internalFlags & IF_RELAXED) && (mantissa[0] == 0 || !(mantissa[mantissa_count - 1] & 1)))
        raise_fatal(world, MSG_MISENCODED);
    if (exponent > 1024)
        raise_fatal(world, MSG_REAL_TOO_LARGE);
    double v = real_mantissa_value(mantissa, mantissa_count, exponent);
    if (first & 0x40)
        v = -v;
    if (real_tracing(world))
        real_fmt_binary_text(world, (first & 0x40) != 0, mantissa, mantissa_count, exponent);
    if (v == 0)
        raise_fatal(world, MSG_REAL_ZERO_WITH_CONTENTS);
    // A number beyond the largest double would read as an infinity.
    if (!real_finite_storable(v, 8))
        raise_fatal(world, MSG_REAL_TOO_LARGE);
    return v;
}

bool per_real_decimal_scan::feed(char c) {
    bool again = true;
    while (again) {
        again = false;
        bool digit = c >= '0' && c <= '9';
        switch (state) {
        case START:
            if (c == ' ')
                break;
            state = INTEGER;
            if (c == '-' || c == '+') {
                negative = c == '-';
                break;
            }
            again = true;
            break;
        case INTEGER:
        case FRACTION:
            if (digit) {
                digits = true;
                if (!nonzero && c == '0') {
                    if (state == FRACTION)
                        --scale;
                } else {
                    nonzero = true;
                    if (n < 20) {
                        used[n++] = c;
                        if (state == FRACTION)
                            --scale;
                    } else if (state == INTEGER) {
                        ++scale;
                    }
                }
            } else if (state == INTEGER && (c == '.' || c == ',')) {
                mark = true;
                state = FRACTION;
            } else if (c == 'E' || c == 'e') {
                exponent_mark = true;
                state = EXPONENT_SIGN;
            } else {
                invalid = true;
            }
            break;
        case EXPONENT_SIGN:
            state = EXPONENT;
            if (c == '-' || c == '+') {
                exponent_negative = c == '-';
                break;
            }
            again = true;
            break;
        case EXPONENT:
            if (digit) {
                exponent_digits = true;
                if (exponent < 1000000000)
                    exponent = exponent * 10 + (c - '0');
            } else {
                invalid = true;
            }
            break;
        }
    }
    return !invalid;
}

void per_real_decimal_scan::finish(VyrGlobal* world, int32_t expected_form, double* value) {
    if (invalid)
        raise_fatal(world, MSG_MISENCODED);
    if (!digits)
        raise_fatal(world, MSG_EXPECTED_MANTISSA_DIGITS);
    if (exponent_mark && !exponent_digits)
        raise_fatal(world, MSG_EXPECTED_EXPONENT_DIGITS);
    if ((expected_form == 1 && (mark || exponent_mark)) || (expected_form == 2 && (!mark || exponent_mark)) ||
        (expected_form == 3 && !exponent_mark))
        raise_fatal(world, MSG_EXPECTED_EXPONENT_DIGITS + expected_form);
    double v = 0;
    if (value && nonzero) {
        while (n > 0 && used[n - 1] == '0') {
            --n;
            ++scale;
        }
        char number[48];
        std::memcpy(number, used, n);
        number[n] = 'e';
        int64_t power = scale + (exponent_negative ? -exponent : exponent);
        if (power > 99999999)
            power = 99999999;
        if (power < -99999999)
            power = -99999999;
        size_t k = n + 1 + c_format_int(number + n + 1, sizeof number - n - 1, power);
        c_parse_double(number, k, &v);
        if (!real_finite_storable(v, 8))
            raise_fatal(world, MSG_REAL_TOO_LARGE);
    }
    if (value ? v == 0 : !nonzero)
        raise_fatal(world, MSG_REAL_ZERO_WITH_CONTENTS);
    if (value)
        *value = negative ? -v : v;
}

void per_real_read_decimal(VyrGlobal* world, int32_t expected_form, uint32_t count, double* value, char* text) {
    per_real_decimal_scan scan;
    const VyrMemoryManager* mm = world->memoryManager;
    char* scratch = nullptr;
    if (!text && real_tracing(world))
        text = scratch = static_cast<char*>(mm->mm_alloc_tracked(world, count + 1));
    uint32_t read = 0;
    try {
        bool valid = true;
        while (read < count && valid) {
            char c = static_cast<char>(per_dec_octet(world));
            if (text)
                text[read] = c;
            ++read;
            valid = scan.feed(c);
        }
        if (text) {
            text[read] = '\0';
            if (real_tracing(world)) {
                char trace[REAL_DECIMAL_TRACE_SIZE];
                real_fmt_decimal_text(trace, text, read, true);
                real_trace_text(world, trace, true);
            }
        }
        scan.finish(world, expected_form, value);
    } catch (...) {
        if (scratch)
            mm->mm_free_tracked(world, scratch, 1);
        throw;
    }
    if (scratch)
        mm->mm_free_tracked(world, scratch, 1);
}

void per_real_store_local(VyrGlobal* world, void* field, uint32_t size, double v) {
    if (size == 4) {
        if (!real_finite_storable(v, 4)) {
            world->internalFlags &= ~(IF_TRACING | IF_PRINT_DIAGNOSTICS);
            raise_fatal(world, MSG_REAL_TOO_LARGE);
        }
        float f = static_cast<float>(v);
        std::memcpy(field, &f, sizeof f);
    } else if (size == 8) {
        std::memcpy(field, &v, sizeof v);
    }
}
