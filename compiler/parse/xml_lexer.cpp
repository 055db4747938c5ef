// The XML lexer of XML value notation (see xml_lexer.h). Each token kind has a
// recognizer that follows the kind's syntax:
//   whitespace             ws*
//   XML start-tag          ws* "<" Name (ws+ AttrName ws* "=" ws* quote AttrValue quote)* ws* ">"
//   XML empty-element tag  ws* "<" Name (ws+ Name ws* "=" ws* quote AttrValue quote)* ws* "/>"
//   XML end-tag            ws* "</" Name ws* ">"
//   xmlbstring             (ws | "0" | "1")*
//   xmlhstring             (ws | hexadecimal digit)*
//   xmlcstring             (character reference | entity reference | Char)*
//   SignedNumber           ws* "-"? ws* digit+
//   signed realnumber      ws* "-"? ws* digit+ ("." digit*)? (("E"|"e") ("+"|"-")? digit*)?
//   GeneralizedTime value  ws* digit{14} (("," | ".") digit{1,3})? ("Z" | ("+"|"-") digit{4})?
//   UTCTime value          ws* (digit{12} | digit{10}) ("Z" | ("+"|"-") digit{4})
//   XMLObjectIdentifier    ws* Component ("." Component)*
// where ws is space, tab, CR or LF. The kinds are tried in the order SignedNumber,
// realnumber, xmlbstring, xmlcstring, start-tag, empty-element tag, end-tag, xmlhstring,
// GeneralizedTime, UTCTime, XMLObjectIdentifier, whitespace; a kind that would match no
// character does not match.
//
// Characters are code points: a byte of 128 or more starts a UTF-8 sequence, which must
// be well formed and in its shortest form (anything else is engine error 2).
#include "compiler/parse/xml_lexer.h"

#include <utility>

#include "compiler/ast/string_pieces.h"
#include "compiler/parse/utf8_decoding.h"

namespace {

bool is_ws(int32_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool is_digit(int32_t c) {
    return c >= '0' && c <= '9';
}
bool is_hex(int32_t c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool is_letter(int32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_lower(int32_t c) {
    return c >= 'a' && c <= 'z';
}
// A character of a tag name, or of an empty-element tag's attribute name.
bool is_name_char(int32_t c) {
    return c == '-' || c == '.' || c == '_' || is_digit(c) || is_letter(c);
}
// A character of a start tag's attribute name (no digits, no dots).
bool is_start_attribute_char(int32_t c) {
    return c == '-' || c == '_' || is_letter(c);
}
// A character of an attribute value.
bool is_attribute_value_char(int32_t c) {
    return c >= 0 && c != '"' && c != '\'' && c != '<' && c != '>';
}
// A code point that XML admits above 127.
bool is_xml_char_above_127(int32_t c) {
    return (c > 127 && c < 0xD800) || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}
// A character of character data: any character but "&", "<" and ">"; above 127 only XML
// characters.
bool is_char_data(int32_t c) {
    if (c < 0) return false;
    if (c > 127) return is_xml_char_above_127(c);
    return c != '&' && c != '<' && c != '>';
}

// The longest piece of a tag that is kept (engine error 10 beyond).
constexpr size_t TAG_PIECE_LIMIT = 255;

} // namespace

const char* xml_kind_name(uint32_t kind) {
    switch (kind) {
    case XML_WHITESPACE:
        return "whitespace";
    case XML_START_TAG:
        return "XML start-tag";
    case XML_EMPTY_TAG:
        return "XML empty-element tag";
    case XML_END_TAG:
        return "XML end-tag";
    case XML_BSTRING:
        return "xmlbstring";
    case XML_HSTRING:
        return "xmlhstring";
    case XML_CSTRING:
        return "xmlcstring";
    case XML_SIGNED_NUMBER:
        return "SignedNumber";
    case XML_REAL:
        return "signed realnumber";
    case XML_GENERALIZED_TIME:
        return "GeneralizedTime value";
    case XML_UTC_TIME:
        return "UTCTime value";
    case XML_OBJECT_IDENTIFIER:
        return "XMLObjectIdentifier value";
    default:
        return "unknown XML item";
    }
}

void append_utf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += char(code);
        return;
    }
    int count = code < 0x800 ? 2 : code < 0x10000 ? 3 : code < 0x200000 ? 4 : code < 0x4000000 ? 5 : 6;
    static const unsigned char leads[7] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    char bytes[6];
    for (int i = count - 1; i > 0; --i) {
        bytes[i] = char(0x80 | (code & 0x3F));
        code >>= 6;
    }
    bytes[0] = char(leads[count] | code);
    out.append(bytes, size_t(count));
}

xml_lexer::xml_lexer(std::function<int()> read_byte, int32_t* line, std::function<void(int)> error)
    : read_byte_(std::move(read_byte)), line_(line), error_(std::move(error)) {}

bool xml_lexer::read_char() {
    if (at_end_) return false;
    int byte = read_byte_();
    if (byte < 0) {
        at_end_ = true;
        return false;
    }
    if (byte < 0x80) {
        chars_.push_back(byte);
        sizes_.push_back(1);
        return true;
    }
    // A UTF-8 sequence: its length from the lead byte, then the whole sequence checked
    // (well formed, shortest form, no surrogate, at most 0x10FFFF).
    int count = (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : (byte & 0xF8) == 0xF0 ? 4 : 0;
    if (count == 0) {
        error_(XML_ERROR_UTF8);
        chars_.push_back(0xFFFD);
        sizes_.push_back(1);
        return true;
    }
    unsigned char bytes[4] = {static_cast<unsigned char>(byte), 0, 0, 0};
    for (int i = 1; i < count; ++i) {
        int next = read_byte_();
        if (next < 0) {
            at_end_ = true;
            error_(XML_ERROR_END_IN_UTF8);
            return false;
        }
        bytes[i] = static_cast<unsigned char>(next);
    }
    const unsigned char* cursor = bytes;
    string_char decoded{};
    sizes_.push_back(uint8_t(count));
    if (!utf8_decode_char(&cursor, bytes + count, &decoded)) {
        error_(XML_ERROR_UTF8);
        chars_.push_back(0xFFFD);
        return true;
    }
    chars_.push_back(int32_t((uint32_t(decoded.group) << 24) | (uint32_t(decoded.plane) << 16) |
                             (uint32_t(decoded.row) << 8) | decoded.cell));
    return true;
}

int32_t xml_lexer::peek(size_t index) {
    while (chars_.size() <= index)
        if (!read_char()) return -1;
    return chars_[index];
}

size_t xml_lexer::skip_ws(size_t at) {
    while (is_ws(peek(at)))
        ++at;
    return at;
}

// One or more name characters at `at`, copied (one byte per character, the low 8 bits
// of its code) into `out`; the number matched.
size_t xml_lexer::match_name(size_t at, bool attribute_of_start_tag, std::string* out) {
    size_t end = at;
    while (attribute_of_start_tag ? is_start_attribute_char(peek(end)) : is_name_char(peek(end)))
        ++end;
    if (out != nullptr) {
        if (end - at > TAG_PIECE_LIMIT) error_(XML_ERROR_LONG_PIECE);
        for (size_t i = at; i < end && i - at < TAG_PIECE_LIMIT; ++i)
            *out += char(chars_[i] & 0xFF);
    }
    return end - at;
}

size_t xml_lexer::match_whitespace(xml_token&) {
    return skip_ws(0);
}

size_t xml_lexer::match_tag(xml_token& token, uint32_t kind) {
    size_t at = skip_ws(0);
    if (peek(at) != '<') return 0;
    ++at;
    if (kind == XML_END_TAG) {
        if (peek(at) != '/') return 0;
        ++at;
    }
    std::string name;
    size_t length = match_name(at, false, &name);
    if (length == 0) return 0;
    at += length;
    std::vector<xml_attribute> attributes;
    if (kind != XML_END_TAG) {
        for (;;) {
            size_t after_ws = skip_ws(at);
            if (after_ws == at) break;
            xml_attribute attribute;
            size_t name_length = match_name(after_ws, kind == XML_START_TAG, &attribute.name);
            if (name_length == 0) break;
            size_t p = skip_ws(after_ws + name_length);
            if (peek(p) != '=') break;
            p = skip_ws(p + 1);
            if (peek(p) != '"' && peek(p) != '\'') break;
            size_t value_start = ++p;
            while (is_attribute_value_char(peek(p)))
                ++p;
            if (peek(p) != '"' && peek(p) != '\'') break;
            if (p - value_start > TAG_PIECE_LIMIT) error_(XML_ERROR_LONG_PIECE);
            for (size_t i = value_start; i < p && i - value_start < TAG_PIECE_LIMIT; ++i)
                attribute.value += char(chars_[i] & 0xFF);
            attributes.push_back(std::move(attribute));
            at = p + 1;
        }
    }
    at = skip_ws(at);
    if (kind == XML_EMPTY_TAG) {
        if (peek(at) != '/' || peek(at + 1) != '>') return 0;
        at += 2;
    } else {
        if (peek(at) != '>') return 0;
        ++at;
    }
    token.text = std::move(name);
    token.attributes = std::move(attributes);
    return at;
}

size_t xml_lexer::match_bits(xml_token& token, bool hex) {
    size_t at = 0;
    std::string text;
    for (int32_t c = peek(at); is_ws(c) || (hex ? is_hex(c) : (c == '0' || c == '1')); c = peek(++at))
        if (!is_ws(c)) text += char(c);
    token.text = std::move(text);
    return at;
}

// A character reference at `at` ("&#x" hex ";" or "&#" decimal ";"): its length, 0 when
// none stands there. The digits are read only while the value stays within the
// reference limit, so a reference to a larger value does not match.
size_t xml_lexer::match_reference(size_t at, uint32_t* code) {
    if (peek(at) != '&' || peek(at + 1) != '#') return 0;
    size_t p = at + 2;
    bool hex = peek(p) == 'x' || peek(p) == 'X';
    if (hex) ++p;
    size_t first = p;
    uint64_t value = 0;
    for (int32_t c = peek(p); hex ? is_hex(c) : is_digit(c); c = peek(++p)) {
        uint32_t digit = is_digit(c) ? uint32_t(c - '0') : uint32_t((c | 0x20) - 'a' + 10);
        value = value * (hex ? 16 : 10) + digit;
        if (value > reference_limit_) return 0;
    }
    if (p == first || peek(p) != ';') return 0;
    *code = uint32_t(value);
    return p + 1 - at;
}

size_t xml_lexer::match_cstring(xml_token& token) {
    static const struct {
        const char* name;
        char character;
    } entities[] = {{"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"apos;", '\''}, {"quot;", '"'}};
    size_t at = 0;
    std::string text;
    bool after_cr = false;
    for (;;) {
        int32_t c = peek(at);
        if (c == '&') {
            uint32_t code = 0;
            size_t length = match_reference(at, &code);
            if (length == 0) {
                for (const auto& entity : entities) {
                    size_t n = 0;
                    while (entity.name[n] != '\0' && peek(at + 1 + n) == entity.name[n])
                        ++n;
                    if (entity.name[n] == '\0') {
                        length = 1 + n;
                        code = uint32_t(static_cast<unsigned char>(entity.character));
                        break;
                    }
                }
            }
            if (length == 0) break;
            if (code > 0x7FFFFFFF) error_(XML_ERROR_CODE_POINT);
            append_utf8(text, code);
            at += length;
            after_cr = false;
            continue;
        }
        if (!is_char_data(c)) break;
        if (c == '\r') {
            text += '\n';
            after_cr = true;
        } else {
            if (!(c == '\n' && after_cr)) append_utf8(text, uint32_t(c));
            after_cr = false;
        }
        ++at;
    }
    if (at == 0) return 0;
    // No ASN.1 comment may start inside the item.
    if (text.find("--") != std::string::npos || text.find("/*") != std::string::npos) error_(XML_ERROR_COMMENT);
    token.text = std::move(text);
    return at;
}

size_t xml_lexer::match_number(xml_token& token, bool real) {
    size_t at = skip_ws(0);
    std::string text;
    if (peek(at) == '-') {
        text += '-';
        at = skip_ws(at + 1);
    }
    size_t digits = at;
    while (is_digit(peek(at)))
        text += char(peek(at++));
    if (at == digits) return 0;
    if (real) {
        if (peek(at) == '.') {
            text += '.';
            while (is_digit(peek(++at)))
                text += char(peek(at));
        }
        if (peek(at) == 'e' || peek(at) == 'E') {
            text += char(peek(at++));
            if (peek(at) == '+' || peek(at) == '-') text += char(peek(at++));
            while (is_digit(peek(at)))
                text += char(peek(at++));
        }
    }
    token.text = std::move(text);
    return at;
}

size_t xml_lexer::match_time(xml_token& token, bool generalized) {
    size_t start = skip_ws(0);
    size_t at = start;
    auto digits = [&](size_t from, size_t count) {
        for (size_t i = 0; i < count; ++i)
            if (!is_digit(peek(from + i))) return false;
        return true;
    };
    if (generalized) {
        if (!digits(at, 14)) return 0;
        at += 14;
        if ((peek(at) == ',' || peek(at) == '.') && is_digit(peek(at + 1))) {
            ++at;
            for (int n = 0; n < 3 && is_digit(peek(at)); ++n)
                ++at;
        }
        if (peek(at) == 'Z') {
            ++at;
        } else if ((peek(at) == '+' || peek(at) == '-') && digits(at + 1, 4)) {
            at += 5;
        }
    } else {
        if (digits(at, 12))
            at += 12;
        else if (digits(at, 10))
            at += 10;
        else
            return 0;
        if (peek(at) == 'Z')
            ++at;
        else if ((peek(at) == '+' || peek(at) == '-') && digits(at + 1, 4))
            at += 5;
        else
            return 0;
    }
    std::string text;
    for (size_t i = start; i < at; ++i)
        text += char(chars_[i]);
    token.text = std::move(text);
    return at;
}

size_t xml_lexer::match_oid(xml_token& token) {
    size_t at = skip_ws(0);
    std::vector<xml_oid_component> components;
    // A name: a lower-case letter or digit, then letters and digits, single hyphens
    // between them.
    auto name_at = [&](size_t from, std::string& out) {
        int32_t first = peek(from);
        if (!is_lower(first) && !is_digit(first)) return size_t(0);
        size_t p = from + 1;
        for (;;) {
            int32_t c = peek(p);
            if (is_letter(c) || is_digit(c)) {
                ++p;
            } else if (c == '-' && (is_letter(peek(p + 1)) || is_digit(peek(p + 1)))) {
                p += 2;
            } else {
                break;
            }
        }
        for (size_t i = from; i < p; ++i)
            out += char(chars_[i]);
        return p - from;
    };
    for (;;) {
        xml_oid_component component;
        size_t p = at;
        while (is_digit(peek(p)))
            ++p;
        bool all_digits = p > at && !is_letter(peek(p)) && peek(p) != '-';
        if (all_digits) {
            for (size_t i = at; i < p; ++i)
                component.number += char(chars_[i]);
        } else {
            size_t length = name_at(at, component.name);
            if (length == 0) break;
            p = at + length;
            if (peek(p) == '(' && is_digit(peek(p + 1))) {
                size_t q = p + 1;
                std::string number;
                while (is_digit(peek(q)))
                    number += char(peek(q++));
                if (peek(q) == ')') {
                    component.number = number;
                    p = q + 1;
                }
            }
        }
        components.push_back(std::move(component));
        at = p;
        if (peek(at) != '.') break;
        int32_t next = peek(at + 1);
        if (!is_lower(next) && !is_digit(next)) break; // the dot is not consumed
        ++at;
    }
    if (components.empty()) return 0;
    token.components = std::move(components);
    return at;
}

xml_token* xml_lexer::next_token() {
    if (holding_) error_(XML_ERROR_TOKEN_TAKEN);
    held_ = xml_token{};
    holding_ = true;
    static const uint32_t order[] = {XML_SIGNED_NUMBER, XML_REAL,     XML_BSTRING,  XML_CSTRING,
                                     XML_START_TAG,     XML_EMPTY_TAG, XML_END_TAG, XML_HSTRING,
                                     XML_GENERALIZED_TIME, XML_UTC_TIME, XML_OBJECT_IDENTIFIER, XML_WHITESPACE};
    for (uint32_t kind : order) {
        if ((mask_ & kind) == 0) continue;
        xml_token token;
        size_t length = 0;
        switch (kind) {
        case XML_WHITESPACE:
            length = match_whitespace(token);
            break;
        case XML_START_TAG:
        case XML_EMPTY_TAG:
        case XML_END_TAG:
            length = match_tag(token, kind);
            break;
        case XML_BSTRING:
        case XML_HSTRING:
            length = match_bits(token, kind == XML_HSTRING);
            break;
        case XML_CSTRING:
            length = match_cstring(token);
            break;
        case XML_SIGNED_NUMBER:
        case XML_REAL:
            length = match_number(token, kind == XML_REAL);
            break;
        case XML_GENERALIZED_TIME:
        case XML_UTC_TIME:
            length = match_time(token, kind == XML_GENERALIZED_TIME);
            break;
        default:
            length = match_oid(token);
            break;
        }
        if (length == 0) continue;
        token.kind = kind;
        held_ = std::move(token);
        consume(length);
        return &held_;
    }
    return &held_;
}

void xml_lexer::release_token(xml_token* token) {
    if (token != &held_ || !holding_) {
        error_(XML_ERROR_UNKNOWN_TOKEN);
        return;
    }
    held_ = xml_token{};
    holding_ = false;
}

void xml_lexer::consume(size_t count) {
    if (count == 0 || count > chars_.size()) count = chars_.size();
    for (size_t i = 0; i < count; ++i) {
        if (chars_[i] == '\n' && line_ != nullptr) ++*line_;
        consumed_bytes_ += sizes_[i];
    }
    chars_.erase(chars_.begin(), chars_.begin() + std::ptrdiff_t(count));
    sizes_.erase(sizes_.begin(), sizes_.begin() + std::ptrdiff_t(count));
}

size_t xml_lexer::buffered_bytes() const {
    size_t bytes = 0;
    for (uint8_t size : sizes_)
        bytes += size;
    return bytes;
}

bool xml_lexer::at_end() {
    return peek(0) < 0;
}

xml_lexer* xml_lexer_new(int32_t* line, std::function<int()> read_byte, std::function<void(int)> error) {
    return new xml_lexer(std::move(read_byte), line, std::move(error));
}

void xml_lexer_free(xml_lexer* lexer) {
    delete lexer;
}

void xml_set_mask(xml_lexer* lexer, uint32_t kinds) {
    lexer->set_mask(kinds);
}

xml_token* xml_next_token(xml_lexer* lexer) {
    return lexer->next_token();
}

void xml_release_token(xml_lexer* lexer, xml_token* token) {
    lexer->release_token(token);
}

void xml_consume(xml_lexer* lexer, size_t count) {
    lexer->consume(count);
}
