// The short road of the decoders' input window for the common input: octets in memory under
// the run-time's own memory manager. It opens and ends the window as byte_input::begin and
// byte_input::end do through decoder_input_begin / decoder_input_end and the manager's
// operation table, without those calls; any other input (a marked object, a file, compressed
// input, another manager, an input handed back in its place) is left to the full road.
#pragma once

#include <cstdint>

#include "runtime/core/memory_manager.h"
#include "runtime/core/world.h"

// The window's part of opening the short road over `length` octets at `data`.
inline void memory_input_window(VyrGlobal* world, unsigned char* data, int32_t length) {
    VyrCodecWindow& w = world->codecs.input;
    w.pos = 0;
    w.bitPos = 0;
    w.bounded = 0;
    w.data = data;
    w.block = data;
    w.length = length > 0 ? uint32_t(length) : 0;
    world->inner->containedValueBits |= CV_INPUT_OPEN;
    world->inputOffset = 0;
}

// Opens the input window over `length` octets at `data` when the short road applies; false,
// having done nothing, otherwise.
inline bool memory_input_begin(VyrGlobal* world, unsigned char* data, int32_t length) {
    if (!world->inner || !mm_own_begin_memory_input(world, data, length))
        return false;
    memory_input_window(world, data, length);
    return true;
}

// memory_input_begin for a caller that has found the short road to apply itself: a world with
// its inner record, and `data` plain memory under the run-time's own manager (not null, no
// marked object, no compression: mm_own_begin_memory_input's tests).
inline void memory_input_open(VyrGlobal* world, unsigned char* data, int32_t length) {
    mm_own_open_memory_input(world, length);
    memory_input_window(world, data, length);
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
