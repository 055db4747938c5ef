// The OER decoder's road without frames: a first attempt at a decode that nothing but its value
// may see (no trace, no positions, no relations followed, no diagnostics printed or handed to a
// handler or tracer, the world's own memory manager over octets in memory). It reads the common
// kinds straight from the input window into the value, naming no level of the error path and
// building no frame for them; any other kind is decoded by its own decoder under a frame made
// for it. Whatever this road finds wrong with the input, it gives the attempt up without a
// message: the entry then decodes the input again the usual way, which reports what it finds.
#pragma once

#include <cstdint>

#include "runtime/codecs/common/value_frames.h"
#include "runtime/core/world.h"

// Whether an outermost decode of `input` under `flags` may make its first attempt on this road.
bool oer_frameless_decode_possible(const VyrGlobal* world, const VyrBuf* input, uint32_t flags);

// Decodes the value of the root frame `root` (its type, block and input set) on this road.
void oer_frameless_decode_root(decode_frame* root);

// Counts an attempt given up (the entry, after its attempt failed).
void oer_frameless_count_given_up();

// Test hooks: with `on` false no decode takes this road (default true); the attempts on it
// given up so far in the process.
void oer_frameless_road_enable(bool on);
uint64_t oer_frameless_attempts_given_up();

// The return code of an attempt given up (never a return code of the run-time's messages).
constexpr int32_t OER_FRAMELESS_GIVEN_UP = 1000;

// The extensions of the SET or SEQUENCE that frame `f` decodes, its root already read and its
// extension bit set (oer_decode_constructed.cpp): the bitmap and the additions it announces;
// `relay` is the component that keeps unknown ones (UINT32_MAX for none).
void oer_dec_sequence_extensions(decode_frame* f, uint32_t relay);
