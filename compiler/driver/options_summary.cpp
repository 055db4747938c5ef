// The options summary at the head of generated files, and the reserved-words list that it
// prints.
#include <cstring>
#include <string>
#include <vector>

#include "compiler/basic/heap.h"
#include "compiler/basic/command_line_state.h"
#include "compiler/basic/files.h"
#include "compiler/basic/message_print.h"
#include "compiler/basic/message_suppression.h"
#include "compiler/driver/option_flags.h"
#include "compiler/driver/option_keywords.h"
#include "compiler/basic/option_state.h"
#include "compiler/driver/option_table.h"
#include "compiler/driver/program_hooks.h"
#include "compiler/driver/usage.h"

namespace {
constexpr int SUMMARY_WIDTH = 80;

// Places the items of the summary on lines of fewer than 80 columns.
class summary_writer {
public:
    summary_writer(FILE* stream, bool listing_style, bool comment_style)
        : stream_(stream), tab_form_(listing_style && !comment_style) {}

    // An option, "-name" or "-name value".
    void option(const char* name, const char* value) {
        if (value != nullptr && value[0] == '\0') value = nullptr;
        size_t grow = value ? std::strlen(value) + 2 + std::strlen(name) : std::strlen(name) + 2;
        if (fits(grow)) {
            value ? file_printf(stream_, " -%s %s", name, value) : file_printf(stream_, " -%s", name);
        } else {
            const char* lead = tab_form_ ? "\n\t-" : "\n * -";
            value ? file_printf(stream_, "%s%s %s", lead, name, value)
                  : file_printf(stream_, "%s%s", lead, name);
            column_ = value ? std::strlen(value) + 2 + (tab_form_ ? 10 : 4) : std::strlen(name) + 2;
        }
        listed_ = true;
    }

    // An input file name.
    void file(const char* name) {
        size_t grow = std::strlen(name) + 2;
        if (fits(grow)) {
            file_printf(stream_, " %s", name);
        } else {
            file_printf(stream_, tab_form_ ? "\n\t%s" : "\n * %s", name);
            column_ = grow;
        }
        listed_ = true;
    }

    bool listed() const { return listed_; }

private:
    // Adds the item's width to the column; true when the item stays on the current line.
    bool fits(size_t grow) {
        column_ += grow;
        return column_ < SUMMARY_WIDTH;
    }

    FILE* stream_;
    bool tab_form_;
    size_t column_ = SUMMARY_WIDTH; // the first item starts a new line
    bool listed_ = false;
};

// The words of the reserved-words list, newest first, separated by blanks.
std::string reserved_words_text() {
    std::string text;
    for (const reserved_word_cell* cell = options.reserved_words; cell != nullptr; cell = cell->next) {
        if (!text.empty()) text += ' ';
        text += cell->word;
    }
    return text;
}

// The value that the summary shows after an option of this program, or null.
// The file-name options of the other programs (control, code, header, listing and .gen
// files, -prefix) have no row in this program's table.
const char* option_value(const option_row& row, const options_summary_sources& sources,
                         std::string& scratch) {
    if (program_hooks != nullptr && program_hooks->summary_value != nullptr) {
        if (const char* value = program_hooks->summary_value(row, scratch)) return value;
    }
    switch (row.handling_code) {
    case option_code::errorfile:
        return options.error_file_name;
    case option_code::output:
        return options.output_value;
    case option_code::messageFormat:
        return message_format_name(options.message_format);
    case option_code::ignoreError:
        return sources.ignored_errors;
    case option_code::suppress:
        return sources.suppressed;
    case option_code::zuseExtensibility:
        return options.extensibility_mode == EXTENSIBILITY_VYR        ? "vyr"
               : options.extensibility_mode == EXTENSIBILITY_WILDCARD ? "wildcard"
                                                                      : nullptr;
    case option_code::reservedWords:
        scratch = reserved_words_text();
        return scratch.c_str();
    default:
        return nullptr;
    }
}

// The numbers of the user's message list in the order they were given, separated by
// blanks: the errors to downgrade (-ignoreError) or the messages to suppress (-suppress).
std::string user_message_numbers(bool downgraded) {
    std::vector<std::string> numbers;
    for (const message_number_cell* cell = user_message_list(); cell != nullptr; cell = cell->next) {
        if ((cell->mark == MESSAGE_MARK_DOWNGRADE) != downgraded) continue;
        std::string number(cell->number, 4);
        if (downgraded && number[0] >= '0' + 'A' && number[0] <= '9' + 'A') number[0] = char(number[0] - 'A');
        numbers.push_back(number);
    }
    std::string text;
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) {
        if (!text.empty()) text += ' ';
        text += *it;
    }
    return text;
}

bool hidden_option(const char* name) {
    return name[0] == 'z' || std::strncmp(name, "noz", 3) == 0;
}

// Whether an earlier row of this program has the same flag id and handling code.
bool repeats_earlier_row(int index) {
    const option_row& row = this_program->rows[index];
    for (int i = 0; i < index; ++i) {
        const option_row& earlier = this_program->rows[i];
        if (row_for_this_program(earlier) && earlier.flag_id == row.flag_id &&
            earlier.handling_code == row.handling_code)
            return true;
    }
    return false;
}

// Whether the row was given explicitly and is in effect in its own direction.
bool given_and_in_effect(const option_row& row) {
    uint32_t* value_word;
    uint32_t* explicit_word;
    uint32_t mask;
    int direction = get_flag(row, value_word, explicit_word, mask);
    if (direction == 0 || (*explicit_word & mask) == 0) return false;
    bool on = (*value_word & mask) != 0;
    return direction > 0 ? on : !on;
}
} // namespace

void print_options_summary(FILE* stream, bool listing_style, bool comment_style,
                           const options_summary_sources& sources) {
    file_printf(stream, comment_style ? "/* ASN.1 compiler options and file names specified:"
                                      : "\tOptions and file names specified:");
    summary_writer out(stream, listing_style, comment_style);
    for (int i = 0; i < this_program->row_count; ++i) {
        const option_row& row = this_program->rows[i];
        if (!row_for_this_program(row) || hidden_option(row.name) || repeats_earlier_row(i)) continue;
        std::string scratch;
        if (!given_and_in_effect(row)) {
            // A row without a flag is listed when the program shows a value for it.
            const char* value = row.flag_id == OPTION_NO_FLAG && program_hooks != nullptr &&
                                        program_hooks->summary_value != nullptr
                                    ? program_hooks->summary_value(row, scratch)
                                    : nullptr;
            if (value != nullptr) out.option(row.name, value);
            continue;
        }
        out.option(row.name, option_value(row, sources, scratch));
    }
    for (int i = 0; i < sources.compat_count; ++i)
        out.option("compat", sources.compat_words[i]);
    for (const keyword_row& allow : allow_keyword_table)
        if (std::strlen(allow.keyword) >= 2 && ((options.allow_bits >> allow.value) & 1u) != 0)
            out.option("allow", allow.keyword);
    for (int i = 0; i < sources.input_count; ++i)
        out.file(sources.input_names[i]);
    if (!out.listed())
        file_printf(stream, comment_style ? " None */\n\n" : "\tNone \n");
    else
        file_printf(stream, comment_style ? "\n */\n\n" : "\n");
}

void print_options_used(FILE* stream, bool listing_style, bool comment_style) {
    std::vector<const char*> inputs;
    for (const input_file_record* input = asn1_inputs; input != nullptr; input = input->next)
        inputs.push_back(input->name);
    std::vector<const char*> compat;
    for (const option_word_cell* cell = compat_words; cell != nullptr; cell = cell->next)
        compat.push_back(cell->word);
    std::string ignored = user_message_numbers(true);
    std::string suppressed = user_message_numbers(false);
    options_summary_sources sources{inputs.data(),
                                    int(inputs.size()),
                                    compat.data(),
                                    int(compat.size()),
                                    ignored.empty() ? nullptr : ignored.c_str(),
                                    suppressed.empty() ? nullptr : suppressed.c_str()};
    print_options_summary(stream, listing_style, comment_style, sources);
}

void add_reserved_word_list(const char* text) {
    static const char separators[] = " \t\r\n,;";
    const char* at = text;
    while (*at != '\0') {
        at += std::strspn(at, separators);
        size_t length = std::strcspn(at, separators);
        if (length == 0) break;
        char* word = static_cast<char*>(getmem(uint32_t(length + 1)));
        std::memcpy(word, at, length);
        reserved_word_cell* cell = new_record<reserved_word_cell>();
        cell->word = word;
        cell->next = options.reserved_words;
        options.reserved_words = cell;
        at += length;
    }
}
