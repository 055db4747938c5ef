// What the value/type API tells about a compiled specification: its PDUs, the API's own
// classification of types (VyrIaTypeCode), components and their flags, named numbers and
// enumerators, tags, where a component's value lies inside a value, whether a value or a
// component is unset, and the value references of the specification.
//
// A type is identified by its type handle, the address of its ct_type_entry; a component by its
// field, the address of its ct_field_entry. Every answer comes from the world's control table.
// Unless a function says otherwise it raises nothing and answers 0, null or false for an
// argument of the wrong kind.
#pragma once

#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"
#include "runtime/values/constraint_readers.h"

// The API's classification of types (0 to 43).
enum VyrIaTypeCode : uint32_t {
    IA_UNKNOWN_TYPE = 0,
    IA_ANY = 1,
    IA_BIT_STRING = 2,
    IA_BMP_STRING = 3,
    IA_BOOLEAN = 4,
    IA_CHARACTER_STRING = 5,
    IA_CHOICE = 6,
    IA_CLASS = 7,
    IA_DATE = 8,
    IA_DATE_TIME = 9,
    IA_DURATION = 10,
    IA_EMBEDDED_PDV = 11,
    IA_ENUMERATED = 12,
    IA_EXTERNAL = 13,
    IA_GENERALIZED_TIME = 14,
    IA_GENERAL_STRING = 15,
    IA_GRAPHIC_STRING = 16,
    IA_IA5_STRING = 17,
    IA_INSTANCE_OF = 18,
    IA_INTEGER = 19,
    IA_NULL = 20,
    IA_NUMERIC_STRING = 21,
    IA_OBJECT_DESCRIPTOR = 22,
    IA_OBJECT_IDENTIFIER = 23,
    IA_OCTET_STRING = 24,
    IA_OID_IRI = 25,
    IA_OPEN_TYPE = 26,
    IA_PRINTABLE_STRING = 27,
    IA_REAL = 28,
    IA_RELATIVE_OID = 29,
    IA_RELATIVE_OID_IRI = 30,
    IA_SEQUENCE = 31,
    IA_SEQUENCE_OF = 32,
    IA_SET = 33,
    IA_SET_OF = 34,
    IA_TELETEX_STRING = 35,
    IA_TIME = 36,
    IA_TIME_OF_DAY = 37,
    IA_UNIVERSAL_STRING = 38,
    IA_UTC_TIME = 39,
    IA_UTF8_STRING = 40,
    IA_VIDEOTEX_STRING = 41,
    IA_VISIBLE_STRING = 42,
    IA_ARBITRARY_TYPE = 43,
};
constexpr uint32_t IA_TYPE_CODE_COUNT = 44;

// API flag word bit set while the presence of a CLASS field with field flag 8 is examined: the
// value's first 16-bit word is compared with the 16-bit unset marker.
constexpr uint32_t IA_CLASS_FIELD_PRESENCE = 0x400000;
// API flag word bit that makes the two bound-presence tests answer false.
constexpr uint32_t IA_NO_BOUNDS = 0x2000000;

// ---- Type classification ----------------------------------------------------------------------

// The VyrIaTypeCode of a type; 0 for a null handle.
uint32_t vyrIaGetAsn1Type(VyrGlobal* world, const void* type);
// The name of a type code; "Unknown type" above 43.
const char* vyrIaTypeCodeName(uint32_t code);
// True for the character-string codes (BMPString, GeneralString, ... VisibleString).
bool iaapi_character_string_code(uint32_t code);
// True for a contents-constrained type (kind 75).
bool vyrIaIsContainingType(VyrGlobal* world, const void* type);
// True when the value is held through a pointer (type flag 1) or the kind keeps its value as a
// pointer (15, 18, 27, 31 to 44, 47, 48).
bool vyrIaIsPointerValue(VyrGlobal* world, const void* type);
// Type flag 1 alone.
bool iaapi_type_by_pointer(VyrGlobal* world, const void* type);
// True for the singly linked forms (kinds 15, 18, 27, 31 to 37, 45).
bool vyrIaIsLinkedList(VyrGlobal* world, const void* type);
// The editing group of a type's kind; 84 for kinds that are not editable.
uint32_t vyrIaKindGroup(VyrGlobal* world, const void* type);
// Whether the type carries constraints (kind 75: two fields or an open contained PDU).
bool iaapi_has_constraints(VyrGlobal* world, const void* type);

// ---- PDUs and types ---------------------------------------------------------------------------

// The number of PDU numbers that name a type.
uint32_t vyrIaGetPduCount(VyrGlobal* world);
// The type of PDU number n (1-based), or null.
const ct_type_entry* vyrIaGetTypeHandle(VyrGlobal* world, uint32_t pdu);
// The type of the first PDU whose type name equals `name` exactly, or null. Raises code 58 and
// answers null when the control table holds no names.
const ct_type_entry* vyrIaFindPduByName(VyrGlobal* world, const char* name);
// The type's name text (after its prefix); for open types with a fixed type the fixed type's
// name; null for an anonymous type or one without a name; "" when the table holds no names.
const char* vyrIaGetTypeName(VyrGlobal* world, const void* type);
// The index of the type entry in the type table, 0xFFFFFFFF when the address is none.
uint32_t iaapi_type_index(VyrGlobal* world, const void* type);
// Whether the control table carries information-object data.
bool vyrIaHasInfoObjectSupport(VyrGlobal* world);

// ---- Components -------------------------------------------------------------------------------

uint32_t vyrIaGetComponentCount(VyrGlobal* world, const void* type);
const char* vyrIaGetComponentName(VyrGlobal* world, const void* type, uint32_t i);
const ct_field_entry* vyrIaGetComponentField(VyrGlobal* world, const void* type, uint32_t i);
const ct_type_entry* vyrIaGetComponentType(VyrGlobal* world, const void* type, uint32_t i);
bool vyrIaComponentHasDefault(VyrGlobal* world, const void* type, uint32_t i);
// The default of component i: a pointer to the default value, or for a component type held
// through a pointer the address of a kept word that holds that pointer; 0 without a default.
uintptr_t vyrIaGetComponentDefault(VyrGlobal* world, const void* type, uint32_t i);
bool vyrIaIsComponentOptional(VyrGlobal* world, const void* type, uint32_t i);
bool iaapi_component_removed(VyrGlobal* world, const void* type, uint32_t i);
bool vyrIaIsExtensionAddition(VyrGlobal* world, const void* type, uint32_t i);
// The component number of a field inside the structure or CHOICE whose field range holds it
// (types in table order); 0xFFFFFFFF when none.
uint32_t vyrIaFieldIndex(VyrGlobal* world, const void* field);
// The field's name word; null for a null field or a field without a name.
const char* vyrIaGetFieldName(VyrGlobal* world, const void* field);

// ---- Named numbers, enumerators, tags ---------------------------------------------------------

// The number of named numbers or enumerators (extension enumerators included).
uint32_t iaapi_enumerator_count(VyrGlobal* world, const ct_type_entry* type);
// The name of item i: "" when the table holds no names, null beyond the count.
const char* iaapi_named_item_name(VyrGlobal* world, const ct_type_entry* type, uint32_t i);
// The value of enumerator i (kind 6 sign-extended, kind 58 zero-extended); false beyond the count.
bool iaapi_enumerator_value(VyrGlobal* world, const ct_type_entry* type, uint32_t i, int64_t* value);
// The value of the first enumerator named `name` for which the value is held (as
// iaapi_named_item_name and iaapi_enumerator_value of each item in turn would find it, in one
// pass over the table's items); false when none is.
bool iaapi_enumerator_named(VyrGlobal* world, const ct_type_entry* type, const char* name, int64_t* value);
// Whether `value` is the value of an enumerator of the ENUMERATED `type` (as iaapi_enumerator_value
// of each item in turn would find it; the roots read in one pass).
bool iaapi_enumerator_listed(VyrGlobal* world, const ct_type_entry* type, int64_t value);
// The value of named number or named bit i; false beyond the count.
bool iaapi_named_number_value(VyrGlobal* world, const ct_type_entry* type, uint32_t i, int64_t* value);
// The value of item i; 0x7FFFFFFF beyond the count, 0x7FFFFFFFFFFFFFFF for other kinds.
int64_t vyrIaGetNamedNumberValue(VyrGlobal* world, const void* type, uint32_t i);
// The same as a 32-bit value; 0x7FFFFFFF for other kinds.
int32_t iaapi_named_value32(VyrGlobal* world, const void* type, uint32_t i);
uint32_t vyrIaGetTagCount(VyrGlobal* world, const void* type);
uint32_t vyrIaGetTagNumber(VyrGlobal* world, const void* type, uint32_t i);
// 0 universal, 1 application, 2 context, 3 private.
uint32_t vyrIaGetTagClass(VyrGlobal* world, const void* type, uint32_t i);

// ---- Bounds and permitted single values --------------------------------------------------------

// Whether the type has an upper (lower) bound: a value range or SIZE as its first constraint
// entry; false under API flag bit 25.
bool vyrIaHasUpperBound(VyrGlobal* world, const void* type);
bool vyrIaHasLowerBound(VyrGlobal* world, const void* type);
// The 32-bit SIZE bounds; 0 and 0xFFFFFFFF when there are none.
uint32_t vyrIaGetLowerBound(VyrGlobal* world, const void* type);
uint32_t vyrIaGetUpperBound(VyrGlobal* world, const void* type);
// Writes the INTEGER lower (upper) bound, or the default of the type's representation, to `*out`;
// returns true when the bound is open (the first constraint entry is no lower bound, value range
// or single value).
bool vyrIaGetIntegerLowerBound(VyrGlobal* world, const void* type, ia_bound* out);
bool vyrIaGetIntegerUpperBound(VyrGlobal* world, const void* type, ia_bound* out);
// The number of single values among the type's constraints (0 without constraints).
uint32_t vyrIaGetPermittedValueCount(VyrGlobal* world, const void* type);
// Writes the address of the i-th single value (null when there are fewer) and returns 0; code 20
// (raised) when the type has no constraints.
int32_t vyrIaGetPermittedValue(VyrGlobal* world, const void* type, uint32_t i, const void** out);

// ---- Values -----------------------------------------------------------------------------------

// Writes the address of component or element i of `value` (a slot of `type`) to `*out`, null when
// the component is absent, and returns 0; other codes (12, 14, 15) are raised through the
// API's error exit and returned.
int32_t vyrIaGetComponentValue(VyrGlobal* world, const void* type, void* value, uint32_t i, void** out);
// As vyrIaGetComponentValue; for kinds 15 and 18 `*cursor` (0 to start; may be null) remembers the node after
// the one read, so that reading i = 0, 1, 2, ... costs one step each.
int32_t vyrIaNextElementValue(VyrGlobal* world, const void* type, void* value, uint32_t i, void** out,
                              uintptr_t* cursor);
// Whether component i is present in `value` (structures and CHOICE only).
bool vyrIaIsComponentPresent(VyrGlobal* world, const void* type, uint32_t i, void* value);

// The unset-value marker record that a program may install in the world's
// `valueApi.unsetMarker`: the values that stand for "not yet set" in each width.
struct ia_unset_marker {
    uint8_t marker8;
    uint16_t marker16;
    uint32_t marker32;
    uint64_t marker64;
    double real;
    float real32;
    void* pointer;
    uint32_t encodingLength;        // the encoding length of an unset open-type value
};

// Whether the value in `slot` of `type` is unset: null, equal to the installed marker, or
// (without a marker) a CHOICE with selector 0, a structure all of whose components are unset,
// a list with no elements or a null pointer where a pointer is kept.
bool is_unset_value(VyrGlobal* world, const ct_type_entry* type, const void* slot);
// Whether a component without a presence bit counts as absent: as is_unset_value, except that
// structured and open-type components never do, and strings and lists only when their type
// demands a size above 0.
bool is_unset_component(VyrGlobal* world, const ct_type_entry* type, const void* slot);

// ---- Value references -------------------------------------------------------------------------
// (Whether a value reference's type matches another type is notation/type_match.h.)

uint32_t vyrIaGetValueRefCount(VyrGlobal* world);
const char* vyrIaGetValueRefName(VyrGlobal* world, uint32_t i);
const void* vyrIaGetValueRefValue(VyrGlobal* world, uint32_t i);
const ct_type_entry* vyrIaGetValueRefType(VyrGlobal* world, uint32_t i);
