// Reporting of compiler messages: errors, warnings and informatory messages, their
// counters, and the recovery after an error. Which messages are shown is decided by
// message_suppression.h; how a message line looks by message_print.h.
//
// A message text is a letter (A ASN.1 notation, C compiler, L command line and files),
// four digits, a severity letter (I, W, E, S), a colon, a blank and the text. Texts
// come from the catalogue (message_catalogue.h) and may be of any length.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "compiler/basic/message_print.h"
#include "compiler/basic/message_suppression.h"
#include "compiler/basic/message_text.h"

// Kinds of report_error.
enum : int {
    ERROR_PLAIN = 0,  // an error; reporting goes on
    ERROR_SYNTAX = 1, // a syntax error: parsing recovers at a safe place
    ERROR_FATAL = 2,  // ends the compilation
};

// Kinds of report_downgradable_error beyond those of report_error.
enum : int {
    ERROR_AS_WARNING = 3,         // always reported as a warning
    ERROR_AS_RELAXED_WARNING = 4, // always a warning, and noted as a relaxed-mode downgrade
};

// Flags of report_error and report_warning; the print flags (message_print.h) go on
// to print_message.
enum : uint32_t {
    REPORT_KEEP_OUTPUT = 0x80,       // errors: keep the output file being written until the run stops
    WARNING_NOT_COUNTED = 0x04,      // with WARNING_CONTINUATION: counted nowhere
    WARNING_CONTINUATION = 0x10,     // continuation line of the previous warning: shown or suppressed with it
    WARNING_FINISHED_TEXT = 0x20,    // `format` is the finished text
    WARNING_CLEAR_SUPPRESSED = 0x40, // only forget that the previous warning was suppressed
    WARNING_SKIP_TO_END = 0x100,     // afterwards skip tokens to END and past it (or to the end of the file)
};

// Reports an error (severity E or S) at a global line (0: no line number). Kind 0
// returns; kind 1 recovers (it may leave through a recovery point); kind 2, the 51st
// error, and a syntax error outside any recovery context leave through the fatal
// exit. During a speculative parse it leaves through the speculative exit, unprinted
// and uncounted.
void report_error(int kind, uint32_t flags, int32_t line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Reports a warning or informatory message (severity W or I) unless it is suppressed.
void report_warning(uint32_t flags, int32_t line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Reports an error that may be downgraded: kinds 0-2 as report_error, unless the user
// asked to ignore its number (-ignoreError); kinds 3 and 4 always as a warning.
// A downgraded error is printed as a W message (after the suppression rules of
// warnings); a downgrade by -ignoreError is counted in `errors_ignored`.
void report_downgradable_error(int kind, uint32_t flags, int32_t line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// One place of a repeated message: its line and the value that replaces the chosen
// arguments there. Zero-filled cells are valid (value "none").
struct message_place {
    message_place* next;
    int32_t line;
    message_arg value;
};

// Reports the message once at `line` with the arguments (at most ten are used), then
// once for each place, at the place's line plus `line_offset`, with argument i+1
// replaced by the place's value for every bit i (0-9) of `substitution_mask`.
void report_error_each(int kind, uint32_t flags, int32_t line, const char* format, int32_t line_offset,
                       uint32_t substitution_mask, const message_place* places,
                       std::initializer_list<message_arg> args);
void report_warning_each(uint32_t flags, int32_t line, const char* format, int32_t line_offset,
                         uint32_t substitution_mask, const message_place* places,
                         std::initializer_list<message_arg> args);

// The error limit: the error that makes error_count exceed it ends the compilation.
constexpr int32_t ERROR_LIMIT = 50;

// Message counters of the running compilation.
struct message_counters {
    int32_t error_count;           // errors that reached the counting step
    int32_t errors_issued;         // errors printed (an unprinted repeat is not counted)
    int32_t warnings_issued;       // warnings printed
    int32_t infos_issued;          // informatory messages printed
    int32_t warnings_suppressed;   // suppressed warnings
    int32_t infos_suppressed;      // suppressed informatory messages
    int32_t errors_ignored;        // errors downgraded by -ignoreError
    bool relaxed_suppression_seen; // a message was suppressed or downgraded because of relaxed mode
};
extern message_counters counters;

// Clears the counters, the recovery state and the suppression lists; run at the start
// of every compilation.
void messages_reset();
