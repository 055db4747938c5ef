// The Java compiler's command line: the option rows it accepts are those of the family
// table with its program bit; the shared handling codes are the compiler library's. This
// file holds what is particular to the Java compiler: its default flags, its own handling
// codes (-output, -path, -prefix, -debug, -sampleCode, the number options ...), the
// order of its closing steps (default project name, implicit compatibility settings,
// project directory, test flags) and the post-check check_java_options. The functions
// are installed as program hooks (compiler/driver/program_hooks.h).
#pragma once

#include <string>

struct option_row;

// Puts on the Java compiler's default flags, before any option is read.
void java_set_option_defaults();

// Carries out the Java handling codes; false for a code that the library handles.
bool java_handle_option(const option_row& row, const char* word, int word_count, const char* const* words,
                        int& index);

// The steps after the options are read: missing inputs, the default project name, the
// compatibility settings, the project directory, the test flags, the output file names,
// then check_java_options.
void java_finish_command_line(int word_count);

// The post-check of the options: options that cannot apply together are cleared with
// their warnings, and the options that others imply are turned on.
void check_java_options();

// Takes a -compat word that names one of the Java compiler's own behaviours
// ("v4.2reservedWords", "prefixnestedclasses", "oldinnerclassreferences"): the whole
// keyword in any case, or a beginning of it that begins no keyword of the shared table.
// Sets the behaviour and returns true; false for any other word.
bool java_compat_word(const char* word);

// The last input file's name without directories and without everything from its first
// '.', or "_" when that is empty; a pooled copy.
const char* input_base_name();

// The Java form of a text: a copy in lower case.
const char* java_identifier_of(const char* text);

// The value that the options summary shows after a Java option row, or null. A row
// without a flag is listed only when this gives a value (-debug with a level,
// -reservedWords with words).
const char* java_summary_value(const option_row& row, std::string& scratch);
