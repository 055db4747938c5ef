// UTF-8 reading and writing, the character widths of character-string types, the UTF-16 to
// Windows-1252 octet of the environment's editor, "\x" escapes (testing and removing them)
// and the escaped text of the TLV listing. Every reader stops at the end of its data: the
// NUL of a NUL-terminated text, or the length of counted data.
#include <cstring>

#include "runtime/core/char_classes.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/octet_text.h"
#include "runtime/values/char_string_conversions.h"
#include "runtime/values/type_queries.h"

namespace {

// The number of leading one bits of an octet (0-8).
uint32_t leading_ones(unsigned char c) {
    uint32_t n = 0;
    while (n < 8 && (c & (0x80u >> n)))
        ++n;
    return n;
}

// The code points that Windows code page 1252 gives the octets 0x80-0x9F, as {high, low}
// octets; the five octets it leaves unassigned map to themselves.
constexpr unsigned char WINDOWS_1252[32][2] = {
    {0x20, 0xAC}, {0x00, 0x81}, {0x20, 0x1A}, {0x01, 0x92}, {0x20, 0x1E}, {0x20, 0x26}, {0x20, 0x20}, {0x20, 0x21},
    {0x02, 0xC6}, {0x20, 0x30}, {0x01, 0x60}, {0x20, 0x39}, {0x01, 0x52}, {0x00, 0x8D}, {0x01, 0x7D}, {0x00, 0x8F},
    {0x00, 0x90}, {0x20, 0x18}, {0x20, 0x19}, {0x20, 0x1C}, {0x20, 0x1D}, {0x20, 0x22}, {0x20, 0x13}, {0x20, 0x14},
    {0x02, 0xDC}, {0x21, 0x22}, {0x01, 0x61}, {0x20, 0x3A}, {0x01, 0x53}, {0x00, 0x9D}, {0x01, 0x7E}, {0x01, 0x78},
};

constexpr char HEX_DIGITS[] = "0123456789abcdef";

// Writes "\x", "\u" or "\U" and the character's `digits` hexadecimal digits.
char* put_escape(char* out, uint32_t code, uint32_t width) {
    *out++ = '\\';
    *out++ = width == 1 ? 'x' : width == 2 ? 'u' : 'U';
    for (int shift = int(width) * 8 - 4; shift >= 0; shift -= 4)
        *out++ = HEX_DIGITS[(code >> shift) & 0xF];
    return out;
}

// The end of `length` units (octets for UTF-8 codes) of data.
const unsigned char* data_end(const unsigned char* data, uint32_t type_code, uint32_t length) {
    uint32_t width = char_code_width(type_code);
    bool utf8 = type_code == IA_OID_IRI || type_code == IA_RELATIVE_OID_IRI || type_code == IA_UTF8_STRING;
    return data + (utf8 ? uint64_t(length) : uint64_t(length) * width);
}

} // namespace

// ---- UTF-8 -------------------------------------------------------------------------------------

// Decodes one multi-octet sequence with its checks (see the header).
bool utf8_decode_seq(const unsigned char* text, uint32_t* length, uint32_t* code, size_t available) {
    if (!text || available == 0)
        return false;
    uint32_t n = leading_ones(text[0]);
    if (n < 2 || available < n)
        return false;
    uint32_t value = n < 7 ? text[0] & (0xFFu >> (n + 1)) : 0;
    for (uint32_t i = 1; i < n; ++i) {
        if ((text[i] & 0xC0) != 0x80)
            return false;                   // also stops at a NUL
        value = (value << 6) | (text[i] & 0x3F);
    }
    if (value < 0x80 || (value >= 0xD800 && value <= 0xDFFF))
        return false;
    *length = n;
    *code = value;
    return true;
}

// Lenient reading; a sequence cut by the end (or by the NUL of a text without end) gives 0 with
// the cursor at that end.
uint32_t utf8_next_code_point(const unsigned char** cursor, const unsigned char* end) {
    const unsigned char* p = *cursor;
    if (end ? p >= end : false)
        return 0;
    unsigned char first = p[0];
    if (first < 0x80) {
        *cursor = p + 1;
        return first;
    }
    uint32_t n = leading_ones(first);
    if (n == 1 || n > 6) {
        *cursor = p + 1;
        return 0;
    }
    // The octets available for this sequence.
    uint32_t room = 1;
    while (room < n && (end ? p + room < end : p[room] != '\0'))
        ++room;
    if (room < n) {
        *cursor = p + room;
        return 0;
    }
    uint32_t value = first & (0xFFu >> (n + 1));
    bool broken = false;
    for (uint32_t i = 1; i < n && !broken; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            broken = true;
        else
            value = (value << 6) | (p[i] & 0x3F);
    }
    *cursor = p + n;
    return broken ? 0 : value;
}

// A sequence's code point, or the first octet (taken as Latin-1) with length 1.
uint32_t utf8_char_or_byte(const unsigned char* text, uint32_t* length, size_t available) {
    uint32_t code;
    if (utf8_decode_seq(text, length, &code, available))
        return code;
    *length = 1;
    return text[0];
}

// The octets of the UTF-8 form of `code` (1-6).
uint32_t utf8_length(uint32_t code) {
    if (code < 0x80)
        return 1;
    if (code <= 0x7FF)
        return 2;
    if (code <= 0xFFFF)
        return 3;
    if (code <= 0x1FFFFF)
        return 4;
    if (code <= 0x3FFFFFF)
        return 5;
    return 6;
}

// Writes the UTF-8 form of `code`; the first octet carries the length prefix.
void utf8_encode(unsigned char** cursor, uint32_t code) {
    unsigned char* out = *cursor;
    uint32_t n = utf8_length(code);
    if (n == 1) {
        *out++ = static_cast<unsigned char>(code);
    } else {
        static constexpr unsigned char PREFIX[7] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
        for (uint32_t i = n - 1; i >= 1; --i) {
            out[i] = static_cast<unsigned char>(0x80 | (code & 0x3F));
            code >>= 6;
        }
        out[0] = static_cast<unsigned char>(PREFIX[n] | (code & (0x7Fu >> n)));
        out += n;
    }
    *cursor = out;
}

// ---- Widths ------------------------------------------------------------------------------------

// 2 for BMPString and UTF8String held in kind 53, 4 for the other wide and UTF-8 types, else 1.
uint32_t char_unit_width(const ct_type_entry* type) {
    switch (type->kind_datum) {
    case 12: case 28:
        return type->kind == K_BMP_STRING ? 2 : 4;
    case 30:
        return 2;
    case 35: case 36:
        return 4;
    default:
        return 1;
    }
}

// True for OID-IRI types and for UTF8String outside kinds 53 and 54.
bool char_keeps_utf8(const ct_type_entry* type) {
    if (type->kind_datum == 35 || type->kind_datum == 36)
        return true;
    return type->kind_datum == 12 && type->kind != K_BMP_STRING && type->kind != K_UNIVERSAL_STRING;
}

bool utf8_datum(const ct_type_entry* type) {
    return type && (type->kind_datum == 12 || type->kind_datum == 35 || type->kind_datum == 36);
}

// The character width of an API type code.
uint32_t char_code_width(uint32_t type_code) {
    switch (type_code) {
    case IA_BMP_STRING:
        return 2;
    case IA_OID_IRI: case IA_RELATIVE_OID_IRI: case IA_UNIVERSAL_STRING: case IA_UTF8_STRING:
        return 4;
    default:
        return 1;
    }
}

// The next character of a value of API type code `type_code` (see the header).
uint32_t next_char(const unsigned char** cursor, const unsigned char* end, uint32_t type_code) {
    if (type_code == IA_OID_IRI || type_code == IA_RELATIVE_OID_IRI || type_code == IA_UTF8_STRING)
        return utf8_next_code_point(cursor, end);
    uint32_t width = char_code_width(type_code);
    const unsigned char* p = *cursor;
    if (end && size_t(end - p) < width) {
        *cursor = end;
        return 0;
    }
    *cursor = p + width;
    if (width == 2) {
        uint16_t unit;
        std::memcpy(&unit, p, 2);
        return unit;
    }
    if (width == 4) {
        uint32_t unit;
        std::memcpy(&unit, p, 4);
        return unit;
    }
    return p[0];
}

// ---- Editor characters -------------------------------------------------------------------------

// Latin-1 and the control pictures map to their low octet, Windows-1252 code points to 0x80-0x9F.
unsigned char vyrIaMnemonicToChar(unsigned char high, unsigned char low) {
    if (high == 0 || high == 0x24)
        return low;
    for (unsigned i = 0; i < 32; ++i)
        if (WINDOWS_1252[i][0] == high && WINDOWS_1252[i][1] == low)
            return static_cast<unsigned char>(0x80 + i);
    return '?';
}

// ---- Escapes -----------------------------------------------------------------------------------

// "\x" and two hexadecimal digits of either case.
bool hex_escape_octet(const char* text, unsigned char* octet) {
    if (!text || text[0] != '\\' || text[1] != 'x')
        return false;
    int high = hex_digit_value(text[2]);
    if (high < 0)
        return false;
    int low = hex_digit_value(text[3]);
    if (low < 0)
        return false;
    *octet = static_cast<unsigned char>(high * 16 + low);
    return true;
}

// One escape, or a UTF-8 sequence spread over consecutive escapes (see the header).
bool escaped_utf8_char(const char* text, unsigned char octets[6], uint32_t* count, uint32_t* code) {
    if (!hex_escape_octet(text, &octets[0]))
        return false;
    uint32_t n = leading_ones(octets[0]);
    if (n < 2 || n > 6) {
        *count = 1;
        *code = octets[0];
        return true;
    }
    uint32_t read = 1;
    while (read < n && hex_escape_octet(text + 4 * read, &octets[read]))
        ++read;
    uint32_t length;
    if (!utf8_decode_seq(octets, &length, code, read))
        return false;
    *count = length;
    return true;
}

// True when an escaped character starts at one of the text's backslashes.
bool vyrIaNeedsEscapes(VyrGlobal*, const char* text) {
    if (!text)
        return false;
    unsigned char octets[6];
    uint32_t count, code;
    for (const char* p = std::strchr(text, '\\'); p; p = std::strchr(p + 1, '\\'))
        if (escaped_utf8_char(p, octets, &count, &code))
            return true;
    return false;
}

// Copies the text with its escaped characters replaced by their octets (see the header).
int32_t vyrIaUnescapeText(VyrGlobal* world, const char* text, VyrIaUnescaped* out, bool with_bom) {
    if (!out)
        return 1;
    *out = {0, nullptr};
    size_t length = text ? std::strlen(text) : 0;
    size_t room = length + (with_bom ? 3 : 0);
    if (room == 0 || room > UINT32_MAX)
        return 1;
    auto* block = static_cast<unsigned char*>(vyrGetMemory(world, room + 1));
    if (!block)
        return 1;
    std::memset(block, 0, room + 1);
    unsigned char* w = block;
    if (with_bom) {
        *w++ = 0xEF;
        *w++ = 0xBB;
        *w++ = 0xBF;
    }
    const char* p = text ? text : "";
    while (*p) {
        unsigned char octets[6];
        uint32_t count, code;
        if (*p == '\\' && escaped_utf8_char(p, octets, &count, &code)) {
            std::memcpy(w, octets, count);
            w += count;
            p += 4 * count;
            continue;
        }
        *w++ = static_cast<unsigned char>(*p++);
    }
    *out = {uint32_t(w - block), block};
    return 0;
}

// ---- Escaped text of the TLV listing -----------------------------------------------------------

// The room of the escaped text, its NUL included.
size_t escaped_text_length(VyrGlobal*, const unsigned char* data, uint32_t type_code, uint32_t length) {
    uint32_t width = char_code_width(type_code);
    const unsigned char* end = data_end(data, type_code, length);
    size_t room = 1;
    for (const unsigned char* p = data; data && p < end;) {
        uint32_t c = next_char(&p, end, type_code);
        room += c == '\\' ? 2 : (c >= 32 && c <= 126) ? 1 : (width + 1) * 2;
    }
    return room;
}

// Writes the escaped text of the TLV listing into a new block (see the header).
int32_t escaped_text(VyrGlobal* world, char** text, const unsigned char* data, uint32_t type_code, uint32_t length) {
    *text = nullptr;
    size_t room = escaped_text_length(world, data, type_code, length);
    auto* block = static_cast<char*>(vyrGetMemory(world, room));
    if (!block)
        return api_raise_error(world, 1, nullptr, nullptr);
    uint32_t width = char_code_width(type_code);
    const unsigned char* end = data_end(data, type_code, length);
    char* w = block;
    for (const unsigned char* p = data; data && p < end;) {
        uint32_t c = next_char(&p, end, type_code);
        if (c == '\\') {
            *w++ = '\\';
            *w++ = '\\';
        } else if (c >= 32 && c <= 126) {
            *w++ = char(c);
        } else {
            w = put_escape(w, c, width);
        }
    }
    *w = '\0';
    *text = block;
    return 0;
}
