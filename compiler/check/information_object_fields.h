// The field look-ups of information object classes and objects: the field specification
// that a field name or path names in a class, and the setting that a field path names in
// an object.
#pragma once

struct component_record;
struct field_name_cell;
struct value_node;

// The field specification that the path names in the class's field list, following
// object and object set fields through their classes; none when there is none. With a
// class name the failures are reported (A0357E, A0358E, A0359E), without one the
// look-up fails silently. `accept_value_fields` admits a value field at the last step.
component_record* class_field_lookup(const field_name_cell* path, component_record* fields,
                                     const char* class_name, bool accept_value_fields);

// The value of the object's setting that the path names (an unset field gives its
// DEFAULT, or an empty placeholder when it is OPTIONAL), or none; `report` asks for the
// messages A0395E-A0398E and A0358E.
value_node* object_field_path_lookup(const field_name_cell* path, value_node* object, bool report);

// Set by object_field_path_lookup when, while a deferred text is being read again, it
// meets a value that is itself still deferred; resolve_deferred_values reads it after
// each such read, puts the value back to be tried after the others, and clears it.
// (Defined with the resolution of deferred values.)
extern bool value_redeferred;

struct type_node;
struct constraint_node;

// The union element of the values or objects that the objects of the set hold in the
// field the path names; none after "A0407E".
constraint_node* object_set_from_objects(type_node* object_set, const field_name_cell* path, const char* name);

// Checks the type of an ANY DEFINED BY identifier (INTEGER, OBJECT IDENTIFIER, RELATIVE-OID
// or ENUMERATED; a CHOICE on its first alternative) and links it to the ANY DEFINED BY.
void check_any_defined_by_identifier(type_node* identifier_type, type_node* any, component_record* component);

// The resolved builtin type of a type whose resolution is not set yet (a reference
// resolved with its messages: "A0052E" for a reference to nothing, "A0370E" for an
// ObjectClassFieldType whose field is not found, "A0510E" for INSTANCE OF); none when it
// does not resolve.
type_node* lookup_defined_type(type_node* type);

struct value_node;

// The actual type of a value of an open type: from the object that the table or
// component relation constraint of the governing type selects, else from the type named
// in the value's own notation; none when it cannot be found.
type_node* resolve_open_type_value(value_node* value, type_node* governing);
