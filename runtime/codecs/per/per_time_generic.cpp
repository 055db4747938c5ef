// The generic PER TIME row: a TIME value whose type fixes no property settings travels as a
// choice over the fixed rows. The encoder classifies the text by its shape, writes the index
// of the row whose form the text has and then that row's fields; composite values (date-time
// and the intervals) give each date part and time part a smaller index of its own, and a time
// with a fraction carries its number of digits.
#include <cstring>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_time_rows.h"

namespace {

constexpr int32_t ROW_TIME = 72;

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

size_t digit_run(const char* p) {
    size_t n = 0;
    while (is_digit(p[n])) ++n;
    return n;
}

void put_index(per_time_coder& c, uint32_t value, uint32_t width) {
    unsigned char field = uint8_t(value << (8 - width));
    per_put_bits(c.world, &field, width, 0);
}

// A part is date-like when it starts with a sign or with at least 4 digits, or when the text
// has a "C" (a century).
bool date_like(const char* part, const char* text) {
    return *part == '+' || *part == '-' || digit_run(part) >= 4 || std::strchr(text, 'C') != nullptr;
}

// --- Encoder ---------------------------------------------------------------------------------

void enc_date_part(per_time_coder& c, bool part) {
    const char* q = c.p;
    bool any = false;
    if (*q == '+' || *q == '-') {
        any = true;
        ++q;
    }
    size_t n = digit_run(q);
    if (n > 4) any = true;
    q += n;
    uint32_t row = 3;
    if (*q == 'C') {
        row = 1;
    } else if (q[0] == '-' && q[1] == 'W') {
        if (!is_digit(q[2]) || !is_digit(q[3])) per_time_fail(c, ROW_TIME);
        if (q[4] == '-') {
            if (!is_digit(q[5])) per_time_fail(c, ROW_TIME);
            row = 13;
        } else {
            row = 11;
        }
    } else if (q[0] == '-') {
        size_t m = digit_run(q + 1);
        if (m == 2)
            row = q[3] == '-' ? 7 : 5;
        else if (m == 3)
            row = 9;
        else
            per_time_fail(c, ROW_TIME);
    }
    if (any) ++row;
    put_index(c, row - 1, part ? 4 : 6);
    per_time_enc_date(c, row);
}

void enc_time_part(per_time_coder& c, bool part) {
    const char* q = c.p;
    size_t len = std::strlen(q);
    if (len < 2) per_time_fail(c, ROW_TIME);
    uint32_t parts = 1;
    size_t i = 2;
    if (i < len && q[i] == ':') {
        parts = 2;
        i = 5;
        if (i < len && q[i] == ':') {
            parts = 3;
            i = 8;
        }
    }
    if (i > len) per_time_fail(c, ROW_TIME);
    uint32_t zone = 0;
    bool fraction = false;
    size_t digits = 0;
    char ch = q[i];
    if (ch == 'Z') {
        zone = 1;
    } else if (ch == '+' || ch == '-') {
        zone = 2;
    } else if (ch == '.' || ch == ',') {
        fraction = true;
        digits = digit_run(q + i + 1);
        if (digits == 0 || digits > 20) per_time_fail(c, ROW_TIME);
        char next = q[i + 1 + digits];
        zone = next == 'Z' ? 1 : (next == '+' || next == '-') ? 2 : 0;
    }
    // The end of an interval whose start had a time difference takes it over.
    if (zone == 0 && (c.diff_state & TIME_DIFF_KNOWN)) zone = 2;
    uint32_t row = (fraction ? 24 : 15) + (parts - 1) * 3 + zone;
    if (part) {
        put_index(c, fraction ? 1 : 0, 1);
        if (fraction) per_enc_time_digits(c, digits);
        put_index(c, row - 15, 5);
    } else {
        put_index(c, row - 1, 6);
        if (fraction) per_enc_time_digits(c, digits);
    }
    if (fraction) c.digits = uint32_t(digits);
    per_time_enc_time(c, row);
}

void enc_date_time_part(per_time_coder& c) {
    enc_date_part(c, true);
    per_time_expect(c, 'T');
    enc_time_part(c, true);
}

// The parts of rows 34-43 in text order ('d' date, 't' time, 'x' date-time, 'p' duration).
const char* const INTERVAL_PARTS[10] = {"d/d", "t/t", "x/x", "p", "d/p", "t/p", "x/p", "p/d", "p/t", "p/x"};

void enc_interval(per_time_coder& c, const char* text, bool recurring) {
    const char* slash = std::strchr(text, '/');
    bool has_p = std::strchr(text, 'P') != nullptr;
    uint32_t row = 0;
    if (slash == nullptr) {
        if (*text != 'P') per_time_fail(c, ROW_TIME);
        row = 37;
    } else if (*text != 'P') {
        const char* t = std::strchr(text, 'T');
        if (!has_p)
            row = t != nullptr ? 36 : date_like(text, text) ? 34 : 35;
        else
            row = (t != nullptr && t < slash) ? 40 : date_like(text, text) ? 38 : 39;
    } else {
        const char* end = slash + 1;
        if (std::strchr(end, 'T') != nullptr)
            row = 43;
        else if (date_like(end, text) && std::strchr(end, ':') == nullptr)
            row = 41;
        else
            row = 42;
    }
    put_index(c, row - 1 + (recurring ? 10 : 0), 6);
    if (recurring) per_enc_recurrence(c);
    if (row == 35 || row == 36) c.diff_state = TIME_DIFF_FIRST;
    for (const char* q = INTERVAL_PARTS[row - 34]; *q; ++q) {
        switch (*q) {
        case '/': per_time_expect(c, '/'); break;
        case 'd': enc_date_part(c, true); break;
        case 't': enc_time_part(c, true); break;
        case 'x': enc_date_time_part(c); break;
        default: per_enc_duration(c); break;
        }
    }
    c.diff_state = 0;
}

// --- Decoder ---------------------------------------------------------------------------------

void dec_date_part(per_time_coder& c) {
    uint32_t index = per_dec_bits(c.world, 4);
    if (index >= 14) per_time_fail(c, ROW_TIME);
    per_time_dec_date(c, index + 1);
}

void dec_time_part(per_time_coder& c) {
    if (per_dec_bit(c.world, 0)) c.digits = per_dec_time_digits(c);
    uint32_t index = per_dec_bits(c.world, 5);
    if (index >= 18) per_time_fail(c, ROW_TIME);
    per_time_dec_time(c, index + 15);
}

void dec_date_time_part(per_time_coder& c) {
    dec_date_part(c);
    per_time_put_char(c, 'T');
    dec_time_part(c);
}

} // namespace

void per_enc_time_generic(per_time_coder& c) {
    c.diff_state = 0;
    const char* text = c.p;
    if (*text == 'R') {
        const char* slash = std::strchr(text, '/');
        if (slash == nullptr) per_time_fail(c, ROW_TIME);
        enc_interval(c, slash + 1, true);
    } else if (std::strchr(text, '/') != nullptr || *text == 'P') {
        enc_interval(c, text, false);
    } else if (std::strchr(text, 'T') != nullptr) {
        put_index(c, 32, 6);
        enc_date_time_part(c);
    } else if (date_like(text, text)) {
        enc_date_part(c, false);
    } else {
        enc_time_part(c, false);
    }
}

void per_dec_time_generic(per_time_coder& c) {
    uint32_t index = per_dec_bits(c.world, 6);
    if (index <= 13) {
        per_time_dec_date(c, index + 1);
    } else if (index <= 31) {
        if (index >= 23) c.digits = per_dec_time_digits(c);
        per_time_dec_time(c, index + 1);
    } else if (index == 32) {
        dec_date_time_part(c);
    } else if (index <= 52) {
        bool recurring = index >= 43;
        uint32_t row = index + 1 - (recurring ? 10 : 0);
        if (recurring) per_dec_recurrence(c);
        for (const char* q = INTERVAL_PARTS[row - 34]; *q; ++q) {
            switch (*q) {
            case '/': per_time_put_char(c, '/'); break;
            case 'd': dec_date_part(c); break;
            case 't': dec_time_part(c); break;
            case 'x': dec_date_time_part(c); break;
            default: per_dec_duration(c); break;
            }
        }
    } else {
        per_time_fail(c, ROW_TIME);
    }
}
