// The run-time's character classes: one table of 256 16-bit class words indexed by octet,
// shared by the value-notation scanners, the character-string conversions and the text
// writers of the value layer. Only ASCII characters have classes; octets 128-255 have none.
#pragma once

#include <cstdint>

// Class bits of a character (the columns of char_classes.def).
enum : uint16_t {
    CC_ASCII = 0x1,         // 0-127
    CC_CONTROL = 0x2,       // 0-31 and 127
    CC_DIGIT = 0x4,         // 0-9
    CC_LOWER = 0x8,         // a-z
    CC_GRAPHIC = 0x10,      // 33-126
    CC_PRINTABLE = 0x20,    // 32-126
    CC_PUNCT = 0x40,        // graphic characters that are no letter or digit
    CC_SPACE = 0x80,        // tab, line feed, vertical tab, form feed, carriage return, blank
    CC_UPPER = 0x100,       // A-Z
    CC_HEX = 0x200,         // 0-9, A-F, a-f
    CC_BLANK = 0x400,       // blank and tab
    CC_URI = 0x800,         // letters, digits, @ ! # $ % & ' ( ) * + , - . / : ; = ? _ ~
};

// The table itself (row n is octet n).
extern const uint16_t char_class_table[256];

// The class word of an octet (a plain char is taken as unsigned).
inline uint16_t char_class(unsigned char c) {
    return char_class_table[c];
}
inline bool char_has(char c, uint16_t bits) {
    return (char_class_table[static_cast<unsigned char>(c)] & bits) != 0;
}
inline bool cc_is_space(char c) { return char_has(c, CC_SPACE); }
inline bool cc_is_digit(char c) { return char_has(c, CC_DIGIT); }
inline bool cc_is_lower(char c) { return char_has(c, CC_LOWER); }
inline bool cc_is_upper(char c) { return char_has(c, CC_UPPER); }
inline bool cc_is_letter(char c) { return char_has(c, CC_LOWER | CC_UPPER); }
inline bool cc_is_hex(char c) { return char_has(c, CC_HEX); }
