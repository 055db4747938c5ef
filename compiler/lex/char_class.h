// Character classes: one signed byte per input character (0-255, and -1 for the end of
// the file) that decides what the lexer does with it, and the kind of a character
// (upper-case letter, lower-case letter, digit) derived from it.
#pragma once

#include <cstdint>

// Classes other than the one-character tokens; a one-character token's class (1-13,
// 15-18) is its token code.
enum : int8_t {
    CC_OTHER = 0,         // Unicode white space in UTF-8, or an illegal character
    CC_EOF = 30,          // end of file (index -1)
    CC_UPPER = 34,        // "A"-"Z"
    CC_LOWER = 35,        // "a"-"z"
    CC_DIGIT = 36,        // "0"-"9"
    CC_QUOTE = 37,        // "'" opens a bstring or hstring
    CC_DOUBLE_QUOTE = 38, // opens a cstring
    CC_SPACE = 39,        // tab, vertical tab, form feed, carriage return, 0x1A, space
    CC_NEWLINE = 40,      // line feed
    CC_COLON = 41,        // ":" or "::="
    CC_EQUALS = 42,       // "="
    CC_AMPERSAND = 43,    // field reference
    CC_DOLLAR = 44,       // directive parameter
    CC_HASH = 45,         // "#": no rule of its own, an illegal character
    CC_SLASH = 46,        // block comment
};

// The class of every character, index 0 for end of file (-1), index c + 1 for c.
extern const int8_t char_class_table[257];

// The class of a character value -1..255; any other value is class 0.
inline int8_t char_class(int c) {
    return c >= -1 && c <= 255 ? char_class_table[c + 1] : int8_t(CC_OTHER);
}

// 1 for an upper-case letter, 2 for a lower-case letter, 3 for a digit, 0 otherwise.
int char_kind(int c);
