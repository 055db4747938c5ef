// The records of one value that the families walking a value through per-kind functions (OER,
// JSON) hand from function to function: the frame of a value being encoded and the frame of a
// value being decoded, each a level of the run-time's error path (its context node is what
// the message formatter walks from the world's innermost frame down to the call's bottom
// frame), and the allocation of a value held by pointer that every such decoder makes.
//
// An encode frame reads its value at `value.block` + `value.offset`; the value part (world,
// block, address, offset, extent) is saved and restored as one when an encoder follows a
// pointer. A decode frame names the memory-manager block that holds the value's slot and the
// slot's offset in it; a value that allocates its own block starts with no block.
#pragma once

#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/world.h"

// Frame kinds: the kind of the frame's context node.
enum : intptr_t {
    FRAME_COMPONENT = CTX_FIELDS,   // a value, or a component of a SET, SEQUENCE or CHOICE
    FRAME_ELEMENT = CTX_LIST,       // an element of a SET OF or SEQUENCE OF
    FRAME_SENTINEL = CTX_BOTTOM,    // the bottom of the path: the call's own frame
    FRAME_OPEN = CTX_NESTED_PDU,    // an open type or contained value encoded from its value
};

// The part of an encode frame that describes where the value lies.
struct encode_value_part {
    VyrGlobal* world;
    unsigned char* block;           // the address through which the value's record is read
    unsigned char* address;         // the value's own address (what a pointer to it holds)
    uint32_t offset;                // the value's offset in `block`
    uint32_t extent;                // the value's size as handed to the memory manager
};

// Frame flags.
constexpr uint32_t ENCODE_FRAME_DIRECT = 0x1; // pointed values read without the memory manager's mapping

struct encode_frame {
    error_context_node context;     // outer: the parent's node; name: the component now encoded
    encode_frame* parent;           // null for the root
    encode_value_part value;
    const ct_type_entry* type;
    int32_t pdu;
    uint32_t flags;                 // ENCODE_FRAME_*, inherited by children
    void* output;                   // the rule's output state
};

// The address of the frame's value.
inline unsigned char* frame_value(const encode_frame* f) {
    return f->value.block + f->value.offset;
}

// Starts the root frame of an encode of `value` of type `type` under the bottom frame
// `bottom`: the value is mapped for reading (a pointer's worth when the type holds its value
// by pointer, else its C size), the world's innermost frame becomes the root's node.
void encode_root_frame(VyrGlobal* world, encode_frame* root, error_context_node* bottom, const ct_type_entry* type,
                       int32_t pdu, void* value, void* output);
// Makes the frame describe the value that the pointer at its place points to, mapped with
// `size` octets. False, with the frame unchanged, when the pointer is null.
bool encode_enter_pointer(encode_frame* f, uint32_t size);
// Puts back the value part saved before encode_enter_pointer and maps the enclosing value
// again.
void encode_leave_pointer(encode_frame* f, const encode_value_part& saved);

struct decode_frame {
    error_context_node context;     // outer: the parent's node; name: the component now decoded
    decode_frame* parent;           // null for the root
    VyrGlobal* world;
    void* block;                    // handle of the block holding the value's slot, or null
    uint32_t offset;                // the slot's offset in `block`
    const ct_type_entry* type;
    const ct_field_entry* field;    // the field entry of the component being decoded, or null
    void* input;                    // the rule's input state
};

// The address of the frame's slot (null without a block).
unsigned char* frame_slot(const decode_frame* f);

// Allocates the block of a value held by pointer and stores its address in the pointer cell
// at `offset` of the enclosing value's block `handle`: a zero-filled block of the decoded
// value (a block of the call while the inner record asks for allocation apart). Size 0 leaves
// the cell null. Returns the new block's address (null for size 0).
void* alloc_pointed_value(VyrGlobal* world, void* handle, uint32_t offset, uint32_t size);
