// The node chain of the linked list forms (SET OF and SEQUENCE OF kinds 15, 18, 47, 48, 76, 77)
// as the value editors change it: the first node, the header's last node and count, linking a
// chain of new nodes in, unlinking nodes, and freeing a detached node with its element.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

// A linked list value being edited: its type and its form (the block holding the first-node
// pointer, or the list header of the *_DLINKED_HEAD kinds).
struct linked_list {
    VyrGlobal* world;
    const ct_type_entry* type;
    unsigned char* form;
};

// True for the linked list kinds.
bool kind_is_linked_list(uint32_t kind);
// True when the nodes carry a previous link (47, 48, 76, 77); a header for 76 and 77.
bool list_doubly_linked(uint32_t kind);
bool list_has_header(uint32_t kind);

// The first node, or null.
unsigned char* chain_first(const linked_list& list);
// The node at position i (from 0), or null when the list is shorter; *before receives the node
// in front of it (null for the first).
unsigned char* chain_node(const linked_list& list, uint64_t i, unsigned char** before = nullptr);
// The number of nodes.
uint64_t chain_length(const linked_list& list);
// A new zeroed node of the list's node size; null when memory runs out.
unsigned char* chain_new_node(const linked_list& list);
// Links the chain first..last of n nodes (already linked to each other) in after `after` (null:
// at the head), keeping previous links and the header right.
void chain_link(const linked_list& list, unsigned char* after, unsigned char* first, unsigned char* last, uint64_t n);
// Unlinks the nodes from `first` to `last` (n nodes, `before` the node in front of them or null),
// leaving them linked to each other with open ends.
void chain_unlink(const linked_list& list, unsigned char* before, unsigned char* first, unsigned char* last,
                  uint64_t n);
// Frees a detached node (or chain) with its elements as a list value of its own; with
// reset-only editing only the node blocks are freed.
void chain_free(const linked_list& list, unsigned char* first);
