// The start of a compilation: the reset of every source file of the compiler in a fixed
// order, the banner, the command line, and the state that parsing starts from.
#include <csignal>
#include <cstring>
#include <ctime>

#include "compiler/basic/model_rules.h"
#include "compiler/ast/tree_walkers.h"
#include "compiler/directives/directive_keywords.h"
#include "compiler/naming/representation_names.h"
#include "compiler/driver/layer_hooks.h"
#include "compiler/parse/macro_notation.h"
#include "compiler/parse/xml_values.h"
#include "compiler/parse/token_recovery.h"
#include "compiler/check/semantic_resets.h"
#include "compiler/codegen/representation_builder.h"
#include "compiler/codegen/type_ordering.h"
#include "compiler/ast/ast_reset.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/basic/string_arena.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/driver/command_line.h"
#include "compiler/basic/command_line_state.h"
#include "compiler/driver/compile_main.h"
#include "compiler/driver/compiler_context.h"
#include "compiler/driver/compiler_library.h"
#include "compiler/driver/driver.h"
#include "compiler/driver/program_hooks.h"
#include "compiler/basic/files.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/message_print.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/encoding/encoding_prefixes.h"
#include "compiler/encoding/exer_analysis.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/lexer_view.h"
#include "compiler/basic/printed_messages.h"
#include "compiler/lex/reserved_words.h"
#include "compiler/naming/name_registry.h"
#include "compiler/outputs/output_resets.h"
#include "compiler/parse/class_parser.h"
#include "compiler/parse/module_parser.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/parameterized_assignments.h"
#include "compiler/parse/type_parser.h"
#include "compiler/parse/value_parser.h"

// The start time as ctime gives it, without its line feed.
static void take_time_stamp() {
    std::time_t now = std::time(nullptr);
    char text[32] = "";
    if (ctime_r(&now, text) == nullptr) text[0] = '\0';
    text[std::strcspn(text, "\n")] = '\0';
    std::memcpy(time_stamp, text, sizeof time_stamp);
}

// The driver's own state, which the pooled heap of the previous compilation took with it.
static void reset_driver_state(int word_count, char** words) {
    messages_reset(); // error and message counters, recovery flags, suppression lists
    token_recovery_reset();
    finish_done = false;
    set_warnings_enabled(true);
    listing_file = nullptr;
    banner_text[0] = '\0';
    phase_number = PHASE_START;
    produced_files = nullptr;
    sample_value_size_limit = 1024;
    sample_value_depth_limit = 1;
    program_name = word_count > 0 && words[0] != nullptr ? words[0] : "";
    module_list_reset();
    root_list = nullptr;
    last_module = nullptr;
    combined_module = nullptr;
    current_codegen_model = nullptr;
    progress_percent = 5;
}

// The reset function of every source file, in the order the files depend on each other.
// The resets of files that are not part of this build are named where they belong
// (marked PENDING); each is added here by the file that brings it.
static void reset_source_files() {
    lexer_reset();
    scope_init();
    name_table_init();
    module_parser_reset();
    macro_reset();
    macro_stack_reset();
    semantic_reset();
    codegen_reset();
    type_ordering_reset();
    xml_parser_reset();
    exer_reset();
    command_line_reset();
    alphabet_reset();
    class_reset();
    naming_file_reset();
    files_reset();
    constraint_checks_reset();
    parameterization_reset();
    listing_reset();
    ctable_reset();
    ctable_values_reset();
    string_arena_init();
    definition_paths_reset();
    directive_records_reset();
    directives_reset();
    reference_marking_reset();
    type_parser_reset();
    values_reset();
    mpass2_reset();
    walk_reset();
    name_pairs_reset();
    xml_schema_reset();
    xsl_requested_by_directive = false;
    dtd_requested_by_directive = false;
    xsd_requested_by_directive = false;
}

void compiler_init(compiler_context* context, int word_count, char** words) {
    install_layer_hooks();
    handlers_installed = false;
    take_time_stamp();
    reset_driver_state(word_count, words);
    // The program's model rules go on again while its option defaults are set.
    model_rules_reset();

    ast_reset();
    pattern_reset();
    report_warning(WARNING_CLEAR_SUPPRESSED, 0, "%s", "");
    message_print_reset();

    if (program_hooks != nullptr && program_hooks->banner != nullptr)
        program_hooks->banner(banner_text, sizeof banner_text);
    else
        compiler_version_banner(banner_text, sizeof banner_text,
                                context != nullptr && context->progress != nullptr);
    reset_source_files();

    if (context != nullptr && context->command_text != nullptr)
        report_warning(DRIVER_MESSAGE_FLAGS, 0, msg::L1244I, context->command_text);

    process_command_line(word_count, words);

    if (!flag_on(flag::zoutlineOnly)) write_pending_banner();
    banner_text[0] = '\0';

    representation_defaults_init();
    current_context = context;
    if (!flag_on(flag::zoutlineOnly)) flush_held_lines(false);

    // Signal handlers: the library never installs any (handlers_installed stays false),
    // whatever -zdebug and -nosignalhandlers say; a crash is not turned into C0243S.

    representation_names_init();
    register_reserved_words(asn1_inputs);
    keyword_atoms_init();
    exer_keywords_init();
    directive_table_init();
    if (flag_on(flag::zemulatecompiler)) directive_modes_emulate_compiler();
    predefined_types_init();
    // The module-walk state (walk_reset, source_lines_reset) and the record of directive
    // targets for generated types (directive_records_reset: an empty directive tree) were
    // cleared with the other source files' state above; nothing since has touched them.
    input_counter = 0;
    target_sizes_init();
    if (program_hooks != nullptr && program_hooks->after_init != nullptr) program_hooks->after_init();
}

void compiler_signal_handler(int) {
    std::signal(SIGFPE, SIG_DFL);
    std::signal(SIGSEGV, SIG_DFL);
    std::signal(SIGILL, SIG_DFL);
    report_error(ERROR_FATAL, 0, 0, "%s", msg::C0243S);
}
