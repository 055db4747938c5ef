// OCTET STRING text conversions (BCD, TBCD, printable text, IP addresses, time stamps), the
// GeneralizedTime text reader and the date arithmetic behind the time stamps.
#include "runtime/core/octet_text.h"

#include <cstring>
#include <limits>

#include "runtime/core/memory_manager.h"
#include "runtime/core/number_text.h"

namespace {

constexpr int32_t RC_OK = 0, RC_FORM = 5, RC_ARGUMENT = 6, RC_MEMORY = 8, RC_TIME = 12;

// The output area of a conversion: the caller's (when *out is set) or a new block.
struct Area {
    unsigned char* data = nullptr;
    bool allocated = false;
};

bool take_area(VyrGlobal* world, void* out, size_t size, Area* area) {
    void* given;
    std::memcpy(&given, out, sizeof given);
    if (given) {
        area->data = static_cast<unsigned char*>(given);
        return true;
    }
    area->data = static_cast<unsigned char*>(world_alloc(world, size ? size : 1));
    area->allocated = area->data != nullptr;
    return area->data != nullptr;
}

// Ends a conversion: hands the area over on success, frees an allocated one on failure.
int32_t finish(VyrGlobal* world, void* out, const Area& area, int32_t code) {
    if (code == RC_OK) {
        std::memcpy(out, &area.data, sizeof area.data);
    } else if (area.allocated) {
        world_free(world, area.data);
    }
    return code;
}

int digit_value(char c) {
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

// Two decimal digits at text[i], or -1.
int two_digits(const char* text, size_t i) {
    int high = digit_value(text[i]), low = digit_value(text[i + 1]);
    return high < 0 || low < 0 ? -1 : high * 10 + low;
}

int bcd_value(unsigned char octet) {
    int high = octet >> 4, low = octet & 0x0F;
    return high > 9 || low > 9 ? -1 : high * 10 + low;
}

unsigned char to_bcd(int value) {
    return static_cast<unsigned char>(((value / 10) << 4) | (value % 10));
}

// Formats decimal numbers into a text without the C library's locale.
struct TextWriter {
    char* out;
    size_t n = 0;
    void put(char c) { out[n++] = c; }
    void number(int64_t v, int width) {
        char digits[24];
        size_t k = c_format_int(digits, sizeof digits, v < 0 ? -v : v);
        if (v < 0)
            put('-');
        for (size_t i = k; i < size_t(width); ++i)
            put('0');
        for (size_t i = 0; i < k; ++i)
            put(digits[i]);
    }
    void end() { out[n] = '\0'; }
};

const int32_t month_days[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                   {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

bool is_leap(int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Days from 1970-01-01 to the first day of `year`.
int64_t days_before_year(int64_t year) {
    return 365 * (year - 1970) + leap_days_before(year) - leap_days_before(1970);
}

// The stamp's fields checked: 0 or 12.
struct Stamp {
    int32_t year, month, day, hour, minute, second, offset;
    char sign;
};
int32_t timestamp_from_octets(const unsigned char* octets, Stamp* s) {
    int fields[6];
    for (int i = 0; i < 6; ++i) {
        fields[i] = bcd_value(octets[i]);
        if (fields[i] < 0)
            return RC_TIME;
    }
    s->year = fields[0] < 40 ? 2000 + fields[0] : 1900 + fields[0];
    s->month = fields[1];
    s->day = fields[2];
    s->hour = fields[3];
    s->minute = fields[4];
    s->second = fields[5];
    if (s->month < 1 || s->month > 12 || s->day < 1 || s->day > 31 || s->hour > 23 || s->minute > 59 ||
        s->second > 59)
        return RC_TIME;
    if (octets[6] != '+' && octets[6] != '-')
        return RC_TIME;
    s->sign = char(octets[6]);
    int hours = bcd_value(octets[7]), minutes = bcd_value(octets[8]);
    if (hours < 0 || minutes < 0 || hours > 23 || minutes > 59)
        return RC_TIME;
    s->offset = (hours * 60 + minutes) * (s->sign == '-' ? -1 : 1);
    return RC_OK;
}

// Reads "hh?mm?ss" at text[i]: two digits each with one character of any kind between.
bool read_clock(const char* text, size_t length, size_t i, int* hour, int* minute, int* second) {
    if (i + 8 != length)
        return false;
    *hour = two_digits(text, i);
    *minute = two_digits(text, i + 3);
    *second = two_digits(text, i + 6);
    return *hour >= 0 && *hour < 24 && *minute >= 0 && *minute < 60 && *second >= 0 && *second < 60;
}

// Skips non-digits from text[i] to the first digit.
size_t skip_non_digits(const char* text, size_t length, size_t i) {
    while (i < length && digit_value(text[i]) < 0)
        ++i;
    return i;
}

} // namespace

int hex_digit_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

namespace {

// The digit values of BCD ("0"-"9") and TBCD ("0"-"9", "*", "#", "a", "b", "c").
const char BCD_DIGITS[] = "0123456789";
const char TBCD_DIGITS[] = "0123456789*#abc";

int packed_value(const char* digits, char c) {
    const char* at = c ? std::strchr(digits, c) : nullptr;
    return at ? int(at - digits) : -1;
}

// Packs two digits of `digits` per octet; the first of a pair in the high half (BCD) or the
// low half (TBCD); an odd count leaves 0xF in the other half of the last octet.
int32_t pack_digits(VyrGlobal* world, const char* text, uint32_t length, unsigned char** out, uint32_t* out_length,
                    const char* digits, bool first_high) {
    if (!world || !text || !out || !out_length)
        return RC_ARGUMENT;
    *out_length = 0;
    if (length == 0)
        return RC_OK;
    for (uint32_t i = 0; i < length; ++i)
        if (packed_value(digits, text[i]) < 0)
            return RC_FORM;
    uint32_t count = (length + 1) / 2;
    Area area;
    if (!take_area(world, out, count, &area))
        return RC_MEMORY;
    for (uint32_t i = 0; i < count; ++i) {
        int first = packed_value(digits, text[2 * i]);
        int second = 2 * i + 1 < length ? packed_value(digits, text[2 * i + 1]) : 0x0F;
        area.data[i] = static_cast<unsigned char>(first_high ? (first << 4) | second : (second << 4) | first);
    }
    *out_length = count;
    return finish(world, out, area, RC_OK);
}

} // namespace

int32_t vyrDigitsToBCD(VyrGlobal* world, const char* text, uint32_t length, unsigned char** out,
                       uint32_t* out_length) {
    return pack_digits(world, text, length, out, out_length, BCD_DIGITS, true);
}

int32_t vyrDigitsToTBCD(VyrGlobal* world, const char* text, uint32_t length, unsigned char** out,
                        uint32_t* out_length) {
    return pack_digits(world, text, length, out, out_length, TBCD_DIGITS, false);
}

int32_t vyrTextToOctets(VyrGlobal* world, const char* text, uint32_t length, unsigned char** out,
                        uint32_t* out_length) {
    if (!world || !text || !out || !out_length)
        return RC_ARGUMENT;
    *out_length = 0;
    if (length == 0)
        return RC_OK;
    Area area;
    if (!take_area(world, out, length, &area))
        return RC_MEMORY;
    std::memcpy(area.data, text, length);
    *out_length = length;
    return finish(world, out, area, RC_OK);
}

namespace {

// Reads the groups of [p, end) separated by single colons into `groups`; false for an empty
// group, a character that is no hexadecimal digit, a group above 0xFFFF, a group of more than
// four digits (when `four_digits`) or more than `room` groups.
bool read_groups(const char* p, const char* end, bool four_digits, uint32_t room, uint16_t* groups,
                 uint32_t* count) {
    *count = 0;
    if (p == end)
        return true;
    for (;;) {
        uint32_t value = 0;
        uint32_t digits = 0;
        while (p < end && *p != ':') {
            int d = hex_digit_value(*p);
            if (d < 0)
                return false;
            value = value * 16 + uint32_t(d);
            if (value > 0xFFFF || (four_digits && digits >= 4))
                return false;
            ++digits;
            ++p;
        }
        if (digits == 0 || *count >= room)
            return false;
        groups[(*count)++] = uint16_t(value);
        if (p == end)
            return true;
        ++p;                            // the colon
        if (p == end)
            return false;               // a text that ends in a single colon
    }
}

int32_t ipv6_to_octets(const char* text, uint32_t length, unsigned char* octets) {
    std::memset(octets, 0, 16);
    const char* p = text;
    const char* end = text + length;
    if (p < end && *p == ':' && !(p + 1 < end && p[1] == ':'))
        ++p;                            // a single colon at the very start
    const char* gap = nullptr;
    for (const char* q = p; q + 1 < end; ++q)
        if (q[0] == ':' && q[1] == ':') {
            gap = q;
            break;
        }
    uint16_t head[8], tail[8];
    uint32_t head_count = 0, tail_count = 0;
    if (!gap) {
        if (!read_groups(p, end, false, 8, head, &head_count))
            return RC_FORM;
    } else {
        if (!read_groups(p, gap, false, 8, head, &head_count) ||
            !read_groups(gap + 2, end, true, 8, tail, &tail_count))
            return RC_FORM;
        if (head_count + tail_count > 8)
            return RC_FORM;
    }
    for (uint32_t i = 0; i < head_count; ++i) {
        octets[2 * i] = static_cast<unsigned char>(head[i] >> 8);
        octets[2 * i + 1] = static_cast<unsigned char>(head[i]);
    }
    for (uint32_t i = 0; i < tail_count; ++i) {
        uint32_t at = 8 - tail_count + i;
        octets[2 * at] = static_cast<unsigned char>(tail[i] >> 8);
        octets[2 * at + 1] = static_cast<unsigned char>(tail[i]);
    }
    return RC_OK;
}

int32_t ipv4_to_octets(const char* text, uint32_t length, unsigned char* octets) {
    uint32_t part = 0, value = 0;
    bool digits = false;
    for (uint32_t i = 0; i <= length; ++i) {
        if (i == length || text[i] == '.') {
            if (!digits)
                return RC_FORM;
            octets[part++] = static_cast<unsigned char>(value);
            value = 0;
            digits = false;
            continue;
        }
        int d = digit_value(text[i]);
        if (d < 0)
            return RC_FORM;
        value = value * 10 + uint32_t(d);
        if (value > 255)
            return RC_FORM;
        digits = true;
    }
    return RC_OK;
}

} // namespace

int32_t vyrIPAddressToOctets(VyrGlobal* world, const char* text, uint32_t length, unsigned char** out,
                             uint32_t* out_length) {
    if (!world || !text || !out || !out_length)
        return RC_ARGUMENT;
    *out_length = 0;
    if (length == 0)
        return RC_FORM;
    bool v6 = std::memchr(text, ':', length) != nullptr;
    uint32_t count = 16;
    if (!v6) {
        count = 1;
        for (uint32_t i = 0; i < length; ++i)
            count += text[i] == '.';
    }
    unsigned char octets[16];
    unsigned char* work = octets;
    Area area;
    if (!take_area(world, out, count, &area))
        return RC_MEMORY;
    if (!v6 && count > sizeof octets)
        work = area.data;
    int32_t code = v6 ? ipv6_to_octets(text, length, work) : ipv4_to_octets(text, length, work);
    if (code == RC_OK) {
        if (work != area.data)
            std::memcpy(area.data, work, count);
        *out_length = count;
    }
    return finish(world, out, area, code);
}

int32_t vyrTimeStampToOctets(VyrGlobal* world, const char* text, uint32_t length, unsigned char** out) {
    if (!world || !text || !out || length == 0 || length > 63)
        return RC_ARGUMENT;
    world->extendedFlags &= ~XF_TIME_STAMP_MASK;
    int32_t form = TS_FORM_COMPACT;
    if (length > 4 && text[4] == '-')
        form = TS_FORM_DASHED;
    else if (length > 2 && text[2] == '/')
        form = TS_FORM_SLASHED;
    Area area;
    if (!take_area(world, out, 9, &area))
        return RC_MEMORY;
    int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
    int32_t offset = 0;
    bool ok = false;
    if (form == TS_FORM_COMPACT) {
        char copy[64];
        std::memcpy(copy, text, length);
        copy[length] = '\0';
        gtime_fields g{};
        int32_t rules = world->encodingRules;
        bool strict = rules == VYR_DER || rules == VYR_CER || rules == VYR_COER;
        if (std::strlen(copy) == length && gtime_text_parse(copy, 4, strict, &g) == RC_OK) {
            year = int(g.year % 100);
            month = g.month;
            day = g.day;
            hour = g.hour;
            minute = g.minute;
            second = g.second;
            offset = g.offset;
            ok = true;
        }
    } else if (form == TS_FORM_DASHED && length > 17) {
        int century = two_digits(text, 0), yy = two_digits(text, 2);
        month = two_digits(text, 5);
        day = two_digits(text, 8);
        if (century >= 0 && yy >= 0 && month >= 1 && month <= 12 && day >= 1 && day <= 31) {
            year = yy;
            ok = read_clock(text, length, skip_non_digits(text, length, 10), &hour, &minute, &second);
        }
    } else if (form == TS_FORM_SLASHED && length > 15) {
        month = two_digits(text, 0);
        day = two_digits(text, 3);
        year = two_digits(text, 6);
        if (month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 0)
            ok = read_clock(text, length, skip_non_digits(text, length, 8), &hour, &minute, &second);
    }
    if (!ok) {
        if (area.allocated)
            world_free(world, area.data);
        *out = nullptr;
        return RC_TIME;
    }
    unsigned char* o = area.data;
    o[0] = to_bcd(year);
    o[1] = to_bcd(month);
    o[2] = to_bcd(day);
    o[3] = to_bcd(hour);
    o[4] = to_bcd(minute);
    o[5] = to_bcd(second);
    if (offset < 0) {
        o[6] = '-';
        offset = -offset;
    } else {
        o[6] = '+';
        if (offset == 1)
            offset = 0;                 // the value that marks "Z"
    }
    o[7] = to_bcd(offset / 60);
    o[8] = to_bcd(offset % 60);
    world->extendedFlags |= uint32_t(form) << XF_TIME_STAMP_SHIFT;
    return finish(world, out, area, RC_OK);
}

int32_t vyrBCDToDigits(VyrGlobal* world, const unsigned char* octets, uint32_t length, char** out) {
    if (!world || (!octets && length) || !out)
        return RC_ARGUMENT;
    Area area;
    if (!take_area(world, out, size_t(length) * 2 + 1, &area))
        return RC_MEMORY;
    char* text = reinterpret_cast<char*>(area.data);
    size_t n = 0;
    for (uint32_t i = 0; i < length; ++i) {
        int high = octets[i] >> 4, low = octets[i] & 0x0F;
        if (high > 9)
            return finish(world, out, area, RC_FORM);
        text[n++] = char('0' + high);
        if (low == 0x0F && i + 1 == length)
            break;
        if (low > 9)
            return finish(world, out, area, RC_FORM);
        text[n++] = char('0' + low);
    }
    text[n] = '\0';
    return finish(world, out, area, RC_OK);
}

int32_t vyrTBCDToDigits(VyrGlobal* world, const unsigned char* octets, uint32_t length, char** out) {
    if (!world || (!octets && length) || !out)
        return RC_ARGUMENT;
    const char* signs = TBCD_DIGITS;
    Area area;
    if (!take_area(world, out, size_t(length) * 2 + 1, &area))
        return RC_MEMORY;
    char* text = reinterpret_cast<char*>(area.data);
    size_t n = 0;
    for (uint32_t i = 0; i < length; ++i) {
        int low = octets[i] & 0x0F, high = octets[i] >> 4;
        if (low == 0x0F)
            return finish(world, out, area, RC_FORM);
        text[n++] = signs[low];
        if (high == 0x0F) {
            if (i + 1 != length)
                return finish(world, out, area, RC_FORM);
            break;
        }
        text[n++] = signs[high];
    }
    text[n] = '\0';
    return finish(world, out, area, RC_OK);
}

int32_t vyrOctetsToText(VyrGlobal* world, const unsigned char* octets, uint32_t length, char** out) {
    if (!world || (!octets && length) || !out)
        return RC_ARGUMENT;
    Area area;
    if (!take_area(world, out, size_t(length) + 1, &area))
        return RC_MEMORY;
    char* text = reinterpret_cast<char*>(area.data);
    for (uint32_t i = 0; i < length; ++i)
        text[i] = octets[i] >= 0x20 && octets[i] <= 0x7E ? char(octets[i]) : '?';
    text[length] = '\0';
    return finish(world, out, area, RC_OK);
}

int32_t vyrOctetsToIPAddress(VyrGlobal* world, const unsigned char* octets, uint32_t length, char** out) {
    if (!world || (!octets && length) || !out)
        return RC_ARGUMENT;
    if (length == 0)
        return RC_FORM;
    size_t size = length == 16 ? 46 : (length < 4 ? 16 : size_t(length) * 4);
    Area area;
    if (!take_area(world, out, size, &area))
        return RC_MEMORY;
    char* text = reinterpret_cast<char*>(area.data);
    size_t n = 0;
    if (length == 16) {
        uint32_t groups[8];
        for (int i = 0; i < 8; ++i)
            groups[i] = uint32_t(octets[2 * i]) << 8 | octets[2 * i + 1];
        // The first longest run of two or more zero groups becomes "::".
        int best = -1, best_length = 1;
        for (int i = 0; i < 8;) {
            if (groups[i] != 0) {
                ++i;
                continue;
            }
            int j = i;
            while (j < 8 && groups[j] == 0)
                ++j;
            if (j - i > best_length) {
                best = i;
                best_length = j - i;
            }
            i = j;
        }
        static const char hex[] = "0123456789abcdef";
        for (int i = 0; i < 8; ++i) {
            if (i == best) {
                text[n++] = ':';
                if (i == 0)
                    text[n++] = ':';
                i += best_length - 1;
                continue;
            }
            bool leading = true;
            for (int shift = 12; shift >= 0; shift -= 4) {
                uint32_t d = (groups[i] >> shift) & 0x0F;
                if (d == 0 && leading && shift != 0)
                    continue;
                leading = false;
                text[n++] = hex[d];
            }
            if (i != 7)
                text[n++] = ':';
        }
    } else {
        for (uint32_t i = 0; i < length; ++i) {
            char digits[4];
            size_t k = c_format_uint(digits, sizeof digits, octets[i]);
            std::memcpy(text + n, digits, k);
            n += k;
            if (i + 1 != length)
                text[n++] = '.';
        }
    }
    text[n] = '\0';
    return finish(world, out, area, RC_OK);
}

int32_t vyrOctetsToTimeStamp(VyrGlobal* world, const unsigned char* stamp, char** out) {
    if (!world || !stamp || !out)
        return RC_ARGUMENT;
    Stamp s{};
    if (timestamp_from_octets(stamp, &s) != RC_OK)
        return RC_TIME;
    int32_t form = int32_t((world->extendedFlags & XF_TIME_STAMP_MASK) >> XF_TIME_STAMP_SHIFT);
    if (form == 3)
        return RC_ARGUMENT;
    VyrTimeRecord utc{};
    if (form != TS_FORM_COMPACT) {
        // The local time of the stamp as UTC.
        VyrTimeRecord local{int16_t(s.year), int16_t(s.month), int16_t(s.day), int16_t(s.hour), int16_t(s.minute),
                            int16_t(s.second), 0, int16_t(s.offset), uint8_t(s.offset == 0), 0};
        int64_t seconds = 0;
        int32_t code = vyrUTCTimeToSeconds(world, &local, &seconds);
        VyrTimeRecord* record = &utc;
        if (code == RC_OK)
            code = vyrSecondsToUTCTime(world, seconds, 0, &record);
        if (code != RC_OK)
            return code;
    }
    Area area;
    if (!take_area(world, out, form == TS_FORM_SLASHED ? 18 : 20, &area))
        return RC_MEMORY;
    TextWriter w{reinterpret_cast<char*>(area.data)};
    if (form == TS_FORM_COMPACT) {
        w.number(s.year, 4);
        w.number(s.month, 2);
        w.number(s.day, 2);
        w.number(s.hour, 2);
        w.number(s.minute, 2);
        w.number(s.second, 2);
        w.put(s.offset < 0 ? '-' : '+');
        int32_t offset = s.offset < 0 ? -s.offset : s.offset;
        w.number(offset / 60, 2);
        w.number(offset % 60, 2);
    } else {
        int year = utc.year < 40 ? 2000 + utc.year : 1900 + utc.year;
        if (form == TS_FORM_DASHED) {
            w.number(year, 4);
            w.put('-');
            w.number(utc.month, 2);
            w.put('-');
            w.number(utc.day, 2);
        } else {
            w.number(utc.month, 2);
            w.put('/');
            w.number(utc.day, 2);
            w.put('/');
            w.number(utc.year, 2);
        }
        w.put(' ');
        w.number(utc.hour, 2);
        w.put(':');
        w.number(utc.minute, 2);
        w.put(':');
        w.number(utc.second, 2);
    }
    w.end();
    return finish(world, out, area, RC_OK);
}

int64_t leap_days_before(int64_t year) {
    int64_t y = year - 1;
    return floor_div(y, 4) - floor_div(y, 100) + floor_div(y, 400);
}

int32_t date_time_to_seconds(int64_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                             int32_t offset_minutes, int64_t* seconds) {
    if (year < 1970 || year > 100000000000LL || month < 1 || month > 12 || day < 1 ||
        day > month_days[is_leap(year)][month - 1] || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59 || offset_minutes < -1439 || offset_minutes > 1439)
        return RC_TIME;
    int64_t days = days_before_year(year);
    for (int32_t m = 1; m < month; ++m)
        days += month_days[is_leap(year)][m - 1];
    days += day - 1;
    // ((days x 24 + hour) x 60 - offset + minute) x 60 + second, checked for overflow.
    const int64_t limit = std::numeric_limits<int64_t>::max();
    if (days > (limit - 23) / 24)
        return RC_TIME;
    int64_t minutes = days * 24 + hour;
    if (minutes > (limit - 1439 - 59) / 60)
        return RC_TIME;
    minutes = minutes * 60 - offset_minutes + minute;
    if (minutes > (limit - 59) / 60)
        return RC_TIME;
    int64_t total = minutes * 60 + second;
    if (total < 0)
        return RC_TIME;
    *seconds = total;
    return RC_OK;
}

int32_t seconds_to_date_time(int64_t seconds, int32_t offset_minutes, date_time* out) {
    if (seconds < 0 || offset_minutes < -1439 || offset_minutes > 1439)
        return RC_TIME;
    int64_t local = seconds + int64_t(offset_minutes) * 60;
    if (local < 0)
        return RC_TIME;
    int64_t days = local / 86400;
    int64_t rest = local % 86400;
    out->hour = int32_t(rest / 3600);
    out->minute = int32_t(rest / 60 % 60);
    out->second = int32_t(rest % 60);
    // The year: whole 400-year cycles (146097 days) first, then single years.
    int64_t year = 1970 + (days / 146097) * 400;
    days %= 146097;
    for (;;) {
        int64_t in_year = is_leap(year) ? 366 : 365;
        if (days < in_year)
            break;
        days -= in_year;
        ++year;
    }
    const int32_t* lengths = month_days[is_leap(year)];
    int32_t month = 0;
    while (days >= lengths[month]) {
        days -= lengths[month];
        ++month;
    }
    out->year = year;
    out->month = month + 1;
    out->day = int32_t(days) + 1;
    return RC_OK;
}

int32_t vyrSecondsToUTCTime(VyrGlobal* world, int64_t seconds, int32_t offset_minutes, VyrTimeRecord** out) {
    if (!world || !out)
        return RC_ARGUMENT;
    date_time t{};
    int32_t code = seconds_to_date_time(seconds, offset_minutes, &t);
    if (code != RC_OK)
        return code;
    if (t.year < 1950 || t.year > 2049)
        return RC_TIME;
    Area area;
    if (!take_area(world, out, sizeof(VyrTimeRecord), &area))
        return RC_MEMORY;
    VyrTimeRecord record{int16_t(t.year % 100), int16_t(t.month), int16_t(t.day), int16_t(t.hour),
                         int16_t(t.minute), int16_t(t.second), 0, int16_t(offset_minutes),
                         uint8_t(offset_minutes == 0), 0};
    std::memcpy(area.data, &record, sizeof record);
    return finish(world, out, area, RC_OK);
}

int32_t vyrUTCTimeToSeconds(VyrGlobal* world, const VyrTimeRecord* record, int64_t* seconds) {
    if (!world || !record || !seconds)
        return RC_ARGUMENT;
    if (record->year < 0)
        return RC_TIME;
    int32_t offset = record->utc ? 0 : record->offset;
    return date_time_to_seconds(record->year, record->month, record->day, record->hour, record->minute,
                                record->second, offset, seconds);
}

int32_t gtime_text_parse(const char* text, int32_t year_digits, bool strict, gtime_fields* out) {
    *out = gtime_fields{};
    const char* p = text;
    size_t length = std::strlen(text);
    auto take = [&](int digits, int32_t* value) {
        if (size_t(p - text) + size_t(digits) > length)
            return false;
        int32_t v = 0;
        for (int i = 0; i < digits; ++i) {
            int d = digit_value(p[i]);
            if (d < 0)
                return false;
            v = v * 10 + d;
        }
        *value = v;
        p += digits;
        return true;
    };
    if (!take(year_digits, &out->year) || !take(2, &out->month) || !take(2, &out->day) || !take(2, &out->hour))
        return RC_TIME;
    enum { HOUR_FORM, MINUTE_FORM, FULL } form = HOUR_FORM;
    if (take(2, &out->minute)) {
        form = MINUTE_FORM;
        if (take(2, &out->second))
            form = FULL;
    }
    if (strict && form != FULL)
        return RC_TIME;
    if (out->month < 1 || out->month > 12 || out->day < 1 || out->day > 31 || out->hour > 23 || out->minute > 59 ||
        out->second > 59)
        return RC_TIME;
    if (*p == '.' || *p == ',') {
        if (strict && *p == ',')
            return RC_TIME;
        ++p;
        uint32_t precision = 0;
        uint64_t value = 0;
        while (*p == '0') {
            ++precision;
            ++p;
        }
        uint32_t significant = 0;
        char last = p > text ? p[-1] : '\0';
        while (digit_value(*p) >= 0 && significant < 9) {
            value = value * 10 + uint64_t(*p - '0');
            ++precision;
            ++significant;
            last = *p;
            ++p;
        }
        if (precision == 0 || (strict && significant == 0))
            return RC_TIME;
        while (digit_value(*p) >= 0) {
            last = *p;
            ++p;
        }
        if (strict && last == '0')
            return RC_TIME;
        uint64_t scale = 1;
        for (uint32_t i = 0; i < precision; ++i)
            scale *= 10;
        // The fraction of an hour fills the minutes and seconds, of a minute the seconds.
        if (form == HOUR_FORM) {
            value *= 60;
            out->minute = int32_t(value / scale);
            value %= scale;
        }
        if (form != FULL) {
            value *= 60;
            out->second = int32_t(value / scale);
            value %= scale;
        }
        while (precision > 0 && value % 10 == 0 && value != 0) {
            value /= 10;
            --precision;
        }
        if (value == 0)
            precision = 0;
        out->fraction = uint32_t(value);
        out->precision = precision;
    }
    if (*p == '\0') {
        if (strict)
            return RC_TIME;
        out->offset = 0;
        return RC_OK;
    }
    if ((*p == 'Z' || *p == 'z') && p[1] == '\0') {
        out->offset = 1;
        return RC_OK;
    }
    if (strict || (*p != '+' && *p != '-'))
        return RC_TIME;
    int32_t sign = *p == '-' ? -1 : 1;
    ++p;
    int32_t hours = 0, minutes = 0;
    if (!take(2, &hours) || hours > 23)
        return RC_TIME;
    if (*p != '\0' && (!take(2, &minutes) || minutes > 59))
        return RC_TIME;
    if (*p != '\0')
        return RC_TIME;
    out->offset = sign * (hours * 60 + minutes);
    return RC_OK;
}

namespace {

// The fraction rules by the field that carries it (hour, minute, second): the most digits
// read, the digit count that the fraction is scaled to, and the factor from that scale to
// milliseconds.
struct fraction_rule {
    int32_t max_digits;
    int32_t reference_digits;
    int64_t to_milliseconds;
};
constexpr fraction_rule FRACTION_RULES[3] = {{8, 5, 36}, {8, 4, 6}, {4, 3, 1}};

// Reads exactly `count` digits at *text (of *remaining characters) into *value, advancing
// past them; false, leaving the text where it was, when they are not there.
bool read_exact_digits(const char** text, uint32_t* remaining, int count, int32_t* value) {
    if (*remaining < uint32_t(count))
        return false;
    int32_t v = 0;
    for (int i = 0; i < count; ++i) {
        char c = (*text)[i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    *text += count;
    *remaining -= uint32_t(count);
    *value = v;
    return true;
}

bool digit_at(const char* text, uint32_t remaining) {
    return remaining > 0 && *text >= '0' && *text <= '9';
}

} // namespace

int32_t useful_time_parse(const char** text, uint32_t* remaining, VyrTimeRecord* record, bool utc_time) {
    *record = VyrTimeRecord{};
    int32_t value = 0;
    if (!read_exact_digits(text, remaining, utc_time ? 2 : 4, &value))
        return 1;
    record->year = int16_t(value);
    int16_t* fields[5] = {&record->month, &record->day, &record->hour, &record->minute, &record->second};
    int32_t read = 1;
    while (read < 6 && digit_at(*text, *remaining)) {
        if (!read_exact_digits(text, remaining, 2, &value))
            return read + 1;
        *fields[read - 1] = int16_t(value);
        ++read;
    }
    if (read < (utc_time ? 4 : 3))
        return read + 1;
    record->form = time_form_of_fields(read - 1, *remaining > 0 && (**text == '.' || **text == ','));
    if (*remaining > 0 && (**text == '.' || **text == ',')) {
        if (utc_time || *remaining < 2)
            return read + 1;
        if (read < 4)
            return read;
        const fraction_rule& rule = FRACTION_RULES[read - 4];
        ++*text;
        --*remaining;
        int64_t fraction = 0;
        int32_t digits = 0;
        while (digit_at(*text, *remaining) && digits < rule.max_digits) {
            fraction = fraction * 10 + (**text - '0');
            ++digits;
            ++*text;
            --*remaining;
        }
        if (digits == 0)
            return read;
        // Scaled to the reference digits: the power of ten missing, or divided by the power in
        // excess and rounded half up, except that a quotient ending in 9 stays (a carry would
        // reach the next field).
        for (int32_t d = digits; d < rule.reference_digits; ++d)
            fraction *= 10;
        if (digits > rule.reference_digits) {
            int64_t divisor = 1;
            for (int32_t d = rule.reference_digits; d < digits; ++d)
                divisor *= 10;
            int64_t quotient = fraction / divisor;
            if ((fraction % divisor) * 2 >= divisor && quotient % 10 != 9)
                ++quotient;
            fraction = quotient;
        }
        int64_t milliseconds = fraction * rule.to_milliseconds;
        record->millisecond = int16_t(milliseconds % 1000);
        if (read <= 5)
            record->second = int16_t((milliseconds / 1000) % 60);
        if (read == 4)
            record->minute = int16_t((milliseconds / 60000) % 60);
        while (digit_at(*text, *remaining)) {
            ++*text;
            --*remaining;
        }
    }
    if (*remaining == 0)
        return utc_time ? 8 : 0;
    char zone = **text;
    if (zone == 'Z' || zone == 'z') {
        record->utc = 1;
        ++*text;
        --*remaining;
        return 0;
    }
    if (zone != '+' && zone != '-')
        return 8;
    ++*text;
    --*remaining;
    int32_t hours = 0, minutes = 0;
    if (!read_exact_digits(text, remaining, 2, &hours) || !read_exact_digits(text, remaining, 2, &minutes))
        return 8;
    int32_t offset = hours * 60 + minutes;
    record->offset = int16_t(zone == '-' ? -offset : offset);
    return 0;
}

int32_t useful_time_parse(const char* text, bool utc_time, VyrTimeRecord* record) {
    if (!text)
        return 1;
    uint32_t remaining = uint32_t(std::strlen(text));
    int32_t code = useful_time_parse(&text, &remaining, record, utc_time);
    return code != 0 ? code : remaining != 0 ? TIME_PARSE_TRAILING : 0;
}
