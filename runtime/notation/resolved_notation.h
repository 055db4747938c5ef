// Value notation with resolved relations: prints a value of a type in ASN.1 value notation
// through the world's print channel, following the information-object machinery. Open-type
// values are shown with the type they hold, components governed by a component relation
// constraint are checked against their object set (a failure becomes an error comment in the
// text), absent components with a DEFAULT show their default, information objects and object
// sets are printed field by field, and a value that equals the unset-value marker is reported
// as not initialised. Simple values are written with their display texts.
//
// Error comments begin with "--ERROR: " and printing goes on after them. The relation-value
// list (whole_values.h) and `printing_default_value` are process-wide: one thread at a time
// prints with resolved relations. Indents count levels of two blanks.
#pragma once

#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

// API flag word bit 15: component relations are not checked.
constexpr uint32_t IA_NO_RELATION_CHECK = 0x8000;

// Set while a DEFAULT value is printed: absent components with a DEFAULT are left out and
// relations are not checked.
extern bool printing_default_value;

// Prints the value in `value` (a slot of `type`) at indent 0 in a relation scope of its own.
void vyrIaPrintValue(VyrGlobal* world, const void* type, const void* value);
// Prints a value at `indent`, indenting its first line when `indent_first` is set.
void print_value_resolved(VyrGlobal* world, const ct_type_entry* type, const void* value, uint32_t indent,
                          bool indent_first);
// Prints a DEFAULT value (a slot of `type`) in a relation scope of its own with
// printing_default_value set.
void print_default_value_resolved(VyrGlobal* world, const ct_type_entry* type, const void* value, uint32_t indent,
                                  bool indent_first);
void print_structure_resolved(VyrGlobal* world, const ct_type_entry* type, const void* value, uint32_t indent,
                              bool indent_first);
void print_choice_resolved(VyrGlobal* world, const ct_type_entry* type, const void* value, uint32_t indent,
                           bool indent_first);
void print_list_resolved(VyrGlobal* world, const ct_type_entry* type, const void* value, uint32_t indent,
                         bool indent_first);
// Prints component i of `owner` whose value is in `value` at `indent`.
void print_component_resolved(VyrGlobal* world, const ct_type_entry* owner, uint32_t i, const void* value,
                              uint32_t indent, bool indent_first);
// Checks component i (value `value`) of `owner` against its component relation constraint,
// prints the error comment of a failure and then the value one level deeper than `indent`.
void print_related_component(VyrGlobal* world, const ct_type_entry* owner, const void* owner_value, uint32_t i,
                             const void* value, uint32_t indent, bool indent_first);
// Prints the objects of an object list as "{\n  a |\n  b\n}" (vyrIaToText operation 4).
void print_object_set_resolved(VyrGlobal* world, const ct_type_entry* klass, const ct_object_node* objects,
                               uint32_t indent);
// Prints an information object field by field.
void print_object_resolved(VyrGlobal* world, const ct_type_entry* klass, const void* object, uint32_t indent);
// Prints the setting of field i (at `field_value`) of an object by the field's category.
void print_object_field(VyrGlobal* world, const void* object, const ct_type_entry* klass, uint32_t i,
                        const void* field_value, uint32_t indent);
// Prints the permitted single values of a type as a value set.
void print_value_set_resolved(VyrGlobal* world, const ct_type_entry* type, uint32_t indent);

// ---- Marked objects of a value ------------------------------------------------------------------

// What value_marked_object_info reports: the data's length, the data (for a file object its
// name) and the byte offset into it.
struct ia_marked_object_info {
    uint32_t length;
    const void* data;
    uint32_t byteOffset;
};
// The marked-object kind of the value's data: 0 none (or no OBJHANDLE type), 1 file, 2 socket.
int32_t value_marked_object_kind(VyrGlobal* world, const ct_type_entry* type, const void* value);
// Fills *out for an OBJHANDLE value; API codes (raised): 20 no OBJHANDLE type or a kind
// without data, 15 a null value or data.
int32_t value_marked_object_info(VyrGlobal* world, const ct_type_entry* type, const void* value,
                                 ia_marked_object_info* out);

// ---- Object-set readers behind the relation check -----------------------------------------------

// The number of objects of object set s; 0 without information-object support or for s out of
// range.
uint32_t object_set_size(VyrGlobal* world, uint32_t set);
// Object i of set s into *object: 0; 65 (raised) without support, 61 (raised) when i is not
// below the size.
int32_t object_set_member(VyrGlobal* world, uint32_t set, uint32_t i, const void** object);
// The type that the class field path of `type`'s table constraint designates through `object`
// (the next one after `before` when that is given; *passed is set when `before` was passed
// over); null when none.
const ct_type_entry* object_field_path_type(VyrGlobal* world, const ct_type_entry* type, const void* object,
                                            const ct_type_entry* before, bool* passed);
// The type that path[level...] designates in `object` of class `klass`; null when none.
const ct_type_entry* class_path_type(VyrGlobal* world, const ct_type_entry* klass, const void* object,
                                     const uint32_t* path, uint32_t level, const ct_type_entry* before, bool* passed);
// The first type that the objects of the list designate at `level`; see object_field_path_type.
const ct_type_entry* class_path_type_in_objects(VyrGlobal* world, const ct_type_entry* klass,
                                                const ct_object_node* objects, const uint32_t* path, uint32_t level,
                                                const ct_type_entry* before, bool* passed);
// Finds the object whose field matches `referenced_value` of `referenced_field` and writes the
// type it designates for `component_type` (kind 51 only) to *type; *type null when no object
// matches. Codes (raised): 64 for another kind, 61 when the object designates no type.
int32_t check_relation_type(VyrGlobal* world, const ct_type_entry* component_type,
                            const ct_field_entry* referenced_field, const void* referenced_value,
                            const ct_type_entry** type);
