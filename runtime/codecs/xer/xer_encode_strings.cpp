// The XER encoders of the string types (X.693 clauses 12, 13, 16, 17, 18 and 20): BIT STRING
// as '0' and '1' (named bits without trailing 0 bits), OCTET STRING in hexadecimal, the
// character strings with their escapes (times held as text printed back from their fields,
// TIME texts normalised under CXER), BMPString and UniversalString by character, and ANY as the
// XER text it holds.
#include <cstring>

#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/common/value_forms.h"
#include "runtime/codecs/xer/xer_encoder.h"
#include "runtime/codecs/xer/xml_text.h"
#include "runtime/core/iso_time.h"
#include "runtime/core/octet_text.h"
#include "runtime/core/oid_iri.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/char_string_conversions.h"
#include "runtime/values/value_representation.h"

namespace {

const char HEX_DIGITS[] = "0123456789ABCDEF";

// The contents of the frame's value; an inline form whose length passes its storage raises
// row 79 with that length.
value_contents contents_of(xer_enc_frame* frame) {
    value_contents c{};
    const ct_type_entry* type = frame->type;
    const unsigned char* v = xer_value(frame);
    if (!read_value_contents(type, v, &c))
        xer_raise(frame->world, XER_ROW_SIZE_EXCEEDED, int64_t(get_uint_sized(v, type->aux_word)));
    return c;
}

// Whether a length above the type's SIZE bound is an error of the codec: the bound is hard
// (checked: NOCONSTRAIN off and the constraint run kept) or the storage is fixed, as the
// caller says, and `need_not_extensible` asks for a bound that is not extensible.
void check_size(xer_enc_frame* frame, uint64_t length, uint64_t bound, bool fixed, bool need_not_extensible) {
    const ct_type_entry* type = frame->type;
    if (!(type->type_flags & TF_UPPER_BOUND) || length <= bound)
        return;
    bool checked = !xer_no_checks(frame->writer) && (type->type_flags & TF_CONSTRAINT_RUN);
    bool extensible = size_constraint_extensible(frame->world, type);
    bool error = need_not_extensible ? !extensible && (checked || fixed) : (!extensible && checked) || fixed;
    if (error)
        xer_raise(frame->world, XER_ROW_SIZE_EXCEEDED, int64_t(length));
}

// Writes `length` octets of text escaped, with its trace.
void write_text(xer_enc_frame* frame, const unsigned char* text, uint64_t length) {
    frame->textCursor = text;
    xer_write_escaped(frame, length);
    if (xer_tracing(frame->world))
        trace_fmt_string(frame->world, text, uint32_t(length));
}

// A UTCTime or GeneralizedTime held as text: parsed and printed back from its fields.
void write_time_text(xer_enc_frame* frame, const unsigned char* text, uint64_t length, bool utc_time) {
    VyrGlobal* world = frame->world;
    const char* at = reinterpret_cast<const char*>(text);
    uint32_t remaining = uint32_t(length);
    VyrTimeRecord record{};
    if (useful_time_parse(&at, &remaining, &record, utc_time) != 0 || remaining != 0)
        xer_raise_plain(world, XER_ROW_TIME_RANGE);
    char printed[TIME_TEXT_SIZE];
    uint32_t n = time_record_to_text(world, record, utc_time, TIME_TEXT_ALL, printed);
    write_text(frame, reinterpret_cast<const unsigned char*>(printed), n);
}

// Whether a TIME text takes its normalised form under CXER: a duration, a comma or a sign
// after its first character.
bool time_needs_normal_form(const unsigned char* text, uint64_t length) {
    for (uint64_t i = 0; i < length; ++i) {
        unsigned char c = text[i];
        if (c == 'P' || c == ',' || (i > 0 && (c == '-' || c == '+')))
            return true;
    }
    return false;
}

} // namespace

void xer_enc_bit_string(xer_enc_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    const unsigned char* v = xer_value(frame);
    unsigned char integer_bits[8];
    const unsigned char* bits;
    uint64_t count;
    if (type->kind == K_BIT_STRING_WORD) {
        // The bits of an integer, its most significant bit first.
        uint64_t word = get_uint_sized(v, type->c_size);
        uint32_t size = type->c_size < 8 ? type->c_size : 8;
        for (uint32_t i = 0; i < size; ++i)
            integer_bits[i] = uint8_t(word >> (8 * (size - 1 - i)));
        bits = integer_bits;
        count = type->upper_bound != 0xFFFFFFFFu && type->upper_bound <= 8ull * size ? type->upper_bound : 8ull * size;
    } else if (type->kind == K_BIT_STRING_ARRAY) {
        bits = v;
        count = type->upper_bound != 0xFFFFFFFFu && type->upper_bound <= 8ull * type->c_size ? type->upper_bound
                                                                                             : 8ull * type->c_size;
    } else {
        value_contents c = contents_of(frame);
        check_size(frame, c.length, type->upper_bound, type->kind == K_BIT_STRING_INLINE, false);
        bits = c.data;
        count = c.length;
        if (!bits)
            xer_raise_plain(world, XER_ROW_NULL_POINTER);
    }
    if (bit_string_has_named_bits(world, type->first_index))
        count = bits_used_length(bits, count);
    frame->scratch = count;
    xer_write_bits(frame, bits);
    if (xer_tracing(world))
        trace_fmt_hex(world, bits, uint32_t((count + 7) / 8));
}

void xer_enc_octet_string(xer_enc_frame* frame) {
    VyrGlobal* world = frame->world;
    value_contents c = contents_of(frame);
    if (!c.data && c.length)
        xer_raise_plain(world, XER_ROW_NULL_POINTER);
    frame->scratch = c.length;
    xer_write_hex_octets(frame, c.data, c.length);
    if (xer_tracing(world))
        trace_fmt_hex(world, c.data, uint32_t(c.length));
}

void xer_enc_char_string(xer_enc_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    const unsigned char* v = xer_value(frame);
    const unsigned char* text;
    uint64_t length;
    switch (type->kind) {
    case K_CHAR_STRING_PADDED: {
        uint64_t n = type->upper_bound != 0xFFFFFFFFu ? type->upper_bound : type->c_size;
        while (n > 0 && (v[n - 1] == ' ' || v[n - 1] == 0))
            --n;
        text = v;
        length = n;
        break;
    }
    case K_CHAR_STRING_NULLTERM: {
        value_contents c = contents_of(frame);
        text = c.data;
        length = c.length;
        uint64_t bound = type->upper_bound > 0 ? uint64_t(type->upper_bound) - 1 : 0;
        check_size(frame, length, bound, !(type->type_flags & TF_POINTER), true);
        break;
    }
    case K_TIME: {
        value_contents c = contents_of(frame);
        text = c.data;
        length = c.length;
        break;
    }
    default: {
        value_contents c = contents_of(frame);
        text = c.data;
        length = c.length;
        check_size(frame, length, type->upper_bound, type->kind == K_CHAR_STRING_INLINE, true);
        if (!text && length)
            xer_raise_plain(world, XER_ROW_NULL_POINTER);
        break;
    }
    }
    const uint32_t datum = type->kind_datum;
    if (type->kind != K_TIME && !xer_no_checks(frame->writer) &&
        (datum == DATUM_OID_IRI || datum == DATUM_RELATIVE_OID_IRI))
        oid_iri_check(world, reinterpret_cast<const char*>(text), size_t(length),
                      datum == DATUM_OID_IRI ? IRI_ABSOLUTE : IRI_RELATIVE);
    if (type->kind == K_CHAR_STRING_NULLTERM && (datum == DATUM_UTC_TIME || datum == DATUM_GENERALIZED_TIME)) {
        write_time_text(frame, text, length, datum == DATUM_UTC_TIME);
        return;
    }
    if (type->kind == K_TIME && frame->writer->canonical && time_needs_normal_form(text, length)) {
        char source[ISO8601_NORMAL_SIZE];
        char normal[ISO8601_NORMAL_SIZE];
        if (length >= sizeof source)
            xer_raise_plain(world, XER_ROW_TIME_RANGE);
        std::memcpy(source, text, size_t(length));
        source[length] = '\0';
        if (iso8601_normalize(world, source, normal) != 0)
            xer_raise_plain(world, XER_ROW_TIME_RANGE);
        write_text(frame, reinterpret_cast<const unsigned char*>(normal), std::strlen(normal));
        return;
    }
    write_text(frame, text, length);
}

void xer_enc_wide_string(xer_enc_frame* frame) {
    VyrGlobal* world = frame->world;
    xer_writer* writer = frame->writer;
    const ct_type_entry* type = frame->type;
    value_contents c = contents_of(frame);
    const uint32_t width = type->kind == K_BMP_STRING ? 2 : 4;
    if ((type->type_flags & TF_UPPER_BOUND) && c.length > type->upper_bound &&
        !size_constraint_extensible(world, type) && !xer_no_checks(writer) && (type->type_flags & TF_CONSTRAINT_RUN))
        xer_raise(world, XER_ROW_SIZE_EXCEEDED, int64_t(c.length));
    if (!c.data && c.length)
        xer_raise_plain(world, XER_ROW_NULL_POINTER);
    const bool reference = !writer->canonical && !xer_compact(writer);
    for (uint64_t i = 0; i < c.length; ++i) {
        uint32_t code = 0;
        if (width == 2) {
            uint16_t unit;
            std::memcpy(&unit, c.data + 2 * i, 2);
            code = unit;
        } else {
            std::memcpy(&code, c.data + 4 * i, 4);
        }
        if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF || code > 0x10FFFF)
            xer_raise(world, XER_ROW_ILLEGAL_CHARACTER, int64_t(code));
        if (code <= 0x7E) {
            unsigned char octet = static_cast<unsigned char>(code);
            frame->textCursor = &octet;
            xer_write_escaped(frame, 1);
            continue;
        }
        if (reference) {
            // "&#x", two digits for each significant octet, ";".
            char text[16];
            size_t n = 0;
            text[n++] = '&';
            text[n++] = '#';
            text[n++] = 'x';
            int shift = code > 0xFFFF ? 16 : code > 0xFF ? 8 : 0;
            for (; shift >= 0; shift -= 8) {
                unsigned octet = (code >> shift) & 0xFF;
                text[n++] = HEX_DIGITS[octet >> 4];
                text[n++] = HEX_DIGITS[octet & 0xF];
            }
            text[n++] = ';';
            writer->column += xer_put_text(writer, text, n);
        } else {
            unsigned char octets[6];
            unsigned char* end = octets;
            utf8_encode(&end, code);
            writer->column += xer_put_octets(writer, octets, size_t(end - octets));
        }
    }
    if (xer_tracing(world) && c.data)
        trace_fmt_wide_string(world, c.data, uint32_t(c.length), width);
}

void xer_enc_any(xer_enc_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    const unsigned char* v = xer_value(frame);
    uint64_t length = get_uint_sized(v, type->aux_word);
    void* data = load_pointer(v + type->optional_count);
    if (type->type_flags & TF_MARKED_OBJECTS) {
        xer_copy_marked_data(frame, data, uint32_t(length));
        return;
    }
    const auto* octets = static_cast<const unsigned char*>(data);
    if (!octets && length)
        xer_raise_plain(world, XER_ROW_NULL_POINTER);
    if (xer_write_stored_encoding(frame, octets, length) && xer_tracing(world))
        trace_fmt_string(world, octets, uint32_t(length));
}
