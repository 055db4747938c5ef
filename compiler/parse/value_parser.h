// The value-notation parser: reads a value at the current token by the type it must
// have, dispatching on the type's resolved form to the reader of that notation. A value
// whose type is not known yet is either kept as saved source text (a deferred value,
// check/deferred_values.h) or read without its type and queued for later resolution.
//
// The readers of the simple built-in forms are in simple_values.h; the readers of the
// other notations live in files of their own and are declared at the end of this header,
// so that the dispatch names them all in one place.
#pragma once

#include <cstdint>

struct type_node;
struct value_node;
struct string_value;
struct name_atom;
struct module_record;

// --- Entry points ---------------------------------------------------------------------

// One value of the type at the current token (none allowed: the "(unnamed)" type is
// used); none after a reported error.
value_node* parse_value(type_node* type);

// A DefinedValue: valuereference, modulereference "." valuereference, or a
// parameterized value reference; none after "A0120E" with "a defined value".
value_node* parse_defined_value(type_node* type);

// The value node bound to a valuereference, or a forward placeholder bound to the name
// when it has no binding yet; none after "A0162E". Sets value_is_reference.
value_node* resolve_value_reference(name_atom* name, type_node* type);

// A ValueFromObject (object.&field...): a value of the type whose reference record names
// the object and the field path, or a deferred value when the object is not known yet.
value_node* parse_value_from_object(type_node* type);

// A forward reference: a value of the type (none allowed) named by the atom, its payload
// empty and not marked assigned.
value_node* new_forward_value(type_node* type, name_atom* name);

// From a brace depth, reads tokens counting "{" and "}" until the depth is back at 0
// (the "}" is current); "A0270E" at "::=", END, ENCODING-CONTROL or the end of the file.
void skip_to_closing_brace(int depth);

// --- Token tests for the other parsers (they look ahead, nothing is read) -------------

// Whether the current token starts a DefinedValue.
bool starts_defined_value();
// Whether the current token can start a value.
bool can_start_value();
// Whether the value at the current token begins with a Type (Type ":" Value and the
// X.208 Type Value notation).
bool value_begins_with_type();
// What a value of the type is expected to start with, for A0120E ("NUMBER", "'{'" ...);
// none for a type that decides nothing. Follows references, constrained types, value
// sets and bound dummy references, and leaves *type at the type reached.
const char* expected_token_text(type_node** type);

// --- Parser state (cleared by values_reset) --------------------------------------------

// Set when the value just read was a reference to a defined value.
extern bool value_is_reference;
// True while the components of a COMPONENTS OF type are matched inside a SEQUENCE value.
extern bool in_components_of_value;
// Set when a SEQUENCE value's component matching ran past the last component.
extern bool component_list_exhausted;
// The name of the type of the COMPONENTS OF being matched (for A1208E), or none.
extern const char* components_of_owner_name;
// Settings of object fields whose type is given by another field, still to be completed.
extern void* pending_field_settings;
// The reference named "(unparsed)" that variable-type field settings are read with,
// made on first use (unparsed_placeholder) and forgotten by values_reset.
extern type_node* unparsed_placeholder_type;
type_node* unparsed_placeholder();

// Set when a ValueFromObject reference was read (parameter substitution checks them).
extern bool value_from_object_present;

// Clears the state of the value parsers: the pending field settings, the placeholder
// type, the COMPONENTS OF state, the contents-constraint stack and value_is_reference.
void values_reset();

// Most values that may be nested inside one another; one more is the fatal C0299S.
constexpr int32_t VALUE_NESTING_LIMIT = 256;

// --- Readers of other notations that parse_value dispatches to --------------------------

// An OBJECT IDENTIFIER value in braces (`definitive` for a module's DefinitiveIdentifier);
// the last component node, or none.
value_node* parse_oid_value(type_node* type, bool definitive);

// A RELATIVE-OID value in braces; the last component node, or none.
value_node* parse_relative_oid_value(type_node* type, bool definitive);

// A REAL value, PLUS-INFINITY and MINUS-INFINITY included.
value_node* parse_real_value(type_node* type);

// A character-string value: a cstring, or a character list, Quadruple or Tuple in braces.
value_node* parse_char_string_value(type_node* type);

// A character-string value of a new string-form type node from the current CSTRING.
value_node* parse_untyped_cstring();

// Converts a cstring with non-ASCII bytes to code points in place ("C0811E" for invalid
// UTF-8).
void decode_cstring_utf8(string_value* payload);

// A SEQUENCE (form 9) or SET (form 11) value of the type, whose resolved type is given.
value_node* parse_sequence_or_set_value(type_node* type, type_node* resolved, int32_t form);

// A SEQUENCE OF (form 10) or SET OF (form 12) value of the type.
value_node* parse_list_value(type_node* type, type_node* resolved, int32_t form);

// A CHOICE value of the type, whose resolved CHOICE is given.
value_node* parse_choice_value(type_node* type, type_node* resolved);

// An information object: the value of a CLASS type, whose resolved class is given.
value_node* parse_object_value(type_node* type, type_node* resolved_class);

// The value of a MACRO instance type (form 21, resolved) written where a value stands.
value_node* macro_instance_value(type_node* type, type_node* resolved);

// For a value that carries a name: the slot of the information object that its
// reference record names when that record is a ValueFromObject record (kind 2), else
// none.
value_node** value_reference_object_slot(value_node* value);

// The name of the information object that a ValueFromObject set aside (still deferred,
// its object not known when it was read) starts with; none for any other value.
name_atom* deferred_object_name(const value_node* value);

// At the end of a module: reads again each ValueFromObject of the module set aside whose
// object the module has defined since, and makes one whose object nothing defines a
// reference to that undefined name (reported like any other undefined value reference).
// The others (an object imported but not known yet) keep waiting.
void resolve_deferred_object_references(const module_record* module);

// Forgets the object names of the ValueFromObject references set aside (part of
// values_reset).
void deferred_object_names_reset();
