// Checking a value against its type.
#pragma once

struct type_node;
struct value_node;

// Checks the value in the slot against the type (the slot may be rewritten); `quiet`
// leaves out the constraint check and some warnings. Returns the checked value, or none.
value_node* check_value(value_node** slot, type_node* type, bool quiet, const char* name);
