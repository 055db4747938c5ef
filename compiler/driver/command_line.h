// Command-line processing: turns the words of a compilation into the option state and
// the lists of input files (command_line_state.h). Options go first through the relaxed
// pre-scan (-norelaxedMode, -znorelaxedMode and -commandfile take effect before anything
// else), then in order through parse_option (option_arguments.h); every other word is an
// input file. Command files add the items of their lines. Afterwards the option
// combinations are settled and the names of the generated files fixed.
//
// Every error of the command line is fatal: it leaves through the fatal exit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Processes words 1 to word_count - 1 (words[0] is the program-name slot and is never
// read). With no word besides the program slot it prints the short usage and leaves
// through the fatal exit with -1; without an ASN.1 input file it is the fatal C1096E.
void process_command_line(int word_count, const char* const* words);

// Clears the command-line state for a new compilation (run by compiler_init). The
// state's memory belongs to the pooled heap and is not released here.
void command_line_reset();

// Sorts one word that is not an option: an encoded-data file (by its suffix, which also
// puts on the flag of its encoding rule, not as explicit), an XSL or DTD file (only one
// of each; another is ignored with L1129W), or else an ASN.1 input file.
void add_input_word(const char* word);

// Reads a command file: every line's items (command_file_items) go to
// process_command_file_line. A file that cannot be opened is the fatal C0444S.
void read_command_file(const char* name);

// Splits one line of a command file into its items: blanks, tabs, carriage returns and
// line feeds separate items; an item that begins with a double quote runs to the next
// double quote (which is dropped); an item that begins with "--" opens a comment that the
// next such item closes (the text after its "--" is an item), and a comment ends at the
// end of the line. The 100th item of a line is the fatal C0443S naming the line and the
// file.
std::vector<std::string> command_file_items(std::string_view line, int line_number, const char* file_name);

// Hands the items of one command-file line to parse_option (options, which may take the
// following items of the line as arguments) and add_input_word (other items). In the
// relaxed pre-scan only -norelaxedMode, -znorelaxedMode and -commandfile are applied.
void process_command_file_line(int count, const char* const* items);

// Appends " word" to the echo of the command line. When the echo would then exceed the
// length of one message line (1,024 characters with "L1244I: Command line: "), the
// echo so far is issued first as L1244I and emptied. A word longer than a message line
// is echoed whole, in a message line of its own.
void echo_command_word(std::string& buffer, const char* word);

// Puts on the default flags, compatibility flags and values, builds the relaxed-mode
// list and empties the input lists.
void apply_option_defaults();

// Settles the option combinations once every option is known (conflicts, flags that
// imply others, relaxed mode's downgraded errors).
void check_option_combinations();

// Resolves the -zcompat and -allow words, reports the conflicts of the code generators'
// helper options and counts the ASN.1 input files.
void finish_option_lists();

// Chooses the encoding rules when none was given explicitly and settles the flags that
// follow from the chosen rules.
void select_default_encoding_rules();

// The text with every occurrence of `needle` replaced by `replacement` (an empty needle
// replaces nothing).
std::string replace_all(std::string_view text, std::string_view needle, std::string_view replacement);
