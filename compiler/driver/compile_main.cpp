// One compilation: the fatal-exit recovery point, pass 1 over the input files, and the
// later phases in their fixed order, each run only while no error has been counted.
#include "compiler/driver/compile_main.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#include "compiler/check/generated_model.h"
#include "compiler/check/semantic_phases.h"
#include "compiler/codegen/c_layout.h"
#include "compiler/codegen/codegen_phase.h"
#include "compiler/codegen/numbering.h"
#include "compiler/codegen/type_ordering.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/driver/command_line.h"
#include "compiler/basic/command_line_state.h"
#include "compiler/driver/compiler_context.h"
#include "compiler/driver/compiler_library.h"
#include "compiler/driver/driver.h"
#include "compiler/driver/program_hooks.h"
#include "compiler/basic/files.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/recovery.h"
#include "compiler/directives/directive_phase.h"
#include "compiler/driver/working_set.h"
#include "compiler/encoding/encoding_instructions.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/outline.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/naming/naming.h"
#include "compiler/outputs/outputs.h"
#include "compiler/parse/imports_exports.h"
#include "compiler/parse/module_parser.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/parameter_substitution.h"

int progress_percent = 5;
compile_stop_request compile_stop;

namespace {

const char GDMO_REFERENCED_MODULE[] = "GDMO-Referenced-Types-And-Values";

// The -zdebug phase trace, on the standard output.
void trace(const char* text) {
    trace_phase(text);
}

bool no_errors() {
    return counters.error_count == 0;
}

int input_file_count() {
    int count = 0;
    for (input_file_record* input = asn1_inputs; input != nullptr; input = input->next)
        ++count;
    return count;
}

input_file_record* last_input_file() {
    input_file_record* last = asn1_inputs;
    while (last != nullptr && last->next != nullptr)
        last = last->next;
    return last;
}

const char* input_name(const input_file_record* input) {
    return input->name != nullptr ? input->name : "";
}

// A progress report after pass 1: at the counter's percentage, after which the counter
// moves on by 10. A null format reports "Exiting...".
void report_phase_progress(compiler_context* context, const char* format) {
    if (context == nullptr || context->progress == nullptr) return;
    int shown = std::min(progress_percent, 99);
    report_progress(context, &shown, format, nullptr);
    progress_percent += 10;
}

// Runs `phase` with the last input file open as the current input.
template <typename Phase>
void with_last_input_open(Phase phase) {
    input_file_record* last = last_input_file();
    FILE* stream = last != nullptr ? open_input_file(input_name(last)) : nullptr;
    if (stream != nullptr) set_current_input(stream, input_name(last));
    phase();
    input_stream_closed(stream);
    close_input(stream);
}

// Reports that the input holds no module (an empty file, or one without a module), which ends
// the compilation as failed: with one input file the message names it.
void report_no_modules() {
    if (input_file_count() == 1)
        with_last_input_open([] { report_warning(0, 0, msg::C0336I, ""); });
    else
        report_warning(DRIVER_MESSAGE_FLAGS, 0, msg::C0336I, input_file_count() > 1 ? "s" : "");
}

// Opens the listing file on first use; true when it was opened now (the first listing
// then writes the header).
bool open_listing_file() {
    if (listing_file != nullptr) return false;
    listing_file = open_output_file(listing_file_name != nullptr ? listing_file_name : STDOUT_NAME);
    return true;
}

void close_listing_file() {
    if (listing_file != nullptr && listing_file != stdout) close_file(listing_file);
    if (listing_file != stdout) listing_file = nullptr;
}

bool is_gdmo_referenced_module(const module_record* module) {
    return flag_on(flag::gdmoin) && module != nullptr &&
           std::strcmp(module_name_text(module), GDMO_REFERENCED_MODULE) == 0;
}

// Whether global directive comments may stand here: before the first module, or after
// the special module of a GDMO input when it is the only one.
bool global_directives_allowed() {
    if (last_module == nullptr) return true;
    return module_list != nullptr && module_list->next == nullptr && module_list->module == last_module &&
           is_gdmo_referenced_module(last_module);
}

// C0317E for a global directive comment after the first module; the comment is skipped
// up to "end of directives" (or the end of the file) and one token more.
void skip_misplaced_directives() {
    report_error(ERROR_PLAIN, 0, current_token.line, "%s", msg::C0317E);
    while (current_token.code != TK_DIRECTIVE_END && current_token.code != TK_EOF)
        next_token();
    next_token();
}

// Appends a module to the module list unless it is there already (a record that a
// reference made before its definition was read).
void append_module(module_record* module) {
    module_list_cell** link = &module_list;
    for (; *link != nullptr; link = &(*link)->next)
        if ((*link)->module == module) return;
    module_list_cell* cell = new_record<module_list_cell>();
    cell->module = module;
    *link = cell;
}

// A module returned by parse_module: its end line, and, while no error was counted, its
// place in the module list, its own second pass and its listing.
void take_parsed_module(module_record* module) {
    module->end_line = current_token.line;
    last_module = module;
    if (!no_errors()) return;
    append_module(module);
    if (compile_stop.after_imports_check) return;
    trace("mpass2 on individual module\n");
    mpass2_phase(&module->assignments, false);
    bool gdmo_first = module_list->module == module && is_gdmo_referenced_module(module);
    if (flag_on(flag::modlistingfile) && !gdmo_first) {
        trace("printasn on individual module\n");
        bool first = open_listing_file();
        phase_number = PHASE_MODULE_LISTING;
        print_module_asn1(module, false, first);
    }
}

// The progress report before an input file, and the counter's step after it.
void report_input_progress(compiler_context* context, const input_file_record* input, int total) {
    if (context != nullptr && context->progress != nullptr) {
        if (progress_percent > 45 && input_counter <= total) progress_percent = 45;
        int shown = std::min(progress_percent, 99);
        report_progress(context, &shown, msg::C0284I, input_name(input));
    }
    progress_percent += total > 30 ? 1 : input->name != nullptr ? 5 : 10;
}

// Pass 1: every input file, module by module.
void pass1(compiler_context* context) {
    int total = input_file_count();
    for (input_file_record* input = asn1_inputs; input != nullptr; input = input->next) {
        phase_number = PHASE_PASS1;
        if (flag_on(flag::zdebug)) {
            std::printf("new input file: %s\n", input_name(input));
            std::fflush(stdout);
        }
        ++input_counter;
        FILE* stream = open_input_file(input_name(input));
        set_current_input(stream, input_name(input));
        if (flag_on(flag::verbose)) report_warning(DRIVER_MESSAGE_FLAGS, 0, msg::C0284I, input_name(input));
        report_input_progress(context, input, total);
        input->outline = outline_begin(0);
        next_token();

        bool directives_read = false;
        while (current_token.code == TK_DIRECTIVE_START) {
            if (global_directives_allowed()) {
                parse_global_directive_comments();
                directives_read = true;
            } else {
                skip_misplaced_directives();
            }
        }
        if (directives_read) apply_target_to_predefined();

        while (current_token.code != TK_EOF) {
            phase_number = PHASE_PASS1;
            if (current_token.code == TK_DIRECTIVE_START) {
                // A directive comment between two modules of the file.
                if (global_directives_allowed())
                    parse_global_directive_comments();
                else
                    skip_misplaced_directives();
                continue;
            }
            trace("pass1    phase\n");
            module_record* module = parse_module(input->next == nullptr);
            if (module != nullptr) {
                take_parsed_module(module);
            } else if (current_token.code == TK_EOF && last_module != nullptr && !last_module->root &&
                       root_list == nullptr) {
                last_module->root = 1;
            }
        }

        outline_end(input->outline, input);
        input_stream_closed(stream);
        close_input(stream);
        input->end_line = current_token.line;
        skip_rest_of_line();
    }
}

// Drops the ROOT list entries that name no parsed module, with the directives aimed at
// them; when none is left, the last module becomes the root.
void drop_unparsed_roots() {
    bool dropped = false;
    for (root_cell** link = &root_list; *link != nullptr;) {
        root_cell* cell = *link;
        bool parsed = false;
        for (module_list_cell* m = module_list; m != nullptr && !parsed; m = m->next)
            parsed = m->module->name == cell->name;
        if (parsed) {
            link = &cell->next;
            continue;
        }
        report_absent_module(cell->name);
        *link = cell->next;
        freemem(cell);
        dropped = true;
    }
    if (dropped && root_list == nullptr && last_module != nullptr) last_module->root = 1;
}

// The ROOT list made of every parsed module (for -pedantic and -root).
root_cell* roots_of_all_modules() {
    root_cell* head = nullptr;
    root_cell** link = &head;
    for (module_list_cell* m = module_list; m != nullptr; m = m->next) {
        *link = new_record<root_cell>();
        (*link)->name = m->module->name;
        link = &(*link)->next;
    }
    return head;
}

// Puts a ROOT list in place for as long as it lives.
class scoped_root_list {
public:
    explicit scoped_root_list(root_cell* roots) : saved_(root_list) { root_list = roots; }
    ~scoped_root_list() { root_list = saved_; }
    scoped_root_list(const scoped_root_list&) = delete;
    scoped_root_list& operator=(const scoped_root_list&) = delete;

private:
    root_cell* saved_;
};

bool schema_output_asked() {
    return flag_on(flag::xsl) || flag_on(flag::dtd) || flag_on(flag::zxsd) || xsl_requested_by_directive ||
           dtd_requested_by_directive || xsd_requested_by_directive ||
           schema_output_requested_by_directives();
}

// The XML-schema writers, each when its option or a directive asks for it, in the order
// DTD, style sheet, XSD, Extended XER XSD; each only while no error was counted, so a
// writer that failed stops the ones after it.
void write_schemas(codegen_model* model) {
    if ((flag_on(flag::dtd) || dtd_requested_by_directive) && no_errors()) {
        trace("printdtd phase\n");
        print_dtd(combined_module);
    }
    if ((flag_on(flag::xsl) || xsl_requested_by_directive) && no_errors()) {
        trace("printxsl phase\n");
        print_xsl(combined_module);
    }
    if ((flag_on(flag::zxsd) || xsd_requested_by_directive) && no_errors()) {
        trace("printxsd phase\n");
        print_xsd(combined_module);
    }
    if (flag_on(flag::zexsd) && no_errors()) {
        trace("printexsd phase\n");
        print_exsd(combined_module, model);
    }
}

// The control-table phase: the table and the result rows go into a heap of their own,
// which stays active for compiler_compile to take; after a failure it is freed.
void build_control_table(compiler_context* context, codegen_model* model) {
    trace("printtbl phase\n");
    report_phase_progress(context, msg::C0287I);
    if (context == nullptr) return; // outside the library there is nobody to take a table
    save_heap(kept_heap_of(context));
    context->flags |= CTX_RESULT_HEAP;
    printtbl_phase(context, combined_module, model);
    if (no_errors() && context->result != nullptr) {
        if (context->progress != nullptr || (context->flags & CTX_RESULT_ROWS) != 0)
            fill_compile_result(context, model);
        return;
    }
    free_all_memory();
    context->result = nullptr;
    swap_in_heap(kept_heap_of(context));
    context->flags &= ~CTX_RESULT_HEAP;
}

// The used-number array of the object sets, made with that of the PDUs by the index
// pass and kept until the object sets are numbered.
uint8_t* object_set_marks = nullptr;
int32_t object_set_marks_size = 0;

// The index pass and the PDU numbers.
void number_pdus(codegen_model* model) {
    int32_t type_count = model->types != nullptr ? model->types->count : 0;
    int32_t set_count = model->object_sets != nullptr ? model->object_sets->count : 0;
    uint8_t* pdu_marks = nullptr;
    index_pass_prepare(type_count, set_count, &pdu_marks, &object_set_marks, nullptr);
    object_set_marks_size = index_pass_array_size(set_count, true);
    assign_numbers(model, pdu_marks, index_pass_array_size(type_count, false), NUMBER_PDUS);
}

// The order of the generated types and their numbers; under -sort also their C layout.
// Stops after the ordering when it counted errors.
void order_and_lay_out(codegen_model* model) {
    module_assignment* assignments = combined_module->assignments;
    if (!flag_on(flag::sort)) {
        trace("nosort phase\n");
        nosort_phase(assignments, model->types, model->pdus);
        number_pdus(model);
        return;
    }
    trace("sort phase\n");
    sort_phase(assignments, model->types, model->pdus);
    if (!no_errors()) return;
    number_pdus(model);
    trace("align phase\n");
    align_phase(model, current_target);
}

// Hands the generated model to the inspector of a stop request, once per compilation,
// while the model still exists.
bool model_inspected = false;
void show_model_to_inspector() {
    if (model_inspected || compile_stop.inspect_model == nullptr || current_codegen_model == nullptr) return;
    model_inspected = true;
    compile_stop.inspect_model(current_codegen_model, combined_module);
}

int end_failed() {
    show_model_to_inspector();
    finish_compile();
    return 1;
}

int end_successfully() {
    show_model_to_inspector();
    finish_compile();
    return 0;
}

// Everything after compiler_init. Returns compile_main's result.
int run_phases(compiler_context* context) {
    pass1(context);

    if (options.internal & internal_flag::outline_requested) {
        outline_write();
        if (flag_on(flag::zoutlineOnly)) return end_successfully();
        options.internal &= ~internal_flag::outline_requested;
    }
    report_phase_progress(context, msg::C0285I);

    if (!compile_stop.after_imports_check) {
        trace("fix working set phase\n");
        working_set_mode();
        if (global_short_names_requested() && !flag_on(flag::shortenNames))
            set_flag(flag::shortenNames, true);
    }

    trace("checkfwd phase\n");
    if (no_errors())
        with_last_input_open([] { checkfwd(true); });
    else
        checkfwd(false);

    if (compile_stop.after_imports_check) {
        if (compile_stop.with_parameter_substitution && no_errors()) {
            trace("parameter substitution phase\n");
            with_last_input_open([] { parameter_substitution_phase(module_list); });
        }
        if (compile_stop.inspect != nullptr) compile_stop.inspect(module_list);
        close_listing_file();
        if (!no_errors()) return end_failed();
        if (module_list == nullptr) {
            phase_number = PHASE_GLOBAL_CHECKS;
            report_no_modules();
            return end_failed();
        }
        return end_successfully();
    }

    if (no_errors()) {
        trace("gathering encoding instructions\n");
        int saved_phase = phase_number;
        phase_number = PHASE_ENCODING_INSTRUCTIONS;
        with_last_input_open([] { gather_encoding_instructions(module_list); });
        phase_number = saved_phase;
        if (no_errors()) {
            trace("parameter substitution phase\n");
            with_last_input_open([] { parameter_substitution_phase(module_list); });
        }
    }
    close_listing_file();
    if (!no_errors()) return end_failed();

    drop_unparsed_roots();
    trace("applying directives to generated types phase\n");
    if (program_hooks != nullptr && program_hooks->directives_in_global_phase) phase_number = PHASE_GLOBAL_CHECKS;
    if (generated_type_directives_pending() || flag_on(flag::ignoreIncompleteItems)) {
        with_last_input_open([] {
            scoped_recovery_flag no_recovery(recovery_state.continue_on_error, true);
            apply_directives_phase(module_list);
        });
    }
    if (compile_stop.after_directive_phase) {
        if (compile_stop.inspect != nullptr) compile_stop.inspect(module_list);
        return no_errors() ? end_successfully() : end_failed();
    }
    if (!no_errors()) return end_failed();

    phase_number = PHASE_GLOBAL_CHECKS;
    if (module_list == nullptr) {
        report_no_modules();
        return end_failed();
    }
    if (flag_on(flag::verbose)) report_warning(DRIVER_MESSAGE_FLAGS, 0, "%s", msg::C0285I);
    report_phase_progress(context, msg::C0285I);
    combined_module = new_record<module_record>();
    *combined_module = *last_module;
    bool all_modules_are_roots = flag_on(flag::pedantic) || flag_on(flag::root);
    mark_root_modules(module_list, all_modules_are_roots, combined_module);
    if (!no_errors()) return end_failed();

    if (flag_on(flag::splitForSharing)) mark_split_dependencies(combined_module->assignments);
    trace("mpass2   phase\n");
    phase_number = PHASE_MPASS2;
    mpass2_phase(&combined_module->assignments, true);
    if (!no_errors()) return end_failed();

    trace("pass2    phase\n");
    phase_number = PHASE_PASS2;
    {
        scoped_root_list roots(all_modules_are_roots ? roots_of_all_modules() : root_list);
        pass2_phase(combined_module);
    }
    if (compile_stop.after_global_check) {
        if (compile_stop.inspect != nullptr) compile_stop.inspect(module_list);
        return no_errors() ? end_successfully() : end_failed();
    }
    if (!no_errors()) return end_failed();

    report_phase_progress(context, msg::C0285I);
    release_instance_lists();
    if (flag_on(flag::listingfile)) {
        trace("printasn phase\n");
        phase_number = PHASE_LISTING;
        bool first = open_listing_file();
        print_module_asn1(combined_module, true, first);
        close_listing_file();
    }
    if (module_list != nullptr && is_gdmo_referenced_module(module_list->module))
        mark_gdmo_imported_types(module_list->module, combined_module->assignments);
    trace("codegen phase\n");
    phase_number = PHASE_CODEGEN;
    codegen_model* model = current_codegen_model = codegen_phase(combined_module);
    if (!no_errors()) return end_failed();

    bool stop_after_codegen = program_hooks != nullptr && program_hooks->syntaxonly_after_codegen;
    if (flag_on(flag::syntaxonly) && (stop_after_codegen || !schema_output_asked())) return end_successfully();
    order_and_lay_out(model);
    if (!no_errors()) return end_failed();

    trace("fix name phase\n");
    report_phase_progress(context, msg::C0287I);
    fix_name_phase(model);
    settle_generated_types(model);
    if (program_hooks != nullptr && program_hooks->after_fix_names != nullptr) {
        int status = program_hooks->after_fix_names(model);
        show_model_to_inspector();
        finish_compile();
        return status != 0 || !no_errors() ? 1 : 0;
    }
    if (flag_on(flag::gendirectives) || flag_on(flag::keepnames)) {
        trace("print .gen file phase\n");
        print_gen_file(model);
    }
    if (!no_errors()) return end_failed();

    if (flag_on(flag::splitForSharing)) split_header_check();
    write_schemas(model);
    if (flag_on(flag::syntaxonly)) return end_successfully();
    int32_t max_object_set_number = assign_numbers(model, object_set_marks, object_set_marks_size, NUMBER_OBJECT_SETS);
    object_set_marks = nullptr;
    if (flag_on(flag::headerfile)) trace("printhdr phase\n");
    if (flag_on(flag::helperNames) && flag_on(flag::controlfile)) prepare_helper_type_list(model);
    index_types_by_number(model->max_pdu_number, model);
    index_object_sets(max_object_set_number, model);
    if (flag_on(flag::splitForSharing)) {
        trace("print .spl file phase\n");
        print_spl_file(model);
    }

    if (flag_on(flag::controlfile)) build_control_table(context, model);
    if (codegen_wants_sample_code(model)) trace("print sample code phase\n");
    trace("phases complete\n");
    report_phase_progress(context, nullptr);

    show_model_to_inspector();
    if (context == nullptr || context->result == nullptr) finish_compile();
    return no_errors() ? 0 : 1;
}

// After a fatal exit: a half-built result is dropped and the compilation finished. A
// fatal error raised while finishing comes back here; finish_done is set by then, so
// the next round only cleans up.
void recover_from_fatal_exit(compiler_context* context) {
    try {
        show_model_to_inspector();
    } catch (const recovery_jump&) {}
    if (context != nullptr && (context->flags & CTX_RESULT_HEAP)) {
        free_all_memory();
        context->result = nullptr;
        swap_in_heap(kept_heap_of(context));
        context->flags &= ~CTX_RESULT_HEAP;
    }
    // An input file was being read: its outline, with the last error item closed, is
    // still written (unless the run stopped at a fatal S message).
    try {
        if (outline_flush_on_error()) outline_write();
    } catch (const recovery_jump&) {}
    for (int round = 0; round < 3; ++round) {
        try {
            finish_compile();
            return;
        } catch (const recovery_jump&) {}
    }
    close_all_files();
    free_all_memory();
}

} // namespace

void trace_phase(const char* text) {
    if (flag_on(flag::zdebug)) {
        std::fputs(text, stdout);
        std::fflush(stdout);
    }
}

int compile_main(compiler_context* context, int word_count, char** words) {
    options = option_state{};
    if (context != nullptr && ((context->flags & CTX_IDE_MODE) || context->product_name != nullptr))
        options.internal |= internal_flag::ide_mode;
    current_context = context;
    if (context != nullptr) context->flags &= ~CTX_RESULT_HEAP;
    message_stream = compile_stop.messages != nullptr ? compile_stop.messages : stdout;
    output_stream = message_stream;
    phase_number = PHASE_START;
    object_set_marks = nullptr;
    model_inspected = false;

    int value;
    try {
        compiler_init(context, word_count, words);
        return run_phases(context);
    } catch (const fatal_exit_jump& jump) {
        value = jump.value;
    } catch (const recovery_jump&) {
        value = -1; // a recovery point that nobody armed: the compilation cannot go on
    } catch (const std::exception&) {
        value = -1; // out of memory outside the pooled heap, or a fault of the compiler
    }
    recover_from_fatal_exit(context);
    return value == -1 ? 1 : 0;
}
