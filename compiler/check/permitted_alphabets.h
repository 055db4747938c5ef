// Permitted alphabets of the restricted character-string types.
#pragma once

struct type_node;
struct range_list;

// The permitted alphabet of the type's string-type code, or none. The list is shared:
// callers neither change nor free it.
range_list* string_type_alphabet(type_node* type);
