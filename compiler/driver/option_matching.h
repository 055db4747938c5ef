// Matching of option words and keywords: an option may be abbreviated to any prefix that
// no other row of the running program begins with (unless another row's whole name is
// that prefix), ignoring case; the keywords of -zcompat and -allow are matched the same
// way. Ambiguous and unknown words are fatal (L0237S, L0236S).
#pragma once

#include <cstdint>

// The tables that find_keyword searches.
enum class keyword_table {
    options, // the running program's option table (only its own rows)
    compat,  // the -zcompat keywords
    allow,   // the -allow keywords
};

// 0 when the first n characters of a and b are equal ignoring case; otherwise the
// difference of the lower-cased first differing characters. The end of a inside the
// first n characters counts as a difference (the result is then never 0).
int keyword_compare(const char* a, const char* b, int n);

// Whether `word` (an option without its leading '-' or '/', `length` characters) selects
// the option row `row`: never for the word "help"; otherwise the row must belong to the
// running program and begin with the word, and find_keyword decides. On success `row`
// is the selected row (a later row whose whole name is the word is preferred).
bool match_option(const char* word, int length, int& row);

// Resolves `word` in `table`, starting at `row`, which should be the first row that begins
// with the word (when it does not, the search starts at the first row after it that
// does). Succeeds with `row` unchanged when no later row begins with the word, or with
// `row` set to a row whose whole name is the word. A word that other rows also begin
// with is fatal: L0237S listing the candidates that are not hidden, or L0236S when all
// of them are hidden. Returns false, without a message, when no row begins with the word.
// The one-letter word "h" and the word "noh" are accepted at once.
bool find_keyword(const char* word, int length, int& row, keyword_table table);

// Whether `word` selects (by match_option) one of the first three rows of the running
// program's table whose handling code is code1, code2 or code3.
bool option_has_code(const char* word, int length, uint32_t code1, uint32_t code2, uint32_t code3);

// The index of the first row of the running program's table with the handling code, or
// -1 when there is none. Rows of every program count.
int find_row_by_code(uint32_t code);

// The option that a command word selects: `word` begins with '-' or '/', which is dropped,
// and the rows are tried in table order with match_option. Returns the selected row, or
// -1 when no row of the running program begins with the word (the caller reports L0236S).
// An ambiguous word is fatal (L0237S) inside find_keyword.
int find_option_row(const char* word);

// The first row of the running program whose name is exactly `name`, or -1.
int find_row_by_name(const char* name);

// Whether a word of the command line is an option word. Options begin with '-' or '/';
// on this platform '/' also begins every absolute path, so a word that begins with '/'
// is a path, not an option, when it holds another '/' or names an existing file.
bool begins_option(const char* word);
