// The records of XER encoding instructions as other phases meet them: encoding
// reference pairs, and the comparison of the instructions that two types carry.
#pragma once

#include <cstdint>

struct name_atom;
struct type_node;
struct pair_record; // {first, second}: an encoding reference and its kind

// A new pair record; pair_new(0, 0) is the empty default encoding reference.
pair_record* pair_new(int32_t first, int32_t second);

// The {encoding reference, kind} pair bound to the name (kind 1 XER); a name never bound
// gets a new binding of kind 2 (unknown).
pair_record* encoding_reference_of(name_atom* name);

// Kinds of an encoding reference (the second word of its pair).
enum : int32_t {
    ENCODING_REFERENCE_XER = 1,
    ENCODING_REFERENCE_UNKNOWN = 2,
};

// The kind of the encoding reference of a pair.
int32_t encoding_reference_kind(const pair_record* pair);

// True when two encoding-prefixed types carry equal encoding instructions (final sets
// compared strictly, else pending sets, and the prefix instructions).
bool xer_instructions_equal(type_node* a, type_node* b);
