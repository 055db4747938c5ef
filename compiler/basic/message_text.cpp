// Message texts: formatting into growable strings and reading message ids.
#include "compiler/basic/message_text.h"

#include <cctype>
#include <cstdio>
#include <cstring>

std::string format_text(const char* format, va_list args) {
    if (format == nullptr) return std::string();
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return std::string();
    std::string text(size_t(n), '\0');
    va_copy(copy, args);
    std::vsnprintf(text.data(), text.size() + 1, format, copy);
    va_end(copy);
    return text;
}

std::string format_text(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = format_text(format, args);
    va_end(args);
    return text;
}

namespace {

// Appends one printf conversion `spec` (from '%' to the conversion letter, length
// modifiers removed) applied to a single value of the type the letter wants.
template <typename T>
void append_converted(std::string& out, const std::string& spec, int star_count, const int* stars, T value) {
    auto print = [&](char* buffer, size_t size) {
        switch (star_count) {
        case 1:
            return std::snprintf(buffer, size, spec.c_str(), stars[0], value);
        case 2:
            return std::snprintf(buffer, size, spec.c_str(), stars[0], stars[1], value);
        default:
            return std::snprintf(buffer, size, spec.c_str(), value);
        }
    };
    int n = print(nullptr, 0);
    if (n <= 0) return;
    size_t at = out.size();
    out.resize(at + size_t(n) + 1);
    print(&out[at], size_t(n) + 1);
    out.resize(at + size_t(n));
}

int64_t number_of(const message_arg& arg) {
    return arg.kind == message_arg::number ? arg.value : 0;
}

} // namespace

std::string format_message_args(const char* format, const message_arg* args, size_t count) {
    std::string out;
    if (format == nullptr) return out;
    size_t next = 0;
    auto take = [&]() -> message_arg {
        return next < count && args != nullptr ? args[next++] : message_arg();
    };
    for (const char* p = format; *p != '\0';) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            p += 2;
            continue;
        }
        // Collect flags, width and precision; drop length modifiers.
        std::string spec = "%";
        int stars[2] = {0, 0};
        int star_count = 0;
        const char* q = p + 1;
        while (*q != '\0' && std::strchr("-+ #0", *q) != nullptr)
            spec += *q++;
        auto width_part = [&]() {
            if (*q == '*') {
                spec += *q++;
                stars[star_count++] = int(number_of(take()));
            } else {
                while (std::isdigit((unsigned char)*q))
                    spec += *q++;
            }
        };
        width_part();
        if (*q == '.') {
            spec += *q++;
            width_part();
        }
        while (*q != '\0' && std::strchr("hlLqjzt", *q) != nullptr)
            ++q;
        char conversion = *q;
        if (conversion == '\0') { // a format that ends inside a conversion prints as written
            out.append(p);
            break;
        }
        p = q + 1;
        switch (conversion) {
        case 's': {
            message_arg arg = take();
            std::string text;
            if (arg.kind == message_arg::text && arg.string != nullptr) text = arg.string;
            if (arg.kind == message_arg::number) text = std::to_string(arg.value);
            append_converted(out, spec + 's', star_count, stars, text.c_str());
            break;
        }
        case 'd':
        case 'i':
            append_converted(out, spec + "lld", star_count, stars, (long long)number_of(take()));
            break;
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            append_converted(out, spec + "ll" + conversion, star_count, stars,
                             (unsigned long long)number_of(take()));
            break;
        case 'c':
            append_converted(out, spec + 'c', star_count, stars, int(number_of(take())));
            break;
        default: // unknown conversion: keep its text, consume nothing
            out.append(spec);
            out += conversion;
            break;
        }
    }
    return out;
}

int message_number_index(const char* text) {
    if (text == nullptr) return -1;
    const char* digit = std::strpbrk(text, "0123456789");
    if (digit == nullptr) return -1;
    for (int i = 1; i < 4; ++i)
        if (!std::isdigit((unsigned char)digit[i])) return -1;
    if (digit[4] == '\0') return -1;
    return int(digit - text);
}

char message_severity(const char* text) {
    int at = message_number_index(text);
    return at < 0 ? '\0' : text[at + 4];
}

bool message_has_id(const char* text, const char* id) {
    int at = message_number_index(text);
    return at >= 1 && id != nullptr && std::strncmp(text + at - 1, id, 6) == 0 && strnlen(id, 7) == 6;
}

bool message_number_is(const char* text, const char* number) {
    int at = message_number_index(text);
    return at >= 0 && number != nullptr && std::strncmp(text + at, number, 4) == 0;
}

void set_message_severity(std::string& text, char severity) {
    int at = message_number_index(text);
    if (at >= 0) text[size_t(at) + 4] = severity;
}
