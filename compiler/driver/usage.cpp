// The short usage and the option help.
#include "compiler/driver/usage.h"

#include <string>

#include "compiler/driver/command_line.h"
#include "compiler/driver/driver.h"
#include "compiler/basic/files.h"
#include "compiler/driver/option_table.h"
#include "compiler/driver/program_hooks.h"
#include "compiler/basic/recovery.h"
#include "compiler/basic/printed_messages.h"

const char option_help_build_date[] = "Jan 18 2016";

static const char* const short_usage_lines[] = {
    "\nVyr Sornal Library <infile(s)>\n",
    "    [-lean] [-1990  | -2008   ] [-unique     | -nounique    ]\n",
    "    [-ber ] [-warn  | -nowarn ] [-inform     | -noinform    ]\n",
    "    [-der ] [-root] [ -syntax ] [-verbose    | -noverbose   ]\n",
    "    [-per ] [-autoencdec      ] [-constrain  | -noconstrain ]\n",
    "    [-cer ] [-assignments     ] [-pedantic   | -nopedantic  ]\n",
    "    [-uper] [-allowbadvalues  ] [-debug      | -nodebug     ]\n",
    "    [-xer ] [-ignoresuppress  ] [-ignoreError  msg number   ]\n",
    "    [-cxer] [-messageFormat   ] [-suppress     msg number   ]\n",
    "    [-exer] [-pdusforopentypes] [-nopdusforopentypes        ]\n",
    "    [-pdusforcontainingtypes  ] [-nopdusforcontainingtypes  ]\n",
    "    [-xsl ] [-designerWarnings] [-errorfile    <errorfile>  ]\n",
    "    [-dtd ] [-output <path>   ] [-commandfile  <commandfile>]\n",
    "    [-ignoreIncompleteItems   ] [-restrictedConstraintCheck ]\n",
    "    [-relaySafe |-norelaySafe ] [-ignoreRedefinedAssignments]\n",
    "    [-allow <badcase argument>] [-relaxedMode|-norelaxedMode]\n",
    "\n\nuse \"-help\" for more information\n\n",
};

void print_usage(bool full) {
    if (program_hooks != nullptr && program_hooks->print_usage != nullptr) {
        program_hooks->print_usage(full);
        leave_through_fatal_exit(full ? -2 : -1); // not reached: the program's usage leaves itself
    }
    // The library runs without a console: the help goes to the message stream whole,
    // never through a pager and never waiting for a key.
    FILE* out = message_stream;
    write_pending_banner();
    flush_held_lines(false);
    if (full) {
        print_option_help(out, HELP_UNPAGED);
        leave_through_fatal_exit(-2);
    }
    for (const char* line : short_usage_lines)
        file_printf(out, "%s", line);
    leave_through_fatal_exit(-1);
}

int print_option_help_row(FILE* stream, const option_row& row) {
    if (row.help == nullptr || row.help[0] == '\0') return 0;
    std::string text = replace_all(row.help, "$LANG", "C");
    file_printf(stream, "%s", text.c_str());
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

int print_option_help(FILE* stream, int page_lines, FILE* keys) {
    file_printf(stream, "\nCompiler parameters: (.D. indicates default)\n");
    file_printf(stream, "  <input> <...input> . one or more ASN.1 input files\n");
    int total = 0;
    int on_page = 0;
    for (int i = 0; i < this_program->row_count; ++i) {
        const option_row& row = this_program->rows[i];
        if (!row_for_this_program(row)) continue;
        int lines = print_option_help_row(stream, row);
        total += lines;
        on_page += lines;
        if (page_lines > 0 && on_page >= page_lines) {
            file_printf(stream, "\npress enter for more ...\n");
            if (keys != nullptr) std::fgetc(keys);
            on_page = 0;
        }
    }
    file_printf(stream, "\n.. %s ..\n\n", option_help_build_date);
    return total;
}
