// The XML name check, the URI check and the AnyAttributeFormat parser of E-XER.
//
// Name characters: ASCII as the XML 1.0 Name production has them (letters, "_" and ":" start
// a name; digits, ".", "-" and the combining U+00B7 follow); a character of two or three
// octets of well-formed UTF-8 counts as a letter except for the ranges that XML 1.0 excludes
// from names (the multiplication and division signs U+00D7 and U+00F7 and U+FFFE, U+FFFF);
// characters of four octets are never name characters, overlong forms and surrogates never
// characters.
#include "runtime/codecs/xer/exer_names.h"

#include "runtime/core/table_access.h"

namespace {

bool ascii_letter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool ascii_digit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

int32_t xml_name_check(const char* text, size_t length, uint32_t flags) {
    if (!text || length == 0)
        return 203;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    bool start = true;     // the next character starts the name or its local part
    int colons = 0;
    for (size_t i = 0; i < length;) {
        unsigned char c = s[i];
        if (c < 0x80) {
            if (c == ':') {
                if (flags & XML_NAME_NO_COLON)
                    return 203;
                if (i == 0)
                    return 207;
                if (++colons > 1)
                    return 208;
                if (i + 1 == length)
                    return 206;
                start = true;
                ++i;
                continue;
            }
            bool ok = ascii_letter(c) || c == '_' || (!start && (ascii_digit(c) || c == '.' || c == '-'));
            if (!ok)
                return 203;
            start = false;
            ++i;
            continue;
        }
        if ((c & 0xC0) == 0x80)
            return 204;
        size_t n = utf8_lead_octets(c);
        if (n == 0)
            return 203;
        if (i + n > length)
            return 205;
        for (size_t k = 1; k < n; ++k)
            if ((s[i + k] & 0xC0) != 0x80)
                return 205;
        // An overlong form or a surrogate is no character; four octets are no name character.
        uint32_t code = 0;
        if (utf8_sequence_decode(s + i, n, &code) != n || n == 4)
            return 203;
        if (code < 0xC0 || code == 0xD7 || code == 0xF7 || (code >= 0xD800 && code <= 0xDFFF) || code >= 0xFFFE) {
            // U+00B7 (middle dot) is an extender: allowed after the first character.
            if (!(code == 0xB7 && !start))
                return 203;
        }
        start = false;
        i += n;
    }
    return 0;
}

bool uri_check(const char* text, size_t length) {
    static const char OTHERS[] = "-;/?:@&=+$,_.!~*'()%#";
    bool colon_seen = false;
    bool delimiter_before = false;  // "/", "#" or "?" came before the first colon
    bool scheme = length > 0 && ascii_letter(static_cast<unsigned char>(text[0]));
    int hashes = 0;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        bool other = false;
        for (const char* p = OTHERS; *p; ++p)
            if (c == static_cast<unsigned char>(*p))
                other = true;
        if (!ascii_letter(c) && !ascii_digit(c) && !other)
            return false;
        if (c == '%') {
            auto hex = [](unsigned char h) {
                return ascii_digit(h) || (h >= 'A' && h <= 'F') || (h >= 'a' && h <= 'f');
            };
            if (i + 2 >= length || !hex(static_cast<unsigned char>(text[i + 1])) ||
                !hex(static_cast<unsigned char>(text[i + 2])))
                return false;
        }
        if (c == '#' && ++hashes > 1)
            return false;
        if (!colon_seen) {
            if (c == ':') {
                colon_seen = true;
                if (i == 0)
                    return false;
                if (!delimiter_before && (!scheme || i + 1 == length))
                    return false;
            } else if (c == '/' || c == '#' || c == '?') {
                delimiter_before = true;
            } else if (i > 0 && !(ascii_letter(c) || ascii_digit(c) || c == '+' || c == '-' || c == '.')) {
                scheme = false;
            }
        }
    }
    return true;
}

int32_t any_attribute_parse(const char* text, size_t length, any_attribute_parts* parts) {
    *parts = any_attribute_parts{};
    size_t i = 0;
    while (i < length && blank(text[i]))
        ++i;
    if (i == length)
        return 1;
    size_t first = i;
    while (i < length && !blank(text[i]) && text[i] != '=')
        ++i;
    size_t first_end = i;
    while (i < length && blank(text[i]))
        ++i;
    if (i < length && text[i] == '=') {
        parts->name = text + first;
        parts->name_length = first_end - first;
    } else {
        parts->uri = text + first;
        parts->uri_length = first_end - first;
        size_t name = i;
        while (i < length && !blank(text[i]) && text[i] != '=')
            ++i;
        parts->name = text + name;
        parts->name_length = i - name;
        while (i < length && blank(text[i]))
            ++i;
        if (i == length || text[i] != '=')
            return parts->name_length == 0 ? 1 : 2;
    }
    if (parts->name_length == 0)
        return 1;
    ++i; // "="
    while (i < length && blank(text[i]))
        ++i;
    if (i == length || (text[i] != '"' && text[i] != '\''))
        return 3;
    char quote = text[i];
    size_t open = i++;
    while (i < length && text[i] != quote)
        ++i;
    if (i == length)
        return 4;
    parts->value = text + open;
    parts->value_length = i - open + 1;
    ++i;
    while (i < length && blank(text[i]))
        ++i;
    return i == length ? 0 : 5;
}
