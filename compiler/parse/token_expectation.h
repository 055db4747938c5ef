// How the recursive-descent parsers consume the current token: expecting a token or a
// word, tolerating a misspelled keyword, assuming a missing symbol when the token that
// follows shows where the parse is, and reporting the standard syntax error
// "A0120E: Parsing error: expecting %s but found %s.". Also the classifiers of token
// codes that every parser shares (names, field references, the type keywords, a code
// among a list) and the look-ahead questions that tell a type from a value and find the
// start of a module.
//
// Everything here acts on the lexer's current token (token_state.h) and its lookahead
// slots; names are typereferences and identifiers (token codes 32 and 33).
#pragma once

#include <cstdint>
#include <initializer_list>

struct name_atom;

// A follow set: token codes ended by FOLLOW_SET_END.
constexpr uint16_t FOLLOW_SET_END = 65535;

// A word follow set: the addresses of keyword-atom globals (kw_DEFINITIONS ...) ended by
// none, so that a set can be written as constant data before the atoms are interned.
using word_follow_set = name_atom* const* const*;

// Results of the spelling tests.
enum : int {
    SPELLING_NO_MATCH = 0,
    SPELLING_EXACT = 1,
    SPELLING_ACCEPTED = 2, // an accepted misspelling
};

// Report kinds of syntax_error_expecting_text (those of report_error).
enum : int {
    EXPECTING_ERROR = 0,  // an error; parsing goes on
    EXPECTING_SYNTAX = 1, // a syntax error: the recovery of the error reporter takes over
    EXPECTING_FATAL = 2,  // ends the compilation
};

// Whether the code is one of the listed codes: a constant table or a braced list.
template <typename Codes>
bool code_in(int32_t code, const Codes& codes) {
    for (int32_t listed : codes)
        if (listed == code) return true;
    return false;
}
inline bool code_in(int32_t code, std::initializer_list<int32_t> codes) {
    return code_in<std::initializer_list<int32_t>>(code, codes);
}

// Whether the code is a name: a typereference or an identifier.
bool is_name_code(int32_t code);

// Whether the current token is a name (is_name_code).
bool current_is_name_token();

// Whether the code is a field reference: a typefieldreference (&Type) or a
// valuefieldreference (&value).
bool is_field_reference(int32_t code);

// Whether the code is a keyword that begins a built-in type (BOOLEAN to RELATIVE-OID-IRI,
// ANY, NULL, EMBEDDED and GraphicString among them) or names one of the built-in classes
// TYPE-IDENTIFIER and ABSTRACT-SYNTAX. Neither '[' nor a name is one. Each parser that
// asks leaves out the keywords its own notation does not admit at that place.
bool is_type_keyword(int32_t code);

// Whether the current token is the keyword `code`, or, where the keyword is not
// reserved (the later keywords under the 1990 syntax), a typereference spelled exactly
// like it. No misspelling is accepted.
bool at_word(int32_t code);

// When at_word (code) holds, reads the next token; otherwise the syntax error A0120E
// (syntax_error_expecting).
void match_at_word(int32_t code);

// True when the current token has the code (nothing is read); otherwise the syntax
// error A0120E naming the expected text and the current code's text, and false.
bool expect_current_code(int32_t code, const char* expected);

// The current token's own text where the lexer gave it an atom, else its code's text.
const char* current_atom_or_code_text();

// When the current token has the code, reads the next token; otherwise the syntax error
// A0120E (syntax_error_expecting).
void match_token(int32_t code);

// When current_is_token (code) holds (a misspelled keyword is accepted with A0238W),
// reads the next token. Otherwise, when the current code is in the follow set, the error
// "A0226E: Symbol, %s, is missing.  Symbol assumed." and nothing is read; otherwise the
// syntax error A0120E naming the code and, as found, the current name or token.
void match_token_or_assume(int32_t code, const uint16_t* follow);

// When current_is_token (code) holds, reads the next token; otherwise A0226E with the
// code's text, and nothing is read.
void expect_token_assume(int32_t code);

// The current token must be a name that spells the word (current_is_word): then the
// next token is read. Otherwise the syntax error A0120E naming the word and, as found,
// the current token's code text (not a name) or the current name.
void match_word(const name_atom* word);

// When the current token is a name that spells the word, reads the next token.
// Otherwise A0226E with the word (nothing read) when the current name is one of the word
// follow set, when the word is DEFINITIONS under the later syntax and INSTRUCTIONS
// follows the current name, or when the current code is in the follow set; in every
// other case the syntax error A0120E with the word and the current code's text. Either
// set may be none.
void expect_word_assume(const name_atom* word, const uint16_t* follow, word_follow_set words);

// The syntax error A0120E naming the code and, as found, the current name's text for a
// typereference or identifier, the current code's text otherwise.
void syntax_error_expecting(int32_t code);

// A0120E with the given text and the current code's text, reported with the kind
// (EXPECTING_ERROR, EXPECTING_SYNTAX or EXPECTING_FATAL).
void syntax_error_expecting_text(const char* text, int kind);

// SPELLING_EXACT when the current token has the code; for a current name, the spelling
// match of the code's text against the name (with the warning A0238W); else
// SPELLING_NO_MATCH. So a keyword written in the wrong case or slightly misspelled can
// stand for the keyword.
int current_is_token(int32_t code);

// For a current name: SPELLING_EXACT for the word's own atom, else the spelling match
// of the word's text against the name (with the warning); else SPELLING_NO_MATCH.
int current_is_word(const name_atom* word);

// True when the current token is a name whose atom is exactly `atom`.
bool current_is_name(const name_atom* atom);

// True when the current token is a typereference with that atom or one whose text the
// spelling match accepts (with the warning).
bool current_is_typeref_fuzzy(const name_atom* atom);

// As current_is_typeref_fuzzy, but another text is accepted only while the later syntax
// does not apply.
bool current_is_typeref(const name_atom* atom);

// SPELLING_EXACT for texts equal byte for byte; SPELLING_NO_MATCH under -znospellchk or
// when spelled_too_differently; otherwise SPELLING_ACCEPTED, first warning
// "A0238W: '%s' is assumed to be a misspelling of '%s'." when `warn` is set.
int spelling_match(const char* expected, const char* found, bool warn);

// 0 when `found` is an acceptable misspelling of `expected` (letters compared without
// regard to case), 1 otherwise. The lengths may differ by at most (smaller length)/8 + 1;
// each letter left out, added or replaced is an error; three errors within nine letters
// of one another are too many, and with exactly two errors the texts must end together.
int spelled_too_differently(const char* expected, const char* found);

// 0 when the texts are equal ignoring letter case (and end together), 1 otherwise.
int texts_differ_ignoring_case(const char* a, const char* b);

// With the current token '{': reads past the balanced group of braces (nested groups
// included) and returns 0, the token after the closing brace being current; when END,
// ENCODING-CONTROL or the end of the input comes first, stops there and returns the
// number of braces still open. 1 when the current token is not '{' (nothing is read).
int skip_braces();

// Under the later syntax, for a name followed by '.' or '{': 1 when the notation at the
// current token denotes a value taken from an object (obj.&value), 2 when it denotes a
// type or a set taken from one (obj.&Type, Class.&field); 0 otherwise and always under
// the 1990 syntax. A leading "Module." prefix and an actual parameter list "{ ... }" are
// read over. Unless `positioned` (the caller has saved the position and will go back
// itself), the tokens are read in a nested input and the lexer is back at the current
// token on return.
int field_reference_kind(bool positioned);

// Whether the current token can begin a type: '[', the type keywords (is_type_keyword)
// but ANY, GraphicString, TYPE-IDENTIFIER and ABSTRACT-SYNTAX, a typereference that is
// not followed by '.' and a non-typereference, a field reference that denotes a type, or
// a selection type (identifier '<' followed by a name or CHOICE). Nothing is consumed.
bool starts_type_notation();

// Whether a module definition starts at the current name: it is followed by '{' or
// DEFINITIONS (or a name spelling DEFINITIONS, ENCODING-DEFINITIONS or LINK-DEFINITIONS),
// possibly after one identifier, or is itself such a word. Nothing is consumed and no
// warning is given.
bool at_module_header();
