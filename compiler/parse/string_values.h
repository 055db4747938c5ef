// The readers of character-string values: a cstring (decoded from UTF-8 when it holds
// non-ASCII bytes), and under the 2008 syntax a CharacterStringList, a Quadruple or a
// Tuple in braces. parse_char_string_value and decode_cstring_utf8 are declared with the
// value parsers in value_parser.h.
#pragma once

struct type_node;
struct value_node;

// A character-string value of a new type node of the string form (code 0: the type is
// not known) from the current CSTRING token, which is read.
value_node* parse_untyped_cstring();

// With the current token the first NUMBER inside "{": the Quadruple {group, plane, row,
// cell} or, for IA5String, the Tuple {column, row} as a value of the string type; the
// closing "}" is left for the caller. None after an error that ends the reading.
value_node* parse_quadruple_or_tuple(type_node* type);
