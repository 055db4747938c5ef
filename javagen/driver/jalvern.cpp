// jalvern's run: the program hooks that make the shared front end the Java compiler's,
// and the phases after the shared fix-name phase.
#include "javagen/driver/jalvern.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "compiler/ast/module_record.h"
#include "compiler/basic/compile_state.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/directives/directive_keywords.h"
#include "compiler/naming/constraint_function_names.h"
#include "compiler/directives/directive_records.h"
#include "compiler/directives/schema_requests.h"
#include "compiler/driver/compile_main.h"
#include "compiler/driver/driver.h"
#include "compiler/driver/option_table.h"
#include "compiler/check/codegen_constraint_values.h"
#include "compiler/codegen/generated_values.h"
#include "compiler/driver/program_hooks.h"
#include "compiler/outputs/listing_printer.h"
#include "compiler/outputs/output_banner.h"
#include "compiler/outputs/outputs.h"
#include "javagen/classes/java_generate.h"
#include "javagen/driver/java_command_line.h"
#include "javagen/driver/java_contained_types.h"
#include "javagen/driver/java_emit.h"
#include "javagen/driver/java_fix_names.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_model_rules.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_param_superclass.h"
#include "javagen/driver/java_pending.h"
#include "javagen/driver/java_table_phases.h"
#include "javagen/driver/java_usage.h"
#include "javagen/samples/java_sample_code.h"
#include "javagen/samples/java_sample_values.h"

bool java_crash_handlers_wanted = false;

namespace {

bool no_errors() {
    return counters.error_count == 0;
}

void java_banner(char* buffer, size_t size) {
    std::snprintf(buffer, size, "%s ASN.1/Java Compiler, Version %s\nCopyright (C) Vyr.  All rights reserved.\n",
                  JAVA_COMPILER_BANNER.product, JAVA_COMPILER_BANNER.version);
}

// A crash signal: the fixed message on the message stream's descriptor, status 1. Only
// async-signal-safe calls.
extern "C" void crash_handler(int) {
    static const char text[] = "C0243S: COMPILER ERROR #22.\n";
    ssize_t ignored = ::write(STDOUT_FILENO, text, sizeof text - 1);
    (void)ignored;
    ::_exit(1);
}

void install_crash_handlers() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = crash_handler;
    sigemptyset(&action.sa_mask);
    for (int signal_number : {SIGFPE, SIGSEGV, SIGILL})
        sigaction(signal_number, &action, nullptr);
}

// The program's option defaults, with the Java rules of the shared model put on first:
// the representation defaults and the built-in types that the start-up makes after the
// command line already follow them.
void java_option_defaults() {
    java_model_rules_install();
    java_set_option_defaults();
}

void java_after_init() {
    directive_modes_java();
    // User-defined constraint classes are named and checked only under -userconstraints.
    constraint_functions_need_option = true;
    // Constraints name enumerators, whatever C representation their values have.
    keep_enumerated_constraints = true;
    // Values of ANY types become Java open-type values holding their contents.
    keep_any_value_contents = true;
    java_emit_reset();
    if (java_crash_handlers_wanted && !flag_on(flag::zdebug)) install_crash_handlers();
}

const program_hook_table java_hooks = {
    java_option_defaults,
    java_handle_option,
    java_finish_command_line,
    java_print_usage,
    java_summary_value,
    java_banner,
    java_after_init,
    true, // the directives are applied with the global-check phase number
    true, // -syntaxonly stops after the codegen phase
    make_param_superclass_type,
    java_after_fix_names,
    java_compat_word,
};

// Whether a directive aimed at a path below the node was never applied (standard scope).
bool unused_standard_directive(const directive_node* node, int depth) {
    for (; node != nullptr && depth < 1000; node = node->next_sibling) {
        for (const directive_node* cell = node; cell != nullptr; cell = cell->next_cell) {
            const directive_record* record = cell->directive;
            if (record != nullptr && record->scope == DIRECTIVE_STANDARD && record->state == DIRECTIVE_NOT_APPLIED)
                return true;
        }
        if (unused_standard_directive(node->first_child, depth + 1)) return true;
    }
    return false;
}

} // namespace

void install_java_program() {
    this_program = &java_compiler_options;
    program_hooks = &java_hooks;
    writer_banner = JAVA_COMPILER_BANNER;
    listing_directives = JAVA_LISTING_DIRECTIVES;
}

int jalvern_run(int count, char** words, FILE* messages) {
    install_java_program();
    java_marks_reset();
    java_pending_reset();
    java_param_superclass_reset();
    sample_values_reset();
    FILE* saved = compile_stop.messages;
    compile_stop.messages = messages;
    int status = compile_main(nullptr, count, words);
    compile_stop.messages = saved;
    return status;
}

bool no_testable_values(codegen_model* model) {
    if (model == nullptr || model->values == nullptr || model->values->count == 0 || !java_options.test_given ||
        java_options.ztest_given)
        return false;
    for (int32_t i = 0; i < model->values->count; ++i) {
        const gen_value& value = model->values->values[i];
        const gen_type* type = value.type;
        bool holds_value = value.datum != nullptr || value.data != nullptr || value.text != nullptr;
        if (type != nullptr && type->kind != GK_CLASS && (type->flags & GEN_TYPE_PDU) != 0 && holds_value)
            return false;
    }
    return true;
}

int java_after_fix_names(codegen_model* model) {
    java_merge_contained_copies(model);
    java_fix_names(module_list, model);
    java_qualify_contained_types(model);
    if (!no_errors()) return 1;
    for (int32_t i = 0; model->types != nullptr && i < model->types->count; ++i) {
        const gen_type* type = static_cast<const gen_type*>(model->types->slots[i]);
        if (type != nullptr && type->kind == GK_TIME) model->flags |= MODEL_TIME;
    }
    // The Java variants of the directives (java_repr_flags and the Java rules of the model)
    // took effect while the shared phases ran.
    if (flag_on(flag::gendirectives) || flag_on(flag::keepnames)) {
        trace_phase("print .gen file phase\n");
        print_gen_file(model);
    } else if (unused_standard_directive(directive_tree, 0)) {
        report_warning(DRIVER_MESSAGE_FLAGS, 0, "%s", msg::C0492I);
    }
    if (!no_errors()) return 1;
    trace_phase("printhdr phase\n");
    if (no_testable_values(model)) report_error(ERROR_FATAL, DRIVER_MESSAGE_FLAGS, 0, "%s", msg::C1261E);
    if (flag_on(flag::controlfile)) {
        trace_phase("printtbl phase\n");
        printtbl(combined_module, model);
    }
    if (flag_on(flag::verbose)) report_warning(DRIVER_MESSAGE_FLAGS, 0, "%s", msg::C0504I);
    // The samples of -sampleCode, made once the model is complete.
    register_sample_values(model);
    java_generate(module_list, combined_module, model);
    // The XML-schema writers, each while no error was counted: a writer that failed stops
    // the ones after it.
    if ((flag_on(flag::dtd) || dtd_requested_by_directive) && no_errors()) {
        trace_phase("printdtd phase\n");
        printdtd(combined_module);
    }
    if ((flag_on(flag::xsl) || xsl_requested_by_directive) && no_errors()) {
        trace_phase("printxsl phase\n");
        printxsl(combined_module);
    }
    if (xsd_requested_by_directive && no_errors()) {
        trace_phase("printxsd phase\n");
        printxsd(combined_module);
    }
    if (model->samples != nullptr && model->samples->count > 0) {
        trace_phase("print sample code phase\n");
        java_write_sample_code(model->samples);
    }
    trace_phase("phases complete\n");
    java_report_pending();
    return no_errors() ? 0 : 1;
}
