// UTF-8 in cstrings: reading one character from UTF-8 bytes, and the conversion of a
// cstring value with non-ASCII bytes into four-byte characters (decode_cstring_utf8,
// declared with the value parsers in value_parser.h).
#pragma once

#include <cstdint>

struct string_char;

// Reads one well-formed UTF-8 character at *cursor, reading no byte at or beyond `end`.
// Well formed: a byte below 0x80; or a lead byte with n = 2 to 4 leading one bits
// followed by n - 1 continuation bytes (10xxxxxx), together the shortest encoding of a
// code point that is at most 0x10FFFF and not a surrogate (0xD800-0xDFFF). On success
// *cursor moves past the character, `out` (when given) receives the code point as
// {bits 24-31, 16-23, 8-15, 0-7} and the result is true; otherwise nothing changes and
// the result is false.
bool utf8_decode_char(const unsigned char** cursor, const unsigned char* end, string_char* out);
