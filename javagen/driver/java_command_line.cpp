// The Java compiler's command line: defaults, its own handling codes, the closing steps
// and check_java_options. Every error here is fatal (the run ends with status 1);
// warnings and informatory messages are counted and may be suppressed like others.
#include "javagen/driver/java_command_line.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "compiler/basic/command_line_state.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/file_paths.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/message_suppression.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/driver/command_line.h"
#include "compiler/driver/option_arguments.h"
#include "compiler/driver/option_flags.h"
#include "compiler/driver/option_keywords.h"
#include "compiler/driver/option_matching.h"
#include "compiler/driver/option_table.h"
#include "compiler/driver/usage.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_project.h"

namespace {

namespace oc = option_code;

// The flags that are on before the command line is read.
const int java_default_flags[] = {
    flag::controlfile, flag::headerfile,  flag::sort,       flag::debug,
    flag::uniquepdu,   flag::zprune,      flag::ztimestamp, flag::ansi,
    flag::constraints, flag::nowarningmessages, flag::noinformatorymessages, flag::autoencdec,
    flag::pdusforcontainingtypes, flag::relaxedMode,
};

// The options with a number argument: handling code, option text, the message of an
// argument that is not a number, and the value it sets.
struct number_option {
    uint32_t code;
    const char* option;
    const char* invalid;
    int32_t java_option_values::*value;
};
const number_option number_options[] = {
    {oc::limitcons, "-limitcons", msg::L0749E, &java_option_values::constructor_limit},
    {oc::splittypeinfo, "-splittypeinfo", msg::L0750E, &java_option_values::typeinfo_split_limit},
    {oc::limitmethodsize, "-limitmethodsize", msg::L1311E, &java_option_values::method_size_limit},
    {oc::splitbigenums, "-splitbigenums", msg::L1324E, &java_option_values::big_enum_split},
    {oc::limitbigenums, "-limitbigenums", msg::L1325E, &java_option_values::big_enum_limit},
    {oc::splitsamplecode, "-splitsamplecode", msg::L1295E, &java_option_values::sample_split_depth},
};

void clear_explicit(int id) {
    options.groups[id / 32].explicit_bits &= ~(1u << (id % 32));
}

void mark_explicit(int id) {
    options.groups[id / 32].explicit_bits |= 1u << (id % 32);
}

// Clears an option and reports that another one overrides it.
void override_option(int id, const char* option, const char* winner) {
    report_warning(PRINT_NO_LOCATION, 0, msg::L0254W, option, winner);
    set_flag(id, false);
}

// The word after the option when it exists and is not an option, else null.
const char* plain_argument(int word_count, const char* const* words, int index) {
    if (index + 1 >= word_count || words[index + 1] == nullptr) return nullptr;
    const char* word = words[index + 1];
    return begins_option(word) ? nullptr : word;
}

// Takes the word after the option: a pooled copy; the index moves over it.
const char* take_argument(const char* const* words, int& index) {
    index += 1;
    return dupstr(words[index]);
}

// The number options: the argument is required (a missing one is L0751E, except for
// -splitsamplecode, whose flag alone stays); it must be a whole decimal number.
void take_number(const number_option& option, int word_count, const char* const* words, int& index) {
    const char* word = index + 1 < word_count ? words[index + 1] : nullptr;
    if (word == nullptr || word[0] == '/') {
        if (option.code == oc::splitsamplecode) return;
        report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, msg::L0751E, option.option);
    }
    int32_t value = 0;
    parse_number_argument(word, value, option.invalid, word);
    java_options.*option.value = value;
    index += 1;
}

// -debug [0..2]: an optional one-digit level.
void take_debug_level(int word_count, const char* const* words, int& index) {
    const char* word = plain_argument(word_count, words, index);
    bool digit = word != nullptr && std::isdigit(static_cast<unsigned char>(word[0])) && word[1] == '\0';
    java_options.debug_level2 = false;
    mark_explicit(flag::debug);
    if (!digit) {
        set_flag(flag::debug, true);
        java_options.debug_level = "";
        return;
    }
    index += 1;
    if (word[0] == '0') {
        set_flag(flag::debug, false);
        clear_explicit(flag::debug);
        java_options.debug_level = nullptr;
        return;
    }
    set_flag(flag::debug, true);
    java_options.debug_level2 = word[0] == '2';
    java_options.debug_level = java_options.debug_level2 ? "2" : "1";
}

// -sampleCode [pdus|values].
void take_sample_code(int word_count, const char* const* words, int& index) {
    const char* word = plain_argument(word_count, words, index);
    if (word != nullptr && std::strcmp(word, "pdus") == 0) {
        java_options.sample_code_mode = SAMPLE_CODE_PDUS;
        index += 1;
    } else if (word != nullptr && std::strcmp(word, "values") == 0) {
        java_options.sample_code_mode = SAMPLE_CODE_VALUES;
        index += 1;
    } else {
        java_options.sample_code_mode = SAMPLE_CODE_DEFAULT;
    }
}

// The file name that the listing options take when one follows.
void take_file_name(const char*& slot, int word_count, const char* const* words, int& index) {
    const char* word = plain_argument(word_count, words, index);
    if (word == nullptr || is_asn1_input_file(word)) return;
    slot = take_argument(words, index);
}

// Whether every input file opens (it is closed again at once; nothing is reported).
bool every_input_exists() {
    for (const input_file_record* input = asn1_inputs; input != nullptr; input = input->next) {
        const char* name = input_file_name(input->name);
        FILE* file = name != nullptr ? std::fopen(name, "rb") : nullptr;
        if (file == nullptr) return false;
        std::fclose(file);
    }
    return true;
}

// The names of the listing and directive files.
void fix_java_output_names() {
    bool generation_lists = flag_on(flag::gendirectives) || flag_on(flag::keepnames);
    bool listing = flag_on(flag::listingfile) || flag_on(flag::modlistingfile);
    control_file_name = output_file_name(false, nullptr, "c");
    code_file_name = output_file_name(false, nullptr, "c");
    header_file_name = output_file_name(false, nullptr, "h");
    reader_header_name = output_file_name(false, nullptr, "._BinaryReader.h");
    listing_file_name = output_file_name(listing, java_options.listing_name, "lst");
    xsd_output_name = output_file_name(flag_on(flag::zxsd), nullptr, "xsd");
    exer_xsd_output_name = output_file_name(flag_on(flag::zexsd), nullptr, "exsd");
    removal_file_name = output_file_name(generation_lists, nullptr, "rmv");
    gen_file_name = output_file_name(generation_lists, java_options.gen_name, "gen");
    split_file_name = output_file_name(false, nullptr, "spl");
}

// The relaxed-mode entries of the message list.
void add_relaxed_entries() {
    for (int i = 0; i < DOWNGRADABLE_ERROR_COUNT; ++i)
        add_user_message_cell(downgradable_error_at(i), true);
}

// The -compat keywords that only the Java compiler knows, with the behaviour each sets.
struct java_compat_row {
    const char* keyword;
    bool java_option_values::*behaviour;
};
const java_compat_row java_compat_rows[] = {
    {"v4.2reservedWords", &java_option_values::compat_v42_reserved_words},
    {"prefixnestedclasses", &java_option_values::compat_prefix_nested_classes},
    {"oldinnerclassreferences", &java_option_values::compat_old_inner_classes},
};

// Whether the word begins a keyword of the shared -compat table.
bool begins_shared_compat_keyword(const char* word, int length) {
    for (const keyword_row& row : compat_keyword_table)
        if (keyword_compare(word, row.keyword, length) == 0) return true;
    return false;
}

// The release of a "v<digits>.<digits>..." keyword as its numbers; empty for another text.
std::vector<int> release_numbers(const char* keyword) {
    std::vector<int> parts;
    if (keyword[0] != 'v') return parts;
    for (const char* at = keyword + 1; *at >= '0' && *at <= '9';) {
        int value = 0;
        while (*at >= '0' && *at <= '9' && value < 100000)
            value = value * 10 + (*at++ - '0');
        parts.push_back(value);
        if (*at != '.') break;
        ++at;
    }
    return parts;
}

// A release up to 4.2 (any 4.2.x counts as 4.2) reserves the words as that release did.
bool release_up_to_4_2(int32_t release) {
    for (const keyword_row& row : compat_keyword_table) {
        if (row.value != release) continue;
        std::vector<int> parts = release_numbers(row.keyword);
        if (parts.empty()) return false;
        int minor = parts.size() > 1 ? parts[1] : 0;
        return parts[0] < 4 || (parts[0] == 4 && minor <= 2);
    }
    return false;
}

} // namespace

bool java_compat_word(const char* word) {
    int length = int(std::strlen(word));
    if (length == 0) return false;
    for (const java_compat_row& row : java_compat_rows) {
        int whole = int(std::strlen(row.keyword));
        if (length > whole || keyword_compare(word, row.keyword, length) != 0) continue;
        if (length < whole && begins_shared_compat_keyword(word, length)) continue;
        java_options.*row.behaviour = true;
        return true;
    }
    return false;
}

void java_set_option_defaults() {
    java_options_reset();
    for (int id : java_default_flags)
        set_flag(id, true);
    clear_explicit(flag::nowarningmessages);
    clear_explicit(flag::noinformatorymessages);
    // The compatibility settings that the shared front end starts from.
    for (int value : {compat::noparamtypesharing, compat::v5_1parameterizedtypes, compat::v5_2sharing})
        set_compat_flag(value);
    build_relaxed_list();
    asn1_inputs = nullptr;
    asn1_input_count = 0;
    data_inputs = nullptr;
    schema_inputs = nullptr;
}

bool java_handle_option(const option_row& row, const char* word, int word_count, const char* const* words,
                        int& index) {
    switch (row.handling_code) {
    case oc::output: {
        const char* next = index + 1 < word_count ? words[index + 1] : nullptr;
        if (next == nullptr) return true;
        if (std::strcmp(next, "-") == 0)
            report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, msg::C0550E, next);
        if (begins_option(next)) return true;
        java_options.project_name = take_argument(words, index);
        return true;
    }
    case oc::path:
        if (plain_argument(word_count, words, index) != nullptr)
            java_options.output_path = take_argument(words, index);
        return true;
    case oc::prefix:
        java_options.variable_prefix =
            plain_argument(word_count, words, index) != nullptr ? take_argument(words, index) : "";
        options.name_prefix = java_options.variable_prefix;
        return true;
    case oc::lean:
        if (!flag_explicit(flag::constraints)) set_flag(flag::constraints, false);
        return true;
    case oc::microedition:
        if (flag_on(flag::relaySafe)) override_option(flag::relaySafe, "relaySafe", "microedition");
        if (!flag_explicit(flag::debug)) set_flag(flag::debug, false);
        if (!flag_explicit(flag::constraints)) set_flag(flag::constraints, false);
        return true;
    case oc::debug_level:
        take_debug_level(word_count, words, index);
        return true;
    case oc::sampleCode:
        take_sample_code(word_count, words, index);
        return true;
    case oc::encodeonly:
        if (flag_on(flag::decodeonly)) override_option(flag::decodeonly, "decodeonly", "encodeonly");
        return true;
    case oc::decodeonly:
        if (flag_on(flag::encodeonly)) override_option(flag::encodeonly, "encodeonly", "decodeonly");
        return true;
    case oc::noconstraints:
        set_flag(flag::noconstraints_internal, true);
        return true;
    case oc::listingfile:
    case oc::modlistingfile:
        take_file_name(java_options.listing_name, word_count, words, index);
        return true;
    case oc::gendirectives:
    case oc::keepnames:
        take_file_name(java_options.gen_name, word_count, words, index);
        return true;
    case oc::reservedWords:
        if (const char* list = plain_argument(word_count, words, index)) {
            add_reserved_word_list(list);
            index += 1;
        } else {
            report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, msg::C1005E, "-reservedWords", "<reserved_words>");
        }
        return true;
    default:
        break;
    }
    for (const number_option& option : number_options) {
        if (row.handling_code != option.code) continue;
        take_number(option, word_count, words, index);
        return true;
    }
    (void)word;
    return false;
}

void java_finish_command_line(int word_count) {
    if (asn1_inputs == nullptr) {
        if (word_count <= 1) print_usage(false);
        report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, "%s", msg::C1096E);
    }
    if (java_options.project_name == nullptr) java_options.project_name = java_identifier_of(input_base_name());
    if (output_prefix == nullptr) output_prefix = java_identifier_of(input_base_name());

    set_compat_flag(compat::nouserconstraintpdus);
    set_compat_flag(compat::nosharedtypes);
    finish_option_lists();
    if (compat_release != 0 && release_up_to_4_2(compat_release)) java_options.compat_v42_reserved_words = true;

    if (flag_on(flag::ztest) || flag_on(flag::test) || flag_on(flag::wtest)) set_flag(flag::valuerefs, true);

    char* package = dupstr(java_options.project_name);
    for (char* c = package; *c != '\0'; ++c)
        if (*c == '-') *c = '_';
    java_options.package_name = package;
    java_options.syntax_name = java_identifier_of(strip_extension(base_name(asn1_inputs->name), nullptr));
    if (!flag_explicit(flag::syntaxonly) && every_input_exists())
        java_options.project_dir = java_check_project_name(package, java_options.output_path);
    else
        java_project_class_name(package);

    java_options.test_given = flag_on(flag::test);
    java_options.ztest_given = flag_on(flag::ztest);
    java_options.wtest_given = flag_on(flag::wtest);
    set_flag(flag::ztest, false);
    set_flag(flag::test, false);
    set_flag(flag::wtest, false);

    if (!(flag_explicit(flag::valuerefs) && !flag_on(flag::valuerefs))) set_flag(flag::valuerefs, true);

    fix_java_output_names();
    bool no_output = !flag_on(flag::controlfile) && !flag_on(flag::headerfile) && !flag_on(flag::codefile);
    if (no_output || flag_on(flag::pedantic)) set_flag(flag::syntaxonly, true);
    check_java_options();
}

void check_java_options() {
    auto warn = [](const char* format, const char* a, const char* b) {
        report_warning(PRINT_NO_LOCATION | WARNING_NOT_COUNTED, 0, format, a, b);
    };
    if (!java_options.ztest_given && flag_on(flag::zuseCheckPoints))
        report_warning(PRINT_NO_LOCATION, 0, "%s", msg::L1156W);
    if (flag_on(flag::nopdusforopentypes)) {
        if (!flag_on(flag::noconstraints_internal) && flag_on(flag::constraints)) {
            set_flag(flag::nopdusforopentypes, false);
            warn(msg::L0974W, "-nopdusforopentypes", "-noconstraints");
        } else if (flag_on(flag::autoencdec)) {
            set_flag(flag::nopdusforopentypes, false);
            warn(msg::L0254W, "-nopdusforopentypes", "-autoencdec");
        }
    }
    if (!flag_on(flag::toed)) {
        if (flag_explicit(flag::limitmethodsize) && flag_on(flag::limitmethodsize)) {
            set_flag(flag::limitmethodsize, false);
            java_options.method_size_limit = 0;
            warn(msg::L0974W, "-limitmethodsize", "-toed");
        }
        if (flag_on(flag::encodeonly)) {
            set_flag(flag::encodeonly, false);
            warn(msg::L0974W, "-encodeOnly", "-toed");
        }
        if (flag_on(flag::decodeonly)) {
            set_flag(flag::decodeonly, false);
            warn(msg::L0974W, "-decodeOnly", "-toed");
        }
        if (flag_on(flag::json)) {
            set_flag(flag::json, false);
            warn(msg::L1250W, "-json", "-soed");
        }
        if (flag_on(flag::microedition)) report_warning(PRINT_NO_LOCATION, 0, "%s", msg::L1323W);
    } else {
        static const struct {
            int id;
            const char* option;
        } cleared[] = {{flag::cer, "-cer"},           {flag::exer, "-exer"},         {flag::xsl, "-xsl"},
                       {flag::dtd, "-dtd"},           {flag::jiaapi, "-jiaapi"},     {flag::lean, "-lean"},
                       {flag::microedition, "-microedition"}, {flag::sampleCode, "-sampleCode"},
                       {flag::splittypeinfo, "-splittypeinfo"}};
        for (const auto& option : cleared) {
            if (!flag_explicit(option.id) || !flag_on(option.id)) continue;
            set_flag(option.id, false);
            warn(msg::L1250W, option.option, "-toed");
        }
        if (!flag_on(flag::sampleCode)) java_options.sample_code_mode = SAMPLE_CODE_NONE;
        static const struct {
            int id;
            const char* option;
        } always_cleared[] = {{flag::paramtypesuperclass, "-paramtypesuperclass"},
                              {flag::indexinfoobjectsets, "-indexinfoobjectsets"}};
        for (const auto& option : always_cleared) {
            bool given = flag_explicit(option.id) && flag_on(option.id);
            set_flag(option.id, false);
            if (given) warn(msg::L1250W, option.option, "-toed");
        }
        if (flag_on(flag::limitmethodsize) && java_options.method_size_limit < METHOD_SIZE_MINIMUM) {
            report_warning(PRINT_NO_LOCATION | WARNING_NOT_COUNTED, 0, msg::L1321W,
                           int(java_options.method_size_limit), int(METHOD_SIZE_MINIMUM));
            java_options.method_size_limit = METHOD_SIZE_MINIMUM;
        }
    }
    if (flag_explicit(flag::per) && flag_on(flag::per)) set_flag(flag::uper, true);
    if (flag_explicit(flag::uper) && flag_on(flag::uper)) set_flag(flag::per, true);
    if (flag_on(flag::codefile) && flag_on(flag::constraints)) set_flag(flag::autoencdec, true);
    if (flag_on(flag::relaxedMode)) {
        set_flag(flag::allowbadvalues, true);
        set_flag(flag::ignoreIncompleteItems, true);
        set_flag(flag::ignoreRedefinedAssignments, true);
        add_relaxed_entries();
    }
    if (flag_on(flag::restrictedConstraintChecking) && !flag_on(flag::constraints)) {
        set_flag(flag::restrictedConstraintChecking, false);
        warn(msg::L0974W, "-restrictedConstraintChecking", "-constraints");
    }
    if (flag_on(flag::saxEncode) || flag_on(flag::saxEncodeLean)) set_flag(flag::exer, true);
    if (flag_on(flag::useQualifiedNames)) {
        static const struct {
            int id;
            const char* name;
        } helpers[] = {{flag::helperNames, "-helperNames"},
                       {flag::helperAPI, "-helperAPI"},
                       {flag::helperListAPI, "-helperListAPI"},
                       {flag::helperMacros, "-helperListAPI"}};
        for (const auto& helper : helpers) {
            if (!flag_on(helper.id) || !flag_explicit(helper.id)) continue;
            set_flag(flag::useQualifiedNames, false);
            clear_explicit(flag::useQualifiedNames);
            warn(msg::L0254W, "-useQualifiedNames", helper.name);
            break;
        }
    }
}

const char* input_base_name() {
    const input_file_record* last = asn1_inputs;
    while (last != nullptr && last->next != nullptr)
        last = last->next;
    char* stem = last != nullptr ? strip_extension(last->name, nullptr) : nullptr;
    return stem != nullptr && stem[0] != '\0' ? stem : dupstr("_");
}

const char* java_identifier_of(const char* text) {
    char* copy = dupstr(text != nullptr ? text : "");
    for (char* c = copy; *c != '\0'; ++c)
        *c = char(std::tolower(static_cast<unsigned char>(*c)));
    return copy;
}

const char* java_summary_value(const option_row& row, std::string& scratch) {
    auto number = [&scratch](int32_t value) {
        scratch = std::to_string(value);
        return scratch.c_str();
    };
    switch (row.handling_code) {
    case oc::output:
        return java_options.project_name;
    case oc::prefix:
        return java_options.variable_prefix;
    case oc::debug_level:
        return java_options.debug_level != nullptr && java_options.debug_level[0] != '\0'
                   ? java_options.debug_level
                   : nullptr;
    case oc::sampleCode:
        return java_options.sample_code_mode == SAMPLE_CODE_PDUS     ? "pdus"
               : java_options.sample_code_mode == SAMPLE_CODE_VALUES ? "values"
                                                                     : nullptr;
    case oc::reservedWords:
        scratch.clear();
        for (const reserved_word_cell* cell = options.reserved_words; cell != nullptr; cell = cell->next) {
            if (!scratch.empty()) scratch += ' ';
            scratch += cell->word;
        }
        return scratch.empty() ? nullptr : scratch.c_str();
    case oc::listingfile:
    case oc::modlistingfile:
        return java_options.listing_name;
    case oc::gendirectives:
    case oc::keepnames:
        return java_options.gen_name;
    default:
        break;
    }
    for (const number_option& option : number_options)
        if (row.handling_code == option.code) return number(java_options.*option.value);
    return nullptr;
}
