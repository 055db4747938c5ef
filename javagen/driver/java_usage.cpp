// The Java compiler's brief usage, option help and options comment.
#include "javagen/driver/java_usage.h"

#include <cstring>
#include <string>
#include <unistd.h>

#include "compiler/basic/compile_state.h"
#include "compiler/basic/files.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/printed_messages.h"
#include "compiler/basic/recovery.h"
#include "compiler/driver/command_line.h"
#include "compiler/driver/option_table.h"
#include "compiler/driver/usage.h"
#include "javagen/driver/java_options.h"

const char java_help_build_date[] = "Feb 26 2016";

namespace {

const char* const brief_usage_lines[] = {
    "\njalvern <infile(s)> [-suppress msg#]      [-verbose | -noverbose]\n",
    "  [-ber]          [-allowbadvalues  ]      [-warning | -nowarning]\n",
    "  [-der]          [-errorfile file  ]      [-mod <listfile> | -nom]\n",
    "  [-per]          [-ignoresuppress  ]      [-list <listfile> | -nol]\n",
    "  [-lean]         [-limitcons num#  ]      [-messageFormat <format>]\n",
    "  [-root]         [-compat feature  ]      [-pedantic | -nopedantic]\n",
    "  [-uper]         [-commandfile file]      [-output name | -nooutput]\n",
    "  [-jiaapi]       [-debug | -nodebug]      [-test      |  -notest    ]\n",
    "  [-syntax]       [-designerWarnings]      [-relaySafe | -norelaySafe]\n",
    "  [-keepnames]    [-gendir <genfile>]      [-uniquepdu | -nouniquepdu]\n",
    "  [-path path]    [-ignoreError msg#]      [-valuerefs | -novaluerefs]\n",
    "  [-prefix id]    [-pdusforopentypes]      [-autoencdec | -noautoencdec]\n",
    "  [-splitvalues]  [-splittypeinfo num#]    [-constraints | -noconstraints]\n",
    "  [-1990 | -2008] [-indexinfoobjectsets]   [-informatory | -noinformatory]\n",
    "  [-userconstraints | -nouserconstraints]  [-reservedWords <reservd_words>]\n",
    "  [-xer] [-cxer]  [-paramtypesuperclass    |-noparamtypesuperclass]\n",
    "  [-exer] [-cer]  [-ignoreIncompleteItems] [-relaxedMode | -norelaxedMode]\n",
    "  [-dtd] [-xsl ]  [-allow badcase   ]      [-assignments] [-microedition]\n",
    "  [-ignoreRedefinedAssignments      ]      [-sampleCode   |-noSampleCode ]\n",
    "  [-splitsamplecode <depth#>        ]      [-soed | -toed] [-oer]  [-coer]\n",
    "  [-limitmethodsize <lines#>        ]      [-json]\n",
    "  [-splitbigenums #n                ]      [-limitbigenums #n ]\n",
    "\nenter \"jalvern -help\" for more information\n\n",
};

// Writes a row's help with "$LANG" shown as "Java"; returns its number of lines.
int write_help_row(FILE* stream, const option_row& row) {
    if (row.help == nullptr || row.help[0] == '\0') return 0;
    std::string text = replace_all(row.help, "$LANG", "Java");
    file_printf(stream, "%s", text.c_str());
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

} // namespace

int java_help_rows(int* rows, int capacity) {
    int count = 0;
    for (int i = 0; i < this_program->row_count && count < capacity; ++i) {
        const option_row& row = this_program->rows[i];
        if (!row_for_this_program(row) || std::strcmp(row.name, OPTION_DELIMITER_NAME) == 0) continue;
        rows[count++] = i;
    }
    // The exchange sort: every later entry that is smaller is swapped into the position.
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (std::strcmp(this_program->rows[rows[j]].name, this_program->rows[rows[i]].name) < 0)
                std::swap(rows[i], rows[j]);
    return count;
}

void java_print_option_help(FILE* stream, int lines_per_page, FILE* keys) {
    int rows[JAVA_COMPILER_OPTION_ROWS];
    int count = java_help_rows(rows, JAVA_COMPILER_OPTION_ROWS);
    file_printf(stream, "\nCompiler parameters: (.D. indicates default)\n");
    file_printf(stream, "  <input> <...input> . one or more ASN.1 input files\n");
    int on_page = 5;
    for (int i = 0; i < count; ++i) {
        on_page += write_help_row(stream, this_program->rows[rows[i]]);
        if (on_page >= lines_per_page) {
            file_printf(stream, "\npress enter for more ...\n");
            std::fflush(stream);
            if (keys != nullptr) std::fgetc(keys);
            on_page = 0;
        }
    }
    file_printf(stream, "\n.. %s ..\n\n", java_help_build_date);
}

void java_print_usage(bool full) {
    FILE* out = message_stream;
    FILE* pager = nullptr;
    if (full && !flag_on(flag::errorfile) && message_stream == stdout && isatty(STDOUT_FILENO)) {
        std::fflush(stdout);
        pager = popen("more", "w");
    }
    write_pending_banner();
    flush_held_lines(false);
    if (full) {
        if (pager != nullptr) {
            java_print_option_help(pager, JAVA_HELP_UNPAGED, nullptr);
            pclose(pager);
        } else {
            bool paged = flag_on(flag::errorfile) || isatty(STDOUT_FILENO);
            java_print_option_help(out, paged ? JAVA_HELP_PAGE_LINES : JAVA_HELP_UNPAGED, stdin);
        }
        leave_through_fatal_exit(-2);
    }
    for (const char* line : brief_usage_lines)
        file_printf(out, "%s", line);
    leave_through_fatal_exit(-1);
}

void java_print_options_used(FILE* stream, bool tab_form) {
    // The comment shows the test flags as they were given.
    uint32_t saved[2] = {options.groups[0].value, options.groups[1].value};
    if (java_options.test_given) set_flag(flag::test, true);
    if (java_options.ztest_given) set_flag(flag::ztest, true);
    if (java_options.wtest_given) set_flag(flag::wtest, true);
    print_options_used(stream, tab_form, !tab_form);
    options.groups[0].value = saved[0];
    options.groups[1].value = saved[1];
}
