// The OCTET STRING print functions. The text is printed in pieces through a small buffer, so
// that a value of any length is shown without a block of its size.
#include "runtime/core/octet_print.h"

#include <cstring>

#include "runtime/core/number_text.h"
#include "runtime/core/world_options.h"

namespace {

// Collects characters and prints them in pieces.
class Printer {
public:
    explicit Printer(VyrGlobal* world) : world_(world) {}
    ~Printer() { flush(); }
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;
    void put(char c) {
        if (n_ + 1 >= sizeof buffer_)
            flush();
        buffer_[n_++] = c;
    }
    void put(const char* text) {
        while (*text)
            put(*text++);
    }
    void flush() {
        if (n_ == 0)
            return;
        buffer_[n_] = '\0';
        if (world_)
            vyrPrint(world_, "%s", buffer_);
        n_ = 0;
    }

private:
    VyrGlobal* world_;
    char buffer_[128];
    size_t n_ = 0;
};

// The digits of the hexadecimal notation: between the opening apostrophe and the closing "'H".
struct Digits {
    const char* first;
    size_t count;
};
Digits digits_of(const char* text) {
    size_t length = text ? std::strlen(text) : 0;
    return Digits{length >= 3 ? text + 1 : "", length >= 3 ? length - 3 : 0};
}

// The value of a digit as the value printing writes it: 0-9, then upper-case letters.
unsigned digit_value(char c) {
    return unsigned(c <= '9' ? c - '0' : c - 'A' + 10) & 0xFF;
}
unsigned octet_at(const Digits& d, size_t k) {
    return ((digit_value(d.first[2 * k]) << 4) + digit_value(d.first[2 * k + 1])) & 0xFF;
}
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
bool is_decimal(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

void vyrPrintOctetAsASCII(VyrGlobal* world, const char* text) {
    Digits d = digits_of(text);
    Printer out(world);
    out.put('"');
    for (size_t k = 0; k < d.count / 2; ++k) {
        unsigned octet = octet_at(d, k);
        out.put(octet >= 0x20 && octet <= 0x7E ? char(octet) : '?');
    }
    out.put('"');
}

void vyrPrintOctetAsBCDString(VyrGlobal* world, const char* text) {
    Digits d = digits_of(text);
    Printer out(world);
    out.put('"');
    for (size_t i = 0; i < d.count; ++i) {
        char c = lower(d.first[i]);
        if (c == 'f')
            break;
        out.put(is_decimal(c) ? c : '?');
    }
    out.put('"');
}

void vyrPrintOctetAsTBCDString(VyrGlobal* world, const char* text) {
    static const char signs[] = "0123456789*#abc";
    Digits d = digits_of(text);
    Printer out(world);
    out.put('"');
    for (size_t k = 0; k < d.count / 2; ++k) {
        // The low half first; a filler (15) ends its octet.
        char halves[2] = {lower(d.first[2 * k + 1]), lower(d.first[2 * k])};
        for (char c : halves) {
            unsigned v = is_decimal(c) ? unsigned(c - '0') : (c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10) : 15);
            if (v == 15)
                break;
            out.put(signs[v]);
        }
    }
    out.put('"');
}

void vyrPrintOctetAsIPAddress(VyrGlobal* world, const char* text) {
    Digits d = digits_of(text);
    Printer out(world);
    if (d.count == 32) {
        auto zero_group = [&](int g) { return std::strncmp(d.first + 4 * g, "0000", 4) == 0; };
        int best = -1, best_length = 1;
        for (int g = 0; g < 8;) {
            if (!zero_group(g)) {
                ++g;
                continue;
            }
            int end = g;
            while (end < 8 && zero_group(end))
                ++end;
            if (end - g > best_length) {
                best = g;
                best_length = end - g;
            }
            g = end;
        }
        for (int g = 0; g < 8; ++g) {
            if (g == best) {
                out.put(g == 0 ? "::" : ":");
                g += best_length - 1;
                continue;
            }
            const char* group = d.first + 4 * g;
            int start = 0;
            while (start < 3 && group[start] == '0')
                ++start;
            for (int i = start; i < 4; ++i)
                out.put(group[i]);
            if (g != 7)
                out.put(':');
        }
        return;
    }
    for (size_t k = 0; k < d.count / 2; ++k) {
        char number[4];
        c_format_uint(number, sizeof number, octet_at(d, k));
        if (k != 0)
            out.put('.');
        out.put(number);
    }
}

void vyrPrintOctetAsTimeStamp(VyrGlobal* world, const char* text) {
    Printer out(world);
    if (!text || std::strlen(text) != 21) {
        if (text)
            out.put(text);
        return;
    }
    Digits d = digits_of(text);
    if (is_decimal(d.first[0]) && is_decimal(d.first[1]))
        out.put((d.first[0] - '0') * 10 + (d.first[1] - '0') < 40 ? "20" : "19");
    else
        out.put("??");
    for (size_t i = 0; i < 12; ++i)
        out.put(is_decimal(d.first[i]) ? d.first[i] : '?');
    unsigned sign = octet_at(d, 6);
    out.put(sign == '+' || sign == '-' ? char(sign) : '?');
    for (size_t i = 14; i < 18; ++i)
        out.put(is_decimal(d.first[i]) ? d.first[i] : '?');
}
