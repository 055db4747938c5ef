// The name and URI checks and the AnyAttributeFormat parser of E-XER (X.693): what the E-XER
// encoder checks before it writes a name, URI or attribute that a value supplies, and what the
// E-XER decoder checks of the names and URIs it reads. The checks only return codes; their
// callers raise the messages.
#pragma once

#include <cstddef>
#include <cstdint>

// Flags of xml_name_check.
constexpr uint32_t XML_NAME_NO_COLON = 0x10;

// Checks a UTF-8 text against the XML 1.0 Name production: 0 when valid, else the run-time
// message row: 203 empty text, invalid character, a 4-octet sequence, or a colon under
// XML_NAME_NO_COLON; 204 a continuation octet where a character must start; 205 a multi-octet
// sequence cut short; 206 a colon as the last character; 207 a colon as the first character;
// 208 a second colon.
int32_t xml_name_check(const char* text, size_t length, uint32_t flags);

// True when the text is an acceptable URI reference (an empty text is).
bool uri_check(const char* text, size_t length);

// The parts of an AnyAttributeFormat text ([URI blank] name = quoted value).
struct any_attribute_parts {
    const char* uri;        // null when none
    size_t uri_length;
    const char* name;
    size_t name_length;
    const char* value;      // with its quotes
    size_t value_length;
};
// Splits an AnyAttributeFormat text: 0, or 1 empty text or empty name, 2 no "=" where one is
// needed, 3 no opening quote, 4 no closing quote, 5 text after the closing quote.
int32_t any_attribute_parse(const char* text, size_t length, any_attribute_parts* parts);
