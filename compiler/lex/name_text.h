// Validators of name texts used by the class, MACRO and XML value parsers, and the rule
// that admits underscores in ASN.1 names.
#pragma once

// True when underscores are admitted in names: -relaxedMode or -allow
// underscoresInAsn1Names was given.
bool underscores_admitted();

// Set whenever an admitted underscore is used in a name (by the lexer or by the
// validators below); cleared by lexer_reset.
extern bool underscore_used;

// True when the text starts with an upper-case letter and consists of upper-case
// letters and hyphens (a hyphen only when the next character is not a hyphen), and of
// underscores where they are admitted. False for null.
bool is_upper_word(const char* text);

// As is_upper_word, with digits admitted after the first character.
bool is_upper_word_or_digits(const char* text);

// True when the text starts with an upper-case letter and consists of letters, digits
// and hyphens, each hyphen followed by a letter or digit, and of underscores where they
// are admitted. False for null.
bool is_name_text(const char* text);
