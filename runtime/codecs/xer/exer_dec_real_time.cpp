// The E-XER decoders of REAL (a double or float, a decimal text, or the mixed form that keeps
// "0" binary and every other value as text), of UTCTime and GeneralizedTime held as time
// records, and of INTEGER held as big-endian two's-complement octets (huge INTEGER).
//
// REAL content is the xsd:double lexical form: an optional sign, digits with an optional
// decimal point, an optional exponent; "INF", "-INF" and "NaN"; or the empty elements
// PLUS-INFINITY, MINUS-INFINITY and NOT-A-NUMBER. Without MODIFIED-ENCODINGS the content
// needs a digit before the point, and refuses the INF and NaN texts (0244S), a plus sign
// (0219S) and an exponent with a leading zero (0245S); with it the empty elements are refused
// (0241S); under DECIMAL an exponent (0242S) and the special values (0244S) are refused and
// minus zero loses its sign. PLUS-INFINITY and MINUS-INFINITY are held as the infinities of
// the field's width, as everywhere in this run-time.
#include <cerrno>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

#include "runtime/codecs/common/value_forms.h"
#include "runtime/codecs/xer/exer_dec_content.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/core/real_values.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world.h"

namespace {

enum : uint32_t {
    REAL_PLUS_INFINITY = 1,
    REAL_MINUS_INFINITY = 2,
    REAL_NAN = 3,
    REAL_TEXT = 4,
};

enum : uint32_t {
    REAL_PLUS_SIGN = 0x1,
    REAL_MINUS_SIGN = 0x2,
    REAL_ELEMENT = 0x4,
    REAL_SPECIAL_TEXT = 0x8,
    REAL_EXPONENT = 0x10,
    REAL_EXPONENT_ZERO = 0x20,
    REAL_ZERO = 0x40,
    REAL_LEADING_DIGITS = 0x80,
};

struct real_token {
    uint32_t kind = 0;
    uint32_t flags = 0;
    std::string text; // the number as written, whitespace around it dropped
};

[[noreturn]] void value_expected(exer_frame* frame) {
    exer_error(frame->reader, EXER_ROW_VALUE_EXPECTED, frame->type_name);
}

// Checks the number text of a REAL token and sets its flags; false when it is no number.
bool lex_number(real_token* t) {
    const std::string& s = t->text;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        t->flags |= s[i] == '+' ? REAL_PLUS_SIGN : REAL_MINUS_SIGN;
        ++i;
    }
    size_t before = 0, after = 0;
    bool nonzero = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        nonzero = nonzero || s[i] != '0';
        ++before;
        ++i;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            nonzero = nonzero || s[i] != '0';
            ++after;
            ++i;
        }
    }
    if (before + after == 0)
        return false;
    if (before)
        t->flags |= REAL_LEADING_DIGITS;
    if (!nonzero)
        t->flags |= REAL_ZERO;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        t->flags |= REAL_EXPONENT;
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        size_t first = i, digits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++digits;
            ++i;
        }
        if (digits == 0)
            return false;
        if (digits > 1 && s[first] == '0')
            t->flags |= REAL_EXPONENT_ZERO;
    }
    return i == s.size();
}

// Reads the REAL content of the element: a text, or one empty element of a special value.
// An element without any character takes `*empty` true and no token.
real_token read_real_token(exer_frame* frame, bool* empty) {
    exer_reader* r = frame->reader;
    real_token t;
    *empty = false;
    if (frame->empty) {
        *empty = true;
        return t;
    }
    exer_next_token(r);
    bool had_char = false;
    std::string text;
    while (r->token.kind == EXER_TOKEN_CHAR) {
        had_char = true;
        text.append(r->token.bytes, r->token.length);
        exer_next_token(r);
    }
    size_t first = text.find_first_not_of(" \t\r\n");
    if (r->token.kind == EXER_TOKEN_TAG && r->tag.kind != EXER_TAG_END) {
        if (first != std::string::npos)
            value_expected(frame);
        std::string name(r->tag.name.local());
        if (r->tag.kind == EXER_TAG_START) {
            exer_next_token(r);
            if (r->token.kind != EXER_TOKEN_TAG || r->tag.kind != EXER_TAG_END)
                value_expected(frame);
            if (std::string(r->tag.name.local()) != name)
                exer_error(r, EXER_ROW_END_TAG_NAME, r->tag.name.text.c_str(), r->tag.name.line, r->tag.name.column);
        }
        if (name == "PLUS-INFINITY")
            t.kind = REAL_PLUS_INFINITY;
        else if (name == "MINUS-INFINITY")
            t.kind = REAL_MINUS_INFINITY;
        else if (name == "NOT-A-NUMBER")
            t.kind = REAL_NAN;
        else
            value_expected(frame);
        t.flags |= REAL_ELEMENT;
        exer_next_token(r);
        exer_skip_content_space(frame);
        if (r->token.kind != EXER_TOKEN_TAG || r->tag.kind != EXER_TAG_END)
            value_expected(frame);
        return t;
    }
    if (!had_char) {
        *empty = true;
        return t;
    }
    if (first == std::string::npos)
        value_expected(frame);
    size_t last = text.find_last_not_of(" \t\r\n");
    t.text = text.substr(first, last - first + 1);
    if (t.text == "INF") {
        t.kind = REAL_PLUS_INFINITY;
        t.flags |= REAL_SPECIAL_TEXT;
    } else if (t.text == "-INF") {
        t.kind = REAL_MINUS_INFINITY;
        t.flags |= REAL_SPECIAL_TEXT;
    } else if (t.text == "NaN") {
        t.kind = REAL_NAN;
        t.flags |= REAL_SPECIAL_TEXT;
    } else {
        t.kind = REAL_TEXT;
        if (!lex_number(&t))
            value_expected(frame);
    }
    return t;
}

// The refusals of the forms without MODIFIED-ENCODINGS, in their order.
void check_plain(exer_frame* frame, const real_token& t) {
    if (!(t.flags & (REAL_LEADING_DIGITS | REAL_SPECIAL_TEXT | REAL_ELEMENT)))
        value_expected(frame);
    if (t.flags & REAL_SPECIAL_TEXT)
        exer_error(frame->reader, EXER_ROW_REAL_SPECIAL);
    if (t.flags & REAL_PLUS_SIGN)
        exer_error(frame->reader, EXER_ROW_PLUS_SIGN);
    if (t.flags & REAL_EXPONENT_ZERO)
        exer_error(frame->reader, EXER_ROW_REAL_EXPONENT_ZEROS);
}

void check_modified(exer_frame* frame, const real_token& t) {
    if (t.flags & REAL_ELEMENT)
        exer_error(frame->reader, EXER_ROW_REAL_EMPTY_ELEMENT);
}

void check_decimal(exer_frame* frame, real_token* t) {
    if (t->flags & REAL_EXPONENT)
        exer_error(frame->reader, EXER_ROW_REAL_EXPONENT_DECIMAL);
    if (t->flags & (REAL_ELEMENT | REAL_SPECIAL_TEXT))
        exer_error(frame->reader, EXER_ROW_REAL_SPECIAL_DECIMAL);
    if ((t->flags & REAL_ZERO) && (t->flags & REAL_MINUS_SIGN)) {
        t->flags &= ~REAL_MINUS_SIGN;
        t->text.erase(0, 1);
    }
}

// The binary value of a token in a field of `size` (4 or 8) octets.
void store_binary(exer_frame* frame, const real_token& t, unsigned char* field, uint32_t size) {
    switch (t.kind) {
    case REAL_PLUS_INFINITY:
    case REAL_MINUS_INFINITY:
        real_set_extreme(field, size, t.kind == REAL_MINUS_INFINITY);
        return;
    case REAL_NAN:
        real_set_special(field, size, 66);
        return;
    default:
        break;
    }
    // The C library's conversion in the "C" locale, whatever the process's locale is.
    static locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    double d = c_locale ? strtod_l(t.text.c_str(), nullptr, c_locale) : std::strtod(t.text.c_str(), nullptr);
    // A number beyond the field's finite range is refused rather than read as PLUS-INFINITY
    // or MINUS-INFINITY.
    if (!real_finite_storable(d, size == 4 ? 4 : 8))
        exer_error(frame->reader, 128);
    real_store_local(frame->world, field, size, d);
}

// The decimal text of a token: the special values by their stored names, a number as written
// without a leading plus sign.
std::string token_text(const real_token& t) {
    switch (t.kind) {
    case REAL_PLUS_INFINITY:
        return "PLUS_INFINITY";
    case REAL_MINUS_INFINITY:
        return "MINUS_INFINITY";
    case REAL_NAN:
        return "NOT_A_NUMBER";
    default:
        return t.text[0] == '+' ? t.text.substr(1) : t.text;
    }
}

unsigned char* text_block(exer_frame* frame, const std::string& text) {
    unsigned char* block = exer_new_value_block(frame, text.size() + 1);
    std::memcpy(block, text.c_str(), text.size() + 1);
    return block;
}

} // namespace

void exer_dec_real(exer_frame* frame) {
    const ct_type_entry* type = frame->type;
    bool empty = false;
    real_token t = read_real_token(frame, &empty);
    const unsigned char* fallback = exer_default_value(frame);
    if (empty) {
        if (!fallback)
            value_expected(frame);
        if (type->kind == K_REAL_DECIMAL) {
            const char* text = static_cast<const char*>(load_pointer(fallback));
            store_pointer(frame->place, text_block(frame, text ? text : "0"));
        } else if (type->kind == K_REAL_MIXED) {
            unsigned char* value = exer_value_place(frame);
            std::memcpy(value, fallback, type->c_size);
            if (get_uint_sized(fallback, type->aux_word) != 0) {
                const char* text = static_cast<const char*>(load_pointer(fallback + type->optional_count));
                store_pointer(value + type->optional_count, text_block(frame, text ? text : "0"));
            }
        } else {
            std::memcpy(exer_value_place(frame), fallback, type->c_size);
        }
        return;
    }
    const uint32_t instructions = frame->record->instructions;
    const bool modified = (instructions & EXER_MODIFIED_ENCODING) != 0;
    if (type->kind == K_REAL_DECIMAL && (instructions & EXER_DECIMAL))
        check_decimal(frame, &t);
    else if (modified)
        check_modified(frame, t);
    else
        check_plain(frame, t);
    switch (type->kind) {
    case K_REAL_DECIMAL:
        store_pointer(frame->place, text_block(frame, token_text(t)));
        return;
    case K_REAL_MIXED: {
        unsigned char* value = exer_value_place(frame);
        std::memset(value, 0, type->c_size);
        if (t.kind == REAL_TEXT && t.text == "0") {
            store_uint_sized(frame->world, value, type->aux_word, 0, EXER_ROW_SIZE_TOO_LONG);
            store_binary(frame, t, value + type->optional_count, 8);
            return;
        }
        store_uint_sized(frame->world, value, type->aux_word, 1, EXER_ROW_SIZE_TOO_LONG);
        store_pointer(value + type->optional_count, text_block(frame, token_text(t)));
        return;
    }
    default:
        store_binary(frame, t, exer_value_place(frame), real_binary_width(type));
        return;
    }
}

// ---- UTCTime and GeneralizedTime held as time records ---------------------------------------

void exer_dec_time_record(exer_frame* frame) {
    const ct_type_entry* type = frame->type;
    const bool utc = type->kind == K_UTC_TIME;
    exer_content c = exer_read_content(frame, EXER_WSM_PRESERVE);
    const unsigned char* fallback = exer_default_value(frame);
    if (!c.had_char && fallback) {
        std::memcpy(exer_value_place(frame), fallback, type->c_size);
        return;
    }
    size_t i = 0;
    while (i < c.codes.size() && exer_is_space(c.codes[i]))
        ++i;
    char text[65];
    size_t n = 0;
    for (; i < c.codes.size() && !exer_is_space(c.codes[i]) && c.codes[i] < 0x80; ++i) {
        if (n == 64)
            exer_error_code(frame->reader, EXER_ROW_TIME_TOO_LONG, 64);
        text[n++] = char(c.codes[i]);
    }
    text[n] = '\0';
    if (n == 0)
        value_expected(frame);
    exer_trailing_check(frame, c, i);
    VyrTimeRecord record{};
    int32_t position = 0;
    if (time_text_fields(text, &record, type, &position, false, false) != 0 || size_t(position) != n)
        value_expected(frame);
    if (!exer_unchecked(frame))
        time_record_check(frame->world, record, utc);
    unsigned char* at = exer_value_place(frame);
    std::memcpy(at, &record, sizeof record < type->c_size ? sizeof record : type->c_size);
}

// ---- Huge INTEGER ---------------------------------------------------------------------------------

void exer_dec_huge_integer(exer_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    const bool is_signed = type->upper_bound != 0;
    const bool modified = exer_modified(frame);
    constexpr size_t LIMIT = 4096;
    exer_content c = exer_read_content(frame, EXER_WSM_PRESERVE);
    unsigned char* record = exer_value_place(frame);
    size_t i = 0;
    while (i < c.codes.size() && exer_is_space(c.codes[i]))
        ++i;
    if (i == c.codes.size()) {
        const unsigned char* fallback = exer_default_value(frame);
        if (c.had_char || !fallback)
            value_expected(frame);
        uint64_t n = get_uint_sized(fallback, type->aux_word);
        const void* octets = load_pointer(fallback + type->optional_count);
        store_uint_sized(world, record, type->aux_word, n, EXER_ROW_SIZE_TOO_LONG);
        store_pointer(record + type->optional_count, nullptr);
        if (n && octets) {
            unsigned char* block = exer_new_value_block(frame, n);
            std::memcpy(block, octets, size_t(n));
            store_pointer(record + type->optional_count, block);
        }
        return;
    }
    bool negative = false;
    if (c.codes[i] == '+' || c.codes[i] == '-') {
        if (c.codes[i] == '+' && !modified)
            exer_error(frame->reader, EXER_ROW_PLUS_SIGN);
        negative = c.codes[i] == '-';
        ++i;
    }
    // The magnitude, least significant octet first while it is built.
    std::vector<unsigned char> magnitude;
    size_t digits = 0;
    bool leading_zero = false;
    for (; i < c.codes.size() && c.codes[i] >= '0' && c.codes[i] <= '9'; ++i) {
        if (digits == 0)
            leading_zero = c.codes[i] == '0';
        uint32_t carry = c.codes[i] - '0';
        for (unsigned char& octet : magnitude) {
            uint32_t v = uint32_t(octet) * 10 + carry;
            octet = uint8_t(v & 0xFF);
            carry = v >> 8;
        }
        if (carry != 0 || magnitude.empty()) {
            if (magnitude.size() >= LIMIT)
                exer_error_code(frame->reader, EXER_ROW_HUGE_TOO_LONG, int64_t(magnitude.size() + 1));
            magnitude.push_back(uint8_t(carry));
        }
        ++digits;
    }
    if (digits == 0)
        value_expected(frame);
    while (magnitude.size() > 1 && magnitude.back() == 0)
        magnitude.pop_back();
    bool zero = magnitude.size() == 1 && magnitude[0] == 0;
    if (!modified) {
        if (negative && zero)
            exer_error(frame->reader, EXER_ROW_MINUS_ZERO);
        if (digits > 1 && leading_zero)
            exer_error(frame->reader, EXER_ROW_LEADING_ZEROS);
    }
    exer_trailing_check(frame, c, i);
    std::vector<unsigned char> octets(magnitude.rbegin(), magnitude.rend());
    if (is_signed && (octets[0] & 0x80)) {
        if (octets.size() >= LIMIT)
            exer_error_code(frame->reader, EXER_ROW_HUGE_TOO_LONG, int64_t(octets.size() + 1));
        octets.insert(octets.begin(), 0);
    }
    if (negative && !zero) {
        if (!is_signed)
            exer_error(frame->reader, EXER_ROW_NEGATIVE_UNSIGNED);
        uint32_t carry = 1;
        for (size_t k = octets.size(); k-- > 0;) {
            uint32_t v = uint32_t(uint8_t(~octets[k])) + carry;
            octets[k] = uint8_t(v & 0xFF);
            carry = v >> 8;
        }
        // The two's complement of a magnitude whose top bit was clear keeps one octet less
        // when that octet is only sign: -128 is FF 80 from 00 80, and stays so.
        if (!(octets[0] & 0x80))
            octets.insert(octets.begin(), 0xFF);
    }
    store_uint_sized(world, record, type->aux_word, octets.size(), EXER_ROW_SIZE_TOO_LONG);
    unsigned char* block = exer_new_value_block(frame, octets.size());
    std::memcpy(block, octets.data(), octets.size());
    store_pointer(record + type->optional_count, block);
}
