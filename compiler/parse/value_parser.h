// The value parsers that other phases call to read a value of a known type at the
// current token: any value by its type, and the notations of OBJECT IDENTIFIER, REAL
// and character-string values.
#pragma once

struct type_node;
struct value_node;
struct string_value;
struct name_atom;

// One value of the type at the current token (none allowed: the "(unnamed)" type is
// used); none after a reported error.
value_node* parse_value(type_node* type);

// An OBJECT IDENTIFIER value in braces (`definitive` for a module's DefinitiveIdentifier);
// the last component node, or none.
value_node* parse_oid_value(type_node* type, bool definitive);

// A REAL value, PLUS-INFINITY and MINUS-INFINITY included.
value_node* parse_real_value(type_node* type);

// A character-string value: a cstring, or a character list, Quadruple or Tuple in braces.
value_node* parse_char_string_value(type_node* type);

// Converts a cstring with non-ASCII bytes to code points in place ("C0811E" for invalid
// UTF-8).
void decode_cstring_utf8(string_value* payload);

// --- Services of the value-notation parser that the readers of the string, OBJECT
// IDENTIFIER, REAL and constructed forms call.

// A DefinedValue (valuereference, modulereference '.' valuereference, or a parameterized
// value reference) of the expected type; none after a reported error.
value_node* parse_defined_value(type_node* type);

// Whether the tokens at the current one start a DefinedValue (looks ahead).
bool starts_defined_value();

// Whether the current token can begin a value.
bool can_start_value();

// Before a component value (or the elements of a list value) of the constructed type is
// read: keeps on the contents-constraint stack what still applies to the component named
// (none for list elements) and pushes the component's own contents constraint; true when
// pop_contents_constraint must be called once the value is read.
bool push_contents_constraints(type_node* constructed, name_atom* component);
void pop_contents_constraint();
