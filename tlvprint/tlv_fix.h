// The fix mode of the TLV print utility: loads a BER encoding from a binary file, lets the
// hexadecimal TLV listing walk it in its repair mode until a walk mends nothing more (each walk
// rewrites long-form length octets 00 that should have been 81), completes missing
// end-of-contents octets from 16 zero octets appended to the data, cuts octets that follow the
// last complete TLV, and writes the mended octets to a new file when anything was repaired.
#pragma once

#include <cstdint>

#include "runtime/core/world.h"

// API flag bits of the fix mode.
enum : uint32_t {
    TLV_FIX_MODE = 0x800000,        // the listing's repair mode
    TLV_FIX_TRACE = 0x1000000,      // the walks print their listing and their diagnostics
};

// The most repairs of one fix run, and the zero octets appended to the loaded data.
constexpr uint32_t TLV_FIX_MAX_REPAIRS = 1000;
constexpr int32_t TLV_FIX_SPARE_ROOM = 16;

// Runs the repair of the file `input_name` into `output_name`. The result is the last API
// error code of the repair (0 when the last walk was clean), 17 when a name is missing, 45
// when the input cannot be opened, 46 when it cannot be loaded, 72 when the output cannot be
// created or written in full. The world's print routing, API flag word and API trap are put
// back on return.
int32_t tlv_fix_encoding(VyrGlobal* world, const char* input_name, const char* output_name);

// The total number of repairs of the last tlv_fix_encoding on the world; 0 when the repair
// ended without writing its output (a failure before the walks, or a fatal error that struck
// again when the walks were run once more).
int32_t tlv_fix_count(VyrGlobal* world);

// The repair loop: walks the encoding in repair mode until a walk makes no repair or the
// total reaches 1000; adds each walk's repairs to *total. The encoding's length may shrink.
void tlv_fix_passes(VyrGlobal* world, VyrBuf* encoding, uint32_t* total);

// A print hook that prints nothing (the walks of a silent repair).
int tlv_silent_print(VyrGlobal* world, const char* text);

// Prints the outcome sentence of a repair with its result and number of repairs.
void tlv_fix_report(VyrGlobal* world, int32_t result, int32_t repairs, const char* input_name,
                    const char* output_name);
