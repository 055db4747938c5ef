// Editing values in place through the value/type API: storing a component, an alternative or an
// element; inserting, moving and removing elements of linked lists; removing a component; giving
// an open type its decoded value; building ANY, open-type, OBJECT IDENTIFIER and
// contents-constrained values from encoded octets.
//
// Every operation keeps the value a well-formed tree of blocks: what a slot held is freed before
// the slot is reused, presence bits follow what is stored, counts and links stay exact and SIZE
// upper bounds are enforced. Values are passed by the address of their top-level pointer
// (value_ptr); an operation that can create the value allocates it when *value_ptr is null.
//
// Every vyrIa* function takes the world first, runs under the API trap and returns an API code;
// a code other than 0 is raised through api_raise_error before it is returned (14 with the
// offending index as its number).
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

// API flag word bits that steer the editors (the others belong to the frame).
enum : uint32_t {
    IA_EDIT_SHARE = 0x800,              // stored values are shared, not handed over
    IA_EDIT_RESET_ONLY = 0x1000,        // removing or replacing only resets the slot
    IA_EDIT_CLASS_OF_CLASS = 0x200000,  // a CLASS field of CLASS type (field flags 0x80) is edited
    IA_EDIT_CLASS_WORD = 0x400000,      // a CLASS field with field flags 8: the slot is a 16-bit word
    IA_EDIT_SLOT_FORM = 0x2000000,      // stored values come in their slot form
};

// Stores `value` (a value of the component's type; its blocks are taken over; null stores
// nothing) as component `index` of a structure, the chosen alternative of a CHOICE or element
// `index` of a list, creating the structured value when *value_ptr is null. 14 index out of
// range or removed component, 12 kind without components or component type without code, 15
// null value_ptr or a null value for an existing linked list, 5 a value too long for its inline
// storage, 1 no memory.
int32_t vyrIaPutComponent(VyrGlobal* world, const void* type, void* value, uint32_t index, void** value_ptr);
// Where the next element of a list that one caller builds element after element goes: the
// list's element count, its last node (linked forms) and the room of its element array
// (pointer arrays). Zeroed before the first element; the list must not be edited otherwise
// until it is complete.
struct list_append_hint {
    uint32_t count;
    uint32_t room;
    unsigned char* last;
};
// Appends `value` as element hint->count of the list in *value_ptr (created when null), as
// vyrIaPutComponent does at that index, in constant time for every list form: linked nodes are
// linked after the hint's last node, and a pointer array grows by doubling its room. The codes
// of vyrIaPutComponent; 12 for a type that is no list.
int32_t vyrIaAppendElement(VyrGlobal* world, const void* type, void* value, void** value_ptr, list_append_hint* hint);
// Removes component or element `index` (a structure's mandatory component stays, reset).
int32_t vyrIaRemoveComponent(VyrGlobal* world, const void* type, uint32_t index, void** value_ptr);
// Stores a decoded value of PDU `pdu_number` into an open-type value (kinds 51, 64, 65), encoding
// it for kinds 64 and 65 when the value holds no encoding yet. 20 other kinds, 26 the value
// cannot be encoded.
int32_t vyrIaSetEncodedContents(VyrGlobal* world, const void* type, int32_t pdu_number, void* value,
                                void** value_ptr);
// Builds an ANY, open-type, OBJECT IDENTIFIER, RELATIVE-OID, huge INTEGER or contents-constrained
// value from `length` encoded octets (a copy is kept). 20 other kinds, 5 octets beyond an inline
// form's room, 1 no memory.
int32_t vyrIaSetValueOctets(VyrGlobal* world, const void* type, uint32_t length, const unsigned char* octets,
                            void** value_ptr);

// ---- Slot operations shared by the editors ---------------------------------------------------

// The arguments every editor checks first: 15 (raised) for a null value_ptr, 20 for a null
// type or a world without a control table; 0 otherwise.
int32_t edit_check_arguments(VyrGlobal* world, const ct_type_entry* type, void** value_ptr);
// The bytes a slot of the type occupies: one pointer for a pointer-held type, else `c_size`.
size_t edit_slot_size(const ct_type_entry* type);
// Stores `value` into `slot` (the common step of every writer: copy the representation, then
// free or share the value's top block). 0, 15 null slot or value, 20 null type, 5 a value larger
// than its inline storage (nothing is stored then and the value stays the caller's).
int32_t store_value_in_slot(VyrGlobal* world, const ct_type_entry* type, void* slot, void* value);
// Frees what the slot holds (unless reset-only editing is on) and resets it.
void free_slot_in_place(VyrGlobal* world, const ct_type_entry* type, void* slot);
// Gives the slot its empty state (zero, or the world's unset-value marker for its kind).
void reset_slot(VyrGlobal* world, const ct_type_entry* type, void* slot);
// The form of the value in *value_ptr, creating the value (zeroed, at least `size` bytes, behind
// a pointer holder for a pointer-held type) when there is none. Null when memory runs out.
unsigned char* edit_value_form(VyrGlobal* world, const ct_type_entry* type, void** value_ptr, size_t size);
// The SIZE upper bound of a list or string type; 0xFFFFFFFF when there is none or the SIZE
// is extensible.
uint32_t edit_size_upper_bound(VyrGlobal* world, const ct_type_entry* type);
// The element type of a list type (type entry `first`), or null.
const ct_type_entry* edit_element_type(VyrGlobal* world, const ct_type_entry* type);
// Encodes `value` as PDU `pdu` with the world's current rules (with `extra_flags` added to the
// encoding flags for the call; under the XML rules also NO_XML_DECLARATION, as the encoding is
// for an open type) into `out`, fetching an output that comes back as a marked
// object. 0, or 26 (raised, with the run-time's last message) when the value cannot be encoded.
int32_t edit_encode_value(VyrGlobal* world, int32_t pdu, void* value, VyrBuf* out, uint32_t extra_flags);
