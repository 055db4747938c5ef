// The three texts that describe the compiler's options: the short usage (no arguments),
// the option help (-help) and the options summary that output writers put at the head of
// generated files. All three are built from the running program's option table.
#pragma once

#include <cstdio>

// Page length of the help when it is paged; print_usage never pages in the library.
constexpr int HELP_PAGE_LINES = 18;
constexpr int HELP_UNPAGED = 2147483647;

// The build date shown at the end of the option help.
extern const char option_help_build_date[];

// Prints the banner and then, with `full`, the option help, else the short usage, on the
// message stream, and ends the compilation through the fatal-exit recovery point: with
// -2 (success) after the help, with -1 (failure) after the short usage. The library never
// starts a pager and never waits for the user.
[[noreturn]] void print_usage(bool full);

// Prints the help of every row of the running program, in table order. After every
// `page_lines` lines it prints the prompt "press enter for more ..." and, when `keys` is
// given, reads one character from it. Returns the number of lines of option help printed.
int print_option_help(FILE* stream, int page_lines, FILE* keys = nullptr);

struct option_row;

// Prints the row's help with "$LANG" shown as "C"; returns the number of line feeds in it.
int print_option_help_row(FILE* stream, const option_row& row);

// What the options summary lists besides the option state.
struct options_summary_sources {
    const char* const* input_names; // the ASN.1 input files, in command-line order
    int input_count;
    const char* const* compat_words; // the words given to -zcompat
    int compat_count;
    const char* ignored_errors; // the -ignoreError numbers, separated by blanks, or null
    const char* suppressed;     // the -suppress numbers, separated by blanks, or null
};

// Writes the options summary: the options given explicitly and in effect, the -zcompat
// words, the -allow keywords and the input files. `listing_style` with `comment_style`
// off gives the tab-indented form of listings; otherwise the lines form a C comment.
void print_options_summary(FILE* stream, bool listing_style, bool comment_style,
                           const options_summary_sources& sources);

// The options summary of the running compilation.
void print_options_used(FILE* stream, bool listing_style, bool comment_style);

// Splits `text` at blanks, tabs, line ends, commas and semicolons and puts each word at
// the head of the reserved-words list of the option state (copies on the pooled heap).
void add_reserved_word_list(const char* text);
