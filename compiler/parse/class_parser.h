// Information object class definitions (X.681): CLASS { FieldSpec, ... } with its field
// specifications, the optional WITH SYNTAX list that says how objects of the class are
// written, and the field-name paths (&a.&b.&T) of variable-type fields and of types
// taken from objects (object.&Type).
//
// A class is a type node of form 23 (type_node.h): payload 1 the first field
// specification, payload 3 the WITH SYNTAX list (class_syntax.h) or none. Each field is
// a component_record whose kind is the field kind (COMPONENT_NAMED_TYPE for fixed-type
// value and object fields, FIELD_TYPE, FIELD_VARIABLE_TYPE_VALUE,
// FIELD_FIXED_TYPE_VALUE_SET for value set and object set fields,
// FIELD_VARIABLE_TYPE_VALUE_SET) and whose field_path holds the field_name_cell chain of
// a variable-type field.
#pragma once

#include <cstdint>

struct component_record;
struct def_path;
struct field_name_cell;
struct name_atom;
struct syntax_item;
struct type_node;
struct value_node;

// Bit of component_record::flags set on every field specification of a class.
enum : uint32_t {
    COMPONENT_CLASS_FIELD = 1u << 24,
};

// Set while the SyntaxList of a WITH SYNTAX clause is read.
extern bool reading_with_syntax;

// Reads a class definition from the keyword CLASS: the field specifications, their
// deferred DEFAULTs, the WITH SYNTAX list, and the directives aimed at the current
// definition path. `name` is the class reference being defined (none allowed); a name
// that is no objectclassreference is "A0338E". Returns the class (possibly wrapped by
// directives).
type_node* parse_class_definition(name_atom* name);

// Reads one FieldSpec at the current token; `fields` are those read so far (for
// "A0149E"). None after a syntax error that returned.
component_record* parse_field_spec(component_record* fields);

// Reads a field-name path from the current field reference: further ".&field" names
// while the path has not reached a type field. A path that does not end at a type field
// is "A0344E" naming `spec` or, without a spec, "A0401E".
field_name_cell* parse_field_name(const component_record* spec);

// A type taken from an information object (form 28), the current token being the "."
// after the object's name: the object is `object`, or the value bound to `name`; then
// the field path up to the first type field and, when "." follows, a second chain of
// field names. `path` is the definition path current where the reference was written.
type_node* parse_type_from_object(name_atom* name, value_node* object, def_path* path);

// Reads the SyntaxList "{" ... "}" of WITH SYNTAX (after WITH SYNTAX) for the class and
// checks the rules of X.681 clause 10 as it goes; returns the first item.
syntax_item* parse_with_syntax(type_node* class_type);

// The position (0-based) of the field in the class's field list, or -1.
int class_field_position(const component_record* fields, const component_record* field);

// The number of fields of a class's field list.
int class_field_count(const component_record* fields);

// Clears the state of the WITH SYNTAX reader (its stack of OptionalGroup heads and
// reading_with_syntax); run at the start of a compilation.
void class_reset();
