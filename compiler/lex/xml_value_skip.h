// The ASN.1 lexer's side of XML value notation: the XML lexer reads the same input byte
// by byte through next_xml_char, and a position inside an XML value can be saved for a
// deferred parse.
#pragma once

#include <cstddef>

struct source_position;

// The next byte of an XML value (through next_char); -1 at the end of the input.
int next_xml_char();

// A saved position at the byte that lies `buffered_bytes` before the read position
// (the first byte that the XML lexer has read but not consumed), when that byte is in
// the current line; none otherwise. Re-read from the position, the current token is "<"
// (the byte there) and the bytes after it follow through next_xml_char.
source_position* save_xml_position(size_t buffered_bytes);

// Ends the XML value: the bytes that the XML lexer read but did not consume are given
// back (when they are in the current line), the next byte becomes the current character
// and the next ASN.1 token is read.
void resume_asn1_tokens(size_t buffered_bytes);
