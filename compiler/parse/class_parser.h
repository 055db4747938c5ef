// The information object class parser as the type parser calls it: class definitions
// after "::=" and types taken from information objects (object.&Type).
#pragma once

struct name_atom;
struct type_node;
struct value_node;
struct def_path;

// The class definition of the class reference `name`, read from the keyword CLASS; the
// class type node (form 23).
type_node* parse_class_definition(name_atom* name);

// A type taken from an object (form 28): the object is `object_reference` when already
// read, else the value bound to `object_name`; reads "." and the field path.
type_node* parse_type_from_object(name_atom* object_name, value_node* object_reference, def_path* path);
