// The JSON decoder's lexical readers: short strings into the name buffer with their escapes
// and UTF-8 sequences, unsigned numbers, number texts and their syntax check, and REAL values
// written as a number or as an object with "value", "base" or "specialValue".
#include <cstring>

#include "runtime/codecs/json/json_codec.h"

namespace {

// Stores one octet into the name buffer; false (nothing stored) when the buffer is full.
bool name_put(json_input* in, unsigned char octet) {
    if (in->nameLength >= JSON_NAME_SIZE)
        return false;
    in->name[in->nameLength++] = octet;
    return true;
}

// The UTF-8 sequence of a code point: its octets into `out`, their count returned.
uint32_t utf8_of(uint32_t code, unsigned char* out) {
    if (code < 0x80) {
        out[0] = uint8_t(code);
        return 1;
    }
    uint32_t n = code <= 0x7FF ? 2 : code <= 0xFFFF ? 3 : code <= 0x1FFFFF ? 4 : code <= 0x3FFFFFF ? 5 : 6;
    for (uint32_t i = n - 1; i > 0; --i) {
        out[i] = uint8_t(0x80 | (code & 0x3F));
        code >>= 6;
    }
    out[0] = uint8_t((0xFF00 >> n) | code);
    return n;
}

// Stores a whole sequence into the name buffer: 0, or the length it would have needed (the
// buffer then NUL-terminated where it is).
uint32_t name_put_sequence(json_input* in, const unsigned char* octets, uint32_t n) {
    if (in->nameLength + n > JSON_NAME_SIZE) {
        uint32_t needed = in->nameLength + n + 1;
        in->name[in->nameLength] = 0;
        return needed;
    }
    std::memcpy(in->name + in->nameLength, octets, n);
    in->nameLength += n;
    return 0;
}

// Reads the rest of a UTF-8 sequence whose first octet is `first`; row 135 for a malformed one.
// Returns its length; the octets go to `out` (room for 6).
uint32_t read_utf8_sequence(json_input* in, int32_t first, unsigned char* out) {
    uint32_t n = 0;
    while (n < 8 && (first & (0x80 >> n)))
        ++n;
    if (n < 2 || n > 6)
        json_raise(in->world, 135, 0);
    out[0] = uint8_t(first);
    for (uint32_t i = 1; i < n; ++i) {
        int32_t c = json_get_char(in);
        if (c < 0 || (c & 0xC0) != 0x80)
            json_raise(in->world, 135, 0);
        out[i] = uint8_t(c);
    }
    return n;
}

// Four hexadecimal digits of a \u escape.
uint32_t read_hex4(json_input* in) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        int32_t d = json_hex_value(json_get_char(in));
        if (d < 0)
            json_raise_text(in->world, 318, "Illegal escape sequence");
        value = value * 16 + uint32_t(d);
    }
    return value;
}

bool is_digit(int32_t c) { return c >= '0' && c <= '9'; }
bool is_number_octet(int32_t c) {
    return is_digit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

} // namespace

int32_t json_hex_value(int32_t octet) {
    if (octet >= '0' && octet <= '9')
        return octet - '0';
    if (octet >= 'A' && octet <= 'F')
        return octet - 'A' + 10;
    if (octet >= 'a' && octet <= 'f')
        return octet - 'a' + 10;
    return -1;
}

uint32_t json_read_escape(json_input* in) {
    int32_t c = json_get_char(in);
    switch (c) {
    case '"': case '/': case '\\': return uint32_t(c);
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'u': {
        uint32_t high = read_hex4(in);
        if (high < 0xD800 || high > 0xDBFF)
            return high;
        if (json_get_char(in) != '\\' || json_get_char(in) != 'u')
            json_raise_text(in->world, 318, "Illegal surrogate pair");
        uint32_t low = read_hex4(in);
        if (low < 0xDC00 || low > 0xDFFF)
            json_raise_text(in->world, 318, "Illegal surrogate pair");
        return 0x10000 + (high - 0xD800) * 1024 + (low - 0xDC00);
    }
    default: json_raise_text(in->world, 318, "Illegal escape sequence");
    }
}

uint32_t json_read_short_string(json_input* in) {
    in->nameLength = 0;
    for (;;) {
        int32_t c = json_get_char(in);
        if (c == '"')
            break;
        unsigned char sequence[8];
        uint32_t n;
        if (c == '\\') {
            n = utf8_of(json_read_escape(in), sequence);
        } else if (c >= 0x80) {
            n = read_utf8_sequence(in, c, sequence);
        } else {
            if (c < 0)
                json_raise(in->world, 45, 0);
            if (!name_put(in, uint8_t(c))) {
                in->name[JSON_NAME_SIZE] = 0;
                return JSON_NAME_SIZE + 1;
            }
            continue;
        }
        if (n == 1) {
            if (!name_put(in, sequence[0])) {
                in->name[JSON_NAME_SIZE] = 0;
                return JSON_NAME_SIZE + 1;
            }
            continue;
        }
        uint32_t needed = name_put_sequence(in, sequence, n);
        if (needed)
            return needed;
    }
    in->name[in->nameLength] = 0;
    return 0;
}

uint64_t json_read_uint(json_input* in) {
    if (in->token != JT_NUMBER)
        json_token_error(in, JT_DIGITS);
    int32_t c = json_get_char(in);
    if (c == '-')
        json_raise(in->world, 40, 0);
    uint64_t value = 0;
    bool any = false;
    if (c == '0') {
        int32_t next = json_get_char(in);
        if (is_digit(next))
            json_raise_text(in->world, 316, "JSON number");
        if (next >= 0)
            json_unget_char(in);
        return 0;
    }
    while (is_digit(c)) {
        uint32_t d = uint32_t(c - '0');
        if (value > 1844674407370955161ull || (value == 1844674407370955161ull && d > 5))
            json_raise(in->world, 11, int64_t(value));
        value = value * 10 + d;
        any = true;
        c = json_get_char(in);
    }
    if (c >= 0)
        json_unget_char(in);
    if (!any)
        json_raise_text(in->world, 316, "JSON number");
    return value;
}

void json_read_number_text(json_input* in) {
    in->nameLength = JSON_NUMBER_AT;
    auto put = [&](int32_t c) {
        if (in->nameLength >= JSON_NAME_SIZE)
            json_raise_text(in->world, 315, "REAL value");
        in->name[in->nameLength++] = uint8_t(c);
    };
    int32_t c = json_get_char(in);
    if (c == '-') {
        put(c);
        c = json_get_char(in);
    }
    if (c == '0') {
        put(c);
        c = json_get_char(in);
        if (is_digit(c))
            json_raise_text(in->world, 316, "REAL");
    }
    while (c >= 0 && is_number_octet(c)) {
        put(c);
        c = json_get_char(in);
    }
    if (c >= 0)
        json_unget_char(in);
    in->name[in->nameLength] = 0;
    char* text = reinterpret_cast<char*>(in->name + JSON_NUMBER_AT);
    in->nameLength -= JSON_NUMBER_AT;
    if (std::strcmp(text, "-0") == 0) {
        if (in->world->operationFlags & STRICT_ENCODING_DECODING_RULES)
            json_raise(in->world, 145, 0);
        std::strcpy(text, "0");
        in->nameLength = 1;
        return;
    }
    json_check_number(in);
}

void json_check_number(json_input* in) {
    enum State { START, INTEGER, AFTER_INTEGER, FRACTION, EXPONENT_START, EXPONENT_SIGN, EXPONENT_DIGITS };
    const unsigned char* p = in->name + JSON_NUMBER_AT;
    State state = START;
    uint32_t integer_digits = 0, exponent_digits = 0;
    bool leading_zero = false, exponent = false;
    auto fail = [&]() { json_raise_text(in->world, 316, "REAL"); };
    for (; *p;) {
        int32_t c = *p;
        switch (state) {
        case START:
            state = INTEGER;
            if (c == '-') {
                ++p;
            }
            continue;
        case INTEGER:
            if (is_digit(c)) {
                if (integer_digits == 0 && c == '0')
                    leading_zero = true;
                ++integer_digits;
                ++p;
                continue;
            }
            if (integer_digits == 0)
                fail();
            state = AFTER_INTEGER;
            continue;
        case AFTER_INTEGER:
            if (c == '.') {
                state = FRACTION;
                ++p;
                continue;
            }
            state = EXPONENT_START;
            continue;
        case FRACTION:
            if (is_digit(c)) {
                ++p;
                continue;
            }
            state = EXPONENT_START;
            continue;
        case EXPONENT_START:
            if (c != 'e' && c != 'E')
                fail();
            exponent = true;
            state = EXPONENT_SIGN;
            ++p;
            continue;
        case EXPONENT_SIGN:
            state = EXPONENT_DIGITS;
            if (c == '+' || c == '-')
                ++p;
            continue;
        case EXPONENT_DIGITS:
            if (!is_digit(c))
                fail();
            ++exponent_digits;
            ++p;
            continue;
        }
    }
    if (integer_digits == 0 || (exponent && exponent_digits == 0) || (leading_zero && integer_digits > 1))
        fail();
}

int32_t json_read_real(json_input* in, uint32_t* length, uint32_t form_code) {
    VyrGlobal* world = in->world;
    in->nameLength = 0;
    int32_t form;
    if (in->token == JT_NUMBER) {
        json_read_number_text(in);
        *length = in->nameLength;
        form = 2;
    } else if (in->token == JT_BEGIN_OBJECT) {
        bool has_value = false, has_base = false, has_special = false;
        uint32_t value_length = 0, special_length = 0;
        json_next_token(in);
        while (in->token == JT_STRING) {
            if (json_read_short_string(in) != 0)
                json_raise_text(world, 314, reinterpret_cast<const char*>(in->name));
            const char* name = reinterpret_cast<const char*>(in->name);
            int member = std::strcmp(name, "value") == 0          ? 0
                         : std::strcmp(name, "base") == 0         ? 1
                         : std::strcmp(name, "specialValue") == 0 ? 2
                                                                  : -1;
            if (member < 0)
                json_raise_text(world, 314, name);
            bool& seen = member == 0 ? has_value : member == 1 ? has_base : has_special;
            if (seen)
                json_raise_text(world, 316, "REAL");
            seen = true;
            if (json_next_token(in) != JT_COLON)
                json_token_error(in, JT_COLON);
            json_next_token(in);
            if (member == 0) {
                if (in->token != JT_NUMBER)
                    json_token_error(in, JT_DIGITS);
                json_read_number_text(in);
                value_length = in->nameLength;
            } else if (member == 1) {
                if (in->token != JT_NUMBER)
                    json_token_error(in, JT_DIGITS);
                // Keeps a first digit 1 or 2 and a 0 after it.
                uint32_t at = JSON_BASE_AT;
                int32_t c = json_get_char(in);
                if (c == '1' || c == '2') {
                    in->name[at++] = uint8_t(c);
                    c = json_get_char(in);
                    if (c == '0') {
                        in->name[at++] = uint8_t(c);
                        c = json_get_char(in);
                    }
                }
                if (c >= 0)
                    json_unget_char(in);
                in->name[at] = 0;
            } else {
                if (in->token != JT_STRING)
                    json_token_error(in, JT_STRING);
                if (json_read_short_string(in) != 0)
                    json_raise_text(world, 316, "REAL");
                special_length = in->nameLength;
            }
            json_next_token(in);
            if (in->token == JT_COMMA)
                json_next_token(in);
        }
        if ((has_value && has_special) || (has_base && has_special) || (!has_value && !has_special))
            json_raise_text(world, 316, "REAL");
        form = has_special ? 3 : has_base ? 0 : 1;
        *length = has_special ? special_length : value_length;
        if (in->token != JT_END_OBJECT)
            json_token_error(in, JT_END_OBJECT);
    } else {
        json_raise_text(world, 316, "REAL");
    }
    if (world->operationFlags & STRICT_ENCODING_DECODING_RULES) {
        uint32_t code = form_code & 3;
        bool fits = code == 0 ? (form == 0 || form == 3) : code == 1 ? form == 1 : form == 2;
        if (!fits)
            json_raise(world, 145, 0);
    }
    return form;
}
