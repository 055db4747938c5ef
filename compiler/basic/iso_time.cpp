// Readers of UTCTime and GeneralizedTime digit fields, fraction scaling, UTF-8 prefix
// lengths and the even hexadecimal digits.
#include "compiler/basic/iso_time.h"

#include <cstring>

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

int64_t power_of_ten(int n) {
    int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// How a fraction of the last whole field turns into milliseconds.
struct fraction_row {
    int most_digits;  // digits read at most
    int scale_digits; // the places of the scale
    int factor;       // milliseconds per fraction unit at that scale
};

// Rows by the last whole field: 0 hour, 1 minute, 2 second.
constexpr fraction_row fraction_table[3] = {
    /* 0 hour   */ {8, 5, 36}, // 3600000 ms = 36 * 10^5
    /* 1 minute */ {8, 4, 6},  //   60000 ms =  6 * 10^4
    /* 2 second */ {4, 3, 1},  //    1000 ms =  1 * 10^3
};

// Milliseconds of a fraction of `digits` digits with the given value. Extra digits
// beyond the scale are rounded half up, except that a result ending in 9 is not
// rounded, so that the milliseconds never carry into the whole field.
int64_t fraction_milliseconds(const fraction_row& row, int64_t value, int digits) {
    int64_t x = value * row.factor;
    if (digits < row.scale_digits) return x * power_of_ten(row.scale_digits - digits);
    if (digits == row.scale_digits) return x;
    int64_t divisor = power_of_ten(digits - row.scale_digits);
    int64_t quotient = x / divisor, remainder = x % divisor;
    if (2 * remainder >= divisor && quotient % 10 != 9) ++quotient;
    return quotient;
}

} // namespace

int take_digits(const char** cursor, int n, int32_t* remaining) {
    if (n < 1) return 0;
    if (n > 9 || *remaining < n) return -1;
    const char* p = *cursor;
    int value = 0;
    for (int i = 0; i < n; ++i) {
        if (!is_digit(p[i])) return -1;
        value = value * 10 + (p[i] - '0');
    }
    *cursor = p + n;
    *remaining -= n;
    return value;
}

int parse_time_fields(const char* text, int32_t remaining, time_fields* fields, bool utc_form) {
    *fields = time_fields{};
    const char* p = text;
    int32_t left = remaining > 0 && text ? remaining : 0;

    int year = take_digits(&p, utc_form ? 2 : 4, &left);
    if (year < 0) return 1;
    fields->year = int16_t(year);

    int16_t* later[5] = {&fields->month, &fields->day, &fields->hour, &fields->minute, &fields->second};
    int count = 1; // fields read so far
    while (count < 6 && left > 0 && is_digit(*p)) {
        int v = take_digits(&p, 2, &left);
        if (v < 0) return count + 1;
        *later[count - 1] = int16_t(v);
        ++count;
    }
    if (count < (utc_form ? 4 : 3)) return count + 1;

    if (left > 0 && (*p == ',' || *p == '.')) {
        if (utc_form || count < 4) return 7; // a fraction only follows hour, minute or second
        const fraction_row& row = fraction_table[count - 4];
        ++p;
        --left;
        int64_t value = 0;
        int digits = 0;
        while (digits < row.most_digits && left > 0 && is_digit(*p)) {
            value = value * 10 + (*p++ - '0');
            --left;
            ++digits;
        }
        while (left > 0 && is_digit(*p)) { // digits beyond the table's count are skipped
            ++p;
            --left;
        }
        int64_t ms = fraction_milliseconds(row, value, digits);
        fields->milliseconds = int16_t(ms % 1000);
        if (count <= 5) fields->second = int16_t((ms / 1000) % 60);
        if (count == 4) fields->minute = int16_t((ms / 60000) % 60);
    }

    if (left == 0) return utc_form ? 8 : 0;
    char c = *p++;
    --left;
    if (c == 'Z' || c == 'z') {
        fields->utc = 1;
        return 0;
    }
    if (c != '+' && c != '-') return 8;
    int hh = take_digits(&p, 2, &left);
    int mm = hh < 0 ? -1 : take_digits(&p, 2, &left);
    if (mm < 0) return 8;
    int offset = hh * 60 + mm;
    fields->zone_offset = int16_t(c == '-' ? -offset : offset);
    return 0;
}

int time_texts_differ(const char* a, const char* b, bool utc_form) {
    if (!a || !b) return 0;
    time_fields fa, fb;
    if (parse_time_fields(a, int32_t(std::strlen(a)), &fa, utc_form) != 0) return 0;
    if (parse_time_fields(b, int32_t(std::strlen(b)), &fb, utc_form) != 0) return 0;
    bool same = fa.year == fb.year && fa.month == fb.month && fa.day == fb.day && fa.hour == fb.hour &&
                fa.minute == fb.minute && fa.second == fb.second && fa.milliseconds == fb.milliseconds &&
                fa.zone_offset == fb.zone_offset;
    return same ? 0 : 1;
}

int32_t scaled_fraction_digits(const char** cursor, const char* end, int n) {
    if (n > 9) n = 9;
    int32_t value = 0;
    int digits = 0;
    const char* p = *cursor;
    while (digits < n && p < end && is_digit(*p)) {
        value = value * 10 + (*p++ - '0');
        ++digits;
    }
    *cursor = p;
    for (; digits < n; ++digits)
        value *= 10;
    return value;
}

void parse_time_value_text(const char* text, int32_t length, bool four_digit_year, time_fields* fields) {
    *fields = time_fields{};
    const char* p = text;
    int32_t left = length > 0 && text ? length : 0;
    const char* end = p + left;
    auto digits_follow = [&] { return left > 0 && is_digit(*p); };
    auto fraction_follows = [&] { return left > 0 && (*p == '.' || *p == ','); };
    // Reads up to n fraction digits after the separator and skips any further digits.
    auto read_fraction = [&](int n) {
        ++p;
        int64_t value = scaled_fraction_digits(&p, end, n);
        while (p < end && is_digit(*p))
            ++p;
        left = int32_t(end - p);
        return value;
    };

    int v = take_digits(&p, four_digit_year ? 4 : 2, &left);
    if (v < 0) return;
    fields->year = int16_t(v);
    int16_t* leading[3] = {&fields->month, &fields->day, &fields->hour};
    for (int16_t* field : leading) {
        if ((v = take_digits(&p, 2, &left)) < 0) return;
        *field = int16_t(v);
    }

    if (fraction_follows()) {
        // value / 10^7 hours = value * 6 millionths of a minute
        int64_t t = read_fraction(7) * 6;
        fields->minute = int16_t(t / 1000000);
        int64_t ms = (t % 1000000) * 60000 / 1000000;
        fields->second = int16_t(ms / 1000);
        fields->milliseconds = int16_t(ms % 1000);
    } else if (digits_follow()) {
        if ((v = take_digits(&p, 2, &left)) < 0) return;
        fields->minute = int16_t(v);
        if (fraction_follows()) {
            // value / 10^6 minutes = value * 6 hundred-thousandths of a second
            int64_t t = read_fraction(6) * 6;
            fields->second = int16_t(t / 100000);
            fields->milliseconds = int16_t((t % 100000) / 100);
        } else if (digits_follow()) {
            if ((v = take_digits(&p, 2, &left)) < 0) return;
            fields->second = int16_t(v);
            if (fraction_follows()) fields->milliseconds = int16_t(read_fraction(3));
        }
    }
    while (digits_follow()) {
        ++p;
        --left;
    }

    if (left == 0) return;
    char c = *p++;
    --left;
    if (c == 'Z') {
        fields->utc = 1;
        return;
    }
    if (c != '+' && c != '-') return;
    int hh = take_digits(&p, 2, &left);
    if (hh < 0) return;
    int offset = hh * 60;
    if (digits_follow()) {
        int mm = take_digits(&p, 2, &left);
        if (mm >= 0) offset += mm;
    }
    fields->zone_offset = int16_t(c == '-' ? -offset : offset);
}

int32_t utf8_prefix_bytes(const char* text, int32_t length, int32_t n) {
    int32_t bytes = 0;
    if (!text) return 0;
    for (int32_t i = 0; i < n && bytes < length; ++i) {
        unsigned char lead = static_cast<unsigned char>(text[bytes]);
        int ones = 0;
        while (ones < 8 && (lead & (0x80u >> ones)))
            ++ones;
        if (ones == 0) {
            bytes += 1;
        } else if (ones >= 2 && ones <= 6) {
            bytes += ones < length - bytes ? ones : length - bytes;
        } else {
            break; // a character of no bytes: every later character starts at the same byte
        }
    }
    return bytes;
}

const char* even_hex_digits_from(char digit, int mode) {
    static const char even_digits[] = "02468ACE";
    int d;
    if (digit >= '0' && digit <= '9')
        d = digit - '0';
    else if (digit >= 'A' && digit <= 'F')
        d = digit - 'A' + 10;
    else
        return nullptr;
    if (mode < 1 || mode > 3) return nullptr;
    return even_digits + ((d >> mode) << mode) / 2;
}
