// Option arguments: parse_option recognises one option word, sets its flag and carries
// out its handling code (taking a file name or keyword from the following word, building
// the message-number lists, switching related flags, reading a command file), and the
// -zcompat and -allow words are resolved into the option state once every option is
// read. All argument errors are fatal; overrides are warnings and the last value wins.
#pragma once

#include <cstdint>

struct keyword_row;

// Recognises words[index] (which begins with '-' or '/'; `length` is its length without
// that character) and carries out its option. Returns true when an option was
// recognised; `index` is then left on the last word consumed as an argument. Returns
// false for a word that selects no option (the caller reports L0236S); the word "help"
// prints the option help and leaves through the fatal exit with -2.
bool parse_option(int word_count, const char* const* words, int& index, int length);

// Adds one message number of -suppress or -ignoreError (in downgrade mode) at the head
// of the user's message list. The text is a number of at most four digits, or a message
// id: a letter C, A or L, four digits and a severity letter (I or W to suppress). In
// downgrade mode the number must be one of the downgradable errors. Anything else is the
// fatal L0251S.
void add_message_number(const char* text);

// Turns the downgrade mode of add_message_number on or off (-ignoreError turns it on;
// every option word turns it off first).
void set_message_downgrade_mode(bool on);

// Reads a number argument: a text of decimal digits whose value fits into 32 bits. Any
// other text is the fatal `message`, reported with `argument` (or with the text itself
// when `argument` is null). Returns true with the value (the fatal message never returns).
bool parse_number_argument(const char* text, int32_t& value, const char* message, const char* argument);

// Whether the word names an existing ASN.1 input file: its extension is exactly "asn" or
// "ASN" and it opens for reading. Such a word is never taken as an option's file name.
bool is_asn1_input_file(const char* word);

// Selects the -zuseExtensibility mode: no word is the wildcard mode (with L1272W), a word
// beginning with "wildcard" or "vyr" (in any case) that mode; switching away from a mode
// chosen before is reported with L0254W. Any other word is the fatal L0236S.
void set_extensibility_mode(const char* word);

// Resolves every -zcompat word against the -zcompat keywords (a word that begins no
// keyword is the fatal L0236S) and applies it; then settles DER and CER against the
// flags that exclude them. The words stay listed for the options summary.
void resolve_compat_words();

// Resolves every -allow word and sets its bit in options.allow_bits; a word that begins
// no keyword is the fatal L0236S. The list is emptied.
void resolve_allow_words();

// Applies one -zcompat keyword: a value below 128 sets that compatibility flag, a release
// value sets the flags of every behaviour change made since that release.
void apply_compat_value(const keyword_row& row);

// Sets compatibility flag `value` (0-127) in the requested and the effective words.
void set_compat_flag(int value);
