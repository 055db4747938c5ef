// The readers of the simple built-in value notations that parse_value dispatches to:
// INTEGER and ENUMERATED (numbers, named numbers, enumerations), BIT STRING (bstring,
// hstring, named-bit lists, CONTAINING), OCTET STRING, the X.208 ANY value and the
// open-type value (Type ":" Value) and a Type given as a value. (The TIME value reader
// is the dispatch's own.)
#pragma once

struct type_node;
struct value_node;
struct list_cell;

// An INTEGER value: a signed number, a named number of the resolved type (its own value
// node), or a defined value.
value_node* parse_integer_value(type_node* type, type_node* resolved);

// An ENUMERATED value: an enumeration item of the resolved type (its own value node), or
// a defined value.
value_node* parse_enumerated_value(type_node* type, type_node* resolved);

// A BIT STRING value: bstring or hstring, a braced named-bit list, or CONTAINING and a
// value of the contained type, as the contents constraint in force allows.
value_node* parse_bit_string_value(type_node* type, type_node* resolved);

// An OCTET STRING value: bstring or hstring, or CONTAINING and a value of the contained
// type.
value_node* parse_octet_string_value(type_node* type);

// The identifiers of a named-bit list, the current token the first after "{": a chain
// of cells {named bit's value node, line}, or none for an empty list ("A0155E" for a name
// that is not one of the type's named bits).
list_cell* parse_named_bit_list(type_node* type, type_node* resolved);

// The X.208 value of ANY (forms 14 and 15): a Type, ":" (optional, "C0296W" under the
// 2008 syntax when missing) and a value of that type.
value_node* parse_any_value(type_node* type);

// The value of an open type without a fixed type: Type ":" Value.
value_node* parse_open_type_value(type_node* type);

// A value of a type field (form 25): a value node whose payload is the Type read.
value_node* parse_type_as_value(type_node* type);

// A SignedNumber ("-" NUMBER or NUMBER) as a value of the type; "A0369W" for -0. None
// after the syntax error for NUMBER.
value_node* parse_signed_number_value(type_node* type);

// The text of the current BSTRING or HSTRING token, and of the current CSTRING token as
// a string value of plain pieces (the lexer makes them anew for every token).
struct string_piece;
struct string_value;
string_piece* token_bit_string();
string_value* token_cstring_value();
