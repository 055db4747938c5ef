// Information objects, object sets and relations through the value/type API: the object sets of
// a compiled specification and the objects in them, the fields of a CLASS and what their
// settings hold, the table and component relation constraints of components, the path from an
// object set's class to a constrained field, and the search for the object whose field matches
// a key value (how the environment resolves an open type from its identifier).
//
// A CLASS is a type entry of kind 49 whose fields are the class's fields; an object is a value
// of that type; an object set is an entry of the control table's object-set table with a
// linked list of object nodes (ct_object_node). The set's class and the extensible flags come
// from the information-object support that the table's init routine hands to the world (its
// extension record: the list of types looked up by name and one flag word per object set).
#pragma once

#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

// The category of a CLASS field, which tells what its setting inside an object holds.
enum : uint32_t {
    IA_FIELD_FIXED_TYPE_VALUE = 0,      // a value of the field's type
    IA_FIELD_TYPE = 1,                  // a 16-bit PDU number naming the type (field type kind 50)
    IA_FIELD_VARIABLE_TYPE_VALUE = 2,   // an open-type value; the type comes from the linked field
    IA_FIELD_VALUE_SET = 3,             // a 16-bit PDU number of a type whose values form the set
    IA_FIELD_VARIABLE_VALUE_SET = 4,    // as 3, the linked field giving its type
    IA_FIELD_OBJECT = 5,                // an object of the field's class
    IA_FIELD_OBJECT_SET = 6,            // a pointer to a list of objects
};

// The name of the index field that the compiler adds to a class; never shown as a field name.
constexpr const char* IA_UNIQUE_INDEX_FIELD = "_vyr_unique_index";

// ---- Object sets and their objects ------------------------------------------------------------

// The number of object sets of the control table (0 without a table).
uint32_t iaapi_object_set_count(VyrGlobal* world);
// The first object node of object set i; null when i is not below the set count.
const ct_object_node* vyrIaGetObjectSetObjects(VyrGlobal* world, uint32_t i);
// The name of object set i ("Unnamed" when the specification gave it none); null when i is out
// of range or the world has no information-object support.
const char* vyrIaGetObjectSetName(VyrGlobal* world, uint32_t i);
// The class type of object set i; for a class entry held through a pointer or without a name
// flag that still carries a name, the type of that name in the support's type list when there
// is one. Null when i is out of range or the set names no type of the table.
const ct_type_entry* vyrIaGetObjectSetClass(VyrGlobal* world, uint32_t i);
// Whether object set i is extensible (its flag word in the support has bit 0x4); false without
// support or for i out of range.
bool vyrIaObjectSetIsExtensible(VyrGlobal* world, uint32_t i);

// Walks an object list: with *cursor 0 it moves to the first node, else to the node after the
// one whose object slot *cursor holds. *cursor becomes the address of that node's object slot
// (a `const void*` word holding the object), 0 past the last node or when the cursor names no
// node of the list; *name (when given) the node's name, null for a generated name (one that
// begins with "(") and past the end. Returns 0, or code 15 (raised) for a null list or cursor.
int32_t vyrIaNextObject(VyrGlobal* world, const ct_object_node* list, uintptr_t* cursor, const char** name);
// The same walk without names: the new cursor.
uintptr_t iaapi_next_object_slot(VyrGlobal* world, const ct_object_node* list, uintptr_t cursor);

// ---- Class fields -----------------------------------------------------------------------------

// The category (IA_FIELD_*) of a CLASS field; 0 for a null field.
uint32_t vyrIaGetFieldCategory(VyrGlobal* world, const void* field);
// The linked field of a variable-type value field, or of a type field that carries field flag
// 8 (the field named by the aux word after the field's name and DEFAULT words); null when the
// field has no link or its word is negative.
const ct_field_entry* vyrIaGetLinkedField(VyrGlobal* world, const void* field);
// Writes to *type the type of the PDU number held in `setting` (the address of the 16-bit
// setting of a type or value set field) and returns 0; code 15 (raised) when that number names
// no type or an argument is null, 20 (raised) when the field is neither of kind 50 nor flagged
// as holding a PDU number.
int32_t vyrIaGetFieldSettingType(VyrGlobal* world, const void* field, const void* setting,
                                 const ct_type_entry** type);
// Writes to *objects the object list that the setting of an object set field points to and
// returns 0; code 15 (raised) for a null setting, 20 (raised) when the field is no object set
// field held through a pointer.
int32_t vyrIaGetFieldSettingObjects(VyrGlobal* world, const void* field, const void* setting,
                                    const ct_object_node** objects);

// ---- Table and component relation constraints -------------------------------------------------

// The object set of the table constraint of a component's type; 0xFFFFFFFF for a null field or
// a type without one.
uint32_t vyrIaComponentObjectSet(VyrGlobal* world, const void* field);
// The index of the object set of the type's table constraint, -1 without one.
int32_t vyrIaTypeObjectSet(VyrGlobal* world, const void* type);
// The class field that the type's table constraint constrains, null without one.
const ct_field_entry* vyrIaTableConstraintField(VyrGlobal* world, const void* type);
// The field path {u16 count, count u16 field indexes} of the type's table constraint, null when
// the constraint gives none.
const uint16_t* iaapi_table_constraint_path(VyrGlobal* world, const void* type);
// Whether the type of component i carries a component relation (kind 17) or table (kind 16)
// constraint; nested lists, the root and extension lists and the table half of a relation are
// searched.
bool vyrIaHasRelationConstraint(VyrGlobal* world, const void* type, uint32_t i);
bool vyrIaHasTableConstraint(VyrGlobal* world, const void* type, uint32_t i);
// The number of @-references of the type's component relation constraint; 0 without one.
uint32_t vyrIaRelationFieldCount(VyrGlobal* world, const void* type);
// The field entry of the key component of @-reference i, null without a relation constraint
// or for i not below the count.
const ct_field_entry* vyrIaRelationField(VyrGlobal* world, const void* type, uint32_t i);

// ---- Field paths and the search by key ---------------------------------------------------------

// A new text block "CLASS.&field...", the ObjectClassFieldType notation of the type's table
// constraint; null when the type has none, when its class is unknown, when the constrained
// field has no name or is the generated index field, or when memory runs out. Freed with
// vyrIaFreeText.
char* vyrIaClassFieldTypeText(VyrGlobal* world, const void* type);
// A new block of u32 words: the path length n, then n field indexes from the object set's
// class to the constrained field (the constraint's own path, else found by a depth-first
// search through the object and object set fields, entering no class twice on one path); null
// without a table constraint, when the field is not reachable or memory runs out. Freed with
// vyrIaFreeText.
uint32_t* vyrIaClassFieldPath(VyrGlobal* world, const void* type);
// Finds the object of the component's object set whose constrained field matches `key` (the
// address of a value laid out as the component's slot; for type and variable-type fields an
// open-type record). *object holds 0 to search from the first object, or an object found
// before to search after it; on success it receives the object and 0 is returned. Codes
// (raised): 65 no information-object support, 64 a null field or key, 60 no table constraint
// or no field path, 61 no object matches (or the given object is not in the set), 55 the set's
// class is unknown.
int32_t vyrIaFindObjectByKey(VyrGlobal* world, const void* field, const void* key, const void** object);
