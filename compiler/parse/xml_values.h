// XML value notation read again once the type of a deferred XML value is known.
#pragma once

struct type_node;
struct value_node;

// Parses a deferred XML value again from its saved position for its now-known type;
// `failed` is set when the parse failed.
void resolve_deferred_xml_value(value_node* value, type_node* type, bool* failed);
