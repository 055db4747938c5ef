// Character strings of value notation: quoted cstrings (doubled quotes, folded line breaks,
// "\x" escapes) and CharacterStringLists ("{" cstrings, {column, row} tuples, {group, plane,
// row, cell} quadruples and value references "}"). Each is measured first (characters and
// storage units, nothing written) and then filled into storage of the measured size; every
// write is checked against that size.
#include "runtime/notation/cstring_notation.h"

#include <cstring>

#include "runtime/core/char_classes.h"
#include "runtime/notation/number_notation.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/char_string_conversions.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_representation.h"

namespace {

// One character read from value-notation text.
struct notation_char {
    uint32_t code;
    unsigned char octets[6];    // an escape's octets, kept as they are for UTF-8 storage
    uint32_t octet_count;       // 0: no escape
};

// Reads the characters of a text: inside a cstring (after its opening quote) with the folding
// and quote rules, or a plain text up to its NUL.
struct char_reader {
    const char* p;
    bool quoted;
    bool decode_utf8;           // take UTF-8 sequences of the text as one character
    bool raw;                   // no escapes
    uint32_t quotes = 0;        // quote characters still owed from a run of doubled quotes
    bool closed = false;
    const char* kept_run_end = nullptr;     // end of the white-space run being copied

    // 1 with a character, 0 at the end (after the closing quote, or at the NUL of a plain
    // text), -1 when a cstring lacks its closing quote.
    int next(notation_char* out) {
        out->octet_count = 0;
        if (quotes > 0) {
            --quotes;
            out->code = '"';
            return 1;
        }
        if (closed)
            return 0;
        for (;;) {
            char c = *p;
            if (c == '\0')
                return quoted ? -1 : 0;
            if (quoted && cc_is_space(c)) {
                // A run of white space that holds a line feed is folded away whole; the end of a
                // run without one is kept, so that its characters are looked at once.
                if (p >= kept_run_end) {
                    const char* q = p;
                    bool line_feed = false;
                    while (cc_is_space(*q))
                        line_feed |= *q++ == '\n';
                    if (line_feed) {
                        p = q;
                        continue;
                    }
                    kept_run_end = q;
                }
                ++p;
                out->code = static_cast<unsigned char>(c);
                return 1;
            }
            if (quoted && c == '"') {
                uint32_t k = 0;
                while (p[k] == '"')
                    ++k;
                p += k;
                quotes = k / 2;
                closed = (k % 2) != 0;
                if (quotes == 0)
                    return 0;
                --quotes;
                out->code = '"';
                return 1;
            }
            if (c == '\\' && !raw) {
                uint32_t count, code;
                if (escaped_utf8_char(p, out->octets, &count, &code)) {
                    p += 4 * count;
                    out->octet_count = count;
                    out->code = code;
                    return 1;
                }
            }
            const auto* u = reinterpret_cast<const unsigned char*>(p);
            if (decode_utf8) {
                uint32_t length;
                out->code = utf8_char_or_byte(u, &length);
                p += length;
            } else {
                out->code = u[0];
                ++p;
            }
            return 1;
        }
    }
};

// Writes characters into storage of `limit` units (octets for UTF-8 storage).
struct unit_writer {
    unsigned char** out;
    uint32_t* count;
    uint32_t limit;
    uint32_t width;
    bool utf8;

    int32_t put(const notation_char& c) {
        if (utf8) {
            uint32_t n = c.octet_count ? c.octet_count : utf8_length(c.code);
            if (n > limit - *count)
                return VN_INVALID_NOTATION;
            if (c.octet_count) {
                std::memcpy(*out, c.octets, n);
                *out += n;
            } else {
                utf8_encode(out, c.code);
            }
            *count += n;
            return 0;
        }
        if (*count >= limit)
            return VN_INVALID_NOTATION;
        vn_store_unsigned_checked(nullptr, *out, width, c.code);
        *out += width;
        *count += 1;
        return 0;
    }
};

// The writer of a type's storage: UTF-8 octets or units of the type's width.
unit_writer writer_for(const ct_type_entry* type, unsigned char** out, uint32_t* count, uint32_t limit) {
    bool utf8 = char_keeps_utf8(type);
    return unit_writer{out, count, limit, utf8 ? 1 : char_unit_width(type), utf8};
}

// True for the BMPString and UniversalString kinds.
bool wide_kind(const ct_type_entry* type) {
    return type->kind == K_BMP_STRING || type->kind == K_UNIVERSAL_STRING;
}

// The storage units one character takes.
uint32_t units_of(const ct_type_entry* type, const notation_char& c) {
    if (!char_keeps_utf8(type))
        return 1;
    return c.octet_count ? c.octet_count : utf8_length(c.code);
}

// The 8-bit string types that take {column, row} tuples.
bool takes_tuples_8bit(const ct_type_entry* type) {
    switch (type->kind_datum) {
    case 22: case 20: case 21: case 27: case 25:
        return true;
    default:
        return false;
    }
}

// Measures one tuple or quadruple after its "{" (the cursor moves past its "}").
int32_t measure_tuple(const ct_type_entry* type, const char** cursor, bool measuring, uint32_t* characters,
                      uint32_t* units) {
    uint32_t numbers[5];
    uint32_t count = 0;
    int32_t rc = parse_char_tuple(cursor, numbers, char_unit_width(type), &count);
    if (rc != 0)
        return rc;
    uint32_t code;
    if (!char_tuple_code(type, numbers, count, &code))
        return measuring ? VN_INVALID_LIST : VN_INVALID_NOTATION;
    *characters += 1;
    *units += char_keeps_utf8(type) ? utf8_length(code) : 1;
    return 0;
}

// The length of a value reference's value through its own type, in storage units (`units`) and
// in characters: the same number, except for a reference held as UTF-8 octets, whose
// characters are counted in its octets (its octets when they are no well-formed UTF-8).
int32_t reference_length(VyrGlobal* world, uint32_t index, uint32_t* characters, uint32_t* units) {
    const ct_type_entry* type = vyrIaGetValueRefType(world, index);
    const void* value = vyrIaGetValueRefValue(world, index);
    if (!type || !value)
        return VN_WRONG_TYPE;
    // The table keeps the value at the level of a pointer-flag block; the length reads a slot.
    const void* cell = nullptr;
    const void* slot = stored_value_slot(type, value, &cell);
    int32_t rc = value_ref_char_length(world, type, slot, units);
    *characters = *units;
    if (rc != 0 || !char_keeps_utf8(type) || *units == 0)
        return rc;
    const unsigned char* form = value_form(type, slot);
    uint32_t counted = 0;
    bool well_formed = true;
    if (segment_kind(type->kind)) {
        for (void* node = load_pointer(form); node && well_formed; node = list_node_next(node)) {
            uint64_t piece = segment_piece_length(type, node);
            const unsigned char* data = segment_piece_data(type, node);
            uint32_t n = piece && data ? utf8_char_count(data, size_t(piece)) : 0;
            well_formed = piece == 0 || n != 0;
            counted += n;
        }
    } else {
        value_contents contents{};
        well_formed = read_value_contents(type, form, &contents) && contents.data &&
                      (counted = utf8_char_count(contents.data, size_t(contents.length))) != 0;
    }
    if (well_formed)
        *characters = counted;
    return 0;
}

} // namespace

// Reads "n, n, ...}" after a tuple's opening brace.
int32_t parse_char_tuple(const char** cursor, uint32_t numbers[5], uint32_t unit_width, uint32_t* count) {
    uint32_t most = unit_width == 1 ? 3 : 5;
    const char* p = *cursor;
    *count = 0;
    for (;;) {
        vn_skip_blanks(&p);
        uint64_t n = 0;
        if (!vn_parse_uint64(p, &p, &n) || n >= 0x90000000u || *count >= most) {
            *cursor = p;
            return VN_INVALID_NOTATION;
        }
        numbers[(*count)++] = uint32_t(n);
        vn_skip_blanks(&p);
        if (*p == ',') {
            ++p;
            continue;
        }
        if (*p == '}') {
            *cursor = p + 1;
            return 0;
        }
        *cursor = p;
        return VN_INVALID_NOTATION;
    }
}

// The character of a tuple or quadruple within the limits of its form (see the header).
bool char_tuple_code(const ct_type_entry* type, const uint32_t* numbers, uint32_t count, uint32_t* code) {
    uint32_t width = char_unit_width(type);
    if (count == 2) {
        if (width == 1 && !takes_tuples_8bit(type))
            return false;
        if (numbers[0] > 7 || numbers[1] > 15)
            return false;
        *code = numbers[0] * 16 + numbers[1];
        return true;
    }
    if (count == 4 && width > 1) {
        uint32_t group = numbers[0], plane = numbers[1], row = numbers[2], cell = numbers[3];
        if (row > 255 || cell > 255 || plane > 255)
            return false;
        if (width == 2 ? (group != 0 || plane != 0) : group > 127)
            return false;
        *code = ((group * 256 + plane) * 256 + row) * 256 + cell;
        return true;
    }
    return false;
}

int32_t cstring_measure(const ct_type_entry* type, const char* text, const char** end, uint32_t* characters,
                        uint32_t* units) {
    *characters = 0;
    *units = 0;
    if (!text || *text != '"') {
        *end = text;
        return VN_INVALID_NOTATION;
    }
    char_reader reader{text + 1, true, char_keeps_utf8(type) || wide_kind(type), false};
    notation_char c;
    int r;
    while ((r = reader.next(&c)) > 0) {
        *characters += 1;
        *units += units_of(type, c);
    }
    *end = reader.p;
    return r < 0 ? VN_INVALID_NOTATION : 0;
}

int32_t cstring_fill(const ct_type_entry* type, unsigned char** out, const char* text, uint32_t limit,
                     const char** end) {
    if (!text || *text != '"') {
        *end = text;
        return VN_INVALID_NOTATION;
    }
    uint32_t count = 0;
    unit_writer writer = writer_for(type, out, &count, limit);
    char_reader reader{text + 1, true, char_keeps_utf8(type) || char_unit_width(type) > 1, false};
    notation_char c;
    int r;
    while ((r = reader.next(&c)) > 0) {
        int32_t rc = writer.put(c);
        if (rc != 0) {
            *end = reader.p;
            return rc;
        }
    }
    *end = reader.p;
    return r < 0 ? VN_INVALID_NOTATION : 0;
}

int32_t put_string_chars(VyrGlobal*, const ct_type_entry* type, unsigned char** out, uint32_t* count,
                         uint32_t limit, const void* source, uint32_t n, int32_t form, bool raw) {
    unit_writer writer = writer_for(type, out, count, limit);
    notation_char c{};
    if (form == PSC_TUPLE || form == PSC_QUADRUPLE) {
        if (!char_tuple_code(type, static_cast<const uint32_t*>(source), uint32_t(form), &c.code))
            return VN_INVALID_NOTATION;
        return writer.put(c);
    }
    const char* text = static_cast<const char*>(source);
    bool quoted = text && *text == '"';
    char_reader reader{quoted ? text + 1 : text, quoted, char_keeps_utf8(type) || char_unit_width(type) > 1, raw};
    for (uint32_t i = 0; i < n; ++i) {
        int r = reader.next(&c);
        if (r < 0)
            return VN_INVALID_NOTATION;
        if (r == 0)
            break;
        int32_t rc = writer.put(c);
        if (rc != 0)
            return rc;
    }
    return 0;
}

// Measures "{" items "}" or one {tuple}; see the header.
int32_t cslist_measure(VyrGlobal* world, const ct_type_entry* type, const char* text, const char** end,
                       uint32_t* characters, uint32_t* units) {
    *characters = 0;
    *units = 0;
    const char* p = text;
    *end = p;
    if (!p || *p != '{' || !std::strchr(p, '}'))
        return VN_INVALID_LIST;
    ++p;
    vn_skip_blanks(&p);
    if (cc_is_digit(*p)) {
        int32_t rc = measure_tuple(type, &p, true, characters, units);
        *end = p;
        return rc;
    }
    bool after_comma = false;
    for (;;) {
        vn_skip_blanks(&p);
        *end = p;
        if (*p == '}') {
            if (after_comma)
                return VN_INVALID_LIST;
            *end = p + 1;
            return 0;
        }
        if (*p == '"') {
            uint32_t c, u;
            int32_t rc = cstring_measure(type, p, &p, &c, &u);
            *end = p;
            if (rc != 0)
                return rc;
            *characters += c;
            *units += u;
        } else if (*p == '{') {
            ++p;
            int32_t rc = measure_tuple(type, &p, true, characters, units);
            *end = p;
            if (rc != 0)
                return rc;
        } else if (cc_is_lower(*p)) {
            uint32_t index = 0xFFFFFFFFu, chars = 0, length = 0;
            int32_t rc = vn_reference_index(world, type, &p, &index);
            *end = p;
            if (rc != 0)
                return rc;
            if (index == 0xFFFFFFFFu)
                return VN_INVALID_LIST;
            rc = reference_length(world, index, &chars, &length);
            if (rc != 0)
                return rc;
            *characters += chars;
            *units += length;
        } else {
            return VN_INVALID_LIST;
        }
        vn_skip_blanks(&p);
        after_comma = *p == ',';
        if (after_comma)
            ++p;
    }
}

// Writes the items that cslist_measure counted; see the header.
int32_t cslist_fill(VyrGlobal* world, const ct_type_entry* type, unsigned char** out, const char* text,
                    uint32_t characters, uint32_t units, const char** end) {
    uint32_t count = 0;
    const char* p = text;
    const char* stop = *end;
    if (!p || *p != '{') {
        // A plain text outside list form: its characters up to its end.
        int32_t rc = put_string_chars(world, type, out, &count, units, p, characters, PSC_TEXT, false);
        *end = p ? p + std::strlen(p) : p;
        return rc;
    }
    ++p;
    vn_skip_blanks(&p);
    if (cc_is_digit(*p)) {
        uint32_t numbers[5], n = 0;
        int32_t rc = parse_char_tuple(&p, numbers, char_unit_width(type), &n);
        *end = p;
        if (rc != 0)
            return rc;
        if (n != 2 && n != 4)
            return VN_INVALID_NOTATION;
        return put_string_chars(world, type, out, &count, units, numbers, 0, int32_t(n), false);
    }
    for (;;) {
        vn_skip_blanks(&p);
        *end = p;
        if (*p == '}' || *p == '\0' || (stop && p >= stop))
            break;
        int32_t rc = 0;
        if (*p == '"') {
            uint32_t c, u;
            const char* after;
            rc = cstring_measure(type, p, &after, &c, &u);
            if (rc == 0)
                rc = put_string_chars(world, type, out, &count, units, p, c, PSC_TEXT, false);
            p = after;
        } else if (*p == '{') {
            ++p;
            uint32_t numbers[5], n = 0;
            rc = parse_char_tuple(&p, numbers, char_unit_width(type), &n);
            if (rc == 0)
                rc = (n == 2 || n == 4) ? put_string_chars(world, type, out, &count, units, numbers, 0, int32_t(n),
                                                           false)
                                        : VN_INVALID_NOTATION;
        } else if (cc_is_lower(*p)) {
            void* value = nullptr;
            uint32_t index = 0xFFFFFFFFu;
            const char* name = p;
            rc = vn_reference_index(world, type, &p, &index);
            if (rc == 0 && index == 0xFFFFFFFFu)
                rc = VN_INVALID_NOTATION;
            if (rc == 0) {
                const char* again = name;
                rc = vn_value_reference(world, type, &again, &value, true);
            }
            if (rc == 0 && value) {
                const ct_type_entry* ref_type = vyrIaGetValueRefType(world, index);
                rc = value_ref_chars_copy(world, ref_type, char_unit_width(type), value, out, &count, units);
            }
        } else {
            rc = VN_INVALID_NOTATION;
        }
        *end = p;
        if (rc != 0)
            return rc;
        vn_skip_comma(&p);
    }
    if (*p == '}')
        *end = p + 1;
    return 0;
}

// ---- Characters of value references -----------------------------------------------------------

// The length of a character-string value by its kind (see the header).
int32_t value_ref_char_length(VyrGlobal*, const ct_type_entry* type, const void* value, uint32_t* length) {
    *length = 0;
    const unsigned char* form = value_form(type, value);
    if (!form)
        return VN_WRONG_TYPE;
    switch (type->kind) {
    case K_CHAR_STRING_PADDED:
    case K_CHAR_STRING_INLINE:
    case K_CHAR_STRING_NULLTERM:
    case K_CHAR_STRING_POINTER:
    case K_BMP_STRING: case K_UNIVERSAL_STRING: {
        value_contents contents;
        if (!read_value_contents(type, form, &contents) || contents.length > UINT32_MAX)
            return VN_WRONG_TYPE;
        *length = uint32_t(contents.length);
        return 0;
    }
    default:
        if (segment_kind(type->kind) && type->kind != K_OID_LINKED) {
            uint64_t total = segment_value_length(type, form);
            if (total > UINT32_MAX)
                return VN_WRONG_TYPE;
            *length = uint32_t(total);
            return 0;
        }
        return VN_WRONG_TYPE;
    }
}

int32_t value_ref_chars_copy(VyrGlobal* world, const ct_type_entry* type, uint32_t unit_width, void* value,
                             unsigned char** out, uint32_t* count, uint32_t limit) {
    uint32_t length = 0;
    int32_t rc = value_ref_char_length(world, type, value, &length);
    uint32_t octets_per_unit = char_keeps_utf8(type) ? 1 : unit_width;
    if (rc == 0 && char_unit_width(type) != unit_width && !char_keeps_utf8(type))
        rc = VN_WRONG_TYPE;
    if (rc == 0 && length > limit - *count)
        rc = VN_INVALID_NOTATION;
    if (rc == 0) {
        const unsigned char* form = value_form(type, value);
        if (segment_kind(type->kind)) {
            for (void* node = load_pointer(form); node; node = list_node_next(node)) {
                uint64_t piece = segment_piece_length(type, node);
                const unsigned char* data = segment_piece_data(type, node);
                if (piece && data)
                    std::memcpy(*out, data, size_t(piece) * octets_per_unit);
                *out += size_t(piece) * octets_per_unit;
            }
        } else {
            value_contents contents;
            read_value_contents(type, form, &contents);
            if (length && contents.data)
                std::memcpy(*out, contents.data, size_t(length) * octets_per_unit);
            *out += size_t(length) * octets_per_unit;
        }
        *count += length;
    }
    vn_free_value(world, type, value);
    return rc;
}
