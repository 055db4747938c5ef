// The call-independent octet forms of the OER family: tags, ENUMERATED, binary and decimal
// REAL contents, time texts, subidentifiers and trimmed bit strings (see oer_forms.h).
#include "runtime/codecs/oer/oer_forms.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/codecs/common/number_octets.h"
#include "runtime/core/number_text.h"
#include "runtime/core/real_decimal.h"

uint32_t oer_tag_form(uint16_t tag_word, unsigned char* out) {
    unsigned char tag_class = static_cast<unsigned char>((tag_word >> 14) << 6);
    uint32_t number = tag_word & 0x3FFF;
    if (number < 63) {
        out[0] = static_cast<unsigned char>(tag_class | number);
        return 1;
    }
    out[0] = static_cast<unsigned char>(tag_class | 0x3F);
    if (number < 128) {
        out[1] = static_cast<unsigned char>(number);
        return 2;
    }
    out[1] = static_cast<unsigned char>(0x80 | (number >> 7));
    out[2] = static_cast<unsigned char>(number & 0x7F);
    return 3;
}

uint32_t oer_enumerated_form(int64_t value, bool is_unsigned, unsigned char* out) {
    if (is_unsigned) {
        uint64_t v = uint64_t(value);
        if (v < 128) {
            out[0] = static_cast<unsigned char>(v);
            return 1;
        }
        uint32_t n = unsigned_octets(v);
        bool top_bit = ((v >> (8 * (n - 1))) & 0x80) != 0;
        uint32_t at = 0;
        out[at++] = static_cast<unsigned char>(0x80 | (n + (top_bit ? 1 : 0)));
        if (top_bit)
            out[at++] = 0;
        put_octets_be(out + at, n, v);
        return at + n;
    }
    int64_t v = int32_t(value);
    if (v >= 0 && v <= 127) {
        out[0] = static_cast<unsigned char>(v);
        return 1;
    }
    uint32_t n = signed_octets(v);
    out[0] = static_cast<unsigned char>(0x80 | n);
    put_octets_be(out + 1, n, uint64_t(v));
    return n + 1;
}

int32_t oer_read_real_binary(unsigned char first, const unsigned char* rest, uint32_t count, bool relaxed,
                             oer_real_binary* out) {
    out->negative = (first & 0x40) != 0;
    if (first & 0x3C)
        return OER_MSG_MISENCODED;
    uint32_t at = 0;
    uint32_t e = (first & 3) + 1;
    if ((first & 3) == 3) {
        if (count == 0)
            return OER_MSG_MISENCODED;
        e = rest[at++];
        out->exponent_octets = e;
        if (e == 0)
            return OER_MSG_MISENCODED;
        if (e > 4)
            return OER_MSG_EXPONENT_TOO_LONG;
    }
    out->exponent_octets = e;
    if (e >= count)
        return OER_MSG_MISENCODED;
    const unsigned char* exponent = rest + at;
    at += e;
    if (!relaxed && e > 1 &&
        ((exponent[0] == 0x00 && exponent[1] < 0x80) || (exponent[0] == 0xFF && exponent[1] >= 0x80)))
        return OER_MSG_EXPONENT_NEEDLESSLY_LONG;
    uint32_t m = count - at;
    const unsigned char* mantissa = rest + at;
    if (!relaxed && m != 0 && (mantissa[0] == 0 || (mantissa[m - 1] & 1) == 0))
        return OER_MSG_MISENCODED;
    out->exponent = signed_from_octets(exponent, e);
    if (out->exponent > 1024)
        return OER_MSG_REAL_TOO_LARGE;
    double v = 0;
    for (uint32_t i = 0; i < m; ++i)
        v = v * 256.0 + mantissa[i];
    // The exponent is at most 1024 and at least -2^31: ldexp takes an int.
    v = std::ldexp(v, int(out->exponent));
    out->mantissa = mantissa;
    out->mantissa_count = m;
    out->value = out->negative ? -v : v;
    if (v == 0.0)
        return OER_MSG_REAL_ZERO_WITH_CONTENTS;
    return 0;
}

int32_t oer_decimal_real_value(const char* text, double* value) {
    real_decimal_record record{};
    record.flags = RD_CANONICAL;
    switch (real_parse_decimal(text, &record)) {
    case RDP_OK:
        break;
    case RDP_NO_MANTISSA:
        return 107;
    case RDP_NO_EXPONENT_DIGITS:
        return 108;
    case RDP_EXPONENT_TOO_LARGE:
        return OER_MSG_EXPONENT_TOO_LONG;
    default:
        return 83;
    }
    size_t length = std::strlen(text);
    std::vector<char> canonical(real_format_size(&record, length) + 1);
    real_format_decimal_bounded(&record, canonical.data(), canonical.size());
    c_parse_double(canonical.data(), std::strlen(canonical.data()), value);
    return 0;
}

// ---- Time texts -----------------------------------------------------------------------------

namespace {

// Appends `value` in exactly `digits` decimal digits; false when it does not fit.
bool put_digits(char* out, uint32_t* at, int64_t value, uint32_t digits) {
    int64_t limit = 1;
    for (uint32_t i = 0; i < digits; ++i)
        limit *= 10;
    if (value < 0 || value >= limit)
        return false;
    for (uint32_t i = digits; i-- > 0;) {
        out[*at + i] = char('0' + value % 10);
        value /= 10;
    }
    *at += digits;
    return true;
}

} // namespace

int32_t oer_time_record_check(const VyrTimeRecord& r, bool generalized, int64_t* value) {
    struct field_range {
        int16_t field;
        int16_t low, high;
        int32_t row;
    };
    const field_range ranges[] = {
        {r.month, 1, 12, 73},  {r.day, 1, 31, 74},    {r.hour, 0, 23, 75},
        {r.minute, 0, 59, 76}, {r.second, 0, 59, 77}, {r.millisecond, 0, int16_t(generalized ? 999 : 0), 78},
    };
    for (const field_range& f : ranges) {
        if (f.field < f.low || f.field > f.high) {
            *value = f.field;
            return f.row;
        }
    }
    return 0;
}

int32_t oer_time_fields_range(const VyrTimeRecord& r, int64_t* value) {
    int32_t row = oer_time_record_check(r, true, value);
    return row == 78 ? 0 : row;
}

int32_t oer_time_text(const VyrTimeRecord& r, bool generalized, bool canonical, char* out, uint32_t* length) {
    *length = 0;
    out[0] = '\0';
    if (canonical && !r.utc && r.offset != 0)
        return OER_MSG_TIME_NOT_UTC;
    uint32_t at = 0;
    bool fits = generalized ? put_digits(out, &at, r.year, 4) : put_digits(out, &at, ((r.year % 100) + 100) % 100, 2);
    for (int16_t field : {r.month, r.day, r.hour, r.minute, r.second})
        fits = fits && put_digits(out, &at, field, 2);
    if (fits && generalized) {
        out[at++] = '.';
        fits = put_digits(out, &at, r.millisecond, 3);
        while (fits && out[at - 1] == '0')
            --at;
        if (out[at - 1] == '.')
            --at;
    }
    if (!fits)
        return OER_MSG_TIME_DIGITS;
    // The basic rules write the time as it was read: zero seconds (and, for GeneralizedTime,
    // zero minutes) without a fraction are left out when the text the record came from had
    // none. Canonical OER always writes the seconds.
    bool fraction = generalized && r.millisecond != 0;
    if (!canonical && !fraction && (r.form & TIME_FORM_NO_SECONDS) && r.second == 0) {
        at -= 2;
        if (generalized && (r.form & TIME_FORM_NO_MINUTES) && r.minute == 0)
            at -= 2;
    }
    if (r.utc) {
        out[at++] = 'Z';
    } else if (r.offset != 0) {
        int32_t d = r.offset;
        out[at++] = d < 0 ? '-' : '+';
        d = d < 0 ? -d : d;
        if (!put_digits(out, &at, d / 60, 2) || !put_digits(out, &at, d % 60, 2))
            return OER_MSG_TIME_DIGITS;
    } else if (!generalized) {
        out[at++] = 'Z';
    }
    out[at] = '\0';
    *length = at;
    return 0;
}

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Reads exactly `count` digits at *p; false at a non-digit.
bool scan_digits(const char** p, uint32_t count, int32_t* value) {
    int32_t v = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (!is_digit((*p)[i]))
            return false;
        v = v * 10 + ((*p)[i] - '0');
    }
    *p += count;
    *value = v;
    return true;
}

// Milliseconds of a fraction `v` of `digits` digits of the field `unit` (3 day, 4 hour, 5
// minute, 6 second; at most `max_digits` + 1 digits, the last one rounding).
int64_t fraction_milliseconds(int64_t v, uint32_t digits, uint32_t max_digits, int32_t unit) {
    if (digits <= max_digits) {
        for (uint32_t i = digits; i < max_digits; ++i)
            v *= 10;
        switch (unit) {
        case 3:
            return ((v * 12 + 2) / 5 * 18 + 2) / 5;
        case 4:
            return (v * 18 + 2) / 5;
        case 5:
            return v * 6;
        default:
            return v;
        }
    }
    switch (unit) {
    case 3: {
        int64_t w = v * 6;
        return ((w / 5 * 6 + 2 + w % 5) / 5 * 3 + 2) / 5;
    }
    case 4: {
        int64_t ms = (v * 9 + 12) / 25;
        return ms > 3599999 ? 3599999 : ms;
    }
    case 5:
        return (v * 3 + 2) / 5;
    default: {
        int64_t ms = (v + 5) / 10;
        return ms > 999 ? 999 : ms;
    }
    }
}

} // namespace

int32_t oer_parse_time_text(const char* text, VyrTimeRecord* record, bool generalized) {
    *record = VyrTimeRecord{};
    const char* p = text;
    int32_t value = 0;
    if (!scan_digits(&p, generalized ? 4 : 2, &value))
        return 1;
    record->year = int16_t(value);
    int16_t* fields[] = {&record->month, &record->day, &record->hour, &record->minute, &record->second};
    int32_t read = 1;
    while (is_digit(*p) && read < 6) {
        if (!scan_digits(&p, 2, &value))
            return 1;
        *fields[read - 1] = int16_t(value);
        ++read;
    }
    if (read < (generalized ? 3 : 5))
        return 1;
    bool fraction = generalized && (*p == ',' || *p == '.');
    record->form = time_form_of_fields(read - 1, fraction);
    if (fraction) {
        ++p;
        if (!is_digit(*p))
            return 1;
        static const uint32_t max_digits[] = {7, 6, 4, 3}; // after day, hour, minute, second
        uint32_t d = max_digits[read - 3];
        int64_t v = 0;
        uint32_t digits = 0;
        for (; is_digit(*p); ++p) {
            if (digits <= d) {
                v = v * 10 + (*p - '0');
                ++digits;
            }
        }
        int64_t ms = fraction_milliseconds(v, digits, d, read);
        // The milliseconds spread over the fields below the unit.
        record->millisecond = int16_t(ms % 1000);
        if (read < 6)
            record->second = int16_t((ms / 1000) % 60);
        if (read < 5)
            record->minute = int16_t((ms / 60000) % 60);
        if (read < 4)
            record->hour = int16_t(ms / 3600000);
    }
    switch (*p) {
    case '\0':
        return generalized ? 0 : 1;
    case 'Z':
    case 'z':
        record->utc = 1;
        return p[1] == '\0' ? 0 : 1;
    case '+':
    case '-': {
        bool negative = *p == '-';
        ++p;
        int32_t hours = 0, minutes = 0;
        if (!scan_digits(&p, 2, &hours) || hours > 23)
            return 1;
        if (*p != '\0' && (!scan_digits(&p, 2, &minutes) || minutes > 59 || *p != '\0'))
            return 1;
        int32_t offset = hours * 60 + minutes;
        record->offset = int16_t(negative ? -offset : offset);
        return 0;
    }
    default:
        return 1;
    }
}

// ---- Object identifiers ---------------------------------------------------------------------

uint32_t oid_arc_count(const unsigned char* contents, uint32_t count) {
    uint32_t arcs = 2;
    for (uint32_t i = 0; i + 1 < count; ++i)
        if ((contents[i] & 0x80) == 0)
            ++arcs;
    return arcs;
}

int32_t oid_get_subid(const unsigned char** cursor, uint32_t* left, uint32_t* value) {
    uint64_t v = 0;
    bool wide = false;
    unsigned char octet = 0x80;
    while (*left > 0) {
        octet = **cursor;
        ++*cursor;
        --*left;
        v = (v << 7) | (octet & 0x7F);
        if (v > 0xFFFFFFFFu) {
            wide = true;
            v &= 0xFFFFFFFFu;
        }
        if ((octet & 0x80) == 0)
            break;
    }
    *value = uint32_t(v);
    if (octet & 0x80)
        return OER_MSG_MISENCODED;
    return wide ? OER_MSG_SUBID_TOO_LONG : 0;
}

uint32_t oid_subid_form(uint32_t value, unsigned char* out) {
    uint32_t n = 1;
    for (uint32_t v = value >> 7; v != 0; v >>= 7)
        ++n;
    for (uint32_t i = 0; i < n; ++i) {
        unsigned char group = static_cast<unsigned char>((value >> (7 * (n - 1 - i))) & 0x7F);
        out[i] = static_cast<unsigned char>(i + 1 < n ? group | 0x80 : group);
    }
    return n;
}

int32_t oid_first_arcs_check(uint32_t index, uint64_t arc, uint64_t* state) {
    switch (index) {
    case 0:
        *state = arc;
        return arc > 2 ? OER_MSG_BAD_OID : 0;
    case 1:
        if (*state < 2 && arc > 39)
            return OER_MSG_BAD_OID;
        // The third arc is restricted only under 0.0.
        *state = (*state == 0 && arc == 0) ? 0 : 1;
        return 0;
    case 2:
        return *state == 0 && (arc == 0 || arc > 26) ? OER_MSG_BAD_OID : 0;
    default:
        return 0;
    }
}

uint32_t oer_utf8_length(uint32_t code) {
    if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF)
        return 0;
    static const uint32_t limits[] = {0x7F, 0x7FF, 0xFFFF, 0x1FFFFF, 0x3FFFFFF, 0x7FFFFFFF};
    for (uint32_t k = 0; k < 6; ++k)
        if (code <= limits[k])
            return k + 1;
    return 0;
}

uint64_t bit_string_trimmed_length(const unsigned char* bits, uint64_t count) {
    for (uint64_t i = count; i-- > 0;)
        if (bits[i / 8] & (0x80u >> (i % 8)))
            return i + 1;
    return 0;
}
