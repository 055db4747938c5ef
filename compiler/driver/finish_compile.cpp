// The end of a compilation: the closing summary and the release of its files and memory.
#include <string>

#include "compiler/parse/xml_values.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/lex/source_lines.h"
#include "compiler/basic/command_line_state.h"
#include "compiler/basic/heap.h"
#include "compiler/driver/compile_main.h"
#include "compiler/driver/driver.h"
#include "compiler/encoding/final_instructions.h"
#include "compiler/basic/files.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/lexer_view.h"

namespace {

const char* plural(int32_t count) {
    return count == 1 ? "" : "s";
}

// C1310I, C0245I, C0043I and C0330I, each when it applies.
void issue_summary() {
    const message_counters& c = counters;
    if (flag_on(flag::relaxedMode) && c.errors_issued == 0 && c.relaxed_suppression_seen)
        report_warning(DRIVER_MESSAGE_FLAGS, 0, "%s", msg::C1310I);
    bool suppressed = c.warnings_suppressed != 0 || c.infos_suppressed != 0;
    if (suppressed || c.errors_ignored != 0) {
        std::string tail;
        if (c.errors_ignored != 0)
            tail = ", " + std::to_string(c.errors_ignored) + " error message" + plural(c.errors_ignored) +
                   " ignored";
        if (suppressed) tail += ".\nTo see the suppressed messages use the option -warningMessages";
        report_warning(DRIVER_MESSAGE_FLAGS, 0, msg::C0245I, c.warnings_suppressed,
                       plural(c.warnings_suppressed), c.infos_suppressed, plural(c.infos_suppressed),
                       tail.c_str());
    }
    report_warning(DRIVER_MESSAGE_FLAGS, 0, msg::C0043I, c.errors_issued, plural(c.errors_issued),
                   c.warnings_issued, plural(c.warnings_issued), c.infos_issued, plural(c.infos_issued));
    if (!ide_mode() && c.errors_issued > 0 && phase_number != PHASE_START)
        report_warning(DRIVER_MESSAGE_FLAGS, 0, "%s", msg::C0330I);
}

// -zfilelist: the names of the produced files, written to the named list file when no
// error was issued. The list is released in any case.
void write_file_list() {
    FILE* list = nullptr;
    if (counters.errors_issued == 0 && options.file_list_name != nullptr) {
        list = open_output_file(options.file_list_name);
        for (produced_file* f = produced_files; list != nullptr && f != nullptr && f->next != nullptr;
             f = f->next)
            file_printf(list, "%s\n", f->name);
    }
    free_produced_files();
    if (list != nullptr) close_file(list);
}

} // namespace

void forget_released_compilation() {
    module_list = nullptr;
    module_being_parsed = nullptr;
    asn1_inputs = nullptr;
    current_target = nullptr;
    set_input_file_list(nullptr);
    source_lines_reset();
}

namespace {

// Releases the pooled heap of the compilation and forgets what pointed into it.
void release_compilation_memory() {
    // The instruction lists saved per type (the XML Schema output saves them even when no
    // XER instruction was read) point at the compilation's types: they go with its heap.
    xer_item_sets_release();
    free_all_memory();
    forget_released_compilation();
}

} // namespace

void finish_compile() {
    if (!finish_done) {
        finish_done = true;
        set_warnings_enabled(true);
        issue_summary();
    }
    xml_parser_free();
    if (flag_on(flag::zfilelist)) write_file_list();
    close_all_files();
    // The library never installs signal handlers, so there are none to put back.
    handlers_installed = false;
    release_compilation_memory();
}

void end_compile(bool finish) {
    if (finish)
        finish_compile();
    else
        release_compilation_memory();
}
