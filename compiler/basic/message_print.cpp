// Printing of one finished message with its location, in the style chosen by
// -messageFormat.
#include "compiler/basic/message_print.h"

#include <cstdio>
#include <cstring>

#include "compiler/basic/compile_state.h"
#include "compiler/basic/file_paths.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/message_hooks.h"
#include "compiler/basic/message_text.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/printed_messages.h"

namespace {

bool plain_output_on = false;

// The lexer's answers through the message hooks, as if no input were open when a slot
// is empty.
bool lexer_reporting_off() {
    return message_hooks.reporting_off != nullptr && message_hooks.reporting_off();
}

bool lexer_at_end_of_input() {
    return message_hooks.at_end_of_input == nullptr || message_hooks.at_end_of_input();
}

const char* lexer_line_text() {
    return message_hooks.line_text != nullptr ? message_hooks.line_text() : nullptr;
}

int32_t lexer_token_offset() {
    return message_hooks.token_offset != nullptr ? message_hooks.token_offset() : 0;
}

int32_t local_line(int32_t global_line) {
    return message_hooks.local_line != nullptr ? message_hooks.local_line(global_line) : global_line;
}

const char* file_name_at_line(int32_t global_line) {
    return message_hooks.file_name_at_line != nullptr ? message_hooks.file_name_at_line(global_line) : "";
}

const char* module_name_at_line(int32_t global_line) {
    return message_hooks.module_name_at_line != nullptr ? message_hooks.module_name_at_line(global_line) : "";
}

// The version banner is out once its text has been written and cleared.
bool banner_is_out() {
    return banner_text[0] == '\0';
}

// Puts the lexer's line state back after a message placed at the previous token.
class previous_token_line_guard {
public:
    ~previous_token_line_guard() {
        if (active_) message_hooks.restore_line_state();
    }
    // The previous token's line made current, or `line` when the lexer cannot show it.
    int32_t use(int32_t line) {
        if (message_hooks.use_previous_token_line == nullptr || message_hooks.restore_line_state == nullptr)
            return line;
        active_ = true;
        return message_hooks.use_previous_token_line();
    }

private:
    bool active_ = false;
};

// True when the last path component of `name` has a '.'.
bool has_extension(const std::string& name) {
    size_t slash = name.find_last_of('/');
    return name.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
}

// The word before the text; only the msvc style has one.
const char* message_word(const std::string& text, uint32_t flags) {
    if (options.message_format != MESSAGE_FORMAT_MSVC) return "";
    if (ide_mode()) {
        if (message_has_id(text, "C0043I")) return "ASN.1 syntax check result: ";
        if (flags & PRINT_NO_LOCATION) return "";
    }
    char severity = message_severity(text);
    if (severity == 'E' || severity == 'S') return "error ";
    if (severity == 'W') return "warning ";
    return "";
}

// The column of the current token in `line_text`: its offset, or the offset of the
// line's last character when the token lies beyond the line's end.
int32_t token_column(const char* line_text) {
    int32_t length = int32_t(std::strlen(line_text));
    int32_t offset = lexer_token_offset();
    if (offset < 0) return 0;
    if (offset >= length) return length > 0 ? length - 1 : 0;
    return offset;
}

} // namespace

void format_message_location(location_state& state, std::string& buffer, const message_location& location) {
    bool has_module = !location.module_name.empty();
    auto file = [&]() {
        buffer += location.file_name;
        buffer += location.added_extension;
    };
    if (state.flags & PRINT_NO_LOCATION) {
        if (!(state.flags & PRINT_NO_LINE_BREAK)) buffer += '\n';
        if (options.message_format == MESSAGE_FORMAT_MSVC && !ide_mode()) buffer += "asn1 : ";
    } else if ((state.flags & PRINT_NO_LINE) || location.line == 0) {
        buffer += "\n\"";
        file();
        buffer += "\" (";
        buffer += location.module_name;
        buffer += "): ";
    } else if (options.message_format == MESSAGE_FORMAT_EMACS) {
        buffer += '\n';
        file();
        if (has_module) buffer += ':';
        buffer += location.module_name;
        buffer += ':' + std::to_string(location.line);
        if (location.column >= 0) buffer += ':' + std::to_string(location.column + 1);
        buffer += ": ";
    } else if (options.message_format == MESSAGE_FORMAT_MSVC) {
        buffer += '\n';
        file();
        buffer += '(' + std::to_string(location.line);
        if (location.column >= 0) buffer += ',' + std::to_string(location.column + 1);
        buffer += ") : ";
        buffer += location.module_name;
        if (has_module) buffer += ':';
        buffer += ' ';
    } else {
        buffer += "\n\"";
        file();
        buffer += "\", line " + std::to_string(location.line) + " (";
        buffer += location.module_name;
        buffer += "): ";
    }
    state.result |= LOCATION_WRITTEN;
}

int print_message(uint32_t flags, int32_t line, const char* text) {
    if (flag_on(flag::zoutlineOnly) || (options.internal & internal_flag::outline_writing)) return 0;
    std::string message = text != nullptr ? text : "";
    if (flags & PRINT_AS_ERROR)
        set_message_severity(message, 'E');
    else if (flags & PRINT_AS_WARNING)
        set_message_severity(message, 'W');
    if (!plain_output_on && (message_number_is(message, "0122") || message_number_is(message, "0243")))
        plain_output_on = true;
    if (lexer_reporting_off()) return 1;

    previous_token_line_guard previous_line;
    if ((flags & PRINT_AT_PREVIOUS_TOKEN) && !lexer_at_end_of_input()) line = previous_line.use(line);

    const char* line_text = lexer_at_end_of_input() ? nullptr : lexer_line_text();
    // A message reported after the text was read (a check on the finished tree) may find
    // the lexer on no line at all: then neither a source line nor a caret is shown.
    if (line_text != nullptr && line_text[std::strspn(line_text, "\r\n")] == '\0') line_text = nullptr;
    int32_t column = line_text != nullptr && !(flags & PRINT_NO_COLUMN) ? token_column(line_text) : -1;

    message_location location;
    std::string file_name;
    std::string module_name;
    if (!(flags & PRINT_NO_LOCATION)) {
        const char* file = file_name_at_line(line);
        const char* module = module_name_at_line(line);
        file_name = file != nullptr ? file : "";
        module_name = module != nullptr ? module : "";
        if (!file_name.empty() && !has_extension(file_name) && !ide_mode() &&
            !is_gdmo_input_file(file_name.c_str()))
            location.added_extension = ".asn";
        if (!file_name.empty() && file_name.back() == '.') file_name.pop_back();
        location.line = local_line(line);
        location.column = column;
        location.file_name = file_name;
        location.module_name = module_name;
    }
    location_state state{flags, 0};
    std::string out;
    format_message_location(state, out, location);
    out += message_word(message, flags);
    out += message;
    out += '\n';

    bool banner_out = banner_is_out();
    if (banner_out) flush_held_lines(false);
    if (plain_output_on) {
        if (message_stream != nullptr) std::fprintf(message_stream, "%s", out.c_str());
        return 1;
    }

    // The source line and a caret under the column, in the vyr style.
    std::string source;
    std::string caret;
    bool with_lines = options.message_format == MESSAGE_FORMAT_VYR && column >= 0;
    if (with_lines) {
        source = line_text;
        for (char& c : source)
            if (c == '\a') c = '?';
        if (banner_out) {
            size_t cr = source.find('\r');
            if (cr != std::string::npos) source.erase(cr);
        }
        if (source.empty() || source.back() != '\n') source += '\n';
        for (int32_t i = 0; i < column; ++i)
            caret += line_text[i] == '\t' ? '\t' : ' ';
        caret += "^\n";
    }

    uint32_t once = with_lines ? uint32_t(PRINT_ONCE_WITH_LINES) : 0u;
    if (banner_out)
        return print_message_once(once | PRINT_ONCE_WRITE, out.c_str(), source.c_str(), caret.c_str());
    // Before the banner: remembered now, printed when the banner is out. A repeat is
    // not held a second time.
    int fresh = print_message_once(once, out.c_str(), source.c_str(), caret.c_str());
    if (fresh) {
        hold_message_line(out.c_str());
        if (with_lines) {
            hold_message_line(source.c_str());
            hold_message_line(caret.c_str());
        }
    }
    return fresh;
}

int parse_message_format(const char* word) {
    if (word != nullptr) {
        if (std::strcmp(word, "vyr") == 0) return MESSAGE_FORMAT_VYR;
        if (std::strcmp(word, "emacs") == 0) return MESSAGE_FORMAT_EMACS;
        if (std::strcmp(word, "msvc") == 0) return MESSAGE_FORMAT_MSVC;
    }
    report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, "%s", msg::C0712E);
    return MESSAGE_FORMAT_VYR; // not reached: a fatal error does not return
}

const char* message_format_name(int value) {
    switch (value) {
    case MESSAGE_FORMAT_VYR:
        return "vyr";
    case MESSAGE_FORMAT_EMACS:
        return "emacs";
    case MESSAGE_FORMAT_MSVC:
        return "msvc";
    default:
        report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, "%s", msg::C0712E);
        return "vyr"; // not reached
    }
}

bool plain_output() {
    return plain_output_on;
}

void message_print_reset() {
    plain_output_on = false;
}
