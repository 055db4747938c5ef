// The C layout of decoded values that the run-time core walks (free, fill defaults) and that
// the codecs build: the generated model's LLP64 layout (int and long 4 octets, pointers 8).
// A type entry gives the per-kind offsets and widths; these structs are the default forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/core/world.h"

// Length or count, then a pointer to the data (kinds 3, 10, 20, 25, 28, 53, 54, 62, 63, 74):
// `aux_word` is the width of the length, `optional_count` the offset of the pointer.
struct VyrLengthPointer {
    uint32_t length;
    unsigned char* value;
};
static_assert(sizeof(VyrLengthPointer) == 16 && offsetof(VyrLengthPointer, value) == 8);

// An open type (kinds 51, 64, 65) when the type entry's `count` is 0. A non-zero `count`
// packs another layout: octet 0 the width of the PDU number, octet 1 the offset of the
// encoding record {i32 length; pointer}, octet 2 the offset of the decoded-value pointer.
struct VyrOpenType {
    int32_t pduNum;
    VyrBuf encoded;
    void* decoded;
};
static_assert(sizeof(VyrOpenType) == 32 && offsetof(VyrOpenType, encoded) == 8 &&
              offsetof(VyrOpenType, decoded) == 24);

// The standard open-type record of kinds 51 and 64 as the compiler lays it out under
// -extendopentype: the user field (the record's fifth word) follows the record. Writers fill
// it from the world when its open-type option is on and the type's `c_size` has room for it.
struct VyrOpenTypeWithUser {
    VyrOpenType record;
    void* user;
};
static_assert(sizeof(VyrOpenTypeWithUser) == 40 && offsetof(VyrOpenTypeWithUser, user) == 32);

// The standard record of an open type with an object handle (K_OPEN_TYPE_HANDLE): the open-type record
// (word 1 the length, word 2 the handle of the marked object that holds the encoding), then a
// long (word 4: the byte offset at which the encoding starts in that object) and a short that
// the run-time leaves 0; 40 octets. Under -extendopentype the user field (the seventh word)
// follows, 48 octets.
struct VyrObjectHandleOpenType {
    VyrOpenType record;
    int32_t byteOffset;
    int16_t reserved;
    void* user;
};
static_assert(sizeof(VyrObjectHandleOpenType) == 48 && offsetof(VyrObjectHandleOpenType, byteOffset) == 32 &&
              offsetof(VyrObjectHandleOpenType, reserved) == 36 && offsetof(VyrObjectHandleOpenType, user) == 40);

// A node of a singly linked list (kinds 15, 18, 27, 31-37): the next node first; the data
// (element or data pointer) at the type's `optional_count`.
struct VyrListNode {
    VyrListNode* next;
};

// A node of a doubly linked list (kinds 38-48): next, previous, then the data.
struct VyrDListNode {
    VyrDListNode* next;
    VyrDListNode* prev;
};
static_assert(sizeof(VyrDListNode) == 16);

// The list header of K_SET_OF_DLINKED_HEAD and K_SEQUENCE_OF_DLINKED_HEAD (in the slot, or in the block of a
// pointer-held type): first node, last node, element count. The nodes are doubly linked.
struct VyrListHeader {
    void* first;
    void* last;
    int32_t count;
};
static_assert(sizeof(VyrListHeader) == 24 && offsetof(VyrListHeader, last) == 8 &&
              offsetof(VyrListHeader, count) == 16);

// The time record of UTCTime and GeneralizedTime values (kinds 29, 30): eight 16-bit fields,
// then the UTC flag and the form byte. A non-zero offset is minutes east of UTC. The form byte
// (TIME_FORM_*) tells which elements the text that the record was read from left out, so that
// the rules that take a time as written (BER, basic OER, the XML and JSON texts) write it back
// as it came; 0, every element present, is the form of a record made otherwise. The form is
// no part of the value: comparisons leave it out.
struct VyrTimeRecord {
    int16_t year;
    int16_t month;
    int16_t day;
    int16_t hour;
    int16_t minute;
    int16_t second;
    int16_t millisecond;
    int16_t offset;
    uint8_t utc;
    uint8_t form = 0;
};
static_assert(sizeof(VyrTimeRecord) == 18 && offsetof(VyrTimeRecord, utc) == 16 &&
              offsetof(VyrTimeRecord, form) == 17);

// Bits of VyrTimeRecord::form.
enum : uint8_t {
    TIME_FORM_NO_SECONDS = 0x1, // the text ended its time at the minutes ("202612171200Z")
    TIME_FORM_NO_MINUTES = 0x2, // a GeneralizedTime text ended its time at the hour ("2026121712Z")
};

// The form byte for a time text that gave `fields` of its month, day, hour, minute and second
// fields (5 all of them) and no fraction (a fraction fills the fields below it).
inline uint8_t time_form_of_fields(int fields, bool fraction) {
    if (fraction || fields >= 5)
        return 0;
    return uint8_t(fields == 4 ? TIME_FORM_NO_SECONDS : TIME_FORM_NO_SECONDS | TIME_FORM_NO_MINUTES);
}

// The number of link octets at the head of a list node or segment node of the type: `c_size`
// (one link) for kinds 15, 18, 27, 31-37 and 45, twice `c_size` (two links) for kinds 38-44 and
// 46-48, two pointers for kinds 76 and 77, 0 for every kind that is no linked form. A node's
// length field (segment lists) lies right after the links.
uint32_t list_link_size(const VyrGlobal* world, const ct_type_entry* type);

// The pointer stored at an address inside a value, and the store of one (memcpy: a value's
// pointers need not be aligned).
inline void* load_pointer(const void* address) {
    void* p;
    std::memcpy(&p, address, sizeof p);
    return p;
}
inline void store_pointer(void* address, const void* pointer) {
    std::memcpy(address, &pointer, sizeof pointer);
}

// The bit count of the `count` bits at `bits` (the first bit the most significant bit of the
// first octet) without their trailing 0 bits: the index of the last 1 bit plus one, 0 when
// every bit is 0. The length of a BIT STRING with named bits as the canonical rules send it.
inline uint64_t bits_used_length(const unsigned char* bits, uint64_t count) {
    while (count > 0 && !(bits[(count - 1) / 8] & (0x80u >> ((count - 1) % 8))))
        --count;
    return count;
}
