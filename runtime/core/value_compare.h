// Value comparison: whether two values of one type, in the C layout the decoders produce, are
// equal by the ASN.1 value model: SET OF as a multiset, an absent DEFAULT component equal to a
// present one holding the default, trailing zero bits of a BIT STRING with named bits and
// redundant leading octets of a huge INTEGER ignored, REAL by value, open types and contained
// values compared decoded when both sides have their decoded form. Values are reached through
// value cursors, so that a memory manager may map them on demand.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/world.h"

// A value: the world through whose memory manager it is reached, the mapped block, the
// unmapped address it came from (CURSOR_UNMAPPED for control-table values), the value's
// offset in the block and the size of its slot.
struct value_cursor {
    VyrGlobal* world;
    unsigned char* block;
    uintptr_t source;
    size_t offset;
    size_t size;
};
constexpr uintptr_t CURSOR_UNMAPPED = 0xFFFFFFFFu;

// Compares two values of PDU `pdu` (a 0-based type index with extendedFlags XF_TYPE_INDEX);
// each value argument is the address of the value's slot. 0 when equal; a non-zero result
// when they differ (1 as a rule) or a run-time return code when the call fails (6 a null world
// or value, 20 no control table, 3 a bad number).
int32_t VyrCmpValue(VyrGlobal* world, int32_t pdu, const void* value1, const void* value2);

// Compares the values the cursors designate by type `type`, without trap, pools or world copy
// (the XML encoders' DEFAULT test). A kind held through a link is first followed.
int32_t cmp_value_of_type(const control_table* table, const ct_type_entry* type, const value_cursor* a,
                          const value_cursor* b);
// The recursive comparison: 0 equal, non-zero different.
int32_t cmp_value_by_kind(const control_table* table, const ct_type_entry* type, const value_cursor* a,
                          const value_cursor* b);

// The cursor of a component: `parent` with its offset and size set to the component's; follows
// the stored pointer for a pointer-held type and for the linked kinds.
value_cursor cmp_child_cursor(const ct_type_entry* type, const value_cursor& parent);
// Kinds whose slot holds a pointer to their first node: 15, 18, 27, 31-48, 76, 77.
bool cmp_kind_is_linked(uint32_t kind);

// Whether the first `bits` bits of two octet strings are equal (bit 0 the most significant bit
// of the first octet); the octets must hold that many bits.
bool bits_equal(const unsigned char* p, const unsigned char* q, uint64_t bits);

// The comparison of marked-object data (see the memory manager's marked objects).
bool marked_compare(VyrGlobal* world, const void* x, const void* y, size_t length);
