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

// The kind of an encoding reference pair: 0 TAG, 1 XER, 2 an unknown encoding reference.
int32_t encoding_reference_kind(const pair_record* reference);

// True when two encoding-prefixed types carry equal encoding instructions (final sets
// compared strictly, else pending sets, and the prefix instructions).
bool xer_instructions_equal(type_node* a, type_node* b);
