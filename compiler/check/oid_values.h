// OBJECT IDENTIFIER values: the arcs of a value checked, NameForm arcs given their
// numbers.
#pragma once

#include <cstdint>

struct value_node;

// Checks an OBJECT IDENTIFIER value (`module_identifier` for a module's identifier);
// the number of components checked, or -1 when the value is wrong.
int32_t check_oid_value(value_node* value, const char* context, bool module_identifier);
