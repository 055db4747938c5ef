// What every reader of directive comments shares: the tests of the current token inside
// a directive entry, the reading of numbers, strings and names, the skip of an entry
// that the current mode does not support, SUPPRESS lists, and the records that the
// readers make for directives that take effect at once.
//
// An entry ends at "|", at "end of directives" or at the end of the input. A reader
// that meets what it does not expect reports "A0120E" (an error that does not leave the
// reader) and skips to the end of the entry, so that the next entry is read as usual.
#pragma once

#include <cstdint>

struct name_atom;
struct directive_record;
struct message_number_cell;

// Whether the current token ends the entry.
bool at_entry_end();

// Skips tokens up to the end of the entry (not past it).
void skip_to_entry_end();

// The current token as messages name it: a name's or word's text, else the token's name.
const char* found_token_text();

// Whether the current token is a name: a typereference or an identifier.
bool at_name();

// "A0120E: Parsing error: expecting %s but found %s." at the current token, then the
// skip to the end of the entry.
void report_expecting(const char* what);

// The value of the current NUMBER token (at most INT64_MAX: larger numbers saturate).
// False, with "A0120E" naming `what` and the skip, when the token is no number. The
// number is read past.
bool read_number(int64_t* value, const char* what);

// The segment of a CODESEG directive after a type or with a target: a number from 1 to the
// global CODESEG value (CODESEG_LIMIT when none was given). False after "A0120E" for no
// number or "C0320E" (at `line`) for one out of range.
bool read_codeseg_segment(int32_t line, int32_t* segment);

// The text of the current character-string token as a heap copy, read past; none, with
// "A0120E" naming the string token and the skip, when the token is none.
const char* parse_string();

// A name (a heap copy in which every character other than an ASCII letter or digit is
// "_") or a non-empty character string (unchanged), read past. An empty string gives
// "C0513W: An empty string specified as a %s is ignored." with `what` and none;
// anything else "A0120E" naming `what`, the skip and none.
const char* parse_name_or_string(const char* what);

// A heap copy of the text in which every character other than an ASCII letter or digit
// is "_".
char* c_identifier_copy(const char* text);

// Modes of skip_unsupported_directive: the keyword-table bit whose directives are
// reported as wanting -helperNames.
constexpr uint32_t UNSUPPORTED_STANDARD_MODE = 128; // standard, module and local entries
constexpr uint32_t UNSUPPORTED_GLOBAL_MODE = 16;    // global and vendor entries

// True when the directive named by the current token is not supported in this
// compilation; the entry is then skipped. Under -zemulatecompiler the skip is reported:
// in helper-names mode through report_unsupported_directive, for a directive whose row
// has the mode's bit with C1144W (C1145W when -noHelperNames was given), otherwise with
// C0541W.
bool skip_unsupported_directive(uint32_t mode);

// The warning for a directive that the current mode cannot honour: reason 1 C1146W;
// 2 and 4 C1152W naming -lean or -toed; 8 C1146W for "VYR.POINTER for <name> types".
void report_unsupported_directive(const char* name, int reason, int32_t line);

// A SUPPRESS list at the current token: message identifiers ("C0123W", "A1234I") or
// numbers separated by ","; each new number goes into the list once. A name that is no
// identifier, or a number above 9999, gives "C0313E"; another token "A0120E".
void parse_suppress_list(message_number_cell** list);

// A directive record of the vendor scope for the name, aimed at a copy of the current
// definition path.
directive_record* new_path_record(name_atom* name);

// Marks a record applied and local and files it when the current path names a module;
// frees it otherwise.
void file_local_record(directive_record* record);

// Whether -per or -uper is in force.
bool packed_encoding_rules_given();

// Whether a 2008-syntax option (-1993 ... -2008) was given.
bool later_syntax_option_given();

// Whether -soed was given (the space-optimized coder, which the directives ENCODEONLY and
// DECODEONLY do not serve).
bool space_optimized_coder_given();

// Whether the option that lets DataCallback and InfoCallback directives work
// (-enablePartialDecode or -partialDecodeOnly) is in force.
bool partial_decoding_enabled();

// Whether the option was given explicitly with the opposite meaning (flag off).
bool option_turned_off_explicitly(int flag_id);
