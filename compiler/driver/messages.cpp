// PENDING: message reporting (suppression, recovery, printing with locations) replaces
// this minimal reporter, which prints the text on the message stream and ends the
// compilation on a fatal message or the 51st error.
#include "compiler/driver/messages.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "compiler/driver/driver.h"
#include "compiler/driver/recovery.h"

message_counters counters;

static std::string format_text(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

void report_error(int kind, uint32_t, int32_t, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = format_text(format, args);
    va_end(args);
    if (message_stream) std::fprintf(message_stream, "\n%s\n", text.c_str());
    ++counters.errors_issued;
    if (++counters.error_count > 50 || kind == ERROR_FATAL) leave_through_fatal_exit(-1);
}

void report_warning(uint32_t, int32_t, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = format_text(format, args);
    va_end(args);
    if (message_stream) std::fprintf(message_stream, "\n%s\n", text.c_str());
    ++counters.warnings_issued;
}
