// The simple-content writers of the E-XER encoder, one per content-form code: decimal numbers,
// identifiers of named numbers, enumerations and BOOLEAN values, character text escaped or in
// BASE64, octets in hexadecimal or BASE64, BMPString and UniversalString text, ANY-ELEMENT
// and ANY-ATTRIBUTES strings, USE-QNAME values and the REAL forms; and the checks and pieces
// they share: bit digits and named bits, the WHITESPACE and LIST checks of strings, BASE64,
// the escaping of character text, the arcs of an OBJECT IDENTIFIER.
#include <charconv>
#include <cmath>
#include <cstring>

#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/codecs/xer/exer_names.h"
#include "runtime/codecs/xer/xml_text.h"
#include "runtime/core/real_decimal.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"

namespace {

const char BASE64_DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char HEX_DIGITS[] = "0123456789ABCDEF";

bool in_attribute(const exer_enc_frame* frame) {
    return (frame->flags & EXF_ATTRIBUTE) != 0;
}
bool no_layout(const exer_enc_frame* frame) {
    return exer_compact(frame->writer) || (frame->flags & (EXF_ATTRIBUTE | EXF_LIST_ITEM | EXF_NO_LAYOUT));
}

// Writes a content text where it fits: when the column, the text and the end tag would pass
// the line, on a line of its own two spaces deeper, and the end tag on the next line.
void put_fitted(exer_enc_frame* frame, const char* text, size_t length) {
    if (!no_layout(frame) && frame->elementName &&
        exer_line_overflows(frame, length + exer_end_tag_length(frame))) {
        frame->x.indent += 2;
        exer_new_line(frame);
        exer_put(frame, text, length);
        frame->x.indent -= 2;
        exer_new_line(frame);
        return;
    }
    exer_put(frame, text, length);
}

// The integer of the frame's value (signed for K_INTEGER and K_ENUMERATED, unsigned for
// K_INTEGER_UNSIGNED and K_ENUMERATED_UNSIGNED).
int64_t frame_integer(const exer_enc_frame* frame, bool* is_unsigned) {
    const ct_type_entry* t = frame->x.type;
    const unsigned char* v = exer_value(frame);
    *is_unsigned = t->kind == K_INTEGER_UNSIGNED || t->kind == K_ENUMERATED_UNSIGNED;
    return *is_unsigned ? int64_t(get_uint_sized(v, t->c_size)) : get_int_sized(v, t->c_size);
}

size_t integer_text(int64_t number, bool is_unsigned, char* out) {
    char buffer[24];
    char* end = buffer + sizeof buffer;
    char* p = end;
    uint64_t magnitude = is_unsigned || number >= 0 ? uint64_t(number) : uint64_t(0) - uint64_t(number);
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (!is_unsigned && number < 0)
        *--p = '-';
    size_t n = size_t(end - p);
    std::memcpy(out, p, n);
    out[n] = '\0';
    return n;
}

// Writes one BASE64 group of 1 to 3 octets.
uint32_t base64_group(exer_writer* writer, const unsigned char* d, size_t n) {
    char out[4];
    uint32_t w = uint32_t(d[0]) << 16 | (n > 1 ? uint32_t(d[1]) << 8 : 0u) | (n > 2 ? uint32_t(d[2]) : 0u);
    out[0] = BASE64_DIGITS[(w >> 18) & 63];
    out[1] = BASE64_DIGITS[(w >> 12) & 63];
    out[2] = n > 1 ? BASE64_DIGITS[(w >> 6) & 63] : '=';
    out[3] = n > 2 ? BASE64_DIGITS[w & 63] : '=';
    return exer_write(writer, out, 4);
}

// Writes a special REAL value as an empty element (in an attribute or LIST item as its text).
void put_real_special(exer_enc_frame* frame, const char* name) {
    if (frame->flags & (EXF_ATTRIBUTE | EXF_LIST_ITEM)) {
        exer_put(frame, name, 0);
        return;
    }
    std::string element = std::string("<") + name + "/>";
    put_fitted(frame, element.data(), element.size());
}

// The REAL text of a double in the XML Schema form (MODIFIED-ENCODINGS): INF, -INF, NaN, and
// numbers in the form that reads back exactly.
void put_real_value(exer_enc_frame* frame, double value, bool is_float, bool modified) {
    if (std::isnan(value)) {
        if (modified)
            put_fitted(frame, "NaN", 3);
        else
            put_real_special(frame, "NOT-A-NUMBER");
    } else if (std::isinf(value)) {
        if (modified)
            put_fitted(frame, value > 0 ? "INF" : "-INF", value > 0 ? 3 : 4);
        else
            put_real_special(frame, value > 0 ? "PLUS-INFINITY" : "MINUS-INFINITY");
    } else if (value == 0) {
        bool minus = std::signbit(value);
        put_fitted(frame, minus ? "-0" : "0", minus ? 2 : 1);
    } else if (modified && value > 1e-8 && value < 1e10) {
        // The XML Schema form: "%.15G" ("%.7G" for a float) as it stands, more digits when that
        // does not read back to the value.
        char text[48];
        for (int precision : {is_float ? 7 : 15, is_float ? 9 : 17}) {
            auto r = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general, precision);
            *r.ptr = '\0';
            for (char* p = text; p < r.ptr; ++p)
                if (*p == 'e')
                    *p = 'E';
            double back = 0;
            std::from_chars(text, r.ptr, back);
            if (is_float ? float(back) == float(value) : back == value)
                break;
        }
        put_fitted(frame, text, std::strlen(text));
    } else {
        char text[48];
        size_t n = xer_real_text(value, is_float, text);
        put_fitted(frame, text, n);
    }
}

const char* decimal_text(exer_enc_frame* frame) {
    const char* text = reinterpret_cast<const char*>(exer_value(frame));
    if (!text)
        xer_raise_plain(frame->x.world, XER_ROW_NULL_POINTER);
    return text;
}

// True when a decimal REAL text is plain: [sign] digits [. digits] and nothing else (the plus
// sign only when `plus` allows it).
bool plain_decimal(const char* text, bool plus) {
    const char* p = text;
    if (*p == '-' || (plus && *p == '+'))
        ++p;
    if (!(*p >= '0' && *p <= '9'))
        return false;
    while (*p >= '0' && *p <= '9')
        ++p;
    if (*p == '.') {
        ++p;
        if (!(*p >= '0' && *p <= '9'))
            return false;
        while (*p >= '0' && *p <= '9')
            ++p;
    }
    return *p == '\0';
}

// The special words of a decimal REAL text and their XER and XML Schema forms.
struct decimal_special {
    const char* word;
    const char* element;
    const char* schema;
};
const decimal_special DECIMAL_SPECIALS[] = {
    {"PLUS_INFINITY", "PLUS-INFINITY", "INF"},
    {"MINUS_INFINITY", "MINUS-INFINITY", "-INF"},
    {"NOT_A_NUMBER", "NOT-A-NUMBER", "NaN"},
};

// The writers of a decimal REAL text (codes 22, 23 and 24): plain text as it stands, the
// special words by form, any other text normalised (under DECIMAL in positional form).
void put_decimal_form(exer_enc_frame* frame, bool modified, bool decimal) {
    VyrGlobal* world = frame->x.world;
    const char* text = decimal_text(frame);
    const bool canonical_rule = world->encodingRules == VYR_CXER;
    if (plain_decimal(text, modified || decimal) && !(canonical_rule && !modified && !decimal)) {
        if (decimal && decimal_zero_kind(text) != 0 && *text == '-')
            xer_raise_plain(world, EXER_ROW_DECIMAL_MINUS_ZERO);
        put_fitted(frame, text, std::strlen(text));
        return;
    }
    if (*text == 'P' || *text == 'M' || *text == 'N') {
        for (const decimal_special& s : DECIMAL_SPECIALS)
            if (std::strcmp(text, s.word) == 0) {
                if (decimal)
                    xer_raise_plain(world, EXER_ROW_DECIMAL_SPECIAL);
                if (modified)
                    put_fitted(frame, s.schema, std::strlen(s.schema));
                else
                    put_real_special(frame, s.element);
                return;
            }
        xer_raise_plain(world, XER_ROW_INVALID_DECIMAL);
    }
    real_decimal_record record{};
    if (decimal)
        record.flags = RD_POSITIONAL;
    real_decimal_check(&world, text, &record);
    if (decimal && (record.flags & RD_MINUS_ZERO))
        xer_raise_plain(world, EXER_ROW_DECIMAL_MINUS_ZERO);
    std::string out(real_format_size(&record, std::strlen(text)) + 1, '\0');
    real_format_decimal(&record, out.data());
    out.resize(std::strlen(out.c_str()));
    put_fitted(frame, out.data(), out.size());
}

} // namespace

// ---- Escaped character text ----------------------------------------------------------------

void exer_write_escaped_text(exer_enc_frame* frame, const unsigned char* text, uint64_t length) {
    VyrGlobal* world = frame->x.world;
    const bool attribute = in_attribute(frame);
    const bool no_control_elements =
        (frame->flags & (EXF_ATTRIBUTE | EXF_LIST_ITEM | EXF_NO_LAYOUT | EXF_NO_CONTROL)) != 0;
    uint64_t run = 0;
    auto flush = [&](uint64_t i) {
        if (i > run)
            exer_put(frame, reinterpret_cast<const char*>(text + run), size_t(i - run));
    };
    for (uint64_t i = 0; i < length; ++i) {
        unsigned char c = text[i];
        const char* escape = nullptr;
        char reference[24];
        switch (c) {
        case '&':
            escape = "&amp;";
            break;
        case '<':
            escape = "&lt;";
            break;
        case '>':
            escape = "&gt;";
            break;
        case '"':
            escape = attribute ? "&quot;" : nullptr;
            break;
        case '\t':
        case '\n':
        case '\r':
            if (attribute) {
                std::snprintf(reference, sizeof reference, "&#x%X;", unsigned(c));
                escape = reference;
            }
            break;
        default:
            if (c < 0x20) {
                const char* name = xml_control_name(c);
                if (!name || no_control_elements || (frame->record->properties & EXER_TEXT_ENCODING)) {
                    int64_t octet = c;
                    xer_raise(world, XER_ROW_ILLEGAL_CHARACTER, octet);
                }
                // The control-character element is in no namespace: under a default namespace
                // it undeclares it.
                std::snprintf(reference, sizeof reference, frame->writer->defaultUri ? "<%s xmlns=\"\"/>" : "<%s/>",
                              name);
                escape = reference;
            } else if (c == 0xED && i + 1 < length && (text[i + 1] & 0xE0) == 0xA0) {
                // A UTF-8 sequence of a surrogate code point (U+D800 to U+DFFF) is no character.
                xer_raise(world, XER_ROW_ILLEGAL_CHARACTER, int64_t(c));
            }
            break;
        }
        if (!escape)
            continue;
        flush(i);
        exer_put(frame, escape, 0);
        run = i + 1;
    }
    flush(length);
}

void exer_check_string_chars(exer_enc_frame* frame, const unsigned char* text, uint64_t length, uint32_t* blanks,
                             bool final) {
    VyrGlobal* world = frame->x.world;
    const uint32_t instructions = frame->record->instructions;
    const bool item = (frame->flags & EXF_LIST_ITEM) != 0;
    for (uint64_t i = 0; i < length; ++i) {
        unsigned char b = text[i];
        if (b < 0x20) {
            if (frame->record->properties & EXER_TEXT_ENCODING)
                xer_raise(world, XER_ROW_ILLEGAL_CHARACTER, b);
            if (b == '\t' || b == '\n' || b == '\r') {
                if (item)
                    xer_raise_plain(world, EXER_ROW_LIST_WHITESPACE);
                if (instructions & (EXER_WS_REPLACE | EXER_WS_COLLAPSE))
                    xer_raise(world, XER_ROW_ILLEGAL_CHARACTER, b);
            }
            *blanks = 0;
        } else if (b == ' ') {
            if (item)
                xer_raise_plain(world, EXER_ROW_LIST_WHITESPACE);
            if (instructions & EXER_WS_COLLAPSE) {
                if (++*blanks > 1)
                    xer_raise_plain(world, EXER_ROW_COLLAPSE);
            }
        } else {
            *blanks = 0;
        }
    }
    if (final && (instructions & EXER_WS_COLLAPSE) && length > 0 && *blanks != 0)
        xer_raise_plain(world, EXER_ROW_COLLAPSE);
}

uint32_t exer_write_base64(exer_writer* writer, const unsigned char* data, size_t length) {
    uint32_t n = 0;
    for (size_t i = 0; i < length; i += 3)
        n += base64_group(writer, data + i, length - i < 3 ? length - i : 3);
    return n;
}

// ---- Bit strings --------------------------------------------------------------------------

const char* exer_named_item_text(const exer_enc_record* record, int64_t key) {
    const auto* simple = record ? static_cast<const exer_flat_simple*>(record->content) : nullptr;
    if (!simple || !simple->values)
        return nullptr;
    switch (simple->range_form) {
    case 0:
        if (key < 0 || key >= simple->count)
            return nullptr;
        return static_cast<const exer_flat_named_small*>(simple->values)[key].name;
    case 1: {
        const auto* v = static_cast<const exer_flat_named32*>(simple->values);
        for (uint32_t i = 0; i < simple->count; ++i)
            if (int64_t(int32_t(v[i].number)) == key || int64_t(v[i].number) == key)
                return v[i].name;
        return nullptr;
    }
    case 2: {
        const auto* v = static_cast<const exer_flat_named64*>(simple->values);
        for (uint32_t i = 0; i < simple->count; ++i)
            if (int64_t(v[i].number) == key)
                return v[i].name;
        return nullptr;
    }
    default:
        return nullptr;
    }
}

bool exer_named_bits_known(exer_enc_frame* frame, const unsigned char* bits, uint64_t count) {
    const exer_enc_record* r = frame->record;
    if (!r->content)
        return false;
    uint64_t used = bits_used_length(bits, count);
    bool any = false;
    uint64_t length = 0;
    for (uint64_t i = 0; i < used; ++i) {
        if (!(bits[i / 8] & (0x80u >> (i % 8))))
            continue;
        const char* name = exer_named_item_text(r, int64_t(i));
        if (!name)
            return false;
        length += std::strlen(name) + (any ? 1 : 0);
        any = true;
    }
    if (exer_has_default_for_empty(r) && !any)
        return false;
    frame->textLength = length;
    return true;
}

void exer_write_named_bits(exer_enc_frame* frame, const unsigned char* bits, uint64_t count) {
    const exer_enc_record* r = frame->record;
    uint64_t used = bits_used_length(bits, count);
    const bool layout = !no_layout(frame) && !(r->properties & EXER_TEXT_ENCODING);
    const bool broken = layout && exer_line_overflows(frame, frame->textLength + exer_end_tag_length(frame));
    if (broken) {
        frame->x.indent += 2;
        exer_new_line(frame);
    }
    bool first = true;
    for (uint64_t i = 0; i < used; ++i) {
        if (!(bits[i / 8] & (0x80u >> (i % 8))))
            continue;
        const char* name = exer_named_item_text(r, int64_t(i));
        size_t n = std::strlen(name);
        if (!first) {
            if (broken && exer_line_overflows(frame, n + 1))
                exer_new_line(frame);
            else
                exer_put(frame, " ", 1);
        }
        exer_put(frame, name, n);
        first = false;
    }
    if (broken) {
        frame->x.indent -= 2;
        exer_new_line(frame);
    }
}

void exer_write_bit_digits(exer_enc_frame* frame, const unsigned char* bits, uint64_t count, bool named) {
    const exer_enc_record* r = frame->record;
    uint64_t n = count;
    if (named) {
        n = bits_used_length(bits, count);
        if (n == 0 && exer_has_default_for_empty(r))
            n = 1;
    }
    auto digit = [&](uint64_t i) { return (bits[i / 8] & (0x80u >> (i % 8))) ? '1' : '0'; };
    if (no_layout(frame) || (r->instructions & EXER_MODIFIED_ENCODING)) {
        char chunk[64];
        uint64_t i = 0;
        while (i < n) {
            size_t k = 0;
            while (k < sizeof chunk && i < n)
                chunk[k++] = digit(i++);
            exer_put(frame, chunk, k);
        }
        return;
    }
    uint64_t octets = (n + 7) / 8;
    uint64_t blanks = octets ? octets - 1 : 0;
    const bool broken = exer_line_overflows(frame, exer_end_tag_length(frame) + n + blanks);
    uint64_t limit = frame->x.indent + 40;
    if (frame->writer->out.lineWidth > limit)
        limit = frame->writer->out.lineWidth;
    if (broken) {
        frame->x.indent += 2;
        exer_new_line(frame);
    }
    const uint64_t per_line = broken ? ((limit - frame->x.indent + 1) / 9) * 9 - 1 : UINT64_MAX;
    uint64_t on_line = 0;
    for (uint64_t i = 0; i < n; i += 8) {
        uint64_t k = n - i < 8 ? n - i : 8;
        char group[8];
        for (uint64_t j = 0; j < k; ++j)
            group[j] = digit(i + j);
        if (i > 0) {
            if (broken && on_line + 1 + k > per_line) {
                exer_new_line(frame);
                on_line = 0;
            } else {
                exer_put(frame, " ", 1);
                ++on_line;
            }
        }
        exer_put(frame, group, size_t(k));
        on_line += k;
    }
    if (broken) {
        frame->x.indent -= 2;
        exer_new_line(frame);
    }
}

void exer_oid_arc_check(VyrGlobal* world, int position, uint64_t arc, uint64_t* first_arcs) {
    if (position == 0) {
        if (arc > 2)
            xer_raise(world, XER_ROW_BAD_OID, 0);
        *first_arcs = arc;
    } else if (position == 1) {
        if (arc >= 40 && *first_arcs < 2)
            xer_raise(world, XER_ROW_BAD_OID, 1);
        *first_arcs += arc;
    } else if (position == 2) {
        if (*first_arcs == 0 && (arc < 1 || arc > 26))
            xer_raise(world, XER_ROW_BAD_OID, 2);
    }
}

// ---- The writers ----------------------------------------------------------------------------

void exer_put_number(exer_enc_frame* frame) {
    bool is_unsigned = false;
    int64_t number = frame_integer(frame, &is_unsigned);
    if (frame->flags & EXF_VALUE_ONLY) {
        frame->number = uint32_t(number);
        return;
    }
    char text[24];
    size_t n = integer_text(number, is_unsigned, text);
    put_fitted(frame, text, n);
}

void exer_put_identifier(exer_enc_frame* frame) {
    const ct_type_entry* t = frame->x.type;
    const exer_enc_record* r = frame->record;
    // Text mode under MODIFIED-ENCODINGS or TEXT (and where no element can stand); otherwise
    // the identifier is an empty element.
    const bool text_mode = (r->instructions & EXER_MODIFIED_ENCODING) || (r->properties & EXER_TEXT_ENCODING) ||
                           (frame->flags & (EXF_ATTRIBUTE | EXF_LIST_ITEM));
    const char* name = nullptr;
    if (t->kind == K_BOOLEAN) {
        bool value = (exer_value(frame)[0] & 1) != 0;
        if (r->properties & EXER_NUMERIC_BOOLEAN) {
            put_fitted(frame, value ? "1" : "0", 1);
            return;
        }
        name = exer_named_item_text(r, value ? 1 : 0);
        if (!name)
            name = value ? "true" : "false";
    } else {
        bool is_unsigned = false;
        int64_t number = frame_integer(frame, &is_unsigned);
        if (frame->flags & EXF_VALUE_ONLY) {
            frame->number = uint32_t(number);
            return;
        }
        name = exer_named_item_text(r, number);
        if (!name) {
            if (t->kind == K_ENUMERATED || t->kind == K_ENUMERATED_UNSIGNED)
                xer_raise(frame->x.world, XER_ROW_ENUMERATED, number);
            char text[24];
            size_t n = integer_text(number, is_unsigned, text);
            put_fitted(frame, text, n);
            return;
        }
    }
    if (text_mode) {
        put_fitted(frame, name, std::strlen(name));
        return;
    }
    std::string element = std::string("<") + name + "/>";
    put_fitted(frame, element.data(), element.size());
}

void exer_put_string_text(exer_enc_frame* frame) {
    exer_write_escaped_text(frame, frame->text, frame->textLength);
}

void exer_put_string_base64(exer_enc_frame* frame) {
    frame->writer->out.column += exer_write_base64(frame->writer, frame->text, size_t(frame->textLength));
}

void exer_put_octets_hex(exer_enc_frame* frame) {
    const unsigned char* d = frame->text;
    uint64_t n = frame->textLength;
    if (!no_layout(frame) && frame->elementName && exer_line_overflows(frame, 2 * n + exer_end_tag_length(frame))) {
        frame->x.indent += 2;
        exer_new_line(frame);
        char chunk[64];
        for (uint64_t i = 0; i < n;) {
            size_t k = 0;
            while (k + 2 <= sizeof chunk && i < n) {
                chunk[k++] = HEX_DIGITS[d[i] >> 4];
                chunk[k++] = HEX_DIGITS[d[i] & 15];
                ++i;
            }
            exer_put(frame, chunk, k);
        }
        frame->x.indent -= 2;
        exer_new_line(frame);
        return;
    }
    char chunk[64];
    for (uint64_t i = 0; i < n;) {
        size_t k = 0;
        while (k + 2 <= sizeof chunk && i < n) {
            chunk[k++] = HEX_DIGITS[d[i] >> 4];
            chunk[k++] = HEX_DIGITS[d[i] & 15];
            ++i;
        }
        exer_put(frame, chunk, k);
    }
}

void exer_put_octets_base64(exer_enc_frame* frame) {
    frame->writer->out.column += exer_write_base64(frame->writer, frame->text, size_t(frame->textLength));
}

// The UTF-8 text of BMPString or UniversalString units.
static std::string wide_utf8(exer_enc_frame* frame) {
    std::string out;
    const unsigned char* units = frame->text;
    for (uint64_t i = 0; i < frame->textLength; ++i) {
        uint32_t c = frame->unitSize == 2 ? uint32_t(get_uint_sized(units + 2 * i, 2))
                                          : uint32_t(get_uint_sized(units + 4 * i, 4));
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            xer_raise(frame->x.world, XER_ROW_ILLEGAL_CHARACTER, int64_t(c));
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void exer_put_wide_text(exer_enc_frame* frame) {
    std::string text = wide_utf8(frame);
    exer_write_escaped_text(frame, reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

void exer_put_wide_base64(exer_enc_frame* frame) {
    std::string text = wide_utf8(frame);
    frame->writer->out.column +=
        exer_write_base64(frame->writer, reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

void exer_put_any_element(exer_enc_frame* frame) {
    // The string holds one XML element, written as it stands.
    exer_put(frame, reinterpret_cast<const char*>(frame->text), size_t(frame->textLength));
}

void exer_put_any_attribute(exer_enc_frame* frame) {
    VyrGlobal* world = frame->x.world;
    exer_writer* writer = frame->writer;
    const char* text = reinterpret_cast<const char*>(frame->text);
    any_attribute_parts parts{};
    const std::string whole(text ? text : "", text ? size_t(frame->textLength) : 0);
    if (any_attribute_parse(text, size_t(frame->textLength), &parts) != 0)
        exer_raise_text(world, EXER_ROW_ANY_ATTRIBUTE, whole);
    // The value must be attribute text: no "<", and every "&" starts a reference.
    for (size_t i = 1; i + 1 < parts.value_length; ++i) {
        char c = parts.value[i];
        if (c == '<')
            exer_raise_text(world, EXER_ROW_ANY_ATTRIBUTE, whole);
        if (c == '&') {
            size_t j = i + 1;
            while (j + 1 < parts.value_length && parts.value[j] != ';' && parts.value[j] != '&' &&
                   parts.value[j] != ' ')
                ++j;
            if (j + 1 >= parts.value_length || parts.value[j] != ';' || j == i + 1)
                exer_raise_text(world, EXER_ROW_ANY_ATTRIBUTE, whole);
        }
    }
    if (int32_t row = xml_name_check(parts.name, parts.name_length, XML_NAME_NO_COLON))
        exer_raise_text(world, row, std::string(parts.name, parts.name_length));
    std::string prefix;
    std::string declaration;
    if (parts.uri_length > 0) {
        // A URI that is declared is checked, whatever restriction the instruction has.
        if (!uri_check(parts.uri, parts.uri_length))
            exer_raise_text(world, EXER_ROW_URI, std::string(parts.uri, parts.uri_length));
        uint16_t entry = (frame->record->properties & EXER_SAFE_ANY_ATTR)
                             ? EXER_NO_NAMESPACE
                             : exer_find_namespace(writer, parts.uri, parts.uri_length);
        if (entry != EXER_NO_NAMESPACE && writer->namespaces[entry].prefix &&
            (writer->inUse && (writer->inUse[entry / 8] & (0x80u >> (entry % 8))))) {
            prefix = writer->namespaces[entry].prefix;
        } else {
            bool declared = false;
            uint32_t number = exer_ns_register(frame, parts.uri, parts.uri_length, &declared);
            prefix = exer_generated_prefix_text(writer, number);
            if (!declared) {
                std::string uri(parts.uri, parts.uri_length);
                declaration = " xmlns:" + prefix + "=\"" + uri + "\"";
            }
        }
    }
    exer_record_attribute_name(frame, parts.uri ? parts.uri : "", parts.uri_length, parts.name, parts.name_length);
    exer_put(frame, declaration.data(), declaration.size());
    exer_put(frame, " ", 1);
    if (!prefix.empty()) {
        exer_put(frame, prefix.data(), prefix.size());
        exer_put(frame, ":", 1);
    }
    exer_put(frame, parts.name, parts.name_length);
    exer_put(frame, "=", 1);
    exer_put(frame, parts.value, parts.value_length);
}

void exer_put_qname(exer_enc_frame* frame) {
    // The start tag bound the URI to the prefix (exer_qname_start_tag); an attribute value or a
    // list item is written with the prefix its own element declared.
    std::string uri, name;
    bool has_uri = false;
    if (!exer_qname_parts(frame, &uri, &has_uri, &name))
        xer_raise_plain(frame->x.world, XER_ROW_NULL_POINTER);
    // A LIST item's URI was declared by its list's start tag: the prefix in scope for it.
    std::string prefix = frame->qnamePrefix;
    if (prefix.empty() && has_uri && !uri.empty())
        prefix = exer_qname_prefix_in_scope(frame, uri);
    if (!prefix.empty()) {
        exer_put(frame, prefix.data(), prefix.size());
        exer_put(frame, ":", 1);
    }
    exer_put(frame, name.data(), name.size());
}

void exer_put_real(exer_enc_frame* frame) {
    const unsigned char* v = exer_value(frame);
    if (frame->x.type->c_size == sizeof(float)) {
        float f;
        std::memcpy(&f, v, sizeof f);
        put_real_value(frame, f, true, false);
    } else {
        double d;
        std::memcpy(&d, v, sizeof d);
        put_real_value(frame, d, false, false);
    }
}

void exer_put_real_modified(exer_enc_frame* frame) {
    const unsigned char* v = exer_value(frame);
    if (frame->x.type->c_size == sizeof(float)) {
        float f;
        std::memcpy(&f, v, sizeof f);
        put_real_value(frame, f, true, true);
    } else {
        double d;
        std::memcpy(&d, v, sizeof d);
        put_real_value(frame, d, false, true);
    }
}

void exer_put_decimal_real(exer_enc_frame* frame) {
    put_decimal_form(frame, false, false);
}

void exer_put_decimal_real_modified(exer_enc_frame* frame) {
    put_decimal_form(frame, true, false);
}

void exer_put_decimal_real_decimal(exer_enc_frame* frame) {
    put_decimal_form(frame, true, true);
}
