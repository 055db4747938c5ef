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

// --- Services of the value-notation parser that the class and object parsers call.

// The value node bound to a valuereference, or a forward placeholder bound to the name
// when it has no binding yet; none after "A0162E".
value_node* resolve_value_reference(name_atom* name, type_node* type);

// A value of a type field (form 25): a value node whose payload is the Type read.
value_node* parse_type_as_value(type_node* type);

// An information object: the value of a CLASS type, whose resolved class is given
// (object_parser.h).
value_node* parse_object_value(type_node* type, type_node* resolved_class);

// Settings of object fields whose type is given by another field, still to be completed
// (a chain of named_value, newest first).
extern void* pending_field_settings;
// The reference named "(unparsed)" that variable-type field settings are read with,
// made on first use (unparsed_placeholder) and forgotten by values_reset.
extern type_node* unparsed_placeholder_type;
type_node* unparsed_placeholder();
