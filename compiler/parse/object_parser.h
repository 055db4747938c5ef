// Information objects: the value notation of a CLASS type, in the default syntax
// { &field Setting, ... } or in the defined syntax of the class's WITH SYNTAX list, whose
// Literals, Settings and OptionalGroups are matched against the input here. The entry
// point is parse_object_value (declared with the value parser, which dispatches to it).
//
// An object is a value node of the class type whose payload 1 is the chain of its
// settings (named_value {next, value, line, field}) in the order they were read. A type
// setting is a value of the type-field type holding the Type; a value set or object set
// setting a value of the type-field type holding a value-set type (form 26) over the
// field's type; a value or object setting the value read. Settings of variable-type
// fields are read before their type is known and completed once the whole object is
// read (resolve_variable_type_settings).
#pragma once

#include <cstdint>

struct component_record;
struct named_value;
struct outline_item;
struct syntax_item;
struct type_node;
struct value_node;

// Reads the settings of an object in the default syntax up to (not including) its "}":
// `fields` is the class's field list. Mandatory fields without a setting are "A0123E".
named_value* parse_default_syntax_object(component_record* fields);

// Reads the settings of an object in the defined syntax of the class up to (not
// including) its "}".
named_value* parse_defined_syntax_object(type_node* class_type);

// The state of matching one object against a defined syntax.
struct defined_syntax_match {
    component_record* fields;   // the class's field list
    uint8_t* seen;              // one mark per field, in field order
    named_value* settings;      // the settings read, in order
    named_value** tail;         // where the next setting goes
    bool setting_made;          // a PrimitiveFieldName received a setting
    outline_item* literal_item; // the outline item open for Literal words, or none
};

// Matches one item of the defined syntax at the current token. In optional mode (the
// first item of an OptionalGroup) a mismatch is silent and a value setting is read
// speculatively; otherwise a missing Literal is "A0350E". Returns whether it matched.
bool match_syntax_item(defined_syntax_match* match, const syntax_item* item, bool optional);

// One setting "&field Setting" of the default syntax; `seen` has one mark per field.
// None when the token is no field of the class.
named_value* parse_field_setting(component_record* fields, uint8_t* seen);

// A value set or object set in braces over the governing type: a value of the
// type-field type whose payload is a value-set type (form 26) holding the set.
value_node* parse_value_set_setting(type_node* governor);

// Completes the settings of variable-type fields left on the pending list
// (pending_field_settings) by the types that the settings named by their field paths
// give, and empties the list.
void resolve_variable_type_settings(type_node* class_type, named_value* settings);
