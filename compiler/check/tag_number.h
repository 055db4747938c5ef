// The tag number of a tagged type.
#pragma once

#include <cstdint>

struct type_node;

// The tag code ((class << 14) | number) of a tagged type, or 0 when the tag is unusable;
// `not_computed` stays set when 0 is returned.
int32_t check_tag_number(type_node* tagged, const char* name, bool* not_computed);
