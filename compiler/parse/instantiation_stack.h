// The stack of parameterized references being instantiated, as the substitution phase
// sees it: each entry is a reference whose instance the walk is inside of, so that a
// reference met there with the same assignment and equal actual parameters is known as
// a recursive use. The push and pop services are declared in parameter_substitution.h.
#pragma once

#include <cstdint>

struct type_node;

struct instantiation_entry {
    int32_t kind;       // INSTANTIATION_TYPE or INSTANTIATION_VALUE
    void** slot;        // where the reference is held
    void* reference;    // the reference node when it was pushed
    type_node* created; // the TypeReference made for a recursive use, or none
};

// The entry at a depth (0 is the outermost), or none outside 0 .. depth-1.
instantiation_entry* instantiation_entry_at(int32_t index);

// The line of the saved position of a reference on the stack (0 when it has none).
int32_t instantiation_entry_line(const instantiation_entry* entry);

// Empties the stack.
void instantiation_stack_reset();
