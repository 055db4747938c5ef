// The default reporter of the value/type API (vyrIaReportError) and the hook that keeps the
// last message in the world (vyrIaKeepErrorText). Messages are built here into a text and
// printed as one "%s" argument: the message formats come from the code table only, and every
// argument is substituted by the conversion it meets, so no text from input is ever a format.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_options.h"

namespace {

// One argument of a message: a text or a number.
struct MessageArg {
    bool isText;
    std::string_view text;
    int32_t number;
};
MessageArg text_arg(std::string_view text) { return {true, text, 0}; }
MessageArg number_arg(int32_t number) { return {false, {}, number}; }

// Appends `format` to `out` with its conversions "%s", "%d" and "%#x" replaced by the next
// argument: a text argument is written as it is wherever it stands, a number in decimal (or,
// for "%#x", in hexadecimal with "0x"); a missing argument writes nothing.
void format_message(std::string& out, std::string_view format, const std::vector<MessageArg>& args) {
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        bool hex = format.compare(i + 1, 2, "#x") == 0;
        i += hex ? 2 : 1;
        if (next >= args.size())
            continue;
        const MessageArg& a = args[next++];
        if (a.isText) {
            out += a.text;
        } else if (hex && a.number != 0) {
            char digits[16];
            std::snprintf(digits, sizeof digits, "0x%x", uint32_t(a.number));
            out += digits;
        } else {
            out += std::to_string(a.number);
        }
    }
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// The position of the earliest separator of a detail text at or after `from`, or the end.
size_t next_separator(std::string_view text, size_t from) {
    size_t best = text.size();
    for (std::string_view sep : {"\r\n", "\n", "\r", "\t", "--", "/*"})
        best = std::min(best, text.find(sep, from));
    return best;
}

// The position after the white space and ASN.1 comments that start at `at`.
size_t skip_blanks_and_comments(std::string_view text, size_t at) {
    for (;;) {
        while (at < text.size() && is_blank(text[at]))
            ++at;
        if (text.compare(at, 2, "--") == 0) {
            size_t close = text.find("--", at + 2);
            size_t line = text.find_first_of("\r\n", at + 2);
            if (close != std::string_view::npos && (line == std::string_view::npos || close < line))
                at = close + 2;
            else
                at = line == std::string_view::npos ? text.size() : line;
        } else if (text.compare(at, 2, "/*") == 0) {
            size_t close = text.find("*/", at + 2);
            at = close == std::string_view::npos ? text.size() : close + 2;
        } else {
            return at;
        }
    }
}

constexpr size_t WRAP_LIMIT = 72;
// The hexadecimal digits of the excerpt of an invalid record, before "...".
constexpr size_t EXCERPT_DIGITS = 76;

// Codes whose message starts on a new line, and codes after which no newline is printed.
bool starts_with_newline(int32_t code) {
    switch (code) {
    case 17: case 18: case 19: case 35: case 36: case 37: case 38: case 73:
        return true;
    default:
        return false;
    }
}
bool ends_without_newline(int32_t code) { return code == 36 || code == 37 || code == 73; }

// The length of a detail text: its first `number` characters when `number` is positive (never
// beyond its end), else all of it.
size_t detail_length(const char* detail, int32_t number) {
    return number > 0 ? strnlen(detail, size_t(number)) : std::strlen(detail);
}

// Appends the excerpt of code 17: the rest of the record that a TLV listing in progress
// reads, from `at` on, as hexadecimal digits.
void append_record_excerpt(std::string& out, VyrGlobal* world, const char* at, int32_t number) {
    const auto* record = world ? static_cast<const ia_text_record*>(world->valueApi.textRecord) : nullptr;
    if (!record || !record->listingInput || number == 0)
        return;
    const auto* p = reinterpret_cast<const unsigned char*>(at);
    const unsigned char* begin = record->listingInput;
    const unsigned char* end = begin + record->listingLength;
    if (!(p > begin && p < end))
        return;
    size_t offset = size_t(p - begin);
    size_t listed = record->listingLength > record->listingExcluded
                        ? record->listingLength - record->listingExcluded : 0;
    size_t remaining = offset < listed ? listed - offset : size_t(uint32_t(number));
    // Never beyond the encoding itself, whatever the number says.
    remaining = std::min(remaining, size_t(end - p));
    out += " Last invalid record is:\n";
    static const char hex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < remaining; ++i) {
        if (2 * i >= EXCERPT_DIGITS) {
            out += "...";
            break;
        }
        out += hex[p[i] >> 4];
        out += hex[p[i] & 0xF];
    }
}

// The arguments of codes 41 and 42: "'", name, "' ", then ": " and the wrapped text that
// follows the name's "#", or "." and an empty text when nothing follows.
std::vector<MessageArg> missing_component_args(std::string_view detail, std::string& shown) {
    std::string_view name;
    std::string_view rest = detail;
    bool named = false;
    if (size_t hash = detail.find('#'); hash != std::string_view::npos) {
        name = detail.substr(0, hash);
        rest = detail.substr(hash + 1);
        if (!rest.empty() && rest.front() == '\n')
            rest.remove_prefix(1);
        named = true;
    }
    std::vector<MessageArg> args;
    args.push_back(text_arg(named ? "'" : ""));
    args.push_back(text_arg(name));
    args.push_back(text_arg(named ? "' " : ""));
    if (rest.empty()) {
        args.push_back(text_arg("."));
        args.push_back(text_arg(""));
    } else {
        shown = "\n" + api_wrap_detail(rest.data(), rest.size());
        args.push_back(text_arg(": "));
        args.push_back(text_arg(shown));
    }
    return args;
}

} // namespace

std::string api_wrap_detail(const char* text, size_t length) {
    std::string out;
    if (!text)
        return out;
    std::string_view all(text, length);
    size_t at = 0;
    while (at < all.size()) {
        size_t sep = next_separator(all, at);
        size_t piece = sep - at;
        size_t room = out.size() < WRAP_LIMIT ? WRAP_LIMIT - out.size() : 0;
        if (piece > room) {
            out.append(all, at, room);
            out += "... ";
            return out;
        }
        out.append(all, at, piece);
        if (sep >= all.size())
            break;
        at = skip_blanks_and_comments(all, sep);
        if (out.empty() || out.back() != ' ')
            out += ' ';
    }
    return out;
}

std::string api_report_text(VyrGlobal* world, int32_t code, const char* detail, int32_t number) {
    uint32_t flags = world ? world->valueApi.optionBits : 0;
    bool with_detail = detail || number != 0;
    const char* message = api_message(code, with_detail);
    std::string out;
    if (!message) {
        // A code outside the table has no message of its own.
        out = vyrApiErrorText(world, code);
        out += '\n';
        return out;
    }
    if (flags & IA_NO_ID_PREFIX)
        message += 8;
    if (starts_with_newline(code))
        out += '\n';
    if (!detail) {
        if (number != 0)
            format_message(out, message, {number_arg(number)});
        else
            format_message(out, message, {});
    } else {
        std::string shown;
        switch (code) {
        case 16: {
            // The detail is a run-time diagnostic: its 8-character prefix is left out.
            size_t n = std::strlen(detail);
            format_message(out, message, {text_arg(n == 0 ? "\n" : detail + std::min<size_t>(n, 8))});
            return out;
        }
        case 17:
            format_message(out, message, {});
            append_record_excerpt(out, world, detail, number);
            break;
        case 35: {
            int32_t length = api_number(detail);
            format_message(out, message, {number_arg(length), number_arg(length), number_arg(number),
                                          number_arg(number), number_arg(number)});
            break;
        }
        case 38: {
            int32_t length = api_number(detail);
            format_message(out, message,
                           {number_arg(length), number_arg(length), number_arg(number), number_arg(number)});
            break;
        }
        case 74:
            format_message(out, message, {text_arg(detail)});
            break;
        case 41:
        case 42:
            format_message(out, message,
                           missing_component_args(std::string_view(detail, detail_length(detail, number)), shown));
            break;
        default: {
            size_t length = detail_length(detail, number);
            if (length > 30 || code == 40 || code == 43)
                shown = "\n";
            shown += api_wrap_detail(detail, length);
            format_message(out, message, {text_arg(shown)});
            break;
        }
        }
    }
    if (!ends_without_newline(code))
        out += '\n';
    return out;
}

int32_t vyrIaReportError(VyrGlobal* world, int32_t code, const void* detail, const void* number) {
    std::string text = api_report_text(world, code, static_cast<const char*>(detail), api_number(number));
    vyrPrint(world, "%s", text.c_str());
    return code;
}

namespace {

// The arguments of one report written into a text block.
struct report_call {
    int32_t code;
    const void* detail;
    const void* number;
};

// The body of the text block of a kept message: the default reporter's message.
void report_body(VyrGlobal* world, void* argument) {
    const auto* call = static_cast<const report_call*>(argument);
    vyrIaReportError(world, call->code, call->detail, call->number);
}

} // namespace

int32_t vyrIaKeepErrorText(VyrGlobal* world, int32_t code, const void* detail, const void* number) {
    if (!world)
        return code;
    report_call call{code, detail, number};
    char* text = api_text_collect(world, IA_TEXT_BLOCK_SIZE, false, report_body, &call);
    bool keep = text && *text;
    void** slot = api_slot(world, IA_SLOT_LAST_ERROR_TEXT, keep);
    if (slot && *slot) {
        vyrFreeMemory(world, *slot);
        *slot = nullptr;
    }
    if (keep && slot) {
        *slot = text;
        if (world->valueApi.optionBits & IA_PRINT_KEPT_TEXT)
            vyrPrint(world, "%s", text);
    } else if (text) {
        vyrFreeMemory(world, text);
    }
    return code;
}

const char* vyrIaGetLastErrorText(VyrGlobal* world) {
    void** slot = api_slot(world, IA_SLOT_LAST_ERROR_TEXT, false);
    return slot ? static_cast<const char*>(*slot) : nullptr;
}
