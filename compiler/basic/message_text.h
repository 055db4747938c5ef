// Building message texts: printf-style formatting into strings of any length, the
// formatting of the repeating reporters' typed arguments, and reading the id of a
// finished message ("A0120E: ..." : letter, four-digit number, severity letter).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

// Formats like vsnprintf, into a string as long as the text needs (no length limit).
std::string format_text(const char* format, va_list args);
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One argument of a repeating reporter (report_error_each): a number or a text.
// A zero-filled argument is "none": it prints as an empty text or as 0.
struct message_arg {
    enum kind_code : uint8_t { none = 0, number = 1, text = 2 };
    kind_code kind = none;
    int64_t value = 0;
    const char* string = nullptr;

    message_arg() = default;
    message_arg(int v) : kind(number), value(v) {}
    message_arg(unsigned v) : kind(number), value(v) {}
    message_arg(long v) : kind(number), value(v) {}
    message_arg(long long v) : kind(number), value(v) {}
    message_arg(const char* s) : kind(text), string(s) {}
};

// Formats `format` with typed arguments taken in order. %s takes a text (a number
// prints in decimal, a null text as nothing); the integer conversions (d i u x X o c)
// take a number (a text counts as 0); '*' width and precision take a number. Missing
// arguments count as none. The texts may be of any length.
std::string format_message_args(const char* format, const message_arg* args, size_t count);

// Index of the first digit of the text, which starts the message number, or -1 when
// the text has no message number there (four digits followed by a severity letter).
int message_number_index(const char* text);
inline int message_number_index(const std::string& text) {
    return message_number_index(text.c_str());
}

// The severity letter (I, W, E, S) after the message number, or '\0' without a number.
char message_severity(const char* text);
inline char message_severity(const std::string& text) {
    return message_severity(text.c_str());
}

// True when the text's id (the letter before the number, the number and the severity)
// is the six characters of `id`.
bool message_has_id(const char* text, const char* id);
inline bool message_has_id(const std::string& text, const char* id) {
    return message_has_id(text.c_str(), id);
}

// True when the text's four-digit message number is `number` (the letter is not compared).
bool message_number_is(const char* text, const char* number);
inline bool message_number_is(const std::string& text, const char* number) {
    return message_number_is(text.c_str(), number);
}

// Replaces the severity letter of a message; a text without a message number is left alone.
void set_message_severity(std::string& text, char severity);
