// Reporting of compiler messages: errors, warnings and informatory messages, their
// counters, suppression and downgrading, and the recovery after an error.
#pragma once

#include <cstdint>

// Kinds of report_error.
enum : int {
    ERROR_PLAIN = 0,  // an error; reporting goes on
    ERROR_SYNTAX = 1, // a syntax error: parsing recovers at a safe place
    ERROR_FATAL = 2,  // ends the compilation
};

// Reports an error (severity E or S) at a global line (0: no line number).
void report_error(int kind, uint32_t flags, int32_t line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Reports a warning or informatory message (severity W or I).
void report_warning(uint32_t flags, int32_t line, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Message counters of the running compilation.
struct message_counters {
    int32_t error_count;
    int32_t errors_issued;
    int32_t warnings_issued;
    int32_t infos_issued;
    int32_t warnings_suppressed;
    int32_t infos_suppressed;
    int32_t errors_ignored;
    bool relaxed_suppression_seen;
};
extern message_counters counters;
