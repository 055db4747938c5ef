// Processing of the command line: defaults, the relaxed pre-scan, the main pass over the
// words, the echo of -commandLine, the lists of input files, the option combinations
// and the names of the generated files.
#include "compiler/driver/command_line.h"

#include <cstring>

#include "compiler/basic/heap.h"
#include "compiler/basic/command_line_state.h"
#include "compiler/driver/error_file.h"
#include "compiler/basic/file_paths.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/driver/option_arguments.h"
#include "compiler/driver/option_flags.h"
#include "compiler/driver/option_keywords.h"
#include "compiler/driver/option_matching.h"
#include "compiler/basic/option_state.h"
#include "compiler/driver/option_table.h"
#include "compiler/driver/program_hooks.h"
#include "compiler/basic/recovery.h"
#include "compiler/driver/usage.h"

namespace {

// The longest message line that the echo of the command line builds.
constexpr size_t ECHO_LINE_LIMIT = 1024;

constexpr int NO_RULE_FLAG = -1;

// Suffixes of encoded-data and XSL/DTD files (compared ignoring case; the word must be
// longer than the suffix). Data files put on the flag of their encoding rule.
struct input_suffix {
    const char* suffix;
    int32_t kind; // data_file_kind
    int flag_id;  // or NO_RULE_FLAG
};
// clang-format off
const input_suffix input_suffixes[] = {
    /*  0 */ {".ber",  DATA_FILE_BER,  flag::ber},
    /*  1 */ {".per",  DATA_FILE_PER,  flag::per},
    /*  2 */ {".der",  DATA_FILE_DER,  flag::der},
    /*  3 */ {".uper", DATA_FILE_UPER, flag::uper},
    /*  4 */ {".cer",  DATA_FILE_CER,  flag::cer},
    /*  5 */ {".xer",  DATA_FILE_XER,  flag::xer},
    /*  6 */ {".cxer", DATA_FILE_CXER, flag::cxer},
    /*  7 */ {".exer", DATA_FILE_EXER, flag::exer},
    /*  8 */ {".xml",  DATA_FILE_EXER, flag::exer},
    /*  9 */ {".oer",  DATA_FILE_OER,  flag::oer},
    /* 10 */ {".coer", DATA_FILE_COER, flag::coer},
    /* 11 */ {".json", DATA_FILE_JSON, flag::json},
    /* 12 */ {".csv",  DATA_FILE_CSV,  flag::csv},
    /* 13 */ {".xsl",  SCHEMA_FILE_XSL, NO_RULE_FLAG},
    /* 14 */ {".dtd",  SCHEMA_FILE_DTD, NO_RULE_FLAG},
    /* 15 */ {".pdtd", SCHEMA_FILE_PUBLIC_DTD, NO_RULE_FLAG},
};
// clang-format on

// The encoding rules that a user may choose explicitly.
const int encoding_rule_flags[] = {flag::ber, flag::per,  flag::uper, flag::der,  flag::xer,  flag::cxer,
                                   flag::cer, flag::exer, flag::oer,  flag::coer, flag::json, flag::csv};

// Whether a word of more than three characters selects -norelaxedMode, -znorelaxedMode or
// -commandfile: the options that the relaxed pre-scan applies.
bool prescan_option(const char* word) {
    size_t length = std::strlen(word);
    return length > 3 && begins_option(word) &&
           option_has_code(word + 1, int(length - 1), option_code::norelaxedMode, option_code::znorelaxedMode,
                           option_code::commandfile);
}

template <typename Record>
void append_record(Record*& list, Record* record) {
    Record** link = &list;
    while (*link != nullptr)
        link = &(*link)->next;
    *link = record;
}

void clear_compat_flag(int value) {
    uint32_t mask = ~(1u << (value % 32));
    options.compat_requested[value / 32] &= mask;
    options.compat_effective[value / 32] &= mask;
}

// Sets the relaxed pre-scan mark for the lifetime of the guard.
class prescan_guard {
public:
    prescan_guard() { options.internal |= internal_flag::relaxed_prescan; }
    ~prescan_guard() { options.internal &= ~internal_flag::relaxed_prescan; }
    prescan_guard(const prescan_guard&) = delete;
    prescan_guard& operator=(const prescan_guard&) = delete;
};

// Stops watching the command words for the error file when the command line is done.
class watched_words_guard {
public:
    watched_words_guard(int word_count, const char* const* words) { watch_command_words(word_count, words); }
    ~watched_words_guard() { watch_command_words(0, nullptr); }
    watched_words_guard(const watched_words_guard&) = delete;
    watched_words_guard& operator=(const watched_words_guard&) = delete;
};

// The relaxed pre-scan: -norelaxedMode, -znorelaxedMode and -commandfile take effect
// before every other option.
void relaxed_prescan(int word_count, const char* const* words) {
    prescan_guard guard;
    for (int i = 1; i < word_count; ++i) {
        const char* word = words[i];
        if (word != nullptr && prescan_option(word))
            parse_option(word_count, words, i, int(std::strlen(word)) - 1);
    }
}

// The main pass: options in order, every other word an input file. Options whose name
// begins with z are hidden: they and their arguments are marked.
void main_pass(int word_count, const char* const* words) {
    for (int i = 1; i < word_count; ++i) {
        const char* word = words[i];
        if (word == nullptr) continue;
        if (!begins_option(word)) {
            add_input_word(word);
            continue;
        }
        int first = i;
        if (!parse_option(word_count, words, i, int(std::strlen(word)) - 1))
            report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, msg::L0236S, word);
        if (word[1] == 'z' || word[1] == 'Z')
            for (int k = first; k <= i && k < int(hidden_marks.size()); ++k)
                hidden_marks[size_t(k)] = true;
    }
}

// Issues the echo of the command line (-commandLine leaves out the hidden options).
void echo_command_line(int word_count, const char* const* words) {
    bool with_hidden = flag_on(flag::zcommandLine);
    std::string buffer;
    bool echoed = false;
    for (int i = 1; i < word_count; ++i) {
        if (words[i] == nullptr || (!with_hidden && hidden_marks[size_t(i)])) continue;
        echo_command_word(buffer, words[i]);
        echoed = true;
    }
    if (!echoed) echo_command_word(buffer, "'none'");
    report_warning(PRINT_NO_LOCATION, 0, msg::L1244I, buffer.c_str());
}

// The base name of generated files: the last input's last path component up to its
// first '.', or "_" when that is empty.
void derive_output_prefix() {
    const input_file_record* last = asn1_inputs;
    while (last->next != nullptr)
        last = last->next;
    char* prefix = strip_extension(last->name, nullptr);
    output_prefix = prefix != nullptr && *prefix != '\0' ? prefix : "_";
}

void fix_output_names() {
    bool generation_lists = flag_on(flag::gendirectives) || flag_on(flag::keepnames);
    control_file_name = output_file_name(flag_on(flag::controlfile), nullptr, "c");
    code_file_name = output_file_name(flag_on(flag::codefile), nullptr, "c");
    header_file_name = output_file_name(flag_on(flag::headerfile), nullptr, "h");
    reader_header_name = output_file_name(flag_on(flag::codefile), nullptr, "._BinaryReader.h");
    listing_file_name =
        output_file_name(flag_on(flag::listingfile) || flag_on(flag::modlistingfile), nullptr, "lst");
    xsd_output_name = output_file_name(flag_on(flag::zxsd), options.xsd_file_name, "xsd");
    exer_xsd_output_name = output_file_name(flag_on(flag::zexsd), options.exer_xsd_file_name, "exsd");
    removal_file_name = output_file_name(generation_lists, nullptr, "rmv");
    gen_file_name = output_file_name(generation_lists, nullptr, "gen");
    split_file_name = output_file_name(flag_on(flag::splitForSharing), nullptr, "spl");
}

void read_command_line(int word_count, const char* const* words) {
    if (program_hooks != nullptr && program_hooks->set_option_defaults != nullptr)
        program_hooks->set_option_defaults();
    else
        apply_option_defaults();
    hidden_marks.assign(size_t(word_count), false);
    if (flag_on(flag::relaxedMode)) relaxed_prescan(word_count, words);
    main_pass(word_count, words);
    // Every input is known now: the error file can be checked and opened.
    settle_error_file();

    if (flag_on(flag::commandLine) || flag_on(flag::zcommandLine)) echo_command_line(word_count, words);
    for (int k = 0; k <= flag::syntax_companion_last - flag::syntax_companion_first; ++k) {
        int companion = flag::syntax_companion_first + k;
        if (flag_explicit(companion) && !flag_on(companion)) set_flag(flag::syntax_mark_first + k, false);
    }
    if (program_hooks != nullptr && program_hooks->finish_command_line != nullptr) {
        program_hooks->finish_command_line(word_count);
        return;
    }
    finish_option_lists();
    if (asn1_inputs == nullptr) {
        if (word_count <= 1) print_usage(false);
        report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, "%s", msg::C1096E);
    }
    if (output_prefix == nullptr) derive_output_prefix();
    fix_output_names();
    bool no_output = !flag_on(flag::controlfile) && !flag_on(flag::headerfile) && !flag_on(flag::codefile);
    if (no_output || flag_on(flag::pedantic)) set_flag(flag::syntaxonly, true);
    select_default_encoding_rules();
    check_option_combinations();
}

// Reports that `option` is ignored without `needed` and clears its flag.
void ignore_without(int flag_id, const char* option, const char* needed) {
    report_warning(PRINT_NO_LOCATION, 0, msg::L0974W, option, needed);
    set_flag(flag_id, false);
}

// Reports that `option` gives way to `winner` and clears its flag.
void override_option(int flag_id, const char* option, const char* winner) {
    report_warning(PRINT_NO_LOCATION, 0, msg::L0254W, option, winner);
    set_flag(flag_id, false);
}

} // namespace

void process_command_line(int word_count, const char* const* words) {
    if (words == nullptr || word_count < 1) word_count = 0;
    watched_words_guard watching(word_count, words);
    try {
        read_command_line(word_count, words);
    } catch (const fatal_exit_jump&) {
        // The messages held for an error file go to it (or, when it is refused, to the
        // standard output) before the compilation ends.
        settle_error_file();
        throw;
    }
}

void command_line_reset() {
    asn1_inputs = nullptr;
    asn1_input_count = 0;
    data_inputs = nullptr;
    schema_inputs = nullptr;
    compat_words = nullptr;
    allow_words = nullptr;
    compat_release = 0;
    in_command_file = false;
    command_file_name = nullptr;
    output_prefix = nullptr;
    hidden_marks.clear();
    for (const char** name :
         {&control_file_name, &code_file_name, &header_file_name, &reader_header_name, &listing_file_name,
          &xsd_output_name, &exer_xsd_output_name, &removal_file_name, &gen_file_name, &split_file_name})
        *name = nullptr;
    set_message_downgrade_mode(false);
    error_file_reset();
}

void add_input_word(const char* word) {
    size_t length = std::strlen(word);
    for (const input_suffix& entry : input_suffixes) {
        size_t suffix_length = std::strlen(entry.suffix);
        if (length <= suffix_length ||
            keyword_compare(word + length - suffix_length, entry.suffix, int(suffix_length)) != 0)
            continue;
        if (entry.kind > 0) {
            data_file_record* record = new_record<data_file_record>();
            record->name = dupstr(word);
            record->kind = entry.kind;
            append_record(data_inputs, record);
            set_flag(entry.flag_id, true);
            return;
        }
        bool xsl_group = entry.kind == SCHEMA_FILE_XSL;
        for (const data_file_record* known = schema_inputs; known != nullptr; known = known->next) {
            if ((known->kind == SCHEMA_FILE_XSL) != xsl_group) continue;
            report_warning(PRINT_NO_LOCATION, 0, msg::L1129W, word, xsl_group ? "XSL stylesheet" : "DTD");
            return;
        }
        data_file_record* record = new_record<data_file_record>();
        record->name = dupstr(word);
        record->kind = entry.kind;
        append_record(schema_inputs, record);
        return;
    }
    input_file_record* input = new_record<input_file_record>();
    input->name = dupstr(word);
    append_record(asn1_inputs, input);
}

void echo_command_word(std::string& buffer, const char* word) {
    static const size_t message_length = std::strlen(msg::L1244I);
    size_t word_length = std::strlen(word);
    if (!buffer.empty() && buffer.size() + 2 + message_length + word_length > ECHO_LINE_LIMIT) {
        report_warning(PRINT_NO_LOCATION, 0, msg::L1244I, buffer.c_str());
        buffer.clear();
    }
    buffer += ' ';
    buffer += word;
}

void apply_option_defaults() {
    set_default_option_flags();
    for (int value : {compat::nosharedtypes, compat::noparamtypesharing, compat::v5_1parameterizedtypes,
                      compat::v5_2sharing})
        set_compat_flag(value);
    options.set_of_nesting_limit = 64;
    options.string_nesting_limit = 10;
    options.truncate_length = DEFAULT_TRUNCATE_LENGTH;
    options.qualified_names_depth = -1;
    build_relaxed_list();
    asn1_inputs = nullptr;
    asn1_input_count = 0;
    data_inputs = nullptr;
    schema_inputs = nullptr;
}

void finish_option_lists() {
    resolve_compat_words();
    // Without constant declarations there are no values to leave out. The -zcompat words
    // are resolved only here, so the relation is settled here too.
    if (compat_flag_on(compat::novalues) && compat_flag_on(compat::noconstdeclarations))
        clear_compat_flag(compat::novalues);
    resolve_allow_words();
    if (!flag_on(flag::helperNames)) {
        if (flag_on(flag::helperDefineNames))
            ignore_without(flag::helperDefineNames, "-helperDefineNames", "-helperNames");
        if (flag_on(flag::helperEnumNames))
            ignore_without(flag::helperEnumNames, "-helperEnumNames", "-helperNames");
    }
    asn1_input_count = 0;
    for (const input_file_record* input = asn1_inputs; input != nullptr; input = input->next)
        ++asn1_input_count;
}

void check_option_combinations() {
    if (flag_on(flag::zuseCheckPoints) && !flag_on(flag::ztest))
        report_warning(PRINT_NO_LOCATION, 0, "%s", msg::L1156W);
    if (flag_on(flag::lean) && flag_on(flag::test) && !flag_on(flag::ztest)) set_flag(flag::debug, true);
    if (flag_on(flag::nopdusforopentypes)) {
        if (flag_on(flag::constraints) && !flag_on(flag::noconstraints_internal))
            ignore_without(flag::nopdusforopentypes, "-nopdusforopentypes", "-noconstraints");
        else if (flag_on(flag::autoencdec))
            override_option(flag::nopdusforopentypes, "-nopdusforopentypes", "-autoencdec");
    }
    if (flag_on(flag::codefile) && flag_on(flag::constraints)) set_flag(flag::autoencdec, true);
    if (flag_on(flag::relaxedMode)) {
        set_flag(flag::allowbadvalues, true);
        set_flag(flag::ignoreIncompleteItems, true);
        set_flag(flag::ignoreRedefinedAssignments, true);
        for (int i = 0; i < DOWNGRADABLE_ERROR_COUNT; ++i)
            add_user_message_cell(downgradable_error_at(i), true);
    }
    if (flag_on(flag::restrictedConstraintChecking) && !flag_on(flag::constraints))
        ignore_without(flag::restrictedConstraintChecking, "-restrictedConstraintChecking", "-constraints");
    if (flag_on(flag::useQualifiedNames)) {
        static const struct {
            int flag_id;
            const char* name;
        } helpers[] = {{flag::helperNames, "-helperNames"},
                       {flag::helperAPI, "-helperAPI"},
                       {flag::helperListAPI, "-helperListAPI"},
                       {flag::helperMacros, "-helperMacros"}};
        for (const auto& helper : helpers) {
            if (flag_on(helper.flag_id) && flag_explicit(helper.flag_id)) {
                override_option(flag::useQualifiedNames, "-useQualifiedNames", helper.name);
                break;
            }
        }
    }
}

void select_default_encoding_rules() {
    bool chosen = false;
    for (int id : encoding_rule_flags)
        chosen = chosen || flag_explicit(id);
    if (!chosen && !flag_on(flag::codefile) && !flag_on(flag::lean)) {
        for (int id : {flag::ber, flag::per, flag::uper, flag::xer, flag::cxer, flag::exer})
            set_flag(id, true);
        if (!compat_flag_on(compat::nodefaultvalues)) {
            set_flag(flag::der, true);
            set_flag(flag::cer, true);
        }
    }
    static const struct {
        int flag_id;
        const char* name;
    } text_rules[] = {{flag::json, "json"}, {flag::xer, "xer"}, {flag::cxer, "cxer"}, {flag::exer, "exer"}};
    for (const auto& rule : text_rules) {
        if (!flag_on(rule.flag_id)) continue;
        bool nodebug_given = flag_explicit(flag::debug) && !flag_on(flag::debug);
        set_flag(flag::debug, true);
        if (nodebug_given) report_warning(PRINT_NO_LOCATION, 0, msg::L0254W, "nodebug", rule.name);
        break;
    }
    if (flag_on(flag::cer) && (flag_on(flag::lean) || flag_on(flag::codefile)))
        override_option(flag::cer, "cer", flag_on(flag::lean) ? "lean" : "codefile");
    if (flag_on(flag::codefile) && flag_on(flag::exer) && flag_on(flag::relaySafe)) {
        bool exer_alone = true;
        for (int id : {flag::xer, flag::cxer, flag::ber, flag::der, flag::cer, flag::per, flag::uper})
            exer_alone = exer_alone && !flag_on(id);
        if (exer_alone) {
            report_warning(PRINT_NO_LOCATION, 0, msg::L1250W, "-relaySafe", "-codefile -exer");
            set_flag(flag::relaySafe, false);
        } else {
            report_warning(PRINT_NO_LOCATION, 0, msg::L1250W, "-exer", "-codefile -relaySafe");
            set_flag(flag::exer, false);
        }
    }
    if (flag_on(flag::controlfile) && !flag_on(flag::xer) && !flag_on(flag::cxer) && !flag_on(flag::exer) &&
        !flag_on(flag::lean)) {
        if (flag_on(flag::decodeonly)) override_option(flag::decodeonly, "decodeonly", "soedfile");
        if (flag_on(flag::encodeonly)) override_option(flag::encodeonly, "encodeonly", "soedfile");
    }
}

std::string replace_all(std::string_view text, std::string_view needle, std::string_view replacement) {
    std::string result;
    if (needle.empty()) return std::string(text);
    size_t from = 0;
    for (size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, from)) {
        result.append(text.substr(from, at - from));
        result.append(replacement);
        from = at + needle.size();
    }
    result.append(text.substr(from));
    return result;
}
