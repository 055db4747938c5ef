// The OER encoders of bit, octet and character strings (X.696 clauses 16, 17 and 27): a length
// determinant and the contents, or for a string of one fixed OER-visible size the contents
// alone; BIT STRING puts the count of unused bits in front of its octets, drops trailing 0
// bits of a value with named bits and, under canonical OER, keeps the lower bound of its size
// range. Wide characters of a UTF8String become UTF-8 octets.
#include <cstring>

#include "runtime/codecs/common/number_octets.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/oer/oer_forms.h"
#include "runtime/codecs/oer/oer_proof.h"
#include "runtime/core/oid_iri.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/useful_time.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/typed_contents.h"
#include "runtime/values/char_string_conversions.h"

namespace {

// Universal tag numbers of the string types whose texts are checked or traced apart.
enum : uint32_t { TAG_UTF8 = 12, TAG_UTC_TIME = 23, TAG_GENERALIZED_TIME = 24, TAG_OID_IRI = 35, TAG_REL_OID_IRI = 36 };

// The bits of the last of `bits` bits' octets that lie past the bits (cleared when written).
uint8_t last_octet(const unsigned char* octets, uint64_t bits) {
    uint8_t octet = octets[bits / 8];
    uint32_t used = uint32_t(bits % 8);
    return uint8_t(octet & (0xFF << (8 - used)));
}

// Writes `bits` bits of `octets`: the whole octets, then the partial last one with its unused
// bits cleared.
void put_bits(encode_frame* frame, const unsigned char* octets, uint64_t bits) {
    oer_put_octets(frame, octets, bits / 8);
    if (bits % 8)
        oer_put_byte(frame, last_octet(octets, bits));
}

// The length determinant and unused-bits octet of a BIT STRING of `bits` bits.
void put_bit_string_header(encode_frame* frame, uint64_t bits) {
    if (bits / 8 + 1 > 0xFFFFFFFFu)
        oer_raise_unsigned(frame->value.world, OER_MSG_SIZE_EXCEEDED, bits);
    oer_put_length(frame, uint32_t((bits + 7) / 8 + 1));
    oer_put_byte(frame, uint8_t((8 - bits % 8) % 8));
}

// The lower bound of a named-bit BIT STRING's size range that canonical OER keeps: read from
// the type's bound entry when the size constraint is not extensible; 0 without one.
uint64_t canonical_lower_bound(VyrGlobal* world, const ct_type_entry* type) {
    if (!oer_canonical(world) || !(type->type_flags & TF_BOUND_ENTRY) || oer_size_extensible(world, type))
        return 0;
    const control_table* table = world->controlTable;
    if (!table->constraint_table)
        return 0;
    const ct_constraint_entry& e = table->constraint_table[type->constraint_index];
    if ((e.ckind != CK_BOUNDS_LOWER_UPPER && e.ckind != CK_BOUND_LOWER) || !e.value)
        return 0;
    return get_uint_sized(reinterpret_cast<const void*>(e.value), 4);
}

// The checks of a character string's text: UTCTime and GeneralizedTime texts, OID-IRI and
// RELATIVE-OID-IRI texts (unless the call does not check constraints).
void check_text(encode_frame* frame, const unsigned char* text, uint64_t length) {
    VyrGlobal* world = frame->value.world;
    if (world->encodingFlags & CONSTRAIN)
        return;
    const char* chars = reinterpret_cast<const char*>(text ? text : reinterpret_cast<const unsigned char*>(""));
    switch (frame->type->kind_datum) {
    case TAG_UTC_TIME:
    case TAG_GENERALIZED_TIME:
        parse_utc_gen_time(world, chars, size_t(length), frame->type->kind_datum == TAG_UTC_TIME);
        return;
    case TAG_OID_IRI:
    case TAG_REL_OID_IRI:
        oid_iri_check(world, chars, size_t(length), frame->type->kind_datum == TAG_OID_IRI ? IRI_ABSOLUTE : IRI_RELATIVE);
        return;
    default:
        return;
    }
}

// Under trace: the characters (UTF8String in hexadecimal) and their count.
void trace_chars(encode_frame* frame, const unsigned char* text, uint64_t length) {
    VyrGlobal* world = frame->value.world;
    if (!oer_tracing(world))
        return;
    oer_trace_length(world, int64_t(length));
    if (frame->type->kind_datum == TAG_UTF8)
        trace_fmt_hex(world, text, uint32_t(length));
    else
        trace_fmt_string(world, text, uint32_t(length));
}

} // namespace

void oer_enc_bit_mask(encode_frame* frame) {
    VyrGlobal* world = frame->value.world;
    const ct_type_entry* type = frame->type;
    uint64_t bits = type->upper_bound == 0xFFFFFFFFu ? 0 : type->upper_bound;
    bool fixed = (type->type_flags & TF_FIXED_SIZE) != 0;
    // The data: the integer of kind 1 written most significant octet first, or the octets.
    unsigned char integer[8];
    const unsigned char* octets = frame_value(frame);
    if ((bits + 7) / 8 > type->c_size)
        oer_raise(world, OER_MSG_TABLE_CORRUPT);
    if (type->kind == K_BIT_STRING_WORD) {
        put_octets_be(integer, type->c_size > 8 ? 8 : type->c_size, get_uint_sized(octets, type->c_size));
        octets = integer;
    }
    if (!fixed)
        put_bit_string_header(frame, bits);
    put_bits(frame, octets, bits);
    oer_trace_length(world, int64_t((bits + 7) / 8));
    if (oer_tracing(world))
        trace_fmt_hex(world, octets, uint32_t((bits + 7) / 8));
}

void oer_enc_bit_string(encode_frame* frame) {
    VyrGlobal* world = frame->value.world;
    const ct_type_entry* type = frame->type;
    bool fixed = (type->type_flags & TF_FIXED_SIZE) != 0;
    uint64_t bound = type->upper_bound;
    if (oer_enc_proving(frame))
        oer_enc_prove_size(frame, frame_value(frame));
    if (fixed && bound == 0) {
        oer_trace_length(world, 0);
        return;
    }
    const unsigned char* at = frame_value(frame);
    uint64_t n = get_uint_sized(at, type->aux_word);
    bool named = type->first_index != 0;
    bool inline_form = type->kind == K_BIT_STRING_INLINE && !(type->type_flags & TF_POINTER);
    if (!named && (type->type_flags & TF_UPPER_BOUND) && n > bound && (oer_bound_enforced(world, type) || inline_form))
        oer_raise_unsigned(world, OER_MSG_SIZE_EXCEEDED, n);
    const unsigned char* data = type->kind == K_BIT_STRING_POINTER
                                    ? oer_pointed_data(frame, type->optional_count, (n + 7) / 8)
                                    : at + type->optional_count;
    uint64_t t = n;           // the bits written
    uint64_t padding = 0;     // zero octets after them
    if (!named) {
        if (fixed && n != bound)
            oer_raise_unsigned(world, OER_MSG_SIZE_VIOLATED, n);
    } else {
        t = bit_string_trimmed_length(data, n);
        if (fixed) {
            if (t > bound)
                oer_raise_unsigned(world, OER_MSG_SIZE_VIOLATED, n);
            padding = (bound + 7) / 8 - (t + 7) / 8;
        } else if (uint64_t lower = canonical_lower_bound(world, type); t < lower) {
            // The bits up to the lower bound stay; past the stored bits they are zero.
            if (n >= lower) {
                t = lower;
            } else {
                t = n;
                padding = (lower + 7) / 8 - (n + 7) / 8;
                put_bit_string_header(frame, lower);
                put_bits(frame, data, t);
                for (uint64_t i = 0; i < padding; ++i)
                    oer_put_byte(frame, 0);
                oer_trace_length(world, int64_t(n));
                if (oer_tracing(world))
                    trace_fmt_hex(world, data, uint32_t((n + 7) / 8));
                return;
            }
        }
    }
    if (!fixed)
        put_bit_string_header(frame, t);
    put_bits(frame, data, t);
    for (uint64_t i = 0; i < padding; ++i)
        oer_put_byte(frame, 0);
    oer_trace_length(world, int64_t(n));
    if (oer_tracing(world))
        trace_fmt_hex(world, data, uint32_t((n + 7) / 8));
}

void oer_enc_octet_string(encode_frame* frame) {
    VyrGlobal* world = frame->value.world;
    const ct_type_entry* type = frame->type;
    const unsigned char* at = frame_value(frame);
    if (oer_enc_proving(frame))
        oer_enc_prove_size(frame, at);
    uint64_t n = get_uint_sized(at, type->aux_word);
    bool fixed = (type->type_flags & TF_FIXED_SIZE) != 0;
    if (fixed && n != type->upper_bound)
        oer_raise_unsigned(world, OER_MSG_SIZE_VIOLATED, n);
    bool inline_form = type->kind == K_OCTET_STRING_INLINE && !(type->type_flags & TF_POINTER);
    if ((type->type_flags & TF_UPPER_BOUND) && n > type->upper_bound && (oer_bound_enforced(world, type) || inline_form))
        oer_raise_unsigned(world, OER_MSG_SIZE_EXCEEDED, n);
    if (n > 0xFFFFFFFFu)
        oer_raise_unsigned(world, OER_MSG_SIZE_EXCEEDED, n);
    // An ANY whose octets of other rules stand for a typed value: the value's OER encoding.
    typed_contents_octets typed(world);
    if (type->kind == K_ANY_POINTER && !(type->type_flags & TF_MARKED_OBJECTS) &&
        typed.take(static_cast<const unsigned char*>(load_pointer(at + type->optional_count)), n)) {
        n = typed.length();
        if (n > 0xFFFFFFFFu)
            oer_raise_unsigned(world, OER_MSG_SIZE_EXCEEDED, n);
    }
    if (!fixed)
        oer_put_length(frame, uint32_t(n));
    const unsigned char* data = typed.data()                           ? typed.data()
                                : type->kind == K_OCTET_STRING_INLINE ? at + type->optional_count
                                                                      : oer_pointed_data(frame, type->optional_count, n);
    oer_put_octets(frame, data, n);
    oer_trace_length(world, int64_t(n));
    if (oer_tracing(world))
        trace_fmt_hex(world, data, uint32_t(n));
}

void oer_enc_fixed_octets(encode_frame* frame) {
    const ct_type_entry* type = frame->type;
    uint32_t n = type->upper_bound == 0xFFFFFFFFu ? 0 : type->upper_bound;
    if (n > type->c_size)
        oer_raise(frame->value.world, OER_MSG_TABLE_CORRUPT);
    oer_put_octets(frame, frame_value(frame), n);
    oer_trace_length(frame->value.world, n);
    if (oer_tracing(frame->value.world))
        trace_fmt_hex(frame->value.world, frame_value(frame), n);
}

void oer_enc_char_array(encode_frame* frame) {
    const ct_type_entry* type = frame->type;
    if (oer_enc_proving(frame))
        oer_enc_prove_text(frame, frame_value(frame));
    uint32_t n = type->upper_bound == 0xFFFFFFFFu ? 0 : type->upper_bound;
    if (n > type->c_size)
        oer_raise(frame->value.world, OER_MSG_TABLE_CORRUPT);
    const unsigned char* text = frame_value(frame);
    if (!(type->type_flags & TF_FIXED_SIZE))
        oer_put_length(frame, n);
    oer_put_octets(frame, text, n);
    trace_chars(frame, text, n);
}

void oer_enc_char_text(encode_frame* frame) {
    VyrGlobal* world = frame->value.world;
    const ct_type_entry* type = frame->type;
    if (oer_enc_proving(frame))
        oer_enc_prove_text(frame, frame_value(frame));
    const unsigned char* text = frame_value(frame);
    // An in-place text ends at its NUL or at the end of its slot.
    size_t room = (type->type_flags & TF_POINTER) ? SIZE_MAX : type->c_size;
    uint64_t n = room == SIZE_MAX ? std::strlen(reinterpret_cast<const char*>(text))
                                  : strnlen(reinterpret_cast<const char*>(text), room);
    if (type->type_flags & TF_FIXED_SIZE) {
        if (n + 1 != uint64_t(type->upper_bound))
            oer_raise_unsigned(world, OER_MSG_SIZE_VIOLATED, n);
    } else {
        if (n > 0xFFFFFFFFu)
            oer_raise_unsigned(world, OER_MSG_SIZE_EXCEEDED, n);
        oer_put_length(frame, uint32_t(n));
    }
    check_text(frame, text, n);
    oer_put_octets(frame, text, n);
    trace_chars(frame, text, n);
}

void oer_enc_char_string(encode_frame* frame) {
    VyrGlobal* world = frame->value.world;
    const ct_type_entry* type = frame->type;
    if (oer_enc_proving(frame))
        oer_enc_prove_text(frame, frame_value(frame));
    const unsigned char* at = frame_value(frame);
    uint64_t count = get_uint_sized(at, type->aux_word);
    uint64_t n = count;
    if (type->type_flags & TF_FIXED_SIZE) {
        n = type->upper_bound;
        if (count != n)
            oer_raise_unsigned(world, OER_MSG_SIZE_VIOLATED, count);
    } else {
        if (n > 0xFFFFFFFFu)
            oer_raise_unsigned(world, OER_MSG_SIZE_EXCEEDED, n);
        oer_put_length(frame, uint32_t(n));
    }
    const unsigned char* text = nullptr;
    if (n > 0)
        text = type->kind == K_CHAR_STRING_POINTER ? oer_pointed_data(frame, type->optional_count, n) : at + type->optional_count;
    check_text(frame, text, n);
    oer_put_octets(frame, text, n);
    trace_chars(frame, text, n);
}

void oer_enc_wide_string(encode_frame* frame) {
    VyrGlobal* world = frame->value.world;
    const ct_type_entry* type = frame->type;
    uint32_t width = type->kind == K_BMP_STRING ? 2 : 4;
    const unsigned char* at = frame_value(frame);
    uint64_t n = get_uint_sized(at, type->aux_word);
    if ((type->type_flags & TF_FIXED_SIZE) && n != type->upper_bound)
        oer_raise_unsigned(world, OER_MSG_SIZE_EXCEEDED, n);
    if (n > 0xFFFFFFFFu / 4)
        oer_raise_unsigned(world, OER_MSG_SIZE_EXCEEDED, n);
    const unsigned char* units = oer_pointed_data(frame, type->optional_count, n * width);
    auto unit = [&](uint64_t i) -> uint32_t { return uint32_t(get_uint_sized(units + i * width, width)); };
    if (type->kind_datum == TAG_UTF8) {
        uint64_t octets = 0;
        for (uint64_t i = 0; i < n; ++i) {
            uint32_t length = oer_utf8_length(unit(i));
            if (length == 0)
                oer_raise_unsigned(world, OER_MSG_UTF8_CONVERSION, i);
            octets += length;
        }
        if (octets > 0xFFFFFFFFu)
            oer_raise_unsigned(world, OER_MSG_SIZE_EXCEEDED, n);
        oer_put_length(frame, uint32_t(octets));
        for (uint64_t i = 0; i < n; ++i) {
            unsigned char sequence[8];
            unsigned char* cursor = sequence;
            utf8_encode(&cursor, unit(i));
            oer_put_octets(frame, sequence, uint64_t(cursor - sequence));
        }
    } else {
        if (!(type->type_flags & TF_FIXED_SIZE))
            oer_put_length(frame, uint32_t(n * width));
        for (uint64_t i = 0; i < n; ++i)
            oer_put_uint_octets(frame, width, unit(i));
    }
    oer_trace_length(world, int64_t(n));
    if (oer_tracing(world) && n > 0)
        trace_fmt_wide_string(world, units, uint32_t(n), width);
}
