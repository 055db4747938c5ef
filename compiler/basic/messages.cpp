// The error and warning reporters: formatting, the library status, counting, the
// error limit, and the recovery that follows a syntax error.
#include "compiler/basic/messages.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "compiler/basic/compile_state.h"
#include "compiler/basic/files.h"
#include "compiler/basic/message_hooks.h"
#include "compiler/basic/message_print.h"
#include "compiler/basic/message_suppression.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/recovery.h"

message_counters counters;
error_recovery_state recovery_state;

namespace {

// File errors: the first of them in a compilation makes the library return 132.
const char* const file_error_numbers[] = {"0104", "0141", "0179", "0271", "0272",
                                          "0321", "0727", "0794", "1013"};

// Warnings that, in relaxed mode, note a relaxed-mode message whenever they are reported.
const char* const relaxed_noted_numbers[] = {"0089", "0203", "0263", "0412", "0413", "0482", "1270", "1277"};

template <size_t N>
bool number_listed(const char* number, const char* const (&list)[N]) {
    for (const char* entry : list)
        if (std::strncmp(entry, number, 4) == 0) return true;
    return false;
}

// The hooks of the tiers above, with the answers of "no input open" for an empty slot.
int32_t current_source_line() {
    return message_hooks.current_line != nullptr ? message_hooks.current_line() : 0;
}

bool skipping_directive() {
    return message_hooks.skipping_directive != nullptr && message_hooks.skipping_directive();
}

outline_item* error_outline_item() {
    return message_hooks.outline_begin_error != nullptr ? message_hooks.outline_begin_error() : nullptr;
}

void end_outline_item(outline_item* item, const char* text) {
    if (message_hooks.outline_end != nullptr) message_hooks.outline_end(item, text);
}

// After a syntax error: the parsers resume at a safe place, or, without them, the
// compilation ends.
void recover_from_syntax_error(outline_item* item, const char* text) {
    if (message_hooks.recover_from_syntax_error != nullptr) {
        message_hooks.recover_from_syntax_error(item, text);
        return;
    }
    end_outline_item(item, text);
    leave_through_fatal_exit(-1);
}

// report_error on a finished text.
void report_error_text(int kind, uint32_t flags, int32_t line, const std::string& message) {
    const char* text = message.c_str();
    int number_at = message_number_index(text);
    if (!recovery_state.messages_silenced && number_at >= 0 && number_listed(text + number_at, file_error_numbers) &&
        message_hooks.note_file_error != nullptr)
        message_hooks.note_file_error();
    if (recovery_state.messages_silenced || message_stream == nullptr) {
        // Not shown, but a fatal error still ends the compilation: its caller relies
        // on not coming back.
        if (kind == ERROR_FATAL) {
            ++counters.error_count;
            leave_through_fatal_exit(-1);
        }
        return;
    }
    if (kind == ERROR_FATAL) write_pending_banner();
    if (line == 0 && message_has_id(text, "C0267E")) line = current_source_line();
    if (!(flags & REPORT_KEEP_OUTPUT)) discard_output_file();
    if (recovery_state.speculative_active) leave_through_speculative(-1);
    if (print_message(flags, line, text)) ++counters.errors_issued;
    outline_item* item = error_outline_item();
    ++counters.error_count;
    if (counters.error_count > ERROR_LIMIT || kind == ERROR_FATAL) {
        if (flags & REPORT_KEEP_OUTPUT) discard_output_file();
        end_outline_item(item, text);
        leave_through_fatal_exit(-1);
    }
    if (kind == ERROR_SYNTAX) {
        recover_from_syntax_error(item, text);
        return;
    }
    end_outline_item(item, text);
}

// report_warning on a finished text.
void report_warning_text(uint32_t flags, int32_t line, const char* text) {
    if (recovery_state.messages_silenced) return;
    if (flags & WARNING_CLEAR_SUPPRESSED) {
        recovery_state.previous_suppressed = false;
        return;
    }
    if (text == nullptr) text = "";
    if (flag_on(flag::relaxedMode) && strnlen(text, 5) == 5 && number_listed(text + 1, relaxed_noted_numbers))
        counters.relaxed_suppression_seen = true;
    if (warnings_enabled() && !skipping_directive()) {
        bool continuation = flags & WARNING_CONTINUATION;
        bool uncounted = continuation && (flags & WARNING_NOT_COUNTED);
        bool informatory = message_severity(text) == 'I';
        bool suppressed = continuation ? recovery_state.previous_suppressed : message_is_suppressed(text);
        if (suppressed) {
            recovery_state.previous_suppressed = true;
            if (!uncounted) ++(informatory ? counters.infos_suppressed : counters.warnings_suppressed);
        } else {
            recovery_state.previous_suppressed = false;
            int printed = print_message(flags, line, text);
            if (!uncounted && !message_has_id(text, "C0245I"))
                (informatory ? counters.infos_issued : counters.warnings_issued) += printed;
        }
    }
    if ((flags & WARNING_SKIP_TO_END) && message_hooks.skip_tokens_past_end != nullptr)
        message_hooks.skip_tokens_past_end();
}

// The ten arguments of a repeating reporter.
struct ten_args {
    message_arg arg[10];
    explicit ten_args(std::initializer_list<message_arg> list) {
        size_t i = 0;
        for (const message_arg& a : list)
            if (i < 10) arg[i++] = a;
    }
    ten_args substituted(uint32_t mask, const message_arg& value) const {
        ten_args copy = *this;
        for (int i = 0; i < 10; ++i)
            if (mask & (1u << i)) copy.arg[i] = value;
        return copy;
    }
    std::string format(const char* text) const { return format_message_args(text, arg, 10); }
};

} // namespace

void report_error(int kind, uint32_t flags, int32_t line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = format_text(format, args);
    va_end(args);
    report_error_text(kind, flags, line, text);
}

void report_warning(uint32_t flags, int32_t line, const char* format, ...) {
    std::string text;
    if (!(flags & WARNING_FINISHED_TEXT)) {
        va_list args;
        va_start(args, format);
        text = format_text(format, args);
        va_end(args);
        format = text.c_str();
    }
    report_warning_text(flags, line, format);
}

void report_downgradable_error(int kind, uint32_t flags, int32_t line, const char* format, ...) {
    if (kind == ERROR_AS_RELAXED_WARNING) {
        if (flag_on(flag::relaxedMode)) counters.relaxed_suppression_seen = true;
        kind = ERROR_AS_WARNING;
    }
    va_list args;
    va_start(args, format);
    std::string text = format_text(format, args);
    va_end(args);
    bool downgrade = kind == ERROR_AS_WARNING;
    if (!downgrade && user_list_downgrades(text.c_str())) {
        ++counters.errors_ignored;
        downgrade = true;
    }
    if (downgrade) {
        set_message_severity(text, 'W');
        report_warning_text(flags | PRINT_AS_WARNING | WARNING_FINISHED_TEXT, line, text.c_str());
        return;
    }
    report_error_text(kind, flags, line, text);
}

void report_error_each(int kind, uint32_t flags, int32_t line, const char* format, int32_t line_offset,
                       uint32_t substitution_mask, const message_place* places,
                       std::initializer_list<message_arg> args) {
    ten_args first(args);
    report_error_text(kind, flags, line, first.format(format));
    for (const message_place* place = places; place != nullptr; place = place->next)
        report_error_text(kind, flags, place->line + line_offset,
                          first.substituted(substitution_mask, place->value).format(format));
}

void report_warning_each(uint32_t flags, int32_t line, const char* format, int32_t line_offset,
                         uint32_t substitution_mask, const message_place* places,
                         std::initializer_list<message_arg> args) {
    ten_args first(args);
    std::string text = first.format(format);
    report_warning_text(flags | WARNING_FINISHED_TEXT, line, text.c_str());
    for (const message_place* place = places; place != nullptr; place = place->next) {
        text = first.substituted(substitution_mask, place->value).format(format);
        report_warning_text(flags | WARNING_FINISHED_TEXT, place->line + line_offset, text.c_str());
    }
}

void messages_reset() {
    counters = message_counters{};
    recovery_state = error_recovery_state{};
    reset_message_suppression();
}
