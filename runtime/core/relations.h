// Component-relation bookkeeping and open-type resolution. While a value is decoded, the
// decoders record level by level the values of the fields that serve as keys of component
// relation constraints (frames, markers and key records), and ask here for the actual type of
// each open type they meet: found at once when its key is known (the information object of the
// constrained set whose unique field matches the key), otherwise the open type stays pending
// and is decoded after the outermost value is complete. Every record is a tracked block of the
// memory manager; all of them go with the manager's blocks when the call ends.
#pragma once

#include <cstdint>

#include "runtime/core/world.h"

// A relation scope: one for each value whose type starts one. Frames also form one list of the
// call through their first word (see relation_push_frame).
struct relation_frame {
    relation_frame* outer;          // the enclosing scope's frame; for a popped frame the next of the list
    intptr_t id;                    // number from relationFrameCounter; 0 for a frame without a type
    struct relation_marker* markers;
    struct relation_key* keys;
    struct relation_open_type* pending;
};
// The id of a marked level inside a frame.
struct relation_marker {
    relation_marker* next;
    intptr_t id;
};
// A recorded key field, and (same layout) a reference of an open type to its key.
struct relation_key {
    relation_key* next;
    uintptr_t field;                // field-table index of the key field
    void* value;                    // the block holding the key's value, or the value itself
    uintptr_t offset;               // offset of the value in that block (0 for a pointer)
    intptr_t marker;                // marker id of the level that holds the field
};
// An open type waiting for its actual type.
struct relation_open_type {
    relation_open_type* next;
    uintptr_t constraint;           // its first component-relation or type constraint entry
    void* block;                    // block of the open-type value that receives the result
    uintptr_t offset;               // offset of the open-type value in that block
    const ct_type_entry* type;      // the open type's type entry
    relation_key* references;       // one per AtNotation reference, in order
    struct error_context_node* savedContext;
    uintptr_t kind;                 // CK_TYPE (21) or CK_COMPONENT_RELATION (17)
    intptr_t nestingDepth;          // valueNestingDepth at the open type
    uintptr_t bits;                 // ROT_* below
};
static_assert(sizeof(relation_frame) == 5 * sizeof(void*) && sizeof(relation_key) == 5 * sizeof(void*) &&
              sizeof(relation_open_type) == 10 * sizeof(void*));

// Bits of relation_open_type::bits.
enum : uintptr_t {
    ROT_RULES_MASK = 0x0F,          // the encoding-rules id of the call
    ROT_CONTAINED = 0x10,           // CV_CONTAINED was set when the record was made
    ROT_TRACER = 0x20,              // the encoding-details tracer's hooks were present
};

// Bits of the inner flag word (`containedValueBits`) that the relation and contained-value
// bookkeeping keep.
enum : uint32_t {
    CV_REGION_KEPT = 0x100,         // the decoder keeps the contained encoding itself
    CV_REGION_RECORDED = 0x200,     // a contained encoding waits in the deferred regions
    CV_KEYS_IN_BLOCKS_HELD = 0x400, // the decoder keeps its value blocks for the keys itself
    CV_KEYS_IN_BLOCKS = 0x800,      // key or pending records refer to value blocks
};

// Type-entry flags of a scope (TF_RELATION_SCOPE) and of a marked level (TF_RELATION_LEVEL):
// entering a value of a type with the scope flag alone pushes a frame; a type with the level
// flag gets a marker id (and, with both flags, a marker in the current frame). A null type
// pushes a frame with id 0.
void relation_push_frame(VyrGlobal* world, const ct_type_entry* type);
// Leaving the value: mirrors relation_push_frame. The popped frame stays reachable from
// firstRelationFrame for the pending open types.
void relation_pop_frame(VyrGlobal* world, const ct_type_entry* type);

// Records the value of key field `field` (a field-table index) of type `key_type` at
// value + offset in the current frame; for a pointer-held type the pointer read there is kept,
// with offset 0. Nothing without a frame.
void relation_save_key(VyrGlobal* world, uint32_t field, const ct_type_entry* key_type, void* value,
                       uintptr_t offset);

// The open-type record of an open type whose references are all known (the caller asks
// relation_find_info_object, decodes, and frees it with relation_free_frame_items), or null when
// the type has no relation constraint or the record was made pending (then it holds `block` and
// `offset` and is decoded by decode_pending_open_types).
relation_open_type* relation_resolve_open_type(VyrGlobal* world, const ct_type_entry* type, void* block,
                                               uintptr_t offset);
// The PDU number that the component relation of open type `type` names at this point of a
// decode, for an open type met outside a value of its own (the contained type of a contents
// constraint): 0 when the relation's key is not known yet, when the relations are not followed
// (no AUTOMATIC_ENCDEC, or DONT_FREE_ENCODED), or when the selected object has no type in the
// open type's field or no object is selected in an extensible set. `*related` tells whether the
// open type's first constraint is a component relation at all (without one, 0 says nothing).
// A key that no object of a set that is not extensible holds raises row 43.
int32_t relation_type_now(VyrGlobal* world, const ct_type_entry* type, bool* related);
// The PDU number of the open type's actual type, or 0 when there is none. A number that names
// no PDU, and a key that no object of a set that is not extensible holds (once object sets are
// linked), raise row 43.
int32_t relation_find_info_object(VyrGlobal* world, relation_open_type* record);
// Whether the object's class field named by reference entry `reference_entry` holds the value
// of the reference.
bool relation_match_object(VyrGlobal* world, uint32_t reference_entry, const relation_key* reference,
                           const unsigned char* object, const ct_type_entry* class_type);
// The PDU number that the object holds in class field `field` (searched in embedded objects too),
// 0 when not found.
int32_t relation_object_type(VyrGlobal* world, const ct_field_entry* field, const ct_type_entry* class_type,
                             const unsigned char* object);
// Frees an open-type record, its references and its saved context.
void relation_free_frame_items(VyrGlobal* world, relation_open_type* record);
// The key record with `marker` and `field`, from the current frame outwards (only the current
// frame with `this_frame_only`), or null.
relation_key* relation_find_key(VyrGlobal* world, intptr_t marker, uint32_t field, bool this_frame_only);
// Where the reference entry `entry` (kind 18, 19 or 24) looks its key up in the current
// frame: the marker id of the level that holds the key and the key's field-table index
// (marker -1 for an entry of another kind).
void relation_reference_target(VyrGlobal* world, const ct_constraint_entry& entry, intptr_t* marker,
                               uint32_t* field);
// Copies the error context chain into the newest pending record of the current frame (once).
// Raises row 48 when a node cannot be allocated.
void relation_save_context(VyrGlobal* world);
// The address of a component's DEFAULT value in the control table: field_default_value, read
// once more for a pointer-held type. Null when there is none.
const void* ctl_value_address(const VyrGlobal* world, const ct_field_entry* field);

// A block of decoded values moved from `from` (`length` octets) to `to`, as an array does when
// it grows while its elements are read: the keys, the pending open types and their references
// (and the position notes of kept encodings) that point into the old block are moved with it,
// so that the open types decoded after the PDU land in the array that the value keeps.
void relation_block_moved(VyrGlobal* world, const void* from, size_t length, void* to);

// After the outermost value is decoded: decodes every pending open type of the call whose
// actual type can now be found. Failures leave as the decode's own.
void decode_pending_open_types(VyrGlobal* world);
// Decodes the encoding held by the open-type value at `value` as PDU `pdu` under rules
// `rules` and stores the number and the decoded value in it. Returns the decode's code.
int32_t relation_decode_pending(VyrGlobal* world, unsigned char* value, int32_t pdu, const ct_type_entry* type,
                                int32_t rules, bool tracer_bit);

// Ends the relation bookkeeping of a call: frees the saved context copies of all pending
// records and clears the frame state (the records themselves go with the manager's blocks).
void free_relation_state(VyrGlobal* world);
