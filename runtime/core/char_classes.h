// The run-time's character classes: one table of 256 16-bit class words indexed by octet,
// shared by the value-notation scanners, the character-string conversions and the text
// writers of the value layer. Only ASCII characters have classes; octets 128-255 have none.
#pragma once

#include <cstdint>

// Class bits of a character (the columns of char_classes.def).
enum : uint16_t {
    CHR_ASCII = 0x1,         // 0-127
    CHR_CONTROL = 0x2,       // 0-31 and 127
    CHR_DIGIT = 0x4,         // 0-9
    CHR_LOWER = 0x8,         // a-z
    CHR_GRAPHIC = 0x10,      // 33-126
    CHR_PRINTABLE = 0x20,    // 32-126
    CHR_PUNCT = 0x40,        // graphic characters that are no letter or digit
    CHR_SPACE = 0x80,        // tab, line feed, vertical tab, form feed, carriage return, blank
    CHR_UPPER = 0x100,       // A-Z
    CHR_HEX = 0x200,         // 0-9, A-F, a-f
    CHR_BLANK = 0x400,       // blank and tab
    CHR_URI = 0x800,         // letters, digits, @ ! # $ % & ' ( ) * + , - . / : ; = ? _ ~
};

// The table itself (row n is octet n).
extern const uint16_t value_char_classes[256];

// The class word of an octet (a plain char is taken as unsigned).
inline uint16_t value_char_class(unsigned char c) {
    return value_char_classes[c];
}
inline bool char_has(char c, uint16_t bits) {
    return (value_char_classes[static_cast<unsigned char>(c)] & bits) != 0;
}
inline bool cc_is_space(char c) { return char_has(c, CHR_SPACE); }
inline bool cc_is_digit(char c) { return char_has(c, CHR_DIGIT); }
inline bool cc_is_lower(char c) { return char_has(c, CHR_LOWER); }
inline bool cc_is_upper(char c) { return char_has(c, CHR_UPPER); }
inline bool cc_is_letter(char c) { return char_has(c, CHR_LOWER | CHR_UPPER); }
inline bool cc_is_hex(char c) { return char_has(c, CHR_HEX); }
