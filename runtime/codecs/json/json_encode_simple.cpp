// The JSON encoders of the simple type kinds (X.697 clauses for INTEGER, BOOLEAN, NULL,
// ENUMERATED, REAL, BIT STRING, OCTET STRING, the character strings, the time types and the
// object identifiers): what each value looks like as JSON text and the checks made on the way.
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/codecs/common/codec_marked.h"
#include "runtime/codecs/common/value_forms.h"
#include "runtime/codecs/json/json_codec.h"
#include "runtime/codecs/json/json_proof.h"
#include "runtime/core/huge_integer.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/oid_iri.h"
#include "runtime/core/oid_text.h"
#include "runtime/core/iso_time.h"
#include "runtime/core/real_text.h"
#include "runtime/core/real_values.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/values/constraint_readers.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_representation.h"

namespace {

constexpr uint32_t HUGE_ENCODE_MAX_OCTETS = 4096;
constexpr uint32_t HUGE_MAX_DIGITS = 9866;     // decimal digits of a 4096-octet number

// Universal tag numbers of the strings whose stored text is UTF-8.
bool utf8_datum(uint32_t datum) { return datum == 12 || datum == 35 || datum == 36; }

// Writes a value between double quotes with `content` in between.
template <typename Content>
void quoted(json_output* out, Content content) {
    json_put_char(out, '"');
    content();
    json_put_char(out, '"');
}

} // namespace

size_bounds bounds_of(VyrGlobal* world, const ct_type_entry* type) {
    // Worked out once per type (and the value API options, which the bounds may read) into its
    // record.
    json_type_proof* own = json_type_record(world, type);
    uint32_t options = world->valueApi.optionBits;
    if (own && own->sizeKnown && own->sizeOptions == options)
        return size_bounds{own->sizeLower, own->sizeUpper, own->sizeExtensible != 0};
    size_bounds b{type_size_bound(world, type, 0), type_size_bound(world, type, 1),
                  type_size_is_extensible(world, type)};
    // A lower bound alone (SIZE (n..MAX)) gives no upper bound.
    const control_table* table = world->controlTable;
    if ((type->type_flags & TF_BOUND_ENTRY) && table->constraint_table &&
        table->constraint_table[type->constraint_index].ckind == CK_BOUND_LOWER)
        b.upper = IA_NO_SIZE_BOUND;
    if (own) {
        own->sizeLower = b.lower;
        own->sizeUpper = b.upper;
        own->sizeExtensible = b.extensible ? 1 : 0;
        own->sizeOptions = options;
        own->sizeKnown = 1;
    }
    return b;
}

bool enforce_size(VyrGlobal* world, const size_bounds& b) {
    return !b.extensible && b.upper != IA_NO_SIZE_BOUND && !(world->encodingFlags & CONSTRAIN);
}

bool has_named_bits(VyrGlobal* world, const ct_type_entry* type) {
    const control_table* table = world->controlTable;
    if (type->first_index == 0 || !table || !table->aux_table)
        return false;
    return (table->aux_table[type->first_index] & 0xFFFF) != 0;
}

void json_enc_unsupported(json_enc_frame& frame) { json_raise(frame.out->world, 2, int64_t(frame.type->kind)); }

// ---- Numbers, NULL, BOOLEAN, ENUMERATED -----------------------------------------------------------

void json_enc_integer(json_enc_frame& frame) {
    char buffer[24];
    bool is_signed = frame.type->kind == K_INTEGER;
    uint64_t value = is_signed ? uint64_t(get_int_sized(frame.form, frame.type->aux_word))
                               : get_uint_sized(frame.form, frame.type->aux_word);
    char* text = json_int_to_decimal(value, buffer + sizeof buffer, is_signed);
    json_put_text(frame.out, text, size_t(buffer + sizeof buffer - text));
    json_trace_text(frame.out->world, text, size_t(buffer + sizeof buffer - text));
}

namespace {

// The trace text of a number: its decimal digits.
void trace_number(VyrGlobal* world, int64_t value) {
    char buffer[24];
    char* text = json_int_to_decimal(uint64_t(value), buffer + sizeof buffer, true);
    json_trace_text(world, text, size_t(buffer + sizeof buffer - text));
}

// The trace text of an OBJECT IDENTIFIER or RELATIVE-OID: its arcs in braces.
void trace_arcs(VyrGlobal* world, const std::vector<uint64_t>& arcs) {
    if (json_tracing(world) && !arcs.empty())
        trace_fmt_arcs(world, arcs.data(), 8, 8, uint32_t(arcs.size()));
}

} // namespace

void json_enc_huge_integer(json_enc_frame& frame) {
    VyrGlobal* world = frame.out->world;
    value_contents c{};
    read_value_contents(frame.type, frame.form, &c);
    if (c.length == 0)
        json_raise(world, 106, 0);
    if (!c.data)
        json_raise(world, 71, 0);
    bool is_signed = frame.type->upper_bound != 0;
    const unsigned char* p = c.data;
    uint64_t n = c.length;
    // Redundant leading octets go: 00 before an octet below 80, FF before one of 80 or more.
    if (p[0] < 0x80) {
        while (n > 1 && p[0] == 0 && p[1] < 0x80) {
            ++p;
            --n;
        }
    } else if (is_signed) {
        while (n > 1 && p[0] == 0xFF && p[1] >= 0x80) {
            ++p;
            --n;
        }
    }
    if (n > HUGE_ENCODE_MAX_OCTETS)
        json_raise(world, 148, int64_t(n));
    // The magnitude in a work copy, then the decimal digits by repeated division by 10 (a
    // 4096-octet number has fewer than 9866 digits). Fixed arrays: a trapped fault must leave
    // nothing to free.
    bool negative = is_signed && p[0] >= 0x80;
    unsigned char magnitude[HUGE_ENCODE_MAX_OCTETS];
    std::memcpy(magnitude, p, size_t(n));
    if (negative) {
        unsigned carry = 1;
        for (size_t i = size_t(n); i-- > 0;) {
            unsigned v = unsigned(uint8_t(~magnitude[i])) + carry;
            magnitude[i] = uint8_t(v);
            carry = v >> 8;
        }
    }
    char digits[HUGE_MAX_DIGITS];
    size_t count = 0;
    size_t first = 0;
    while (first < n && magnitude[first] == 0)
        ++first;
    while (first < n) {
        unsigned remainder = 0;
        for (size_t i = first; i < n; ++i) {
            unsigned v = remainder * 256 + magnitude[i];
            magnitude[i] = uint8_t(v / 10);
            remainder = v % 10;
        }
        digits[count++] = char('0' + remainder);
        while (first < n && magnitude[first] == 0)
            ++first;
    }
    if (count == 0)
        digits[count++] = '0';
    if (negative)
        json_put_char(frame.out, '-');
    for (size_t i = count; i-- > 0;)
        json_put_char(frame.out, digits[i]);
    if (json_tracing(world)) {
        std::string text(negative ? "-" : "");
        for (size_t i = count; i-- > 0;)
            text += digits[i];
        json_trace_text(world, text.c_str(), text.size());
    }
}

void json_enc_null(json_enc_frame& frame) {
    json_put_text(frame.out, "null", 4);
    json_trace_text(frame.out->world, "NULL", 4);
}

void json_enc_boolean(json_enc_frame& frame) {
    bool value = read_boolean(frame.form);
    if (value)
        json_put_text(frame.out, "true", 4);
    else
        json_put_text(frame.out, "false", 5);
    json_trace_text(frame.out->world, value ? "TRUE" : "FALSE");
}

void json_enc_enumerated(json_enc_frame& frame) {
    VyrGlobal* world = frame.out->world;
    const ct_type_entry* type = frame.type;
    int64_t value = type->kind == K_ENUMERATED ? get_int_sized(frame.form, type->aux_word)
                                               : int64_t(get_uint_sized(frame.form, type->aux_word));
    // Without identifiers in the table there is no JSON text for the value.
    if (!(world->controlTable->flags & CT_NAMES_PRESENT))
        json_raise(world, 2, int64_t(type->kind));
    uint32_t count = iaapi_enumerator_count(world, type);
    // Enumerators numbered from 0 in their order hold each value at its own place: the values of
    // an enumeration's items are distinct, so the item found there is the only one.
    uint32_t first = 0;
    int64_t at_place = 0;
    if (value >= 0 && value < int64_t(count) &&
        iaapi_enumerator_value(world, type, uint32_t(value), &at_place) && at_place == value)
        first = uint32_t(value);
    for (uint32_t i = first; i < count; ++i) {
        int64_t v = 0;
        if (iaapi_enumerator_value(world, type, i, &v) && v == value) {
            const char* name = iaapi_named_item_name(world, type, i);
            if (!name || !*name)
                json_raise(world, 2, int64_t(type->kind));
            quoted(frame.out, [&] { json_put_text(frame.out, name); });
            trace_number(world, value);
            return;
        }
    }
    json_raise(world, 36, value);
}

// ---- REAL ---------------------------------------------------------------------------------------

namespace {

// Writes a REAL special value (64-67) by the form code. Where the finite values are bare
// numbers of the binary64 range (form 2), a special value is the JSON string that X.697 gives
// it, "INF", "-INF", "NaN" or "-0"; the other forms write the special-value object.
void put_real_special(json_enc_frame& frame, int32_t code) {
    if (json_real_form(frame.type) == 2) {
        static const char* const strings[] = {"\"INF\"", "\"-INF\"", "\"NaN\"", "\"-0\""};
        json_put_text(frame.out, strings[code - REAL_PLUS_INFINITY]);
    } else {
        json_put_real_special(frame.out, frame.indent, code);
    }
    json_trace_text(frame.out->world, real_special_name(code, false));
}

// Writes a normalised number text by the form code: an object with base (0), without (1, 5),
// or the number alone (2, 6); another form code has no JSON text.
void put_real_text(json_enc_frame& frame, const char* text, int32_t base) {
    switch (json_real_form(frame.type)) {
    case 0: json_put_real_object(frame.out, frame.indent, text, base); return;
    case 1: case 5: json_put_real_object(frame.out, frame.indent, text, 0); return;
    case 2: case 6: json_put_text(frame.out, text); return;
    default: json_raise(frame.out->world, 2, int64_t(frame.type->kind));
    }
}

// The scientific text of a finite non-zero double: "%.15E" (or "%.7E" for a float) when that
// reads back to the same value, else 17 (9) significant digits.
void real_text(double value, bool is_float, char* buffer, size_t size) {
    std::snprintf(buffer, size, is_float ? "%.7E" : "%.15E", value);
    bool same = is_float ? float(std::strtod(buffer, nullptr)) == float(value) : std::strtod(buffer, nullptr) == value;
    if (!same)
        std::snprintf(buffer, size, is_float ? "%.8E" : "%.16E", value);
}

// Encodes a binary REAL of `width` octets (4 float, else double).
void encode_binary_real(json_enc_frame& frame, double value, uint32_t width) {
    bool is_float = width == 4;
    int32_t code = real_special_kind(&value, 8);
    if (code >= REAL_PLUS_INFINITY) {
        put_real_special(frame, code);
        return;
    }
    if (code == REAL_ZERO) {
        put_real_text(frame, "0", 2);
        json_trace_text(frame.out->world, "0", 1);
        return;
    }
    char buffer[64];
    real_text(value, is_float, buffer, sizeof buffer);
    const char* text = json_real_decimal_text(frame.out, buffer);
    if (!text)
        json_raise(frame.out->world, 145, 0);
    put_real_text(frame, text, 2);
    // The trace shows the binary value: an odd mantissa times a power of two.
    if (json_tracing(frame.out->world)) {
        int32_t exponent = 0;
        uint32_t count = 0;
        unsigned char octets[8];
        real_split_binary(value, &exponent, &count, octets);
        real_fmt_binary_text(frame.out->world, value < 0, octets, count, exponent);
    }
}

// Encodes a decimal REAL text.
void encode_decimal_real(json_enc_frame& frame, const char* text) {
    if (text[0] == 'P' || text[0] == 'M' || text[0] == 'N') {
        int32_t code = std::strcmp(text, REAL_WORD_PLUS_INFINITY) == 0    ? REAL_PLUS_INFINITY
                       : std::strcmp(text, REAL_WORD_MINUS_INFINITY) == 0 ? REAL_MINUS_INFINITY
                       : std::strcmp(text, REAL_WORD_NOT_A_NUMBER) == 0   ? REAL_NOT_A_NUMBER
                                                                          : 0;
        if (code == 0)
            json_raise(frame.out->world, 83, 0);
        put_real_special(frame, code);
        return;
    }
    const char* normal = json_real_decimal_text(frame.out, text);
    if (!normal) {
        put_real_special(frame, REAL_MINUS_ZERO);
        return;
    }
    put_real_text(frame, normal, 10);
    json_trace_text(frame.out->world, normal);
}

} // namespace

void json_enc_real(json_enc_frame& frame) {
    double value = 0;
    if (frame.type->c_size == 4) {
        float f;
        std::memcpy(&f, frame.form, 4);
        value = f;
    } else {
        std::memcpy(&value, frame.form, 8);
    }
    encode_binary_real(frame, value, frame.type->c_size == 4 ? 4 : 8);
}

void json_enc_real_text(json_enc_frame& frame) {
    encode_decimal_real(frame, reinterpret_cast<const char*>(frame.form));
}

void json_enc_mixed_real(json_enc_frame& frame) {
    int64_t selector = get_int_sized(frame.form, frame.type->aux_word);
    const unsigned char* at = frame.form + frame.type->optional_count;
    if (selector == 0) {
        double value;
        std::memcpy(&value, at, 8);
        encode_binary_real(frame, value, 8);
    } else if (selector == 1) {
        const char* text = static_cast<const char*>(load_pointer(at));
        if (!text)
            json_raise(frame.out->world, 71, 0);
        encode_decimal_real(frame, text);
    } else {
        json_raise(frame.out->world, 84, selector);
    }
}

// ---- BIT STRING and OCTET STRING ----------------------------------------------------------------

namespace {

// Writes `bits` bits of `data` (of which `available` are stored; the others are 0) as a
// hexadecimal string, the unused low bits of the last octet 0.
void put_bit_hex(json_output* out, const unsigned char* data, uint64_t available, uint64_t bits) {
    json_put_char(out, '"');
    uint64_t octets = (bits + 7) / 8;
    for (uint64_t i = 0; i < octets; ++i) {
        unsigned char o = i * 8 < available && data ? data[i] : 0;
        uint64_t valid = available > i * 8 ? available - i * 8 : 0;
        if (valid < 8)
            o &= uint8_t(0xFF << (8 - valid));
        uint64_t wanted = bits - i * 8;
        if (wanted < 8)
            o &= uint8_t(0xFF << (8 - wanted));
        json_put_hex(out, &o, 1);
    }
    json_put_char(out, '"');
}

// The trace text of the bits written: the stored octets that hold them, in hexadecimal.
void trace_bits(VyrGlobal* world, const unsigned char* data, uint64_t available, uint64_t bits) {
    if (!json_tracing(world))
        return;
    uint64_t octets = (std::min(available, bits) + 7) / 8;
    trace_fmt_hex(world, octets ? data : nullptr, uint32_t(octets));
}

} // namespace

void json_enc_bits(json_enc_frame& frame) {
    json_output* out = frame.out;
    VyrGlobal* world = out->world;
    const ct_type_entry* type = frame.type;
    size_bounds b = bounds_of(world, type);
    uint64_t length = 0;
    const unsigned char* data = nullptr;
    unsigned char integer_bits[8];
    if (type->kind == K_BIT_STRING_WORD || type->kind == K_BIT_STRING_ARRAY) {
        uint32_t fixed = fixed_bit_length(world, type);
        length = fixed != IA_NO_SIZE_BOUND ? fixed : 8ull * type->c_size;
        data = frame.form;
        if (type->kind == K_BIT_STRING_WORD) {
            // The bits are an integer of the C size: its big-endian octets.
            uint64_t v = get_uint_sized(frame.form, type->c_size);
            for (uint32_t i = 0; i < type->c_size && i < 8; ++i)
                integer_bits[i] = uint8_t(v >> (8 * (type->c_size - 1 - i)));
            data = integer_bits;
        }
    } else {
        value_contents c{};
        if (!read_value_contents(type, frame.form, &c))
            json_raise(world, 106, 0);
        c.data = codec_memory_data(world, type, c.data);
        length = c.length;
        data = c.data;
        if (length != 0 && !data)
            json_raise(world, 71, 0);
    }
    bool named = has_named_bits(world, type);
    if (!named && enforce_size(world, b) && length > b.upper)
        json_raise(world, 79, int64_t(length));
    uint64_t written = length;
    if (named) {
        written = json_bits_used(data, length);
        if (!b.fixed() && !b.extensible && written < b.lower)
            written = b.lower;
    }
    if (b.fixed()) {
        if (named ? written > b.upper : length != b.upper)
            json_raise(world, 27, int64_t(length));
        put_bit_hex(out, data, length, b.upper);
        trace_bits(world, data, length, b.upper);
        return;
    }
    int32_t inner = frame.indent + out->step;
    json_put_char(out, '{');
    json_newline_indent(out, inner);
    json_put_text(out, "\"value\":", 8);
    put_bit_hex(out, data, length, written);
    json_put_char(out, ',');
    json_newline_indent(out, inner);
    json_put_text(out, "\"length\":", 9);
    char buffer[24];
    char* text = json_int_to_decimal(written, buffer + sizeof buffer, false);
    json_put_text(out, text, size_t(buffer + sizeof buffer - text));
    json_newline_indent(out, frame.indent);
    json_put_char(out, '}');
    trace_bits(world, data, length, written);
}

void json_enc_octets(json_enc_frame& frame) {
    json_output* out = frame.out;
    VyrGlobal* world = out->world;
    value_contents c{};
    if (!read_value_contents(frame.type, frame.form, &c))
        json_raise(world, 106, 0);
    c.data = codec_memory_data(world, frame.type, c.data);
    if (frame.type->kind != K_OCTET_STRING_ARRAY) {
        size_bounds b = bounds_of(world, frame.type);
        if (b.fixed() && c.length != b.upper)
            json_raise(world, 27, int64_t(c.length));
        if (enforce_size(world, b) && c.length > b.upper)
            json_raise(world, 79, int64_t(c.length));
    }
    if (c.length != 0 && !c.data)
        json_raise(world, 71, 0);
    quoted(out, [&] { json_put_hex(out, c.data, c.length); });
    if (json_tracing(world))
        trace_fmt_hex(world, c.length ? c.data : nullptr, uint32_t(c.length));
}

void json_enc_encoded_text(json_enc_frame& frame) {
    value_contents c{};
    read_value_contents(frame.type, frame.form, &c);
    c.data = codec_memory_data(frame.out->world, frame.type, c.data);
    if (!c.data || c.length == 0)
        json_raise(frame.out->world, 81, 0);
    // The stored text is written as it stands: octets of another rule have no JSON form.
    if (!json_text_is_one_value(c.data, size_t(c.length)))
        json_refuse_stored_encoding(frame.out->world, frame.type);
    json_put_text(frame.out, reinterpret_cast<const char*>(c.data), size_t(c.length));
    if (json_tracing(frame.out->world))
        trace_fmt_string(frame.out->world, c.data, uint32_t(c.length));
}

// ---- Character strings and times ------------------------------------------------------------------

void json_enc_chars(json_enc_frame& frame) {
    json_output* out = frame.out;
    VyrGlobal* world = out->world;
    const ct_type_entry* type = frame.type;
    value_contents c{};
    if (!read_value_contents(type, frame.form, &c))
        json_raise(world, 106, 0);
    c.data = codec_memory_data(world, type, c.data);
    if (c.length != 0 && !c.data)
        json_raise(world, 71, 0);
    uint64_t length = c.length;
    if (type->kind == K_CHAR_STRING_PADDED) {
        // A fixed array: trailing NUL and space characters are not written.
        while (length > 0 && (c.data[length - 1] == 0 || c.data[length - 1] == ' '))
            --length;
    }
    uint32_t datum = type->kind_datum;
    bool utf8 = utf8_datum(datum);
    // UTCTime and GeneralizedTime kept as text are rewritten in their basic form.
    if (type->kind == K_CHAR_STRING_NULLTERM && (datum == 23 || datum == 24)) {
        VyrTimeRecord record{};
        int32_t at = 0;
        char text[64];
        if (length >= sizeof text)
            json_raise(world, 72, 0);
        std::memcpy(text, c.data, size_t(length));
        text[length] = 0;
        ct_type_entry as_time = *type;
        as_time.kind = datum == 23 ? K_UTC_TIME : K_GENERALIZED_TIME;
        if (time_text_fields(text, &record, &as_time, &at, false, false) != 0)
            json_raise(world, 72, 0);
        char buffer[40];
        size_t n = json_format_time_text(world, record, datum == 23, buffer);
        quoted(out, [&] { json_put_text(out, buffer, n); });
        if (json_tracing(world))
            trace_fmt_string(world, reinterpret_cast<const unsigned char*>(buffer), uint32_t(n));
        return;
    }
    // A TIME text with a duration, a comma or a sign after its first character is written in
    // its standard form (row 72 when it has none).
    if (type->kind == K_TIME) {
        bool rewrite = false;
        for (uint64_t i = 0; i < length && !rewrite; ++i) {
            unsigned char ch = c.data[i];
            rewrite = ch == 'P' || ch == ',' || (i > 0 && (ch == '-' || ch == '+'));
        }
        if (rewrite) {
            char source[ISO8601_NORMAL_SIZE];
            char normal[ISO8601_NORMAL_SIZE];
            if (length >= sizeof source)
                json_raise(world, 72, 0);
            std::memcpy(source, c.data, size_t(length));
            source[length] = 0;
            if (iso8601_normalize(world, source, normal) != 0)
                json_raise(world, 72, 0);
            quoted(out, [&] { json_put_text(out, normal, std::strlen(normal)); });
            if (json_tracing(world))
                trace_fmt_string(world, reinterpret_cast<const unsigned char*>(normal), uint32_t(std::strlen(normal)));
            return;
        }
    }
    // OID-IRI and RELATIVE-OID-IRI texts are checked (rows 287 and 288).
    if ((datum == 35 || datum == 36) && !(world->encodingFlags & CONSTRAIN) &&
        oid_iri_check(world, reinterpret_cast<const char*>(c.data), size_t(length),
                      datum == 35 ? IRI_ABSOLUTE : IRI_RELATIVE) != 0)
        json_raise_text(world, 287, "");
    if (type->kind != K_TIME) {
        size_bounds b = bounds_of(world, type);
        if (enforce_size(world, b)) {
            uint64_t characters = utf8 ? utf8_char_count(c.data, size_t(length)) : length;
            if (characters > b.upper)
                json_raise(world, 79, int64_t(characters));
        }
    }
    quoted(out, [&] { json_put_string_content(out, c.data, length, utf8); });
    // A UTF-8 text shows its octets, an 8-bit one its characters.
    if (json_tracing(world)) {
        if (utf8)
            trace_fmt_hex(world, length ? c.data : nullptr, uint32_t(length));
        else
            trace_fmt_string(world, c.data, uint32_t(length));
    }
}

void json_put_wide_content(json_output* out, const unsigned char* units, uint64_t count, uint32_t width);

void json_enc_wide_chars(json_enc_frame& frame) {
    json_output* out = frame.out;
    VyrGlobal* world = out->world;
    value_contents c{};
    if (!read_value_contents(frame.type, frame.form, &c))
        json_raise(world, 106, 0);
    if (c.length != 0 && !c.data)
        json_raise(world, 71, 0);
    size_bounds b = bounds_of(world, frame.type);
    if (enforce_size(world, b) && c.length > b.upper)
        json_raise(world, 79, int64_t(c.length));
    uint32_t width = frame.type->kind == K_BMP_STRING ? 2 : 4;
    quoted(out, [&] { json_put_wide_content(out, c.data, c.length, width); });
    if (json_tracing(world))
        trace_fmt_wide_string(world, c.data, uint32_t(c.length), width);
}

void json_enc_time_record(json_enc_frame& frame) {
    VyrTimeRecord record;
    std::memcpy(&record, frame.form, sizeof record);
    char buffer[40];
    size_t n = json_format_time_text(frame.out->world, record, frame.type->kind == K_UTC_TIME, buffer);
    quoted(frame.out, [&] { json_put_text(frame.out, buffer, n); });
    if (json_tracing(frame.out->world))
        trace_fmt_string(frame.out->world, reinterpret_cast<const unsigned char*>(buffer), uint32_t(n));
}

// ---- OBJECT IDENTIFIER and RELATIVE-OID -----------------------------------------------------------

void json_enc_oid_arcs(json_enc_frame& frame) {
    json_output* out = frame.out;
    VyrGlobal* world = out->world;
    const ct_type_entry* type = frame.type;
    uint64_t count = oid_arc_count(type, frame.form);
    if (count < 2)
        json_raise(world, 180, int64_t(count));
    if ((type->type_flags & TF_UPPER_BOUND) && type->upper_bound != 0xFFFFFFFFu && count > type->upper_bound)
        json_raise(world, 79, int64_t(count));
    json_put_char(out, '"');
    uint64_t first = 0, second = 0;
    bool tracing = json_tracing(world);
    std::vector<uint64_t> arcs;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t arc = 0;
        oid_arc(type, frame.form, i, &arc);
        if (tracing && arcs.size() < 21)
            arcs.push_back(arc);
        // The first arcs: at most 2; below 40 under 0 and 1; 1-26 under 0.0.
        if ((i == 0 && arc > 2) || (i == 1 && first < 2 && arc >= 40) ||
            (i == 2 && first == 0 && second == 0 && (arc < 1 || arc > 26)))
            json_raise(world, 180, int64_t(i));
        if (i == 0)
            first = arc;
        if (i == 1)
            second = arc;
        if (i > 0)
            json_put_char(out, '.');
        char buffer[24];
        char* text = json_int_to_decimal(arc, buffer + sizeof buffer, false);
        json_put_text(out, text, size_t(buffer + sizeof buffer - text));
    }
    json_put_char(out, '"');
    trace_arcs(world, arcs);
}

void json_enc_encoded_oid(json_enc_frame& frame) {
    json_output* out = frame.out;
    VyrGlobal* world = out->world;
    value_contents c{};
    if (!read_value_contents(frame.type, frame.form, &c) || c.length == 0)
        json_raise(world, 180, 0);
    if (!c.data)
        json_raise(world, 71, 0);
    VyrEncodedObjid contents{uint16_t(c.length), const_cast<unsigned char*>(c.data)};
    VyrBuf text{0, nullptr};
    int32_t rc = frame.type->kind == K_RELATIVE_OID_ENCODED ? vyrEncodedRelOidToDotted(world, &contents, &text)
                                                    : vyrEncodedObjidToDotted(world, &contents, &text);
    if (rc != 0 || !text.value)
        json_raise(world, 97, 0);
    // The text is copied out first, so that a failed write leaves no block behind.
    char copy[OID_WORK_AREA_SIZE];
    size_t n = std::strlen(reinterpret_cast<const char*>(text.value));
    if (n >= sizeof copy)
        n = sizeof copy - 1;
    std::memcpy(copy, text.value, n);
    vyrFreeMemory(world, text.value);
    quoted(out, [&] { json_put_text(out, copy, n); });
    if (json_tracing(world)) {
        // The arcs of the dotted text.
        std::vector<uint64_t> arcs;
        uint64_t arc = 0;
        for (size_t i = 0; i <= n && arcs.size() < 21; ++i) {
            if (i == n || copy[i] == '.') {
                arcs.push_back(arc);
                arc = 0;
            } else {
                arc = arc * 10 + uint64_t(copy[i] - '0');
            }
        }
        trace_arcs(world, arcs);
    }
}
