// XML value notation read again once the type of a deferred XML value is known.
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
// `failed` is set when the parse failed.
void resolve_deferred_xml_value(value_node* value, type_node* type, bool* failed);
