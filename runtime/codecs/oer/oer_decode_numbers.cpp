// The OER decoders of numbers, BOOLEAN and NULL: INTEGER held natively (length-prefixed, or in
// the fixed octet count of its range) and as big-endian octets, ENUMERATED, REAL as a C double
// or float, as decimal text and as the mixed record. Under canonical OER a number that is not
// in its shortest form, a BOOLEAN octet other than 00 and FF and a REAL form that the value's
// representation does not take are refused.
#include <cmath>
#include <cstring>

#include "runtime/codecs/common/number_octets.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/oer/oer_forms.h"
#include "runtime/codecs/oer/oer_proof.h"
#include "runtime/core/huge_integer.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/number_text.h"
#include "runtime/core/real_text.h"
#include "runtime/core/real_values.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_layout.h"

namespace {

uint32_t fixed_octets(const ct_type_entry* type) {
    return type->count >> 16;
}

// A REAL decoded from any of its forms: a double, or a decimal or special text.
struct decoded_real {
    bool is_text;
    double value;
    const char* text;               // a stored word, or the text in `block`
    void* block;                    // the working block that holds a received text, or null
};

// Reads an IEEE 754 binary32 (form 4) or binary64 value, most significant octet first.
double get_ieee_real(decode_frame* frame, uint32_t form) {
    if (form == 4) {
        uint32_t bits = uint32_t(oer_get_unsigned(frame, 4));
        float single;
        std::memcpy(&single, &bits, sizeof single);
        return single;
    }
    uint64_t bits = oer_get_unsigned(frame, 8);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Under trace: the text of a binary value read in an IEEE form.
void trace_binary(VyrGlobal* world, double v) {
    if (!oer_tracing(world))
        return;
    int32_t code = real_special_kind(&v, 8);
    if (code != REAL_ORDINARY && code != REAL_ZERO) {
        oer_trace_text(world, real_special_name(code, false));
        return;
    }
    char text[40];
    c_format_general(text, sizeof text, v, 6);
    oer_trace_text(world, text);
}

// The binary form after its first contents octet `first` and `count` more contents octets.
double read_binary(decode_frame* frame, unsigned char first, uint32_t count) {
    VyrGlobal* world = frame->world;
    const VyrMemoryManager* mm = world->memoryManager;
    void* block = oer_get_octets_temp(frame, count, 1);
    auto* contents = static_cast<const unsigned char*>(mm->mm_block_address(world, block));
    oer_real_binary parts{};
    int32_t row = oer_read_real_binary(first, contents, count, (world->decodingFlags & VYR_RELAXED) != 0, &parts);
    if (row == OER_MSG_EXPONENT_TOO_LONG)
        oer_raise_number(world, row, parts.exponent_octets);
    if (row != 0 && row != OER_MSG_REAL_ZERO_WITH_CONTENTS)
        oer_raise(world, row);
    if (oer_tracing(world))
        real_fmt_binary_text(world, parts.negative, parts.mantissa, parts.mantissa_count, parts.exponent);
    if (row != 0)
        oer_raise(world, row);
    mm->mm_free_tracked(world, block, 1);
    return parts.value;
}

// The special values (first octet 0x40-0x43, nothing after it) and the decimal forms (0x03 and
// at least two characters) of a REAL whose value is kept as text. The characters are kept as
// received, after the check of their syntax.
decoded_real read_decimal_text(decode_frame* frame, unsigned char first, uint32_t count) {
    VyrGlobal* world = frame->world;
    decoded_real r{true, 0, nullptr, nullptr};
    if (first & 0x40) {
        if (count != 0 || first > 0x43)
            oer_raise(world, OER_MSG_RESERVED_REAL);
        r.text = first == 0x43 ? "-0" : real_special_name(first, true);
        oer_trace_length(world, 1);
        oer_trace_text(world, first == 0x43 ? "-0" : real_special_name(first, false));
        return r;
    }
    if (count <= 1)
        oer_raise(world, OER_MSG_MISENCODED);
    if (first != 3)
        oer_raise(world, OER_MSG_RESERVED_REAL);
    r.block = oer_get_octets_temp(frame, count, 1);
    r.text = static_cast<const char*>(world->memoryManager->mm_block_address(world, r.block));
    if (std::memchr(r.text, 0, count))
        oer_raise(world, OER_MSG_MISENCODED);
    if (oer_tracing(world)) {
        oer_trace_length(world, count);
        trace_fmt_string(world, reinterpret_cast<const unsigned char*>(r.text), count);
    }
    double ignored = 0;
    if (int32_t row = oer_decimal_real_value(r.text, &ignored)) {
        if (row == OER_MSG_EXPONENT_TOO_LONG)
            oer_raise_number(world, row, 0);
        oer_raise(world, row);
    }
    return r;
}

// A number received for a binary field of `width` octets. The infinities are PLUS-INFINITY
// and MINUS-INFINITY and NaN is NOT-A-NUMBER; a finite number that the field cannot hold as a
// finite number (a double beyond the largest float) is refused (row 128).
double finite_checked(VyrGlobal* world, double v, uint32_t width) {
    if (std::isfinite(v) && !real_finite_storable(v, width == 4 ? 4 : 8))
        oer_raise(world, OER_MSG_REAL_TOO_LARGE);
    return v;
}

// A REAL in the X.690 form behind a length determinant, or in the IEEE form `form`; a value
// kept as text (`as_text`) takes its decimal and special forms as text, a binary one their
// value. `canonical_binary` refuses the decimal form under canonical OER, `canonical_text`
// the binary form.
decoded_real read_real(decode_frame* frame, uint32_t form, uint32_t width, bool as_text, bool canonical_binary,
                       bool canonical_text) {
    VyrGlobal* world = frame->world;
    bool canonical = oer_canonical(world);
    if (form == 4 || form == 8) {
        double v = get_ieee_real(frame, form);
        oer_trace_length(world, form);
        trace_binary(world, v);
        return decoded_real{false, finite_checked(world, v, width), nullptr, nullptr};
    }
    uint32_t length = oer_get_length(frame);
    if (length == 0) {
        oer_trace_length(world, 1);
        oer_trace_text(world, "0");
        return decoded_real{false, 0.0, nullptr, nullptr};
    }
    oer_trace_length(world, length);
    unsigned char first = oer_get_byte(frame);
    if (first & 0x80) {
        if (canonical && canonical_text)
            oer_raise(world, OER_MSG_MISENCODED);
        return decoded_real{false, finite_checked(world, read_binary(frame, first, length - 1), width), nullptr,
                            nullptr};
    }
    if (as_text)
        return read_decimal_text(frame, first, length - 1);
    if (first & 0x40) {
        if (length != 1 || first > 0x43)
            oer_raise(world, OER_MSG_RESERVED_REAL);
        oer_trace_length(world, 1);
        oer_trace_text(world, first == 0x43 ? "-0" : real_special_name(first, false));
        double v = 0;
        real_set_special(&v, 8, first);
        return decoded_real{false, v, nullptr, nullptr};
    }
    if (canonical && canonical_binary)
        oer_raise(world, OER_MSG_MISENCODED);
    decoded_real text = read_decimal_text(frame, first, length - 1);
    double v = 0;
    oer_decimal_real_value(text.text, &v);
    world->memoryManager->mm_free_tracked(world, text.block, 1);
    return decoded_real{false, finite_checked(world, v, width), nullptr, nullptr};
}

// The text of a binary value kept as decimal text: a stored word for the special values,
// else the shortest text that reads back to the same double.
void binary_text(double v, char* out, size_t size) {
    int32_t code = real_special_kind(&v, 8);
    if (code == REAL_ZERO)
        code = REAL_ORDINARY;
    if (code == REAL_MINUS_ZERO) {
        std::strcpy(out, "-0");
        return;
    }
    if (code != REAL_ORDINARY) {
        std::strcpy(out, real_special_name(code, true));
        return;
    }
    for (int precision = 6; precision <= 17; ++precision) {
        c_format_general(out, size, v, precision);
        double back = 0;
        c_parse_double(out, std::strlen(out), &back);
        if (back == v)
            return;
    }
}

// Stores a double into the binary field of `width` octets (a float for 4).
void store_binary(unsigned char* at, uint32_t width, double v) {
    if (width == 4) {
        float single = float(v);
        std::memcpy(at, &single, sizeof single);
    } else {
        std::memcpy(at, &v, sizeof v);
    }
}

} // namespace

void oer_dec_boolean(decode_frame* frame) {
    VyrGlobal* world = frame->world;
    uint8_t octet = oer_get_byte(frame);
    unsigned char* at = oer_fixed_storage(frame);
    if (oer_canonical(world) && octet != 0x00 && octet != 0xFF)
        oer_raise(world, OER_MSG_MISENCODED);
    *at = octet != 0 ? 1 : 0;
    oer_trace_length(world, 1);
    oer_trace_text(world, octet ? "TRUE" : "FALSE");
}

void oer_dec_null(decode_frame* frame) {
    // Inside an open type decoded from its value, NULL is the one octet 00 that the encoder
    // writes there.
    if (static_cast<oer_input*>(frame->input)->openDepth > 0 && oer_get_byte(frame) != 0)
        oer_raise(frame->world, OER_MSG_MISENCODED);
    unsigned char* at = oer_fixed_storage(frame);
    *at = 0;
    oer_trace_length(frame->world, 0);
    oer_trace_text(frame->world, "NULL");
}

void oer_dec_integer(decode_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    bool is_unsigned = type->kind == K_INTEGER_UNSIGNED;
    uint32_t n = fixed_octets(type);
    bool prefixed = n == 0;
    if (prefixed) {
        n = oer_get_length(frame);
        if (n == 0)
            oer_raise(world, OER_MSG_MISENCODED);
    }
    if (n > type->aux_word)
        oer_raise(world, OER_MSG_MISENCODED);
    uint64_t bits = is_unsigned ? oer_get_unsigned(frame, n) : uint64_t(oer_get_signed(frame, n));
    if (prefixed && oer_canonical(world) &&
        n != (is_unsigned ? unsigned_octets(bits) : signed_octets(int64_t(bits))))
        oer_raise(world, OER_MSG_NEEDLESSLY_LONG);
    unsigned char* at = oer_fixed_storage(frame);
    if (is_unsigned)
        store_uint_sized(world, at, type->aux_word, bits, 11);
    else
        store_int_sized(world, at, type->aux_word, int64_t(bits), 10);
    if (oer_proving(frame))
        oer_prove_integer(frame, at);
    oer_trace_length(world, n);
    if (oer_tracing(world)) {
        char text[24];
        if (is_unsigned)
            c_format_uint(text, sizeof text, bits);
        else
            c_format_int(text, sizeof text, int64_t(bits));
        oer_trace_text(world, text);
    }
}

void oer_dec_enumerated(decode_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    bool is_unsigned = type->kind == K_ENUMERATED_UNSIGNED;
    uint8_t first = oer_get_byte(frame);
    int64_t value = first;
    uint32_t n = 1;
    if (first >= 0x80) {
        n = first & 0x7F;
        // An unsigned value of 32 bits with its top bit set comes after a zero octet.
        if (is_unsigned && n > 4) {
            oer_get_byte(frame);
            --n;
        }
        int64_t v = oer_get_signed(frame, n);
        value = is_unsigned ? int64_t(uint32_t(v)) : int64_t(int32_t(v));
        if (oer_canonical(world) && (first & 0x7Fu) != signed_octets(value))
            oer_raise(world, OER_MSG_NEEDLESSLY_LONG);
    }
    unsigned char* at = oer_fixed_storage(frame);
    if (is_unsigned)
        store_uint_sized(world, at, type->aux_word, uint64_t(value), 10);
    else
        store_int_sized(world, at, type->aux_word, value, 10);
    if (oer_proving(frame))
        oer_prove_enumerated(frame, at);
    oer_trace_length(world, n);
    if (oer_tracing(world)) {
        char text[24];
        c_format_int(text, sizeof text, value);
        oer_trace_text(world, text);
    }
}

void oer_dec_huge_integer(decode_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    const VyrMemoryManager* mm = world->memoryManager;
    uint32_t fixed = fixed_octets(type);
    uint64_t n = fixed ? fixed : oer_get_length(frame);
    if (n > 4096)
        oer_raise_unsigned(world, OER_MSG_INTEGER_TOO_LONG, n);
    if (n == 0)
        oer_raise(world, OER_MSG_MISENCODED);
    unsigned char* record = oer_fixed_storage(frame);
    void* block = oer_get_octets_block(frame, n, 0, 0, false);
    auto* data = static_cast<unsigned char*>(mm->mm_block_address(world, block));
    store_pointer(record + type->optional_count, data);
    bool is_unsigned = type->upper_bound == 0;
    bool redundant = n > 1 && (is_unsigned ? data[0] == 0x00
                                           : (data[0] == 0x00 && data[1] < 0x80) || (data[0] == 0xFF && data[1] >= 0x80));
    if (redundant) {
        if (!fixed && oer_canonical(world))
            oer_raise(world, OER_MSG_NEEDLESSLY_LONG);
        n = hugeint_trim(data, uint32_t(n), is_unsigned ? 1 : 0);
    }
    store_uint_sized(world, record, type->aux_word, n, OER_MSG_SIZE_TOO_LONG);
    oer_trace_length(world, int64_t(n));
    if (oer_tracing(world))
        trace_fmt_hex(world, data, uint32_t(n));
}

void oer_dec_real(decode_frame* frame) {
    const ct_type_entry* type = frame->type;
    uint32_t width = real_binary_width(type);
    decoded_real r = read_real(frame, fixed_octets(type) & 0xFF, width, false, true, false);
    store_binary(oer_fixed_storage(frame), width, r.value);
}

void oer_dec_real_text(decode_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    decoded_real r = read_real(frame, fixed_octets(type) & 0xFF, 8, true, false, true);
    char number[40];
    const char* text = r.text;
    if (!r.is_text) {
        binary_text(r.value, number, sizeof number);
        text = number;
    }
    size_t length = std::strlen(text);
    unsigned char* at = oer_sized_storage(frame, length + 1, length);
    std::memcpy(at, text, length + 1);
    if (r.block)
        world->memoryManager->mm_free_tracked(world, r.block, 1);
}

void oer_dec_real_mixed(decode_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    unsigned char* record = oer_fixed_storage(frame);
    decoded_real r = read_real(frame, fixed_octets(type) & 0xFF, 8, true, false, false);
    store_int_sized(world, record, type->aux_word, r.is_text ? 1 : 0, OER_MSG_SIZE_TOO_LONG);
    unsigned char* data = record + type->optional_count;
    if (!r.is_text) {
        std::memcpy(data, &r.value, sizeof r.value);
        return;
    }
    size_t length = std::strlen(r.text);
    void* block = oer_dec_alloc(frame, length + 1, false);
    auto* copy = static_cast<char*>(world->memoryManager->mm_block_address(world, block));
    std::memcpy(copy, r.text, length + 1);
    store_pointer(data, copy);
    if (r.block)
        world->memoryManager->mm_free_tracked(world, r.block, 1);
}
