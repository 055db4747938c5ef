// Freeing decoded values: the walk over a value's blocks by the control table's type entries,
// which releases every block the decoder allocated and leaves alone what the value does not
// own (blocks shared with the value interface, caller files).
#pragma once

#include <cstdint>

#include "runtime/core/world.h"

// The per-pointer free function of a walk (the memory manager's free-pointer operation).
using VyrFreePointerFn = int32_t (*)(VyrGlobal* world, void* pointer);

// Frees a decoded value of PDU `pdu` (a 0-based type index with extendedFlags 0x2). Returns 0,
// 33 for a number that names no type, 18 for a kind the walk does not know or a failed nested
// free, or a failure raised by the memory manager. A null world frees through a temporary one.
int32_t free_pdu(VyrGlobal* world, int32_t pdu, void* value, const control_table* table, VyrFreePointerFn fn);
int32_t free_pdu_without_world(int32_t pdu, void* value, const control_table* table, VyrFreePointerFn fn);

// Frees what the value of type `type` at base + offset owns; offset -1 means 0 and turns on
// the shared-block check for the whole walk. Returns 0 or the code of the first failing step.
int32_t free_value_walk(VyrGlobal* world, const ct_type_entry* type, unsigned char* base, intptr_t offset);

// Whether a type's values may carry marked objects of the memory manager in this call: a type
// with TF_MARKED_OBJECTS, outside a contained value and compressed input, under rules other than
// PER, E-XER, OER and JSON (under XER only ANY and open types).
bool marked_object_mode(const VyrGlobal* world, const ct_type_entry* type);

// True when the value interface shares the block (it then stays allocated).
bool value_block_is_shared(VyrGlobal* world, const void* block);

// The offset of the decoder's current input block from the start of the input.
uint32_t world_input_offset(const VyrGlobal* world);

// The type entry that a PDU number (or, with extendedFlags 0x2, a type index) names, or null.
const ct_type_entry* pdu_type_entry(const VyrGlobal* world, const control_table* table, int32_t pdu);
