// Texts of the names that generated code carries: C identifiers made from ASN.1 names,
// and concatenation of name parts.
#pragma once

// A copy of the text in the string arena with every character that is not an ASCII
// letter or digit replaced by "_".
char* c_identifier_in_arena(const char* text);

// A heap copy of the text with every character that is not an ASCII letter or digit
// replaced by "_".
char* c_identifier_dup(const char* text);

// A new heap text holding the four texts one after the other (none may be absent).
char* concat4(const char* a, const char* b, const char* c, const char* d);

// Clears the naming state that lives for a whole compilation (module prefixes,
// remembered names); the per-compilation reset.
void naming_file_reset();
