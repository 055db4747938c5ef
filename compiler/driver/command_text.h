// The command text of a library compilation: "-errorfile" and the error-file name put in
// front of the option text, and its split into the word list that compile_main reads.
#pragma once

#include <cstddef>

// Blanks that separate words: space, carriage return, tab and line feed.
inline bool is_command_blank(char c) {
    return c == ' ' || c == '\r' || c == '\t' || c == '\n';
}

// Length of the buffer that build_command_text needs (terminator included).
size_t command_text_capacity(const char* option_text, const char* error_file_name);

// Writes "-errorfile NAME OPTIONS" into `buffer` (of command_text_capacity bytes). The
// name is put in double quotes when it contains a blank and does not begin with a
// double quote.
void build_command_text(char* buffer, size_t capacity, const char* option_text, const char* error_file_name);

// Splits `text` in place into words[1], words[2] ...; words[0] is left null. A word that
// begins with a double quote runs to the next double quote (both dropped; blanks inside
// stay; without a closing quote it runs to the end); any other word runs to the next
// blank. Returns the number of slots used (words + 1), or -1 when a word would go into
// slot `slots - 1`: at most slots - 2 words are accepted.
int split_command_words(char* text, char** words, int slots);
