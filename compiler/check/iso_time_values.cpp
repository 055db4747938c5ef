// The ISO 8601 readers of TIME values: a date (calendar, ordinal, week, year or century
// form, with large and negative years), a time of day (with fraction, UTC designator or
// time difference, and the end of the day written 24:00), their combination with "T",
// and durations with their date and time designations. Every fault of the text is
// reported with its own message; the readers never read past the count of characters
// they are given.
#include "compiler/check/iso_time_values.h"

#include <string>

#include "compiler/ast/target_sizes.h"
#include "compiler/ast/time_settings.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/time_kind_sets.h"

namespace {

// The run-wide flags of the readers: the year-sign flag of the last point read, and
// whether a sign warning was given in this compilation.
struct iso_reader_state {
    bool year_sign_flag;
    bool sign_warned;
};
iso_reader_state reader = {};

// Whether the character is a decimal digit.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The character `ahead` places after the cursor, or NUL past the end of the text.
char peek(const char* const* cursor, const int32_t* left, int32_t ahead = 0) {
    return *left > ahead ? (*cursor)[ahead] : '\0';
}

// Whether the text is read to its end.
bool at_end(const int32_t* left) {
    return *left <= 0;
}

// Moves the cursor on by `count` characters, never past the end.
void advance(const char** cursor, int32_t* left, int32_t count = 1) {
    if (count > *left) count = *left;
    *cursor += count;
    *left -= count;
}

// The number of leading digits without consuming them.
int32_t digits_ahead(const char* const* cursor, const int32_t* left) {
    int32_t n = 0;
    while (n < *left && is_digit((*cursor)[n]))
        ++n;
    return n;
}

// The value of `count` digits at the cursor (count at most 9), consumed.
int32_t take_number(const char** cursor, int32_t* left, int32_t count) {
    int32_t v = 0;
    for (int32_t i = 0; i < count && !at_end(left); ++i) {
        v = v * 10 + ((*cursor)[0] - '0');
        advance(cursor, left);
    }
    return v;
}

// The largest unsigned int of the target (32 bits without a target).
const num_value* uint_limit() {
    return current_target != nullptr ? &current_target->uint_max : num_unsigned_max(4);
}

// Appends a component (the number itself) to the shape's component list and counts it.
void append_component_number(time_settings* shape, num_value* value) {
    list_cell** tail = &shape->numbers;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = new_list_cell(value, 0, nullptr);
    ++shape->component_count;
}

// Appends a component given as an integer.
void append_component(time_settings* shape, int64_t value) {
    append_component_number(shape, num_from_int64(value));
}

// Reports an error whose arguments are the value text and the value reference name.
void error(const char* format, const char* text, const char* name) {
    report_error(ERROR_PLAIN, 0, checker.line, format, text, name);
}

// "shall have N digit(s)" for a component whose digit count is wrong.
void digit_count_error(const char* component, int32_t count, const char* text, const char* name,
                       const char* at_least = "") {
    report_error(ERROR_PLAIN, 0, checker.line, msg::A1173E, component, text, name, at_least, count,
                 count == 1 ? "" : "s");
}

// "shall be between lo and hi" (both written with `width` digits).
void range_error(const char* component, int32_t width, int32_t low, int32_t high, const char* text,
                 const char* name) {
    report_error(ERROR_PLAIN, 0, checker.line, msg::A1173E_range, component, "", "", text, name, width, low,
                 width, high);
}

// Reads exactly `width` digits of a component within low..high into `value`; false
// after reporting.
bool fixed_component(const char** cursor, int32_t* left, const char* component, int32_t width, int32_t low,
                     int32_t high, int32_t* value, const char* text, const char* name) {
    int32_t n = digits_ahead(cursor, left);
    if (n != width) {
        digit_count_error(component, width, text, name);
        return false;
    }
    *value = take_number(cursor, left, width);
    if (*value < low || *value > high) {
        range_error(component, width, low, high, text, name);
        return false;
    }
    return true;
}

// Whether the year (negative years counted astronomically) is a leap year.
bool leap_year(int64_t year) {
    if (year < 0) year = -year;
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

// The name of a date's last component, for A1182E.
const char* last_date_component(uint32_t flags) {
    if (flags & 0x200) return "day";
    if (flags & 0x400) return "week";
    if (flags & 0x100) return "month";
    if (flags & 0x800) return "century";
    return "year";
}

// A1182E for what follows a component that takes no more: a decimal sign, a UTC
// designator, a colon or another sign.
const char* follower_part(char c) {
    switch (c) {
    case '.':
    case ',':
        return "fractional";
    case 'Z':
        return "UTC designator";
    case ':':
        return "minute";
    default:
        return "time difference";
    }
}

} // namespace

bool year_sign_corrected() {
    return reader.year_sign_flag;
}

void clear_year_sign_flag() {
    reader.year_sign_flag = false;
}

void iso_time_values_reset() {
    reader = iso_reader_state{};
}

int32_t count_digits(const char** cursor, int32_t* left) {
    int32_t n = digits_ahead(cursor, left);
    advance(cursor, left, n);
    return n;
}

num_value* parse_number_field(const char** cursor, int32_t* left, int32_t* digits) {
    int32_t n = digits_ahead(cursor, left);
    *digits = n;
    if (n == 0) return nullptr;
    std::string text(*cursor, size_t(n));
    advance(cursor, left, n);
    bool fits = true;
    num_value* v = num_from_digits(text.c_str(), &fits);
    if (!fits) return nullptr;
    return v;
}

num_value* read_recurrence_count(const char** cursor, int32_t* left) {
    int32_t n = digits_ahead(cursor, left);
    if (n == 0 || n > 8) return nullptr;
    int32_t digits = 0;
    return parse_number_field(cursor, left, &digits);
}

bool check_year_digits(const char** cursor, int32_t* left, const char* component, uint32_t* flags, int32_t digits,
                       int32_t width, int32_t maximum, num_value** number, const char* value_text,
                       const char* value_name) {
    bool negative = (*flags & 0x4000) != 0;
    bool plus = (*flags & 0x8000) != 0;
    bool century = width == 2;
    std::string written(*cursor, size_t(digits));
    advance(cursor, left, digits);
    // Too few digits is reported and the year read as it stands.
    if (digits < width) digit_count_error(component, width, value_text, value_name, "at least ");
    size_t first = written.find_first_not_of('0');
    std::string significant = first == std::string::npos ? "" : written.substr(first);
    bool fits = true;
    num_value* value = num_from_digits(significant.empty() ? "0" : significant.c_str(), &fits);
    if (!fits) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::C1232E, value_text, value_name);
        return false;
    }
    bool large = digits > width;
    if (large && int32_t(significant.size()) <= width) {
        // Leading zeros that make a short year look large.
        std::string name = std::string("decimal representation with less than") + (century ? " 3" : " 5") +
                           " digits of the " + component;
        if (negative)
            report_error(ERROR_PLAIN, 0, checker.line, msg::A1173E_negative_range, name.c_str(), value_text,
                         value_name, width, 1, width, maximum);
        else
            range_error(name.c_str(), width, 0, maximum, value_text, value_name);
        large = false;
        plus = false;
        *flags &= ~uint32_t(0x8000);
    }
    *flags &= ~uint32_t(0x1000 | 0x2000);
    if (!large) {
        bool zero = significant.empty();
        if (negative && zero) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A1173E_negative_range, component, value_text, value_name,
                         width, 1, width, maximum);
        } else if (!negative) {
            bool recent = num_compare(value, num_from_int64_tmp(century ? 15 : 1582)) >= 0;
            *flags |= recent ? 0x1000 : 0x2000;
        }
        if (plus) {
            report_warning(0, checker.line, msg::A1224W, "not ", (*flags & 0x1000) ? "Basic" : "Proleptic",
                           value_text, value_name);
            *flags &= ~uint32_t(0x8000);
            reader.sign_warned = true;
            reader.year_sign_flag = true;
        }
    } else {
        // A negative large year is signed already: it only changes its flags.
        if (!plus && !negative) {
            report_warning(0, checker.line, msg::A1224W, "", "Large", value_text, value_name);
            reader.sign_warned = true;
            reader.year_sign_flag = true;
        }
        *flags = (*flags & ~uint32_t(0x4000)) | 0x8000;
    }
    if (negative) num_negate_in_place(value);
    if (large) {
        const num_value* low = current_target != nullptr ? &current_target->int_min : num_signed_min(4);
        const num_value* high = current_target != nullptr ? &current_target->int_max : num_signed_max(4);
        if (num_compare(value, low) < 0 || num_compare(value, high) > 0) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::C1232E, value_text, value_name);
            return false;
        }
    }
    *number = value;
    return true;
}

time_settings* parse_date(const char** cursor, int32_t* left, const char* value_name, const char* value_text) {
    uint32_t flags = 0;
    if (peek(cursor, left) == '-') {
        flags |= 0x4000;
        advance(cursor, left);
    }
    if (peek(cursor, left) == '+') {
        flags |= 0x8000;
        advance(cursor, left);
    }
    int32_t digits = digits_ahead(cursor, left);
    if (digits == 0) {
        if (at_end(left))
            error(msg::A1185E, value_text, value_name);
        else
            report_error(ERROR_PLAIN, 0, checker.line, msg::A1185E_character, value_text, value_name,
                         peek(cursor, left));
        return nullptr;
    }
    time_settings* shape = time_settings_new(TIME_KIND_DATE);
    shape->given = TIME_PROPERTY_DATE | TIME_PROPERTY_YEAR;
    num_value* year = nullptr;
    bool century = peek(cursor, left, digits) == 'C';
    bool good = check_year_digits(cursor, left, century ? "century" : "year", &flags, digits, century ? 2 : 4,
                                  century ? 99 : 9999, &year, value_text, value_name);
    if (!good) return nullptr;
    append_component_number(shape, year);
    if (flags & 0x8000) shape->number = num_from_int64(digits);
    if (century) {
        advance(cursor, left); // the 'C'
        flags |= 0x800;
        char next = peek(cursor, left);
        if (next == '-' || next == 'T') {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A1181E, "century", value_text, value_name);
            return nullptr;
        }
    } else {
        flags |= 0x80;
        // Years are within the target's int range here, so the low 32 bits are the year.
        int64_t year_value = num_low32(year);
        if (peek(cursor, left) == '-') {
            char after = peek(cursor, left, 1);
            if (after == 'W') {
                advance(cursor, left, 2);
                int32_t week = 0;
                if (!fixed_component(cursor, left, "week", 2, 1, 53, &week, value_text, value_name)) return nullptr;
                flags |= 0x400;
                append_component(shape, week);
                if (peek(cursor, left) == '-' && is_digit(peek(cursor, left, 1))) advance(cursor, left);
                if (is_digit(peek(cursor, left))) {
                    int32_t day = 0;
                    if (!fixed_component(cursor, left, "day of week", 1, 1, 7, &day, value_text, value_name))
                        return nullptr;
                    flags |= 0x200;
                    append_component(shape, day);
                }
            } else {
                advance(cursor, left);
                int32_t n = digits_ahead(cursor, left);
                if (n == 2) {
                    int32_t month = 0;
                    if (!fixed_component(cursor, left, "month", 2, 1, 12, &month, value_text, value_name))
                        return nullptr;
                    flags |= 0x100;
                    append_component(shape, month);
                    if (peek(cursor, left) == '-' && is_digit(peek(cursor, left, 1))) {
                        advance(cursor, left);
                        int32_t day = 0;
                        if (!fixed_component(cursor, left, "day of month", 2, 1, 31, &day, value_text, value_name))
                            return nullptr;
                        flags |= 0x200;
                        append_component(shape, day);
                    }
                } else if (n == 3) {
                    bool leap = leap_year(year_value);
                    int32_t day = 0;
                    if (!fixed_component(cursor, left,
                                         leap ? "day in the leap year of the ordinal date"
                                              : "day in the common year of the ordinal date",
                                         3, 1, leap ? 366 : 365, &day, value_text, value_name))
                        return nullptr;
                    flags |= 0x200;
                    append_component(shape, day);
                } else {
                    bool ordinal = n >= 2 && peek(cursor, left, n) != '-';
                    digit_count_error(ordinal ? "day of the ordinal date" : "month", ordinal ? 3 : 2, value_text,
                                      value_name);
                    return nullptr;
                }
            }
        }
    }
    char next = peek(cursor, left);
    if (!(flags & 0x200) && next == ':') {
        error(msg::A1183E, value_text, value_name);
        return nullptr;
    }
    if (next == '.' || next == ',') {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A1182E, last_date_component(flags), "fractional", value_text,
                     value_name);
        return nullptr;
    }
    shape->settings |= flags;
    return shape;
}

time_settings* parse_time_of_day(const char** cursor, int32_t* left, const char* value_text,
                                 const char* value_name) {
    time_settings* shape = time_settings_new(TIME_KIND_TIME);
    shape->given = TIME_PROPERTY_TIME | TIME_PROPERTY_LOCAL_OR_UTC;
    uint32_t flags = 0x80;
    int32_t hour = 0, minute = 0, second = 0;
    if (digits_ahead(cursor, left) != 2) {
        digit_count_error("hour", 2, value_text, value_name);
        return nullptr;
    }
    if (!fixed_component(cursor, left, "hour", 2, 0, 24, &hour, value_text, value_name)) return nullptr;
    bool end_of_day = hour == 24;
    append_component(shape, hour);
    const char* last = "hours";
    const char* last_single = "hour";
    if (peek(cursor, left) == ':') {
        advance(cursor, left);
        if (!fixed_component(cursor, left, "minute", 2, 0, 59, &minute, value_text, value_name)) return nullptr;
        flags |= 0x100;
        append_component(shape, minute);
        last = "minutes";
        last_single = "minute";
        if (end_of_day && minute != 0) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A1171E, "minutes", value_text, value_name);
            return nullptr;
        }
        if (peek(cursor, left) == ':') {
            advance(cursor, left);
            if (!fixed_component(cursor, left, "second", 2, 0, 60, &second, value_text, value_name)) return nullptr;
            flags |= 0x200;
            append_component(shape, second);
            last = "seconds";
            last_single = "second";
            if (end_of_day && second != 0) {
                report_error(ERROR_PLAIN, 0, checker.line, msg::A1171E, "seconds", value_text, value_name);
                return nullptr;
            }
        }
    }
    bool fraction_zero = true;
    char c = peek(cursor, left);
    if (c == '.' || c == ',') {
        advance(cursor, left);
        int32_t digits = 0;
        const char* start = *cursor;
        num_value* fraction = parse_number_field(cursor, left, &digits);
        if (digits == 0) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0023E, last, value_text);
            return nullptr;
        }
        for (int32_t i = 0; i < digits; ++i)
            if (start[i] != '0') fraction_zero = false;
        if (end_of_day && !fraction_zero) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A1171E, "decimal fraction", value_text, value_name);
            return nullptr;
        }
        if (peek(cursor, left) == ':') {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A1218E, last_single, value_text, value_name);
            return nullptr;
        }
        if (fraction == nullptr || num_compare(fraction, uint_limit()) > 0) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::C1233E, "time", value_text, value_name,
                         "decimal fraction");
            fraction = num_from_int64(0);
        }
        flags |= 0x40;
        shape->number = num_from_int64(digits);
        append_component_number(shape, fraction);
    }
    c = peek(cursor, left);
    if (c == 'Z') {
        if (end_of_day) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A1171E_absent, "UTC designator 'Z'", value_text,
                         value_name);
            return nullptr;
        }
        advance(cursor, left);
        flags |= 0x800;
        char after = peek(cursor, left);
        if (after == '+' || after == '-' || is_digit(after)) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A1181E, "UTC designator", value_text, value_name);
            return nullptr;
        }
    } else if (c == '+' || c == '-') {
        if (end_of_day) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A1171E_absent, "time difference", value_text, value_name);
            return nullptr;
        }
        int32_t sign = c == '-' ? -1 : 1;
        advance(cursor, left);
        flags |= 0x1000;
        int32_t diff_hour = 0, diff_minute = 0;
        if (!fixed_component(cursor, left, "hour in time difference", 2, 0, 24, &diff_hour, value_text, value_name))
            return nullptr;
        bool warn = diff_hour > 15;
        bool colon = peek(cursor, left) == ':';
        if (colon || digits_ahead(cursor, left) > 0) {
            if (colon) advance(cursor, left);
            if (!fixed_component(cursor, left, "minute in time difference", 2, 0, 59, &diff_minute, value_text,
                                 value_name))
                return nullptr;
            if (diff_hour == 15 && diff_minute != 0) warn = true;
        }
        if (warn) report_warning(0, checker.line, msg::A1217W, value_text, value_name);
        char after = peek(cursor, left);
        if (after == 'Z' || after == ':' || after == ',' || after == '.' || after == '+' || after == '-') {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A1182E, "time difference", follower_part(after),
                         value_text, value_name);
            return nullptr;
        }
        append_component(shape, sign * diff_hour);
        append_component(shape, sign * diff_minute);
    } else {
        flags |= 0x400;
        if (hour == 0 && minute == 0 && second == 0 && fraction_zero) {
            flags |= 0x4000;
            shape->given |= TIME_PROPERTY_MIDNIGHT;
        }
    }
    if (end_of_day) {
        flags |= 0x8000;
        shape->given |= TIME_PROPERTY_MIDNIGHT;
    }
    shape->settings |= flags;
    return shape;
}

time_settings* read_time_point(const char** cursor, int32_t* left, const char* value_text, const char* value_name) {
    reader.year_sign_flag = false;
    char first = peek(cursor, left);
    if (first != '-' && first != '+') {
        if (at_end(left)) {
            error(msg::A1185E, value_text, value_name);
            return nullptr;
        }
        if (first == 'T') {
            error(msg::A1184E, value_text, value_name);
            return nullptr;
        }
        if (!is_digit(first)) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A1185E_character, value_text, value_name, first);
            return nullptr;
        }
        int32_t digits = digits_ahead(cursor, left);
        char after = peek(cursor, left, digits);
        if (after == ':' || after == 'Z' || (digits == 2 && after != 'C'))
            return parse_time_of_day(cursor, left, value_text, value_name);
    }
    time_settings* date = parse_date(cursor, left, value_name, value_text);
    if (date == nullptr) return nullptr;
    if (peek(cursor, left) == 'T') {
        if (!(date->settings & 0x200)) {
            error(msg::A1186E, value_text, value_name);
            return nullptr;
        }
        advance(cursor, left);
        if (!is_digit(peek(cursor, left))) {
            error(msg::A1220E, value_text, value_name);
            return nullptr;
        }
        time_settings* time = parse_time_of_day(cursor, left, value_text, value_name);
        if (time == nullptr) return nullptr;
        date->settings |= TIME_KIND_DATE_TIME;
        date->next = time;
    }
    return date;
}

const char* designator_name(char letter, bool in_time_part) {
    switch (letter) {
    case 'Y':
        return "year";
    case 'M':
        return in_time_part ? "minute" : "month";
    case 'W':
        return "week";
    case 'D':
        return "day";
    case 'H':
        return "hour";
    case 'S':
        return "second";
    default:
        return "unknown";
    }
}

namespace {

// The designation bit of a designator letter in its part.
uint32_t designation_bit(char letter, bool in_time_part) {
    uint32_t none = 0;
    switch (letter) {
    case 'Y':
        return in_time_part ? none : uint32_t(DESIGNATION_YEARS_OR_HOURS);
    case 'H':
        return in_time_part ? uint32_t(DESIGNATION_YEARS_OR_HOURS) : none;
    case 'M':
        return DESIGNATION_MONTHS_OR_MINUTES;
    case 'W':
        return in_time_part ? none : uint32_t(DESIGNATION_WEEKS);
    case 'D':
        return in_time_part ? none : uint32_t(DESIGNATION_DAYS_OR_SECONDS);
    case 'S':
        return in_time_part ? uint32_t(DESIGNATION_DAYS_OR_SECONDS) : none;
    default:
        return none;
    }
}

// The designators that may follow the designations already read, and their text.
const char* allowed_after(uint32_t read, bool in_time_part, const char** list, bool* several) {
    if (in_time_part) {
        if (read == 0) return *several = true, *list = "'H','M','S'";
        if (read & DESIGNATION_DAYS_OR_SECONDS) return *list = "";
        if (read & DESIGNATION_MONTHS_OR_MINUTES) return *several = false, *list = "'S'";
        return *several = true, *list = "'M','S'";
    }
    if (read == 0) return *several = true, *list = "'W','Y','M','D'";
    if (read & (DESIGNATION_DAYS_OR_SECONDS | DESIGNATION_WEEKS)) return *list = "";
    if (read & DESIGNATION_MONTHS_OR_MINUTES) return *several = false, *list = "'D'";
    return *several = true, *list = "'M','D'";
}

// Whether the designator may follow the designations already read in the part.
bool may_follow(char letter, uint32_t read, bool in_time_part) {
    uint32_t bit = designation_bit(letter, in_time_part);
    if (bit == 0) return false;
    if (in_time_part) {
        if (read & DESIGNATION_DAYS_OR_SECONDS) return false;
        if (read & DESIGNATION_MONTHS_OR_MINUTES) return bit == DESIGNATION_DAYS_OR_SECONDS;
        if (read & DESIGNATION_YEARS_OR_HOURS) return bit != DESIGNATION_YEARS_OR_HOURS;
        return true;
    }
    if (read & (DESIGNATION_DAYS_OR_SECONDS | DESIGNATION_WEEKS)) return false;
    if (read & DESIGNATION_MONTHS_OR_MINUTES) return bit == DESIGNATION_DAYS_OR_SECONDS;
    if (read & DESIGNATION_YEARS_OR_HOURS) return bit == DESIGNATION_MONTHS_OR_MINUTES || bit == DESIGNATION_DAYS_OR_SECONDS;
    return true;
}

// One designation: a number (with an optional fraction) and its letter, into the part
// record. False after reporting.
bool parse_designation(const char** cursor, int32_t* left, uint32_t read, time_settings* part, bool in_time_part,
                       bool* fraction_seen, const char* text, const char* name) {
    const char* start = *cursor;
    int32_t digits = 0;
    num_value* integral = parse_number_field(cursor, left, &digits);
    bool overflow = digits > 0 && integral == nullptr;
    bool has_fraction = false;
    int32_t fraction_digits = 0;
    num_value* fraction = nullptr;
    const char* fraction_start = nullptr;
    char c = peek(cursor, left);
    if (c == '.' || c == ',') {
        has_fraction = true;
        advance(cursor, left);
        fraction_start = *cursor;
        fraction = parse_number_field(cursor, left, &fraction_digits);
    }
    char letter = peek(cursor, left);
    const char* letter_name = designator_name(letter, in_time_part);
    if (!may_follow(letter, read, in_time_part)) {
        const char* list = "";
        bool several = false;
        allowed_after(read, in_time_part, &list, &several);
        if (at_end(left))
            report_error(ERROR_PLAIN, 0, checker.line, msg::A1180E, text, name, several ? "one of designators" : "a designator",
                         list);
        else
            report_error(ERROR_PLAIN, 0, checker.line, msg::A1180E_character, text, name,
                         several ? "one of designators" : "a designator", list, letter);
        return false;
    }
    if (digits == 0) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A1178E, "An integral", letter_name, text, name,
                     has_fraction ? " before '.' or ','" : "");
        return false;
    }
    if (digits > 1 && start[0] == '0') {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A1179E, letter_name, text, name);
        return false;
    }
    if (has_fraction && fraction_digits == 0) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0023E, letter_name, text);
        return false;
    }
    (void)fraction_start;
    advance(cursor, left); // the letter
    if (overflow || num_compare(integral, uint_limit()) > 0 ||
        (has_fraction && (fraction == nullptr || num_compare(fraction, uint_limit()) > 0))) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::C1233E, "duration", text, name, letter_name);
        if (integral == nullptr) integral = num_from_int64(0);
        if (has_fraction && fraction == nullptr) fraction = num_from_int64(0);
    }
    uint32_t bit = designation_bit(letter, in_time_part);
    part->settings |= bit;
    append_component_number(part, integral);
    if (has_fraction) {
        part->settings |= DESIGNATION_FRACTION;
        part->number = num_from_int64(fraction_digits);
        append_component_number(part, fraction);
        *fraction_seen = true;
        // A fraction ends the part: only the end of the value, or "T" after a date part.
        char next = peek(cursor, left);
        if (!at_end(left) && !(next == 'T' && !in_time_part)) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A1172E, text, name);
            return false;
        }
    }
    return true;
}

// The designations of one part of a duration; none when the part is empty, `failed`
// after a report.
time_settings* parse_designations(const char** cursor, int32_t* left, bool in_time_part, bool* fraction_seen,
                                  bool* failed, const char* text, const char* name) {
    time_settings* part = time_settings_new(0);
    part->duration_form = in_time_part ? DURATION_TIME_PART : DURATION_DATE_PART;
    uint32_t read = 0;
    for (int i = 0; i < 4 && !at_end(left); ++i) {
        char c = peek(cursor, left);
        if (read != 0) {
            bool last = (read & (DESIGNATION_DAYS_OR_SECONDS | DESIGNATION_WEEKS)) != 0 || *fraction_seen;
            if (last && (is_digit(c) || c == '.' || c == ',' || (c == 'T' && *fraction_seen))) {
                const char* which = *fraction_seen            ? "fractional"
                                    : (read & DESIGNATION_WEEKS) ? "weeks"
                                    : in_time_part            ? "seconds"
                                                              : "days";
                report_error(ERROR_PLAIN, 0, checker.line, msg::A1177E, which, in_time_part ? "time" : "date", text,
                             name);
                *failed = true;
                return nullptr;
            }
        }
        if (!in_time_part && c == 'T') break;
        if (!is_digit(c) && c != '.' && c != ',' && read != 0) break;
        if (!parse_designation(cursor, left, read, part, in_time_part, fraction_seen, text, name)) {
            *failed = true;
            return nullptr;
        }
        read = part->settings & (DESIGNATION_YEARS_OR_HOURS | DESIGNATION_MONTHS_OR_MINUTES | DESIGNATION_DAYS_OR_SECONDS |
                                 DESIGNATION_WEEKS);
    }
    if (read == 0) return nullptr;
    return part;
}

} // namespace

time_settings* read_duration(const char** cursor, int32_t* left, const char* value_text, const char* value_name) {
    if (peek(cursor, left) != 'P') return nullptr;
    advance(cursor, left);
    char c = peek(cursor, left);
    if (at_end(left)) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A1180E, value_text, value_name, "a designation part",
                     "after 'P'");
        return nullptr;
    }
    if (!is_digit(c) && c != 'T') {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A1180E_character, value_text, value_name,
                     "a designation part", "after 'P'", c);
        return nullptr;
    }
    time_settings* head = time_settings_new(TIME_DURATION_ONLY);
    head->given = TIME_PROPERTY_INTERVAL_TYPE;
    bool fraction_seen = false;
    bool failed = false;
    time_settings* date_part = nullptr;
    if (c != 'T') {
        date_part = parse_designations(cursor, left, false, &fraction_seen, &failed, value_text, value_name);
        if (failed) return nullptr;
    }
    time_settings* time_part = nullptr;
    if (peek(cursor, left) == 'T' && !at_end(left)) {
        advance(cursor, left);
        char d = peek(cursor, left);
        if (!is_digit(d) && d != 'H' && d != 'M' && d != 'S') {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A1220E, value_text, value_name);
            return nullptr;
        }
        time_part = parse_designations(cursor, left, true, &fraction_seen, &failed, value_text, value_name);
        if (failed) return nullptr;
    }
    time_settings** tail = &head->next;
    for (time_settings* part : {date_part, time_part}) {
        if (part == nullptr) continue;
        uint32_t form = part->settings & 0x7C0;
        head->duration_form |= part->duration_form == DURATION_TIME_PART ? form << 16 : form;
        head->component_count += part->component_count;
        *tail = part;
        tail = &part->next;
    }
    return head;
}

time_settings* parse_duration_text(const char** cursor, int32_t* left, const char* value_text,
                                   const char* value_name) {
    return read_duration(cursor, left, value_text, value_name);
}
