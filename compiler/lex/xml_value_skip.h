// Skipping XML values for deferred parsing, for the XML value notation parser: from the
// current "<" to the end tag that closes it, checking end-tag names against the start
// tags ("A0825E: The XML %s-tag name should be '%s', not '%s'.").
#pragma once

// Skips the XML element that starts at the current "<"; on return the read position is
// stepped back two characters, to read the last ">" again.
void skip_xml_value();

// The next character of an XML value (through next_char); the end of the input is
// reported through the XML lexer.
int next_xml_char();
