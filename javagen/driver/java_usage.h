// The three texts that the Java compiler prints about its options: the brief usage (no
// arguments), the option help ("-help", sorted by name and paged) and the comment that
// lists the options and input files of the run at the head of generated files.
#pragma once

#include <cstdio>

// Page length of the help on the message stream, and the count without paging.
constexpr int JAVA_HELP_PAGE_LINES = 18;
constexpr int JAVA_HELP_UNPAGED = 2147483647;

// The build date shown at the end of the option help.
extern const char java_help_build_date[];

// Prints the banner, the held messages and the brief usage (`full` false) or the option
// help, and leaves through the fatal exit: -1 after the usage (status 1), -2 after the
// help (status 0). The help goes through the pager "more" when the standard output is a
// terminal and no error file is named; with an error file it pauses every 18 lines on the
// message stream; redirected, it is written whole.
[[noreturn]] void java_print_usage(bool full);

// Writes the help of every option row of the Java compiler, sorted by name byte-wise
// (digits, then upper case, then lower case), without the group delimiters. After every
// `lines_per_page` lines (the first page counts 5 lines of heading) it writes
// "press enter for more ..." and reads one character from `keys` (when given).
void java_print_option_help(FILE* stream, int lines_per_page, FILE* keys);

// The row indexes that the option help lists, in its order.
int java_help_rows(int* rows, int capacity);

// Writes the options comment of the run: the options given explicitly and in effect (the
// test flags as they were given) and the input files; `tab_form` gives the listing form.
void java_print_options_used(FILE* stream, bool tab_form);
