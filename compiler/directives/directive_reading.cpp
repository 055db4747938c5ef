// The helpers that the readers of global, scoped, module and local directives share.
#include "compiler/directives/directive_reading.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "compiler/ast/name_table.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_queries.h"
#include "compiler/basic/option_state.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/directives/directive_keywords.h"
#include "compiler/directives/directive_records.h"
#include "compiler/directives/directive_state.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"

namespace {

// Whether a character is an ASCII letter or digit.
bool letter_or_digit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The message number of a message identifier written as a name: "C" or "A", four
// digits, "I" or "W". False for any other text.
bool message_identifier_digits(const char* text, char digits[5]) {
    if (std::strlen(text) != 6) return false;
    if (text[0] != 'C' && text[0] != 'A') return false;
    for (int i = 1; i <= 4; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    if (text[5] != 'I' && text[5] != 'W') return false;
    std::memcpy(digits, text + 1, 4);
    digits[4] = '\0';
    return true;
}

} // namespace

bool at_entry_end() {
    int32_t code = current_token.code;
    return code == TK_BAR || code == TK_DIRECTIVE_END || code == TK_EOF;
}

void skip_to_entry_end() {
    while (!at_entry_end())
        next_token();
}

const char* found_token_text() {
    const token_state& t = current_token;
    if (t.atom != nullptr && t.code != TK_DIRECTIVE_PARAMETER) return t.atom->text;
    if (t.code == TK_NUMBER) return num_to_text(&t.number);
    return token_name(t.code);
}

bool at_name() {
    return current_token.code == TK_TYPEREFERENCE || current_token.code == TK_VALUEREFERENCE;
}

void report_expecting(const char* what) {
    report_error(ERROR_PLAIN, 0, current_token.line, msg::A0120E, what, found_token_text());
    skip_to_entry_end();
}

bool read_number(int64_t* value, const char* what) {
    if (current_token.code != TK_NUMBER) {
        report_expecting(what);
        return false;
    }
    const num_value& n = current_token.number;
    uint64_t magnitude = uint64_t(n.limbs[3]) << 48 | uint64_t(n.limbs[2]) << 32 | uint64_t(n.limbs[1]) << 16 |
                         uint64_t(n.limbs[0]);
    *value = n.overflow || magnitude > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(magnitude);
    next_token();
    return true;
}

bool read_codeseg_segment(int32_t line, int32_t* segment) {
    int32_t bound = directive_state.codeseg_given ? current_target->codeseg_value : CODESEG_LIMIT;
    int64_t number = 0;
    if (!read_number(&number, "NUMBER")) return false;
    if (number < 1 || number > bound) {
        report_error(ERROR_PLAIN, 0, line, msg::C0320E, int(bound));
        return false;
    }
    *segment = int32_t(number);
    return true;
}

const char* parse_string() {
    if (current_token.code != TK_CSTRING) {
        report_expecting(token_name(TK_CSTRING));
        return nullptr;
    }
    int allocated = 0;
    char* joined = join_string_pieces(current_token.cstring, &allocated);
    char* text = dupstr(joined);
    if (allocated) freemem(joined);
    next_token();
    return text;
}

char* c_identifier_copy(const char* text) {
    char* copy = dupstr(text != nullptr ? text : "");
    for (char* p = copy; *p != '\0'; ++p)
        if (!letter_or_digit(*p)) *p = '_';
    return copy;
}

const char* parse_name_or_string(const char* what) {
    if (at_name()) {
        const char* name = c_identifier_copy(current_token.atom->text);
        next_token();
        return name;
    }
    if (current_token.code == TK_CSTRING) {
        int32_t line = current_token.line;
        const char* text = parse_string();
        if (text != nullptr && text[0] == '\0') {
            report_warning(0, line, msg::C0513W, what);
            return nullptr;
        }
        return text;
    }
    report_expecting(what);
    return nullptr;
}

bool skip_unsupported_directive(uint32_t mode) {
    int reason = 0;
    if (!current_directive_unsupported(&reason)) return false;
    if (flag_on(flag::zemulatecompiler) || unsupported_directives_reported) {
        const char* name = found_token_text();
        int32_t line = current_token.line;
        const directive_row* row = find_directive_row(current_token.atom);
        if (helper_names_in_force()) {
            report_unsupported_directive(name, reason, line);
        } else if (row != nullptr && (row->modes & mode) != 0) {
            bool refused = flag_explicit(flag::helperNames);
            const char* format = refused ? (ide_mode() ? msg::C1145W_gui : msg::C1145W)
                                         : (ide_mode() ? msg::C1144W_gui : msg::C1144W);
            report_warning(0, line, format, name);
        } else {
            report_warning(0, line, msg::C0541W, name);
        }
    }
    skip_to_entry_end();
    return true;
}

void report_unsupported_directive(const char* name, int reason, int32_t line) {
    switch (reason) {
    case DIRECTIVE_REASON_NOT_HELPER:
        report_warning(0, line, msg::C1146W, name);
        break;
    case DIRECTIVE_REASON_LEAN:
    case DIRECTIVE_REASON_CODEFILE:
        report_warning(0, line, ide_mode() ? msg::C1152W_gui : msg::C1152W, name,
                       reason == DIRECTIVE_REASON_LEAN ? "lean" : "toed");
        break;
    case 8: {
        char text[160];
        std::snprintf(text, sizeof text, "VYR.POINTER for %s types", name);
        report_warning(0, line, msg::C1146W, text);
        break;
    }
    default:
        report_warning(0, line, msg::C0541W, name);
        break;
    }
}

void parse_suppress_list(message_number_cell** list) {
    for (;;) {
        int32_t line = current_token.line;
        if (at_name()) {
            char digits[5];
            if (message_identifier_digits(current_token.atom->text, digits))
                suppression_list_add_unique(list, digits);
            else
                report_error(ERROR_PLAIN, 0, line, msg::C0313E, current_token.atom->text);
            next_token();
        } else if (current_token.code == TK_NUMBER) {
            std::string text = num_to_text(&current_token.number);
            int64_t number = 0;
            read_number(&number, "NUMBER");
            // A number beyond four digits has no message to suppress.
            if (number > 9999) {
                report_error(ERROR_PLAIN, 0, line, msg::C0313E, text.c_str());
            } else {
                char digits[16];
                std::snprintf(digits, sizeof digits, "%04d", int(number));
                suppression_list_add_unique(list, digits);
            }
        } else {
            report_expecting("compiler message identifier");
            return;
        }
        if (current_token.code != TK_COMMA) return;
        next_token();
    }
}

directive_record* new_path_record(name_atom* name) {
    directive_record* record = new_directive();
    set_directive(record, DIRECTIVE_VENDOR, name, path_copy(current_path), nullptr);
    return record;
}

void file_local_record(directive_record* record) {
    record->state = DIRECTIVE_APPLIED;
    record->local = 1;
    if (current_path != nullptr && current_path->module != nullptr) {
        file_directive(record);
    } else {
        path_free(record->target);
        freemem(record);
    }
}

bool packed_encoding_rules_given() {
    return (flag_explicit(flag::per) && flag_on(flag::per)) || (flag_explicit(flag::uper) && flag_on(flag::uper));
}

bool later_syntax_option_given() {
    return flag_explicit(flag::syntax2008) && flag_on(flag::syntax2008);
}

bool space_optimized_coder_given() {
    return option_turned_off_explicitly(flag::toed);
}

bool partial_decoding_enabled() {
    // -enablePartialDecode and -partialDecodeOnly set no flag of this compiler: partial
    // decoding is never in force.
    return false;
}

bool option_turned_off_explicitly(int flag_id) {
    return flag_explicit(flag_id) && !flag_on(flag_id);
}
