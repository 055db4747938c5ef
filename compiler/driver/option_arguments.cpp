// parse_option and the argument rules of the options: which following word an option
// takes, the message numbers of -suppress and -ignoreError, number arguments and the
// -zuseExtensibility mode.
#include "compiler/driver/option_arguments.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "compiler/basic/heap.h"
#include "compiler/driver/command_line.h"
#include "compiler/basic/command_line_state.h"
#include "compiler/driver/error_file.h"
#include "compiler/basic/file_paths.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/driver/option_flags.h"
#include "compiler/driver/option_keywords.h"
#include "compiler/driver/option_matching.h"
#include "compiler/basic/option_state.h"
#include "compiler/driver/option_table.h"
#include "compiler/driver/program_hooks.h"
#include "compiler/driver/usage.h"

namespace {

// -ignoreError's numbers are errors to downgrade rather than messages to suppress.
bool downgrade_mode = false;

// The release shown by -zrelease.
constexpr char RELEASE_NUMBER[] = "10.2";

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The arguments that an option may take from the word after it.
class next_word {
public:
    next_word(int word_count, const char* const* words, int& index)
        : words_(words), index_(index), word_(index + 1 < word_count ? words[index + 1] : nullptr) {}

    // The word after the option, or null at the end of the words.
    const char* text() const { return word_; }

    // The word exists and does not begin with '/' or '-', or is a single slash or hyphen.
    bool has_argument() const { return word_ != nullptr && (!begins_option(word_) || word_[1] == '\0'); }

    // has_argument, and the word is not an existing ASN.1 input file.
    bool has_name_argument() const { return has_argument() && !is_asn1_input_file(word_); }

    // The word exists and does not begin with '/' or '-'.
    bool is_plain_word() const { return word_ != nullptr && !begins_option(word_); }

    // Consumes the word and returns a copy of it that lives as long as the compilation.
    const char* take() {
        index_ += 1;
        return dupstr(words_[index_]);
    }

private:
    const char* const* words_;
    int& index_;
    const char* word_;
};

// Appends a copy of the word to a list of option words.
void append_word(option_word_cell*& list, const char* word) {
    option_word_cell* cell = new_record<option_word_cell>();
    cell->word = word;
    option_word_cell** link = &list;
    while (*link != nullptr)
        link = &(*link)->next;
    *link = cell;
}

// The option that -suppress and -ignoreError share: one message number must follow.
void take_message_number(next_word& next, const char* option, const char* expected) {
    if (!next.is_plain_word()) report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, msg::C1005E, option, expected);
    add_message_number(next.take());
}

// -errorfile: the file becomes the message and output stream once the command line has
// been read (error_file.h).
void take_error_file(next_word& next) {
    if (!next.has_argument()) report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, "%s", msg::L0179S);
    const char* given = next.text();
    next.take();
    const char* name = output_file_name(true, given, ide_mode() ? nullptr : "err");
    if (name == nullptr) return;
    if (options.error_file_name != nullptr && std::strcmp(options.error_file_name, name) != 0)
        report_warning(PRINT_NO_LOCATION, 0, msg::L0199W, options.error_file_name, name);
    options.error_file_name = name;
    name_error_file(name, given);
}

// -zxsd and -zexsd: an optional file name; a different earlier name is overridden.
void take_schema_name(next_word& next, const char*& slot) {
    if (!next.has_name_argument()) return;
    const char* name = next.take();
    if (slot != nullptr && std::strcmp(slot, name) != 0)
        report_warning(PRINT_NO_LOCATION, 0, msg::L1004W, slot, name);
    slot = name;
}

// -truncatePrintedStrings: a following number is the length; a word that does not begin
// with a digit is left alone, and so is a zero written other than as "0".
void take_truncate_length(next_word& next) {
    const char* word = next.text();
    if (word == nullptr || !is_digit(word[0])) return;
    int32_t length = 0;
    parse_number_argument(word, length, msg::L0751E, "-truncatePrintedStrings");
    if (length == 0 && std::strcmp(word, "0") != 0) return;
    options.truncate_length = length;
    next.take();
}

// -pedantic drops a control or code file asked for before it.
void drop_generated_files(const char* option) {
    static const struct {
        int flag_id;
        const char* name;
    } files[] = {{flag::controlfile, "controlfile"}, {flag::codefile, "codefile"}};
    for (const auto& file : files) {
        if (flag_explicit(file.flag_id) && flag_on(file.flag_id))
            report_warning(PRINT_NO_LOCATION, 0, msg::L0254W, file.name, option);
        set_flag(file.flag_id, false);
    }
}

void clear_explicit(int id) {
    options.groups[id / 32].explicit_bits &= ~(1u << (id % 32));
}

// Carries out the handling code of the option row; `word` is the option word.
void handle_option(const option_row& row, const char* word, next_word& next) {
    namespace oc = option_code;
    switch (row.handling_code) {
    case oc::commandfile:
        if (in_command_file) report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, "%s", msg::C0442S);
        if (next.has_argument()) {
            command_file_name = next.take();
            read_command_file(command_file_name);
        }
        break;
    case oc::compat:
        if (!next.is_plain_word())
            report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, msg::C1005E, "-compat",
                         "<VersionNumber or Option>");
        append_word(compat_words, next.take());
        break;
    case oc::allow:
        if (!next.is_plain_word())
            report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, msg::C1005E, "-allow", "<BadCase>");
        append_word(allow_words, next.take());
        break;
    case oc::errorfile:
        take_error_file(next);
        break;
    case oc::zfullnames:
        set_compat_flag(compat::nosharedtypes);
        break;
    case oc::gdmoin:
        if (next.has_argument()) options.gdmo_input_name = next.take();
        break;
    case oc::gdmoout:
        if (next.has_argument()) options.gdmo_output_name = next.take();
        break;
    case oc::ignoreError:
        downgrade_mode = true;
        take_message_number(next, "-ignoreError", "<errorNumber>");
        break;
    case oc::suppress:
        take_message_number(next, "-suppress", "<messageNumber>");
        break;
    case oc::noinformatorymessages:
        build_relaxed_list();
        break;
    case oc::nowarningmessages:
        set_flag(flag::noinformatorymessages, true);
        build_relaxed_list();
        break;
    case oc::warningmessages:
        set_flag(flag::noinformatorymessages, false);
        break;
    case oc::relaxedMode:
        set_flag(flag::nowarningmessages, true);
        set_flag(flag::noinformatorymessages, true);
        clear_explicit(flag::nowarningmessages);
        clear_explicit(flag::noinformatorymessages);
        build_relaxed_list();
        break;
    case oc::norelaxedMode:
        set_flag(flag::nowarningmessages, false);
        set_flag(flag::noinformatorymessages, false);
        break;
    case oc::znorelaxedMode:
        set_flag(flag::relaxedMode, false);
        set_flag(flag::nowarningmessages, false);
        set_flag(flag::noinformatorymessages, false);
        break;
    case oc::output:
        if (next.has_name_argument()) {
            options.output_value = next.take();
            if (!flag_explicit(flag::syntaxonly)) set_output_directory();
        }
        break;
    case oc::pedantic:
        drop_generated_files(row.name);
        break;
    case oc::zrelease:
        report_warning(PRINT_NO_LOCATION, 0, msg::C0483I, RELEASE_NUMBER);
        break;
    case oc::relaySafe:
        if (flag_on(flag::microedition)) {
            report_warning(PRINT_NO_LOCATION, 0, msg::L0254W, "microedition", "relaySafe");
            set_flag(flag::microedition, false);
        }
        break;
    case oc::messageFormat:
        if (next.text() == nullptr || next.text()[0] == '/')
            report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, "%s", msg::C0712E);
        options.message_format = parse_message_format(next.take());
        break;
    case oc::zxsd:
        take_schema_name(next, options.xsd_file_name);
        break;
    case oc::zexsd:
        take_schema_name(next, options.exer_xsd_file_name);
        break;
    case oc::zuseExtensibility:
        set_extensibility_mode(next.has_argument() ? next.take() : nullptr);
        break;
    case oc::truncatePrintedStrings:
        take_truncate_length(next);
        break;
    case oc::zfilelist:
        // The list of produced files goes to the named file; without a name nothing is
        // listed (the flag alone keeps the list in memory only).
        if (next.has_name_argument()) options.file_list_name = next.take();
        break;
    case oc::zoutlinePrefix:
        options.internal |= internal_flag::outline_requested;
        if (next.has_argument()) options.outline_prefix = next.take();
        break;
    case oc::zoer:
        set_flag(flag::oer, true);
        set_flag(flag::coer, true);
        break;
    case oc::znoDefaultOER:
        options.internal |= internal_flag::no_default_oer;
        break;
    case oc::zjson:
        set_flag(flag::json, true);
        break;
    case oc::unsupported:
    case oc::unsupported_other:
        report_warning(PRINT_NO_LOCATION, 0, msg::L0862I, word);
        break;
    default:
        // Plain flags, and the codes of rows that only other programs accept: nothing
        // beyond the flag.
        break;
    }
}

} // namespace

bool parse_option(int word_count, const char* const* words, int& index, int length) {
    const char* word = words[index];
    const char* name = word + 1;
    int selected = -1;
    for (int i = 0; i < this_program->row_count && selected < 0; ++i) {
        int row = i;
        if (match_option(name, length, row)) selected = row;
    }
    if (selected < 0) {
        if (length == 4 && keyword_compare(name, "help", 4) == 0) print_usage(true);
        return false;
    }
    const option_row& row = this_program->rows[selected];
    next_word next(word_count, words, index);
    set_option_flag(row, 1);
    downgrade_mode = false;
    if (program_hooks != nullptr && program_hooks->handle_option != nullptr &&
        program_hooks->handle_option(row, word, word_count, words, index))
        return true;
    handle_option(row, word, next);
    return true;
}

void set_message_downgrade_mode(bool on) {
    downgrade_mode = on;
}

void add_message_number(const char* text) {
    auto invalid = [text]() { report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, msg::L0251S, text); };
    size_t length = std::strlen(text);
    char number[5] = {};
    if (is_digit(text[0])) {
        int32_t value = 0;
        std::from_chars_result read = std::from_chars(text, text + length, value);
        if (read.ec != std::errc() || read.ptr != text + length || value > 9999) invalid();
        std::snprintf(number, sizeof number, "%04d", int(value));
    } else {
        bool well_formed = length == 6 && (text[0] == 'C' || text[0] == 'A' || text[0] == 'L') &&
                           is_digit(text[1]) && is_digit(text[2]) && is_digit(text[3]) && is_digit(text[4]);
        char severity = well_formed ? text[5] : '\0';
        bool severity_allowed = downgrade_mode
                                    ? severity == 'I' || severity == 'W' || severity == 'E' || severity == 'S'
                                    : severity == 'I' || severity == 'W';
        if (!severity_allowed) invalid();
        std::memcpy(number, text + 1, 4);
    }
    if (downgrade_mode && !is_downgradable_error(number)) invalid();
    add_user_message_cell(number, downgrade_mode);
}

bool parse_number_argument(const char* text, int32_t& value, const char* message, const char* argument) {
    size_t length = std::strlen(text);
    std::from_chars_result read = std::from_chars(text, text + length, value);
    if (length == 0 || !is_digit(text[0]) || read.ec != std::errc() || read.ptr != text + length)
        report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, message, argument != nullptr ? argument : text);
    return true;
}

bool is_asn1_input_file(const char* word) {
    size_t length = 0;
    const char* extension = extension_of(word, &length);
    if (extension == nullptr || length != 3 ||
        (std::strcmp(extension, "asn") != 0 && std::strcmp(extension, "ASN") != 0))
        return false;
    FILE* file = std::fopen(word, "r");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

void set_extensibility_mode(const char* word) {
    int mode;
    if (word == nullptr) {
        report_warning(PRINT_NO_LOCATION, 0, "%s", msg::L1272W);
        mode = EXTENSIBILITY_WILDCARD;
    } else if (keyword_compare(word, "wildcard", 8) == 0) {
        mode = EXTENSIBILITY_WILDCARD;
    } else if (keyword_compare(word, "vyr", 3) == 0) {
        mode = EXTENSIBILITY_VYR;
    } else {
        report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, msg::L0236S, word);
        return;
    }
    static const char wildcard_text[] = "-useExtensibility wildcard";
    static const char vyr_text[] = "-useExtensibility vyr";
    if (options.extensibility_mode != EXTENSIBILITY_NOT_SET && options.extensibility_mode != mode) {
        bool to_vyr = mode == EXTENSIBILITY_VYR;
        report_warning(PRINT_NO_LOCATION, 0, msg::L0254W, to_vyr ? wildcard_text : vyr_text,
                       to_vyr ? vyr_text : wildcard_text);
    }
    options.extensibility_mode = mode;
}
