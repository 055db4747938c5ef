// Value copy: an independent copy of a value in the C layout the decoders produce, with its
// own block for every block the source owns (structures, arrays, list nodes, string data,
// decoded open-type and contained values), allocated through the memory manager as a decoder
// would, so that the copy is freed with VyrFreePDU and compares equal with VyrCmpValue. Also the
// copy hook of the XML decoders, which copies a value into the value being built or makes a
// value there own fresh copies of its parts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/value_compare.h"
#include "runtime/core/world.h"

// Copies the value of PDU `pdu` whose slot is at `source` and stores the copy's slot address
// in *destination. When *destination is not null, the copy is built in the buffer it points to
// (decodingLength octets). A positive number is a 1-based PDU number (a 0-based type index with
// extendedFlags XF_TYPE_INDEX); a negative one asks for a nested copy of PDU -pdu and is
// accepted only while extendedFlags has XF_NEGATIVE_PDU. 0, or a run-time return code.
int32_t VyrCpyValue(VyrGlobal* world, int32_t pdu, const void* source, void** destination);

// The octets that the form `value` of a type occupies: for the counted forms (bit strings,
// octet strings, character strings with a length, inline lists and OBJECT IDENTIFIER arcs)
// the data offset plus the data, for the NUL-terminated texts the text with its NUL, for the
// linked forms one node, for a fixed-length OCTET STRING (kind 68) the data offset plus its
// fixed length, else the type's C size. The copier sizes its blocks with it; the XML encoders
// size the value locations of their frames.
uint32_t value_size(const ct_type_entry* type, const unsigned char* value);

// Modes of cpy_value_alloc.
enum : int32_t { CPY_NESTED = 0, CPY_TOP = 1, CPY_SIZE_ONLY = 2 };
// The size of the value at `slot` (a cursor at the value's slot) into *size and, unless the
// mode is CPY_SIZE_ONLY, the destination block: returns where the value's octets go and puts
// into *destination what the copy's slot receives (see the modes in value_copy.cpp). Null,
// with nothing allocated in CPY_NESTED, when the source is a null pointer.
unsigned char* cpy_alloc_value(const ct_type_entry* type, const value_cursor& slot, void** destination,
                               uint32_t* size, int32_t mode);
// Copies the value the cursor designates (already followed) into `destination`.
void cpy_value_by_kind(const control_table* table, const ct_type_entry* type, const value_cursor& source,
                       unsigned char* destination, uint32_t size);
// The cursor of a part for copying: always mapped; follows pointer-held types and kinds 15, 18,
// 27 and 31-48.
value_cursor cpy_child_cursor(const ct_type_entry* type, const value_cursor& parent);
bool cpy_kind_is_linked(uint32_t kind);
// The word the copy stores for marked-object data: a shared handle, a new mark or new data.
void* cpy_marked_value(VyrGlobal* world, void* data, size_t length);
// Whether values of the type own blocks; *held_inline tells that the owning pointers lie in the
// value's own octets (rather than the value being held through a pointer).
bool kind_has_owned_parts(const control_table* table, const ct_type_entry* type, uint8_t* held_inline);

// The XML decoders' copy hook: with a source, copies it into the value being built at
// (*block, *offset) (a new top-level block when *block is null); without, makes the value
// there own fresh copies of its parts.
void cpy_value_of_type(VyrGlobal* world, const ct_type_entry* type, void** block, uint32_t* offset,
                       const void* source);
void cpy_value_into(VyrGlobal* world, const ct_type_entry* type, void** block, uint32_t* offset,
                    const void* source);
void detach_value(VyrGlobal* world, const ct_type_entry* type, void* block, uint32_t offset);
void detach_owned_parts(VyrGlobal* world, const ct_type_entry* type, void* block, uint32_t offset, bool held_inline);
// Replace the value address of the first entry that holds `old_address` and stop.
void deferred_list_retarget(VyrGlobal* world, void* old_address, void* new_address);
void relation_frames_retarget(VyrGlobal* world, void* old_address, void* new_address);

// `internalFlags` bit: a run-time operation is in progress and keeps its trap.
constexpr uint32_t IF_KEEPS_TRAP = IF_NESTED_COMPARE;
