// The checks of UTCTime and GeneralizedTime values. The value's characters are taken as
// one 8-bit text and read from left to right with a cursor and a count of the characters
// left, never past the end: the year, then two-digit fields each checked against its
// limits, fractions (GeneralizedTime only) and the time zone. The first field that fails
// is reported and the check ends; characters after a complete value only draw a warning.
#include "compiler/check/useful_time_values.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/iso_time.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/string_values.h"

namespace {

// A two-digit field and the limits that A0022E names.
struct time_field {
    const char* name;
    const char* lowest;
    const char* highest;
    int32_t low;
    int32_t high;
};

// Rows: the fields of both syntaxes, in the order of the table of limits.
enum field_row : int {
    MONTH = 0,
    DAY = 1,
    HOUR = 2,
    MINUTES = 3,
    SECONDS = 4,
    HOUR_DIFFERENTIAL = 5,
    MINUTE_DIFFERENTIAL = 6,
};
constexpr time_field time_fields_table[] = {
    /* 0 */ {"month", "01", "12", 1, 12},
    /* 1 */ {"day", "01", "31", 1, 31},
    /* 2 */ {"hour", "00", "23", 0, 23},
    /* 3 */ {"minutes", "00", "59", 0, 59},
    /* 4 */ {"seconds", "00", "59", 0, 59},
    /* 5 */ {"hour differential", "00", "23", 0, 23},
    /* 6 */ {"minute differential", "00", "59", 0, 59},
};

// The text of a value being read: the whole text (for messages), the cursor and the
// number of characters left after it.
struct time_text {
    const char* text;
    const char* cursor;
    int32_t left;
};

// The value's characters as one 8-bit text, which the reader owns and frees.
class value_text {
public:
    value_text(value_node* value, const char* type_name) {
        string_value* payload = value != nullptr ? value->payload[0].string : nullptr;
        if (payload == nullptr) return;
        uint32_t row = 0;
        text_ = string_value_to_cstring(payload, &allocated_, &row, type_name, false);
        if (text_ == nullptr) return;
        // The text holds one byte per character; its length in characters bounds it too.
        size_t bytes = std::strlen(text_);
        int32_t characters = string_value_length(payload);
        length_ = characters >= 0 && size_t(characters) < bytes ? characters : int32_t(bytes);
    }
    ~value_text() {
        if (allocated_) freemem(text_);
    }
    value_text(const value_text&) = delete;
    value_text& operator=(const value_text&) = delete;

    bool present() const { return text_ != nullptr; }
    time_text reader() const { return time_text{text_, text_, length_}; }

private:
    char* text_ = nullptr;
    bool allocated_ = false;
    int32_t length_ = 0;
};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Whether the next n characters are there and are digits.
bool digits_follow(const time_text& t, int n) {
    if (t.left < n) return false;
    for (int i = 0; i < n; ++i)
        if (!is_digit(t.cursor[i])) return false;
    return true;
}

// Reads the two-digit field at `offset` characters after the cursor without moving it;
// false after "A0022E" when fewer than two characters are there, one is not a digit or
// the value is outside the field's limits.
bool field_at(const time_text& t, int32_t offset, field_row row) {
    const time_field& field = time_fields_table[row];
    int32_t value = -1;
    if (t.left >= offset + 2) {
        const char* at = t.cursor + offset;
        int32_t left = t.left - offset;
        value = take_digits(&at, 2, &left);
    }
    // Compared as an unsigned 16-bit number after subtracting the lowest allowed value,
    // so that a bad digit (-1) fails like a value out of range.
    if (uint16_t(value - field.low) > uint16_t(field.high - field.low)) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0022E, field.name, t.text, field.lowest, field.highest);
        return false;
    }
    return true;
}

// Reads the two-digit field at the cursor and moves past it; false after "A0022E".
bool take_field(time_text& t, field_row row) {
    if (!field_at(t, 0, row)) return false;
    t.cursor += 2;
    t.left -= 2;
    return true;
}

void skip(time_text& t, int32_t n) {
    if (n > t.left) n = t.left;
    t.cursor += n;
    t.left -= n;
}

// After a field of a GeneralizedTime: a "." or "," and the digits of a fraction of any
// length. A separator without a digit after it gives "A0023E" and the reading goes on
// after the separator.
void skip_time_fraction(time_text& t, const char* component) {
    if (t.left < 1 || (t.cursor[0] != '.' && t.cursor[0] != ',')) return;
    skip(t, 1);
    if (t.left < 1 || !is_digit(t.cursor[0])) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0023E, component, t.text);
        return;
    }
    while (t.left > 0 && is_digit(t.cursor[0]))
        skip(t, 1);
}

// The fields in order, stopping at the first that fails; false when one failed.
bool take_fields(time_text& t, std::initializer_list<field_row> rows) {
    for (field_row row : rows)
        if (!take_field(t, row)) return false;
    return true;
}

// The year of `digits` digits, skipped; false after "A0021E" (naming the number of digits
// by `word`) when the text does not begin with them.
bool take_year(time_text& t, int digits, const char* word) {
    if (!digits_follow(t, digits)) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0021E, t.text, word);
        return false;
    }
    skip(t, digits);
    return true;
}

void warn_extra_characters(const time_text& t) {
    if (t.left > 0) report_warning(0, checker.line, msg::A0024W, t.text);
}

} // namespace

void check_utctime_value(value_node* value) {
    value_text owned(value, "UTCTime");
    if (!owned.present()) return;
    time_text t = owned.reader();
    if (!take_year(t, 2, "two")) return;
    if (!take_fields(t, {MONTH, DAY, HOUR, MINUTES})) return;
    if (t.left > 0 && is_digit(t.cursor[0]) && !take_field(t, SECONDS)) return;
    if (t.left == 0) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0025E, t.text);
        return;
    }
    switch (t.cursor[0]) {
    case 'Z':
        skip(t, 1);
        break;
    case '+':
    case '-':
        if (!field_at(t, 1, HOUR_DIFFERENTIAL) || !field_at(t, 3, MINUTE_DIFFERENTIAL)) return;
        skip(t, 5);
        break;
    case '.':
    case ',':
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0318E, t.text);
        return;
    default:
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0025E, t.text);
        return;
    }
    warn_extra_characters(t);
}

void check_generalizedtime_value(value_node* value) {
    value_text owned(value, "GeneralizedTime");
    if (!owned.present()) return;
    time_text t = owned.reader();
    if (!take_year(t, 4, "four")) return;
    if (!take_fields(t, {MONTH, DAY, HOUR})) return;
    skip_time_fraction(t, "hour");
    if (t.left == 0) return; // local time
    if (is_digit(t.cursor[0])) {
        if (!take_field(t, MINUTES)) return;
        skip_time_fraction(t, "minutes");
        if (t.left == 0) return;
        if (is_digit(t.cursor[0])) {
            if (!take_field(t, SECONDS)) return;
            skip_time_fraction(t, "seconds");
        }
    }
    if (t.left == 0) return;
    switch (t.cursor[0]) {
    case 'Z':
        skip(t, 1);
        break;
    case '+':
    case '-':
        if (!field_at(t, 1, HOUR_DIFFERENTIAL)) return;
        if (t.left == 3) return; // a differential of hours only
        if (!field_at(t, 3, MINUTE_DIFFERENTIAL)) return;
        skip(t, 5);
        break;
    default:
        break;
    }
    warn_extra_characters(t);
}
