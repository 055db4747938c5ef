// The short road of the decoders' input window for the common input: octets in memory under
// the run-time's own memory manager. It opens and ends the window as byte_input::begin and
// byte_input::end do through decoder_input_begin / decoder_input_end and the manager's
// operation table, without those calls; any other input (a marked object, a file, compressed
// input, another manager, an input handed back in its place) is left to the full road.
#pragma once

#include <cstdint>

#include "runtime/core/memory_manager.h"
#include "runtime/core/world.h"

// Opens the input window over `length` octets at `data` when the short road applies; false,
// having done nothing, otherwise.
inline bool memory_input_begin(VyrGlobal* world, unsigned char* data, int32_t length) {
    VyrInnerGlobal* inner = world->inner;
    if (!inner || !mm_own_begin_memory_input(world, data, length))
        return false;
    VyrCodecWindow& w = world->codecs.input;
    w.pos = 0;
    w.bitPos = 0;
    w.bounded = 0;
    w.data = data;
    w.block = data;
    w.length = length > 0 ? uint32_t(length) : 0;
    inner->containedValueBits |= CV_INPUT_OPEN;
    world->inputOffset = 0;
    return true;
}

// Ends an input window opened over octets in memory after the octets read in it when the
// short road applies: `*data` receives the data word past them and `*remaining` the length
// left. False, having done nothing, otherwise.
inline bool memory_input_end(VyrGlobal* world, unsigned char** data, int32_t* remaining) {
    VyrInnerGlobal* inner = world->inner;
    VyrCodecWindow& w = world->codecs.input;
    if (!inner || !(inner->containedValueBits & CV_INPUT_OPEN) || (!inner->nestedCall && inner->call.pendingInput) ||
        !mm_own_end_memory_input(world, &w.data, w.pos, remaining))
        return false;
    inner->containedValueBits &= ~CV_INPUT_OPEN;
    *data = w.data;
    return true;
}
