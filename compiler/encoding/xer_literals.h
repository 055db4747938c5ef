// Checks of the literal parameters of XER encoding instructions: URIs, NCNames (the
// prefixes and new names) and the texts of PI-OR-COMMENT. Each reports its message at
// the given line and returns whether the text passed.
#pragma once

#include <cstdint>
#include <string>

// "A1029E" unless the text is a URI as the instructions accept it: non-empty ASCII of
// letters, digits and "-;/?:@&=+$,_.!~*'()%#"; a first ':' that is not the first
// character and follows a '/', '#' or '?' or ends a scheme (a letter, then letters,
// digits, '+', '-', '.') with something after it; at most one '#'; every '%' followed by
// two hexadecimal digits.
bool check_uri(const std::u32string& text, int32_t line);

// "A1026E" for an empty name, "A1027E" for the first character an NCName does not
// allow; the warning "A1028W" for a name of three or more characters that starts with
// "xml" in any case.
bool check_ncname(const std::u32string& text, int32_t line);

// "A1039E" unless the text is one or more XML processing instructions (whose target
// does not start with "xml" in any case) and comments, at least five characters long.
bool check_pi_or_comment(const std::u32string& text, int32_t line);

// The first character of the text that is not an XML character (TAB, LF, CR,
// 0x20-0xD7FF, 0xE000-0xFFFD, 0x10000-0x10FFFF), or -1.
int64_t first_non_xml_char(const std::u32string& text);

// Character classes of XML names (Letter, Digit, CombiningChar, Extender).
bool xml_letter(char32_t c);
bool xml_digit(char32_t c);
bool xml_combining(char32_t c);
bool xml_extender(char32_t c);
