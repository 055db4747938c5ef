// The BER decoder of the number-like primitive types: INTEGER and ENUMERATED (X.690 8.3, 8.4)
// in their signed and unsigned C forms, BOOLEAN (8.2) and NULL (8.8); the signed and unsigned
// contents readers behind them and the subidentifier reader of the OBJECT IDENTIFIER decoders
// (8.19.2).
#include <charconv>
#include <cstring>

#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/codecs/ber/ber_encoder.h"   // ber_enc_trace_text, shared by both directions
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"

namespace {

bool relaxed(const VyrGlobal* world) { return (world->internalFlags & IF_RELAXED) != 0; }

uint8_t next_octet(VyrGlobal* world) { return uint8_t(ber_dec_get_byte(world)); }

// While tracing, puts the value's text into the trace record's text area.
void trace_value_text(VyrGlobal* world, const char* text) {
    if (world->inner)
        ber_enc_trace_text(world, text);
}

// While tracing, the decimal text of a number.
template <class Number>
void trace_number(VyrGlobal* world, Number value) {
    if (!(world->internalFlags & IF_TRACING))
        return;
    char text[24];
    auto end = std::to_chars(text, text + sizeof text - 1, value).ptr;
    *end = '\0';
    trace_value_text(world, text);
}

// Reads the n - 1 contents octets after the first into `value` (which holds the first),
// counting off leading octets that carry nothing: while the value read so far fits one
// octet (-128 to 127 signed, below 128 unsigned) and more than one significant octet is
// counted, the leading octet was redundant (X.690 8.3.2). Raises `m_needless` for such octets
// unless decoding is relaxed; every octet is consumed either way. Returns the number of
// significant octets.
int32_t read_rest(VyrGlobal* world, uint64_t& value, int32_t n, bool is_signed, int32_t m_needless) {
    auto fits_one_octet = [&] {
        return is_signed ? int64_t(value) >= -128 && int64_t(value) <= 127 : value < 128;
    };
    int32_t left = n - 1;
    int32_t significant = n;
    bool needless = false;
    if (left > 0) {
        value = value << 8 | next_octet(world);
        --left;
        while (fits_one_octet() && significant > 1) {
            if (!relaxed(world))
                needless = true;
            --significant;
            if (left == 0)
                break;
            value = value << 8 | next_octet(world);
            --left;
        }
    }
    if (needless)
        raise_or_go_on(world, m_needless, nullptr);
    while (left > 0) {
        value = value << 8 | next_octet(world);
        --left;
    }
    return significant;
}

} // namespace

int32_t ber_dec_simple(decode_context* context, int32_t length, uint8_t constructed) {
    VyrGlobal* world = context->world;
    const ct_type_entry* type = context->type;
    if (length < 0)
        raise_error(world, MSG_PRIMITIVE_INDEFINITE, nullptr);
    if (constructed)
        raise_error(world, MSG_EXPECTED_PRIMITIVE_FORM, nullptr);
    if (length < 0)
        length = 0;
    if (type->type_flags & TF_POINTER) {
        context->block = ber_dec_alloc_at(world, context->block, context->offset, type->c_size);
        context->offset = 0;
    }
    unsigned char* address = ber_dec_value_address(context);
    switch (type->kind) {
    case K_INTEGER: case K_ENUMERATED: {
        int64_t v = ber_dec_integer_octets(world, length, MSG_INTEGER_NEEDLESSLY_LONG, MSG_INTEGER_TOO_LONG);
        store_int_sized(world, address, type->c_size, v, MSG_INTEGER_TOO_LONG);
        trace_number(world, v);
        break;
    }
    case K_INTEGER_UNSIGNED: case K_ENUMERATED_UNSIGNED: {
        uint64_t v = ber_dec_unsigned_octets(world, length, MSG_INTEGER_NEEDLESSLY_LONG, MSG_INTEGER_TOO_LONG);
        store_uint_sized(world, address, type->c_size, v, MSG_UNSIGNED_TOO_LONG);
        trace_number(world, v);
        break;
    }
    case K_BOOLEAN: {
        if (length != 1)
            raise_or_go_on(world, MSG_MISENCODED, nullptr);
        uint8_t any = 0;
        for (int32_t i = 0; i < length; ++i)
            any |= next_octet(world);
        *address = any ? 1 : 0;
        trace_value_text(world, any ? "TRUE" : "FALSE");
        break;
    }
    case K_NULL:
        if (length != 0)
            raise_or_go_on(world, MSG_MISENCODED, nullptr);
        ber_dec_skip_octets(world, length);
        *address = 0;
        trace_value_text(world, "NULL");
        break;
    default: {
        int64_t code = 5;
        raise_error(world, MSG_CANNOT_HAPPEN, &code);
        break;
    }
    }
    world->memoryManager->mm_free_tracked(world, context->block, 0);
    return length;
}

int64_t ber_dec_integer_octets(VyrGlobal* world, int32_t n, int32_t m_needless, int32_t m_long) {
    if (n <= 0) {
        raise_or_go_on(world, MSG_MISENCODED, nullptr);
        return 0;
    }
    uint8_t first = next_octet(world);
    bool negative = (first & 0x80) != 0;
    // The value is built in an unsigned word so that shifting never overflows; only its low
    // 64 bits matter once more than 8 significant octets are found.
    uint64_t value = negative ? ~uint64_t(0) << 8 | first : first;
    int32_t significant = read_rest(world, value, n, true, m_needless);
    if (significant > 8) {
        int64_t count = significant;
        raise_or_go_on(world, m_long, &count);
        return negative ? INT32_MIN : INT32_MAX;
    }
    return int64_t(value);
}

uint64_t ber_dec_unsigned_octets(VyrGlobal* world, int32_t n, int32_t m_needless, int32_t m_long) {
    if (n <= 0) {
        raise_or_go_on(world, MSG_MISENCODED, nullptr);
        return 0;
    }
    uint8_t first = next_octet(world);
    if ((first & 0x80) && !relaxed(world))
        raise_error(world, MSG_NEGATIVE_UNSIGNED, nullptr);
    uint64_t value = first;
    int32_t significant = read_rest(world, value, n, false, m_needless);
    int32_t counted = significant - (first == 0x00 ? 1 : 0);
    if (counted > 8) {
        int64_t count = counted;
        raise_or_go_on(world, m_long, &count);
        return 4294967295u;
    }
    return value;
}

int32_t ber_dec_subid(VyrGlobal* world, int32_t mode, int32_t n, uint32_t* value, uint32_t* second) {
    if (mode == 1) {
        *value = *second;
        return 0;
    }
    if (n <= 0) {
        raise_or_go_on(world, MSG_MISENCODED, nullptr);
        *value = 0;
        return 0;
    }
    int32_t consumed = 1;
    uint8_t octet = next_octet(world);
    if (octet == 0x80) {
        if (!relaxed(world))
            raise_or_go_on(world, MSG_SUBID_NEEDLESSLY_LONG, nullptr);
        while (octet == 0x80 && consumed < n) {
            octet = next_octet(world);
            ++consumed;
        }
    }
    uint64_t v = octet & 0x7F;
    uint32_t bits = bit_length(v);
    if (bits == 0)
        bits = 1;
    while (consumed < n && (octet & 0x80)) {
        octet = next_octet(world);
        ++consumed;
        v = (v * 128 + (octet & 0x7F)) & 0xFFFFFFFFu;
        bits += 7;
    }
    *value = uint32_t(v);
    if (bits > 32) {
        int64_t count = bits;
        raise_or_go_on(world, MSG_SUBID_TOO_LONG, &count);
        *value = 2147483647u;
    }
    if (octet & 0x80)
        raise_or_go_on(world, MSG_MISENCODED, nullptr);
    if (mode == 0) {
        uint32_t whole = *value;
        if (whole < 40) {
            *value = 0;
            *second = whole;
        } else if (whole < 80) {
            *value = 1;
            *second = whole - 40;
        } else {
            *value = 2;
            *second = whole - 80;
        }
    }
    return consumed;
}

int64_t read_signed_be(const unsigned char* octets, uint32_t n) {
    if (n == 0)
        return 0;
    if (n > 8)
        n = 8;
    uint64_t value = (octets[0] & 0x80) ? ~uint64_t(0) : 0;
    for (uint32_t i = 0; i < n; ++i)
        value = value << 8 | octets[i];
    return int64_t(value);
}

uint32_t bit_length(uint64_t v) {
    uint32_t bits = 0;
    while (v) {
        ++bits;
        v >>= 1;
    }
    return bits;
}
