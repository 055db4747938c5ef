// The OER encoders of numbers, BOOLEAN and NULL (X.696 clauses 10-15): INTEGER held natively
// (signed or unsigned, length-prefixed or in the fixed octet count of its range), INTEGER held
// as big-endian octets, ENUMERATED, REAL as a C double or float, as decimal text and as the
// mixed record (the X.690 contents behind one length octet, or the IEEE 754 forms of a REAL
// whose constraint fixes binary32 or binary64).
#include <cmath>
#include <cstring>

#include "runtime/codecs/common/number_octets.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/oer/oer_forms.h"
#include "runtime/codecs/oer/oer_proof.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/number_text.h"
#include "runtime/core/real_decimal.h"
#include "runtime/core/real_text.h"
#include "runtime/core/real_values.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_layout.h"

namespace {

// The octet count of a fixed-size INTEGER form, or the IEEE form of a REAL: the high half of
// the entry's count.
uint32_t fixed_octets(const ct_type_entry* type) {
    return type->count >> 16;
}

// Under trace: a number as the value text.
void trace_signed(VyrGlobal* world, int64_t v) {
    if (!oer_tracing(world))
        return;
    char text[24];
    c_format_int(text, sizeof text, v);
    oer_trace_text(world, text);
}
void trace_unsigned(VyrGlobal* world, uint64_t v) {
    if (!oer_tracing(world))
        return;
    char text[24];
    c_format_uint(text, sizeof text, v);
    oer_trace_text(world, text);
}

// Writes a double as IEEE 754 binary32 (form 4) or binary64, most significant octet first:
// the infinities, minus zero and every number as IEEE 754 has them; NOT-A-NUMBER as the one
// quiet NaN without sign (7FC00000, 7FF8000000000000), so that a value has one encoding.
void put_ieee_real(encode_frame* frame, double v, uint32_t form) {
    if (form == 4) {
        float single = float(v);
        uint32_t bits = 0x7FC00000u;
        if (!std::isnan(single))
            std::memcpy(&bits, &single, sizeof bits);
        oer_put_uint_octets(frame, 4, bits);
    } else {
        uint64_t bits = 0x7FF8000000000000ull;
        if (!std::isnan(v))
            std::memcpy(&bits, &v, sizeof bits);
        oer_put_uint_octets(frame, 8, bits);
    }
}

// The trace text of a binary value written in an IEEE form.
void trace_ieee(VyrGlobal* world, double v) {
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

// A binary REAL (a float for width 4, else a double) at `field` in the form `form`.
void encode_binary_real(encode_frame* frame, const void* field, uint32_t width, uint32_t form) {
    VyrGlobal* world = frame->value.world;
    if (form == 4 || form == 8) {
        double v = real_read_binary(field, width);
        put_ieee_real(frame, v, form);
        oer_trace_length(world, form);
        trace_ieee(world, v);
        return;
    }
    unsigned char contents[16];
    uint32_t length = real_binary_encoding(world, field, width, contents);
    oer_put_byte(frame, uint8_t(length));
    oer_put_octets(frame, contents, length);
    oer_trace_length(world, length);
}

// The special value that a stored word names, judged by its length and first letter, or -1.
int32_t special_word(const char* text, size_t length) {
    if (length == 12 && text[0] == 'N')
        return REAL_NOT_A_NUMBER;
    if (length == 13 && text[0] == 'P')
        return REAL_PLUS_INFINITY;
    if (length == 14 && text[0] == 'M')
        return REAL_MINUS_INFINITY;
    return -1;
}

// A decimal REAL text in the form `form`: the special words as their special value, other
// texts parsed, written back in the canonical NR3 form and sent as that form's characters (or
// in an IEEE form their value).
void encode_decimal_real(encode_frame* frame, const char* text, uint32_t form) {
    VyrGlobal* world = frame->value.world;
    size_t length = std::strlen(text);
    int32_t special = special_word(text, length);
    if (special >= 0) {
        if (form == 4 || form == 8) {
            double v = 0;
            real_set_special(&v, 8, special);
            put_ieee_real(frame, v, form);
            oer_trace_length(world, form);
        } else {
            oer_put_byte(frame, 1);
            oer_put_byte(frame, uint8_t(special));
            oer_trace_length(world, 1);
        }
        oer_trace_text(world, real_special_name(special, false));
        return;
    }
    real_decimal_record record{};
    record.flags = RD_CANONICAL;
    switch (real_parse_decimal(text, &record)) {
    case RDP_OK:
        break;
    case RDP_NO_MANTISSA:
        oer_raise_number(world, 107, 0);
    case RDP_NO_EXPONENT_DIGITS:
        oer_raise_number(world, 108, 0);
    case RDP_EXPONENT_TOO_LARGE:
        oer_raise_number(world, OER_MSG_EXPONENT_TOO_LONG, 0);
    default:
        oer_raise_number(world, 83, 0);
    }
    const VyrMemoryManager* mm = world->memoryManager;
    size_t room = real_format_size(&record, length) + 1;
    void* handle = mm->mm_alloc_tracked(world, room);
    auto* normal = static_cast<char*>(mm->mm_block_address(world, handle));
    real_format_decimal_bounded(&record, normal, room);
    size_t n = std::strlen(normal);
    if (form == 4 || form == 8) {
        double v = 0;
        c_parse_double(normal, n, &v);
        put_ieee_real(frame, v, form);
        oer_trace_length(world, form);
    } else if (std::strcmp(normal, "-0") == 0) {
        oer_put_byte(frame, 1);
        oer_put_byte(frame, uint8_t(REAL_MINUS_ZERO));
        oer_trace_length(world, 1);
    } else if (std::strcmp(normal, "0") == 0) {
        oer_put_byte(frame, 0);
        oer_trace_length(world, 0);
    } else {
        oer_put_length(frame, uint32_t(n + 1));
        oer_put_byte(frame, 3); // ISO 6093 NR3
        oer_put_octets(frame, reinterpret_cast<const unsigned char*>(normal), n);
        oer_trace_length(world, int64_t(n));
    }
    oer_trace_text(world, normal);
    mm->mm_free_tracked(world, handle, 1);
}

} // namespace

void oer_enc_integer(encode_frame* frame) {
    VyrGlobal* world = frame->value.world;
    const ct_type_entry* type = frame->type;
    const unsigned char* at = frame_value(frame);
    uint32_t fixed = fixed_octets(type);
    if (fixed > 8)
        oer_raise(world, OER_MSG_TABLE_CORRUPT);
    bool is_unsigned = type->kind == K_INTEGER_UNSIGNED;
    uint64_t bits;
    uint32_t n;
    if (is_unsigned) {
        bits = get_uint_sized(at, type->aux_word);
        n = unsigned_octets(bits);
    } else {
        int64_t v = get_int_sized(at, type->aux_word);
        bits = uint64_t(v);
        n = signed_octets(v);
    }
    if (fixed == 0) {
        oer_put_length(frame, n);
        oer_put_uint_octets(frame, n, bits);
    } else {
        if (n > fixed) {
            if (is_unsigned)
                oer_raise_unsigned(world, OER_MSG_UNSIGNED_RANGE, bits);
            oer_raise_number(world, OER_MSG_SIGNED_RANGE, int64_t(bits));
        }
        oer_put_uint_octets(frame, fixed, bits);
    }
    if (oer_enc_proving(frame))
        oer_enc_prove_integer(frame, at);
    oer_trace_length(world, fixed ? fixed : n);
    if (is_unsigned)
        trace_unsigned(world, bits);
    else
        trace_signed(world, int64_t(bits));
}

void oer_enc_huge_integer(encode_frame* frame) {
    VyrGlobal* world = frame->value.world;
    const ct_type_entry* type = frame->type;
    const unsigned char* at = frame_value(frame);
    uint64_t count = get_uint_sized(at, type->aux_word);
    if (count == 0)
        oer_raise(world, OER_MSG_MISENCODED);
    const unsigned char* data = static_cast<const unsigned char*>(load_pointer(at + type->optional_count));
    if (!data)
        oer_raise(world, OER_MSG_NULL_POINTER);
    bool is_unsigned = type->upper_bound == 0;
    // Leading octets that the two's-complement (or unsigned) value does not need.
    while (count > 1) {
        bool redundant = is_unsigned ? data[0] == 0x00
                                     : (data[0] == 0x00 && data[1] < 0x80) || (data[0] == 0xFF && data[1] >= 0x80);
        if (!redundant)
            break;
        ++data;
        --count;
    }
    uint32_t fixed = fixed_octets(type);
    if (fixed == 0) {
        if (count > 4096)
            oer_raise_unsigned(world, OER_MSG_INTEGER_TOO_LONG, count);
        oer_put_length(frame, uint32_t(count));
        oer_put_octets(frame, data, count);
    } else {
        if (count > fixed)
            oer_raise_unsigned(world, OER_MSG_INTEGER_TOO_LONG, count);
        uint8_t fill = !is_unsigned && (data[0] & 0x80) ? 0xFF : 0x00;
        for (uint64_t i = count; i < fixed; ++i)
            oer_put_byte(frame, fill);
        oer_put_octets(frame, data, count);
        oer_trace_length(world, fixed);
    }
    if (oer_tracing(world))
        trace_fmt_hex(world, data, uint32_t(count));
}

void oer_enc_enumerated(encode_frame* frame) {
    VyrGlobal* world = frame->value.world;
    const ct_type_entry* type = frame->type;
    bool is_unsigned = type->kind == K_ENUMERATED_UNSIGNED;
    const unsigned char* at = frame_value(frame);
    int64_t v = is_unsigned ? int64_t(get_uint_sized(at, type->aux_word)) : int64_t(int32_t(get_int_sized(at, type->aux_word)));
    unsigned char octets[OER_ENUMERATED_MAX];
    uint32_t n = oer_enumerated_form(v, is_unsigned, octets);
    oer_put_octets(frame, octets, n);
    if (oer_enc_proving(frame))
        oer_enc_prove_enumerated(frame, at);
    oer_trace_length(world, n == 1 ? 1 : octets[0] & 0x7F);
    if (is_unsigned)
        trace_unsigned(world, uint64_t(v));
    else
        trace_signed(world, v);
}

void oer_enc_real(encode_frame* frame) {
    const ct_type_entry* type = frame->type;
    encode_binary_real(frame, frame_value(frame), real_binary_width(type), fixed_octets(type) & 0xFF);
}

void oer_enc_real_text(encode_frame* frame) {
    encode_decimal_real(frame, reinterpret_cast<const char*>(frame_value(frame)), fixed_octets(frame->type) & 0xFF);
}

void oer_enc_real_mixed(encode_frame* frame) {
    VyrGlobal* world = frame->value.world;
    const ct_type_entry* type = frame->type;
    const unsigned char* at = frame_value(frame);
    int64_t selector = get_int_sized(at, type->aux_word);
    const unsigned char* data = at + type->optional_count;
    uint32_t form = fixed_octets(type) & 0xFF;
    switch (selector) {
    case 0:
        encode_binary_real(frame, data, 8, form);
        return;
    case 1: {
        const char* text = static_cast<const char*>(load_pointer(data));
        if (!text)
            oer_raise(world, OER_MSG_NULL_POINTER);
        encode_decimal_real(frame, text, form);
        return;
    }
    default:
        oer_raise_number(world, OER_MSG_INVALID_MIXED_REAL, selector);
    }
}

void oer_enc_boolean(encode_frame* frame) {
    bool value = *frame_value(frame) != 0;
    oer_put_byte(frame, value ? 0xFF : 0x00);
    oer_trace_length(frame->value.world, 1);
    oer_trace_text(frame->value.world, value ? "TRUE" : "FALSE");
}

void oer_enc_null(encode_frame* frame) {
    const oer_output* out = static_cast<const oer_output*>(frame->output);
    // Inside an open type encoded from its value, NULL takes one octet: an open type's
    // encoding is never empty.
    if (out->state & OER_OUT_OPEN_DECODED)
        oer_put_byte(frame, 0x00);
    oer_trace_length(frame->value.world, 0);
    oer_trace_text(frame->value.world, "NULL");
}
