// The value parsers that other phases call to read a value of a known type at the
// current token: any value by its type, and the notations of OBJECT IDENTIFIER, REAL
// and character-string values.
#pragma once

#include <cstdint>

struct type_node;
struct value_node;
struct string_value;
struct name_atom;
struct name_binding;
struct module_record;

// One value of the type at the current token (none allowed: the "(unnamed)" type is
// used); none after a reported error.
value_node* parse_value(type_node* type);

// An OBJECT IDENTIFIER value in braces (`definitive` for a module's DefinitiveIdentifier);
// the last component node, or none.
value_node* parse_oid_value(type_node* type, bool definitive);

// A DefinedValue at the current token (valuereference, modulereference '.'
// valuereference, or a parameterized value reference) of the expected type; none after a
// reported error.
value_node* parse_defined_value(type_node* type);

// A forward reference: a value node of the type named by the atom with an empty payload,
// not yet defined.
value_node* new_forward_value(type_node* type, name_atom* name);

// The ValueAssignment after its name: Type "::=" Value, the value bound to the name in
// the module; the binding, or none. `flag` is passed on to the binding of the name.
name_binding* parse_value_assignment(name_atom* name, int32_t flag, module_record* module);

// A REAL value, PLUS-INFINITY and MINUS-INFINITY included.
value_node* parse_real_value(type_node* type);

// A character-string value: a cstring, or a character list, Quadruple or Tuple in braces.
value_node* parse_char_string_value(type_node* type);

// Converts a cstring with non-ASCII bytes to code points in place ("C0811E" for invalid
// UTF-8).
void decode_cstring_utf8(string_value* payload);
