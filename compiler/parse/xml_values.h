// XML value notation as other parts of the compiler meet it: XMLValueAssignments, and
// XML values read again once the type of a deferred XML value is known.
#pragma once

#include <cstdint>

struct type_node;
struct value_node;
struct name_atom;
struct name_binding;

// An XML value assignment after its valuereference (the current token is "::=", an XML
// element follows); `kind` is the kind of assignment. The binding, or none.
name_binding* parse_xml_value_assignment(name_atom* name, int32_t kind);

// Parses a deferred XML value again from its saved position for its now-known type;
// `failed` is set when the parse failed. The value node is completed in place.
void resolve_deferred_xml_value(value_node* value, type_node* type, bool* failed);

// For a caller that has restored the deferred value's position itself: reads the XML
// element there for the type; the value read, or none.
value_node* parse_deferred_xml_text(value_node* value, type_node* type);

// The XML parser's state at the start of a compilation, and the release of its buffers
// at its end.
void xml_parser_reset();
void xml_parser_free();
