// The turn of a presence mask that a decoder builds as big-endian octets into the native
// integer that the value layout keeps (masks of 1, 2 or 4 octets), shared by the codecs and the
// encoding-details tracer.
#pragma once

#include <cstdint>

#include "runtime/core/world.h"

// Turns the big-endian unsigned number of n octets at `address` into a native integer of the
// same width in place, for n of 1, 2 or 4; n of 3 raises row 101 ("Unknown size"); any other n
// leaves the octets as they are.
void be_bytes_to_native(VyrGlobal* world, void* address, uint32_t n);
