// Command-line processing: the word list of a compilation becomes the option state and
// the lists of input files (command_line_state.h).
#pragma once

// Clears the command-line state at the start of a compilation.
void command_line_reset();

// Processes words[1] to words[word_count - 1] (words[0] is the program-name slot):
// options, input files and command files. Every error it reports is fatal; without any
// word it prints the short usage, without an input file it reports C1096E.
void process_command_line(int word_count, char** words);

// Name of the listing file (-listingfile, -modlistingfile), or null.
extern const char* listing_file_name;
