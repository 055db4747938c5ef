// The trap of the TLV print utility's calls (the run and the repair): fatal value/type API
// errors, command-line errors and memory exhaustion arrive as exceptions that carry a code; a
// memory fault arrives through the run-time's one fault handler as code 2 when the world asks
// for trapping (its encoding and decoding flags lack TRAPPING, 0x200).
#pragma once

#include <cstdint>

#include "runtime/core/world.h"

// Runs body(world, argument) as one trapped call and returns its result, or the code of the
// jump that left it (then *jumped is set). The world's API trap is armed for the call (fatal
// API errors under API flag 0x80 jump to it) and put back as it was afterwards. When no API
// trap was armed on entry and trapping is on, the thread is registered with the run-time's
// fault handler for the call (a failed registration gives 3). The body must keep objects with
// non-trivial destructors out of the frames that a memory fault would leave.
int32_t tlv_trapped(VyrGlobal* world, int32_t (*body)(VyrGlobal* world, void* argument), void* argument,
                    bool* jumped);
