// The in-memory form of values, as every reader and writer of values sees it: the pointer
// flag, presence masks, CHOICE selectors, the list and segment-list forms, strings, OBJECT
// IDENTIFIER forms, open types, contained values, REAL and time values. The type entry of the
// control table gives every width and offset; the structs of runtime/core/value_layout.h give
// the fixed records, with pointer-sized cells. The helpers here only read and write the
// layout; they allocate nothing and raise nothing.
//
// A "slot" is where a value of a type lives (c_size bytes, or one pointer when the type has the
// pointer flag); the "form" is the slot after that one dereference.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"

// ---- Pointer flag and leading integer --------------------------------------------------------

// The form of the value in `slot`: the slot itself, or for a type with the pointer flag the
// block that the slot points to (null when the pointer is null: no value). Null for a null slot.
const unsigned char* value_form(const ct_type_entry* type, const void* slot);
unsigned char* value_form(const ct_type_entry* type, void* slot);

// The slot of a value that the control table stores at the level of a pointer-flag block
// (value references, single values of constraints, DEFAULT values): never behind the pointer
// flag, and for the linked forms the first node itself (or, with the pointer flag, the word
// that holds it). For a type with the pointer flag (not K_OPEN_TYPE_DEFERRED and K_OPEN_TYPE_HANDLE, whose
// record is the value) and for the linked list and segment-list forms, whose slot holds that address, `cell`
// receives the stored address and its address is the slot; for every other type the stored
// address is the slot. Null for a null address.
const void* stored_value_slot(const ct_type_entry* type, const void* stored, const void** cell);

// A length or count field at the start of a form: 16 bits when `width` is 2, else 32 bits.
uint32_t read_length_field(const ct_type_entry* type, const void* form);
// Writes a length or count field: 16 bits when `width` is 2, 32 bits when it is 4. False (and
// nothing written) for any other width or a length that does not fit 16 bits.
bool write_length_field(const ct_type_entry* type, void* form, uint32_t length);

// ---- Structures (SET, SEQUENCE, CLASS, EMBEDDED PDV, CHARACTER STRING) -----------------------

// True for the kinds whose form is a record of components with a presence mask.
bool kind_is_structure(uint32_t kind);

// How a component of a structure is present in a value.
enum class component_presence {
    present,        // mandatory, or its presence bit is set, or its pointer is not null
    absent,         // its presence bit is clear, or its pointer is null
    removed,        // no storage at all: never present, never read or written
    unless_unset,   // present unless its storage equals the world's unset-value marker
};

// True when the field flags mark a component whose presence can vary (OPTIONAL, DEFAULT,
// extension addition, group member).
constexpr bool field_presence_varies(uint16_t flags) {
    return (flags & (FF_OPTIONAL | FF_DEFAULT | FF_EXTENSION | FF_GROUP_MEMBER)) != 0;
}
// True when the field flags mark a removed component (DEFAULT flag without OPTIONAL).
constexpr bool field_is_removed(uint16_t flags) {
    return (flags & FF_DEFAULT) && !(flags & FF_OPTIONAL);
}

// Presence bit n of the structure's mask at the start of `record`: an integer mask for widths
// 1, 2 and 4 (bit 0 its most significant bit), an octet array for other widths. A width of 0
// (no mask) answers false.
bool presence_bit_is_set(const ct_type_entry* type, const void* record, uint32_t bit);
// Sets or clears presence bit n of the mask; nothing happens without a mask or beyond an
// integer mask's bits.
void write_presence_bit(const ct_type_entry* type, void* record, uint32_t bit, bool present);

// The presence of component i of the structure whose record (the form) is `record`. Assumes i
// is below the type's `count`; a null record gives absent.
component_presence structure_component_presence(const control_table* table, const ct_type_entry* type,
                                                const void* record, uint32_t i);

// True when component (or alternative) i is the placeholder that a relay-safe table (header
// flag 0x1000) appends to an extensible SET, SEQUENCE or CHOICE to keep unknown extensions:
// the last component, named "vyrUnknownExt" or "vyrUnknownAlt"; in a table without names, the
// last OPTIONAL component of a SET or SEQUENCE whose type is the container's two-component
// structure {bit string, list}.
bool relay_placeholder(const control_table* table, const ct_type_entry* type, uint32_t i);

// ---- CHOICE ------------------------------------------------------------------------------------

// The selector of a CHOICE form, read as a signed integer of `width` bytes (so that a 2-byte
// 0xFFFF reads as -1).
int64_t choice_selector(const ct_type_entry* type, const void* form);
// The field entry of the chosen alternative, or null when the selector is 0, negative or
// above the number of alternatives.
const ct_field_entry* choice_alternative(const control_table* table, const ct_type_entry* type, const void* form);
// Writes a 1-based selector (0: no alternative) in `width` bytes (1, 2, 4 or 8); false for any
// other width or a selector that the width cannot hold.
bool write_choice_selector(const ct_type_entry* type, void* form, uint32_t selector);

// ---- Lists (SET OF, SEQUENCE OF) -----------------------------------------------------------

// The forms of the list kinds.
enum class list_form { none, inline_array, pointer_array, linked, doubly_linked, linked_with_header };
list_form list_form_of(uint32_t kind);

// The number of elements of a list form: the count field of array forms, the header's count of
// K_SET_OF_DLINKED_HEAD and K_SEQUENCE_OF_DLINKED_HEAD, the number of nodes of the other linked forms. 0 for
// a null form or a kind that is no list.
uint64_t list_element_count(const ct_type_entry* type, const void* form);
// The first node of a linked list form (the header's first node for the *_DLINKED_HEAD kinds); null for
// an empty list or a form that is not linked.
void* list_first_node(const ct_type_entry* type, const void* form);
// The next and the previous node of a list node (the previous link only exists in doubly
// linked nodes).
void* list_node_next(const void* node);
void* list_node_previous(const void* node);
// The size of one node of a linked list form: `data_offset` + element size.
size_t list_node_size(const ct_type_entry* type);
// The address of element i of a list form, or null when i is not below the element count (or
// the pointer array is missing).
void* list_element(const ct_type_entry* type, const void* form, uint64_t i);

// ---- Segment lists (strings kept as a chain of pieces; K_OID_LINKED) ----------------------------

// One row per segment-list kind.
struct segment_kind_row {
    uint32_t kind;
    bool doubly_linked;     // nodes carry a previous link
    bool data_by_pointer;   // a piece's data is a pointer to a separate block
    bool nul_terminated;    // each piece is a NUL-terminated text (its length is the text's)
};
// The row of a segment-list kind, or null for any other kind.
const segment_kind_row* segment_kind(uint32_t kind);
// The length of one piece of a segment node (for NUL-terminated pieces the text's length); 0
// for K_OID_LINKED and for kinds that are no segment list.
uint64_t segment_piece_length(const ct_type_entry* type, const void* node);
// The data of one piece: inline in the node at `data_offset`, or the block it points to.
const unsigned char* segment_piece_data(const ct_type_entry* type, const void* node);
// The length of a segment-list value: the sum of its piece lengths (0 for an empty chain); for
// K_OID_LINKED, whose nodes hold one arc each and no length, the number of arcs.
uint64_t segment_value_length(const ct_type_entry* type, const void* form);

// ---- Strings and other octet forms -----------------------------------------------------------

// The contents of a simple string or octet form. `length` counts bits for BIT STRING kinds 1-4,
// characters for kinds 53 and 54 (16- and 32-bit units), octets otherwise; `data` may be null
// when the length is 0.
struct value_contents {
    uint64_t length;
    const unsigned char* data;
};
// Reads the contents of a value of kinds 1-4, 9, 10, 20-25, 53, 54, 59, 62, 63, 68, 74 and 78.
// For kinds 1 and 2 the length is the storage's 8 x `c_size` bits (a SIZE-constrained length is
// the type query's to give). False for a null form or another kind.
bool read_value_contents(const ct_type_entry* type, const void* form, value_contents* out);

// True when a K_OID_ENCODED or K_RELATIVE_OID_ENCODED value keeps its contents inline (`bound` is not
// 0xFFFFFFFF) rather than through a pointer.
constexpr bool encoded_oid_is_inline(const ct_type_entry* type) {
    return type->upper_bound != 0xFFFFFFFFu;
}

// ---- OBJECT IDENTIFIER arc forms (kinds 26, 27, 28) ------------------------------------------

// The number of arcs of a kind 26, 27 or 28 value; 0 for a null form or another kind.
uint64_t oid_arc_count(const ct_type_entry* type, const void* form);
// Arc i (unsigned, `width` bytes); false when i is not below the arc count.
bool oid_arc(const ct_type_entry* type, const void* form, uint64_t i, uint64_t* arc);

// ---- Open types (kinds 51, 64, 65) and contained values (kind 75) ---------------------------

// Where the parts of an open-type record lie.
struct open_type_layout {
    uint32_t pdu_width;     // octets of the PDU-number field at offset 0
    uint32_t encoding_at;   // offset of the {length, encoding pointer} pair
    uint32_t decoded_at;    // offset of the decoded-value pointer
    uint32_t user_at;       // offset of the user field (the default layout only), 0 when none
    uint32_t byte_offset_at; // K_OPEN_TYPE_HANDLE: offset of the 32-bit byte offset in the marked object, 0
                             // when none
};
// The layout of an open-type record: the fixed record, or for K_OPEN_TYPE with a non-zero `count`
// the custom layout that `count` packs (its bytes 0, 1 and 2).
open_type_layout open_type_layout_of(const ct_type_entry* type);

// The parts of an open-type value.
struct open_type_parts {
    int64_t pdu;                        // PDU number of the decoded value, 0 none
    int32_t length;                     // length of the encoding
    const unsigned char* encoding;      // null when there is none
    void* decoded;                      // null when there is none
};
// Reads an open-type record; false for a null form or a kind that is no open type.
bool read_open_type(const ct_type_entry* type, const void* form, open_type_parts* out);

// The field entry of a contained-value record's encoded form, and of its decoded-value pointer
// (null unless `count` is 2).
const ct_field_entry* contained_encoded_field(const control_table* table, const ct_type_entry* type);
const ct_field_entry* contained_decoded_field(const control_table* table, const ct_type_entry* type);
// The decoded contained value of a kind-75 form, or null.
void* contained_decoded_value(const control_table* table, const ct_type_entry* type, const void* form);

// ---- REAL, BOOLEAN, time ------------------------------------------------------------------------

// The REAL forms.
enum class real_form { none, binary, text };
// A REAL value as stored: a binary number (kind 7, kind 60 with selector 0) or a text (kind 59,
// kind 60 with selector 1).
struct real_contents {
    real_form form;
    double number;
    const char* text;
};
// Reads a REAL form; `form` none for a null form, another kind, an unknown selector or a null
// text pointer.
real_contents read_real(const ct_type_entry* type, const void* form);

// BOOLEAN: the first byte, 0 FALSE.
inline bool read_boolean(const void* form) { return *static_cast<const unsigned char*>(form) != 0; }

// What the zone fields of a UTCTime or GeneralizedTime record say.
enum class time_zone_form { utc, offset, local };
// UTC when the flag is set, an offset from UTC when the difference is not 0, otherwise local
// time, except that a UTCTime without a difference is UTC.
time_zone_form time_zone_of(const ct_type_entry* type, const VyrTimeRecord* record);

// ---- Components ---------------------------------------------------------------------------------

// The value/type API codes of a component read.
constexpr int32_t COMPONENT_OK = 0;
constexpr int32_t COMPONENT_NO_COMPONENTS = 12;  // the kind has no components
constexpr int32_t COMPONENT_NOT_THERE = 14;      // beyond the count, other alternative, removed
constexpr int32_t COMPONENT_NULL_VALUE = 15;     // no value where one is required

// The outcome of reading component i.
struct component_ref {
    int32_t code;               // COMPONENT_*
    void* address;              // the component's slot; null when absent or on failure
    const ct_type_entry* type;  // the component's (or element's) type entry
    bool unless_unset;          // present only if the slot does not hold the unset-value marker
};
// Reads component i of the structured or list value in `slot` (the one rule that every walk
// shares): structures by field entry and presence, a CHOICE only when its selector is i + 1,
// arrays by element index, linked forms by following i next links.
component_ref component_at(const control_table* table, const ct_type_entry* type, void* slot, uint64_t i);

// Stores into an integer field of `width` bytes (1, 2, 4; 8 takes the whole value): a value
// outside the width's range is stored as the nearest limit. The checked forms return 50 then
// (else 0); the clamped forms return nothing. Another width stores nothing (checked: 50).
int32_t vn_store_signed(VyrGlobal* world, void* destination, uint32_t width, int64_t value);
int32_t vn_store_unsigned_checked(VyrGlobal* world, void* destination, uint32_t width, uint64_t value);
void vn_store_signed_clamped(void* destination, int64_t value, uint32_t width);
void vn_store_unsigned_clamped(void* destination, uint64_t value, uint32_t width);
