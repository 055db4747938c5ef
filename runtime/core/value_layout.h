// The C layout of decoded values that the run-time core walks (free, fill defaults) and that
// the codecs build: the generated model's LLP64 layout (int and long 4 octets, pointers 8).
// A type entry gives the per-kind offsets and widths; these structs are the default forms.
#pragma once

#include <cstddef>
#include <cstdint>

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
