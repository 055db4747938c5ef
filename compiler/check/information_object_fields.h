// The field look-ups of information object classes and objects: the field specification
// that a field name or path names in a class, the setting that a field path names in an
// object, the values and objects that the objects of a set hold in a field
// (ValueSetFromObjects, ObjectSetFromObjects), the object set of a table constraint, the
// identifier of ANY DEFINED BY, and small questions about types and constraint trees that
// the information object checks share with the others.
#pragma once

#include <cstdint>

struct component_record;
struct constraint_node;
struct field_name_cell;
struct type_node;
struct value_node;

// The field specification that the path names in the class's field list, following
// object and object set fields through their classes; none when there is none. With a
// class name the failures are reported (A0357E, A0358E, A0359E), without one the
// look-up fails silently. `accept_value_fields` admits a value field at the last step.
component_record* class_field_lookup(const field_name_cell* path, component_record* fields,
                                     const char* class_name, bool accept_value_fields);

// The value of the object's setting that the path names (an unset field gives its
// DEFAULT, or an empty placeholder when it is OPTIONAL), or none; `report` asks for the
// messages A0395E-A0398E and A0358E. An object whose text is still deferred gives none:
// while a saved text is being read again it sets value_redeferred, otherwise it is
// "A0519E" (which ends a speculative parse).
value_node* object_field_path_lookup(const field_name_cell* path, value_node* object, bool report);

// Set by object_field_path_lookup when, while a deferred text is being read again, it
// meets a value that is itself still deferred; resolve_deferred_values reads it after
// each such read, puts the value back to be tried after the others, and clears it.
// (Defined with the resolution of deferred values.)
extern bool value_redeferred;

// Appends to the chain in `*chain` one element per value or value set that the objects
// hold in the field the path names: a SingleValue element (kind 0) for a value or object
// setting, a contained subtype (kind 1) for a value set or object set setting. The source
// is the object set `set` or, when that is none, the object `object`. Link steps go
// through object fields (into the object) and object set fields (into each member).
// `name` is the name of messages (A0403E, A0405E, A0408E, C0406E); a set taken from a
// DEFAULT setting is checked first, and when it is extensible an object class
// `governing` becomes extensible too.
void value_set_from_objects(type_node* set, value_node* object, const field_name_cell* path,
                            constraint_node** chain, const char* name, type_node* governing);

// The union element (kind 8) of the values or objects that the objects of the set hold
// in the field the path names; none when there are none ("A0407E" for objects of a set
// that is not extensible).
constraint_node* object_set_from_objects(type_node* object_set, const field_name_cell* path, const char* name);

// The further check of the object set of a table constraint on a type field: the table
// type (`type`, the set that the element names) must be an information object set
// ("A0574E"), and the class field of the constrained ObjectClassFieldType must be a field
// of its class (the fatal "C0379E" otherwise).
void check_table_constraint_set(constraint_node* element, type_node* type);

// Checks the type of an ANY DEFINED BY identifier (INTEGER, OBJECT IDENTIFIER, RELATIVE-OID
// or ENUMERATED, else the fatal "A0174S"; a CHOICE on its first alternative, warned once
// per place with "A0209W" or "C0210W") and links it to the ANY DEFINED BY (its third
// payload word holds the identifier's type).
void check_any_defined_by_identifier(type_node* identifier_type, type_node* any, component_record* component);

// The built-in node that the type stands for, or none: an unresolved reference gives
// "A0052E" at its own line (the name noted as referenced and undefined), an unresolved
// ObjectClassFieldType "A0370E", an INSTANCE OF whose class is no CLASS "A0510E".
type_node* lookup_defined_type(type_node* type);

// Below tags, constraint and directive wrappers and encoding prefixes: true for a missing
// type and the built-in forms BOOLEAN to CHOICE, OBJECT IDENTIFIER, character strings,
// ENUMERATED, REAL, UTCTime and GeneralizedTime, RELATIVE-OID, TIME and selections;
// false for references, ANY, EXTERNAL, MACRO instances, classes, open types, fields,
// value sets, parameterized forms and INSTANCE OF.
bool type_is_builtin_form(type_node* type);

// True when an element of the kind occurs in the list or in the operands of SIZE, WITH
// COMPONENT and the set operators (kinds 7-11).
bool constraint_tree_has_kind(constraint_node* list, int32_t kind);

// For an EMBEDDED PDV or CHARACTER STRING type: true when exactly one WITH COMPONENTS
// constraint on its identification component permits exactly one alternative (one named
// PRESENT, or one with a value constraint).
bool identification_fixed_by_constraint(type_node* type);

// How an inner subtype fixes the identification of an EMBEDDED PDV or CHARACTER STRING type
// so that X.691 encodes its values by the data value alone: the alternative "fixed" named
// PRESENT (`alternative` "fixed", no element), one value of "syntaxes" (`alternative`
// "syntaxes", the single-value element on it), or one value of the identification itself
// (no alternative, the single-value element on identification; the caller checks that the
// value chooses "syntaxes" or "fixed").
struct identification_fixing {
    const char* alternative;
    constraint_node* single_value;
    type_node* value_type; // the type of the single value: the syntaxes SEQUENCE or the CHOICE
};
// True when exactly one such selection is made over the WITH COMPONENTS constraints on the
// type's identification; `out` (when given) then tells which. A single value of another
// alternative (say "syntax") fixes nothing here: X.691 encodes the identification then.
bool identification_fixed_for_encoding(type_node* type, identification_fixing* out);

// Clears the run-wide state of the field look-ups and of the open-type values (the
// places already warned for an ANY DEFINED BY identifier that is a CHOICE, the open-type
// context, the collected relation values); run by semantic_reset.
void object_fields_reset();
